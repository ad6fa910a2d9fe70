// Finding the data file of a background or picture, and the backgrounds' brightness.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "osbase/tests/test_util.h"
#include "synopsis/condenser/oa_datfile.h"
#include "synopsis/condenser/oa_pass.h"
#include "synopsis/condenser/tests/v300_writer.h"

using namespace condenser;

namespace {

// The names list lives in the pool, so destroying the pool in TearDown also ends the list. Each
// test starts with no names and adds the files it needs.
struct DatFile : ::testing::Test {
    corvane_test::CTempDir tmp{"condenser_datfile"};
    TOAMemPool* pool = OACreateMemPool(MIN_MEMPOOL_SIZE, 8);
    TOAList* names = OAListCreate(pool);
    void TearDown() override { OADestroyMemPool(pool); }
    // Each file holds its own name, so the test can tell which one was opened.
    void Add(const std::string& name) {
        const std::string path = tmp.File(name);
        condenser_test::WriteText(path, name);
        char e[255] = {};
        snprintf(e, sizeof e, "%s", path.c_str());
        OAListPushBackCopy(names, e, sizeof e);
    }
    // Returns the text of the file that was opened, which Add made equal to its name, or an empty
    // string when no file came back. The return code goes to rc separately, so a case can check
    // both the choice of file and the error.
    std::string Opened(int32_t fileNo, int32_t split, int32_t* rc) {
        FILE* f = nullptr;
        *rc = OAGetDatFile300(names, fileNo, split, &f);
        if (!f) return "";
        char buf[128] = {};
        fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        return buf;
    }
};

}  // namespace

TEST_F(DatFile, Version300NamesAreMatchedByFileNumberAndSplit) {
    Add("fn1_std1_bt0_et9_on1.dat");
    Add("fn1_std2_bt0_et9_on1.dat");
    Add("fn2_bt10_fn7_et9_on1.dat");  // "fn" after "_bt" does not count
    const struct {
        int32_t no, split;
        const char* name;
        int32_t rc;
    } cases[] = {
        {1, 0, "fn1_std1_bt0_et9_on1.dat", 0},        {1, 2, "fn1_std2_bt0_et9_on1.dat", 0},
        {2, 0, "fn2_bt10_fn7_et9_on1.dat", 0},        {7, 0, "", static_cast<int32_t>(0x85400032)},
        {1, 3, "", static_cast<int32_t>(0x85400032)},
    };
    // Number 1 with split 0 gives the std1 file although two files carry that number, while split
    // 3 matches neither of them and fails. Number 7 occurs in the third name, but behind its
    // "_bt".
    for (const auto& c : cases) {
        int32_t rc = -1;
        EXPECT_EQ(Opened(c.no, c.split, &rc), c.name) << c.no << "/" << c.split;
        EXPECT_EQ(rc, c.rc) << c.no << "/" << c.split;
    }
}

TEST_F(DatFile, Version201NeedsTheBackgroundAndTheDataFile) {
    FILE* f = nullptr;
    Add("clip.dat");
    EXPECT_EQ(OAGetDatFile201(names, 0, 0, &f), static_cast<int32_t>(0x8540002E));  // one name only
    EXPECT_EQ(OAGetBgFile201(names, 0, 0, &f), static_cast<int32_t>(0x8540002A));   // first is no ".bg"
    TOAFileOpera ops{};
    // Version 250 has no set of file functions and is reported with 1; version 300 returns 0 and
    // fills the table.
    EXPECT_EQ(OAInitFileOperaPtr(250, &ops), 1);
    EXPECT_EQ(OAInitFileOperaPtr(300, &ops), 0);
    EXPECT_EQ(ops.pfGetBgFile, &OAGetDatFile300);
}

TEST_F(DatFile, BackgroundBrightnessIsTheMeanOfItsLumaPlane) {
    // Two 5 x 2 backgrounds whose luma sums are 1000 and 2000.
    condenser_test::Bytes dat;
    std::vector<uint8_t> a(10, 100), b(10, 200);
    a[0] = 90, a[1] = 110;
    // A 5 x 2 picture has 10 luma bytes, followed here by 5 bytes of chroma, so the second
    // background starts at byte 15, the offset given in b1. The zero chroma would pull the mean
    // down if it were counted: 1000 / 15 is 66, not 100.
    dat.Put(a.data(), a.size()).Put(std::vector<uint8_t>(5, 0).data(), 5).Put(b.data(), b.size());
    const std::string path = tmp.File("fn1_bt0_et1_on1.dat");
    condenser_test::WriteFile(path, dat.b);
    TOAFilterData d{};
    ASSERT_EQ(OAFilterDataInit(&d, pool), 0);
    char e[255] = {};
    snprintf(e, sizeof e, "%s", path.c_str());
    OAListPushBackCopy(d.ptDatFileList, e, sizeof e);
    d.tCurSegInfo.l32Version = 300, d.tCurSegInfo.l32BgWidth = 5, d.tCurSegInfo.l32BgHeight = 2;
    TOABgInfo b0{0, 0, 9, 1, 0, 0}, b1{15, 10, 19, 1, 0, 0}, missing{0, 20, 29, 4, 77, 0};
    for (const TOABgInfo& r : {b0, b1, missing}) OAVectorPushBack(d.ptFilterBgInfoVector, &r);
    CalBgAvgBrightness(&d);
    EXPECT_EQ(static_cast<TOABgInfo*>(OAVectorAt(d.ptFilterBgInfoVector, 0))->l32Brightness, 100);
    EXPECT_EQ(static_cast<TOABgInfo*>(OAVectorAt(d.ptFilterBgInfoVector, 1))->l32Brightness, 200);
    // The brightness set beforehand survives when the file cannot be found.
    EXPECT_EQ(static_cast<TOABgInfo*>(OAVectorAt(d.ptFilterBgInfoVector, 2))->l32Brightness, 77);  // no file 4
}
