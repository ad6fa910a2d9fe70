/*
 * Checks the picture-in-picture records without a window: an edit is turned into a channel record
 * and common bytes, and the result is compared with hand-written bytes. The other tests cover
 * refused edits, the grid of cells, the cutting of names and the number of channels offered.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/settings/virtual/pip_records.h"
#include "client/settings/virtual/tests/golden.h"

using vctest::Hex;

namespace {

TPipEdit LobbyEdit() {
    TPipEdit e;
    e.byChnNo = 1;
    e.name = "Lobby PIP";
    e.wLayout = 9;
    e.byMainDev = 1;
    // Each entry is a cell counted from 0, a device and its flag: device 2 with flag 1 in the
    // first cell, device 3 in the middle one.
    e.little = {{0, 2, 1}, {4, 3, 0}};
    e.byAudioDev = 1;
    e.byFrameRate = 25;
    e.bitRate = 2048;
    e.iFrame = 50;
    e.uploadCap = 1024;
    e.maxDelay = 15;
    return e;
}

}  // namespace

TEST(PipRecords, AWriteOfOneChannelIsItsRecordAndTheCommonBytes) {
    TPipChnCfg rec{};
    rec.byReserved2 = 1;  // as a fresh record holds it
    TPipCommon common{};
    // The result is the number of a message; one that tests false means the edit was accepted.
    ASSERT_FALSE(BuildPipWrite(LobbyEdit(), &rec, &common));
    std::vector<uint8_t> want = Hex("01 4c6f626279205049 50");
    // Byte 0 is the channel number and bytes 1 to 32 the name, padded with zeros. Numbers of two
    // bytes have the low byte first, so 2048 is 00 08.
    want.resize(33, 0);
    const std::vector<uint8_t> head =
        Hex("00 19 0008 8007 3804 0900 0200"
            // the main picture over the whole picture
            " 01 00000000 00 0000 0000 0000 8007 3804 0000"
            // cell 1 of the 3 x 3 grid (640 x 360) and cell 5
            " 02 00000000 01 0000 0000 0000 8002 6801 0000"
            " 03 00000000 00 0000 8002 6801 8002 6801 0000");
    want.insert(want.end(), head.begin(), head.end());
    // The little pictures start at byte 63 and take 18 bytes each, sixteen in all: 63 + 16 * 18 =
    // 351.
    want.resize(351, 0);  // the fourteen little pictures not in use
    // The audio device, the reserved byte set above and the I-frame interval of 50, which is 0x32.
    const std::vector<uint8_t> tail = Hex("01 01 32");
    want.insert(want.end(), tail.begin(), tail.end());
    want.resize(418, 0);
    const std::vector<uint8_t> commonBytes = Hex("0004 0f 0000000000000000");
    want.insert(want.end(), commonBytes.begin(), commonBytes.end());
    EXPECT_EQ(PipWriteBytes(rec, common), want);
}

TEST(PipRecords, AWriteIsRefusedWithTheMessageThatSaysWhy) {
    struct {
        const char* what;
        void (*spoil)(TPipEdit&);
        int message;
    } const cases[] = {
        {"no main picture", [](TPipEdit& e) { e.byMainDev = 0; }, 11781},
        {"no little picture", [](TPipEdit& e) { e.little.clear(); }, 11782},
        {"a zero bit rate", [](TPipEdit& e) { e.bitRate = 0; }, 11785},
        {"an I-frame interval that is 0 in its byte", [](TPipEdit& e) { e.iFrame = 256; }, 11785},
        {"a zero delay", [](TPipEdit& e) { e.maxDelay = 0; }, 11785},
    };
    for (const auto& c : cases) {
        // Each case starts from an edit that is accepted and spoils one value, so the message can
        // have only that cause.
        TPipEdit e = LobbyEdit();
        c.spoil(e);
        TPipChnCfg rec{};
        TPipCommon common{};
        EXPECT_EQ(BuildPipWrite(e, &rec, &common).Number(), c.message) << c.what;
        // The edit is for channel 1, so a 0 here shows that a refused edit left the record alone.
        EXPECT_EQ(rec.byChnNo, 0) << c.what;
    }
}

TEST(PipRecords, TheGridIsSquareRowByRow) {
    const auto four = ComputeGridCells(4, 0, 0, 1920, 1080);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[1].left, 960);
    EXPECT_EQ(four[2].top, 540);
    // The last two arguments are the right and bottom edges, not a size: 400 by 400 gives cells of
    // 100. Cell 5 is in the second row and column, so it starts at 10 + 100 and ends at 20 + 200.
    const auto sixteen = ComputeGridCells(16, 10, 20, 410, 420);
    ASSERT_EQ(sixteen.size(), 16u);
    EXPECT_EQ(sixteen[5].left, 110);
    EXPECT_EQ(sixteen[5].bottom, 220);
    EXPECT_TRUE(ComputeGridCells(0, 0, 0, 100, 100).empty());
}

TEST(PipRecords, NamesAreCutAtThirtyTwoBytesAndAtACharacterBoundary) {
    TPipChnCfg rec{};
    std::memset(rec.achName, 'a', sizeof(rec.achName));  // full: no terminator
    // This byte follows the name, so a read that ran past the 32 bytes would pick up the X.
    rec.byReserved1 = 'X';
    EXPECT_EQ(PipChannelName(rec), std::string(32, 'a'));
    // 31 single bytes and the lead byte of a double-byte character: the half character goes.
    std::string typed(31, 'b');
    typed += "\xC4\xFA";
    EXPECT_EQ(CutPipName(typed), std::string(31, 'b'));
    EXPECT_EQ(CutPipName(std::string(40, 'c')), std::string(32, 'c'));
    EXPECT_EQ(PipChannelsOffered(6), 4);
    EXPECT_EQ(PipChannelsOffered(2), 2);
}
