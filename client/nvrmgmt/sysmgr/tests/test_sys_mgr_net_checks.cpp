// The network page's address rules as tables: the kinds of address and mask, and the time
// server's text read as an address or a host name.
#include <gtest/gtest.h>

#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_net.h"

namespace {

uint32_t Ip(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

TEST(SysMgrNetChecks, AddressKinds) {
    const struct {
        uint32_t value;
        int kind;
        bool valid;
    } kCases[] = {
        {Ip(192, 168, 1, 20), 1, true},    {Ip(0, 0, 0, 0), 1, true},      {Ip(1, 0, 0, 1), 2, true},
        {Ip(223, 255, 255, 1), 1, true},   {Ip(224, 0, 0, 1), 1, false},   {Ip(0, 1, 2, 3), 1, false},
        {Ip(239, 1, 1, 1), 3, true},       {Ip(224, 0, 0, 0), 3, true},    {Ip(0, 0, 0, 0), 3, true},
        {Ip(192, 168, 1, 1), 3, false},    {Ip(240, 0, 0, 1), 3, false},   {Ip(255, 255, 255, 0), 5, true},
        {Ip(255, 255, 255, 255), 5, true}, {Ip(192, 0, 0, 0), 5, true},    {Ip(128, 0, 0, 0), 5, false},
        {Ip(0, 0, 0, 0), 5, false},        {Ip(255, 0, 255, 0), 5, false}, {Ip(255, 255, 254, 0), 5, true},
        {Ip(10, 0, 0, 1), 4, false},       {Ip(10, 0, 0, 1), 0, false},
    };
    for (const auto& c : kCases) {
        std::string message = "stale";
        EXPECT_EQ(sysmgr_net::CheckAddressKind(c.value, c.kind, "Network 1", 2, &message), c.valid)
            << std::hex << c.value << " kind " << c.kind;
        if (c.valid) {
            EXPECT_TRUE(message.empty());
        }
    }
}

TEST(SysMgrNetChecks, TimeServerAddressOrName) {
    const struct {
        const char* text;
        bool address;
        uint32_t value;
    } kCases[] = {
        {"10.1.1.1", true, Ip(10, 1, 1, 1)},
        {"", true, 0},
        {"0.0.0.0", true, 0},
        {"10.1.1.0", false, 0},  // the host-address check refuses a last octet of 0
        {"10.1.1.255", false, 0},
        {"1.2.3", false, 0},      // fewer than four parts
        {"1.2.3.4.5", false, 0},  // more than four
        {"01.2.3.4", false, 0},   // does not read back as its number
        {"pool.ntp.example", false, 0},
        {"a.b.c.d", false, 0},
        {"10..1.1", true, Ip(10, 0, 1, 1)},  // an empty part counts as 0
        {"230.1.1.1", false, 0},
        {"266.1.1.1", true, Ip(10, 1, 1, 1)},  // each part taken modulo 256
    };
    for (const auto& c : kCases) {
        uint32_t value = 12345;
        const bool address = sysmgr_net::ParseSntpAddress(c.text, &value);
        EXPECT_EQ(address, c.address) << c.text;
        if (address) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
