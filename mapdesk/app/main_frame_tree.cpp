// The main frame's NVRs and device tree: the local user's areas and NVRs from the local
// database, the tree built from them, its folding, and the device nodes of a logged-in NVR.
#include <cstring>

#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_list.h"
#include "client/uikit/client_notify.h"
#include "client/uikit/list_item_label.h"
#include "mapdesk/app/emap_texts.h"
#include "mapdesk/app/emap_tree_order.h"
#include "mapdesk/app/main_frame.h"

namespace mapdesk {
namespace {

constexpr int kMaxUsers = 16;
// Capacity of the record buffers in LoadUserNvrs and StoredPassword. NcDataGetNvrByArea is given
// it as a limit and returns its count in a uint8_t, so a value above 255 could not be reported.
constexpr int kMaxNvrs = 128;
// The tree's pictures, program resources by number.
constexpr char kAreaImage[] = "res='187' restype='png'";
constexpr char kNvrImage[] = "res='206' restype='png'";
constexpr char kNvrLoggedInImage[] = "res='197' restype='png'";
constexpr int kDeviceOnlineImage = 155, kDeviceOfflineImage = 154;
// A device node's key: 8 in the top byte, then the NVR id and the device id.
constexpr uint32_t kDeviceKeyKind = 8;
constexpr int kDeviceNodeInteger = 2;
constexpr int kParentLevels = 4;

TDevTreeNodeDesc AreaDesc(const std::string& name, bool empty) {
    TDevTreeNodeDesc d;
    d.flags[0] = 1;
    // flags[1] marks a node with nothing to unfold: an area without NVRs here, an NVR without
    // devices in NvrDesc.
    d.flags[1] = empty ? 1 : 0;
    d.name = name;
    d.image = kAreaImage;
    return d;
}

// An NVR row with its connect icon only: the viewer neither edits nor deletes NVRs.
TDevTreeNodeDesc NvrDesc(const CNcNvrData* nvr, const char* image, bool expandable) {
    TDevTreeNodeDesc d;
    d.flags[0] = 1;
    d.flags[1] = expandable ? 0 : 1;
    d.flags[5] = 1;
    d.flags[6] = 1;
    d.name = nvr->NvrName;
    d.image = image;
    // The key is the address of the data center's record, not an NVR id. NvrOfRow, FindNvrItem and
    // ResetNvr cast it back and look it up in m_mapNvrs, which is keyed by the same pointers, so
    // the record must keep its address while the node exists.
    d.key = reinterpret_cast<uintptr_t>(nvr);
    return d;
}

// Gives the other icons an empty image and lays the row out again. The callers run it after each
// AddNode or UpdateNode of an NVR row, so that it has the last word on the icons.
void OnlyTheConnectIcon(TDevTreeNode* node) {
    if (CMonitorListNvrItemUI* item = CMonitorListUI::NvrItemOfNode(node)) {
        item->SetPropertyIcon("");
        item->SetAddDelDevIcon("");
        item->SetSysMgrIcon("");
        item->LayoutParts();
    }
}

// The row of the tree that holds the item a notification came from.
CControlUI* RowOfSender(CControlUI* sender) {
    CControlUI* c = sender;
    for (int i = 0; c && i < kParentLevels; i++, c = c->GetParent())
        if (CMonitorListUI::NodeOfRow(c)) return c;
    return nullptr;
}

}  // namespace

// Fills m_vecAreas, the data center and m_mapNvrs, from which BuildDeviceTree and the lookups
// below work. True means that at least one named area could be queried, even if that area held no
// NVR.
bool CMainFrame::LoadUserNvrs() {
    TNcUserInfo users[kMaxUsers] = {};
    uint8_t count = 0;
    if (NcDataGetAllUser(users, &count) != NCDATA_OK || count == 0) return false;
    TNcUserInfo user{};
    if (NcDataGetUserInfoByName(kEmapUser, &user) != NCDATA_OK) return false;
    m_vecAreas.clear();
    auto records = std::make_unique<TNvrInfo[]>(kMaxNvrs);
    bool any = false;
    for (const char* area : user.Area) {
        m_vecAreas.emplace_back(area);
        if (!area[0]) continue;
        uint8_t n = 0;
        if (NcDataGetNvrByArea(area, records.get(), kMaxNvrs, m_pDataCenter->Database(), user.NcUserId, &n) !=
            NCDATA_OK)
            continue;
        any = true;
        for (uint8_t i = 0; i < n; i++) {
            // The password stays in the database until a login asks for it.
            memset(records[i].NvrPwd, 0, sizeof records[i].NvrPwd);
            memset(records[i].Socks5Pwd, 0, sizeof records[i].Socks5Pwd);
            // NVRAssignData reports a number for the stored record, and GetNvrData turns it into
            // the pointer used as the map's key. A record that fails either step is left out,
            // while the rest of the area still loads.
            uint16_t ins = 0;
            if (!m_pDataCenter->NVRAssignData(records[i], &ins)) continue;
            const CNcNvrData* data = m_pDataCenter->GetNvrData(ins);
            if (!data) continue;
            TEmapNvr& nvr = m_mapNvrs[data];
            nvr.strAddress = data->NvrAddr;
            nvr.nPort = data->NvrPort;
            nvr.strUser = data->NvrUserName;
        }
    }
    return any;
}

// Queries the area's records again, because LoadUserNvrs blanks the passwords before the data
// center gets them. The record is matched by NcNvrId and its password cut at 31 characters; an NVR
// that is not in the map or a failed query gives an empty string.
std::string CMainFrame::StoredPassword(const TEmapNvr& nvr) const {
    const CNcNvrData* data = NvrDataOf(nvr);
    if (!data) return std::string();
    auto records = std::make_unique<TNvrInfo[]>(kMaxNvrs);
    uint8_t n = 0;
    std::string password;
    if (NcDataGetNvrByArea(data->AreaName, records.get(), kMaxNvrs, m_pDataCenter->Database(), data->NcUserId, &n) ==
        NCDATA_OK)
        for (uint8_t i = 0; i < n; i++)
            if (records[i].NcNvrId == data->NcNvrId) password.assign(records[i].NvrPwd, strnlen(records[i].NvrPwd, 31));
    // The query delivers the passwords of the area's other NVRs along with the wanted one, so each
    // returned record is wiped.
    for (uint8_t i = 0; i < n; i++) memset(records[i].NvrPwd, 0, sizeof records[i].NvrPwd);
    return password;
}

// Compares addresses, not contents: nvr must be a reference to the element inside m_mapNvrs, and a
// copy of it gives nullptr.
CNcNvrData* CMainFrame::NvrDataOf(const TEmapNvr& nvr) const {
    for (const auto& [data, n] : m_mapNvrs)
        if (&n == &nvr) return const_cast<CNcNvrData*>(data);
    return nullptr;
}

TEmapNvr* CMainFrame::NvrById(int nvrId) {
    // ResetNvr leaves the id 0 on a disconnected NVR, so a search for 0 could match one that is
    // not logged in.
    if (nvrId < 1) return nullptr;
    for (auto& [data, n] : m_mapNvrs)
        if (n.nId == nvrId) return &n;
    return nullptr;
}

TEmapNvr* CMainFrame::NvrOfRow(CControlUI* row) {
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    if (!node || node->type != DEVTREE_NODE_NVR || !node->key) return nullptr;
    auto it = m_mapNvrs.find(reinterpret_cast<const CNcNvrData*>(node->key));
    return it == m_mapNvrs.end() ? nullptr : &it->second;
}

void CMainFrame::BuildDeviceTree() {
    if (!m_pTree) return;
    m_pTree->RemoveAll();
    // A device node is shown for an NVR the viewer is logged in to.
    m_pTree->SetNvrLookup([this](uint8_t nvrId, bool) { return NvrById(nvrId) != nullptr; });
    std::vector<CNcNvrData*> all(NC_NVR_TABLE_SIZE, nullptr);
    int n = 0;
    m_pDataCenter->GetAllNvrData(all.data(), &n);
    all.resize(size_t(n > 0 ? n : 0));
    std::vector<TEmapTreeNvr> nvrs;
    for (int i = 0; i < int(all.size()); i++) nvrs.push_back({all[size_t(i)]->AreaName, all[size_t(i)]->NvrName, i});
    TDevTreeNode* area = nullptr;
    for (const TEmapTreeRow& row : EmapTreeOrder(m_vecAreas, nvrs)) {
        if (row.bArea) {
            // An area is folded only once its NVRs are in, which is when the next area row
            // arrives. For rows A, n1, n2, B, n3, area A is folded on reaching B, and B after the
            // loop.
            if (area && area->hasExpandIcon) m_pTree->SetItemExpanded(area, false);
            const bool empty =
                std::none_of(nvrs.begin(), nvrs.end(), [&](const TEmapTreeNvr& t) { return t.strArea == row.strName; });
            area = m_pTree->AddNode(DEVTREE_NODE_AREA, nullptr, -1, AreaDesc(row.strName, empty));
            continue;
        }
        const CNcNvrData* data = all[size_t(row.nNvr)];
        const bool icon = data->DefaultLoginMode == 0 || data->DefaultLoginMode == 1;
        TDevTreeNode* node = m_pTree->AddNode(DEVTREE_NODE_NVR, row.bUnderArea ? area : nullptr, -1,
                                              NvrDesc(data, icon ? kNvrImage : "", false));
        OnlyTheConnectIcon(node);
    }
    if (area && area->hasExpandIcon) m_pTree->SetItemExpanded(area, false);
}

void CMainFrame::ToggleNodeExpanded(CControlUI* row) {
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    if (!m_pTree || !node || !node->parent || !m_pTree->IsNodeExpandable(node)) return;
    m_pTree->SetItemExpanded(node, !node->expanded);
}

// Walks the rows until a node's record has this id; node and row are written only on success. Ids
// are compared by their low 16 bits, and 0 would match an NVR that is not logged in, which is why
// ResetNvr turns ids below 1 away first.
bool CMainFrame::FindNvrItem(int nvrId, TDevTreeNode** node, CControlUI** row) const {
    if (!m_pTree) return false;
    for (int i = 0; i < m_pTree->GetCount(); i++) {
        CControlUI* r = m_pTree->GetItemAt(i);
        TDevTreeNode* n = CMonitorListUI::NodeOfRow(r);
        if (!n || n->type != DEVTREE_NODE_NVR || !n->key) continue;
        auto it = m_mapNvrs.find(reinterpret_cast<const CNcNvrData*>(n->key));
        if (it == m_mapNvrs.end() || uint16_t(it->second.nId) != uint16_t(nvrId)) continue;
        *node = n;
        *row = r;
        return true;
    }
    return false;
}

// Needs an NVR whose row is in the tree and whose login is done; otherwise it returns before
// changing anything. It only adds device nodes, so old ones have to be removed first, as
// RefreshNvrDevices does.
void CMainFrame::FillNvrDevices(TEmapNvr& nvr, const std::vector<TEmapDevice>& records) {
    TDevTreeNode* node = nullptr;
    CControlUI* row = nullptr;
    if (!FindNvrItem(nvr.nId, &node, &row) || nvr.nLoginState != kLoginDone) return;
    nvr.devices = records;
    const CNcNvrData* data = NvrDataOf(nvr);
    if (!data || !m_pTree->UpdateNode(row, true, NvrDesc(data, kNvrLoggedInImage, !records.empty()))) return;
    m_pTree->SetNvrItemConnected(row, true);
    OnlyTheConnectIcon(node);
    bool added = false;
    for (const TEmapDevice& d : EmapDeviceNodes(records)) {
        TDevTreeNodeDesc desc;
        desc.name = d.strName;
        desc.image =
            "res='" + std::to_string(d.nOnline == 1 ? kDeviceOnlineImage : kDeviceOfflineImage) + "' restype='png'";
        // NVR 1 and device 4 give 0x08010400; OnTreeNotify gets the 1 back with a shift by 16 and
        // the 4 with a shift by 8. Only the low 8 bits of each id fit.
        desc.key = kDeviceKeyKind << 24 | uint32_t(nvr.nId & 0xFF) << 16 | uint32_t(d.nId & 0xFF) << 8;
        desc.recordMode = kDeviceNodeInteger;
        // AddNode stands to the left of ||, so it runs for each device. With the operands swapped,
        // the loop would stop adding nodes after the first success.
        added = m_pTree->AddNode(DEVTREE_NODE_ENC, node, -1, desc) != nullptr || added;
    }
    // Depends on the nodes really added, not on the number of records: there may be records and
    // still no node.
    node->hasExpandIcon = added ? 1 : 0;
    if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node))
        item->SetExpandIcon(added ? kMonitorListFoldImage : "");
    if (added) {
        m_pTree->SetItemExpanded(node, true);
        m_pTree->SetItemExpanded(node, false);
    }
}

void CMainFrame::RefreshNvrDevices(TEmapNvr& nvr, const std::vector<TEmapDevice>& records) {
    TDevTreeNode* node = nullptr;
    CControlUI* row = nullptr;
    if (!FindNvrItem(nvr.nId, &node, &row)) return;
    // Scroll position, selection and fold state are read before RemoveChildItems, since the old
    // rows go with that call and FillNvrDevices leaves the node folded.
    const SIZE scroll = m_pTree->GetList()->GetScrollPos();
    const int selected = m_pTree->GetCurSel();
    const bool unfolded = node->expanded != 0;
    bool childSelected = false;
    if (unfolded && selected >= 0)
        for (TDevTreeNode* c : node->children)
            childSelected = childSelected || m_pTree->GetItemIndex(c->row) == selected;
    m_pTree->RemoveChildItems(node);
    FillNvrDevices(nvr, records);
    if (unfolded) {
        m_pTree->SetItemExpanded(node, true);
        if (childSelected) m_pTree->SelectItem(selected);
    }
    m_pTree->GetList()->SetScrollPos(scroll);
}

void CMainFrame::ResetNvr(int nvrId) {
    TDevTreeNode* node = nullptr;
    CControlUI* row = nullptr;
    if (nvrId < 1 || !FindNvrItem(nvrId, &node, &row)) return;
    // The result needs no test against end(): FindNvrItem succeeded only because it found this
    // same key in the map.
    auto it = m_mapNvrs.find(reinterpret_cast<const CNcNvrData*>(node->key));
    TEmapNvr& nvr = it->second;
    m_pTree->RemoveChildItems(node);
    if (m_pSessions) m_pSessions->ForgetNvr(nvrId);
    // From here on NvrById no longer finds the NVR, so the later steps use the nvrId argument.
    nvr.nId = 0;
    nvr.placed.clear();
    m_pTree->UpdateNode(row, true, NvrDesc(it->first, kNvrImage, false));
    m_pTree->SetNvrItemConnected(row, false);
    OnlyTheConnectIcon(node);
    nvr.nLoginState = kLoginNone;
    m_alarms.RemoveNvr(nvrId);
    RefillAlarmList();
    // The NVR's icons leave the map with it, from the window's own turn of the loop: the
    // listener's call of the same function can come while the control is still answering.
    if (m_pBrowser) m_pBrowser->CallPage("deleteIpcInNvr", EmapNvrText(nvrId));
}

void CMainFrame::OnTreeNotify(TNotifyUI& msg) {
    if (!m_pTree || !msg.pSender) return;
    CControlUI* row = RowOfSender(msg.pSender);
    if (!row || m_pTree->GetItemIndex(row) < 0) return;
    auto* item = static_cast<CMonitorListItemUI*>(msg.pSender);
    const char* type = msg.sType.GetData();
    if (strcasecmp(type, uinotify::kMonitorAreaItemClick) == 0) {
        if (item->GetCommand() == "item_expand") ToggleNodeExpanded(row);
        return;
    }
    if (strcasecmp(type, uinotify::kMonitorNvrItemClick) == 0) {
        if (item->GetCommand() == "nvr_item_expand") return ToggleNodeExpanded(row);
        if (item->GetCommand() != "nvr_item_connect_or_disconnect") return;
        TEmapNvr* nvr = NvrOfRow(row);
        // Folding works regardless of m_bInCall; connecting here and placing a device below are
        // refused while it is set.
        if (!nvr || !m_pSessions || m_bInCall) return;
        m_pSessions->ToggleNvrConnection(*nvr);
        return;
    }
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    if (!node || node->type != DEVTREE_NODE_ENC || !m_pSessions || m_bInCall) return;
    m_pSessions->PlaceDeviceOnMap(int(node->key >> 16 & 0xFF), int(node->key >> 8 & 0xFF));
}

}  // namespace mapdesk
