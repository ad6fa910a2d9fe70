// Map data files and their companions, against bytes written out by hand from the layout.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>

#include "client/emap/emap_map_file.h"
#include "client/emap/tests/emap_test_support.h"

namespace {

// Stores the value lowest byte first, whatever the host's byte order. The cast to unsigned keeps
// the shifts plain for negative values, which the damaged-head cases use. The string must already
// reach at + 4, since nothing here grows it.
void Put32(std::string& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(uint32_t(v) >> (8 * i));
}

// The index table starts at byte 128 with 36 bytes per entry, so entry 10 sits at 488. The values
// go in as consecutive 32-bit fields: index, type, position, length, then five values. A shorter
// list would leave the remaining fields as they were.
void PutEntry(std::string& b, int32_t index, std::initializer_list<int32_t> v) {
    size_t at = 128 + 36 * size_t(index);
    for (int32_t x : v) Put32(b, at, x), at += 4;
}

// The text twin of one index entry. Value2 to Value5 are fixed at 0, so it can only describe
// entries whose last four values are zero.
std::string IndexSection(int i, int type, int pos, int len, int value1) {
    return "[TEMapFileIndex" + std::to_string(i) + "]\r\nIndex=" + std::to_string(i) +
           "\r\nType=" + std::to_string(type) + "\r\nPos=" + std::to_string(pos) + "\r\nLen=" + std::to_string(len) +
           "\r\nValue1=" + std::to_string(value1) + "\r\nValue2=0\r\nValue3=0\r\nValue4=0\r\nValue5=0\r\n";
}

TEMapCameraInfoEx Point(uint8_t map, uint8_t nvr, uint8_t dev, uint8_t chn, float x, float y, const char* name) {
    TEMapCameraInfoEx p;
    p.byEMapId = map, p.byNvrId = nvr, p.byDevId = dev, p.byChnId = chn, p.fXPos = x, p.fYPos = y;
    CopyEMapText(p.abyEleName, name);
    return p;
}

class EMapFileTest : public ::testing::Test {
protected:
    // Must stay the first member: the initialisers of data and ini call dir.File, and members are
    // built in declaration order.
    CTempDir dir{"emapfile"};
    std::string picture = FakeJpeg(5000);
    std::string data = dir.File("Plant_Gate_00001234.vxml");
    std::string ini = dir.File("Plant_Gate_00001234.ini");

    // A failed ASSERT here leaves this helper but not the calling test, which would then run on
    // without a proper data file.
    void MakeFresh() {
        WriteBytes(dir.File("gate.jpg"), picture);
        TEMapAddInfo a;
        CopyEMapText(a.szPicPath, dir.File("gate.jpg").c_str());
        CopyEMapText(a.szFilePath, data.c_str());
        ASSERT_EQ(WriteMapDataFile(a), EMAP_FILE_OK);
    }
};

TEST_F(EMapFileTest, FreshDataFileAndCompanionMatchTheLayout) {
    MakeFresh();
    std::string want(10240, '\0');
    // The count is the highest index plus one, not the number of items: 2 here for entries 0 and
    // 1, and 13 once three points occupy entries 10 to 12.
    Put32(want, 0, 2);
    PutEntry(want, 0, {0, 1, 8192, 1, 0, 0, 0, 0, 0});
    PutEntry(want, 1, {1, 2, 10240, 5000, 0, 0, 0, 0, 0});
    want += picture;
    EXPECT_EQ(ReadBytes(data), want);
    // Compared whole, so a file without points must have no [TotalCamera] section.
    EXPECT_EQ(ReadBytes(ini), IndexSection(0, 1, 8192, 1, 0) + IndexSection(1, 2, 10240, 5000, 0));
}

TEST_F(EMapFileTest, ThreePointsFollowThePictureAndAreMirroredAsText) {
    MakeFresh();
    TEMapPointList points;
    for (auto p : {Point(4, 2, 5, 0, 0.25f, 0.5f, "Door"), Point(4, 2, 5, 1, 0.5f, 0.75f, "Hall"),
                   Point(4, 3, 1, 0, 1.0f, 0.0f, "Yard"), Point(5, 1, 1, 1, 0, 0, "other map")})
        points[p.Key()] = p;
    points[EMapPointKey(4, 2, 5, 0)].nAlarmState = 1;
    ASSERT_EQ(WriteMapPoints(data, points, 4), EMAP_FILE_OK);
    EXPECT_EQ(points[EMapPointKey(4, 2, 5, 0)].nAlarmState, 1) << "the list keeps the alarm state";

    const std::string got = ReadBytes(data);
    // 15240 is the 10240-byte head plus the 5000-byte picture. Three items of 824 bytes follow,
    // because the point on map 5 is left out when map 4 is written.
    ASSERT_EQ(got.size(), 15240u + 3 * 824);
    std::string head = got.substr(0, 10240);
    std::string want(10240, '\0');
    // Entries 2 to 9 are counted but stay zero; points start at entry 10.
    Put32(want, 0, 13);
    PutEntry(want, 0, {0, 1, 8192, 1, 0, 0, 0, 0, 0});
    PutEntry(want, 1, {1, 2, 10240, 5000, 0, 0, 0, 0, 0});
    // Value1 packs the point's key one byte each, map, NVR, device, channel: 4, 2, 5, 0 gives
    // 0x04020500. Positions advance by the item size, 15240 + 824 = 16064.
    PutEntry(want, 10, {10, 3, 15240, 824, 0x04020500, 0, 0, 0, 0});
    PutEntry(want, 11, {11, 3, 16064, 824, 0x04020501, 0, 0, 0, 0});
    PutEntry(want, 12, {12, 3, 16888, 824, 0x04030100, 0, 0, 0, 0});
    EXPECT_EQ(head, want);

    // The first point item, field by field; its alarm state is stored as 0.
    std::string item(824, '\0');
    // Byte 5, the root map, stays 0 in the file; the reader fills it in from its own argument.
    item[4] = 4, item[6] = 2, item[7] = 5, item[8] = 0;
    Put32(item, 32, 0x3E800000);  // 0.25f
    Put32(item, 36, 0x3F000000);  // 0.5f
    memcpy(&item[40], "Door", 4);
    EXPECT_EQ(got.substr(15240, 824), item);

    const std::string text = ReadBytes(ini);
    const std::string door =
        "[TEMapCameraInfoEx10]\r\ndwImgID=0\r\nbyEMapId=4\r\nbyRootEMapId=0\r\nbyNvrId=2\r\nbyDevId=5\r\nbyChnId=0\r\n"
        "byTemp1=0\r\nbyTemp2=0\r\nbyTemp3=0\r\nbyTemp4=0\r\nbyTemp5=0\r\nnNumber=0\r\nnAlarmState=0\r\nbSelect=0\r\n"
        "bShow=0\r\nfXPos=0.250000\r\nfYPos=0.500000\r\nabyEleName=Door\r\nabyAlias=\r\nabyCameraInfo=\r\n";
    const std::string firstTwo = IndexSection(0, 1, 8192, 1, 0) + IndexSection(1, 2, 10240, 5000, 0);
    // 23 is the length of the section line with its line end. The camera section must follow the
    // first two index sections directly.
    EXPECT_EQ(text.substr(0, firstTwo.size() + 23), firstTwo + "[TEMapCameraInfoEx10]\r\n");
    // Searching for the two joined pins the order: each camera section comes right before its own
    // index section.
    EXPECT_NE(text.find(door + IndexSection(10, 3, 15240, 824, 0x04020500)), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n[TotalCamera]\r\nNum=13\r\n")) << text.substr(text.size() - 40);

    // Read back on map 9 under top map 2: keys on map 9, root set, the other map's point not there.
    TEMapPointList back;
    // The result 1 means success, not a count, as three points come back. The map id passed in
    // replaces the stored 4 in the keys.
    ASSERT_EQ(ReadMapPoints(data, 9, 2, nullptr, back), 1);
    ASSERT_EQ(back.size(), 3u);
    const TEMapCameraInfoEx& hall = back.at(EMapPointKey(9, 2, 5, 1));
    EXPECT_STREQ(hall.abyEleName, "Hall");
    EXPECT_FLOAT_EQ(hall.fYPos, 0.75f);
    EXPECT_EQ(hall.byRootEMapId, 2);
}

TEST_F(EMapFileTest, RefusedPicturesLeaveTheOldFileAlone) {
    MakeFresh();
    const std::string before = ReadBytes(data);
    // The name ends in .jpg but the content is text, so the refusal must come from the bytes.
    WriteBytes(dir.File("notes.jpg"), "just some text in a file\n");
    TEMapAddInfo a;
    CopyEMapText(a.szPicPath, dir.File("notes.jpg").c_str());
    CopyEMapText(a.szFilePath, data.c_str());
    EXPECT_EQ(WriteMapDataFile(a), EMAP_FILE_NOT_PICTURE);
    CopyEMapText(a.szPicPath, dir.File("missing.jpg").c_str());
    EXPECT_EQ(WriteMapDataFile(a), EMAP_FILE_NOT_PICTURE);
    EXPECT_EQ(ReadBytes(data), before);
}

// The new file is written beside the old one: a write that fails leaves the old file and its
// INI as they were, and one that succeeds leaves nothing beside them.
TEST_F(EMapFileTest, AFailedRewriteLeavesTheOldFileAndItsIni) {
    MakeFresh();
    const std::string before = ReadBytes(data), iniBefore = ReadBytes(ini);
    WriteBytes(dir.File("other.jpg"), FakeJpeg(7000));
    TEMapAddInfo a;
    CopyEMapText(a.szPicPath, dir.File("other.jpg").c_str());
    CopyEMapText(a.szFilePath, data.c_str());
    std::filesystem::create_directory(data + ".part");  // in the way of the new file
    EXPECT_EQ(WriteMapDataFile(a), EMAP_FILE_FAILED);
    EXPECT_EQ(ReadBytes(data), before);
    EXPECT_EQ(ReadBytes(ini), iniBefore);
    // The directory has to go first, or the retry would fail for the same reason.
    std::filesystem::remove(data + ".part");
    EXPECT_EQ(WriteMapDataFile(a), EMAP_FILE_OK);
    // Reading to the end of the file also shows that no bytes of the old picture are left behind.
    EXPECT_EQ(ReadBytes(data).substr(10240), FakeJpeg(7000));
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}

// A point name from the NVR with line ends stays one line of the INI: the points after it
// read back as written.
TEST_F(EMapFileTest, LineEndsInAPointNameStayInItsLine) {
    MakeFresh();
    TEMapPointList points;
    // Written raw, the first name would open a [TotalCamera] section with Num=11, which could end
    // reading after section 10, and the second would add another fXPos key.
    for (auto p : {Point(4, 2, 5, 0, 0.25f, 0.5f, "Door\r\n[TotalCamera]\r\nNum=11"),
                   Point(4, 2, 5, 1, 0.5f, 0.75f, "Hall\nfXPos=9"), Point(4, 3, 1, 0, 1.0f, 0.0f, "Yard")})
        points[p.Key()] = p;
    ASSERT_EQ(WriteMapPoints(data, points, 4), EMAP_FILE_OK);
    TEMapPointList back;
    ASSERT_EQ(ReadMapPoints(data, 4, 0, nullptr, back), 1);
    ASSERT_EQ(back.size(), 3u);
    // Each CR and each LF becomes one space, so a CR LF pair leaves two and a lone LF leaves one.
    EXPECT_STREQ(back.at(EMapPointKey(4, 2, 5, 0)).abyEleName, "Door  [TotalCamera]  Num=11");
    EXPECT_STREQ(back.at(EMapPointKey(4, 2, 5, 1)).abyEleName, "Hall fXPos=9");
    EXPECT_FLOAT_EQ(back.at(EMapPointKey(4, 2, 5, 1)).fXPos, 0.5f);
    EXPECT_STREQ(back.at(EMapPointKey(4, 3, 1, 0)).abyEleName, "Yard");
}

TEST(EMapFileSignature, AcceptedSignatures) {
    // Heads need at least two bytes, because the failure message prints the first two.
    struct Case {
        std::vector<uint8_t> head;
        bool accepted;
    } cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0, 0x00}, true}, {{'B', 'M', 0x36, 0x00, 0x00}, true},
        {{0x89, 'P', 'N', 'G', 0x0D}, true},    {{'G', 'I', 'F', '8', '9'}, true},
        {{'G', 'I', 'F', '8', '8'}, false},     {{'R', 'I', 'F', 'F', 0x10}, true},
        {{0x00, 0x00, 0x01, 0x00, 0x01}, true}, {{0x00, 0x00, 0x02, 0x00, 0x00}, true},
        {{'h', 'e', 'l', 'l', 'o'}, false},     {{0xFF, 0xD8}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPictureSignature(c.head.data(), c.head.size()), c.accepted)
            << int(c.head[0]) << " " << int(c.head[1]);
}

TEST(EMapFileNames, CompanionOnlyForVxml) {
    EXPECT_EQ(CompanionIniPath("/d/a_b_00000001.vxml"), "/d/a_b_00000001.ini");
    EXPECT_EQ(CompanionIniPath("/d/a.VXML"), "");
    EXPECT_EQ(CompanionIniPath("/d/a.xml"), "");
    // An extension with no name before it gets no companion either.
    EXPECT_EQ(CompanionIniPath(".vxml"), "");
}

TEST_F(EMapFileTest, DamagedHeadsAreRefusedAndPointsNeverEnterTheHead) {
    MakeFresh();
    std::string good = ReadBytes(data);
    struct Case {
        const char* what;
        std::initializer_list<int32_t> entry1;
        // The expected results: whether the picture can be read, and whether points can be
        // written. An empty entry is no picture but still allows points, while a bad range refuses
        // both.
        bool picture, points;
    } cases[] = {
        {"the picture entry is empty", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, true},
        {"it points into the head", {1, 2, 100, 5000, 0, 0, 0, 0, 0}, false, false},
        {"it runs past the end", {1, 2, 10240, 5001, 0, 0, 0, 0, 0}, false, false},
        {"its length is negative", {1, 2, 10240, -1, 0, 0, 0, 0, 0}, false, false},
        {"its length overflows", {1, 2, 10240, 0x7FFFFFFF, 0, 0, 0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from the good bytes, as the previous one has overwritten the data file.
        std::string bytes = good;
        PutEntry(bytes, 1, c.entry1);
        EXPECT_EQ(ParsePictureItem(bytes, nullptr), c.picture) << c.what;
        WriteBytes(data, bytes);
        TEMapPointList points;
        auto p = Point(1, 1, 1, 0, 0, 0, "Cam");
        points[p.Key()] = p;
        // A refused case accepts any code other than OK.
        EXPECT_EQ(WriteMapPoints(data, points, 1) == EMAP_FILE_OK, c.points) << c.what;
        const std::string after = ReadBytes(data);
        const size_t rest = 128 + 36 * 11;  // past the one point's entry
        EXPECT_EQ(after.substr(rest, 10240 - rest), bytes.substr(rest, 10240 - rest)) << c.what;
        if (c.points) {
            // With no picture, the item starts at 10240, so its map, root and NVR bytes are at
            // 10244. The explicit length 3 keeps the zero byte in the string.
            EXPECT_EQ(after.substr(10244, 3), std::string("\x01\x00\x01", 3)) << "item after the head";
        }
    }
    // 9000 bytes is shorter than the head itself.
    EXPECT_FALSE(ParsePictureItem(good.substr(0, 9000), nullptr));
    std::string pic;
    EXPECT_TRUE(ParsePictureItem(good, &pic));
    EXPECT_EQ(pic, picture);
}

TEST_F(EMapFileTest, TheHeadHoldsTheEntriesOf270Points) {
    MakeFresh();
    TEMapPointList points;
    // Points use entries 10 to 279, and entry 279 ends at 128 + 36 * 280 = 10208. One more would
    // end at 10244, past the 10240-byte head. Splitting i into device and channel keeps all 271
    // keys distinct.
    for (int i = 0; i < 271; ++i) {
        auto p = Point(1, 1, uint8_t(i / 8), uint8_t(i % 8), 0, 0, "Cam");
        points[p.Key()] = p;
    }
    EXPECT_EQ(WriteMapPoints(data, points, 1), EMAP_FILE_TOO_MANY);
    EXPECT_EQ(ReadBytes(data).size(), 15240u) << "nothing written";
    points.erase(points.begin());
    ASSERT_EQ(WriteMapPoints(data, points, 1), EMAP_FILE_OK);
    const std::string got = ReadBytes(data);
    EXPECT_EQ(got.substr(10240, 5000), picture) << "the last entry ends before the picture";
    // 280 needs two bytes, 0x18 and 0x01. The casts stop a signed char from spoiling the sum.
    EXPECT_EQ(uint8_t(got[0]) | uint8_t(got[1]) << 8, 280);
}

TEST_F(EMapFileTest, ReaderStopsAtWhatTheHeadCanIndex) {
    // No data file is made here, so the points can only come from the INI. Num is far beyond the
    // 280 entries the head can hold, and the reader must not loop that far.
    WriteBytes(ini, "[TotalCamera]\r\nNum=2000000000\r\n[TEMapCameraInfoEx10]\r\nbyNvrId=1\r\n");
    TEMapPointList back;
    EXPECT_EQ(ReadMapPoints(data, 3, 0, nullptr, back), 1);
    // Section 10 and the missing sections 11..279, which all read as the same empty camera.
    EXPECT_EQ(back.size(), 2u);
}

}  // namespace
