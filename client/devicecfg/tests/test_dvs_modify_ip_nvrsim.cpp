// The change-address dialog over an NVR of the data centre logged in to nvrsim: the NVR's
// own address offered for registration, and the one request it sends, byte for byte in the
// simulator's request log.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

// A window registered with the NVR's device dispatcher: counts the device information
// change notices.
class NoticeWnd : public uikittest::TestWnd {
public:
    NoticeWnd() : TestWnd("<Window size=\"120,80\"><VerticalLayout name=\"body\"/></Window>") {}
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        if (uMsg == WM_NCLIB_DEV_INF_CHA_NTY) {
            notices++;
            NcFreeMsgBuf(lParam);
            bHandled = TRUE;
            return 0;
        }
        return TestWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
    int notices = 0;
};

class DvsModifyIpSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    std::vector<std::vector<uint8_t>> Sent() {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests())
            if (r.wEvent == NC_NVR_SET_DVSIP_REQ) out.push_back(r.body);
        return out;
    }
};

TEST_F(DvsModifyIpSim, TheNewAddressAndTheNvrsOwnAddressGoOutInOneRequest) {
    CNcNvrData nvr(TNvrInfo{}, uint8_t(ins));
    const TDvsModifyIpEnv env = DvsModifyIpEnvOf(&nvr);
    ASSERT_TRUE(env.nvrReady(uint8_t(ins)));
    uint8_t net[971] = {};
    ASSERT_EQ(env.getSystemParam(uint8_t(ins), 2, net, sizeof net), 0);
    std::vector<uint8_t> nvrAddr(net, net + 4);
    ASSERT_NE(nvrAddr, std::vector<uint8_t>(4, 0)) << "nvrsim's network block names no address";

    NoticeWnd watcher;
    ASSERT_TRUE(watcher.Open());
    IPUDisp* pu = Cfg()->m_pcManager->GetPUDisp();
    ASSERT_NE(pu, nullptr);
    auto* events = dynamic_cast<IDispEvent*>(pu);
    ASSERT_NE(events, nullptr);
    events->SetWnd(uintptr_t(watcher.GetHWND()));

    CDvsModifyIpDlg dlg(env);
    dlg.m_byInsId = uint8_t(ins);
    dlg.m_dwDvsIp = 0xC0A80140;  // 192.168.1.64
    HWND h = dlg.Create(nullptr, "dvsmodifyip", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    ua::PumpMessages();
    auto click = [&](const char* name) {
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
    };
    auto type = [&](const char* name, const char* text) {
        click(name);
        ua::TypeText(text);
        ua::PumpMessages();
    };
    click("IDC_CHECK_MODIFY_IP");
    type("IDC_IPADDRESS_NEW_IP", "192.168.2.70");
    type("IDC_IPADDRESS_MASK", "255.255.255.0");
    type("IDC_IPADDRESS_GATEWAY", "192.168.2.1");
    click("IDC_CHECK_MODIFY_REGADDR");
    click("IDOK_MODIFYIP");
    ASSERT_TRUE(PumpUntil([&] { return !Sent().empty(); })) << "no request reached nvrsim";
    // Group 224.16.32.1, port 5510, current, new, mask, gateway; then the current address,
    // 33 zero bytes, the registration address (the NVR's first) and a zero byte.
    std::vector<uint8_t> golden = {224, 16, 32, 1,   0x86, 0x15, 192, 168, 1,   64, 192,
                                   168, 2,  70, 255, 255,  255,  0,   192, 168, 2,  1};
    const std::vector<uint8_t> current = {192, 168, 1, 64};
    golden.insert(golden.end(), current.begin(), current.end());
    golden.insert(golden.end(), 33, 0);
    golden.insert(golden.end(), nvrAddr.begin(), nvrAddr.end());
    golden.push_back(0);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], golden);
    // The NVR then tells its clients that the device's information changed.
    EXPECT_TRUE(PumpUntil([&] { return watcher.notices > 0; })) << "no device information notice";
    events->UnSetWnd(uintptr_t(watcher.GetHWND()));
    if (::IsWindow(h)) DestroyWindow(h);
    ua::PumpMessages();
}

}  // namespace
