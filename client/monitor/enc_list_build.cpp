/*
 * Fills the device rows under an NVR row from that NVR's data cache, and answers the tree's
 * questions about record modes and ONVIF devices. A build takes a snapshot of the cached devices,
 * has OrderEnc turn it into a sequence of indexes, rewrites the NVR row and then adds a row for
 * each index. First build and re-sort share BuildOnNode: the first insists on connection state 4,
 * the second clears the old rows beforehand and puts folding, selection and scroll position back
 * afterwards. The functions keep no state of their own between calls.
 */
#include "client/monitor/enc_list_build.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/nvr_tree_items.h"
#include "client/monitor/tree_menus.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr char kVirtualCamType[] = "VXVIRTUAL-IPC";
constexpr int kMaxDevices = 128;
constexpr uint16_t kLiveViewRight = 2;
constexpr uint16_t kRecordRight = 1;

// A cached device with its first channel record; the bytes in chn count only while registered is
// true.
struct TDevice {
    TDevFullInfo info;
    bool registered = false;
    uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
};

std::vector<TDevice> ReadDevices(INCLibData* cache) {
    std::vector<TDevFullInfo> all(kMaxDevices);
    // Any result but 1 yields an empty list, and the NVR row is then built as one without devices.
    if (cache->GetAllDvsInfo(all.data(), kMaxDevices) != 1) return {};
    // The count comes from a separate call, so it is clipped to the buffer: a count of 130 gives
    // 128 entries.
    const int n = std::min<int>(cache->GetEncCount(), kMaxDevices);
    std::vector<TDevice> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        out[size_t(i)].info = all[size_t(i)];
        out[size_t(i)].registered =
            cache->GetFirstEncChnOfDev(all[size_t(i)].tInfo.tDevNo.byDevId, out[size_t(i)].chn) == 1;
    }
    return out;
}

// Describes a device row in one of three forms: registered and online, registered but offline, or
// unregistered. The key, name and picture all follow from which form applies.
TDevTreeNodeDesc DeviceDesc(CNcLocalDataCenter* center, uint16_t insId, const TDevice& d) {
    const TDevInfo& info = d.info.tInfo;
    const uint8_t devId = info.tDevNo.byDevId;
    TEncLook look;
    look.registered = d.registered;
    // The comparison is bounded by the field, so a type name that fills it without a terminating
    // zero is not read past its end.
    look.virtualCam = std::strncmp(info.achTypeName, kVirtualCamType, sizeof info.achTypeName) == 0;
    TDevTreeNodeDesc desc;
    desc.flags[1] = 1;
    desc.flags[2] = info.bySupport2Stream == 1 ? 1 : 0;
    if (d.registered) {
        const uint8_t chnIdx = d.chn[5];
        desc.name = CNcGlobal::GetChnDisplayName(d.chn);
        desc.recordMode = GetChnRecordIconState(center, insId, devId);
        look.online = d.info.bOnline != 0;
        // Live right and recording are looked up for online devices only, because EncNodeImageRes
        // ignores both for the others. Channel indexes from 16 up count as not recording.
        if (look.online) {
            look.liveRight = center->CheckNvrChnPri(insId, devId, chnIdx, kLiveViewRight, false);
            // Byte 19 of the channel's state record: the NVR records it.
            look.recording = chnIdx < 16 && d.info.tChnList.aChnInfo[chnIdx].abyState[3] == 1;
        }
        // For instance 3, device 5, channel 2 the key is 0x08030502 online and 0x06030500 offline.
        desc.key = MakeEncNodeKey(look.online ? ENC_KEY_ONLINE : ENC_KEY_OFFLINE, uint8_t(insId), devId,
                                  look.online ? chnIdx : 0);
    } else {
        desc.name = std::string(info.achAlias, strnlen(info.achAlias, sizeof info.achAlias));
        // An unregistered device never carries the second-stream flag, whatever its device record
        // says.
        desc.flags[2] = 0;
        // Channel 255 tells an unregistered device from a registered offline one, which has
        // channel 0 under the same state byte.
        desc.key = MakeEncNodeKey(ENC_KEY_OFFLINE, uint8_t(insId), devId, 255);
    }
    desc.image = ResImageText(EncNodeImageRes(look));
    return desc;
}

// Entry i is made from device i, so the indexes that come back can be used directly on `devices`.
std::vector<int> Order(const std::vector<TDevice>& devices, EEncOrder order, const CNcNvrData* nvr) {
    std::vector<TEncEntry> entries;
    int reg = 0;
    for (const TDevice& d : devices) {
        TEncEntry e;
        e.devId = d.info.tInfo.tDevNo.byDevId;
        e.name = std::string(d.info.tInfo.achAlias, strnlen(d.info.tInfo.achAlias, sizeof d.info.tInfo.achAlias));
        e.registered = d.registered;
        // Sorting uses byte 62 of the channel record, while the row key is made from byte 5; the
        // two are not interchangeable.
        e.chnNo = d.registered ? d.chn[62] : 0;
        reg += d.registered ? 1 : 0;
        entries.push_back(e);
    }
    if (order == EEncOrder::DevId)
        NcLogInfo("BuildEncoderList NVR:%s, Enc Total = %d\n", nvr->NvrName, int(devices.size()));
    if (order == EEncOrder::ChnNo)
        NcLogInfo("BuildEncoderList NVR:%s, Enc Total = %d, Reg = %d, UReg = %d\n", nvr->NvrName, int(devices.size()),
                  reg, int(devices.size()) - reg);
    return OrderEnc(entries, order);
}

// Fills an NVR node that has no children.
bool BuildOnNode(CMonitorListUI* tree, CNcLocalDataCenter* center, CNcNvrData* nvr, TDevTreeNode* node, EEncOrder order,
                 bool resort) {
    INCLibData* cache = NcGetLibData(nvr->m_byInsId);
    if (!cache) return false;
    const std::vector<TDevice> devices = ReadDevices(cache);
    const std::vector<int> sequence = Order(devices, order, nvr);

    TDevTreeNodeDesc nvrDesc = DisconnectedNvrDesc(nvr);
    // Flag 1 marks a row with nothing below it, as on the device rows themselves.
    nvrDesc.flags[1] = sequence.empty() ? 1 : 0;
    nvrDesc.image = NvrConnectedIcon(nvr->DefaultLoginMode, nvr->m_byCallState);
    // A failed update ends the build before any device row is added.
    if (!tree->UpdateNode(node->row, true, nvrDesc)) return false;
    tree->SetNvrItemConnected(node->row, true);

    int added = 0;
    for (int i : sequence) {
        const TDevice& d = devices[size_t(i)];
        if (!d.registered && (resort || order != EEncOrder::Name))
            NcLogDebug("unreg  pLibDev id  = %d \n", int(d.info.tInfo.tDevNo.byDevId));
        if (tree->AddNode(DEVTREE_NODE_ENC, node, -1, DeviceDesc(center, nvr->m_byInsId, d))) ++added;
    }
    // The count of rows really added decides the expand mark, not the length of the sequence.
    node->hasExpandIcon = added > 0 ? 1 : 0;
    if (added > 0) {
        // Ends folded, with its expand mark.
        tree->SetItemExpanded(node, true);
        // The root is left expanded. Any other NVR node ends folded, which is why SortEncoderList
        // has to unfold it again.
        if (node != tree->GetRoot()) tree->SetItemExpanded(node, false);
    }
    // An NVR without devices still counts as built.
    return true;
}

// Checks the instance range and finds the row with its node. The connection state is not looked at
// here; BuildEncoderList tests it itself.
bool FindReadyNvr(CMonitorListUI* tree, uint16_t insId, CNcNvrData** nvr, TDevTreeNode** node) {
    CControlUI* row = nullptr;
    if (!tree || insId < 1 || insId > 254 || !FindNvrTreeItem(tree, insId, nvr, &row)) return false;
    *node = CMonitorListUI::NodeOfRow(row);
    return *node != nullptr;
}

}  // namespace

bool IsOnvifDevice(uint16_t insId, uint8_t devId, bool checkModel) {
    INCLibData* cache = NcGetLibData(insId);
    // Version 12818 itself is still excluded; 12819 is the first to pass.
    if (!cache || cache->GetNvrVersion() <= 12818) return false;
    const int model = cache->GetNvrType();
    if (checkModel && (IsModelGroup1(model) || IsModelGroup2(model) || IsModelGroup3(model))) return false;
    TDevInfo base{};
    if (cache->GetDvsBaseInfo(devId, &base) != 1) return false;
    // The whole name has to match, so a longer type that merely begins with "ONVIF" does not
    // count.
    return std::strncmp(base.achTypeName, "ONVIF", sizeof base.achTypeName) == 0;
}

// The lookups keep the bare `center` pointer, so the data centre must outlive their use by the
// tree. With a null centre they find no NVR.
void WireDevTreeLookups(CMonitorListUI* tree, CNcLocalDataCenter* center) {
    if (!tree) return;
    // Device rows of the group tree carry the NVR's local number, the others its instance.
    auto nvrOf = [center](uint8_t nvrByte, bool isGroup) -> CNcNvrData* {
        if (!center) return nullptr;
        return isGroup ? center->FindNvrDataById(nvrByte) : center->GetNvrData(nvrByte);
    };
    tree->SetNvrLookup([nvrOf](uint8_t nvrByte, bool isGroup) { return nvrOf(nvrByte, isGroup) != nullptr; });
    tree->SetOnvifCheck([nvrOf](uint8_t nvrByte, bool isGroup, uint8_t devId, bool checkModel) {
        // The byte from the row may be a local number, so the instance is taken from the NVR
        // found.
        CNcNvrData* nvr = nvrOf(nvrByte, isGroup);
        return nvr && IsOnvifDevice(nvr->m_byInsId, devId, checkModel);
    });
}

int GetChnRecordIconState(CNcLocalDataCenter* center, uint16_t insId, uint8_t devId) {
    // Instances 129 to 254 pass FindReadyNvr but always give state 0 here.
    if (!center || insId < 1 || insId > 128 || !center->GetNvrData(insId)) return 0;
    if (!center->CheckNvrPri(false, insId, kRecordRight)) return 0;
    INCLibData* cache = NcGetLibData(insId);
    uint8_t param[NCLIB_RECPARAM_ITEM] = {};
    if (!cache || cache->GetRecParam(devId, 0, param) != 1) return 0;
    return RecordIconStateFromParam(param[2]);
}

bool BuildEncoderList(CMonitorListUI* tree, CNcLocalDataCenter* center, uint16_t insId, EEncOrder order) {
    CNcNvrData* nvr = nullptr;
    TDevTreeNode* node = nullptr;
    if (!center || !FindReadyNvr(tree, insId, &nvr, &node)) return false;
    INCLibData* cache = NcGetLibData(insId);
    // All conditions are tested before the tree is touched, so a refusal leaves the NVR row as it
    // was.
    if (!cache || cache->GetConnState() != 4 || !nvr->GetLibData()) return false;
    return BuildOnNode(tree, center, nvr, node, order, false);
}

bool SortEncoderList(CMonitorListUI* tree, CNcLocalDataCenter* center, uint16_t insId, EEncOrder order) {
    CNcNvrData* nvr = nullptr;
    TDevTreeNode* node = nullptr;
    if (!center || !FindReadyNvr(tree, insId, &nvr, &node)) return false;
    // Folding, scroll position and selection must be read before RemoveChildItems, which takes
    // away the rows they refer to.
    const bool expanded = node->expanded != 0;
    const SIZE scroll = tree->GetList()->GetScrollPos();
    const int selected = tree->GetCurSel();
    bool childSelected = false;
    for (TDevTreeNode* c : node->children) childSelected |= tree->GetItemIndex(c->row) == selected;
    tree->RemoveChildItems(node);
    // A failed rebuild leaves the old rows removed; the view is restored all the same and the
    // failure returned.
    const bool built = BuildOnNode(tree, center, nvr, node, order, true);
    // Unfolding comes first because the build leaves the node folded, and the selection and scroll
    // position refer to the unfolded list.
    if (expanded) tree->SetItemExpanded(node, true);
    // The selection returns by row index: it stays at the same place in the list, whichever device
    // the new order puts there.
    if (childSelected) tree->SelectItem(selected);
    tree->GetList()->SetScrollPos(scroll);
    return built;
}
