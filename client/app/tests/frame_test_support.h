// What the main window's tests share: the simulated NVR's entry in a fresh database.
#pragma once

#include <cstring>
#include <string>

#include "client/core/nc_data.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"

namespace frametest {

// The simulator's NVR on loopback with its administrator account, marked for automatic
// connection, in the address book of local user 1.
inline int AddSimNvr(CNcData* db, uint16_t port) {
    TNvrInfo r{};
    r.NcUserId = 1;
    std::strcpy(r.AreaName, "default");
    std::strcpy(r.NvrName, "sim");
    std::strcpy(r.NvrAddr, "127.0.0.1");
    r.NvrPort = port;
    std::strcpy(r.NvrUserName, "admin");
    std::strcpy(r.NvrPwd, "admin123");
    r.IsSavNvrUserName = r.IsSavNvrPwd = 1;
    r.IsAutoConnect = 1;
    return NcDataAddNvr(&r, db);
}

// Answers the next message box with the named button, from inside its modal loop (a timer
// of `hwnd` looks for it on the test clock); keeps the box's text.
inline void AnswerBoxSoon(HWND hwnd, const char* button, std::string* text) {
    static std::string s_button;
    static std::string* s_text;
    s_button = button;
    s_text = text;
    SetTimer(hwnd, 0x7781, 10, [](HWND h, UINT, UINT_PTR, DWORD) {
        HWND box = corvane::uitk::FindWindowByClassOrTitle("nvrmessagebox", nullptr);
        if (!box) {
            corvane::win32::AdvanceTestClock(20);
            return;
        }
        KillTimer(h, 0x7781);
        if (s_text) *s_text = corvane::uitk::GetText(box, "label_text");
        uikittest::QueueClick(box, s_button.c_str());
    });
    corvane::win32::AdvanceTestClock(20);
}

}  // namespace frametest
