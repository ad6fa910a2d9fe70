// The small name windows of the device trees: a new name for an area of the device tree,
// and a name for a new channel group or for a renamed one. Each is a popup made by the
// window that opens it, which keeps one of each kind and forgets it when the window ends.
#pragma once

#include <functional>
#include <string>

#include "client/uikit/name_dialog.h"
#include "client/uikit/dialog_base.h"

class CNcLocalDataCenter;
class CNcDataProfile;

// What the area rename window works with: the data centre (its logged-in user, the areas
// and the NVR records), the client profile (the areas' expand states), the renaming of the
// area's rows in every monitor window, and the end of the window.
struct TNcAreaRenameEnv {
    CNcLocalDataCenter* center = nullptr;
    CNcDataProfile* profile = nullptr;
    std::function<void(const std::string& oldName, const std::string& newName)> renameTreeNodes;
    std::function<void()> closed;
};

class CNcAreaRename : public CDialogBase {
public:
    // `areaName` is the text the area's row shows when the window is opened.
    CNcAreaRename(std::string areaName, TNcAreaRenameEnv env)
        : m_strArea(std::move(areaName)), m_tEnv(std::move(env)) {}
    const char* GetWindowClassName() const override { return "NcAreaRename"; }
    LPCSTR GetSkinFile() override { return "NcAreaRename.xml"; }
    void Notify(TNotifyUI& msg) override;
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;
    // The rename of the OK button; true when the window may close.
    bool Rename();

    enum : UINT {
        TIMER_HIDE_ICON = 1200,
        TIMER_HIDE_EMPTY = 1201,
        TIMER_HIDE_EXIST = 1202,
        TIMER_HIDE_FAIL = 1203,
        TIMER_FOCUS = 1204,
    };

private:
    void ShowError(const char* label, UINT timer);
    std::string m_strArea;
    std::string m_strOldName;
    std::string m_strNewName;
    TNcAreaRenameEnv m_tEnv;
};

// What the group window works with: whether a name is taken (null: never), the adding or
// renaming of the group node, and the end of the window.
struct TNvrGroupNameEnv {
    std::function<bool(const std::string& name)> nameExists;
    // no owner: a rename dialog never adds
    std::function<void(const std::string& name)> addGroup;
    // no owner: an add dialog never renames
    std::function<void(const std::string& newName, const std::string& oldName)> renameGroup;
    std::function<void()> closed;
};

class CNvrAddGroup : public CNameDialog {
public:
    enum { MODE_ADD = 0, MODE_RENAME = 1 };
    // The program-wide new group name is emptied by every new window.
    CNvrAddGroup(int mode, TNvrGroupNameEnv env);
    const char* GetWindowClassName() const override { return "NcAddGroup"; }
    LPCSTR GetSkinFile() override { return "NcAddGroup.xml"; }
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) override;
    LRESULT OnLanguageChanged(UINT, WPARAM, LPARAM, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;
    void SetOldName(const std::string& name) { m_strOldName = name; }
    int Mode() const { return m_nMode; }
    // The OK button; true when the window may close.
    bool Commit() override;
    // The name the last OK took, as typed.
    static std::string s_strNewGroupName;

    enum : UINT { TIMER_HIDE_TIP = 1205, TIMER_FOCUS = 1206 };

private:
    void OnWindowInit() override;
    void SetRenameTexts();
    int m_nMode;
    std::string m_strOldName;
    TNvrGroupNameEnv m_tEnv;
};

// A name with every space taken out: what the windows test for emptiness and look up.
std::string NameWithoutSpaces(const std::string& name);
