/*
 * Paints the label's text as HTML or plain text, in the colour that fits its enabled state.
 */
#include "client/uikit/error_label.h"

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"

void CErrorLabel::PaintText(CUiCanvas* dc) {
    if (!m_pManager) return;
    // Zero stands for a colour not set. The default is stored in the label, so a later change of
    // the manager's default no longer reaches it.
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    if (m_sText.IsEmpty()) return;
    m_rcTextPadding.left = 2;
    m_rcTextPadding.bottom = 10;
    // Top and right still follow the label's own padding; left and bottom are fixed.
    RECT rc{m_rcItem.left + 2, m_rcItem.top + m_rcTextPadding.top, m_rcItem.right - m_rcTextPadding.right,
            m_rcItem.bottom - 10};
    const DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    constexpr UINT kStyle = DT_WORDBREAK | DT_EDITCONTROL;
    if (m_bShowHtml) {
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, m_pManager, rc, m_sText, color, nullptr, nullptr, links, kStyle);
    } else {
        CRenderEngine::DrawText(dc, m_pManager, rc, m_sText, color, m_iFont, kStyle);
    }
}
