// The image page inside the dialog against nvrsim: its option stays hidden, yet the page is
// made for an NVR of group A and follows the NVR's cut-line notice through the cache.
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_image_cut.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/test_support.h"

namespace {

using namespace sysmgr_test;

TEST_F(SysMgrNvrsim, TheHiddenImagePageFollowsTheNvrsCutLines) {
    auto* page = static_cast<CNcSysMgrImageCut*>(dlg->Page("imageparam"));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(ua::IsVisible(h, "imagemgrfunc"));
    // Top 8, bottom 4, left 12, right 0, as the NVR reports a change.
    ASSERT_EQ(env->Control("notify " + std::to_string(NVR30_NC_SET_CUTLINE_NTY) + " 08000000040000000c00000000000000"),
              "ok 1");
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        ua::PumpMessages();
        return page->CutLine().dwTop == 8;
    }));
    EXPECT_EQ(page->CutLine().dwBottom, 4u);
    EXPECT_EQ(page->CutLine().dwLeft, 12u);
    EXPECT_EQ(page->CutLine().dwRight, 0u);
}

// Its sharpness waits for the NVR away from the window thread, and the page takes no save
// until the answer.
TEST_F(SysMgrNvrsim, TheImagePageReadsTheSharpnessWithoutWaitingOnTheWindowThread) {
    auto* page = static_cast<CNcSysMgrImageCut*>(dlg->Page("imageparam"));
    ASSERT_NE(page, nullptr);
    CountPageWaits();
    EXPECT_TRUE(page->LoadData(nullptr));
    EXPECT_TRUE(page->Loading());
    EXPECT_FALSE(page->SaveData(nullptr));
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        ua::PumpMessages();
        return !page->Loading();
    }));
    ExpectNoPageWait();
}

}  // namespace
