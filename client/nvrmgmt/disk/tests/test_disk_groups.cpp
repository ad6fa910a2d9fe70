// The disk-group and quota tables: membership kept to one group, disks moved between
// groups, typed quotas cut to what fits, and the quotas as they are written.
#include <gtest/gtest.h>

#include <vector>

#include "client/nvrmgmt/disk/disk_groups.h"

namespace {

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A quota table with a total and the (device, recording MB, picture MB) of some entries.
struct TQuota {
    int device;
    uint32_t record, picture;
};
TNvrDiskQuotaTable Quotas(uint32_t total, const std::vector<TQuota>& entries) {
    TNvrDiskQuotaTable t{};
    Put32(t.data() + 2944, total);
    for (const TQuota& q : entries) {
        uint8_t* e = t.data() + 23 * size_t(q.device - 1);
        e[0] = uint8_t(q.device);
        e[1] = 255;
        Put32(e + 3, q.record);
        Put32(e + 7, q.picture);
    }
    return t;
}

TEST(DiskGroups, ADeviceCheckedInOneGroupLeavesItsOldGroupAndOnlyItsSlotChanges) {
    TNvrDiskGroupTable t{};
    ASSERT_TRUE(AddDeviceToGroup(t, 5, 7, 0x21));
    TNvrDiskGroupTable before = t;
    MoveDeviceToGroup(t, 2, 7, 0x21);
    EXPECT_EQ(GroupMember(t, 5, 7), 0);
    EXPECT_EQ(GroupMember(t, 2, 7), 7);
    // Group 2's slot of device 7 at 405 + 2 + 3 x 6; group 5's slot zeroed; number bytes set.
    before[405 * 4 + 2 + 18] = before[405 * 4 + 2 + 19] = 0;
    before[405 + 2 + 18] = 7;
    before[405 + 2 + 19] = 0x21;
    for (int n = 1; n <= 16; ++n) before[405 * size_t(n - 1)] = uint8_t(n);
    EXPECT_EQ(t, before);
    for (int bad : {0, 129}) {
        EXPECT_FALSE(AddDeviceToGroup(t, 1, bad, 0)) << bad;
        EXPECT_FALSE(RemoveDeviceFromGroup(t, bad, 1)) << bad;
    }
    EXPECT_EQ(GetDiskGroup(0, t), nullptr);
    EXPECT_EQ(GetDiskGroup(17, t), nullptr);
}

TEST(DiskGroups, ADiskMovesIntoOneGroupAndItsNumbersAreListed) {
    TNvrDiskGroupTable t{};
    ASSERT_TRUE(MoveDiskToGroup(t, 3, 4));
    ASSERT_TRUE(MoveDiskToGroup(t, 32, 4));
    ASSERT_TRUE(MoveDiskToGroup(t, 1, 4));
    EXPECT_EQ(GroupOfDisk(t, 3), 4);
    ASSERT_TRUE(MoveDiskToGroup(t, 3, 9));
    EXPECT_EQ(GroupDiskMask(t, 4), 0x80000001u);
    EXPECT_EQ(GroupDiskMask(t, 9), 0x4u);
    EXPECT_EQ(GroupDiskNumbers(GroupDiskMask(t, 4)), "1 32 ");
    EXPECT_EQ(GroupOfDisk(t, 5), 1);
    EXPECT_FALSE(MoveDiskToGroup(t, 33, 1));
    EXPECT_FALSE(MoveDiskToGroup(t, 1, 17));
    EXPECT_EQ(t[405 * 8 + 386], 0x4);
}

TEST(DiskGroups, SizeTexts) {
    const struct {
        uint64_t mb;
        const char* text;
    } cases[] = {{0, "0MB"}, {1, "1MB"}, {1023, "1023MB"}, {1024, "1024MB (1.00GB)"}, {953869, "953869MB (931.51GB)"}};
    for (const auto& c : cases) EXPECT_EQ(GroupSizeText(c.mb), c.text) << c.mb;
}

TEST(DiskQuotas, ATypedQuotaIsCutToTheWholeGigabytesThatFit) {
    const struct {
        uint32_t total;
        std::vector<TQuota> entries;
        int device;
        bool picture;
        uint64_t typed;
        uint32_t kept;
        const char* freeAfter;
    } cases[] = {
        {10240, {{1, 6144, 0}}, 2, false, 8, 4, "0MB"},
        {10240, {{1, 6144, 0}, {2, 0, 1024}}, 2, false, 8, 3, "0MB"},
        {10240, {{1, 6144, 0}, {2, 1024, 0}}, 2, true, 2, 2, "1024MB (1.00GB)"},
        {10000, {{1, 9216, 1024}}, 3, false, 1, 0, "0MB"},
        {20480, {}, 1, false, 2147483647, 20, "0MB"},
        {20480, {{1, 2048, 0}}, 1, false, 5, 5, "15360MB (15.00GB)"},
    };
    for (const auto& c : cases) {
        TNvrDiskQuotaTable t = Quotas(c.total, c.entries);
        const uint32_t kept = FitQuotaGb(t, c.device, c.picture, c.typed);
        EXPECT_EQ(kept, c.kept) << c.total << "/" << c.device << "/" << c.typed;
        SetDeviceQuota(t, c.device, c.picture, kept * 1024);
        EXPECT_EQ(QuotaEntry(t, c.device - 1).device, c.device);
        EXPECT_EQ(QuotaFreeText(t), c.freeAfter) << c.total << "/" << c.device << "/" << c.typed;
    }
}

TEST(DiskQuotas, QuotasAreWrittenInEvenGigabytesThatFitInTableOrder) {
    const struct {
        uint32_t total;
        std::vector<TQuota> entries;
        std::vector<TQuota> written;
    } cases[] = {
        // Plenty of space: 1, 3 and 5 GB to 4, 6 stays, 7 to 6; pictures 3 to 2 and 1 to 0.
        {1048576,
         {{1, 1024, 3072}, {2, 3072, 1024}, {3, 5120, 0}, {4, 6144, 0}, {5, 7168, 0}},
         {{1, 4096, 2048}, {2, 4096, 0}, {3, 4096, 0}, {4, 6144, 0}, {5, 6144, 0}}},
        // 4 GB fit beside the earlier 6 GB, even.
        {10240, {{1, 6144, 0}, {2, 8192, 0}}, {{1, 6144, 0}, {2, 4096, 0}}},
        // 3 GB fit, odd, so 2, raised to the minimum of 4.
        {9216, {{1, 6144, 0}, {2, 8192, 0}}, {{1, 6144, 0}, {2, 4096, 0}}},
        // The later device does not count while the earlier one is kept; then it is cut to 2 GB,
        // raised to 4.
        {10240, {{1, 8192, 0}, {2, 8192, 0}}, {{1, 8192, 0}, {2, 4096, 0}}},
        // Nothing left: recording 0, picture 0.
        {6144, {{1, 6144, 0}, {2, 2048, 2048}}, {{1, 6144, 0}, {2, 0, 0}}},
    };
    for (const auto& c : cases) {
        const TNvrDiskQuotaTable t = Quotas(c.total, c.entries);
        TNvrDiskQuotaTable want = Quotas(c.total, c.written);
        EXPECT_EQ(NormaliseQuotas(t), want) << c.total << " " << c.entries.size();
    }
}

}  // namespace
