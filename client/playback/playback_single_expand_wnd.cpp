/*
 * Runs the detached playback window, which borrows the page's media windows, floating toolbars and
 * time scales while it is open. ShowPlaybackExpandWnd creates it and notes it as the page's twin,
 * InitWindow moves the borrowed parts over, and GiveBackToPage returns them once, at the close or
 * at the latest with the final message. In between, list rows and drops put cameras into the panes
 * of the tab that both windows share. Notifications not handled here go on to the page class.
 */
#include "client/playback/playback_single_expand_wnd.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/playback/playback_device_list.h"
#include "compat/com/drag_drop.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/drop_source.h"
#include "compat/uitk/tree.h"
#include "compat/win32/win32_window.h"
#include "compat/uitk/notify_types.h"

namespace {

// The size the window opens with, kept inside the work area of the main window's monitor.
constexpr int kOpenWidth = 1500, kOpenHeight = 880;

bool IsNvrRow(const TreeNode* n) { return n->level == 0; }
bool IsCameraRow(const TreeNode* n) { return n->level == 1; }

// Shrinks the opening size to the work area and centres it. On a work area of 1920 by 1040 the
// window lands 210 from the left and 80 from the top; one of 1366 by 728 is filled completely.
// Without monitor data the window is left as it is.
void CentreOnWorkArea(HWND wnd, HWND near) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(MonitorFromWindow(near ? near : wnd, MONITOR_DEFAULTTONEAREST), &info)) return;
    const RECT& work = info.rcWork;
    const int w = std::min<int>(kOpenWidth, work.right - work.left);
    const int h = std::min<int>(kOpenHeight, work.bottom - work.top);
    ::MoveWindow(wnd, work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2, w, h,
                 TRUE);
}

}  // namespace

HRESULT CPlaybackSingleDropTarget::OnDrop(const char* text, IDataObject*, POINTL pt) {
    // The row's id travels as signed decimal text; only camera rows (kind 0x13) are placed.
    char* end = nullptr;
    const long long id = text ? std::strtoll(text, &end, 10) : 0;
    // Accepts the signed and the unsigned spelling of the same 32 bits: -1 and 4294967295 both
    // become 0xFFFFFFFF. Text without a leading number is ignored.
    if (!text || end == text || id < INT32_MIN || id > UINT32_MAX) return S_OK;
    const uint32_t node = static_cast<uint32_t>(id);
    if (node >> 24 != 0x13 || !m_pWnd || !::IsWindow(m_pWnd->GetHWND())) return S_OK;
    POINT p{pt.x, pt.y};
    ::ScreenToClient(m_pWnd->GetHWND(), &p);
    const int pane = m_pWnd->PaneAtPoint(p);
    if (pane >= 0) m_pTab->DropCameraToPlaybackPane(pane, node);
    return S_OK;
}

// Does nothing when called on the detached window itself, which has m_pMain set, or while the page
// already has a twin.
void CPlaybackPageWnd::ShowPlaybackExpandWnd() {
    if (m_pMain || m_pTwin) return;
    auto* wnd = new CPlaybackSingleExpandWnd(m_pTab, this);
    // Known before it is built, so that the refreshes its building causes reach it.
    m_pTwin = wnd;
    if (!wnd->Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0)) {
        // Cleared before the delete, so that no refresh can reach a window that failed to open.
        m_pTwin = nullptr;
        delete wnd;
        return;
    }
    // The window is created with no size, so it has to get its real one before the media windows
    // are placed in its panes.
    CentreOnWorkArea(wnd->GetHWND(), ::GetParent(m_hWnd) ? ::GetParent(m_hWnd) : m_hWnd);
    wnd->PlaceMediaWnds();
    if (m_fnExpandWndOpened) m_fnExpandWndOpened();
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
}

CControlUI* CPlaybackSingleExpandWnd::CreateControl(const char* pstrClass) {
    if (!pstrClass) return nullptr;
    if (std::strcmp(pstrClass, "Playback") == 0) return new CVerticalLayoutUI;
    if (std::strcmp(pstrClass, "PlaybackList") == 0) return new CPlaybackListUI;
    return CPlaybackPageWnd::CreateControl(pstrClass);
}

// Returns null when the skin has no such control, so callers test the result.
CPlaybackListUI* CPlaybackSingleExpandWnd::PlaybackList() {
    CControlUI* c = m_PaintManager.FindControl("playbacklist");
    return c ? static_cast<CPlaybackListUI*>(c->GetInterface("PlaybackList")) : nullptr;
}

void CPlaybackSingleExpandWnd::RefreshListPlayMarks() {
    CPlaybackListUI* list = PlaybackList();
    if (!list || !m_pMain->m_fnLibOf) return;
    UpdatePlaybackListPlayMarks(
        list, [this](uint8_t n, uint8_t d, uint8_t c) { return m_pTab->PanePlaysCamera(n, d, c); }, m_pMain->m_fnLibOf);
}

// Takes the page's place: the media windows, the floating toolbars and the scales come
// here; the controls show what the tab holds.
void CPlaybackSingleExpandWnd::InitWindow() {
    // This window keeps its own reference to the target beside the one that the registration
    // takes; OnDestroy gives up both.
    m_pDropTarget = new CPlaybackSingleDropTarget(m_pTab, this);
    RegisterDragDrop(m_hWnd, m_pDropTarget);
    if (CControlUI* c = m_PaintManager.FindControl("playbacktoolbarbtnsingle")) c->SetVisible(false);
    SetSearchHint();
    char name[32];
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) {
        std::snprintf(name, sizeof name, "playbackprogress%d", i + 1);
        if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(false);
    }
    // The scales belong to the tab and serve one window at a time, so the page lets go of them
    // before they are bound here.
    m_pMain->BindScales(false);
    BindScales();
    BindPanes();
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) {
        m_apMedia[i] = m_pMain->MediaWnd(i);
        // A pane without a live media window is passed over, and the rest of the window still
        // works.
        if (!m_apMedia[i] || !::IsWindow(m_apMedia[i]->GetHWND())) continue;
        ::SetParent(m_apMedia[i]->GetHWND(), m_hWnd);
        BindMediaWnd(i);
    }
    m_pTopToolbar = m_pMain->TopToolbar();
    m_pBottomToolbar = m_pMain->BottomToolbar();
    for (CPlaybackFloatMediaToolbar* t : {m_pTopToolbar, m_pBottomToolbar})
        if (t && ::IsWindow(t->GetHWND())) ::SetParent(t->GetHWND(), m_hWnd);
    // nSelPane counts from 1 and the calendar call from 0, so selected pane 1 is passed as 0.
    UpdateCalendar(m_pTab->Context().nSelPane - 1);
    UpdateModeButtons(m_pTab->Context().byMode);
    UpdateScreenButtons(m_pTab->ScreenMode());
    if (CPlaybackBodyUI* b = Body()) {
        CPlaybackBodyUI* main = m_pMain->Body();
        b->SetLayout(main ? main->Layout() : 4);
        b->SetMaxPane(0);
        // Attached after the layout and the maximised pane are set, so those two calls cannot
        // trigger a placing while the window is still being built.
        b->m_fnPlaced = [this] { PlaceMediaWnds(); };
    }
    ApplyPlaybackToolbarFloat();
    ApplyInfoPanel();
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) m_pTab->UpdatePlaybackPaneCtrls(i);
    m_pTab->SelectPlaybackPane(1);
    m_pTab->UpdateRecDownloadCount();
}

void CPlaybackSingleExpandWnd::GiveBackToPage() {
    // Reached both from WM_CLOSE and from OnFinalMessage; the flag makes the second call do
    // nothing.
    if (m_bGivenBack) return;
    m_bGivenBack = true;
    ShowSummaryWaitAnimation(false);
    HWND page = m_pMain->GetHWND();
    // Windows destroys child windows together with their parent, so these must move back to the
    // page before this window goes. If it ended without a WM_CLOSE, IsWindow skips those that are
    // already gone.
    for (CRecMediaWnd* m : m_apMedia)
        if (m && ::IsWindow(m->GetHWND())) ::SetParent(m->GetHWND(), page);
    for (CPlaybackFloatMediaToolbar* t : {m_pTopToolbar, m_pBottomToolbar})
        if (t && ::IsWindow(t->GetHWND())) {
            ::ShowWindow(t->GetHWND(), SW_HIDE);
            ::SetParent(t->GetHWND(), page);
        }
    // Refreshes reach this window through the twin pointer, so it is cleared before the page binds
    // the scales and media windows again and lays itself out.
    m_pMain->SetTwin(nullptr);
    m_pMain->BindScales();
    for (int i = 0; i < CPlaybackTab::kPanes; ++i) m_pMain->BindMediaWnd(i);
    m_pMain->RelayoutPage();
    if (m_pMain->m_fnExpandWndClosed) m_pMain->m_fnExpandWndClosed();
}

LRESULT CPlaybackSingleExpandWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Runs ahead of the normal handling, which may destroy the window and with it any children
    // still attached.
    if (uMsg == WM_CLOSE) GiveBackToPage();
    return CPlaybackPageWnd::HandleMessage(uMsg, wParam, lParam);
}

// System commands go to the window's own procedure (a system close included, so Alt+F4
// closes the window); a change of the maximised state swaps the two title-bar buttons.
LRESULT CPlaybackSingleExpandWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
    const bool wasMax = ::IsZoomed(m_hWnd) != FALSE;
    CallWindowProcA(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
    // The system uses the low four bits of the command itself, so they are masked off. The test
    // for a close comes first because closing can end in OnFinalMessage, which deletes this
    // object; m_hWnd must not be read after that.
    if ((wParam & 0xFFF0) == SC_CLOSE || !::IsWindow(m_hWnd)) return 0;
    const bool isMax = ::IsZoomed(m_hWnd) != FALSE;
    if (isMax != wasMax) {
        if (CControlUI* c = m_PaintManager.FindControl("singleplayback_maxbtn")) c->SetVisible(!isMax);
        if (CControlUI* c = m_PaintManager.FindControl("singleplayback_restorebtn")) c->SetVisible(isMax);
    }
    return 0;
}

// Gives the tree node behind a row, or null when the sender is no list label or not a row of this
// list. Both tests must pass before the tag may be read as a node pointer.
TreeNode* CPlaybackSingleExpandWnd::ListNode(CPlaybackListUI* list, CControlUI* sender) {
    if (!list || !sender || std::strcmp(sender->GetClass(), "ListLabelElementUI") != 0) return nullptr;
    if (list->GetItemIndex(sender) < 0) return nullptr;
    return reinterpret_cast<TreeNode*>(sender->GetTag());
}

// An NVR row folds or unfolds. A camera row goes to the first pane that is in state 0 and has no
// camera; when there is none, nothing happens.
void CPlaybackSingleExpandWnd::OnListItemActivate(CControlUI* sender) {
    CPlaybackListUI* list = PlaybackList();
    TreeNode* node = ListNode(list, sender);
    if (!node) return;
    if (IsNvrRow(node)) return list->SetChildVisible(node, !node->expanded);
    if (!IsCameraRow(node)) return;
    int pane = -1;
    for (int i = 0; i < CPlaybackTab::kPanes && pane < 0; ++i)
        if (m_pTab->View(i).byState == 0 && !m_pTab->View(i).HasCamera()) pane = i;
    // Synchronous playback uses the first four panes; the tab refuses the rest with tips.
    if (pane < 0 || (m_pTab->Context().byMode == 1 && pane >= 4)) return;
    // The id packs the row's kind, the NVR, the channel type and the channel into one byte each.
    // 0x13020105 places channel 5 of type 1 on NVR 2.
    const uint32_t v = node->userValue;
    m_pTab->PlacePaneCamera(pane, uint16_t(v >> 16 & 0xFF), uint8_t(v >> 8), uint8_t(v));
}

void CPlaybackSingleExpandWnd::OnListItemClick(CControlUI* sender, POINT mouse) {
    CPlaybackListUI* list = PlaybackList();
    TreeNode* node = ListNode(list, sender);
    if (!node) return;
    const int x = mouse.x - sender->GetPos().left;
    const SIZE expander = list->GetExpanderRect(node);
    // The SIZE holds a horizontal span, not a size: cx is its left edge and cy the first point
    // past it, both measured from the row's left. With 10 and 26, clicks at 10 to 25 toggle the
    // row.
    if (IsNvrRow(node) && x >= expander.cx && x < expander.cy) return list->SetChildVisible(node, !node->expanded);
    if (!IsCameraRow(node)) return;
    DragPlaybackListCamera(list, node->userValue);
}

// The tip over the search field gives way to the field, which takes its text and the focus.
void CPlaybackSingleExpandWnd::OnPlaybackSearchTipClick(CControlUI* tip) {
    CControlUI* edit = m_PaintManager.FindControl("playback_search_edit");
    if (!tip || !edit) return;
    tip->SetVisible(false);
    edit->SetText(tip->GetText());
    edit->SetVisible(true);
    edit->SetFocus();
}

void CPlaybackSingleExpandWnd::Notify(TNotifyUI& msg) {
    const char* type = msg.sType.GetData();
    if (strcasecmp(type, uinotify::kLenItemactivate) == 0) return OnListItemActivate(msg.pSender);
    if (strcasecmp(type, uinotify::kLlenItemclick) == 0) return OnListItemClick(msg.pSender, msg.ptMouse);
    if (strcasecmp(type, uinotify::kLlenItemrclick) == 0) {
        OnListItemRClick(msg.pSender);
        return;
    }
    if (strcasecmp(type, uinotify::kCtrlnTimer) == 0 && msg.wParam == kSearchRetryTimer && msg.pSender &&
        msg.pSender->GetName() == "playback_search_edit") {
        // Stopped before the search runs again, since that search may unfold another row and start
        // the same timer anew; stopping it afterwards would cancel the new wait.
        m_PaintManager.KillTimer(msg.pSender, kSearchRetryTimer);
        return OnPlaybackSearchEditExpand();
    }
    if (strcasecmp(type, uinotify::kBnClick) == 0 && msg.pSender) {
        const CDuiString& name = msg.pSender->GetName();
        if (name == "playback_searchbtn") return OnPlaybackSearchEditExpand();
        if (name == "playback_search_tip") return OnPlaybackSearchTipClick(msg.pSender);
        if (name == "playbacktoolbarbtndonwload") {
            if (m_pMain->m_fnShowDownloadMgr) m_pMain->m_fnShowDownloadMgr();
            return;
        }
        if (name == "singleplayback_closebtn") {
            // OnPreClose can refuse the close. The message is posted, not sent, so this click is
            // finished before the window and the clicked button go away.
            if (OnPreClose() && ::IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
            return;
        }
        struct TSys {
            const char* name;
            WPARAM command;
        };
        // These buttons go through WM_SYSCOMMAND like the system menu, so OnSysCommand also swaps
        // the maximise and restore buttons for them.
        static constexpr TSys kSys[] = {{"singleplayback_minbtn", SC_MINIMIZE},
                                        {"singleplayback_maxbtn", SC_MAXIMIZE},
                                        {"singleplayback_restorebtn", SC_RESTORE}};
        for (const TSys& s : kSys)
            if (name == s.name) {
                ::SendMessageA(m_hWnd, WM_SYSCOMMAND, s.command, 0);
                return;
            }
    }
    CPlaybackPageWnd::Notify(msg);
}

// The drop registration goes while the window is still one (however it ends).
LRESULT CPlaybackSingleExpandWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Revoking needs a valid window handle, so it happens here and not in OnFinalMessage. Clearing
    // the pointer keeps a repeated call from releasing the target twice.
    if (m_pDropTarget) {
        RevokeDragDrop(m_hWnd);
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
    return CPlaybackPageWnd::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CPlaybackSingleExpandWnd::OnFinalMessage(HWND hWnd) {
    // Catches a window destroyed without WM_CLOSE. It uses members, so it must come before the
    // delete, after which nothing may touch the object.
    GiveBackToPage();
    CWndBase::OnFinalMessage(hWnd);
    delete this;
}
