#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nclib_msg_handle.h"
#include "client/core/tests/fake_main_frame.h"
#include "testing/support/test_support.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

class CDevFrame : public CFakeMainFrame, public CFakeTvWallSink, public INcEMapSink, public INcTrackingSink {
public:
    NcTvWallSinkSlot::Registration m_tvWallReg{this};
    NcEMapSinkSlot::Registration m_eMapReg{this};
    NcTrackingSinkSlot::Registration m_trackingReg{this};
    INcCallWnd* FindEMapMediaCtrl(uint8_t) override { return nullptr; }
    void OnSyncEndViews(uint16_t) override {}
    void ShowInfoTips(const std::string& t, bool) override {
        log.push_back("tip");
        (void)t;
    }
    void QueueEncListRefresh(UINT msg, WPARAM) override { log.push_back("enc:" + std::to_string(msg)); }
    void QueueDecListRefresh(WPARAM) override { log.push_back("dec"); }
    void MonitorWndsSortEnc(ESortBy by, uint16_t) override { log.push_back("sort:" + std::to_string(by)); }
    void RebuildTvWallNvrTree(uint16_t) override { log.push_back("tvtree"); }
    void RebuildNvrDevTree(uint16_t) override { log.push_back("devtree"); }
    void RefreshTrackingIfCurrentNvr(uint16_t) override { log.push_back("track"); }
    void TrackingOnSyncEnd(uint16_t) override { log.push_back("tracksync"); }
    void MonitorWndsOnDevReplaced(WPARAM, LPARAM) override { log.push_back("replaced"); }
    bool HasEMapTree() override { return emap; }
    void EMapNotifyNvrChanged(uint16_t) override { log.push_back("emap"); }
    void EMapNotifyObservers(uint32_t e, uint32_t v) override { events.emplace_back(e, v); }
    void SendMsg2IpcCtrl(const char* name, uint8_t type, const uint8_t* data, uint16_t len) override {
        serial = std::string(name) + "/" + std::to_string(type) + "/" +
                 std::string(reinterpret_cast<const char*>(data), len);
    }
    std::vector<std::string> log;
    std::vector<std::pair<uint32_t, uint32_t>> events;
    std::string serial;
    bool emap = false;
};

WPARAM W(uint16_t r, uint16_t ins) { return (static_cast<WPARAM>(ins) << 16) | r; }
using Strings = std::vector<std::string>;

TEST(DeviceHandler, FullRefreshSortsByTheProfileAndNotifiesTheEMap) {
    corvane_test::CTempDir dir;
    CNcGlobal global(dir.File("dovivo.ini"), "devhandler_" + std::to_string(getpid()));
    g_pNcGlobal = &global;
    CDevFrame f;
    CNclibMsgDeviceHandle h(&f);
    global.SetDevSortType(5);
    h.Handle(nullptr, WM_NCLIB_REF_ALL_DEV_STA_NTY, W(0, 3), 0);
    EXPECT_EQ(f.log, (Strings{"sort:1", "tvtree", "devtree", "track"}));
    f.log.clear();
    global.SetDevSortType(0);
    f.emap = true;
    h.Handle(nullptr, WM_NCLIB_REF_ALL_DEV_STA_NTY, W(0, 3), 0);
    EXPECT_EQ(f.log, (Strings{"sort:0", "tvtree", "devtree", "track", "emap"}));
    f.log.clear();
    h.Handle(nullptr, WM_NCLIB_REF_ENC_STA_NTY, W(51, 3), 0);
    f.emap = false;
    h.Handle(nullptr, WM_NCLIB_REF_ENC_STA_NTY, W(0, 3), 0);
    h.Handle(nullptr, WM_NCLIB_ENC_CHA_PAR_CHA_NTY, W(0, 3), 0);
    h.Handle(nullptr, WM_NCLIB_DEC_CHA_PAR_CHA_NTY, W(0, 3), 0);
    EXPECT_EQ(f.log, (Strings{"enc:5110", "enc:5110", "enc:5121", "dec"}));
    g_pNcGlobal = nullptr;
}

TEST(DeviceHandler, ReplacedDevicesOnvifRefusalsAndSerialData) {
    CDevFrame f;
    f.emap = true;
    CNclibMsgDeviceHandle h(&f);
    h.Handle(nullptr, WM_NCLIB_DEV_REPLACE_NTY_30, W(0, 3), 0x1207);
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0], std::make_pair(425u, 0x030700u));
    uint8_t onvif[8] = {0, 0, 0, 0, 192, 168, 1, 10};
    h.Handle(nullptr, WM_NCLIB_ONVIF_UNAUTHORIED_NTY, W(0, 3), reinterpret_cast<LPARAM>(onvif));
    uint8_t serial[16] = {9};
    serial[9] = 3;
    std::memcpy(serial + 11, "abc", 3);
    h.Handle(nullptr, WM_NCLIB_REC_DEV_SER_INF_NTY, W(0, 12), reinterpret_cast<LPARAM>(serial));
    EXPECT_EQ(f.serial, "12/9/abc");
    EXPECT_EQ(f.log, (Strings{"replaced", "tip"}));
    h.Handle(nullptr, WM_NCLIB_AUTO_ADD_DEV_RES, W(0, 3), 0);
    EXPECT_EQ(f.log.size(), 2u);
}

}  // namespace
