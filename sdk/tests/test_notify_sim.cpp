// Notifications of an NVR that reach the start-up callback: alarms, flow-statistics events
// and the user list, fed as the client library delivers them, for an NVR logged in to the
// simulator in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "base/byte_order.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/task_info.h"
#include "sdk/task_manager.h"
#include "sdk/tests/sdk_sim_fixture.h"
#include "testing/support/test_support.h"

using namespace NORV_RECSDK;
using sdktest::LoginFrame;

namespace {

class Notify : public sdktest::SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(LoginFrame(port));
        ASSERT_GE(id, 1);
        sdktest::g_peek = [this](const sdktest::TCall& c) {
            if (c.info.nMsgCode == 1015) alarms.push_back(*reinterpret_cast<const TSDK_NVRAlarmData*>(c.w2));
            if (c.info.nMsgCode == 1018) events.push_back(*reinterpret_cast<const TSDK_TrackeNtyInfo*>(c.w2));
            if (c.info.nMsgCode == 5726) {
                const auto* u = reinterpret_cast<const TSDK_NvrUserInfo*>(c.w1);
                lists.push_back(u ? std::vector<TSDK_NvrUserInfo>(u, u + c.w2) : std::vector<TSDK_NvrUserInfo>());
            }
        };
    }
    void TearDown() override {
        SdkSim::TearDown();
        sdktest::g_peek = nullptr;
    }
    void Feed(uint16_t code, const std::vector<uint8_t>& body, uint16_t result = 0, uint16_t error = 0) {
        recsdk::TNclibResult rec{};
        rec.wMsgCode = code;
        rec.wResult = result;
        rec.wNvrId = (uint16_t)id;
        rec.dwValue = reinterpret_cast<uintptr_t>(body.data());
        rec.wLength = (uint16_t)body.size();
        rec.wSync = 1;
        rec.wErrorCode = error;
        recsdk::RouteSdkMsg(rec);
    }
    size_t Count(int msgCode) {
        size_t n = 0;
        for (const sdktest::TCall& c : sdktest::Calls()) n += c.info.nMsgCode == msgCode;
        return n;
    }
    int id = 0;
    std::vector<TSDK_NVRAlarmData> alarms;
    std::vector<TSDK_TrackeNtyInfo> events;
    std::vector<std::vector<TSDK_NvrUserInfo>> lists;
};

}  // namespace

// The simulator's NVR is of version 5,120 or later: the 797-byte form.
TEST_F(Notify, AlarmInTheLongForm) {
    std::vector<uint8_t> body(797, 0);
    body[0] = 1;
    StoreLe32(&body[2], 4);
    body[10] = 7;
    body[11] = 2;
    body[12] = 9;
    StoreLe32(&body[13], 1700000000);
    StoreLe32(&body[17], 1700000060);
    StoreLe32(&body[789], 0xAABBCCDD);
    StoreLe32(&body[793], 0x11223344);
    Feed(5188, body);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Count(1015) == 1; }));
    ASSERT_EQ(alarms.size(), 1u);
    const TSDK_NVRAlarmData& a = alarms[0];
    EXPECT_EQ(+a.byAlarmEnd, 1);
    EXPECT_EQ(+a.dwAlarmType, 4u);
    EXPECT_EQ(+a.byAlarmOrigin, 7);
    EXPECT_EQ(+a.byOriginDetail, 2);
    EXPECT_EQ(+a.byAttr12, 9);
    EXPECT_EQ(+a.dwStartTime, 1700000000u);
    EXPECT_EQ(+a.dwEndTime, 1700000060u);
    EXPECT_EQ(+a.dwAttr21, 0xAABBCCDDu);
    EXPECT_EQ(+a.dwAttr25, 0x11223344u);
    EXPECT_EQ(+a.dwAttr29, 0u);

    // A body too short for the form, or a record with an error word, reaches nobody: a good
    // record handed over behind them is the next to arrive.
    Feed(5188, std::vector<uint8_t>(121, 0));
    Feed(5188, body, 0, 5);
    Feed(5188, body);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Count(1015) >= 2; }));
    EXPECT_EQ(Count(1015), 2u);
    EXPECT_EQ(alarms.size(), 2u);
}

TEST_F(Notify, StatisticsEventsAreCountedAndCarryThePicturePath) {
    auto event = [](uint32_t number, const std::string& path) {
        std::vector<uint8_t> b(4 + path.size() + 1, 0);
        StoreLe32(b.data(), number);
        std::memcpy(&b[4], path.data(), path.size());
        return b;
    };
    Feed(5293, event(5, "/pic/a.jpg"));
    Feed(5293, event(5, "/pic/b.jpg"));
    Feed(5293, event(200, "/pic/c.jpg"));           // counts nothing
    Feed(5293, event(6, "/pic/../../etc/passwd"));  // leaves the share: no path
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Count(1018) == 4; }));
    uint32_t n = 0;
    ASSERT_EQ(NET_NVR_GetStatisticsCount(id, 5, &n), 0);
    EXPECT_EQ(n, 2u);
    ASSERT_EQ(NET_NVR_GetStatisticsCount(id, 0, &n), 0);
    EXPECT_EQ(n, 3u);
    ASSERT_EQ(events.size(), 4u);
    // In any order: each report carries its own record.
    std::multiset<std::string> paths;
    for (const TSDK_TrackeNtyInfo& e : events) paths.insert(std::to_string(e.dwNumber) + " " + e.achPath);
    EXPECT_EQ(paths, (std::multiset<std::string>{"5 \\\\127.0.0.1\\pic\\a.jpg", "5 \\\\127.0.0.1\\pic\\b.jpg",
                                                 "200 \\\\127.0.0.1\\pic\\c.jpg", "6 "}));
    EXPECT_EQ(NET_NVR_GetStatisticsCount(id, 128, &n), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetStatisticsCount(id, -1, &n), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetStatisticsCount(id, 0, nullptr), SDK_ERR_BAD_ARG);
    EXPECT_EQ(NET_NVR_GetStatisticsCount(0, 0, &n), SDK_ERR_NO_INSTANCE);
}

TEST_F(Notify, UserListWithoutPasswords) {
    auto list = [](int claimed, int held) {
        std::vector<uint8_t> b(1 + 845 * held, 0);
        b[0] = (uint8_t)claimed;
        for (int i = 0; i < held; i++) {
            uint8_t* e = &b[1 + 845 * i];
            e[0] = (uint8_t)(i + 1);
            snprintf((char*)e + 1, 33, "user%d", i);
            snprintf((char*)e + 34, 33, "secret%d", i);
            e[67] = 3;
            snprintf((char*)e + 68, 33, "10.0.0.%d", i);
            e[838] = 1;
            e[839] = 1;
            StoreLe32(e + 841, 99);
        }
        return b;
    };
    Feed(5726, list(3, 3));
    Feed(5726, list(16, 16));  // a full list is reported at once
    Feed(5726, list(5, 2));    // the count byte claims more than the record holds
    Feed(5726, list(0, 0));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Count(5726) == 4; }));
    ASSERT_EQ(lists.size(), 4u);
    // Notification tasks report side by side: in any order.
    std::vector<std::vector<TSDK_NvrUserInfo>> bySize(lists);
    std::sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    ASSERT_EQ(bySize[0].size(), 16u);  // a full list is reported at once
    ASSERT_EQ(bySize[1].size(), 3u);
    for (int i = 0; i < 3; i++) {
        const TSDK_NvrUserInfo& u = bySize[1][i];
        EXPECT_EQ(+u.byUserId, i + 1);
        EXPECT_EQ(std::string(u.achUserName), "user" + std::to_string(i));
        EXPECT_EQ(+u.achLoginPwd[0], 0) << "no password is handed out";
        EXPECT_EQ(+u.dwIpRestrict, 3u);
        EXPECT_EQ(std::string(u.achAllowedIp), "10.0.0." + std::to_string(i));
        EXPECT_EQ(+u.byUserType, 1);
        EXPECT_EQ(+u.dwValidTime, 99u);
    }
    EXPECT_EQ(bySize[2].size(), 2u);
    ASSERT_EQ(bySize[3].size(), 1u);  // an empty list: one default record
    EXPECT_EQ(+bySize[3][0].byUserType, 2);
    EXPECT_EQ(+bySize[3][0].dwIpRestrict, 0xFFFFFFFFu);
    // A refused list: both words 0.
    Feed(5726, list(3, 3), 51);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Count(5726) == 5; }));
    EXPECT_TRUE(lists[4].empty());
}
