// The playback page's hooks into the main window, and the time tip over a pane's time scale:
// the scales report to the page (or its detached copy), which passes the tip notifications
// on to this window, which shows the tip.
#include <cstdio>

#include "client/app/main_frame.h"
#include "client/app/main_playback_page.h"
#include "client/core/nc_global.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/rec_scale_tip_wnd.h"

namespace {

CPlaybackPageWnd* PageOf(CControlUI* host) {
    auto* h = dynamic_cast<CMainPlaybackHostUI*>(host);
    return h ? h->Page() : nullptr;
}

}  // namespace

CPlaybackPageWnd* CMainFrame::PlaybackPage() { return PageOf(m_pPlaybackPage); }

void CMainFrame::BindPlaybackPage(CPlaybackPageWnd* page) {
    if (!page || !m_pPlaybackTab) return;
    if (CNcDataProfile* profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr) page->SetProfile(*profile);
    // The scales report to the page (or to its detached copy while that is open), which
    // passes the tip notifications on; the time tip over them is this window's.
    page->m_fnScaleTimeTip = [this](bool show, uint32_t t, int paneNo) {
        if (show)
            OnScaleTimeTipShow(t, paneNo);
        else
            OnScaleTimeTipHide();
    };
    page->m_fnLibOf = [this](uint8_t nvr) { return PlaybackLibOf(nvr); };
    page->m_fnExpandWndOpened = [this] { OnPlaybackExpandWndOpened(); };
    page->m_fnExpandWndClosed = [this] { OnPlaybackExpandWndClosed(); };
    CreateScaleTip(page);
}

void CMainFrame::CreateScaleTip(CPlaybackPageWnd* page) {
    m_pScaleTip = std::make_unique<CRecScaleTimeTipWnd>();
    if (!m_pScaleTip->Create(page->GetHWND(), "RecScaleTipWnd", WS_CHILD, 0, 0, 0, 76, 20)) m_pScaleTip.reset();
}

void CMainFrame::OnScaleTimeTipShow(uint32_t t, int paneNo) {
    // The scales show in the detached window while it is open, and the tip is its child then.
    CPlaybackPageWnd* page = PlaybackPage() ? PlaybackPage()->Front() : nullptr;
    if (!m_pScaleTip || !::IsWindow(m_pScaleTip->GetHWND()) || !page || paneNo < 1 || paneNo > CPlaybackTab::kPanes ||
        !t)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "scale%d", paneNo);
    CControlUI* scale = page->m_PaintManager.FindControl(name);
    if (!scale) return;
    // Beside the time under the mouse, above the scale, in plain local time as the scale's
    // labels.
    const int x = m_pPlaybackTab->Scale(paneNo - 1).XOfTime(t);
    const int top = scale->GetPos().top;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    m_pPlaybackTab->SplitNvrTime(t, 0, &y, &mo, &d, &h, &mi, &s);
    char text[16];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", h, mi, s);
    HWND tip = m_pScaleTip->GetHWND();
    if (CControlUI* shot = m_pScaleTip->m_PaintManager.FindControl("playbacksummaryshotwnd")) shot->SetVisible(false);
    if (CControlUI* label = m_pScaleTip->m_PaintManager.FindControl("playbacktimetip")) label->SetText(text);
    if (!IsWindowVisible(tip)) ::ShowWindow(tip, SW_SHOWNOACTIVATE);
    ::MoveWindow(tip, x - 33, top - 20, 76, 20, TRUE);
}

void CMainFrame::OnScaleTimeTipHide() {
    if (m_pScaleTip && ::IsWindow(m_pScaleTip->GetHWND()) && IsWindowVisible(m_pScaleTip->GetHWND()))
        ::ShowWindow(m_pScaleTip->GetHWND(), SW_HIDE);
}
