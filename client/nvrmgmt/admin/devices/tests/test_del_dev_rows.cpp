// The rows of the device deletion page, built from a data cache filled with the NVR's own
// list bodies: tree devices in tree order, then the decoders, each with its state text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/nvrmgmt/admin/devices/del_dev_rows.h"
#include "client/nvrmgmt/admin/devices/del_dev_send.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/tests/cache_bodies.h"

namespace {

class CNoOwner : public INcDataOwner {
public:
    uint16_t GetInsId() const override { return 1; }
    uint32_t GetState() const override { return 0; }
    void SetState(uint32_t) override {}
    TNcConnect& ConnBlock() override { return conn; }
    TNcConInfo* OwnRecord() override { return nullptr; }
    const TNcConInfo* TableRecord() const override { return nullptr; }
    void SetCheckSuppress(uint32_t) override {}
    const TNcChnPort* ChnPorts() const override { return ports; }
    TNcChnPort* ChnPorts() override { return ports; }
    int ChnRelayPorts(uint32_t, uint16_t[4]) const override { return 0; }
    int FetchRecParam(uint8_t, uint8_t, uint8_t[NCLIB_RECPARAM_ITEM]) override { return 1; }
    bool OnLibraryTask() const override { return false; }
    TNcConnect conn{};
    TNcChnPort ports[128]{};
};

TDelDevSel Sel(std::initializer_list<uint8_t> ids) {
    TDelDevSel sel;
    for (uint8_t id : ids) sel.abyDevId[sel.byNum++] = id;
    return sel;
}

std::string Describe(const std::vector<TDelDevRow>& rows) {
    std::string out;
    for (const TDelDevRow& r : rows)
        out += (out.empty() ? "" : "; ") + std::to_string(r.byDevId) + " " + r.strAlias + " " + r.strType + " " +
               r.strIp + " " + std::to_string(r.nStateText.Number());
    return out;
}

class DelDevRows : public ::testing::Test {
protected:
    void SetUp() override {
        cache_ = std::make_unique<CNCLibData>(&owner_);
        cache_->SetVersion(12818);
        cache_->SetTypeCode(20);
        // 2 online with its first channel, 3 online without channels, 4 offline, 6 virtual.
        auto enc = cachetest::EncList({{2, 1, 0, "Gate", "IPC-A"},
                                       {3, 1, 0, "Yard", "IPC-B"},
                                       {4, 2, 0, "Hall", "IPC-C"},
                                       {6, 1, 0, "Mosaic", kVirtualCameraType}});
        ASSERT_EQ(cache_->GetEncBaseInfo(enc.data(), uint32_t(enc.size())), 1);
        auto chns = cachetest::Join({cachetest::EncChn(2, 0, 1), cachetest::EncChn(4, 0, 2)});
        ASSERT_EQ(cache_->UpdateEncChnList(chns.data(), uint32_t(chns.size())), 1);
    }
    CNoOwner owner_;
    std::unique_ptr<CNCLibData> cache_;
};

TEST_F(DelDevRows, TreeDevicesComeInTreeOrderWithTheirStates) {
    // 9 is not in the NVR's list and 6 is a virtual camera: neither gets a row.
    EXPECT_EQ(Describe(CollectDelDevRows(*cache_, Sel({4, 9, 2, 6, 3}))),
              "4 Hall IPC-C 10.0.0.4 10201; 2 Gate IPC-A 10.0.0.2 10200; 3 Yard IPC-B 10.0.0.3 10201");
    EXPECT_EQ(Describe(CollectDelDevRows(*cache_, Sel({}))), "");
    // A device the tree shows once per channel gets one row.
    EXPECT_EQ(Describe(CollectDelDevRows(*cache_, Sel({2, 2, 3, 2}))),
              "2 Gate IPC-A 10.0.0.2 10200; 3 Yard IPC-B 10.0.0.3 10201");
}

TEST_F(DelDevRows, DecodersFollowWithOfflineIdleAndInUseStates) {
    cache_->SetVersion(12820);
    // List state bytes: 2 offline, 1 online, 4 online and taken.
    auto dec = cachetest::DecList(
        {{130, 2, 0, "WallA", "DEC-1"}, {131, 1, 0, "WallB", "DEC-1"}, {132, 4, 0, "WallC", "DEC-2"}});
    ASSERT_EQ(cache_->UpdateDecoderList(dec.data(), uint32_t(dec.size())), 1);
    EXPECT_EQ(Describe(CollectDelDevRows(*cache_, Sel({2}))),
              "2 Gate IPC-A 10.0.0.2 10200; 130 WallA DEC-1 10.0.0.130 10201; 131 WallB DEC-1 10.0.0.131 10203; "
              "132 WallC DEC-2 10.0.0.132 10204");
}

// A decoder channel of a channel group: owner, group number at 73, flag at 23.
std::vector<uint8_t> GroupChn(uint8_t dev, uint8_t chn, uint8_t group, bool flag) {
    std::vector<uint8_t> r = cachetest::DecChn(dev, chn);
    r[23] = flag ? 1 : 0;
    r[73] = group;
    return r;
}

// The group table: a count byte, then 34-byte entries that begin with the group number.
std::vector<uint8_t> GroupTable(std::initializer_list<uint8_t> groups) {
    std::vector<uint8_t> t(NCLIB_GROUP_TABLE_LEN, 0);
    for (uint8_t g : groups) t[1 + 34 * t[0]++] = g;
    return t;
}

// Decoders bound to groups of the table come first, by group and channel, with the
// offline text of grouped decoders; a decoder that owns channels only in groups the table
// lacks gets no row; the other decoders follow.
TEST_F(DelDevRows, GroupedDecodersComeByGroupAndChannelBeforeTheOthers) {
    cache_->SetVersion(12820);
    // 130 offline, 131 and 133 online, 132 online and taken.
    auto dec = cachetest::DecList({{130, 2, 0, "WallA", "DEC-1"},
                                   {131, 1, 0, "WallB", "DEC-1"},
                                   {132, 4, 0, "WallC", "DEC-2"},
                                   {133, 1, 0, "WallD", "DEC-2"}});
    ASSERT_EQ(cache_->UpdateDecoderList(dec.data(), uint32_t(dec.size())), 1);
    // Channels 1 to 4: 131 in group 2 (showing), 130 in group 0, 132 in group 5, 131 in group 0.
    auto chns = cachetest::Join({GroupChn(131, 0, 2, true), GroupChn(130, 0, 0, false), GroupChn(132, 0, 5, false),
                                 GroupChn(131, 1, 0, false)});
    ASSERT_EQ(cache_->UpdateDecChnList(chns.data(), uint32_t(chns.size())), 1);
    auto groups = GroupTable({2, 0});
    ASSERT_EQ(cache_->UpdateGroupTable(groups.data(), uint32_t(groups.size())), 1);

    EXPECT_EQ(Describe(CollectDelDevRows(*cache_, Sel({}))),
              "130 WallA DEC-1 10.0.0.130 10202; 131 WallB DEC-1 10.0.0.131 10203; 133 WallD DEC-2 10.0.0.133 10203");
    // In use: an online owner of a showing channel of a group the table holds.
    EXPECT_TRUE(IsDecoderInUse(*cache_, 131));
    EXPECT_FALSE(IsDecoderInUse(*cache_, 130));
    EXPECT_FALSE(IsDecoderInUse(*cache_, 132)) << "its group is not in the table";
    EXPECT_FALSE(IsDecoderInUse(*cache_, 133));

    // Without a group table no decoder counts as grouped.
    auto none = GroupTable({});
    ASSERT_EQ(cache_->UpdateGroupTable(none.data(), uint32_t(none.size())), 1);
    EXPECT_EQ(Describe(CollectDelDevRows(*cache_, Sel({}))), "133 WallD DEC-2 10.0.0.133 10203");
    EXPECT_FALSE(IsDecoderInUse(*cache_, 131));
}

TEST(DelDevIp, TheFirstOctetComesFromTheLowestByte) {
    struct Case {
        uint32_t ip;
        const char* text;
    } cases[] = {{0x0100A8C0u, "192.168.0.1"}, {0, "0.0.0.0"}, {0xFFFFFFFFu, "255.255.255.255"}};
    for (const Case& c : cases) EXPECT_EQ(DelDevIpText(c.ip), c.text) << std::hex << c.ip;
}

}  // namespace
