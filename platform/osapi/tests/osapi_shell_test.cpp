// The debug shell of the small OS layer: no account, no shell; a login with the configured
// account; only registered commands run.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/osapi/osapi.h"
#include "platform/osapi/osapi_internal.h"

namespace {

std::atomic<int> g_calls{0};
std::atomic<intptr_t> g_arg{0};

void Probe(intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    g_arg = a;
    ++g_calls;
}

std::string ReadUntil(int fd, const std::string& want) {
    std::string got;
    char buf[512];
    pollfd p{fd, POLLIN, 0};
    while (got.find(want) == std::string::npos && poll(&p, 1, 3000) > 0) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, size_t(n));
    }
    return got;
}

void SendLine(int fd, const std::string& s) {
    std::string line = s + "\r\n";
    (void)!send(fd, line.data(), line.size(), MSG_NOSIGNAL);
}

}  // namespace

TEST(OsApiShell, NoAccountMeansNoShell) {
    unsetenv("CORVANE_OSAPI_TELNET_USER");
    unsetenv("CORVANE_OSAPI_TELNET_PASSWORD");
    ASSERT_EQ(1, OsApi_Init(0, 0));
    EXPECT_EQ(0, OsApi_Init(0, 0));  // once per process
    EXPECT_EQ(0, OsApi_ShellPort());
    OsApi_Quit();
}

TEST(OsApiShell, LoginAndRegisteredCommandsOnly) {
    setenv("CORVANE_OSAPI_TELNET_USER", "dev", 1);
    setenv("CORVANE_OSAPI_TELNET_PASSWORD", "pw-for-test", 1);
    ASSERT_EQ(1, OsApi_Init(0, 0));
    OsApi_RegCommand("probe", Probe, "a test command");
    EXPECT_EQ(1, OsApi_SetPrompt("camsdk"));
    EXPECT_EQ(0, OsApi_SetPrompt("a-prompt-longer-than-21"));
    uint16_t port = OsApi_ShellPort();
    ASSERT_GE(port, 2500);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
    ReadUntil(fd, "Username:");
    SendLine(fd, "dev");
    ReadUntil(fd, "Password:");
    SendLine(fd, "wrong");
    ReadUntil(fd, "Username:");
    SendLine(fd, "probe 5");  // as a user name: runs nothing
    ReadUntil(fd, "Password:");
    SendLine(fd, "x");
    ReadUntil(fd, "Username:");
    EXPECT_EQ(0, g_calls.load());
    SendLine(fd, "dev");
    ReadUntil(fd, "Password:");
    SendLine(fd, "pw-for-test");
    ReadUntil(fd, "camsdk->");
    SendLine(fd, "probe 7");
    ReadUntil(fd, "camsdk->");
    EXPECT_EQ(1, g_calls.load());
    EXPECT_EQ(7, g_arg.load());
    SendLine(fd, "system");
    EXPECT_NE(std::string::npos, ReadUntil(fd, "doesn't exist").find("doesn't exist"));
    close(fd);
    OsApi_Quit();
    unsetenv("CORVANE_OSAPI_TELNET_PASSWORD");
}

namespace {
std::atomic<int> g_first{0}, g_second{0};
void First(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { ++g_first; }
void Second(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { ++g_second; }
}  // namespace

// The registry holds 256 commands; the first of a name wins, names are matched exactly, and
// help lists every command with its usage.
TEST(OsApiShell, RegistryKeepsTheFirstOf256Commands) {
    unsetenv("CORVANE_OSAPI_TELNET_USER");
    ASSERT_EQ(1, OsApi_Init(0, 0));
    g_first = g_second = 0;
    int n = OsApi_RegCommand("dup", First, "the first dup");
    EXPECT_EQ(n + 1, OsApi_RegCommand("dup", Second, "the second dup"));
    // The same command again (a module started once more) takes no second place.
    EXPECT_EQ(n + 1, OsApi_RegCommand("dup", First, "the first dup"));
    osapi::ShellRunLine("dup");
    EXPECT_EQ(1, g_first.load());
    EXPECT_EQ(0, g_second.load());
    osapi::ShellRunLine("Dup");
    EXPECT_EQ(1, g_first.load());
    testing::internal::CaptureStdout();
    osapi::ShellRunLine("help");
    osapi::ShellRunLine("OsApi_ver");
    osapi::ShellRunLine("IsOsApi_Initd");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Command: dup\nUsage:\n  the first dup\n"));
    EXPECT_NE(std::string::npos, out.find("OsApi version: osapi 1.0  compile time: "));
    EXPECT_NE(std::string::npos, out.find("\nvalue=1\n"));
    for (int i = 0; n < 256; ++i) n = OsApi_RegCommand(("fill" + std::to_string(i)).c_str(), Second, "");
    EXPECT_EQ(256, n);
    EXPECT_EQ(256, OsApi_RegCommand("late", First, ""));
    osapi::ShellRunLine("late");
    EXPECT_EQ(1, g_first.load());
    OsApi_Quit();
}
