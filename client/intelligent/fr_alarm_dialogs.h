// The two dialogs of the face page's buttons: the alarm-record window with its monitor area,
// and the arming window. Both only close.
#pragma once

#include "client/uikit/dialog_base.h"

class CFRRecPlayback : public CDialogBase {
public:
    CFRRecPlayback();
    const char* GetWindowClassName() const override { return "FRRecPlayback"; }
    LPCSTR GetSkinFile() override { return "FRRecPlayBack.xml"; }
    CControlUI* CreateControl(const char* cls) override;
};

class CFRArming : public CDialogBase {
public:
    CFRArming();
    const char* GetWindowClassName() const override { return "FRArming"; }
    LPCSTR GetSkinFile() override { return "FRArming.xml"; }
};

// Runs a face dialog modally, centred over its owner; its result.
int RunFaceDialog(CDialogBase& dlg, HWND owner, const char* name);
