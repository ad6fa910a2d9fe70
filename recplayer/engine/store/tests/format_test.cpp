// On-disk formats: CRC, table recognition of every version and mode, block-index conversion.
#include "rpdata.h"
#include "rpd_log.h"
#include "store_fixture.h"
#include "testing/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include <unistd.h>

namespace {

// Checks the on-disk layer against stores that CStoreFixture generates in temporary folders and
// against entries written by hand. A recognition test builds a store, takes the matching
// parameters from Parm and passes them to rpdata2_partition_check; the refusal tests first damage,
// resize or leave out part of the store. Log lines reach g_strLog only while Hook is installed,
// and the log detail and I/O time flags are also global, so the tests that change them set them
// again before they end.
std::mutex g_mtxLog;
std::string g_strLog;
void Hook(int, const char*, const char* szMsg) {
    std::lock_guard<std::mutex> lk(g_mtxLog);
    g_strLog += szMsg;
}

TEST(RecStoreFormat, CrcIsXmodemAndSealedRecordsCheckToZero) {
    // The digits 1 to 9 are the customary check input for CRCs, and XMODEM gives 0x31C3 for them.
    const uint8_t abyCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(rpd_crc16(abyCheck, 9), 0x31C3);
    std::vector<uint8_t> e(4096, 0x5A);
    // With no final XOR, a CRC run over data and its own appended CRC ends at zero, so a reader
    // can check a sealed record without locating the CRC field.
    rpd_crc16_seal(e.data(), e.size());
    EXPECT_EQ(rpd_crc16(e.data(), e.size()), 0);
    e[100] ^= 1;
    EXPECT_NE(rpd_crc16(e.data(), e.size()), 0);
}

// The table's CRC length includes the CRC itself: the two CRC bytes end the 98/102/222 bytes
// (v1 96 bytes of header and descriptor + 2). A table with its CRC behind the full length (the
// other reading) is refused.
TEST(RecStoreFormat, TableCrcLiesInsideTheCheckedLength) {
    corvane_test::CTempDir dir("rpdcrc");
    CStoreFixture fx(dir.Path().string(), 1, true, 64, 2);
    fx.Write();
    TPartInfoParm good = fx.Parm();
    EXPECT_EQ(rpdata2_partition_check(&good, nullptr, nullptr, nullptr), 0);
    std::vector<uint8_t> buf(4096);
    EXPECT_EQ(ptable_read_file(buf.data(), dir.Path().string().c_str(), PTABLE_CRC_LEN_V1), 0);
    std::vector<uint8_t> t = FixBuildTable(1, PART_MAGIC_V1, fx.tDes, 1, 100);  // CRC at 98..99
    // Both copies are replaced, as an intact one could still satisfy the reader.
    for (const char* n : {"/mpart", "/spart"})
        std::ofstream(dir.Path().string() + n, std::ios::binary | std::ios::trunc).write((const char*)t.data(), 100);
    EXPECT_EQ(ptable_read_file(buf.data(), dir.Path().string().c_str(), PTABLE_CRC_LEN_V1), RPD_ERR_CRC);
}

struct TFmtCase {
    uint8_t v;
    bool file;
    uint32_t magic;
};
class RecStoreRecognise : public ::testing::TestWithParam<TFmtCase> {};

TEST_P(RecStoreRecognise, GeneratedStoreIsRecognised) {
    corvane_test::CTempDir dir("rpdfmt");
    std::string p = GetParam().file ? dir.Path().string() : dir.Path().string() + "/raw.img";
    CStoreFixture fx(p, GetParam().v, GetParam().file, 64, 2, GetParam().magic);
    fx.Write();
    TPartInfoParm parm = fx.Parm();
    uint32_t id0 = 0, id1 = 0;
    uint8_t byType = 9;
    ASSERT_EQ(rpdata2_partition_check(&parm, &id0, &id1, &byType), 0);
    EXPECT_EQ(id0, 0xA1B2C3D4u);
    EXPECT_EQ(id1, 0x17u);
    EXPECT_EQ(byType, 0);
    TPartInfo tPart;
    ASSERT_EQ(partfmt_pinfo_get(parm, tPart), 0);
    EXPECT_EQ(tPart.byVersion, GetParam().v);
    EXPECT_EQ(tPart.tPartDesInfo.dwBlkNr, 2u);
}

INSTANTIATE_TEST_SUITE_P(All, RecStoreRecognise,
                         ::testing::Values(TFmtCase{1, true, 0}, TFmtCase{2, true, 0},
                                           TFmtCase{2, true, PART_MAGIC_V2F}, TFmtCase{3, true, 0},
                                           TFmtCase{1, false, 0}, TFmtCase{2, false, 0}, TFmtCase{3, false, 0}));

TEST(RecStoreFormat, SlaveTableIsUsedWhenMasterIsCorrupt) {
    rpd_log_set_hook(Hook);
    corvane_test::CTempDir dir("rpdslave");
    CStoreFixture fx(dir.Path().string() + "/raw.img", 3, false, 64, 2);
    fx.Write();
    {
        std::fstream f(fx.strPath, std::ios::in | std::ios::out | std::ios::binary);
        // One changed byte inside the master table breaks its CRC. Opening for both reading and
        // writing keeps the rest of the image, and the inner scope closes the file before the
        // store is read.
        f.seekp(std::streamoff(fx.MasterTablePos() + 40));
        f.put(char(0x77));
    }
    g_strLog.clear();
    TPartInfoParm parm = fx.Parm();
    EXPECT_EQ(rpdata2_partition_check(&parm, nullptr, nullptr, nullptr), 0);
    EXPECT_NE(g_strLog.find("master PartTable fail, try slave"), std::string::npos);
    // Both copies bad: refused with the slave's CRC failure.
    {
        std::fstream f(fx.strPath, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(fx.tDes.qwSPartTablePos + 40));
        f.put(char(0x77));
    }
    EXPECT_EQ(rpdata2_partition_check(&parm, nullptr, nullptr, nullptr), RPD_ERR_CRC);
    rpd_log_set_hook(nullptr);
}

TEST(RecStoreFormat, TableMismatchesAreRefused) {
    corvane_test::CTempDir dir("rpdbad");
    // A v3 folder whose table declares 8192-byte alignment while the parameters say 4096.
    CStoreFixture fx(dir.Path().string(), 3, true, 64, 2);
    fx.dwAlignUnits = 2;
    fx.Write();
    TPartInfoParm parm = fx.Parm();
    EXPECT_EQ(rpdata2_partition_check(&parm, nullptr, nullptr, nullptr), RPD_ERR_FORMAT);
    // A raw device whose size changed since it was formatted.
    CStoreFixture raw(dir.Path().string() + "/raw.img", 2, false, 64, 2);
    raw.Write();
    // The image grows by 16384 bytes while its table still records the old size.
    ASSERT_EQ(truncate(raw.strPath.c_str(), off_t(raw.tDes.qwPartSize + 4096 * 4)), 0);
    parm = raw.Parm();
    EXPECT_EQ(rpdata2_partition_check(&parm, nullptr, nullptr, nullptr), RPD_ERR_FORMAT);
    // No table files at all.
    corvane_test::CTempDir empty("rpdnone");
    CStoreFixture none(empty.Path().string(), 3, true);
    parm = none.Parm();
    EXPECT_EQ(rpdata2_partition_check(&parm, nullptr, nullptr, nullptr), RPD_ERR_OPEN);
}

TEST(RecStoreFormat, AlignmentSizes) {
    // Being a multiple of 4096 is not enough, as 49152 (12 * 4096) shows, nor of 65536, as 2293760
    // (35 * 65536) shows. A power of two is neither required nor enough: 1835008 is 28 * 65536 and
    // passes, 4194304 does not.
    for (auto [a, ok] : std::vector<std::pair<uint32_t, bool>>{
             {4096, true}, {49152, false}, {65536, true}, {1835008, true}, {2293760, false}, {4194304, false}})
        EXPECT_EQ(rpd_alignsize_valid(a), ok) << a;
}

TEST(RecStoreFormat, Version1EntryConversion) {
    // Hand-written v1 entry: record 9 with its bits set in B2 (0x1A) and B0 (0x22): type 5.
    std::vector<uint8_t> v1(512, 0), cur(4096, 0xEE);
    v1[0] = 1, v1[1] = 4, v1[2] = 1, v1[3] = 10;
    StoreLe32(&v1[4], 77);
    StoreLe32(&v1[8], 1000);
    StoreLe32(&v1[12], 2000);
    // The bits run from the top of each byte: record 9 is bit 1 of byte 1, so its mask is 0x80 >>
    // 1 = 0x40. B2 counts 4 and B0 counts 1, which gives type 5.
    v1[0x1A + 1] = 0x40;
    v1[0x22 + 1] = 0x40;
    v1[0x20] = 9;
    // Version 1 records take 10 bytes each from offset 40, so record 9 begins at 130 with its
    // start time and has its duration at 134.
    StoreLe32(&v1[40 + 90], 1500);
    StoreLe16(&v1[40 + 94], 30);
    // The 0xEE filling of cur shows up in a field the conversion fails to write, so the zeros
    // expected below must come from the conversion.
    ASSERT_EQ(layout_blkidx_convert(0, v1.data(), cur.data(), 1, 3), 0);
    EXPECT_EQ(get_record_pixtype(1, v1.data(), 9), 5);
    EXPECT_EQ(cur[BLKIDX_OFF_MEDIA + 9], 5);
    EXPECT_EQ(blkidx_rec_count(cur.data()), 10u);
    EXPECT_EQ(blkidx_generation(cur.data()), 77u);
    EXPECT_EQ(blkidx_tag(cur.data()), 9);
    EXPECT_EQ(cur[BLKIDX_OFF_EXTRA_FLAG], 0);
    TBlkRecord r = blkidx_record(cur.data(), 9);
    EXPECT_EQ(r.dwStartTime, 1500u);
    EXPECT_EQ(r.wDuration, 30);
    EXPECT_EQ(r.wIntelUnits, 0);
    // More than 47 records keep only the first 47 in version 1.
    std::vector<uint8_t> big(4096, 0), back(512, 0);
    big[0] = 3;
    StoreLe16(&big[3], 60);
    for (uint32_t i = 0; i < 60; ++i) StoreLe32(&big[BLKIDX_OFF_RECORDS + 13 * i], 5000 + i);
    ASSERT_EQ(layout_blkidx_convert(1, big.data(), back.data(), 3, 1), 0);
    // Record 46 is the 47th and lies at 40 + 46 * 10 = 500. It ends at 510, and a 48th would need
    // 520 of the 512 bytes, hence the limit.
    EXPECT_EQ(LoadLe32(&back[40 + 46 * 10]), 5046u);
    EXPECT_EQ(LoadLe32(&back[40 + 47 * 10 - 10]), 5046u);
    EXPECT_EQ(layout_blkidx_convert(2, big.data(), back.data(), 3, 1), RPD_ERR_PARAM);
}

TEST(RecStoreFormat, AreaChecks) {
    TPartInfo p;
    p.byVersion = 3;
    p.tPartDesInfo.dwBlkNr = 2;
    p.tPartDesInfo.qwBlkIdxSize = 2 * 8192;
    p.tPartDesInfo.qwIntelIdxSize = 2 * 65536;
    p.tPartDesInfo.dwFrmIdxSize = 0x280000;
    p.tPartDesInfo.dwFrmDataSize = 64 * 1024 * 1024 - 0x280000;
    // Only the master copy of this area exists here; the same range passes for it in the next
    // check.
    EXPECT_EQ(layout_check_io(p, AREA_INTEL_S, 0, 4096), RPD_ERR_NO_AREA);
    EXPECT_EQ(layout_check_io(p, AREA_INTEL_M, 0, 4096), 0);
    // The range starts 4096 before the end of the frame index and runs 4096 past it.
    EXPECT_EQ(layout_check_io(p, AREA_FRMIDX, 0x280000 - 4096, 8192), RPD_ERR_IO_RANGE);
    // The 100 bytes here and the 512 in the next call would fit inside their areas, so it is the
    // length itself that is refused.
    EXPECT_EQ(layout_check_io(p, AREA_FRMDATA, 0, 100), RPD_ERR_IO_RANGE);
    EXPECT_EQ(layout_check_io(p, AREA_BLKIDX_M, 0, 512), RPD_ERR_IO_RANGE);
    p.byVersion = 1;
    EXPECT_EQ(layout_check_io(p, AREA_INTEL_M, 0, 4096), RPD_ERR_NO_AREA);
}

}  // namespace

namespace {

TEST(RecStoreLog, PrefixFollowsTheDetailSetting) {
    char sz[512];
    // Start values: the time stamp only.
    ASSERT_GT(rpd_log_compose(sz, sizeof(sz), RPD_LOG_WARN, "blkmgr_partition_remove", 12, "x\n"), 0u);
    EXPECT_EQ(std::string(sz).find("blkmgr"), std::string::npos);
    EXPECT_EQ(sz[0], '[');
    EXPECT_EQ(std::string(sz).substr(18), "] x\n");
    rpd_log_set_detail(3);
    rpd_log_compose(sz, sizeof(sz), RPD_LOG_WARN, "blkmgr_partition_remove", 12, "x\n");
    EXPECT_NE(std::string(sz).find("[ WARN][blkmgr_partition_remove:  12] x\n"), std::string::npos) << sz;
    rpd_log_compose(sz, sizeof(sz), RPD_LOG_ERROR, "rpdata_print_stat_high_io_times", 7, "y\n");
    // Names keep their last 23 characters: this one has 31 and loses the first 8, while
    // blkmgr_partition_remove is exactly 23 and stays whole.
    EXPECT_NE(std::string(sz).find("[  ERR][rint_stat_high_io_times:   7] y\n"), std::string::npos) << sz;
    EXPECT_EQ(rpd_log_compose(sz, sizeof(sz), RPD_LOG_ERROR, "f", 1, ""), 0u);
    rpd_log_set_detail(1);
}

}  // namespace

namespace {

TEST(RecStoreLog, SwitchFileSetsTheIoTimeFlags) {
    corvane_test::CTempDir dir("rpdsw");
    std::string p = dir.Path().string() + "/xieyi";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read.
    std::ofstream(p)
        << "= ignored\n\n   GET_AVG_IO_TIME  =   TRUE  \nget_max_io_time = maybe\nget_stat_high_io_times=\n"
           "get_avg_io_time = false\n";
    rpd_get_time(0, 0, 0);
    rpd_read_switch_file(p.c_str());
    // Only the average key takes effect: its spaces and capitals are accepted, while the value
    // maybe and the empty value set no flag.
    EXPECT_EQ(rpd_io_time_flags(), 0x100u);  // the first appearance of a key counts
    rpd_read_switch_file((p + ".missing").c_str());
    EXPECT_EQ(rpd_io_time_flags(), 0x100u);
    rpd_get_time(0, 0, 0);
}

}  // namespace

namespace {

// A raw image attached as a loop device, detached again with the test.
struct CLoopDevice {
    std::string strDev;
    explicit CLoopDevice(const std::string& strImage) {
        // Attaching needs root; without it strDev stays empty, which the test takes as its reason
        // to skip.
        if (geteuid() != 0) return;
        const std::string strCmd = "losetup --find --show --read-only '" + strImage + "' 2>/dev/null";
        FILE* p = popen(strCmd.c_str(), "r");
        if (!p) return;
        char sz[128] = {};
        if (fgets(sz, sizeof(sz), p)) strDev = sz;
        pclose(p);
        while (!strDev.empty() && (strDev.back() == '\n' || strDev.back() == ' ')) strDev.pop_back();
    }
    ~CLoopDevice() {
        // The negation uses the result, since GCC still warns about an ignored result under a
        // plain cast to void.
        if (!strDev.empty()) (void)!system(("losetup -d '" + strDev + "'").c_str());
    }
};

// A partition on a block device is measured by the device's own size.
TEST(RecStoreFormat, PartitionOnABlockDeviceIsRecognised) {
    corvane_test::CTempDir dir("rpdblk");
    CStoreFixture fx(dir.Path().string() + "/raw.img", 3, false, 64, 2);
    fx.Write();
    // Declared after dir, so it is destroyed first and the device is detached before the folder
    // holding its image is given up.
    CLoopDevice loop(fx.strPath);
    if (loop.strDev.empty()) GTEST_SKIP() << "no loop device can be attached here";
    TPartInfoParm parm = fx.Parm();
    snprintf(parm.szPath, sizeof(parm.szPath), "%s", loop.strDev.c_str());
    uint32_t id0 = 0, id1 = 0;
    uint8_t byType = 9;
    ASSERT_EQ(rpdata2_partition_check(&parm, &id0, &id1, &byType), 0);
    TPartInfo tPart;
    ASSERT_EQ(partfmt_pinfo_get(parm, tPart), 0);
    EXPECT_EQ(tPart.tPartDesInfo.dwBlkNr, 2u);
}

}  // namespace
