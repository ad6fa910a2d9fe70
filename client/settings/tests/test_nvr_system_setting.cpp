// The settings window: one window at a time, the page switching with the Save and Reset
// buttons of each page, Save of the page shown only, Reset and the reload on every switch,
// the closing without saving, and the hosted start.
#include <filesystem>

#include "client/liveview/monitor_key_page.h"
#include "client/uikit/lang_str.h"
#include "test_settings_support.h"

namespace settingstest {
namespace {

using SystemSettingWnd = SettingsTest;

TEST_F(SystemSettingWnd, OneWindowThatShowsAgainWhenHidden) {
    CNvrSystemSetting* first = Open();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->CurrentPage(), 0);
    EXPECT_EQ(Open(), first);
    ::ShowWindow(Wnd(), SW_HIDE);
    EXPECT_EQ(Open(), first);
    EXPECT_TRUE(::IsWindowVisible(Wnd()));
    // Centred over the main window.
    RECT rc{};
    ::GetWindowRect(Wnd(), &rc);
    EXPECT_NEAR((rc.left + rc.right) / 2, 500, 1);
}

TEST_F(SystemSettingWnd, EveryButtonShowsItsPageWithSaveAndResetOnTheFirstFive) {
    const struct {
        const char* button;
        const char* container;
        bool saves;
    } pages[] = {
        {"SysVideoBrowsefunc", "SysVideobrowse", true},
        {"SysVideoRecordfunc", "SysVideorecord", true},
        {"SysAssistfunc", "SysAssist", true},
        {"SysEMapfunc", "SysEMap", true},
        {"SysImportExportfunc", "SysImportExport", false},
        {"MonitorKeyBoardfunc", "MonitorKeyBoard", false},
        {"SysMultiScreenfunc", "SysMultiScreen", false},
        {"SysNAdd1Backupfunc", "SysNAdd1Backup", false},
        {"SysCommonfunc", "SysCommon", true},
    };
    ASSERT_TRUE(Open());
    for (const auto& p : pages) {
        SCOPED_TRACE(p.button);
        Click(p.button);
        for (const auto& other : pages)
            EXPECT_EQ(ua::IsVisible(Wnd(), other.container), other.container == p.container);
        EXPECT_EQ(ua::IsVisible(Wnd(), "Savebtn"), p.saves);
        EXPECT_EQ(ua::IsVisible(Wnd(), "Resetbtn"), p.saves);
    }
}

TEST_F(SystemSettingWnd, SaveWritesThePageShownAndASwitchOrResetShowsWhatIsStored) {
    ASSERT_TRUE(Open());
    Retype("smoothness", "15");
    ShowPage("SysVideoBrowsefunc");
    Click("CheckBrowseMode");
    Click("Savebtn");
    EXPECT_EQ(m_profile->GetInt("BrowsePage", "Set", 0), 1);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"browsePage on"}));
    // The general page was not saved, and its edit shows the stored value again.
    ShowPage("SysCommonfunc");
    EXPECT_EQ(ua::GetText(Wnd(), "smoothness"), "10");
    int vs = 0, vp = 0, as = 0, ap = 0;
    m_profile->GetDecoderBuf(&vs, &vp, &as, &ap);
    EXPECT_EQ(vp, 10);
    Retype("smoothness", "7");
    Click("Resetbtn");
    EXPECT_EQ(ua::GetText(Wnd(), "smoothness"), "10");
}

// A save of the whole page says so beside the buttons, which stay where they were at the
// right; a refused one tells only its box; a switch of page or a reset takes the saying away.
TEST_F(SystemSettingWnd, ASaveSaysItsResultAndARefusedOneDoesNotSayItSaved) {
    ASSERT_TRUE(Open());
    EXPECT_FALSE(ua::IsVisible(Wnd(), "SaveResult"));
    auto placeOf = [&](const char* name) {
        ua::ManagerOf(Wnd())->PaintNow();
        return ua::FindControl(Wnd(), name)->GetPos();
    };
    const RECT save = placeOf("Savebtn"), ret = placeOf("Returnbtn");
    const RECT row = ua::FindControl(Wnd(), "Returnbtn")->GetParent()->GetPos();
    EXPECT_GT(save.left - row.left, (row.right - row.left) / 3) << "the buttons are not at the right";
    EXPECT_LE(row.right - ret.right, 20);
    Retype("smoothness", "12");
    Click("Savebtn");
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(ua::IsVisible(Wnd(), "SaveResult"));
    EXPECT_EQ(ua::GetText(Wnd(), "SaveResult"), LangStr(65101));
    EXPECT_EQ(placeOf("Savebtn").left, save.left) << "the result moved the buttons";
    EXPECT_GT(placeOf("SaveResult").right, placeOf("SaveResult").left);
    ShowPage("SysVideoBrowsefunc");
    EXPECT_FALSE(ua::IsVisible(Wnd(), "SaveResult"));
    Click("Savebtn");
    EXPECT_TRUE(ua::IsVisible(Wnd(), "SaveResult"));
    Click("Resetbtn");
    EXPECT_FALSE(ua::IsVisible(Wnd(), "SaveResult"));

    ShowPage("SysCommonfunc");
    Retype("picturesavepath", "relative/pictures");  // not a local folder
    Click("Savebtn");
    EXPECT_EQ(m_boxes, (std::vector<std::string>{LangStr(38203)}));
    EXPECT_FALSE(ua::IsVisible(Wnd(), "SaveResult"));
}

TEST_F(SystemSettingWnd, ReturnCloseAndEscapeEndTheWindowWithoutSaving) {
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(Open());
        Retype("smoothness", "3");
        if (how == 0) Click("Returnbtn");
        if (how == 1) Click("Closebtn");
        if (how == 2) ua::PressKey(VK_ESCAPE);
        ua::PumpMessages();
        EXPECT_EQ(m_pWnd, nullptr);
        int vs = 0, vp = 0, as = 0, ap = 0;
        m_profile->GetDecoderBuf(&vs, &vp, &as, &ap);
        EXPECT_EQ(vp, 10);
    }
}

TEST_F(SystemSettingWnd, HostedStartHidesImportExportAndTheDesktopAndLockParts) {
    m_env.hosted = true;
    ASSERT_TRUE(Open());
    EXPECT_FALSE(ua::IsVisible(Wnd(), "SysImportExportfunc"));
    EXPECT_TRUE(ua::IsVisible(Wnd(), "MonitorKeyBoardfunc"));
    for (const char* hidden : {"startwithwindows", "startNVR", "SingleProcess", "enableLockNC"})
        EXPECT_FALSE(ua::IsVisible(Wnd(), hidden)) << hidden;
    Click("check_directdraw");
    Click("Savebtn");
    EXPECT_EQ(m_profile->GetInt("IsDirectDraw", "Set", 0), 1);
    EXPECT_EQ(m_profile->GetString("LockScreen", "Lock", "unset"), "unset");
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(SystemSettingWnd, ALanguageChangeReloadsTheTextsAndTheGeneralPagesOwnParts) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(ua::GetText(Wnd(), "ReceivePortLabel"), "Receive ports in use: 21000 to 22023");
    CPaintManagerUI::SetLanguage(1);
    ua::PumpMessages();
    char expected[256];
    snprintf(expected, sizeof expected, CPaintManagerUI::GetLangString(30190), 21000u, 22023u);
    EXPECT_EQ(ua::GetText(Wnd(), "ReceivePortLabel"), expected);
    EXPECT_EQ(ua::GetText(Wnd(), "SysCommonfunc"), CPaintManagerUI::GetLangString(59921));
    EXPECT_EQ(Control("SingleProcess")->GetFixedWidth(), 115);
    CPaintManagerUI::SetLanguage(3);
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(Wnd(), "SysCommonfunc"), "General");
    EXPECT_EQ(Control("SingleProcess")->GetFixedWidth(), 190);
}

// Ports 3 and 7 open; one NVR logged in; no keyboard runs.
class CKeyOwner : public IMonitorKeyOwner {
public:
    bool KeyboardOf(uint8_t, TOspCommState*, uint16_t*) override { return false; }
    bool StartMonitorKeyboard(SERIALHANDLE, uint16_t, uint8_t, const TOspCommState&) override { return false; }
    bool StopMonitorKeyboard(uint8_t) override { return false; }
    bool CanOpenPort(int port) override { return port == 3 || port == 7; }
    std::vector<std::pair<uint16_t, std::string>> LoggedInNvrs() override { return {{5, "North"}}; }
    bool NvrExists(uint16_t ins) override { return ins == 5; }
    int ConnectState(uint16_t) override { return 4; }
    void ShowBox(const std::string&, const std::string&) override {}
    std::string LangText(CTextNo) override { return ""; }
};

// The label gives the 1024 ports the running client claimed: from the first free range at or
// after its base, which the base field shows as stored. A saved base is taken at the next
// start: the label says that its ports are the ones in use, and keeps them.
TEST_F(SystemSettingWnd, TheReceivePortLabelGivesTheClaimedRangeInUseFromItsFirstToItsLastPort) {
    m_env.rcvPortInUse = [] { return uint16_t(27600); };
    ASSERT_TRUE(Open());
    EXPECT_EQ(ua::GetText(Wnd(), "localrecport"), "21000");
    EXPECT_EQ(ua::GetText(Wnd(), "ReceivePortLabel"), "Receive ports in use: 27600 to 28623");
    Retype("localrecport", "30000");
    Click("Savebtn");
    EXPECT_EQ(ua::GetText(Wnd(), "localrecport"), "30000");
    EXPECT_EQ(ua::GetText(Wnd(), "ReceivePortLabel"), "Receive ports in use: 27600 to 28623");
}

TEST_F(SystemSettingWnd, TheKeyboardPageIsHostedAndListsThePortsAndNvrs) {
    CKeyOwner owner;
    m_env.keyOwner = &owner;
    ASSERT_TRUE(Open());
    Click("MonitorKeyBoardfunc");
    auto* ports = dynamic_cast<CComboUI*>(Control("monitorkeyserialport"));
    auto* nvrs = dynamic_cast<CComboUI*>(Control("monitorkeyselectednvr"));
    ASSERT_TRUE(ports && nvrs);
    ASSERT_EQ(ports->GetCount(), 2);
    EXPECT_EQ(ports->GetItemAt(1)->GetText().Str(), "COM7");
    ASSERT_EQ(nvrs->GetCount(), 1);
    EXPECT_EQ(nvrs->GetItemAt(0)->GetText().Str(), "North");
    EXPECT_FALSE(ua::IsVisible(Wnd(), "Savebtn"));
    // The line as a PC's serial keyboard runs it: an RS-232 port without flow control, the
    // parity choices in words.
    EXPECT_EQ(ua::GetText(Wnd(), "monitorkeyserialporttype"), "RS-232");
    EXPECT_EQ(ua::GetText(Wnd(), "monitorkeyfluidcontrol"), LangStr(61093));
    auto* parity = dynamic_cast<CComboUI*>(Control("monitorkeycheckbit"));
    ASSERT_TRUE(parity && parity->GetCount() == 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parity->GetItemAt(i)->GetText().Str(), LangStr(61093 + i)) << i;
}

}  // namespace
}  // namespace settingstest
