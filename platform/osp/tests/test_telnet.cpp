// The telnet debug shell, driven by Debian's telnet client through expect.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "platform/osp/tests/peer_process.h"
#include "platform/osp/tests/osp_test_support.h"
#include "testing/support/test_support.h"

using namespace osptest;

namespace {
std::string SourceDir() {
    const char* s = getenv("CORVANE_SOURCE_DIR");
    return s ? s : ".";
}
bool Have(const char* p) { return access(p, X_OK) == 0; }
}  // namespace

TEST(OspTelnet, LoginCommandHelpAndBye) {
    if (!Have("/usr/bin/expect") || !Have("/usr/bin/telnet")) GTEST_SKIP() << "expect and telnet are needed";
    ChildProcess peer;
    ASSERT_TRUE(peer.Start({BinDir() + "/osp_peer"},
                           {"CORVANE_OSP_TELNET_USER=operator", "CORVANE_OSP_TELNET_PASSWORD=shell-pass-7"}));
    std::string port = peer.ReadTagged("TELNET ");
    ASSERT_FALSE(port.empty());
    ASSERT_NE(port, "0");
    std::string cmd =
        "/usr/bin/expect " + SourceDir() + "/platform/osp/tests/telnet_session.exp " + port + " operator shell-pass-7";
    int rc = system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
}

// The platform's own debug commands are commands of the shell.
TEST(OspTelnet, PlatformDebugCommands) {
    if (!Have("/usr/bin/expect") || !Have("/usr/bin/telnet")) GTEST_SKIP() << "expect and telnet are needed";
    corvane_test::CTempDir dir("osp_shell");
    const std::string text = dir.File("cat.txt");
    { std::ofstream(text) << "cat line one\n"; }
    ChildProcess peer;
    ASSERT_TRUE(peer.Start({BinDir() + "/osp_peer"},
                           {"CORVANE_OSP_TELNET_USER=operator", "CORVANE_OSP_TELNET_PASSWORD=shell-pass-7"}));
    std::string port = peer.ReadTagged("TELNET ");
    ASSERT_FALSE(port.empty());
    ASSERT_NE(port, "0");
    std::string cmd = "/usr/bin/expect " + SourceDir() + "/platform/osp/tests/telnet_debug_cmds.exp " + port +
                      " operator shell-pass-7 " + text + " " + dir.Path().string();
    int rc = system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    EXPECT_TRUE(std::filesystem::exists(dir / "shell.log"));
}

TEST(OspTelnet, NoAccountNoShell) {
    ChildProcess peer;
    ASSERT_TRUE(peer.Start({BinDir() + "/osp_peer"}, {"CORVANE_OSP_TELNET_USER=", "CORVANE_OSP_TELNET_PASSWORD="}));
    EXPECT_EQ(peer.ReadTagged("TELNET "), "0");
}
