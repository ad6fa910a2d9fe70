// The TV-wall page's play tasks over a window that knows no NVR: the sixteen tasks, the
// free task a pane's playback button takes, the stop of a task that plays nothing, and the
// wall panes' titles of tasks whose camera the cache does not know.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "client/core/shared_records.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_play_task.h"
#include "client/tvwall/tv_wall_playback_wnd.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "nvrlink/core/data/nc_output_data.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/tests/cache_bodies.h"

namespace {

class FakePageFrame : public ITvWallPageFrame {
public:
    CNcNvrData* TvWallNvrData(uint8_t) override { return nullptr; }
    HWND TvWallHostWnd() override { return host; }
    HWND host = nullptr;
    CPlaybackTab* TvWallPlaybackTab() override { return nullptr; }
    CPaintManagerUI* TvWallPaintManager() override { return nullptr; }
    IDialogBuilderCallback* TvWallBuilderCallback() override { return nullptr; }
    CControlUI* TvWallFindControl(const char*) override { return nullptr; }
    CNcLocalDataCenter* TvWallDataCenter() override { return nullptr; }
    bool TvWallWebMode() override { return false; }
};

// The page with the body its skin would make (the body is owned by the page's controls).
struct TPageWithBody {
    FakePageFrame frame;
    CTvWallPage page{&frame};
    std::unique_ptr<CControlUI> body{page.CreateTvWallControl("TVWallBody")};
};

TEST(TvWallPage, SixteenTasksTheFirstFreeOneAndTheStopOfAnIdleTask) {
    FakePageFrame frame;
    CTvWallPage page(&frame);
    EXPECT_EQ(page.TvWallPlayTask(-1), nullptr);
    EXPECT_EQ(page.TvWallPlayTask(kTvWallPlayTasks), nullptr);
    ASSERT_NE(page.TvWallPlayTask(kTvWallPlayTasks - 1), nullptr);
    EXPECT_EQ(page.FreeRecPlayTask(), 0);
    page.TvWallPlayTask(0)->m_bBound = true;
    page.TvWallPlayTask(1)->m_nReqState = kReqMonthList;
    EXPECT_EQ(page.FreeRecPlayTask(), 2);
    // A bound task that plays nothing is free again once its pane stops it.
    page.StopTvWallPlayback(0);
    EXPECT_FALSE(page.TvWallPlayTask(0)->m_bBound);
    EXPECT_EQ(page.FreeRecPlayTask(), 0);
    EXPECT_EQ(page.PlaybackWnd(), nullptr);
}

TEST(TvWallPage, AWallPanesTitleStaysForAnUnknownCameraAndClearsWithoutOne) {
    TPageWithBody p;
    CTvWallPage& page = p.page;
    CTVWallBodyUI* body = page.TvWallBody();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(page.HasTvWallBody());
    body->m_anPlayTask[0] = 1;
    body->m_anPlayState[0] = 7;
    TRecPlayTaskInfo* task = page.TvWallPlayTask(1);
    for (uint8_t nvr : {uint8_t(3), uint8_t(200)}) {  // not in the data centre; beyond 127
        task->m_byNvrId = nvr;
        for (int state : {kPlayDayHasRecords, kPlayDayEmpty, kPlayPlaying, kPlayPaused}) {
            task->m_nPlayState = state;
            page.UpdateTvWallPlayTitle(1);
            EXPECT_EQ(body->m_anPlayState[0], 7) << int(nvr) << " " << state;
        }
    }
    task->Reset();
    page.UpdateTvWallPlayTitle(1);
    EXPECT_EQ(body->m_anPlayState[0], 0);
    // Without the body nothing is shown and nothing breaks.
    FakePageFrame frame;
    CTvWallPage bare(&frame);
    EXPECT_FALSE(bare.HasTvWallBody());
    bare.TvWallPlayTask(1)->m_nPlayState = kPlayPlaying;
    bare.UpdateTvWallPlayTitle(1);
}

// The playback window shows one NVR's records: it goes when that NVR leaves the client
// (disconnected, restarting or removed), and stays when another NVR does.
class TvWallPageWindows : public uikittest::UikitTest {};

TEST_F(TvWallPageWindows, ThePlaybackWindowClosesWhenItsNvrGoes) {
    namespace ua = corvane::uitk;
    CPaintManagerUI::SetResourcePath(TVWALL_SKIN_DIR "/");
    uikittest::TestWnd host("<Window size=\"800,600\"><VerticalLayout /></Window>");
    ASSERT_TRUE(host.Open(0, 0, 800, 600));
    FakePageFrame frame;
    frame.host = host.GetHWND();
    CTvWallPage page(&frame);
    page.ShowTvWallPlaybackWnd(0, 1, 3, 129);
    ASSERT_NE(page.PlaybackWnd(), nullptr);
    const HWND wnd = page.PlaybackWnd()->GetHWND();
    ua::PumpMessages();
    page.RemoveTvWallNvr(4);
    ua::PumpMessages();
    ASSERT_NE(page.PlaybackWnd(), nullptr);
    EXPECT_TRUE(::IsWindow(wnd));
    page.RemoveTvWallNvr(3);
    ua::PumpMessages();
    EXPECT_EQ(page.PlaybackWnd(), nullptr);
    EXPECT_FALSE(::IsWindow(wnd));
}

// The playback window's cameras are the NVR's channels in channel-number order, each labelled
// with its number within the NVR, not with its index inside its device (which is 0 for every
// single-channel camera); device 2 is offline.
TEST(TvWallPage, TheCamerasOfThePlaybackWindowCarryTheirNvrChannelNumbers) {
    auto lib = cachetest::Cache(12818, 0xFE);
    auto devs = cachetest::EncList({{1, 1}, {2, 0}, {3, 1}});
    ASSERT_EQ(lib->GetEncBaseInfo(devs.data(), uint32_t(devs.size())), 1);
    lib->SetVersion(12820);
    auto named = [](uint8_t dev, uint8_t chn, uint8_t no, const char* name) {
        std::vector<uint8_t> r = cachetest::EncChn(dev, chn, no);
        std::memcpy(&r[26], name, std::strlen(name));
        return r;
    };
    auto list = cachetest::Join(
        {named(3, 0, 4, "Yard"), named(1, 0, 1, "Gate"), named(1, 1, 2, "Gate-2"), named(2, 0, 3, "Hall")});
    ASSERT_EQ(lib->UpdateEncChnList(list.data(), uint32_t(list.size())), 1);
    std::string got;
    for (const TTvWallCamera& c : TvWallCamerasOf(*lib))
        got += std::to_string(c.byNo) + ":" + std::to_string(c.byDev) + "/" + std::to_string(c.byChn) +
               (c.bOnline ? "+" : "-") + c.strName + " ";
    EXPECT_EQ(got, "1:1/0+Gate 2:1/1+Gate-2 3:2/0-Hall 4:3/0+Yard ");
}

// A page whose window has no scheme list and no wall NVR: every scheme operation refuses,
// and the notices and the clearing of the wall NVR leave it as it was.
TEST(TvWallPage, SchemeOperationsWithoutAWallNvrRefuseAndChangeNothing) {
    TPageWithBody p;
    CTvWallPage& page = p.page;
    EXPECT_EQ(page.TvWallNvr(), nullptr);
    EXPECT_FALSE(page.LoadTvWallSchemes(nullptr));
    EXPECT_FALSE(page.SaveTvWallScheme(0));
    EXPECT_FALSE(page.ApplyTvWallScheme(0));
    EXPECT_FALSE(page.RenameTvWallScheme(0, "Hall"));
    EXPECT_FALSE(page.UpdateRunningTvWallScheme(0));
    page.StopTvWallScheme();
    page.OnTvWallSchemeLoadNtf();
    page.OnTvWallSchemeSavedNty(0);
    page.OnTvWallSchemeStopNtf();
    page.SetTvWallSchemeSaved(true, 3);
    EXPECT_TRUE(page.IsTvWallSchemeModified(3));
    page.ClearTvWallNvr(0);
    EXPECT_EQ(page.CurrentTvWallScheme(), -1);
    EXPECT_EQ(page.GetCurTvWallSchemeKey(), 0u);
    EXPECT_EQ(page.GetRunningTvWallSchemeNo(), 0);
    EXPECT_EQ(page.TvWallSchemeList(), nullptr);
    page.CloseTvWallToolWindows();
}

TEST(TvWallPageTree, CameraIcons) {
    const struct {
        bool online, right, recording, virtualCam;
        int icon;
    } cases[] = {
        {true, true, false, false, 387},  {true, false, false, false, 454}, {true, true, true, false, 390},
        {true, false, true, false, 453},  {false, true, true, false, 386},  {true, true, false, true, 620},
        {true, false, false, true, 616},  {true, true, true, true, 614},    {true, false, true, true, 615},
        {false, false, false, true, 621},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TvWallEncIcon(c.online, c.right, c.recording, c.virtualCam), c.icon) << c.icon;
}

TEST(TvWallSchemes, PreparingForSendingKeepsTheBodysPanesAndEmptiesTheRest) {
    auto t = std::make_unique<TNcTvWallTables>();
    std::memset(t.get(), 0xAB, sizeof *t);
    auto* s = reinterpret_cast<deskrec::TTvWallScheme*>(t->abyStyle);
    auto pane = [&](int i) { return reinterpret_cast<uint8_t*>(&s->atPane[i]); };
    pane(1)[0] = 0;  // an unused pane among the nine
    PrepareTvWallScheme(t.get(), 4, 9);
    EXPECT_EQ(s->byPaneNum, 9);
    EXPECT_EQ(s->dwSchemeId, 5u);
    EXPECT_EQ(pane(0)[32], 3);     // used: state 3
    EXPECT_EQ(pane(1)[32], 0xAB);  // unused: unchanged
    EXPECT_EQ(pane(8)[32], 3);
    for (int i = 9; i < 64; ++i) {
        EXPECT_EQ(std::count(pane(i), pane(i) + 32, 0), 32) << i;
        EXPECT_EQ(pane(i)[32], 0xAB) << i;  // the four bytes after the halves stay
        EXPECT_EQ(std::count(t->abyPane + i * 8, t->abyPane + i * 8 + 8, 0), 8) << i;
        EXPECT_EQ(t->abyDetail[i], 0) << i;
        EXPECT_EQ(std::count(t->abyDetail + 64 + i * 143, t->abyDetail + 64 + (i + 1) * 143, 0), 143) << i;
    }
    EXPECT_EQ(t->abyPane[8 * 8 + 7], 0xAB);  // pane 8's entry stays
    EXPECT_EQ(t->abyDetail[8], 0xAB);
}

}  // namespace
