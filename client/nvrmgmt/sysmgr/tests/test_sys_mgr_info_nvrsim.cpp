// The device information page against nvrsim at version 12820: chosen in the page list, it
// shows what the NVR's version block, hardware version and type code say, and the dialog's
// save, refresh and close buttons are hidden while it is in view.
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"

namespace {

using namespace sysmgr_test;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

void Put(std::vector<uint8_t>& b, size_t at, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) b[at + i] = uint8_t(text[i]);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

class SysMgrInfo : public SysMgrNvrsim {
protected:
    void SeedMore() override {
        // The version block in its 52-byte form: version text (16 bytes, no end mark), build
        // time, type code 9, serial number, production date and flow code.
        std::vector<uint8_t> b(52, 0);
        Put(b, 0, "NVR50.17.10.22GB");
        Put32(b, 16, 20230415);
        Put32(b, 20, 9);
        Put(b, 24, "SN0042-7731");
        Put32(b, 40, 20221130);
        Put(b, 44, "FC-31");
        ASSERT_EQ(env->Control("item 8 " + Hex(b)), "ok");
    }
};

TEST_F(SysMgrInfo, ThePageShowsTheNvrsRecordsAndHidesTheSaveButtons) {
    ASSERT_TRUE(ua::IsVisible(h, "sysinfomgrfunc"));
    CountPageWaits();
    ASSERT_TRUE(ua::Click(h, "sysinfomgrfunc"));
    ua::PumpMessages();
    WaitLoaded();
    ExpectNoPageWait();
    EXPECT_EQ(dlg->CurrentPage(), SYSMGR_SYSINFO);
    EXPECT_TRUE(ua::IsVisible(h, "sysinfoparam"));
    EXPECT_FALSE(ua::IsVisible(h, "baseparam"));
    const struct {
        const char* label;
        const char* text;
    } shown[] = {
        {"sysinfosoftwareversion", "V5.0 R7 (i) GB"},
        {"sysinfosoftwarebuildtime", "20230415"},
        {"sysinfodeviceproducedata", "20221130"},
        {"sysinfodeviceserial", "SN0042-7731"},
        {"sysinfoflowcode", "FC-31"},
        {"sysinfohardwareversion", "HW-2.1"},
        {"sysinfodevicetype", "NVR009-64CH"},
    };
    for (const auto& s : shown) EXPECT_EQ(ua::GetText(h, s.label), s.text) << s.label;
    EXPECT_TRUE(ua::IsVisible(h, "sysinfohorhardwareversion"));
    for (const char* button : {"sysmgrsave", "sysmgrrefresh", "sysmgrquit"}) EXPECT_FALSE(ua::IsVisible(h, button));

    // Nothing is asked or saved on leaving it, and the buttons come back.
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "basemgrfunc"));
    ua::PumpMessages();
    WaitLoaded();
    EXPECT_EQ(dlg->CurrentPage(), SYSMGR_BASE);
    EXPECT_TRUE(ua::IsVisible(h, "sysmgrsave"));
    EXPECT_TRUE(SetsSince(mark).empty());
}

TEST_F(SysMgrInfo, AFailedHardwareReadLeavesTheTypeUnshown) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_GET_HARDVER_REQ) + " nack 42101"), "ok");
    ASSERT_TRUE(ua::Click(h, "sysinfomgrfunc"));
    ua::PumpMessages();
    WaitLoaded();
    EXPECT_EQ(ua::GetText(h, "sysinfodeviceserial"), "SN0042-7731");  // the block was read
    EXPECT_EQ(ua::GetText(h, "sysinfohardwareversion"), "");
    EXPECT_EQ(ua::GetText(h, "sysinfodevicetype"), "");
}

// An NVR that reported its model text at login is named by it, not by the client's name of
// its type code.
class SysMgrInfoReportedModel : public SysMgrInfo {
protected:
    void SetUp() override {
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("nvr-info CVR-16-PRO:cvr16pro"), "ok");
        SysMgrInfo::SetUp();
    }
};

TEST_F(SysMgrInfoReportedModel, TheTypeLabelShowsTheReportedModel) {
    ASSERT_TRUE(ua::Click(h, "sysinfomgrfunc"));
    ua::PumpMessages();
    WaitLoaded();
    EXPECT_EQ(ua::GetText(h, "sysinfodeviceserial"), "SN0042-7731");
    EXPECT_EQ(ua::GetText(h, "sysinfodevicetype"), "CVR-16-PRO");
}

}  // namespace
