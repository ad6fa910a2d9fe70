// The transport's debug commands reached through the telnet shell by Debian's telnet client,
// driven with expect.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "media/transport/tests/test_util.h"
#include "platform/osp/osp.h"

using namespace mntest;

// Opens one sender and one receiver on a running OSP shell, then runs an expect script against the
// shell's port, so that the commands have live objects to report on. The verdict is the script's
// exit code, followed by a check on the sender's own parameters.
TEST(MedianetTelnet, CommandsAnswerThroughTheShell) {
    if (access("/usr/bin/expect", X_OK) != 0 || access("/usr/bin/telnet", X_OK) != 0)
        GTEST_SKIP() << "expect and telnet are needed";
    // The script gets the same two values as arguments further down, so both places must change
    // together.
    setenv("CORVANE_OSP_TELNET_USER", "operator", 1);
    setenv("CORVANE_OSP_TELNET_PASSWORD", "medianet-shell-3", 1);
    ASSERT_TRUE(OspInit(1, 0, "medianet_telnet"));
    u16 port = 0;
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return (port = OspTelnetPort()) != 0; }, 30000));
    Library lib;
    ASSERT_TRUE(lib.ok);
    CVxvMediaSnd snd;
    ASSERT_EQ(snd.Create(100000, 2000000, 25, MEDIA_TYPE_H264), 0);
    ASSERT_EQ(snd.SetNetSndParam(SndParam(FreePortPair(), 30400)), 0);
    Collector got;
    CVxvMediaRcv rcv;
    ASSERT_EQ(rcv.Create(100000, &Collector::Proc, got.Ctx(), 0), 0);
    // Without CORVANE_SOURCE_DIR the script path is relative, and the test must then run from the
    // source root.
    const char* src = getenv("CORVANE_SOURCE_DIR");
    std::string cmd = std::string("/usr/bin/expect ") + (src ? src : ".") +
                      "/media/transport/tests/medianet_shell.exp " + std::to_string(port) +
                      " operator medianet-shell-3";
    int rc = system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    TNetSndParam t{};
    snd.GetNetSndParam(&t);
    EXPECT_EQ(t.m_byNum, 1);
}
