// The top two levels of the device tree: area order, NVRs under areas, the "default" area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/monitor/dev_tree_order.h"

namespace {

struct Table {
    std::vector<TNvrInfo> rows;
    std::vector<const TNvrInfo*> ptrs;
    void Add(const char* area, const char* name) {
        TNvrInfo r{};
        std::strcpy(r.AreaName, area);
        std::strcpy(r.NvrName, name);
        rows.push_back(r);
    }
    const TNvrInfo* const* Ptrs() {
        ptrs.clear();
        for (auto& r : rows) ptrs.push_back(&r);
        return ptrs.data();
    }
};

TNcUserInfo User(std::vector<const char*> areas) {
    TNcUserInfo u{};
    for (size_t i = 0; i < areas.size(); ++i) std::strcpy(u.Area[i], areas[i]);
    return u;
}

std::vector<std::string> Names(const Table& t, const std::vector<int>& idx) {
    std::vector<std::string> out;
    for (int i : idx) out.push_back(t.rows[i].NvrName);
    return out;
}

TEST(DevTreeOrder, AreasSortByteOrderDefaultAtTopLevelStrangersDropped) {
    Table t;
    t.Add("B", "nb");
    t.Add("default", "z1");
    t.Add("a", "na");
    t.Add("default", "Y1");
    t.Add("elsewhere", "lost");
    t.Add("A", "nA2");
    t.Add("A", "nA1");
    auto plan = PlanDevTree(User({"B", "", "a", "default", "A"}), t.Ptrs(), static_cast<int>(t.rows.size()));
    ASSERT_EQ(plan.areas.size(), 3u);
    EXPECT_EQ(plan.areas[0].name, "A");
    EXPECT_EQ(plan.areas[1].name, "B");
    EXPECT_EQ(plan.areas[2].name, "a");
    EXPECT_EQ(Names(t, plan.areas[0].nvrs), (std::vector<std::string>{"nA1", "nA2"}));
    EXPECT_EQ(Names(t, plan.topLevel), (std::vector<std::string>{"Y1", "z1"}));
}

// Names compare as characters of the code page (936 here): a double-byte character is one
// unit, so a single byte above every lead byte still sorts before it; digits by bytes.
TEST(DevTreeOrder, AreaNamesCompareAsCodePageCharacters) {
    Table t;
    auto plan = PlanDevTree(User({"\xB0\xA1", "cam2", "\xFF", "cam10", "", "Cam"}), t.Ptrs(), 0);
    std::vector<std::string> names;
    for (const auto& area : plan.areas) names.push_back(area.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cam", "cam10", "cam2", "\xFF", "\xB0\xA1"}));
    EXPECT_TRUE(TreeItemNameLess("", "a"));
    EXPECT_FALSE(TreeItemNameLess("same", "same"));
}

TEST(DevTreeOrder, EqualNvrNamesKeepTableOrderAndEmptyAreaHasNoNvrs) {
    Table t;
    t.Add("North", "Gate");
    t.Add("North", "Gate");
    t.Add("North", "Alpha");
    auto plan = PlanDevTree(User({"North", "South"}), t.Ptrs(), 3);
    ASSERT_EQ(plan.areas.size(), 2u);
    EXPECT_EQ(plan.areas[0].nvrs, (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(plan.areas[1].nvrs.empty());
    EXPECT_TRUE(plan.topLevel.empty());
}

TEST(DevTreeOrder, RepeatedDefaultAreaListsItsNvrsOnce) {
    Table t;
    t.Add("default", "n");
    auto plan = PlanDevTree(User({"default", "default"}), t.Ptrs(), 1);
    EXPECT_EQ(plan.topLevel, (std::vector<int>{0}));
}

TEST(DevTreeOrder, DisconnectedIconByLoginMode) {
    EXPECT_STREQ(NvrDisconnectedIcon(0), "monitor_icon_nvr_login_disconnect.png");
    EXPECT_STREQ(NvrDisconnectedIcon(1), "monitor_icon_nvr_login_disconnect.png");
    EXPECT_STREQ(NvrDisconnectedIcon(2), "");
}

TEST(DevTreeOrder, WebModeAddressMatchAndNewName) {
    EXPECT_EQ(WebModeAddress("nvr.local", 0x0A000001), "nvr.local");
    EXPECT_EQ(WebModeAddress("", 0xC0A80105), "192.168.1.5");
    EXPECT_EQ(WebModeAddress("", 0), "");

    Table t;
    t.Add("default", "local one");
    std::strcpy(t.rows[0].NvrAddrRemote, "192.168.1.5");  // login mode 0: not a match
    t.Add("default", "zero");
    std::strcpy(t.rows[1].NvrAddrRemote, "0.0.0.0");
    t.rows[1].DefaultLoginMode = 1;
    t.Add("default", "remote");
    std::strcpy(t.rows[2].NvrAddrRemote, "192.168.1.5");
    t.rows[2].DefaultLoginMode = 1;
    EXPECT_EQ(FindWebModeNvr(t.Ptrs(), 3, "192.168.1.5"), 2);
    EXPECT_EQ(FindWebModeNvr(t.Ptrs(), 3, "0.0.0.0"), -1);
    EXPECT_EQ(FindWebModeNvr(t.Ptrs(), 3, "10.0.0.1"), -1);

    std::vector<std::string> taken = {"10.0.0.1", "10.0.0.1(1)"};
    auto exists = [&](const std::string& n) { return std::find(taken.begin(), taken.end(), n) != taken.end(); };
    EXPECT_EQ(WebModeNvrName("10.0.0.1", exists), "10.0.0.1(2)");
    EXPECT_EQ(WebModeNvrName("10.0.0.2", exists), "10.0.0.2");
}

TEST(DevTreeOrder, AreaDeleteText) {
    EXPECT_EQ(AreaDeleteText({}), AREA_DELETE_ASK_EMPTY_STR);
    EXPECT_EQ(AreaDeleteText({0, 0}), AREA_DELETE_ASK_STR);
    EXPECT_EQ(AreaDeleteText({0, 1}), AREA_DELETE_REFUSED_STR);
    EXPECT_EQ(AreaDeleteText({4}), AREA_DELETE_REFUSED_STR);
}

}  // namespace
