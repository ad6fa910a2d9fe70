#include "compat/uitk/check_button.h"

#include "compat/uitk/paint_manager.h"

void TCheckImages::Set(int index, const char* value) {
    std::string v = value ? value : "";
    size_t f = v.find("file='");
    if (f != std::string::npos) {
        size_t q1 = v.find('\'');
        size_t q2 = v.find('\'', q1 + 1);
        v = q2 == std::string::npos ? v.substr(q1 + 1) : v.substr(q1 + 1, q2 - q1 - 1);
    }
    img[index] = v;
}

bool TCheckImages::SetAttribute(const char* name, const char* value) {
    static const char* kNames[8] = {"selnor",   "selhover",   "seldown",   "seldisable",
                                    "unselnor", "unselhover", "unseldown", "unseldisable"};
    for (int i = 0; i < 8; ++i)
        if (strcmp(name, kNames[i]) == 0) {
            Set(i, value);
            return true;
        }
    return false;
}

const CDuiString& TCheckImages::Current(bool checked, bool enabled, UINT state) const {
    int base = checked ? SelNor : UnselNor;
    if (!enabled) return img[base + 3];
    if (state & UISTATE_PUSHED) return img[base + 2];
    if (state & UISTATE_HOT) return img[base + 1];
    return img[base];
}

namespace {

// Draws "{x 5}{i image 1 0}{x 5}text" (or the plain text without markup drawing).
void PaintCheckText(CLabelUI* self, CPaintManagerUI* pm, CUiCanvas* dc, const RECT& item, const RECT& pad,
                    const std::string& markup, const CDuiString& text, bool html, DWORD textColor, DWORD disabledColor,
                    int font, UINT style) {
    if (!pm) return;
    DWORD color = self->IsEnabled() ? (textColor ? textColor : pm->GetDefaultFontColor())
                                    : (disabledColor ? disabledColor : pm->GetDefaultDisabledColor());
    RECT rc{item.left + pad.left, item.top + pad.top, item.right - pad.right, item.bottom - pad.bottom};
    if (html) {
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, pm, rc, markup.c_str(), color, nullptr, nullptr, links, style);
    } else {
        CRenderEngine::DrawText(dc, pm, rc, text, color, font, style);
    }
}

}  // namespace

CCheckButtonUI::CCheckButtonUI() {
    m_bShowHtml = true;
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER;
    m_sClassChain = CDuiString("CCheckButtonUI -> ") + m_sClassChain.GetData();
}

LPVOID CCheckButtonUI::GetInterface(const char* name) {
    if (strcmp(name, "CheckButton") == 0 || strcmp(name, "Button") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void CCheckButtonUI::SetCheck(bool check) {
    if (check == m_bChecked) return;
    m_bChecked = check;
    if (check)
        m_uButtonState |= UISTATE_SELECTED;
    else
        m_uButtonState &= ~UISTATE_SELECTED;
    Invalidate();
}

void CCheckButtonUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
    if (!IsEnabled()) m_uButtonState = m_bChecked ? UISTATE_SELECTED : 0;
}

void CCheckButtonUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_BUTTONUP && IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) SetCheck(!m_bChecked);
    // Space turns the focused box as a click does; Return only sends the button's click.
    if (event.Type == UIEVENT_KEYDOWN && event.chKey == VK_SPACE && IsEnabled() && IsKeyboardEnabled() &&
        IsMouseEnabled())
        SetCheck(!m_bChecked);
    CButtonUI::DoEvent(event);
}

void CCheckButtonUI::SetAttribute(const char* name, const char* value) {
    if (m_images.SetAttribute(name, value)) {
        Invalidate();
    } else if (strcmp(name, "selected") == 0) {
        SetCheck(UiParseBool(value));
    } else {
        CButtonUI::SetAttribute(name, value);
    }
}

std::string CCheckButtonUI::Markup() const {
    const CDuiString& img = m_images.Current(m_bChecked, IsEnabled(), m_uButtonState);
    return m_sText.IsEmpty() ? "{x 0}{i " + img.Str() + " 1 0}{x 0}"
                             : "{x 5}{i " + img.Str() + " 1 0}{x 5}" + m_sText.Str();
}

void CCheckButtonUI::PaintText(CUiCanvas* dc) {
    if (m_dwDisabledTextColor == 0 && m_pManager) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    PaintCheckText(this, m_pManager, dc, m_rcItem, m_rcTextPadding, Markup(), m_sText, m_bShowHtml, m_dwTextColor,
                   m_dwDisabledTextColor, m_iFont, m_uTextStyle);
}

CRaidoButtonUI::CRaidoButtonUI() {
    m_bShowHtml = true;
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER;
    m_sClassChain = CDuiString("CRaidoButtonUI -> ") + m_sClassChain.GetData();
}

LPVOID CRaidoButtonUI::GetInterface(const char* name) {
    if (strcmp(name, "RadioButton") == 0) return this;
    return COptionUI::GetInterface(name);
}

std::string CRaidoButtonUI::Markup() const {
    const CDuiString& img = m_images.Current(m_bSelected, IsEnabled(), m_uButtonState);
    return "{x 5}{i " + img.Str() + " 1 0}{x 5}" + m_sText.Str();
}

void CRaidoButtonUI::DoEvent(TEventUI& event) {
    if (event.Type != UIEVENT_BUTTONUP) {
        COptionUI::DoEvent(event);
        return;
    }
    SIZE size{0, 0};
    if (m_pManager) {
        RECT box{0, 0, 9999, 9999};
        UINT style = (m_uTextStyle & ~(DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_CALCRECT;
        if (m_bShowHtml) {
            int links = 0;
            CRenderEngine::DrawHtmlText(nullptr, m_pManager, box, Markup().c_str(), 0, nullptr, nullptr, links, style);
            size = SIZE{box.right - box.left, box.bottom - box.top};
        } else {
            size = CRenderEngine::GetTextSize(m_pManager, m_sText, m_iFont, style);
        }
    }
    RECT content;
    content.left = m_rcItem.left + 5;
    content.right = content.left + size.cx;
    content.top = m_rcItem.top + GetHeight() / 2 - size.cy / 2;
    content.bottom = content.top + size.cy;
    bool inside = PtInRect(&content, event.ptMouse);
    if (IsEnabled() && inside) Selected(!m_bSelected);
    if (m_uButtonState & UISTATE_CAPTURED) {
        if (inside) Activate();
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
    }
}

void CRaidoButtonUI::SetAttribute(const char* name, const char* value) {
    if (m_images.SetAttribute(name, value))
        Invalidate();
    else
        COptionUI::SetAttribute(name, value);
}

void CRaidoButtonUI::PaintText(CUiCanvas* dc) {
    if (m_sText.IsEmpty()) return;
    if (m_dwDisabledTextColor == 0 && m_pManager) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
    PaintCheckText(this, m_pManager, dc, m_rcItem, m_rcTextPadding, Markup(), m_sText, m_bShowHtml, m_dwTextColor,
                   m_dwDisabledTextColor, m_iFont, m_uTextStyle);
}
