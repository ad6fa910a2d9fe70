// The record scale on an Xvfb screen through the SDL2 back end: a day of recordings with an
// alarm and a tag, the play marker in its picture, dragged with the mouse, and the wheel's
// zoom to four hours with its "hh:mm" labels. The pictures (screens/record_scale_day.png,
// screens/record_scale_hours.png are such pictures, looked at by eye) are written beside the
// programs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/summary/summary_rec_scale_ui.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "testing/support/screen_shot.h"
#include "testing/support/window_skins.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

class ScaleWnd : public uikittest::TestWnd {
public:
    ScaleWnd()
        : TestWnd(
              "<Window size=\"1000,40\"><VerticalLayout bkcolor=\"#FFF3F5F8\"><VerticalLayout height=\"28\">"
              "<SummaryRecPlayScale name=\"video_summary_recscale_ctrl\" height=\"28\" bkcolor=\"#FF131419\" />"
              "<PlaybackSummaryBar name=\"video_summary_progress_bar\" float=\"true\" pos=\"24,4,36,23\" "
              "normalimage=\"res='328' restype='png'\" hotimage=\"res='328' restype='png'\" "
              "pushedimage=\"res='328' restype='png'\" />"
              "</VerticalLayout><Control /></VerticalLayout></Window>") {}
    CControlUI* CreateControl(const char* cls) override {
        if (CControlUI* c = CreateSummaryRecScaleControl(cls)) return c;
        return TestWnd::CreateControl(cls);
    }
};

uint32_t At(const cw::Image& img, int x, int y) { return img.pixels[size_t(y) * img.width + x] | 0xFF000000; }

TEST(RecScaleXvfb, ADayOfRecordsShowsWithItsMarkerWhichTheMouseDrags) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("summary_scale_xvfb_" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    const std::filesystem::path out = std::filesystem::path(bin) / "summary_screens";
    std::filesystem::create_directories(out);

    ScaleWnd wnd;
    ASSERT_TRUE(wnd.Open(100, 100, 1000, 40));
    ua::PumpMessages();
    auto* scale = dynamic_cast<CSummaryRecPlayScaleUI*>(ua::FindControl(wnd.GetHWND(), "video_summary_recscale_ctrl"));
    ASSERT_NE(scale, nullptr);
    // The recording of a day: 01:00 to 09:30 with an alarm from 06:00 to 07:00 and a tag at
    // 03:00, and 13:00 to 21:00; the task's range cuts it from 02:00 to 20:00.
    const uint32_t day = MakeLocalDate(2026, 12, 31);
    TPlaybackPlayerInfo pane;
    TNvrRecItem recs[2];
    recs[0].dwStart = day + 3600, recs[0].dwEnd = day + 34200;
    recs[1].dwStart = day + 46800, recs[1].dwEnd = day + 75600;
    pane.AddDayRecords(2026, 12, 31, recs, 2, 1);
    TNvrRecEvent alarm;
    alarm.m_dwStartTime = day + 21600, alarm.m_dwEndTime = day + 25200;
    pane.AddDayEvents(2026, 12, 31, &alarm, 1, 1);
    TRecTagInfo tag;
    SetTagTime(&tag, day + 10800);
    pane.AddDayTags(2026, 12, 31, &tag, 1, 1);
    scale->SetSource(TSummaryRecScaleSource{&pane, [day] { return std::make_pair(day + 7200, day + 72000); }});
    scale->SetSummaryScaleStart(day);
    scale->SetPlayTime(day + 28800, false);  // 08:00
    ua::PumpMessages();

    cw::Image shot;
    ASSERT_TRUE(corvane_test::WindowOnScreen(wnd.GetHWND(), &shot, temp.string()));
    const int xOf8 = 30 + 8 * 3600 * 970 / 86400;
    EXPECT_EQ(At(shot, 30 + 5 * 3600 * 970 / 86400, 4), CSummaryRecPlayScaleUI::kRecordColour);
    EXPECT_EQ(At(shot, 30 + 13 * 3600 * 970 / 86400 / 2, 4), CSummaryRecPlayScaleUI::kEventColour);
    EXPECT_EQ(At(shot, 30 + 60, 4), CSummaryRecPlayScaleUI::kBandColour);  // 01:29: cut by the range
    // The marker's white stem at its centre, under its blue head.
    EXPECT_EQ(At(shot, xOf8, 24) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(cw::WritePng(shot, (out / "record_scale_day.png").string()));

    // The marker dragged to 12:00 names that time; a turn of the wheel zooms to four hours
    // about it.
    ASSERT_TRUE(ua::Drag(wnd.GetHWND(), POINT{xOf8, 20}, POINT{30 + 485, 20}));
    EXPECT_NEAR(double(scale->GetBarTime()), double(day + 43200), 90.0);
    ASSERT_TRUE(ua::Wheel(wnd.GetHWND(), "video_summary_recscale_ctrl", 120));
    EXPECT_EQ(scale->Zoom(), 2);
    EXPECT_NEAR(double(scale->GetBarTime()), double(day + 43200), 90.0);
    ASSERT_TRUE(corvane_test::WindowOnScreen(wnd.GetHWND(), &shot, temp.string()));
    EXPECT_EQ(At(shot, 30 + 485, 24) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(cw::WritePng(shot, (out / "record_scale_hours.png").string()));

    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
}

}  // namespace
