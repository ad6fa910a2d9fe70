// A dispatcher for tests: waits for replies of one request event in the "waits" mode
// (reply copied into the caller's buffer while the caller still waits).
#ifndef NVRLINK_CORE_TESTS_TEST_DISP_FIXTURE_H
#define NVRLINK_CORE_TESTS_TEST_DISP_FIXTURE_H

#include <atomic>
#include <functional>

#include "nvrlink/core/tests/sim_fixture.h"

constexpr uint16_t kTestReq = 14300;
constexpr uint16_t kTestAck = 14301;
constexpr uint16_t kTestNack = 14302;

class CTestDisp : public IDispEvent {
public:
    int HandleEvent(uint16_t, CNvrMsg* msg) override {
        busy++;
        handled++;
        lastLen = msg->GetMsgLen();
        if (onEvent) onEvent(msg);
        // A time-out arrives under the key of the awaited reply; the message's own event
        // tells it apart from the reply.
        const uint16_t got = msg->GetEvent();
        if (got == kTestAck || got == kTestNack || got == EV_NCLIB_RSPMSG_TIMER_TIMEOUT) {
            uint16_t result = got == kTestAck ? 0 : got == kTestNack ? msg->GetResult() : NCLIB_TIMEOUT;
            m_pInsCfg->DeliverReply(msg->GetMsgBody(), msg->GetMsgLen(), result);
            SemReleaseSyn();
        }
        busy--;
        return 1;
    }
    int HandleEventEx(uint16_t event, CNvrMsgExt* msg) override {
        (void)event;
        handledEx++;
        lastLen = msg->GetMsgLen();
        return 1;
    }
    void RegAllEvent() override {
        RegEnvent2Disp(kTestAck, this);
        RegEnvent2Disp(kTestNack, this);
    }
    // A request in the "waits" mode: 0 with the reply, 1 time-out, 13 the wait ended.
    uint16_t Request(const void* body, uint32_t len, void* out, uint32_t cap, uint32_t* outLen = nullptr) {
        m_pInsCfg->ArmReply(out, cap);
        const uint16_t awaited[3] = {kTestAck, kTestNack, 0};
        int rc = m_pInsCfg->PostRequest(2, awaited, kTestReq, len, body, 0);
        if (rc) return (uint16_t)rc;
        if (!SemApplySyn()) {
            m_pInsCfg->TakeReply(nullptr, nullptr);
            return NCLIB_WAIT_FAILED;
        }
        uint16_t result = NCLIB_WAIT_FAILED;
        uint32_t n = 0;
        m_pInsCfg->TakeReply(&n, &result);
        if (outLen) *outLen = n;
        return result;
    }
    std::atomic<int> busy{0};  // the library task is inside HandleEvent
    std::atomic<int> handled{0};
    std::atomic<int> handledEx{0};
    std::atomic<uint32_t> lastLen{0};
    std::function<void(CNvrMsg*)> onEvent;
};

class DispTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The test request is answered with its own body.
        nvrsim::CNvrSim::Instance().SetHandler(
            kTestReq, [](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
                sim.Reply(s, kTestAck, r.body.data(), (uint32_t)r.body.size(), r.wValue);
            });
        ASSERT_TRUE(ToNormal());
        disp = std::make_unique<CTestDisp>();
        disp->m_pDispManager = Cfg()->m_pcManager;
        disp->m_pInsCfg = Cfg();
        disp->m_pLibData = Data();
        disp->RegAllEvent();
    }
    void TearDown() override {
        // A reply nobody waits for keeps the library task in the dispatcher for the release
        // wait; the test ends only when the task is out of it.
        EXPECT_TRUE(WaitFor([&] { return disp->busy.load() == 0; }, 15000));
        NcLibDisconnectNvr(ins);
        OspTaskDelay(100);
        SimTest::TearDown();
        OspTaskDelay(50);
        disp.reset();
    }
    std::unique_ptr<CTestDisp> disp;
};

#endif
