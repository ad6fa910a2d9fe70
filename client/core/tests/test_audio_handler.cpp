#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/nclib_msg_handle.h"
#include "client/core/tests/center_fixture.h"
#include "client/core/tests/fake_main_frame.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

class CFakeCallWnd : public INcCallWnd {
public:
    CFakeCallWnd(const char* name, std::vector<std::string>* log) : m_name(name), m_log(log) {}
    void OnStartCallRes(WPARAM, LPARAM l) override { m_log->push_back(m_name + ".start:" + std::to_string(l)); }
    void OnStopCallRes(WPARAM, LPARAM l, int byNvr) override {
        m_log->push_back(m_name + ".stop:" + std::to_string(byNvr) +
                         (l < 256 ? ":" + std::to_string(l) : std::string()));
    }
    uint8_t ChannelNo() override { return 3; }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class CAudioFrame : public CFakeMainFrame, public CFakeLiveSink, public INcEMapSink {
public:
    NcLiveSinkSlot::Registration m_liveReg{this};
    NcEMapSinkSlot::Registration m_eMapReg{this};
    bool HasEMapTree() override { return false; }
    void EMapNotifyNvrChanged(uint16_t) override {}
    void EMapNotifyObservers(uint32_t, uint32_t) override {}
    explicit CAudioFrame(CNcLocalDataCenter* dc) : CFakeMainFrame(dc), emap("emap", &log), pane("pane", &log) {}
    void OnStartBroadcastRes(WPARAM, LPARAM) override { log.push_back("bc.start"); }
    void OnStopBroadcastRes(LPARAM, int code) override { log.push_back("bc.stop:" + std::to_string(code)); }
    INcCallWnd* FindEMapMediaCtrl(uint8_t n) override { return n == 85 ? &emap : nullptr; }
    void OnSyncEndViews(uint16_t) override {}
    INcCallWnd* MonitorWndsFindPlayWnd(uint16_t, uint8_t dev, uint8_t, bool) override {
        return dev == 2 ? &pane : nullptr;
    }
    void PopPendingCall(bool start) override { log.push_back(start ? "pop.start" : "pop.drop"); }
    void MonitorWndsOnBroadcastEnd(uint16_t) override { log.push_back("bc.end"); }
    bool CallOwnerMessageBox(const std::string& t) override {
        boxes.push_back(t);
        return true;
    }
    std::vector<std::string> log, boxes;

private:
    CFakeCallWnd emap, pane;
};

WPARAM W(uint16_t r, uint16_t ins) { return (static_cast<WPARAM>(ins) << 16) | r; }
using Strings = std::vector<std::string>;

TEST_F(CenterTest, VoiceCallRepliesReachTheirRequesters) {
    OpenAsAdmin();
    CAudioFrame f(m_center.get());
    CNclibMsgAudioHandle h(&f);
    h.Handle(nullptr, WM_NCLIB_AUDIO_START_CALLBROADCAST_RES, W(51, 1), 0x5512);  // device 0x12, e-map play window 85
    uint8_t rec[4] = {2, 3, 0, 0};
    h.Handle(nullptr, WM_NCLIB_AUDIO_START_CALLBROADCAST_RES, W(0, 1), reinterpret_cast<LPARAM>(rec));
    h.Handle(nullptr, WM_NCLIB_AUDIO_START_CALLBROADCAST_RES, W(0, 1), 0);  // no record
    uint8_t bc[4] = {0, 0, 0, 0};
    h.Handle(nullptr, WM_NCLIB_AUDIO_START_CALLBROADCAST_RES, W(0, 1), reinterpret_cast<LPARAM>(bc));
    EXPECT_EQ(f.log, (Strings{"emap.start:" + std::to_string(0x5512),
                              "pane.start:" + std::to_string(reinterpret_cast<LPARAM>(rec)), "bc.start"}));
    f.log.clear();
    uint8_t gone[4] = {9, 3, 0, 0};  // the play window has gone: the next call still starts
    h.Handle(nullptr, WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES, W(0, 1), reinterpret_cast<LPARAM>(gone));
    h.Handle(nullptr, WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES, W(51, 1), 0x0302);
    h.Handle(nullptr, WM_NCLIB_AUDIO_STOP_CALLBROADCAST_RES, W(51, 1), 0);
    EXPECT_EQ(f.log, (Strings{"pop.start", "pane.stop:0:3", "pop.drop", "bc.stop:51"}));
}

TEST_F(CenterTest, CallsAndBroadcastsEndedByTheNvr) {
    OpenAsAdmin();
    TNvrInfo n = Record("hall");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &n));
    CNcNvrData* nvr = m_center->GetNvrData(ins);
    CAudioFrame f(m_center.get());
    CNclibMsgAudioHandle h(&f);
    uint8_t rec[4] = {2, 3, 0, 0};
    h.Handle(nullptr, WM_NCLIB_AUDIO_DVSCALLSTATUS_NTY, W(0, ins), reinterpret_cast<LPARAM>(rec));  // no call: nothing
    EXPECT_TRUE(f.log.empty());
    nvr->m_byCallState = 1;
    nvr->m_byCallDvsId = 2;
    nvr->m_byCallChnId = 3;
    h.Handle(nullptr, WM_NCLIB_AUDIO_DVSCALLSTATUS_NTY, W(0, ins), reinterpret_cast<LPARAM>(rec));
    EXPECT_EQ(f.log, (Strings{"pane.stop:1"}));
    EXPECT_EQ(f.boxes.size(), 1u);
    f.log.clear();
    nvr->m_byCallState = 2;
    nvr->m_byCallDvsId = 0;
    h.Handle(nullptr, WM_NCLIB_AUDIO_DVSCALLSTATUS_NTY, W(0, ins), reinterpret_cast<LPARAM>(rec));
    EXPECT_EQ(f.log, (Strings{"bc.end"}));
    // Devices left out of a broadcast: the record form follows the NVR version.
    std::vector<uint8_t> old(64 * 8 + 2, 0), cur(128 * 8 + 2, 0);
    old[512] = 2;
    old[513] = 1;
    cur[1024] = 0;
    cur[1025] = 1;
    nvr->GetLibData()->SetVersion(12819);
    f.boxes.clear();
    h.Handle(nullptr, WM_NCLIB_AUDIO_START_BROADCAST_EXNTY, W(0, ins), reinterpret_cast<LPARAM>(old.data()));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_NE(f.boxes[0].find("\n1."), std::string::npos);
    EXPECT_NE(f.boxes[0].find("\n2."), std::string::npos);
    nvr->GetLibData()->SetVersion(12820);
    h.Handle(nullptr, WM_NCLIB_AUDIO_START_BROADCAST_EXNTY, W(0, ins), reinterpret_cast<LPARAM>(cur.data()));
    ASSERT_EQ(f.boxes.size(), 2u);
    EXPECT_EQ(f.boxes[1].find('\n'), std::string::npos);  // the heading alone
}

}  // namespace
