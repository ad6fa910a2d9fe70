// The user table of a simulated NVR that nobody set up: its configured users are there from
// the start, each can be read on its own, a change to one is kept and read back, and a
// notice about one goes out. The replies are read by an application of this process
// standing in for the client.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"
#include "platform/osp/osp.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_user.h"
#include "testing/support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kClientApp = 233;
constexpr size_t kHead = 24, kRecLen = 845;
constexpr size_t kNvrPriAt = 324, kUserTypeAt = 838;
constexpr size_t kIpFlagAt = 67;  // the address restriction

std::mutex g_mutex;
std::vector<std::pair<uint16_t, Bytes>> g_got;

class CClientIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override {
        std::lock_guard<std::mutex> g(g_mutex);
        g_got.emplace_back(m->event, Bytes(m->content, m->content + m->length));
    }
};

// The next reply, its header cut off; event 0 when none came.
std::pair<uint16_t, Bytes> TakeOne() {
    corvane_test::WaitUntil(
        [&] {
            std::lock_guard<std::mutex> g(g_mutex);
            return !g_got.empty();
        },
        20000);
    std::lock_guard<std::mutex> g(g_mutex);
    if (g_got.empty()) return {0, {}};
    auto got = g_got.front();
    g_got.erase(g_got.begin());
    got.second.erase(got.second.begin(), got.second.begin() + std::min(kHead, got.second.size()));
    return got;
}

TEST(SimUserTable, TheConfiguredUsersAreReadOneByOneAndKeepWhatTheyAreSentFromTheStart) {
    nvrsim::CNvrSim sim;
    ASSERT_NE(sim.Start(0), 0);
    nvrsim::ClearSimUserTable();
    static auto* app = new zTemplate<CClientIns, 1>();  // kept: its task may outlive the test
    ASSERT_EQ(app->CreateApp("SIMUSERS", kClientApp, 80, 200), OSP_OK);
    nvrsim::TSimSession session;
    session.nIndex = 1;
    session.dwClientIid = MAKEIID(kClientApp, 1);
    const auto ask = [&](uint16_t event, const Bytes& body) {
        nvrsim::TSimRequest req{};
        req.wEvent = event;
        req.body = body;
        sim.Handle(session, req);
        return TakeOne();
    };
    Bytes one(kRecLen, 0);
    one[0] = 1;

    // The administrator, before any user was added or a table set.
    auto got = ask(NC_NVR20_GET_USERBASEINFO_REQ, one);
    ASSERT_EQ(got.first, NVR20_NC_GET_USERBASEINFO_ACK);
    ASSERT_EQ(got.second.size(), kRecLen);
    EXPECT_EQ(got.second[0], 1);
    EXPECT_EQ(got.second[kUserTypeAt], 1);
    uint8_t name[32];
    uint16_t cap = sizeof name;
    ASSERT_TRUE(NcScramblePwd("admin", 5, name, &cap));
    EXPECT_EQ(Bytes(got.second.begin() + 1, got.second.begin() + 33), Bytes(name, name + sizeof name));

    // His record changed is the one read next.
    Bytes changed = got.second;
    changed[kIpFlagAt] = 1;
    changed[kNvrPriAt] = 0x3F;
    EXPECT_EQ(ask(NC_NVR20_MOD_USERINFO_REQ, changed).first, NVR20_NC_MOD_USERINFO_ACK);
    got = ask(NC_NVR20_GET_USERBASEINFO_REQ, one);
    ASSERT_EQ(got.first, NVR20_NC_GET_USERBASEINFO_ACK);
    EXPECT_EQ(got.second, changed);

    // A user the NVR does not have is refused.
    Bytes unknown(kRecLen, 0);
    unknown[0] = 9;
    EXPECT_EQ(ask(NC_NVR20_GET_USERBASEINFO_REQ, unknown).first, NVR20_NC_GET_USERBASEINFO_NACK);
    // A notice about the administrator goes out (to no logged-in session here).
    EXPECT_EQ(nvrsim::SimUserChange(sim, 5, 1), 0);

    nvrsim::ClearSimUserTable();
    OspPost(MAKEIID(kClientApp, 0), OSP_QUIT);
}

}  // namespace
