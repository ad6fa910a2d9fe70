#include "client/emap/emap_map_tree_ui.h"

#include <cstdio>
#include <functional>

#include "client/emap/emap_body.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/drop_source.h"
#include "compat/uitk/notify_types.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr char kRootIcon[] = "emapex_tree_root.png";
constexpr char kAreaIcon[] = "emapex_tree_area.png";
constexpr char kMapIcon[] = "emapex_tree_map.png";
constexpr int kMaxExpanderLevel = 20;

const char* IconOf(uint8_t type) {
    return type == EMAP_TYPE_AREA ? kAreaIcon : type == EMAP_TYPE_PICTURE ? kMapIcon : nullptr;
}

std::string Prefix(const char* icon) {
    char text[96];
    snprintf(text, sizeof text, "{x %d}{i %s}{x %d} ", 0, icon, 0);
    return text;
}

std::string Marker() { return std::string("(") + LangStr(41008) + ")"; }

bool IsLabelRow(CControlUI* c) { return c && strcmp(c->GetClass(), "ListLabelElementUI") == 0; }

}  // namespace

std::string CEMapTreeListUI::ToggledRowText(Node* node) {
    std::string s = "<x 4>";
    for (int i = 0; i < node->level; ++i) s += "<x 15>";
    if (node->level < kMaxExpanderLevel)
        s += !node->hasChildren ? "<x 15>"
             : node->expanded   ? "<a><i tree_expand.png 2 1></a>"
                                : "<a><i tree_expand.png 2 0></a>";
    return s + node->text.Str();
}

std::string EMapMapDragText(uint8_t mapId) { return std::to_string(EMAP_DRAG_MAP << 24 | uint32_t(mapId)); }

CEMapMapTreeUI::CEMapMapTreeUI(CEMapTreeListUI* list, CPaintManagerUI* manager, CNCDataEMapManagerEx* data)
    : CEMapWndUI(manager, list), m_pData(data), m_pList(list) {}

CEMapMapTreeUI::~CEMapMapTreeUI() {
    if (m_pDragSource) m_pDragSource->Release();
}

std::string CEMapMapTreeUI::EntryText(const TEMapInfo& record) {
    const char* icon = IconOf(record.Type);
    return icon ? Prefix(icon) + record.EMapName : std::string();
}

std::string CEMapMapTreeUI::RootText() { return Prefix(kRootIcon) + LangStr(41001); }

int CEMapMapTreeUI::Init() {
    m_bBound = 1;
    if (!m_pList) return 0;
    if (!m_pRootNode) {
        m_pRootNode = m_pList->AddNode((Prefix(kRootIcon) + LangStr(9308)).c_str());
        if (m_pRootNode) m_pRootNode->userValue = 0;
    }
    if (!m_pDragSource) m_pDragSource = new CDropSource;
    return m_pRootNode != nullptr;
}

void CEMapMapTreeUI::Notify(TNotifyUI& msg) {
    if (!IsLabelRow(msg.pSender)) return;
    if (msg.sType == uinotify::kLlenItemclick)
        OnRowClick(msg);
    else if (msg.sType == uinotify::kLenItemactivate)
        OnRowActivate(msg);
}

CEMapMapTreeUI::Node* CEMapMapTreeUI::NodeAtRow(int row) const {
    if (!m_pList || row < 0) return nullptr;
    CControlUI* c = m_pList->GetItemAt(row);
    return IsLabelRow(c) ? reinterpret_cast<Node*>(c->GetTag()) : nullptr;
}

CEMapMapTreeUI::Node* CEMapMapTreeUI::GetSelectedNode() const {
    if (!m_pRootNode) return nullptr;
    return NodeAtRow(m_pList->GetCurSel());
}

void CEMapMapTreeUI::SelectNode(Node* node) {
    if (node && node->element) m_pList->SelectItem(m_pList->GetItemIndex(node->element), false);
}

CEMapMapTreeUI::Node* CEMapMapTreeUI::FindNode(uint32_t mapId) const {
    if (!m_pRootNode) return nullptr;
    if (m_pRootNode->userValue == mapId) return m_pRootNode;
    std::function<Node*(Node*)> walk = [&](Node* n) -> Node* {
        for (auto& child : n->children) {
            if (child->userValue == mapId) return child.get();
            if (Node* found = walk(child.get())) return found;
        }
        return nullptr;
    };
    return walk(m_pRootNode);
}

bool CEMapMapTreeUI::InExpander(Node* node, int x) const {
    if (!node || node->level >= kMaxExpanderLevel) return false;
    const SIZE range = m_pList->GetExpanderRect(node);
    return x >= range.cx && x < range.cy;
}

void CEMapMapTreeUI::Repaint() {
    if (m_pList && m_pList->IsVisible()) m_pList->Invalidate();
}

void CEMapMapTreeUI::SetNodeText(Node* node, const std::string& text) {
    if (!node) return;
    node->text = text.c_str();
    m_pList->RewriteRow(node);
    Repaint();
}

void CEMapMapTreeUI::SetHasChildren(Node* node, bool has) {
    if (!node) return;
    node->hasChildren = has;
    m_pList->RewriteRow(node);
    Repaint();
}

CEMapMapTreeUI::Node* CEMapMapTreeUI::InsertMapNode(const TEMapInfo& record) {
    if (!m_pRootNode || !m_pData) return nullptr;
    if (Node* existing = FindNode(record.EMapID)) {
        NcLogDebug("插入项已存在\n");
        return existing;
    }
    Node* parent = m_pRootNode;
    if (record.ParentEMapID != 0) {
        parent = FindNode(record.ParentEMapID);
        if (!parent) {
            TEMapInfo up;
            if (!m_pData->GetEMapInfo(record.ParentEMapID, &up) || up.EMapID == record.EMapID) return nullptr;
            parent = InsertMapNode(up);
            if (!parent) return nullptr;
        }
    }
    const std::string text = EntryText(record);
    if (text.empty()) return nullptr;
    Node* node = m_pList->AddNode(text.c_str(), parent);
    if (!node) return nullptr;
    node->userValue = record.EMapID;
    SetHasChildren(parent, true);
    return node;
}

CEMapMapTreeUI::Node* CEMapMapTreeUI::AddMapRecord(const TEMapInfo& record) {
    Node* node = InsertMapNode(record);
    Repaint();
    return node;
}

void CEMapMapTreeUI::BuildSubtree(uint8_t parentId) {
    if (!m_pData || !m_pRootNode) return;
    if (parentId == 0)
        ClearTree();
    else if (!FindNode(parentId))
        return;
    for (uint8_t id : m_pData->MapIds()) {
        TEMapInfo r;
        if (!m_pData->GetEMapInfo(id, &r) || r.ParentEMapID != parentId || r.EMapID == parentId) continue;
        if (InsertMapNode(r)) BuildSubtree(r.EMapID);
    }
    Repaint();
    if (!m_pRootNode->expanded) m_pList->SetChildVisible(m_pRootNode, true);
}

void CEMapMapTreeUI::ClearTree() {
    if (!m_pRootNode) return;
    while (!m_pRootNode->children.empty()) m_pList->RemoveNode(m_pRootNode->children.front().get());
    SetHasChildren(m_pRootNode, false);
}

void CEMapMapTreeUI::RemoveMapNode(uint32_t mapId) {
    Node* node = FindNode(mapId);
    if (!node || node == m_pRootNode) return;
    Node* parent = node->parent;
    m_pList->RemoveNode(node);
    if (parent && parent->children.empty()) SetHasChildren(parent, false);
}

void CEMapMapTreeUI::Remark(uint32_t mapId, bool settle) {
    if (!m_pRootNode || !m_pData) return;
    const std::string plain = RootText(), marker = Marker();
    if (m_pRootNode->text.Str().find(marker) != std::string::npos) SetNodeText(m_pRootNode, plain);
    Node* marked = m_dwMarkedId ? FindNode(m_dwMarkedId) : nullptr;
    if (marked && marked != m_pRootNode && marked->text.Str().find(marker) != std::string::npos) {
        TEMapInfo r;
        SetNodeText(marked, m_pData->GetEMapInfo(m_dwMarkedId, &r) ? EntryText(r) : std::string());
    }
    Node* node = mapId ? FindNode(mapId) : m_pRootNode;
    if (node && node != m_pRootNode) {
        TEMapInfo r;
        m_pData->GetEMapInfo(mapId, &r);
        const char* icon = IconOf(r.Type);
        SetNodeText(node, (icon ? Prefix(icon) : std::string()) + r.EMapName + marker);
        if (!settle) return;
        for (Node* up = node->parent; up; up = up->parent)
            if (!up->expanded) m_pList->SetChildVisible(up, true);
        SelectNode(node);
        m_dwMarkedId = mapId;
        return;
    }
    SetNodeText(m_pRootNode, plain + marker);
    if (!settle) return;
    Repaint();
    if (!m_pRootNode->expanded) m_pList->SetChildVisible(m_pRootNode, true);
    SelectNode(m_pRootNode);
    m_dwMarkedId = 0;
}

void CEMapMapTreeUI::MarkCurrentMap(uint32_t mapId) { Remark(mapId, true); }

void CEMapMapTreeUI::RemarkCurrentMap(uint32_t mapId) { Remark(mapId, false); }

void CEMapMapTreeUI::ResetRootText() {
    if (m_pRootNode) SetNodeText(m_pRootNode, RootText());
}

void CEMapMapTreeUI::RefreshNodeText(uint32_t mapId) {
    Node* node = FindNode(mapId);
    if (!node || !m_pData) return;
    if (mapId == m_pData->m_byCurMapId) {
        MarkCurrentMap(mapId);
        return;
    }
    TEMapInfo r;
    SetNodeText(node, m_pData->GetEMapInfo(mapId, &r) ? EntryText(r) : std::string());
}

void CEMapMapTreeUI::OnRowClick(TNotifyUI& msg) {
    if (!m_pRootNode) return;
    Node* node = NodeAtRow(m_pList->GetItemIndex(msg.pSender));
    if (!node) return;
    // The drag runs until the button goes up, dropped or not; a press on the expander
    // then folds or unfolds the entry.
    DWORD effect = 0;
    UiDoDragText(EMapMapDragText(uint8_t(node->userValue)).c_str(), m_pDragSource, &effect);
    const int x = msg.ptMouse.x - msg.pSender->GetPos().left;
    if (node->hasChildren && InExpander(node, x)) m_pList->SetChildVisible(node, !node->expanded);
}

void CEMapMapTreeUI::OnRowActivate(TNotifyUI& msg) {
    if (!m_pRootNode || !m_pData) return;
    Node* node = GetSelectedNode();
    if (!node) return;
    if (InExpander(node, msg.ptMouse.x - msg.pSender->GetPos().left)) return;
    m_pData->SelectMap(uint8_t(node->userValue));
}
