// The playback page's detached window: while it is open the playback tab entry is hidden,
// the main window shows live view, the detached window's device list holds the NVRs of the
// page's list and follows their changes, and the time tip goes with the scales into it. Also
// the page's full screen, and the mouse moves of the main window that reach the page's
// floating pane toolbars.
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_page_wnd.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_single_expand_wnd.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_scale_tip_wnd.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/tree.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/data/nclib_data.h"

namespace {

// The deleted-devices mark of an NVR row (bits 8..15 of its id).
constexpr uint32_t kNvrRowMark = 0xFF00;

}  // namespace

const INCLibData* CPlaybackPage::PlaybackLibOf(uint8_t nvr) {
    CNcNvrData* d = m_pFrame->PlaybackDataCenter() && nvr >= 1 && nvr <= 128
                        ? m_pFrame->PlaybackDataCenter()->GetNvrData(nvr)
                        : nullptr;
    return d ? d->GetLibData() : nullptr;
}

CPlaybackListUI* CPlaybackPage::ExpandPlaybackList() {
    CPlaybackPageWnd* page = PageWnd();
    auto* twin = page ? dynamic_cast<CPlaybackSingleExpandWnd*>(page->Twin()) : nullptr;
    return twin && ::IsWindow(twin->GetHWND()) ? twin->PlaybackList() : nullptr;
}

bool CPlaybackPage::IsPlaybackFullScreenWnd() {
    CPlaybackPageWnd* page = PageWnd();
    return page && page->Twin() && ::IsWindow(page->Twin()->GetHWND());
}

void CPlaybackPage::ShowPlaybackFullScreen() {
    if (CPlaybackPageWnd* page = PageWnd()) page->ShowPlaybackFullScreen();
}

void CPlaybackPage::FillPlaybackExpandWnd() {
    CPlaybackListUI* from = PlaybackList();
    CPlaybackListUI* to = ExpandPlaybackList();
    if (!from || !to) return;
    // The NVRs the data centre knows, in the main list's order, with its deleted-devices
    // mark and folding.
    for (const auto& top : from->GetRoot()->children) {
        const auto nvr = uint8_t(top->userValue >> 16 & 0xFF);
        CNcNvrData* d = m_pFrame->PlaybackDataCenter() && nvr >= 1 && nvr <= 128
                            ? m_pFrame->PlaybackDataCenter()->GetNvrData(nvr)
                            : nullptr;
        if (!d || PlaybackListHolds(to, nvr)) continue;
        AddPlaybackListNvr(to, nvr, d->NvrName, d->GetLibData());
        TreeNode* copy = to->GetRoot()->children.empty() ? nullptr : to->GetRoot()->children.back().get();
        if (!copy) continue;
        copy->userValue = (copy->userValue & ~kNvrRowMark) | (top->userValue & kNvrRowMark);
        ::RefreshPlaybackList(to, nvr, d->GetLibData());
        if (copy->expanded != top->expanded) to->SetChildVisible(copy, top->expanded);
    }
    if (CPlaybackPageWnd* page = PageWnd()) page->Twin()->RefreshListPlayMarks();
}

void CPlaybackPage::ShowControl(const char* name, bool show) {
    if (CControlUI* c = m_pFrame->PlaybackPaintManager()->FindControl(name)) c->SetVisible(show);
}

void CPlaybackPage::OnPlaybackExpandWndOpened() {
    // The playback tab leaves the main window, which shows live view.
    ShowControl("playbackfunc_ctrl", false);
    ShowControl("playbackfunc_seperator", false);
    m_pFrame->PlaybackSwitchToLive();
    FillPlaybackExpandWnd();
    // The time tip goes with the scales.
    CPlaybackPageWnd* page = PageWnd();
    if (page && page->Twin() && m_pScaleTip && ::IsWindow(m_pScaleTip->GetHWND())) {
        ::ShowWindow(m_pScaleTip->GetHWND(), SW_HIDE);
        ::SetParent(m_pScaleTip->GetHWND(), page->Twin()->GetHWND());
    }
}

void CPlaybackPage::OnPlaybackExpandWndClosed() {
    ShowControl("playbackfunc_ctrl", true);
    ShowControl("playbackfunc_seperator", true);
    CPlaybackPageWnd* page = PageWnd();
    if (!page) return;
    // Back on the page (made again when it went down with the detached window).
    if (m_pScaleTip && ::IsWindow(m_pScaleTip->GetHWND())) {
        ::ShowWindow(m_pScaleTip->GetHWND(), SW_HIDE);
        ::SetParent(m_pScaleTip->GetHWND(), page->GetHWND());
    } else {
        CreateScaleTip(page);
    }
}

void CPlaybackPage::OnPlaybackMouseMove(LPARAM lParam) {
    CPlaybackPageWnd* page = PageWnd();
    CControlUI* shown = m_pFrame->PlaybackPaintManager()->FindControl("PlaybackPage");
    if (!page || !m_pPlaybackTab || m_pPlaybackTab->m_bToolbarPinned || !shown || !shown->IsVisible() ||
        !::IsWindowVisible(page->GetHWND()))
        return;
    // The page's panes lie in the page's own coordinates; a point beside them hides the
    // toolbars.
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::MapWindowPoints(m_pFrame->PlaybackHostWnd(), page->GetHWND(), &p, 1);
    page->MovePlaybackFloatToolbars(p.x, p.y);
}
