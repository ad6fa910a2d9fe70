// CNcAboutDlg: the about box with the client's version and the date of its build.
#pragma once

#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"

// The version part of a build's version label: the text before its third "." (before its
// only "." when it has fewer), less its last "." or, with none left, its first character.
// "V5R1B3(i)." gives "5R1B3(i)".
std::string NcAboutVersionPart(const std::string& label);
// A compiler date text ("Jul  7 2019") as "2019.07.07"; a month name the box does not know
// is kept as it is.
std::string NcAboutBuildDate(const std::string& compilerDate);

class CNcAboutDlg : public CDialogBase {
public:
    CNcAboutDlg();
    const char* GetWindowClassName() const override { return "NcAboutDlg"; }
    LPCSTR GetSkinFile() override { return "NcAboutDlg.xml"; }
    LRESULT OnLanguageChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnFinalMessage(HWND hWnd) override;
    void SetClosed(std::function<void()> fn) { m_fnClosed = std::move(fn); }

private:
    void ShowVersion();
    std::function<void()> m_fnClosed;
};
