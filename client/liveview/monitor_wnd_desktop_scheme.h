// CMonitorWndDesktopScheme: the desktop scheme manager. It lists the saved schemes of the data
// centre, makes a new one from the current view, renames, reorders, deletes and clears them,
// overwrites one with the current view ("upload"), loads one into the live view ("download"),
// marks schemes for the scheme roll, saves the table and starts and stops the roll of the
// main window's pane container.
#pragma once

#include <cstdint>
#include <string>

#include "client/core/nc_local_data_center.h"
#include "client/liveview/monitor_wnd_desktop_new_scheme.h"
#include "client/uikit/dialog_base.h"
#include "client/uikit/skin_files.h"

class CMonitorBodyUI;
class CMultiItemTypeListUI;
class CMonitorWndDesktopScheme;

// The schemes were changed since the last save (enables "Save"; outlives the window).
extern bool g_bDesktopSchemeModified;

// What the manager needs of the main window that opened it.
class IDesktopSchemeHost {
public:
    virtual ~IDesktopSchemeHost() = default;
    // The main window's panes stop, and take the current view again after a scheme was loaded.
    virtual void StopAllBrowse() = 0;
    virtual void RestoreSavedLayout() = 0;
    // The panes are divided among the monitor windows again for the loaded scheme's screens
    // (split windows open or close with them).
    virtual void SplitPanesForScheme() = 0;
    // The client's message box over `over` for all NVRs, caption 168; the button pressed.
    virtual int MessageBox(HWND over, const std::string& text, UINT style) = 0;
    // The manager is going away: the main window forgets it.
    virtual void OnDesktopSchemeWndGone(CMonitorWndDesktopScheme* wnd) = 0;
};

class CMonitorWndDesktopScheme : public CDialogBase, public IDesktopSchemeNameOwner {
public:
    CMonitorWndDesktopScheme(IDesktopSchemeHost* host, CNcLocalDataCenter* center, CMonitorBodyUI* body)
        : m_pHost(host), m_pCenter(center), m_pBody(body) {}
    const char* GetWindowClassName() const override { return "MonitorWndDesktopScheme"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinDesktopScheme>(); }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    void Notify(TNotifyUI& msg) override;

    // The pane container's roll loaded scheme `id`: its row is selected and scrolled to.
    void SelectSchemeItem(int id);

    void OnWindowInit();
    void OnRowCheck(CControlUI* row);
    void OnRowUpload(CControlUI* row);
    void OnRowDownload(CControlUI* row);
    void OnRowDelete(CControlUI* row);
    void ShowNewDialog();
    void ShowRenameDialog();
    void OnClear();
    void OnUp() { MoveSelected(-1); }
    void OnDown() { MoveSelected(1); }
    void OnSave();
    void OnSelectAll();
    void OnStartRoll();
    void OnStopRoll();

    // The name dialog's questions and answers.
    const TSchemeInfo* SchemeSlot(int slot) override;
    void AddScheme(const std::string& name) override;
    void RenameScheme(const std::string& name) override;
    void ShowInfo(HWND over, CTextNo text) override;
    bool AskYesNo(HWND over, const std::string& text) override;
    void OnNameDialogGone(bool newMode) override;

    CMultiItemTypeListUI* SchemeList() const { return m_pList; }
    CMonitorWndDesktopNewScheme* NewDialog() const { return m_pNewDlg; }
    CMonitorWndDesktopNewScheme* RenameDialog() const { return m_pRenameDlg; }

private:
    // The scheme of a kind-3 row; null for another row or a missing scheme.
    TSchemeInfo* SchemeOfRow(CControlUI* row);
    static bool InUse(const TSchemeInfo* s) { return s && s->SchemeStyle != 0; }
    void AppendRow(const TSchemeInfo& s);
    void SelectRow(int index);
    void MarkModified();
    bool SaveSchemes();
    void ShowRollButtons();
    struct TRowButton {
        const char* name;
        void (CMonitorWndDesktopScheme::*run)(CControlUI* row);
    };
    struct TButton {
        const char* name;
        void (CMonitorWndDesktopScheme::*run)();
    };
    static const TRowButton kRowButtons[];
    static const TButton kButtons[];
    void MoveSelected(int step);
    CMonitorWndDesktopNewScheme* OpenNameDialog(bool newMode);
    int Box(const char* text, UINT style);

    IDesktopSchemeHost* m_pHost;
    CNcLocalDataCenter* m_pCenter;
    CMultiItemTypeListUI* m_pList = nullptr;
    CControlUI* m_pSelAll = nullptr;
    CControlUI* m_pSave = nullptr;
    CControlUI* m_pStart = nullptr;
    CControlUI* m_pStop = nullptr;
    CMonitorBodyUI* m_pBody;
    CControlUI* m_pInterval = nullptr;
    CMonitorWndDesktopNewScheme* m_pRenameDlg = nullptr;
    CMonitorWndDesktopNewScheme* m_pNewDlg = nullptr;
    CControlUI* m_pRenameRow = nullptr;
};
