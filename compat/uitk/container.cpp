#include "compat/uitk/container.h"

#include <algorithm>
#include <cstdint>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

CContainerUI::CContainerUI() { m_sClassChain = CDuiString("CContainerUI -> ") + m_sClassChain.GetData(); }

CContainerUI::~CContainerUI() {
    m_bDelayedDestroy = false;
    RemoveAll();
}

LPVOID CContainerUI::GetInterface(const char* name) {
    if (strcmp(name, DUI_CTR_ICONTAINER) == 0) return static_cast<IContainerUI*>(this);
    if (strcmp(name, DUI_CTR_CONTAINER) == 0) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const { return static_cast<CControlUI*>(m_items.GetAt(index)); }
int CContainerUI::GetItemIndex(CControlUI* control) const { return m_items.Find(control); }

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    int at = m_items.Find(control);
    if (at < 0 || index < 0 || index >= ChildCount()) return false;
    m_items.Remove(at);
    m_items.InsertAt(index, control);
    NeedUpdate();
    return true;
}

bool CContainerUI::Add(CControlUI* control) {
    if (!control) return false;
    if (m_pManager) m_pManager->InitControls(control, this);
    if (IsVisible())
        NeedUpdate();
    else
        control->SetInternVisible(false);
    return m_items.Add(control);
}

bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (!control) return false;
    if (m_pManager) m_pManager->InitControls(control, this);
    if (IsVisible())
        NeedUpdate();
    else
        control->SetInternVisible(false);
    return m_items.InsertAt(index, control);
}

bool CContainerUI::Remove(CControlUI* control) {
    int at = m_items.Find(control);
    if (at < 0) return false;
    return RemoveAt(at);
}

bool CContainerUI::RemoveAt(int index) {
    CControlUI* c = Child(index);
    if (!c) return false;
    m_items.Remove(index);
    if (m_bAutoDestroy) {
        if (m_bDelayedDestroy && m_pManager)
            m_pManager->AddDelayedCleanup(c);
        else
            delete c;
    }
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    for (int i = 0; m_bAutoDestroy && i < m_items.GetSize(); ++i) {
        CControlUI* c = Child(i);
        if (m_bDelayedDestroy && m_pManager)
            m_pManager->AddDelayedCleanup(c);
        else
            delete c;
    }
    m_items.Empty();
    m_iScrollY = 0;
    NeedUpdate();
}

void CContainerUI::ReloadLangText() {
    CControlUI::ReloadLangText();
    for (int i = 0; i < ChildCount(); ++i) Child(i)->ReloadLangText();
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bVScroll && m_iScrollRange > 0) {
        int before = m_iScrollY;
        if (short(HIWORD(event.wParam)) > 0)
            LineUp();
        else
            LineDown();
        if (before != m_iScrollY) {
            if (m_pManager) m_pManager->SendNotify(this, uinotify::kScrnScroll);
            return;
        }
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    CControlUI::SetVisible(visible);
    for (int i = 0; i < ChildCount(); ++i) Child(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    for (int i = 0; i < ChildCount(); ++i) Child(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    for (int i = 0; i < ChildCount(); ++i) Child(i)->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) && !PtInRect(&m_rcItem, *static_cast<POINT*>(data))) return nullptr;
    if ((flags & UIFIND_HITTEST) && !m_bMouseEnabled && !m_bMouseChildEnabled) return nullptr;
    CControlUI* result = nullptr;
    if (flags & UIFIND_ME_FIRST) {
        if (!(flags & UIFIND_HITTEST) || m_bMouseEnabled) result = proc(this, data);
        if (result) return result;
    }
    if ((flags & UIFIND_HITTEST) && !m_bMouseChildEnabled) {
        return (flags & UIFIND_ME_FIRST) ? nullptr : (m_bMouseEnabled ? proc(this, data) : nullptr);
    }
    RECT rc = m_rcItem;
    rc = InnerRect();
    // The order in which children are asked; the TV wall body asks its marked pane first.
    std::vector<CControlUI*> order;
    CControlUI* marked = nullptr;
    bool wall = strcmp(GetClass(), "TVWallBodyUI") == 0;
    int n = ChildCount();
    for (int k = 0; k < n; ++k) {
        CControlUI* c = Child((flags & UIFIND_TOP_FIRST) ? n - 1 - k : k);
        if (wall && c->IsHitFirst()) {
            if (marked) order.push_back(marked);
            marked = c;
        } else {
            order.push_back(c);
        }
    }
    if (marked) order.insert(order.begin(), marked);
    for (CControlUI* c : order) {
        result = c->FindControl(proc, data, flags);
        if (!result) continue;
        if ((flags & UIFIND_HITTEST) && !result->IsFloat() && !PtInRect(&rc, *static_cast<POINT*>(data))) continue;
        return result;
    }
    if (!(flags & UIFIND_ME_FIRST) && (!(flags & UIFIND_HITTEST) || m_bMouseEnabled)) result = proc(this, data);
    return result;
}

CControlUI* CContainerUI::FindSubControl(const char* name) {
    return m_pManager ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

void CContainerUI::SetScrollPos(SIZE pos) {
    int y = std::clamp<int>(pos.cy, 0, std::max(0, m_iScrollRange));
    if (y == m_iScrollY) return;
    m_iScrollY = y;
    SetPos(m_rcItem);
    Invalidate();
}

void CContainerUI::ProcessScrollBar(const RECT& rc, int contentHeight) {
    int view = rc.bottom - rc.top - m_rcInset.top - m_rcInset.bottom;
    m_iScrollRange = m_bVScroll ? std::max(0, contentHeight - view) : 0;
    m_iScrollY = std::clamp(m_iScrollY, 0, m_iScrollRange);
}

void CContainerUI::SetFloatPos(int index) {
    CControlUI* c = Child(index);
    if (!c) return;
    SIZE xy = c->GetFixedXY();
    SIZE sz{c->GetFixedWidth(), c->GetFixedHeight()};
    RECT rc{m_rcItem.left + xy.cx, m_rcItem.top + xy.cy, m_rcItem.left + xy.cx + sz.cx, m_rcItem.top + xy.cy + sz.cy};
    c->SetPos(rc, false);
}

void CContainerUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    if (m_items.IsEmpty()) return;
    rc = InnerRect();
    for (int i = 0; i < ChildCount(); ++i) {
        CControlUI* c = Child(i);
        if (!c->IsVisible()) continue;
        if (c->IsFloat())
            SetFloatPos(i);
        else
            c->SetPos(rc, false);
    }
}

void CContainerUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    RECT rcTemp{};
    if (!IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return;
    CRenderClip clip(dc, rcTemp);
    CControlUI::DoPaint(dc, rcPaint);
    RECT inner = InnerRect();
    for (int i = 0; i < ChildCount(); ++i) {
        CControlUI* c = Child(i);
        if (!c->IsVisible()) continue;
        RECT pos = c->GetPos();
        RECT r{};
        if (!IntersectRect(&r, &rcPaint, &pos)) continue;
        if (c->IsFloat()) {
            c->DoPaint(dc, rcPaint);
        } else {
            RECT childPaint{};
            if (!IntersectRect(&childPaint, &rcTemp, &inner)) continue;
            CRenderClip childClip(dc, inner);
            c->DoPaint(dc, childPaint);
        }
    }
    if (m_bVScroll && m_iScrollRange > 0) {
        int view = inner.bottom - inner.top;
        int total = view + m_iScrollRange;
        int thumbH = std::max(16, view * view / std::max(1, total));
        int thumbY = inner.top + (view - thumbH) * m_iScrollY / std::max(1, m_iScrollRange);
        CRenderEngine::DrawColor(dc, RECT{inner.right - 6, thumbY, inner.right - 1, thumbY + thumbH},
                                 m_dwScrollThumbColor);
    }
}

void CContainerUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    RECT rc{};
    if (n == "inset") {
        if (UiParseRect(value, &rc)) SetInset(rc);
    } else if (n == "mousechild")
        SetMouseChildEnabled(UiParseBool(value));
    else if (n == "vscrollbar")
        EnableScrollBar(UiParseBool(value));
    else if (n == "childpadding")
        SetChildPadding(atoi(value));
    else if (n == "autodestroy")
        SetAutoDestroy(UiParseBool(value));
    else if (n == "delayeddestroy")
        SetDelayedDestroy(UiParseBool(value));
    else if (n == "scrollthumbcolor")
        m_dwScrollThumbColor = UiParseColor(value);
    else
        CControlUI::SetAttribute(name, value);
}

LPVOID CVerticalLayoutUI::GetInterface(const char* name) {
    if (strcmp(name, "VerticalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

namespace {

// The share of the free space for children without a fixed size along the layout axis.
struct AxisPlan {
    int adjustables = 0;
    int fixed = 0;
    int visible = 0;
    int each = 0;      // the room of each adjustable child
    int leftover = 0;  // what the last adjustable child gets on top

    // Counts a child laid out along the axis (visible and not floating ones only).
    void Add(CControlUI* c, bool vertical, SIZE available) {
        if (!c->IsVisible() || c->IsFloat()) return;
        ++visible;
        SIZE sz = c->EstimateSize(available);
        RECT pad = c->GetPadding();
        int along = vertical ? sz.cy : sz.cx;
        if (along == 0)
            ++adjustables;
        else if (vertical)
            fixed += std::clamp<int>(along, c->GetMinHeight(), c->GetMaxHeight());
        else
            fixed += std::clamp<int>(along, c->GetMinWidth(), c->GetMaxWidth());
        fixed += vertical ? pad.top + pad.bottom : pad.left + pad.right;
    }
    // Adds the paddings between the children and shares out the room left of length.
    void Share(int length, int childPadding) {
        fixed += std::max(0, visible - 1) * childPadding;
        each = adjustables > 0 ? std::max(0, length - fixed) / adjustables : 0;
        leftover = adjustables > 0 ? std::max(0, length - fixed) - each * adjustables : 0;
    }
};

}  // namespace

void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    rc = InnerRect();
    if (m_bVScroll && m_iScrollRange > 0) rc.right -= 6;
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    AxisPlan plan;
    for (int i = 0; i < ChildCount(); ++i) plan.Add(Child(i), true, SIZE{width, height});
    plan.Share(height, m_iChildPadding);
    int y = rc.top - m_iScrollY;
    int content = 0;
    int adjustSeen = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        CControlUI* c = Child(i);
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        RECT pad = c->GetPadding();
        SIZE sz = c->EstimateSize(SIZE{width, height});
        int h = sz.cy;
        if (h == 0) {
            h = plan.each + (++adjustSeen == plan.adjustables ? plan.leftover : 0);
            h = std::clamp(h, c->GetMinHeight(), c->GetMaxHeight());
        } else {
            h = std::clamp<int>(h, c->GetMinHeight(), c->GetMaxHeight());
        }
        int w = sz.cx == 0 ? width - pad.left - pad.right : std::clamp<int>(sz.cx, c->GetMinWidth(), c->GetMaxWidth());
        w = std::min<int>(w, width - pad.left - pad.right);
        y += pad.top;
        c->SetPos(RECT{rc.left + pad.left, y, rc.left + pad.left + w, y + h}, false);
        y += h + pad.bottom + m_iChildPadding;
        content += h + pad.top + pad.bottom + m_iChildPadding;
    }
    if (plan.visible > 0) content -= m_iChildPadding;
    int oldRange = m_iScrollRange;
    ProcessScrollBar(m_rcItem, content);
    if (m_bVScroll && (oldRange == 0) != (m_iScrollRange == 0)) SetPos(m_rcItem, false);
}

LPVOID CHorizontalLayoutUI::GetInterface(const char* name) {
    if (strcmp(name, "HorizontalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    rc = InnerRect();
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    AxisPlan plan;
    for (int i = 0; i < ChildCount(); ++i) plan.Add(Child(i), false, SIZE{width, height});
    plan.Share(width, m_iChildPadding);
    // Children of a fixed width that name a minimum width below it give way when the row is too
    // narrow for them all: each gives its share of the shortfall, in proportion to what it can
    // give. The others keep their width.
    int shortfall = plan.fixed - width, give = 0;
    auto canGive = [&](CControlUI* c) {
        if (!c->IsVisible() || c->IsFloat() || c->GetMinWidth() <= 0) return 0;
        const int w = c->EstimateSize(SIZE{width, height}).cx;
        return w == 0 ? 0 : std::max(0, std::min(w, c->GetMaxWidth()) - c->GetMinWidth());
    };
    if (shortfall > 0)
        for (int i = 0; i < ChildCount(); ++i) give += canGive(Child(i));
    shortfall = std::min(std::max(shortfall, 0), give);
    int given = 0, giveSeen = 0;
    int x = rc.left;
    int adjustSeen = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        CControlUI* c = Child(i);
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        RECT pad = c->GetPadding();
        SIZE sz = c->EstimateSize(SIZE{width, height});
        int w = sz.cx;
        if (w == 0)
            w = std::clamp(plan.each + (++adjustSeen == plan.adjustables ? plan.leftover : 0), c->GetMinWidth(),
                           c->GetMaxWidth());
        else
            w = std::clamp<int>(w, c->GetMinWidth(), c->GetMaxWidth());
        if (const int own = sz.cx != 0 && shortfall > 0 ? canGive(c) : 0; own > 0) {
            giveSeen += own;
            // Rounded on the running totals, so the shares add up to the shortfall.
            const int due = int(int64_t(shortfall) * giveSeen / give);
            w -= due - given;
            given = due;
        }
        int h =
            sz.cy == 0 ? height - pad.top - pad.bottom : std::clamp<int>(sz.cy, c->GetMinHeight(), c->GetMaxHeight());
        h = std::min<int>(h, height - pad.top - pad.bottom);
        int top = rc.top + pad.top + (height - pad.top - pad.bottom - h) / 2;
        if (sz.cy == 0) top = rc.top + pad.top;
        x += pad.left;
        c->SetPos(RECT{x, top, x + w, top + h}, false);
        x += w + pad.right + m_iChildPadding;
    }
}

LPVOID CTileLayoutUI::GetInterface(const char* name) {
    if (strcmp(name, "TileLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CTileLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    rc = InnerRect();
    int cols = m_nColumns;
    if (m_szItem.cx > 0)
        cols = std::max(1, int((rc.right - rc.left + m_iChildPadding) / (m_szItem.cx + m_iChildPadding)));
    int visible = 0;
    for (int i = 0; i < ChildCount(); ++i)
        if (Child(i)->IsVisible() && !Child(i)->IsFloat()) ++visible;
    int rows = std::max(1, (visible + cols - 1) / cols);
    int cellW = m_szItem.cx > 0 ? int(m_szItem.cx) : (int(rc.right - rc.left) - (cols - 1) * m_iChildPadding) / cols;
    int cellH = m_szItem.cy > 0 ? int(m_szItem.cy) : (int(rc.bottom - rc.top) - (rows - 1) * m_iChildPadding) / rows;
    int k = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        CControlUI* c = Child(i);
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        int col = k % cols, row = k / cols;
        int x = rc.left + col * (cellW + m_iChildPadding);
        int y = rc.top + row * (cellH + m_iChildPadding) - m_iScrollY;
        RECT pad = c->GetPadding();
        c->SetPos(RECT{x + pad.left, y + pad.top, x + cellW - pad.right, y + cellH - pad.bottom}, false);
        ++k;
    }
    ProcessScrollBar(m_rcItem, rows * (cellH + m_iChildPadding) - m_iChildPadding);
}

void CTileLayoutUI::SetAttribute(const char* name, const char* value) {
    SIZE sz{};
    if (strcmp(name, "columns") == 0)
        SetColumns(atoi(value));
    else if (strcmp(name, "itemsize") == 0) {
        if (UiParseSize(value, &sz)) SetItemSize(sz);
    } else
        CContainerUI::SetAttribute(name, value);
}

LPVOID CTabLayoutUI::GetInterface(const char* name) {
    if (strcmp(name, "TabLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) {
    bool ok = CContainerUI::Add(control);
    if (!ok) return ok;
    if (m_iCurSel == -1 && control->IsVisible())
        m_iCurSel = GetItemIndex(control);
    else
        control->SetVisible(false);
    return ok;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    bool ok = CContainerUI::AddAt(control, index);
    if (!ok) return ok;
    if (m_iCurSel == -1 && control->IsVisible())
        m_iCurSel = GetItemIndex(control);
    else if (m_iCurSel != -1 && index <= m_iCurSel)
        ++m_iCurSel, control->SetVisible(false);
    else
        control->SetVisible(false);
    return ok;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
    int index = GetItemIndex(control);
    bool ok = CContainerUI::Remove(control);
    if (!ok) return false;
    if (m_iCurSel == index) {
        m_iCurSel = -1;
        if (ChildCount() > 0) SelectItem(std::min(index, ChildCount() - 1));
    } else if (m_iCurSel > index) {
        --m_iCurSel;
    }
    return ok;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= ChildCount()) return false;
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    m_iCurSel = index;
    for (int i = 0; i < ChildCount(); ++i) Child(i)->SetVisible(i == index);
    NeedParentUpdate();
    // The focus stays where it is (the option or button that chose the page keeps the keys
    // and the next Tab goes on from it); a focused control on the page now hidden has let it
    // go with its visibility.
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kTbnTabselect, WPARAM(m_iCurSel), LPARAM(old));
    return true;
}

void CTabLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    rc = InnerRect();
    for (int i = 0; i < ChildCount(); ++i) {
        CControlUI* c = Child(i);
        if (!c->IsVisible()) continue;
        if (c->IsFloat())
            SetFloatPos(i);
        else
            c->SetPos(rc, false);
    }
}

void CTabLayoutUI::SetAttribute(const char* name, const char* value) {
    if (strcmp(name, "selectedid") == 0)
        SelectItem(atoi(value));
    else
        CContainerUI::SetAttribute(name, value);
}
