/*
 * Runs the settings window headless and records what it asks of its owner. SetUp fills m_env with
 * hooks that work on the fixture's own members, then creates the main window; Open hands m_env to
 * the settings window, and the input helpers drive that window by control name. m_pWnd ties the
 * steps together: opening fills it, the closed hook clears it and Wnd() reads it. TearDown
 * destroys both windows while the members the hooks capture still exist.
 */
#include "test_settings_support.h"

#include <cstdlib>

#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace settingstest {

void SettingsTest::SetUpTestSuite() {
    corvane::win32::SelectBackend("headless");
    corvane::win32::UseTestClock();
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
}

void SettingsTest::SetUp() {
    m_dir = std::make_unique<corvane_test::CTempDir>("settings");
    m_profile = std::make_unique<CNcDataProfile>(m_dir->File("dovivo.ini"));
    m_program = m_dir->File("bin/corvane_desk");
    // m_env borrows the profile as a raw pointer; m_profile owns it and has to outlive the
    // settings window.
    m_env.profile = m_profile.get();
    m_env.getPicPath = [this] { return m_picPath; };
    m_env.setPicPath = [this](const std::string& p) {
        m_picPath = p;
        return true;
    };
    m_env.getRecPath = [this] { return m_recPath; };
    m_env.setRecPath = [this](const std::string& p) {
        m_recPath = p;
        return true;
    };
    m_env.getRcvPort = [this](uint32_t* p) {
        *p = m_rcvPort;
        // False until setRcvPort has run, so a test starts from "nothing stored": *p is 0 and the
        // result false. After setRcvPort(5000) it is 5000 and true.
        return m_rcvPortStored;
    };
    m_env.setRcvPort = [this](uint32_t p) {
        m_rcvPort = p;
        m_rcvPortStored = true;
        return true;
    };
    m_env.rcvPortInUse = [] { return uint16_t(21000); };
    m_env.programPath = [this] { return m_program; };
    m_env.programFolder = [this] { return m_dir->Path().string(); };
    m_env.restartLockTimer = [this] { m_calls.push_back("restartLockTimer"); };
    m_env.killLockTimer = [this] { m_calls.push_back("killLockTimer"); };
    m_env.stopAllBrowse = [this] { m_calls.push_back("stopAllBrowse"); };
    m_env.applyBrowsePage = [this](bool on) { m_calls.push_back(on ? "browsePage on" : "browsePage off"); };
    m_env.applyStreamSelect = [this] { m_calls.push_back("applyStreamSelect"); };
    m_env.exportDeviceList = [this](const char* p) {
        m_calls.push_back(std::string("export ") + p);
        return true;
    };
    m_env.importDeviceList = [this](const char* p) { m_calls.push_back(std::string("import ") + p); };
    m_env.exportAssetList = [this](const char* p) {
        m_calls.push_back(std::string("asset ") + p);
        return true;
    };
    m_env.userName = [] { return std::string("admin"); };
    m_env.messageBox = [this](HWND, const char* text, UINT) {
        m_boxes.push_back(text);
        // Read when the box opens, so a test can change the answer after SetUp.
        return m_boxAnswer;
    };
    m_env.closed = [this] { m_pWnd = nullptr; };
    ASSERT_TRUE(m_main.Create(nullptr, "SettingsTestMain", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700));
    ua::PumpMessages();
}

void SettingsTest::TearDown() {
    // The settings window goes before its owner, and the messages are pumped after each step so
    // that closing work runs while m_env and the profile are alive.
    if (m_pWnd && ::IsWindow(Wnd())) ::DestroyWindow(Wnd());
    ua::PumpMessages();
    if (::IsWindow(m_main.GetHWND())) ::DestroyWindow(m_main.GetHWND());
    ua::PumpMessages();
}

CNvrSystemSetting* SettingsTest::Open() {
    OpenNvrSystemSetting(m_pWnd, m_main.GetHWND(), m_env);
    ua::PumpMessages();
    return m_pWnd;
}

// A failed ASSERT_TRUE leaves this function alone; the calling helper or test carries on with the
// failure recorded.
void SettingsTest::Click(const char* name) { ASSERT_TRUE(ua::Click(Wnd(), name)) << name; }

void SettingsTest::Retype(const char* edit, const std::string& text) {
    Click(edit);
    // The caret has to stand at the end, because the old text is removed by backspaces, one for
    // each byte of it.
    ua::PressKey(VK_END);
    std::string before = ua::GetText(Wnd(), edit);
    for (size_t i = 0; i < before.size(); ++i) ua::PressKey(VK_BACK);
    ua::TypeText(text);
}

bool SettingsTest::IsOn(const char* name) {
    CControlUI* c = Control(name);
    if (auto* check = dynamic_cast<CCheckButtonUI*>(c)) return check->GetCheck();
    if (auto* option = dynamic_cast<COptionUI*>(c)) return option->IsSelected();
    // Also the answer for a missing control or one of another kind, so false does not prove that
    // the control exists.
    return false;
}

}  // namespace settingstest
