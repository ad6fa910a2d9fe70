// The network test's records: the request as it travels, the probe lines, the bounds of the
// probe count and time-out, and the host-address check.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "client/nvrmgmt/nettest/nvr_ping_records.h"

namespace {

TEST(PingRecords, RequestLinesBoundsAndAddresses) {
    TPingDecetReq q;
    q.target = inet_addr("10.0.0.1");
    q.timeout = 3;
    q.count = 254;
    EXPECT_EQ(q.Bytes(), (std::vector<uint8_t>{10, 0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 254}));

    const auto text = [](CTextNo n) -> std::string {
        switch (n.Number()) {
            case 38091: return "time=%s";
            case 38092: return "Reply: ";
            case 38093: return "lost";
            case 38094: return "Timed out.";
            case 38095: return "ok";
            default: return "";
        }
    };
    const uint8_t reply[16] = {0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 64, 0, 0, 0};
    EXPECT_EQ(ProbeLine(3, ParsePingResult(reply, 16), text), "3. Reply: TTL=64, time=7ms, ok");
    const uint8_t bad[16] = {1, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 60, 0, 0, 0};
    EXPECT_EQ(ProbeLine(4, ParsePingResult(bad, 16), text), "4. Reply: TTL=60, time=9ms, lost");
    EXPECT_EQ(ProbeLine(5, ParsePingResult(reply, 15), text), "5. Timed out.") << "a short record is no reply";

    struct Case {
        const char* text;
        uint32_t want;
    } cases[] = {{"0", 1}, {"", 1}, {"x", 1}, {"4", 4}, {"254", 254}, {"255", 254}, {"99999", 254}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ClampPingValue(c.text), c.want);
    }
    EXPECT_TRUE(IsHostAddress(inet_addr("10.0.0.1")));
    EXPECT_TRUE(IsHostAddress(inet_addr("223.1.1.254")));
    for (const char* a : {"0.1.1.1", "224.0.0.1", "10.0.0.0", "10.0.0.255"}) {
        SCOPED_TRACE(a);
        EXPECT_FALSE(IsHostAddress(inet_addr(a)));
    }
}

}  // namespace
