// CDlgChnAlias: a new name for one camera channel of an NVR. The device tree opens it as a
// popup over its window with the channel's current name, the keys in the new name's edit; OK
// sends the rename to the NVR without waiting for the answer and closes, Cancel and the NVR's
// loss close without sending.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/uikit/dialog_base.h"

class IManagerDisp;

class CDlgChnAlias : public CDialogBase {
public:
    // `manager` gives the manager dispatcher of the NVR (null when it is gone).
    explicit CDlgChnAlias(std::function<IManagerDisp*()> manager) : m_manager(std::move(manager)) {}
    ~CDlgChnAlias() override;
    const char* GetWindowClassName() const override { return "dlgchnalias"; }
    LPCSTR GetSkinFile() override { return "DeviceRename.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // The typed name; false (its message shown, nothing sent) when it is refused.
    bool OnOK();
    // Takes the refused characters out of the new name once it holds a blank.
    void CleanNewAlias();

    std::string m_strOrgAlias;
    uint8_t m_byChnIdx = 0;
    uint8_t m_byDevId = 0;
    uint8_t m_byInsId = 0;

private:
    void TakeKeys();

    std::function<IManagerDisp*()> m_manager;
    HWND m_hRegistered = nullptr;
};

// The message number of a refused name (10561 empty, 10562 a leading "+", "-" or "."), 0 when
// the name may be sent.
CTextNo CheckNewAlias(const std::string& name);
// The name with every refused character (and every blank) taken out; the text is in the
// Chinese ANSI code page, whose two-byte marks are taken as units.
std::string StripRefusedAliasChars(const std::string& text);
