/*
 * Builds a scrolling list from two children, a header and a body that holds the rows, and passes
 * row calls on to the body. The list keeps the selected index and one shared block of colours,
 * images and column rectangles, which rows read through their owner when they measure and paint.
 * Rows handle clicks and hover themselves and hand other events up to the list, which turns keys
 * into selection and the wheel into scrolling. Column rectangles are copied from the header in
 * SetPos, so layout has to run before rows paint in columns. Adding, moving or removing rows must
 * also renumber them, since each row stores its index.
 */
#include "compat/uitk/list.h"

#include <algorithm>

#include "compat/uitk/paint_manager.h"
#include "compat/uitk/notify_types.h"

void CListBodyUI::DoEvent(TEventUI& event) {
    // With nothing to scroll, the body leaves the wheel to its owner.
    if (event.Type == UIEVENT_SCROLLWHEEL && m_iScrollRange == 0 && m_pOwner) {
        m_pOwner->DoEvent(event);
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

CListUI::CListUI() {
    m_pList = new CListBodyUI(this);
    m_pHeader = new CListHeaderUI;
    // The base Add is named on purpose: CListUI::Add would refuse this header and would try to put
    // the body into itself. The header goes first so that it has index 0.
    CVerticalLayoutUI::Add(m_pHeader);
    CVerticalLayoutUI::Add(m_pList);
    m_sClassChain = CDuiString("CListUI -> ") + m_sClassChain.GetData();
}

LPVOID CListUI::GetInterface(const char* name) {
    if (strcmp(name, "List") == 0) return static_cast<CListUI*>(this);
    // The result is an untyped pointer, so the cast must pick the right base subobject here;
    // callers must cast back to exactly IListOwnerUI.
    if (strcmp(name, DUI_CTR_ILISTOWNER) == 0) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(name);
}

CControlUI* CListUI::GetItemAt(int index) const { return m_pList->GetItemAt(index); }
int CListUI::GetItemIndex(CControlUI* control) const {
    // A header is counted among the list's own children, while other controls are counted among
    // the body's rows.
    if (control && control->GetInterface("ListHeader")) return CVerticalLayoutUI::GetItemIndex(control);
    return m_pList->GetItemIndex(control);
}
int CListUI::GetCount() const { return m_pList->GetCount(); }

// Renumbers from the first row whose place changed. Children without the list item interface hold
// a place in the count but store no index; a negative start is raised to 0.
void UiReindexListItems(CContainerUI& items, int from) {
    for (int i = std::max(0, from); i < items.GetCount(); ++i) {
        auto* item = static_cast<IListItemUI*>(items.GetItemAt(i)->GetInterface(DUI_CTR_ILISTITEM));
        if (item) item->SetIndex(i);
    }
}

// With row 5 selected, removing 2 gives 4, removing 7 leaves 5 and removing 5 gives -1. A
// selection of -1 stays -1.
int UiSelectionAfterRemove(int removed, int selected) {
    if (removed == selected) return -1;
    return removed < selected ? selected - 1 : selected;
}

void CListUI::Reindex(int from) { UiReindexListItems(*m_pList, from); }

bool CListUI::SetItemIndex(CControlUI* control, int index) {
    int old = m_pList->GetItemIndex(control);
    if (old < 0 || !m_pList->SetItemIndex(control, index)) return false;
    // Rows between the two places shift as well, so numbering restarts at the lower one: moving 5
    // to 2 or 2 to 5 both start at 2.
    Reindex(std::min(old, index));
    if (m_iCurSel == old) m_iCurSel = index;
    return true;
}

// Sorts the control by the interface it answers to: a header replaces the default one, a header
// item goes into the header, and the rest become body rows.
bool CListUI::Add(CControlUI* control) {
    if (!control) return false;
    if (control->GetInterface("ListHeader")) {
        // A header is accepted only while the present one is empty; after that another one is
        // refused.
        if (m_pHeader != control && m_pHeader->GetCount() == 0) {
            // The empty default header gives way to the skin's own (always at index 0).
            if (CContainerUI::GetItemAt(0) == m_pHeader) CContainerUI::RemoveAt(0);
            m_pHeader = static_cast<CListHeaderUI*>(control);
            return CVerticalLayoutUI::AddAt(control, 0);
        }
        return false;
    }
    if (control->GetInterface("ListHeaderItem")) return m_pHeader->Add(control);
    auto* item = static_cast<IListItemUI*>(control->GetInterface(DUI_CTR_ILISTITEM));
    if (item) {
        item->SetOwner(this);
        // Taken before the row goes in, so the count equals its future index: with 3 rows present
        // the new one gets 3.
        item->SetIndex(GetCount());
    }
    return m_pList->Add(control);
}

bool CListUI::AddAt(CControlUI* control, int index) {
    if (!control) return false;
    // Header parts take the normal route and the index is ignored.
    if (control->GetInterface("ListHeader") || control->GetInterface("ListHeaderItem")) return Add(control);
    // Inserting first means a refused control changes no owner, number or selection.
    if (!m_pList->AddAt(control, index)) return false;
    auto* item = static_cast<IListItemUI*>(control->GetInterface(DUI_CTR_ILISTITEM));
    if (item) item->SetOwner(this);
    Reindex(index);
    // Keeps the same row selected: with 3 selected, inserting at 3 moves the selection to 4 and
    // inserting at 4 leaves it. No selection, -1, is unaffected.
    if (m_iCurSel >= index) ++m_iCurSel;
    return true;
}

bool CListUI::Remove(CControlUI* control) {
    int index = m_pList->GetItemIndex(control);
    // The search covers the body alone, so the header cannot be removed this way.
    if (index < 0) return false;
    return RemoveAt(index);
}

bool CListUI::RemoveAt(int index) {
    if (!m_pList->RemoveAt(index)) return false;
    // Runs after the removal, when the next row has already moved into this index.
    Reindex(index);
    m_iCurSel = UiSelectionAfterRemove(index, m_iCurSel);
    return true;
}

void CListUI::RemoveAll() {
    // Reset first, so nothing that runs during the removal finds the index of a row that is going.
    m_iCurSel = -1;
    m_pList->RemoveAll();
}

// Drops the old selection before it examines the new row, so a hidden, disabled or unsuitable
// target leaves the list with none. Choosing the current index succeeds at once without a second
// notice.
bool CListUI::SelectItem(int index, bool takeFocus) {
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    if (m_iCurSel >= 0) {
        CControlUI* c = GetItemAt(m_iCurSel);
        if (c) {
            auto* item = static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_ILISTITEM));
            if (item) item->Select(false);
        }
        m_iCurSel = -1;
    }
    // A negative index is the way to clear the selection; the result is then false although the
    // clearing took place, unless nothing was selected to begin with.
    if (index < 0) return false;
    CControlUI* c = GetItemAt(index);
    if (!c || !c->IsVisible() || !c->IsEnabled()) return false;
    auto* item = static_cast<IListItemUI*>(c->GetInterface(DUI_CTR_ILISTITEM));
    if (!item) return false;
    // Set before the row is told, so a call back into SelectItem with the same index returns at
    // the first test. If the row refuses, the index is taken back.
    m_iCurSel = index;
    if (!item->Select(true)) {
        m_iCurSel = -1;
        return false;
    }
    EnsureVisible(index);
    if (takeFocus) c->SetFocus();
    // Carries the new index in wParam and the former one in lParam, -1 if there was none. Clearing
    // or a failed attempt sends no notice from here.
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kLnItemselect, WPARAM(m_iCurSel), LPARAM(old));
    return true;
}

// Scrolls just far enough, using the positions from the last layout. With a body from 100 to 300,
// a row from 290 to 320 adds 20 to the scroll position, and a row starting at 80 takes 20 off. The
// top is tested first, so a row sticking out at both ends is aligned by its top.
void CListUI::EnsureVisible(int index) {
    CControlUI* c = GetItemAt(index);
    if (!c) return;
    RECT body = m_pList->GetPos();
    RECT item = c->GetPos();
    SIZE pos = m_pList->GetScrollPos();
    if (item.top < body.top)
        pos.cy -= body.top - item.top;
    else if (item.bottom > body.bottom)
        pos.cy += item.bottom - body.bottom;
    else
        return;
    m_pList->SetScrollPos(pos);
}

void CListUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_KEYDOWN:
            switch (event.chKey) {
                // The limits also cover a list with no selection: from -1, both Up and Down ask
                // for row 0.
                case VK_UP: SelectItem(std::max(0, m_iCurSel - 1), true); return;
                case VK_DOWN: SelectItem(std::min(GetCount() - 1, m_iCurSel + 1), true); return;
                case VK_HOME: SelectItem(0, true); return;
                case VK_END: SelectItem(GetCount() - 1, true); return;
                default: break;
            }
            break;
        case UIEVENT_SCROLLWHEEL:
            // The wheel distance is signed and sits in the high word. Without the cast to short,
            // -120 would read as 65416 and scroll up.
            if (short(HIWORD(event.wParam)) > 0)
                m_pList->LineUp();
            else
                m_pList->LineDown();
            return;
        default: break;
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetPos(RECT rc, bool needInvalidate) {
    // The base layout comes first because it places the header and body whose rectangles are read
    // below.
    CVerticalLayoutUI::SetPos(rc, needInvalidate);
    // Capped at the size of rcColumn; further header items get no column.
    m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
    for (int i = 0; i < m_ListInfo.nColumns; ++i) {
        RECT col = m_pHeader->GetItemAt(i)->GetPos();
        // A column takes its left and right from the header item, but its height from the body.
        col.top = m_pList->GetPos().top;
        col.bottom = m_pList->GetPos().bottom;
        m_ListInfo.rcColumn[i] = col;
    }
    // With a hidden header rows see no columns and draw a single cell over their full width.
    if (!m_pHeader->IsVisible() || m_ListInfo.nColumns == 0) m_ListInfo.nColumns = 0;
}

// Fills the caller's vector, emptied first, with row indexes in ascending order. Rows of other
// kinds are passed over.
std::vector<int>& CListUI::GetCheckedItems(std::vector<int>& out) const {
    out.clear();
    for (int i = 0; i < GetCount(); ++i) {
        auto* row = static_cast<CListTextElementUI*>(GetItemAt(i)->GetInterface("ListTextElement"));
        if (row && row->IsChecked()) out.push_back(i);
    }
    return out;
}

// Names starting with "item" write to the shared block, so one value reaches all rows that read
// it; a few others go to the header or the body.
void CListUI::SetAttribute(const char* name, const char* value) {
    std::string n = name;
    RECT rc{};
    if (n == "isCheckBox")
        m_ListInfo.bCheckBox = UiParseBool(value);
    else if (n == "norcheckbox")
        m_ListInfo.sNorCheckBox = value;
    else if (n == "puhedcheckbox")
        m_ListInfo.sPushedCheckBox = value;
    else if (n == "hotcheckbox")
        m_ListInfo.sHotCheckBox = value;
    else if (n == "header")
        m_pHeader->SetVisible(strcmp(value, "hidden") != 0);
    else if (n == "headerbkimage")
        m_pHeader->SetBkImage(value);
    else if (n == "itemfont")
        m_ListInfo.nFont = atoi(value);
    else if (n == "itemalign") {
        std::string v = value;
        // DT_LEFT is 0, so clearing the three bits already means left and "left" needs no test.
        m_ListInfo.uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (v.find("center") != std::string::npos) m_ListInfo.uTextStyle |= DT_CENTER;
        if (v.find("right") != std::string::npos) m_ListInfo.uTextStyle |= DT_RIGHT;
    } else if (n == "itemtextpadding") {
        if (UiParseRect(value, &rc)) m_ListInfo.rcTextPadding = rc;
    } else if (n == "itemtextcolor")
        m_ListInfo.dwTextColor = UiParseColor(value);
    else if (n == "itembkcolor")
        m_ListInfo.dwBkColor = UiParseColor(value);
    else if (n == "itembkimage")
        m_ListInfo.sBkImage = value;
    else if (n == "itemselectedtextcolor")
        m_ListInfo.dwSelectedTextColor = UiParseColor(value);
    else if (n == "itemselectedbkcolor")
        m_ListInfo.dwSelectedBkColor = UiParseColor(value);
    else if (n == "itemselectedimage")
        m_ListInfo.sSelectedImage = value;
    else if (n == "itemhottextcolor")
        m_ListInfo.dwHotTextColor = UiParseColor(value);
    else if (n == "itemhotbkcolor")
        m_ListInfo.dwHotBkColor = UiParseColor(value);
    else if (n == "itemhotimage")
        m_ListInfo.sHotImage = value;
    else if (n == "itemdisabledtextcolor")
        m_ListInfo.dwDisabledTextColor = UiParseColor(value);
    else if (n == "itemlinecolor")
        m_ListInfo.dwLineColor = UiParseColor(value);
    else if (n == "itemshowhtml")
        m_ListInfo.bShowHtml = UiParseBool(value);
    else if (n == "itemendellipsis") {
        if (UiParseBool(value))
            m_ListInfo.uTextStyle |= DT_END_ELLIPSIS;
        else
            m_ListInfo.uTextStyle &= ~DT_END_ELLIPSIS;
    } else if (n == "vscrollbar")
        m_pList->EnableScrollBar(UiParseBool(value));
    else if (n == "inset") {
        // Given to the body instead of the list, so the header is not inset with the rows.
        if (UiParseRect(value, &rc)) m_pList->SetInset(rc);
    } else
        CVerticalLayoutUI::SetAttribute(name, value);
}

LPVOID CListHeaderUI::GetInterface(const char* name) {
    if (strcmp(name, "ListHeader") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

SIZE CListHeaderUI::EstimateSize(SIZE available) {
    SIZE sz = m_cxyFixed;
    if (sz.cy == 0 && m_pManager) {
        // The taller of the items and the current code page's default font plus 6.
        const TFontInfo* f = m_pManager->GetDefaultFontInfo();
        sz.cy = (f ? f->tmHeight : 12) + 6;
        // With a default font 16 high the start value is 22; an item without a fixed height asks
        // for 16 + 14 = 30, so the header becomes 30 high.
        for (int i = 0; i < GetCount(); ++i) sz.cy = std::max<LONG>(sz.cy, GetItemAt(i)->EstimateSize(available).cy);
    }
    return sz;
}

LPVOID CListHeaderItemUI::GetInterface(const char* name) {
    if (strcmp(name, "ListHeaderItem") == 0) return this;
    return CLabelUI::GetInterface(name);
}

SIZE CListHeaderItemUI::EstimateSize(SIZE available) {
    (void)available;
    SIZE sz = m_cxyFixed;
    if (sz.cy == 0 && m_pManager) {
        const TFontInfo* f = m_pManager->GetDefaultFontInfo();
        sz.cy = (f ? f->tmHeight : 12) + 14;
    }
    return sz;
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
    // The release alone decides: it must fall inside the item. The sender is the item itself,
    // which tells the receiver which column was meant.
    if (event.Type == UIEVENT_BUTTONUP && IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
        if (m_pManager) m_pManager->SendNotify(this, uinotify::kLhinHeaderclick);
        return;
    }
    CLabelUI::DoEvent(event);
}

void CListHeaderItemUI::SetAttribute(const char* name, const char* value) {
    if (strcmp(name, "dragable") == 0)
        m_bDragable = UiParseBool(value);
    else if (strcmp(name, "sepwidth") == 0)
        m_iSepWidth = atoi(value);
    else
        CLabelUI::SetAttribute(name, value);
}

LPVOID CListElementUI::GetInterface(const char* name) {
    if (strcmp(name, DUI_CTR_ILISTITEM) == 0) return static_cast<IListItemUI*>(this);
    if (strcmp(name, "ListElement") == 0) return static_cast<CListElementUI*>(this);
    return CControlUI::GetInterface(name);
}

bool CListElementUI::Activate() {
    // If the base class refuses, no notice goes out.
    if (!CControlUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kLenItemactivate);
    return true;
}

void CListElementUI::SetVisible(bool visible) {
    // SelectItem does not accept hidden rows, so a row being hidden gives up its selection too.
    // The row's own flag is cleared first, then the list is told through index -1.
    if (!visible && m_bSelected) {
        m_bSelected = false;
        if (m_pOwner) m_pOwner->SelectItem(-1);
    }
    CControlUI::SetVisible(visible);
}

void CListElementUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK && IsEnabled()) {
        Activate();
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled() && event.chKey == VK_RETURN) {
        Activate();
        Invalidate();
        return;
    }
    // Handing the rest to the owner is what lets arrow keys and the wheel work while a row has the
    // focus.
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CControlUI::DoEvent(event);
}

void CListElementUI::SetAttribute(const char* name, const char* value) {
    if (strcmp(name, "selected") == 0)
        Select(UiParseBool(value));
    else
        CControlUI::SetAttribute(name, value);
}

// Relies on m_rcPaint, so DoPaint must have computed it for this paint. Selected wins over hot,
// and hot over disabled. A colour of 0 means no fill, which leaves what lies underneath visible.
void CListElementUI::DrawItemBk(CUiCanvas* dc, const RECT& rcItem) {
    if (!m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    DWORD bk = 0;
    if (m_bSelected)
        bk = info->dwSelectedBkColor;
    else if (m_uButtonState & UISTATE_HOT)
        bk = info->dwHotBkColor;
    else if (!IsEnabled())
        bk = 0;
    else
        bk = info->dwBkColor;
    if (bk) CRenderEngine::DrawColor(dc, m_rcPaint, bk);
    // Images have no disabled case: a disabled row gets no colour fill but still shows the normal
    // image.
    const CDuiString& img = m_bSelected                      ? info->sSelectedImage
                            : (m_uButtonState & UISTATE_HOT) ? info->sHotImage
                                                             : info->sBkImage;
    if (!img.IsEmpty()) DrawImage(dc, img);
    // The line covers the last pixel row: with a bottom of 40 it spans 39 to 40.
    if (info->dwLineColor)
        CRenderEngine::DrawColor(dc, RECT{rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom},
                                 info->dwLineColor);
}

LPVOID CListLabelElementUI::GetInterface(const char* name) {
    if (strcmp(name, "ListLabelElement") == 0) return this;
    return CListElementUI::GetInterface(name);
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
    // A row closed to the mouse passes these events to its owner untouched, so it neither selects
    // nor turns hot.
    if (!IsMouseEnabled() && event.Type > UIEVENT__FIRST && event.Type < UIEVENT__LAST) {
        if (m_pOwner) m_pOwner->DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                // The click notice precedes Select, so its handler runs before the selection
                // changes. For the right click the order is reversed, and a menu handler runs
                // after the row was selected.
                if (m_pManager) m_pManager->SendNotify(this, uinotify::kLlenItemclick);
                Select();
                Invalidate();
            }
            return;
        case UIEVENT_DBLCLICK:
            // A double click can produce two notices: this one, then the activation notice if
            // Activate succeeds.
            if (IsEnabled() && m_pManager) m_pManager->SendNotify(this, uinotify::kLlenItemdbclick);
            Activate();
            return;
        case UIEVENT_CONTEXTMENU:
            if (IsEnabled()) {
                Select();
                if (m_pManager) m_pManager->SendNotify(this, uinotify::kLlenItemrclick);
            }
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            // Cleared without asking whether the row is enabled, so a row disabled under the mouse
            // does not stay hot.
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        case UIEVENT_BUTTONUP: return;
        default: break;
    }
    CListElementUI::DoEvent(event);
}

SIZE CListLabelElementUI::EstimateSize(SIZE available) {
    (void)available;
    // Font and padding come from the owner's shared block, so without an owner just the fixed size
    // is known.
    if (!m_pOwner || !m_pManager) return m_cxyFixed;
    SIZE sz = m_cxyFixed;
    if (sz.cy == 0) {
        const TFontInfo* f = m_pManager->GetFontInfo(m_pOwner->GetListInfo()->nFont);
        RECT pad = m_pOwner->GetListInfo()->rcTextPadding;
        // A font 16 high with padding of 2 above and below gives 16 + 8 + 4 = 28.
        sz.cy = (f ? f->tmHeight : 12) + 8 + pad.top + pad.bottom;
    }
    return sz;
}

void CListLabelElementUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    // Also sets m_rcPaint, which DrawItemBk fills; a row outside the painted area stops here.
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    // Lives to the end of the method, so it covers background and text.
    CRenderClip clip(dc, m_rcPaint);
    DrawItemBk(dc, m_rcItem);
    DrawItemText(dc, m_rcItem);
}

void CListLabelElementUI::DrawItemText(CUiCanvas* dc, const RECT& rcItem) {
    if (m_sText.IsEmpty() || !m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    // Disabled is tested first here, unlike in DrawItemBk: a row both selected and disabled has
    // the selected fill with the disabled text colour.
    DWORD color = !IsEnabled()                     ? info->dwDisabledTextColor
                  : m_bSelected                    ? info->dwSelectedTextColor
                  : (m_uButtonState & UISTATE_HOT) ? info->dwHotTextColor
                                                   : info->dwTextColor;
    RECT rc = UiDeflateRect(rcItem, info->rcTextPadding);
    if (info->bShowHtml) {
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, m_pManager, rc, m_sText, color, nullptr, nullptr, links,
                                    DT_SINGLELINE | info->uTextStyle);
    } else {
        CRenderEngine::DrawText(dc, m_pManager, rc, m_sText, color, info->nFont, DT_SINGLELINE | info->uTextStyle);
    }
}

LPVOID CListTextElementUI::GetInterface(const char* name) {
    if (strcmp(name, "ListTextElement") == 0) return this;
    return CListLabelElementUI::GetInterface(name);
}

// Returns null for a column that was never reached by SetText. The pointer leads into the row's
// own storage, so a later SetText may make it stale.
const char* CListTextElementUI::GetText(int column) const {
    if (column >= 0 && column < int(m_aTexts.size())) return m_aTexts[size_t(column)].GetData();
    return nullptr;
}

void CListTextElementUI::SetText(int column, const char* text) {
    if (column < 0 || column >= UILIST_MAX_COLUMNS) return;
    // Grows just as far as needed: setting column 3 on a fresh row makes four entries, the first
    // three empty.
    if (int(m_aTexts.size()) <= column) m_aTexts.resize(size_t(column) + 1);
    m_aTexts[size_t(column)] = text;
    Invalidate();
}

void CListTextElementUI::SetOwner(CControlUI* owner) {
    CListElementUI::SetOwner(owner);
    // Kept so the row can reach list features beyond the owner interface. An owner that is no
    // "List" leaves it null, and then the text callback and the notices sent in the list's name
    // are off.
    m_pList = owner ? static_cast<CListUI*>(owner->GetInterface("List")) : nullptr;
}

void CListTextElementUI::DoEvent(TEventUI& event) {
    if (m_pOwner && IsEnabled() && event.Type == UIEVENT_BUTTONDOWN) {
        TListInfoUI* info = m_pOwner->GetListInfo();
        if (info->bCheckBox && info->nColumns > 0) {
            // The whole first cell less its padding acts as the check box, not just the image. For
            // a column from 0 to 100 with padding 4, x from 4 to 95 toggles, as PtInRect leaves
            // out the right and bottom edges.
            RECT area{info->rcColumn[0].left + info->rcTextPadding.left, m_rcItem.top + info->rcTextPadding.top,
                      info->rcColumn[0].right - info->rcTextPadding.right,
                      m_rcItem.bottom - info->rcTextPadding.bottom};
            if (PtInRect(&area, event.ptMouse)) {
                // The event is not used up: it goes on to the base class below, so the same press
                // also selects the row. The notice names the list as sender and carries the row in
                // wParam.
                m_bChecked = !m_bChecked;
                if (m_pManager && m_pList)
                    m_pManager->SendNotify(m_pList, uinotify::kLtenCheckboxClick, WPARAM(this), 0);
            }
            Invalidate();
        }
    }
    if (event.Type == UIEVENT_DBLCLICK && IsEnabled()) {
        Select();
        Invalidate();
        if (m_pManager && m_pList) m_pManager->SendNotify(m_pList, uinotify::kLlenItemdbclick, WPARAM(this), 0);
        // Returning here keeps the base class from sending its own double-click notice and from
        // activating the row.
        return;
    }
    CListLabelElementUI::DoEvent(event);
}

void CListTextElementUI::DrawItemText(CUiCanvas* dc, const RECT& rcItem) {
    if (!m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    DWORD color = !IsEnabled()  ? info->dwDisabledTextColor
                  : m_bSelected ? info->dwSelectedTextColor
                                : info->dwTextColor;
    IListCallbackUI* cb = m_pList ? m_pList->GetTextCallback() : nullptr;
    // Without columns the loop still runs once, with the full row as its cell.
    int columns = std::max(1, info->nColumns);
    for (int i = 0; i < columns; ++i) {
        RECT rc = info->nColumns > 0 ? RECT{info->rcColumn[i].left, rcItem.top, info->rcColumn[i].right, rcItem.bottom}
                                     : rcItem;
        rc.left += info->rcTextPadding.left;
        rc.right -= info->rcTextPadding.right;
        const char* text = GetText(i);
        // Stored text wins, and the callback fills just the empty cells. It is given m_iIndex,
        // which is why rows must be renumbered after each change.
        if ((!text || !*text) && cb) text = cb->GetItemText(this, m_iIndex, i);
        if (i == 0 && info->bCheckBox) {
            // The box is drawn as an image tag before the text, so this cell is read as markup
            // whatever bShowHtml says, and it is drawn even without text. With image "a.png" and
            // text "Bob" the string is "{x 1}{i a.png}{x 1}Bob ".
            std::string markup = "{x 1}{i " + (m_bChecked ? info->sPushedCheckBox : info->sNorCheckBox).Str() +
                                 "}{x 1}" + (text ? text : "") + " ";
            rc.top += info->rcTextPadding.top;
            rc.bottom -= info->rcTextPadding.bottom;
            int links = 0;
            CRenderEngine::DrawHtmlText(dc, m_pManager, rc, markup.c_str(), color, nullptr, nullptr, links,
                                        (info->uTextStyle & ~DT_CENTER) | DT_SINGLELINE);
            continue;
        }
        if (!text || !*text) continue;
        if (info->bShowHtml) {
            int links = 0;
            CRenderEngine::DrawHtmlText(dc, m_pManager, rc, text, color, nullptr, nullptr, links,
                                        DT_SINGLELINE | info->uTextStyle);
        } else {
            CRenderEngine::DrawText(dc, m_pManager, rc, text, color, info->nFont, DT_SINGLELINE | info->uTextStyle);
        }
    }
}

LPVOID CListContainerElementUI::GetInterface(const char* name) {
    // The cast selects the list item base before the type is lost, as in CListElementUI.
    if (strcmp(name, DUI_CTR_ILISTITEM) == 0) return static_cast<IListItemUI*>(this);
    if (strcmp(name, "ListContainerElement") == 0) return static_cast<CListContainerElementUI*>(this);
    return CContainerUI::GetInterface(name);
}

bool CListContainerElementUI::Activate() {
    if (!CContainerUI::Activate()) return false;
    if (m_pManager) m_pManager->SendNotify(this, uinotify::kLcenItemactivate);
    return true;
}

// Does for a row made of child controls what the label rows do, with its own notice codes and no
// right-click case.
void CListContainerElementUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                // Sent before Select, as in the label rows.
                if (m_pManager) m_pManager->SendNotify(this, uinotify::kLcenItemclick);
                Select();
                Invalidate();
            }
            return;
        case UIEVENT_DBLCLICK:
            if (IsEnabled()) Activate();
            return;
        case UIEVENT_MOUSEENTER:
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
            return;
        case UIEVENT_MOUSELEAVE:
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
            return;
        case UIEVENT_BUTTONUP: return;
        default: break;
    }
    // With an owner, the remaining events go to the list and not to the container base, so keys
    // and wheel act on the list.
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CContainerUI::DoEvent(event);
}

void CListContainerElementUI::DrawItemBk(CUiCanvas* dc) {
    if (!m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    DWORD bk = m_bSelected                      ? info->dwSelectedBkColor
               : (m_uButtonState & UISTATE_HOT) ? info->dwHotBkColor
                                                : info->dwBkColor;
    // The clip ends with this method, before the children are painted.
    CRenderClip clip(dc, m_rcPaint);
    if (bk) CRenderEngine::DrawColor(dc, m_rcPaint, bk);
}

void CListContainerElementUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
    // Painted first, because the base class then draws the children over it.
    DrawItemBk(dc);
    CContainerUI::DoPaint(dc, rcPaint);
}
