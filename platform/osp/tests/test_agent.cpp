// The test agent: start, the synchronous start reply, a message test between the two
// agents over a node, and the query of its counters.
#include <arpa/inet.h>

#include <cstring>

#include "platform/osp/tests/osp_test_support.h"

using namespace osptest;

namespace {
std::vector<u8> Be32(u32 v) {
    v = htonl(v);
    std::vector<u8> b(4);
    memcpy(b.data(), &v, 4);
    return b;
}
void Put32(u8* p, u32 v) {
    v = htonl(v);
    memcpy(p, &v, 4);
}
void Put16(u8* p, u16 v) {
    v = htons(v);
    memcpy(p, &v, 2);
}
}  // namespace

TEST(OspAgent, StartReplyAndMessageTest) {
    u16 port = OspAgentStart(0);
    ASSERT_NE(port, 0);
    // Start a message test on the server's instance 1.
    u8 reply[64] = {};
    u16 len = 0;
    auto kind = Be32(8);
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
    Put32(params + 4, MAKEIID(121, 1));
    Put32(params + 32, 1);
    u32 lo = htonl(INADDR_LOOPBACK);
    memcpy(params + 36, &lo, 4);
    Put16(params + 40, port);
    Put32(params + 44, 3);    // bursts
    Put16(params + 48, 300);  // pause
    Put16(params + 50, 10);   // messages per burst
    Put16(params + 52, 10);   // smallest
    Put16(params + 54, 40);   // largest
    Put32(params + 56, 1);    // check lengths
    Put32(params + 60, 1);    // check contents
    Put16(params + 64, 100);  // reference length
    EXPECT_EQ(OspPost(MAKEIID(120, 1), 18, params, 67), 0);  // wrong size: ignored
    ASSERT_EQ(OspPost(MAKEIID(120, 1), 18, params, 68), 0);
    // After the last burst the agent ends the test and drops its node, so echoes of the
    // last burst may be lost; those of the earlier bursts arrive during the pauses.
    u32 counters[11] = {};
    ASSERT_TRUE(WaitFor([&] {
        OspSend(MAKEIID(120, 1), 19, kind.data(), 4, 0, 0, 0, counters, sizeof counters, &len, 5000);
        return counters[0] == 3 && counters[6] >= 20;
    }));
    EXPECT_EQ(len, 44);
    EXPECT_EQ(counters[1], 30u);  // attempted
    EXPECT_EQ(counters[2], 30u);  // sent
    EXPECT_LE(counters[6], 30u);  // echoes
    EXPECT_EQ(counters[7], 0u);   // length mismatches
    EXPECT_EQ(counters[8], 0u);   // content mismatches
}
