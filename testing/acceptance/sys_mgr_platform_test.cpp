// The platform access page from the device tree: the operator switches the access on, gives
// the platform by domain name, types an 18-character ID in its short form and saves,
// declining the restart. Block 1 reaches the NVR once, byte for byte as written by hand, with
// the ID in its 32-character form; the extension word follows with the short form marked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "nvrlink/core/nvr_events.h"
#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/sys_mgr_open.h"
#include "testing/support/sim_request_log_reader.h"

namespace acceptance {
namespace {

// In the dialog centred over the main window: the page list's platform entry (the
// thirteenth row for this NVR), the page area and the page's controls, the save button.
inline constexpr int kPlatformOptionX = 680, kPlatformOptionY = 632;
inline const TRect kQuestionArea{760, 440, 400, 200};
inline constexpr int kSwitchX = 792, kSwitchY = 277;
inline constexpr int kDomainRadioX = 908, kDomainRadioY = 389;
inline constexpr int kDomainEditX = 1070, kDomainEditY = 391;
inline constexpr int kShortFormX = 908, kShortFormY = 445;
inline constexpr int kIdEditX = 1020, kIdEditY = 419;
inline constexpr int kSaveX = 1070, kSaveY = 840;

TEST(SystemManagement, ThePlatformPageWritesTheIdInItsLongForm) {
    corvane_test::CTempDir dir("acc_sysmgr_platform");
    const std::string log = dir.File("requests.log");
    CDeskSession s;
    ASSERT_TRUE(StartInSystemManagement(s, SettingsSim(log, {"--nvr-version", "12840", "--type-code", "190"})));

    ASSERT_TRUE(OpenSettingsPage(s, kPlatformOptionX, kPlatformOptionY, "the platform page"));
    s.Keep("sys_mgr_platform_page");
    s.Screen().Click(kSwitchX, kSwitchY);
    s.Screen().Click(kDomainRadioX, kDomainRadioY);
    s.Screen().Click(kDomainEditX, kDomainEditY);
    s.Screen().Type("cms.example.test");
    s.Screen().Click(kShortFormX, kShortFormY);
    s.Screen().Click(kIdEditX, kIdEditY);
    s.Screen().Type("340200123456789012");
    s.Keep("sys_mgr_platform_typed");

    const size_t before = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size();
    const TShot typed = s.Screen().Shot();
    s.Screen().Click(kSaveX, kSaveY);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ).size() > before; }, 30000, 50))
        << "block 1 did not reach the NVR";
    // The ID asks for a restart: declined.
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(typed, kQuestionArea) > 0.05; }, 30000, 20));
    s.Keep("sys_mgr_platform_restart");
    s.Screen().Key("Escape");

    // Block 1: NVR number 1 as the NVR had it, port 0, address 0, domain-name mode, the
    // domain, the ID as six characters, twelve zeros, twelve characters and two zeros,
    // platform type 0, the switch on.
    std::vector<uint8_t> block(352, 0);
    block[0] = 1;
    block[19] = 1;
    std::memcpy(&block[20], "cms.example.test", 16);
    std::memcpy(&block[275], "34020000000000000012345678901200", 32);
    block[349] = 1;
    const auto sets = corvane_test::SimRequestsOf(log, NC_NVR_SET_CONFIG_REQ);
    ASSERT_EQ(sets.size(), before + 1) << "block 1 was written more than once";
    ASSERT_GE(sets.back().body.size(), block.size());
    EXPECT_EQ(sets.back().body[0], 1);
    EXPECT_EQ(std::vector<uint8_t>(sets.back().body.end() - 352, sets.back().body.end()), block);
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] { return !corvane_test::SimRequestsOf(log, NC_NVR40_SET_CMSI_EXTPARMA_REQ).empty(); }, 30000, 50))
        << "the extension word was not written";
    EXPECT_EQ(corvane_test::SimRequestsOf(log, NC_NVR40_SET_CMSI_EXTPARMA_REQ).back().body,
              (std::vector<uint8_t>{0, 0, 1, 0}));
    EXPECT_TRUE(corvane_test::SimRequestsOf(log, NC_NVR_REBOOT_NTY).empty())
        << "the NVR was restarted though the operator declined";
}

// The platform type the NVR's login answer locks: its flag byte 0 or 1 leaves the type list
// to the operator, 3 holds it (the list stays shut when clicked). The operator switches the
// access on first, which is what enables the list.
TEST(SystemManagement, TheLoginAnswersLockByteHoldsThePlatformType) {
    constexpr int kTypeListX = 988, kTypeListY = 305;
    const std::string items = DeskItems();
    const struct {
        const char* flag;
        bool opens;
    } cases[] = {{"1", true}, {"3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("lock byte ") + c.flag);
        TSimSpec sim;
        sim.args = {"--items", items, "--nvr-version", "12840", "--type-code", "190", "--login-flag", c.flag};
        CDeskSession s;
        ASSERT_TRUE(StartInSystemManagement(s, sim));
        ASSERT_TRUE(OpenSettingsPage(s, kPlatformOptionX, kPlatformOptionY, "the platform page"));
        s.Screen().Click(kSwitchX, kSwitchY);
        const std::vector<TWindow> before = s.Screen().Windows();
        auto opened = [&] {
            for (const TWindow& w : s.Screen().Windows()) {
                bool known = false;
                for (const TWindow& b : before) known = known || b.id == w.id;
                if (!known) return true;
            }
            return false;
        };
        s.Screen().Click(kTypeListX, kTypeListY);
        if (c.opens) {
            EXPECT_TRUE(corvane_test::WaitUntil(opened, 30000, 50)) << "the type list does not open";
            s.Keep("sys_mgr_platform_type_open");
        } else {
            // The same click opens the list within moments when it is enabled (the case
            // above); a shut list is given the time a loaded machine needs to open one.
            EXPECT_FALSE(corvane_test::WaitUntil(opened, 5000, 50)) << "the locked type list opens";
            s.Keep("sys_mgr_platform_type_locked");
        }
    }
}

}  // namespace
}  // namespace acceptance
