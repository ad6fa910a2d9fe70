/*
 * Measures and draws text controls and turns skin attributes into the state that drawing reads.
 * Attributes and setters change style bits, colours and flags, and PaintText uses them at the next
 * paint. The control with links fills its link rectangles while it paints, and its mouse handling
 * compares a release with those rectangles, so a click is matched against the last painted layout.
 */
#include "compat/uitk/label.h"

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

LPVOID CLabelUI::GetInterface(const char* name) {
    if (strcmp(name, "Label") == 0) return this;
    return CControlUI::GetInterface(name);
}

SIZE CLabelUI::EstimateSize(SIZE available) {
    // Without a fixed height the label asks for its font height plus 4: a font 16 high gives 20,
    // and missing font data gives 12 + 4 = 16. The fixed width is passed on as it is, 0 included.
    if (m_cxyFixed.cy == 0 && m_pManager) {
        const TFontInfo* f = m_pManager->GetFontInfo(m_iFont);
        return SIZE{m_cxyFixed.cx, (f ? f->tmHeight : 12) + 4};
    }
    return CControlUI::EstimateSize(available);
}

void CLabelUI::DoEvent(TEventUI& event) {
    // Focus changes end here; the base class does not see them.
    if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = event.Type == UIEVENT_SETFOCUS;
        return;
    }
    CControlUI::DoEvent(event);
}

void CLabelUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    RECT rc{};
    if (n == "align") {
        // Each word is searched for on its own, so one value can set both axes: "right bottom"
        // turns DT_VCENTER into DT_RIGHT | DT_BOTTOM. Rival bits are cleared first because DT_LEFT
        // and DT_TOP are 0 and could not displace them. "center" is horizontal here; vertical
        // centring comes from "valign".
        std::string v = value;
        if (v.find("left") != std::string::npos) m_uTextStyle = (m_uTextStyle & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
        if (v.find("center") != std::string::npos) m_uTextStyle = (m_uTextStyle & ~(DT_LEFT | DT_RIGHT)) | DT_CENTER;
        if (v.find("right") != std::string::npos) m_uTextStyle = (m_uTextStyle & ~(DT_LEFT | DT_CENTER)) | DT_RIGHT;
        if (v.find("top") != std::string::npos) m_uTextStyle = (m_uTextStyle & ~(DT_BOTTOM | DT_VCENTER)) | DT_TOP;
        if (v.find("bottom") != std::string::npos) m_uTextStyle = (m_uTextStyle & ~(DT_TOP | DT_VCENTER)) | DT_BOTTOM;
        Invalidate();
    } else if (n == "valign") {
        std::string v = value;
        // With both bits gone the text sits at the top, so "top" or an unknown word needs no
        // branch.
        m_uTextStyle &= ~(DT_BOTTOM | DT_VCENTER);
        if (v == "center")
            m_uTextStyle |= DT_VCENTER;
        else if (v == "bottom")
            m_uTextStyle |= DT_BOTTOM;
    } else if (n == "endellipsis") {
        if (UiParseBool(value))
            m_uTextStyle |= DT_END_ELLIPSIS;
        else
            m_uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (n == "multiline") {
        if (UiParseBool(value))
            m_uTextStyle = (m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK;
        else
            m_uTextStyle = (m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE;
    } else if (n == "font")
        SetFont(atoi(value));
    else if (n == "textcolor")
        SetTextColor(UiParseColor(value));
    else if (n == "disabledtextcolor")
        SetDisabledTextColor(UiParseColor(value));
    else if (n == "textpadding") {
        // A value that does not parse leaves the old padding in force.
        if (UiParseRect(value, &rc)) SetTextPadding(rc);
    } else if (n == "showhtml")
        SetShowHtml(UiParseBool(value));
    else if (n == "fixlength")
        m_bFixLength = UiParseBool(value);
    else
        CControlUI::SetAttribute(name, value);
}

void CLabelUI::PaintText(CUiCanvas* dc) {
    if (m_sText.IsEmpty() || !m_pManager) return;
    // The default is stored in the member, so once painted the label keeps that colour even if the
    // manager's default changes later.
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    RECT rc = UiDeflateRect(m_rcItem, m_rcTextPadding);
    DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    // Disabled and markup labels skip the measuring and keep the width they had.
    if (IsEnabled() && !m_bShowHtml && m_bFixLength) {
        // The label takes the width of its text: in the Chinese languages a byte of 0x80 or
        // above starts a double-byte character measured as the character 0xD6D7.
        HFONT font = m_pManager->GetFont(m_iFont);
        int width = 0;
        if (font) {
            int lang = CPaintManagerUI::GetLanguage();
            int cp = CPaintManagerUI::GetCurrentCodePage();
            const std::string& s = m_sText.Str();
            int wide = font->Measure(UiToUtf32("\xD6\xD7", 936));
            for (size_t i = 0; i < s.size(); ++i) {
                // Languages 1 and 2 use code pages 936 and 950. The extra ++i skips the second
                // byte, which may be below 0x80 and would otherwise be counted as a character.
                // With a letter 7 wide and a wide character of 14, one of each gives 21.
                if ((lang == 1 || lang == 2) && (unsigned char)s[i] >= 0x80) {
                    width += wide;
                    ++i;
                } else {
                    width += font->Measure(UiToUtf32(s.substr(i, 1).c_str(), cp));
                }
            }
        }
        // Just the low 16 bits of the width are kept.
        width &= 0xFFFF;
        // Stored for the next EstimateSize; the current paint gets its width through rc.right.
        m_cxyFixed.cx = width + m_rcPadding.left + m_rcPadding.right;
        rc.right = rc.left + width;
        CRenderEngine::DrawText(dc, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
        return;
    }
    if (m_bShowHtml) {
        // A label keeps no link areas, so it passes null arrays and a count of 0.
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, m_pManager, rc, m_sText, color, nullptr, nullptr, links, m_uTextStyle);
    } else {
        CRenderEngine::DrawText(dc, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
    }
}

// Dropping DT_SINGLELINE and DT_VCENTER lets the text wrap from the top. The base constructors
// have run by now, so the chain reads "CTextUI -> CLabelUI -> ...".
CTextUI::CTextUI() {
    m_uTextStyle = DT_WORDBREAK;
    m_bShowHtml = true;
    m_sClassChain = CDuiString("CTextUI -> ") + m_sClassChain.GetData();
}

LPVOID CTextUI::GetInterface(const char* name) {
    if (strcmp(name, "Text") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void CTextUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_BUTTONUP && IsEnabled()) {
        // The first rectangle hit wins, and its index travels in wParam, ready for GetLinkContent.
        // A release outside the links goes on to the label.
        for (int i = 0; i < m_nLinks; ++i) {
            if (PtInRect(&m_rcLinks[i], event.ptMouse)) {
                if (m_pManager) m_pManager->SendNotify(this, uinotify::kTnLink, WPARAM(i));
                return;
            }
        }
    }
    CLabelUI::DoEvent(event);
}

void CTextUI::PaintText(CUiCanvas* dc) {
    if (m_sText.IsEmpty() || !m_pManager) {
        // Without this, link areas of the former text would still answer clicks.
        m_nLinks = 0;
        return;
    }
    if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
    RECT rc = UiDeflateRect(m_rcItem, m_rcTextPadding);
    // The count goes in as the room in both arrays; after the call DoEvent and GetLinkContent use
    // it as the number of links.
    m_nLinks = kMaxLinks;
    CRenderEngine::DrawHtmlText(dc, m_pManager, rc, m_sText,
                                IsEnabled() ? m_dwTextColor : m_pManager->GetDefaultDisabledColor(), m_rcLinks,
                                m_sLinks, m_nLinks, m_uTextStyle);
}
