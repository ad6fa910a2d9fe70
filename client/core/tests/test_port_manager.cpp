#include <gtest/gtest.h>

#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "client/core/port_manager.h"

extern char** environ;

namespace {

// A table name of this test alone, so that parallel tests do not share one.
std::string TableName(const char* test) { return std::string("pmtest_") + test + "_" + std::to_string(getpid()); }

// A port manager that sees no port as busy, so that the ranges depend on the table only.
class CTablePortManager : public CNcPortManager {
public:
    using CNcPortManager::CNcPortManager;

protected:
    bool PortBusy(uint16_t) const override { return false; }
};

// Another client process: claims a range, reports its first port, then holds it or ends
// without giving it back.
class CChild {
public:
    CChild(const std::string& table, int start, int count, const char* mode) {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::string exe = std::string(std::getenv("CORVANE_BINARY_DIR")) + "/bin/clientcore_port_child";
        std::string s = std::to_string(start), c = std::to_string(count);
        char* argv[] = {exe.data(), const_cast<char*>(table.c_str()), s.data(),
                        c.data(),   const_cast<char*>(mode),          nullptr};
        EXPECT_EQ(posix_spawn(&m_pid, exe.c_str(), &fa, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        char buf[16] = {};
        size_t n = 0;
        while (n < sizeof buf - 1 && read(out[0], buf + n, 1) == 1 && buf[n] != '\n') ++n;
        close(out[0]);
        m_first = std::atoi(buf);
    }
    // Closes the child's input and waits for it to end.
    void End() {
        if (m_in >= 0) close(m_in);
        m_in = -1;
        if (m_pid > 0) waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    ~CChild() { End(); }
    int First() const { return m_first; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_first = 0;
};

// The manager also skips ports some process has bound, so these tests claim ranges below
// the ephemeral ports where the suite's other tests do not bind (they use 26000 and up to
// 27100 or ports the system picks).
TEST(PortManager, SecondProcessSkipsTheClaimedRange) {
    std::string table = TableName("skip");
    CChild other(table, 26000, 1024, "hold");
    ASSERT_EQ(other.First(), 26000);
    CTablePortManager pm(table);
    uint16_t first = 0;
    ASSERT_TRUE(pm.AllocPortRange(26000, &first, 1024));
    EXPECT_EQ(first, 27100);
    // A process claims one range only.
    uint16_t again = 0;
    ASSERT_TRUE(pm.AllocPortRange(30000, &again, 10));
    EXPECT_EQ(again, 27100);
}

TEST(PortManager, RangeAboveTheLastPortFails) {
    CTablePortManager pm(TableName("high"));
    uint16_t first = 7;
    EXPECT_FALSE(pm.AllocPortRange(64600, &first, 1024));
    EXPECT_EQ(first, 7);
    ASSERT_TRUE(pm.AllocPortRange(64000, &first, 1024));
    EXPECT_EQ(first, 64000);
}

TEST(PortManager, RangesOfEndedProcessesAreFreeAgain) {
    std::string table = TableName("ended");
    CTablePortManager keeper(table);  // keeps the table alive across the children
    uint16_t first = 0;
    ASSERT_TRUE(keeper.AllocPortRange(40000, &first, 10));
    {
        CChild normal(table, 26000, 1024, "hold");
        EXPECT_EQ(normal.First(), 26000);
        normal.End();
    }
    {
        CChild crashed(table, 26000, 1024, "crash");
        EXPECT_EQ(crashed.First(), 26000);
        crashed.End();
    }
    CChild next(table, 26000, 1024, "hold");
    EXPECT_EQ(next.First(), 26000);
}

TEST(PortManager, BusyPortsAreSkipped) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    uint16_t port = ntohs(a.sin_port);
    EXPECT_TRUE(CNcPortManager::IsLocalPortBusy(port));
    CNcPortManager pm(TableName("busy"));
    uint16_t first = 0;
    ASSERT_TRUE(pm.AllocPortRange(port, &first, 1));
    // Ports that other programs hold meanwhile move the range on by 100 at a time.
    EXPECT_GT(first, port);
    EXPECT_EQ((first - port) % 100, 0);
    close(fd);
}

}  // namespace
