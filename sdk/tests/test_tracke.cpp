// Tracking-picture searches: the index file reader, the request bytes, and a search against
// the NVR simulator in this process with the index file on a share mounted in a folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "nvrlink/core/nvr_events.h"
#include "sdk/nvr_time.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/source/task_query_tracke.h"
#include "sdk/source/track_index.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using recsdk::ReadTrackIndex;
using sdktest::LoginFrame;
using sdktest::Sent;

namespace {

// Checks the tracking-picture search at three depths: index text to picture paths, query record to
// request bytes, and whole searches through the NET_NVR calls. The first two call the library
// functions directly and need no login. The others share a fixture that logs in and maps the share
// to a temporary folder. There a serialized query goes to the simulator, its answer names an index
// file, and the pictures listed in that file are what the count and item calls return.
const std::string kRoot = "\\\\A";

}  // namespace

// A "path=" line sets the folder for the pictures after it, and another line gives a picture only
// if it has a blank, with the name behind it. So "y" and "3.jpg" add nothing. Slashes become
// backslashes, and the root is joined without a separator: "path=b/c" gives \\Ab\c, while
// "path=/a" gives \\A\a.
TEST(TrackIndex, LinesGiveFoldersAndPictures) {
    struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> paths;
    } cases[] = {
        {"folder then pictures", "path=/a/b\nx 1.jpg\ny\nz 2.jpg\n", {"\\\\A\\a\\b\\1.jpg", "\\\\A\\a\\b\\2.jpg"}},
        {"picture before any folder", "x 1.jpg\npath=/c\n", {"1.jpg"}},
        {"long line skipped",
         "path=/a\nx 1.jpg\n" + std::string(300, 'q') + "\nx 2.jpg\n",
         {"\\\\A\\a\\1.jpg", "\\\\A\\a\\2.jpg"}},
        {"last line without line feed", "path=/a\nx 1.jpg\nx 2.jpg", {"\\\\A\\a\\1.jpg"}},
        {"carriage return kept, no blank ignored", "path=/a\r\nx 1.jpg\r\n3.jpg\n", {"\\\\A\\a\r\\1.jpg\r"}},
        {"second folder",
         "path=/a\nx 1.jpg\npath=b/c\nx 2.jpg\n",
         {"\\\\A\\a\\1.jpg",
          "\\\\A"
          "b\\c\\2.jpg"}},
        // Paths that climb out of the share are refused.
        {"folder leaving the share", "path=/a/../../etc\nx 1.jpg\npath=/d\nx 2.jpg\n", {"\\\\A\\d\\2.jpg"}},
        {"picture leaving its folder", "path=/a\nx ..\\..\\x.jpg\nx 2.jpg\n", {"\\\\A\\a\\2.jpg"}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadTrackIndex(c.bytes, kRoot), c.paths) << c.name;
}

// The 58 bytes are the little-endian type (4), two 7-byte times, eight values (32) and an 8-byte
// tail. The year 2026 is 0x07EA, so it appears as EA 07.
TEST(TrackIndex, RequestBytes) {
    TSDK_TrackeQuery q;
    q.dwQueryType = 0x01020304;
    auto set = [](TSDK_NVRTime* t, uint8_t day, uint8_t h, uint8_t m, uint8_t sec) {
        t->wYear = 2026, t->byMonth = 12, t->byDay = day, t->byHour = h, t->byMinute = m, t->bySecond = sec;
    };
    set(&q.tStartTime, 27, 10, 20, 30);
    set(&q.tEndTime, 28, 11, 21, 31);
    // The four bytes of a value are equal, so one byte identifies it: value 0 is 0x11111111 and
    // value 9 is 0xAAAAAAAA, still without overflow.
    for (int i = 0; i < 10; i++) q.adwValue[i] = 0x11111111u * (i + 1);
    uint8_t b[58];
    recsdk::BuildTrackeRequest(q, b);
    const uint8_t head[18] = {4, 3, 2, 1, 0xEA, 0x07, 12, 27, 10, 20, 0, 0xEA, 0x07, 12, 28, 11, 21, 31};
    EXPECT_EQ(0, memcmp(b, head, sizeof(head)));  // the start's second is not sent
    for (int i = 0; i < 8; i++) EXPECT_EQ(b[18 + 4 * i], 0x11 * (i + 1)) << i;
    const uint8_t tail[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(0, memcmp(b + 50, tail, sizeof(tail)));  // values 8 and 9 are not sent
}

class TrackeSim : public sdktest::SdkSim {
protected:
    void SetUp() override {
        // Set before the base set-up and the login, so that SDK code running in either already
        // sees the temporary folder. The last argument replaces a value inherited from the shell.
        setenv("RECSDK_SHARE_ROOT", share.Path().string().c_str(), 1);
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(LoginFrame(port));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use id without
        // checking it again.
        ASSERT_GE(id, 1);
    }
    void TearDown() override {
        SdkSim::TearDown();
        // The environment belongs to the process, so a value left here would reach later tests.
        unsetenv("RECSDK_SHARE_ROOT");
    }
    // The simulator names "/ramdisk/track/1" on the share of 127.0.0.1.
    void WriteIndex(const std::string& bytes) {
        // The host of the network path becomes a folder below the share root.
        std::string dir = share.Path().string() + "/127.0.0.1";
        // mkdir creates one level at a time, so parents come first; the empty part makes the host
        // folder itself. An already existing folder is fine, as the result is ignored.
        for (const char* part : {"", "/ramdisk", "/ramdisk/track"}) mkdir((dir + part).c_str(), 0755);
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before a search starts.
        std::ofstream(dir + "/ramdisk/track/1", std::ios::binary) << bytes;
    }
    const char* Query() {
        TSDK_TrackeQuery q;
        recsdk::NvrTimeFromTime32(1700000000, &q.tStartTime);
        recsdk::NvrTimeFromTime32(1700003600, &q.tEndTime);
        return q.SerializeParam();
    }
    corvane_test::CTempDir share{"recsdk_share"};
    int id = 0;
};

TEST_F(TrackeSim, SearchesAppendThePicturesOfTheIndexFile) {
    WriteIndex("path=/a/b\nx 1.jpg\ny\nz 2.jpg\n");
    ASSERT_EQ(NET_NVR_QueryTracke(id, Query()), 0);
    auto sent = Sent(NC_NVR_QUERY_IPCINTELLE_JPEGS_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // That is 20 bytes more than the 58-byte block checked in RequestBytes.
    EXPECT_EQ(sent[0].size(), 78u);
    ASSERT_EQ(NET_NVR_GetTrackeItemCount(id), 2);
    TSDK_TrackeItemInfo item;
    ASSERT_EQ(NET_NVR_GetTrackeItemInfo(id, 1, &item), 0);
    EXPECT_STREQ(item.achPath, "\\\\127.0.0.1\\a\\b\\2.jpg");
    // Items count from 0, so with two pictures index 1 is the last one and index 2 fails.
    EXPECT_EQ(NET_NVR_GetTrackeItemInfo(id, 2, &item), -1);
    // A second search appends; a missing index file gives no pictures and no error.
    ASSERT_EQ(NET_NVR_QueryTracke(id, Query()), 0);
    EXPECT_EQ(NET_NVR_GetTrackeItemCount(id), 4);
    unlink((share.Path().string() + "/127.0.0.1/ramdisk/track/1").c_str());
    ASSERT_EQ(NET_NVR_QueryTracke(id, Query()), 0);
    // The four earlier entries outlive the deleted file: results are kept from search to search
    // and not read again.
    EXPECT_EQ(NET_NVR_GetTrackeItemCount(id), 4);
}

TEST_F(TrackeSim, IndexFileOutsideTheShareIsNotRead) {
    // The NVR names a file above its share; one lies there, and must not be read.
    CNvrSim::Instance().SetHandler(
        NC_NVR_QUERY_IPCINTELLE_JPEGS_REQ, [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            std::vector<uint8_t> res = {1, 0, 0, 0};
            // The explicit length 12 keeps the terminating zero after the 11 characters of the
            // path; a plain literal would stop before it.
            for (char c : std::string("/../outside\0", 12)) res.push_back((uint8_t)c);
            sim.Reply(s, NVR_NC_QUERY_IPCINTELLE_JPEGS_RESULT_NTY, res.data(), (uint32_t)res.size(), r.wValue);
        });
    // The content is a well-formed index with one picture, so reading it would show up as a count
    // of 1.
    std::ofstream(share.Path().string() + "/outside", std::ios::binary) << "path=/a\nx 1.jpg\n";
    ASSERT_EQ(NET_NVR_QueryTracke(id, Query()), 0);
    EXPECT_EQ(NET_NVR_GetTrackeItemCount(id), 0);
}

TEST_F(TrackeSim, RefusedSearchAndArguments) {
    CNvrSim::Instance().SetHandler(NC_NVR_QUERY_IPCINTELLE_JPEGS_REQ,
                                   [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                                       // The simulator's last argument, 77, is the error that
                                       // NET_NVR_QueryTracke must hand back unchanged.
                                       sim.Reply(s, NVR_NC_QUERY_IPCINTELLE_JPEGS_NACK, nullptr, 0, r.wValue, 77);
                                   });
    EXPECT_EQ(NET_NVR_QueryTracke(id, Query()), 77);
    // The search rejects 0 and 129 as bad arguments, while id + 1 below gets past that check and
    // fails for having no instance. The count call reports a missing instance for 0 and 129 too.
    for (int bad : {0, 129}) {
        EXPECT_EQ(NET_NVR_QueryTracke(bad, Query()), SDK_ERR_BAD_ARG);
        EXPECT_EQ(NET_NVR_GetTrackeItemCount(bad), SDK_ERR_NO_INSTANCE);
    }
    EXPECT_EQ(NET_NVR_QueryTracke(id + 1, Query()), SDK_ERR_NO_INSTANCE);
    EXPECT_EQ(NET_NVR_QueryTracke(id, nullptr), SDK_ERR_BAD_ARG);
    // A valid frame of another record type: it is not null, so the refusal comes from the frame
    // check.
    TSDK_TVWallProj wrong;
    EXPECT_EQ(NET_NVR_QueryTracke(id, wrong.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_GetTrackeItemInfo(id, 0, nullptr), SDK_ERR_BAD_ARG);
}
