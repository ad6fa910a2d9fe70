// The synopsis record playback of the main window: range, record query, stops, volume,
// marked span and the record window's place (in the page or over the whole monitor).
#include "client/summary/summary_rec_play.h"

#include <algorithm>

#include "base/byte_order.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_media_wnd.h"
#include "client/summary/summary_rec_pane.h"
#include "client/summary/video_summary_ui.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

constexpr char kPaneCtrl[] = "video_summary_recplay_ctrl";
constexpr char kWaitWnd[] = "video_summary_rec_waitting_wnd";
constexpr char kWaitBtn[] = "video_summary_rec_wait_btn";
constexpr char kWaitFirstFrame[] = "corvanedesk_wait1.png";
constexpr char kPlayArea[] = "localplayer_play_area";
constexpr char kFullScreenName[] = "SummaryRecFullScreenWnd";

bool ValidNvr(int ins) { return ins >= 1 && ins <= 254; }

// A floating overlay laid over a rectangle; its parent's next layouts keep it there.
void PlaceFloatOver(CControlUI* top, const RECT& r) {
    if (const CControlUI* parent = top->GetParent()) {
        const RECT p = parent->GetPos();
        top->SetFixedXY(SIZE{r.left - p.left, r.top - p.top});
    }
    top->SetFixedWidth(r.right - r.left);
    top->SetFixedHeight(r.bottom - r.top);
    top->SetPos(r);
}

// The media window of the synopsis pane: the pane lets go of it when it goes, a double click
// switches the record full screen, and a new picture size places it again.
class CSummaryMediaWnd : public CRecMediaWnd {
public:
    explicit CSummaryMediaWnd(CSummaryRecPlay* play) : CRecMediaWnd(CSummaryRecPlay::kMediaWndNo), m_pPlay(play) {}
    void OnFinalMessage(HWND hWnd) override {
        if (CPlaybackTab* tab = m_pPlay->Tab()) {
            tab->Context().tSummary.pMedia = nullptr;
            tab->SummaryDecoder().SetPlayWnd(nullptr);
        }
        if (m_pPlay->Range().pMediaWnd == this) m_pPlay->Range().pMediaWnd = nullptr;
        CRecMediaWnd::OnFinalMessage(hWnd);
        delete this;
    }

private:
    CSummaryRecPlay* m_pPlay;
};

}  // namespace

CSummaryRecPlay::CSummaryRecPlay(TSummaryRecPlayEnv env, CPaintManagerUI* manager)
    : m_env(std::move(env)), m_pManager(manager) {}

CSummaryRecPlay::~CSummaryRecPlay() {
    if (m_pFullScreen && ::IsWindow(m_pFullScreen->GetHWND())) ::DestroyWindow(m_pFullScreen->GetHWND());
    DestroySummaryRecMediaWnd();
}

TNcRecPlayView* CSummaryRecPlay::Pane() const {
    CPlaybackTab* tab = Tab();
    return tab ? &tab->Context().tSummary : nullptr;
}

int CSummaryRecPlay::PlayState() const {
    const TNcRecPlayView* v = Pane();
    return v ? v->byState : 0;
}

bool CSummaryRecPlay::PlayingOrPaused() const { return PlayState() == 3 || PlayState() == 4; }

int CSummaryRecPlay::VideoWidth() const { return Tab() ? Tab()->SummaryDecoder().PicWidth() : 0; }
int CSummaryRecPlay::VideoHeight() const { return Tab() ? Tab()->SummaryDecoder().PicHeight() : 0; }
bool CSummaryRecPlay::Muted() const { return Tab() && Tab()->SummaryDecoder().m_bMute != 0; }
int CSummaryRecPlay::Volume() const { return Tab() ? Tab()->SummaryDecoder().m_byVolume : 0; }

bool CSummaryRecPlay::Span(uint32_t* start, uint32_t* end) const {
    if (!m_bCycle) return false;
    *start = m_dwSpanStart;
    *end = m_dwSpanEnd;
    return true;
}

INVRRecord* CSummaryRecPlay::ConnectedRecord(int ins) const {
    return ValidNvr(ins) && m_env.record ? m_env.record(ins) : nullptr;
}

void CSummaryRecPlay::RefreshView() {
    if (m_pView) m_pView->RefreshRecPlayCtrls();
}

void CSummaryRecPlay::ClearPane() {
    CPlaybackTab* tab = Tab();
    if (!tab) return;
    TNcRecPlayView& v = tab->Context().tSummary;
    if (v.byState == 3 || v.byState == 4) tab->SummaryDecoder().StopDecoding();
    v.Reset();
    tab->Records().m_tSummaryPane.Reset();
}

void CSummaryRecPlay::PlacePane() {
    if (auto* pane = m_pManager ? dynamic_cast<CSummaryRecPlayPaneUI*>(m_pManager->FindControl(kPaneCtrl)) : nullptr)
        pane->PlaceMediaWnd();
}

// ---- the media window

void CSummaryRecPlay::CreateSummaryRecMediaWnd() {
    CPlaybackTab* tab = Tab();
    if (!m_tRange.hParent || m_tRange.pMediaWnd || !tab) return;
    auto* wnd = new CSummaryMediaWnd(this);
    if (!wnd->Create(m_tRange.hParent, "SummaryPlayback", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                     0, 0, 0, 0)) {
        NcLogError("synopsis record window not made");
        delete wnd;
        return;
    }
    m_tRange.pMediaWnd = wnd;
    TNcRecPlayView& v = tab->Context().tSummary;
    v.pMedia = wnd;
    tab->SummaryDecoder().SetPlayWnd(wnd->GetHWND());
    wnd->Bind(&tab->SummaryDecoder(), &tab->Records().m_tSummaryPane, &v);
    wnd->m_fnRelayout = [this](int) {
        if (m_pFullScreen) {
            if (CSummaryRecFullScreenPaneUI* pane = m_pFullScreen->Pane()) pane->LayoutHosted(pane->GetPos());
        } else {
            PlacePane();
        }
    };
    wnd->m_fnToggleMaximize = [this](int) {
        if (m_pFullScreen)
            m_pFullScreen->ExitFullScreen();
        else
            ShowSummaryRecFullScreen();
    };
    wnd->m_fnEscape = [this] {
        if (m_pFullScreen) m_pFullScreen->ExitFullScreen();
    };
    ::ShowWindow(wnd->GetHWND(), SW_HIDE);
    if (auto* pane = m_pManager ? dynamic_cast<CSummaryRecPlayPaneUI*>(m_pManager->FindControl(kPaneCtrl)) : nullptr) {
        pane->SetRecPlay(this);
        pane->SetMediaWnd(wnd->GetHWND());
    }
}

void CSummaryRecPlay::DestroySummaryRecMediaWnd() {
    CRecMediaWnd* wnd = m_tRange.pMediaWnd;
    if (!wnd) return;
    if (auto* pane = m_pManager ? dynamic_cast<CSummaryRecPlayPaneUI*>(m_pManager->FindControl(kPaneCtrl)) : nullptr)
        pane->SetMediaWnd(nullptr);
    if (::IsWindow(wnd->GetHWND())) ::DestroyWindow(wnd->GetHWND());
    m_tRange.pMediaWnd = nullptr;
}

void CSummaryRecPlay::Detach() {
    // The windows go while the tab they draw for is still there.
    if (m_pFullScreen && ::IsWindow(m_pFullScreen->GetHWND())) ::DestroyWindow(m_pFullScreen->GetHWND());
    m_pFullScreen = nullptr;
    DestroySummaryRecMediaWnd();
    m_env.tab = nullptr;
    if (auto* pane = m_pManager ? dynamic_cast<CSummaryRecPlayPaneUI*>(m_pManager->FindControl(kPaneCtrl)) : nullptr)
        pane->SetRecPlay(nullptr), pane->SetMediaWnd(nullptr);
    if (m_pView) m_pView->SetRecPlay(nullptr);
    m_pView = nullptr;
    m_pManager = nullptr;
    m_tScale = TSummaryRecScaleHooks();
}

void CSummaryRecPlay::ShowSummaryRecMediaWnd(bool show) {
    CRecMediaWnd* wnd = m_tRange.pMediaWnd;
    if (!wnd || !::IsWindow(wnd->GetHWND())) return;
    if (m_pFullScreen) return;
    const bool viewShown = m_pView && m_pView->IsVisible();
    if (show && viewShown) {
        PlacePane();
    } else {
        ::ShowWindow(wnd->GetHWND(), SW_HIDE);
    }
}

void CSummaryRecPlay::ShowSummaryRecPlayCtrl(bool show) {
    CRecMediaWnd* wnd = m_tRange.pMediaWnd;
    if (!wnd || !::IsWindow(wnd->GetHWND()) || m_pFullScreen) return;
    CControlUI* pane = m_pManager ? m_pManager->FindControl(kPaneCtrl) : nullptr;
    const bool visible = show && pane && pane->IsVisible();
    if (visible && PlayingOrPaused())
        PlacePane();
    else if (!visible)
        ::ShowWindow(wnd->GetHWND(), SW_HIDE);
}

// ---- start, query and end

void CSummaryRecPlay::StartSummaryRecPlay(uint8_t nvr, uint8_t device, uint8_t channel, uint32_t start, uint32_t end) {
    TNcRecPlayView* v = Pane();
    if (!v || Waiting()) return;
    auto store = [&] {
        m_tRange.byNvr = nvr, m_tRange.byDevice = device, m_tRange.byChannel = channel, m_tRange.dwStart = start,
        m_tRange.dwEnd = end;
    };
    if (PlayingOrPaused() && v->TaskId() != 0)
        if (INVRRecord* rec = ConnectedRecord(v->wInsId)) {
            // The play goes first; the stop's notice asks for the new range.
            ShowWaitWnd(kWaitStopForRange);
            store();
            rec->StopPlayRec30(v->TaskId(), kOwner);
            return;
        }
    // Nothing to stop (or no way to ask for it): the pane starts over.
    ClearPane();
    store();
    QuerySummaryRecords();
}

void CSummaryRecPlay::QuerySummaryRecords() {
    CPlaybackTab* tab = Tab();
    const int nvr = m_tRange.byNvr;
    if (!tab || nvr < 1 || nvr > 128 || !m_env.nvrPresent || !m_env.nvrPresent(nvr)) return;
    TNcRecPlayView& v = tab->Context().tSummary;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    tab->SplitNvrTime(m_tRange.dwStart, uint8_t(nvr), &y, &mo, &d, &h, &mi, &s);
    v.tShownDate = TNcRecDate{uint16_t(y), uint8_t(mo), uint8_t(d)};
    SetSummaryScaleStart(tab->MakeNvrTime(y, mo, d, h, mi, 0, uint8_t(nvr)));
    if (m_tScale.setTimeRange) m_tScale.setTimeRange(m_tRange.dwEnd, m_tRange.dwStart);
    if (v.byPending != 0) return;
    INVRRecord* rec = ConnectedRecord(nvr);
    if (PlayingOrPaused() && v.TaskId() != 0) {
        INVRRecord* playing = ConnectedRecord(v.wInsId);
        if (playing) {
            v.wInsId = uint16_t(nvr), v.byChnType = m_tRange.byDevice, v.byChn = m_tRange.byChannel;
            v.byPending = 4;
            // The stop's notice comes back here through the waiting mode.
            ShowWaitWnd(kWaitStopForRange);
            playing->StopPlayRec30(v.TaskId(), kOwner);
            return;
        }
    }
    ClearPane();
    v.wInsId = uint16_t(nvr), v.byChnType = m_tRange.byDevice, v.byChn = m_tRange.byChannel;
    TPlaybackPlayerInfo& p = tab->Records().m_tSummaryPane;
    p.m_byNvrId = uint8_t(nvr), p.m_byChnType = m_tRange.byDevice, p.m_byChnId = m_tRange.byChannel;
    tab->SetSummaryPlayRange(m_tRange.dwStart, m_tRange.dwEnd);
    if (!rec) return;
    uint8_t body[15] = {};
    body[0] = m_tRange.byDevice;
    body[1] = m_tRange.byChannel;
    body[2] = kQueryKinds;
    StoreLe32(body + 3, m_tRange.dwStart);
    StoreLe32(body + 7, m_tRange.dwEnd);
    StoreLe16(body + 13, kQueryPage);
    v.byPending = 1;
    ShowWaitWnd(kWaitQuery);
    if (const int rc = rec->QueryDvsEvent30(body, kOwner); rc != 0) {
        // A request that never left gets no answer: nothing waits for one.
        NcLogError("synopsis record query not sent: %d", rc);
        v.byPending = 0;
        ShowWaitWnd(0);
        return;
    }
    if (CControlUI* wait = m_pManager ? m_pManager->FindControl(kWaitWnd) : nullptr)
        m_pManager->SetTimer(wait, kTimerQueryWait, kQueryWaitMs);
}

void CSummaryRecPlay::OnQueryWaitTimer() {
    CControlUI* wait = m_pManager ? m_pManager->FindControl(kWaitWnd) : nullptr;
    if (!wait) return;
    m_pManager->KillTimer(wait, kTimerQueryWait);
    TNcRecPlayView* v = Pane();
    if (!v || !wait->IsVisible() || int(wait->GetTag()) != kWaitQuery || v->byPending != 1) return;
    NcLogWarning("synopsis record query of NVR %d unanswered, given up", int(v->wInsId));
    v->byPending = 0;
    ShowWaitWnd(0);
    RefreshView();
    if (m_pView) m_pView->ShowScreenTip(LangStr(kQueryFailedText), true);
}

void CSummaryRecPlay::OnStopForNewRange() {
    if (TNcRecPlayView* v = Pane(); v && v->byPending == 4) v->byPending = 0;
    QuerySummaryRecords();
}

void CSummaryRecPlay::UpdateSummaryRecPlayView() {
    TNcRecPlayView* v = Pane();
    if (!v || Waiting()) return;
    if (PlayingOrPaused() && v->TaskId() != 0)
        if (INVRRecord* rec = ConnectedRecord(v->wInsId)) {
            ShowWaitWnd(kWaitStopToEnd);
            rec->StopPlayRec30(v->TaskId(), kOwner);
            return;
        }
    ClearPane();
    // Nothing plays any more: a record full screen gives the window back.
    if (m_pFullScreen && ::IsWindow(m_pFullScreen->GetHWND())) m_pFullScreen->ExitFullScreen();
    m_tRange.byNvr = m_tRange.byDevice = m_tRange.byChannel = 0;
    m_tRange.dwStart = m_tRange.dwEnd = 0;
    m_bCycle = false;
    m_dwSpanStart = m_dwSpanEnd = 0;
    RefreshView();
    if (m_tScale.resetCache) m_tScale.resetCache();
}

// ---- waiting, volume, span

int CSummaryRecPlay::ShowWaitWnd(int mode) {
    CControlUI* wait = m_pManager ? m_pManager->FindControl(kWaitWnd) : nullptr;
    if (!wait) return 0;
    const int before = wait->IsVisible() ? int(wait->GetTag()) : 0;
    CControlUI* button = m_pManager->FindControl(kWaitBtn);
    if (mode > 0) {
        if (CControlUI* area = m_pManager->FindControl(kPlayArea)) PlaceFloatOver(wait, area->GetPos());
        wait->SetTag(uintptr_t(mode));
        wait->SetVisible(true);
        // The wait button starts again at its first frame, out of sight.
        if (button) {
            button->SetBkImage(kWaitFirstFrame);
            button->SetTag(1);
            button->SetVisible(false);
        }
    } else {
        m_pManager->KillTimer(wait, kTimerQueryWait);
        wait->SetVisible(false);
        wait->SetTag(0);
        if (button) m_pManager->KillTimer(button);
    }
    NcLogError("synopsis record wait window %s, tag %d (was %d)\n", mode > 0 ? "shown" : "hidden", mode > 0 ? mode : 0,
               before);
    return before;
}

bool CSummaryRecPlay::Waiting() const {
    CControlUI* wait = m_pManager ? m_pManager->FindControl(kWaitWnd) : nullptr;
    return wait && wait->IsVisible();
}

void CSummaryRecPlay::SetSummaryRecVolume(int volume) {
    if (!PlayingOrPaused()) return;
    Tab()->SummaryDecoder().SetVolumeByte(uint8_t(std::clamp(volume, 0, 255)));
}

void CSummaryRecPlay::SetSummaryScaleStart(uint32_t t) {
    if (m_tScale.setStart) m_tScale.setStart(t);
}

void CSummaryRecPlay::SetSummaryPlaySpan(uint32_t start, uint32_t end) {
    CPlaybackTab* tab = Tab();
    if (!tab || !PlayingOrPaused()) return;
    m_bCycle = true;
    m_dwSpanStart = start, m_dwSpanEnd = end;
    if (!tab->Records().m_tSummaryPane.HasRecordInRange(start, end)) {
        m_bCycle = false;
        m_dwSpanStart = m_dwSpanEnd = 0;
    }
    RefreshView();
}

void CSummaryRecPlay::ResetSummaryRecordMarks() {
    m_bCycle = false;
    m_dwSpanStart = m_dwSpanEnd = 0;
    RefreshView();
}

// ---- full screen

void CSummaryRecPlay::ShowSummaryRecFullScreen() {
    CRecMediaWnd* wnd = m_tRange.pMediaWnd;
    if (!wnd || !::IsWindow(wnd->GetHWND()) || !PlayingOrPaused()) return;
    if (m_pFullScreen) {
        if (::IsWindow(m_pFullScreen->GetHWND()) && !::IsWindowVisible(m_pFullScreen->GetHWND()))
            ::ShowWindow(m_pFullScreen->GetHWND(), SW_SHOW);
        return;
    }
    auto* popup = new CSummaryRecFullScreenWnd(this);
    if (!popup->Create(m_tRange.hParent, kFullScreenName, WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0)) {
        delete popup;
        return;
    }
    m_pFullScreen = popup;
    // Over the monitor that holds the main window.
    RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (HMONITOR mon = ::MonitorFromWindow(m_tRange.hParent, MONITOR_DEFAULTTONEAREST)) {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (::GetMonitorInfoA(mon, &mi)) screen = mi.rcMonitor;
    }
    ::MoveWindow(popup->GetHWND(), screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                 FALSE);
    ::SetParent(wnd->GetHWND(), popup->GetHWND());
    if (CSummaryRecFullScreenPaneUI* pane = popup->Pane()) {
        pane->SetHosted(wnd->GetHWND());
        RECT rc{0, 0, screen.right - screen.left, screen.bottom - screen.top};
        if (pane->GetPos().right > pane->GetPos().left) rc = pane->GetPos();
        pane->LayoutHosted(rc);
    }
    ::ShowWindow(popup->GetHWND(), SW_SHOW);
    ::BringWindowToTop(popup->GetHWND());
    // Escape reaches the popup.
    ::SetFocus(popup->GetHWND());
}

void CSummaryRecPlay::ExitSummaryRecFullScreen() {
    PlacePane();
    RefreshView();
}

// ---- the play commands

void CSummaryRecPlay::TogglePlay() {
    if (CPlaybackTab* tab = Tab()) tab->PlaybackStartSummaryPlay();
}
void CSummaryRecPlay::Stop() {
    if (CPlaybackTab* tab = Tab()) tab->StopSummaryPlayback();
}
void CSummaryRecPlay::Faster() {
    if (CPlaybackTab* tab = Tab()) tab->FastSummaryPlayback();
}
void CSummaryRecPlay::Slower() {
    if (CPlaybackTab* tab = Tab()) tab->SlowSummaryPlayback();
}
void CSummaryRecPlay::ToggleSound() {
    if (CPlaybackTab* tab = Tab()) tab->ToggleSummaryMute();
}
void CSummaryRecPlay::Seek(uint32_t t) {
    if (CPlaybackTab* tab = Tab()) tab->SeekSummaryPlayback(t);
}
void CSummaryRecPlay::Snapshot() {
    if (CPlaybackTab* tab = Tab(); tab && PlayingOrPaused() && tab->SnapshotSummaryPane().empty())
        NcLogError("synopsis record snapshot not saved");
}
void CSummaryRecPlay::DownloadRange() {
    CPlaybackTab* tab = Tab();
    if (!tab || m_tRange.byNvr == 0) return;
    tab->SetSummaryRange(m_tRange.dwStart, m_tRange.dwEnd);
    tab->StartSummaryPaneRecDownload();
}
