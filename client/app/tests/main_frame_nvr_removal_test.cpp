// An NVR deleted by a path that did not tell the windows of its disconnect first: the TV-wall
// page and the device trees' rows kept its object, and the disconnect notice that came later
// looked for the NVR through those rows. The data centre now tells the main window before each
// deletion; no row may hold the object afterwards, and in the address sanitizer tree any later
// use of the deleted object fails the test.
#include <gtest/gtest.h>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/tvwall/tv_wall_page.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_options.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

// Rows of the main window's device trees whose NVR is `nvr` (compared by address only).
int RowsHolding(CMainFrame* frame, const CNcNvrData* nvr) {
    int n = 0;
    for (CMonitorListUI* tree : frame->MonitorTrees())
        for (int i = 0; i < tree->GetCount(); ++i) n += NvrOfTreeRow(tree->GetItemAt(i)) == nvr ? 1 : 0;
    return n;
}

using MainFrameNvrRemoval = frametest::HeadlessFrameTest;

TEST_F(MainFrameNvrRemoval, TheTvWallPageLetsGoOfAnNvrDeletedWithoutADisconnectNotice) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    nvrsim::TSimDevice wall;
    ASSERT_TRUE(nvrsim::ParseSimDecoder("200:Wall:online:127.0.0.1:4", &wall));
    config.decoders.push_back(wall);
    sim.Configure(config);
    const uint16_t simPort = sim.Start(0);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, simPort);
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);

    // The NVR with its wall decoder becomes the page's NVR (once its decoder list came in).
    CTvWallPage* page = f_->TvWallPage();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            page->SetTvWallNvr(nvr);
            return page->TvWallNvr() == nvr;
        },
        20000));

    ASSERT_GT(RowsHolding(f_, nvr), 0);

    // The library ends the connection (as logging out does before the NVRs go) and the NVR is
    // removed from the address book before any disconnect handling reached the windows.
    ASSERT_TRUE(f_->DataCenter()->NVRFuncDisconnectNvr(nvr));
    ASSERT_TRUE(f_->DataCenter()->NVRFuncRemoveNvr(ins, true));
    ASSERT_EQ(f_->DataCenter()->GetNvrData(ins), nullptr);
    EXPECT_EQ(page->TvWallNvr(), nullptr);
    EXPECT_FALSE(page->FindTvWallNvrItem(ins, nullptr, nullptr));
    ASSERT_EQ(RowsHolding(f_, nvr), 0);
    EXPECT_EQ(f_->FindNvrTreeItem(ins), nullptr);

    // The page goes on as one without an NVR.
    page->ClearTvWallNvr(ins);
    page->OnTvWallSchemeLoadNtf();
    page->StopTvWallScheme();
    EXPECT_FALSE(page->SaveTvWallScheme(0));
    EXPECT_FALSE(page->ApplyTvWallScheme(0));
    ua::PumpMessages();

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

}  // namespace
