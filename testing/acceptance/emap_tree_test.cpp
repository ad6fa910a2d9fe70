// The e-map's tree menu as the operator uses it: an area and a picture map are made with
// the tree menu's dialogs, the area view shows the new map's pane (kept as
// client/emap/tests/fixtures/emap_area_view.png) with its picture, a double click on the
// pane opens the map, a camera of the device tree is dropped on
// the new map, the map is renamed from the menu, and the area is deleted with its map after
// the question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/emap/emap_ini_file.h"
#include "client/emap/emap_map_file.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The e-map page's option in the title bar; its tree menu at the page's left edge, with the
// open and new buttons above delete and rename, the tree below them; the map body at the right.
constexpr int kEMapTabX = 495;
constexpr int kMenuBtnRow1Y = 54, kMenuBtnRow2Y = 82, kMenuLeftBtnX = 343, kMenuRightBtnX = 460;
constexpr int kTreeRowX = 400, kTreeFirstRowY = 104, kTreeRowStep = 25;
const TRect kBody{522, 70, 1388, 946};
// The area view's title band and its map panes.
constexpr uint32_t kAreaBand = 0x2B3A4C, kAreaPane = 0x3A4B60;
// Inside the first pane of the area view's grid, below its title band; and a point of an
// empty pane clear of its add button.
const TRect kFirstPane{540, 110, 420, 270};
constexpr int kBelowAddButton = 60;

// The sections of the map configuration whose name key holds `name`.
int MapsNamed(const std::string& config, const std::string& name) {
    CEMapIniFile ini(config);
    int n = 0;
    for (const std::string& s : ini.SectionNames())
        if (ini.GetText(s, "EMapName") == name) ++n;
    return n;
}

// The data file of the map of that name, as the map configuration names it.
std::string DataFileOf(const std::string& config, const std::string& name) {
    CEMapIniFile ini(config);
    for (const std::string& s : ini.SectionNames())
        if (ini.GetText(s, "EMapName") == name) return ini.GetText(s, "EMapConfigFile");
    return {};
}

TEST(EMapTree, AnAreaAndAMapMadeFromTheTreeMenuTakeACameraAndAreRenamedAndDeleted) {
    CDeskSession s;
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const std::string data = s.RunDir() + "/data/corvane";
    const std::string config = data + "/ncemap.map";
    s.Screen().Click(kEMapTabX, kTitleY);
    s.Screen().Click(kTreeRowX, kTreeFirstRowY);

    // The root entry is selected: "New" asks for an area's name.
    s.Screen().Click(kMenuRightBtnX, kMenuBtnRow1Y);
    TWindow dlg;
    ASSERT_TRUE(s.Screen().WaitWindow("EMapAddNewArea", 30000, &dlg)) << "no add area dialog";
    s.Screen().Click(dlg.rect.x + 300, dlg.rect.y + 64);
    s.Screen().Type("Plant");
    s.Keep("emap_tree_add_area");
    s.Screen().Click(dlg.rect.x + 336, dlg.rect.y + dlg.rect.h - 28);
    ASSERT_TRUE(s.Screen().WaitNoWindow("EMapAddNewArea", 30000)) << "the add area dialog stays open";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return MapsNamed(config, "Plant") == 1; }, 30000, 100))
        << "no area in the map configuration";

    // The new area is current and selected: "New" now makes a picture map under it.
    const std::string jpeg = s.RunDir() + "/gate.jpg";
    ASSERT_EQ(corvane_test::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc2=size=800x600", "-frames:v", "1", jpeg}),
              0);
    s.Screen().Click(kMenuRightBtnX, kMenuBtnRow1Y);
    ASSERT_TRUE(s.Screen().WaitWindow("EMapAddMap", 30000, &dlg)) << "no add map dialog";
    s.Screen().Click(dlg.rect.x + 300, dlg.rect.y + 64);
    s.Screen().Type("Gate");
    s.Screen().Click(dlg.rect.x + 425, dlg.rect.y + 101);
    TWindow chooser;
    ASSERT_TRUE(s.Screen().WaitWindow("Open a File", 30000, &chooser)) << "the picture's file chooser does not open";
    s.Screen().Click(chooser.rect.x + 300, chooser.rect.y + 334);
    s.Screen().Type(jpeg);
    s.Screen().Key("Return");
    ASSERT_TRUE(s.Screen().WaitNoWindow("Open a File", 30000)) << "the chooser stays open";
    s.Keep("emap_tree_add_map");
    s.Screen().Click(dlg.rect.x + 336, dlg.rect.y + 211);
    ASSERT_TRUE(s.Screen().WaitNoWindow("EMapAddMap", 30000)) << "the add map dialog stays open";
    std::string gate;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return std::filesystem::exists(gate = DataFileOf(config, "Gate")) && !gate.empty(); }, 30000, 100))
        << "no data file of the new map";
    EXPECT_EQ(std::filesystem::path(gate).filename().string().rfind("Plant_Gate_", 0), 0u);
    // The area is shown by the area view: its title band over the grid of map panes.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return shot.At(kBody.x + 4, kBody.y + 2) == kAreaBand &&
                   shot.At(kBody.x + kBody.w / 2, kBody.y + kBody.h / 2 + kBelowAddButton) == kAreaPane;
        },
        30000, 100))
        << "the area view is not shown";
    // The map's pane, the first of the grid, shows its picture; a double click on it opens it.
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kFirstPane, 64) >= 64; }, 30000, 100))
        << "the map's pane shows no picture";
    s.Keep("emap_area_view");
    s.Screen().DoubleClick(kFirstPane.CenterX(), kFirstPane.CenterY());
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().At(kBody.x + 4, kBody.y + 2) != kAreaBand; },
                                        30000, 100))
        << "the double click on the map's pane does not open the map";

    // The tree follows the map opened: its area unfolds. A double click on the map's entry
    // opens it again, and camera 1 is dropped on it.
    s.Screen().DoubleClick(kTreeRowX, kTreeFirstRowY + 2 * kTreeRowStep);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBody, 64) >= 64; }, 30000, 100))
        << "the map's picture is not shown";
    s.Keep("emap_tree_menu");
    s.Screen().Drag(kTreeX, TreeCameraY(1), kBody.CenterX(), kBody.CenterY());
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return CEMapIniFile(CompanionIniPath(gate)).GetInt("TotalCamera", "Num") == 11; }, 30000, 100))
        << "the dropped camera is not in the map's file";

    // "Rename" on the selected map: the edit map dialog's name is kept, under a file of that name.
    s.Screen().Click(kMenuRightBtnX, kMenuBtnRow2Y);
    ASSERT_TRUE(s.Screen().WaitWindow("EMapUpdateMap", 30000, &dlg)) << "no edit map dialog";
    s.Screen().Click(dlg.rect.x + 300, dlg.rect.y + 64);
    s.Screen().Key("ctrl+a");
    s.Screen().Type("Door");
    s.Screen().Click(dlg.rect.x + 336, dlg.rect.y + 211);
    ASSERT_TRUE(s.Screen().WaitNoWindow("EMapUpdateMap", 30000)) << "the edit map dialog stays open";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return MapsNamed(config, "Door") == 1; }, 30000, 100))
        << "the rename is not kept";
    const std::string door = DataFileOf(config, "Door");
    EXPECT_EQ(std::filesystem::path(door).filename().string().rfind("Plant_Door_", 0), 0u)
        << "the data file keeps the old name";
    ASSERT_TRUE(std::filesystem::exists(door));
    EXPECT_FALSE(std::filesystem::exists(gate));
    EXPECT_EQ(CEMapIniFile(CompanionIniPath(door)).GetInt("TotalCamera", "Num"), 11) << "the camera went with it";

    // The area's entry, "Delete", and Yes to the question: the area and its map are gone.
    s.Screen().Click(kTreeRowX, kTreeFirstRowY + kTreeRowStep);
    s.Screen().Click(kMenuLeftBtnX, kMenuBtnRow2Y);
    ASSERT_TRUE(s.Screen().WaitWindow("Corvane Desk", 30000, &dlg)) << "no delete question";
    s.Keep("emap_tree_delete_question");
    s.Screen().Key("Return");
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return MapsNamed(config, "Plant") == 0 && MapsNamed(config, "Door") == 0; }, 30000, 100))
        << "the area and its map are still in the map configuration";
}

}  // namespace
}  // namespace acceptance
