#include "compat/uitk/button.h"

#include <algorithm>
#include <map>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

namespace {

// Option groups: per paint manager, group name to its options in order of joining.
std::map<std::pair<CPaintManagerUI*, std::string>, std::vector<COptionUI*>>& Groups() {
    static std::map<std::pair<CPaintManagerUI*, std::string>, std::vector<COptionUI*>> groups;
    return groups;
}

void LeaveGroup(CPaintManagerUI* pm, const std::string& group, COptionUI* option) {
    auto it = Groups().find({pm, group});
    if (it == Groups().end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), option), v.end());
    if (v.empty()) Groups().erase(it);
}

}  // namespace

CButtonUI::CButtonUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    m_sClassChain = CDuiString("CButtonUI -> ") + m_sClassChain.GetData();
}

LPVOID CButtonUI::GetInterface(const char* name) {
    if (strcmp(name, "Button") == 0) return this;
    return CLabelUI::GetInterface(name);
}

bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kBnClick);
    return true;
}

void CButtonUI::SetEnabled(bool enable) {
    CControlUI::SetEnabled(enable);
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST && event.Type != UIEVENT_TIMER) {
        if (m_pParent)
            m_pParent->DoEvent(event);
        else
            CLabelUI::DoEvent(event);
        return;
    }
    if (m_pMouseReceiver &&
        (event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_MOUSELEAVE || event.Type == UIEVENT_MOUSEENTER))
        m_pMouseReceiver->OnBtnMouseEvent(event);
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            m_bFocused = event.Type == UIEVENT_SETFOCUS;
            Invalidate();
            return;
        case UIEVENT_KEYDOWN:
            if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) Activate();
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (PtInRect(&m_rcItem, event.ptMouse))
                    m_uButtonState |= UISTATE_PUSHED;
                else
                    m_uButtonState &= ~UISTATE_PUSHED;
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                bool inside = PtInRect(&m_rcItem, event.ptMouse);
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (inside) Activate();
            }
            return;
        case UIEVENT_CONTEXTMENU:
            if (IsContextMenuUsed() && m_pManager)
                m_pManager->SendNotify(this, uinotify::kBnMenu, event.wParam, event.lParam);
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            if (IsEnabled()) {
                m_uButtonState &= ~UISTATE_HOT;
                Invalidate();
            }
            return;
        default: break;
    }
    CLabelUI::DoEvent(event);
}

void CButtonUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    if (n == "normalimage")
        SetNormalImage(value);
    else if (n == "hotimage")
        SetHotImage(value);
    else if (n == "pushedimage")
        SetPushedImage(value);
    else if (n == "focusedimage")
        m_sFocusedImage = value;
    else if (n == "disabledimage")
        SetDisabledImage(value);
    else if (n == "foreimage")
        m_sForeImage = value;
    else if (n == "hotbkcolor")
        m_dwHotBkColor = UiParseColor(value);
    else if (n == "hottextcolor")
        m_dwHotTextColor = UiParseColor(value);
    else if (n == "pushedtextcolor")
        m_dwPushedTextColor = UiParseColor(value);
    else if (n == "focusedtextcolor")
        m_dwFocusedTextColor = UiParseColor(value);
    else
        CLabelUI::SetAttribute(name, value);
}

void CButtonUI::PaintText(CUiCanvas* dc) {
    DWORD saved = m_dwTextColor;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor)
        m_dwTextColor = m_dwPushedTextColor;
    else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor)
        m_dwTextColor = m_dwHotTextColor;
    else if (m_bFocused && m_dwFocusedTextColor)
        m_dwTextColor = m_dwFocusedTextColor;
    CLabelUI::PaintText(dc);
    if (saved) m_dwTextColor = saved;
}

bool CButtonUI::HasBkImage() const {
    const char* bk = GetBkImage();
    return bk && *bk;
}

void CButtonUI::PaintBkColor(CUiCanvas* dc) {
    CControlUI::PaintBkColor(dc);
    // A button whose icon is its background image keeps the icon over its hot colour.
    const bool pushedFace = (m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty();
    if (IsEnabled() && (m_uButtonState & UISTATE_HOT) && !pushedFace && m_dwHotBkColor && HasBkImage())
        CRenderEngine::DrawColor(dc, m_rcPaint, m_dwHotBkColor);
}

void CButtonUI::PaintStatusImage(CUiCanvas* dc) {
    const CDuiString* img = &m_sNormalImage;
    if (!IsEnabled()) {
        if (!m_sDisabledImage.IsEmpty()) img = &m_sDisabledImage;
    } else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty()) {
        img = &m_sPushedImage;
    } else if (m_uButtonState & UISTATE_HOT) {
        // Behind a background image (a button's icon) the hot colour was painted already.
        if (m_dwHotBkColor && !HasBkImage()) CRenderEngine::DrawColor(dc, m_rcPaint, m_dwHotBkColor);
        if (!m_sHotImage.IsEmpty()) img = &m_sHotImage;
    } else if (m_bFocused && !m_sFocusedImage.IsEmpty()) {
        img = &m_sFocusedImage;
    }
    if (!img->IsEmpty()) DrawImage(dc, *img);
    if (!m_sForeImage.IsEmpty()) DrawImage(dc, m_sForeImage);
}

COptionUI::COptionUI() { m_sClassChain = CDuiString("COptionUI -> ") + m_sClassChain.GetData(); }

COptionUI::~COptionUI() {
    if (!m_sGroupName.IsEmpty()) LeaveGroup(m_pManager, m_sGroupName.Str(), this);
}

LPVOID COptionUI::GetInterface(const char* name) {
    if (strcmp(name, "Option") == 0) return this;
    return CButtonUI::GetInterface(name);
}

void COptionUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    if (!m_sGroupName.IsEmpty() && manager != m_pManager) LeaveGroup(m_pManager, m_sGroupName.Str(), this);
    bool joined = !m_sGroupName.IsEmpty() && manager != m_pManager && manager;
    CButtonUI::SetManager(manager, parent, init);
    if (joined) Groups()[{manager, m_sGroupName.Str()}].push_back(this);
}

void COptionUI::SetGroup(const char* group) {
    std::string g = group ? group : "";
    if (g == m_sGroupName.Str()) return;
    if (!m_sGroupName.IsEmpty()) LeaveGroup(m_pManager, m_sGroupName.Str(), this);
    m_sGroupName = g;
    if (!g.empty() && m_pManager) Groups()[{m_pManager, g}].push_back(this);
    Selected(m_bSelected);
}

void COptionUI::Selected(bool selected) {
    if (m_bSelected == selected) return;
    m_bSelected = selected;
    if (m_pManager) {
        if (!m_sGroupName.IsEmpty()) {
            if (m_bSelected) {
                auto it = Groups().find({m_pManager, m_sGroupName.Str()});
                if (it != Groups().end()) {
                    std::vector<COptionUI*> members = it->second;
                    for (COptionUI* o : members)
                        if (o != this) o->Selected(false);
                }
                m_pManager->SendNotify(this, uinotify::kOpnSelectchanged);
            }
        } else {
            m_pManager->SendNotify(this, uinotify::kOpnSelectchanged);
        }
    }
    Invalidate();
}

bool COptionUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (!m_sGroupName.IsEmpty())
        Selected(true);
    else
        Selected(!m_bSelected);
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kBnClick);
    return true;
}

void COptionUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    if (n == "group")
        SetGroup(value);
    else if (n == "selected")
        Selected(UiParseBool(value));
    else if (n == "selectedimage")
        m_sSelectedImage = value;
    else if (n == "selectedhotimage")
        m_sSelectedHotImage = value;
    else if (n == "selectedbkcolor")
        m_dwSelectedBkColor = UiParseColor(value);
    else if (n == "selectedtextcolor")
        m_dwSelectedTextColor = UiParseColor(value);
    else
        CButtonUI::SetAttribute(name, value);
}

void COptionUI::PaintStatusImage(CUiCanvas* dc) {
    if (m_bSelected) {
        if (m_dwSelectedBkColor) CRenderEngine::DrawColor(dc, m_rcPaint, m_dwSelectedBkColor);
        if ((m_uButtonState & UISTATE_HOT) && !m_sSelectedHotImage.IsEmpty() && DrawImage(dc, m_sSelectedHotImage))
            return;
        if (!m_sSelectedImage.IsEmpty() && DrawImage(dc, m_sSelectedImage)) return;
    }
    CButtonUI::PaintStatusImage(dc);
}

void COptionUI::PaintText(CUiCanvas* dc) {
    DWORD saved = m_dwTextColor;
    if (m_bSelected && m_dwSelectedTextColor) m_dwTextColor = m_dwSelectedTextColor;
    CButtonUI::PaintText(dc);
    m_dwTextColor = saved;
}
