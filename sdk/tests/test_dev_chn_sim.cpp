// The playback channel of an NVR (task type 54) against the NVR simulator in this process:
// the view entry of the stream that plays back from the NVR, with the port the playback
// wrote into it.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nvr_events.h"
#include "sdk/nvr_data.h"
#include "sdk/nvr_time.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"
#include "sdk/tests/sdk_sim_fixture.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;

namespace {

constexpr uint32_t kPlayId = 0x4321;

void PlayingNvr() {
    CNvrSim& sim = CNvrSim::Instance();
    sim.SetHandler(NC_NVR30_START_PLAYREC_REQ, [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
        sim.Reply(s, NVR30_NC_START_PLAYREC_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
        std::vector<uint8_t> nty(r.body);
        nty.resize(61, 0);
        for (int i = 0; i < 4; i++) nty[1 + i] = (uint8_t)(kPlayId >> (8 * i));
        sim.Reply(s, NVR30_NC_START_PLAYREC_NTY, nty.data(), (uint32_t)nty.size(), r.wValue);
    });
    sim.SetHandler(NC_NVR30_STOP_PLAYREC_REQ, [](CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
        sim.Reply(s, NVR30_NC_STOP_PLAYREC_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
        sim.Reply(s, NVR30_NC_STOP_PLAYREC_NTY, r.body.data(), (uint32_t)r.body.size(), r.wValue);
    });
}

class DevChn : public sdktest::SdkSimLoggedIn {
protected:
    // Task 54 with the instance record of `nvrId` in a frame of `len` bytes.
    int Ask(int nvrId, uint32_t out[4], uint32_t len = 8) {
        uint8_t inst[12] = {};
        std::memcpy(inst + 4, &nvrId, 4);
        const char* frame = nullptr;
        if (recsdk::SerializeStruct(inst, len, 1, &frame) != 0) return -1;
        recsdk::TTaskRequest req{};
        req.nType = 54;
        req.pFrame = frame;
        req.nNvrId = id;
        req.pParam = reinterpret_cast<uintptr_t>(out);
        const int rc = recsdk::SubmitRequest(&req, recsdk::CRecSdkGlobal::Get()->GetNVR(id));
        recsdk::ReleaseSerialFrame(frame);
        return rc;
    }
    CNCLibData* Lib() { return recsdk::CRecSdkGlobal::Get()->GetNvrData(id)->GetLibData(); }
};

const char* PlayFrame(uint16_t port) {
    TSDK_NVRRecordPlayback p;
    p.byDvsId = 1;
    p.dwRcvIp = inet_addr("127.0.0.1");
    p.wRcvPort = port;
    recsdk::NvrTimeFromTime32(1700000000, &p.tStartTime);
    recsdk::NvrTimeFromTime32(1700000600, &p.tEndTime);
    return p.SerializeParam();
}

}  // namespace

TEST_F(DevChn, ReportsTheViewEntryOfThePlaybackWithItsPort) {
    PlayingNvr();
    uint32_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(Ask(id, out), 60164);  // nothing plays back from the NVR yet

    uint32_t base = 0;
    ASSERT_EQ(NET_NVR_GetLocalIdleStreamPort(&base), 0);
    const int index = NET_NVR_SingleRecordPlaybackSync(id, PlayFrame((uint16_t)base), nullptr);
    ASSERT_GE(index, 1) << NET_NVR_SDKGetLastError();

    TNcChnPort entry{};
    ASSERT_EQ(Lib()->GetChnMediaAddr((uint32_t)index, &entry), 1);
    EXPECT_EQ(entry.wFirstPort, base);  // the playback wrote its port into the view entry
    ASSERT_EQ(Ask(id, out), 0);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], (uint32_t)entry.byChannel << 8);
    EXPECT_EQ(out[1], (uint32_t)index << 8);
    EXPECT_EQ(out[2], entry.dwLocalIp);
    EXPECT_EQ(out[3], base);

    ASSERT_EQ(NET_NVR_StopRecordPlayback(id, index), 0);
    EXPECT_EQ(Ask(id, out), 60164);
}

TEST_F(DevChn, RefusesBadRecordsAndStreamsThatAreNoPlayback) {
    uint32_t out[4] = {};
    EXPECT_EQ(Ask(id, out, 7), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(Ask(id, out, 12), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(Ask(0, out), SDK_ERR_INVALID_PARAM);
    EXPECT_EQ(Ask(129, out), SDK_ERR_INVALID_PARAM);
    // A live stream whose channel equals the NvrID has no play block: not a playback.
    recsdk::TStreamInfo live{};
    live.m_dwIP = inet_addr("127.0.0.1");
    live.m_wStartPort = 21000;
    live.m_nNvrId = (uint32_t)id;
    live.m_dwOwnerWord = (uint32_t)id;
    live.m_dwTaskId = 77;
    ASSERT_EQ(recsdk::CRecSdkGlobal::Get()->SetStreamInfo(5, live), 1);
    EXPECT_EQ(Ask(id, out), 60164);
    recsdk::CRecSdkGlobal::Get()->FreeStreamIndex(5);
}
