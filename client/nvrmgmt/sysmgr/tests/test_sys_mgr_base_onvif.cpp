// The base page's ONVIF switches against nvrsim as an NVR of version 12840 whose type takes
// 64-channel ONVIF: the switch loads from the NVR's ONVIF setting, a change goes out as that
// setting and restarts the NVR without a question while the other restart settings still
// ask, and a refused setting shows its text in the error balloon and is sent again by the
// next save.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"

namespace {

using namespace sysmgr_test;

constexpr int kVersion = 12840, kTypeWith64 = 131;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(
    {.args = {"--nvr-version", std::to_string(kVersion), "--type-code", std::to_string(kTypeWith64)}}));

class SysMgrOnvif : public SysMgrNvrsim {
protected:
    bool Checked(const char* name) {
        CControlUI* c = ua::FindControl(h, name);
        auto* box = c ? static_cast<CCheckButtonUI*>(c->GetInterface("CheckButton")) : nullptr;
        return box && box->GetCheck();
    }
    void SeedMore() override {
        // The other blocks the page reads at this version, as an NVR has them: zero but the
        // download speed x1, the buzzer on and the secondary-stream resolution D1.
        std::vector<uint8_t> net(971, 0), ext(16, 0);
        net[968] = 1;
        ext[11] = 2;
        for (const auto& item : std::vector<std::pair<int, std::vector<uint8_t>>>{{2, net},
                                                                                  {13, ext},
                                                                                  {53, std::vector<uint8_t>(17, 0)},
                                                                                  {54, std::vector<uint8_t>(1042, 0)},
                                                                                  {60, {1}}})
            ASSERT_EQ(env->Control("item " + std::to_string(item.first) + " " + Hex(item.second)), "ok");
    }
    // Saves and answers the restart question; returns its text ("" when none came).
    std::string SaveAnswering(const char* answer) {
        uikittest::CBoxAnswerer box(h, {answer});
        EXPECT_TRUE(ua::Click(h, "sysmgrsave"));
        ua::PumpMessages();
        return box.Text();
    }
};

TEST_F(SysMgrOnvif, TheSixtyFourChannelSwitchIsSentAndTheNvrRestartedUnasked) {
    EXPECT_TRUE(ua::IsVisible(h, "baseonvif64support"));
    EXPECT_FALSE(Checked("baseonvif64support"));         // byte 2 is 2: off
    EXPECT_FALSE(ua::IsVisible(h, "baseonvifsupport"));  // from version 12820 on
    EXPECT_TRUE(Checked("baseonvifsyntime"));
    EXPECT_EQ(ua::GetText(h, "baseminorstreamresolution"), "D1");

    ASSERT_TRUE(ua::Click(h, "baseonvif64support"));
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), "");  // no question: a No must not keep the NVR up
    ASSERT_TRUE(PumpUntil([&] { return !SentSince(mark, NC_NVR_REBOOT_CMD).empty(); }));
    const auto sent = SentSince(mark, NC_NVR_SET_ONVIF_WMS_STATUS_REQ);
    ASSERT_EQ(sent.size(), 1u);
    // Access on, byte 1 always 1, 64-channel ONVIF on (1), the spare byte as loaded.
    EXPECT_EQ(Hex(sent[0].body), "01010100");
    EXPECT_TRUE(SetsSince(mark).empty());
    EXPECT_EQ(SentSince(mark, NC_NVR_REBOOT_CMD).size(), 1u);
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
}

// The settings the NVR takes at its next restart still ask first: No keeps it running and
// shows the success balloon, Yes restarts it.
TEST_F(SysMgrOnvif, TheOtherRestartSettingsAskFirst) {
    const struct {
        const char* what;
        std::function<void()> change;
    } kCases[] = {
        {"cloud connection", [&] { ASSERT_TRUE(ua::Click(h, "baseconnectcloudserver")); }},
        {"secondary-stream resolution", [&] { Pick("baseminorstreamresolution", 0); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        c.change();
        const size_t mark = env->Requests().size();
        EXPECT_EQ(SaveAnswering("IDCANCEL"), LangStr(9356));
        ASSERT_TRUE(PumpUntil([&] { return ua::IsVisible(h, "Animate_success_tip"); }));
        EXPECT_EQ(SetsSince(mark).size(), 1u);
        EXPECT_TRUE(SentSince(mark, NC_NVR_SET_ONVIF_WMS_STATUS_REQ).empty());
        EXPECT_TRUE(SentSince(mark, NC_NVR_REBOOT_CMD).empty());
    }
    ASSERT_TRUE(ua::Click(h, "baseconnectcloudserver"));
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDOK"), LangStr(9356));
    ASSERT_TRUE(PumpUntil([&] { return !SentSince(mark, NC_NVR_REBOOT_CMD).empty(); }));
}

TEST_F(SysMgrOnvif, ARefusedSettingShowsItsTextAndIsSentAgain) {
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_SET_ONVIF_WMS_STATUS_REQ) + " nack 42101"), "ok");
    ASSERT_TRUE(ua::Click(h, "baseonvif64support"));
    size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDOK"), "");  // nothing changed on the NVR: no question
    ASSERT_TRUE(PumpUntil([&] { return ua::IsVisible(h, "Animate_tip"); }));
    EXPECT_NE(ua::GetText(h, "Animate_tip").find("refused 42101"), std::string::npos);
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_TRUE(SentSince(mark, NC_NVR_REBOOT_CMD).empty());

    ASSERT_EQ(env->Control("clear all"), "ok");
    mark = env->Requests().size();
    SaveAnswering("IDCANCEL");
    ASSERT_TRUE(PumpUntil([&] { return SentSince(mark, NC_NVR_SET_ONVIF_WMS_STATUS_REQ).size() == 1; }));
}

}  // namespace
