// Device snapshots through the SDK: the NVR simulator in this process takes the picture and
// names where it lies, and a test FTP server on loopback serves it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compat/wininet/tests/python_peer.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using nvrsim::CNvrSim;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr const char* kUser = "nvrftp";
constexpr const char* kPassword = "Pw-5f3c91";
// Bytes 1, 2 and 3 are not text, so the picture must travel unchanged as binary. It must not
// contain a zero byte, because it is handled as a C string here.
constexpr const char* kPicture = "picture bytes \x01\x02\x03";

// A file that does not exist reads as an empty string, so a missing download fails the comparison
// with the picture.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the folders above the file and replaces what the file held before.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Holds both ends of a transfer: root is the folder the FTP server serves, with the picture in it,
// and local is where the SDK writes. Start the server before AnsweringNvr, which reads its port to
// build the NVR's answer.
class Snapshot : public sdktest::SdkSimLoggedIn {
protected:
    void SetUp() override {
        SdkSimLoggedIn::SetUp();
        WriteFile(root.Path() / "grab" / "d3.jpg", kPicture);
    }
    void StartFtp(bool passive = true) {
        std::vector<std::string> args = {root.Path().string(), kUser, kPassword};
        // The extra argument makes the server refuse passive mode, so a transfer succeeds only if
        // the client falls back to active mode.
        if (!passive) args.push_back("--no-passive");
        ASSERT_TRUE(ftp.Start("ftp_server.py", args, 3));
    }
    // The NVR: its FTP account, its FTP port when asked, and a picture named by folder and
    // file in the grab result.
    void AnsweringNvr(const std::string& password = kPassword, const std::string& file = "d3.jpg") {
        CNvrSim& sim = CNvrSim::Instance();
        // The account is two fields of 33 bytes, user name at 0 and password at 33. The zeros
        // around them end the texts, so each may have at most 32 characters.
        Bytes account(66, 0);
        std::memcpy(account.data(), kUser, strlen(kUser));
        std::memcpy(account.data() + 33, password.data(), password.size());
        sim.SetHandler(NC_NVR_GET_FTP_INFO_REQ, nvrsim::ReplyWith(NVR_NC_GET_FTP_INFO_ACK, account));
        // Read once here and sent low byte first; port 10000 would go out as 0x10 0x27.
        const uint16_t p = ftp.Port();
        sim.SetHandler(NC_NVR_GET_FTP_MAP_PORT_REQ,
                       nvrsim::ReplyWith(NVR_NC_GET_FTP_MAP_PORT_ACK, {(uint8_t)p, (uint8_t)(p >> 8)}));
        // A grab is answered in three steps: the request echoed as its acknowledgement, then the
        // result with the picture's folder at offset 17 and its file name at 267, then the save
        // acknowledgement. Each repeats the request's wValue. The file name is captured by value,
        // because the handler runs after AnsweringNvr has returned.
        sim.SetHandler(NC_NVR_START_GRABP_REQ,
                       [file](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                           sim.Reply(s, NVR_NC_START_GRABP_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
                           Bytes pic(r.body);
                           pic.resize(524, 0);
                           std::memcpy(&pic[17], "/grab/", 6);
                           std::memcpy(&pic[267], file.data(), file.size());
                           sim.Reply(s, NVR_NC_GRAB_RESULT_NTY, pic.data(), (uint32_t)pic.size(), r.wValue);
                           sim.Reply(s, NVR_NC_SAVE_GRABP_ACK, pic.data(), (uint32_t)pic.size(), r.wValue);
                       });
    }
    // Looked up through id on each call, so after a new log-in it gives the data of the current
    // one.
    CNCLibData* Lib() { return recsdk::CRecSdkGlobal::Get()->GetNvrData(id)->GetLibData(); }

    corvane_test::CTempDir root{"snapftp"};
    corvane_test::CTempDir local{"snaplocal"};
    // Declared after the folders, so it is destroyed before them and the server does not outlive
    // the folder it serves.
    wininettest::CPythonPeer ftp;
};

}  // namespace

TEST_F(Snapshot, FetchesThePictureOnTheMappedPortReplacingTheLocalFile) {
    StartFtp();
    AnsweringNvr();
    // With the mapping on, the SDK asks the NVR for the FTP port, which is how it finds the test
    // server; the count of port queries below confirms it.
    Lib()->SetPortMapped(1);
    Lib()->SetGrabRequestByte(7);
    const std::string target = local.File("snap.jpg");
    // The old content is longer than the picture, so a write that did not cut the file would leave
    // a tail and fail the comparison.
    WriteFile(target, "an older picture that is longer than the new one");
    ASSERT_EQ(NET_NVR_DeviceSnapShot(id, 3, target.c_str()), 0);
    EXPECT_EQ(ReadFile(target), kPicture);

    // The grab request as the NVR received it: 524 bytes, all zero but these.
    auto grabs = sdktest::Sent(NC_NVR_START_GRABP_REQ);
    ASSERT_EQ(grabs.size(), 1u);
    // The 7 at offset 4 is the request byte set above, and the 3 at offset 8 is the number passed
    // to the snapshot call.
    Bytes want(524, 0);
    want[4] = 7;
    want[5] = 255;
    want[8] = 3;
    want[9] = 255;
    want[16] = 4;
    EXPECT_EQ(grabs[0], want);
    EXPECT_EQ(sdktest::Sent(NC_NVR_GET_FTP_MAP_PORT_REQ).size(), 1u);
    // Only the large models are switched to their FTP mode.
    EXPECT_TRUE(sdktest::Sent(NC_NVR_SET_CONFIG_REQ).empty());
    // The account's password reaches no log line.
    const std::string log = ReadFile(std::string(getenv("HOME")) + "/recsdk.log");
    EXPECT_EQ(log.find(kPassword), std::string::npos);
}

TEST_F(Snapshot, LargeModelIsSwitchedToItsFtpModeAndActiveModeServes) {
    StartFtp(false);  // the server refuses passive mode
    AnsweringNvr();
    nvrsim::TSimConfig large;
    large.byTypeCode = 135;  // a model of the first large group
    large.wVersion = 12839;
    Relogin(large);
    // Set after the new log-in, because Lib() then gives the data that this log-in uses.
    Lib()->SetPortMapped(1);
    const std::string target = local.File("snap.jpg");
    ASSERT_EQ(NET_NVR_DeviceSnapShot(id, 1, target.c_str()), 0);
    EXPECT_EQ(ReadFile(target), kPicture);
    // Item 64 with the one-byte value 2, then the mapped port replaces the model's 2221.
    auto items = sdktest::Sent(NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (Bytes{64, 1, 0, 2}));
}

TEST_F(Snapshot, FailuresKeepTheLocalFile) {
    StartFtp();
    Lib()->SetPortMapped(1);
    const std::string target = local.File("keep.jpg");
    WriteFile(target, "kept");
    // One way for a snapshot to fail. A fault event of 0 means that no fault is set and the
    // failure comes from the account or the file name instead.
    struct TCase {
        const char* what;
        std::string password, file;
        nvrsim::TSimFault fault;
        uint16_t faultEvent;
        int code;
    };
    // Failures on the FTP side share one code, 60198, whereas a refusal by the NVR comes back with
    // the NVR's own code, as 23 and 5 show.
    const TCase cases[] = {
        {"picture not on the server", kPassword, "none.jpg", {}, 0, 60198},
        {"wrong FTP account", "wrong", "d3.jpg", {}, 0, 60198},
        {"grab refused", kPassword, "d3.jpg", {nvrsim::EFault::Nack, 23}, NC_NVR_START_GRABP_REQ, 23},
        {"port query refused", kPassword, "d3.jpg", {nvrsim::EFault::Nack, 5}, NC_NVR_GET_FTP_MAP_PORT_REQ, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the refused grab of the third case would still be in force in the fourth,
        // which has to get as far as its port query.
        CNvrSim::Instance().ClearFaults();
        AnsweringNvr(c.password, c.file);
        if (c.faultEvent) CNvrSim::Instance().SetFault(c.faultEvent, c.fault);
        EXPECT_EQ(NET_NVR_DeviceSnapShot(id, 3, target.c_str()), c.code);
        // Checked after each case, so neither a failed log-in nor a missing picture may empty or
        // replace the file already there.
        EXPECT_EQ(ReadFile(target), "kept");
    }
}

TEST_F(Snapshot, ArgumentChecks) {
    // A path of 260 characters is too long and is refused like a null one.
    const std::string longPath(260, 'a');
    EXPECT_EQ(NET_NVR_DeviceSnapShot(id, 1, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_DeviceSnapShot(id, 1, longPath.c_str()), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_DeviceSnapShot(0, 1, "x"), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_DeviceSnapShot(129, 1, "x"), SDK_ERR_BAD_ARG);
    // This id is in range but has no log-in, so it gets a code of its own, apart from 0 and 129,
    // which are bad arguments.
    EXPECT_EQ(NET_NVR_DeviceSnapShot(id + 1, 1, "x"), SDK_ERR_NOT_LOGIN);
    // The checks come before any traffic: not one of the calls above sent a grab request.
    EXPECT_TRUE(sdktest::Sent(NC_NVR_START_GRABP_REQ).empty());
}
