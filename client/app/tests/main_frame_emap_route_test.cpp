// The pages beside the e-map page keep their input once the e-map page has been opened and
// left: its views, hidden behind the playback page, sit where the playback list is and hear
// nothing of it. Against the in-process simulated NVR, by the operator's clicks and drags.
#include <gtest/gtest.h>

#include <ctime>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_tab.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

class MainFrameEMapRoute : public frametest::HeadlessFrameTest {
protected:
    void TearDown() override {
        if (IsWindow(hwnd_)) {
            PostMessageA(hwnd_, WM_CLOSE, 1, 0);
            ua::PumpMessages();
        }
        CMainFrame::UninitLibs();
        nvrsim::CNvrSim::Instance().Reset();
        frametest::HeadlessFrameTest::TearDown();
    }
    static bool PumpUntil(const std::function<bool()>& done, int ms = 30000) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return done();
            },
            ms);
    }
    static size_t PlayStarts() {
        size_t n = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            n += r.wEvent == NC_NVR30_START_PLAYREC_REQ;
        return n;
    }
};

TEST_F(MainFrameEMapRoute, PlaybackListTakesDoubleClicksAndDragsAfterTheEMapPageWasShown) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    const time_t now = time(nullptr);
    tm day{};
    gmtime_r(&now, &day);
    const uint32_t midnight = uint32_t(now - (day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec));
    nvrsim::SetSimRecords(
        {{0, midnight + 3600, midnight + 7199, 1, 5000}, {1, midnight + 3600, midnight + 7199, 1, 5000}});
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);

    // The e-map page shown, then left for the playback page without a touch.
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsVisible(hwnd_, "emap"));
    ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
    ua::PumpMessages();
    ASSERT_FALSE(ua::IsVisible(hwnd_, "emap"));
    CPlaybackTab* tab = f_->PlaybackPage()->Tab();
    CPlaybackListUI* list = f_->PlaybackPage()->PlaybackList();
    ASSERT_TRUE(tab && list);
    ASSERT_TRUE(PumpUntil([&] {
        return !list->GetRoot()->children.empty() && list->GetRoot()->children[0]->children.size() >= 2;
    })) << "the playback list shows no cameras";

    // The NVR's row unfolds on a double click, its first camera goes into pane 1.
    TreeNode* nvrRow = list->GetRoot()->children[0].get();
    if (!nvrRow->expanded) {
        ASSERT_TRUE(ua::DoubleClick(hwnd_, nvrRow->element));
    }
    ua::PumpMessages();
    ASSERT_TRUE(nvrRow->expanded) << "the double click on the NVR's row went elsewhere";
    ASSERT_TRUE(ua::DoubleClick(hwnd_, nvrRow->children[0]->element));
    EXPECT_TRUE(PumpUntil([&] { return PlayStarts() >= 1; })) << "the double-clicked camera does not play";
    const uint16_t ins = nvr->GetLibData()->GetInsId();
    EXPECT_EQ(tab->View(0).wInsId, ins);

    // The second camera dragged onto pane 3 goes there.
    CPlaybackPageWnd* page = f_->PlaybackPage()->PageWnd();
    ASSERT_NE(page, nullptr);
    const RECT screen3 = ua::FindControl(page->GetHWND(), "playbackscreen3")->GetPos();
    const RECT row = nvrRow->children[1]->element->GetPos();
    ASSERT_TRUE(ua::DragBetween(hwnd_, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2}, page->GetHWND(),
                                POINT{screen3.left + 20, screen3.top + 20}));
    EXPECT_TRUE(PumpUntil([&] { return tab->View(2).wInsId == ins; })) << "the dragged camera does not reach pane 3";
}

}  // namespace
