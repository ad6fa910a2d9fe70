// Fixture of the tests against the NVR simulator: a fresh NVR instance per test and a
// result sink that records the window messages the library posts.
#ifndef NVRLINK_CORE_TESTS_SIM_FIXTURE_H
#define NVRLINK_CORE_TESTS_SIM_FIXTURE_H

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/data/nclib_settings.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

struct TWm {
    uint16_t msg;
    uint16_t ins;
    uint16_t result;
    uintptr_t lParam;
    uint16_t ctxResult;
};

class WmLog {
public:
    static WmLog& Get() {
        static WmLog log;
        return log;
    }
    static int Sink(TMsgItemNode* item) {
        WmLog& l = Get();
        std::lock_guard<std::mutex> g(l.m);
        l.items.push_back({item->wMsgId, (uint16_t)(item->dwWParam >> 16), (uint16_t)item->dwWParam, item->dwLParam,
                           item->wCtxResult});
        l.cv.notify_all();
        return 0;
    }
    // Waits for the next message `msg` of instance `ins` after position `from`.
    bool Wait(uint16_t ins, uint16_t msg, TWm* out, size_t* from, int ms = 20000) {
        std::unique_lock<std::mutex> g(m);
        bool ok = cv.wait_for(g, std::chrono::milliseconds(ms), [&] {
            for (size_t i = *from; i < items.size(); i++)
                if (items[i].ins == ins && items[i].msg == msg) return true;
            return false;
        });
        if (!ok) return false;
        for (size_t i = *from; i < items.size(); i++) {
            if (items[i].ins == ins && items[i].msg == msg) {
                *out = items[i];
                *from = i + 1;
                return true;
            }
        }
        return false;
    }
    size_t Size() {
        std::lock_guard<std::mutex> g(m);
        return items.size();
    }
    std::vector<TWm> Of(uint16_t ins, uint16_t msg) {
        std::lock_guard<std::mutex> g(m);
        std::vector<TWm> r;
        for (const TWm& w : items)
            if (w.ins == ins && w.msg == msg) r.push_back(w);
        return r;
    }

private:
    std::mutex m;
    std::condition_variable cv;
    std::vector<TWm> items;
};

// Steps of the client for NVR instance `id`, each with its own position `at` in the
// window-message log.
inline bool ClientConnect(uint16_t id, uint16_t toPort, size_t* at) {
    if (!NcLibConnectNvr(htonl(INADDR_LOOPBACK), id, toPort, 1, nullptr)) return false;
    TWm w;
    return WmLog::Get().Wait(id, WM_NCLIB_CONNECTNVR_NTY, &w, at) && w.result == 0;
}
inline TWm ClientLogin(uint16_t id, const char* user, const char* pwd, size_t* at) {
    TNcLoginInfo l{};
    strcpy(l.achUserName, user);
    strcpy(l.achPassword, pwd);
    EXPECT_EQ(NcLibTryNat(id, l), 0);
    TWm w{};
    EXPECT_TRUE(WmLog::Get().Wait(id, WM_NCLIB_LOGIN_RES, &w, at));
    return w;
}
// Runs the synchronisation and returns the states the windows were told, up to the end.
inline std::vector<uint32_t> ClientSync(uint16_t id, size_t* at) {
    EXPECT_EQ(NcLibSyncLibData(id), 1);
    std::vector<uint32_t> states;
    for (;;) {
        TWm w{};
        if (!WmLog::Get().Wait(id, WM_NCLIB_SYNCDATA_STATE_NTY, &w, at)) break;
        if (w.result != 0) continue;
        states.push_back((uint32_t)w.lParam);
        if (w.lParam == 22 || w.lParam == 0) break;
    }
    return states;
}

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        port = nvrsim::CNvrSim::Instance().Start();
        ASSERT_NE(port, 0);
        nvrsim::CNvrSim::Instance().Reset();
        TNcLibTimings t;
        t.dwCheckMs = t.dwCheckLongMs = 120000;
        NcLibSetTimings(t);
        NcLibMsgSink = &WmLog::Sink;
        pos = WmLog::Get().Size();
        ins = g_cNcLibApp.NewNvrInstance();
        ASSERT_NE(ins, NCLIB_INVALID_INS);
    }
    void TearDown() override {
        NcLibDisconnectNvr(ins);
        NcLibReleaseInstance(ins);
    }
    CNCInsCfg* Cfg() { return NcLibGetInsCfg(ins); }
    CNCLibData* Data() { return Cfg()->m_pcLibData; }

    bool Connect(uint16_t toPort = 0) { return ClientConnect(ins, toPort ? toPort : port, &pos); }
    TWm Login(const char* user = "admin", const char* pwd = "admin123") { return ClientLogin(ins, user, pwd, &pos); }
    std::vector<uint32_t> Sync() { return ClientSync(ins, &pos); }

    bool ToNormal() {
        if (!Connect()) return false;
        if (Login().result != 0) return false;
        std::vector<uint32_t> s = Sync();
        return !s.empty() && s.back() == 22 && Cfg()->GetState() == NCSTATE_NORMAL;
    }
    static bool WaitFor(const std::function<bool()>& pred, int ms = 20000) { return corvane_test::WaitUntil(pred, ms); }

    uint16_t port = 0;
    uint16_t ins = 0;
    size_t pos = 0;
};

#endif
