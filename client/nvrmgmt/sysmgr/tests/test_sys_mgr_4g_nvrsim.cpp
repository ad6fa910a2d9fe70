// The 4G page against nvrsim, driven by clicks and typing: the module's state, the flow
// block and the extended APN block as read; a save sends the block of the tab in view only,
// byte for byte, with the values the page does not show passed through.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_4g.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/edit.h"
#include "nvrlink/core/nvr_events.h"

namespace {

using namespace sysmgr_test;

// A 4G NVR of group T with the extended APN block.
const auto* g_env = ::testing::AddGlobalTestEnvironment(
    new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12840", "--type-code", "190"}}));

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
void PutText(std::vector<uint8_t>& b, size_t at, const std::string& s) { std::memcpy(&b[at], s.data(), s.size()); }

// The status record by hand: SIM in, network down, strength 41 (level 3), LTE/TDLTE/FDDLTE
// supported, current FDDLTE (256), addresses, card, operator and number at their offsets.
std::vector<uint8_t> Status() {
    std::vector<uint8_t> b(155, 0);
    b[4] = 1;
    b[6] = 41;
    PutU32(b, 7, 32 | 64 | 128);
    PutU32(b, 11, 256);
    const uint8_t ip[] = {10, 1, 2, 3, 114, 114, 114, 114, 8, 8, 4, 4};
    std::memcpy(&b[15], ip, sizeof ip);
    PutText(b, 27, "wwan0");
    PutText(b, 59, "Telekom");
    std::fill(b.begin() + 123, b.begin() + 139, 0xEE);  // not the page's: never shown
    PutText(b, 139, "15012345678");
    return b;
}

// Flow block: on, cycle 1 (weekly), limit 90, over-flow yes, 700 of 500 MB used, speeds.
std::vector<uint8_t> Flow(uint8_t limit = 90, uint32_t total = 500) {
    std::vector<uint8_t> b(27, 0);
    b[0] = 0xA1;  // bytes the page passes through
    b[4] = 1;
    PutU32(b, 5, 1);
    b[9] = limit;
    b[10] = 1;
    PutU32(b, 11, 700);
    PutU32(b, 15, total);
    PutU32(b, 19, 1025);
    PutU32(b, 23, 2097152);
    return b;
}

// Extended APN block: data on, dial "*99#", own APN settings, APN, user, password, then
// restart 1, two marked values, verify type 2 (CHAP), one marked value.
std::vector<uint8_t> Apn(const std::string& apn = "internet", uint32_t verify = 2) {
    std::vector<uint8_t> b(155, 0);
    b[1] = 0x5A;
    b[4] = 1;
    PutText(b, 5, "*99#");
    PutText(b, 22, apn);
    PutText(b, 53, "fleet");
    PutText(b, 104, "m0bile");
    PutU32(b, 135, 1);
    PutU32(b, 139, 0x11223344);
    PutU32(b, 143, 0x55667788);
    PutU32(b, 147, verify);
    PutU32(b, 151, 0x99AABBCC);
    return b;
}

class SysMgr4g : public SysMgrNvrsim {
protected:
    void SeedMore() override {
        ASSERT_EQ(env->Control("value " + std::to_string(NVR_NC_WWAN_GET_STATUS_ACK) + " " + Hex(Status())), "ok");
        ASSERT_EQ(env->Control("wwan 2 " + Hex(Flow())), "ok");
        ASSERT_EQ(env->Control("wwan 1 " + Hex(Apn())), "ok");
    }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        CountPageWaits();
        ShowPage("4gfunc", 900, 720);
        page = static_cast<CNcSysMgr4g*>(dlg->Page("hor4gparam"));
        ASSERT_NE(page, nullptr);
    }
    void Tab(const char* option) {
        ASSERT_TRUE(ua::Click(h, option)) << option;
        ua::PumpMessages();
    }
    // The one 4G write since the mark, as configuration type and block.
    std::string Written(size_t mark) {
        const auto sets = SentSince(mark, NC_NVR_WWAN_SET_CONFIG_REQ);
        if (sets.size() != 1) return "sent " + std::to_string(sets.size());
        const auto& b = sets[0].body;
        if (b.size() < 4) return "short";
        return std::to_string(b[0] | (b[1] << 8)) + ":" + Hex(std::vector<uint8_t>(b.begin() + 4, b.end()));
    }

    CNcSysMgr4g* page = nullptr;
};

TEST_F(SysMgr4g, TheStateAndBothBlocksShowAsRead) {
    ExpectNoPageWait();
    Shot("sys_mgr_4g_state");
    EXPECT_EQ(ua::GetText(h, "SimStateLabel"), LangStr(20832));
    EXPECT_EQ(ua::GetText(h, "NetStateLabel"), LangStr(20836));
    EXPECT_EQ(ua::GetText(h, "NetVendorLabel"), "Telekom");
    EXPECT_EQ(ua::GetText(h, "CurrentNetTypeLabel"), "FDDLTE");
    EXPECT_EQ(ua::GetText(h, "SupportNetTypeLabel"), " LTE / TDLTE / FDDLTE ");
    EXPECT_STREQ(ua::FindControl(h, "SingalStrengthLabel")->GetBkImage(), "nvr_4g_signalstreng3.png");
    EXPECT_EQ(ua::GetText(h, "SimIPLabel"), "10.1.2.3");
    EXPECT_EQ(ua::GetText(h, "SimDNS2Label"), "8.8.4.4");
    EXPECT_EQ(ua::GetText(h, "NetCardLabel"), "wwan0");
    EXPECT_EQ(ua::GetText(h, "PhoneNumLabel"), "15012345678");
    EXPECT_FALSE(ua::IsVisible(h, "hor4gflowmonitor"));

    Tab("4gFlowMonitorOption");
    Shot("sys_mgr_4g_flow");
    EXPECT_TRUE(ua::IsVisible(h, "hor4gflowmonitor"));
    EXPECT_FALSE(ua::IsVisible(h, "hor4gstate"));
    EXPECT_TRUE(ua::IsSelected(h, "EnableFlowMonitorCheckBtn"));
    EXPECT_EQ(ua::GetText(h, "StatisticalCycleCombo"), LangStr(61267));
    EXPECT_EQ(ua::GetText(h, "TotalFlowEdit"), "500");
    EXPECT_EQ(ua::GetText(h, "RemainFlowLabel"), "0M");  // more used than allowed
    EXPECT_EQ(ua::GetText(h, "FlowLimitEdit"), "90");
    EXPECT_TRUE(ua::IsSelected(h, "OverFlowYesRadio"));
    EXPECT_FALSE(ua::IsSelected(h, "OverFlowNoRadio"));
    EXPECT_EQ(ua::GetText(h, "UploadSpeedLabel"), "1.00KB/s");
    EXPECT_EQ(ua::GetText(h, "DownloadSpeedLabel"), "2.00MB/s");

    Tab("4gConfigOption");
    Shot("sys_mgr_4g_config");
    EXPECT_EQ(ua::GetText(h, "ConfigPhoneEdit"), "*99#");
    EXPECT_TRUE(ua::IsSelected(h, "EnableFlowCheckBtn"));
    EXPECT_TRUE(ua::IsSelected(h, "EnableDefaultAPNCheckBtn"));
    EXPECT_EQ(ua::GetText(h, "ConfigAPNEdit"), "internet");
    EXPECT_EQ(ua::GetText(h, "ConfigUserNameEdit"), "fleet");
    EXPECT_EQ(ua::GetText(h, "VerifyTypeCombo"), "CHAP");
    auto* pw = static_cast<CEditUI*>(ua::FindControl(h, "ConfigPasswordEdit")->GetInterface("Edit"));
    EXPECT_TRUE(pw->IsPasswordMode());
    EXPECT_EQ(pw->GetMaxChar(), 30u);
    EXPECT_FALSE(ua::IsVisible(h, "EnableRestarNvrCheckBtn"));
    EXPECT_FALSE(page->IsModified(nullptr));
    // Unchecking the APN settings disables them.
    ASSERT_TRUE(ua::Click(h, "EnableDefaultAPNCheckBtn"));
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsEnabled(h, "ConfigAPNEdit"));
    EXPECT_FALSE(ua::IsEnabled(h, "VerifyTypeCombo"));
    EXPECT_TRUE(page->IsModified(nullptr));
}

TEST_F(SysMgr4g, TheFlowLimitIsCheckedOnlyOnTheFlowTab) {
    Tab("4gFlowMonitorOption");
    char range[128];
    std::snprintf(range, sizeof range, LangStr(238), 1, 200);
    for (const char* bad : {"0", "201", ""}) {
        Retype("FlowLimitEdit", bad);
        const size_t mark = env->Requests().size();
        Save();
        EXPECT_TRUE(ErrorSays(range)) << "limit '" << bad << "'";
        EXPECT_EQ(Written(mark), "sent 0") << "limit '" << bad << "'";
    }
    Shot("sys_mgr_4g_flow_refused");
    // Another tab in view: the same value passes, and nothing of the flow tab goes out.
    Tab("4gStateOption");
    size_t mark = env->Requests().size();
    Save();
    EXPECT_EQ(Written(mark), "sent 0");
    Tab("4gFlowMonitorOption");
    Retype("FlowLimitEdit", "200");
    Retype("TotalFlowEdit", "2048");
    ASSERT_TRUE(ua::Click(h, "OverFlowNoRadio"));
    ua::PumpMessages();
    mark = env->Requests().size();
    Save();
    std::vector<uint8_t> want = Flow(200, 2048);
    want[10] = 0;
    EXPECT_EQ(Written(mark), "2:" + Hex(want));
    EXPECT_NE(ua::GetText(h, "Animate_success_tip").find(LangStr(29112)), std::string::npos);
    mark = env->Requests().size();
    Save();
    EXPECT_EQ(Written(mark), "sent 0");
}

TEST_F(SysMgr4g, TheApnBlockGoesOutFromItsTabWithTheHiddenValues) {
    Tab("4gConfigOption");
    Retype("ConfigAPNEdit", "iot.example");
    // Saved from another tab, the APN change stays unsent.
    Tab("4gFlowMonitorOption");
    size_t mark = env->Requests().size();
    Save();
    EXPECT_EQ(Written(mark), "sent 0");
    Tab("4gConfigOption");
    mark = env->Requests().size();
    Save();
    EXPECT_EQ(Written(mark), "1:" + Hex(Apn("iot.example")));
    // Only the authentication changed: the whole extended block, restart flag as read.
    Pick("VerifyTypeCombo", 1);
    EXPECT_TRUE(page->IsModified(nullptr));
    mark = env->Requests().size();
    Save();
    EXPECT_EQ(Written(mark), "1:" + Hex(Apn("iot.example", 1)));
    // A refused write keeps the page changed, so the next save sends it again.
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_WWAN_SET_CONFIG_REQ) + " nack 42101"), "ok");
    Retype("ConfigUserNameEdit", "depot");
    Save();
    EXPECT_TRUE(page->IsModified(nullptr));
}

// The NVR is gone when the save comes: nothing can be sent, so the page says that it could not
// save and stays changed, with no success shown.
TEST_F(SysMgr4g, ASaveWhoseNvrIsGoneIsAnErrorAndThePageStaysChanged) {
    Tab("4gFlowMonitorOption");
    Retype("FlowLimitEdit", "150");
    LoseTheNvr();
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_EQ(Written(mark), "sent 0");
    EXPECT_TRUE(ErrorSays("refused 56")) << ua::GetText(h, "Animate_tip");
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_TRUE(page->IsModified(nullptr));
}

// The texts the page makes of the module's figures, at their edges.
TEST(SysMgr4gTexts, SignalSpeedsAndTypesAtTheirEdges) {
    using namespace sysmgr_4g;
    const struct {
        uint8_t strength;
        const char* image;
    } kSignals[] = {{0, "nvr_4g_signalstreng0.png"},
                    {1, "nvr_4g_signalstreng1.png"},
                    {20, "nvr_4g_signalstreng1.png"},
                    {81, "nvr_4g_signalstreng5.png"},
                    {255, "nvr_4g_signalstreng5.png"}};
    for (const auto& s : kSignals) EXPECT_EQ(SignalImage(s.strength), s.image) << int(s.strength);
    const struct {
        uint32_t speed;
        const char* text;
    } kSpeeds[] = {{0, "0B/s"}, {1024, "1024B/s"}, {1025, "1.00KB/s"}, {1048576, "1024.00KB/s"}, {2097152, "2.00MB/s"}};
    for (const auto& s : kSpeeds) EXPECT_EQ(SpeedText(s.speed), s.text) << s.speed;
    EXPECT_EQ(RemainText(500, 500), "0M");
    EXPECT_EQ(RemainText(500, 120), "380MB");
    for (uint32_t odd : {0u, 3u, 512u, 384u}) EXPECT_EQ(NetTypeText(odd, false), LangStr(20834)) << odd;
    EXPECT_EQ(NetTypeText(128, false), "FDDLTE");
    EXPECT_EQ(SupportTypesText(1 | 32 | 64 | 256, true),
              std::string(" ") + LangStr(20837) + " / " + LangStr(20842) + " ");
    EXPECT_EQ(SupportTypesText(256, false), " FDDLTE ");
    const char carrier[64] = "china unicom";
    EXPECT_EQ(VendorText(carrier, sizeof carrier, true), LangStr(20843));
    EXPECT_EQ(VendorText(carrier, sizeof carrier, false), "china unicom");
}

}  // namespace
