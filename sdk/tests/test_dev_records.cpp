// The accessors of the device and channel numbers, the channel entry and the search result.
#include <gtest/gtest.h>

#include <cstring>

#include "sdk/recsdk.h"

using namespace NORV_RECSDK;

// Checks the SDK's plain record types in memory, with no login and no NVR. Each test builds its
// records on the stack, changes them through setters or by writing fields, then reads them back
// through getters or compares them with a byte image. The byte comparisons pin the layout as well
// as the values, so moving or resizing a field fails here. The tests share no state and can run in
// any order.
TEST(DevRecords, NvrCodeByDeviceType) {
    struct Case {
        uint16_t type;
        int code, channels;
    };
    // Table edges, the rows that keep the count, and a type not listed.
    const Case cases[] = {{43, 0, 4},     {86, 46, 16},    {4349, 70, 77}, {4350, 69, 77}, {8276, 84, 128},
                          {8529, 65, 77}, {8633, 102, 32}, {1, 9, 64},     {8580, 9, 64},  {0xFFFF, 9, 64}};
    for (const Case& c : cases) {
        TSDK_DevcieNo no(18, 5);
        // The preset 77 tells a row that writes the channel count from one that leaves it alone:
        // type 43 ends at 4, while 4349 still reads 77.
        no.byNvrNum = 77;
        no.SetNvrCode(c.type);
        EXPECT_EQ(no.GetNvrCode(), c.code) << c.type;
        EXPECT_EQ(no.GetNvrNum(), c.channels) << c.type;
        EXPECT_EQ(no.GetId(), 5) << c.type;
    }
    TSDK_DevcieNo no;
    // Setting the code directly does not derive a channel count, which stays at 0.
    no.SetNvrCodebyCode(12);
    EXPECT_EQ(no.GetNvrCode(), 12);
    EXPECT_EQ(no.GetNvrNum(), 0);
}

TEST(DevRecords, ChannelNumbersAndEntry) {
    TSDK_DevcieChannelBase base;
    // The 0xEE fill exposes the bytes the test does not set. GetChnNo must return zeros at offsets
    // 2, 3, 6 and 7, so it is no raw copy of the field.
    std::memset(static_cast<void*>(&base), 0xEE, sizeof base);
    base.tChnNo.byId = 2;
    base.tChnNo.byType = 3;
    base.tChnNo.byChnType = 1;
    base.tChnNo.byChnId = 9;
    const TSDK_DevcieChannelNo no = base.GetChnNo();
    const uint8_t want[8] = {2, 3, 0, 0, 1, 9, 0, 0};
    EXPECT_EQ(std::memcmp(&no, want, 8), 0);

    TSDK_DeviceChannel ch;
    std::memset(static_cast<void*>(&ch), 0, sizeof ch);
    ch.tDevChn.SetChnNo(&base);
    EXPECT_EQ(std::memcmp(&ch.tDevChn, &base, sizeof base), 0);  // all 16 bytes
    const TSDK_DevcieChannelBase lead = ch.GetTDevChn();
    EXPECT_EQ(std::memcmp(&lead.tChnNo, want, 8), 0);
    EXPECT_EQ(std::memcmp(&lead.tChnAddr, &base.tChnAddr, 8), 0);  // address, port, flags kept

    ch.dwReserved2 = 0xABCD0001;
    // Index 0 is the low half and index 1 the high half. The value is cut to 16 bits: 0x12345
    // stores 0x2345 and leaves 0xABCD above it untouched.
    ch.SetReserved2(0, 0x12345);
    EXPECT_EQ(+ch.dwReserved2, 0xABCD2345u);
    ch.SetReserved2(1, 0x7);
    EXPECT_EQ(ch.GetReserved2(1), 7);
    EXPECT_EQ(ch.GetReserved2(0), 0x2345);

    TSDK_NvrTransAddress addr{0x0100007F, 554};
    ch.tDevChn.SetChnAddr(&addr);
    EXPECT_EQ(ch.tDevChn.GetChnIp(), 0x0100007Fu);
    EXPECT_EQ(ch.tDevChn.GetChnPort(), 554);

    TSDK_DevcieChannelNo n(0x0307);
    EXPECT_FALSE(n.IsNull());
    n.byNvrCode = 4;
    n.SetNull();
    EXPECT_EQ(n.GetGlobalId(), 0u);
    EXPECT_EQ(n.byNvrCode, 0);
}

TEST(DevRecords, GuidAsHexText) {
    TSDK_NVRDeviceSearch s;
    for (int i = 0; i < 16; ++i) s.abyGuid[i] = static_cast<uint8_t>(i * 0x11);
    // 0xAB replaces 0x11 to show that letters come out in lower case. The buffer holds 32 digits
    // and the terminator, and the 'x' fill would reveal a missing one.
    s.abyGuid[1] = 0xAB;
    char out[33];
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(s.GetGuIDString(out), 1);
    EXPECT_STREQ(out, "00ab2233445566778899aabbccddeeff");
    EXPECT_EQ(s.GetGuIDString(nullptr), 0);
}

TEST(DevRecords, UserDefinedPtzCommand) {
    TSDK_PtzUserDefineCommand c;
    EXPECT_EQ(c.GetCmdId(), 255);
    // Ids end at 7, and a refused id leaves the old one, here the 255 of an unset command.
    EXPECT_EQ(c.SetCmdId(8), 0);
    EXPECT_EQ(c.GetCmdId(), 255);
    EXPECT_EQ(c.SetCmdId(7), 1);

    EXPECT_EQ(c.SetCmdNote("abcdef", 6), 1);
    EXPECT_EQ(c.SetCmdNote("xy", 2), 1);
    EXPECT_STREQ(c.GetCmdNote(), "xycdef");  // no terminator written behind the new note
    EXPECT_EQ(c.SetCmdNote("xyz", 2), 0);    // length other than the text's
    // Here the length does match the text, but 17 characters are more than a note takes. Refused
    // calls leave the stored note as it was.
    EXPECT_EQ(c.SetCmdNote("0123456789abcdefg", 17), 0);
    EXPECT_EQ(c.SetCmdNote(nullptr, 0), 0);
    EXPECT_STREQ(c.GetCmdNote(), "xycdef");

    const uint8_t data[33] = {1, 2, 3};
    EXPECT_EQ(c.SetCmdData(data, 33), 0);
    EXPECT_EQ(c.SetCmdData(data, 3), 1);
    EXPECT_EQ(c.GetCmdData()[2], 3);

    const TSDK_PtzUserDefineCommand copy = c;
    EXPECT_EQ(std::memcmp(&copy, &c, sizeof c), 0);
    c.ClearCmd();
    EXPECT_EQ(c.GetCmdId(), 255);
    EXPECT_EQ(c.achCmdNote[0], 0);
    EXPECT_EQ(c.GetCmdData()[0], 0);

    char dst[4] = {'q', 'q', 'q', 'q'};
    EXPECT_EQ(TSDK_PtzUserDefineCommand::CommandCpy(dst, "ab", 4), dst);
    EXPECT_STREQ(dst, "ab");
    EXPECT_EQ(TSDK_PtzUserDefineCommand::CommandCpy(nullptr, "ab", 4), nullptr);
}

// The RTP package format record: each field at its place and width, little-endian and packed,
// and all zero after construction.
TEST(DevRecords, RtpPackageFormatGoldenLayout) {
    TSDK_NVRRtpPackageFormat f;
    const uint8_t zero[48] = {};
    EXPECT_EQ(std::memcmp(&f, zero, 48), 0);
    // Each byte gets its offset plus one, so a field's value spells its place: dwValue4 covers
    // offsets 4 to 7 and holds 05 06 07 08 in memory, which is 0x08070605.
    f.byValue0 = 0x01;
    f.byValue1 = 0x02;
    f.byValue2 = 0x03;
    f.byValue3 = 0x04;
    f.dwValue4 = 0x08070605;
    f.wValue8 = 0x0A09;
    f.dwValue10 = 0x0E0D0C0B;
    f.dwValue14 = 0x1211100F;
    f.dwValue18 = 0x16151413;
    f.dwValue22 = 0x1A191817;
    f.dwValue26 = 0x1E1D1C1B;
    f.dwValue30 = 0x2221201F;
    f.dwValue34 = 0x26252423;
    f.wValue38 = 0x2827;
    f.dwValue40 = 0x2C2B2A29;
    f.dwValue44 = 0x302F2E2D;
    uint8_t golden[48];
    for (int i = 0; i < 48; ++i) golden[i] = static_cast<uint8_t>(i + 1);
    ASSERT_EQ(sizeof f, 48u);
    EXPECT_EQ(std::memcmp(&f, golden, 48), 0);
    const TSDK_NVRRtpPackageFormat copy = f;
    EXPECT_EQ(std::memcmp(&copy, golden, 48), 0);
}
