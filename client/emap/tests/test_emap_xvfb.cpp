// The map body on an Xvfb screen through SDL2, in English: a map with an online, an offline
// and an alarmed camera in browse and in edit mode (kept as tests/fixtures/emap_body_browse.png and emap_body_edit.png,
// looked at by eye), the alarmed icon blinking on the screen and nowhere else, and the add map
// dialog with a name and a picture (kept as tests/fixtures/emap_add_map.png).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "client/emap/emap_add_map_ui.h"
#include "client/emap/emap_little_map.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

class EMapXvfbTest : public ::testing::Test {
protected:
    corvane_test::XvfbServer xvfb;
    CTempDir dir{"emapxvfb"};
    std::filesystem::path temp = dir.Path() / "grab";

    bool StartScreen() {
        if (!xvfb.Start()) return false;
        setenv("DISPLAY", xvfb.Display().c_str(), 1);
        EXPECT_TRUE(cw::SelectBackend("sdl"));
        cw::UseRealClock();
        CPaintManagerUI::SetResourcePath(EMAP_BIN_SKIN_DIR "/");
        CPaintManagerUI::FreeLangStrings();
        EXPECT_TRUE(CPaintManagerUI::LoadLangStrings());
        CPaintManagerUI::SetLanguage(3);
        std::filesystem::create_directories(temp);
        return true;
    }
    // The page opened on `map` in browse mode with device 2 offline, once its picture and its
    // overview show; null when they do not.
    CEMapBodyUI* OpenOnMap(CEMapHostWnd& host, CRecordingEMapManager& mgr, uint8_t map) {
        mgr.SetEditMode(0);
        host.offlineDevices[2] = true;
        if (!host.Open()) return nullptr;
        SetWindowPos(host.GetHWND(), nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        mgr.SelectMap(map);
        CEMapBodyUI* body = host.Page()->Body();
        const bool shown = corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return body->PictureLoaded() && body->LittleMap()->IsVisible();
            },
            30000);
        return shown ? body : nullptr;
    }
    cw::Image OnScreen(HWND hwnd) {
        cw::Image shot;
        EXPECT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp.string()));
        return shot;
    }
    void Keep(const cw::Image& shot, const char* file) {
        const std::filesystem::path out =
            std::filesystem::path(getenv("CORVANE_BINARY_DIR") ? getenv("CORVANE_BINARY_DIR") : ".") / "emap_screens";
        std::filesystem::create_directories(out);
        EXPECT_TRUE(cw::WritePng(shot, (out / file).string()));
    }
};

TEST_F(EMapXvfbTest, BrowseAndEditModeWithOnlineOfflineAndAlarmIcons) {
    if (!StartScreen()) GTEST_SKIP() << "Xvfb could not start";
    CRecordingEMapManager mgr(dir.Path().string());
    mgr.ReloadForUser(1);
    const uint8_t map = MakePlantWithGate(mgr, dir, 640, 400);
    ASSERT_NE(map, 0);
    const char* names[] = {"Online", "Offline", "Alarm"};
    for (uint8_t dev = 1; dev <= 3; ++dev) {
        TEMapCameraInfoEx c;
        c.byEMapId = map, c.byNvrId = 1, c.byDevId = dev, c.bShow = 1;
        c.fXPos = 0.2f * dev, c.fYPos = 0.3f + 0.15f * dev;
        CopyEMapText(c.abyEleName, names[dev - 1]);
        ASSERT_EQ(mgr.AddMonitorPoint(c), 1);
    }
    CEMapHostWnd host(&mgr, 0);
    CEMapBodyUI* body = OpenOnMap(host, mgr, map);
    ASSERT_NE(body, nullptr);
    HWND hwnd = host.GetHWND();
    TEMapAlarmInfo alarm;
    alarm.byDevId = 3;
    mgr.AddAlarmData(EMapAlarmId(1, 3), alarm);
    ua::PumpMessages();
    // The overview, folded, holds still while the body's icons are compared.
    ASSERT_TRUE(ua::Click(hwnd, "emapex_little_body_hide"));
    ASSERT_TRUE(body->LittleMap()->Collapsed());

    // Two pictures of the screen half a blink apart differ inside the alarmed icon only.
    // Each picture is taken right after a blink step, so that the screen holds still while
    // it is compared with the drawing.
    auto nextBlink = [&] {
        const int phase = body->BlinkPhase();
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return body->BlinkPhase() != phase;
            },
            30000);
    };
    ASSERT_TRUE(nextBlink());
    cw::Image first = OnScreen(hwnd);
    ASSERT_TRUE(nextBlink());
    cw::Image second = OnScreen(hwnd);
    ASSERT_EQ(first.width, second.width);
    RECT icon = body->CameraBox(EMapPointKey(map, 1, 3, 0));
    // The overview in the corner shows the alarm its own way.
    ASSERT_NE(body->LittleMap(), nullptr);
    const RECT little = body->LittleMap()->GetPos();
    auto inOverview = [&](int x, int y) {
        return x >= little.left && x < little.right && y >= little.top && y < little.bottom;
    };
    bool changed = false;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            if (!inOverview(x, y) &&
                first.pixels[size_t(y) * first.width + x] != second.pixels[size_t(y) * first.width + x]) {
                changed = true;
                ASSERT_TRUE(x >= icon.left && x < icon.right && y >= icon.top && y < icon.bottom) << x << "," << y;
            }
    EXPECT_TRUE(changed);
    Keep(first, "emap_body_browse.png");
    mgr.SetEditMode(1);
    ua::PumpMessages();
    ASSERT_TRUE(nextBlink());
    Keep(OnScreen(hwnd), "emap_body_edit.png");
}

// The overview of a map with two sub-maps and three cameras, the zones named, the mouse over
// one zone and the map body zoomed in (kept as tests/fixtures/emap_little_map.png).
TEST_F(EMapXvfbTest, TheOverviewMapWithZonesCamerasAndThePartInView) {
    if (!StartScreen()) GTEST_SKIP() << "Xvfb could not start";
    CRecordingEMapManager mgr(dir.Path().string());
    mgr.ReloadForUser(1);
    mgr.SetLittlemapShowChildArea(1);
    mgr.m_bAnimation = 0;
    const uint8_t gate = MakePlantWithGate(mgr, dir, 640, 400);
    ASSERT_NE(gate, 0);
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(a.szPicPath, dir.File("plan.bmp").c_str());
    const struct {
        const char* name;
        TEMapRect zone;
    } subs[] = {{"Hall", {0.08f, 0.42f, 0.1f, 0.45f}}, {"Dock", {0.55f, 0.92f, 0.5f, 0.9f}}};
    for (const auto& sub : subs) {
        CopyEMapText(a.szName, sub.name);
        a.LeftPos = sub.zone.left, a.RightPos = sub.zone.right, a.TopPos = sub.zone.top, a.BottomPos = sub.zone.bottom;
        ASSERT_EQ(mgr.CreateMap(a, gate), 1);
    }
    const uint8_t map = gate;
    for (uint8_t dev = 1; dev <= 3; ++dev) {
        TEMapCameraInfoEx c;
        c.byEMapId = map, c.byNvrId = 1, c.byDevId = dev, c.bShow = 1;
        c.fXPos = 0.25f * dev, c.fYPos = 0.7f - 0.15f * dev;
        ASSERT_EQ(mgr.AddMonitorPoint(c), 1);
    }
    CEMapHostWnd host(&mgr, 0);
    CEMapBodyUI* body = OpenOnMap(host, mgr, map);
    ASSERT_NE(body, nullptr);
    HWND hwnd = host.GetHWND();
    mgr.ZoomToRect(0.5f, 0.9f, 0.45f, 0.85f);
    CEMapLittleMapUI* little = body->LittleMap();
    POINT over = little->ToPixel(0.25f, 0.3f);
    ClientToScreen(hwnd, &over);
    cw::InjectMouseMove(over.x, over.y);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return little->HoveredMap() == 3;
        },
        30000));
    cw::Image drawn;
    ASSERT_TRUE(ua::Capture(hwnd, &drawn));
    Keep(drawn, "emap_little_map.png");
}

TEST_F(EMapXvfbTest, TheAddMapDialogWithANameAndAPicture) {
    if (!StartScreen()) GTEST_SKIP() << "Xvfb could not start";
    CRecordingEMapManager mgr(dir.Path().string());
    WriteBytes(dir.File("plan.bmp"), RampBmp(64, 48));
    mgr.ReloadForUser(1);
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_AREA;
    CopyEMapText(a.szName, "Plant");
    ASSERT_EQ(mgr.CreateMap(a, 0), 1);
    cw::SetChooserProvider(
        [&](cw::ChooserKind, HWND, const std::string&, const std::string&, std::vector<std::string>* chosen) {
            chosen->push_back(dir.File("plan.bmp"));
            return true;
        });
    CEMapAddMapUI dlg(&mgr);
    dlg.SetPlacement(1, 100, 60);
    HWND hwnd =
        dlg.Create(nullptr, "EMapAddMap", 0x96C80000, 0x20000, 0, 0, CEMapAddMapUI::kWidth, CEMapAddMapUI::kHeight);
    ASSERT_NE(hwnd, nullptr);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "emap_add_map_name"));
    ua::TypeText("Hall 2");
    ASSERT_TRUE(ua::Click(hwnd, "emap_add_map_open"));
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(hwnd, "emap_add_map_picpath"), dir.File("plan.bmp"));
    Keep(OnScreen(hwnd), "emap_add_map.png");
    cw::SetChooserProvider(nullptr);
    ASSERT_TRUE(ua::Click(hwnd, "emap_add_map_cancel"));
    ua::PumpMessages();
}

}  // namespace
