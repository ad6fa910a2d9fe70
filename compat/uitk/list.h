// The list family: CListUI with its header and body, and the list elements.
#pragma once

#include "compat/uitk/container.h"
#include "compat/uitk/label.h"

// Capacity of TListInfoUI::rcColumn. Valid column indices run from 0 to 31, and nColumns must not
// exceed 32.
#define UILIST_MAX_COLUMNS 32

// Settings that a list shares with its rows. Rows reach it by pointer through
// IListOwnerUI::GetListInfo, so they see a change the next time they read it, without anything
// being copied to them.
struct TListInfoUI {
    int nColumns = 0;
    // The first nColumns entries are in use. CListTextElementUIEx takes left and right from here
    // but top and bottom from its own m_rcItem, so both must be in the same coordinates.
    RECT rcColumn[UILIST_MAX_COLUMNS]{};
    int nFont = -1;
    // In Win32 text drawing DT_VCENTER works together with DT_SINGLELINE; dropping the second
    // loses the vertical centring too.
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
    // Four insets, not a rectangle: left and top are added to a cell's edges, right and bottom are
    // subtracted. With right = 6, a cell that ends at 200 ends at 194 instead.
    RECT rcTextPadding{0, 0, 0, 0};
    DWORD dwTextColor = 0xFF000000, dwBkColor = 0, dwSelectedTextColor = 0xFF000000, dwSelectedBkColor = 0xFFC1E3FF;
    DWORD dwHotTextColor = 0xFF000000, dwHotBkColor = 0xFFE9F5FF, dwDisabledTextColor = 0xFFCCCCCC;
    DWORD dwLineColor = 0;
    CDuiString sBkImage, sSelectedImage, sHotImage;
    bool bShowHtml = false, bMultiExpandable = false, bAlternateBk = false;
    // Check boxes in the first column of text rows.
    bool bCheckBox = false;
    CDuiString sNorCheckBox, sPushedCheckBox, sHotCheckBox;
};

// Supplies the texts of text elements that have none of their own.
class IListCallbackUI {
public:
    virtual ~IListCallbackUI() = default;
    virtual const char* GetItemText(CControlUI* list, int item, int subItem) = 0;
};

// What a row knows of its list. CListItemBaseUI stores this interface and not CListUI, so another
// control can own rows if its GetInterface answers DUI_CTR_ILISTOWNER.
class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int index, bool takeFocus = false) = 0;
    virtual void DoEvent(TEventUI& event) = 0;
};

// What a list needs from a row, whether the row is a plain control or a container. It does not
// derive from CControlUI, so a CControlUI pointer has to be converted, not just assigned.
class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool select = true) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool expand = true) = 0;
    virtual void DrawItemText(CUiCanvas* dc, const RECT& rcItem) = 0;
};

class CListHeaderUI;

// Tells the list items of a container, from `from` on, their index after an insert or removal.
void UiReindexListItems(CContainerUI& items, int from);
// The selected index once the item at `removed` is taken out: -1 when it was the selected one.
int UiSelectionAfterRemove(int removed, int selected);

class CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CControlUI* owner) : m_pOwner(owner) { m_bVScroll = true; }
    const char* GetClass() const override { return "ListBodyUI"; }
    void DoEvent(TEventUI& event) override;

private:
    CControlUI* m_pOwner;
};

// The two bases sit at different addresses inside the object. A pointer that passes through void*
// must be cast back to the type it had before, which matters between GetInterface and
// CListItemBaseUI::SetOwner.
class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    const char* GetClass() const override { return "ListUI"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override { return UIFLAG_TABSTOP; }

    CListHeaderUI* GetHeader() const { return m_pHeader; }
    CContainerUI* GetList() const { return m_pList; }
    // Gives out the live struct, not a copy; the pointer is good for as long as the list exists.
    TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false) override;
    void DoEvent(TEventUI& event) override;
    IListCallbackUI* GetTextCallback() const { return m_pCallback; }
    // Stores the bare pointer. The class declares no destructor that would free it, so the caller
    // keeps the callback alive while it is set, or passes nullptr first.
    void SetTextCallback(IListCallbackUI* cb) { m_pCallback = cb; }

    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    void EnsureVisible(int index);
    // The indices of the ticked text rows, in row order.
    std::vector<int>& GetCheckedItems(std::vector<int>& out) const;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(const char* name, const char* value) override;

private:
    void Reindex(int from);
    CListBodyUI* m_pList;
    CListHeaderUI* m_pHeader;
    // -1 means no selection. Being an index, it has to shift when rows above it come or go: with 5
    // selected, taking out row 2 makes it 4.
    int m_iCurSel = -1;
    TListInfoUI m_ListInfo;
    IListCallbackUI* m_pCallback = nullptr;
};

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    const char* GetClass() const override { return "ListHeaderUI"; }
    LPVOID GetInterface(const char* name) override;
    SIZE EstimateSize(SIZE available) override;
};

class CListHeaderItemUI : public CLabelUI {
public:
    CListHeaderItemUI() { m_uTextStyle = DT_VCENTER | DT_CENTER | DT_SINGLELINE; }
    const char* GetClass() const override { return "ListHeaderItemUI"; }
    LPVOID GetInterface(const char* name) override;
    UINT GetControlFlags() const override { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    SIZE EstimateSize(SIZE available) override;

private:
    bool m_bDragable = true;
    int m_iSepWidth = 4;
};

// What the element classes share: the item's index, its owning list and its selection, on
// top of a control or a container.
template <class Base>
class CListItemBaseUI : public Base, public IListItemUI {
public:
    UINT GetControlFlags() const override { return UIFLAG_WANTRETURN; }
    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int index) override { m_iIndex = index; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* owner) override {
        // The cast from void* is right only if GetInterface returned a pointer already converted
        // to IListOwnerUI*. A null owner or a null answer leaves the row without a list, which
        // Select allows for.
        m_pOwner = owner ? static_cast<IListOwnerUI*>(owner->GetInterface(DUI_CTR_ILISTOWNER)) : nullptr;
    }
    bool IsSelected() const override { return m_bSelected; }
    // Returns false only for a disabled row; asking for the state the row already has counts as
    // success and repaints nothing. Deselecting does not inform the list.
    bool Select(bool select = true) override {
        // The base is a template parameter, so its members need "this->" to be found at all.
        if (!this->IsEnabled()) return false;
        if (select == m_bSelected) return true;
        // Set before the list is called: if SelectItem calls Select(true) on this row again, the
        // comparison above ends the recursion.
        m_bSelected = select;
        if (select && m_pOwner) m_pOwner->SelectItem(m_iIndex);
        this->Invalidate();
        return true;
    }

protected:
    // -1 until a list assigns a place. Select passes this number to the list, so a stale value
    // after an insert or removal would select the wrong row.
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

// The common part of the elements.
class CListElementUI : public CListItemBaseUI<CControlUI> {
public:
    const char* GetClass() const override { return "ListElementUI"; }
    LPVOID GetInterface(const char* name) override;
    bool IsExpanded() const override { return false; }
    // A plain row has nothing to open, so both directions are refused; CListContainerElementUI
    // accepts them.
    bool Expand(bool expand = true) override {
        (void)expand;
        return false;
    }
    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const char* name, const char* value) override;
    void DrawItemBk(CUiCanvas* dc, const RECT& rcItem);
};

class CListLabelElementUI : public CListElementUI {
public:
    const char* GetClass() const override { return "ListLabelElementUI"; }
    LPVOID GetInterface(const char* name) override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    void DrawItemText(CUiCanvas* dc, const RECT& rcItem) override;
};

class CListTextElementUI : public CListLabelElementUI {
public:
    const char* GetClass() const override { return "ListTextElementUI"; }
    LPVOID GetInterface(const char* name) override;
    using CListLabelElementUI::GetText;
    using CListLabelElementUI::SetText;
    // Declaring this overload hides the inherited GetText, and SetText likewise, which is why the
    // using lines above bring them back.
    const char* GetText(int column) const;
    void SetText(int column, const char* text);
    void SetOwner(CControlUI* owner) override;
    void DoEvent(TEventUI& event) override;
    void DrawItemText(CUiCanvas* dc, const RECT& rcItem) override;
    bool IsChecked() const { return m_bChecked; }
    // Changes the mark and repaints, but sends no notification; a caller that needs one must raise
    // it itself.
    void SetChecked(bool b) {
        m_bChecked = b;
        Invalidate();
    }

private:
    bool m_bChecked = false;
    std::vector<CDuiString> m_aTexts;
    // The owner as a full CListUI, since IListOwnerUI offers no access to the text callback.
    CListUI* m_pList = nullptr;
};

class CListContainerElementUI : public CListItemBaseUI<CContainerUI> {
public:
    const char* GetClass() const override { return "ListContainerElementUI"; }
    LPVOID GetInterface(const char* name) override;
    bool IsExpanded() const override { return m_bExpanded; }
    // Asks for a new layout even when the state stays the same, and always reports success.
    bool Expand(bool expand = true) override {
        m_bExpanded = expand;
        NeedUpdate();
        return true;
    }
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    // Does nothing because the row's content is its child controls; it exists to satisfy the pure
    // virtual in IListItemUI.
    void DrawItemText(CUiCanvas* dc, const RECT& rcItem) override {
        (void)dc;
        (void)rcItem;
    }

protected:
    // The row's background for its state (selected, hot or plain), clipped to m_rcPaint.
    void DrawItemBk(CUiCanvas* dc);
    bool m_bExpanded = false;
};
