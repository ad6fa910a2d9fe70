// The time tip over a pane's time scale on the playback page: the page's scales report to
// the page, and their tip notifications also reach this window, which shows the tip.
#include <cstdio>

#include "client/app/main_frame.h"
#include "client/app/main_playback_page.h"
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
    // The scales report to the page; the time tip over them is this window's.
    for (int i = 0; i < CPlaybackTab::kPanes; ++i)
        m_pPlaybackTab->Scale(i).SetNotify([this, page](const std::string& name, uint32_t wParam, int paneNo) {
            page->OnScaleNotify(name, wParam, paneNo);
            if (name == "recscale_timetipshow")
                OnScaleTimeTipShow(wParam, paneNo);
            else if (name == "recscale_timetiphide")
                OnScaleTimeTipHide();
        });
    m_pScaleTip = std::make_unique<CRecScaleTimeTipWnd>();
    if (!m_pScaleTip->Create(page->GetHWND(), "RecScaleTipWnd", WS_CHILD, 0, 0, 0, 76, 20)) m_pScaleTip.reset();
}

void CMainFrame::OnScaleTimeTipShow(uint32_t t, int paneNo) {
    CPlaybackPageWnd* page = PlaybackPage();
    if (!m_pScaleTip || !page || paneNo < 1 || paneNo > CPlaybackTab::kPanes || !t) return;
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
    if (m_pScaleTip && IsWindowVisible(m_pScaleTip->GetHWND())) ::ShowWindow(m_pScaleTip->GetHWND(), SW_HIDE);
}
