// The shared stream-port table, on a table of this test's own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "sdk/port_manager.h"
#include "testing/support/stream_port_range.h"

using recsdk::CPortManager;

namespace {

// Probes answer from a set of busy slots, so that the order of the search shows.
class CFakeProbe : public CPortManager {
public:
    explicit CFakeProbe(const std::string& name) : CPortManager(name + "_m", name + "_t") { SetBase(kBasePort); }
    bool isIdlePort(int slot) override { return busy.count(slot) == 0; }
    std::set<int> busy;
};

std::string TableName() { return "recsdk_test_ports_" + std::to_string(getpid()); }

}  // namespace

TEST(PortTable, GroupsOfFourFromTheBaseAndReuse) {
    CFakeProbe a(TableName());
    uint32_t p = 0;
    ASSERT_EQ(a.GetIdlePort(135, &p), 0);
    EXPECT_EQ(p, 21000u);
    ASSERT_EQ(a.GetIdlePort(135, &p), 0);
    EXPECT_EQ(p, 21004u);
    a.busy.insert(2);
    ASSERT_EQ(a.GetIdlePort(135, &p), 0);
    EXPECT_EQ(p, 21012u);  // a group whose port is taken is skipped
    EXPECT_EQ(a.ReleasePort(21004), 0);
    ASSERT_EQ(a.GetIdlePort(135, &p), 0);
    EXPECT_EQ(p, 21004u);  // the released group comes back first
    EXPECT_EQ(a.GetIdlePort(264, &p), 1);
    EXPECT_EQ(a.SetPortVaule(21004, 0), 1);
    EXPECT_EQ(a.SetPortVaule(26116, 5), 1);  // past the last group
    EXPECT_EQ(a.ReleasePort(20999), 1);
}

TEST(PortTable, AnotherProcessSeesTheHeldGroups) {
    std::string name = TableName() + "_b";
    CFakeProbe a(name);
    CFakeProbe b(name);
    uint32_t p = 0, q = 0;
    ASSERT_EQ(a.GetIdlePort(135, &p), 0);
    ASSERT_EQ(b.GetIdlePort(135, &q), 0);
    EXPECT_EQ(p, 21000u);
    EXPECT_EQ(q, 21004u);
    EXPECT_EQ(a.SetPortVaule(p, 7), 0);
    EXPECT_EQ(a.OwnValue(0), 7u);
    EXPECT_EQ(a.ReleasePortByValue(7), 0);
    EXPECT_EQ(a.OwnValue(0), 0u);
}

TEST(PortTable, FullTablePurgesTheOwnGroups) {
    CFakeProbe a(TableName() + "_c");
    uint32_t p = 0;
    for (int i = 0; i < CPortManager::kSlots; i++) ASSERT_EQ(a.GetIdlePort(135, &p), 0) << i;
    EXPECT_EQ(p, 21000u + 4u * (CPortManager::kSlots - 1));
    ASSERT_EQ(a.GetIdlePort(135, &p), 0);
    EXPECT_EQ(p, 21000u);
    for (int i = 0; i < CPortManager::kSlots; i++) a.busy.insert(i);
    EXPECT_EQ(a.GetIdlePort(135, &p), 6);
}

TEST(PortTable, TheFirstPortComesFromTheEnvironmentWhenItNamesAUsablePort) {
    const char* was = getenv("RECSDK_PORT_BASE");
    const std::string kept = was ? was : "";
    const struct {
        const char* value;
        int first;
    } cases[] = {{"", 21000},      {"30000", 30000}, {"1024", 1024},   {"60420", 60420},
                 {"60421", 21000}, {"1023", 21000},  {"3000x", 21000}, {"-5", 21000}};
    for (const auto& c : cases) {
        setenv("RECSDK_PORT_BASE", c.value, 1);
        EXPECT_EQ(CPortManager::FirstPort(), c.first) << c.value;
    }
    if (was)
        setenv("RECSDK_PORT_BASE", kept.c_str(), 1);
    else
        unsetenv("RECSDK_PORT_BASE");
}

// Test processes side by side each get stream ports of their own.
TEST(PortTable, EachTestProcessClaimsARangeOfItsOwn) {
    const int mine = sdktest::ClaimStreamPorts();
    ASSERT_NE(mine, 0);
    EXPECT_EQ(sdktest::ClaimStreamPorts(), mine);  // held for the process's life
    EXPECT_EQ((mine - sdktest::kFirstRangePort) % sdktest::kRangePorts, 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int other = sdktest::TakePortRange();  // as a test process of its own would
        _exit(write(fds[1], &other, sizeof other) == sizeof other ? 0 : 1);
    }
    close(fds[1]);
    int other = 0;
    ASSERT_EQ(read(fds[0], &other, sizeof other), ssize_t(sizeof other));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_NE(other, 0);
    EXPECT_NE(other, mine);
    EXPECT_LT(other + sdktest::kRangePorts, 32768);
}
