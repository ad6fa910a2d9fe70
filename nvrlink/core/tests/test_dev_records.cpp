// Shared NVR records: defaults and the channel address built from a device record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/user_records.h"

namespace {

// Pins the values a newly constructed device record starts with and the rule by which MakeDevChnNo
// accepts or refuses a channel index. Device type 255 is the unset mark in the address records,
// while an alarm record must start as zero bytes throughout.
TEST(DevRecords, Defaults) {
    TDevInfo info;
    TDevChnNo chn;
    TBrowseParam browse;
    EXPECT_EQ(info.tDevNo.byDevId, 0);
    EXPECT_EQ(info.tDevNo.byDevType, 255);
    EXPECT_EQ(chn.tDevNo.byDevType, 255);
    EXPECT_EQ(browse.tDst.tDevNo.byDevType, 255);
    TNvrAlarmInfo alarm;
    const auto* b = reinterpret_cast<const uint8_t*>(&alarm);
    // Counts zero bytes over the whole object, so padding between the members has to be zero as
    // well.
    EXPECT_EQ(std::count(b, b + sizeof(alarm), 0), (long)sizeof(alarm));
    CNCLibData data(nullptr);
    EXPECT_EQ(data.IsEncIdExist(0), 0);
}

TEST(DevRecords, MakeDevChnNo) {
    TDevInfo front;
    front.tDevNo = {5, 2, 0, 0};
    front.abyCap[0] = 8;
    TDevInfo enc;
    enc.tDevNo = {6, 3, 0, 0};
    enc.abyCap[0] = 4;
    struct Case {
        const TDevInfo* dev;
        // The limit is not simply "below abyCap[0]": index 2 is refused for type 2 although
        // abyCap[0] is 8, and index 4 is accepted for type 3 although abyCap[0] is 4.
        uint8_t idx;
        int result;
    } cases[] = {{&front, 0, 1}, {&front, 1, 1}, {&front, 2, 0}, {&enc, 4, 1}, {&enc, 5, 0}};
    for (const auto& c : cases) {
        TDevChnNo out;
        EXPECT_EQ(MakeDevChnNo(&out, c.idx, *c.dev), c.result) << (int)c.dev->tDevNo.byDevId << "/" << (int)c.idx;
        if (c.result) {
            EXPECT_EQ(out.bValid, 1);
            EXPECT_EQ(out.ChnIdx, c.idx);
            EXPECT_EQ(out.tDevNo.byDevType, c.dev->tDevNo.byDevType);
        }
    }
    TDevInfo dec;
    dec.tDevNo = {129, 5, 0, 0};
    TDevChnNo out;
    // A refused call still fills in the device number and leaves bValid at 0, so a caller has to
    // go by the result or bValid, not by byDevId.
    EXPECT_EQ(MakeDevChnNo(&out, 0, dec), 0);
    EXPECT_EQ(out.tDevNo.byDevId, 129);
    EXPECT_EQ(out.bValid, 0);
    EXPECT_EQ(MakeDevChnNo(nullptr, 0, enc), 0);
}

}  // namespace
