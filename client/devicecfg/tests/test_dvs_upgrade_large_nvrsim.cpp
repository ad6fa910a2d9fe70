// The firmware upgrade of front-end devices on a large NVR (type code 100, version 12839)
// against nvrsim: the NVR's FTP service is switched on for the dialog and the package goes to
// the service's own port; closing the dialog switches the service off again.
#include <gtest/gtest.h>

#include <vector>

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_upgrade_nvr_env.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.args = {"--nvr-version", "12839", "--type-code", "100"};
    return o;
}

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

// The values of configuration item 64 (one byte) sent so far.
std::vector<uint8_t> UpgradeSwitches() {
    std::vector<uint8_t> out;
    for (const auto& r :
         corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), NC_NVR_SET_CONFIG_REQ))
        if (r.body.size() == 4 && r.body[0] == 64 && r.body[1] == 1 && r.body[2] == 0) out.push_back(r.body[3]);
    return out;
}

class DvsUpgradeLargeNvr : public corvane_test::CNvrSimClientTest {};

TEST_F(DvsUpgradeLargeNvr, TheFtpServiceIsSwitchedOnAndItsPortUsed) {
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    auto nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
    auto* dlg = new CDvsUpgrade(DvsUpgradeEnvOf(nvr.get()), uint8_t(ins), 1);
    HWND h = dlg->Create(nullptr, "DvsUpgrade", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !UpgradeSwitches().empty(); })) << "the FTP service is not switched on";
    EXPECT_EQ(UpgradeSwitches(), std::vector<uint8_t>{2});
    EXPECT_EQ(dlg->UploadPort(), 2221);
    ASSERT_TRUE(ua::Click(h, "btnclose"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
    ASSERT_TRUE(PumpUntil([&] { return UpgradeSwitches().size() == 2; })) << "the FTP service stays on";
    EXPECT_EQ(UpgradeSwitches(), (std::vector<uint8_t>{2, 3}));
    delete dlg;
}

}  // namespace
