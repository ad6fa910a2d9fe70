// The shared stream-port table, on a table of this test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>

#include "sdk/port_manager.h"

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
