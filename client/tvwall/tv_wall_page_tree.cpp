// The TV-wall page's device tree "TvwallDeviceTree": one subtree per logged-in NVR with its
// decoder outputs (the wall) and its camera channels, rebuilt group by group when the
// NVR's lists change and removed when the NVR goes.
#include <algorithm>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/dev_tree_order.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_list_items.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_playback_wnd.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// Values are the node types passed to AddNode. An NVR node's key is a pointer, while group and
// leaf keys are plain numbers, so the type has to be checked before a key is interpreted.
enum : int { TW_NVR = 2, TW_DEC_GROUP = 4, TW_ENC_GROUP = 6, TW_DEC = 7, TW_ENC = 8 };
constexpr uintptr_t kDecGroupKey = 0x04FFFFFF, kEncGroupKey = 0x06FFFFFF;
constexpr uint32_t kDecChnKey = 0x0B000000, kDecKey = 0x0A000000, kEncChnKey = 0x07000000, kEncDevKey = 0x06000000;
constexpr uint16_t kManyDecVersion = 5120;
constexpr size_t kDecNameAt = 40, kDecNameLen = 32;
constexpr char kVirtualCamera[] = "VXVIRTUAL-IPC";

// Packs a leaf's identity into 32 bits: kind in the top byte, then NVR instance, device and
// channel. Decoder output 2 of device 128 on NVR 3 becomes 0x0B038002. The pane code takes a
// dropped key apart with the same shifts, so both sides must change together.
uint32_t Key(uint32_t kind, uint16_t ins, uint8_t dev, uint8_t chn) {
    return kind | uint32_t(ins & 0xFF) << 16 | uint32_t(dev) << 8 | chn;
}

// Record fields may fill their whole width without a terminating zero; strnlen stops the read at
// the field's end.
std::string Text(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

TDevTreeNodeDesc LeafDesc(int icon, std::string name, uint32_t key) {
    TDevTreeNodeDesc d;
    d.flags[1] = 1;
    d.image = ResImageText(icon);
    d.name = std::move(name);
    d.key = key;
    return d;
}

// Both builders call this before they add rows, so the icon reflects the group's expanded state at
// that moment; the SetItemExpanded calls at the end of the builders settle the final state. A row
// of another class gets just the flag.
void SetGroupEmpty(TDevTreeNode* group, bool empty) {
    group->hasExpandIcon = empty ? 0 : 1;
    if (auto* item = dynamic_cast<CTvWallListDevItemUI*>(CMonitorListUI::ItemOfNode(group)))
        item->SetLabelIconText(empty ? "" : group->expanded ? kMonitorListExpandImage : kMonitorListFoldImage, true);
}

void Styled(TDevTreeNode* node) {
    if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) item->SetTextColor(0xFF1E2630);
}

// The badge of a camera row with a second stream: the picture its minor stream is dragged from.
constexpr int kSecondStreamBadge = 385;

// Appends at the end of the parent (-1), so callers must hand over the descriptions in display
// order. If no node comes back, nothing is styled.
void Add(CMonitorListUI* tree, int type, TDevTreeNode* parent, TDevTreeNodeDesc d) {
    TDevTreeNode* n = tree->AddNode(type, parent, -1, std::move(d));
    if (!n) return;
    Styled(n);
    if (type == TW_ENC && n->dualStream)
        if (auto* chn = dynamic_cast<CTvWallListChnItemUI*>(CMonitorListUI::ItemOfNode(n)))
            chn->SetStateIconText(ResImageText(kSecondStreamBadge));
}

}  // namespace

// Offline wins over right and recording: an offline ordinary camera gives 386 whatever the other
// flags say. An online one that is recording gives 390 with the right and 453 without it.
int TvWallEncIcon(bool online, bool right, bool recording, bool virtualCam) {
    if (!online) return virtualCam ? 621 : 386;
    if (right) return recording ? (virtualCam ? 614 : 390) : (virtualCam ? 620 : 387);
    return recording ? (virtualCam ? 615 : 453) : (virtualCam ? 616 : 454);
}

CMonitorListUI* CTvWallPage::TvWallTree() {
    CControlUI* c = m_pFrame->TvWallFindControl("TvwallDeviceTree");
    // The class name is compared before the static_cast, so a control of another class under this
    // name yields null rather than a wrong pointer.
    auto* tree = c && std::strcmp(c->GetClass(), "CMonitorListUI") == 0 ? static_cast<CMonitorListUI*>(c) : nullptr;
    // The builder is installed on the first lookup, so methods that reach the tree through here
    // can add nodes straight away. It captures the page by plain pointer and must not be called
    // after the page is gone.
    if (tree && !tree->HasRowBuilder()) tree->SetRowBuilder([this](int type) { return BuildTvWallTreeRow(type); });
    return tree;
}

CListContainerElementUI* CTvWallPage::BuildTvWallTreeRow(int type) {
    if (type >= TW_DEC_GROUP && type <= TW_ENC_GROUP) return BuildTvWallRowFromRes(kTvWallDevRowRes);
    if (type == TW_DEC || type == TW_ENC) return BuildTvWallRowFromRes(kTvWallChnRowRes);
    return nullptr;
}

// Scans the rows and returns the first NVR whose instance number matches. Either output pointer
// may be null, and both targets stay untouched when the result is false.
bool CTvWallPage::FindTvWallNvrItem(uint16_t insId, CNcNvrData** nvrOut, TDevTreeNode** nodeOut) {
    CMonitorListUI* tree = TvWallTree();
    for (int i = 0; tree && i < tree->GetCount(); ++i) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(tree->GetItemAt(i));
        // The key of an NVR node is the CNcNvrData pointer itself and is dereferenced below. The
        // row therefore has to leave the tree before that object is destroyed.
        auto* nvr = node && node->type == TW_NVR ? reinterpret_cast<CNcNvrData*>(node->key) : nullptr;
        if (!nvr || nvr->m_byInsId != insId) continue;
        if (nvrOut) *nvrOut = nvr;
        if (nodeOut) *nodeOut = node;
        return true;
    }
    return false;
}

// Returns true just when the text really changed; an empty name, an unlisted NVR or an identical
// name gives false. The node keeps its place, since nothing is sorted again here.
bool CTvWallPage::RenameTvWallNvr(uint16_t insId, const std::string& name) {
    TDevTreeNode* node = nullptr;
    if (name.empty() || !FindTvWallNvrItem(insId, nullptr, &node) || node->name == name) return false;
    node->name = name;
    if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) item->SetDisplayName(name);
    return true;
}

void CTvWallPage::RebuildTvWallNvrTree(uint16_t insId) {
    CMonitorListUI* tree = TvWallTree();
    CNcLocalDataCenter* dc = m_pFrame->TvWallDataCenter();
    if (insId < 1 || insId > 128 || !tree || !dc) return;
    CNcNvrData* nvr = dc->GetNvrData(insId);
    // An NVR already listed is left as it is. To read it again, remove its subtree first, as
    // RebuildNvrDevTree does.
    if (!nvr || FindTvWallNvrItem(insId, nullptr, nullptr)) return;
    // The row after the subtree of the last NVR whose name comes before the new one.
    int row = 0;
    // The last descendant's row is used because the NVR's own row plus one would fall inside its
    // subtree. If A fills rows 0 to 5 and C rows 6 to 9, a new B goes to row 6. With no smaller
    // name, row stays 0 and the NVR goes to the top.
    for (TDevTreeNode* n : tree->GetRoot()->children)
        if (n->type == TW_NVR && n->row && TreeItemNameLess(n->name.c_str(), nvr->NvrName))
            row = std::max(row, tree->GetItemIndex(CMonitorListUI::GetLastDescendant(n)->row) + 1);
    TDevTreeNodeDesc d;
    d.flags[0] = 1;
    d.image = nvr->DefaultLoginMode == 0   ? "monitor_icon_nvr_login_local.png"
              : nvr->DefaultLoginMode == 1 ? "monitor_icon_nvr_login_remote.png"
                                           : "";
    d.name = nvr->NvrName;
    d.key = reinterpret_cast<uintptr_t>(nvr);
    d.flags[5] = m_pFrame->TvWallWebMode() ? 1 : 0;
    TDevTreeNode* node = tree->AddNode(TW_NVR, nullptr, row, d);
    if (!node) return;
    Styled(node);
    // Adds one group row under the new NVR. The groups are appended, so the call order below puts
    // the decoder outputs above the cameras.
    auto group = [&](int type, int icon, CTextNo text, uintptr_t key) {
        TDevTreeNodeDesc g;
        g.flags[0] = 1;
        g.image = ResImageText(icon);
        g.name = LangStrOf(text);
        g.key = key;
        TDevTreeNode* n = tree->AddNode(type, node, -1, g);
        if (n) Styled(n);
        return n;
    };
    if (TDevTreeNode* dec = group(TW_DEC_GROUP, 418, TextNo(57), kDecGroupKey)) BuildTvWallDecSubTree(dec, nvr, false);
    if (TDevTreeNode* enc = group(TW_ENC_GROUP, 419, TextNo(58), kEncGroupKey)) BuildTvWallEncSubTree(enc, nvr, false);
    node->hasExpandIcon = 1;
    // Runs after both groups are filled, so the expand and the collapse act on the complete
    // subtree; the NVR ends up folded.
    tree->SetItemExpanded(node, true);
    tree->SetItemExpanded(node, false);
}

// Appends to the group without clearing it, so the group must have no children on entry: it is
// either newly made or emptied by RefreshTvWallGroup. The last argument is the expanded state the
// group is left in.
void CTvWallPage::BuildTvWallDecSubTree(TDevTreeNode* group, CNcNvrData* nvr, bool expanded) {
    CMonitorListUI* tree = TvWallTree();
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!tree || !group) return;
    // Without the NVR's data nothing can be listed: the group is left empty, with no expand
    // icon over rows that are not there.
    if (!lib) return SetGroupEmpty(group, true);
    struct TEntry {
        std::string key;
        TDevTreeNodeDesc desc;
    };
    std::vector<TEntry> online, offline, bare;
    // The NVR's version decides where its decoder numbers start: 5120 and above scan 128 to 255,
    // lower versions 200 to 255.
    const int first = lib->GetNvrVersion() >= kManyDecVersion ? 128 : 200;
    // An int counter is needed here: a uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int dev = first; dev <= 255; ++dev) {
        TDevInfo info;
        uint32_t up = 0;
        const bool known = lib->GetDecInfo(uint8_t(dev), &info, &up) != 0;
        const std::string devName = known ? Text(info.achAlias, sizeof info.achAlias) : "";
        for (int chn = 0; chn < 64; ++chn) {
            uint8_t rec[NCLIB_DECCHN_ITEM] = {};
            if (lib->GetDecChnInfo(uint8_t(chn), uint8_t(dev), rec)) {
                std::string name = Text(reinterpret_cast<const char*>(rec + kDecNameAt), kDecNameLen);
                // The sort key is the device number followed by the output name, such as
                // "128Lobby". Numbers from 128 to 255 all have three digits, so the name starts at
                // the same position in each key.
                TEntry e{std::to_string(dev) + name,
                         LeafDesc(up ? 417 : 416, name, Key(kDecChnKey, nvr->m_byInsId, uint8_t(dev), uint8_t(chn)))};
                (up ? online : offline).push_back(std::move(e));
                continue;
            }
            // A known decoder without any output gets one row under its own alias, with 0xFF as
            // channel: device 200 on NVR 3 has key 0x0A03C8FF. The break keeps it from being added
            // again for the remaining channel numbers. If it does have outputs, a gap in the
            // numbering is just skipped.
            if (known && lib->CountDecChnOfDev(uint8_t(dev)) == 0) {
                bare.push_back({std::to_string(dev) + devName,
                                LeafDesc(422, devName, Key(kDecKey, nvr->m_byInsId, uint8_t(dev), 0xFF))});
                break;
            }
        }
    }
    SetGroupEmpty(group, online.empty() && offline.empty() && bare.empty());
    // Sorting each set by itself keeps the online outputs on top, then the offline ones, then the
    // decoders without outputs, whatever their names. Equal keys stay in scan order.
    for (auto* set : {&online, &offline, &bare}) {
        std::stable_sort(set->begin(), set->end(), [](const TEntry& a, const TEntry& b) {
            return TreeItemNameLess(a.key.c_str(), b.key.c_str());
        });
        for (TEntry& e : *set) Add(tree, TW_DEC, group, std::move(e.desc));
    }
    tree->SetItemExpanded(group, true);
    tree->SetItemExpanded(group, expanded);
}

// Works like the decoder builder, with the same need for an empty group, but cameras are ordered
// by channel number and online and offline ones are mixed.
void CTvWallPage::BuildTvWallEncSubTree(TDevTreeNode* group, CNcNvrData* nvr, bool expanded) {
    CMonitorListUI* tree = TvWallTree();
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    CNcLocalDataCenter* dc = m_pFrame->TvWallDataCenter();
    if (!tree || !group) return;
    if (!lib || !dc) return SetGroupEmpty(group, true);
    struct TEntry {
        uint8_t chnNo;
        std::string name;
        TDevTreeNodeDesc desc;
    };
    std::vector<TEntry> chns, bare;
    for (int dev = 1; dev <= 128; ++dev) {
        TDevInfo info;
        uint32_t up = 0;
        const bool known = lib->GetDvsInfo(uint8_t(dev), &info, &up) != 0;
        const bool virtualCam =
            known && std::strcmp(Text(info.achTypeName, sizeof info.achTypeName).c_str(), kVirtualCamera) == 0;
        for (int chn = 0; chn <= 1; ++chn) {
            uint8_t rec[NCLIB_ENCCHN_ITEM] = {};
            if (lib->GetEncChnInfo(uint8_t(chn), uint8_t(dev), rec)) {
                // Zeroed first, so a state call that fills nothing in reads as not recording.
                TChnInfo st{};
                lib->GetEncChnState(uint8_t(chn), uint8_t(dev), &st);
                const int recording = st.abyState[3];
                NcLogInfo(" CMainFrame::BuildTvWallEncSubTree 设备录像状态 = %d\n", recording);
                // The right affects the icon alone; a camera without it is still listed.
                const bool right = dc->CheckNvrChnPri(nvr->m_byInsId, uint8_t(dev), uint8_t(chn), 2, false);
                TDevTreeNodeDesc d = LeafDesc(TvWallEncIcon(up != 0, right, recording == 1, virtualCam),
                                              CNcGlobal::GetChnDisplayName(rec),
                                              Key(kEncChnKey, nvr->m_byInsId, uint8_t(dev), uint8_t(chn)));
                // Dual-stream support comes from the device record, so a channel whose device
                // record could not be read is shown with a single stream.
                d.flags[2] = known && info.bySupport2Stream == 1 ? 1 : 0;
                // Byte 62 of the channel record is the sort number. The name stays empty because
                // this list is not sorted by it.
                chns.push_back({rec[62], "", std::move(d)});
                continue;
            }
            // An offline device without a record for channel 0 is shown once, by its alias. An
            // online one is not listed this way; its channel 1 is still tried. The test on chn
            // keeps a device whose channel 0 was listed from also appearing as a bare row.
            if (known && up == 0 && chn == 0) {
                std::string name = Text(info.achAlias, sizeof info.achAlias);
                bare.push_back(
                    {0, name,
                     LeafDesc(virtualCam ? 618 : 391, name, Key(kEncDevKey, nvr->m_byInsId, uint8_t(dev), 0xFF))});
                break;
            }
        }
    }
    SetGroupEmpty(group, chns.empty() && bare.empty());
    std::stable_sort(chns.begin(), chns.end(), [](const TEntry& a, const TEntry& b) { return a.chnNo < b.chnNo; });
    std::stable_sort(bare.begin(), bare.end(),
                     [](const TEntry& a, const TEntry& b) { return TreeItemNameLess(a.name.c_str(), b.name.c_str()); });
    for (auto* set : {&chns, &bare})
        for (TEntry& e : *set) Add(tree, TW_ENC, group, std::move(e.desc));
    tree->SetItemExpanded(group, true);
    tree->SetItemExpanded(group, expanded);
}

// Replaces the children but keeps the group node, so its position and expanded state survive the
// rebuild. The NVR must already be in the tree.
void CTvWallPage::RefreshTvWallGroup(uint16_t insId, bool decoders) {
    CMonitorListUI* tree = TvWallTree();
    CNcNvrData* nvr = nullptr;
    TDevTreeNode* node = nullptr;
    if (!tree || !FindTvWallNvrItem(insId, &nvr, &node)) return;
    TDevTreeNode* group = nullptr;
    // For decoders the first matching group is kept, for cameras the last. RebuildTvWallNvrTree
    // adds one of each, so in such a subtree both pick the sole match.
    for (TDevTreeNode* c : node->children)
        if (c->type == (decoders ? TW_DEC_GROUP : TW_ENC_GROUP) && (!group || !decoders)) group = c;
    if (!group) return;
    const bool expanded = group->expanded != 0;
    int selected = tree->GetCurSel();
    int first = group->row ? tree->GetItemIndex(group->row) : -1;
    int last = tree->GetItemIndex(CMonitorListUI::GetLastDescendant(group)->row);
    // Worked out before the children are removed, while their rows still exist. With the group on
    // row 3 and children on rows 4 to 7, a selection on 5 is inside, but one on the group row
    // itself is not.
    bool inside = selected > first && selected <= last;
    SIZE scroll = tree->GetScrollPos();
    tree->RemoveChildItems(group);
    if (decoders)
        BuildTvWallDecSubTree(group, nvr, expanded);
    else
        BuildTvWallEncSubTree(group, nvr, expanded);
    // The wall's panes name the renamed cameras and outputs too.
    if (m_pTvWallBody) m_pTvWallBody->RefreshNvrPaneLabels(insId);
    if (!expanded) return;
    // The selection returns by row number, and is skipped if the tree now has too few rows. The
    // scroll position is set last so that selecting a row does not have the final say on it.
    if (inside && selected < tree->GetCount()) tree->SelectItem(selected);
    tree->SetScrollPos(scroll);
}

void CTvWallPage::RefreshTvWallDecGroup(uint16_t insId) { RefreshTvWallGroup(insId, true); }
void CTvWallPage::RefreshTvWallEncGroup(uint16_t insId) { RefreshTvWallGroup(insId, false); }

void CTvWallPage::RemoveTvWallNvr(uint16_t insId) {
    // The NVR is gone: a playback window showing one of its records goes with it.
    if (m_pTvWallPlaybackWnd && ::IsWindow(m_pTvWallPlaybackWnd->GetHWND()) &&
        m_pTvWallPlaybackWnd->Ctrl().Nvr() == insId)
        ::PostMessageA(m_pTvWallPlaybackWnd->GetHWND(), WM_CLOSE, 1, 0);
    RemoveTvWallNvrTree(insId);
}

// Leaves the playback window alone, unlike RemoveTvWallNvr; that lets RebuildNvrDevTree use it for
// an NVR that is merely being read again.
void CTvWallPage::RemoveTvWallNvrTree(uint16_t insId) {
    // Comes before the checks, so the NVR is cleared even when the tree has no row for it.
    ClearTvWallNvr(insId);
    TDevTreeNode* node = nullptr;
    CMonitorListUI* tree = TvWallTree();
    if (!tree || !FindTvWallNvrItem(insId, nullptr, &node)) return;
    tree->RemoveItem(node);
}

void CTvWallPage::OnTvWallDevItemExpand(TNotifyUI& msg) {
    auto* item = dynamic_cast<CMonitorListItemUI*>(msg.pSender);
    if (!item || item->GetCommand() != kTvWallDevItemExpand) return;
    CMonitorListUI* tree = TvWallTree();
    // Climbs from the clicked part to the nearest control that has a tree node. The climb ends
    // there even if that node cannot expand, so a click does not fold an ancestor instead.
    for (CControlUI* c = msg.pSender->GetParent(); c && tree; c = c->GetParent()) {
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(c);
        if (!node) continue;
        if (tree->IsNodeExpandable(node)) tree->SetItemExpanded(node, !node->expanded);
        return;
    }
}

void CTvWallPage::RebuildNvrDevTree(uint16_t insId) {
    // After a data synchronisation the NVR's wall and cameras are read again.
    RemoveTvWallNvrTree(insId);
    // Depends on the removal above: with the old row still present, this call would return without
    // reading anything.
    RebuildTvWallNvrTree(insId);
}
