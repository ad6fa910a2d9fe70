// The manager's side of the map data tree.
#include "client/emap/nc_data_emap_manager_ex.h"

// Mirrors the parent links of m_mapMaps in m_tDataTree and answers child and descendant queries
// from that tree. BuildDataTree refills a node from the records and recurses into each child,
// while AddMapToDataTree adds a single map whose record must already exist. The two queries append
// to the caller's array, so `*count` must be set before the call.
void CNCDataEMapManagerEx::BuildDataTree(uint8_t parentId, EMapDataTree* node) {
    EMapDataTree::Clear(node);
    for (auto& [id, r] : m_mapMaps) {
        if (r.ParentEMapID != parentId || id == parentId) continue;
        EMapDataTree* child =
            EMapDataTree::AddNode(&m_tDataTree, node, {r.EMapID, r.ParentEMapID, GetTopMapId(r.EMapID), r.Type});
        // A depth beyond the number of maps means a loop of parent links.
        if (child && child->nDepth <= EMAP_MAX_MAPS + 1) BuildDataTree(uint8_t(id), child);
    }
}

void CNCDataEMapManagerEx::AddMapToDataTree(uint8_t id) {
    TEMapInfo r;
    if (!GetEMapInfo(id, &r)) return;
    EMapDataTree::AddNode(&m_tDataTree, nullptr, {id, r.ParentEMapID, GetTopMapId(id), r.Type});
}

void CNCDataEMapManagerEx::GetChildIds(uint8_t id, uint8_t* ids, int* count) {
    EMapDataTree* node = EMapDataTree::Find(&m_tDataTree, id);
    if (!node) return;
    for (auto& [cid, child] : node->mapChildren)
        if (*count < EMAP_MAX_MAPS) ids[(*count)++] = uint8_t(cid);
}

namespace {
// Each child is followed by its whole subtree before the next sibling, until EMAP_MAX_MAPS IDs are
// stored.
void Descend(const EMapDataTree* node, uint8_t* ids, int* count) {
    for (auto& [cid, child] : node->mapChildren) {
        if (*count >= EMAP_MAX_MAPS) return;
        ids[(*count)++] = uint8_t(cid);
        Descend(child.get(), ids, count);
    }
}
}  // namespace

void CNCDataEMapManagerEx::GetDescendantIds(uint8_t id, uint8_t* ids, int* count) {
    EMapDataTree* node = EMapDataTree::Find(&m_tDataTree, id);
    if (node) Descend(node, ids, count);
}
