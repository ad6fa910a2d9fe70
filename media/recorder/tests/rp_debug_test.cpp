// The recorder library's log control: rotating log files, the debug configuration file,
// the rp_debug mask, and the small helpers and commands whose results can be checked.
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/recorder/disk_check.h"
#include "media/recorder/ftp_rcv_api.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/rp_debug.h"
#include "media/recorder/rp_debug_cmds.h"
#include "media/recorder/rp_print.h"
#include "media/recorder/rp_util.h"
#include "media/recorder/tests/rec_start_support.h"
#include "testing/support/test_support.h"

namespace {

// Restores the library-wide log settings a test changes.
class RpLogTest : public ::testing::Test {
protected:
    void SetUp() override { RpSetLogFolder(m_dir.Path().string()); }
    void TearDown() override {
        g_bWriteLogToFile = 0;
        g_bWriteLogFileNum = 10;
        g_nPrintLevel = 2;
        g_nInfoType = 0;
        RpSetLogFolder(m_dir.Path().string());
    }
    std::uintmax_t Size(int n) const {
        std::error_code ec;
        const std::uintmax_t s = std::filesystem::file_size(m_dir.File("rpc_err" + std::to_string(n) + ".txt"), ec);
        return ec ? 0 : s;
    }
    void Config(const std::string& text) { std::ofstream(m_dir.File("rpcini")) << text; }
    corvane_test::CTempDir m_dir;
};

std::atomic<bool> g_recStarted{false};

void CbstatOnStart(u32, u32 state, void*, u32, u32) {
    if (state != RECORDER_REC_START) return;
    cbstat();
    g_recStarted = true;
}

// cbstat called from a recorder's state callback names the writer's callback that runs (1,
// the recording's start); called outside any callback it shows 0.
TEST_F(RpLogTest, CbstatShowsTheRecorderCallbackThatRuns) {
    rpc_setwlog(1, 3);
    TRPInitParam init{1, 0, 0, 0, nullptr, 0};
    TRPSysParam sys;
    ASSERT_EQ(RPInit(&init, &sys), 0);
    u32 id = 0;
    ASSERT_EQ(RPCreateRec(&id), 0);
    ASSERT_EQ(RPSetRecStateCallback(id, &CbstatOnStart, 0), 0);
    TRecStartParam p = rectest::LocalStartParam(m_dir.Path(), "cb.asf");
    ASSERT_EQ(RPStartRec(id, &p), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([] { return g_recStarted.load(); }, 30000));
    EXPECT_EQ(RPStopRec(id), 0);
    EXPECT_EQ(RPRelease(), 0);
    cbstat();
    std::ifstream in(m_dir.File("rpc_err0.txt"));
    std::vector<std::string> states;
    for (std::string line; std::getline(in, line);)
        if (line.find("rec cb state:") != std::string::npos) states.push_back(line.substr(line.find("rec cb state:")));
    EXPECT_EQ(states, (std::vector<std::string>{"rec cb state:1", "rec cb state:0"}));
}

TEST_F(RpLogTest, LogFilesRotateAndTheFirstIsEmptiedWhenItsTurnComesAgain) {
    rpc_setwlog(1, 3);
    const std::string line(4000, 'x');
    int lines = 0;
    // Three files of just over 512 KiB each, then file 0 again.
    while (Size(2) <= 524288 && lines < 2000) {
        RpPrintf("%s\n", line.c_str());
        ++lines;
    }
    ASSERT_GT(Size(0), 524288u);
    ASSERT_GT(Size(1), 524288u);
    RpPrintf("%s\n", "the next line");
    EXPECT_LT(Size(0), 200u);  // emptied, holding the one new line
    std::ifstream in(m_dir.File("rpc_err0.txt"));
    std::string got;
    std::getline(in, got);
    EXPECT_NE(got.find(" the next line"), std::string::npos);
    EXPECT_EQ(got.substr(0, 2), "20");  // stamped with the local date
}

TEST_F(RpLogTest, TheConfigurationFileSwitchesTheLog) {
    Config("rpcfilenum=5\nrpcprlel=7\nrpcinfotype=8\n");
    RpReadDebugConfig();
    EXPECT_EQ(g_bWriteLogToFile, 1);
    EXPECT_EQ(g_bWriteLogFileNum, 5);
    EXPECT_EQ(g_nPrintLevel, 2);
    EXPECT_EQ(g_nInfoType, 0x1000);
    TearDown();

    Config("unknown=1\nrpcfilenum=5\n");
    RpReadDebugConfig();
    EXPECT_EQ(g_bWriteLogToFile, 1);
    EXPECT_EQ(g_bWriteLogFileNum, 10);
    TearDown();

    std::filesystem::remove(m_dir.File("rpcini"));
    RpReadDebugConfig();
    EXPECT_EQ(g_bWriteLogToFile, 0);
}

TEST_F(RpLogTest, RpDebugSetsTheLevelAndOneBitPerType) {
    rp_debug(7, 2);
    EXPECT_EQ(g_nPrintLevel, 0);
    EXPECT_EQ(g_nInfoType, 1 << 6);
    EXPECT_TRUE(RpInfoOn(RP_INFO_CMD));
    rp_debug(3, 13);
    EXPECT_EQ(g_nInfoType, (1 << 6) | (1 << 17));
    EXPECT_FALSE(RpErrorOn());  // info level without the error bits
    rp_debug(1, 0);
    EXPECT_EQ(g_nInfoType, 0);
    EXPECT_TRUE(RpErrorOn());
}

TEST(RpUtil, AddressesPowersAndSwitches) {
    char buf[16];
    EXPECT_STREQ(RpIpToStr(htonl(INADDR_LOOPBACK), buf), "127.0.0.1");
    struct {
        u32 n, p;
    } const powers[] = {{0, 1}, {1, 2}, {2, 4}, {3, 4}, {2048, 4096}, {2047, 2048}};
    for (const auto& c : powers) EXPECT_EQ(RpPowerOfTwo(c.n), c.p) << c.n;
    TRpTimeFields t{};
    ASSERT_TRUE(RpGetTimeFields(1563271200, &t));
    EXPECT_GE(t.year, 2019);

    EXPECT_EQ(RpFtpSetSndSpeedLimit(1000), 0);
    EXPECT_EQ(g_nSndSpeedLimit, 2048);
    EXPECT_EQ(RpFtpSetSndSpeedLimit(0), 0);
    EXPECT_EQ(g_nSndSpeedLimit, -1);
    const int pfm = rppfm();
    EXPECT_NE(rppfm(), pfm);
    EXPECT_EQ(rpmem(3), 1);
    EXPECT_EQ(rpmem(0), 0);
    EXPECT_EQ(notrec(0), 0);
}

TEST(RpCommands, RecorderAndPartitionQueries) {
    EXPECT_EQ(recstatus(0), RPERR_RP_NOT_INITIAL);
    TRPInitParam init{4, 0, 0, 0, nullptr, 0};
    TRPSysParam sys;
    ASSERT_EQ(RPInit(&init, &sys), 0);
    EXPECT_EQ(recstatus(4), RPERR_REC_NOT_EXIST);
    EXPECT_EQ(recstatus(3), 0);
    EXPECT_EQ(rpreccutsize(1, 9), RPERR_REC_NOT_USED);  // not created
    EXPECT_EQ(diskstate("nopartion", 30), 2057);
    // The prints run without a recording as well.
    rpinfo();
    rprecshow();
    getfreerp();
    getrecid(0);
    asfmgrinfo(2);
    recasfinfo(0, 0);
    recasfstatis(99, 0);
    diskmgr();
    RpPfmShow();
    EXPECT_EQ(RPRelease(), 0);
}

}  // namespace
