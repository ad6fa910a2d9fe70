// The finished-task tree of the synopsis view: a list whose rows are built from the row
// template (skin 546) and kept as a tree beside the flat list, the NVR on top and its tasks
// below it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compat/uitk/dialog_builder.h"
#include "compat/uitk/list.h"

// What a new node shows.
struct TSummaryNodeInfo {
    std::string id;
    bool folder = false;
    bool expandable = false;
    std::string logo;
    std::string text;
    std::string tooltip;
    bool details = false;
    int persons = 0;
    int vehicles = 0;
    int objects = 0;
    int events = 0;
    void* user = nullptr;
};

class CVideoSummaryList : public CListUI {
public:
    static constexpr char kTag[] = "VideoSummaryList";
    static constexpr int kIndent = 22;
    static constexpr int kRowHeight = 30;
    static constexpr int kDetailsHeight = 70;

    struct Node {
        std::vector<std::unique_ptr<Node>> children;
        Node* parent = nullptr;
        std::string id;
        int level = -1;
        bool folder = false;
        bool expanded = false;
        bool expandable = false;
        bool details = false;
        std::string text;
        std::string logo;
        void* user = nullptr;
        CListContainerElementUI* item = nullptr;
    };

    explicit CVideoSummaryList(CPaintManagerUI* manager);
    ~CVideoSummaryList() override;
    const char* GetClass() const override { return "VideoSummaryListUI"; }

    Node* Root() { return m_pRoot.get(); }
    // The node a row shows; null for other controls.
    static Node* NodeOf(CControlUI* row);
    Node* AddNode(const TSummaryNodeInfo& info, Node* parent);
    bool RemoveNode(Node* node);
    void SetChildVisible(Node* node, bool visible);
    // A new text for the node's row; its tool tip too when one is given.
    void SetNodeText(Node* node, const std::string& text, const char* tooltip = nullptr);

    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;
    bool SelectItem(int index, bool takeFocus = false) override;

private:
    std::string LabelText(const Node& node, const std::string& text) const;
    static Node* LastDescendant(Node* node);

    std::unique_ptr<Node> m_pRoot;
    CPaintManagerUI* m_pManager;
};
