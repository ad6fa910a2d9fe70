// Which call a reply of a synchronous operation answers, against the simulated NVR: a call
// that waits, calls of the same dispatcher that do not wait made around it, and the late
// answer of a call that gave up before it came.
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>

#include "nvrlink/dispatch/tests/nvr_disp_sim_fixture.h"

using namespace disptest;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Name(const char* text) {
    Bytes b(256, 0);
    std::memcpy(b.data(), text, std::strlen(text));
    return b;
}

std::string Text(const uint8_t* rec) { return std::string(reinterpret_cast<const char*>(rec)); }

// Answers of one request event that the simulated NVR holds back until the test lets them go.
class CHeldAnswers {
public:
    nvrsim::TSimHandler Answer(uint16_t reply, Bytes body) {
        std::shared_future<void> gate = m_gate;
        return [gate, reply, body](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            gate.wait_for(std::chrono::seconds(30));
            sim.Reply(s, reply, body.data(), (uint32_t)body.size(), r.wValue);
        };
    }
    void LetGo() {
        if (!m_bOpen.exchange(true)) m_open.set_value();
    }
    ~CHeldAnswers() { LetGo(); }

private:
    std::promise<void> m_open;
    std::shared_future<void> m_gate = m_open.get_future().share();
    std::atomic<bool> m_bOpen{false};
};

}  // namespace

// A call that does not wait, made while a call of the same dispatcher waits for its answer,
// leaves the waiting call its answer, and its own answer reaches the windows.
TEST_F(NvrDispSim, CallThatDoesNotWaitLeavesTheWaitingCallItsAnswer) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CHeldAnswers held;
    sim.SetHandler(NC_NVR30_GET_SNTPDOMAIN_REQ, held.Answer(NVR30_NC_GET_SNTPDOMAIN_ACK, Name("ntp.lan")));
    uint8_t got[256] = {};
    auto waiting = std::async(std::launch::async, [&] { return nvr->GetSntpDns(got, 1); });
    ASSERT_GE(sim.WaitRequest(NC_NVR30_GET_SNTPDOMAIN_REQ, 30000), 1);
    uint8_t other[256] = {'o', 't', 'h', 'e', 'r'};
    ASSERT_EQ(nvr->SetSntpDns(other, 0), 0);
    held.LetGo();
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(Text(got), "ntp.lan");
    EXPECT_EQ(WaitWm(WM_NCLIB_SET_SNTPDOMAIN_RES).result, 0);
    EXPECT_TRUE(RecsOf(WM_NCLIB_GET_SNTPDOMAIN_RES).empty()) << "the waiting call's answer went to the windows";
}

// The answer of a call that does not wait, arriving while a call of another operation waits,
// is not taken by the waiting call: it reaches the windows.
TEST_F(NvrDispSim, WaitingCallDoesNotTakeTheAnswerOfACallThatDoesNotWait) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    CHeldAnswers held;
    sim.SetHandler(NC_NVR30_GET_SNTPDOMAIN_REQ, nvrsim::ReplyWith(NVR30_NC_GET_SNTPDOMAIN_ACK, Name("ntp.lan")));
    sim.SetFault(NC_NVR30_GET_SNTPDOMAIN_REQ, {nvrsim::EFault::Delay, 0, 1000, 1});
    uint8_t later[256] = {};
    ASSERT_EQ(nvr->GetSntpDns(later, 0), 0);
    ASSERT_GE(sim.WaitRequest(NC_NVR30_GET_SNTPDOMAIN_REQ, 30000), 1);
    uint8_t alias[41] = {1, 0, 0, 0, 0, 0, 0, 0, 'g', 'a', 't', 'e'};
    sim.SetHandler(NC_NVR20_SET_ALARMALIAS_REQ,
                   held.Answer(NVR20_NC_SET_ALARMALIAS_ACK, Bytes(alias, alias + sizeof(alias))));
    auto waiting = std::async(std::launch::async, [&] { return nvr->SetSrvAlarmAlias(alias, 1); });
    // The get's answer comes while the alias set waits for its own.
    const TWm res = WaitWm(WM_NCLIB_GET_SNTPDOMAIN_RES);
    held.LetGo();
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(res.result, 0);
    const auto recs = RecsOf(WM_NCLIB_GET_SNTPDOMAIN_RES);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0], Name("ntp.lan"));
    EXPECT_EQ(later[0], 0);
}

// A call that gave up before its answer came: when the answer comes late, the next call of
// the same operation does not take it for its own.
TEST_F(NvrDispSim, LateAnswerOfACallThatGaveUpIsNotTheNextCallsAnswer) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    auto asked = std::make_shared<std::atomic<int>>(0);
    sim.SetHandler(NC_NVR30_GET_SNTPDOMAIN_REQ,
                   [asked](nvrsim::CNvrSim& s, nvrsim::TSimSession& ses, const nvrsim::TSimRequest& r) {
                       const Bytes b = Name(asked->fetch_add(1) == 0 ? "late.lan" : "own.lan");
                       s.Reply(ses, NVR30_NC_GET_SNTPDOMAIN_ACK, b.data(), (uint32_t)b.size(), r.wValue);
                   });
    // Both answers come late, in the order they were asked.
    sim.SetFault(NC_NVR30_GET_SNTPDOMAIN_REQ, {nvrsim::EFault::Delay, 0, 3000, 2});
    TNcLibTimings quick;
    quick.dwWaitSteps = 1;
    quick.dwWaitStepMs = 300;
    NcLibSetTimings(quick);
    uint8_t first[256] = {};
    EXPECT_EQ(nvr->GetSntpDns(first, 1), NCLIB_WAIT_FAILED);
    NcLibSetTimings(TNcLibTimings{});
    uint8_t second[256] = {};
    EXPECT_EQ(nvr->GetSntpDns(second, 1), 0);
    EXPECT_EQ(Text(second), "own.lan");
    EXPECT_EQ(first[0], 0) << "the answer was written for a caller that had left";
    EXPECT_EQ(asked->load(), 2);
}

// An answer that never comes costs the next call of the same operation its answer at most
// (the two cannot be told apart): the call after that gets its own again.
TEST_F(NvrDispSim, AnswerThatNeverComesCostsOneMoreCallAtMost) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetHandler(NC_NVR30_GET_SNTPDOMAIN_REQ, nvrsim::ReplyWith(NVR30_NC_GET_SNTPDOMAIN_ACK, Name("ntp.lan")));
    sim.SetFault(NC_NVR30_GET_SNTPDOMAIN_REQ, {nvrsim::EFault::Silent, 0, 0, 1});
    TNcLibTimings quick;
    quick.dwWaitSteps = 1;
    quick.dwWaitStepMs = 300;
    NcLibSetTimings(quick);
    uint8_t got[256] = {};
    EXPECT_EQ(nvr->GetSntpDns(got, 1), NCLIB_WAIT_FAILED);
    // Its answer, well within this wait, is taken for the late one of the call before.
    quick.dwWaitStepMs = 3000;
    NcLibSetTimings(quick);
    EXPECT_EQ(nvr->GetSntpDns(got, 1), NCLIB_WAIT_FAILED);
    NcLibSetTimings(TNcLibTimings{});
    EXPECT_EQ(nvr->GetSntpDns(got, 1), 0);
    EXPECT_EQ(Text(got), "ntp.lan");
}

// The same for a dispatcher of another domain: the late acceptance of a set that gave up does
// not stand for the refusal of the next one.
TEST_F(NvrDispSim, LateAcceptanceOfASetThatGaveUpIsNotTheNextSetsOutcome) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    auto asked = std::make_shared<std::atomic<int>>(0);
    sim.SetHandler(NC_NVR_SET_RECORD_CONFIG_REQ,
                   [asked](nvrsim::CNvrSim& s, nvrsim::TSimSession& ses, const nvrsim::TSimRequest& r) {
                       if (asked->fetch_add(1) == 0)
                           s.Reply(ses, NVR_NC_SET_RECORD_CONFIG_ACK, r.body.data(), (uint32_t)r.body.size(), r.wValue);
                       else
                           s.Reply(ses, NVR_NC_SET_RECORD_CONFIG_NACK, nullptr, 0, r.wValue, 7);
                   });
    sim.SetFault(NC_NVR_SET_RECORD_CONFIG_REQ, {nvrsim::EFault::Delay, 0, 3000, 2});
    TNcLibTimings quick;
    quick.dwWaitSteps = 1;
    quick.dwWaitStepMs = 300;
    NcLibSetTimings(quick);
    const uint8_t rec[16] = {1, 2, 3};
    EXPECT_EQ(record->SetRecordParam(rec, sizeof(rec), true), NCLIB_WAIT_FAILED);
    NcLibSetTimings(TNcLibTimings{});
    EXPECT_EQ(record->SetRecordParam(rec, sizeof(rec), true), 7);
    EXPECT_EQ(asked->load(), 2);
}

// A waiting call sent without the wait slot that gives up leaves the request that holds the
// slot alone: that request's answer still reaches the windows.
TEST_F(NvrDispSim, CallThatGivesUpWithoutTheSlotLeavesTheAwaitedRequestItsAnswer) {
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.SetFault(NC_NVR_GET_HDSTATUS_REQ, {nvrsim::EFault::Delay, 0, 2000, 1});
    sim.SetFault(NC_NVR30_GET_SNTPDOMAIN_REQ, {nvrsim::EFault::Silent, 0, 0, 1});
    ASSERT_EQ(nvr->GetHdStatus(), 0);
    ASSERT_GE(sim.WaitRequest(NC_NVR_GET_HDSTATUS_REQ, 30000), 1);
    TNcLibTimings quick;
    quick.dwWaitSteps = 1;
    quick.dwWaitStepMs = 300;
    NcLibSetTimings(quick);
    uint8_t got[256] = {};
    EXPECT_EQ(nvr->GetSntpDns(got, 1), NCLIB_WAIT_FAILED);
    NcLibSetTimings(TNcLibTimings{});
    EXPECT_EQ(WaitWm(WM_NCLIB_GET_DISK_TAB_RES).result, 0);
}
