// The output styles an NVR's type, channel count, version and settings leave on offer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/nvrmgmt/output/mpu_style_layout.h"
#include "client/nvrmgmt/output/mpu_style_rows.h"

namespace {

using Names = std::set<std::string>;

// The rows a window shows after the rules when its layout starts with every row shown but
// 13 and 14.
Names Offered(const TMpuRowInputs& in) {
    // Rows the rules don't mention keep their starting state, so 13 and 14 appear only when a rule
    // shows them.
    Names shown;
    for (const TMpuStyle& s : MpuStyles())
        if (std::string(s.suffix) != "13" && std::string(s.suffix) != "14") shown.insert(s.suffix);
    for (const auto& [row, visible] : MpuStyleRowVisibility(in)) {
        if (visible)
            shown.insert(row);
        else
            shown.erase(row);
    }
    return shown;
}

// The 138 case below spells out the same ten names in its hidden list, so a change here belongs
// there too.
const Names kSingleSeconds = {"1and1", "4and1", "9and1", "16and1", "64and1",
                              "1_4_1", "1_8_1", "1_9_1", "15_1",   "1_15_1"};

TEST(MpuStyleRows, TheStylesOfferedFollowTypeChannelsVersionAndSettings) {
    // exact: the rows offered are the shown ones and no others.
    const struct {
        const char* what;
        // Type, channel count, version, web-service switch and virtual mode, in that order; the
        // trailing ones a case omits keep the struct's defaults.
        TMpuRowInputs in;
        bool exact;
        // Without exact, rows named in neither set go unchecked. Two pairs of cases pin the
        // version limits: at 12812 a set switch still leaves 9and9 on offer, at 12900 it hides it;
        // mode 3 cuts the list to six rows at 12836 but not at 12835.
        Names shown, hidden;
    } cases[] = {
        {"four-channel 95 family", {99, 4, 12000}, true, {"1", "4"}, {}},
        {"138 set from 12834",
         {138, 64, 12834},
         false,
         {"3", "6", "25", "36", "64", "48w"},
         {"2",     "49",    "24w",   "35w",    "63w",    "70w",   "4and4", "16and16", "35and35", "64and64",
          "1and1", "4and1", "9and1", "16and1", "64and1", "1_4_1", "1_8_1", "1_9_1",   "15_1",    "1_15_1"}},
        {"131 set, 128 channels, switch clear",
         {133, 128, 12900, false},
         false,
         {"64", "9and9", "16and16", "35and35", "64and64"},
         {"2", "70w", "4and4", "9and4", "4and9"}},
        {"131 set, 128 channels, switch set",
         {133, 128, 12900, true},
         false,
         {"64"},
         {"2", "70w", "4and4", "9and4", "4and9", "9and9", "16and16", "35and35", "64and64"}},
        {"the switch is not asked before 12813",
         {133, 128, 12812, true},
         false,
         {"9and9", "16and16", "35and35", "64and64"},
         {}},
        {"virtual mode 3", {140, 64, 12836, false, 3}, true, {"1", "4", "9", "1and1", "4and1", "5w"}, {}},
        {"virtual mode not asked before 12836", {140, 64, 12835, false, 3}, false, {"3", "6", "16", "9and9"}, {"2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Names got = Offered(c.in);
        // The whole set is compared first; the loops after it then name each single row that is
        // wrong.
        if (c.exact) {
            EXPECT_EQ(got, c.shown);
        }
        for (const std::string& s : c.shown) EXPECT_TRUE(got.count(s)) << s;
        for (const std::string& s : c.hidden) EXPECT_FALSE(got.count(s)) << s;
    }
}

TEST(MpuStyleRows, AnEightChannelNvrOfNoGroupLosesOnlyTheRowsEveryNvrStartsWithout) {
    Names expected;
    // Built from the full style table, so a new style must either be offered to this NVR or be
    // added to the names erased below.
    for (const TMpuStyle& s : MpuStyles()) expected.insert(s.suffix);
    // 13 and 14 are missing because Offered starts without them; the other five must be hidden by
    // the rules.
    for (const char* gone : {"13", "14", "3", "6", "4and4", "35and35", "64and64"}) expected.erase(gone);
    for (const std::string& s : kSingleSeconds) expected.erase(s);
    EXPECT_EQ(Offered({14, 8, 12000}), expected);
}

TEST(MpuStyleRows, SixteenChannelNvrsOfTheFamiliesBeforeThe135GenerationLackPanes17And18) {
    // Both conditions are needed, the family and exactly the channel count: type 97 lacks the
    // panes with 16 channels but not with 32, and types 140 and 14 have them even with 16.
    EXPECT_TRUE(MpuLacksPanes17And18(97, 16));
    EXPECT_TRUE(MpuLacksPanes17And18(105, 16));
    EXPECT_FALSE(MpuLacksPanes17And18(140, 16));  // 135 generation
    EXPECT_FALSE(MpuLacksPanes17And18(97, 32));
    EXPECT_FALSE(MpuLacksPanes17And18(14, 16));
}

}  // namespace
