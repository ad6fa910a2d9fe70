// The disk page's model: tables read from their bytes, which pane shows which bay and disk
// for small and large chassis on one or two pages, and the size and drive-letter texts.
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "client/nvrmgmt/disk/disk_models.h"
#include "client/nvrmgmt/disk/disk_panes.h"

namespace {

// A disk of 953869 MB whose partition references are id * 4 + k, so disk 2 with two partitions
// refers to 8 and 9.
TDiskRec Disk(uint8_t id, uint8_t state = 1, int parts = 1, uint32_t unpartMb = 0) {
    TDiskRec d;
    d.byId = id;
    d.byState = state;
    d.dwCapacityMb = 953869;
    d.dwUnpartitionedMb = unpartMb;
    for (int k = 0; k < parts; ++k) d.abyPartRefs[size_t(k)] = uint8_t(id * 4 + k);
    return d;
}

std::vector<TDiskRec> Disks(std::initializer_list<int> ids) {
    std::vector<TDiskRec> out;
    for (int id : ids) out.push_back(Disk(uint8_t(id)));
    return out;
}

// "pane:bay/disk" of the visible panes.
std::string Shown(const TPanePlan& p) {
    std::string s;
    for (int h = 0; h < kDiskPanes; ++h) {
        if (!p.abVisible[size_t(h)]) continue;
        const uint32_t t = p.adwTags[size_t(h)];
        s += (s.empty() ? "" : " ") + std::to_string(h + 1) + ":" + std::to_string(TagBay(t)) + "/" +
             std::to_string(TagDisk(t));
    }
    return s;
}

// A small chassis has bays 1, 3, 5 and 7 in panes 1 to 4, the even bays in 5 to 8, and disks from
// 17 on from pane 9. Eight of those fit, so disk 25 moves to page 2. In a large chassis pane index
// h shows bay (h % 4) * 4 + h / 4 + 1: pane 6 has h = 5, which gives 4 + 1 + 1 = bay 6.
TEST(DiskPanes, BaysAndDisksOfEachChassisAndPage) {
    std::vector<TDiskRec> nine = Disks({1, 2, 3, 4, 5, 6, 7, 8});
    for (int id = 17; id <= 25; ++id) nine.push_back(Disk(uint8_t(id)));
    const struct {
        const char* what;
        std::vector<TDiskRec> disks;
        bool large;
        uint32_t page;
        uint32_t pages;
        std::string shown;
    } cases[] = {
        {"four disks of a small chassis: odd ones above, even ones below", Disks({1, 2, 3, 4}), false, 1, 1,
         "1:1/1 2:3/3 3:5/0 4:7/0 5:2/2 6:4/4 7:6/0 8:8/0"},
        {"eight local and three extended disks: panes 9 to 11", Disks({1, 2, 3, 4, 5, 6, 7, 8, 17, 18, 19}), false, 1,
         1, "1:1/1 2:3/3 3:5/5 4:7/7 5:2/2 6:4/4 7:6/6 8:8/8 9:17/17 10:18/18 11:19/19"},
        {"nine extended disks: page 2 shows the ninth in pane 1", nine, false, 2, 2, "1:25/25"},
        {"a large chassis fills its grid column by column", Disks({1, 2, 5}), true, 1, 1,
         "1:1/1 2:5/5 3:9/0 4:13/0 5:2/2 6:6/0 7:10/0 8:14/0 9:3/0 10:7/0 11:11/0 12:15/0 13:4/0 14:8/0 "
         "15:12/0 16:16/0"},
        {"a large chassis with disk 20: page 2's first pane", Disks({20}), true, 2, 2, "1:20/20"},
        {"a page beyond the count falls back to page 1", Disks({1}), false, 2, 1,
         "1:1/1 2:3/0 3:5/0 4:7/0 5:2/0 6:4/0 7:6/0 8:8/0"},
    };
    for (const auto& c : cases) {
        const TPanePlan plan = PlanDiskPanes(c.disks, c.large, c.page, {}, false, 3);
        EXPECT_EQ(plan.dwPageCount, c.pages) << c.what;
        EXPECT_EQ(Shown(plan), c.shown) << c.what;
        // The last argument of PlanDiskPanes comes back in bits 16 to 23 of the tag.
        EXPECT_EQ((plan.adwTags[0] >> 16) & 0xFF, 3u) << c.what;
    }
}

TEST(DiskPanes, SixteenBaysForTheLargeFamiliesOnly) {
    const struct {
        int32_t type;
        bool large;
    } cases[] = {{28, false},  {29, true},  {32, true},  {33, false},  {84, true},  {85, true},
                 {86, true},   {88, true},  {89, false}, {114, false}, {115, true}, {117, true},
                 {130, false}, {131, true}, {134, true}, {156, false}, {157, true}, {159, true},
                 {160, false}, {166, true}, {168, true}, {169, false}, {2, false},  {255, false}};
    // The codes sit on both sides of the edges, such as 28 and 29, 32 and 33 or 114 and 115, so a
    // range shifted by one there fails.
    for (const auto& c : cases) EXPECT_EQ(IsLargeDiskChassis(c.type, 20000), c.large) << c.type;
}

TEST(DiskPanes, OnlyAnIdleDiskWithPartitionsMayBeUnmounted) {
    std::vector<TDiskRec> disks;
    for (uint8_t state : {0, 1, 2, 3, 7, 8, 9, 10, 11, 15, 16}) {
        TDiskRec d;
        d.byId = uint8_t(disks.size() + 1);
        d.byState = state;
        disks.push_back(d);
    }
    // Each disk gets one partition, so the state alone decides the answers in the loop below.
    std::vector<TPartRec> parts;
    for (const TDiskRec& d : disks) {
        TPartRec p;
        p.byId = d.byId;
        p.byDiskId = d.byId;
        parts.push_back(p);
    }
    // The third entry, state 2, is true. The same disk 3 is refused further down with an empty
    // partition list, so only the missing partition can be the cause.
    const bool expected[] = {true, false, true, true, false, false, true, true, false, false, true};
    for (size_t k = 0; k < disks.size(); ++k)
        EXPECT_EQ(CanUnmountDisk(disks, parts, disks[k].byId), expected[k]) << "state " << int(disks[k].byState);
    // Without partitions, or not in the table, a disk is not unmounted.
    EXPECT_FALSE(CanUnmountDisk(disks, {}, 3));
    EXPECT_FALSE(CanUnmountDisk(disks, parts, 30));
}

TEST(DiskPanes, TheViewSurvivesARebuildUnlessReset) {
    std::array<uint32_t, kDiskPanes> old{};
    // Only pane 5 has an old view, in a tag built from 0, and pane 5 is where disk 2 lands. The
    // view is therefore kept by pane, without the old tag naming the disk.
    old[4] = WithView(0, kViewFormat);
    EXPECT_EQ(TagView(PlanDiskPanes(Disks({2}), false, 1, old, false, 1).adwTags[4]), kViewFormat);
    EXPECT_EQ(TagView(PlanDiskPanes(Disks({2}), false, 1, old, true, 1).adwTags[4]), kViewInfo);
}

TEST(DiskPanes, RowsOfADiskWithItsUnpartitionedSpace) {
    const struct {
        const char* what;
        uint8_t state;
        int parts;
        uint32_t unpart;
        int rows;
    } cases[] = {{"no space left over", 1, 2, 0, 2},
                 {"small space left over", 1, 2, 100, 2},
                 {"space left over", 1, 2, 101, 3},
                 {"RAID below its threshold", 7, 1, 2048, 1},
                 {"RAID above its threshold", 12, 1, 2049, 2},
                 {"nothing at all", 1, 0, 0, 0}};
    // The free-space limit is exclusive: 100 MB adds no row and 101 does, while for the RAID
    // states 2048 adds none and 2049 does.
    for (const auto& c : cases) EXPECT_EQ(CountPaneRows(Disk(9, c.state, c.parts, c.unpart)), c.rows) << c.what;

    // Two partitions in the table and 500 GB left over: a third row for the free space.
    const TDiskRec d = Disk(2, 1, 2, 512000);
    std::vector<TPartRec> parts(3);
    parts[0] = {8, 2, 2, 1, 100, 50, 1};
    parts[1] = {9, 2, 1, 1, 100, 50, 1};  // another disk's
    parts[2] = {10, 2, 2, 1, 200, 0, 0};
    // Rows are chosen by the partition's own disk number, not by the disk's references: d refers
    // to 8 and 9, yet 9 belongs to disk 1 and is left out, while 10 is kept.
    const std::vector<TPartRec> rows = PaneRows(d, parts);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].byId, 8);
    EXPECT_EQ(rows[1].byId, 10);
    EXPECT_EQ(rows[2].byId, 0);
    EXPECT_EQ(rows[2].dwTotalMb, 512000u);
}

TEST(DiskPanes, SizeAndLetterTexts) {
    const struct {
        uint32_t free, total;
        const char* text;
    } parts[] = {{1048576, 1048576, "1.00T/1.00T"},
                 {1536, 2048, "2G/2G"},
                 {1023, 1024, "1023M/1G"},
                 {0, 500, "0/500M"},
                 {0, 0, "0/0"},
                 {5, 0, "0/0"}};
    // The unit is chosen for each number separately, and G values are rounded: 1536 / 1024 = 1.5
    // shows as 2G. A zero has no unit, and with a total of 0 the free size is shown as 0 too.
    for (const auto& p : parts) EXPECT_EQ(PartSizeText(p.free, p.total), p.text) << p.free << "/" << p.total;
    EXPECT_EQ(DiskSizeText(953869), "931.51GB");
    EXPECT_EQ(DiskSizeText(1023), "1023MB");
    EXPECT_EQ(DiskSizeText(0), "0MB");
    const struct {
        int n;
        const char* letter;
    } letters[] = {{1, "C"}, {2, "D"}, {24, "Z"}, {25, "C1"}, {48, "B2"}};
    for (const auto& l : letters) EXPECT_EQ(DriveLetter(l.n), l.letter) << l.n;
}

TEST(DiskPanes, ShownFreeSpaceOnlyForRecordingOrPicturePartitions) {
    const struct {
        TPartRec part;
        uint32_t shown;
    } cases[] = {{{1, 2, 1, 1, 1000, 400, 1}, 400},
                 {{1, 2, 1, 1, 1000, 400, 0}, 0},
                 {{1, 7, 1, 0, 1000, 400, 0}, 400},
                 {{1, 2, 1, 0, 1000, 400, 1}, 0},
                 {{1, 2, 1, 10, 1000, 400, 1}, 400}};
    // With the flag false, a recording partition shows its 400 MB in states 1 and 10 but 0 in
    // state 0. The third case, with 7 as its second number, shows them in state 0 and without the
    // recording flag.
    for (const auto& c : cases) EXPECT_EQ(PartShownFree(c.part, false), c.shown);
}

TEST(DiskPanes, TablesReadFromTheirBytes) {
    std::vector<uint8_t> disks(kDiskTableLen, 0);
    // Byte 0 counts the records, which start at byte 1 and are kDiskRecLen apart. Within a record
    // the state is at 2, the capacity at 4, the unpartitioned size at 8 and the first partition
    // reference at 44.
    disks[0] = 2;
    disks[1] = 1;
    disks[1 + 2] = 7;
    StoreLe32(&disks[1 + 4], 953869);
    StoreLe32(&disks[1 + 8], 4096);
    disks[1 + 44] = 5;
    disks[1 + kDiskRecLen] = 3;
    const std::vector<TDiskRec> d = ParseDiskTable(disks);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].byState, 7);
    EXPECT_EQ(d[0].dwCapacityMb, 953869u);
    EXPECT_EQ(d[0].dwUnpartitionedMb, 4096u);
    EXPECT_EQ(d[0].abyPartRefs[0], 5);
    EXPECT_EQ(d[1].byId, 3);
    // A count beyond the records the bytes hold reads only those; a short table reads none.
    disks[0] = 200;
    // The zeroed records are returned too, so an id of 0 does not shorten the table.
    EXPECT_EQ(ParseDiskTable(disks).size(), kDiskTableRecs);
    EXPECT_TRUE(ParseDiskTable({5, 1, 2}).empty());

    std::vector<uint8_t> parts(kPartTableLen, 0);
    parts[0] = 1;
    // Partition records start at byte 2, not at byte 1 as the disk records do. The total is at
    // 133, the free size at 137 and the recording flag at 145.
    uint8_t* p = &parts[2];
    p[0] = 3, p[1] = 2, p[2] = 2, p[3] = 1, p[145] = 1;
    StoreLe32(p + 133, 476934);
    StoreLe32(p + 137, 120500);
    const std::vector<TPartRec> t = ParsePartitionTable(parts);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].byId, 3);
    EXPECT_EQ(t[0].byDiskId, 2);
    EXPECT_EQ(t[0].dwTotalMb, 476934u);
    EXPECT_EQ(t[0].dwFreeMb, 120500u);
    EXPECT_EQ(t[0].byRecording, 1);
    parts[0] = 255;
    EXPECT_EQ(ParsePartitionTable(parts).size(), kPartTableRecs);
}

TEST(DiskPanes, StateLooks) {
    // Some states are named by a fixed literal, others by a numbered language text. The icon can
    // be null, as for state 2, so test it before use.
    EXPECT_STREQ(DiskStateLook(7).literal, "RAID5");
    EXPECT_STREQ(DiskStateLook(13).literal, "RAID6");
    EXPECT_EQ(DiskStateLook(8).text.Number(), 50866);
    EXPECT_EQ(DiskStateLook(10).text.Number(), 50867);
    EXPECT_EQ(DiskStateLook(2).icon, nullptr);
    EXPECT_NE(DiskStateLook(0).icon, nullptr);
}

}  // namespace

namespace {

// RAID recovery by device-type code, at the ends of the sets D, Z, ZA and C, and for the
// models next to them that lack it.
TEST(DiskModels, RaidRecoveryByDeviceTypeCode) {
    const struct {
        int32_t code;
        bool raid;
    } cases[] = {{28, false}, {29, true},   {85, true},   {86, true},   {89, true},  {92, true},
                 {93, false}, {117, true},  {131, false}, {134, false}, {135, true}, {193, true},
                 {205, true}, {206, false}, {-1, false},  {0, false}};
    // Codes 131 and 134 count as large in IsLargeDiskChassis but have no RAID recovery, so the two
    // sets of codes cannot be merged.
    for (const auto& c : cases) EXPECT_EQ(OffersRaidRecovery(c.code), c.raid) << c.code;
}

}  // namespace

namespace {

// IP SAN by model set and version: the sets H, I and J lack it, a set C model has it from
// version 12834.
TEST(DiskModels, IpSanByModelSetAndVersion) {
    const struct {
        int32_t code;
        uint16_t version;
        bool offered;
    } cases[] = {{20, 12820, true},   {47, 12900, false}, {67, 12900, false},  {81, 12900, false},
                 {103, 12900, false}, {50, 12900, false}, {135, 12833, false}, {135, 12834, true},
                 {205, 12834, true},  {131, 12820, true}, {86, 12820, true},   {-1, 12820, true}};
    // The code -1 is offered IP SAN, while OffersRaidRecovery answers false for it.
    for (const auto& c : cases) EXPECT_EQ(OffersIpSan(c.code, c.version), c.offered) << c.code << " " << c.version;
}

}  // namespace

TEST(DiskPanes, RegisterKind16GivesLargeDisksInWholeTerabytes) {
    struct Row {
        uint32_t mb;
        bool kind16;
        const char* text;
    } rows[] = {
        {614399, true, "600.00GB"},  {614400, true, "1TB"},         {1638399, true, "1TB"},
        {1638400, true, "2TB"},      {2662399, true, "2TB"},        {2662400, true, "3TB"},
        {3686399, true, "3TB"},      {3686400, true, "4TB"},        {3686400 + 614400, true, "4TB"},
        {953869, false, "931.51GB"}, {4000000, false, "3906.25GB"}, {0, true, "0MB"},
    };
    // With kind16 true the steps lie at 600, 1600, 2600 and 3600 GB: 1638400 / 1024 = 1600, hence
    // 2TB, and one MB less is still 1TB. Below 600 GB the ordinary size text is used, as it is
    // when kind16 is false.
    for (const Row& r : rows) EXPECT_EQ(DiskCapacityText(r.mb, r.kind16), r.text) << r.mb;
}
