// Reliable channels between two processes through the signalling server and turnserver.
#include <openssl/evp.h>

#include <random>

#include "nvrlink/p2p/tests/p2p_fixture.h"

namespace {

std::string Sha256Hex(const std::vector<unsigned char>& data) {
    unsigned char d[32];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), d, &n, EVP_sha256(), nullptr);
    char hex[65] = {0};
    // Each pass writes two digits and a terminator that the next pass overwrites. The last one, i
    // = 31, fills hex[62] to hex[64], exactly the end of the 65 bytes.
    for (int i = 0; i < 32; i++) snprintf(hex + 2 * i, 3, "%02x", d[i]);
    return hex;
}

// The lambda moves p and len themselves, so a retry after a 0 return resumes at the first unsent
// byte. A negative return also ends the wait, so the final len == 0 check, evaluated after it,
// tells success from failure.
bool SendAll(int ch, const unsigned char* p, size_t len) {
    return corvane_test::WaitUntil(
               [&] {
                   while (len > 0) {
                       int n = P2PChannelSend(ch, p, (int)std::min<size_t>(len, 65536));
                       if (n < 0) return true;
                       if (n == 0) return false;
                       p += n;
                       len -= (size_t)n;
                   }
                   return true;
               },
               60000, 1) &&
           len == 0;
}

}  // namespace

TEST_F(P2PPeers, OneMebibyteOverAReliableChannelArrivesWhole) {
    uint16_t sinkPort = 9000;
    StartAll({"--sink-port", std::to_string(sinkPort)});
    int ch = ConnectTo(sinkPort);
    ASSERT_GE(ch, 0);
    EXPECT_EQ(P2PChannelState(ch), 5);

    std::vector<unsigned char> data(1 << 20);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (auto& b : data) b = (unsigned char)rng();
    // Big-endian length of the payload that follows: 0x00100000 is 1048576, the same as 1 << 20.
    // Change both together.
    unsigned char head[4] = {0, 0x10, 0, 0};
    ASSERT_TRUE(SendAll(ch, head, 4));
    ASSERT_TRUE(SendAll(ch, data.data(), data.size()));
    std::string reply;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            char buf[64];
            // Asks only for what is missing from the 64 hex digits: with 40 received, at most 24
            // more, so reply cannot outgrow buf's size.
            int n = P2PChannelRecv(ch, buf, (int)(64 - reply.size()));
            if (n > 0) reply.append(buf, (size_t)n);
            return reply.size() == 64 || n < 0;
        },
        60000, 2));
    EXPECT_EQ(reply, Sha256Hex(data));
    EXPECT_EQ(P2PChannelDestroy(ch), 0);
    EXPECT_EQ(P2PChannelRecv(ch, reply.data(), 1), -1);
    // The negotiation was reported to the server.
    EXPECT_TRUE(
        corvane_test::WaitUntil([&] { return sim.Reports().find("[NAT]</report>") != std::string::npos; }, 30000))
        << sim.Reports();
}

TEST_F(P2PPeers, ConnectToAnIdThatIsNotOnlineFails) {
    StartAll({});
    int ch = P2PChannelCreate(1);
    ASSERT_GE(ch, 0);
    TP2PConnectDesc d{};
    snprintf(d.achRemoteId, sizeof(d.achRemoteId), "nobody");
    snprintf(d.achPassword, sizeof(d.achPassword), "x:y");
    d.wServicePort = 9000;
    EXPECT_EQ(P2PChannelConnect(ch, &d), -1);
    // Wrong password of the right account: the online check does not pass either.
    snprintf(d.achRemoteId, sizeof(d.achRemoteId), "%s", kNvrAccount);
    // The password is still "x:y" here, since only the id was replaced.
    EXPECT_EQ(P2PChannelConnect(ch, &d), -1);
    EXPECT_EQ(P2PChannelConnect(ch, nullptr), -1005);
    EXPECT_EQ(P2PChannelDestroy(ch), 0);
}
