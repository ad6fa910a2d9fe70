// CNvrMessageBox: the client's message box. It sizes itself to its text and runs modally:
// over the whole client when bound to no NVR, over its owner only when bound to one NVR,
// whose loss of connection closes it with 7.
#pragma once

#include <map>
#include <string>

#include "client/uikit/dialog_base.h"
#include "nvrlink/core/nclib_wm.h"

class CNvrMessageBox : public CDialogBase {
public:
    CNvrMessageBox(HWND hOwner, BYTE byNvrIndex, const char* text, const char* caption, UINT uFlags);

    const char* GetWindowClassName() const override { return "nvrmessagebox"; }
    LPCSTR GetSkinFile() override { return "NvrMessageBox.xml"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override { CDialogBase::OnFinalMessage(hWnd); }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(const char* pstrClass) override;
    // Return answers as the box's first button; Escape answers as the second button of a
    // two-button box and closes any other box with 1.
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    // A box whose owner closes under it answers No, as when its NVR goes.
    WPARAM OwnerClosingResult() const override { return IDNO; }

    // The width and height of the message in the caption label's font.
    SIZE MeasureText();

    HWND m_hOwner;
    BYTE m_byNvrIndex;
    UINT m_uFlags;
    std::string m_strText;
    std::string m_strCaption;
    bool m_bCloseOnDisc = false;
    int m_nDiscNvrIndex = 0;
    bool m_bEmphasis = false;

private:
    void RestoreProcessWindows();
    std::map<HWND, bool> m_windowStates;
};

// Creates the box over its owner, runs it modally, deletes it and returns its result
// (6 OK or Yes, 7 Cancel or No or the NVR disconnected, 1 Escape on a box without a second
// button).
int ShowNvrMessageBox(HWND owner, BYTE nvrIndex, const char* text, const char* caption, UINT flags,
                      bool emphasis = false);
