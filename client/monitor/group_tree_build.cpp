/*
 * Builds the channel-group tree and refreshes its rows when an NVR changes. Both paths describe a
 * channel through ChannelDesc, which starts from the stored name with an offline picture and
 * replaces them only when the NVR's cache can supply live data. Group rows carry the NVR's local
 * number in their keys while the cache is reached by instance, so the code translates between the
 * two through the data centre. A refresh also writes changed live names back to the group members.
 */
#include "client/monitor/group_tree_build.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/dev_tree_order.h"
#include "client/monitor/enc_list_build.h"
#include "client/monitor/enc_list_order.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nclib_data_if.h"

namespace {

constexpr uint16_t kLiveViewRight = 2;

// The channel row of a member: live from the NVR's cache, or its stored name offline.
TDevTreeNodeDesc ChannelDesc(CNcLocalDataCenter* center, const TGroupEncDetail& m) {
    TDevTreeNodeDesc d;
    d.flags[1] = d.flags[4] = 1;
    d.key = MakeGroupChnKey(uint8_t(m.NvrID), uint8_t(m.DevID), uint8_t(m.ChnID));
    d.name = std::string(m.m_szDevName, strnlen(m.m_szDevName, sizeof m.m_szDevName));
    // Picture 386 is the one EncNodeImageRes gives an ordinary offline device.
    d.image = ResImageText(386);
    CNcNvrData* nvr = center->FindNvrDataById(uint8_t(m.NvrID));
    INCLibData* cache = nvr ? NcGetLibData(nvr->m_byInsId) : nullptr;
    // Until the connection state is 4, the row keeps its stored name and offline picture.
    if (!cache || cache->GetConnState() != 4) return d;
    uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
    TDevFullInfo dev{};
    // Both records must be readable before anything in the description is replaced, so a row never
    // mixes live and stored data.
    if (cache->GetEncChnInfo(uint8_t(m.ChnID), uint8_t(m.DevID), chn) != 1 ||
        cache->GetDvsInfo(uint8_t(m.DevID), &dev) != 1)
        return d;
    d.name = CNcGlobal::GetChnDisplayName(chn);
    d.recordMode = GetChnRecordIconState(center, nvr->m_byInsId, uint8_t(m.DevID));
    d.flags[2] = dev.tInfo.bySupport2Stream == 1 ? 1 : 0;
    TEncLook look;
    look.registered = true;
    look.virtualCam = std::strncmp(dev.tInfo.achTypeName, "VXVIRTUAL-IPC", sizeof dev.tInfo.achTypeName) == 0;
    look.online = dev.bOnline != 0;
    if (look.online) {
        look.liveRight =
            center->CheckNvrChnPri(nvr->m_byInsId, uint8_t(m.DevID), uint8_t(m.ChnID), kLiveViewRight, false);
        // Channel ids from 16 up are shown as not recording.
        look.recording = m.ChnID < 16 && dev.tChnList.aChnInfo[m.ChnID].abyState[3] == 1;
    }
    d.image = ResImageText(EncNodeImageRes(look));
    return d;
}

}  // namespace

void BuildGroupTree(CMonitorListUI* tree, CNcLocalDataCenter* center) {
    if (!tree || !center) return;
    // Clearing comes before the test for groups, so a user whose last group has gone is left with
    // an empty tree.
    tree->RemoveAll();
    // A copy is sorted, leaving the data centre's own order alone.
    std::vector<TEncGroupInfo> groups = center->m_vecGroups;
    if (groups.empty()) return;
    const std::vector<TGroupEncDetail> members = center->GetEncGroupMembers();
    const int32_t user = center->m_tCurUser.NcUserId;
    std::stable_sort(groups.begin(), groups.end(), [](const TEncGroupInfo& a, const TEncGroupInfo& b) {
        return TreeItemNameLess(a.GroupName, b.GroupName);
    });
    for (const TEncGroupInfo& g : groups) {
        // The pointers refer into `members`, which must stay unchanged until the loop is done.
        std::vector<const TGroupEncDetail*> mine;
        for (const TGroupEncDetail& m : members)
            if (m.GroupID == g.GroupID && m.UserID == user) mine.push_back(&m);
        TDevTreeNodeDesc gd;
        gd.flags[0] = gd.flags[3] = gd.flags[4] = 1;
        gd.flags[1] = mine.empty() ? 1 : 0;
        gd.name = std::string(g.GroupName, strnlen(g.GroupName, sizeof g.GroupName));
        gd.image = "monitor_icon_area.png";
        TDevTreeNode* node = tree->AddNode(DEVTREE_NODE_AREA, nullptr, -1, gd);
        // Without a group node the group's channels are skipped as well.
        if (!node) continue;
        for (const TGroupEncDetail* m : mine) tree->AddNode(DEVTREE_NODE_ENC, node, -1, ChannelDesc(center, *m));
        if (node->hasExpandIcon) tree->SetItemExpanded(node, false);
    }
}

// Updates rows in place, so folding and row positions are not rebuilt. Rows whose group or member
// is not found stay untouched.
void RefreshGroupTreeNvr(CMonitorListUI* tree, CNcLocalDataCenter* center, uint16_t insId) {
    CNcNvrData* nvr = center && insId >= 1 && insId <= 128 ? center->GetNvrData(insId) : nullptr;
    if (!tree || !nvr) return;
    const int32_t user = center->m_tCurUser.NcUserId;
    bool renamed = false;
    for (int i = 0; i < tree->GetCount(); ++i) {
        CControlUI* row = tree->GetItemAt(i);
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
        // Bits 16 to 23 of a group key hold the local number, so they are compared with NcNvrId
        // and not with insId.
        if (!node || node->type != DEVTREE_NODE_ENC || uint8_t(node->key >> 16) != nvr->NcNvrId) continue;
        // The node does not carry a group id, so the group is found by its parent's name: the
        // first group of that name wins, and -1 stands for none.
        const int32_t groupId = [&] {
            for (const TEncGroupInfo& g : center->m_vecGroups)
                if (node->parent && node->parent->name == g.GroupName) return g.GroupID;
            return int32_t(-1);
        }();
        for (const TGroupEncDetail& m : center->GetEncGroupMembers()) {
            if (m.GroupID != groupId || m.UserID != user || m.NvrID != nvr->NcNvrId ||
                m.DevID != int32_t(node->key >> 8 & 0xFF) || m.ChnID != int32_t(node->key & 0xFF))
                continue;
            TDevTreeNodeDesc d = ChannelDesc(center, m);
            tree->UpdateNode(row, true, d);
            // A channel that is not live comes back with its stored name, so only live data leads
            // to a rename.
            if (d.name != m.m_szDevName) {
                TGroupEncDetail changed = m;
                // The name is cut to the field's size and always ends with a zero.
                std::snprintf(changed.m_szDevName, sizeof changed.m_szDevName, "%s", d.name.c_str());
                // The |= runs the update for each renamed row; a short-circuiting || would skip it
                // after the first success.
                renamed |= center->UpdateEncGroupMemberName(changed);
            }
            // Stopping here also ends the walk over the members right after one of them may have
            // been updated.
            break;
        }
    }
    // One save after the loop covers all renamed rows, and none is made when no update succeeded.
    if (renamed) center->SaveEncGroupMembers(uint8_t(user));
}
