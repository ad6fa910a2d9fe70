/*
 * Keeps the group tree in step with the channel groups held by the data centre. Adding, renaming
 * and deleting each ask the data centre first and touch the tree only when it agrees, so a refused
 * change leaves the rows as they were. A node's key carries the group id from the add to the later
 * rename or delete. Adding and deleting also reload the channel-group window if it is open.
 */
#include "client/app/main_group_tree.h"

#include <algorithm>
#include <cstring>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/liveview/wnd_nvr_group_setting.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/dev_tree_order.h"
#include "client/monitor/monitor_chn_roll_host.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/lang_str.h"

namespace {

// Answers of CNcLocalDataCenter::AddEncGroup.
enum { GROUP_ADDED = 0, GROUP_NAME_EXISTS = 1, GROUP_TABLE_FULL = 2 };

void ShowControl(CPaintManagerUI& pm, const char* name, bool show) {
    if (CControlUI* c = pm.FindControl(name)) c->SetVisible(show);
}

void SelectOption(CPaintManagerUI& pm, const char* name, bool selected) {
    // dynamic_cast turns both a missing control and one of another class into null, so a skin
    // without this option is tolerated.
    if (auto* o = dynamic_cast<COptionUI*>(pm.FindControl(name))) o->Selected(selected);
}

uint8_t CurrentUserId(CNcLocalDataCenter* dc) {
    // Zeroed first, so the id is 0 if the call fills nothing in.
    TNcUserInfo user{};
    dc->GetCurUserInfo(&user);
    return user.NcUserId;
}

}  // namespace

CMonitorListUI* CMainGroupTree::GroupTree() {
    CControlUI* c = m_pFrame->m_PaintManager.FindControl("DeviceGroupTree");
    return c && std::strcmp(c->GetClass(), "CMonitorListUI") == 0 ? static_cast<CMonitorListUI*>(c) : nullptr;
}

// Index 1 of the tab layout is the group tree and 0 the device tree; the two panes are switched to
// match. With mark false the two option buttons keep their present state.
void CMainGroupTree::SelectMonitorTreeTab(bool groupTab, bool mark) {
    if (auto* tabs = dynamic_cast<CTabLayoutUI*>(m_pFrame->m_PaintManager.FindControl("monitor_tree_tab")))
        tabs->SelectItem(groupTab ? 1 : 0);
    ShowControl(m_pFrame->m_PaintManager, "nvr_group_pane", groupTab);
    ShowControl(m_pFrame->m_PaintManager, "nvr_tree_pane", !groupTab);
    if (!mark) return;
    SelectOption(m_pFrame->m_PaintManager, "monitor_nc_group_tree", groupTab);
    SelectOption(m_pFrame->m_PaintManager, "monitor_nvr_device_tree", !groupTab);
}

bool CMainGroupTree::AddGroupNode(const char* name) {
    CMonitorListUI* tree = GroupTree();
    CNcLocalDataCenter* center = m_pFrame->DataCenter();
    if (!name || !center) return false;
    int32_t id = 0;
    int rc = center->AddEncGroup(name, CurrentUserId(center), &id, true);
    // Only a full table gets a message box here. A name that already exists falls through to the
    // next check and just returns false.
    if (rc == GROUP_TABLE_FULL) {
        ShowNvrMessageBox(m_pFrame->GetHWND(), 255, LangStr(350), LangStr(168), MB_OK | MB_TASKMODAL);
        return false;
    }
    if (rc != GROUP_ADDED) return false;
    // The group's row after the rows of the group before it in name order.
    const int row = GetGroupInsertIndex(tree, name, true);
    TDevTreeNode* node = nullptr;
    if (row != -1) {
        TDevTreeNodeDesc d;
        d.flags[0] = d.flags[1] = d.flags[3] = d.flags[4] = 1;
        d.image = "monitor_icon_area.png";
        d.name = name;
        // The id goes through uint32_t so that a negative one is not sign-extended in a 64-bit
        // key: -1 is kept as 0xFFFFFFFF, and the int32_t cast in rename and delete gives -1 back.
        d.key = uintptr_t(uint32_t(id));
        node = tree->AddNode(DEVTREE_NODE_AREA, nullptr, row, d);
        if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) item->SetTextColor(0xFF1E2630);
    }
    // Runs even when no row was inserted, because the data centre already holds the new group by
    // now.
    ReloadGroupSettingWnd();
    return node != nullptr;
}

bool CMainGroupTree::RenameGroupNode(const char* newName, const char* oldName) {
    CMonitorListUI* tree = GroupTree();
    CNcLocalDataCenter* center = m_pFrame->DataCenter();
    if (!newName || !oldName || !tree || !center) return false;
    TDevTreeNode* node = CMonitorListUI::NodeOfRow(FindGroupItem(tree, oldName));
    if (!node) return false;
    if (center->RenameEncGroup(CurrentUserId(center), newName, int32_t(node->key)) != NCDATA_OK) return false;
    // The node and its visible item hold the name separately, so both are set; the rename window
    // takes its old name from the node.
    node->name = newName;
    if (CMonitorListItemUI* item = CMonitorListUI::ItemOfNode(node)) item->SetDisplayName(newName);
    return true;
}

// The sender must sit two levels below its row, as a button inside the row's layout does. The
// class check comes before the row is read as a tree row.
bool CMainGroupTree::DeleteGroupNode(CControlUI* sender) {
    CMonitorListUI* tree = GroupTree();
    CNcLocalDataCenter* center = m_pFrame->DataCenter();
    CControlUI* up = sender ? sender->GetParent() : nullptr;
    CControlUI* row = up ? up->GetParent() : nullptr;
    TDevTreeNode* node =
        row && std::strcmp(row->GetClass(), "ListContainerElementUI") == 0 ? CMonitorListUI::NodeOfRow(row) : nullptr;
    // A row of another list can pass the class check too; the index lookup makes sure that it
    // belongs to the group tree before anything is deleted.
    if (!tree || !node || !center || tree->GetItemIndex(row) < 0) return false;
    if (ShowNvrMessageBox(m_pFrame->GetHWND(), 255, LangStr(353), LangStr(37999),
                          MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL) != IDYES)
        return false;
    // The order matters: && removes the row only after the data centre has deleted the group, so a
    // failed delete keeps its row.
    const bool removed =
        center->DelEncGroup(int32_t(node->key), CurrentUserId(center)) == NCDATA_OK && tree->RemoveItem(node);
    ReloadGroupSettingWnd();
    return removed;
}

void CMainGroupTree::ReloadGroupSettingWnd() {
    CWindowWnd* wnd = MonitorToolSlot(m_pFrame, EMonitorTool::GroupSetting);
    // The cast relies on the GroupSetting slot holding no other window class. IsWindow rules out
    // an object whose native window has ended.
    if (wnd && IsWindow(wnd->GetHWND())) static_cast<CWndNvrGroupSetting*>(wnd)->ReloadGroups();
}

void CMainGroupTree::RepaintGroupSettingDevList() {
    CWindowWnd* wnd = MonitorToolSlot(m_pFrame, EMonitorTool::GroupSetting);
    if (!wnd || !IsWindow(wnd->GetHWND())) return;
    if (CControlUI* list = static_cast<CWndNvrGroupSetting*>(wnd)->m_PaintManager.FindControl("GroupDeviceList"))
        list->Invalidate();
}

void CMainGroupTree::ShowGroupSetting() { MonitorWndShowGroupSetting(m_pFrame); }
