// CTreeUI: a tree view on the list control. Every node is a label row whose markup text
// indents it by its depth and shows the expander; collapsing hides the descendants' rows.
#pragma once

#include <memory>
#include <vector>

#include "compat/uitk/list.h"

// A node of a tree or device list (the root has level -1 and no row).
struct TreeNode {
    std::vector<std::unique_ptr<TreeNode>> children;
    TreeNode* parent = nullptr;
    int level = -1;
    bool expanded = true;
    bool hasChildren = false;
    CDuiString text;
    CListLabelElementUI* element = nullptr;
    DWORD userValue = 0;
    TreeNode* LastDescendant();
};

// Wheel scrolling that slows down over a few timer steps.
class CSmoothScroll {
public:
    // Returns true when the event was a wheel or scroll-timer event and was handled.
    bool Handle(CControlUI* control, CContainerUI* body, TEventUI& event);

private:
    int m_nStep = 0;
    unsigned m_nTotal = 0, m_nLeft = 0;
};

// A list whose label rows are the nodes of a tree: the shared part of the tree control and
// the playback device list, which differ in their row markup and expander zone.
class CNodeListUI : public CListUI {
public:
    using Node = TreeNode;
    CNodeListUI();
    void SetVisible(bool visible = true) override { CControlUI::SetVisible(visible); }
    void SetInternVisible(bool visible = true) override { CControlUI::SetInternVisible(visible); }
    void DoEvent(TEventUI& event) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    Node* GetRoot() const { return m_root.get(); }
    Node* AddNode(const char* text, Node* parent = nullptr);
    bool RemoveNode(Node* node);
    void SetChildVisible(Node* node, bool expanded);
    // Gives a node another text; its row shows it as a toggle of the node would.
    void SetNodeText(Node* node, const char* text);
    // The expander's hot zone, in pixels from the row's left edge.
    virtual SIZE GetExpanderRect(Node* node) const = 0;

protected:
    // The row markup of a node when it is added and when it is expanded or collapsed.
    virtual std::string AddedRowText(Node* node) = 0;
    virtual std::string ToggledRowText(Node* node) = 0;

private:
    static bool IsLabelRow(CControlUI* c) { return c && strcmp(c->GetClass(), "ListLabelElementUI") == 0; }
    std::unique_ptr<Node> m_root;
    CSmoothScroll m_scroll;
};

class CTreeUI : public CNodeListUI {
public:
    const char* GetClass() const override { return "TreeUI"; }
    LPVOID GetInterface(const char* name) override;
    SIZE GetExpanderRect(Node* node) const override;

protected:
    std::string AddedRowText(Node* node) override;
    std::string ToggledRowText(Node* node) override;
};

// The two-level NVR and camera list of the playback views (created by code, no skin element).
class CPlaybackListUI : public CNodeListUI {
public:
    CPlaybackListUI() { m_sClassChain = CDuiString("CRecPlaybackListUI -> ") + m_sClassChain.GetData(); }
    const char* GetClass() const override { return "PlaybackListUI"; }
    LPVOID GetInterface(const char* name) override;
    SIZE GetExpanderRect(Node* node) const override;
    // A flat row below the root, after the last one: no indent and no expander, only the
    // list's small left gap. None when the row cannot be inserted.
    Node* AddItem(const char* text);

protected:
    std::string AddedRowText(Node* node) override;
    std::string ToggledRowText(Node* node) override;
};
