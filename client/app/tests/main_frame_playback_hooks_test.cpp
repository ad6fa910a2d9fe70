// The playback tab of the main window against the in-process simulated NVR, driven by the
// operator's clicks: a synopsis asked for without the NVR right shows the right's refusal;
// the tab's error boxes carry their own caption; a pane that stops leaves its synopsis
// selection.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

constexpr uint8_t kSynopsisRight = 16;

class MainFramePlaybackHooks : public frametest::HeadlessFrameTest {
protected:
    // The simulator as a synopsis NVR with three records of an hour today (the test's local
    // time is UTC), its rights as given; the main window logged in to it and on its
    // playback page, with the NVR's first camera put into pane 1 from the device list.
    void StartOnPlaybackPage(uint8_t nvrRights) {
        ASSERT_TRUE(f_->InitLibs());
        nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
        sim.Reset();
        nvrsim::TSimConfig config = sim.Config();
        config.byTypeCode = 115;
        config.users[0].byNvrRights = nvrRights;
        sim.Configure(config);
        const time_t now = time(nullptr);
        tm day{};
        gmtime_r(&now, &day);
        const uint32_t midnight = uint32_t(now - (day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec));
        std::vector<nvrsim::TSimRecord> store;
        for (uint32_t h : {1u, 3u, 5u}) store.push_back({0, midnight + h * 3600, midnight + h * 3600 + 3599, 1, 5000});
        nvrsim::SetSimRecords(store);
        ASSERT_NE(frametest::LogInToSimNvr(f_, sim.Start(0)), nullptr);

        ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
        ua::PumpMessages();
        tab_ = f_->PlaybackPage()->Tab();
        page_ = f_->PlaybackPage()->PageWnd();
        ASSERT_NE(tab_, nullptr);
        ASSERT_NE(page_, nullptr);
        CPlaybackListUI* list = f_->PlaybackPage()->PlaybackList();
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return list && !list->GetRoot()->children.empty() && !list->GetRoot()->children[0]->children.empty();
            },
            30000))
            << "the playback list shows no camera";
        // The NVR's row unfolds on a double click, its camera's goes into the first free pane.
        TreeNode* nvrRow = list->GetRoot()->children[0].get();
        if (!nvrRow->expanded) {
            ASSERT_TRUE(ua::DoubleClick(hwnd_, nvrRow->element));
            ua::PumpMessages();
        }
        ASSERT_TRUE(nvrRow->expanded);
        ASSERT_TRUE(ua::DoubleClick(hwnd_, nvrRow->children[0]->element));
        TNcRecPlayView& v = tab_->View(0);
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                const TRecDayInfo* d = tab_->Records().m_atPane[0].FindDayInfo(v.tShownDate.wYear, v.tShownDate.byMonth,
                                                                               v.tShownDate.byDay);
                return d && d->m_vecRec.size() == 3 && v.byPending == 0 && (v.byState == 1 || v.byState == 3);
            },
            30000))
            << "pane 1 state " << int(v.byState) << ", pending " << int(v.byPending);
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) {
            PostMessageA(hwnd_, WM_CLOSE, 1, 0);
            ua::PumpMessages();
        }
        CMainFrame::UninitLibs();
        nvrsim::CNvrSim::Instance().Reset();
        frametest::HeadlessFrameTest::TearDown();
    }

    CPlaybackTab* tab_ = nullptr;
    CPlaybackPageWnd* page_ = nullptr;
};

TEST_F(MainFramePlaybackHooks, ASynopsisWithoutTheNvrRightShowsTheRefusal) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F & ~kSynopsisRight));
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, uikittest::CBoxAnswerer::kShownOk, &said);
    ASSERT_TRUE(ua::Click(page_->GetHWND(), "playbackscalesummarybtn"));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return !said.empty();
        },
        20000))
        << "no box came";
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(252));
    EXPECT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 0);

    // The tab's error boxes have their own caption over the main window.
    std::string caption;
    uikittest::CBoxAnswerer answer(hwnd_, {uikittest::CBoxAnswerer::kShownOk});
    answer.OnAnswer([&](HWND box, const std::string&) { caption = ua::GetText(box, "label_caption"); });
    f_->PlaybackPage()->Env()->ShowErrorBox("the error");
    ua::PumpMessages();
    EXPECT_EQ(answer.Text(), "the error");
    EXPECT_EQ(caption, LangStr(10732));
}

TEST_F(MainFramePlaybackHooks, AStoppedPaneLeavesItsSynopsisSelection) {
    ASSERT_NO_FATAL_FAILURE(StartOnPlaybackPage(0x7F));
    const HWND page = page_->GetHWND();
    TNcRecPlayView& v = tab_->View(0);
    if (!tab_->m_bToolbarPinned) {
        ASSERT_TRUE(ua::Click(page, "playbackbtn_toolbar_float"));
    }
    ua::PumpMessages();
    if (v.byState != 3) {
        ASSERT_TRUE(ua::Click(page, "playbackctrlplay1"));
    }
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return v.byState == 3;
        },
        30000))
        << "pane 1 does not play";

    // The operator marks a synopsis range on the playing pane.
    ASSERT_TRUE(ua::Click(page, "playbackscalesummarybtn"));
    ua::PumpMessages();
    ASSERT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 1);
    ASSERT_TRUE(tab_->SummarySetting().shown);
    ASSERT_TRUE(ua::Click(page, "playbackctrlstop1"));
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return v.byState == 1;
        },
        30000))
        << "pane 1 does not stop";
    EXPECT_EQ(tab_->Records().m_atPane[0].m_bSummarySelect, 0);
    EXPECT_FALSE(tab_->Scale(0).SummaryRectShown());
    EXPECT_FALSE(tab_->SummarySetting().shown);
}

}  // namespace
