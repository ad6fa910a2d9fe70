// CMonitorListUI: the device tree of the monitor windows. A list whose rows are the nodes of
// a tree in depth-first order; a node's depth is its row's left padding and folding a node
// hides its subtree's rows. Every row's tag is its node; the nodes are owned by the control.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/monitor/monitor_list_items.h"
#include "client/uikit/multi_item_list.h"
#include "compat/uitk/list.h"
#include "compat/uitk/tree.h"

class CListContainerElementUI;

// Node kinds.
enum : int {
    DEVTREE_NODE_AREA = 1,
    DEVTREE_NODE_NVR = 2,
    DEVTREE_NODE_ENC = 3,
    DEVTREE_NODE_TVWALL_DEV_FIRST = 4,
    DEVTREE_NODE_TVWALL_DEV_LAST = 6,
    DEVTREE_NODE_TVWALL_CHN_FIRST = 7,
    DEVTREE_NODE_LAST = 8,
};

struct TDevTreeNode {
    ~TDevTreeNode();
    std::vector<TDevTreeNode*> children;
    TDevTreeNode* parent = nullptr;
    int32_t level = 0;
    int32_t recordMode = 0;
    uint8_t isContainer = 0;
    uint8_t expanded = 0;
    uint8_t areaTools = 0;
    uint8_t isGroup = 0;
    uint8_t nvrTools = 1;
    uint8_t noDelete = 0;
    uint8_t dualStream = 0;
    uint8_t hasExpandIcon = 0;
    std::string name;
    std::string image;
    uintptr_t key = 0;  // device nodes: TEncNodeKey bytes; NVR nodes: the CNcNvrData object
    int32_t type = 0;
    CListContainerElementUI* row = nullptr;
};

struct TDevTreeNodeDesc {
    uint8_t flags[7]{};  // container, no expand icon, dual stream, area tools, group, NVR tools, no delete
    int32_t recordMode = 0;
    std::string image;
    std::string name;
    uintptr_t key = 0;  // device nodes: TEncNodeKey bytes; NVR nodes: the CNcNvrData object
};

class CMonitorListUI : public CNodeRowListUI<TDevTreeNode> {
public:
    // Tells whether the NVR of a device node's key is known (NVR byte, group flag).
    using NvrLookup = std::function<bool(uint8_t nvrByte, bool isGroup)>;

    CMonitorListUI();
    const char* GetClass() const override { return "CMonitorListUI"; }

    void SetNvrLookup(NvrLookup lookup) { m_lookup = std::move(lookup); }
    // Tells whether a device of an ONVIF-check picture is an ONVIF device on an NVR that shows
    // the ONVIF icon (NVR byte, group flag, device id, whether the NVR's model family counts).
    using OnvifCheck = std::function<bool(uint8_t nvrByte, bool isGroup, uint8_t devId, bool checkModel)>;
    void SetOnvifCheck(OnvifCheck check) { m_onvif = std::move(check); }
    // Builds the row of a node kind for a tree with rows of its own (the TV-wall tree): a row
    // holding the kind's item control under its item name. Kinds it gives no row for get the
    // built-in rows; the TV-wall kinds have no built-in row.
    using RowBuilder = std::function<CListContainerElementUI*(int type)>;
    void SetRowBuilder(RowBuilder builder) { m_rowBuilder = std::move(builder); }
    bool HasRowBuilder() const { return static_cast<bool>(m_rowBuilder); }

    TDevTreeNode* AddNode(int type, TDevTreeNode* parent, int index, TDevTreeNodeDesc desc);
    bool UpdateNode(CControlUI* row, bool repaint, TDevTreeNodeDesc desc);
    bool RemoveChildItems(TDevTreeNode* node);
    int SetItemExpanded(TDevTreeNode* node, bool expand);
    bool IsNodeExpandable(const TDevTreeNode* node) const;
    int GetChildCount(const TDevTreeNode* node) const;
    TDevTreeNode* GetChildItem(const TDevTreeNode* node, int i) const;
    static TDevTreeNode* GetLastDescendant(TDevTreeNode* node);
    void SortChildrenByRow(TDevTreeNode* node);
    bool SetNvrItemConnected(CControlUI* row, bool connected);

    // The item control of a node's row, and the same typed by node kind (null for another kind).
    static CMonitorListItemUI* ItemOfNode(const TDevTreeNode* node);
    static CMonitorListAreaItemUI* AreaItemOfNode(const TDevTreeNode* node);
    static CMonitorListNvrItemUI* NvrItemOfNode(const TDevTreeNode* node);
    static CMonitorListEncItemUI* EncItemOfNode(const TDevTreeNode* node);

    // Whether the cursor is over a hit zone of a row's item: an NVR's expand or tool icons, an
    // area's expand or tool icons, a device's tool icons, a device's first or second picture.
    static bool IsCursorOnNvrItemIcon(CControlUI* row);
    static bool IsCursorOnAreaItemIcon(CControlUI* row);
    static bool IsCursorOnEncItemIcon(CControlUI* row);
    static bool IsCursorOnEncFirstIcon(CControlUI* row);
    static bool IsCursorOnEncSecondIcon(CControlUI* row);

    bool SelectItem(int index, bool takeFocus = false) override;

private:
    static TDevTreeNode* NewRoot();
    // Row range below a node: first child's row .. last descendant's row, or -1 when none.
    bool SubtreeRows(const TDevTreeNode* node, int* first, int* last) const;
    CListContainerElementUI* BuildRowOf(int type, CMonitorListItemUI** itemOut) const;

    NvrLookup m_lookup;
    OnvifCheck m_onvif;
    RowBuilder m_rowBuilder;
    int m_nIndentBase = 8;
    int m_nIndentStep = 8;
};

extern const char kMonitorListExpandImage[];
extern const char kMonitorListFoldImage[];

// The record-mode icon of a device node's record-mode state: 1 -> 381, 2 -> 384, 3 -> 383,
// anything else 382.
int RecordModeIconRes(int recordMode);
