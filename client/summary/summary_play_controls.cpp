// The page's play controls of the synopsis player: play, pause, stop, speed and position.
#include "client/summary/summary_play_controls.h"

#include <cmath>
#include <cstdio>

#include "client/summary/summary_show_pane.h"
#include "client/summary/video_summary_ui.h"
#include "compat/uitk/label.h"
#include "compat/uitk/progress.h"
#include "compat/uitk/window_wnd.h"
#include "compat/win32/win32.h"

namespace {
// Connects the page's buttons and sliders with the player and shows the player's progress. Clicks
// and slider changes call the player directly and then set the buttons from the outcome. Progress
// comes the other way: the feed thread stores its latest record in the relay, a posted message
// wakes the UI thread, and ShowPlayInfo updates the controls there. SetPlayer creates the relay,
// and a fresh start from the play button hands it to the player.
constexpr UINT kPlayInfoMsg = WM_APP + 0x547;
}

// A message-only window whose sole job is to bring the call to Deliver onto the thread that
// created it.
class CSummaryPlayInfoRelay::CHandoverWnd : public CWindowWnd {
public:
    explicit CHandoverWnd(CSummaryPlayInfoRelay* owner) : m_pOwner(owner) {}
    // Windows lets only the creating thread destroy a window, so the relay has to be destroyed on
    // the thread that called Start.
    ~CHandoverWnd() override {
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "SummaryPlayInfoWnd"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kPlayInfoMsg) {
            m_pOwner->Deliver();
            return 0;
        }
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }

private:
    CSummaryPlayInfoRelay* m_pOwner;
};

CSummaryPlayInfoRelay::CSummaryPlayInfoRelay(ShowFn show) : m_show(std::move(show)) {}

// Defined here because the unique_ptr needs the complete CHandoverWnd to delete it.
CSummaryPlayInfoRelay::~CSummaryPlayInfoRelay() = default;

// Call it on the UI thread, since the window's messages go to the thread that creates it. A
// repeated call does nothing; after a failure the pointer is empty again, so reports are ignored
// and Start may be retried.
bool CSummaryPlayInfoRelay::Start() {
    if (m_pWnd) return true;
    m_pWnd = std::make_unique<CHandoverWnd>(this);
    if (!m_pWnd->Create(HWND_MESSAGE, "SummaryPlayInfo", 0, 0, 0, 0, 0, 0)) {
        m_pWnd.reset();
        return false;
    }
    return true;
}

void CSummaryPlayInfoRelay::OnPlayInfo(const TSummaryPlayInfo* info) {
    if (!info || !m_pWnd) return;
    std::lock_guard<std::mutex> g(m_mu);
    m_tLast = *info;
    // At most one message is pending. Three reports before the UI thread gets to it cause one
    // delivery, carrying the third. If posting fails the flag stays false and the next report
    // tries again.
    if (!m_bPosted) m_bPosted = ::PostMessageA(m_pWnd->GetHWND(), kPlayInfoMsg, 0, 0) != 0;
}

void CSummaryPlayInfoRelay::Deliver() {
    TSummaryPlayInfo info;
    {
        std::lock_guard<std::mutex> g(m_mu);
        info = m_tLast;
        // Cleared under the same lock as the copy, so a report arriving after it posts a new
        // message and is not lost.
        m_bPosted = false;
    }
    // Called outside the lock, so the feed thread does not wait while the controls are updated.
    if (m_show) m_show(info);
}

const char* SummarySpeedText(float speed) {
    static const struct {
        float speed;
        const char* text;
    } kTexts[] = {{0.25f, "1/4x"}, {0.5f, "1/2x"}, {1.0f, "1x"}, {2.0f, "2x"}, {4.0f, "4x"}};
    // The player doubles or halves from 1 within 1/4 to 4, which gives exactly these five values.
    for (const auto& t : kTexts)
        if (std::fabs(speed - t.speed) < 1e-7f) return t.text;
    return "";
}

void CVideoSummaryUI::SetPlayer(CWndVideoSummaryShow* player) {
    m_pPlayer = player;
    if (auto* pane = SubCtl<CRecordSummaryShowPane>(this, "summary_show_pane"); pane && player) pane->SetPlayer(player);
    BindPlayerMouse();
    if (!m_pPlayInfo) {
        // The callback captures the page, so the relay must not outlive it. It is made once and
        // kept when the player changes.
        m_pPlayInfo = std::make_unique<CSummaryPlayInfoRelay>([this](const TSummaryPlayInfo& i) { ShowPlayInfo(i); });
        m_pPlayInfo->Start();
    }
}

// Runs again with every progress report, hence the visibility checks before the buttons are
// touched.
void CVideoSummaryUI::ShowPlayStarted(bool playing) {
    if (CControlUI* c = SubCtl(this, "summary_player_play_btn"); c && c->IsVisible() == playing)
        c->SetVisible(!playing);
    if (CControlUI* c = SubCtl(this, "summary_player_pause_btn"); c && c->IsVisible() != playing)
        c->SetVisible(playing);
    auto* density = SubCtl<CSliderUI>(this, "summary_player_density_slider");
    if (playing && density && m_pPlayer) {
        density->SetMinValue(CWndVideoSummaryShow::kLevelMin);
        density->SetMaxValue(CWndVideoSummaryShow::kLevelMax);
        // The slider runs opposite to the level: level 2 stands at 4. OnDensityChanged reverses
        // this with the same 6.
        density->SetValue(6 - m_pPlayer->PlayLevel());
    }
}

void CVideoSummaryUI::ShowFolderPlayStarted(bool playing) {
    ShowPlayStarted(playing);
    if (playing) ApplyShowBoxes();
}

void CVideoSummaryUI::ShowPlayStopped() {
    ShowPlayStarted(false);
    if (auto* slider = SubCtl<CSliderUI>(this, "summary_play_slider"); slider && !m_bDragging) slider->SetValue(1);
}

void CVideoSummaryUI::ShowPlayInfo(const TSummaryPlayInfo& info) {
    // A report that arrives after a stop or a pause says nothing any more.
    if (!m_pPlayer || !m_pPlayer->Feeding()) return;
    // While the user drags, reports leave the slider alone, or it would jump back under the mouse.
    if (auto* slider = SubCtl<CSliderUI>(this, "summary_play_slider"); slider && !m_bDragging) {
        slider->SetMinValue(1);
        slider->SetMaxValue(info.nFrameCount);
        if (slider->GetValue() != info.nFrameNo) slider->SetValue(info.nFrameNo);
    }
    ShowPlayStarted(true);
    char text[96];
    // The parts are not zero-padded: 65 seconds of 10 minutes reads "0:1:5 / 0:10:0".
    std::snprintf(text, sizeof text, "%d:%d:%d / %d:%d:%d", info.anPosition[0], info.anPosition[1], info.anPosition[2],
                  info.anLength[0], info.anLength[1], info.anLength[2]);
    if (CControlUI* c = SubCtl(this, "summary_time_info")) c->SetText(text);
    // A speed without a text leaves the previous one standing.
    if (const char* speed = SummarySpeedText(info.fSpeed); *speed)
        if (CControlUI* c = SubCtl(this, "summary_play_speed")) c->SetText(speed);
}

// Play, pause, stop and the speed buttons; false for any other button.
bool CVideoSummaryUI::OnPlayControlClick(const std::string& name) {
    static const char* const kNames[] = {"summary_player_play_btn", "summary_player_pause_btn",
                                         "summary_player_stop_btn", "summary_player_slow_btn",
                                         "summary_player_fast_btn", "summary_player_fullscreen_btn"};
    bool mine = false;
    for (const char* n : kNames) mine = mine || name == n;
    if (!mine) return false;
    // The button still counts as handled when there is no player to act on.
    if (!m_pPlayer) return true;
    if (name == "summary_player_play_btn") {
        // A paused synopsis goes on from its current frame with the existing plan; the filter pass
        // below is only for a fresh start.
        if (m_pPlayer->Paused()) {
            m_pPlayer->SetUserPaused(false);
            m_pPlayer->Resume();
            ShowPlayStarted(true);
            return true;
        }
        m_pPlayer->SetPlayInfoSink(m_pPlayInfo.get());
        m_pPlayer->SetUserPaused(false);
        ResetFilterTerms();
        ResetRegionButtons();
        // Returns after the pass and the plan are done, so the buttons show the real result.
        if (m_pPlayer->PlaySummary(CWndVideoSummaryShow::DefaultTerms())) {
            ShowPlayStarted(true);
            ApplyShowBoxes();
        } else
            ShowPlayStopped();
    } else if (name == "summary_player_pause_btn") {
        m_pPlayer->SetUserPaused(true);
        m_pPlayer->Pause();
        // Pause has waited for the feed loop to end, so a report still in the queue is dropped by
        // ShowPlayInfo and cannot turn the buttons back.
        ShowPlayStarted(false);
    } else if (name == "summary_player_stop_btn") {
        m_pPlayer->Stop();
        m_pPlayer->SetUserPaused(false);
        ResetFilterTerms();
        ResetRegionButtons();
        ShowPlayStopped();
    } else if (name == "summary_player_fullscreen_btn") {
        m_pPlayer->SetFullScreen(true);
        if (auto* pane = SubCtl<CRecordSummaryShowPane>(this, "summary_show_pane")) pane->LayoutPlayer();
    } else if (name == "summary_player_slow_btn") {
        // The shown speed is not set here; it follows with the next report, which carries the
        // speed in use.
        m_pPlayer->SlowDown();
    } else {
        m_pPlayer->SpeedUp();
    }
    return true;
}

void CVideoSummaryUI::OnPlaySliderChanged(int value) {
    // Ends the drag even without a player, so that later reports can move the slider again.
    m_bDragging = false;
    if (m_pPlayer) m_pPlayer->SeekTo(value);
}

void CVideoSummaryUI::OnDensityChanged(int value) {
    if (!m_pPlayer) return;
    // Read beforehand because SetPlayLevel clears the pause and plays from the start. It returns
    // false for an unchanged or refused level, and the buttons then stay as they are.
    const bool paused = m_pPlayer->Paused();
    if (m_pPlayer->SetPlayLevel(6 - value) && paused) ShowPlayStarted(true);
}
