// The video output page of an NVR of the larger families (type 95) against nvrsim: a refused
// main-screen mode is explained with the NVR's text only for the refusal those models give.
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_vid_output_fixture.h"

namespace {

using namespace sysmgr_test;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = {"--type-code", "95"}}));

TEST_F(VidOutputNvrsim, OnlyTheMainModeRefusalIsExplained) {
    const struct {
        uint16_t code;
        const char* tip;
    } cases[] = {{50005, "refused 50005"}, {42101, ""}};
    for (const auto& c : cases) {
        const std::string tip = RefusedMainModeTip(c.code);
        if (*c.tip)
            EXPECT_NE(tip.find(c.tip), std::string::npos) << c.code << ": " << tip;
        else
            EXPECT_EQ(tip, "") << c.code;
    }
}

}  // namespace
