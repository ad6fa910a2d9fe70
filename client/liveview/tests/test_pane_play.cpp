#include <gtest/gtest.h>

#include "client/liveview/monitor_wnd_pane_play.h"

namespace {

TEST(PanePlay, SnapshotFileNameReplacesForbiddenCharacters) {
    struct tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    time_t now = mktime(&t);
    EXPECT_EQ(CMonitorWndPanePlay::SnapshotFileName("cam/1:a", now), "cam_1_a_20260105070809.jpg");
    EXPECT_EQ(CMonitorWndPanePlay::SnapshotFileName("a\\b*c?d\"e<f>g|h", now), "a_b_c_d_e_f_g_h_20260105070809.jpg");
    EXPECT_EQ(CMonitorWndPanePlay::SnapshotFileName("..", now), ".._20260105070809.jpg");
}

TEST(PanePlay, NoSnapshotWhileNotPlaying) {
    CMonitorWndPanePlay play(0, nullptr);
    std::string folder = "/tmp";
    EXPECT_FALSE(play.SnapshotToFolder(&folder, "cam", 0));
    EXPECT_EQ(folder, "/tmp");
}

}  // namespace
