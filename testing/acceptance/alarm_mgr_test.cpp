// The NVR's alarm settings from the device tree: the NVR's menu opens the alarm window on the
// motion detection of the first camera as the NVR holds it; the operator ticks one more
// alarm output of Monday's first time slot and saves. One setting goes to the NVR, the one
// it held with that output's bit added, and the window opened again shows the tick.
// The alarm history's play icon plays the NVR's recording of that alarm's camera around the
// alarm's time, and the play window's close button stops it; after the NVR dropped the session
// with the alarm's month query unanswered, the alarm is played again. A camera is put on a TV-wall
// output by its slot's combo; select all sends every NVR action of the slot in use; a linked
// camera's switch-to-live and caption boxes reach the NVR.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// The NVR menu's alarm entry beside the point of the right click; in the window centred over
// the main window: output 3 of the first time slot, the save and the close button.
inline constexpr int kMenuAlarmDx = 85, kMenuAlarmY = 177;
inline const TRect kWindowArea{500, 300, 600, 300};
inline constexpr int kOutput3X = 1006, kOutput3Y = 410;
inline const TRect kOutput3Box{kOutput3X - 10, kOutput3Y - 10, 20, 20};
inline constexpr int kSaveX = 1383, kSaveY = 879;
inline constexpr int kCloseX = 1423, kCloseY = 197;

constexpr size_t kRecLen = 1040, kLinkLen = 1029, kSlots = 28, kBodyLen = 29992;

// What the simulated NVR holds for motion detection of camera 1 before anything is saved:
// the window's own request record with the weekly mode, and a weekly record in which the
// first slot of every day runs all day with the buzzer, output 1 and camera 1 recording.
std::vector<uint8_t> SeededSetting(const std::vector<uint8_t>& request) {
    std::vector<uint8_t> body = request;
    body.resize(kBodyLen, 0);
    body[10] = 2;
    for (size_t day = 0; day < 7; ++day) {
        uint8_t* h = &body[kRecLen + day * 4 * kLinkLen];
        h[0] = 4, h[2] = 1, h[4] = 1, h[5] = 1, h[7] = 1;
        uint8_t* t = &body[kRecLen + kSlots * kLinkLen + day * 4 * 5];
        t[2] = 23, t[3] = 59, t[4] = 1;
    }
    return body;
}

// Opens the alarm window from the NVR's menu; false with the failed step in `why`.
bool OpenAlarmWindow(CDeskSession& s, const std::string& log, size_t reads, std::string* why) {
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kTreeX, kTreeNvrY, 3);
    if (!corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kTreeArea) > 0.01; }, 30000, 50)) {
        *why = "the NVR's menu does not open";
        return false;
    }
    s.Screen().Click(kTreeX + kMenuAlarmDx, kMenuAlarmY);
    if (!corvane_test::WaitUntil(
            [&] {
                return corvane_test::ReadSimRequestLog(log).size() > reads &&
                       s.Screen().Shot().Changed(before, kWindowArea) > 0.3;
            },
            30000, 50)) {
        *why = "the alarm window does not show";
        return false;
    }
    return true;
}

// The client against the simulator, logged in, its tree filled and the alarm window open.
bool StartWithAlarmWindow(CDeskSession& s, const TSimSpec& sim, const std::string& log, std::string* why) {
    if (!s.Start(sim) || !s.LogIn()) {
        *why = "the client does not start and log in";
        return false;
    }
    if (!s.WaitTreeFilled()) {
        *why = "the device tree shows no cameras";
        return false;
    }
    return OpenAlarmWindow(s, log, 0, why);
}

// Clicks Save and waits for the alarm-handling setting it sends; the bodies sent so far, empty
// when none more came.
std::vector<corvane_test::TLoggedRequest> SaveAlarmHandling(CDeskSession& s, const std::string& log) {
    const size_t before = corvane_test::SimRequestsOf(log, NC_NVR20_SET_SRVALARM_HANDLE_REQ).size();
    s.Screen().Click(kSaveX, kSaveY);
    if (!corvane_test::WaitUntil(
            [&] { return corvane_test::SimRequestsOf(log, NC_NVR20_SET_SRVALARM_HANDLE_REQ).size() > before; }, 30000,
            50))
        return {};
    return corvane_test::SimRequestsOf(log, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
}

TEST(AlarmManager, OneMoreOutputTickedIsSavedAsTheNvrsSettingWithThatBit) {
    corvane_test::CTempDir dir("acc_alarm_mgr");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    std::string why;
    ASSERT_TRUE(StartWithAlarmWindow(s, sim, log, &why)) << why;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR20_GET_SRVALARM_HANDLE_REQ).empty(); }, 30000, 50));
    const auto reads = corvane_test::SimRequestsOf(log, NC_NVR20_GET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(reads[0].body.size(), kRecLen);
    EXPECT_EQ(reads[0].body[8], 1) << "not the first camera's setting";
    s.Keep("alarm_mgr_opened");

    const TShot opened = s.Screen().Shot();
    s.Screen().Click(kOutput3X, kOutput3Y);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kOutput3Box) > 0.05; }, 30000, 20))
        << "output 3 does not show ticked";
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR20_SET_SRVALARM_HANDLE_REQ).empty(); }, 30000, 50))
        << "the setting did not reach the NVR";
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].body.size(), kBodyLen);
    std::vector<uint8_t> expected = SeededSetting(reads[0].body);
    expected[kRecLen + 2] = 0x05;  // Monday's first slot: outputs 1 and 3
    EXPECT_EQ(sets[0].body, expected);
    s.Keep("alarm_mgr_saved");

    // Closed and opened again, the window shows what the NVR now holds.
    s.Screen().Click(kCloseX, kCloseY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kWindowArea) > 0.3; }, 30000, 50))
        << "the alarm window does not close";
    ASSERT_TRUE(OpenAlarmWindow(s, log, corvane_test::ReadSimRequestLog(log).size(), &why)) << why;
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kOutput3Box) > 0.05; }, 30000, 20))
        << "the reopened window does not show output 3 ticked";
    s.Keep("alarm_mgr_reopened");
}

// The history pane: its tab, the search and the play icon of the first row; the record play
// window over the alarm window: its picture and its close button.
inline constexpr int kHistoryTabX = 1125, kHistoryTabY = 223, kSearchX = 1191, kSearchY = 292;
inline constexpr int kFirstPlayIconX = 1332, kFirstPlayIconY = 373;
inline const TRect kFirstRow{500, 365, 900, 16};
inline const TRect kPlayPicture{800, 350, 520, 330};
inline constexpr int kPlayCloseX = 1353, kPlayCloseY = 297, kPlaySnapX = 885, kPlaySnapY = 757;

// Files of the folder whose names end in `ending`.
int FilesEndingIn(const std::string& folder, const std::string& ending) {
    std::error_code ec;
    int n = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = f.path().filename().string();
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) n++;
    }
    return n;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Four hours recorded up to `now`, one recording a minute; three past alarms of camera 1 from
// `alarmStart` on, a minute apart; every request logged to `log`.
TSimSpec AlarmHistorySim(const std::string& log, uint32_t now, uint32_t alarmStart) {
    TSimSpec sim;
    sim.records = {"240:" + std::to_string(now - 14400)};
    sim.args = {"--request-log", log, "--alarms", "history:3:0:1:" + std::to_string(alarmStart)};
    return sim;
}

// The history's tab and its search: true once its first row shows an alarm.
bool ListHistory(CDeskSession& s) {
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kHistoryTabX, kHistoryTabY);
    s.Screen().Click(kSearchX, kSearchY);
    return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kFirstRow) > 0.02; }, 30000, 50);
}

TEST(AlarmManager, TheHistorysPlayIconPlaysTheNvrsRecordingOfTheAlarmsCamera) {
    corvane_test::CTempDir dir("acc_alarm_rec_play");
    const std::string log = dir.File("requests.log");
    // Four hours recorded, one recording a minute; three past alarms of camera 1 from an hour
    // ago, a minute apart.
    const uint32_t now = uint32_t(time(nullptr)) / 60 * 60, alarmStart = now - 3600;
    CDeskSession s;
    std::string why;
    ASSERT_TRUE(StartWithAlarmWindow(s, AlarmHistorySim(log, now, alarmStart), log, &why)) << why;

    ASSERT_TRUE(ListHistory(s)) << "the history lists no alarm";
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kFirstPlayIconX, kFirstPlayIconY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).empty(); }, 30000, 100))
        << "the NVR was not asked to play the alarm's recording";
    // The month of camera 1 was asked, then its recordings from 33 s before the alarm.
    const auto months = corvane_test::SimRequestsOf(log, NC_NVR30_GET_RECMONTHLIST_REQ);
    ASSERT_EQ(months.size(), 1u);
    const auto starts = corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_GE(starts[0].body.size(), 42u);
    EXPECT_EQ(starts[0].body[6], 1) << "not camera 1";
    EXPECT_EQ(Le32(starts[0].body, 38), alarmStart - 33);
    // The history's text behind the play window has colours enough to pass for video: the
    // picture counts once it is no longer the list (a loaded machine shows the window late).
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot shot = s.Screen().Shot();
            return shot.Changed(before, kPlayPicture) > 0.3 && ShowsVideo(shot, kPlayPicture);
        },
        30000, 100))
        << "the play window shows no recorded video";
    const TShot playing = s.Screen().Shot();
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(playing, kPlayPicture) > 0.01; }, 30000, 100))
        << "the recorded picture does not move";
    s.Keep("alarm_rec_play");

    // The snapshot button keeps the recorded picture in the pictures folder and shows the
    // operator that folder.
    const std::string pictures = s.HomeDir() + "/Pictures/NVRSnapshot";
    s.Screen().Click(kPlaySnapX, kPlaySnapY);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return FilesEndingIn(pictures, ".jpg") == 1; }, 30000, 100))
        << "no snapshot in the user's pictures folder";
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.DesktopOpened().find(pictures) != std::string::npos; }, 30000, 100))
        << "the snapshot's folder is not shown; the desktop was asked for: " << s.DesktopOpened();

    // The close button stops the play task, once.
    s.Screen().Click(kPlayCloseX, kPlayCloseY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_STOP_PLAYREC_REQ).empty(); }, 30000, 100))
        << "closing the play window did not stop the play task";
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(playing, kPlayPicture) > 0.3; }, 30000, 50))
        << "the play window does not close";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR30_STOP_PLAYREC_REQ).size(), 1u);
}

// The history lists its alarms and the first row's play icon is clicked; false when no alarm
// shows or the NVR is not asked for a month of recordings after `months` earlier ones.
bool PlayFirstHistoryAlarm(CDeskSession& s, const std::string& log, size_t months) {
    if (!ListHistory(s)) return false;
    s.Screen().Click(kFirstPlayIconX, kFirstPlayIconY);
    return corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR30_GET_RECMONTHLIST_REQ).size() > months; }, 30000, 100);
}

// The NVR drops the session while the alarm's month query is unanswered: once it is back, the
// alarm window opened again plays the alarm's recording, asking the NVR for its month anew.
TEST(AlarmManager, AnAlarmsRecordingIsAskedForAgainAfterTheNvrDroppedAnUnansweredQuery) {
    corvane_test::CTempDir dir("acc_alarm_rec_drop");
    const std::string log = dir.File("requests.log");
    const uint32_t now = uint32_t(time(nullptr)) / 60 * 60, alarmStart = now - 3600;
    CDeskSession s;
    std::string why;
    ASSERT_TRUE(StartWithAlarmWindow(s, AlarmHistorySim(log, now, alarmStart), log, &why)) << why;
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(),
                                       "fault " + std::to_string(NC_NVR30_GET_RECMONTHLIST_REQ) + " silent 1"),
              "ok");
    ASSERT_TRUE(PlayFirstHistoryAlarm(s, log, 0)) << "the NVR was not asked for the alarm's month";
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "reset"), "ok");
    ASSERT_TRUE(s.Sim().WaitClients(1, 60000)) << "the client does not connect again to the NVR";
    s.Keep("alarm_rec_drop_back");
    // The alarm window went with the NVR's session.
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const size_t reads = corvane_test::ReadSimRequestLog(log).size();
            return OpenAlarmWindow(s, log, reads, &why);
        },
        60000, 500))
        << why;
    EXPECT_TRUE(PlayFirstHistoryAlarm(s, log, 1)) << "after the drop the alarm's recording is not asked for";
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR30_START_PLAYREC_REQ).empty(); }, 30000, 100))
        << "the NVR was not asked to play the alarm's recording";
    s.Keep("alarm_rec_drop_played");
}

// On the video-loss page: the alarm type combo, the linked-device combo, the camera panel's
// record box and the button that copies the linked camera's actions.
inline constexpr int kTypeComboX = 1319, kTypeComboY = 222, kLinkComboX = 761, kLinkComboY = 328;
inline constexpr int kVlRecordX = 727, kVlRecordY = 405, kVlCopyActionsX = 925, kVlCopyActionsY = 815;
inline const TRect kVlPanelArea{700, 340, 600, 60};
// The video-loss record: its linkage after the source, 128 device entries of 8 bytes after
// the actions, outputs and count; an entry's action word after its device and channel.
constexpr size_t kVlLinkAt = 11, kLinkDevsAt = 5, kDevLen = 8, kDevActionAt = 2;

int VlDevActions(const std::vector<uint8_t>& body, uint8_t dev) {
    for (size_t i = 0; i < 128; ++i) {
        const size_t at = kVlLinkAt + kLinkDevsAt + i * kDevLen;
        if (at + kDevLen <= body.size() && body[at] == dev)
            return body[at + kDevActionAt] | body[at + kDevActionAt + 1] << 8;
    }
    return -1;
}

// Video loss of the first camera: the second camera linked to record, its actions copied to
// every camera; the save gives the first camera's setting both cameras recording.
TEST(AlarmManager, AVideoLossLinkedCamerasActionsAreCopiedToEveryCamera) {
    corvane_test::CTempDir dir("acc_alarm_vl_copy");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    std::string why;
    ASSERT_TRUE(StartWithAlarmWindow(s, sim, log, &why)) << why;
    const TShot motion = s.Screen().Shot();
    s.Screen().Click(kTypeComboX, kTypeComboY);
    s.Screen().Key("Down");
    s.Screen().Key("Down");
    s.Screen().Key("Return");
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(motion, kVlPanelArea) > 0.05; }, 30000, 50))
        << "the video-loss page does not show";
    const TShot nvr = s.Screen().Shot();
    s.Screen().Click(kLinkComboX, kLinkComboY);
    s.Screen().Key("Down");
    s.Screen().Key("Down");
    s.Screen().Key("Return");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(nvr, kVlPanelArea) > 0.05; }, 30000, 50))
        << "the camera panel does not show";
    const TShot camera = s.Screen().Shot();
    const TRect recordBox{kVlRecordX - 10, kVlRecordY - 10, 20, 20};
    s.Screen().Click(kVlRecordX, kVlRecordY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(camera, recordBox) > 0.05; }, 30000, 20))
        << "the record box does not show ticked";
    s.Screen().Click(kVlCopyActionsX, kVlCopyActionsY);
    s.Keep("alarm_vl_copied");
    const size_t before = corvane_test::SimRequestsOf(log, NC_NVR20_SET_SRVALARM_HANDLE_REQ).size();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR20_SET_SRVALARM_HANDLE_REQ).size() > before; }, 30000, 50))
        << "the setting did not reach the NVR";
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR20_SET_SRVALARM_HANDLE_REQ);
    ASSERT_EQ(sets.size(), before + 1);
    const std::vector<uint8_t>& body = sets.back().body;
    ASSERT_EQ(body.size(), kRecLen);
    EXPECT_EQ(body[8], 1) << "not the first camera's setting";
    EXPECT_EQ(VlDevActions(body, 2) & 0x01, 0x01) << "the second camera does not record";
    EXPECT_EQ(VlDevActions(body, 1), VlDevActions(body, 2)) << "the copy did not reach the first camera";
}

// On the motion page: the linked-device combo, the camera panel and slot 1's TV-wall combo.
inline constexpr int kMdLinkComboX = 762, kMdLinkComboY = 356, kTvWall1X = 900, kTvWall1Y = 457;
inline const TRect kMdPanelArea{700, 370, 560, 120};

TEST(AlarmManager, ACameraIsPutOnTheTvWallsSecondOutputInItsFirstSlot) {
    corvane_test::CTempDir dir("acc_alarm_tvwall");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log, "--decoder", "200:Wall:online:127.0.0.1:4"};
    CDeskSession s;
    std::string why;
    ASSERT_TRUE(StartWithAlarmWindow(s, sim, log, &why)) << why;
    const TShot nvr = s.Screen().Shot();
    s.Screen().Click(kMdLinkComboX, kMdLinkComboY);
    s.Screen().Key("Down");
    s.Screen().Key("Return");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(nvr, kMdPanelArea) > 0.05; }, 30000, 50))
        << "the camera panel does not show";
    const TShot camera = s.Screen().Shot();
    s.Screen().Click(kTvWall1X, kTvWall1Y);
    s.Screen().Key("Down");
    s.Screen().Key("Down");
    s.Screen().Key("Return");
    const TRect combo{kTvWall1X - 60, kTvWall1Y - 10, 120, 20};
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(camera, combo) > 0.02; }, 30000, 50))
        << "the TV-wall combo shows no output";
    s.Keep("alarm_tvwall_chosen");
    const auto sets = SaveAlarmHandling(s, log);
    ASSERT_FALSE(sets.empty()) << "the setting did not reach the NVR";
    const std::vector<uint8_t>& body = sets.back().body;
    ASSERT_EQ(body.size(), kBodyLen);
    // Monday's first slot: camera 1's entry records and shows on decoder 200's second output.
    const uint8_t* entry = &body[kRecLen + kLinkDevsAt];
    EXPECT_EQ(entry[0], 1);
    EXPECT_EQ(entry[kDevActionAt] | entry[kDevActionAt + 1] << 8, 0x101);
    EXPECT_EQ(entry[4], 200);
    EXPECT_EQ(entry[6], 1);
}

// The motion page's select-all box beside the linked-device combo.
inline constexpr int kMdSelectAllX = 920, kMdSelectAllY = 354;

TEST(AlarmManager, SelectAllSendsEveryNvrActionOfTheSlotInUse) {
    corvane_test::CTempDir dir("acc_alarm_select_all");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    std::string why;
    ASSERT_TRUE(StartWithAlarmWindow(s, sim, log, &why)) << why;
    const TShot before = s.Screen().Shot();
    s.Screen().Click(kMdSelectAllX, kMdSelectAllY);
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, kMdPanelArea) > 0.005; }, 30000, 50))
        << "the NVR's boxes do not change";
    s.Keep("alarm_select_all");
    const auto sets = SaveAlarmHandling(s, log);
    ASSERT_FALSE(sets.empty()) << "the setting did not reach the NVR";
    const std::vector<uint8_t>& body = sets.back().body;
    ASSERT_EQ(body.size(), kBodyLen);
    // Monday's first slot: buzzer and e-mail, and outputs 1 to 10; the second slot, not in use,
    // keeps what it had.
    const uint8_t* first = &body[kRecLen];
    EXPECT_EQ(first[0] & 0x24, 0x24);
    EXPECT_EQ(first[2] | first[3] << 8, 0x3FF);
    EXPECT_EQ(body[kRecLen + kLinkLen], 0);
}

// Slot 1's switch-to-live and caption boxes of the linked camera, on the first line of the
// slot's camera actions.
inline constexpr int kSwitchLive1X = 880, kCaption1X = 1048, kCameraLine1Y = 431;

TEST(AlarmManager, ALinkedCameraSwitchesToLiveViewAndShowsItsCaptionInTheFirstSlot) {
    corvane_test::CTempDir dir("acc_alarm_live_caption");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.args = {"--request-log", log};
    CDeskSession s;
    std::string why;
    ASSERT_TRUE(StartWithAlarmWindow(s, sim, log, &why)) << why;
    const TShot nvr = s.Screen().Shot();
    s.Screen().Click(kMdLinkComboX, kMdLinkComboY);
    s.Screen().Key("Down");
    s.Screen().Key("Return");
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(nvr, kMdPanelArea) > 0.05; }, 30000, 50))
        << "the camera panel does not show";
    for (const int x : {kSwitchLive1X, kCaption1X}) {
        const TShot before = s.Screen().Shot();
        const TRect box{x - 10, kCameraLine1Y - 10, 20, 20};
        s.Screen().Click(x, kCameraLine1Y);
        ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, box) > 0.05; }, 30000, 20))
            << "the box at " << x << " does not show ticked";
    }
    s.Keep("alarm_live_caption");
    const auto sets = SaveAlarmHandling(s, log);
    ASSERT_FALSE(sets.empty()) << "the setting did not reach the NVR";
    const std::vector<uint8_t>& body = sets.back().body;
    ASSERT_EQ(body.size(), kBodyLen);
    // Monday's first slot: camera 1 records as it did, and now switches to live view (4) and
    // shows its caption (8).
    const uint8_t* entry = &body[kRecLen + kLinkDevsAt];
    EXPECT_EQ(entry[0], 1);
    EXPECT_EQ(entry[kDevActionAt] | entry[kDevActionAt + 1] << 8, 0x0D);
}

// The source combo of the motion page, its text, and the buzzer boxes of the first two slots.
inline constexpr int kSourceComboX = 753, kSourceComboY = 292;
inline const TRect kSourceText{662, 287, 120, 12};
inline const TRect kBuzzer1Box{716, 404, 16, 16}, kBuzzer2Box{716, 432, 16, 16};

// Share of the pixels of `a` that differ from those of `b` (a rectangle of the same size) in
// one picture.
double Differs(const TShot& shot, const TRect& a, const TRect& b) {
    int n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) n += shot.At(a.x + x, a.y + y) != shot.At(b.x + x, b.y + y);
    return double(n) / double(a.w * a.h);
}

// The first camera an encoder of two channels, as `make run`'s NVR has it: the window opens
// on its first channel and stays there once the setting has come; its second channel is the
// same source (nothing more is read), and the first is picked back from it.
TEST(AlarmManager, TheFirstCamerasTwoChannelsAreOneSourceAndTheWindowOpensOnTheFirst) {
    corvane_test::CTempDir dir("acc_alarm_two_channels");
    const std::string log = dir.File("requests.log");
    TSimSpec sim;
    sim.devices[0] = "1:Entrance:online:127.0.0.1:2";
    sim.args = {"--request-log", log};
    CDeskSession s;
    std::string why;
    ASSERT_TRUE(StartWithAlarmWindow(s, sim, log, &why)) << why;
    // The seeded setting of camera 1 shows: Monday's first slot sounds the buzzer.
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return Differs(s.Screen().Shot(), kBuzzer1Box, kBuzzer2Box) > 0.05; }, 30000, 50))
        << "the first camera's setting does not show";
    const TShot opened = s.Screen().Shot();
    s.Keep("alarm_two_channels_opened");
    s.Screen().Click(kSourceComboX, kSourceComboY);
    s.Screen().Key("Down");
    s.Screen().Key("Return");
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kSourceText) > 0.01; }, 30000, 50))
        << "the source list does not move to the next item";
    s.Keep("alarm_two_channels_second");
    s.Screen().Click(kSourceComboX, kSourceComboY);
    s.Screen().Key("Up");
    s.Screen().Key("Return");
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(opened, kSourceText) < 0.002; }, 30000, 50))
        << "the first channel is not shown again";
    // Every setting read was camera 1's: the next item was its second channel, not camera 2.
    const auto reads = corvane_test::SimRequestsOf(log, NC_NVR20_GET_SRVALARM_HANDLE_REQ);
    ASSERT_FALSE(reads.empty());
    for (const auto& r : reads) EXPECT_EQ(r.body[8], 1) << "a setting of another camera was read";
}

}  // namespace
}  // namespace acceptance
