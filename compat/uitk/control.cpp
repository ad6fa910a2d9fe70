#include "compat/uitk/control.h"

#include <cctype>
#include <cstdlib>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

CControlUI::CControlUI() : m_sClassChain("CControlUI") {}

CControlUI::~CControlUI() {
    if (m_pManager) m_pManager->ReapObjects(this);
}

LPVOID CControlUI::GetInterface(const char* name) {
    if (strcmp(name, DUI_CTR_CONTROL) == 0) return this;
    return nullptr;
}

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    m_pManager = manager;
    m_pParent = parent;
    if (init && m_pParent) Init();
}

bool CControlUI::ResolveLangRef(const CDuiString& text, CDuiString* resolved, int* number) {
    const std::string& s = text.Str();
    if (s.size() < 7) return false;
    std::string head = s.substr(0, 7);
    for (char& c : head) c = char(tolower((unsigned char)c));
    if (head != "strnum=") return false;
    size_t first = s.find('\''), last = s.rfind('\'');
    std::string num;
    if (first == std::string::npos)
        num = s;
    else if (first == last)
        num = s.substr(first + 1);
    else
        num = s.substr(first + 1, last - first - 1);
    int n = atoi(num.c_str());
    const char* str = CPaintManagerUI::GetLangString(n);
    if (!str) return false;
    *resolved = str;
    *number = n;
    return true;
}

void CControlUI::TakeLangRef(CDuiString* text, int* number, bool* fromLang) {
    CDuiString resolved;
    int n = 0;
    if (ResolveLangRef(*text, &resolved, &n)) {
        *text = resolved;
        *number = n;
        *fromLang = true;
    }
}

void CControlUI::SetText(const char* text) {
    if (m_sText == text) return;
    m_sText = text;
    TakeLangRef(&m_sText, &m_iTextLangNum, &m_bTextFromLang);
    Invalidate();
}

void CControlUI::ReloadLangText() {
    if (m_bTextFromLang && m_iTextLangNum > 0) {
        if (const char* s = CPaintManagerUI::GetLangString(m_iTextLangNum)) {
            m_sText = s;
            Invalidate();
        }
    }
    ReloadLangToolTip();
}

void CControlUI::SetToolTip(const char* text) {
    m_sToolTip = text;
    TakeLangRef(&m_sToolTip, &m_iToolTipLangNum, &m_bToolTipFromLang);
}

void CControlUI::ReloadLangToolTip() {
    if (m_bToolTipFromLang && m_iToolTipLangNum > 0) {
        if (const char* s = CPaintManagerUI::GetLangString(m_iToolTipLangNum)) {
            m_sToolTip = s;
            Invalidate();
        }
    }
}

void CControlUI::SetPos(RECT rc, bool needInvalidate) {
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    if (needInvalidate) Invalidate();
    m_rcItem = rc;
    m_bUpdateNeeded = false;
    if (needInvalidate) Invalidate();
}

void CControlUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    bool was = IsVisible();
    m_bVisible = visible;
    if (m_bFocused && !visible) m_bFocused = false;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    if (!visible && m_pManager) m_pManager->OnControlHidden(this);
    if (IsVisible() != was) NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool visible) {
    m_bInternVisible = visible;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    if (!visible && m_pManager) m_pManager->OnControlHidden(this);
}

void CControlUI::SetEnabled(bool enable) {
    if (m_bEnabled == enable) return;
    m_bEnabled = enable;
    Invalidate();
}

void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) && (!m_bMouseEnabled || !PtInRect(&m_rcItem, *static_cast<POINT*>(data))))
        return nullptr;
    return proc(this, data);
}

void CControlUI::Invalidate() {
    if (!IsVisible() || !m_pManager) return;
    RECT rc = m_rcItem;
    for (CControlUI* p = m_pParent; p; p = p->GetParent()) {
        RECT parentRc = p->GetPos();
        if (!IntersectRect(&rc, &rc, &parentRc)) return;
    }
    m_pManager->Invalidate(rc);
}

void CControlUI::NeedUpdate() {
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
    if (m_pParent) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::Init() { DoInit(); }

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

void CControlUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SETCURSOR) return;
    if (event.Type == UIEVENT_SETFOCUS) {
        m_bFocused = true;
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = false;
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_TIMER) {
        if (m_pManager) m_pManager->SendNotify(this, uinotify::kCtrlnTimer, event.wParam, event.lParam);
        return;
    }
    if (event.Type == UIEVENT_CONTEXTMENU && IsContextMenuUsed()) {
        if (m_pManager) m_pManager->SendNotify(this, uinotify::kCtrlnMenu, event.wParam, event.lParam);
        return;
    }
    if (m_pParent) m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    RECT rc{};
    SIZE sz{};
    if (n == "pos") {
        if (UiParseRect(value, &rc)) {
            SetFixedXY(SIZE{rc.left, rc.top});
            SetFixedWidth(rc.right - rc.left);
            SetFixedHeight(rc.bottom - rc.top);
        }
    } else if (n == "padding") {
        if (UiParseRect(value, &rc)) SetPadding(rc);
    } else if (n == "bkcolor" || n == "bkcolor1")
        SetBkColor(UiParseColor(value));
    else if (n == "bkcolor2")
        m_dwBackColor2 = UiParseColor(value);
    else if (n == "bordercolor")
        SetBorderColor(UiParseColor(value));
    else if (n == "focusbordercolor")
        m_dwFocusBorderColor = UiParseColor(value);
    else if (n == "bordersize")
        SetBorderSize(atoi(value));
    else if (n == "colorhsl")
        SetColorHSL(UiParseBool(value));
    else if (n == "borderround") {
        RECT r{};
        if (UiParseRect(value, &r)) SetBorderRound(SIZE{r.left, r.top});
    } else if (n == "bkimage")
        SetBkImage(value);
    else if (n == "width")
        SetFixedWidth(atoi(value));
    else if (n == "height")
        SetFixedHeight(atoi(value));
    else if (n == "minwidth")
        SetMinWidth(atoi(value));
    else if (n == "minheight")
        SetMinHeight(atoi(value));
    else if (n == "maxwidth")
        SetMaxWidth(atoi(value));
    else if (n == "maxheight")
        SetMaxHeight(atoi(value));
    else if (n == "name")
        SetName(value);
    else if (n == "text")
        SetText(value);
    else if (n == "tooltip")
        SetToolTip(value);
    else if (n == "userdata")
        SetUserData(value);
    else if (n == "tag")
        SetTag((UINT_PTR)strtoul(value, nullptr, 10));
    else if (n == "enabled")
        SetEnabled(UiParseBool(value));
    else if (n == "mouse")
        SetMouseEnabled(UiParseBool(value));
    else if (n == "keyboard")
        SetKeyboardEnabled(UiParseBool(value));
    else if (n == "visible")
        SetVisible(UiParseBool(value));
    else if (n == "float")
        SetFloat(UiParseBool(value));
    else if (n == "menu")
        SetContextMenuUsed(UiParseBool(value));
    else if (n == "size") {
        if (UiParseSize(value, &sz)) {
            SetFixedWidth(sz.cx);
            SetFixedHeight(sz.cy);
        }
    }
    (void)sz;
}

CControlUI* CControlUI::ApplyAttributeList(const char* list) {
    // name="value" pairs with the value in double quotes (or single quotes).
    std::string s = list ? list : "";
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
        size_t eq = s.find('=', i);
        if (eq == std::string::npos) break;
        std::string name = s.substr(i, eq - i);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        size_t q = eq + 1;
        while (q < s.size() && s[q] == ' ') ++q;
        if (q >= s.size() || (s[q] != '"' && s[q] != '\'')) break;
        char quote = s[q];
        size_t end = s.find(quote, q + 1);
        if (end == std::string::npos) break;
        SetAttribute(name.c_str(), s.substr(q + 1, end - q - 1).c_str());
        i = end + 1;
    }
    return this;
}

SIZE CControlUI::EstimateSize(SIZE available) {
    (void)available;
    return m_cxyFixed;
}

void CControlUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    CRenderClip clip(dc, m_rcPaint);
    PaintBkColor(dc);
    PaintBkImage(dc);
    PaintStatusImage(dc);
    PaintText(dc);
    PaintBorder(dc);
    PaintFocusFrame(dc);
}

void CControlUI::PaintFocusFrame(CUiCanvas* dc) {
    if (!m_bFocused || !m_pManager || !m_pManager->ShowsFocusCues() || !ShowsFocusFrame()) return;
    CRenderEngine::DrawFocusFrame(dc, UiDeflateRect(m_rcItem, RECT{2, 2, 2, 2}));
}

void CControlUI::PaintBkColor(CUiCanvas* dc) {
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 != 0)
        CRenderEngine::DrawGradient(dc, m_rcItem, m_dwBackColor, m_dwBackColor2, true);
    else
        CRenderEngine::DrawColor(dc, m_rcPaint, m_dwBackColor);
}

void CControlUI::PaintBkImage(CUiCanvas* dc) {
    if (!m_sBkImage.IsEmpty()) DrawImage(dc, m_sBkImage);
}

void CControlUI::PaintBorder(CUiCanvas* dc) {
    DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (m_nBorderSize <= 0 || !color) return;
    color = GetAdjustColor(color);
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)
        CRenderEngine::DrawRoundRect(dc, m_rcItem, m_nBorderSize, m_cxyBorderRound.cx, m_cxyBorderRound.cy, color);
    else
        CRenderEngine::DrawRect(dc, m_rcItem, m_nBorderSize, color);
}

bool CControlUI::DrawImage(CUiCanvas* dc, const char* image, const char* modify) {
    return CRenderEngine::DrawImageString(dc, m_pManager, m_rcItem, m_rcPaint, image, modify);
}

void CControlUI::ShowTip(CControlUI* control, const char* text) {
    if (!control || !text || !control->GetManager()) return;
    control->GetManager()->ShowToolTip(text, control->GetPos());
}

void CControlUI::HideTip(CControlUI* control) {
    if (!control || !control->GetManager()) return;
    control->GetManager()->HideToolTip();
}

bool UiParseRect(const char* value, RECT* out) {
    if (!value) return false;
    char* end = nullptr;
    long v[4] = {0, 0, 0, 0};
    const char* p = value;
    for (int i = 0; i < 4; ++i) {
        v[i] = strtol(p, &end, 10);
        if (end == p) return false;
        p = end;
        if (i < 3) {
            if (*p != ',') return false;
            ++p;
        }
    }
    *out = RECT{LONG(v[0]), LONG(v[1]), LONG(v[2]), LONG(v[3])};
    return true;
}

bool UiParseSize(const char* value, SIZE* out) {
    if (!value) return false;
    char* end = nullptr;
    long cx = strtol(value, &end, 10);
    if (end == value || *end != ',') return false;
    const char* p = end + 1;
    long cy = strtol(p, &end, 10);
    if (end == p) return false;
    *out = SIZE{LONG(cx), LONG(cy)};
    return true;
}

DWORD UiParseColor(const char* value) {
    if (!value) return 0;
    while (*value == ' ' || *value == '#') ++value;
    char* end = nullptr;
    const DWORD colour = DWORD(strtoul(value, &end, 16));
    // Six digits name a colour without its alpha: an opaque one, as text markup writes it.
    return end - value == 6 ? colour | 0xFF000000u : colour;
}

bool UiParseBool(const char* value) { return value && strcmp(value, "true") == 0; }
