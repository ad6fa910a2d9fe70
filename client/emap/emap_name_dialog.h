// What the e-map's add and edit dialogs share: the data manager and the opener's hooks, the
// lookup of their controls, the cleaning of the typed name and its first two refusals.
#pragma once

#include <functional>
#include <string>

#include "client/emap/emap_records.h"

#include "client/uikit/name_dialog.h"

class CNCDataEMapManagerEx;
class CButtonUI;
class CEditUI;

// What the e-map's dialogs ask of their opener: the message box (text, caption). Without a
// hook the client's task-modal message box is shown.
struct TEMapDlgEnv {
    std::function<void(const std::string& text, const std::string& caption)> message;
};

class CEMapNameDialog : public CNameDialog {
protected:
    CEMapNameDialog(TNameDialogParts parts, CNCDataEMapManagerEx* manager, TEMapDlgEnv env);
    // Every named control of the skin; false (and a log line naming the missing one) unless
    // all are there.
    bool FindControls(const char* const* names, CControlUI** found, int count);
    // The edit's text cut and cleaned by the name rules, the caret at its end when it changed.
    static void CleanName(CEditUI* edit, size_t maxChars);
    // An empty name (text 41100, the field focused and selected) or one longer than
    // `maxChars` (text 41101) is refused, under caption 41102.
    bool NameFits(CEditUI* edit, size_t maxChars);
    // The name edit takes the keys when the dialog opens, the caret after its text: what is
    // typed at once goes there.
    static void TakeKeys(CEditUI* edit);
    void Say(const char* text, const char* caption);

    CNCDataEMapManagerEx* m_pManager;
    TEMapDlgEnv m_env;
};

// What the add area and edit area dialogs share: the dialog's part of the shared skin (named
// as the window class, with its title "<class>_name"), the name edit and the buttons the parts
// name, the cleaning of the typed name and the record handed back.
class CEMapAreaNameDialog : public CEMapNameDialog {
public:
    const TEMapAddInfo& AddInfo() const { return m_tAddInfo; }
    LPCSTR GetSkinFile() override { return "EMapBaseDlg.xml"; }
    void InitWindow() override;

protected:
    // The parts' names are texts of the program that live as long as it.
    CEMapAreaNameDialog(TNameDialogParts parts, CNCDataEMapManagerEx* manager, TEMapDlgEnv env);
    void OnNameChanged();

    TEMapAddInfo m_tAddInfo;
    bool m_bStarted = false;
    CEditUI* m_pName = nullptr;
    CButtonUI* m_pOk = nullptr;
};
