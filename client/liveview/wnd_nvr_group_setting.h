// CWndNvrGroupSetting: the channel-group window. The left list holds the channel groups of
// the logged-in user, the right list the members of the selected group; members come in by
// dropping NVRs or cameras from the device tree, each member row carries rename, delete, up
// and down icons, and "Save" writes the members of all groups. CMonitorWndNewGroup is its
// name dialog for a new group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/nc_local_data_center.h"
#include "client/liveview/monitor_wnd_chn_roll_visit.h"
#include "client/uikit/mdl_drop_target.h"
#include "client/uikit/skin_files.h"
#include "client/uikit/name_dialog.h"
#include "client/uikit/dialog_base.h"
#include "compat/uitk/list.h"

class CMultiItemTypeListUI;
class CMonitorWndNewGroup;
class CWndNvrGroupSetting;

// What the window asks of the main window that opened it, besides the NVR questions the
// channel-roll window asks too.
class IGroupSettingHost : public IChnRollHost {
public:
    // The channel-rename window of (NVR instance, device, channel) in the main window.
    virtual void ShowChnRename(uint16_t ins, uint8_t dev, uint8_t chn) = 0;
    // The window is going away; `saved`: "Save" wrote the members.
    virtual void OnGroupSettingClosed(CWndNvrGroupSetting* wnd, bool saved) = 0;
    // The message boxes of "Save" stand over the main window with caption 37999.
    virtual int SaveBox(const std::string& text, UINT style) = 0;
    // Not used by this window.
    uint8_t PaneCycle(int) override { return 0; }
    CMonitorBodyPaneUI* PaneOfGlobalIndex(int) override { return nullptr; }
    void OnChnRollWndGone(CMonitorWndEncChnRollVisit*) override {}
};

// A member row: its four operation icons sit in the operation column (column 4).
class CDevListElementUI : public CListTextElementUI {
public:
    void SetPos(RECT rc, bool needInvalidate = true) override;
    CDuiString GetToolTip() const override;
    void DoEvent(TEventUI& event) override;
    const RECT& IconRect(int i) const { return m_rcIcons[i]; }

private:
    int IconAt(POINT pt) const;
    RECT m_rcIcons[4]{};  // rename, delete, up, down
};

class CWndNvrGroupSetting : public CDialogBase, public IListCallbackUI, public IMDLDropWnd {
public:
    CWndNvrGroupSetting(IGroupSettingHost* host, CNcLocalDataCenter* center) : m_pHost(host), m_pCenter(center) {}
    const char* GetWindowClassName() const override { return "WndNvrGroupSetting"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinNvrGroupSetting>(); }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    void Notify(TNotifyUI& msg) override;
    const char* GetItemText(CControlUI* list, int item, int subItem) override;

    void OnWindowInit();
    // Called by the main window after it changed the groups.
    void ReloadGroups();
    void ShowMembers(int index);
    void OnMemberClick(CControlUI* row);
    void OnClear();
    void OnSave();
    void ShowNewDialog();
    void AddGroup(const std::string& name);
    bool OnDrop(const char* tag, uint32_t type, uintptr_t value);
    bool OnMDLDrop(const char* text, uint32_t type, uintptr_t payload, POINT) override {
        return OnDrop(text, type, payload);
    }
    void OnNewDialogGone() { m_pNewDlg = nullptr; }

    CMultiItemTypeListUI* GroupList() const { return m_pGroupList; }
    CListUI* MemberList() const { return m_pMemberList; }
    const std::vector<TGroupEncDetail>& Members() const { return m_vecMembers; }
    CMonitorWndNewGroup* NewDialog() const { return m_pNewDlg; }
    CNcLocalDataCenter* Center() const { return m_pCenter; }
    int Info(const char* text);

private:
    TEncGroupInfo* SelectedGroup();
    void AppendGroupRow(const TEncGroupInfo& g);
    void AppendMemberRow(uint32_t tag);
    void AddMember(uint8_t localId, uint8_t dev, uint8_t chn);
    void SwapRows(int a, int b);
    TGroupEncDetail* FindMember(int32_t group, uint32_t tag);

    IGroupSettingHost* m_pHost;
    CMDLDropRegistration m_drop;
    CNcLocalDataCenter* m_pCenter;
    CMonitorWndNewGroup* m_pNewDlg = nullptr;
    CMultiItemTypeListUI* m_pGroupList = nullptr;
    CControlUI* m_pClose = nullptr;
    CListUI* m_pMemberList = nullptr;
    bool m_bSaved = false;
    std::vector<TGroupEncDetail> m_vecMembers;
    std::string m_sCell;
};

// The name entered in the last new-group dialog.
std::string& DesktopGroupName();

class CMonitorWndNewGroup : public CNameDialog {
public:
    explicit CMonitorWndNewGroup(CWndNvrGroupSetting* owner)
        : CNameDialog({"GroupName", "Ok", "Cancel", "closebtn", true}), m_pOwner(owner) {}
    const char* GetWindowClassName() const override { return "MonitorWndNewGroup"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinNewGroup>(); }
    void OnFinalMessage(HWND hWnd) override;
    bool Commit() override;
    void ForgetOwner() { m_pOwner = nullptr; }

private:
    CWndNvrGroupSetting* m_pOwner;
};
