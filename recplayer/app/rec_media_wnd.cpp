/*
 * Shows the media window's idle background, its error tips and the picture area, and passes input
 * and decoder events on to its owner. The owner sets the callbacks, and each is tested before it
 * is called, so unset ones are simply skipped. ShowErrorText and ResetTips are opposites: one
 * swaps the background name for the tips and alarm, the other swaps them back.
 */
#include "recplayer/app/rec_media_wnd.h"

#include "recplayer/app/local_play_context.h"

#include "media/codec/decoder_types.h"

namespace localplayer {

namespace {

constexpr const char* kTips[] = {"media_tip_name1", "media_tip_name2", "media_tip_name3"};
constexpr int kDefaultWidth = 352, kDefaultHeight = 288;

}  // namespace

// A control the skin lacks is ignored, and SetVisible is called only when the state really
// changes.
void CRecMediaWnd::Show(const char* name, bool show) {
    CControlUI* c = m_PaintManager.FindControl(name);
    if (c && c->IsVisible() != show) c->SetVisible(show);
}

void CRecMediaWnd::ShowErrorText(const char* text) {
    Show("media_bk_name", false);
    for (const char* tip : kTips) Show(tip, true);
    Show("localplayer_alarm_icon", true);
    if (CControlUI* c = m_PaintManager.FindControl("localplayer_alarm_text")) c->SetText(text ? text : "");
    Show("localplayer_alarm_text", true);
}

void CRecMediaWnd::ResetTips() {
    Show("media_bk_name", true);
    for (const char* tip : kTips) Show(tip, false);
    Show("localplayer_alarm_icon", false);
    if (CControlUI* c = m_PaintManager.FindControl("localplayer_alarm_text")) c->SetText("");
    Show("localplayer_alarm_text", false);
}

// Showing the background also hides the tips, but hiding it leaves both the name and the tips as
// they were.
void CRecMediaWnd::ShowBackground(bool show) {
    if (show) {
        Show("media_bk_name", true);
        for (const char* tip : kTips) Show(tip, false);
    }
    Show("localplayer_media_bk", show);
}

// The second tip stands for all three, as they are switched together. The alarm icon is asked only
// when the skin has no such tip.
bool CRecMediaWnd::IsTipShown() {
    CControlUI* c = m_PaintManager.FindControl("media_tip_name2");
    if (!c) c = m_PaintManager.FindControl("localplayer_alarm_icon");
    return c && c->IsVisible();
}

LRESULT CRecMediaWnd::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (wParam == VK_ESCAPE && m_fnEscape) {
        m_fnEscape();
        bHandled = TRUE;
    }
    return 0;
}

LRESULT CRecMediaWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The base paints first, so m_fnPainted runs after the skin has been drawn.
    const LRESULT r = CWndBase::HandleMessage(uMsg, wParam, lParam);
    if (uMsg == WM_PAINT && m_fnPainted) m_fnPainted();
    return r;
}

LRESULT CRecMediaWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    switch (uMsg) {
        case WM_LBUTTONDOWN:
            // If this press is taken as the second of a double click, it ends here; otherwise the
            // base handles it.
            if (EmulateDoubleClick(uMsg, wParam, lParam)) {
                bHandled = TRUE;
                return 0;
            }
            break;
        case WM_LBUTTONDBLCLK:
            if (m_fnDoubleClick) m_fnDoubleClick();
            bHandled = TRUE;
            return 0;
        case WM_PLAYER_ENCCHANGE:
            if (m_fnEncChange) m_fnEncChange();
            bHandled = TRUE;
            return 0;
        case WM_VIDEO_RESOLUTION_CHANGED: {
            // Posted by the decoder for the window it draws into.
            if (reinterpret_cast<HWND>(wParam) != m_hWnd) break;
            // Width is in the low word and height in the high word. If either is zero, both fall
            // back to 352 by 288.
            const bool told = LOWORD(lParam) != 0 && HIWORD(lParam) != 0;
            if (m_fnPictureSize)
                m_fnPictureSize(told ? LOWORD(lParam) : kDefaultWidth, told ? HIWORD(lParam) : kDefaultHeight);
            bHandled = TRUE;
            return 0;
        }
        default: break;
    }
    return CWndBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void CRecMediaWnd::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    // The object must have been made with new, and nothing may touch it after this.
    delete this;
}

}  // namespace localplayer
