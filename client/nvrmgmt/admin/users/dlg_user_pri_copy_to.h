// CDlgUserPriCopyTo: which ordinary user of the NVR receives the selected user's rights,
// asked modally. It closes when its NVR goes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "client/uikit/dialog_base.h"
#include "nvrlink/core/msg/user_records.h"

class IDispEvent;

// The receiver takes the source's system and channel rights, IP restriction and allow list;
// its name, password, type, state and number stay.
void CopyNvrUserRights(const TNvrUserInfo& source, TNvrUserInfo* receiver);

class CDlgUserPriCopyTo : public CDialogBase {
public:
    enum : UINT { RESULT_OK = 1, RESULT_CANCEL = 2 };

    explicit CDlgUserPriCopyTo(std::function<IDispEvent*()> events) : m_events(std::move(events)) {}
    const char* GetWindowClassName() const override { return "DlgUserPriCopyTo"; }
    LPCSTR GetSkinFile() override { return "dlgUserpricopyto.xml"; }
    void InitWindow() override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void SetData(const std::vector<TNvrUserInfo>& users, const TNvrUserInfo& source);
    void FillUserCombo();
    void OnOK();

    uint8_t m_byInsId = 0;
    uint8_t m_byDstUserId = 0;

private:
    std::vector<TNvrUserInfo> m_vecUsers;
    TNvrUserInfo m_tSource;
    std::function<IDispEvent*()> m_events;
    HWND m_hRegistered = nullptr;
};
