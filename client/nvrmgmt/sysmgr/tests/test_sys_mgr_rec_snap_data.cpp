// The record schedule's checks, copies and set request, the snapshot space list and limits,
// and the NVR-wide record parameter, on records built by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "client/nvrmgmt/sysmgr/sys_mgr_rec_snap_data.h"

using namespace sysmgr_recsnap;

namespace {

// The bytes after the five set here stay zero, so every segment of a freshly loaded week reads
// 00:00 to 00:00 and disabled. The tests lean on that: whatever differs from zero was put there by
// the test or by the call under test.
std::vector<uint8_t> ChannelRecord(uint8_t dev, uint8_t chn) {
    std::vector<uint8_t> r(kChnRecLen, 0);
    r[0] = dev;
    r[1] = chn;
    r[2] = 0xA1, r[3] = 0xB2, r[4] = 0xC3;  // the NVR's own bytes, sent back unchanged
    return r;
}

// Builds the number by which CopyDay is told a single channel, device in the second byte and
// channel in the lowest: Tag(2, 0) is 0x0B010200. The top byte is small enough for the value to
// stay positive when cast to int.
uint32_t Tag(uint8_t dev, uint8_t chn) { return 11u << 24 | 1u << 16 | uint32_t(dev) << 8 | chn; }

// Writes one segment straight into the schedule as start hour, start minute, end hour, end minute
// and enabled flag. This does not mark the entry as changed; a test that needs the mark calls Mark
// itself.
void SetSeg(CRecSchedule& s, int e, int d, int g, uint8_t sh, uint8_t sm, uint8_t eh, uint8_t em, uint8_t on = 1) {
    const uint8_t v[kSegLen] = {sh, sm, eh, em, on};
    std::memcpy(s.Seg(e, d, g), v, kSegLen);
}

// Three channels: devices 1, 2 and 3, channel 0 each.
struct ScheduleFixture : ::testing::Test {
    CRecSchedule s;
    // An entry's index is its place in this list, not its device number: entry 1 is device 2.
    void SetUp() override { s.Load({ChannelRecord(1, 0), ChannelRecord(2, 0), ChannelRecord(3, 0)}); }
};

TEST_F(ScheduleFixture, SegmentTimeCheck) {
    const struct {
        uint8_t sh, sm, eh, em;
        bool ok;
    } cases[] = {
        {8, 0, 8, 0, false},   // ends when it starts
        {8, 0, 8, 1, true},    // one minute
        {23, 0, 1, 0, false},  // crosses midnight
        {8, 30, 8, 10, false}, {0, 0, 23, 59, true},
    };
    for (const auto& c : cases) {
        // Loading again clears the previous case. Only the segment set next is enabled, so a
        // reported fault can come from nowhere else.
        s.Load({ChannelRecord(1, 0), ChannelRecord(2, 0)});
        SetSeg(s, 1, 5, 2, c.sh, c.sm, c.eh, c.em);
        // A negative entry means no fault was found; otherwise entry, day and seg name the faulty
        // segment, all counted from 0.
        const TSegFault f = s.CheckSegments();
        EXPECT_EQ(f.entry < 0, c.ok) << int(c.sh) << ":" << int(c.sm) << "-" << int(c.eh) << ":" << int(c.em);
        if (!c.ok) {
            EXPECT_TRUE(f.entry == 1 && f.day == 5 && f.seg == 2);
        }
    }
    // A disabled segment is not checked.
    s.Load({ChannelRecord(1, 0)});
    SetSeg(s, 0, 0, 0, 9, 0, 8, 0, 0);
    EXPECT_LT(s.CheckSegments().entry, 0);
}

// The last argument is a bit mask of the checked segments, bit 0 for the first: 0xB is segments 0,
// 1 and 3. The mask decides what is compared, not the enabled byte, which is why the untouched
// segments of day 3 count as equal under 0xF.
TEST_F(ScheduleFixture, DuplicatesAreEqualCheckedSegmentsOnly) {
    SetSeg(s, 0, 2, 0, 8, 0, 10, 0);
    SetSeg(s, 0, 2, 1, 9, 0, 11, 0);  // overlaps, not equal
    EXPECT_FALSE(s.HasDuplicateSegment(0, 2, 0x3));
    SetSeg(s, 0, 2, 3, 8, 0, 10, 0);
    EXPECT_TRUE(s.HasDuplicateSegment(0, 2, 0xB));
    EXPECT_FALSE(s.HasDuplicateSegment(0, 2, 0x3));  // the equal one unchecked
    EXPECT_TRUE(s.HasDuplicateSegment(0, 3, 0xF));   // four checked 00:00 segments are equal too
    EXPECT_FALSE(s.HasDuplicateSegment(0, 3, 0x1));
}

TEST_F(ScheduleFixture, CopyTargetsByChoice) {
    SetSeg(s, 1, 3, 0, 8, 0, 9, 0);
    // Points into the schedule itself, not at a copy, so the source segment has to be set again
    // after each Load before anything is compared with it.
    const uint8_t* src = s.Seg(1, 3, 0);
    const struct {
        // The target day counts from 1 while Seg counts from 0: 4 means index 3, the source day
        // itself, and 7 means index 6.
        int day, channel;
        std::vector<std::pair<int, int>> copied;  // entry, day
        std::vector<int> marked;
    } cases[] = {
        {kEveryDay, int(Tag(2, 0)), {{1, 0}, {1, 1}, {1, 2}, {1, 4}, {1, 5}, {1, 6}}, {1}},
        {4, int(Tag(2, 0)), {}, {}},  // its own day: nothing
        {1, int(Tag(3, 0)), {{2, 0}}, {2}},
        {7, kEveryChannel, {{0, 6}, {2, 6}, {1, 6}}, {0, 1, 2}},
        {2, int(Tag(9, 0)), {}, {}},  // no such channel
    };
    for (const auto& c : cases) {
        s.Load({ChannelRecord(1, 0), ChannelRecord(2, 0), ChannelRecord(3, 0)});
        SetSeg(s, 1, 3, 0, 8, 0, 9, 0);
        s.CopyDay(1, 3, c.day, c.channel);
        int copies = 0;
        for (int e = 0; e < 3; ++e)
            for (int d = 0; d < kDays; ++d)
                if (!(e == 1 && d == 3) && std::memcmp(s.Seg(e, d, 0), src, kSegLen) == 0) ++copies;
        // The count excludes the source, and the next line checks each listed target, so together
        // they show that no other day of the three entries was written.
        EXPECT_EQ(copies, int(c.copied.size())) << c.day << " " << c.channel;
        for (auto [e, d] : c.copied) EXPECT_EQ(std::memcmp(s.Seg(e, d, 0), src, kSegLen), 0) << e << " " << d;
        for (int e = 0; e < 3; ++e) {
            bool want = false;
            for (int m : c.marked) want |= m == e;
            EXPECT_EQ(s.Marked(e), want) << c.day << " " << c.channel << " entry " << e;
        }
    }
    // Every day of every channel also reaches the entries beyond the channel count.
    s.CopyDay(1, 3, kEveryDay, kEveryChannel);
    EXPECT_TRUE(s.Marked(kMaxChannels - 1));
    EXPECT_EQ(std::memcmp(s.Seg(kMaxChannels - 1, 6, 0), s.Seg(1, 3, 0), kSegLen), 0);
}

TEST_F(ScheduleFixture, ChannelRequestGolden) {
    // Channel 2 (device 2) records on day 3 from 08:00 to 12:30 in its first segment.
    SetSeg(s, 1, 3, 0, 8, 0, 12, 30);
    // The order matters: the entry is marked, StoreWeeks carries the edited week into the records,
    // and only then is the request built from them.
    s.Mark(1);
    s.StoreWeeks();
    EXPECT_TRUE(s.RecordsChanged());
    std::vector<uint8_t> golden(kChnReqLen, 0);
    // Eight header bytes, then the first five bytes of the channel's record, ending in the three
    // that must go back as they came.
    const uint8_t head[] = {0x02, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0xA1, 0xB2, 0xC3};
    std::memcpy(golden.data(), head, sizeof head);
    const uint8_t seg[] = {0x08, 0x00, 0x0C, 0x1E, 0x01};
    // A day takes 20 bytes, four segments of five, so day 3 starts at byte 73.
    std::memcpy(golden.data() + 73, seg, sizeof seg);  // 8 + 5 + 20 * 3
    EXPECT_EQ(s.ChannelRequest(1), golden);
    // A second channel changed too: saving the first leaves the second changed until it is
    // itself taken by the NVR.
    SetSeg(s, 0, 1, 0, 9, 0, 10, 0);
    s.Mark(0);
    s.StoreWeeks();
    // Entry 0 is still waiting, so both changed flags must stay up until it is saved as well.
    s.Saved(1);
    EXPECT_FALSE(s.Marked(1));
    EXPECT_TRUE(s.Marked(0));
    EXPECT_TRUE(s.RecordsChanged());
    EXPECT_TRUE(s.WeeksChanged());
    s.Saved(0);
    EXPECT_FALSE(s.RecordsChanged());
    EXPECT_FALSE(s.WeeksChanged());
}

TEST(RecSnapSpace, ListsAndPicks) {
    const struct {
        uint32_t max;
        bool small;
        std::vector<std::string> texts;
    } lists[] = {
        {0, false, {"50M"}},
        {0, true, {}},
        {3000, false, {"50M", "100M", "200M", "300M", "400M", "500M", "600M", "700M", "800M", "900M", "1G", "2G"}},
        {30, true, {"5M", "10M", "20M"}},
    };
    for (const auto& l : lists) {
        std::vector<std::string> got;
        for (const TSpaceItem& i : SnapSpaceItems(l.max, l.small)) got.push_back(i.text);
        EXPECT_EQ(got, l.texts) << l.max << " " << l.small;
    }
    const auto normal = SnapSpaceItems(3000, false);
    // 1G counts as 1024 megabytes, not 1000; by the same measure 3G would be 3072 and does not fit
    // under 3000.
    EXPECT_EQ(normal[10].megabytes, 1024u);
    EXPECT_EQ(SnapSpacePick(normal, 20, false), 0);   // raised to 50M
    EXPECT_EQ(SnapSpacePick(normal, 150, false), 0);  // no such item
    EXPECT_EQ(SnapSpacePick(normal, 2048, false), 11);
    // An empty list has no first item to fall back on, hence -1 instead of 0.
    EXPECT_EQ(SnapSpacePick(SnapSpaceItems(0, true), 20, true), -1);
    EXPECT_EQ(SnapSpacePick(SnapSpaceItems(30, true), 0, true), 0);  // raised to 5M

    uint8_t block8[52] = {};
    EXPECT_FALSE(SnapSmallList(block8, sizeof block8, false));
    EXPECT_TRUE(SnapSmallList(block8, sizeof block8, true));
    // 280 is 0x0118, stored low byte first in bytes 20 and 21. A length of 20 ends just before
    // them, so the value must not be read then.
    block8[20] = 280 & 0xff, block8[21] = 280 >> 8;
    EXPECT_TRUE(SnapSmallList(block8, sizeof block8, false));
    EXPECT_FALSE(SnapSmallList(block8, 20, false));  // too short to hold it
}

TEST(RecSnapLimits, EditsAndKeepTimes) {
    // ClampEdit holds only the upper limit and turns a negative number into the maximum. A value
    // that is too low, such as 4 seconds, passes through and is left for IntervalValid to refuse.
    EXPECT_EQ(ClampEdit(75, kIntervalMax), 60);
    EXPECT_EQ(ClampEdit(4, kIntervalMax), 4);
    EXPECT_EQ(ClampEdit(-3, kCountMax), 10);
    EXPECT_EQ(ClampEdit(301, kAfterAlarmMax), 300);
    for (int v : {4, 61, 0}) EXPECT_FALSE(IntervalValid(v)) << v;
    for (int v : {5, 60}) EXPECT_TRUE(IntervalValid(v)) << v;
    for (int v : {0, 11}) EXPECT_FALSE(CountValid(v)) << v;
    for (int v : {1, 10}) EXPECT_TRUE(CountValid(v)) << v;
    // 90000 seconds is 86400 + 3600, one day and one hour; KeepHours gives only the hours left
    // over after whole days.
    EXPECT_EQ(KeepDays(90000), 1);
    EXPECT_EQ(KeepHours(90000), 1);
    EXPECT_EQ(KeepSeconds(1, 1), 90000u);
    EXPECT_EQ(KeepSeconds(257, 0), 86400u);  // days taken modulo 256
}

TEST(RecSnapGlobal, PackedLayoutsAndForm) {
    const uint8_t wire[kGlobalLen] = {0x34, 0x12, 0x2C, 0x01, 0x01, 0x00, 0x00, 0x00, 0x01};
    const TGlobalRec r = ParseGlobalRec(wire);
    EXPECT_EQ(r.kept, 0x1234);
    EXPECT_EQ(r.afterAlarm, 300);
    EXPECT_EQ(r.fullPolicy, 1u);
    EXPECT_EQ(r.restore, 1);
    uint8_t back[kGlobalLen] = {};
    PackGlobalRec(r, back);
    EXPECT_EQ(std::memcmp(back, wire, kGlobalLen), 0);
    // Left unset on purpose of the comparison below: PackGrabSet has to write all eight bytes,
    // zeros included.
    uint8_t grab[kGrabSetLen];
    PackGrabSet(500, 30, 3, grab);
    const uint8_t grabWire[kGrabSetLen] = {0xF4, 0x01, 0x00, 0x00, 0x1E, 0x00, 0x03, 0x00};
    EXPECT_EQ(std::memcmp(grab, grabWire, kGrabSetLen), 0);
    // The extended form: switch at byte 9, device 2's keep time (90,000 s) at byte 18.
    uint8_t ext[kGlobalExtLen] = {};
    std::memcpy(ext, wire, kGlobalLen);
    ext[9] = 1;
    // 90000 is 0x015F90, low byte first. The keep times take four bytes each from byte 10, right
    // after the switch, so device 2 is at 10 + 4 * 2 = 18.
    ext[18] = 0x90, ext[19] = 0x5F, ext[20] = 0x01;
    ext[kGlobalExtLen - 1] = 0x7F;  // last device's keep time, top byte
    const TGlobalRecExt x = ParseGlobalRecExt(ext);
    EXPECT_EQ(x.base.afterAlarm, 300);
    EXPECT_EQ(x.keepByTime, 1);
    EXPECT_EQ(x.keep[2], 90000u);
    EXPECT_EQ(x.keep[kKeepDevices - 1], 0x7F000000u);
    uint8_t extBack[kGlobalExtLen] = {};
    PackGlobalRecExt(x, extBack);
    EXPECT_EQ(std::memcmp(extBack, ext, kGlobalExtLen), 0);
    // The extended form starts at version 12841, and a true second argument rules it out even for
    // a later version.
    EXPECT_FALSE(UsesExtendedGlobal(12840, false));
    EXPECT_TRUE(UsesExtendedGlobal(12841, false));
    EXPECT_FALSE(UsesExtendedGlobal(12850, true));
}

}  // namespace
