// CMultiItemTypeListUI: the flat list of the small tool windows (desktop schemes, channel-roll
// schemes and their source channels, channel groups, TV-wall schemes). Each row is one of five
// kinds, carries its item node as tag and is described by a TMultiListItem; three labels draw
// the rows of the roll and group windows and report clicks on their icons.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/uikit/list_item_label.h"
#include "compat/uitk/list.h"
#include "compat/uitk/tree.h"

enum : int {
    MULTI_ITEM_ROLL_SCHEME = 1,
    MULTI_ITEM_ROLL_SOURCE = 2,
    MULTI_ITEM_DESKTOP_SCHEME = 3,
    MULTI_ITEM_TVWALL_SCHEME = 4,
    MULTI_ITEM_GROUP = 5,
};

struct TMultiListItem {
    std::string image;
    std::string title;
    int32_t value1 = 0;  // desktop schemes: 1 = checked
    int32_t value2 = 0;
};

struct TMultiListNode {
    ~TMultiListNode();
    std::vector<TMultiListNode*> children;
    TMultiListNode* parent = nullptr;
    int32_t level = 0;
    int32_t kind = 0;
    std::string title, image;
    int32_t value1 = 0, value2 = 0;
    CListContainerElementUI* row = nullptr;
};

// The label of a channel-roll scheme or a channel group: picture, name, and while selected
// (hot) the save and delete icons.
class CMonitorECRSchememListItemUI : public CMonitorListItemUI {
public:
    const char* GetClass() const override { return "MonitorECRSchememListItemUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Activate() override;
    CDuiString GetToolTip() const override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE) override { return SIZE{0, 26}; }
    void LayoutParts() override;

    void SetSaveIcon(const std::string& image) {
        m_sSaveIcon = image;
        Invalidate();
    }
    void SetDeleteIcon(const std::string& image) { m_sDeleteIcon = image; }
    const std::string& GetSaveIcon() const { return m_sSaveIcon; }
    const RECT& GetSaveRect() const { return m_rcSave; }
    const RECT& GetDeleteRect() const { return m_rcDelete; }
    // The list sets hot while the row is selected.
    void SetSelectedHot(bool hot) { SetHot(hot); }

protected:
    // The notification and commands: a roll scheme's, or a group's.
    virtual const char* ClickEvent() const { return "ECR_Scheme_item_click"; }
    virtual const char* SaveCommand() const { return "Scheme_Save"; }
    virtual const char* DeleteCommand() const { return "Scheme_Del"; }
    void PaintParts(CUiCanvas* dc, DWORD color) override;

private:
    std::string m_sSaveIcon, m_sDeleteIcon;
    RECT m_rcSave{}, m_rcDelete{};
};

class CMonitorGroupListItemUI : public CMonitorECRSchememListItemUI {
public:
    const char* GetClass() const override { return "MonitorGroupListItemUI"; }
    LPVOID GetInterface(const char* name) override;

protected:
    const char* ClickEvent() const override { return "Group_item_click"; }
    const char* SaveCommand() const override { return "Group_Save"; }
    const char* DeleteCommand() const override { return "Group_Del"; }
};

// The label of a roll source channel: picture, name, main and sub stream and delete icons.
class CMonitorECREncSrcListItemUI : public CMonitorListItemUI {
public:
    const char* GetClass() const override { return "MonitorECREncSrcListItemUI"; }
    LPVOID GetInterface(const char* name) override;
    bool Activate() override;
    CDuiString GetToolTip() const override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE) override { return SIZE{0, 26}; }
    void LayoutParts() override;

    void SetMajorIcon(const std::string& image) { m_sMajor = image; }
    void SetMinorIcon(const std::string& image) { m_sMinor = image; }
    void SetDeleteIcon(const std::string& image) { m_sDelete = image; }
    const RECT& GetDeleteRect() const { return m_rcDelete; }
    const RECT& GetMajorRect() const { return m_rcMajor; }
    const RECT& GetMinorRect() const { return m_rcMinor; }

protected:
    void PaintParts(CUiCanvas* dc, DWORD color) override;

private:
    std::string m_sMajor, m_sMinor, m_sDelete;
    RECT m_rcMajor{}, m_rcMinor{}, m_rcDelete{};
};

// Whether a control is a list row that can carry a node (a list container element).
bool IsNodeRow(CControlUI* control);
// The control of that name below `parent`, searched without a paint manager (rows are
// searched before they join a window, and in lists without one); null for a null parent.
CControlUI* FindInRow(CControlUI* parent, const char* name);

// What the device tree and the tool windows' lists share: the rows carry the nodes of a tree
// the list owns (each row's tag is its node; `Node` has children, parent and row), a row goes
// only with its node and its subtree, and the wheel scrolls smoothly.
template <class Node>
class CNodeRowListUI : public CListUI {
public:
    ~CNodeRowListUI() override { delete m_pRoot; }
    CNodeRowListUI(const CNodeRowListUI&) = delete;
    CNodeRowListUI& operator=(const CNodeRowListUI&) = delete;

    Node* GetRoot() const { return m_pRoot; }
    // The node a row shows, null for other controls.
    static Node* NodeOfRow(CControlUI* row) {
        return IsNodeRow(row) ? reinterpret_cast<Node*>(row->GetTag()) : nullptr;
    }
    // Removes the node, its subtree and their rows; the root stays.
    bool RemoveItem(Node* node) {
        if (!node || node == m_pRoot) return false;
        while (!node->children.empty()) RemoveItem(node->children.back());
        if (node->row) RemoveRowOnly(node->row);
        node->row = nullptr;
        if (node->parent) {
            auto& sib = node->parent->children;
            sib.erase(std::remove(sib.begin(), sib.end(), node), sib.end());
        }
        delete node;
        return true;
    }

    bool Add(CControlUI* control) override { return IsNodeRow(control) && CListUI::Add(control); }
    bool AddAt(CControlUI* control, int index) override { return IsNodeRow(control) && CListUI::AddAt(control, index); }
    bool Remove(CControlUI* control) override {
        if (!IsNodeRow(control)) return false;
        if (Node* node = NodeOfRow(control)) return RemoveItem(node);
        return CListUI::Remove(control);
    }
    // Rows of nodes go only with their nodes (Remove, RemoveItem): removing one by index would
    // leave its node and children behind, so only label rows go this way.
    bool RemoveAt(int index) override {
        CControlUI* c = GetItemAt(index);
        if (!c || std::strcmp(c->GetClass(), "ListLabelElementUI") != 0) return false;
        return CListUI::RemoveAt(index);
    }
    void RemoveAll() override {
        CListUI::SelectItem(-1);
        CListUI::RemoveAll();
        // The rows are gone with the body; the nodes go with the old root.
        delete m_pRoot;
        m_pRoot = m_fnNewRoot();
    }
    void DoEvent(TEventUI& event) override {
        if (m_wheel.Handle(this, GetList(), event)) return;
        CListUI::DoEvent(event);
    }

protected:
    explicit CNodeRowListUI(Node* (*newRoot)()) : m_fnNewRoot(newRoot), m_pRoot(newRoot()) {
        GetListInfo()->bShowHtml = true;
        // These lists have no column header.
        GetHeader()->SetVisible(false);
    }
    bool RemoveRowOnly(CControlUI* row) {
        const int at = GetItemIndex(row);
        return at >= 0 && CListUI::RemoveAt(at);
    }

    Node* (*m_fnNewRoot)();
    Node* m_pRoot;
    CSmoothScroll m_wheel;
};

class CMultiItemTypeListUI : public CNodeRowListUI<TMultiListNode> {
public:
    CMultiItemTypeListUI();
    const char* GetClass() const override { return "MultiItemTypeListUI"; }

    TMultiListNode* AddItem(int kind, TMultiListItem item);
    TMultiListNode* AddItemAt(int kind, int index, TMultiListItem item);
    TMultiListNode* UpdateDesktopSchemeItem(int index, int kind, TMultiListItem item);
    bool SetSchemeItemSaveIcon(CControlUI* row, bool enabled);
    bool SetSchemeItemEditing(CControlUI* row, bool editing);
    bool SetDesktopSchemeChecked(CControlUI* row, bool checked);
    bool SetItemTitle(CControlUI* row, const char* text);
    bool IsCursorInList();
    // Called with the list when the language changes (instead of the toolkit's text refresh).
    void SetLanguageListener(std::function<void(CMultiItemTypeListUI*)> listener) { m_listener = std::move(listener); }
    // Rows made by the list's owner (for a kind whose row comes from a skin template; the row
    // holds the same named parts as the built-in one). A null row falls back to the built-in.
    using RowBuilder = std::function<CListContainerElementUI*(int kind)>;
    void SetRowBuilder(RowBuilder builder) { m_rowBuilder = std::move(builder); }
    bool HasRowBuilder() const { return bool(m_rowBuilder); }
    void ReloadLangText() override;

    bool SelectItem(int index, bool takeFocus = false) override;

private:
    static TMultiListNode* NewRoot();
    void ReleaseRow(CControlUI* row);

    bool m_bInsertAt = false;
    int m_nInsertIndex = -1;
    std::function<void(CMultiItemTypeListUI*)> m_listener;
    RowBuilder m_rowBuilder;
};

extern const char kSchemeItemIcon[];
extern const char kSchemeItemEditIcon[];
extern const char kSchemeItemSaveIcon[];
extern const char kSchemeItemSaveDisabledIcon[];
extern const char kSchemeItemDeleteIcon[];
