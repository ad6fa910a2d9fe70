// Tasks without an export of their own, run through the request layer against the NVR
// simulator in this process: user-defined data, the parameter containers of the platform
// access settings and the path of the NVR's picture share.
#include <gtest/gtest.h>

#include <cstring>

#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/request.h"
#include "sdk/serial_frame.h"
#include "sdk/source/task_param_container.h"
#include "sdk/tests/sdk_sim_fixture.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {

using Bytes = std::vector<uint8_t>;

class ParamTasks : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int Run(int type, const char* frame, void* param = nullptr, uintptr_t len = 0, uintptr_t word = 0, int nvrId = -1) {
        recsdk::TTaskRequest req{};
        req.nType = type;
        req.nNvrId = nvrId < 0 ? id : nvrId;
        req.pFrame = frame;
        req.pParam = reinterpret_cast<uintptr_t>(param);
        req.nParamLen = len;
        req.dwOut = word;
        recsdk::TNVRInstID* inst = nullptr;
        int rc = recsdk::FindLoggedInNvr(req.nNvrId, &inst);
        if (rc == 0) rc = recsdk::SubmitRequest(&req, inst);
        recsdk::ReleaseSerialFrame(frame);
        return rc;
    }
    int id = 0;
};

Bytes PlatformSets() {
    Bytes last;
    size_t n = 0;
    for (const Bytes& b : Sent(NC_NVR_SET_CONFIG_REQ))
        if (!b.empty() && b[0] == 1) last = b, n++;
    return n ? last : Bytes();
}

}  // namespace

TEST_F(ParamTasks, UserDefinedDataSavedAndReadByName) {
    TSDK_NVRUserDefineData d;
    d.wValue0 = 7;
    snprintf(d.achName, sizeof d.achName, "door-notes");
    snprintf(d.achContent, sizeof d.achContent, "opened 07:10");
    ASSERT_EQ(Run(88, d.SerializeParam()), 0);
    auto saved = Sent(NC_NVR40_SAVE_USER_DATA_REQ);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], Bytes(reinterpret_cast<uint8_t*>(&d), reinterpret_cast<uint8_t*>(&d) + 291));

    TSDK_NVRUserDefineData ask;
    snprintf(ask.achName, sizeof ask.achName, "door-notes");
    ASSERT_EQ(Run(87, nullptr, &ask), 0);
    EXPECT_EQ(Sent(NC_NVR40_GET_USER_DATA_REQ).at(0).size(), 291u);
    EXPECT_STREQ(ask.achContent, "opened 07:10");
    EXPECT_EQ(+ask.wValue0, 7);
}

TEST_F(ParamTasks, UserDefinedDataRefusals) {
    TSDK_NVRUserDefineData d;
    TSDK_NVRSystemTime other;
    EXPECT_EQ(Run(88, other.SerializeParam()), SDK_ERR_SERIAL_FRAME);
    // A raw record instead of a frame is not taken.
    recsdk::TTaskRequest req{};
    req.nType = 88;
    req.nNvrId = id;
    recsdk::ITaskInfo* t = recsdk::CreateTask(&req);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->SetParam(reinterpret_cast<const char*>(&d), 0, 0, 0), 0);
    delete t;
    CNvrSim::Instance().SetFault(NC_NVR40_SAVE_USER_DATA_REQ, {nvrsim::EFault::Nack, 12});
    EXPECT_NE(Run(88, d.SerializeParam()), 0);
    CNvrSim::Instance().SetFault(NC_NVR40_GET_USER_DATA_REQ, {nvrsim::EFault::Nack, 12});
    snprintf(d.achContent, sizeof d.achContent, "kept");
    EXPECT_NE(Run(87, nullptr, &d), 0);
    EXPECT_STREQ(d.achContent, "kept");  // a failed read leaves the caller's record
    EXPECT_TRUE(Sent(NC_NVR40_SAVE_USER_DATA_REQ).size() == 1u);
}

TEST_F(ParamTasks, ContainerReadsThePlatformRecordForKind13Only) {
    TSDK_NVRPlatformSetting rec;
    ASSERT_EQ(Run(11, nullptr, &rec, 0, recsdk::kParamKindPlatform), 0);
    EXPECT_EQ(+rec.abyValue[3], (uint8_t)(1 * 7 + 1));  // item 1 byte 1
    TSDK_NVRPlatformSetting untouched;
    untouched.abyValue[3] = 0xEE;
    ASSERT_EQ(Run(11, nullptr, &untouched, 0, 5), 0);
    EXPECT_EQ(+untouched.abyValue[3], 0xEE);
    EXPECT_EQ(Sent(NC_NVR_GET_CONFIG_REQ).size(), 1u);
}

TEST_F(ParamTasks, ContainerSavesThePlatformItemWhole) {
    TSDK_NVRPlatformSetting rec;
    rec.abyValue[0] = 0x42;
    snprintf(rec.achText274, sizeof rec.achText274, "gw");
    ASSERT_EQ(Run(12, rec.SerializeParam(), nullptr, 0, recsdk::kParamKindPlatform), 0);
    const Bytes set = PlatformSets();
    ASSERT_EQ(set.size(), 3u + 852u);  // the NVR's 852-byte item, not a zeroed 352-byte one
    EXPECT_EQ(set[3 + 349], 0x42);
    EXPECT_STREQ(reinterpret_cast<const char*>(&set[3 + 275]), "gw");
    EXPECT_EQ(set[3 + 700], (uint8_t)(1 * 7 + 700));  // bytes outside the record kept
    EXPECT_EQ(recsdk::BusySerialFrames(), 0u);
}

TEST_F(ParamTasks, ContainerSaveRefusals) {
    TSDK_NVRSystemTime other;
    EXPECT_EQ(Run(12, other.SerializeParam(), nullptr, 0, recsdk::kParamKindPlatform), SDK_ERR_BAD_ARG);
    EXPECT_EQ(Run(12, nullptr, nullptr, 0, recsdk::kParamKindPlatform), SDK_ERR_INVALID_PARAM);
    TSDK_NVRPlatformSetting rec;
    EXPECT_EQ(Run(12, rec.SerializeParam(), nullptr, 0, 5), 0);  // no sub-task, nothing sent
    EXPECT_TRUE(PlatformSets().empty());
    CNvrSim::Instance().SetFault(NC_NVR_SET_CONFIG_REQ, {nvrsim::EFault::Nack, 6});
    EXPECT_NE(Run(12, rec.SerializeParam(), nullptr, 0, recsdk::kParamKindPlatform), 0);
    EXPECT_EQ(recsdk::BusySerialFrames(), 0u);
}

TEST_F(ParamTasks, SharePathOfThePictures) {
    char path[260];
    uint32_t size = sizeof(path);
    ASSERT_EQ(Run(94, nullptr, path, reinterpret_cast<uintptr_t>(&size)), 0);
    EXPECT_STREQ(path, "\\\\127.0.0.1\\/pt1");
    char small[8];
    uint32_t smallSize = sizeof(small);
    ASSERT_EQ(Run(94, nullptr, small, reinterpret_cast<uintptr_t>(&smallSize)), 0);
    EXPECT_STREQ(small, "\\\\127.0");  // cut to the buffer, terminated
    CNvrSim::Instance().SetFault(NC_NVR_GET_SAMBA_PT_PATH_REQ, {nvrsim::EFault::Nack, 10});
    EXPECT_EQ(Run(94, nullptr, path, reinterpret_cast<uintptr_t>(&size)), 60195);
}
