/*
 * Keeps the map IDs in a tree where each node owns its children and points back to its parent with
 * a raw pointer. Parents must be added before their children, because AddNode attaches only to a
 * node that already exists.
 */
#include "client/emap/emap_data_tree.h"

#include "nvrlink/core/debug/nclib_log.h"

EMapDataTree* EMapDataTree::AddNode(EMapDataTree* root, EMapDataTree* parent, const TEMapTreeNodeInfo& info) {
    if (!parent) parent = Find(root, info.byParentId);
    if (!parent) {
        NcLogError("EMapDataTree 添加数据失败，没有父节点");
        return nullptr;
    }
    auto node = std::make_unique<EMapDataTree>();
    node->byId = info.byId;
    node->byParentId = info.byParentId;
    node->byTopId = info.byTopId;
    node->byType = info.byType;
    node->nDepth = parent->nDepth + 1;
    node->pParent = parent;
    EMapDataTree* raw = node.get();
    // An ID already present under this parent is replaced and its old subtree destroyed, so
    // pointers into that subtree must not be kept.
    parent->mapChildren[info.byId] = std::move(node);
    return raw;
}

EMapDataTree* EMapDataTree::Find(EMapDataTree* node, uint32_t id) {
    if (!node) return nullptr;
    if (node->byId == id) return node;
    // Direct children are looked up by key before the search goes deeper, depth first.
    auto it = node->mapChildren.find(id);
    if (it != node->mapChildren.end()) return it->second.get();
    for (auto& [childId, child] : node->mapChildren)
        if (EMapDataTree* found = Find(child.get(), id)) return found;
    return nullptr;
}

void EMapDataTree::Clear(EMapDataTree* node) {
    if (!node) return;
    for (auto& [id, child] : node->mapChildren) Clear(child.get());
    node->mapChildren.clear();
}

void EMapDataTree::Dump(const EMapDataTree* node) {
    if (!node) return;
    NcLogDebug("地图树数据  type = %d; id = %d ; parentid = %d; rootid = %d", node->byType, node->byId,
               node->byParentId, node->byTopId);
    for (auto& [id, child] : node->mapChildren) Dump(child.get());
}

void EMapDataTree::ResetAsRoot() {
    // Clear removes only the descendants, so the root's own fields are set one by one below.
    Clear(this);
    byId = 0;
    byParentId = 255;
    byTopId = 0;
    byType = 0;
    nDepth = 1;
    pParent = nullptr;
}
