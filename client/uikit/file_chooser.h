// CFileChooserWnd: the programs' file and folder chooser, drawn by the toolkit. It shows one
// folder at a time (its folders, then its files that match the chosen file type), takes a
// name or a whole path typed by hand, makes new folders, and asks before a save replaces a
// file. It starts in the folder the caller gives, or in the user's home when that folder is
// missing or belongs to the system. Paths come back in the ANSI code page, as the file
// dialogs' callers read them.
#pragma once

#include <string>
#include <vector>

#include "client/uikit/dialog_base.h"
#include "compat/win32/win32_automation.h"

class CFileChooserWnd : public CDialogBase {
public:
    explicit CFileChooserWnd(corvane::win32::ChooserRequest request);

    const char* GetWindowClassName() const override { return "FileChooserWnd"; }
    LPCSTR GetSkinFile() override { return "FileChooser.xml"; }
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

    // The chosen paths after the window ended with 1.
    const std::vector<std::string>& Chosen() const { return m_chosen; }
    // The folder shown (UTF-8).
    const std::string& Folder() const { return m_folder; }

private:
    struct TEntry {
        std::string name;  // UTF-8
        bool folder;
    };
    void OnWindowInit();
    void Accept();
    bool Enter(const std::string& folder);
    void Refresh();
    void OnRowSelected(int row);
    void OnRowActivated(CControlUI* row);
    void MakeFolder();
    bool Matches(const std::string& name) const;
    std::string Resolve(const std::string& typedAcp) const;
    void Choose(const std::string& path);
    void Tip(const char* text);

    corvane::win32::ChooserRequest m_request;
    std::string m_folder;
    std::vector<TEntry> m_entries;
    std::vector<std::string> m_chosen;
};

// Runs the chooser modally over its owner; true with the chosen paths on OK.
bool RunFileChooser(const corvane::win32::ChooserRequest& request, std::vector<std::string>* chosen);
// Makes the chooser the one the file and folder dialogs of this program open.
void InstallFileChooser();
// True for a folder of the system itself ("/", "/usr", "/etc" and the like, and what lies
// below them), which the chooser never starts in and the settings never take.
bool IsSystemFolder(const std::string& utf8Path);
// The user's home folder (UTF-8).
std::string UserHomeFolder();
// Text between the ANSI code page of the windows and UTF-8 of the file system.
std::string AcpTextToUtf8(const std::string& acp);
std::string Utf8ToAcpText(const std::string& utf8);
