// The channel record-mode map: two bits a channel number, the lowest number of a byte in
// its highest bits, every channel not written left at 3.
#include <gtest/gtest.h>

#include <array>

#include "client/nvrmgmt/channels/rec_status_set.h"

namespace {

TEST(RecModeMap, EachChannelNumberTakesItsTwoBitsAndTheRestStayThree) {
    const struct {
        int channel;
        uint8_t mode;
        size_t byte;
        uint8_t value;
    } cases[] = {
        {0, 0, 0, 0x3F}, {1, 1, 0, 0xDF}, {3, 2, 0, 0xFE}, {100, 0, 25, 0x3F}, {127, 1, 31, 0xFD},
    };
    for (const auto& c : cases) {
        std::array<uint8_t, kRecModeMapLen> map;
        map.fill(0xFF);
        SetRecModeOfChannel(&map, c.channel, c.mode);
        for (size_t i = 0; i < map.size(); ++i)
            EXPECT_EQ(map[i], i == c.byte ? c.value : 0xFF) << "channel " << c.channel << " byte " << i;
    }
    std::array<uint8_t, kRecModeMapLen> map;
    map.fill(0xFF);
    for (int beyond : {128, 200, -1}) SetRecModeOfChannel(&map, beyond, 0);
    for (uint8_t b : map) EXPECT_EQ(b, 0xFF);
}

}  // namespace
