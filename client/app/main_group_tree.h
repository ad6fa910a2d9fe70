// The channel groups of the main window's monitor page and the name windows of its trees:
// the tabs of the device tree and the group tree, adding, renaming and deleting group nodes
// (kept by the data centre for the current local user), and the windows that ask for a new
// group's name, a group's new name and an area's new name, each made once over the window.
#pragma once

#include <cstdint>

class CMainFrame;
class CControlUI;
class CMonitorListUI;
class CNvrAddGroup;
class CNcAreaRename;

class CMainGroupTree {
public:
    explicit CMainGroupTree(CMainFrame* frame) : m_pFrame(frame) {}
    CMainGroupTree(const CMainGroupTree&) = delete;
    CMainGroupTree& operator=(const CMainGroupTree&) = delete;

    // "DeviceGroupTree", or null before the skin made it.
    CMonitorListUI* GroupTree();
    void SelectMonitorTreeTab(bool groupTab, bool mark);
    bool AddGroupNode(const char* name);
    bool RenameGroupNode(const char* newName, const char* oldName);
    bool DeleteGroupNode(CControlUI* sender);
    // The channel-group window ("group_list_group_set"); the group list of an open one
    // follows the changes.
    void ShowGroupSetting();
    void ReloadGroupSettingWnd();
    // The open channel-group window draws its member list again (its channel names).
    void RepaintGroupSettingDevList();

    // A visible name window is left alone, a hidden one is centred and shown again. The
    // rename windows take the name of the item they were opened from.
    void ShowNvrAddGroupWnd();
    void ShowGroupRenameWnd(CControlUI* item);
    void MonitorWndsRenameArea(CControlUI* item);
    // The log-out closes the three name windows.
    void CloseNameWnds();
    CNvrAddGroup* m_pAddGroupWnd = nullptr;
    CNvrAddGroup* m_pRenameGroupWnd = nullptr;
    CNcAreaRename* m_pAreaRenameWnd = nullptr;

private:
    CMainFrame* m_pFrame;
};
