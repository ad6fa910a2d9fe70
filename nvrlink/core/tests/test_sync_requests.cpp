// Synchronous requests: replies, refusals, late replies after the caller gave up, a
// dropped node waking the caller, and record parameters asked for inside the library task.
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "nvrlink/core/tests/test_disp_fixture.h"
#include "nvrlink/core/data/nclib_chn_listing.h"
#include "nvrlink/core/debug/nclib_debug_cmd.h"

using nvrsim::CNvrSim;
using nvrsim::EFault;
using nvrsim::TSimFault;

TEST_F(DispTest, ReplyIsCopiedToTheCaller) {
    char out[16] = {};
    uint32_t n = 0;
    EXPECT_EQ(disp->Request("hello", 6, out, sizeof(out), &n), 0);
    EXPECT_STREQ(out, "hello");
    EXPECT_EQ(n, 6u);
    EXPECT_FALSE(Cfg()->IsWaiting());
}

// A disconnect notice of a node the instance does not watch (the node of an earlier
// connection of its slot, arriving late) leaves the running connection alone: the request
// after it, whose reply the instance handles after the notice, is answered.
TEST_F(DispTest, DisconnectNoticeOfAnotherNodeLeavesTheConnection) {
    const size_t notices = WmLog::Get().Of(ins, WM_NCLIB_DISC_OSP_NTY).size();
    uint32_t stale = Cfg()->WatchedNode() + 1000;
    ASSERT_EQ(
        OspPost(MAKEIID(NCLIB_APP_ID, ins), OSP_DISCONNECT, &stale, sizeof(stale), 0, MAKEIID(0, 0xFFFB), 0, 2000),
        OSP_OK);
    char out[16] = {};
    EXPECT_EQ(disp->Request("hello", 6, out, sizeof(out)), 0);
    EXPECT_STREQ(out, "hello");
    EXPECT_EQ(Cfg()->GetState(), (uint32_t)NCSTATE_NORMAL);
    EXPECT_EQ(WmLog::Get().Of(ins, WM_NCLIB_DISC_OSP_NTY).size(), notices);
}

TEST_F(DispTest, NackResultReachesTheCaller) {
    CNvrSim::Instance().SetFault(kTestReq, TSimFault{EFault::Nack, 77, 0, 1});
    char out[8];
    EXPECT_EQ(disp->Request("x", 2, out, sizeof(out)), 77);
}

// An NVR that never answers: the instance's response timer ends the wait with a time-out,
// not with an empty reply that looks like success.
TEST_F(DispTest, ResponseTimeoutReachesTheCallerAsTimeout) {
    CNvrSim::Instance().SetFault(kTestReq, TSimFault{EFault::Silent, 0, 0, 1});
    Cfg()->m_dwRspTimeout = 300;
    char out[8] = {};
    uint32_t n = 99;
    EXPECT_EQ(disp->Request("x", 2, out, sizeof(out), &n), NCLIB_TIMEOUT);
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(Cfg()->IsWaiting());
    // The next request is answered as usual.
    EXPECT_EQ(disp->Request("two", 4, out, sizeof(out)), 0);
    EXPECT_STREQ(out, "two");
}

TEST_F(DispTest, LateReplyNeverReachesAGoneBufferOrTheNextRequest) {
    TNcLibTimings t = NcLibGetTimings();
    t.dwWaitSteps = 2;
    t.dwWaitStepMs = 200;
    NcLibSetTimings(t);
    CNvrSim::Instance().SetFault(kTestAck, TSimFault{EFault::Delay, 0, 1500, 1});
    {
        auto buf = std::make_unique<char[]>(16);
        EXPECT_EQ(disp->Request("one", 4, buf.get(), 16), NCLIB_WAIT_FAILED);
    }  // the caller's buffer is gone; the reply "one" is still on its way
    EXPECT_FALSE(Cfg()->IsWaiting());
    t.dwWaitSteps = 20;
    NcLibSetTimings(t);
    char out[16] = {};
    EXPECT_EQ(disp->Request("two", 4, out, sizeof(out)), 0);
    EXPECT_STREQ(out, "two");
}

TEST_F(DispTest, DroppedNodeWakesTheWaitingCaller) {
    CNvrSim::Instance().SetFault(kTestReq, TSimFault{EFault::DropNode});
    auto start = std::chrono::steady_clock::now();
    char out[8];
    EXPECT_EQ(disp->Request("x", 2, out, sizeof(out)), NCLIB_WAIT_FAILED);
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(secs, 20);  // well before the 30-step wait runs out
    EXPECT_TRUE(WaitFor([&] { return Cfg()->GetState() == NCSTATE_IDLE; }));
}

namespace {
std::atomic<int> g_fetches{0};
int CountingFetch(INcDataOwner*, uint8_t dvs, uint8_t chn, uint8_t out[NCLIB_RECPARAM_ITEM]) {
    g_fetches++;
    out[0] = dvs;
    out[1] = chn;
    return 0;
}
}  // namespace

TEST_F(DispTest, RecordParametersAreNotFetchedInsideTheLibraryTask) {
    NcLibSetRecParamFetch(&CountingFetch);
    std::atomic<int> inTask{-1};
    disp->onEvent = [&](CNvrMsg*) {
        uint8_t entry[NCLIB_RECPARAM_ITEM];
        inTask = Data()->GetRecParam(9, 3, entry);
    };
    char out[4];
    EXPECT_EQ(disp->Request("x", 2, out, sizeof(out)), 0);
    EXPECT_EQ(inTask.load(), 0);
    EXPECT_EQ(g_fetches.load(), 0);
    uint8_t entry[NCLIB_RECPARAM_ITEM];
    EXPECT_EQ(Data()->GetRecParam(9, 3, entry), 1);  // the caller's own thread may wait
    EXPECT_EQ(g_fetches.load(), 1);
    EXPECT_EQ(Data()->FindRecParam(9, 3, entry), 1);
    NcLibSetRecParamFetch(nullptr);
}

// The delay timer: a scheduling message comes back after its delay as the stop-record test
// event, with the caller value and the scheduling event number in its body.
TEST_F(DispTest, DelayTimerDeliversTheStopRecordTest) {
    std::atomic<int> seen{0};
    std::atomic<uint32_t> got{0};
    disp->onEvent = [&](CNvrMsg* m) {
        if (m->GetEvent() != NVR_NVR_STOPREC_TEST_REQ) return;
        got = ((uint32_t)LoadLe16(m->GetMsgBody()) << 16) | m->GetValue();
        seen++;
    };
    disp->RegEnvent2Disp(NVR_NVR_STOPREC_TEST_REQ, disp.get());
    CNvrMsg m;
    m.SetEvent(36123);
    m.SetValue(77);
    uint8_t body[4] = {50, 0, 0, 0};  // 50 ms
    m.SetMsgBody(body, sizeof(body));
    ASSERT_EQ(OspPost(MAKEIID(NCLIB_APP_ID, ins), EV_NCLIB_SET_DELAY_TIMER, m.GetBuffer(), (u16)m.GetWireLen(), 0,
                      MAKEIID(0, 0xFFFB), 0, 2000),
              OSP_OK);
    ASSERT_TRUE(WaitFor([&] { return seen > 0; }));
    ASSERT_EQ(seen.load(), 1);
    EXPECT_EQ(got.load(), (36123u << 16) | 77u);
}

namespace {
// What the platform prints to the screen while it is installed.
struct ScreenText {
    static void Sink(const char* t, u32 n, void* ctx) {
        auto* self = static_cast<ScreenText*>(ctx);
        std::lock_guard<std::mutex> lk(self->m);
        self->text.append(t, n);
    }
    ScreenText() { OspSetScreenSink(&Sink, this); }
    ~ScreenText() { OspSetScreenSink(nullptr, nullptr); }
    // Everything printed up to a marker printed now (the screen is written by the log task).
    std::string Until(const char* marker) {
        OspPrintf(1, 0, "%s", marker);
        std::string out = "(marker not seen)";
        corvane_test::WaitUntil(
            [&] {
                std::lock_guard<std::mutex> lk(m);
                size_t at = text.find(marker);
                if (at == std::string::npos) return false;
                out = text.substr(0, at);
                text.erase(0, at + strlen(marker));
                return true;
            },
            30000);
        return out;
    }
    std::mutex m;
    std::string text;
};
}  // namespace

// The listing commands read the synchronised cache of a connected instance, and find it
// emptied once the instance has disconnected.
TEST_F(DispTest, DebugCommandsListTheSynchronisedCache) {
    ASSERT_GT(Data()->GetEncNum(), 0u);
    std::vector<std::string> encoders = NcLibEncListing(*Data());
    ASSERT_GE(encoders.size(), 2u);  // the count line and the first encoder
    ScreenText screen;
    screen.Until("<start>");
    for (void (*cmd)(int) : {el, dl, dil, pil, ms, rpl}) cmd(ins);
    std::string listed = screen.Until("<listed>");
    EXPECT_NE(listed.find(encoders[0]), std::string::npos) << listed;
    EXPECT_NE(listed.find(encoders[1]), std::string::npos);
    EXPECT_NE(listed.find("Disk Type Define:"), std::string::npos);
    EXPECT_NE(listed.find("Partition Use Status:"), std::string::npos);
    // Disconnected, the instance's cache is emptied: the same commands list no devices.
    NcLibDisconnectNvr(ins);
    for (void (*cmd)(int) : {el, dl, dil, pil, ms, rpl}) cmd(ins);
    std::string closed = screen.Until("<closed>");
    EXPECT_NE(closed.find("encoder number: 0\n"), std::string::npos);
    EXPECT_EQ(closed.find(encoders[1]), std::string::npos);
}
