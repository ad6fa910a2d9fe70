/*
 * Builds the rows of a flat list, each tied to a node through its tag, and draws and hit-tests the
 * icon labels inside some of them. AddItem gets a row from the owner's builder or BuildRow, fills
 * it, puts it in the list and hangs its node under the root. The setters go from row to node by
 * NodeOfRow and to a control by its name, so names and tags must stay in step with BuildRow.
 * SelectItem turns a roll scheme's label hot, which makes its layout and painting include the
 * icons.
 */
#include "client/uikit/multi_item_list.h"

#include <algorithm>
#include <cstring>

#include "compat/uitk/button.h"
#include "compat/uitk/paint_manager.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/lang_str.h"

// A const object at namespace scope has internal linkage by default. The extern declarations in
// the header make these names visible to other sources, so the header has to come first.
const char kSchemeItemIcon[] = "ecr_scheme_item_icon.png";
const char kSchemeItemEditIcon[] = "ecr_scheme_item_edit_icon.png";
const char kSchemeItemSaveIcon[] = "ecr_scheme_item_icon_save.png";
const char kSchemeItemSaveDisabledIcon[] = "ecr_scheme_item_icon_save_disable.png";
const char kSchemeItemDeleteIcon[] = "ecr_scheme_item_icon_del.png";

// Compares the exact class name, so a row class that returns another name from GetClass is not a
// node row. NodeOfRow depends on this test before it reads a tag as a node pointer.
bool IsNodeRow(CControlUI* control) {
    return control && std::strcmp(control->GetClass(), "ListContainerElementUI") == 0;
}

// Depth-first search: a child is tested before its own descendants, and the first match wins, so a
// name should occur once in a row. The parent itself is not tested. A control without the
// container interface yields null, which ends the recursion at the leaves.
CControlUI* FindInRow(CControlUI* parent, const char* name) {
    auto* box = static_cast<CContainerUI*>(parent ? parent->GetInterface(DUI_CTR_CONTAINER) : nullptr);
    if (!box) return nullptr;
    for (int i = 0; i < box->GetCount(); ++i) {
        CControlUI* c = box->GetItemAt(i);
        if (c->GetName() == name) return c;
        if (CControlUI* found = FindInRow(c, name)) return found;
    }
    return nullptr;
}

namespace {

constexpr char kEncSrcMajorIcon[] = "ecr_enc_src_item_icon_major.png";
constexpr char kEncSrcMinorIcon[] = "ecr_enc_src_item_icon_minor.png";
constexpr char kEncSrcDeleteIcon[] = "ecr_enc_src_item_icon_del.png";
// Matches the 26 that both label classes return from EstimateSize; change them together.
constexpr int kRowHeight = 26;

CControlUI* FindByName(CControlUI* parent, const char* name) { return FindInRow(parent, name); }

CLabelUI* NewLabel(const char* name) {
    auto* l = new CLabelUI();
    l->SetName(name);
    l->SetTextColor(0xFF1E2630);
    return l;
}

CButtonUI* NewButton(const char* name, const char* tooltip, const char* image = nullptr) {
    auto* b = new CButtonUI();
    b->SetName(name);
    b->SetFixedWidth(20);
    if (image) b->SetNormalImage(image);
    if (tooltip) b->SetToolTip(tooltip);
    return b;
}

// The check box picture of a desktop scheme.
void ShowChecked(CControlUI* box, bool checked) {
    const std::string image = ResImageText(checked ? 483 : 487);
    box->SetBkImage(image.c_str());
    // The normal image is set only where the box answers to "Button"; the background image is set
    // on whatever control carries the name.
    if (auto* b = static_cast<CButtonUI*>(box->GetInterface("Button"))) b->SetNormalImage(image.c_str());
    box->Invalidate();
}

// The row of a kind: a list container element holding one horizontal layout with the
// kind's controls.
CListContainerElementUI* BuildRow(int kind) {
    auto* row = new CListContainerElementUI();
    auto* layout = new CHorizontalLayoutUI();
    // A row 26 high less 2 above and 2 below leaves 22 for the controls.
    layout->SetInset(RECT{2, 2, 2, 2});
    switch (kind) {
        case MULTI_ITEM_ROLL_SCHEME: {
            auto* l = new CMonitorECRSchememListItemUI();
            l->SetName("ECRSchemeItemLabel");
            layout->Add(l);
            break;
        }
        case MULTI_ITEM_GROUP: {
            auto* l = new CMonitorGroupListItemUI();
            l->SetName("ECRSchemeItemLabel");
            layout->Add(l);
            break;
        }
        case MULTI_ITEM_ROLL_SOURCE: {
            auto* l = new CMonitorECREncSrcListItemUI();
            l->SetName("ECREncSrcItemLabel");
            layout->Add(l);
            break;
        }
        case MULTI_ITEM_DESKTOP_SCHEME: {
            layout->SetChildPadding(4);
            // The 0 is a null tooltip, and no image is given either: the picture depends on the
            // item's value1, so AddItem sets it through ShowChecked once the row is built.
            CButtonUI* check = NewButton("scheme_list_item_checkbox", 0);
            layout->Add(check);
            CLabelUI* icon = NewLabel("IconLabel");
            icon->SetFixedWidth(16);
            layout->Add(icon);
            layout->Add(NewLabel("ItemTitle"));
            layout->Add(NewButton("scheme_list_item_upload", LangStr(131),
                                  "file='scheme_list_item_upload.png' dest='2,3,18,19'"));
            layout->Add(NewButton("scheme_list_item_download", LangStr(132),
                                  "file='scheme_list_item_download.png' dest='2,3,18,19'"));
            layout->Add(
                NewButton("scheme_list_item_del", LangStr(106), "file='scheme_list_item_del.png' dest='2,3,18,19'"));
            break;
        }
        // Among the kinds AddItem lets through, only MULTI_ITEM_TVWALL_SCHEME arrives here.
        default: {
            layout->SetChildPadding(4);
            CLabelUI* icon = NewLabel("IconLabel");
            icon->SetFixedWidth(16);
            layout->Add(icon);
            layout->Add(NewLabel("ItemTitle"));
            layout->Add(NewButton("list_item_save", LangStr(59)));
            layout->Add(NewButton("list_item_rename", LangStr(67)));
            break;
        }
    }
    row->Add(layout);
    return row;
}

// The cast tests the real type, so a control with the right name but another class gives null. A
// group label passes as CMonitorECRSchememListItemUI because it derives from it, which lets one
// code path serve both kinds.
template <typename T>
T* LabelOf(CControlUI* row, const char* name) {
    return dynamic_cast<T*>(FindByName(row, name));
}

}  // namespace

// Deletes the whole subtree but neither removes the rows nor unlinks the node from its parent. A
// node that is already in a parent's children therefore goes through RemoveItem, which does both
// first.
TMultiListNode::~TMultiListNode() {
    for (TMultiListNode* c : children) delete c;
}

// ---- scheme and group labels ----

LPVOID CMonitorECRSchememListItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "MonitorECRSchememListItem") == 0) return this;
    return CMonitorListItemUI::GetInterface(name);
}

LPVOID CMonitorGroupListItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "MonitorGroupListItem") == 0) return this;
    // Goes on to CMonitorListItemUI and not to the direct base, so the group label does not answer
    // here to the roll scheme's interface name.
    return CMonitorListItemUI::GetInterface(name);
}

// Places the icons from the right edge inwards: delete first, then save, whose place is measured
// from the delete icon's left side. That order must stay, since each step uses the rectangle
// before it.
void CMonitorECRSchememListItemUI::LayoutParts() {
    const RECT& r = m_rcItem;
    if (!m_sPicture.empty()) m_rcPicture = FromLeft(r.left + m_nGap, m_sPicture, false);
    if (!m_sDeleteIcon.empty()) m_rcDelete = LeftOf(r.right, m_sDeleteIcon, false);
    if (!m_sSaveIcon.empty()) m_rcSave = LeftOf(m_rcDelete.left, m_sSaveIcon, false);
    // The text gives up room for the icons only while they are shown. With a gap of 4, the picture
    // ending at 20, the save icon starting at 150 and the row ending at 200, the text runs from 24
    // to 146 when hot and from 24 to 196 otherwise.
    const int right = m_bHot ? m_rcSave.left : r.right;
    m_rcText = RECT{m_rcPicture.right + m_nGap, r.top + 5, right - m_nGap, r.bottom - 1};
}

bool CMonitorECRSchememListItemUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    if (!GetManager()) return true;
    // Clears the command of the last click, so a click beside the icons does not repeat it.
    m_sCommand.clear();
    // The icon name doubles as the enabled state: with the disabled picture the save command stays
    // empty, though ReportCommand is still called. SetSchemeItemSaveIcon switches between the two.
    if (m_sSaveIcon == kSchemeItemSaveIcon && CursorIn(m_rcSave)) m_sCommand = SaveCommand();
    if (CursorIn(m_rcDelete)) m_sCommand = DeleteCommand();
    ReportCommand(ClickEvent());
    return true;
}

CDuiString CMonitorECRSchememListItemUI::GetToolTip() const {
    auto* self = const_cast<CMonitorECRSchememListItemUI*>(this);
    // The save and delete icons are painted only while hot, so their tooltips wait for that state
    // as well.
    if (!GetManager() || !m_bHot) return CLabelUI::GetToolTip();
    if (self->CursorIn(m_rcSave)) return LangStr(59);
    if (self->CursorIn(m_rcDelete)) return LangStr(106);
    if (self->CursorIn(m_rcPicture) || self->CursorIn(m_rcText)) return m_sName.c_str();
    return CLabelUI::GetToolTip();
}

void CMonitorECRSchememListItemUI::DoEvent(TEventUI& event) {
    if (PassOnUnwantedMouse(event)) return;
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        // Focus changes are only recorded; they return here and do not reach CLabelUI.
        case UIEVENT_KILLFOCUS: m_bFocused = event.Type == UIEVENT_SETFOCUS; return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            // Entering and leaving lay out and repaint the label but leave m_bHot alone, because
            // for this label the list sets it on selection.
            LayoutParts();
            Invalidate();
            break;
        case UIEVENT_BUTTONUP:
            if (GetManager() && (CursorIn(m_rcSave) || CursorIn(m_rcDelete))) Activate();
            break;
        case UIEVENT_SETCURSOR:
            if (GetManager() && m_bHot)
                SetCursor(LoadCursor(nullptr, CursorIn(m_rcSave) || CursorIn(m_rcDelete) ? IDC_HAND : IDC_ARROW));
            // Returns even when no cursor was set, so the base class does not handle the event.
            return;
        default: break;
    }
    CLabelUI::DoEvent(event);
}

void CMonitorECRSchememListItemUI::PaintParts(CUiCanvas* dc, DWORD color) {
    if (!m_sPicture.empty()) DrawPart(dc, m_rcPicture, PictureHtml(m_sPicture), color);
    DrawPart(dc, m_rcText, m_sName, color);
    // The same flag that made LayoutParts shorten the text; testing something else here would draw
    // icons over a long name.
    if (!m_bHot) return;
    if (!m_sSaveIcon.empty()) DrawPart(dc, m_rcSave, ToolHtml(m_sSaveIcon), color);
    if (!m_sDeleteIcon.empty()) DrawPart(dc, m_rcDelete, ToolHtml(m_sDeleteIcon), color);
}

// ---- roll source label ----

LPVOID CMonitorECREncSrcListItemUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "MonitorECREncSrcListItem") == 0) return this;
    return CMonitorListItemUI::GetInterface(name);
}

// Works from the right edge inwards, so delete must be placed before minor and minor before major.
// Without a minor icon the major one moves up next to delete and leaves no hole.
void CMonitorECREncSrcListItemUI::LayoutParts() {
    const RECT& r = m_rcItem;
    if (!m_sPicture.empty()) m_rcPicture = FromLeft(r.left + m_nGap, m_sPicture, false);
    if (!m_sDelete.empty()) m_rcDelete = LeftOf(r.right, m_sDelete, false);
    if (!m_sMinor.empty()) m_rcMinor = LeftOf(m_rcDelete.left, m_sMinor, false);
    if (!m_sMajor.empty()) m_rcMajor = LeftOf(m_sMinor.empty() ? m_rcDelete.left : m_rcMinor.left, m_sMajor, false);
    // Each later test lies further to the left, so the last icon that is set decides where hot
    // text must end. With delete at 180, minor at 160 and no major icon, leftmost ends as 160.
    int leftmost = r.right;
    if (!m_sDelete.empty()) leftmost = m_rcDelete.left;
    if (!m_sMinor.empty()) leftmost = m_rcMinor.left;
    if (!m_sMajor.empty()) leftmost = m_rcMajor.left;
    m_rcText = RECT{m_rcPicture.right + m_nGap, r.top + 5, (m_bHot ? leftmost : r.right) - m_nGap, r.bottom - 1};
}

bool CMonitorECREncSrcListItemUI::Activate() {
    if (!IsVisible() || !IsEnabled()) return false;
    if (!GetManager()) return true;
    m_sCommand.clear();
    // The empty tests keep an icon that was not set from answering to its rectangle. The tests run
    // one after another without else, so on an overlap the last match, delete, wins.
    if (!m_sMajor.empty() && CursorIn(m_rcMajor)) m_sCommand = "Enc_Src_Major";
    if (!m_sMinor.empty() && CursorIn(m_rcMinor)) m_sCommand = "Enc_Src_Minor";
    if (CursorIn(m_rcDelete)) m_sCommand = "Enc_Src_Del";
    ReportCommand(uinotify::kECREncSrcItemClick);
    return true;
}

CDuiString CMonitorECREncSrcListItemUI::GetToolTip() const {
    auto* self = const_cast<CMonitorECREncSrcListItemUI*>(this);
    if (!GetManager()) return CLabelUI::GetToolTip();
    if (self->CursorIn(m_rcMajor)) return LangStr(63);
    if (self->CursorIn(m_rcMinor)) return LangStr(64);
    if (self->CursorIn(m_rcDelete)) return LangStr(106);
    if (self->CursorIn(m_rcPicture) || self->CursorIn(m_rcText)) return m_sName.c_str();
    return CLabelUI::GetToolTip();
}

void CMonitorECREncSrcListItemUI::DoEvent(TEventUI& event) {
    if (PassOnUnwantedMouse(event)) return;
    // Worked out once for the event, from the rectangles of the last layout; without a manager it
    // is false and no icon reacts.
    const bool onIcon = GetManager() && (CursorIn(m_rcMajor) || CursorIn(m_rcMinor) || CursorIn(m_rcDelete));
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS: m_bFocused = event.Type == UIEVENT_SETFOCUS; return;
        // Here hot follows the pointer, unlike in the scheme label, where it follows the
        // selection.
        case UIEVENT_MOUSEENTER: SetHot(true); break;
        case UIEVENT_MOUSELEAVE: SetHot(false); break;
        case UIEVENT_MOUSEMOVE:
            // Covers a pointer that is already over an icon when the label is not hot, for
            // instance after something else cleared the state.
            if (onIcon && !m_bHot) SetHot(true);
            break;
        case UIEVENT_BUTTONUP:
            if (onIcon) Activate();
            break;
        case UIEVENT_SETCURSOR:
            if (GetManager()) SetCursor(LoadCursor(nullptr, onIcon ? IDC_HAND : IDC_ARROW));
            return;
        default: break;
    }
    CLabelUI::DoEvent(event);
}

void CMonitorECREncSrcListItemUI::PaintParts(CUiCanvas* dc, DWORD color) {
    if (!m_sPicture.empty()) DrawPart(dc, m_rcPicture, PictureHtml(m_sPicture), color);
    DrawPart(dc, m_rcText, m_sName, color);
    if (!m_bHot) return;
    if (!m_sMajor.empty()) DrawPart(dc, m_rcMajor, ToolHtml(m_sMajor), color);
    if (!m_sMinor.empty()) DrawPart(dc, m_rcMinor, ToolHtml(m_sMinor), color);
    if (!m_sDelete.empty()) DrawPart(dc, m_rcDelete, ToolHtml(m_sDelete), color);
}

// ---- the list ----

TMultiListNode* CMultiItemTypeListUI::NewRoot() {
    auto* root = new TMultiListNode();
    // One below the default level 0 of a new node, so the root's children count as the top level.
    // The root has no row.
    root->level = -1;
    return root;
}

// The base constructor calls NewRoot before this class is constructed, which is why it is a static
// function passed by pointer. RemoveAll calls it again for a fresh root.
CMultiItemTypeListUI::CMultiItemTypeListUI() : CNodeRowListUI(&NewRoot) {}

TMultiListNode* CMultiItemTypeListUI::AddItem(int kind, TMultiListItem item) {
    if (kind < MULTI_ITEM_ROLL_SCHEME || kind > MULTI_ITEM_GROUP) return nullptr;
    // A null row from the builder falls through to the built-in one. A row that is returned
    // belongs to this function from here on and is deleted if the insert fails.
    CListContainerElementUI* row = m_rowBuilder ? m_rowBuilder(kind) : nullptr;
    if (!row) row = BuildRow(kind);
    auto* node = new TMultiListNode();
    node->kind = kind;
    node->title = item.title;
    node->image = item.image;
    node->value1 = item.value1;
    node->value2 = item.value2;
    node->row = row;
    row->SetPadding(RECT{2, 0, 0, 0});
    // Both kinds use the same control name and a common label class. The save icon starts as the
    // disabled picture, so a new row cannot report a save until SetSchemeItemSaveIcon enables it.
    if (kind == MULTI_ITEM_ROLL_SCHEME || kind == MULTI_ITEM_GROUP) {
        auto* l = LabelOf<CMonitorECRSchememListItemUI>(row, "ECRSchemeItemLabel");
        l->SetShowHtml(true);
        l->SetChildGap(4);
        l->SetPicture(item.image, false);
        l->SetSaveIcon(kSchemeItemSaveDisabledIcon);
        l->SetDeleteIcon(kSchemeItemDeleteIcon);
        l->SetDisplayName(item.title);
    } else if (kind == MULTI_ITEM_ROLL_SOURCE) {
        auto* l = LabelOf<CMonitorECREncSrcListItemUI>(row, "ECREncSrcItemLabel");
        l->SetShowHtml(true);
        l->SetChildGap(4);
        l->SetPicture(item.image, false);
        l->SetDeleteIcon(kEncSrcDeleteIcon);
        l->SetDisplayName(item.title);
    } else {
        if (kind == MULTI_ITEM_DESKTOP_SCHEME)
            ShowChecked(FindByName(row, "scheme_list_item_checkbox"), item.value1 != 0);
        FindByName(row, "IconLabel")->SetBkImage(item.image.c_str());
        FindByName(row, "ItemTitle")->SetText(item.title.c_str());
    }
    row->SetFixedHeight(kRowHeight);
    // The link that NodeOfRow reads back. The tag of a node row must hold nothing else, since it
    // is cast to a node pointer without a further check.
    row->SetTag(reinterpret_cast<UINT_PTR>(node));
    // Without an explicit index the row goes right after that of the root's last child: if that
    // one is at 4, the new row is put at 5. An empty list starts at 0.
    int at = 0;
    if (m_bInsertAt)
        at = m_nInsertIndex;
    else if (!m_pRoot->children.empty())
        at = GetItemIndex(m_pRoot->children.back()->row) + 1;
    // The node joins the root only after the row is in the list, so on failure there is nothing to
    // unlink and both can simply be deleted.
    if (!CListUI::AddAt(row, at)) {
        delete row;
        node->row = nullptr;
        delete node;
        return nullptr;
    }
    node->parent = m_pRoot;
    m_pRoot->children.push_back(node);
    return node;
}

TMultiListNode* CMultiItemTypeListUI::AddItemAt(int kind, int index, TMultiListItem item) {
    if (index < 0) return nullptr;
    // The index reaches AddItem through these two members, not as an argument. They are reset
    // straight after the call, or the next plain AddItem would insert at the old place.
    m_bInsertAt = true;
    m_nInsertIndex = index;
    TMultiListNode* node = AddItem(kind, std::move(item));
    m_bInsertAt = false;
    m_nInsertIndex = -1;
    if (node) {
        // Keep the root's children in row order.
        auto& c = m_pRoot->children;
        // AddItem pushed the node to the back, whatever its row index, and later takes the back as
        // the last row. With rows A and B and C inserted at 1, the children A, B, C become A, C,
        // B; unsorted, the next AddItem would land at 2, before B, and not at 3.
        std::stable_sort(c.begin(), c.end(), [this](TMultiListNode* a, TMultiListNode* b) {
            return GetItemIndex(a->row) < GetItemIndex(b->row);
        });
    }
    return node;
}

// Refreshes an existing row in place, so its node, index and selection stay. Each named part is
// optional here; a missing one is skipped.
TMultiListNode* CMultiItemTypeListUI::UpdateDesktopSchemeItem(int index, int kind, TMultiListItem item) {
    if (kind != MULTI_ITEM_DESKTOP_SCHEME || index < 0 || index >= GetCount()) return nullptr;
    CControlUI* row = GetItemAt(index);
    TMultiListNode* node = NodeOfRow(row);
    if (!node) return nullptr;
    node->title = item.title;
    node->image = item.image;
    node->value1 = item.value1;
    node->value2 = item.value2;
    if (CControlUI* box = FindByName(row, "scheme_list_item_checkbox")) ShowChecked(box, item.value1 != 0);
    if (CControlUI* icon = FindByName(row, "IconLabel")) icon->SetBkImage(item.image.c_str());
    if (CControlUI* title = FindByName(row, "ItemTitle")) title->SetText(item.title.c_str());
    return node;
}

bool CMultiItemTypeListUI::SetSchemeItemSaveIcon(CControlUI* row, bool enabled) {
    TMultiListNode* node = NodeOfRow(row);
    if (node && (node->kind == MULTI_ITEM_ROLL_SCHEME || node->kind == MULTI_ITEM_GROUP))
        if (auto* l = LabelOf<CMonitorECRSchememListItemUI>(row, "ECRSchemeItemLabel"))
            l->SetSaveIcon(enabled ? kSchemeItemSaveIcon : kSchemeItemSaveDisabledIcon);
    return false;
}

// Only the picture changes; no editing state is kept in the node. Groups are refused, although
// they use a related label.
bool CMultiItemTypeListUI::SetSchemeItemEditing(CControlUI* row, bool editing) {
    TMultiListNode* node = NodeOfRow(row);
    if (!node || node->kind != MULTI_ITEM_ROLL_SCHEME) return false;
    auto* l = LabelOf<CMonitorECRSchememListItemUI>(row, "ECRSchemeItemLabel");
    if (!l) return false;
    l->SetPicture(editing ? kSchemeItemEditIcon : kSchemeItemIcon, true);
    return true;
}

bool CMultiItemTypeListUI::SetDesktopSchemeChecked(CControlUI* row, bool checked) {
    TMultiListNode* node = NodeOfRow(row);
    CControlUI* box = node ? FindByName(row, "scheme_list_item_checkbox") : nullptr;
    if (!node || node->kind != MULTI_ITEM_DESKTOP_SCHEME || !box) return false;
    // Node and picture change together, so value1 can be read as the state shown.
    node->value1 = checked ? 1 : 0;
    ShowChecked(box, checked);
    return true;
}

bool CMultiItemTypeListUI::SetItemTitle(CControlUI* row, const char* text) {
    TMultiListNode* node = NodeOfRow(row);
    CControlUI* title = node ? FindByName(row, "ItemTitle") : nullptr;
    // Only these two kinds have an "ItemTitle" control; the others keep their name inside the icon
    // label.
    if (!text || !node || (node->kind != MULTI_ITEM_DESKTOP_SCHEME && node->kind != MULTI_ITEM_TVWALL_SCHEME) || !title)
        return false;
    node->title = text;
    title->SetText(text);
    return true;
}

// GetPos is relative to the window, so both corners are converted to screen coordinates before the
// comparison with the cursor. The edges count as inside: a list from 10 to 110 in a window whose
// client area starts at 300 accepts x from 310 to 410.
bool CMultiItemTypeListUI::IsCursorInList() {
    if (!GetManager()) return false;
    RECT rc = GetPos();
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom}, pt{};
    ClientToScreen(GetManager()->GetPaintWindow(), &tl);
    ClientToScreen(GetManager()->GetPaintWindow(), &br);
    if (!GetCursorPos(&pt)) return false;
    return pt.x >= tl.x && pt.x <= br.x && pt.y >= tl.y && pt.y <= br.y;
}

// The built-in rows fetch their button tooltips once, when BuildRow runs, and nothing is renewed
// here without a listener.
void CMultiItemTypeListUI::ReloadLangText() {
    if (m_listener) m_listener(this);
}

// Undoes what selection and editing left on a row. It works through the node's kind, so it has to
// run while the row still carries its node.
void CMultiItemTypeListUI::ReleaseRow(CControlUI* row) {
    TMultiListNode* node = NodeOfRow(row);
    if (!node) return;
    if (node->kind == MULTI_ITEM_ROLL_SCHEME) {
        if (auto* l = LabelOf<CMonitorECRSchememListItemUI>(row, "ECRSchemeItemLabel")) l->SetSelectedHot(false);
        SetSchemeItemEditing(row, false);
    } else if (node->kind == MULTI_ITEM_GROUP) {
        if (auto* l = LabelOf<CMonitorECRSchememListItemUI>(row, "ECRSchemeItemLabel")) l->SetSelectedHot(false);
    }
}

bool CMultiItemTypeListUI::SelectItem(int index, bool takeFocus) {
    // Selecting the current row again changes nothing, so its label keeps its hot state and its
    // editing picture.
    if (index == GetCurSel()) return true;
    // Must come before the selection is cleared, since GetCurSel is the only record of which row
    // to release.
    if (CControlUI* old = GetItemAt(GetCurSel())) ReleaseRow(old);
    CListUI::SelectItem(-1);
    // A negative index just clears the selection, which is reported as false.
    if (index < 0) return false;
    const bool done = CListUI::SelectItem(index, takeFocus);
    CControlUI* row = GetItemAt(index);
    if (TMultiListNode* node = NodeOfRow(row)) {
        auto* l = LabelOf<CMonitorECRSchememListItemUI>(row, "ECRSchemeItemLabel");
        // Compares with the actual selection and not with the request, so a label does not turn
        // hot when the base class refused the index.
        if (l && node->kind == MULTI_ITEM_ROLL_SCHEME) l->SetSelectedHot(GetCurSel() == index);
        // A group's label is set to not hot even when its row is selected, so selection does not
        // bring up its icons.
        if (l && node->kind == MULTI_ITEM_GROUP) l->SetSelectedHot(false);
    }
    return done;
}
