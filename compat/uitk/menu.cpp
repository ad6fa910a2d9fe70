/*
 * Runs popup menus as separate windows that share one list of open menus. A root menu is built
 * from XML; a sub-menu borrows the sub-items of the item it opened from and hands them back on
 * WM_CLOSE. Pointer, click and layout events on items become broadcasts, which the open menus
 * answer by closing or, for a root menu, by posting a copy to g_hMenuOwner. A menu window must be
 * made with new, since it deletes itself in OnFinalMessage, or in Init when no window could be
 * made.
 */
#include "compat/uitk/menu.h"

#include <strings.h>

#include <algorithm>

#include "compat/uitk/paint_manager.h"

// While this is null, Receive drops item clicks and layout notices before it allocates a copy for
// them.
HWND g_hMenuOwner = nullptr;
// Travels as the LPARAM of both posted messages; the WPARAM carries the copied ContextMenuParam.
LPARAM g_lMenuOwnerParam = 0;

namespace {

// The menu object whose final message ran last (it has deleted itself).
CMenuWnd* g_pFinished = nullptr;

// Holds root menus and sub-menus in the order they were opened. Entries are raw pointers, so a
// menu has to leave this list before it is deleted.
std::vector<CMenuWnd*>& Receivers() {
    static std::vector<CMenuWnd*> receivers;
    return receivers;
}
// The menus opened without an owner item. Forwarding clicks through these alone keeps one click to
// one posted command: with a root and two sub-menus open, the broadcast reaches three windows but
// the owner hears it once.
std::vector<CMenuWnd*>& RootMenus() {
    static std::vector<CMenuWnd*> roots;
    return roots;
}

// snprintf cuts the item's name to 99 characters and a terminator. Without an item the name stays
// empty and pSender null, as for the two closing kinds.
ContextMenuParam MakeParam(HWND hwnd, WPARAM kind, CMenuElementUI* item = nullptr) {
    ContextMenuParam p;
    p.hWnd = hwnd;
    p.wParam = kind;
    if (item) {
        snprintf(p.szItemName, sizeof p.szItemName, "%s", item->GetName().GetData());
        p.pSender = item;
    }
    return p;
}

}  // namespace

CMenuUI::CMenuUI() {
    GetHeader()->SetVisible(false);
    GetList()->EnableScrollBar(false);
}

LPVOID CMenuUI::GetInterface(const char* name) {
    if (strcmp(name, "Menu") == 0) return this;
    return CListUI::GetInterface(name);
}

// Takes only controls that answer to "MenuElement"; null or any other control gives false and is
// not added. The item's own sub-items are hidden here, so they take no part in this menu until a
// sub-menu window shows them.
bool CMenuUI::Add(CControlUI* control) {
    auto* item = static_cast<CMenuElementUI*>(control ? control->GetInterface("MenuElement") : nullptr);
    if (!item) return false;
    for (int i = 0; i < item->GetCount(); ++i)
        if (item->GetItemAt(i)->GetInterface("MenuElement")) item->GetItemAt(i)->SetInternVisible(false);
    return CListUI::Add(control);
}

// Follows the same rule as Add, so an item inserted in the middle hides its sub-items too.
bool CMenuUI::AddAt(CControlUI* control, int index) {
    auto* item = static_cast<CMenuElementUI*>(control ? control->GetInterface("MenuElement") : nullptr);
    if (!item) return false;
    for (int i = 0; i < item->GetCount(); ++i)
        if (item->GetItemAt(i)->GetInterface("MenuElement")) item->GetItemAt(i)->SetInternVisible(false);
    return CListUI::AddAt(control, index);
}

// Measures the menu as a column: heights add up and the widest item sets the width. Items of 80x24
// and 120x24 with an inset of 2 on each side give 124x52. Measuring also changes the items, as
// each visible one gets the common width.
SIZE CMenuUI::EstimateSize(SIZE available) {
    int cx = 0, cy = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* c = GetItemAt(i);
        if (!c->IsVisible()) continue;
        SIZE sz = c->EstimateSize(available);
        cx = std::max<int>(cx, sz.cx);
        cy += sz.cy;
    }
    // Every item is as wide as the widest, so hot rows and sub-menu arrows line up.
    for (int i = 0; i < GetCount(); ++i)
        if (GetItemAt(i)->IsVisible()) GetItemAt(i)->SetFixedWidth(cx);
    RECT inset = GetList()->GetInset();
    return SIZE{cx + inset.left + inset.right, cy + inset.top + inset.bottom};
}

void CMenuWnd::Broadcast(const ContextMenuParam& param) {
    // A receiver may close and delete itself or others while the broadcast runs, so the loop walks
    // a copy and looks each pointer up in the live list before calling it.
    std::vector<CMenuWnd*> receivers = Receivers();
    for (auto it = receivers.rbegin(); it != receivers.rend(); ++it)
        if (std::find(Receivers().begin(), Receivers().end(), *it) != Receivers().end()) (*it)->Receive(param);
}

std::vector<CMenuWnd*> CMenuWnd::OpenMenus() { return Receivers(); }

// Kind 1 closes any menu that hears it, kind 2 only those below the given window, and kinds 3 and
// 4 are passed on by root menus.
bool CMenuWnd::Receive(const ContextMenuParam& param) {
    switch (param.wParam) {
        case 1: Close(1); break;
        case 2:
            // The walk starts at the parent, so the menu whose window is named stays open itself.
            // With A opening B and B opening C, a kind 2 naming A closes B and C, and one naming B
            // closes C alone.
            for (HWND h = GetParent(m_hWnd); h; h = GetParent(h))
                if (h == param.hWnd) {
                    Close(1);
                    break;
                }
            break;
        case 3:
        case 4:
            if (g_hMenuOwner && std::find(RootMenus().begin(), RootMenus().end(), this) != RootMenus().end()) {
                // The owner deletes the copy it receives; a copy that cannot be posted (the owner
                // is gone or its queue is full) has no owner and is freed here.
                auto* copy = new ContextMenuParam(param);
                // Posted rather than sent, so the owner's handler does not run inside the mouse or
                // layout handling that raised the broadcast.
                if (!::PostMessageA(g_hMenuOwner, param.wParam == 3 ? UIMSG_MENU_COMMAND : UIMSG_MENU_NOTIFY,
                                    reinterpret_cast<WPARAM>(copy), g_lMenuOwnerParam))
                    delete copy;
            }
            break;
        default: break;
    }
    return true;
}

// A null owner makes a root menu placed at x and y; a sub-menu ignores them and is placed beside
// its owner item. The object may already be deleted when this returns, so the caller must not rely
// on its pointer.
void CMenuWnd::Init(const char* type, CMenuElementUI* owner, const char* xml, int x, int y) {
    m_ptBase = POINT{x, y};
    m_pOwner = owner;
    // A resource number arrives as a small pointer value. 511 gives m_xmlResource 511 and an empty
    // m_xml; null counts as number 0 and leaves both empty.
    m_xmlResource = IS_INTRESOURCE(xml) ? WORD(ULONG_PTR(xml)) : 0;
    m_xml = xml && !IS_INTRESOURCE(xml) ? xml : "";
    m_type = type ? type : "";
    m_pm = std::make_unique<CPaintManagerUI>();
    // Registered before Create, because WM_CREATE already moves the focus here. The menu that
    // loses the focus must find this window among the receivers, or it would close them all.
    Receivers().push_back(this);
    if (!owner) RootMenus().push_back(this);
    // A sub-menu is parented to the window of its owner item. This builds the chain that a kind 2
    // broadcast climbs.
    HWND parent = owner && owner->GetManager() ? owner->GetManager()->GetPaintWindow() : m_hParent;
    // Cleared first because a new menu can get the same address as one that finished earlier, and
    // the comparison after Create must speak of this creation only.
    g_pFinished = nullptr;
    Create(parent, nullptr, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 0, 0);
    // Compares the pointer without reading a member, so it has to stand before the test of m_hWnd.
    if (g_pFinished == this) return;  // made and destroyed again: the object is gone
    if (!m_hWnd) {
        // No window at all: the menu still deletes itself.
        Receivers().erase(std::remove(Receivers().begin(), Receivers().end(), this), Receivers().end());
        RootMenus().erase(std::remove(RootMenus().begin(), RootMenus().end(), this), RootMenus().end());
        delete this;
        return;
    }
    // The window that opened the menu keeps its caption active.
    if (HWND top = parent ? GetAncestor(parent, GA_ROOT) : nullptr) ::SendMessageA(top, WM_NCACTIVATE, TRUE, 0);
}

// WM_CREATE builds, measures, places and shows the menu. Later messages pass the menu's own rules
// for focus, Escape and the right button before the paint manager sees them.
LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_CREATE) {
        m_pm->Init(m_hWnd);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        // The work area of the primary monitor bounds the menu, wherever its point lies.
        GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
        SIZE avail{mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top};
        RECT rc{};
        if (!m_pOwner) {
            CDialogBuilder builder;
            CMenuBuilderCallback cb;
            const char* xml = m_xmlResource ? MAKEINTRESOURCEA(m_xmlResource) : m_xml.c_str();
            CControlUI* root = builder.Create(xml, m_type.c_str(), &cb, m_pm.get());
            // A menu that does not build stays an empty window until the focus moves on.
            SIZE sz{0, 0};
            if (root) {
                m_pm->AttachDialog(root);
                // Names given through AddStringItem are hidden before the root is measured, so
                // those items add no height. They must therefore be given before Init.
                for (const std::string& name : m_hidden)
                    if (CControlUI* c = m_pm->FindControl(name.c_str())) c->SetVisible(false);
                sz = root->EstimateSize(avail);
            }
            rc = RECT{m_ptBase.x, m_ptBase.y, m_ptBase.x + sz.cx, m_ptBase.y + sz.cy};
            // A root menu that would run past the bottom opens upwards from its point: at y 1000
            // with height 200 and a work area ending at 1040, it covers 800 to 1000.
            if (rc.bottom > mi.rcWork.bottom) rc = RECT{m_ptBase.x, m_ptBase.y - sz.cy, m_ptBase.x + sz.cx, m_ptBase.y};
            // A menu wider than the room right of its point moves left to stay on the screen.
            if (rc.right > mi.rcWork.right)
                OffsetRect(&rc, std::max<int>(mi.rcWork.right - rc.right, mi.rcWork.left - rc.left), 0);
        } else {
            CPaintManagerUI* ownerPm = m_pOwner->GetManager();
            m_pm->SetResourceParent(ownerPm);
            m_pLayout = new CMenuUI;
            if (const char* defaults = ownerPm->GetDefaultAttributeList("Menu"))
                m_pLayout->ApplyAttributeList(defaults);
            // Set after the default attribute list, so these three values win over the ones in
            // that list.
            m_pLayout->SetBkColor(0xFFFFFFFF);
            m_pLayout->SetBorderColor(0xFF85E4FF);
            m_pLayout->SetBorderSize(0);
            m_pLayout->GetList()->SetAutoDestroy(false);  // the sub-items are borrowed
            // Sub-items are laid out as the items of the menu they belong to.
            if (IListOwnerUI* parentList = m_pOwner->GetOwner()) {
                const TListInfoUI* from = parentList->GetListInfo();
                TListInfoUI* to = m_pLayout->GetListInfo();
                to->rcTextPadding = from->rcTextPadding;
                to->nFont = from->nFont;
                to->uTextStyle = from->uTextStyle;
            }
            int cx = 0, cy = 0;
            for (int i = 0; i < m_pOwner->GetCount(); ++i) {
                CControlUI* c = m_pOwner->GetItemAt(i);
                if (!c->GetInterface("MenuElement")) continue;
                // Undoes the hiding done when the owner item was added to its menu. The Add that
                // follows hides the level below this item, not the item itself.
                c->SetInternVisible(true);
                m_pLayout->Add(c);
                SIZE sz = c->EstimateSize(avail);
                cx = std::max<int>(cx, sz.cx);
                cy += sz.cy;
            }
            // Every row is as wide as the widest, as in a root menu: a short row takes the
            // pointer anywhere across the menu, not only over its own text.
            for (int i = 0; i < m_pLayout->GetCount(); ++i) m_pLayout->GetItemAt(i)->SetFixedWidth(cx);
            m_pm->AttachDialog(m_pLayout);
            cx += 4;
            cy += 4;
            RECT item = m_pOwner->GetPos();
            RECT parentRc{};
            GetWindowRect(ownerPm->GetPaintWindow(), &parentRc);
            // The sub-menu starts at the parent's right edge, level with its item. With a parent
            // from 500 to 700, a width of 124 and a work area ending at 800, 700 to 824 does not
            // fit; shifting by 324 gives 376 to 500, against the parent's left edge.
            rc = RECT{parentRc.right, parentRc.top + item.top, parentRc.right + cx, parentRc.top + item.top + cy};
            // Turned to the left or upwards at the edges of the work area.
            if (rc.right > mi.rcWork.right) OffsetRect(&rc, -(cx + (parentRc.right - parentRc.left)), 0);
            // Moved up by the overhang alone, not flipped as a root menu is: a bottom of 1100
            // against 1040 moves it up 60.
            if (rc.bottom > mi.rcWork.bottom) OffsetRect(&rc, 0, -(rc.bottom - mi.rcWork.bottom));
        }
        // The window was created with no size and hidden, so this call gives it its place and
        // shows it.
        SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_SHOWWINDOW | SWP_NOZORDER);
        ::SetFocus(m_hWnd);
        return 0;
    }
    // wParam names the window that gets the focus. Moving between open menus keeps them all;
    // moving anywhere else closes the whole set through a kind 1 broadcast.
    if (uMsg == WM_KILLFOCUS) {
        HWND to = reinterpret_cast<HWND>(wParam);
        bool toMenu = false;
        for (CMenuWnd* m : Receivers()) toMenu = toMenu || m->GetHWND() == to;
        if (!toMenu) {
            Broadcast(MakeParam(m_hWnd, 1));
            return 0;
        }
    }
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Close(1);
        return 0;
    }
    // Right-button messages end here, so the paint manager raises no context menu event for items.
    if (uMsg == WM_CONTEXTMENU || uMsg == WM_RBUTTONDOWN || uMsg == WM_RBUTTONUP || uMsg == WM_RBUTTONDBLCLK) return 0;
    LRESULT res = 0;
    // On WM_CLOSE the manager comes first on purpose: it delivers a pending button-up and
    // mouse-leave while the borrowed items still belong to this window, then returns false so that
    // the hand-back below runs.
    if (m_pm && m_pm->MessageHandler(uMsg, wParam, lParam, res)) return res;
    if (uMsg == WM_CLOSE && m_pOwner) {
        // The menu this one came from takes the keyboard back while it stays open, so that
        // it closes on the next Escape or when the focus moves on.
        HWND from = m_pOwner->GetManager() ? m_pOwner->GetManager()->GetPaintWindow() : nullptr;
        const bool giveFocusBack =
            ::GetFocus() == m_hWnd && from &&
            std::any_of(Receivers().begin(), Receivers().end(), [from](CMenuWnd* m) { return m->GetHWND() == from; });
        // The borrowed sub-items go back to the owner item's menu.
        if (m_pLayout) m_pLayout->GetList()->RemoveAll();
        CMenuElementUI* owner = m_pOwner;
        // Lets the item open its sub-menu again, since CreateMenuWnd does nothing while this
        // pointer is set.
        owner->m_pWindow = nullptr;
        owner->SetManager(owner->GetManager(), owner->GetParent(), false);
        for (int i = 0; i < owner->GetCount(); ++i) {
            // Attaching the layout pointed the items at this window's manager, which is destroyed
            // with this object. They must go back to the owner's manager before that.
            owner->GetItemAt(i)->SetManager(owner->GetManager(), owner, false);
            owner->GetItemAt(i)->SetInternVisible(false);
        }
        // Marks the hand-back as done, so OnFinalMessage does not repeat it.
        m_pOwner = nullptr;
        if (giveFocusBack) ::SetFocus(from);
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Leaves both lists before the delete, so a broadcast still running finds this menu gone and skips
// it.
void CMenuWnd::OnFinalMessage(HWND hWnd) {
    (void)hWnd;
    g_pFinished = this;
    Receivers().erase(std::remove(Receivers().begin(), Receivers().end(), this), Receivers().end());
    RootMenus().erase(std::remove(RootMenus().begin(), RootMenus().end(), this), RootMenus().end());
    // Still set only when the window went away without the hand-back in WM_CLOSE; the items are
    // returned here instead.
    if (m_pOwner) {
        m_pOwner->m_pWindow = nullptr;
        if (m_pLayout) m_pLayout->GetList()->RemoveAll();
        for (int i = 0; i < m_pOwner->GetCount(); ++i)
            m_pOwner->GetItemAt(i)->SetManager(m_pOwner->GetManager(), m_pOwner, false);
    }
    delete this;
}

// The fixed height of 24 replaces the measured one in EstimateSize; a height of 0 makes the item
// as high as its content.
CMenuElementUI::CMenuElementUI() {
    m_cxyFixed.cy = 24;
    m_bMouseChildEnabled = false;
}

LPVOID CMenuElementUI::GetInterface(const char* name) {
    if (strcmp(name, "MenuElement") == 0) return this;
    return CListContainerElementUI::GetInterface(name);
}

// Counts only children that are menu items themselves, so labels or icons placed in a row do not
// make it a sub-menu.
bool CMenuElementUI::HasSubItems() const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItemAt(i)->GetInterface("MenuElement")) return true;
    return false;
}

void CMenuElementUI::SetSubItemsVisible(bool visible) {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItemAt(i)->GetInterface("MenuElement")) GetItemAt(i)->SetVisible(visible);
}

void CMenuElementUI::CreateMenuWnd() {
    if (m_pWindow || !m_pManager) return;
    m_pWindow = new CMenuWnd(m_pManager->GetPaintWindow());
    // Closes sub-menus already open below this window, such as a neighbour item's. The new menu
    // joins the receivers only in Init, so this broadcast does not reach it.
    CMenuWnd::Broadcast(MakeParam(m_pManager->GetPaintWindow(), 2));
    m_pWindow->Init(nullptr, this, "", 0, 0);
}

bool CMenuElementUI::Activate() {
    if (!CControlUI::Activate()) return false;
    Select();
    if (HasSubItems()) {
        SetSubItemsVisible(true);
        CreateMenuWnd();
    } else {
        CMenuWnd::Broadcast(MakeParam(m_pManager ? m_pManager->GetPaintWindow() : nullptr, 1));
    }
    return true;
}

void CMenuElementUI::DoEvent(TEventUI& event) {
    HWND own = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    switch (event.Type) {
        case UIEVENT_MOUSEENTER:
            CListContainerElementUI::DoEvent(event);
            // The sub-menu of this item is already open; going on would send a kind 2 that closes
            // it.
            if (m_pWindow) return;
            if (HasSubItems()) {
                SetSubItemsVisible(true);
                if (m_pOwner) m_pOwner->SelectItem(GetIndex());
                CreateMenuWnd();
            } else {
                CMenuWnd::Broadcast(MakeParam(own, 2));
                if (m_pOwner) m_pOwner->SelectItem(GetIndex());
            }
            return;
        case UIEVENT_BUTTONDOWN:
            if (!IsEnabled() || m_pWindow) return;
            if (HasSubItems()) {
                SetSubItemsVisible(true);
                CreateMenuWnd();
            } else {
                // Closing on the press does not lose the click. If the window closes before the
                // button is released, the manager's WM_CLOSE branch sends the button-up to the
                // pressed item, which then broadcasts kind 3.
                CMenuWnd::Broadcast(MakeParam(own, 1));
            }
            return;
        case UIEVENT_BUTTONUP:
            if (IsEnabled() && !m_pWindow && !HasSubItems()) CMenuWnd::Broadcast(MakeParam(own, 3, this));
            return;
        default: break;
    }
    CListContainerElementUI::DoEvent(event);
}

SIZE CMenuElementUI::EstimateSize(SIZE available) {
    HWND own = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    // Sent on each measurement, so the menu owner can get several notices for the same item.
    CMenuWnd::Broadcast(MakeParam(own, 4, this));
    int cx = 0, cy = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* c = GetItemAt(i);
        // Floating children (an item's icon) sit over the item and take no room of their own.
        if (!c->IsVisible() || c->IsFloat() || c->GetInterface("MenuElement")) continue;
        SIZE sz = c->EstimateSize(available);
        cx = std::max<int>(cx, sz.cx);
        cy += sz.cy;
    }
    // Used when no child gave a height. A text 60 wide with side paddings of 4 makes the row 60 +
    // 4 + 4 + 8 + 16 = 92 wide.
    if (cy == 0 && m_pOwner && m_pManager) {
        TListInfoUI* info = m_pOwner->GetListInfo();
        SIZE text = CRenderEngine::GetTextSize(m_pManager, m_sText, info->nFont, DT_SINGLELINE);
        // The text starts 8 pixels in (DrawItemText); the right end keeps room for the
        // sub-menu arrow.
        cx = text.cx + info->rcTextPadding.left + info->rcTextPadding.right + 8 + 16;
        cy = text.cy + info->rcTextPadding.top + info->rcTextPadding.bottom;
    }
    // The fixed height replaces the measured one, while the fixed width is only a minimum: a
    // measured 92 stays 92 with a fixed width of 80 and becomes 120 with one of 120.
    if (m_cxyFixed.cy != 0) cy = m_cxyFixed.cy;
    if (m_cxyFixed.cx != 0) cx = std::max<int>(cx, m_cxyFixed.cx);
    return SIZE{cx, cy};
}

void CMenuElementUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    if (!HasSubItems()) {
        CListContainerElementUI::DoPaint(dc, rcPaint);
    } else {
        // The sub-items are drawn by their own menu only: while it is open they carry its
        // positions, which mean nothing in this window.
        DrawItemBk(dc);
        CRenderClip own(dc, m_rcPaint);
        CControlUI::DoPaint(dc, rcPaint);
        for (int i = 0; i < GetCount(); ++i) {
            CControlUI* c = GetItemAt(i);
            RECT pos = c->GetPos(), r{};
            if (!c->IsVisible() || c->GetInterface("MenuElement") || !IntersectRect(&r, &m_rcPaint, &pos)) continue;
            c->DoPaint(dc, m_rcPaint);
        }
    }
    CRenderClip clip(dc, m_rcPaint);
    DrawItemText(dc, m_rcItem);
    if (HasSubItems()) {
        // The arrow is four columns, each one pixel wide, with heights 7, 5, 3 and 1, so it points
        // right. In a row ending at 200 they stand at 189 to 192.
        int cx = m_rcItem.right - 8, cy = (m_rcItem.top + m_rcItem.bottom) / 2;
        for (int i = 0; i < 4; ++i)
            CRenderEngine::DrawColor(dc, RECT{cx - 3 + i, cy - 3 + i, cx - 2 + i, cy + 4 - i}, 0xFF404040);
    }
}

void CMenuElementUI::DrawItemText(CUiCanvas* dc, const RECT& rcItem) {
    if (m_sText.IsEmpty() || !m_pOwner || !m_pManager) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    // Disabled wins over selected, so a disabled item under the pointer keeps its disabled colour.
    DWORD color = !IsEnabled()  ? info->dwDisabledTextColor
                  : m_bSelected ? info->dwSelectedTextColor
                                : info->dwTextColor;
    RECT rc = rcItem;
    rc.left += info->rcTextPadding.left + 8;
    rc.right -= info->rcTextPadding.right;
    rc.top += info->rcTextPadding.top;
    rc.bottom -= info->rcTextPadding.bottom;
    CRenderEngine::DrawText(dc, m_pManager, rc, m_sText, color, info->nFont,
                            DT_SINGLELINE | DT_VCENTER | info->uTextStyle);
}

void CMenuElementUI::SetAttribute(const char* name, const char* value) {
    if (strcmp(name, "text") == 0)
        SetText(value);
    else
        CListContainerElementUI::SetAttribute(name, value);
}

// Tag names match without regard to case, unlike the interface names, which are compared exactly.
CControlUI* CMenuBuilderCallback::CreateControl(const char* className) {
    if (strcasecmp(className, "Menu") == 0) return new CMenuUI;
    if (strcasecmp(className, "MenuElement") == 0) return new CMenuElementUI;
    return nullptr;
}
