// Serialised frames against hand-written bytes, the frame pool and the frame check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdk/rec_sdk_errors.h"
#include "sdk/recsdk.h"
#include "sdk/serial_frame.h"

using namespace NORV_RECSDK;

namespace {
// Frames contain zero bytes, so the length is passed in; a string built from the pointer alone
// would end at the first of them.
std::string Bytes(const char* frame, size_t n) { return std::string(frame, n); }

class SerialFrame : public ::testing::Test {
protected:
    // Most tests here leave their frames unreleased. Without this the slots they hold would be
    // missing in the pool test, which counts from zero.
    void TearDown() override { recsdk::ReleaseAllSerialFrames(); }
};
}  // namespace

// A frame is a 30-byte head, the payload and the 5 bytes of the end marker, so it is 35 bytes
// longer than its record. The head holds the type id at offset 15 and the payload length at 25,
// both as four bytes with the low one first.
TEST_F(SerialFrame, InitRecordFrameIsGolden) {
    // The start-up record holds one callback at native width: 8 payload bytes here, so the
    // frame is 43 bytes where a 32-bit build has 39.
    TSDK_Init init;
    const char* f = init.SerializeParam();
    ASSERT_NE(f, nullptr);
    const char golden[] =
        "<beg><type:0000\x01\x00\x00\x00><Len:\x08\x00\x00\x00>"
        "\x00\x00\x00\x00\x00\x00\x00\x00<end>";
    EXPECT_EQ(Bytes(f, 43), std::string(golden, 43));
}

TEST_F(SerialFrame, StartUpRefusesARecordOfThe32BitLayout) {
    // A caller that lays the record out as four bytes gets the frame error, not a start-up
    // with half a callback pointer.
    const uint32_t narrow = 0;
    // The frame itself is well formed, with type 1 and length 4; what the start-up refuses is the
    // length, as its record has 8 bytes.
    const char* f = NET_NVR_StructSerialize(1, &narrow, sizeof narrow);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NET_NVR_SDKInit(f, 0), SDK_ERR_SERIAL_FRAME);
}

TEST_F(SerialFrame, LoginFrameIs428BytesOfZeroPayload) {
    TSDK_NVRLogin login;
    const char* f = login.SerializeParam();
    ASSERT_NE(f, nullptr);
    // The length bytes 0x89 0x01 read as 0x0189, which is 393. With the 30 bytes of the head the
    // end marker starts at 423, and the frame has 428 bytes.
    EXPECT_EQ(Bytes(f, 30), std::string("<beg><type:0000\x02\x00\x00\x00><Len:\x89\x01\x00\x00>", 30));
    EXPECT_EQ(Bytes(f + 30, 393), std::string(393, '\0'));
    EXPECT_EQ(Bytes(f + 423, 5), "<end>");
}

TEST_F(SerialFrame, TimeRecordPayloadIsLittleEndian) {
    TSDK_NVRTime t;
    t.wYear = 2026;
    t.byMonth = 12;
    t.byDay = 27;
    t.byHour = 8;
    t.byMinute = 5;
    t.bySecond = 9;
    const char* f = t.SerializeParam();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Bytes(f + 15, 4), std::string("\x17\x00\x00\x00", 4));
    // The year 2026 is 0x07EA and so appears as EA 07; the other fields take one byte each. No
    // padding follows: 7 payload bytes and the end marker make the 12 compared here.
    EXPECT_EQ(Bytes(f + 30, 12), std::string("\xea\x07\x0c\x1b\x08\x05\x09<end>", 12));
}

TEST_F(SerialFrame, AddDeviceFrameCarriesTheDefaultTypeAndTheDevice) {
    TSDK_NVRAddDevice a;
    a.tDevice.byDevId = 9;
    a.tDevice.dwDevIp = 0x0900000a;
    // Five characters without a terminator; the record's remaining zero bytes end the text, as the
    // expected frame below shows.
    std::memcpy(a.tDevice.achProtocol, "ONVIF", 5);
    const char* f = a.SerializeParam();
    ASSERT_NE(f, nullptr);
    // The payload length 0xC5 is 197, the sum of the parts appended below: 66 + 8 + 8 + 5 + 5 +
    // 105. Keep that sum when a part changes, since the comparison covers all 232 bytes.
    std::string want("<beg><type:0000\x05\x00\x00\x00><Len:\xc5\x00\x00\x00>", 30);
    want += std::string(66, '\0');                                    // user name and password
    want += std::string("\x02\x00\x00\x00\x00\x00\x00\x00", 8);       // type word 2, attribute 0
    want += std::string("\x09\x00\x00\x00\x0a\x00\x00\x09", 8);       // device number, address
    want += std::string(5, '\0') + "ONVIF" + std::string(105, '\0');  // protocol text at 13
    want += "<end>";
    EXPECT_EQ(Bytes(f, 232), want);
}

TEST_F(SerialFrame, PoolOfHundredSlotsFreesOnRelease) {
    // A null record gives no frame and takes no slot, so the count stays at zero.
    EXPECT_EQ(TSDK_Init::SerializeParam(nullptr), nullptr);
    EXPECT_EQ(recsdk::BusySerialFrames(), 0u);
    std::vector<const char*> frames;
    TSDK_NVRTime t;
    for (int i = 0; i < 100; i++) {
        const char* f = t.SerializeParam();
        ASSERT_NE(f, nullptr) << i;
        frames.push_back(f);
    }
    // The hundred frames above fill the pool, so the next request gets null instead of overwriting
    // a frame in use.
    EXPECT_EQ(t.SerializeParam(), nullptr);
    // Slot 37 is now the only free one, so the next frame has to appear at the same address.
    recsdk::ReleaseSerialFrame(frames[37]);
    EXPECT_EQ(t.SerializeParam(), frames[37]);
}

TEST_F(SerialFrame, LargeRecordGetsStorageOfItsOwn) {
    // The record is far larger than a pool slot. It must still give a whole frame, pass the check
    // with its bytes copied out unchanged, and be released by the same call as a pooled frame.
    std::vector<char> big(28994, 'x');
    const char* f = NET_NVR_StructSerialize(34, big.data(), static_cast<uint32_t>(big.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Bytes(f + 30 + big.size(), 5), "<end>");
    std::vector<char> out(big.size());
    EXPECT_EQ(recsdk::CheckSerialFrame(f, static_cast<uint32_t>(big.size()), out.data()), 0);
    EXPECT_EQ(out, big);
    recsdk::ReleaseSerialFrame(f);
    EXPECT_EQ(recsdk::BusySerialFrames(), 0u);
}

TEST_F(SerialFrame, CheckRefusesBadMarkersAndLengths) {
    TSDK_NVRTime t;
    const char* good = t.SerializeParam();
    TSDK_NVRTime out;
    // Another record of the same size passes: the type id is not looked at.
    const char* other = NET_NVR_StructSerialize(99, &t, sizeof(t));
    EXPECT_EQ(recsdk::CheckSerialFrame(other, sizeof(out), &out), 0);
    // The caller's expected length decides: the frame says 7, so asking for 8 is refused.
    EXPECT_EQ(recsdk::CheckSerialFrame(good, 8, &out), SDK_ERR_SERIAL_FRAME);
    // The 42 bytes (7 + 35) are copied first, so the damage is done to the copy and the good frame
    // can serve again. Index 3 is the g of the opening marker.
    std::vector<char> bad(good, good + 42);
    bad[3] = 'x';
    EXPECT_EQ(recsdk::CheckSerialFrame(bad.data(), 7, &out), SDK_ERR_SERIAL_FRAME);
    bad.assign(good, good + 42);
    // Index 41 is the last byte of the frame, so the end marker is compared through to its final
    // character.
    bad[41] = ']';
    EXPECT_EQ(recsdk::CheckSerialFrame(bad.data(), 7, &out), SDK_ERR_SERIAL_FRAME);
}

// The search goes on behind the inserted text. In the last case each a becomes aa, so three give
// six; a search that looked at its own output again would not end.
TEST(ReplaceAll, ReplacesEachOccurrenceOnce) {
    EXPECT_EQ(recsdk::ReplaceAll("abc", "/", "\\"), "abc");
    EXPECT_EQ(recsdk::ReplaceAll("a//b//c", "//", "\\\\"), "a\\\\b\\\\c");
    EXPECT_EQ(recsdk::ReplaceAll("aaa", "a", "aa"), "aaaaaa");
}

TEST_F(SerialFrame, SystemSettingRecordsFrameWithTheirTypeAndLength) {
    TSDK_NVRBasicSetting basic;
    basic.byValue0 = 0x11;
    snprintf(basic.achNvrName, sizeof basic.achNvrName, "nvr");
    basic.dwValue40 = 0x04030201;
    const char* f = basic.SerializeParam();
    ASSERT_NE(f, nullptr);
    std::string want("<beg><type:0000\x2e\x00\x00\x00><Len:\x2e\x00\x00\x00>\x11nvr", 34);
    want.append(30, '\0');
    // The head, the first value and the three letters are 34 bytes, and the 30 zeros before this
    // carry the payload to offset 34. Six more zeros reach offset 40, where 0x04030201 lies low
    // byte first. Two bytes remain to make up the 46.
    want.append("\x00\x00\x00\x00\x00\x00\x01\x02\x03\x04\x00\x00<end>", 17);
    EXPECT_EQ(Bytes(f, 30 + 46 + 5), want);

    // The larger records: type id and length words; beyond one pool slot they have storage of
    // their own.
    TSDK_NVRNetSetting net;
    TSDK_NVRNatSetting nat;
    TSDK_NVRUserDefineData data;
    // This record has 0x4713, or 18195, bytes of payload, so it is made on the heap instead of the
    // test's stack.
    auto* grab = new TSDK_NVRRecordGrabSetting;
    const struct {
        const char* frame;
        std::string head;
    } cases[] = {
        {net.SerializeParam(), std::string("<beg><type:0000\x25\x00\x00\x00><Len:\xe9\x00\x00\x00>", 30)},
        {nat.SerializeParam(), std::string("<beg><type:0000\x26\x00\x00\x00><Len:\x96\x07\x00\x00>", 30)},
        {grab->SerializeParam(), std::string("<beg><type:0000\x31\x00\x00\x00><Len:\x13\x47\x00\x00>", 30)},
        {data.SerializeParam(), std::string("<beg><type:0000\x32\x00\x00\x00><Len:\x23\x01\x00\x00>", 30)},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.frame, nullptr);
        EXPECT_EQ(Bytes(c.frame, 30), c.head);
    }
    delete grab;
}
