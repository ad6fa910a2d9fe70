// The order of the viewer's device tree.
#include <gtest/gtest.h>

#include "mapdesk/app/emap_tree_order.h"

namespace {

std::string Rows(const std::vector<mapdesk::TEmapTreeRow>& rows) {
    std::string s;
    for (const auto& r : rows) s += (r.bArea ? "[" + r.strName + "]" : (r.bUnderArea ? "  " : "") + r.strName) + ";";
    return s;
}

TEST(EmapTreeOrder, AreasByNameThenTheDefaultNvrsAtTheTop) {
    const std::vector<std::string> areas = {"North", "", "default", "East", "Empty"};
    const std::vector<mapdesk::TEmapTreeNvr> nvrs = {
        {"North", "n2", 0}, {"default", "zeta", 1},  {"East", "e1", 2},
        {"North", "n1", 3}, {"default", "alpha", 4}, {"Gone", "lost", 5},  // an area the user does not have
    };
    EXPECT_EQ(Rows(mapdesk::EmapTreeOrder(areas, nvrs)), "[East];  e1;[Empty];[North];  n1;  n2;alpha;zeta;");
    const auto rows = mapdesk::EmapTreeOrder(areas, nvrs);
    EXPECT_EQ(rows[1].nNvr, 2);
    EXPECT_EQ(rows.back().nNvr, 1);
    // Without the area "default" its NVRs are not shown.
    EXPECT_EQ(Rows(mapdesk::EmapTreeOrder({"North"}, nvrs)), "[North];  n1;  n2;");
}

TEST(EmapTreeOrder, DevicesOnlineFirstByIdAndOnlyWithGps) {
    auto dev = [](int id, int online, uint8_t gps) {
        mapdesk::TEmapDevice d;
        d.nId = id;
        d.nOnline = online;
        d.byGps = gps;
        d.strName = "d" + std::to_string(id);
        return d;
    };
    const std::vector<mapdesk::TEmapDevice> records = {dev(5, 0, 1), dev(3, 1, 1), dev(9, 1, 0),
                                                       dev(1, 2, 1), dev(4, 1, 1), dev(5, 1, 1)};
    std::string order;
    for (const auto& d : mapdesk::EmapDeviceNodes(records))
        order += std::to_string(d.nId) + (d.nOnline == 1 ? "+" : "-");
    // Device 5's later record (online) replaces its first; 9 has no GPS; 1's flag 2 is offline.
    EXPECT_EQ(order, "3+4+5+1-");
}

}  // namespace
