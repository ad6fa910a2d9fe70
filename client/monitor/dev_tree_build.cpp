/*
 * Fills a device tree from the data centre and keeps its area rows in step with later changes. A
 * full build reads the NVR table, gets a plan made of indexes into that table, and appends the
 * rows in plan order. In web mode the plan holds a single NVR, which is first added to the table
 * when its address is unknown. Renaming and deleting an area touch both the tree and the stored
 * NVR records, and report failures through the message box of the environment. Rows are looked up
 * by node type and exact name.
 */
#include "client/monitor/dev_tree_build.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/dev_tree_order.h"
#include "client/monitor/nvr_tree_items.h"
#include "compat/uitk/paint_manager.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr char kAreaImage[] = "monitor_icon_area.png";
constexpr uint8_t kAllNvrs = 255;

int Box(const TDevTreeEnv& env, CTextNo text, uint32_t style) { return MonitorBox(env, text, TextNo(37999), style); }

std::vector<CNcNvrData*> AllNvrs(CNcLocalDataCenter* center) {
    // The call is given no buffer length, so the vector is sized for the whole table first and
    // then cut to the reported count. A negative count gives an empty list.
    std::vector<CNcNvrData*> out(NC_NVR_TABLE_SIZE, nullptr);
    int n = 0;
    center->GetAllNvrData(out.data(), &n);
    out.resize(size_t(std::max(0, n)));
    return out;
}

std::vector<CNcNvrData*> NvrsOfArea(CNcLocalDataCenter* center, const std::string& area) {
    std::vector<CNcNvrData*> out;
    for (CNcNvrData* nvr : AllNvrs(center))
        if (area == nvr->AreaName) out.push_back(nvr);
    return out;
}

TDevTreeNodeDesc AreaDesc(const std::string& name, bool empty) {
    TDevTreeNodeDesc d;
    d.flags[0] = 1;
    // flags[1] set means a row without an expand icon, which fits an area that has no NVRs yet.
    d.flags[1] = empty ? 1 : 0;
    d.flags[3] = 1;
    d.name = name;
    d.image = kAreaImage;
    return d;
}

bool IsRowOfType(CControlUI* row, int type, const std::string& name) {
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    return node && node->type == type && node->name == name;
}

// When several rows of the type share a name, the lowest one in the tree is returned.
CControlUI* FindRowFromEnd(CMonitorListUI* tree, int type, const std::string& name) {
    if (!tree) return nullptr;
    for (int i = tree->GetCount() - 1; i >= 0; --i)
        if (IsRowOfType(tree->GetItemAt(i), type, name)) return tree->GetItemAt(i);
    return nullptr;
}

// Web mode: the one NVR at the target address, added to the table when it is not there.
std::vector<int> WebModeTopLevel(const TDevTreeEnv& env, const std::vector<CNcNvrData*>& nvrs) {
    const std::string address = WebModeAddress(env.web.hostText, env.web.ipv4);
    if (address.empty()) {
        NcLogInfo("web mode nvr ip is %d\n", int(env.web.ipv4));
        return {};
    }
    // The NVR objects convert to their TNvrInfo base, so the search reads their records in place.
    // Indexes it returns are therefore valid for nvrs as well.
    std::vector<const TNvrInfo*> records(nvrs.begin(), nvrs.end());
    int found = FindWebModeNvr(records.data(), int(records.size()), address);
    if (found >= 0) return {found};

    // The empty result after adding is deliberate: nvrs was read before the add, so no index into
    // it can name the new record. The caller reads the table again and repeats the search.
    TNvrInfo r{};
    std::string name =
        WebModeNvrName(address, [&](const std::string& n) { return env.center->IsNvrNameExist(n.c_str()); });
    std::snprintf(r.NvrName, sizeof r.NvrName, "%s", name.c_str());
    std::snprintf(r.NvrAddrRemote, sizeof r.NvrAddrRemote, "%s", address.c_str());
    // A host name is kept as a domain address, which the connection resolves; read as a
    // dotted number it would be 0.0.0.0.
    in_addr dotted{};
    r.AddrTypeRemote = inet_pton(AF_INET, address.c_str(), &dotted) == 1 ? 0 : 1;
    std::snprintf(r.AreaName, sizeof r.AreaName, "%s", "default");
    r.DefaultLoginMode = 1;
    // A port of 0 falls back to 1730, the same default that TDevTreeWebMode starts with.
    r.NvrPortRemote = env.web.port ? env.web.port : 1730;
    r.NcUserId = env.center->m_tCurUser.NcUserId;
    uint16_t ins = 0;
    env.center->NVRFuncAddNvr(&ins, &r);
    return {};
}

}  // namespace

int MonitorBox(const TDevTreeEnv& env, CTextNo text, CTextNo caption, uint32_t style) {
    return MonitorBox(env, text.Number(), caption, style, LangStrOf(text));
}

// The box hook goes first and replaces the program's box entirely. Without a hook or a global
// object nothing is shown and IDOK comes back, so callers that ask a question must decide what
// IDOK means to them.
int MonitorBox(const TDevTreeEnv& env, int textId, CTextNo caption, uint32_t style, const std::string& shown) {
    if (env.box) return env.box(textId, caption.Number(), shown, style);
    if (!env.global) return IDOK;
    return env.global->NvrMessageBox(env.owner, kAllNvrs, shown, LangStrOf(caption), style, false, -1, false);
}

// A null NVR and one without a library cache both read as 0, the one state that AreaDeleteText
// does not refuse.
int NvrConnState(const CNcNvrData* nvr) {
    if (!nvr) return 0;
    INCLibData* cache = NcGetLibData(nvr->m_byInsId);
    return cache ? cache->GetConnState() : 0;
}

TDevTreeNodeDesc NvrNodeDesc(const CNcNvrData* nvr, bool webMode) {
    TDevTreeNodeDesc d = DisconnectedNvrDesc(nvr);
    d.flags[6] = webMode ? 1 : 0;
    return d;
}

void BuildDevTree(CMonitorListUI* tree, const TDevTreeEnv& given, std::vector<TDevTreeNode*>* nvrNodes) {
    if (!given.center || !tree) return;
    // The web-mode target the window does not carry is the data centre's.
    TDevTreeEnv env = given;
    // The data centre's target is taken only when neither a host name nor an address was given,
    // and then it replaces the port too, so that address and port come from the same source.
    if (env.web.enabled && env.web.hostText.empty() && !env.web.ipv4) {
        env.web.hostText = env.center->WebHost();
        // WebIp() is in network byte order, while WebModeAddress takes the first dotted number
        // from the top byte of a host-order value.
        env.web.ipv4 = ntohl(env.center->WebIp());
        env.web.port = env.center->WebNvrPort();
    }
    // The caller's node list is emptied together with the tree, because the pointers from an
    // earlier build belong to the rows being removed.
    tree->RemoveAll();
    if (nvrNodes) nvrNodes->clear();
    std::vector<CNcNvrData*> nvrs = AllNvrs(env.center);
    TNcUserInfo user{};
    env.center->GetCurUserInfo(&user);

    // The plan holds positions in nvrs, not pointers. The vector must not be reordered or reloaded
    // between planning and the addNvr calls unless the plan is made again, as the web-mode branch
    // does after adding a record.
    TDevTreePlan plan;
    if (env.web.enabled) {
        plan.topLevel = WebModeTopLevel(env, nvrs);
        if (plan.topLevel.empty()) {
            // A record added just now is found by searching again.
            nvrs = AllNvrs(env.center);
            std::vector<const TNvrInfo*> records(nvrs.begin(), nvrs.end());
            const std::string address = WebModeAddress(env.web.hostText, env.web.ipv4);
            int found = address.empty() ? -1 : FindWebModeNvr(records.data(), int(records.size()), address);
            if (found >= 0)
                plan.topLevel.push_back(found);
            else if (!address.empty())
                NcLogInfo("Web Mode vecDefaultAreaNVRNames is empty, ip is %s\n", address.c_str());
        }
    } else {
        std::vector<const TNvrInfo*> records(nvrs.begin(), nvrs.end());
        plan = PlanDevTree(user, records.data(), int(records.size()));
    }

    // The index -1 appends, so the rows end up in the order of the plan, which is already sorted.
    // Only nodes that were really created reach nvrNodes.
    auto addNvr = [&](int index, TDevTreeNode* parent) {
        TDevTreeNode* node =
            tree->AddNode(DEVTREE_NODE_NVR, parent, -1, NvrNodeDesc(nvrs[size_t(index)], env.web.enabled));
        if (node && nvrNodes) nvrNodes->push_back(node);
    };
    for (const TDevTreeArea& area : plan.areas) {
        TDevTreeNode* node = tree->AddNode(DEVTREE_NODE_AREA, nullptr, -1, AreaDesc(area.name, area.nvrs.empty()));
        // Without an area node its NVRs are left out too; adding them with a null parent would put
        // them at the top level.
        if (!node) continue;
        for (int i : area.nvrs) addNvr(i, node);
        // The area is collapsed once its NVRs are in, so a fresh tree shows closed areas.
        if (node->hasExpandIcon) tree->SetItemExpanded(node, false);
    }
    for (int i : plan.topLevel) addNvr(i, nullptr);
}

namespace {

// The row for a new top-level container (area or group) of that name among the tree's
// containers in name order: after the subtree of the one before it.
int ContainerInsertIndex(CMonitorListUI* tree, const std::string& name, bool includeNew) {
    if (!tree || name.empty()) return -1;
    struct TEntry {
        std::string name;
        TDevTreeNode* node;
    };
    // Collects the named containers and sorts them with the same comparison as the planner, so
    // that an inserted row lands where a full rebuild would put it.
    std::vector<TEntry> entries;
    for (int i = 0; i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        if (node && node->type == DEVTREE_NODE_AREA && !node->name.empty()) entries.push_back({node->name, node});
    }
    // The null node marks the new entry. It tells the new name from an existing container of the
    // same name, which the search below must pass over.
    if (includeNew) entries.push_back({name, nullptr});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TEntry& a, const TEntry& b) { return TreeItemNameLess(a.name.c_str(), b.name.c_str()); });
    size_t at = 0;
    while (at < entries.size() && !(entries[at].name == name && (!includeNew || !entries[at].node))) ++at;
    if (at == entries.size()) return -1;
    if (at == 0) return 0;
    // The new entry is the only one with a null node and the search stopped on it, so the entry
    // before it has a real node.
    TDevTreeNode* prev = entries[at - 1].node;
    CControlUI* anchor = prev->row;
    // The last child row serves as the anchor, so the new container does not land between the
    // previous one and its children. With that container at row 2 and its last child at row 5, a
    // new one goes to row 6.
    if (prev->hasExpandIcon) {
        for (int i = tree->GetChildCount(prev) - 1; i >= 0; --i) {
            if (TDevTreeNode* child = tree->GetChildItem(prev, i)) {
                anchor = child->row;
                break;
            }
        }
    }
    return tree->GetItemIndex(anchor) + (includeNew ? 1 : 0);
}

}  // namespace

int GetAreaInsertIndex(CMonitorListUI* tree, const std::string& name, bool includeNew) {
    return ContainerInsertIndex(tree, name, includeNew);
}

int GetGroupInsertIndex(CMonitorListUI* groupTree, const std::string& name, bool includeNew) {
    return ContainerInsertIndex(groupTree, name, includeNew);
}

TDevTreeNode* AddAreaItem(CMonitorListUI* tree, const std::string& name) {
    int at = GetAreaInsertIndex(tree, name, true);
    // -1 means there is no tree or the name is empty.
    if (at == -1) return nullptr;
    return tree->AddNode(DEVTREE_NODE_AREA, tree->GetRoot(), at, AreaDesc(name, true));
}

// Searches from the first row down and removes one match only, whereas FindAreaItem searches from
// the end.
bool RemoveAreaItem(CMonitorListUI* tree, const std::string& name) {
    if (!tree) return false;
    for (int i = 0; i < tree->GetCount(); ++i)
        if (IsRowOfType(tree->GetItemAt(i), DEVTREE_NODE_AREA, name))
            return tree->RemoveItem(CMonitorListUI::NodeOfRow(tree->GetItemAt(i)));
    return false;
}

CControlUI* FindAreaItem(CMonitorListUI* tree, const std::string& name) {
    return FindRowFromEnd(tree, DEVTREE_NODE_AREA, name);
}

CControlUI* FindGroupItem(CMonitorListUI* groupTree, const std::string& name) {
    return FindRowFromEnd(groupTree, DEVTREE_NODE_AREA, name);
}

CControlUI* FindNvrItemByName(CMonitorListUI* tree, const std::string& name) {
    return FindRowFromEnd(tree, DEVTREE_NODE_NVR, name);
}

int GetNvrInsertIndex(CMonitorListUI* tree, CNcLocalDataCenter* center, const std::string& areaName) {
    CControlUI* row = FindAreaItem(tree, areaName);
    if (!row || !center) return -1;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    const int at = tree->GetItemIndex(row);
    // An area without an expand icon is taken to be empty, so the row goes right below it. The
    // call also changes the node: it is marked as expandable, and a second call takes the counting
    // path below.
    if (!node->hasExpandIcon) {
        node->hasExpandIcon = 1;
        return at + 1;
    }
    // Counts from the area row: one for each NVR the table holds for this area, plus the device
    // rows of those with a nonzero state. An area at row 4 with two NVRs, one of them connected
    // with 3 devices, gives 4 + 1 + 3 + 1 = 9. An NVR that is already stored is counted itself,
    // and its own one stands for the step past the last existing row.
    int result = at;
    for (CNcNvrData* nvr : NvrsOfArea(center, areaName)) {
        result += 1;
        if (NvrConnState(nvr) != 0)
            if (INCLibData* cache = NcGetLibData(nvr->m_byInsId)) result += cache->GetEncCount();
    }
    return result;
}

TAreaRecord MakeAreaRecord(const std::string& name, uint16_t number) {
    TAreaRecord r{};
    // At most 247 bytes are copied into the zeroed record, so the name keeps its terminator and
    // the unused bytes stay zero.
    std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
    r.number = number;
    return r;
}

TAreaRecord CurUserAreaRecord(CNcLocalDataCenter* center, const std::string& name) {
    TAreaRecord r = MakeAreaRecord(name, 0);
    if (!center) return r;
    TNcUserInfo user{};
    center->GetCurUserInfo(&user);
    static_assert(sizeof user.Area[0] == sizeof r);
    for (const auto& slot : user.Area)
        if (name == std::string(slot, strnlen(slot, sizeof slot))) {
            // Copies the whole slot, so the number in its last two bytes comes along with the
            // name.
            std::memcpy(&r, slot, sizeof r);
            break;
        }
    return r;
}

bool RenameAreaItem(CMonitorListUI* tree, const TDevTreeEnv& env, const std::string& oldName, const TAreaRecord& area) {
    const std::string newName(area.name, strnlen(area.name, sizeof area.name));
    CControlUI* row = FindAreaItem(tree, oldName);
    if (!row) return false;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    node->name = newName;
    if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) item->SetDisplayName(newName);
    // A row without an expand icon has no NVRs to move, so renaming the row is all there is to do.
    if (!node->hasExpandIcon || !env.center) return true;
    bool ok = true;
    // The list is complete before the loop rewrites the first AreaName, so the rename does not
    // affect which NVRs are visited. A failed save is shown and the loop goes on; the row keeps
    // its new name even if the result is false.
    for (CNcNvrData* nvr : NvrsOfArea(env.center, oldName)) {
        static_assert(sizeof nvr->AreaName == sizeof area);
        std::memcpy(nvr->AreaName, &area, sizeof area);
        if (env.center->NVRFuncSaveNvr(nvr) != NCDATA_OK) {
            ok = false;
            Box(env, TextNo(38281), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
        }
    }
    return ok;
}

bool DeleteArea(CMonitorListUI* tree, const TDevTreeEnv& env, TDevTreeNode* areaNode,
                const TAreaFanOut& removeEverywhere, const TNvrHook& dropPwdCheck) {
    if (!tree || !env.center || !areaNode || areaNode->type != DEVTREE_NODE_AREA) return false;
    // A copy is needed because the name is still used while the row and its node are being
    // removed.
    const std::string area = areaNode->name;
    std::vector<CNcNvrData*> nvrs;
    if (areaNode->hasExpandIcon) nvrs = NvrsOfArea(env.center, area);
    std::vector<int> states;
    // The states are read before the question is shown; one nonzero state is enough to refuse the
    // delete.
    for (CNcNvrData* nvr : nvrs) states.push_back(NvrConnState(nvr));
    const CTextNo text = AreaDeleteText(states);
    if (text == AREA_DELETE_REFUSED_STR) {
        Box(env, text, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
        return false;
    }
    int answer = Box(env, text, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL);
    // For an empty area only an explicit No cancels, while an area with NVRs needs an explicit
    // Yes. An IDOK from an environment without any box therefore deletes an empty area but leaves
    // one with NVRs alone.
    if (text == AREA_DELETE_ASK_EMPTY_STR ? answer == IDNO : answer != IDYES) return false;
    for (CNcNvrData* nvr : nvrs) {
        // The hook runs before the removal, while the NVR object can still be passed to it.
        if (dropPwdCheck) dropPwdCheck(nvr);
        if (!env.center->NVRFuncRemoveNvr(nvr->m_byInsId, true)) {
            Box(env, TextNo(38263), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
            // Stops at the first failure: NVRs removed earlier in the loop stay removed, and the
            // area itself is kept.
            return false;
        }
    }
    TNcUserInfo user{};
    env.center->GetCurUserInfo(&user);
    if (env.center->UDFuncDelArea(user.NcUserId, area.substr(0, 249).c_str()) != NCDATA_OK) {
        Box(env, TextNo(38264), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
        return false;
    }
    // The area is gone from the data centre by now. Without a fan-out only the given tree is
    // updated.
    if (removeEverywhere)
        removeEverywhere(area);
    else
        RemoveAreaItem(tree, area);
    return true;
}

void DeviceTreeGetNvrAllChildNodeData(CMonitorListUI* tree, uint16_t insId, std::vector<uint32_t>* keys) {
    // A bad instance number leaves the caller's list untouched, while a valid one without a row
    // leaves it empty.
    if (!keys || insId < 1 || insId > 254) return;
    keys->clear();
    CControlUI* row = nullptr;
    if (!FindNvrTreeItem(tree, insId, nullptr, &row)) return;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    for (int i = 0; i < tree->GetChildCount(node); ++i)
        if (TDevTreeNode* child = tree->GetChildItem(node, i)) keys->push_back(uint32_t(child->key));
}
