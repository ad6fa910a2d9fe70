#include "client/uikit/show_text_label.h"

#include <strings.h>

#include "client/uikit/multi_line_label.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/text_engine.h"

LPVOID CShowTextLabel::GetInterface(const char* name) {
    if (name && strcasecmp(name, "showtextlabel") == 0) return this;
    return CLabelUI::GetInterface(name);
}

int CShowTextLabel::MeasureFixLength() { return MeasureDoubleByteText(m_pManager, m_iFont, m_sText.Str()); }

void CShowTextLabel::PaintText(CUiCanvas* dc) {
    if (!m_pManager) return;
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    if (m_sText.IsEmpty()) return;
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if (IsEnabled() && !m_bShowHtml && m_bFixLength) {
        int width = MeasureFixLength();
        m_cxyFixed.cx = width + m_rcPadding.left + m_rcPadding.right;
        rc.right = rc.left + width;
    }
    if (m_bShowHtml) {
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, m_pManager, rc, m_sText, color, nullptr, nullptr, links, m_uTextStyle);
    } else {
        CRenderEngine::DrawText(dc, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
    }
}
