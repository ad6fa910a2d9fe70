// The rows of the device deletion page, built from a data cache filled with the NVR's own
// list bodies: tree devices in tree order, then the decoders, each with its state text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/nvrmgmt/admin/del_dev_rows.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/tests/cache_bodies.h"

namespace {

// Stands in for a connection the cache does not have here: getters give fixed answers and setters
// drop their value. Both ChnPorts overloads hand out the same member array, so the pointer holds
// as long as the owner lives.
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

// Ids land in abyDevId in the order written, with byNum as write index and final count; the row
// order test rests on that.
TDelDevSel Sel(std::initializer_list<uint8_t> ids) {
    TDelDevSel sel;
    for (uint8_t id : ids) sel.abyDevId[sel.byNum++] = id;
    return sel;
}

// Joins the rows into one string, so that a single comparison checks their number, order and
// fields together.
std::string Describe(const std::vector<TDelDevRow>& rows) {
    std::string out;
    for (const TDelDevRow& r : rows)
        out += (out.empty() ? "" : "; ") + std::to_string(r.byDevId) + " " + r.strAlias + " " + r.strType + " " +
               r.strIp + " " + std::to_string(r.nStateText);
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
        // Device 3 gets no channel record: its list state is 1 like device 2's, yet the tests
        // expect 10201 for it and 10200 for device 2.
        auto chns = cachetest::Join({cachetest::EncChn(2, 0, 1), cachetest::EncChn(4, 0, 2)});
        ASSERT_EQ(cache_->UpdateEncChnList(chns.data(), uint32_t(chns.size())), 1);
    }
    // Declared before cache_, which is given its address: members are destroyed in reverse order,
    // so the cache goes while its owner still exists.
    CNoOwner owner_;
    std::unique_ptr<CNCLibData> cache_;
};

// Rows follow the selection, not the NVR's list: 4, 9, 2, 6, 3 leaves 4, 2, 3, though the list
// runs 2, 3, 4, 6.
TEST_F(DelDevRows, TreeDevicesComeInTreeOrderWithTheirStates) {
    // 9 is not in the NVR's list and 6 is a virtual camera: neither gets a row.
    EXPECT_EQ(Describe(CollectDelDevRows(*cache_, Sel({4, 9, 2, 6, 3}))),
              "4 Hall IPC-C 10.0.0.4 10201; 2 Gate IPC-A 10.0.0.2 10200; 3 Yard IPC-B 10.0.0.3 10201");
    EXPECT_EQ(Describe(CollectDelDevRows(*cache_, Sel({}))), "");
}

// The selection names device 2 alone, yet all three decoders get rows, since they come from the
// cache. An offline decoder shares text 10201 with an offline camera.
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

// 0x0100A8C0 read from its low end is C0, A8, 00, 01, which gives 192.168.0.1.
TEST(DelDevIp, TheFirstOctetComesFromTheLowestByte) {
    struct Case {
        uint32_t ip;
        const char* text;
    } cases[] = {{0x0100A8C0u, "192.168.0.1"}, {0, "0.0.0.0"}, {0xFFFFFFFFu, "255.255.255.255"}};
    for (const Case& c : cases) EXPECT_EQ(DelDevIpText(c.ip), c.text) << std::hex << c.ip;
}

}  // namespace
