// What the settings tests share: the client's skins and language texts headless, a profile
// in a fresh folder, an owner interface whose hooks record what the window asked, message
// boxes answered as the test says, and the window opened over a plain main window.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/core/nc_data_profile.h"
#include "client/settings/nvr_system_setting.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/test_support.h"

namespace settingstest {

namespace ua = corvane::uitk;

// A main window for the settings window to sit over.
class COwnerWnd : public CWndBase {
public:
    const char* GetWindowClassName() const override { return "SettingsTestMain"; }
    LPCSTR GetSkinFile() override { return "<Window size=\"1000,700\"><VerticalLayout/></Window>"; }
    void Notify(TNotifyUI&) override {}
};

class SettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Opens the window (or shows the open one) and lets it build its pages.
    CNvrSystemSetting* Open();
    HWND Wnd() const { return m_pWnd ? m_pWnd->GetHWND() : nullptr; }
    void Click(const char* name);
    // Types into an edit after clearing it.
    void Retype(const char* edit, const std::string& text);
    // Leaves the focused field by clicking another edit.
    void LeaveFor(const char* edit) { Click(edit); }
    CControlUI* Control(const char* name) { return ua::FindControl(Wnd(), name); }
    bool IsOn(const char* name);
    void ShowPage(const char* button) { Click(button); }

    std::unique_ptr<corvane_test::CTempDir> m_dir;
    std::unique_ptr<CNcDataProfile> m_profile;
    TSysSettingEnv m_env;
    COwnerWnd m_main;
    CNvrSystemSetting* m_pWnd = nullptr;
    // What the hooks saw.
    std::string m_picPath, m_recPath;
    uint32_t m_rcvPort = 0;
    bool m_rcvPortStored = false;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_boxes;
    int m_boxAnswer = 6;
    std::string m_program;
};

}  // namespace settingstest
