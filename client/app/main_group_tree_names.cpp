#include <string>

#include "client/app/main_frame.h"
#include "client/app/main_group_tree.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/nvrmgmt/name_wnds.h"
#include "client/uikit/dialog_base.h"

namespace {

constexpr DWORD kNameWndStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// The name windows are one each over the main window; a visible one is left as it is.
CDialogBase::TPopupOpen NameWnd(HWND owner, const char* title) { return {owner, title, kNameWndStyle, true}; }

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
    CDialogBase::ShowOnce(m_pAddGroupWnd, NameWnd(m_pFrame->GetHWND(), "NVRAddGroup"), [this] {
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
    CDialogBase::ShowOnce(m_pRenameGroupWnd, NameWnd(m_pFrame->GetHWND(), "NVRGroupRenameWnd"), [this, &old] {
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
    CDialogBase::ShowOnce(m_pAreaRenameWnd, NameWnd(m_pFrame->GetHWND(), "NVRAreaRenameWnd"), [this, &area] {
        TNcAreaRenameEnv env;
        env.center = m_pFrame->DataCenter();
        env.profile = g_pNcGlobal ? g_pNcGlobal->Profile() : nullptr;
        // The trees take the new name and the area's NVRs move to the area the user's record
        // now holds (the window's own pass then finds none left under the old name).
        env.renameTreeNodes = [this](const std::string& o, const std::string& n) {
            const TDevTreeEnv treeEnv = m_pFrame->TreeEnv();
            MonitorWndsRenameAreaItem(m_pFrame->Registry(), treeEnv, o, CurUserAreaRecord(treeEnv.center, n));
        };
        env.closed = [this] { m_pAreaRenameWnd = nullptr; };
        return new CNcAreaRename(area, env);
    });
}

void CMainGroupTree::CloseNameWnds() {
    // Each window clears its member as its native window ends.
    for (CWindowWnd* wnd : {static_cast<CWindowWnd*>(m_pAddGroupWnd), static_cast<CWindowWnd*>(m_pRenameGroupWnd),
                            static_cast<CWindowWnd*>(m_pAreaRenameWnd)})
        if (wnd && IsWindow(wnd->GetHWND())) DestroyWindow(wnd->GetHWND());
}
