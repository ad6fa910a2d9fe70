#include "compat/uitk/combo.h"

#include <algorithm>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

#ifndef VK_F4
#define VK_F4 0x73
#endif

void CComboWnd::Init(CComboUI* owner) {
    m_pOwner = owner;
    m_iOldSel = owner->GetCurSel();
    m_pm = std::make_unique<CPaintManagerUI>();
    // Below the combo, or above it when the list would leave the monitor's work area.
    SIZE sz = owner->GetDropBoxSize();
    RECT rcOwner = owner->GetPos();
    RECT rc = rcOwner;
    rc.top = rc.bottom;
    rc.bottom = rc.top + sz.cy;
    if (sz.cx > 0) rc.right = rc.left + sz.cx;
    int cyFixed = 0;
    for (int i = 0; i < owner->GetCount(); ++i) {
        CControlUI* c = owner->GetItemAt(i);
        if (!c->IsVisible()) continue;
        cyFixed += std::max<int>(c->EstimateSize(SIZE{rc.right - rc.left, rc.bottom - rc.top}).cy, 20);
    }
    cyFixed += 4;
    rc.bottom = rc.top + std::min<int>(cyFixed, sz.cy);
    HWND parent = owner->GetManager()->GetPaintWindow();
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoA(MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST), &mi);
    if (rc.bottom > mi.rcWork.bottom) {
        RECT above = rcOwner;
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&above), 2);
        int h = rc.bottom - rc.top;
        rc.bottom = above.top;
        rc.top = rc.bottom - h;
    }
    Create(parent, nullptr, WS_POPUP, WS_EX_TOOLWINDOW, rc);
    HWND hWndParent = m_hWnd;
    while (GetParent(hWndParent)) hWndParent = GetParent(hWndParent);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetFocus(m_hWnd);
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        m_pm->Init(m_hWnd);
        m_pm->SetResourceParent(m_pOwner->GetManager());
        m_pm->AddNotifier(this);
        m_pLayout = new CVerticalLayoutUI;
        m_pLayout->SetManager(m_pm.get(), nullptr, true);
        if (const char* defaults = m_pOwner->GetManager()->GetDefaultAttributeList("VerticalLayout"))
            m_pLayout->ApplyAttributeList(defaults);
        m_pLayout->SetInset(RECT{2, 2, 2, 2});
        m_pLayout->SetBkColor(0xFFFFFFFF);
        m_pLayout->SetBorderColor(0xFF85E4FF);
        m_pLayout->SetBorderSize(2);
        m_pLayout->SetAutoDestroy(false);
        m_pLayout->EnableScrollBar();
        m_pLayout->ApplyAttributeList(m_pOwner->GetDropBoxAttributeList());
        for (int i = 0; i < m_pOwner->GetCount(); ++i) m_pLayout->Add(m_pOwner->GetItemAt(i));
        m_pm->AttachDialog(m_pLayout);
        return 0;
    }
    if (uMsg == WM_CLOSE) {
        Detach();
    } else if (uMsg == WM_KILLFOCUS) {
        if (m_hWnd != reinterpret_cast<HWND>(wParam)) ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    } else if (uMsg == WM_KEYDOWN && (wParam == VK_ESCAPE || wParam == VK_RETURN)) {
        if (wParam == VK_ESCAPE && m_pOwner) m_pOwner->SelectItem(m_iOldSel, true);
        ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
        return 0;
    } else if (uMsg == WM_KEYDOWN && m_pOwner && (wParam == VK_UP || wParam == VK_DOWN)) {
        int sel = m_pOwner->GetCurSel() + (wParam == VK_UP ? -1 : 1);
        if (sel >= 0 && sel < m_pOwner->GetCount()) m_pOwner->SelectItem(sel, true);
        return 0;
    }
    LRESULT res = 0;
    bool handled = m_pm && m_pm->MessageHandler(uMsg, wParam, lParam, res);
    if (uMsg == WM_LBUTTONUP && m_pOwner) {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        CControlUI* c = m_pm->FindControl(pt);
        if (c && c->GetInterface(DUI_CTR_ILISTITEM)) ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    }
    if (handled) return res;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CComboWnd::Notify(TNotifyUI& msg) { (void)msg; }

void CComboWnd::Detach() {
    if (!m_pOwner) return;
    CComboUI* owner = m_pOwner;
    m_pOwner = nullptr;
    if (m_pLayout) m_pLayout->RemoveAll();  // does not destroy the items
    owner->m_pWindow = nullptr;
    owner->m_uButtonState &= ~UISTATE_PUSHED;
    // The items belong to the combo's manager again.
    for (int i = 0; i < owner->GetCount(); ++i) owner->GetItemAt(i)->SetManager(owner->GetManager(), owner, false);
    owner->Invalidate();
}

void CComboWnd::OnFinalMessage(HWND hWnd) {
    (void)hWnd;
    Detach();
    delete this;
}

CComboUI::CComboUI() {
    m_ListInfo.uTextStyle = DT_VCENTER | DT_SINGLELINE;
    m_sClassChain = CDuiString("CComboUI -> ") + m_sClassChain.GetData();
}

CComboUI::~CComboUI() {
    if (m_pWindow) {
        CComboWnd* w = m_pWindow;
        w->Detach();
        if (IsWindow(w->GetHWND())) DestroyWindow(w->GetHWND());
    }
}

LPVOID CComboUI::GetInterface(const char* name) {
    if (strcmp(name, "Combo") == 0) return static_cast<CComboUI*>(this);
    if (strcmp(name, DUI_CTR_ILISTOWNER) == 0) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(name);
}

void CComboUI::DoInit() {
    if (m_iCurSel < 0 && GetCount() > 0) {
        for (int i = 0; i < GetCount(); ++i) {
            auto* item = static_cast<IListItemUI*>(GetItemAt(i)->GetInterface(DUI_CTR_ILISTITEM));
            if (item && item->IsSelected()) {
                m_iCurSel = i;
                break;
            }
        }
    }
}

bool CComboUI::IsDropped() const {
    return m_pWindow && IsWindow(m_pWindow->GetHWND()) && IsWindowVisible(m_pWindow->GetHWND());
}

void CComboUI::OpenDropDown() {
    m_pWindow = new CComboWnd();
    m_pWindow->Init(this);
}

bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pWindow) return true;
    OpenDropDown();
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kCbnDropdown);
    Invalidate();
    return true;
}

CDuiString CComboUI::GetText() const {
    if (m_iCurSel < 0) return CDuiString();
    CControlUI* c = GetItemAt(m_iCurSel);
    return c ? c->GetText() : CDuiString();
}

void CComboUI::SetEnabled(bool enable) {
    CContainerUI::SetEnabled(enable);
    if (!IsEnabled()) m_uButtonState = 0;
}

bool CComboUI::SelectItem(int index, bool takeFocus) {
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    if (m_iCurSel >= 0) {
        CControlUI* c = GetItemAt(m_iCurSel);
        if (!c) return false;
        auto* item = static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_ILISTITEM));
        if (item) item->Select(false);
        m_iCurSel = -1;
    }
    if (index < 0 || GetCount() == 0) return false;
    if (index >= GetCount()) index = GetCount() - 1;
    CControlUI* c = GetItemAt(index);
    if (!c) return false;
    auto* item = static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_ILISTITEM));
    if (!item) return false;
    m_iCurSel = index;
    bool usable = c->IsVisible() && c->IsEnabled();
    if ((m_pWindow || takeFocus) && usable) c->SetFocus();
    // A disabled item refuses to mark itself; it is the current selection all the same.
    item->Select(true);
    if (m_pManager && usable) m_pManager->SendNotify(this, uinotify::kCbnItemselect, WPARAM(m_iCurSel), LPARAM(old));
    Invalidate();
    return true;
}

void CComboUI::Reindex(int from) { UiReindexListItems(*this, from); }

bool CComboUI::Add(CControlUI* control) {
    if (!control) return false;
    auto* item = static_cast<IListItemUI*>(control->GetInterface(DUI_CTR_ILISTITEM));
    if (item) {
        item->SetOwner(this);
        item->SetIndex(GetCount());
    }
    bool ok = CContainerUI::Add(control);
    if (m_pWindow && IsWindow(m_pWindow->GetHWND()) && IsWindowVisible(m_pWindow->GetHWND())) {
        // Reopen the list so that it shows the new item.
        ::SendMessageA(m_pWindow->GetHWND(), WM_CLOSE, 0, 0);
        if (m_pWindow) m_pWindow->Detach();
        OpenDropDown();
    }
    return ok;
}

bool CComboUI::AddAt(CControlUI* control, int index) {
    if (!control) return false;
    if (!CContainerUI::AddAt(control, index)) return false;
    auto* item = static_cast<IListItemUI*>(control->GetInterface(DUI_CTR_ILISTITEM));
    if (item) item->SetOwner(this);
    Reindex(index);
    if (m_iCurSel >= index) ++m_iCurSel;
    return true;
}

bool CComboUI::Remove(CControlUI* control) {
    int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index);
}

bool CComboUI::RemoveAt(int index) {
    if (!CContainerUI::RemoveAt(index)) return false;
    Reindex(index);
    m_iCurSel = UiSelectionAfterRemove(index, m_iCurSel);
    return true;
}

void CComboUI::RemoveAll() {
    m_iCurSel = -1;
    if (m_pWindow) {
        CComboWnd* w = m_pWindow;
        if (IsWindow(w->GetHWND())) ::SendMessageA(w->GetHWND(), WM_CLOSE, 0, 0);
        if (m_pWindow) m_pWindow->Detach();
    }
    CContainerUI::RemoveAll();
}

int CComboUI::FindItemContaining(const char* text) const {
    if (!text) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (strstr(GetItemAt(i)->GetText().GetData(), text)) return i;
    return -1;
}

int CComboUI::FindItemByText(const char* text) const {
    if (!text) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItemAt(i)->GetText() == text) return i;
    return -1;
}

SIZE CComboUI::EstimateSize(SIZE available) {
    (void)available;
    if (m_cxyFixed.cy != 0 || !m_pManager) return m_cxyFixed;
    const TFontInfo* f = m_pManager->GetDefaultFontInfo();
    return SIZE{m_cxyFixed.cx, (f ? f->tmHeight : 12) + 12};
}

void CComboUI::SetPos(RECT rc, bool needInvalidate) {
    // The items are laid out by the drop-down, not inside the combo.
    CControlUI::SetPos(rc, needInvalidate);
}

void CComboUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST) {
        CContainerUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            m_bFocused = event.Type == UIEVENT_SETFOCUS;
            Invalidate();
            return;
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                Activate();
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            }
            return;
        case UIEVENT_BUTTONUP:
            m_uButtonState &= ~UISTATE_CAPTURED;
            Invalidate();
            return;
        case UIEVENT_KEYDOWN:
            if (event.chKey == VK_UP)
                SelectItem(std::max(0, m_iCurSel - 1), false);
            else if (event.chKey == VK_DOWN)
                SelectItem(std::min(GetCount() - 1, m_iCurSel + 1), false);
            else if (event.chKey == VK_F4 || event.chKey == VK_RETURN)
                Activate();
            return;
        case UIEVENT_SCROLLWHEEL: {
            bool down = short(HIWORD(event.wParam)) < 0;
            int sel = m_iCurSel + (down ? 1 : -1);
            if (sel >= 0 && sel < GetCount()) SelectItem(sel);
            return;
        }
        case UIEVENT_MOUSEENTER:
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        default: break;
    }
    CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    RECT rc{};
    SIZE sz{};
    if (n == "textpadding") {
        if (UiParseRect(value, &rc)) m_rcTextPadding = rc;
    } else if (n == "normalimage")
        m_sNormalImage = value;
    else if (n == "hotimage")
        m_sHotImage = value;
    else if (n == "pushedimage")
        m_sPushedImage = value;
    else if (n == "focusedimage")
        m_sFocusedImage = value;
    else if (n == "disabledimage")
        m_sDisabledImage = value;
    else if (n == "dropbox")
        m_sDropBoxAttributes = value;
    else if (n == "dropboxsize") {
        if (UiParseSize(value, &sz)) m_szDropBox = sz;
    } else if (n == "itemfont")
        m_ListInfo.nFont = atoi(value);
    else if (n == "itemtextcolor")
        m_ListInfo.dwTextColor = UiParseColor(value);
    else if (n == "itembkcolor")
        m_ListInfo.dwBkColor = UiParseColor(value);
    else if (n == "itemselectedtextcolor")
        m_ListInfo.dwSelectedTextColor = UiParseColor(value);
    else if (n == "itemselectedbkcolor")
        m_ListInfo.dwSelectedBkColor = UiParseColor(value);
    else if (n == "itemhotbkcolor")
        m_ListInfo.dwHotBkColor = UiParseColor(value);
    else if (n == "itemtextpadding") {
        if (UiParseRect(value, &rc)) m_ListInfo.rcTextPadding = rc;
    } else if (n == "itemshowhtml")
        m_ListInfo.bShowHtml = UiParseBool(value);
    else
        CContainerUI::SetAttribute(name, value);
}

CControlUI* CComboUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    // The items are shown by the drop-down; in the combo's own window only the combo is hit.
    if (flags & UIFIND_HITTEST) return CControlUI::FindControl(proc, data, flags);
    return CContainerUI::FindControl(proc, data, flags);
}

void CComboUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) { CControlUI::DoPaint(dc, rcPaint); }

void CComboUI::PaintStatusImage(CUiCanvas* dc) {
    const CDuiString* img = &m_sNormalImage;
    if (!IsEnabled() && !m_sDisabledImage.IsEmpty())
        img = &m_sDisabledImage;
    else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty())
        img = &m_sPushedImage;
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty())
        img = &m_sHotImage;
    else if (m_bFocused && !m_sFocusedImage.IsEmpty())
        img = &m_sFocusedImage;
    if (!img->IsEmpty())
        DrawImage(dc, *img);
    else {
        // A plain arrow when the skin gives no images.
        int cx = m_rcItem.right - 9, cy = (m_rcItem.top + m_rcItem.bottom) / 2;
        for (int i = 0; i < 4; ++i)
            CRenderEngine::DrawColor(dc, RECT{cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i}, 0xFF404040);
    }
}

void CComboUI::PaintText(CUiCanvas* dc) {
    if (m_iCurSel < 0 || !m_pManager) return;
    CControlUI* c = GetItemAt(m_iCurSel);
    if (!c) return;
    RECT rc = UiDeflateRect(m_rcItem, m_rcTextPadding);
    auto* item = static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_ILISTITEM));
    if (!item) return;
    // Drawn with the combo's colours, whether or not the item is selectable; with markup
    // when its items show it.
    const DWORD color = IsEnabled() ? m_ListInfo.dwTextColor : m_ListInfo.dwDisabledTextColor;
    if (m_ListInfo.bShowHtml) {
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, m_pManager, rc, c->GetText(), color, nullptr, nullptr, links,
                                    DT_SINGLELINE | DT_VCENTER);
        return;
    }
    CRenderEngine::DrawText(dc, m_pManager, rc, c->GetText(), color, m_ListInfo.nFont, DT_SINGLELINE | DT_VCENTER);
}
