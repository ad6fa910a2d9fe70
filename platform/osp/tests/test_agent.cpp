// The test agent: start, the synchronous start reply, a message test between the two
// agents over a node, the timer and log tests, and the queries of their counters.
#include <arpa/inet.h>
#include <unistd.h>

#include <ctime>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "platform/osp/tests/node_test_support.h"
#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {
// A 32-bit value as its four network-order bytes.
std::vector<u8> WordBytes(u32 v) {
    std::vector<u8> b;
    AppendBe32(b, v);
    return b;
}
std::vector<u32> Query(u32 iid, u32 kind);

// Whether the instance is listed busy in the given state (read from the instance show,
// which takes no lock an agent's own requests could hold).
bool InState(u16 app, u16 ins, const char* alias, u32 state) {
    ScreenCapture::Get().Clear();
    OspInstShow(app);
    OspPrintf(1, 0, "show-done\n");
    WaitFor([] { return ScreenCapture::Get().Contains("show-done"); });
    return ScreenCapture::Get().Contains("instance: " + std::to_string(ins) + ", alias: " + alias +
                                         ", instance state: " + std::to_string(state) + "\n");
}
}  // namespace

TEST(OspAgent, StartReplyAndMessageTest) {
    u16 port = OspAgentStart(0);
    ASSERT_NE(port, 0);
    // Start a message test on the server's instance 1.
    u8 reply[64] = {};
    u16 len = 0;
    auto kind = WordBytes(8);
    ASSERT_EQ(OspSend(MAKEIID(120, 1), 16, kind.data(), 4, 0, 0, 0, reply, sizeof reply, &len, 5000), 0);
    ASSERT_EQ(len, 28);
    u32 iid;
    memcpy(&iid, reply, 4);
    EXPECT_EQ(ntohl(iid), MAKEIID(120, 1));
    u32 alen;
    memcpy(&alen, reply + 4, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 8), alen), "svrInst1");
    // The peer agent (the client's instance 1) is reached over a node to our own server.
    ASSERT_EQ(OspSend(MAKEIID(121, 1), 16, kind.data(), 4, 0, 0, 0, reply, sizeof reply, &len, 5000), 0);
    u8 params[68] = {};
    StoreBe32(params + 4, MAKEIID(121, 1));
    StoreBe32(params + 32, 1);
    u32 lo = htonl(INADDR_LOOPBACK);
    memcpy(params + 36, &lo, 4);
    StoreBe16(params + 40, port);
    StoreBe32(params + 44, 3);    // bursts
    StoreBe16(params + 48, 300);  // pause
    StoreBe16(params + 50, 10);   // messages per burst
    StoreBe16(params + 52, 10);   // smallest
    StoreBe16(params + 54, 40);   // largest
    StoreBe32(params + 56, 1);    // check lengths
    StoreBe32(params + 60, 1);    // check contents
    StoreBe16(params + 64, 100);  // reference length
    // Parameters of a wrong size are ignored: no burst goes out.
    std::vector<u8> longer(params, params + 68);
    longer.push_back(0);
    ASSERT_EQ(OspPost(MAKEIID(120, 1), 18, params, 67), 0);
    ASSERT_EQ(OspPost(MAKEIID(120, 1), 18, longer.data(), 69), 0);
    auto none = Query(MAKEIID(120, 1), 8);
    ASSERT_EQ(none.size(), 11u);
    EXPECT_EQ(none[0], 0u);
    EXPECT_EQ(none[1], 0u);
    ASSERT_EQ(OspPost(MAKEIID(120, 1), 18, params, 68), 0);
    // After the last burst the agent ends the test and drops its node, so echoes of the
    // last burst may be lost; those of the earlier bursts arrive during the pauses. The
    // agent's own OspSend calls wait for the lock a local query would hold, so the test
    // queries once the agent is back in state 0.
    ASSERT_TRUE(WaitFor([] { return !InState(120, 1, "svrInst1", 1); }, 60000));
    u32 counters[11] = {};
    ASSERT_TRUE(WaitFor([&] {
        OspSend(MAKEIID(120, 1), 19, kind.data(), 4, 0, 0, 0, counters, sizeof counters, &len, 5000);
        return counters[0] == 3 && counters[6] >= 20;
    }));
    EXPECT_EQ(len, 44);
    EXPECT_EQ(counters[1], 30u);  // attempted
    // Sent in turn by the eight ways; a send whose reply a loaded machine delays past its
    // second counts as a time-out.
    EXPECT_EQ(counters[2] + counters[3], 30u);
    EXPECT_GE(counters[2], 1u);
    EXPECT_LE(counters[6], 30u);  // echoes
    EXPECT_EQ(counters[7], 0u);   // length mismatches
    EXPECT_EQ(counters[8], 0u);   // content mismatches
}

namespace {
// The counters of a query (host order, as the agent keeps them).
std::vector<u32> Query(u32 iid, u32 kind) {
    u32 r[11] = {};
    u16 len = 0;
    auto k = WordBytes(kind);
    if (OspSend(iid, 19, k.data(), 4, 0, 0, 0, r, sizeof r, &len, 10000) != 0) return {};
    return std::vector<u32>(r, r + len / 4);
}
bool StartTest(u32 iid, u32 kind) {
    u8 reply[64];
    u16 len = 0;
    auto k = WordBytes(kind);
    return OspSend(iid, 16, k.data(), 4, 0, 0, 0, reply, sizeof reply, &len, 10000) == 0 && len == 28;
}
// Timer-test parameters: count, mode in the first byte, interval, then the calendar time.
std::vector<u8> TimerParams(u32 count, u8 mode, u32 interval, const struct tm* at = nullptr) {
    std::vector<u8> p(24, 0);
    StoreBe32(p.data(), count);
    p[4] = mode;
    StoreBe32(p.data() + 8, interval);
    if (at) {
        const int f[6] = {at->tm_year + 1900, at->tm_mon + 1, at->tm_mday, at->tm_hour, at->tm_min, at->tm_sec};
        for (int i = 0; i < 6; i++) StoreBe16(p.data() + 12 + 2 * i, static_cast<u16>(f[i]));
    }
    return p;
}
}  // namespace

TEST(OspAgent, TimerTestModes) {
    ASSERT_NE(OspAgentStart(0), 0);
    const u32 never = MAKEIID(120, 9), rel = MAKEIID(120, 2), many = MAKEIID(120, 3), abs = MAKEIID(120, 4),
              killed = MAKEIID(120, 5);
    // Before any start the counters are those of start-up.
    EXPECT_EQ(Query(never, 7), (std::vector<u32>{0, 0}));
    // One relative timer, re-armed until three expirations.
    ASSERT_TRUE(StartTest(rel, 7));
    auto p = TimerParams(3, 1, 100);
    ASSERT_EQ(OspPost(rel, 18, p.data(), 24), 0);
    std::vector<u32> c;
    ASSERT_TRUE(WaitFor([&] { return (c = Query(rel, 7)).size() == 2 && c[1] != 0; }, 20000));
    EXPECT_EQ(c[0], 3u);
    EXPECT_GE(c[1], 3u * 100u - 5u);
    // Many timers of decreasing ids, all counted.
    ASSERT_TRUE(StartTest(many, 7));
    p = TimerParams(5, 3, 100);
    ASSERT_EQ(OspPost(many, 18, p.data(), 24), 0);
    ASSERT_TRUE(WaitFor([&] { return (c = Query(many, 7)).size() == 2 && c[1] != 0; }, 20000));
    EXPECT_EQ(c[0], 5u);
    // An absolute timer two seconds ahead.
    ASSERT_TRUE(StartTest(abs, 7));
    time_t t = time(nullptr) + 2;
    struct tm at;
    localtime_r(&t, &at);
    p = TimerParams(1, 0, 100, &at);
    ASSERT_EQ(OspPost(abs, 18, p.data(), 24), 0);
    ASSERT_TRUE(WaitFor([&] { return (c = Query(abs, 7)).size() == 2 && c[0] == 1; }, 20000));
    EXPECT_GE(c[1], 900u);
    // Set and killed at half the interval: never fires.
    ASSERT_TRUE(StartTest(killed, 7));
    p = TimerParams(2, 2, 2000);
    ASSERT_EQ(OspPost(killed, 18, p.data(), 24), 0);
    ASSERT_EQ(Query(killed, 7).size(), 2u);  // answered once the sets and kills are done
    OspTaskDelay(2500);
    EXPECT_EQ(Query(killed, 7), (std::vector<u32>{0, 0}));
}

namespace {
size_t Occurrences(const std::string& path, const std::string& what) {
    std::ifstream f(path);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t n = 0;
    for (size_t pos = all.find(what); pos != std::string::npos; pos = all.find(what, pos + 1)) n++;
    return n;
}
// Log-test parameters: target, scope, lines; level to set, level of the lines; file size and count.
std::vector<u8> LogParams(u32 target, u32 scope, u32 lines, u8 level, u8 lineLevel) {
    std::vector<u8> p(24, 0);
    StoreBe32(p.data(), target);
    StoreBe32(p.data() + 4, scope);
    StoreBe32(p.data() + 8, lines);
    p[12] = level;
    p[13] = lineLevel;
    StoreBe32(p.data() + 16, 64);
    StoreBe32(p.data() + 20, 2);
    return p;
}
}  // namespace

TEST(OspAgent, LogTestWritesTheFileAtTheLevelsSet) {
    ASSERT_NE(OspAgentStart(0), 0);
    // The agent's file goes to the working folder: a folder of this test's own.
    char dir[] = "/tmp/osp_agent_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    const std::string file = std::string(dir) + "/log/OspAgent.log";
    const u32 ins = MAKEIID(121, 7);
    auto flushed = [&](const char* marker) {
        OspPrintf(0, 1, "%s\n", marker);
        return WaitFor([&] { return Occurrences(file, marker) == 1; });
    };
    ASSERT_TRUE(StartTest(ins, 9));
    // Global levels, lines at the level set: five lines in the file.
    auto p = LogParams(0, 0, 5, 10, 10);
    ASSERT_EQ(OspPost(ins, 18, p.data(), 24), 0);
    ASSERT_TRUE(WaitFor([&] { return Occurrences(file, "Hello, world\n") == 5; }));
    EXPECT_EQ(Query(ins, 9), (std::vector<u32>{1, 1}));
    // Lines above the level set are not written.
    p = LogParams(0, 0, 4, 10, 11);
    ASSERT_EQ(OspPost(ins, 18, p.data(), 24), 0);
    ASSERT_EQ(Query(ins, 9).size(), 2u);
    ASSERT_TRUE(flushed("after-filtered"));
    EXPECT_EQ(Occurrences(file, "Hello, world\n"), 5u);
    // The application's levels and the instance log.
    p = LogParams(0, 1, 3, 10, 10);
    ASSERT_EQ(OspPost(ins, 18, p.data(), 24), 0);
    ASSERT_EQ(Query(ins, 9).size(), 2u);
    ASSERT_TRUE(flushed("after-instance-log"));
    EXPECT_EQ(Occurrences(file, "Hello, world\n"), 8u);
    // Back to the start-up levels for whatever runs next in this process.
    OspCloseLogFile();
    OspSetLogLevel(0, 20, 20);
    OspSetLogLevel(121, 0, 0);
    ASSERT_EQ(chdir(old), 0);
    std::string cmd = "rm -rf " + std::string(dir);
    EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST(OspAgent, LosingTheControllersNodeEndsTheTest) {
    ASSERT_NE(OspAgentStart(0), 0);
    auto busy = [] { return InState(120, 8, "svrInst8", 1); };
    // A controller on a node starts a message test on the server's instance 8.
    RawPeer controller;
    u32 node = controller.Connect();
    ASSERT_NE(node, 0u);
    std::vector<u8> start = WireHeader(0, 0, MAKEIID(120, 8), 0, MSG_TYPE_ASYNC, 16, 4, 0), kind = WordBytes(8);
    start.insert(start.end(), kind.begin(), kind.end());
    controller.Write(start);
    ASSERT_TRUE(WaitFor(busy));
    // Its node goes: the instance is idle again.
    controller.Close();
    EXPECT_TRUE(WaitFor([&] { return !busy(); }));
}
