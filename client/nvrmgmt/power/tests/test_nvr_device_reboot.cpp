// The reboot confirmation of a front-end device against a standalone nvrsim: only the
// password of the logged-in NVR user sends the reboot command, then the window waits and
// closes by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/nvrmgmt/power/nvr_device_reboot.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

class DeviceRebootTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        // The simulator is reset before the base class sets up its client, so the test starts from
        // a known state.
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("reset"), "ok");
        CNvrSimClientTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        // The count is static and would carry over: wrong passwords from an earlier test would
        // bring the lockout too early.
        TSysAdminFailures::s_nCount = 1;
    }
    void TearDown() override {
        // The window goes first, because its callbacks reach into the client that the base
        // TearDown takes down.
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        CNvrSimClientTest::TearDown();
    }
    void Open(uint8_t devId) {
        TDeviceRebootEnv env;
        const uint16_t i = ins;
        // The closures look their objects up again on each call, so they hold no library or
        // dispatcher pointer that could outlive the connection.
        env.lib = [this]() { return Cfg() ? Cfg()->m_pcLibData : nullptr; };
        env.manager = [i]() { return NcLibGetManagerDisp(i); };
        env.pu = [i]() -> IPUDisp* {
            IManagerDisp* m = NcLibGetManagerDisp(i);
            return m ? m->GetPUDisp() : nullptr;
        };
        env.closed = [this](CNvrDeviceReboot*) { closed = true; };
        wnd = new CNvrDeviceReboot(uint8_t(ins), devId, std::move(env));
        h = wnd->Create(nullptr, "NVRDeviceRebootWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
    }
    // Relies on an empty password field, which OnReboot leaves behind after each try.
    void Reboot(const std::string& password) {
        ASSERT_TRUE(ua::Click(h, "Password"));
        ua::TypeText(password);
        ASSERT_TRUE(ua::Click(h, "RebootBtn"));
        ua::PumpMessages();
    }
    std::vector<corvane_test::TLoggedRequest> Sent() {
        std::vector<corvane_test::TLoggedRequest> out;
        // Other requests in the log are left out, so they do not disturb the counts.
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests())
            if (r.wEvent == NC_NVR_DVS_REBOOT_CMD) out.push_back(r);
        return out;
    }
    // A control that is not found counts as not enabled.
    bool Enabled(const char* name) {
        CControlUI* c = ua::FindControl(h, name);
        return c && c->IsEnabled();
    }

    CNvrDeviceReboot* wnd = nullptr;
    HWND h = nullptr;
    bool closed = false;
};

TEST_F(DeviceRebootTest, OnlyTheLoginPasswordRebootsTheDeviceThenTheWindowWaitsAndCloses) {
    Open(3);
    EXPECT_EQ(ua::GetText(h, "UserName"), "admin");
    EXPECT_EQ(ua::GetText(h, "RebootDevice"), "Dock");
    const size_t before = Sent().size();
    // A different case, a character short, a character more: each only shows the tip.
    for (const char* wrong : {"ADMIN123", "admin12", "admin1234"}) {
        Reboot(wrong);
        EXPECT_TRUE(ua::IsVisible(h, "ErrorTagLabel")) << wrong;
        EXPECT_EQ(ua::GetText(h, "Password"), "") << wrong;
        // 2100 ms passes kErrorTipMs, which is 2000, so the tip must be gone.
        ua::AdvanceClock(2100);
        ua::PumpMessages();
        EXPECT_FALSE(ua::IsVisible(h, "ErrorTagLabel")) << wrong;
        TSysAdminFailures::s_nCount = 1;  // the wait after a third one is the next test's
    }
    EXPECT_EQ(Sent().size(), before);

    Reboot("admin123");
    ASSERT_TRUE(PumpUntil([&] { return Sent().size() == before + 1; }));
    // The body is what DeviceRebootTarget builds for device 3.
    EXPECT_EQ(Sent().back().body, (std::vector<uint8_t>{3, 255, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(ua::IsVisible(h, "WaitLabel"));
    EXPECT_FALSE(Enabled("RebootBtn"));
    EXPECT_FALSE(Enabled("Password"));
    // Both ways out stay usable while the window waits.
    EXPECT_TRUE(Enabled("CloseBtn"));
    EXPECT_TRUE(Enabled("DeviceRebootClosebtn"));
    // Another NVR's connection loss leaves it waiting; twelve seconds close it.
    ::PostMessageA(h, WM_NCLIB_DISC_OSP_NTY, WPARAM(uint8_t(ins + 1)) << 16, 0);
    ua::PumpMessages();
    EXPECT_FALSE(closed);
    // 12100 ms passes kRebootEndMs (12000) but not kRebootHoldMs (18000), so it is the end timer
    // that closes the window.
    ua::AdvanceClock(12100);
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    // Waiting and closing must not send the command a second time.
    EXPECT_EQ(Sent().size(), before + 1);
}

TEST_F(DeviceRebootTest, TheThirdWrongPasswordInARowWaitsBeforeTheNextTry) {
    Open(1);
    const size_t before = Sent().size();
    Reboot("x1");
    Reboot("x2");
    // Two wrong passwords bring the count from 1 to 3 and still leave the button usable; the next
    // one meets the limit.
    EXPECT_TRUE(Enabled("RebootBtn"));
    Reboot("x3");
    EXPECT_TRUE(ua::IsVisible(h, "LockedWait"));
    EXPECT_FALSE(Enabled("RebootBtn"));
    // 10100 ms passes kLockoutMs (10000). The error tip starts only when the lockout ends and then
    // has its own 2000 ms, so it is still visible below.
    ua::AdvanceClock(10100);
    ua::PumpMessages();
    EXPECT_FALSE(ua::IsVisible(h, "LockedWait"));
    EXPECT_TRUE(Enabled("RebootBtn"));
    EXPECT_TRUE(ua::IsVisible(h, "ErrorTagLabel"));
    // None of the three tries may reach the NVR, and neither may the end of the lockout.
    EXPECT_EQ(Sent().size(), before);
}

}  // namespace
