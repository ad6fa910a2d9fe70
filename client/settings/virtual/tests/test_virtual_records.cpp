/*
 * Compares the records as raw memory with expected bytes, in which multi-byte fields stand low
 * byte first, so a moved field or added padding fails. Further tests cover copying a zero-encode
 * reply into a mosaic record and turning style codes into grids.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/settings/virtual/tests/golden.h"
#include "client/settings/virtual/virtual_chn_records.h"

using vctest::Bytes;
using vctest::Hex;

TEST(VirtualChnRecords, MosaicRecordLaysItsFieldsOutAsTheNvrKeepsThem) {
    TVirtualChnMosaicCfg m{};
    m.byFrameRate = 25;
    m.wBitRate = 2048;
    m.wWidth = 1920;
    m.wHeight = 1080;
    m.wStyle = 34;
    // Device and channel differ within a key, so swapped positions cannot pass: the second key has
    // device 2 at byte 0 and channel 1 at byte 5.
    for (int k = 0; k < 4; ++k)
        m.abySource[k][kSourceDevAt] = uint8_t(k + 1), m.abySource[k][kSourceChnAt] = uint8_t(k);
    m.byOffline = 0x5a;
    m.abyReserved[63] = 0x77;
    std::vector<uint8_t> want =
        Hex("19 0008 8007 3804 2200"
            " 0100000000000000 0200000000010000 0300000000020000 0400000000030000");
    // 9 bytes of leading fields and 16 keys of 8 bytes make 137, the offset of the offline byte;
    // 64 reserved bytes then end the record at 202.
    want.resize(137, 0);  // twelve empty keys
    want.push_back(0x5a);
    want.resize(201, 0);
    want.push_back(0x77);
    EXPECT_EQ(Bytes(&m, sizeof(m)), want);
}

TEST(VirtualChnRecords, ZeroEncodeRecordLaysItsFieldsOutAsTheNvrKeepsThem) {
    TVirtualChnZeroEncCfg z{};
    z.byFrameRate = 12;
    z.wBitRate = 512;
    z.wWidth = 1280;
    z.wHeight = 720;
    z.byOffline = 1;
    z.byIFrameInterval = 150;
    z.wUploadCap = 6144;
    z.byMaxDelay = 15;
    std::vector<uint8_t> want = Hex("0c 0002 0005 d002 01 96 0018 0f");
    want.resize(72, 0);
    EXPECT_EQ(Bytes(&z, sizeof(z)), want);
}

TEST(VirtualChnRecords, AreaRecordLaysItsFieldsOutAsTheRequestCarriesThem) {
    TVideoMosaicArea a{};
    a.byDevId = 7;
    a.wWinWidth = 704, a.wWinHeight = 576;
    // The negative offset needs a signed field: -2 is stored as fe ff ff ff. The destination
    // fields start at odd offset 37, which holds only without padding.
    a.nSrcX = -2, a.nSrcY = 3, a.wSrcWidth = 512, a.wSrcHeight = 576;
    a.byFillMode = 2;
    a.nDstX = 192, a.nDstY = 0, a.nDstWidth = 512, a.nDstHeight = 576;
    a.byWindowIndex = 9;
    EXPECT_EQ(Bytes(&a, sizeof(a)),
              Hex("00000000 07 000000000000000000000000000000 c002 4002 feffffff 03000000 0002 4002"
                  " 02 c0000000 00000000 00020000 40020000 09"));
}

TEST(VirtualChnRecords, ZeroEncodeReplyFillsTheSharedFieldsOfTheMosaicRecord) {
    std::vector<uint8_t> reply(80, 0);
    const std::vector<uint8_t> head = Hex("0c 0002 0005 d002 01 96 0018 0f");
    std::copy(head.begin(), head.end(), reply.begin());
    // Each byte holds its own offset, so reserved byte 59 must read 12 + 59 = 71. Bytes 72 to 75
    // are filled to expose a copy that runs past the given length.
    for (int i = 12; i < 76; ++i) reply[i] = uint8_t(i);
    TVirtualChnMosaicCfg m{};
    m.wStyle = 7;
    CopyZeroEncodeIntoMosaic(reply.data(), 72, &m);
    EXPECT_EQ(m.byFrameRate, 12);
    EXPECT_EQ(m.wBitRate, 512);
    EXPECT_EQ(m.wWidth, 1280);
    EXPECT_EQ(m.wHeight, 720);
    EXPECT_EQ(m.wStyle, 7);
    EXPECT_EQ(m.byOffline, 1);
    // The record has 72 bytes: what lies beyond it is not copied.
    EXPECT_EQ(m.abyReserved[0], 12);
    EXPECT_EQ(m.abyReserved[59], 71);
    EXPECT_EQ(m.abyReserved[60], 0);
}

TEST(VirtualChnRecords, ScreenStylesGiveTheirGridAndPaneCount) {
    // Codes 1, 20 and 39 still give a 1 x 1 grid; their pane count of 0 marks them as no layout.
    struct {
        int code, rows, cols, panes;
    } const cases[] = {{2, 2, 1, 2},  {7, 2, 2, 4},  {8, 3, 2, 6}, {9, 2, 6, 12}, {34, 1, 4, 4},
                       {37, 2, 3, 6}, {38, 1, 8, 8}, {1, 1, 1, 0}, {20, 1, 1, 0}, {39, 1, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenStyleGrid(c.code).rows, c.rows) << c.code;
        EXPECT_EQ(ScreenStyleGrid(c.code).cols, c.cols) << c.code;
        EXPECT_EQ(ScreenStylePanes(c.code), c.panes) << c.code;
    }
}
