/*
 * Places, renames and removes single NVR rows, and checks a new NVR before it is stored. For an
 * add, the record goes into the table first through the property functions; the returned instance
 * number then lets the row functions fetch the NVR and insert it. The insert position comes from
 * sorting the names of the existing rows together with the new one and stepping past the subtree
 * of its predecessor. Adding to and removing from an area also switches the look of the area row
 * between having an expand icon and having none.
 */
#include "client/monitor/dev_tree_nvr_items.h"

#include <algorithm>
#include <cstring>

#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/core/nclib_msg_handle.h"
#include "client/monitor/dev_tree_order.h"
#include "client/monitor/nvr_tree_items.h"

namespace {

constexpr char kDefaultArea[] = "default";
constexpr int kStoreFailed = 251;

// The key of an NVR node is the address of its data object, so the result may be used only while
// that object exists. Other node types give null, because their key is not such a pointer.
CNcNvrData* NvrOfNode(const TDevTreeNode* node) {
    return node && node->type == DEVTREE_NODE_NVR ? reinterpret_cast<CNcNvrData*>(node->key) : nullptr;
}

struct TNamed {
    std::string name;
    TDevTreeNode* node;  // null for the new name
};

// Sorts the names with the new one added and gives the first position of the new name.
size_t PlaceOf(std::vector<TNamed>* names, const std::string& name) {
    names->push_back({name, nullptr});
    std::stable_sort(names->begin(), names->end(),
                     [](const TNamed& a, const TNamed& b) { return TreeItemNameLess(a.name.c_str(), b.name.c_str()); });
    // Every entry before the returned position has a different name and so is not the new one.
    // Callers rely on this when they use the node of the entry just before it.
    size_t i = 0;
    while (i < names->size() && (*names)[i].name != name) ++i;
    return i;
}

// The row after a node and its subtree (a tree drawn without expand icons has its devices
// under the NVR all the same).
int RowAfter(CMonitorListUI* tree, TDevTreeNode* node) {
    const bool subtree = node->hasExpandIcon || !node->children.empty();
    // The last descendant may lie several levels down. An NVR at row 5 with devices at rows 6 to 8
    // gives 9.
    TDevTreeNode* last = subtree ? CMonitorListUI::GetLastDescendant(node) : node;
    return tree->GetItemIndex(last->row) + 1;
}

TDevTreeNodeDesc AreaLook(const std::string& name, bool withExpandIcon) {
    TDevTreeNodeDesc d;
    d.flags[0] = 1;
    d.flags[1] = withExpandIcon ? 0 : 1;
    d.name = name;
    d.image = "monitor_icon_area.png";
    return d;
}

// Accepts instances 1 to 128 that the data centre knows. On success the pointer in out is not
// null.
bool ValidNvr(CNcLocalDataCenter* center, uint16_t insId, CNcNvrData** out) {
    if (!center || insId < 1 || insId > 128) return false;
    *out = center->GetNvrData(insId);
    return *out != nullptr;
}

// The formatted text is shown, while the string number still goes along for the box hook. The
// result is the same whichever button closes the box.
int Refuse(const TDevTreeEnv& env, CTextNo refusal, CTextNo caption, std::initializer_list<std::string> args) {
    const std::string text = NcFormatLangText(refusal, args);
    MonitorBox(env, refusal.Number(), caption, MB_OK | MB_TASKMODAL, text);
    return NVR_ADD_REFUSED;
}

// Checks the name first, then the address, and touches the table only when both are free. The
// record is a private copy, so the fields filled in here do not reach the caller's.
int AddChecked(const TDevTreeEnv& env, TNvrInfo record, const std::string& area, bool toArea) {
    if (!env.center) return kStoreFailed;
    std::string existingArea;
    // An empty name skips the name check, so such a record is tested by its address alone.
    if (record.NvrName[0] && env.center->GetNvrAreaByName(record.NvrName, &existingArea)) {
        if (existingArea == kDefaultArea) return Refuse(env, TextNo(38304), TextNo(37999), {record.NvrName});
        return Refuse(env, TextNo(38301), TextNo(37999), {existingArea, record.NvrName});
    }
    // The login mode decides which address and port pair identifies the NVR, and only that pair is
    // checked. A match on the other pair is not looked for.
    const bool remote = record.DefaultLoginMode == 1;
    const std::string addr = remote ? record.NvrAddrRemote : record.NvrAddr;
    const int port = remote ? record.NvrPortRemote : record.NvrPort;
    std::string name;
    if (env.center->FindNvrByAddr(addr.c_str(), port, &existingArea, &name)) {
        const std::string portText = std::to_string(port);
        // A local address outside an area is reported with an empty area.
        if (!remote && !toArea) return Refuse(env, TextNo(205), TextNo(168), {"", name, addr, portText});
        if (existingArea == kDefaultArea) return Refuse(env, TextNo(38305), TextNo(168), {name, addr, portText});
        return Refuse(env, TextNo(205), TextNo(168), {existingArea, name, addr, portText});
    }
    // The current user and the requested area replace whatever the record brought in these fields.
    record.NcUserId = env.center->m_tCurUser.NcUserId;
    std::snprintf(record.AreaName, sizeof record.AreaName, "%s", area.c_str());
    uint16_t ins = 0;
    return env.center->NVRFuncAddNvr(&ins, &record) ? ins : kStoreFailed;
}

}  // namespace

int GetTopNvrInsertRow(CMonitorListUI* tree, const std::string& name) {
    if (!tree || name.empty()) return -1;
    std::vector<TNamed> names;
    for (int i = 0; i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        CNcNvrData* nvr = NvrOfNode(node);
        // Both conditions matter: the area test keeps NVRs that sit under area rows out of the
        // top-level order.
        if (nvr && std::strcmp(nvr->AreaName, kDefaultArea) == 0 && !node->name.empty())
            names.push_back({node->name, node});
    }
    if (names.empty()) return -1;
    const size_t i = PlaceOf(&names, name);
    if (i > 0) return RowAfter(tree, names[i - 1].node);
    return tree->GetItemIndex(names[1].node->row);
}

int GetAreaNvrInsertRow(CMonitorListUI* tree, TDevTreeNode* area, const std::string& name) {
    if (!tree || !area || name.empty()) return -1;
    const int areaRow = tree->GetItemIndex(area->row);
    // An area without children needs no sorting; the first NVR goes directly below the area row.
    if (area->children.empty()) return areaRow + 1;
    std::vector<TNamed> names;
    for (TDevTreeNode* child : area->children) {
        CNcNvrData* nvr = NvrOfNode(child);
        if (nvr && nvr->AreaName[0] && !child->name.empty()) names.push_back({child->name, child});
    }
    if (names.empty()) return -1;
    // With the area at row 2, NVR "A" at row 3 with two devices, and "C" at row 6, a new "B"
    // follows the devices of "A" and gets row 6. A name that sorts first goes directly below the
    // area.
    const size_t i = PlaceOf(&names, name);
    return i > 0 ? RowAfter(tree, names[i - 1].node) : areaRow + 1;
}

TDevTreeNode* AddTopNvrItem(CMonitorListUI* tree, CNcLocalDataCenter* center, uint16_t insId, bool hosted,
                            const TPwdCheckHook& pwdCheck) {
    CNcNvrData* nvr = nullptr;
    if (!ValidNvr(center, insId, &nvr)) return nullptr;
    TDevTreeNode* node = nullptr;
    if (tree)
        node =
            tree->AddNode(DEVTREE_NODE_NVR, nullptr, GetTopNvrInsertRow(tree, nvr->NvrName), NvrNodeDesc(nvr, hosted));
    // The hook runs even without a tree, so the password check learns of the NVR when there is no
    // row to add.
    if (pwdCheck) pwdCheck(nvr);
    return node;
}

TDevTreeNode* AddNvrItemToArea(CMonitorListUI* tree, CNcLocalDataCenter* center, const std::string& area,
                               uint16_t insId, bool hosted, const TPwdCheckHook& pwdCheck) {
    if (!tree) return nullptr;
    TDevTreeNode* areaNode = nullptr;
    // Areas are direct children of the root, so only that level is searched.
    for (TDevTreeNode* n : tree->GetRoot()->children)
        if (n->type == DEVTREE_NODE_AREA && n->name == area) {
            areaNode = n;
            break;
        }
    CNcNvrData* nvr = nullptr;
    if (!areaNode || !ValidNvr(center, insId, &nvr)) return nullptr;
    int row = GetAreaNvrInsertRow(tree, areaNode, nvr->NvrName);
    // Falls back to counting from the table when none of the area's children could be used for
    // sorting.
    if (row == -1) row = GetNvrInsertIndex(tree, center, area);
    TDevTreeNode* node = tree->AddNode(DEVTREE_NODE_NVR, areaNode, row, NvrNodeDesc(nvr, hosted));
    // The area may have been empty until now, so its row gets the look with an expand icon and is
    // then opened to show the new NVR.
    tree->UpdateNode(areaNode->row, true, AreaLook(area, true));
    tree->SetItemExpanded(areaNode, true);
    if (pwdCheck) pwdCheck(nvr);
    return node;
}

bool RenameNvrItem(CMonitorListUI* tree, const std::string& oldName, const std::string& newName) {
    // Only the first 250 bytes are compared, so names that differ later count as unchanged.
    if (oldName.substr(0, 250) == newName.substr(0, 250)) return false;
    CControlUI* row = FindNvrItemByName(tree, oldName);
    if (!row) return false;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    node->name = newName;
    if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) item->SetDisplayName(newName);
    return true;
}

namespace {

bool RemoveNvrRow(CMonitorListUI* tree, CControlUI* row) {
    if (!row) return false;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    TDevTreeNode* parent = node->parent;
    // Name and child count are taken before the removal changes the parent. The count still
    // includes this row, so 1 means that it was the last child.
    const std::string parentName = parent ? parent->name : "";
    const size_t siblings = parent ? parent->children.size() : 0;
    if (!tree->RemoveItem(node)) return false;
    // An area that lost its last NVR no longer shows an expand icon.
    if (parent && parent->row && siblings == 1) tree->UpdateNode(parent->row, true, AreaLook(parentName, false));
    return true;
}

}  // namespace

bool RemoveNvrItemByName(CMonitorListUI* tree, const std::string& name) {
    return RemoveNvrRow(tree, FindNvrItemByName(tree, name));
}

bool RemoveNvrItem(CMonitorListUI* tree, uint16_t insId) {
    CControlUI* row = nullptr;
    return FindNvrTreeItem(tree, insId, nullptr, &row) && RemoveNvrRow(tree, row);
}

int AddNvrFromProperty(const TDevTreeEnv& env, TNvrInfo record) { return AddChecked(env, record, kDefaultArea, false); }

// The last argument affects only how a duplicate local address is worded; the area is stored the
// same way in both forms.
int AddNvrToAreaFromProperty(const TDevTreeEnv& env, TNvrInfo record, const std::string& area) {
    return AddChecked(env, record, area, true);
}
