// The TV wall's panes as an operator arranges them: the NVR with a four-output decoder runs
// a scheme of two panes far right on the wall canvas, beyond the body's width; the body's
// scroll bar brings them into view, a camera row of the TV-wall tree dragged onto the second
// pane is sent to the NVR (saved, then loaded), and a pane added at the top left and dragged
// 40 pixels right and down is saved at its new place. The playback button of a pane with its
// camera opens the wall's playback window, whose drop-down month picks a day; it closes when
// the NVR says it restarts.
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The TV-wall page at 1920 x 1080: the body between the tree and the scheme list, its scroll
// bar along its bottom edge; the scheme list's rows, the running scheme third, with the row's
// save button; the add-pane button below the list.
constexpr TRect kWallBody{526, 36, 1160, 1012};
constexpr int kWallBarY = kWallBody.y + kWallBody.h - 7;
inline constexpr uint32_t kWallThumbColour = 0x5A6675;
inline constexpr int kSchemeRowX = 1745, kSchemeRowY0 = 47, kSchemeRowH = 26;
inline constexpr int kSchemeSaveX = 1884;
inline constexpr int kAddPaneX = 1802, kAddPaneY = 1035;
// The TV-wall tree's rows are 26 pixels apart; the first camera is one row under the group.
inline constexpr int kWallTreeRowH = 26;

// The running scheme of the simulator (its third) and its two panes on the canvas.
inline constexpr int kRunningScheme = 3;
inline const TRect kPane1{1200, 700, 300, 200}, kPane2{1550, 700, 300, 200};

// The scheme record: the key, the pane count at byte 8, pane entries of 36 bytes from byte
// 42 (the camera's device at 0, its channel at 5); then the geometry block of four words per
// pane at byte 2346.
constexpr size_t kPaneCountAt = 8, kPanesAt = 42, kPaneSize = 36, kGeometryAt = 2346;

uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t Key(const std::vector<uint8_t>& b) {
    return b.size() >= 4 ? uint32_t(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24) : 0;
}

std::vector<uint16_t> Geometry(const std::vector<uint8_t>& b, int pane) {
    const size_t at = kGeometryAt + size_t(pane) * 8;
    return {Word(b, at), Word(b, at + 2), Word(b, at + 4), Word(b, at + 6)};
}

// The saves of the running scheme, and the request events in the order they came.
std::vector<corvane_test::TLoggedRequest> Saves(const std::string& log) {
    std::vector<corvane_test::TLoggedRequest> out;
    for (auto& r : corvane_test::SimRequestsOf(log, NC_NVR40_SAVE_TVWALL_STYLE_REQ))
        if (Key(r.body) == kRunningScheme && r.body.size() > kGeometryAt + 64 * 8) out.push_back(std::move(r));
    return out;
}

bool LoadFollowsTheLastSave(const std::string& log) {
    bool saved = false, loaded = false;
    for (const auto& r : corvane_test::ReadSimRequestLog(log)) {
        if (r.wEvent == NC_NVR40_SAVE_TVWALL_STYLE_REQ && Key(r.body) == kRunningScheme) saved = true, loaded = false;
        if (r.wEvent == NC_NVR_LOAD_TVWALLSCHEME_REQ && saved) loaded = true;
    }
    return loaded;
}

// A pane's place on the screen with the body scrolled by `scroll` canvas pixels.
TRect OnScreen(const TRect& canvas, int scroll) {
    return {kWallBody.x + canvas.x - scroll, kWallBody.y + canvas.y, canvas.w, canvas.h};
}

// The selected pane's border is yellow.
bool YellowAt(const TShot& s, int x, int y) { return s.At(x, y) == 0xFFFF00; }

bool Retry(const std::function<void()>& act, const std::function<bool()>& done, int each = 2000, int total = 30000) {
    return corvane_test::WaitUntil(
        [&] {
            act();
            return corvane_test::WaitUntil(done, each, 100);
        },
        total, 10);
}

TEST(TvWallPanes, ACameraDraggedOntoAPaneRightOfTheViewAndAnAddedPaneMovedAreSaved) {
    corvane_test::CTempDir dir("acc_tvwall_panes");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log, "--decoder", "200:Wall:online:127.0.0.1:4"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";

    // The TV-wall page; a double click on the NVR makes it the wall's NVR: its schemes fill
    // the list.
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kTvWallTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(live, kWallTreeUnderEncoders) > 0.2; },
                                        30000, 100))
        << "the TV-wall page does not show";
    const TRect schemeList{1700, 37, 210, 700};
    const TShot empty = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().DoubleClick(kWallTreeNvrX, kWallTreeNvrY); },
                      [&] { return s.Screen().Shot().Changed(empty, schemeList) > 0.02; }))
        << "the NVR's wall schemes do not show";

    // The running scheme chosen: its panes lie beyond the body's right edge, the scroll bar
    // shows along its bottom.
    const TShot first = s.Screen().Shot();
    const int runningRowY = kSchemeRowY0 + (kRunningScheme - 1) * kSchemeRowH;
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kSchemeRowX, runningRowY); },
                      [&] { return s.Screen().Shot().Changed(first, kWallBody) > 0.01; }))
        << "the running scheme does not show";
    // The thumb dragged to the bar's right end shows the canvas's right edge at the body's.
    const int range = 2000 - kWallBody.w;
    s.Screen().Drag(kWallBody.x + 40, kWallBarY, kWallBody.x + kWallBody.w + 100, kWallBarY);
    const TRect pane2 = OnScreen(kPane2, range);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            return s.Screen().Shot().Colours(TRect{pane2.x, pane2.y, pane2.w, pane2.h}, 8) >= 2;
        },
        30000, 100))
        << "the second pane does not come into view";

    // The NVR's row unfolds on its groups, the encoders group on its cameras.
    const TShot folded = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kWallTreeExpandX, kWallTreeNvrY); },
                      [&] { return s.Screen().Shot().Changed(folded, kWallTreeGroups) > 0.01; }));
    const TShot groups = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kWallTreeEncodersExpandX, kWallTreeEncodersY); },
                      [&] { return s.Screen().Shot().Changed(groups, kWallTreeUnderEncoders) > 0.01; }));

    // The second camera (device 2) dragged onto pane 2: the NVR gets the running scheme saved
    // with that camera in pane entry 2, then the scheme loaded.
    const int cameraY = kWallTreeEncodersY + 2 * kWallTreeRowH;
    s.Screen().Drag(kWallTreeNvrX + 20, cameraY, pane2.CenterX(), pane2.CenterY());
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !Saves(log).empty() && LoadFollowsTheLastSave(log); }, 30000, 100))
        << "no save and load of the running scheme";
    {
        const auto saves = Saves(log);
        ASSERT_EQ(saves.size(), 1u);
        const std::vector<uint8_t>& b = saves[0].body;
        EXPECT_EQ(b[kPaneCountAt], 2);
        EXPECT_EQ(b[kPanesAt + kPaneSize + 0], 2) << "pane 2's camera device";
        EXPECT_EQ(b[kPanesAt + kPaneSize + 5], 0) << "pane 2's camera channel";
        EXPECT_EQ(Geometry(b, 1), (std::vector<uint16_t>{1550, 700, 300, 200}));
    }

    // The loaded scheme is shown afresh, from the canvas's left edge (the thumb at the bar's
    // left end); a new pane then appears at the top left, selected (its yellow border).
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return s.Screen().Shot().At(kWallBody.x + 5, kWallBarY) == kWallThumbColour; }, 30000, 100))
        << "the loaded scheme is not shown again";
    s.Screen().Click(kAddPaneX, kAddPaneY);
    const TRect added = OnScreen(TRect{10, 10, 277, 187}, 0);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return YellowAt(s.Screen().Shot(), added.x, added.CenterY() - 40); }, 30000, 100))
        << "the new pane does not show selected at (10, 10)";

    // Pressed inside and dragged 40 pixels right and down, then the scheme saved from its row.
    s.Screen().Drag(added.CenterX(), added.CenterY(), added.CenterX() + 40, added.CenterY() + 40);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return YellowAt(s.Screen().Shot(), added.x + 40, added.CenterY()); }, 30000, 100))
        << "the new pane does not follow the drag";
    s.Screen().Click(kSchemeSaveX, runningRowY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Saves(log).size() == 2; }, 30000, 100))
        << "the scheme is not saved";
    const auto saves = Saves(log);
    const std::vector<uint8_t>& b = saves[1].body;
    EXPECT_EQ(b[kPaneCountAt], 3);
    EXPECT_EQ(Geometry(b, 2), (std::vector<uint16_t>{50, 50, 277, 187}));
    EXPECT_EQ(b[kPanesAt + kPaneSize + 0], 2) << "pane 2 keeps its camera";
}

// The playback window's date field and its drop-down button, and its grid of day cells; the
// drop-down opens 300 pixels wide under the field's right end, its day cells 42 x 16 from its
// fourth row of 16 pixels.
inline const TRect kDateField{38, 397, 159, 23}, kDayGrid{5, 425, 220, 160};
inline constexpr int kDateButtonDx = 187, kDateButtonDy = 408, kDropCellW = 42, kDropCellH = 16, kDropFirstRow = 3;

// The drop-down's cell of day `day` of this month: the month's first day sits in the column
// of its weekday, a whole week down when the month begins on a Sunday.
std::pair<int, int> DropDownDayCell(int day) {
    const time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    tm.tm_mday = 1;
    tm.tm_hour = 12;
    mktime(&tm);
    const int first = tm.tm_wday == 0 ? 7 : tm.tm_wday;
    const int cell = first + day - 1;
    return {kDropCellW * (cell % 7) + kDropCellW / 2 + 1, kDropCellH * (cell / 7 + kDropFirstRow) + kDropCellH / 2 + 1};
}

TEST(TvWallPanes, ThePlaybackWindowOfAPaneTakesADayFromItsDropDownMonth) {
    corvane_test::CTempDir dir("acc_tvwall_month");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log, "--decoder", "200:Wall:online:127.0.0.1:4"};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kTvWallTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(live, kWallTreeUnderEncoders) > 0.2; },
                                        30000, 100))
        << "the TV-wall page does not show";
    const TRect schemeList{1700, 37, 210, 700};
    const TShot empty = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().DoubleClick(kWallTreeNvrX, kWallTreeNvrY); },
                      [&] { return s.Screen().Shot().Changed(empty, schemeList) > 0.02; }))
        << "the NVR's wall schemes do not show";
    const TShot first = s.Screen().Shot();
    const int runningRowY = kSchemeRowY0 + (kRunningScheme - 1) * kSchemeRowH;
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kSchemeRowX, runningRowY); },
                      [&] { return s.Screen().Shot().Changed(first, kWallBody) > 0.01; }))
        << "the running scheme does not show";
    const int range = 2000 - kWallBody.w;
    const TRect pane2 = OnScreen(kPane2, range);
    auto scrollRight = [&] {
        s.Screen().Drag(kWallBody.x + 40, kWallBarY, kWallBody.x + kWallBody.w + 100, kWallBarY);
        return corvane_test::WaitUntil(
            [&] {
                return s.Screen().Shot().Colours(TRect{pane2.x, pane2.y, pane2.w, pane2.h}, 8) >= 2;
            },
            30000, 100);
    };
    ASSERT_TRUE(scrollRight()) << "the second pane does not come into view";
    const TShot folded = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kWallTreeExpandX, kWallTreeNvrY); },
                      [&] { return s.Screen().Shot().Changed(folded, kWallTreeGroups) > 0.01; }));
    const TShot groups = s.Screen().Shot();
    ASSERT_TRUE(Retry([&] { s.Screen().Click(kWallTreeEncodersExpandX, kWallTreeEncodersY); },
                      [&] { return s.Screen().Shot().Changed(groups, kWallTreeUnderEncoders) > 0.01; }));
    s.Screen().Drag(kWallTreeNvrX + 20, kWallTreeEncodersY + 2 * kWallTreeRowH, pane2.CenterX(), pane2.CenterY());
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !Saves(log).empty() && LoadFollowsTheLastSave(log); }, 30000, 100))
        << "no save and load of the running scheme";
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return s.Screen().Shot().At(kWallBody.x + 5, kWallBarY) == kWallThumbColour; }, 30000, 100))
        << "the loaded scheme is not shown again";
    ASSERT_TRUE(scrollRight()) << "the second pane does not come back into view";
    s.Keep("tvwall_pane_with_camera");

    // The pane's playback button, left of its close button in its tool bar.
    s.Screen().Click(pane2.x + pane2.w - 74, pane2.y + pane2.h - 11);
    TWindow wnd;
    ASSERT_TRUE(s.Screen().WaitWindow("TvWallPlaybackWnd", 30000, &wnd)) << "no playback window";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(live, wnd.rect) > 0.3; }, 30000, 50));
    s.Keep("tvwall_playback_window");

    // The date field's button drops the month down; its 20th is picked.
    const TShot closed = s.Screen().Shot();
    const TRect field{wnd.rect.x + kDateField.x, wnd.rect.y + kDateField.y, kDateField.w, kDateField.h};
    const TRect drop{field.x + field.w - 300, field.y + field.h + 2, 300, 161};
    ASSERT_TRUE(Retry([&] { s.Screen().Click(wnd.rect.x + kDateButtonDx, wnd.rect.y + kDateButtonDy); },
                      [&] { return s.Screen().Shot().Changed(closed, drop) > 0.3; }))
        << "the month does not drop down";
    s.Keep("tvwall_month_dropped");
    const TShot dropped = s.Screen().Shot();
    const auto [cellX, cellY] = DropDownDayCell(20);
    s.Screen().Click(drop.x + cellX, drop.y + cellY);
    // The field shows the 20th and the window's own grid frames it.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(closed, field) > 0.02; }, 30000, 50))
        << "the date field keeps its date";
    const TRect grid{wnd.rect.x + kDayGrid.x, wnd.rect.y + kDayGrid.y, kDayGrid.w, kDayGrid.h};
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(closed, grid) > 0.002; }, 30000, 50))
        << "the day grid does not follow the chosen day";
    EXPECT_GT(dropped.Changed(closed, drop), 0.3);
    s.Keep("tvwall_month_picked");

    // The NVR says it restarts: it is let go, and the playback window of its record with it.
    EXPECT_EQ(corvane_test::SimControl(s.SimControlPort(), "notify " + std::to_string(NVR_NC_REBOOT_CMD_NTY) + " -"),
              "ok 1");
    EXPECT_TRUE(s.Screen().WaitNoWindow("TvWallPlaybackWnd", 30000)) << "the playback window stays open";
    s.Keep("tvwall_playback_closed_on_restart");
}

}  // namespace
}  // namespace acceptance
