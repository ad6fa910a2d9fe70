/*
 * Owns the live page's panes and their play windows and lays them out as a square grid, one page
 * of panes at a time. Each index ties together a play window, a pane that draws into it and a link
 * that forwards view replies to the pane. Paging, pane count and focus work on the same three
 * values: panes shown, current page and focused pane. Changing the count or the page ends in a new
 * layout, which places the windows of the current page and hides the rest.
 */
#include "client/app/main_live_page.h"

#include <cmath>
#include <cstring>

#include "client/app/main_frame.h"
#include "client/monitor/monitor_wnd_registry.h"

void CMainMonitorBodyUI::SetPos(RECT rc, bool needInvalidate) {
    // The base class lays out first, so the callback runs once the body has its new position.
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    if (m_moved) m_moved(rc);
}

int CLivePaneLink::OnBeginViewRes(WPARAM wParam, LPARAM lParam) {
    m_pPane->OnBeginViewRes(uint32_t(wParam), uint32_t(lParam));
    return 0;
}

int CLivePaneLink::OnBeginViewNty(WPARAM wParam, const uint8_t* record) {
    TBrowseParam reply;
    // The raw bytes are copied into a real TBrowseParam, so the record's alignment does not
    // matter; it must hold at least sizeof reply bytes.
    std::memcpy(static_cast<void*>(&reply), record, sizeof reply);
    return m_pPane->OnBeginViewNty(uint32_t(wParam), &reply);
}

bool CLivePaneLink::HasViewEntry() {
    TPaneBrowseInfo* info = m_pPane->BrowseInfo();
    return info && info->nState != PANE_IDLE;
}

CMainLivePage::CMainLivePage(CMainFrame* frame) : m_pFrame(frame), m_env(frame) {
    TMonitorWndRegistry* reg = frame->m_pRegistry;
    // The play windows live in the registry and are created only when it has none.
    if (reg && reg->panePlayWnds.empty()) MonitorWndsCreatePanePlayWnds(reg, frame->GetHWND());
    frame->ResetPaneRange(0, kPanes - 1, 0, 0);
    for (int i = 0; i < kPanes; ++i) {
        // A pane without a window gets null and is still built, so the index-based methods work;
        // Layout passes over it.
        HWND wnd = reg && i < int(reg->panePlayWnds.size()) ? reg->panePlayWnds[i] : nullptr;
        m_apPlay[i] = std::make_unique<CMonitorWndPanePlay>(i, wnd);
        m_apPane[i] = std::make_unique<CMonitorBodyPaneUI>(&m_env);
        m_apPane[i]->AttachPlayWnd(m_apPlay[i].get(), &m_aInfo[i]);
        m_apLink[i] = std::make_unique<CLivePaneLink>(m_apPane[i].get(), frame->GetHWND());
        if (wnd) ShowWindow(wnd, SW_HIDE);
    }
    m_apPane[0]->SetFocusPane(true);
}

// The order is needed: the panes stop rendering and let go of their play objects before those are
// freed, and the native windows go last.
CMainLivePage::~CMainLivePage() {
    for (auto& pane : m_apPane) {
        pane->StopRendering();
        pane->DetachPlayWnd();
    }
    for (auto& play : m_apPlay) play.reset();
    if (TMonitorWndRegistry* reg = m_pFrame->m_pRegistry) MonitorWndsDestroyPanePlayWnds(reg);
}

void CMainLivePage::Layout(const RECT& body) {
    // Stored even while the page is hidden, so the latest body is known when the windows are shown
    // again.
    m_rcBody = body;
    if (m_bHidden) return;
    const int side = int(std::lround(std::sqrt(double(m_nShown))));
    const int w = body.right - body.left, h = body.bottom - body.top;
    constexpr int kGap = 1;
    for (int i = 0; i < kPanes; ++i) {
        HWND wnd = m_apPlay[i]->Hwnd();
        if (!wnd) continue;
        // The pane's place on the current page. With 4 shown on page 1, pane 6 gets cell 2, which
        // is column 0, row 1; pane 3 gets -1 and is hidden.
        const int cell = i - m_nPage * m_nShown;
        if (cell < 0 || cell >= m_nShown || w <= 0 || h <= 0) {
            if (IsWindowVisible(wnd)) ShowWindow(wnd, SW_HIDE);
            continue;
        }
        int col = cell % side, row = cell / side;
        // Multiplying before dividing makes neighbours share an edge and leaves no strip at the
        // end: a width of 100 in 3 columns gives edges 0, 33, 66 and 100.
        int left = body.left + col * w / side, right = body.left + (col + 1) * w / side;
        int top = body.top + row * h / side, bottom = body.top + (row + 1) * h / side;
        // The body is laid out often; a play window is moved only when its place changes,
        // so that the picture it shows is not cleared by every layout.
        RECT want{left + kGap, top + kGap, right - kGap, bottom - kGap};
        RECT now{};
        GetWindowRect(wnd, &now);
        POINT origin{0, 0};
        ClientToScreen(m_pFrame->GetHWND(), &origin);
        // GetWindowRect answers in screen coordinates, while the wanted place is in the main
        // window's client coordinates; without the shift the comparison would be wrong.
        OffsetRect(&now, -origin.x, -origin.y);
        if (!EqualRect(&now, &want))
            MoveWindow(wnd, want.left, want.top, want.right - want.left, want.bottom - want.top, TRUE);
        if (!IsWindowVisible(wnd)) ShowWindow(wnd, SW_SHOW);
    }
}

void CMainLivePage::ShowPlayWnds() {
    m_bHidden = false;
    Relayout();
}

void CMainLivePage::HidePlayWnds() {
    m_bHidden = true;
    for (auto& play : m_apPlay)
        if (play->Hwnd()) ShowWindow(play->Hwnd(), SW_HIDE);
}

void CMainLivePage::SetPaneCount(int count) {
    // Only square counts are accepted, as Layout takes the square root for its columns and rows.
    if (count != 1 && count != 4 && count != 9 && count != 16) return;
    m_nShown = count;
    // Picks the page that holds the focused pane: focus 6 with 4 shown gives page 1, panes 4 to 7.
    m_nPage = m_nFocus / count;
    Relayout();
}

bool CMainLivePage::PriorPage() {
    if (m_nPage <= 0) return false;
    --m_nPage;
    // The focus goes to the first pane of the new page, so it does not stay on a hidden one.
    SetFocusPane(m_nPage * m_nShown);
    Relayout();
    return true;
}

bool CMainLivePage::NextPage() {
    if (m_nPage >= LastPage()) return false;
    ++m_nPage;
    SetFocusPane(m_nPage * m_nShown);
    Relayout();
    return true;
}

void CMainLivePage::SetFocusPane(int index) {
    if (index < 0 || index >= kPanes) return;
    m_apPane[m_nFocus]->SetFocusPane(false);
    m_nFocus = index;
    m_apPane[m_nFocus]->SetFocusPane(true);
}

uint16_t CMainLivePage::BrowseOnFocusPane(uint16_t ins, uint8_t dev, uint8_t chn) {
    int index = m_nFocus;
    uint16_t rc = m_apPane[index]->BrowseEncoder(ins, dev, chn, true, false, false, false, false);
    // The focus moves on within the shown page.
    const int first = m_nPage * m_nShown;
    // Wraps at the end of the page: with 4 shown on page 1, first is 4 and pane 7 leads back to
    // pane 4. The focus moves whatever the browse returned.
    SetFocusPane(first + (index - first + 1) % m_nShown);
    return rc;
}

CMonitorBodyPaneUI* CMainLivePage::Pane(int index) {
    return index >= 0 && index < kPanes ? m_apPane[index].get() : nullptr;
}

CMonitorWndPanePlay* CMainLivePage::PlayWnd(int index) {
    return index >= 0 && index < kPanes ? m_apPlay[index].get() : nullptr;
}

INcLivePane* CMainLivePage::Link(int index) {
    return index >= 0 && index < kPanes ? m_apLink[index].get() : nullptr;
}

void CMainLivePage::StopOnNvrDisconnect(uint16_t ins) {
    for (auto& pane : m_apPane) pane->StopOnNvrDisconnect(ins);
}

void CMainLivePage::StopAll() {
    for (auto& pane : m_apPane)
        if (pane->BrowseInfo() && pane->BrowseInfo()->nState != PANE_IDLE) pane->StopBrowse(false, false);
}
