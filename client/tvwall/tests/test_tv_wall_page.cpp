// The TV-wall page's play tasks over a window that knows no NVR: the sixteen tasks, the
// free task a pane's playback button takes, the stop of a task that plays nothing, and the
// wall panes' titles of tasks whose camera the cache does not know.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_play_task.h"

namespace {

class FakePageFrame : public ITvWallPageFrame {
public:
    CNcNvrData* TvWallNvrData(uint8_t) override { return nullptr; }
    HWND TvWallHostWnd() override { return nullptr; }
    CPlaybackTab* TvWallPlaybackTab() override { return nullptr; }
    CTVWallBodyUI* TvWallBodyUI() override { return body.get(); }
    CNcNvrData* TvWallNvr() const override { return nullptr; }
    std::string TvWallBusyText() override { return std::string(); }
    uint32_t GetCurTvWallSchemeKey() override { return 0; }
    void OnTvWallSchemeLoadNtf() override {}
    CControlUI* TvWallFindControl(const char*) override { return nullptr; }
    CNcLocalDataCenter* TvWallDataCenter() override { return nullptr; }
    bool TvWallWebMode() override { return false; }
    void ClearTvWallNvr(uint16_t) override {}
    std::unique_ptr<CTVWallBodyUI> body = std::make_unique<CTVWallBodyUI>();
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
    FakePageFrame frame;
    CTvWallPage page(&frame);
    CTVWallBodyUI* body = frame.body.get();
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
    frame.body.reset();
    page.UpdateTvWallPlayTitle(1);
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

}  // namespace
