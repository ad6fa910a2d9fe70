// The RTCP task's periodic reports: sent only while "TaskStart" is on, once per report period.
#include <gtest/gtest.h>
#include <poll.h>

#include "media/transport/net_debug.h"
#include "media/transport/tests/test_util.h"

using namespace mntest;

namespace {

// Counts the reports arriving at a loopback port within the given time, returning early once
// `enough` have come.
int CountArrivals(int fd, int ms, int enough = 1 << 30) {
    int n = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    u8 buf[2048];
    while (true) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
        if (left <= 0 || n >= enough) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) > 0 && recv(fd, buf, sizeof buf, 0) > 0 && (buf[1] == 200 || buf[1] == 201)) ++n;
    }
    return n;
}

TEST(RtcpTask, ReportsFollowTheSwitchAndThePeriod) {
    EXPECT_EQ(g_tMnSwitch.dwRtcpPeriodMs, 5000u);
    EXPECT_EQ(g_tMnSwitch.bRtcpTaskOn, 0);
    Library lib;
    ASSERT_TRUE(lib.ok);
    u16 dst = FreePortPair();
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = Loopback();
    a.sin_port = htons(static_cast<u16>(dst + 1));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    CVxvMediaSnd snd;
    ASSERT_EQ(snd.Create(100000, 2000000, 25, MEDIA_TYPE_H264), 0);
    ASSERT_EQ(snd.SetNetSndParam(SndParam(FreePortPair(), dst)), 0);

    // Off (the default): no report however long the task runs.
    EXPECT_EQ(CountArrivals(fd, 2500), 0);

    // On with the standard period: never more than one report in two and a half seconds.
    g_tMnSwitch.bRtcpTaskOn = 1;
    EXPECT_LE(CountArrivals(fd, 2500), 1);

    // A short period: reports keep coming.
    g_tMnSwitch.dwRtcpPeriodMs = 100;
    EXPECT_GE(CountArrivals(fd, 8000, 2), 2);
    g_tMnSwitch.bRtcpTaskOn = 0;
    g_tMnSwitch.dwRtcpPeriodMs = 5000;
    close(fd);
}

}  // namespace
