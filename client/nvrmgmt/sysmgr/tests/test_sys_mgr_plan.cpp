// The pages the system management dialog makes and the options it hides, by the NVR's
// device-type code and version, as a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_plan.h"

namespace {

// Turns the set of page bits into page numbers in ascending order, so a mismatch prints as two
// lists of numbers. Bits 0 and 2 alone would give {0, 2}.
std::vector<int> Pages(const TSysMgrPlan& p) {
    std::vector<int> out;
    for (int i = 0; i < SYSMGR_PAGE_COUNT; ++i)
        if (p.pages.test(i)) out.push_back(i);
    return out;
}

TEST(SysMgrPlan, PagesAndHiddenOptionsByTypeAndVersion) {
    const struct {
        const char* what;
        // Type code and version come first; flags a row leaves out keep their defaults. The last
        // row clears the fourth value for an NVR that is gone: type 40 then lacks the mail and GB
        // pages it has in the 12825 row, and its hidden list stops after the image option.
        TSysMgrNvrKind kind;
        std::vector<int> pages;
        // An option is listed as many times as the plan hides it, which is why "imagemgrfunc"
        // stands twice in some rows.
        std::vector<std::string> hidden;  // exactly these, in any order
        bool secondScreen;
    } cases[] = {
        {"type 20 (group P): no serial, video output or image page",
         {20, 12820},
         {SYSMGR_BASE, SYSMGR_NET, SYSMGR_RECSNAP, SYSMGR_SYSTIME, SYSMGR_SYSINFO, SYSMGR_NAT, SYSMGR_PLATFORM,
          SYSMGR_MAINTENANCE, SYSMGR_MAIL, SYSMGR_GB},
         {"serialportmgrfunc", "screenmgrfunc", "imagemgrfunc", "imagemgrfunc", "3gmgrfunc", "hotstandbyfunc",
          "4gfunc"},
         false},
        {"type 46 (group E): serial page, no video output or image page",
         {46, 12812},
         {SYSMGR_BASE, SYSMGR_NET, SYSMGR_RECSNAP, SYSMGR_SERIAL, SYSMGR_SYSTIME, SYSMGR_SYSINFO, SYSMGR_NAT,
          SYSMGR_PLATFORM, SYSMGR_MAINTENANCE},
         {"screenmgrfunc", "imagemgrfunc", "imagemgrfunc", "gbmgrfunc", "mailmgrfunc", "3gmgrfunc", "hotstandbyfunc",
          "4gfunc"},
         false},
        {"type 40 from 12825: the second video output page, image page made but its option hidden",
         {40, 12825},
         {SYSMGR_BASE, SYSMGR_NET, SYSMGR_RECSNAP, SYSMGR_SERIAL, SYSMGR_SCREEN, SYSMGR_SYSTIME, SYSMGR_SYSINFO,
          SYSMGR_NAT, SYSMGR_IMAGE, SYSMGR_PLATFORM, SYSMGR_MAINTENANCE, SYSMGR_MAIL, SYSMGR_GB},
         {"imagemgrfunc", "3gmgrfunc", "hotstandbyfunc", "4gfunc"},
         true},
        {"type 93 (group C) at 12820: GB only, mail hidden, 3G, no NAT or maintenance",
         {93, 12820},
         {SYSMGR_BASE, SYSMGR_NET, SYSMGR_RECSNAP, SYSMGR_SCREEN, SYSMGR_SYSTIME, SYSMGR_SYSINFO, SYSMGR_IMAGE,
          SYSMGR_PLATFORM, SYSMGR_GB, SYSMGR_3G},
         {"serialportmgrfunc", "imagemgrfunc", "natmgrfunc", "maintenancemgrfunc", "mailmgrfunc", "hotstandbyfunc",
          "4gfunc"},
         false},
        {"type 190 (A, A2, G, T) at 12840, hosted: serial page, standby, 4G, GB hidden",
         {190, 12840, true},
         {SYSMGR_BASE, SYSMGR_NET, SYSMGR_RECSNAP, SYSMGR_SERIAL, SYSMGR_SCREEN, SYSMGR_SYSTIME, SYSMGR_SYSINFO,
          SYSMGR_NAT, SYSMGR_PLATFORM, SYSMGR_MAINTENANCE, SYSMGR_MAIL, SYSMGR_STANDBY, SYSMGR_4G},
         {"imagemgrfunc", "imagemgrfunc", "gbmgrfunc", "3gmgrfunc"},
         false},
        {"type 105 (B, R) at 12820: no serial page, GB hidden for group R",
         {105, 12820},
         {SYSMGR_BASE, SYSMGR_NET, SYSMGR_RECSNAP, SYSMGR_SCREEN, SYSMGR_SYSTIME, SYSMGR_SYSINFO, SYSMGR_IMAGE,
          SYSMGR_NAT, SYSMGR_PLATFORM, SYSMGR_MAINTENANCE, SYSMGR_MAIL},
         {"serialportmgrfunc", "serialportmgrfunc", "imagemgrfunc", "gbmgrfunc", "3gmgrfunc", "hotstandbyfunc",
          "4gfunc"},
         false},
        {"the NVR gone before the later pages",
         {40, 12840, false, false},
         {SYSMGR_BASE, SYSMGR_NET, SYSMGR_RECSNAP, SYSMGR_SERIAL, SYSMGR_SCREEN, SYSMGR_SYSTIME, SYSMGR_SYSINFO,
          SYSMGR_NAT, SYSMGR_IMAGE, SYSMGR_PLATFORM, SYSMGR_MAINTENANCE},
         {"imagemgrfunc"},
         true},
    };
    for (const auto& c : cases) {
        // Puts the row's description into the message of a failure, as the checks below are the
        // same for all rows.
        SCOPED_TRACE(c.what);
        const TSysMgrPlan plan = SysMgrPagePlan(c.kind);
        std::vector<int> want = c.pages;
        // Rows may name their pages in any order, as the type 105 row does with the image page
        // before NAT; Pages gives them ascending, so the wanted list is sorted to match.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Pages(plan), want);
        // Copies are sorted because the table is const. Sorting keeps duplicates, so the
        // comparison also checks the counts: a plan that hid "imagemgrfunc" once for type 20 would
        // fail, since that row wants it twice.
        std::vector<std::string> hidden = plan.hidden, wantHidden = c.hidden;
        std::sort(hidden.begin(), hidden.end());
        std::sort(wantHidden.begin(), wantHidden.end());
        EXPECT_EQ(hidden, wantHidden);
        EXPECT_EQ(plan.secondScreenPage, c.secondScreen);
    }
    // Group C makes the GB option visible.
    EXPECT_EQ(SysMgrPagePlan({93, 12820}).shown, std::vector<std::string>{"gbmgrfunc"});
    EXPECT_TRUE(SysMgrPagePlan({105, 12820}).recSnapText310);
}

// Checks one type code inside and one outside each group listed. Many pairs are neighbours, such
// as 94 in group C and 95 out of it, so a bound moved by one is caught on that side; the other
// side of the group is not covered by the pair.
TEST(SysMgrPlan, TypeGroupsAtTheirEdges) {
    const struct {
        ESysMgrGroup group;
        // The groups overlap, so one code can serve several rows: 46 is in both E and V, 33 in
        // both P and D. A code outside one group may belong to another, as 95 is outside C but
        // inside A.
        int in, out;
    } cases[] = {{ESysMgrGroup::A, 95, 94},    {ESysMgrGroup::A2, 205, 206}, {ESysMgrGroup::B, 174, 175},
                 {ESysMgrGroup::C, 94, 95},    {ESysMgrGroup::G, 68, 69},    {ESysMgrGroup::P, 33, 34},
                 {ESysMgrGroup::R, 81, 82},    {ESysMgrGroup::S, 83, 84},    {ESysMgrGroup::T, 169, 168},
                 {ESysMgrGroup::E, 46, 45},    {ESysMgrGroup::F, 67, 66},    {ESysMgrGroup::H, 71, 81},
                 {ESysMgrGroup::I, 92, 93},    {ESysMgrGroup::J, 115, 114},  {ESysMgrGroup::N, 134, 135},
                 {ESysMgrGroup::Q, 51, 52},    {ESysMgrGroup::K, 111, 110},  {ESysMgrGroup::L, 194, 193},
                 {ESysMgrGroup::U, 69, 20},    {ESysMgrGroup::V, 46, 37},    {ESysMgrGroup::W, 84, 83},
                 {ESysMgrGroup::AO, 166, 165}, {ESysMgrGroup::AP, 21, 20},   {ESysMgrGroup::AQ, 64, 63},
                 {ESysMgrGroup::D, 33, 20}};
    for (const auto& c : cases) {
        // The code is added to the message because the expression alone prints as c.in, which does
        // not tell the row.
        EXPECT_TRUE(IsTypeInGroup(c.group, c.in)) << c.in;
        EXPECT_FALSE(IsTypeInGroup(c.group, c.out)) << c.out;
    }
    // 300 lies above every code in the table and must fall outside group U.
    EXPECT_FALSE(IsTypeInGroup(ESysMgrGroup::U, 300));
    // Count passed as a group must hold no type, so a caller that hands it over gets a plain
    // false.
    EXPECT_FALSE(IsTypeInGroup(ESysMgrGroup::Count, 100));
}

}  // namespace
