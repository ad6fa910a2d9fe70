// CMonitorWndDesktopNewScheme: the small name dialog of the desktop scheme manager, for a
// new scheme (mode new) and for renaming one (mode rename). It checks the name against the
// saved schemes of the data centre and hands it to the manager.
#pragma once

#include <cstdint>
#include <string>

#include "client/core/nc_data.h"
#include "client/uikit/dialog_base.h"
#include "client/uikit/skin_files.h"
#include "client/uikit/lang_str.h"

// What the dialog needs of the scheme manager that opened it.
class IDesktopSchemeNameOwner {
public:
    virtual ~IDesktopSchemeNameOwner() = default;
    // Saved scheme record `slot` (1..64), null when there is none.
    virtual const TSchemeInfo* SchemeSlot(int slot) = 0;
    virtual void AddScheme(const std::string& name) = 0;
    virtual void RenameScheme(const std::string& name) = 0;
    // Message boxes over `over` (caption 168, all NVRs): information, and a yes/no question.
    virtual void ShowInfo(HWND over, CTextNo text) = 0;
    virtual bool AskYesNo(HWND over, const std::string& text) = 0;
    // The dialog of that mode is gone (the manager forgets it).
    virtual void OnNameDialogGone(bool newMode) = 0;
};

// The name shared by the manager and the dialog: the name to rename, then the entered name.
std::string& DesktopSchemeName();

// A language text with `name` put in place of its "%s" as plain text (a name is never used as
// a format).
std::string LangWithName(const char* text, const std::string& name);

class CMonitorWndDesktopNewScheme : public CDialogBase {
public:
    CMonitorWndDesktopNewScheme(bool newMode, IDesktopSchemeNameOwner* owner) : m_bNewMode(newMode), m_pOwner(owner) {}
    const char* GetWindowClassName() const override { return "MonitorWndDesktopNewScheme"; }
    LPCSTR GetSkinFile() override { return SkinFile<kSkinDesktopNewScheme>(); }
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;

    // Focus on the name; in rename mode the name to change is filled in.
    void OnWindowInit();
    void OnOk();
    bool IsNewMode() const { return m_bNewMode; }
    // The owner is going away before this dialog.
    void ForgetOwner() { m_pOwner = nullptr; }

private:
    bool m_bNewMode;
    IDesktopSchemeNameOwner* m_pOwner;
};
