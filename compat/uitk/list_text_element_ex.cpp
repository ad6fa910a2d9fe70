/*
 * Implements a list row that owns one optional control per column and places, paints and searches
 * them itself. The controls live in a vector indexed by column, where null marks an empty cell.
 * Their rectangles come from the owning list's column data, so the row needs an owner before a
 * control can be placed, and SetPos computes the cells anew. Manager, parent and visibility are
 * passed on by hand to each control.
 */
#include "compat/uitk/list_text_element_ex.h"

#include <strings.h>

#include <string>

#include "compat/uitk/paint_manager.h"

CListTextElementUIEx::~CListTextElementUIEx() {
    for (CControlUI* c : m_aColumnControls) delete c;
}

// The first name is compared without regard to case, the other two exactly. The fallback goes
// straight to CListElementUI, past the label and text levels whose names are refused here.
LPVOID CListTextElementUIEx::GetInterface(const char* name) {
    if (strcasecmp(name, "ListTextElementUIEx") == 0) return this;
    // Code that looks for label rows must skip this one; the text-row name is not answered.
    if (strcmp(name, "ListLabelElement") == 0 || strcmp(name, "ListTextElement") == 0) return nullptr;
    return CListElementUI::GetInterface(name);
}

// Example: a column from 100 to 200, a row from 40 to 64 and a padding of 4, 2, 4, 2 give {104,
// 42, 196, 62}.
RECT CListTextElementUIEx::ColumnRect(const TListInfoUI* info, int column) const {
    const RECT& col = info->rcColumn[column];
    const RECT& inset = info->rcTextPadding;
    return RECT{col.left + inset.left, m_rcItem.top + inset.top, col.right - inset.right,
                m_rcItem.bottom - inset.bottom};
}

CControlUI* CListTextElementUIEx::GetColumnControl(int column) const {
    return column >= 0 && column < int(m_aColumnControls.size()) ? m_aColumnControls[size_t(column)] : nullptr;
}

// With no owner or a column outside the list's range it returns without taking the control, which
// then stays the caller's. Passing null empties the cell.
void CListTextElementUIEx::SetColumnControl(int column, CControlUI* control) {
    if (!m_pOwner || column < 0) return;
    const TListInfoUI* info = m_pOwner->GetListInfo();
    if (column >= info->nColumns) return;
    // Must come before the reference below is taken, as resizing can move the vector's storage.
    if (int(m_aColumnControls.size()) < info->nColumns) m_aColumnControls.resize(size_t(info->nColumns), nullptr);
    CControlUI*& slot = m_aColumnControls[size_t(column)];
    // Without this test, setting the same control again would delete it and then store the dead
    // pointer.
    if (slot == control) return;
    if (slot) {
        // The manager is told while the object still exists, before the delete.
        if (m_pManager) m_pManager->ReapObjects(slot);
        delete slot;
    }
    slot = control;
    if (!control) return;
    control->SetPos(ColumnRect(info, column), false);
    if (m_pManager)
        m_pManager->InitControls(control, this);
    else
        control->SetManager(nullptr, this, false);
    // The skin's "Default" entry for the class without "UI" ("ButtonUI" becomes "Button").
    if (m_pManager) {
        std::string cls = control->GetClass();
        // Removes each "UI", not just a trailing one: "ListTextElementUIEx" is looked up as
        // "ListTextElementEx".
        for (size_t p; (p = cls.find("UI")) != std::string::npos;) cls.erase(p, 2);
        if (const char* attrs = m_pManager->GetDefaultAttributeList(cls.c_str())) control->ApplyAttributeList(attrs);
    }
    control->SetInternVisible(IsVisible());
    Invalidate();
}

void CListTextElementUIEx::SetPos(RECT rc, bool needInvalidate) {
    CListTextElementUI::SetPos(rc, needInvalidate);
    if (!m_pOwner) return;
    const TListInfoUI* info = m_pOwner->GetListInfo();
    // Both limits are needed: the vector may be shorter than the column count, or longer if the
    // list has lost columns since.
    for (int i = 0; i < int(m_aColumnControls.size()) && i < info->nColumns; ++i)
        if (CControlUI* c = m_aColumnControls[size_t(i)]) c->SetPos(ColumnRect(info, i), false);
}

void CListTextElementUIEx::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    for (CControlUI* c : m_aColumnControls)
        if (c) c->SetManager(manager, this, init);
    CListTextElementUI::SetManager(manager, parent, init);
}

CControlUI* CListTextElementUIEx::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    // For a hit test, data must point to a POINT; a point outside the row rules out its cells too.
    if ((flags & UIFIND_HITTEST) && !PtInRect(&m_rcItem, *static_cast<POINT*>(data))) return nullptr;
    if (flags & UIFIND_ME_FIRST)
        if (CControlUI* me = CListTextElementUI::FindControl(proc, data, flags)) return me;
    // Goes from last to first because DoPaint draws in ascending order, so a later control lies on
    // top where two overlap.
    for (auto it = m_aColumnControls.rbegin(); it != m_aColumnControls.rend(); ++it)
        if (*it)
            if (CControlUI* found = (*it)->FindControl(proc, data, flags)) return found;
    return CListTextElementUI::FindControl(proc, data, flags);
}

void CListTextElementUIEx::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    CRenderClip clip(dc, m_rcPaint);
    DrawItemBk(dc, m_rcItem);
    for (CControlUI* c : m_aColumnControls)
        if (c && c->IsVisible()) c->DoPaint(dc, m_rcPaint);
}

void CListTextElementUIEx::SetVisible(bool visible) {
    CListTextElementUI::SetVisible(visible);
    // Asks IsVisible() after the base call instead of passing the argument on, since the row's
    // resulting visibility may differ from it.
    for (CControlUI* c : m_aColumnControls)
        if (c) c->SetInternVisible(IsVisible());
}

void CListTextElementUIEx::SetInternVisible(bool visible) {
    CListTextElementUI::SetInternVisible(visible);
    for (CControlUI* c : m_aColumnControls)
        if (c) c->SetInternVisible(IsVisible());
}
