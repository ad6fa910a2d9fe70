// The viewer's main window on its real skin and map page: the wheel over the map zooms it
// and elsewhere does not, the window buttons follow the maximised state, Escape and Enter
// leave the window alone, its close button ends the message loop, and the language menu
// switches the language and keeps the choice in the profile; the skin chooser's picture
// becomes the window's background at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <memory>

#include "compat/uitk/uitk_automation.h"
#include "compat/webview/web_view.h"
#include "mapdesk/app/main_frame.h"
#include "compat/win32/tests/test_support.h"

namespace ua = corvane::uitk;
namespace fs = std::filesystem;

namespace {

using win32test::PumpUntil;

int Zoom(mapdesk::CMainFrame* frame) {
    Json::Value z;
    return frame->Browser()->GetWebView()->Evaluate("map.getZoom()", &z) && z.isNumeric() ? z.asInt() : -100;
}

// The frame on the real skin, in an instance folder of its own holding the map page.
class EmapMainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(corvane::win32::SelectBackend("headless"));
        m_dir = fs::temp_directory_path() / ("emap-frame-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        fs::create_directory_symlink(MAPDESK_BIN_DIR "/map", m_dir / "map");
        CPaintManagerUI::SetResourcePath(MAPDESK_BIN_DIR "/skin/");
        CPaintManagerUI::SetLanguage(3);
        m_pProfile = std::make_unique<localplayer::CNcDataProfile>((m_dir / "localplayer.ini").string());
    }
    void TearDown() override {
        EXPECT_EQ(Menu(), nullptr);  // a chosen item closes its menu
        CloseFrame();
        fs::remove_all(m_dir);
    }
    void CloseFrame() {
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        hwnd = nullptr;
        // The frame's going ends the message loop, as it ends the program: the quit message is
        // taken here, or it would stop every later pump of this thread.
        MSG m;
        for (int guard = 0; guard < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT;
             guard++)
            DispatchMessageA(&m);
    }
    void Open() {
        frame = new mapdesk::CMainFrame(m_dir.string() + "/", m_pProfile.get());
        ASSERT_TRUE(frame->Create(nullptr, "EMap", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, 0, 0, 1024, 768));
        hwnd = frame->GetHWND();
    }
    static HWND Menu() { return ua::FindWindowByClassOrTitle("MenuWnd", nullptr); }
    void ChooseMenuItem(const char* item) {
        ASSERT_TRUE(ua::Click(hwnd, "nvrlanguagebtn"));
        ua::PumpMessages();
        HWND menu = Menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(ua::Click(menu, item)) << item;
        ua::PumpMessages();
    }
    fs::path m_dir;
    std::unique_ptr<localplayer::CNcDataProfile> m_pProfile;
    mapdesk::CMainFrame* frame = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(EmapMainFrameTest, MapWheelWindowButtonsAndClose) {
    Open();
    // The tree's row templates may hold the devices' and NVRs' tool bars.
    for (const char* bar : {"MonitorListNvrToolItem", "MonitorListEncToolItem"}) {
        std::unique_ptr<CControlUI> c(frame->CreateControl(bar));
        ASSERT_NE(c, nullptr) << bar;
        EXPECT_NE(c->GetInterface("MonitorListNvrToolItem"), nullptr) << bar;
    }
    ASSERT_NE(frame->Browser(), nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] { return frame->Browser()->GetWebView() && frame->Browser()->GetWebView()->HasFunction("mapZoomIn"); },
        30000));

    const int zoom = Zoom(frame);
    ASSERT_TRUE(ua::Wheel(hwnd, "ie", 120));
    EXPECT_TRUE(PumpUntil([&] { return Zoom(frame) == zoom + 1; })) << Zoom(frame);
    ASSERT_TRUE(ua::Wheel(hwnd, "ie", -120));
    EXPECT_TRUE(PumpUntil([&] { return Zoom(frame) == zoom; })) << Zoom(frame);
    // Over the alarm list the wheel is the list's.
    ASSERT_TRUE(ua::Wheel(hwnd, "AlarmList", 120));
    ua::PumpMessages();
    EXPECT_EQ(Zoom(frame), zoom);

    // Restored at start: maximise shows the restore button, restore the maximise button.
    EXPECT_TRUE(ua::IsVisible(hwnd, "maxbtn"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "restorebtn"));
    ASSERT_TRUE(ua::Click(hwnd, "maxbtn"));
    ua::PumpMessages();
    EXPECT_TRUE(IsZoomed(hwnd));
    EXPECT_FALSE(ua::IsVisible(hwnd, "maxbtn"));
    EXPECT_TRUE(ua::IsVisible(hwnd, "restorebtn"));
    ASSERT_TRUE(ua::Click(hwnd, "restorebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsZoomed(hwnd));
    EXPECT_TRUE(ua::IsVisible(hwnd, "maxbtn"));
    // Maximised directly, as the start does it: the caption offers Restore, which restores.
    ::ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(hwnd, "restorebtn"));
    EXPECT_FALSE(ua::IsVisible(hwnd, "maxbtn"));
    ASSERT_TRUE(ua::Click(hwnd, "restorebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsZoomed(hwnd));

    SetFocus(hwnd);
    ua::PressKey(VK_ESCAPE);
    ua::PressKey(VK_RETURN);
    ua::PumpMessages();
    ASSERT_TRUE(IsWindow(hwnd));

    // The close button: the window goes and the loop is told to end.
    ASSERT_TRUE(ua::Click(hwnd, "closebtn"));
    bool quit = false;  // the loop here looks for the quit message itself
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (m.message == WM_QUIT) quit = true;
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            return quit && !IsWindow(hwnd);
        },
        20000, 10));
}

TEST_F(EmapMainFrameTest, LanguageMenuSwitchesAndKeepsTheChoice) {
    Open();
    ChooseMenuItem("Lang_TW");
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 2);
    EXPECT_EQ(m_pProfile->GetLanguage(), "Chinese.cht");
    // The same language again writes nothing.
    m_pProfile->SetString("nvrplayer", "language", "untouched");
    ChooseMenuItem("Lang_TW");
    EXPECT_EQ(m_pProfile->GetLanguage(), "untouched");
    ChooseMenuItem("Lang_EN");
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 3);
    EXPECT_EQ(m_pProfile->GetLanguage(), "English.en");

    // An edition switch in "cfg.ini", read at each opening, leaves English only.
    std::ofstream(m_dir / "cfg.ini") << "[stream]\nEditionB=1\n";
    m_pProfile->SetString("nvrplayer", "language", "none");
    ASSERT_TRUE(ua::Click(hwnd, "nvrlanguagebtn"));
    ua::PumpMessages();
    HWND menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(ua::FindControl(menu, "Lang_EN"), nullptr);
    EXPECT_EQ(ua::FindControl(menu, "Lang_CN"), nullptr);
    EXPECT_EQ(ua::FindControl(menu, "Lang_TW"), nullptr);
    ASSERT_TRUE(ua::Click(menu, "Lang_EN"));  // already English: nothing is written
    ua::PumpMessages();
    EXPECT_EQ(CPaintManagerUI::GetLanguage(), 3);
    EXPECT_EQ(m_pProfile->GetLanguage(), "none");

    // A second frame of the same process (the viewer started again inside a host program).
    CloseFrame();
    Open();
    ChooseMenuItem("Lang_EN");
}

// The chosen picture shows in the caption band at once and is kept in the player's section.
TEST_F(EmapMainFrameTest, SkinChoiceChangesTheCaptionBand) {
    Open();
    ASSERT_TRUE(ua::Click(hwnd, "nvrskinbtn"));
    ua::PumpMessages();
    HWND pop = ua::FindWindowByClassOrTitle("WndSkinCfg", nullptr);
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(ua::Click(pop, "bg3"));
    ua::PumpMessages();
    DestroyWindow(pop);
    ua::PumpMessages();
    // The chooser took the skin folder beside the test program: the viewer's is set again.
    CPaintManagerUI::SetResourcePath(MAPDESK_BIN_DIR "/skin/");
    EXPECT_EQ(m_pProfile->GetString("nvrplayer", "bkimage", ""), "file='bg3.jpg' corner='4,4,4,4'");
    corvane::win32::Image shot;
    ASSERT_TRUE(ua::Capture(hwnd, &shot));
    const uint32_t c = shot.pixels[size_t(3) * size_t(shot.width) + 300];
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    // The picture's top is amber (B7791F).
    EXPECT_NEAR(r, 0xB7, 24) << std::hex << c;
    EXPECT_NEAR(g, 0x79, 24) << std::hex << c;
    EXPECT_NEAR(b, 0x1F, 24) << std::hex << c;
}

}  // namespace
