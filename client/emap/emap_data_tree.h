// The tree of map IDs that mirrors the parent links of the map list.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

struct TEMapTreeNodeInfo {
    uint8_t byId = 0;
    uint8_t byParentId = 0;
    uint8_t byTopId = 0;
    uint8_t byType = 2;
};

class EMapDataTree {
public:
    EMapDataTree() = default;
    EMapDataTree(const EMapDataTree&) = delete;
    EMapDataTree& operator=(const EMapDataTree&) = delete;
    ~EMapDataTree() { Clear(this); }

    // Adds a node under the parent node, or under the node of the parent ID found from the
    // root; null (and a log line) when there is no such parent.
    static EMapDataTree* AddNode(EMapDataTree* root, EMapDataTree* parent, const TEMapTreeNodeInfo& info);
    static EMapDataTree* Find(EMapDataTree* node, uint32_t id);
    static void Clear(EMapDataTree* node);
    static void Dump(const EMapDataTree* node);

    // The root after a load: ID 0, parent 255, type 0, depth 1.
    void ResetAsRoot();

    uint8_t byId = 0;
    uint8_t byParentId = 0;
    uint8_t byTopId = 0;
    uint8_t byType = 2;
    int32_t nDepth = 1;
    EMapDataTree* pParent = nullptr;
    std::map<uint32_t, std::unique_ptr<EMapDataTree>> mapChildren;
};
