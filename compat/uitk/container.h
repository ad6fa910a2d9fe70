// Containers and layouts: CContainerUI, vertical, horizontal, tile and tab layouts.
#pragma once

#include "compat/uitk/control.h"

class IContainerUI {
public:
    virtual ~IContainerUI() = default;
    virtual CControlUI* GetItemAt(int index) const = 0;
    virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual bool SetItemIndex(CControlUI* control, int index) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    virtual bool Remove(CControlUI* control) = 0;
    virtual bool RemoveAt(int index) = 0;
    virtual void RemoveAll() = 0;
};

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;
    const char* GetClass() const override { return "ContainerUI"; }
    LPVOID GetInterface(const char* name) override;

    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override { return m_items.GetSize(); }
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    void ReloadLangText() override;
    void DoEvent(TEventUI& event) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoPaint(CUiCanvas* dc, const RECT& rcPaint) override;
    void SetAttribute(const char* name, const char* value) override;

    RECT GetInset() const { return m_rcInset; }
    void SetInset(RECT rc) {
        m_rcInset = rc;
        NeedUpdate();
    }
    int GetChildPadding() const { return m_iChildPadding; }
    void SetChildPadding(int n) {
        m_iChildPadding = n;
        NeedUpdate();
    }
    bool IsAutoDestroy() const { return m_bAutoDestroy; }
    void SetAutoDestroy(bool b) { m_bAutoDestroy = b; }
    bool IsDelayedDestroy() const { return m_bDelayedDestroy; }
    void SetDelayedDestroy(bool b) { m_bDelayedDestroy = b; }
    bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    void SetMouseChildEnabled(bool b = true) { m_bMouseChildEnabled = b; }
    void EnableScrollBar(bool vertical = true) {
        m_bVScroll = vertical;
        NeedUpdate();
    }
    bool IsVScrollEnabled() const { return m_bVScroll; }
    SIZE GetScrollPos() const { return SIZE{0, m_iScrollY}; }
    SIZE GetScrollRange() const { return SIZE{0, m_iScrollRange}; }
    void SetScrollPos(SIZE pos);
    void LineUp() { SetScrollPos(SIZE{0, m_iScrollY - 20}); }
    void LineDown() { SetScrollPos(SIZE{0, m_iScrollY + 20}); }
    void EndDown() { SetScrollPos(SIZE{0, m_iScrollRange}); }
    CControlUI* FindSubControl(const char* name);

protected:
    // The container's own children; a list's items live one level down, in its body.
    int ChildCount() const { return m_items.GetSize(); }
    CControlUI* Child(int index) const { return static_cast<CControlUI*>(m_items.GetAt(index)); }
    // The item rectangle less the inset.
    RECT InnerRect() const {
        return RECT{m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                    m_rcItem.bottom - m_rcInset.bottom};
    }
    // Sets the size of the scrollable content; keeps the position inside the range.
    void ProcessScrollBar(const RECT& rc, int contentHeight);
    // Positions a floating child by its fixed position relative to the container.
    void SetFloatPos(int index);
    CDuiPtrArray m_items;
    RECT m_rcInset{0, 0, 0, 0};
    int m_iChildPadding = 0;
    bool m_bAutoDestroy = true, m_bDelayedDestroy = true, m_bMouseChildEnabled = true;
    bool m_bVScroll = false;
    int m_iScrollY = 0, m_iScrollRange = 0;
    DWORD m_dwScrollThumbColor = 0xFFB0B0B0;
};

class CVerticalLayoutUI : public CContainerUI {
public:
    CVerticalLayoutUI() { m_sClassChain = CDuiString("CVerticalLayoutUI -> ") + m_sClassChain.GetData(); }
    const char* GetClass() const override { return "VerticalLayoutUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    CHorizontalLayoutUI() { m_sClassChain = CDuiString("CHorizontalLayoutUI -> ") + m_sClassChain.GetData(); }
    const char* GetClass() const override { return "HorizontalLayoutUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

class CTileLayoutUI : public CContainerUI {
public:
    const char* GetClass() const override { return "TileLayoutUI"; }
    LPVOID GetInterface(const char* name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(const char* name, const char* value) override;
    int GetColumns() const { return m_nColumns; }
    void SetColumns(int n) {
        if (n > 0) {
            m_nColumns = n;
            NeedUpdate();
        }
    }
    SIZE GetItemSize() const { return m_szItem; }
    void SetItemSize(SIZE sz) {
        m_szItem = sz;
        NeedUpdate();
    }

private:
    int m_nColumns = 1;
    SIZE m_szItem{0, 0};
};

class CTabLayoutUI : public CContainerUI {
public:
    const char* GetClass() const override { return "TabLayoutUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    int GetCurSel() const { return m_iCurSel; }
    bool SelectItem(int index);
    bool SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(const char* name, const char* value) override;

private:
    int m_iCurSel = -1;
};
