#include "client/playback/rec_media_wnd.h"

void CRecMediaWnd::ShowTextTip(const std::string& text) {
    CControlUI* tip = m_PaintManager.FindControl("recmediatexttip");
    if (!tip) return;
    tip->SetText(text.c_str());
    tip->SetVisible(!text.empty());
}

LRESULT CRecMediaWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_LBUTTONDOWN) {
        if (EmulateDoubleClick(uMsg, wParam, lParam)) {
            bHandled = TRUE;
            return 0;
        }
        if (m_fnSelectPane) m_fnSelectPane(m_nPaneNo);
    } else if (uMsg == WM_LBUTTONDBLCLK) {
        if (m_fnToggleMaximize && !(m_fnMouseToolOn && m_fnMouseToolOn(m_nPaneNo))) m_fnToggleMaximize(m_nPaneNo);
        bHandled = TRUE;
        return 0;
    }
    return CWndBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}
