// The 4G page of an NVR older than the extended APN block: it reads and writes the 135-byte
// form, and the restart and verify values of the extended form never go out.
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_4g.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "nvrlink/core/nvr_events.h"

namespace {

using namespace sysmgr_test;

// Group T at 12835: the page is there, the APN block is short.
const auto* g_env = ::testing::AddGlobalTestEnvironment(
    new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12835", "--type-code", "190"}}));

class SysMgr4gShort : public SysMgrNvrsim {};

TEST_F(SysMgr4gShort, TheApnBlockIsReadAndWrittenIn135Bytes) {
    ShowPage("4gfunc", 900, 720);
    ASSERT_TRUE(ua::Click(h, "4gConfigOption"));
    ua::PumpMessages();
    // nvrsim's own block: data on, the APN settings in use, APN "cmnet".
    EXPECT_EQ(ua::GetText(h, "ConfigAPNEdit"), "cmnet");
    EXPECT_TRUE(ua::IsSelected(h, "EnableDefaultAPNCheckBtn"));
    // The verify type alone is kept only by the extended form: no change to send.
    Pick("VerifyTypeCombo", 2);
    size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SentSince(mark, NC_NVR_WWAN_SET_CONFIG_REQ).empty());

    Retype("ConfigAPNEdit", "3gnet");
    Retype("ConfigPhoneEdit", "*99***1#");
    mark = env->Requests().size();
    Save();
    std::vector<uint8_t> want = {1, 0, 135, 0};
    want.resize(4 + 135, 0);
    want[4 + 4] = 1;
    std::memcpy(&want[4 + 5], "*99***1#", 8);
    std::memcpy(&want[4 + 22], "3gnet", 5);
    const auto sets = SentSince(mark, NC_NVR_WWAN_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(Hex(sets[0].body), Hex(want));
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
}

}  // namespace
