// Record downloads through the SDK against the NVR simulator in this process. The record
// receiver's reports are fed to the SDK's progress hook by the test, as the receiver does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "nvrlink/core/nvr_events.h"
#include "sdk/nvr_time.h"
#include "sdk/port_manager.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/source/task_download_record.h"
#include "sdk/source/task_rec_backup.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Calls;
using sdktest::LoginFrame;
using sdktest::Marked;
using sdktest::OnCall;
using sdktest::Sent;
using sdktest::TCall;

namespace {

constexpr uint32_t kW = 1700000000;  // window start
constexpr uintptr_t kCtx = 55;

const char* Window(uint32_t start = kW, uint32_t end = kW + 1000) {
    TSDK_NvrRecordQuery q;
    recsdk::NvrTimeFromTime32(start, &q.tStartTime);
    recsdk::NvrTimeFromTime32(end, &q.tEndTime);
    return q.SerializeParam();
}

std::vector<TCall> Mine() {
    std::vector<TCall> v;
    for (const TCall& c : Calls())
        if (c.ctx == kCtx) v.push_back(c);
    return v;
}

class Download : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        CNvrSim::Instance().SetHandler(NC_NVR30_START_DOWNLOAD_REQ, nvrsim::ReplyEcho(NVR30_NC_START_DOWNLOAD_ACK));
        // One record starting before the window, two inside it: 100 seconds each to fetch.
        nvrsim::SetSimRecords(
            {{0, kW - 100, kW + 100, 1, 10}, {0, kW + 200, kW + 300, 1, 10}, {0, kW + 400, kW + 500, 1, 10}});
        id = NET_NVR_LoginSync(LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    // Starts a download and waits until its first record is being received (the receiver
    // reports only from then on).
    void Start() {
        path = std::string(getenv("HOME")) + "/clip.asf";
        ASSERT_EQ(NET_NVR_DownloadRecord(id, 1, Window(), path.c_str(), &OnCall, kCtx), 0);
        ASSERT_TRUE(corvane_test::WaitUntil([] { return Sent(NC_NVR30_START_DOWNLOAD_REQ).size() == 1; }));
        ASSERT_TRUE(Receiving(1));
    }
    // True once the SDK's log says record n is being received.
    bool Receiving(unsigned n) { return Logged("receiving record " + std::to_string(n) + " of"); }
    // True once the SDK's log holds `want`.
    bool Logged(const std::string& want) {
        const std::string log = std::string(getenv("HOME")) + "/recsdk.log";
        return corvane_test::WaitUntil([&] {
            std::ifstream f(log);
            std::stringstream text;
            text << f.rdbuf();
            return text.str().find(want) != std::string::npos;
        });
    }
    void Report(uint32_t status, uint32_t position = 0) {
        recsdk::DownloadProgressHook(status, 0, position, (uint32_t)id);
        if (status == 11 && next <= 3) Receiving(next++);  // three records in the store
    }
    unsigned next = 2;
    int id = 0;
    std::string path;
};

}  // namespace

TEST_F(Download, PercentagesRunAcrossTheWholeSet) {
    Start();
    EXPECT_TRUE(Marked(132));  // the download's port group
    // The simulator's model keeps its record sender's clock 8 hours ahead: the records are
    // asked for in that clock, and it reports its positions in it.
    constexpr uint32_t kAhead = 28800;
    EXPECT_TRUE(Logged("(" + std::to_string(kW + kAhead) + " to " + std::to_string(kW + 100 + kAhead) + ")"));
    Report(7, kW + kAhead + 50);  // 50 of 300 seconds: the first record is fetched from the window's start
    Report(11);
    EXPECT_TRUE(Logged("(" + std::to_string(kW + 200 + kAhead) + " to " + std::to_string(kW + 300 + kAhead) + ")"));
    Report(7, kW + kAhead + 250);
    Report(11);
    Report(7, kW + kAhead + 450);
    Report(11);
    // Each progress report and each finished record reaches the caller, the record's end with
    // the share of the whole set done; the last record's end, at 100, is the download's result.
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Mine().size() == 6; })) << [] {
        std::string seen;
        for (const TCall& c : Mine()) seen += std::to_string(c.w1) + "/" + std::to_string(c.w2) + " ";
        return seen;
    }();
    std::vector<TCall> calls = Mine();
    const intptr_t words[6][2] = {{7, 16}, {11, 33}, {7, 50}, {11, 66}, {7, 83}, {11, 100}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(calls[i].info.nMsgCode, recsdk::kMsgDownload);
        EXPECT_EQ(calls[i].info.nErrorCode, 0);
        EXPECT_EQ(calls[i].w1, words[i][0]) << i;
        EXPECT_EQ(calls[i].w2, words[i][1]) << i;
    }
    // The end tells the NVR and frees the port group.
    EXPECT_TRUE(corvane_test::WaitUntil([] { return Sent(NC_NVR30_STOP_DOWNLOAD_NTY).size() == 1; }))
        << Sent(NC_NVR30_STOP_DOWNLOAD_NTY).size();
    EXPECT_FALSE(Marked(132));
}

TEST_F(Download, StopEndsItWithStatusZero) {
    Start();
    Report(7, kW + 10);
    // The report goes through the engine's queue and the stop through the task list: the stop
    // is asked once the report has reached the caller, so it cannot overtake it.
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Mine().size() == 1; }));
    ASSERT_EQ(NET_NVR_StopDownloadRecord(id), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Mine().size() == 2; }));
    EXPECT_EQ(Mine()[1].w1, 0);
    EXPECT_EQ(Mine()[1].info.nErrorCode, 0);
    EXPECT_TRUE(corvane_test::WaitUntil([] { return Sent(NC_NVR30_STOP_DOWNLOAD_NTY).size() == 1; }));
    EXPECT_FALSE(Marked(132));
}

TEST_F(Download, ReceiverFailureIsReportedAsStatusFifteen) {
    Start();
    Report(9);  // the receiver timed out
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Mine().size() == 1; }));
    EXPECT_EQ(Mine()[0].w1, 15);
    EXPECT_EQ(Mine()[0].w2, 9);
    EXPECT_EQ(Mine()[0].info.nErrorCode, 9);
}

// A window after every record: the NVR's search finds none, and nothing is asked of the
// NVR for download.
TEST_F(Download, NothingInTheWindowFailsBeforeAnyRequest) {
    const std::string file = std::string(getenv("HOME")) + "/none.asf";
    ASSERT_EQ(NET_NVR_DownloadRecord(id, 1, Window(kW + 600, kW + 900), file.c_str(), &OnCall, kCtx), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([] { return Mine().size() == 1; }));
    EXPECT_EQ(Mine()[0].info.nErrorCode, SDK_ERR_NO_RECORD);
    EXPECT_EQ(Mine()[0].w1, 15);
    EXPECT_EQ(Mine()[0].w2, SDK_ERR_NO_RECORD);
    EXPECT_TRUE(Sent(NC_NVR30_START_DOWNLOAD_REQ).empty());
    EXPECT_FALSE(Marked(132));
}

TEST_F(Download, ArgumentChecks) {
    EXPECT_EQ(NET_NVR_DownloadRecord(0, 1, Window(), "/tmp/x.asf", &OnCall, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_DownloadRecord(129, 1, Window(), "/tmp/x.asf", &OnCall, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_DownloadRecord(id, 1, nullptr, "/tmp/x.asf", &OnCall, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_DownloadRecord(id, 1, Window(), nullptr, &OnCall, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_DownloadRecord(id, 1, Window(), "a.b", &OnCall, 0), SDK_ERR_INVALID_PARAM);
    EXPECT_EQ(NET_NVR_DownloadRecord(id + 1, 1, Window(), "/tmp/x.asf", &OnCall, 0), SDK_ERR_NOT_LOGIN);
    EXPECT_EQ(NET_NVR_StopDownloadRecord(0), SDK_ERR_BAD_ARG);
}

TEST(DownloadPath, SplitsAtTheLastSeparator) {
    struct Case {
        const char *path, *folder, *name;
    } const cases[] = {{"C:\\rec\\a.asf", "C:\\rec\\", "a.asf"},
                       {"/home/u/rec/a.asf", "/home/u/rec/", "a.asf"},
                       {"/mixed\\dir/a.asf", "/mixed\\", "dir/a.asf"},
                       {"a.asf", "./", "a.asf"}};
    for (const Case& c : cases) {
        std::string folder, name;
        recsdk::SplitLocalPath(c.path, &folder, &name);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

// The simulator's disk table holds disk 1 only.
TEST_F(Download, BackupTowardsAnUnknownDisk) {
    struct Case {
        uint8_t disk;
        int code;
    } const cases[] = {{9, 60166}, {200, 60166}};
    int n = 0;
    for (const Case& c : cases) {
        TSDK_NvrRecordBackUp b;
        b.byDiskId = c.disk;
        recsdk::NvrTimeFromTime32(kW, &b.tQuery.tStartTime);
        recsdk::NvrTimeFromTime32(kW + 1000, &b.tQuery.tEndTime);
        ASSERT_EQ(NET_NVR_RecordBackUp(id, 1, b.SerializeParam(), &OnCall, kCtx), 0);
        ++n;
        ASSERT_TRUE(corvane_test::WaitUntil([n] { return (int)Mine().size() == n; }));
        const TCall call = Mine().back();
        EXPECT_EQ(call.info.nErrorCode, c.code);
        EXPECT_EQ(call.w1, 15);
        EXPECT_EQ(call.w2, c.code);
    }
    EXPECT_EQ(NET_NVR_RecordBackUp(id, 1, nullptr, &OnCall, kCtx), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_RecordBackUp(0, 1, nullptr, &OnCall, kCtx), SDK_ERR_BAD_ARG);
}

TEST(BackupSize, ShareOfEachRecordInsideTheWindow) {
    struct Case {
        uint32_t s, e, size, ws, we;
        bool raw;
        uint64_t want;
    } const cases[] = {
        {100, 200, 1000, 0, 1000, true, 1000},   // covered whole
        {100, 200, 1000, 150, 1000, true, 500},  // starts before the window
        {100, 200, 1000, 120, 130, true, 100},   // covers the window
        {100, 200, 1000, 300, 400, true, 0},     // outside
        {100, 100, 1000, 0, 1000, true, 0},      // no duration: nothing, no division
        {100, 200, 10240, 0, 1000, false, 19},   // 2 x trunc(0.95 x 10240) / 1024
    };
    for (const Case& c : cases)
        EXPECT_EQ(recsdk::BackupShare(c.s, c.e, c.size, c.ws, c.we, c.raw), c.want) << c.s << "-" << c.e << " " << c.ws;
}
