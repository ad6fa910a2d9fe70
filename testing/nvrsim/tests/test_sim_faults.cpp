// Faults that act on an answer: a short or garbled reply needs a body to change, so a reply
// without one leaves the fault set, neither used up nor counted, for the next reply that has
// one; a delay holds back any reply. The replies are read as a client receives them, by an
// application of this process standing in for it.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/osp/osp.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kClientApp = 231;
constexpr uint16_t kAsk = 14820;          // a request event no reply table answers
constexpr uint16_t kEmptyAnswer = 14821;  // its acknowledgement, without a body
constexpr uint16_t kBodyAnswer = 14823;   // the notification that carries the data
constexpr size_t kHead = 24;              // the reply's header ahead of its body

std::mutex g_mutex;
std::vector<std::pair<uint16_t, Bytes>> g_got;

class CClientIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        std::lock_guard<std::mutex> g(g_mutex);
        g_got.emplace_back(m->event, Bytes(m->content, m->content + m->length));
    }
};

std::vector<std::pair<uint16_t, Bytes>> Take(size_t count) {
    corvane_test::WaitUntil(
        [&] {
            std::lock_guard<std::mutex> g(g_mutex);
            return g_got.size() >= count;
        },
        20000);
    std::lock_guard<std::mutex> g(g_mutex);
    auto got = std::move(g_got);
    g_got.clear();
    return got;
}

const Bytes kData = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(SimFaults, AShortOrGarbleWaitsForAReplyWithABodyAndIsCountedThere) {
    nvrsim::CNvrSim sim;
    ASSERT_NE(sim.Start(0), 0);
    static auto* app = new zTemplate<CClientIns, 1>();  // kept: its task may outlive the test
    ASSERT_EQ(app->CreateApp("SIMCLIENT", kClientApp, 80, 200), OSP_OK);
    nvrsim::TSimSession session;
    session.nIndex = 1;
    session.dwClientIid = MAKEIID(kClientApp, 1);
    // The answer's first reply is an empty acknowledgement, the data follows (as with the
    // refresh of the devices' states).
    bool withData = true;
    sim.SetHandler(kAsk, [&](nvrsim::CNvrSim& s, nvrsim::TSimSession& ss, const nvrsim::TSimRequest&) {
        s.Reply(ss, kEmptyAnswer, nullptr, 0);
        if (withData) s.Reply(ss, kBodyAnswer, kData.data(), (uint32_t)kData.size());
    });
    nvrsim::TSimRequest ask;
    ask.wEvent = kAsk;

    const struct {
        nvrsim::EFault kind;
        Bytes body;  // what the data reply carries
    } cases[] = {
        {nvrsim::EFault::Short, {1, 2, 3, 4}},
        {nvrsim::EFault::Garble, {0xfe, 0xfd, 0xfc, 0xfb, 0xfa, 0xf9, 0xf8, 0xf7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const uint64_t before = sim.FaultsApplied(c.kind);
        nvrsim::TSimFault fault;
        fault.eKind = c.kind;
        fault.nTimes = 1;
        // An answer with no data: nothing to change, the fault stays set.
        sim.SetFault(kAsk, fault);
        withData = false;
        sim.Handle(session, ask);
        auto got = Take(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].second.size(), kHead);
        EXPECT_EQ(sim.FaultsApplied(c.kind), before) << "counted at a reply it did not change";
        // The next answer: the empty acknowledgement goes out whole, the data reply changed.
        withData = true;
        sim.Handle(session, ask);
        got = Take(2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].first, kEmptyAnswer);
        EXPECT_EQ(got[0].second.size(), kHead);
        EXPECT_EQ(got[1].first, kBodyAnswer);
        EXPECT_EQ(Bytes(got[1].second.begin() + std::min(kHead, got[1].second.size()), got[1].second.end()), c.body);
        EXPECT_EQ(sim.FaultsApplied(c.kind), before + 1);
        // Used up: the answer after it is whole.
        sim.Handle(session, ask);
        got = Take(2);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(Bytes(got[1].second.begin() + std::min(kHead, got[1].second.size()), got[1].second.end()), kData);
        EXPECT_EQ(sim.FaultsApplied(c.kind), before + 1);
    }

    // A delay holds back the empty acknowledgement itself, and is counted there.
    const uint64_t delayed = sim.FaultsApplied(nvrsim::EFault::Delay);
    nvrsim::TSimFault delay;
    delay.eKind = nvrsim::EFault::Delay;
    delay.dwDelayMs = 50;
    delay.nTimes = 1;
    sim.SetFault(kAsk, delay);
    withData = false;
    sim.Handle(session, ask);
    EXPECT_EQ(Take(1).size(), 1u);
    EXPECT_EQ(sim.FaultsApplied(nvrsim::EFault::Delay), delayed + 1);
    OspPost(MAKEIID(kClientApp, 0), OSP_QUIT);
}

}  // namespace
