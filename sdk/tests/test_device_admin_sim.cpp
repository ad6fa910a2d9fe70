// The NVR's front-end devices through the SDK against the NVR simulator in this process:
// the search (devices already online left out), adding by protocol, deleting, the channels'
// brief and a device's recording state.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

#include "nvrlink/core/nvr_events.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/nvrsim/replies_pu.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;
using sdktest::Sent;

namespace {

// Runs the SDK's device administration calls against the simulator, over a session that is logged
// in before each test. A test first prepares the simulator with search results, a handler or a
// fault, then calls the SDK with the shared id, and checks the return code and output. Where the
// request itself matters, Sent returns the bytes the simulator received, and the checks on them
// fix the offsets of the wire records. The base set-up has to run before the login, and a failed
// login stops the test before its body.
class Devices : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(sdktest::LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    int id = 0;
};

// Builds one search hit. The address has its first octet in the lowest byte, so 0x0700000a is
// 10.0.0.7.
TDevInfo Found(uint8_t number, uint32_t ip, const char* name) {
    TDevInfo d;
    d.tDevNo.byDevId = number;
    d.tDevNo.byDevType = 2;
    d.dwIpAddr = ip;
    snprintf(d.achAlias, sizeof(d.achAlias), "%s", name);
    // Devices without a GUID: the search tells ONVIF devices apart by address.
    snprintf(d.achTypeName, sizeof(d.achTypeName), "ONVIF");
    return d;
}

// The simulator's own devices are 1 (online, 10.0.0.1) and 2 (offline, 10.0.0.2).
void FourFound() {
    // Hits 1 and 2 carry the addresses of the simulator's own devices, and only 1 is online there.
    // A correct search therefore keeps three of the four.
    nvrsim::SetSimSearch({Found(1, 0x0100000a, "on-nvr-online"), Found(2, 0x0200000a, "on-nvr-offline"),
                          Found(7, 0x0700000a, "new-7"), Found(8, 0x0800000a, "new-8")},
                         {3, 1});
}

// The password field carries a stream address, so the tests can find it again in the sent bytes.
// Type 255 shows which path replaces the type and which passes it on.
TSDK_NVRAddDevice AddRequest(const char* protocol) {
    TSDK_NVRAddDevice a;
    snprintf(a.achUserName, sizeof(a.achUserName), "operator");
    snprintf(a.achPassword, sizeof(a.achPassword), "rtsp://10.0.0.9/live");
    a.tDevice.byDevId = 9;
    a.tDevice.abyAttr1[0] = 255;  // the device does not know its type
    a.tDevice.dwDevIp = 0x0900000a;
    snprintf(a.tDevice.achProtocol, sizeof(a.tDevice.achProtocol), "%s", protocol);
    return a;
}

}  // namespace

TEST_F(Devices, SearchLeavesOutDevicesTheNvrHasOnline) {
    FourFound();
    TSDK_NVRDeviceSearch out[8];
    // The count goes in as the array's room and comes back as the number of devices, so it has to
    // be set again before the second call.
    int32_t count = 1;
    EXPECT_EQ(NET_NVR_SearchDeviceSync(id, out, &count), SDK_ERR_ARRAY_SMALL);
    EXPECT_EQ(count, 3);  // the number needed
    count = 8;
    ASSERT_EQ(NET_NVR_SearchDeviceSync(id, out, &count), 0);
    ASSERT_EQ(count, 3);
    // A device the NVR knows but has offline stays in the result, and the order of the hits is
    // kept.
    EXPECT_STREQ(out[0].achDevName, "on-nvr-offline");
    EXPECT_STREQ(out[1].achDevName, "new-7");
    EXPECT_STREQ(out[2].achDevName, "new-8");
    EXPECT_EQ(+out[2].dwDevIp, 0x0800000au);
    auto sent = Sent(NC_NVR_DISCOV_DEV_REQ);
    ASSERT_FALSE(sent.empty());
    // The port follows the address with its low byte first: 0x86, 0x15 is 0x1586, which is 5510.
    const uint8_t group[6] = {0xE0, 0x10, 0x20, 0x01, 0x86, 0x15};  // 224.16.32.1, port 5510
    EXPECT_EQ(std::vector<uint8_t>(sent[0].begin(), sent[0].begin() + 6), std::vector<uint8_t>(group, group + 6));
}

TEST_F(Devices, AsyncSearchHandsTheArrayToTheCallback) {
    FourFound();
    std::vector<std::string> names;
    // The first word of the callback is the array and the second its length. The names are copied
    // into strings here, so the later comparison does not need the array to outlive the callback.
    sdktest::g_peek = [&](const sdktest::TCall& c) {
        if (c.info.nMsgCode != 1013) return;
        const auto* found = reinterpret_cast<const TSDK_NVRDeviceSearch*>(c.w1);
        for (intptr_t i = 0; i < c.w2; i++) names.push_back(found[i].achDevName);
    };
    ASSERT_EQ(NET_NVR_SearchDeviceAsync(id, &sdktest::OnCall, 5), 0);
    ASSERT_TRUE(corvane_test::WaitUntil([&] {
        std::lock_guard<std::mutex> g(sdktest::g_lock);
        return !names.empty();
    }));
    // The lambda refers to the local names, so it must be removed before this test returns.
    sdktest::g_peek = nullptr;
    EXPECT_EQ(names, (std::vector<std::string>{"on-nvr-offline", "new-7", "new-8"}));
    EXPECT_EQ(NET_NVR_SearchDeviceAsync(id, nullptr, 0), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_SearchDeviceSync(id, nullptr, nullptr), SDK_ERR_BAD_ARG);
    // With null pointers the answer is SDK_ERR_BAD_ARG whatever the id, even for one that has no
    // login.
    EXPECT_EQ(NET_NVR_SearchDeviceSync(129, nullptr, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_SearchDeviceSync(5, nullptr, nullptr), SDK_ERR_BAD_ARG);
}

TEST_F(Devices, AddTakesThePathOfItsProtocol) {
    CNvrSim::Instance().SetHandler(NC_NVR40_ADD_RTSPDVS_REQ, nvrsim::ReplyWith(NVR40_NC_ADD_RTSPDVS_ACK));
    ASSERT_EQ(NET_NVR_AddDevice(id, AddRequest("RTSP").SerializeParam()), 0);
    auto rtsp = Sent(NC_NVR40_ADD_RTSPDVS_REQ);
    ASSERT_EQ(rtsp.size(), 1u);
    ASSERT_EQ(rtsp[0].size(), 510u);  // kind byte, then the 509-byte record
    EXPECT_EQ(rtsp[0][0], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(&rtsp[0][1 + 130]), "rtsp://10.0.0.9/live");
    // The device record is 123 bytes long and closes the 509-byte record: 386 + 123 = 509.
    EXPECT_EQ(rtsp[0][1 + 386], 9);        // the device record at 386
    EXPECT_EQ(rtsp[0][1 + 386 + 1], 255);  // the RTSP path keeps the type byte

    ASSERT_EQ(NET_NVR_AddDevice(id, AddRequest("ONVIF").SerializeParam()), 0);
    TSDK_NVRAddDevice plain = AddRequest("onvif");  // another case: the plain path
    // The plain path sends this value as the type byte, although the attribute byte still holds
    // 255.
    plain.dwDevType = 6;
    ASSERT_EQ(NET_NVR_AddDevice(id, plain.SerializeParam()), 0);
    auto adds = Sent(NC_NVR_ADD_DEV_REQ);
    ASSERT_EQ(adds.size(), 2u);
    // The 123-byte device record is followed by two 33-byte texts, the user name at 123 and the
    // password at 156, which gives 123 + 66 = 189.
    ASSERT_EQ(adds[0].size(), 189u);  // device and account
    EXPECT_EQ(adds[0][1], 2);         // type 255 replaced by the default
    EXPECT_STREQ(reinterpret_cast<const char*>(&adds[0][123]), "operator");
    EXPECT_STREQ(reinterpret_cast<const char*>(&adds[0][156]), "rtsp://10.0.0.9/live");
    ASSERT_EQ(adds[1].size(), 123u);  // the device alone
    EXPECT_EQ(adds[1][1], 6);
}

TEST_F(Devices, RefusedAddAndBadFrames) {
    // The NVR's own refusal code comes back unchanged as the return value.
    CNvrSim::Instance().SetFault(NC_NVR_ADD_DEV_REQ, {nvrsim::EFault::Nack, 42});
    EXPECT_EQ(NET_NVR_AddDevice(id, AddRequest("ONVIF").SerializeParam()), 42);
    char small[4] = {};
    // A well-formed frame of another structure, 4 bytes of type 5, is refused as a frame error,
    // while a null frame is a bad argument.
    EXPECT_EQ(NET_NVR_AddDevice(id, NET_NVR_StructSerialize(5, small, sizeof(small))), SDK_ERR_SERIAL_FRAME);
    EXPECT_EQ(NET_NVR_AddDevice(id, nullptr), SDK_ERR_BAD_ARG);
    // Id 0 is outside the valid range, whereas 7 is a possible id without a login, hence the two
    // different codes.
    EXPECT_EQ(NET_NVR_AddDevice(0, AddRequest("ONVIF").SerializeParam()), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_AddDevice(7, AddRequest("ONVIF").SerializeParam()), SDK_ERR_NOT_LOGIN);
}

TEST_F(Devices, DeleteSendsTheDevicesRecord) {
    // The caller gives only the number. The request still carries the full 123-byte record, as the
    // name at offset 46 shows.
    ASSERT_EQ(NET_NVR_DeleteDevice(id, 2), 0);
    auto sent = Sent(NC_NVR_DEL_DEV_REQ);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 123u);
    EXPECT_EQ(sent[0][0], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(&sent[0][46]), "cam-2");
    CNvrSim::Instance().SetFault(NC_NVR_DEL_DEV_REQ, {nvrsim::EFault::Nack, 17});
    EXPECT_EQ(NET_NVR_DeleteDevice(id, 1), 17);
    EXPECT_EQ(NET_NVR_DeleteDevice(129, 1), SDK_ERR_BAD_ARG);
    // An id without a login gives SDK_ERR_BAD_ARG here, unlike NET_NVR_AddDevice, which answers
    // SDK_ERR_NOT_LOGIN.
    EXPECT_EQ(NET_NVR_DeleteDevice(6, 1), SDK_ERR_BAD_ARG);
}

TEST_F(Devices, ChannelBrief) {
    TSDK_DeviceBasicInfo brief[128];
    // A count of 0 stands for room for 128 entries, so the array must really be that long.
    int32_t count = 0;
    ASSERT_EQ(NET_NVR_GetAllDeviceBasicInfo(id, brief, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(brief[0].byDevId, 1);
    EXPECT_EQ(brief[1].byDevId, 2);
    EXPECT_EQ(brief[0].byVisible, 1);  // online
    EXPECT_EQ(brief[1].byVisible, 0);  // offline
    EXPECT_EQ(NET_NVR_GetAllDeviceBasicInfo(id, nullptr, &count), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetAllDeviceBasicInfo(0, brief, &count), SDK_ERR_NO_INSTANCE);
    EXPECT_EQ(NET_NVR_GetAllDeviceBasicInfo(9, brief, &count), SDK_ERR_NO_INSTANCE);
}

// Both channel lists read *count as the room of the caller's array (0: 128 entries) and never
// write past it; on return *count is the number written, or the room needed.
template <typename T>
void CheckListRoom(int (*call)(int, T*, int32_t*), int id, const char* name) {
    struct {
        int32_t room;
        int rc;
    } const cases[] = {{0, 0}, {2, 0}, {5, 0}, {1, SDK_ERR_INVALID_PARAM}, {-1, SDK_ERR_INVALID_PARAM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << name << " room " << c.room);
        // Two channels; the entries past the given room are the caller's other data.
        T list[6];
        // The fill marks every byte not written. With room 2 the last four entries must keep 0xA5;
        // with room 1 all six must, because a list that does not fit is not written in part.
        memset(static_cast<void*>(list), 0xA5, sizeof list);
        int32_t count = c.room;
        ASSERT_EQ(call(id, list, &count), c.rc);
        // The count is 2 in the refused cases too, where it tells the caller the room needed.
        EXPECT_EQ(count, 2);
        // The two channels when the room holds them, else nothing.
        const size_t written = c.rc == 0 ? 2 * sizeof(T) : 0;
        const auto* bytes = reinterpret_cast<const uint8_t*>(list);
        for (size_t b = written; b < sizeof list; ++b) ASSERT_EQ(bytes[b], 0xA5) << "byte " << b;
        if (written) {
            // Without this check, a call that reports success but writes nothing would pass.
            EXPECT_NE(bytes[0], 0xA5);
        }
    }
}

TEST_F(Devices, ChannelListsKeepToTheCallersRoom) {
    CheckListRoom<TSDK_DeviceBasicInfo>(NET_NVR_GetAllDeviceBasicInfo, id, "basic info");
    CheckListRoom<TSDK_DeviceChannel>(NET_NVR_GetAllDeviceChannel, id, "channels");
}

TEST_F(Devices, RecordingState) {
    uint32_t state = 77;
    ASSERT_EQ(NET_NVR_GetDvsStatus(id, 1, 0, &state), 0);
    EXPECT_LE(state, 255u);
    // Only kind 0 succeeds in this test; kinds 1 and 2 fail with different codes. Device 9 fits in
    // a byte but is not one the simulator has, and it gets the same code as 256.
    struct {
        int device, kind;
        uint32_t* out;
        int rc;
    } cases[] = {{1, 1, &state, SDK_ERR_INVALID_PARAM},
                 {1, 2, &state, SDK_ERR_BAD_ARG},
                 {1, 0, nullptr, SDK_ERR_BAD_ARG},
                 {256, 0, &state, SDK_ERR_INVALID_PARAM},
                 {9, 0, &state, SDK_ERR_INVALID_PARAM}};
    for (const auto& c : cases)
        EXPECT_EQ(NET_NVR_GetDvsStatus(id, c.device, c.kind, c.out), c.rc) << c.device << c.kind;
    EXPECT_EQ(NET_NVR_GetDvsStatus(id + 1, 1, 0, &state), SDK_ERR_NOT_LOGIN);
}
