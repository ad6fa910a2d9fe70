// The system management dialog against a standalone nvrsim, driven by clicks and typing:
// the base page shows the NVR's name from block 0; a changed name goes out as one block 0
// whose bytes are the loaded block with only the name changed; the NVR's set notice comes
// back to the dialog and the success balloon shows; a save with nothing changed sends
// nothing, and a refused block shows its text in the error balloon.
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "client/uikit/tests/uikit_test_support.h"

namespace {

using namespace sysmgr_test;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

TEST_F(SysMgrNvrsim, ARenamedNvrSendsBlockZeroWithOnlyItsNameChanged) {
    EXPECT_EQ(dlg->CurrentPage(), SYSMGR_BASE);
    EXPECT_TRUE(ua::IsVisible(h, "baseparam"));
    EXPECT_EQ(ua::GetText(h, "dvsname"), "Hall NVR");
    EXPECT_EQ(ua::GetText(h, "basecmbtimezone"), "GMT+08:00");
    EXPECT_EQ(ua::GetText(h, "baserecinfo"), "3");
    EXPECT_EQ(ua::GetText(h, "basenvrid"), "5");

    Retype("dvsname", "Gate House 2");
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ASSERT_TRUE(PumpUntil([&] { return !SetsSince(mark).empty() && dlg->changeNotices > 0; }));
    const auto sets = SetsSince(mark);
    ASSERT_EQ(sets.size(), 1u);
    // Type 0, length 119, then the block: bytes 9 to 41 carry the new name, the rest is
    // the block as it was loaded.
    std::vector<uint8_t> golden = {0x00, 0x77, 0x00};
    const std::vector<uint8_t> block = Block0("Gate House 2");
    golden.insert(golden.end(), block.begin(), block.end());
    EXPECT_EQ(Hex(sets[0].body), Hex(golden));
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip"));
    // The client's entry is told of the accepted name.
    EXPECT_EQ(nvr->renames, std::vector<std::string>{"Gate House 2"});
}

TEST_F(SysMgrNvrsim, NothingChangedSendsNothingAndARefusalShowsItsText) {
    size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    for (const auto& r : SetsSince(mark)) ADD_FAILURE() << "block " << int(r.body.empty() ? -1 : r.body[0]) << " sent";
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));

    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_SET_CONFIG_REQ) + " nack 42101"), "ok");
    Retype("dvsname", "Yard");
    mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ASSERT_TRUE(PumpUntil([&] { return ua::IsVisible(h, "Animate_tip"); }));
    EXPECT_EQ(SetsSince(mark).size(), 1u);
    EXPECT_NE(ua::GetText(h, "Animate_tip").find("refused 42101"), std::string::npos);
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    // A refused name does not reach the client's entry.
    EXPECT_TRUE(nvr->renames.empty());
    // The refused block is sent again by the next save.
    ASSERT_EQ(env->Control("clear all"), "ok");
    mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ASSERT_TRUE(PumpUntil([&] { return SetsSince(mark).size() == 1; }));
}

TEST_F(SysMgrNvrsim, TheNvrNumberTakesDigitsOnly) {
    Retype("basenvrid", "n7o");
    EXPECT_EQ(ua::GetText(h, "basenvrid"), "7");
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ASSERT_TRUE(PumpUntil([&] { return SetsSince(mark).size() == 1; }));
}

TEST_F(SysMgrNvrsim, AnEmptyNameIsRefusedBeforeAnythingIsSent) {
    Retype("dvsname", "");
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));

    ua::PumpMessages();
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    // The balloon wraps its text at its width: compared without the breaks and spaces.
    const auto bare = [](std::string t) {
        t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
        return t;
    };
    ASSERT_FALSE(bare(LangStr(29004)).empty());
    EXPECT_NE(bare(ua::GetText(h, "Animate_tip")).find(bare(LangStr(29004))), std::string::npos);
}

// Leaving a changed page asks, in a box bound to the NVR, whether to save it; the NVR's link
// drops while the box is up: the box goes by itself, as answered no, and nothing is saved.
TEST_F(SysMgrNvrsim, TheSaveQuestionGoesWhenTheNvrsLinkDrops) {
    Retype("dvsname", "Yard");
    const size_t mark = env->Requests().size();
    auto step = std::make_shared<int>(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::function<void()> drive;
    drive = [&, step] {
        uikittest::RunSoon(h, [&, step] {
            HWND box = ua::FindWindowByClassOrTitle("nvrmessagebox", nullptr);
            if (*step == 0 && box) {
                EXPECT_EQ(ua::GetText(box, "label_text"), LangStr(29074));
                // The next request of the NVR ends its link.
                ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_CONFIG_REQ) + " drop 1"), "ok");
                uint8_t block[16];
                nvr->GetSystemParam(0, block, sizeof block);
                *step = 1;
            } else if (*step == 1 && !box) {
                *step = 2;
                return;
            } else if (std::chrono::steady_clock::now() > deadline) {
                // Still open: answered by hand so that the test can end.
                *step = 3;
                if (box) uikittest::QueueClick(box, "IDCANCEL");
                return;
            }
            drive();
        });
    };
    drive();
    ASSERT_TRUE(ua::Click(h, "sysinfomgrfunc"));
    ASSERT_TRUE(PumpUntil([&] { return *step >= 2; }));
    EXPECT_EQ(*step, 2) << "the box stayed open after the link dropped";
    EXPECT_TRUE(SetsSince(mark).empty());
}

}  // namespace
