// The e-map page against the simulated NVR: a map made through the data manager from a JPEG,
// camera 1 dragged from the device tree onto it (its data file and companion as the layout
// gives them), an alarm of that camera sent by the simulator making its icon blink, and only
// its icon, until the alarm ends; then a child map drawn on the map by the operator, named and
// given a picture through the add map dialog and the file chooser, opened, and camera 2
// dragged onto it. An alarm of a camera outside the zoomed view is shown from the alarm list:
// the view moves to the camera.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <glob.h>

#include "client/emap/emap_ini_file.h"
#include "client/emap/emap_map_file.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/emap_gate_map.h"
#include "testing/support/sim_control_client.h"

namespace acceptance {
namespace {

// The e-map page's option in the title bar, its mode bar and the map body below it, beside
// the device tree and the e-map's tree menu (240 pixels wide).
constexpr int kEMapTabX = 495;
const TRect kBody{522, 70, 1388, 946};
constexpr int kModeBarY = 54, kEditBtnX = 714, kChildBtnX = 875;

std::string Bytes(const std::string& path) {
    std::string out;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char buf[65536];
        for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        fclose(f);
    }
    return out;
}

void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}

// The simulator's alarm notice of a device (the NVR's all-alarm notice, which the e-map
// follows): raised (state 0) or cleared (1).
std::string AlarmNotice(uint8_t state, uint8_t dev) {
    std::string body(797, '\0');
    body[0] = char(state);
    body[1] = 1;
    body[2] = 1;  // alarm type 1
    body[10] = char(dev);
    std::string hex;
    char two[3];
    for (unsigned char c : body) snprintf(two, sizeof two, "%02x", c), hex += two;
    return "notify 13596 " + hex;
}

// Every pixel of the body that differs between two shots lies inside `box`; false when
// nothing differs at all.
// The overview map in the body's lower right third shows alarms its own way; the rest of the
// body must change inside the box only.
bool InOverview(int x, int y) { return x >= kBody.x + kBody.w * 2 / 3 - 2 && y >= kBody.y + kBody.h * 2 / 3 - 2; }

bool DiffersOnlyInside(const TShot& a, const TShot& b, const TRect& box) {
    bool any = false;
    for (int y = kBody.y; y < kBody.y + kBody.h; ++y)
        for (int x = kBody.x; x < kBody.x + kBody.w; ++x)
            if (!InOverview(x, y) && a.At(x, y) != b.At(x, y)) {
                if (x < box.x || x >= box.x + box.w || y < box.y || y >= box.y + box.h) return false;
                any = true;
            }
    return any;
}

TEST(EMap, ACameraOnAMapBlinksWhileItsAlarmLasts) {
    CDeskSession s;
    // Logged in, the client ends, a map of the administrator (user 1) is made from a JPEG, and
    // the client starts again.
    std::string file;
    ASSERT_TRUE(StartWithGateMap(s, {}, kTestPlan, &file));
    const std::string jpeg = PlanPicture(s);

    // The e-map page opens the map last shown; camera 1 is dropped on its middle.
    s.Screen().Click(kEMapTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBody, 64) >= 64; }, 30000, 100))
        << "the map's picture is not shown";
    const int x = kBody.CenterX(), y = kBody.CenterY();
    s.Screen().Drag(kTreeX, TreeCameraY(1), x, y);
    const std::string ini = CompanionIniPath(file);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return CEMapIniFile(ini).GetInt("TotalCamera", "Num") == 11; }, 30000, 100))
        << "the dropped camera is not in the map's file";
    s.Keep("emap_camera_placed");

    // The data file: the head, the picture and one point item, as the layout gives them.
    const std::string picture = Bytes(jpeg), got = Bytes(file);
    ASSERT_EQ(got.size(), 10240 + picture.size() + 824);
    CEMapIniFile text(ini);
    const std::string cam = "TEMapCameraInfoEx10";
    const uint8_t nvr = uint8_t(text.GetInt(cam, "byNvrId")), dev = uint8_t(text.GetInt(cam, "byDevId"));
    const uint32_t key = 2u << 24 | uint32_t(nvr) << 16 | uint32_t(dev) << 8;
    std::string head(10240, '\0');
    Put32(head, 0, 11);
    const uint32_t entries[3][9] = {{0, 1, 8192, 1, 0, 0, 0, 0, 0},
                                    {1, 2, 10240, uint32_t(picture.size()), 0, 0, 0, 0, 0},
                                    {10, 3, uint32_t(10240 + picture.size()), 824, key, 0, 0, 0, 0}};
    for (const auto& e : entries)
        for (int i = 0; i < 9; ++i) Put32(head, 128 + 36 * e[0] + 4 * i, e[i]);
    EXPECT_EQ(got.substr(0, 10240), head);
    EXPECT_EQ(got.substr(10240, picture.size()), picture);
    std::string item = got.substr(10240 + picture.size());
    EXPECT_EQ(uint8_t(item[4]), 2);
    EXPECT_EQ(uint8_t(item[5]), 2) << "the map's top map";
    EXPECT_EQ(uint8_t(item[6]), nvr);
    EXPECT_EQ(uint8_t(item[7]), dev);
    EXPECT_EQ(item[8], 0);
    EXPECT_EQ(item.substr(20, 4), std::string(4, '\0')) << "the alarm state is stored as 0";
    EXPECT_EQ(uint8_t(item[28]), 1) << "shown";
    EXPECT_NEAR(text.GetFloat(cam, "fXPos"), 0.5f, 0.03f) << "dropped on the middle of the body";
    EXPECT_NEAR(text.GetFloat(cam, "fYPos"), 0.5f, 0.03f);
    EXPECT_EQ(text.GetInt("TEMapFileIndex10", "Value1"), int(key));
    EXPECT_EQ(text.GetInt("TEMapFileIndex1", "Len"), int(picture.size()));

    // The simulator raises the camera's alarm: its icon blinks, and nothing else changes.
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), AlarmNotice(0, dev)).rfind("ok", 0), 0u);
    const TRect icon{x - 34, y - 34, 68, 68};
    bool blinked = corvane_test::WaitUntil(
        [&] {
            const TShot a = s.Screen().Shot();
            usleep(500 * 1000);
            return DiffersOnlyInside(a, s.Screen().Shot(), icon);
        },
        30000, 10);
    EXPECT_TRUE(blinked) << "the alarmed camera's icon does not blink alone";
    s.Keep("emap_camera_alarm");

    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), AlarmNotice(1, dev)).rfind("ok", 0), 0u);
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot a = s.Screen().Shot();
            usleep(600 * 1000);
            const TShot b = s.Screen().Shot();
            return b.Changed(a, kBody) == 0.0;
        },
        30000, 10))
        << "the icon still blinks after the alarm ended";

    // "Draw Child Map", then a rectangle on an empty part of the map opens the add map dialog.
    s.Screen().Click(kChildBtnX, kModeBarY);
    const TRect zone{kBody.x + 200, kBody.y + 120, 300, 240};
    s.Screen().Drag(zone.x, zone.y, zone.x + zone.w, zone.y + zone.h);
    TWindow dlg;
    ASSERT_TRUE(s.Screen().WaitWindow("EMapAddMap", 30000, &dlg)) << "no add map dialog";
    s.Screen().Click(dlg.rect.x + 300, dlg.rect.y + 64);
    s.Screen().Type("Hall");
    s.Screen().Click(dlg.rect.x + 425, dlg.rect.y + 101);
    TWindow chooser;
    ASSERT_TRUE(s.Screen().WaitWindow("Open a File", 30000, &chooser)) << "the picture's file chooser does not open";
    const std::string hallJpeg = s.RunDir() + "/hall.jpg";
    ASSERT_EQ(corvane_test::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "smptebars=size=640x480", "-frames:v", "1", hallJpeg}),
              0);
    s.Screen().Click(chooser.rect.x + 300, chooser.rect.y + 334);
    s.Screen().Type(hallJpeg);
    s.Keep("emap_add_map_chooser");
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitNoWindow("Open a File", 30000)) << "the chooser stays open";
    s.Keep("emap_add_map_dialog");
    s.Screen().Click(dlg.rect.x + 336, dlg.rect.y + 211);
    ASSERT_TRUE(s.Screen().WaitNoWindow("EMapAddMap", 30000)) << "the add map dialog stays open";
    const std::string folder = std::filesystem::path(file).parent_path().string();
    std::string hallFile;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            glob_t g{};
            if (glob((folder + "/Gate_Hall_*.vxml").c_str(), 0, nullptr, &g) == 0 && g.gl_pathc == 1)
                hallFile = g.gl_pathv[0];
            globfree(&g);
            return !hallFile.empty();
        },
        30000, 100))
        << "no data file of the new map";
    EXPECT_EQ(Bytes(hallFile).substr(10240), Bytes(hallJpeg)) << "the new map holds the chosen picture";
    s.Keep("emap_child_zone");

    // A double click on the zone opens the new map, and camera 2 is dropped on it.
    const TShot gate = s.Screen().Shot();
    s.Screen().DoubleClick(zone.CenterX(), zone.CenterY());
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(gate, kBody) > 0.5; }, 30000, 100))
        << "the new map's picture is not shown";
    s.Screen().Drag(kTreeX, TreeCameraY(2), kBody.CenterX(), kBody.CenterY());
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return CEMapIniFile(CompanionIniPath(hallFile)).GetInt("TotalCamera", "Num") == 11; }, 30000, 100))
        << "the camera dropped on the new map is not in its file";
    s.Keep("emap_child_map_camera");
}

// The alarm panel at the body's lower left: its first row and its "Show alarm" button.
constexpr int kAlarmRowX = 600, kAlarmRowY = 908, kShowAlarmX = 812, kShowAlarmY = 1022;

TEST(EMap, ShowAlarmMovesTheZoomedViewToTheAlarmedCamera) {
    CDeskSession s;
    std::string file;
    ASSERT_TRUE(StartWithGateMap(s, {}, kTestPlan, &file));
    s.Screen().Click(kEMapTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBody, 64) >= 64; }, 30000, 100))
        << "the map's picture is not shown";
    // Camera 1 goes near the picture's lower right corner.
    s.Screen().Drag(kTreeX, TreeCameraY(1), kBody.x + kBody.w * 17 / 20, kBody.y + kBody.h * 4 / 5);
    const std::string ini = CompanionIniPath(file);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return CEMapIniFile(ini).GetInt("TotalCamera", "Num") == 11; }, 30000, 100))
        << "the dropped camera is not in the map's file";
    const uint8_t dev = uint8_t(CEMapIniFile(ini).GetInt("TEMapCameraInfoEx10", "byDevId"));
    // Zoomed in on the middle, the camera lies outside the view.
    for (int i = 0; i < 15; ++i) s.Screen().Click(kBody.CenterX(), kBody.CenterY(), 4);
    const TShot zoomed = s.Screen().Shot();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot a = s.Screen().Shot();
            usleep(300 * 1000);
            return s.Screen().Shot().Changed(a, kBody) == 0.0;
        },
        30000, 10));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), AlarmNotice(0, dev)).rfind("ok", 0), 0u);
    const TRect row{kBody.x + 8, kAlarmRowY - 8, 440, 16};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(zoomed, row) > 0.05; }, 30000, 100))
        << "the alarm is not listed";
    s.Screen().Click(kAlarmRowX, kAlarmRowY);
    const TShot listed = s.Screen().Shot();
    s.Keep("emap_alarm_listed");
    // The picture moves: the part of the body above the alarm panel changes nearly everywhere.
    const TRect picture{kBody.x, kBody.y, kBody.w * 2 / 3, kBody.h / 2};
    s.Screen().Click(kShowAlarmX, kShowAlarmY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(listed, picture) > 0.5; }, 30000, 100))
        << "the view stays where it was";
    s.Keep("emap_alarm_shown");
}

// A camera renamed from the device tree while its map is shown: the map's label takes the
// new name as the tree's row does, and the map's file keeps it (for the viewer, the delete
// question and the next start).
TEST(EMap, ACameraOnAMapTakesItsNewNameWhenRenamed) {
    CDeskSession s;
    std::string file;
    ASSERT_TRUE(StartWithGateMap(s, {}, kTestPlan, &file));
    s.Screen().Click(kEMapTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBody, 64) >= 64; }, 30000, 100))
        << "the map's picture is not shown";
    const int x = kBody.x + kBody.w / 4, y = kBody.CenterY();
    s.Screen().Drag(kTreeX, TreeCameraY(1), x, y);
    const std::string ini = CompanionIniPath(file);
    const std::string cam = "TEMapCameraInfoEx10";
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return CEMapIniFile(ini).GetInt("TotalCamera", "Num") == 11; }, 30000, 100))
        << "the dropped camera is not in the map's file";
    // The icon with the NVR's and the camera's names right of it (the drop centres the view
    // on the camera): the width of the black text there.
    const TRect labels{x - 40, y - 90, 640, 180};
    const auto width = [&] { return DarkTextWidth(s.Screen().Shot(), labels, 0x303030); };
    int placed = 0;
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return (placed = width()) > 0; }, 30000, 100))
        << "the camera's label is not drawn";
    s.Keep("emap_rename_placed");

    const TShot tree = s.Screen().Shot();
    s.Screen().Click(kTreeX, TreeCameraY(1), 3);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, kTreeArea) > 0.01; }, 30000, 50))
        << "the camera's menu does not open";
    s.Screen().Click(kTreeX + kMenuRenameDx, TreeCameraY(1) + kMenuRenameDy);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(tree, kRenameCaption) > 0.5; }, 30000, 50))
        << "the rename dialog does not open";
    s.Screen().Click(kRenameEditX, kRenameEditY);
    const std::string name = "EntranceNorthGate-2";
    s.Screen().Type(name);
    const TShot typed = s.Screen().Shot();
    s.Screen().Click(kRenameOkX, kRenameOkY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(typed, kRenameCaption) > 0.5; }, 30000, 50))
        << "the rename dialog stays open";
    int renamed = 0;
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return (renamed = width()) > placed + 40; }, 30000, 100))
        << "the label is " << renamed << " px wide, as it was (" << placed << ") before the rename";
    s.Keep("emap_rename_renamed");
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return CEMapIniFile(ini).GetText(cam, "abyEleName") == name; }, 30000, 100))
        << "the map's file keeps the name " << CEMapIniFile(ini).GetText(cam, "abyEleName");
}

}  // namespace
}  // namespace acceptance
