#include "client/app/main_tree_cmds.h"

#include <cstring>
#include <string>

#include "client/app/main_frame.h"
#include "client/core/nc_nvr_data.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/enc_record_mode.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/monitor/nvr_connect_item.h"
#include "client/monitor/nvr_item_cmds.h"
#include "client/monitor/tool_launchers.h"
#include "compat/com/drag_drop.h"
#include "compat/uitk/data_object.h"
#include "compat/uitk/drop_source.h"

namespace {

CControlUI* Ancestor(CControlUI* c, int n) {
    while (c && n-- > 0) c = c->GetParent();
    return c;
}

bool IsListRow(CControlUI* c) { return c && std::strcmp(c->GetClass(), "ListContainerElementUI") == 0; }

// The row of an item's inline button (its second ancestor) when it lies in `tree`.
TDevTreeNode* NodeOfItem(CControlUI* sender, CMonitorListUI* tree) {
    CControlUI* row = Ancestor(sender, 2);
    if (!tree || !IsListRow(row) || tree->GetItemIndex(row) < 0) return nullptr;
    return CMonitorListUI::NodeOfRow(row);
}

// The tree an item's inline button belongs to (its fourth ancestor).
CMonitorListUI* TreeOfItem(CControlUI* sender) {
    CControlUI* c = Ancestor(sender, 4);
    return c && std::strcmp(c->GetClass(), "CMonitorListUI") == 0 ? static_cast<CMonitorListUI*>(c) : nullptr;
}

std::string CommandOf(CControlUI* sender) {
    auto* item = dynamic_cast<CMonitorListItemUI*>(sender);
    return item ? item->GetCommand() : std::string();
}

}  // namespace

void CMainTreeCommands::ToggleTreeItemExpand(TNotifyUI& msg) {
    CMonitorListUI* tree = TreeOfItem(msg.pSender);
    TDevTreeNode* node = NodeOfItem(msg.pSender, tree);
    if (!node || node == tree->GetRoot() || !tree->IsNodeExpandable(node)) return;
    tree->SetItemExpanded(node, !node->expanded);
}

void CMainTreeCommands::OnAreaItemNotify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string cmd = CommandOf(msg.pSender);
    if (cmd == "item_expand") {
        ToggleTreeItemExpand(msg);
    } else if (cmd == "area_del") {
        CMonitorListUI* tree = TreeOfItem(msg.pSender);
        TDevTreeNode* node = NodeOfItem(msg.pSender, tree);
        if (!node || node->type != DEVTREE_NODE_AREA) return;
        m_pFrame->DeleteArea(node);
    } else if (cmd == "group_del") {
        m_pFrame->Groups()->DeleteGroupNode(msg.pSender);
    } else if (cmd == "area_rename") {
        m_pFrame->Groups()->MonitorWndsRenameArea(msg.pSender);
    } else if (cmd == "group_rename") {
        m_pFrame->Groups()->ShowGroupRenameWnd(msg.pSender);
    } else if (cmd == "area_add_nvr") {
        TToolTarget target;
        target.tree = TreeOfItem(msg.pSender);
        target.row = Ancestor(msg.pSender, 2);
        RunToolCommand(m_pFrame, cmd, target);
    }
}

void CMainTreeCommands::OnNvrItemNotify(TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::string cmd = CommandOf(msg.pSender);
    if (cmd == "nvr_item_expand") {
        ToggleTreeItemExpand(msg);
    } else if (cmd == "nvr_item_connect_or_disconnect") {
        ConnectOrDisconnectNvr(m_pFrame, msg);
    } else if (cmd == "nvr_item_delete") {
        TDevTreeNode* node = NodeOfItem(msg.pSender, TreeOfItem(msg.pSender));
        if (node && node->type == DEVTREE_NODE_NVR && node->key)
            DeleteNvr(m_pFrame->m_pRegistry, MonitorWndsConnectEnv(m_pFrame), reinterpret_cast<CNcNvrData*>(node->key));
    } else if (FindToolCommand(cmd)) {
        // The connection property, device and system windows: opened through their factories.
        TDevTreeNode* node = NodeOfItem(msg.pSender, TreeOfItem(msg.pSender));
        if (!node || node->type != DEVTREE_NODE_NVR || !node->key) return;
        auto* nvr = reinterpret_cast<CNcNvrData*>(node->key);
        RunToolCommand(m_pFrame, cmd, {nvr, nvr->m_byInsId, 0, 0});
    }
}

void CMainTreeCommands::OnNvrItemDblClick(TNotifyUI& msg) {
    CMonitorListUI* tree = TreeOfItem(msg.pSender);
    if (!tree || tree->GetName() != "TvwallDeviceTree") return;
    TDevTreeNode* node = NodeOfItem(msg.pSender, tree);
    if (!node || node->type != DEVTREE_NODE_NVR || !node->key) return;
    auto* nvr = reinterpret_cast<CNcNvrData*>(node->key);
    if (nvr != m_pFrame->TvWallPage()->TvWallNvr()) m_pFrame->TvWallPage()->SetTvWallNvr(nvr);
}

void CMainTreeCommands::OnEncItemIconClick(TNotifyUI& msg) { ::OnEncItemIconClick(m_pFrame, msg); }

bool TreeDragOf(const char* treeName, CControlUI* row, TTreeDrag* out) {
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
    if (!treeName || !node) return false;
    const std::string tree = treeName;
    // A camera: its first or second state picture, else the camera itself.
    auto camera = [&](int onFirst, int onSecond, int plain) {
        if (CMonitorListUI::IsCursorOnEncFirstIcon(row)) return onFirst;
        if (CMonitorListUI::IsCursorOnEncSecondIcon(row)) return onSecond;
        return plain;
    };
    auto loggedInNvr = [&] {
        return !CMonitorListUI::IsCursorOnNvrItemIcon(row) && node->key &&
               NvrConnState(reinterpret_cast<CNcNvrData*>(node->key)) == 4;
    };
    *out = TTreeDrag{};
    out->data = reinterpret_cast<void*>(node->key);
    if (tree == "MonitorDeviceTree" || tree == "TvwallDeviceTree") {
        out->tag = tree == "MonitorDeviceTree" ? MDL_DRAG_TAG : TDL_DRAG_TAG;
        if (node->type == DEVTREE_NODE_NVR && loggedInNvr()) out->kind = 1;
        if (tree == "MonitorDeviceTree" && node->type == DEVTREE_NODE_ENC &&
            !CMonitorListUI::IsCursorOnEncItemIcon(row))
            out->kind = camera(3, 4, 2);
        if (tree == "TvwallDeviceTree" && node->type == DEVTREE_NODE_TVWALL_CHN_FIRST) out->kind = 5;
        if (tree == "TvwallDeviceTree" && node->type == DEVTREE_NODE_LAST) out->kind = camera(3, 4, 2);
    } else if (tree == "DeviceGroupTree") {
        out->tag = MDL_DRAG_TAG;
        if (node->type == DEVTREE_NODE_AREA && !CMonitorListUI::IsCursorOnAreaItemIcon(row)) out->kind = 6;
        if (node->type == DEVTREE_NODE_ENC && !CMonitorListUI::IsCursorOnEncItemIcon(row)) out->kind = camera(8, 9, 7);
    }
    return out->kind != 0;
}

void CMainTreeCommands::OnTreeItemDragStart(TNotifyUI& msg) {
    CControlUI* row = msg.pSender;
    CControlUI* tree = Ancestor(row, 2);
    TTreeDrag drag;
    if (!tree || !TreeDragOf(tree->GetName().GetData(), row, &drag)) return;
    auto* data = new CMDLDragDataObject(drag.tag);
    data->m_nKind = drag.kind;
    data->m_pData = drag.data;
    auto* source = new CDropSource();
    DWORD effect = 0;
    DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
    source->Release();
    data->Release();
}
