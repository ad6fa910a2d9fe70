// The control channel's commands on the simulator of this process: what each sets, and the
// answers to bad lines.
#include <gtest/gtest.h>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/sim_control.h"

namespace {

TEST(SimControl, CommandsAnswerOkOrAReason) {
    nvrsim::CNvrSim sim;
    int resets = 0;
    const auto reset = [&] { resets++; };
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"notify 14001 00ff", "ok 0"},  // no session logged in
        {"notify 14001 -", "ok 0"},
        {"notify 14001 0f0", "error usage: notify EVENT HEX"},
        {"notify x 00", "error usage: notify EVENT HEX"},
        {"fault 14300 nack 42", "ok"},
        {"fault 14300 nack 42 2", "ok"},
        {"fault 14300 nack", "error usage: fault EVENT nack VALUE [TIMES]"},
        {"fault 14300 nack 70000", "error cause above 65535"},
        {"fault 14300 silent", "ok"},
        {"fault 14300 silent 0", "error usage: fault EVENT silent [TIMES]"},
        {"fault 14300 delay 1500", "ok"},
        {"fault 14300 drop 1", "ok"},
        {"fault 14300 explode", "error unknown fault 'explode' (nack, silent, delay, drop)"},
        {"clear 14300", "ok"},
        {"clear all", "ok"},
        {"clear", "error usage: clear EVENT|all"},
        {"item 13 00112233445566778899aabbccddeeff", "ok"},
        {"item 32 00", "error items of type 32 and 49 have sub-items"},
        {"item 300 00", "error usage: item TYPE HEX"},
        {"records 3:1700000000:30", "ok"},
        {"records none", "ok"},
        {"records 0:1", "error usage: records COUNT:START[:SECONDS]|none"},
        {"capture", "error usage: capture FILE [FILE]..."},
        {"capture /tmp/a.jpg", "error no share folder (--share DIR)"},
        {"reset", "ok"},
        {"reset now", "error usage: reset"},
        {"", "error empty command"},
        {"reboot", "error unknown command 'reboot'"},
    };
    for (const auto& c : cases) EXPECT_EQ(nvrsim::RunSimControl(sim, c.line, reset), c.answer) << c.line;
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(nvrsim::SimItem(13), (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                                                         0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}));
    nvrsim::ResetSimItems();
    EXPECT_EQ(nvrsim::SimItem(50).size(), 1u);  // the disk sleep switch
}

}  // namespace
