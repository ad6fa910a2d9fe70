// What the tests against the NVR simulator in this process share: the SDK started with a
// callback that records every call, the simulator's port, and login frames.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "nvrlink/core/debug/nclib_log.h"
#include "sdk/port_manager.h"
#include "sdk/recsdk.h"
#include "testing/support/stream_port_range.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace sdktest {

using namespace NORV_RECSDK;
using nvrsim::CNvrSim;

struct TCall {
    TSDK_CallBackInfo info;
    intptr_t w1, w2;
    uintptr_t ctx;
};
inline std::mutex g_lock;
inline std::vector<TCall> g_calls;
// Runs inside the callback, while the data the words point to is valid.
inline std::function<void(const TCall&)> g_peek;

inline void OnCall(TSDK_CallBackInfo* info, intptr_t w1, intptr_t w2, uintptr_t ctx) {
    std::lock_guard<std::mutex> g(g_lock);
    g_calls.push_back({*info, w1, w2, ctx});
    if (g_peek) g_peek(g_calls.back());
}
inline std::vector<TCall> Calls() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_calls;
}

inline const char* LoginFrame(uint16_t port, const char* user = "admin", const char* pwd = "admin123") {
    TSDK_NVRLogin l;
    l.dwIp = inet_addr("127.0.0.1");
    l.wPort = port;
    snprintf(l.achUserName, sizeof(l.achUserName), "%s", user);
    snprintf(l.achPassword, sizeof(l.achPassword), "%s", pwd);
    return l.SerializeParam();
}

// The bodies of the requests of `event` the simulator received, in order.
inline std::vector<std::vector<uint8_t>> Sent(uint16_t event) {
    std::vector<std::vector<uint8_t>> v;
    for (const nvrsim::TSimRequest& r : CNvrSim::Instance().Requests())
        if (r.wEvent == event) v.push_back(r.body);
    return v;
}

// True when a port group of the SDK's port table is marked with `value`.
inline bool Marked(uint32_t value) {
    for (int slot = 0; slot < 2048; slot++)
        if (recsdk::CPortManager::Get()->OwnValue(slot) == value) return true;
    return false;
}

class SdkSim : public ::testing::Test {
protected:
    void SetUp() override {
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
        setenv("RECSDK_PORT_TABLE", ("recsdk_sim_" + std::to_string(getpid())).c_str(), 1);
        const int ports = ClaimStreamPorts();
        ASSERT_NE(ports, 0) << "every range of stream ports is held";
        setenv("RECSDK_PORT_BASE", std::to_string(ports).c_str(), 1);
        OspInit(0, 0, nullptr, 512, 1024);
        port = CNvrSim::Instance().Start();
        ASSERT_NE(port, 0);
        // A test before this one in the process may have left faults, handlers or calls behind.
        CNvrSim::Instance().Reset();
        {
            std::lock_guard<std::mutex> g(g_lock);
            g_calls.clear();
            g_peek = nullptr;
        }
        TSDK_Init init;
        init.pfnMsgCallBack = &OnCall;
        ASSERT_EQ(NET_NVR_SDKInit(init.SerializeParam(), 0), 0);
    }
    void TearDown() override { NET_NVR_SDKCleanup(); }
    uint16_t port = 0;
};

// The same with the simulator's NVR logged in as `id`.
class SdkSimLoggedIn : public SdkSim {
protected:
    void SetUp() override {
        SdkSim::SetUp();
        id = NET_NVR_LoginSync(LoginFrame(port));
        ASSERT_GE(id, 1);
    }
    // Logs in again to the simulator configured anew (the cache takes the NVR's identity at
    // login only).
    void Relogin(const nvrsim::TSimConfig& config) {
        ASSERT_EQ(NET_NVR_Logout(id), 0);
        // The simulator's end of the old session is gone first.
        ASSERT_TRUE(corvane_test::WaitUntil([] { return CNvrSim::Instance().SessionsLoggedIn() == 0; }));
        OspTaskDelay(500);
        CNvrSim::Instance().Configure(config);
        id = NET_NVR_LoginSync(LoginFrame(port));
        ASSERT_GE(id, 1) << NET_NVR_SDKGetLastError();
    }
    int id = 0;
};

}  // namespace sdktest
