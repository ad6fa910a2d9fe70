#include "client/uikit/multi_line_label.h"

#include <cstring>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/text_engine.h"

namespace {

constexpr UINT kWrapStyle = DT_WORDBREAK | DT_EDITCONTROL;
constexpr int kCodePageChinese = 936;

}  // namespace

int MeasureDoubleByteText(CPaintManagerUI* manager, int font, const std::string& text) {
    HFONT f = manager ? manager->GetFont(font) : nullptr;
    if (!f) return 0;
    const int cp = CPaintManagerUI::GetCurrentCodePage();
    const int wide = f->Measure(UiToUtf32("\xD6\xD7", kCodePageChinese));
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            width += wide;
            ++i;  // the second byte of the character
        } else {
            width += f->Measure(UiToUtf32(text.substr(i, 1).c_str(), cp));
        }
    }
    return width;
}

LPVOID CMultiLineLabelUI::GetInterface(const char* name) {
    if (name && (strcmp(name, "MultiLineLabel") == 0 || strcmp(name, "Control") == 0)) return this;
    return nullptr;
}

void CMeasuredLabelUI::PaintMeasuredText(CUiCanvas* dc, UINT style) {
    if (!m_pManager) return;
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    if (m_sText.IsEmpty()) return;
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    const bool enabled = IsEnabled();
    const DWORD color = enabled ? m_dwTextColor : m_dwDisabledTextColor;
    if (enabled && !m_bShowHtml && m_bFixLength) {
        const int width = FixedTextWidth();
        m_cxyFixed.cx = width + m_rcPadding.left + m_rcPadding.right;
        rc.right = rc.left + width;
    }
    if (m_bShowHtml) {
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, m_pManager, rc, m_sText, color, nullptr, nullptr, links, style);
    } else {
        CRenderEngine::DrawText(dc, m_pManager, rc, m_sText, color, m_iFont, style);
    }
}

int CMultiLineLabelUI::FixedTextWidth() { return MeasureDoubleByteText(m_pManager, m_iFont, m_sText.Str()) & 0xFFFF; }

void CMultiLineLabelUI::PaintText(CUiCanvas* dc) { PaintMeasuredText(dc, kWrapStyle); }
