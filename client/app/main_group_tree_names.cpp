#include <string>

#include "client/app/main_frame.h"
#include "client/app/main_group_tree.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/nvrmgmt/name_wnds.h"

namespace {

constexpr DWORD kNameWndStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// Makes the window of `slot` with `make` when there is none; shows it centred over the owner
// unless it is already visible.
template <class W, class Make>
void ShowOnce(W*& slot, HWND owner, const char* title, Make make) {
    if (!slot) {
        slot = make();
        if (!slot->Create(owner, title, kNameWndStyle, 0, 0, 0, 0, 0)) {
            delete slot;
            slot = nullptr;
            return;
        }
    } else if (!IsWindow(slot->GetHWND()) || IsWindowVisible(slot->GetHWND())) {
        return;
    }
    CenterWindowOnOwner(slot, owner);
    slot->ShowWindow(true);
}

// The name an area or group item stands for: its row's node (the item sits two levels below
// its row), else the name the item shows.
std::string ItemName(CControlUI* item) {
    CControlUI* row = item && item->GetParent() ? item->GetParent()->GetParent() : nullptr;
    if (TDevTreeNode* node = row ? CMonitorListUI::NodeOfRow(row) : nullptr) return node->name;
    auto* i = dynamic_cast<CMonitorListItemUI*>(item);
    return i ? i->GetDisplayName() : std::string();
}

}  // namespace

void CMainGroupTree::ShowNvrAddGroupWnd() {
    ShowOnce(m_pAddGroupWnd, m_pFrame->GetHWND(), "NVRAddGroup", [this] {
        TNvrGroupNameEnv env;
        env.nameExists = [this](const std::string& n) {
            return m_pFrame->DataCenter() && m_pFrame->DataCenter()->IsEncGroupNameExist(n.c_str());
        };
        env.addGroup = [this](const std::string& n) { AddGroupNode(n.c_str()); };
        env.closed = [this] { m_pAddGroupWnd = nullptr; };
        return new CNvrAddGroup(CNvrAddGroup::MODE_ADD, env);
    });
}

void CMainGroupTree::ShowGroupRenameWnd(CControlUI* item) {
    const std::string old = ItemName(item);
    ShowOnce(m_pRenameGroupWnd, m_pFrame->GetHWND(), "NVRGroupRenameWnd", [this, &old] {
        TNvrGroupNameEnv env;
        env.nameExists = [this](const std::string& n) {
            return m_pFrame->DataCenter() && m_pFrame->DataCenter()->IsEncGroupNameExist(n.c_str());
        };
        env.renameGroup = [this](const std::string& n, const std::string& o) { RenameGroupNode(n.c_str(), o.c_str()); };
        env.closed = [this] { m_pRenameGroupWnd = nullptr; };
        auto* w = new CNvrAddGroup(CNvrAddGroup::MODE_RENAME, env);
        w->SetOldName(old);
        return w;
    });
}

void CMainGroupTree::MonitorWndsRenameArea(CControlUI* item) {
    const std::string area = ItemName(item);
    ShowOnce(m_pAreaRenameWnd, m_pFrame->GetHWND(), "NVRAreaRenameWnd", [this, &area] {
        TNcAreaRenameEnv env;
        env.center = m_pFrame->DataCenter();
        env.profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
        // The window moves the NVR records itself: the trees only take the new name.
        env.renameTreeNodes = [this](const std::string& o, const std::string& n) {
            TDevTreeEnv rowsOnly = m_pFrame->TreeEnv();
            rowsOnly.center = nullptr;
            MonitorWndsRenameAreaItem(m_pFrame->Registry(), rowsOnly, o, n, 0);
        };
        env.closed = [this] { m_pAreaRenameWnd = nullptr; };
        return new CNcAreaRename(area, env);
    });
}
