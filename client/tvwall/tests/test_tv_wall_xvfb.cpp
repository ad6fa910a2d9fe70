// The channel roll window of an output, filled with two plans, the playback window of an
// output playing a recording and the wall body with its panes, shown through SDL2 on an Xvfb
// server in English: the screen shows what the window drew, and that part of the screen is
// written out as a picture (tests/fixtures/chn_roll_wnd.png, playback_wnd.png and wall_*.png
// are such pictures, looked at by eye).
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "client/tvwall/tests/fake_record.h"
#include "client/tvwall/tests/fake_tv_disp.h"
#include "compat/win32/tests/test_support.h"
#include "client/tvwall/tests/fake_tv_wall_body.h"
#include "client/tvwall/tv_wall_playback_wnd.h"
#include "client/tvwall/tv_wall_chn_roll_wnd.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer matches this pattern against the frames of a leak's stack, so leaks from other
    // libraries and from the client's own code are still reported.
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;
// The test windows must fit on this screen at their positions; the widest reaches 60 + 1160 = 1220
// across and 40 + 720 = 760 down.
constexpr int kScreenW = 1280, kScreenH = 800;

// Builds a 68-byte camera record with the device in byte 0, the channel in byte 5 and the name
// from byte 26. For device 1 the first six bytes agree with the entry that Plan writes. A name of
// 32 characters ends at byte 58, and the zeros behind it terminate it.
std::vector<uint8_t> Camera(uint8_t dev, uint8_t chn, const char* name) {
    std::vector<uint8_t> rec(68, 0);
    rec[0] = dev;
    rec[1] = 2;
    rec[4] = 1;
    rec[5] = chn;
    std::strncpy(reinterpret_cast<char*>(&rec[26]), name, 32);
    return rec;
}

TTwChnCyclePlan Plan(uint32_t id, const char* name, std::vector<std::pair<uint8_t, uint16_t>> cams) {
    TTwChnCyclePlan p{};
    p.dwPlanId = id;
    std::strncpy(p.achName, name, 32);
    for (size_t k = 0; k < cams.size(); ++k) {
        // Each camera given is a channel of device 1; the numbers must occur in the camera list,
        // or the lookup by device and channel finds no name.
        p.atChn[k] = TTwChnEntry{1, 2, {0, 0}, 1, cams[k].first, {0, 0}};
        p.awDwell[k] = cams[k].second;
    }
    // The count tells how many of the entries are in use; the rest stay zeroed.
    p.byCount = uint8_t(cams.size());
    return p;
}

// Waits until the screen shows the window, of the size given, and writes its picture into
// tvwall_screens/ of the build tree.
void KeepPicture(HWND hwnd, int width, int height, const char* file) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("tvwall_xvfb_" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    cw::Image shot;
    EXPECT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp.string(), kScreenW, kScreenH)) << file;
    // The picture's size is compared with the size the window should have, so a wrong layout fails
    // here and not just to the eye.
    EXPECT_EQ(shot.width, width);
    EXPECT_EQ(shot.height, height);
    // Without the variable the pictures go below the current directory.
    const std::filesystem::path out =
        std::filesystem::path(getenv("CORVANE_BINARY_DIR") ? getenv("CORVANE_BINARY_DIR") : ".") / "tvwall_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(cw::WritePng(shot, (out / file).string()));
    // With an error code the removal does not throw, so a leftover directory cannot fail the test.
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
}

TEST(TvWallXvfb, ChannelRollWindow) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    // SDL reads DISPLAY when it opens its video connection, so it has to be set before the back
    // end is selected.
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ASSERT_TRUE(cw::SelectBackend("sdl"));
    cw::UseRealClock();
    CPaintManagerUI::SetResourcePath(TVWALL_BIN_SKIN_DIR "/");
    // Texts loaded earlier in this process are dropped first, so that those in the window come
    // from the resource path set above.
    CPaintManagerUI::FreeLangStrings();
    ASSERT_TRUE(CPaintManagerUI::LoadLangStrings());
    CPaintManagerUI::SetLanguage(3);  // English

    FakeTv tv;
    const std::vector<TTwChnCyclePlan> plans = {Plan(1, "Entrance day", {{1, 30}, {0, 60}, {3, 600}}),
                                                Plan(2, "Night", {{2, 10}})};
    const std::vector<std::vector<uint8_t>> cams = {Camera(1, 0, "Gate"), Camera(1, 1, "Yard"), Camera(1, 2, "Hall"),
                                                    Camera(1, 3, "Car park"), Camera(1, 4, "Roof")};
    // The callbacks refer to the local dispatcher, plans and cameras, so the window has to be
    // destroyed before these leave scope at the end of the test.
    TChnRollNvr nvr;
    nvr.fnTvDisp = [&tv] { return &tv; };
    nvr.fnRunState = [] { return TNcTvWallState{}; };
    nvr.fnPlans = [&plans](TTwChnCyclePlan* out) {
        // Copies the plans into the caller's array, which must have room for them, and returns
        // their number, here 2.
        std::memcpy(out, plans.data(), plans.size() * sizeof(TTwChnCyclePlan));
        return int(plans.size());
    };
    nvr.fnEncChannels = [&cams] { return cams; };
    nvr.fnEncChnInfo = [&cams](uint8_t dev, uint8_t chn, uint8_t* rec) {
        // Looks for the record by device and channel. When there is none the result is false and
        // the caller's buffer is left as it was.
        for (const auto& c : cams)
            if (c[0] == dev && c[5] == chn) {
                std::memcpy(rec, c.data(), 68);
                return true;
            }
        return false;
    };
    HWND hwnd = nullptr;
    // The callback clears the handle when the window closes, so the check at the end does not
    // destroy a window that is already gone.
    auto* w = new CTvWallChnRollWnd(nvr, 0, [&hwnd] { hwnd = nullptr; });
    ASSERT_TRUE(w->Create(nullptr, "TvWallChnRollWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    hwnd = w->GetHWND();
    // Only the position counts here; because of SWP_NOSIZE the two zeros do not shrink the window.
    SetWindowPos(hwnd, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ua::PumpMessages();
    // The plans shown with the NVR's answer.
    ASSERT_TRUE(win32test::PumpUntil([&] { return !ua::IsVisible(hwnd, "RollBusy"); }));
    // Create was given no size, so 394 by 470 must come from the window itself.
    KeepPicture(hwnd, 394, 470, "chn_roll_wnd.png");
    if (hwnd) DestroyWindow(hwnd);
    // Handles what the destruction left in the queue while the objects used by the callbacks still
    // exist.
    ua::PumpMessages();
}

// Starts the server and the SDL2 back end with the English texts; false when Xvfb is missing.
bool StartScreen(corvane_test::XvfbServer* xvfb) {
    // Returns before anything in the process is changed, so the caller can skip. The caller owns
    // the server and must keep it alive as long as its window is shown.
    if (!xvfb->Start()) return false;
    setenv("DISPLAY", xvfb->Display().c_str(), 1);
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value, which a function
    // returning bool cannot do.
    EXPECT_TRUE(cw::SelectBackend("sdl"));
    cw::UseRealClock();
    CPaintManagerUI::SetResourcePath(TVWALL_BIN_SKIN_DIR "/");
    CPaintManagerUI::FreeLangStrings();
    EXPECT_TRUE(CPaintManagerUI::LoadLangStrings());
    CPaintManagerUI::SetLanguage(3);  // English
    return true;
}

TEST(TvWallXvfb, PlaybackWindow) {
    corvane_test::XvfbServer xvfb;
    if (!StartScreen(&xvfb)) GTEST_SKIP() << "Xvfb could not start";
    tvwalltest::RecordingRecord rec;
    // The callback below hands out pointers into this vector, so it must not grow while the window
    // exists.
    std::vector<TRecPlayTaskInfo> tasks(kTvWallPlayTasks);
    TRecPlayTaskInfo& t = tasks[0];
    t.m_nYear = 2026, t.m_nMonth = 8, t.m_nDay = 10;
    t.m_byNvrId = 1, t.m_byDevId = 1, t.m_byChnId = 1;
    // Bit d - 1 stands for day d, so bits 9, 3 and 20 mark the 10th, the 4th and the 21st.
    t.SetMonthDays(2026, 8, (1u << 9) | (1u << 3) | (1u << 20));
    const uint32_t day = uint32_t(tvwalltest::Utc(2026, 8, 10));
    // Two records, from 01:00 to 04:00 and from 08:00 to 15:00, leave gaps on the scale that the
    // picture can show. The array is a temporary that lives until the end of this statement.
    t.AddDayRecords(
        2026, 8, 10,
        std::array{tvwalltest::Rec(day + 3600, day + 4 * 3600), tvwalltest::Rec(day + 8 * 3600, day + 15 * 3600)}
            .data(),
        2, 1);
    TNvrRecEvent alarm{};
    // The alarm runs from 10:00 to 11:00, inside the second record.
    alarm.m_dwStartTime = day + 10 * 3600;
    alarm.m_dwEndTime = day + 11 * 3600;
    t.AddDayEvents(2026, 8, 10, &alarm, 1, 1);
    // The playing state is written into the task directly, as no NVR answers in this test.
    t.m_nPlayState = kPlayPlaying, t.m_dwPlayTaskId = 9, t.m_byPlayType = 11, t.m_bySpeedStep = 60;
    // 09:30 lies inside the second record, so the position stands on recorded time.
    t.m_dwCurTime = day + 9 * 3600 + 30 * 60;
    TTvWallPlaybackEnv env;
    env.play.fnRecord = [&rec](uint8_t) -> INVRRecord* { return &rec; };
    env.play.fnTask = [&tasks](int i) { return &tasks[size_t(i)]; };
    // NVR time and the scale in UTC here, so that the picture does not depend on the zone.
    setenv("TZ", "UTC", 1);
    // The C library takes over the changed TZ with this call.
    tzset();
    env.play.fnMakeNvrTime = [](int y, int mo, int d, int h, int mi, int s, uint8_t) {
        return tvwalltest::Utc(y, mo, d, h, mi, s);
    };
    // The six numbers come out in the order that fnMakeNvrTime takes them: year, month, day, hour,
    // minute, second. The C library counts years from 1900 and months from 0, hence the two
    // corrections.
    env.play.fnSplitNvrTime = [](uint32_t v, uint8_t, int out[6]) {
        const std::time_t tt = v;
        std::tm tm{};
        gmtime_r(&tt, &tm);
        const int o[6] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
        std::memcpy(out, o, sizeof o);
    };
    // A fixed today, two days after the shown day, keeps the calendar in the picture the same on
    // each run.
    env.play.fnToday = [](int ymd[3]) { ymd[0] = 2026, ymd[1] = 8, ymd[2] = 12; };
    env.play.fnChnName = [](uint8_t, uint8_t, uint8_t) { return std::string("Yard"); };
    env.fnNvrName = [](uint8_t) { return std::string("Wall NVR"); };
    env.fnCameras = [](uint8_t) {
        return std::vector<TTvWallCamera>{{0, 1, 0, true, "Gate"}, {1, 1, 1, true, "Yard"}, {2, 1, 2, false, "Hall"}};
    };
    HWND hwnd = nullptr;
    auto* w = new CTvWallPlaybackWnd(env, 1, 0, [&hwnd] { hwnd = nullptr; });
    ASSERT_TRUE(w->Create(nullptr, "TvWallPlaybackWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    hwnd = w->GetHWND();
    SetWindowPos(hwnd, nullptr, 100, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ua::PumpMessages();
    // Task 0 was filled by hand and no progress reply comes in, so the window is told here to show
    // the position.
    w->Ctrl().UpdatePlayProgress(0);
    ua::PumpMessages();
    // At 100, 60 the window reaches to 1060 by 700 and so lies wholly on the screen.
    KeepPicture(hwnd, 960, 640, "playback_wnd.png");
    if (hwnd) DestroyWindow(hwnd);
    ua::PumpMessages();
}

// The playback window on the screen takes the operator's clicks: the NVR row folds and unfolds
// its cameras by its expander, a double click on a camera asks for its record days, and the
// play bar's buttons reach the NVR.
TEST(TvWallXvfb, PlaybackWindowTakesRealClicks) {
    corvane_test::XvfbServer xvfb;
    if (!StartScreen(&xvfb)) GTEST_SKIP() << "Xvfb could not start";
    tvwalltest::RecordingRecord rec;
    std::vector<TRecPlayTaskInfo> tasks(kTvWallPlayTasks);
    // The task has a day but no camera yet; the double click on a camera further down chooses one.
    tasks[0].m_nYear = 2026, tasks[0].m_nMonth = 8, tasks[0].m_nDay = 10;
    TTvWallPlaybackEnv env;
    env.play.fnRecord = [&rec](uint8_t) -> INVRRecord* { return &rec; };
    env.play.fnTask = [&tasks](int i) { return &tasks[size_t(i)]; };
    env.play.fnMakeNvrTime = [](int y, int mo, int d, int h, int mi, int s, uint8_t) {
        return tvwalltest::Utc(y, mo, d, h, mi, s);
    };
    env.play.fnSplitNvrTime = [](uint32_t v, uint8_t, int out[6]) {
        const std::time_t tt = v;
        std::tm tm{};
        gmtime_r(&tt, &tm);
        const int o[6] = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
        std::memcpy(out, o, sizeof o);
    };
    env.play.fnToday = [](int ymd[3]) { ymd[0] = 2026, ymd[1] = 8, ymd[2] = 12; };
    env.play.fnChnName = [](uint8_t, uint8_t, uint8_t) { return std::string("Yard"); };
    // With this off, the recorder holds just the month and day queries until the play button is
    // clicked, so the start at the end can be put down to that click.
    env.play.bAutoPlay = false;
    env.fnNvrName = [](uint8_t) { return std::string("Wall NVR"); };
    env.fnCameras = [](uint8_t) {
        // The order matters: the test takes the second child of the NVR row as Yard, whose channel
        // is 1.
        return std::vector<TTvWallCamera>{{0, 1, 0, true, "Gate"}, {1, 1, 1, true, "Yard"}};
    };
    HWND hwnd = nullptr;
    auto* w = new CTvWallPlaybackWnd(env, 1, 0, [&hwnd] { hwnd = nullptr; });
    ASSERT_TRUE(w->Create(nullptr, "TvWallPlaybackWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    hwnd = w->GetHWND();
    SetWindowPos(hwnd, nullptr, 100, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ua::PumpMessages();
    auto* list =
        static_cast<CPlaybackListUI*>(ua::FindControl(hwnd, "tvwall_camera_list")->GetInterface("PlaybackList"));
    ASSERT_NE(list, nullptr);
    // The tree belongs to the list; these plain pointers are good only while the window and its
    // nodes exist.
    TreeNode* nvr = list->GetRoot()->children[0].get();
    TreeNode* yard = nvr->children[1].get();

    // A click in the NVR row's expander folds its cameras, a second unfolds them.
    const SIZE zone = list->GetExpanderRect(nvr);
    const RECT row = nvr->element->GetPos();
    // The two members of zone are used as the left and right edge of the expander, measured from
    // the row's left side. With 4 and 20, for example, the click falls 12 to the right of it.
    const POINT expander{row.left + (zone.cx + zone.cy) / 2, (row.top + row.bottom) / 2};
    // The row has to start unfolded, or the two clicks below would show the opposite results.
    ASSERT_TRUE(nvr->expanded);
    ASSERT_TRUE(ua::ClickAt(hwnd, expander));
    EXPECT_FALSE(nvr->expanded);
    ASSERT_TRUE(ua::ClickAt(hwnd, expander));
    EXPECT_TRUE(nvr->expanded);

    ASSERT_TRUE(ua::DoubleClick(hwnd, yard->element));
    ASSERT_EQ(rec.Ops(), std::vector<std::string>{"month"});
    EXPECT_EQ(rec.calls[0].bytes[2], 1);              // the camera's channel
    // The answer is given by hand. Bit 9 is the 10th, the day chosen in the task, and so the query
    // for that day's records follows.
    w->Ctrl().OnMonthListReply(0, 2026, 8, 1u << 9);  // the 10th holds records
    ua::PumpMessages();
    EXPECT_EQ(rec.Ops(), (std::vector<std::string>{"month", "day"}));
    const uint32_t day = uint32_t(tvwalltest::Utc(2026, 8, 10));
    // One record from 01:00 to 02:00 is put into the task in place of the answer to the day query,
    // so that there is something to play.
    tasks[0].AddDayRecords(2026, 8, 10, std::array{tvwalltest::Rec(day + 3600, day + 7200)}.data(), 1, 1);
    // Cleared so that what is recorded next comes from the play button.
    rec.calls.clear();
    ASSERT_TRUE(ua::Click(hwnd, "tvwall_ctrl_play"));
    ASSERT_FALSE(rec.calls.empty());
    // Just the last request is compared, so others may come before the start.
    EXPECT_EQ(rec.calls.back().op, "start");

    if (hwnd) DestroyWindow(hwnd);
    ua::PumpMessages();
}

}  // namespace

// The wall body as the TV-wall page shows it: four and sixteen panes on the default grid with
// their labels, a selected pane with its handles, and a pane whose source NVR refused the
// wall NVR's login, blinking with the refusal's text.
TEST(TvWallXvfb, WallBody) {
    corvane_test::XvfbServer xvfb;
    if (!StartScreen(&xvfb)) GTEST_SKIP() << "Xvfb could not start";
    class Env : public tvwalltest::FakeEnv {
    public:
        // The same text is returned for each id, so the picture does not depend on the language
        // files for it.
        std::string TxtResource(uint32_t) override { return "Access right error (48006)."; }
    } env;
    const char* cameras[] = {"Gate", "Yard",   "Hall",  "Lobby",   "Stairs",   "Roof",  "Dock",  "Garage",
                             "Lift", "Office", "Store", "Canteen", "Car park", "Fence", "Entry", "Exit"};
    for (int i = 0; i < 16; ++i) {
        // The names are stored under device * 256 + channel: camera i is channel 0 of device i +
        // 1, so Gate has the key 256, and the outputs are channels 0 to 15 of device 200.
        env.enc[(i + 1) * 256] = cameras[i];
        env.dec[200 * 256 + i] = "Wall-" + std::to_string(i + 1);
        // Schemes 0 and 1 get the same 16 panes with empty rectangles, which puts them on the
        // default grid.
        for (int scheme : {0, 1}) env.Pane(scheme, i, uint8_t(i + 1), 0, 200, uint8_t(i), {0, 0, 0, 0});
    }
    // This style makes scheme 0 show four panes, although sixteen are stored for it.
    env.schemes[0].abyStyle[8] = 4;
    // The rectangles are left, top, width and height: the second pane of scheme 2 covers 470 to
    // 890 across and 60 to 340 down. It sits 40 lower than the first, so the picture shows free
    // placement and not a grid.
    env.Pane(2, 0, 1, 0, 200, 0, {20, 20, 420, 280});
    env.Pane(2, 1, 2, 0, 200, 1, {470, 60, 420, 280});
    env.Pane(2, 2, 3, 0, 200, 2, {20, 340, 420, 280});
    env.Pane(3, 0, 9, 0, 200, 0, {20, 20, 420, 280});
    env.Pane(3, 1, 2, 0, 200, 1, {470, 20, 420, 280});
    const uint32_t address = 0x0A00000A;
    // Ties the first pane of scheme 3 to a source NVR by its address; the login status further
    // down finds the pane by the same address.
    env.RemotePane(3, 0, address, "Depot NVR", "Gate");
    env.current = 0;

    tvwalltest::BodyWnd wnd(&env, 16, "bkcolor=\"#FF1E2630\"");
    ASSERT_TRUE(wnd.Open(60, 40, 1160, 720));
    HWND hwnd = wnd.GetHWND();
    auto* body = static_cast<CTVWallBodyUI*>(wnd.m_PaintManager.FindControl("TvwallBody"));
    // Checked before use, because a skin without the named body would give a null pointer.
    ASSERT_NE(body, nullptr);
    ua::PumpMessages();
    body->ShowScheme(tvwalltest::kNvr, 0, false);
    ua::PumpMessages();
    KeepPicture(hwnd, 1160, 720, "wall_4_panes.png");
    body->ShowScheme(tvwalltest::kNvr, 1, false);
    ua::PumpMessages();
    KeepPicture(hwnd, 1160, 720, "wall_16_panes.png");
    body->ShowScheme(tvwalltest::kNvr, 2, false);
    // The panes must have been laid out before the centre of one is asked for.
    ua::PumpMessages();
    POINT in{};
    ASSERT_TRUE(ua::ControlCenter(hwnd, body->GetItemAt(1), &in));
    // The centre comes in screen coordinates and the click takes client ones; left unconverted, it
    // would be off by the window's position on the screen.
    ScreenToClient(hwnd, &in);
    ASSERT_TRUE(ua::ClickAt(hwnd, in));
    ASSERT_EQ(body->m_pSelectedPane, body->GetItemAt(1));
    KeepPicture(hwnd, 1160, 720, "wall_selected_pane.png");
    body->ShowScheme(tvwalltest::kNvr, 3, false);
    // The high word names the wall NVR and the low word is the error code, 48006, the same number
    // that the text above carries.
    body->OnRemoteLoginStatus(address, (uint32_t(tvwalltest::kNvr) << 16) | 48006);
    corvane_test::WaitUntil(
        [&] {
            // The border changes while messages are handled, so the wait has to pump them itself.
            ua::PumpMessages();
            return body->GetItemAt(0)->GetBorderColor() != CTVWallBodyUI::kBorderNormal;
        },
        30000, 20);
    // The result of the wait is not used, so this check is what fails the test when the border
    // never changed in time.
    EXPECT_NE(body->GetItemAt(0)->GetBorderColor(), CTVWallBodyUI::kBorderNormal);
    KeepPicture(hwnd, 1160, 720, "wall_remote_blinking.png");
}
