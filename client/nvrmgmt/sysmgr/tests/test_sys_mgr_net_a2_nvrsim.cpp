// The network page of an NVR of group A2 at version 12840 against nvrsim: the smooth-sending
// rows show; switching smooth sending on and typing a limit sends block 65 with the first
// interface's entry on, its limit and a burst of a tenth of it, and nothing else changed; the
// traffic rules window changes the entry only when it closes with OK.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_net.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/tests/uikit_test_support.h"

namespace {

using namespace sysmgr_test;

const auto* g_env = ::testing::AddGlobalTestEnvironment(
    new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12840", "--type-code", "135"}}));

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The bandwidth block: six entries numbered 1 to 6, smooth sending off; the first
// interface's limit and burst are the signed numbers -1 and -2147483648.
std::vector<uint8_t> BandBlock() {
    std::vector<uint8_t> b(2956, 0);
    for (uint32_t i = 0; i < 6; ++i) Put32(b, 4 + i * 492 + 4, i + 1);
    Put32(b, 4 + 8, 0xFFFFFFFFu);
    Put32(b, 4 + 12, 0x80000000u);
    return b;
}

class SysMgrNetA2 : public SysMgrNvrsim {
protected:
    void SeedMore() override {
        // Two interfaces at 192.168.1.20/24 and 10.0.0.20/8, web port 80.
        std::vector<uint8_t> net(971, 0);
        const uint8_t addr[] = {192, 168, 1, 20, 255, 255, 255, 0};
        const uint8_t addr2[] = {10, 0, 0, 20, 255, 0, 0, 0};
        std::copy(std::begin(addr), std::end(addr), net.begin());
        std::copy(std::begin(addr2), std::end(addr2), net.begin() + 60);
        net[539] = 80;
        ASSERT_EQ(env->Control("item 2 " + Hex(net)), "ok");
        ASSERT_EQ(env->Control("item 13 " + Hex(std::vector<uint8_t>(16, 0))), "ok");
        ASSERT_EQ(env->Control("item 65 " + Hex(BandBlock())), "ok");
        const uint8_t ports[6] = {0x40, 0x1F, 0xB8, 0x0B, 0x41, 0x1F};
        ASSERT_EQ(Cfg()->m_pcManager->GetNVRDisp()->SetNcConPortInfo30(ports), 0);
    }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        ::MoveWindow(h, 0, 0, 900, 800, TRUE);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(h, "netmgrfunc"));
        ua::PumpMessages();
        WaitLoaded();
    }
};

TEST_F(SysMgrNetA2, SmoothSendingGoesOutInTheBandwidthBlock) {
    EXPECT_TRUE(ua::IsVisible(h, "horSmoothSend1"));
    EXPECT_TRUE(ua::IsVisible(h, "horSmoothSend2"));
    EXPECT_FALSE(ua::IsEnabled(h, "netlimitbandwidth"));
    ASSERT_TRUE(ua::Click(h, "netSmoothSend"));
    EXPECT_TRUE(ua::IsEnabled(h, "netlimitbandwidth"));
    Retype("netlimitbandwidth", "1005");
    ASSERT_TRUE(ua::Click(h, "netwebport"));  // the limit is taken when the edit loses the focus
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<uint8_t> band = BandBlock();
    Put32(band, 4, 1);
    Put32(band, 4 + 8, 1005);
    Put32(band, 4 + 12, 100);
    std::vector<uint8_t> golden = {65, 0x8C, 0x0B};
    golden.insert(golden.end(), band.begin(), band.end());
    EXPECT_EQ(Hex(sets[0].body), Hex(golden));
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
}

TEST_F(SysMgrNetA2, TheLimitAndTheBurstShowAsSignedNumbers) {
    EXPECT_EQ(ua::GetText(h, "netlimitbandwidth"), "-1");
    EXPECT_EQ(ua::GetText(h, "NetBurstWidth"), "-2147483648");
}

// No download port (block 13 all zero): its row goes, and the rows below close up on the
// ports' rows at the same pitch as those rows have between them.
TEST_F(SysMgrNetA2, AHiddenRowLeavesNoGap) {
    EXPECT_FALSE(ua::IsVisible(h, "netdownloadport"));
    ASSERT_TRUE(ua::IsVisible(h, "netwebport"));
    const auto top = [&](const char* name) {
        CControlUI* c = ua::FindControl(h, name);
        return c ? c->GetPos().top : -1;
    };
    const long pitch = top("netwebport") - top("netncconnectport");
    ASSERT_GT(pitch, 0);
    EXPECT_EQ(top("netcheckretransport") - top("netwebport"), pitch);
}

TEST_F(SysMgrNetA2, TheTrafficRulesComeBackOnlyFromOk) {
    ASSERT_TRUE(ua::Click(h, "netSmoothSend"));
    ASSERT_TRUE(ua::IsEnabled(h, "netCustomrulebtn"));
    auto* page = static_cast<CNcSysMgrNet*>(dlg->Page("netparam"));
    ASSERT_NE(page, nullptr);
    // Rule 2 switched on in the window, closed once with Cancel and once with OK.
    for (const char* close : {"designrulesquit", "designrulesok"}) {
        auto done = std::make_shared<bool>(false);
        std::function<void()> drive;
        drive = [&, done] {
            uikittest::RunSoon(h, [&, done] {
                if (*done) return;
                HWND w = ua::FindWindowByClassOrTitle("DlgNetDesignRules", nullptr);
                if (!w) return drive();
                *done = true;
                uikittest::QueueClick(w, "NetClassCfgOpen2");
                uikittest::QueueClick(w, close);
            });
        };
        drive();
        ASSERT_TRUE(ua::Click(h, "netCustomrulebtn"));
        ua::PumpMessages();
        ASSERT_TRUE(*done) << close;
        EXPECT_EQ(page->Edited().band[4 + 52 + 44], std::string(close) == "designrulesok" ? 1 : 0) << close;
    }
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty(); }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    std::vector<uint8_t> band = BandBlock();
    Put32(band, 4, 1);
    Put32(band, 4 + 52 + 44, 1);  // rule 2 of the first interface's entry
    std::vector<uint8_t> golden = {65, 0x8C, 0x0B};
    golden.insert(golden.end(), band.begin(), band.end());
    EXPECT_EQ(Hex(sets[0].body), Hex(golden));
}

// The smooth-sending rows keep the page's columns: the burst's edit stands where the ports'
// edits of the right column stand, and the limit's edit shows the largest limit whole.
TEST_F(SysMgrNetA2, TheBurstEditLinesUpWithTheRightColumnsEdits) {
    ASSERT_TRUE(ua::IsVisible(h, "horSmoothSend2"));
    const LONG burst = ua::FindControl(h, "NetBurstWidth")->GetPos().left;
    for (const char* edit : {"netncresendport", "netmobileconnectport"})
        EXPECT_EQ(burst, ua::FindControl(h, edit)->GetPos().left) << edit;
    EXPECT_EQ(ua::FindControl(h, "netlimitbandwidth")->GetPos().left,
              ua::FindControl(h, "netncconnectport")->GetPos().left);
    auto* limit = static_cast<CEditUI*>(ua::FindControl(h, "netlimitbandwidth"));
    ASSERT_TRUE(ua::Click(h, "netSmoothSend"));
    Retype("netlimitbandwidth", "2147483647");
    const RECT box = limit->GetPos();
    const RECT pad = limit->GetTextPadding();
    HFONT font = limit->GetManager()->GetFont(limit->GetFont());
    ASSERT_NE(font, nullptr);
    EXPECT_LE(font->Measure(U"2147483647"), (box.right - box.left) - pad.left - pad.right);
}

}  // namespace
