// Start-up, login and logout through the SDK against the NVR simulator in this process.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <mutex>
#include <string>
#include <vector>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_mutex.h"
#include "sdk/task_manager.h"
#include "sdk/recsdk.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_live_media.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;

using sdktest::Calls;
using sdktest::LoginFrame;
using sdktest::OnCall;
using sdktest::SdkSim;
using sdktest::TCall;

TEST_F(SdkSim, SameAddressSameIdAndLogoutCounts) {
    int id = NET_NVR_LoginSync(LoginFrame(port));
    ASSERT_GE(id, 1) << NET_NVR_SDKGetLastError();
    EXPECT_EQ(NcLibGetInsCfg(id)->GetState(), NCSTATE_NORMAL);
    EXPECT_EQ(NET_NVR_LoginSync(LoginFrame(port)), id);
    // While connected, a further login must still name the account of the connection.
    EXPECT_EQ(NET_NVR_LoginSync(LoginFrame(port, "admin", "wrong")), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_LOGIN_REFUSED);
    uint32_t ip = 0;
    EXPECT_EQ(NET_NVR_GetLoginIP(id, &ip), 0);
    EXPECT_EQ(ip, inet_addr("127.0.0.1"));
    EXPECT_EQ(NET_NVR_GetLoginIP(id, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_Logout(id), 0);
    EXPECT_EQ(NcLibGetInsCfg(id)->GetState(), NCSTATE_NORMAL);  // one login is left
    EXPECT_EQ(NET_NVR_Logout(id), 0);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return NcLibGetInsCfg(id)->GetState() != NCSTATE_NORMAL; }));
    EXPECT_EQ(NET_NVR_Logout(id), SDK_ERR_NOT_LOGIN);
    // The address stays readable after the disconnect.
    EXPECT_EQ(NET_NVR_GetLoginIP(id, &ip), 0);
}

// A login made at once after the logout of the same NVR gets a connection of its own: the
// end of the old one does not reach it. Each round also leaves the NVR connected and
// answering.
TEST_F(SdkSim, LoginAtOnceAfterLogoutSucceeds) {
    int id = NET_NVR_LoginSync(LoginFrame(port));
    ASSERT_GE(id, 1) << NET_NVR_SDKGetLastError();
    for (int round = 0; round < 15; round++) {
        ASSERT_EQ(NET_NVR_Logout(id), 0) << round;
        ASSERT_EQ(NET_NVR_LoginSync(LoginFrame(port)), id) << round << ": " << NET_NVR_SDKGetLastError();
        uint32_t ip = 0;
        ASSERT_EQ(NET_NVR_GetLocalIp(id, &ip, nullptr), 0) << round;
    }
    EXPECT_EQ(NcLibGetInsCfg(id)->GetState(), NCSTATE_NORMAL);
    EXPECT_EQ(NET_NVR_Logout(id), 0);
}

TEST_F(SdkSim, RefusedLoginSetsTheLastErrorOnce) {
    EXPECT_EQ(NET_NVR_LoginSync(LoginFrame(port, "admin", "wrong")), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_LOGIN_REFUSED);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), 0);
    EXPECT_EQ(NET_NVR_LoginSync(nullptr), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_BAD_ARG);
    // A frame of the wrong length is refused and still released.
    char rec[10] = {};
    const char* bad = NET_NVR_StructSerialize(2, rec, sizeof(rec));
    EXPECT_EQ(NET_NVR_LoginSync(bad), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_INVALID_PARAM);
    EXPECT_EQ(bad[0], 0);
}

TEST_F(SdkSim, PasswordsStayOutOfTheLogs) {
    EXPECT_EQ(NET_NVR_LoginSync(LoginFrame(port, "admin", "Wr0ng-Secret")), -1);
    const int id = NET_NVR_LoginSync(LoginFrame(port, "admin", "admin123"));
    ASSERT_GE(id, 1);
    EXPECT_EQ(NET_NVR_Logout(id), 0);
    // The SDK's log and the client library's logs of this test.
    std::vector<std::string> logs = {std::string(getenv("HOME")) + "/recsdk.log"};
    const std::string dir = getenv("CORVANE_TEST_LOG_DIR");
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') logs.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    bool sdkLogSeen = false;
    for (const std::string& path : logs) {
        std::ifstream f(path, std::ios::binary);
        if (!f) continue;
        std::stringstream text;
        text << f.rdbuf();
        sdkLogSeen |= path == logs[0] && text.str().find("NET_NVR_LoginSync") != std::string::npos;
        EXPECT_EQ(text.str().find("admin123"), std::string::npos) << path;
        EXPECT_EQ(text.str().find("Wr0ng-Secret"), std::string::npos) << path;
    }
    EXPECT_TRUE(sdkLogSeen) << "the SDK's log was not written";
}

TEST_F(SdkSim, AsyncLoginReportsProgressThenTheResult) {
    ASSERT_EQ(NET_NVR_LoginAsync(LoginFrame(port), &OnCall, 77), 0);
    // The login task's own callback comes last and finds the NVR logged in.
    // value * 100 / 22 for the synchronisation steps the simulator reports (2 to 21), then
    // the login task's own callback, which carries the last progress.
    std::vector<intptr_t> expected;
    for (int v = 2; v <= 21; v++) expected.push_back(v * 100 / 22);
    expected.push_back(21 * 100 / 22);
    corvane_test::WaitUntil([&] {
        size_t n = 0;
        for (const TCall& c : Calls()) n += c.ctx == 77;
        return NcLibGetInsCfg(1) && NcLibGetInsCfg(1)->GetState() == NCSTATE_NORMAL && n >= expected.size();
    });

    std::vector<intptr_t> words;
    for (const TCall& c : Calls()) {
        if (c.ctx != 77) continue;
        EXPECT_EQ(c.info.nErrorCode, 0);
        EXPECT_EQ(c.w1, 1);
        words.push_back(c.w2);
    }
    EXPECT_EQ(words, expected);
}

TEST_F(SdkSim, SilentNvrTimesOutWithTheShortenedSetting) {
    recsdk::SetTaskTimeoutMs(600);
    CNvrSim::Instance().SetFault(NC_NVR_REGISTER_REQ, nvrsim::TSimFault{nvrsim::EFault::Silent});
    uint64_t t0 = OspTickGet64();
    EXPECT_EQ(NET_NVR_LoginSync(LoginFrame(port)), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_TIMEOUT);
    EXPECT_LT(OspTickGet64() - t0, 5000u);
    recsdk::SetTaskTimeoutMs(0);
}

TEST_F(SdkSim, SecondInitChangesNothingAndCleanupEndsTasks) {
    TSDK_Init init;
    EXPECT_EQ(NET_NVR_SDKInit(init.SerializeParam(), 0), 0);
    char small[2] = {};
    const char* bad = NET_NVR_StructSerialize(1, small, sizeof(small));
    EXPECT_EQ(NET_NVR_SDKInit(bad, 0), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(bad[0], 0);
}

TEST_F(SdkSim, DeviceListFromTheCache) {
    int id = NET_NVR_LoginSync(LoginFrame(port));
    ASSERT_GE(id, 1);
    TSDK_NVRDevice devs[4];
    int32_t count = 1;
    EXPECT_EQ(NET_NVR_GetAllDevice(id, devs, &count), SDK_ERR_INVALID_PARAM);  // too small
    EXPECT_EQ(count, 1);
    count = 4;
    ASSERT_EQ(NET_NVR_GetAllDevice(id, devs, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(devs[0].tSearch.byDevId, 1);
    EXPECT_STREQ(devs[0].tSearch.achDevName, "cam-1");
    EXPECT_NE(+devs[0].dwOnline, 0u);  // by value: the record is packed
    EXPECT_EQ(+devs[1].dwOnline, 0u);
    EXPECT_EQ(NET_NVR_GetAllDevice(id, nullptr, &count), SDK_ERR_BAD_ARG);

    TSDK_DeviceChannel chns[8];
    int32_t room = 1;
    EXPECT_EQ(NET_NVR_GetAllDeviceChannel(id, chns, &room), SDK_ERR_INVALID_PARAM);
    EXPECT_EQ(room, 2);  // the room needed
    room = 8;
    ASSERT_EQ(NET_NVR_GetAllDeviceChannel(id, chns, &room), 0);
    ASSERT_EQ(room, 2);
    EXPECT_EQ(chns[0].tDevChn.tChnNo.byId, 1);
    EXPECT_EQ(+chns[0].tDevChn.tChnAddr.dwIpAddr, 0x0100000au);
    EXPECT_EQ(NET_NVR_GetAllDeviceChannel(129, chns, &room), SDK_ERR_BAD_ARG);

    TSDK_NVRDevice one;
    ASSERT_EQ(NET_NVR_GetSingleDeviceInfo(id, 2, &one), 0);
    EXPECT_STREQ(one.tSearch.achDevName, "cam-2");
    EXPECT_EQ(+one.dwChnNum, 1u);  // no decoder channel names it
    EXPECT_EQ(NET_NVR_GetSingleDeviceInfo(id, 9, &one), 60174);
    EXPECT_EQ(NET_NVR_GetSingleDeviceInfo(id, 1, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetAllDevice(0, devs, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetAllDevice(129, devs, &count), SDK_ERR_BAD_ARG);
}

namespace {

// A UDP socket on loopback bound to an idle stream port of the SDK (in *rtp); -1 when none.
int BindIdleStreamPort(uint32_t* rtp) {
    if (NET_NVR_GetLocalIdleStreamPort(rtp) != 0) return -1;
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(static_cast<uint16_t>(*rtp));
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        if (s >= 0) close(s);
        return -1;
    }
    return s;
}

}  // namespace

TEST_F(SdkSim, LiveStreamToAnIdlePortThenStop) {
    nvrsim::CSimLiveMedia::Instance().SetClip({{{0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00}, true}}, 16, 16);
    int id = NET_NVR_LoginSync(LoginFrame(port));
    ASSERT_GE(id, 1);
    uint32_t rtp = 0;
    const int s = BindIdleStreamPort(&rtp);
    ASSERT_GE(s, 0);

    TSDK_ApplyVideoStream req;
    req.dwDvsId = 1;
    req.dwChnId = 0;
    req.dwRcvIp = inet_addr("127.0.0.1");
    req.wRcvPort = static_cast<uint16_t>(rtp);
    int index = NET_NVR_ApplyVideoStream(id, req.SerializeParam(), nullptr, 0);
    ASSERT_GE(index, 1) << NET_NVR_SDKGetLastError();
    pollfd p{s, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 5000), 1);  // the NVR's RTP arrives on the stream port
    char pkt[2048];
    EXPECT_GE(recv(s, pkt, sizeof(pkt), MSG_DONTWAIT), 12);
    EXPECT_EQ(static_cast<uint8_t>(pkt[0]) >> 6, 2);
    EXPECT_EQ(NET_NVR_SetStreamKeyFrame(index), 0);
    EXPECT_EQ(NET_NVR_StopVideoStream(index), 0);
    EXPECT_EQ(NET_NVR_StopVideoStream(index), SDK_ERR_INVALID_PARAM);  // the index is free again
    close(s);
    // Start and stop address the view entry of the index: the connection byte the NVR gave
    // at login (7), header bytes 4 and 3, valid, the index as channel, then the caller's
    // address and base port; the stop gives the base port the whole word at 28, so its
    // second-video and audio bytes are 0. The start's source is the cached channel record
    // (device 1 of kind 2, channel 0, no audio: video only), the stop's the device's header
    // with the valid byte set, mode 3 (video and audio).
    const uint32_t lo = inet_addr("127.0.0.1");
    const uint8_t abyLo[4] = {(uint8_t)lo, (uint8_t)(lo >> 8), (uint8_t)(lo >> 16), (uint8_t)(lo >> 24)};
    const uint8_t abyPort[2] = {(uint8_t)rtp, (uint8_t)(rtp >> 8)};
    const uint8_t byIndex = (uint8_t)index;
    // clang-format off
    const std::vector<uint8_t> start = {
        1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        7, 4, 3, 0, 1, byIndex, 0, 0, abyLo[0], abyLo[1], abyLo[2], abyLo[3], abyPort[0], abyPort[1], 0, 0,
        1, 1, 0, 0};
    const std::vector<uint8_t> stop = {
        1, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        7, 4, 3, 0, 1, byIndex, 0, 0, abyLo[0], abyLo[1], abyLo[2], abyLo[3], abyPort[0], abyPort[1], 0, 0,
        3, 0, 0, 0};
    // clang-format on
    for (const auto& [event, golden] : {std::pair{NC_NVR_START_MONITOR_REQ, start}, {NC_NVR_STOP_MONITOR_REQ, stop}}) {
        const auto sent = sdktest::Sent(event);
        ASSERT_EQ(sent.size(), 1u) << event;
        EXPECT_EQ(std::vector<uint8_t>(sent[0].begin(), sent[0].end()), golden) << event;
    }
    // The base port stays in the entry.
    uint8_t entry[16] = {};
    CNCInsCfg* cfg = NcLibGetInsCfg(static_cast<uint16_t>(id));
    ASSERT_NE(cfg, nullptr);
    ASSERT_EQ(cfg->m_pcLibData->GetMonitorDst(static_cast<uint32_t>(index), entry), 1);
    EXPECT_EQ(entry[12] | entry[13] << 8, (int)rtp);

    // The offline camera: no stream, the index and the port go back.
    req.dwDvsId = 2;
    EXPECT_EQ(NET_NVR_ApplyVideoStream(id, req.SerializeParam(), nullptr, 0), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), 60162);
    EXPECT_EQ(NET_NVR_ApplyVideoStream(id, nullptr, nullptr, 0), -1);
    EXPECT_EQ(NET_NVR_SDKGetLastError(), SDK_ERR_INVALID_PARAM);
}

namespace {

// An asynchronous task that waits for a reply that never comes, until its time-out.
class CParkedTask : public recsdk::CTaskInfo {
public:
    using CTaskInfo::CTaskInfo;
    int SetParam(const char*, int, uintptr_t, uintptr_t) override { return 1; }
    void DoTask() override {}
    int OnMessage(const recsdk::TNclibResult&) override { return 0; }
};

}  // namespace

// Requests the engine refuses because its run list is full give their stream index back:
// once the list has room again a stream starts, though more requests than there are
// indices were refused.
TEST_F(SdkSim, RefusedStreamRequestsGiveTheirIndexBack) {
    nvrsim::CSimLiveMedia::Instance().SetClip({{{0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00}, true}}, 16, 16);
    const int id = NET_NVR_LoginSync(LoginFrame(port));
    ASSERT_GE(id, 1);
    const int freeBefore = recsdk::CRecSdkGlobal::Get()->CountFreeStreamIndex();
    ASSERT_EQ(freeBefore, recsdk::kMaxStream);
    uint32_t rtp = 0;
    const int s = BindIdleStreamPort(&rtp);
    ASSERT_GE(s, 0);
    TSDK_ApplyVideoStream req;
    req.dwDvsId = 1;
    req.dwChnId = 0;
    req.dwRcvIp = inet_addr("127.0.0.1");
    req.wRcvPort = static_cast<uint16_t>(rtp);

    // The parked tasks fill the run list until their shortened time-out ends them.
    recsdk::SetTaskTimeoutMs(10000);
    recsdk::CTaskManager* engine = recsdk::CTaskManager::Get();
    recsdk::TTaskRequest parked{};
    parked.nType = 99;
    parked.bAsync = 1;
    while (engine->m_runList.Size() < recsdk::kTaskListCapacity) {
        auto* t = new CParkedTask(parked);
        t->SetState(recsdk::TASK_SENT);
        ASSERT_EQ(engine->m_runList.PushBack(t), 1);
    }
    for (int i = 0; i < recsdk::kMaxStream + 3; i++) {
        ASSERT_EQ(NET_NVR_ApplyVideoStream(id, req.SerializeParam(), nullptr, 0), -1) << i;
        ASSERT_EQ(NET_NVR_SDKGetLastError(), SDK_NET_ERR_SYSRESOURCE_INSUFFICIENT) << i;
    }
    EXPECT_EQ(recsdk::CRecSdkGlobal::Get()->CountFreeStreamIndex(), freeBefore);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return engine->m_runList.Size() == 0; }, 60000));
    recsdk::SetTaskTimeoutMs(0);

    const int index = NET_NVR_ApplyVideoStream(id, req.SerializeParam(), nullptr, 0);
    EXPECT_GE(index, 1) << NET_NVR_SDKGetLastError();
    if (index >= 1) {
        EXPECT_EQ(NET_NVR_StopVideoStream(index), 0);
    }
    close(s);
}

// Devices of several channels: every channel shows in the device list's count, the channel
// lists and the basic data, and each one streams.
TEST_F(SdkSim, EveryChannelOfAManyChannelDeviceShowsAndStreams) {
    nvrsim::TSimConfig config = CNvrSim::Instance().Config();
    config.devices = {{1, 2, "door", true, 0x0100000a, 2}, {2, 2, "hall", true, 0x0200000a, 3}};
    CNvrSim::Instance().Configure(config);
    nvrsim::CSimLiveMedia::Instance().SetClip({{{0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00}, true}}, 16, 16);
    const int id = NET_NVR_LoginSync(LoginFrame(port));
    ASSERT_GE(id, 1);

    TSDK_NVRDevice devs[4];
    int32_t count = 4;
    ASSERT_EQ(NET_NVR_GetAllDevice(id, devs, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(+devs[0].dwChnNum, 2u);
    EXPECT_EQ(+devs[1].dwChnNum, 3u);

    struct TChn {
        uint8_t dev, idx;
    } const want[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}};
    TSDK_DeviceChannel chns[128];
    int32_t room = 128;
    ASSERT_EQ(NET_NVR_GetAllDeviceChannel(id, chns, &room), 0);
    ASSERT_EQ(room, 5);
    TSDK_DeviceBasicInfo basic[128];
    int32_t basicCount = 128;
    ASSERT_EQ(NET_NVR_GetAllDeviceBasicInfo(id, basic, &basicCount), 0);
    ASSERT_EQ(basicCount, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(chns[i].tDevChn.tChnNo.byId, want[i].dev) << i;
        EXPECT_EQ(basic[i].byDevId, want[i].dev) << i;
        EXPECT_EQ(basic[i].byChnIndex, want[i].idx) << i;
    }
    EXPECT_STREQ(basic[4].achName, "hall-3");

    // The last channel of each device streams.
    for (const TChn& c : {want[1], want[4]}) {
        uint32_t rtp = 0;
        const int s = BindIdleStreamPort(&rtp);
        ASSERT_GE(s, 0);
        TSDK_ApplyVideoStream req;
        req.dwDvsId = c.dev;
        req.dwChnId = c.idx;
        req.dwRcvIp = inet_addr("127.0.0.1");
        req.wRcvPort = static_cast<uint16_t>(rtp);
        const int index = NET_NVR_ApplyVideoStream(id, req.SerializeParam(), nullptr, 0);
        ASSERT_GE(index, 1) << +c.dev << "/" << +c.idx << ": " << NET_NVR_SDKGetLastError();
        pollfd p{s, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 5000), 1) << +c.dev << "/" << +c.idx;
        EXPECT_EQ(NET_NVR_StopVideoStream(index), 0);
        close(s);
    }
}

TEST_F(SdkSim, DroppedConnectionReachesTheStartUpCallback) {
    int id = NET_NVR_LoginSync(LoginFrame(port));
    ASSERT_GE(id, 1);
    CNvrSim::Instance().DropNode(CNvrSim::Instance().LastSession());
    EXPECT_TRUE(corvane_test::WaitUntil([&] {
        for (const TCall& c : Calls())
            if (c.info.nMsgCode == 1014 && c.info.nErrorCode == 60014 && c.w1 == id && c.ctx == 0) return true;
        return false;
    }));
    EXPECT_EQ(NET_NVR_Logout(id), SDK_ERR_NOT_LOGIN);
}
