// Which menu a tree row opens and which entries it hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/tree_menus.h"

namespace {

// Compares whole entry names. The tests negate the result where their tables say which entries
// stay visible.
bool Hides(const TTreeMenu& m, const std::string& e) {
    return std::find(m.hidden.begin(), m.hidden.end(), e) != m.hidden.end();
}

// The version limits are tried on both sides: 12830 hides the virtual channels and 12831 shows
// them. The plan window needs the flag as well as the family, as the two rows of model 132 show.
TEST(TreeMenusTest, NvrMenuEntriesFollowTheModelFamilyAndVersion) {
    struct {
        int model;
        uint16_t version;
        bool plan;
        bool virtualChn, pip, planWnd;
    } cases[] = {
        {140, 12830, false, false, false, false},  // group 4: virtual channels only above 12830
        {140, 12831, false, true, false, false},
        {140, 12836, false, true, true, false},  // picture in picture from 12836
        {132, 12000, true, true, false, true},   // group 5 with the plan function
        {132, 12000, false, true, false, false},
        {40, 13000, true, false, false, false},  // neither family
    };
    for (const auto& c : cases) {
        TTreeMenu m = NvrMenuFor(c.model, c.version, c.plan, 0);
        EXPECT_EQ(m.resource, 158);
        EXPECT_EQ(!Hides(m, "moitor_list_nvr_virtualchnnsetting"), c.virtualChn) << c.model << "/" << c.version;
        EXPECT_EQ(!Hides(m, "moitor_list_nvr_pipsetting"), c.pip) << c.model << "/" << c.version;
        EXPECT_EQ(!Hides(m, "moitor_list_nvr_plantranining"), c.planWnd) << c.model << "/" << c.version;
    }
    EXPECT_EQ(NvrMenuFor(40, 13000, false, 2).resource, 519);  // broadcasting: stop and volume instead
    EXPECT_STREQ(SortIconLabel(0), "monitor_list_nvr_sortencbyName_IconLabel");
    EXPECT_STREQ(SortIconLabel(2), "monitor_list_nvr_sortencbyDevID_IconLabel");
    EXPECT_STREQ(SortIconLabel(3), "monitor_list_nvr_sortencbyCustom_IconLabel");
    // A sort order without its own label, such as 7, falls back to the label for sorting by ID.
    EXPECT_STREQ(SortIconLabel(7), "monitor_list_nvr_sortencbyID_IconLabel");
}

TEST(TreeMenusTest, DeviceMenuByTreeFamilyAndDeviceKind) {
    // A virtual camera outside families 1 and 2: only record setting and rename stay.
    TTreeMenu m = EncMenuFor(false, 40, 13000, true, false);
    EXPECT_EQ(m.resource, 182);
    // The count and the two checks below belong together: eight entries are hidden, and these two
    // must not be among them.
    EXPECT_EQ(m.hidden.size(), 8u);
    EXPECT_FALSE(Hides(m, "monitor_list_enc_record_setting"));
    EXPECT_FALSE(Hides(m, "monitor_list_enc_rename"));
    // Family 2 before 12831: menu 516 without the two snapshot entries.
    m = EncMenuFor(false, 105, 12830, false, false);
    EXPECT_EQ(m.resource, 516);
    EXPECT_TRUE(Hides(m, "monitor_list_enc_pic_snap"));
    EXPECT_TRUE(Hides(m, "monitor_list_enc_pic_query"));
    m = EncMenuFor(false, 105, 12831, false, true);
    EXPECT_FALSE(Hides(m, "monitor_list_enc_pic_snap"));
    EXPECT_TRUE(Hides(m, "monitor_list_enc_ipcproxy"));  // hosted
    // With the first argument true the menu is 649 or 648, and nothing is hidden even at version
    // 12000, which would cost menu 516 its snapshot entries.
    EXPECT_EQ(EncMenuFor(true, 105, 12000, true, false).resource, 649);
    EXPECT_TRUE(EncMenuFor(true, 105, 12000, true, false).hidden.empty());
    EXPECT_EQ(EncMenuFor(true, 40, 12000, false, false).resource, 648);

    // Offline pictures open no menu.
    EXPECT_FALSE(EncMenuAllowed("<x 0><i " + ResImageText(386) + "><x 0>"));
    EXPECT_FALSE(EncMenuAllowed("<x 0><i " + ResImageText(621) + "><x 0>"));
    EXPECT_TRUE(EncMenuAllowed("<x 0><i " + ResImageText(615) + "><x 0>"));
    // One byte for each argument: 3 << 16, 7 << 8 and 1 make 0x030701.
    EXPECT_EQ(EncMenuKey(3, 7, 1), LPARAM(0x030701));
}

TEST(ToolWindowSizesTest, ChartWindowBySensorKind) {
    struct {
        // The widths fit 28 plus 322 for each column: 28 without a chart, 350 for one, 672 for
        // two. Height goes from 70 to 310 with one row of charts.
        int kind, charts, cx, cy;
    } cases[] = {{1, 2, 672, 310}, {2, 1, 350, 310}, {3, 1, 350, 310}, {4, 1, 350, 310}, {9, 0, 28, 70}};
    for (const auto& c : cases) {
        const int charts = ChartCount(ChartSetOfSensor(c.kind));
        EXPECT_EQ(charts, c.charts) << c.kind;
        EXPECT_EQ(ChartWindowSize(charts).cx, c.cx) << c.kind;
        EXPECT_EQ(ChartWindowSize(charts).cy, c.cy) << c.kind;
    }
    // The chart set is a bit mask; 31 has five bits set, so five charts. Their width of 994 is 28
    // + 3 * 322, three columns and not five.
    EXPECT_EQ(ChartCount(31), 5);
    EXPECT_EQ(ChartWindowSize(5).cx, 994);
}

}  // namespace
