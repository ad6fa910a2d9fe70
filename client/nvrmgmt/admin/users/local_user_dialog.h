// CLocalUserDialog: the local user manager's input windows. OK checks and hands the input
// over, Cancel and the skin's close button end the window, a typed quote leaves the text
// fields at once, and the manager may go first.
#pragma once

#include <span>

#include "client/uikit/dialog_base.h"

class CNcLocalUserMgr;

class CLocalUserDialog : public CDialogBase {
public:
    // The manager goes first: the window closes without reaching it again.
    void ForgetManager() { m_pMgr = nullptr; }

protected:
    CLocalUserDialog(CNcLocalUserMgr* mgr, const char* closeButton, std::span<const char* const> fields);

    virtual void OnWindowInit() = 0;
    virtual void OnOk() = 0;

    CNcLocalUserMgr* m_pMgr;
};
