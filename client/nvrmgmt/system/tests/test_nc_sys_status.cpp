// The status window against a standalone nvrsim of version 12835: the first display, the
// refresh every two seconds of the test clock, the P2P registration and the QR code drawn
// from the NVR's bitmap.
#include <gtest/gtest.h>

#include "client/core/nc_nvr_data.h"
#include "client/nvrmgmt/system/nc_sys_status.h"
#include "client/nvrmgmt/system/nvr_show_pic_ctrl.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// Version 12835 is past 12826 and 12831 but below 12839, so the tests see the raw version text at
// first and the single QR code of ver1.
corvane_test::TNvrSimEnvOptions SimOptions() {
    corvane_test::TNvrSimEnvOptions o;
    o.args = {"--nvr-version", "12835"};
    return o;
}

// googletest owns the environment and deletes it; the variable is there so that the registration
// runs before the tests start.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv(SimOptions()));

class SysStatusSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        // The values are set before the window exists, because its first status read happens
        // during Create.
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("status 23 41 67 NVR50.12.10.3"), "ok");
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        TNcSysStatusEnv env;
        // The hooks hold a plain pointer to the NVR data, so nvr has to outlive the window.
        CNcNvrData* n = nvr.get();
        env.manager = [n]() { return n->GetManagerDisp(); };
        env.lib = [n]() { return n->GetLibData(); };
        env.modelName = [](uint32_t) { return std::string("CVR-8"); };
        env.closed = [this] { closed = true; };
        wnd = new CNcSysStatus(std::move(env), uint8_t(ins));
        h = wnd->Create(nullptr, "NVRSysStatusWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    // The window goes first, since its OnDestroy still unregisters from the manager that nvr
    // holds. The object is deleted here only if the closed hook never ran, as when Create fails.
    void TearDown() override {
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        if (!closed) delete wnd;
        nvr.reset();
        CNvrSimClientTest::TearDown();
        corvane_test::CNvrSimEnv::Get()->Control("reset");
    }
    // This counts the simulator's whole log, including the read made by Create, so tests compare
    // it with a count taken earlier.
    size_t StatusRequests() {
        size_t n = 0;
        for (const auto& r : corvane_test::CNvrSimEnv::Get()->Requests()) n += r.wEvent == NC_NVR_GET_STATUS_REQ;
        return n;
    }

    std::unique_ptr<CNcNvrData> nvr;
    CNcSysStatus* wnd = nullptr;
    HWND h = nullptr;
    bool closed = false;
};

TEST_F(SysStatusSim, TheStatusRefreshesEveryTwoSecondsAndTheQrCodeShows) {
    EXPECT_EQ(ua::GetText(h, "CPUEdit"), "23");
    EXPECT_EQ(ua::GetText(h, "RAMEdit"), "41");
    EXPECT_EQ(ua::GetText(h, "HardwareUsedEdit"), "67");
    EXPECT_EQ(ua::GetText(h, "ConnectInternetEdit"), LangStr(38151));
    EXPECT_EQ(ua::GetText(h, "SysVersionEdit"), "NVR50.12.10.3") << "the first display of a 12835 NVR";
    EXPECT_EQ(ua::GetText(h, "SerialNumberEdit"), "SN20261231");
    EXPECT_EQ(ua::GetText(h, "HardwareVersionEdit"), "HW-2.1");
    EXPECT_EQ(ua::GetText(h, "DevVersionEdit"), "CVR-8");
    EXPECT_EQ(ua::GetText(h, "EditICEState"), LangStr(28077));
    EXPECT_EQ(ua::GetText(h, "EditRegisterICEID"), "CVD-0001-NVR");
    auto* qr = dynamic_cast<CNvrShowPicCtrlUI*>(ua::FindControl(h, "QBCodeBMP"));
    ASSERT_NE(qr, nullptr);
    ASSERT_NE(qr->Picture(), nullptr) << "the QR code is not drawn";
    EXPECT_EQ(qr->Picture()->nX, 29);
    EXPECT_TRUE(ua::IsVisible(h, "ver1"));
    EXPECT_FALSE(ua::IsVisible(h, "ver2"));

    // Nothing before two seconds; one refresh at two, another at four.
    const size_t first = StatusRequests();
    // The clock stands at 1900 ms here, short of the first tick. The next 150 make 2050, just past
    // it, and 2000 more make 4050, past the second.
    ua::AdvanceClock(1900);
    ua::PumpMessages();
    EXPECT_EQ(wnd->Refreshes(), 0u);
    ua::AdvanceClock(150);
    ASSERT_TRUE(PumpUntil([&] { return wnd->Refreshes() == 1; }));
    // The CPU figure goes 23, 24, 25, one up with each read, so the text proves which answer is on
    // show.
    EXPECT_EQ(ua::GetText(h, "CPUEdit"), "24");
    EXPECT_NE(ua::GetText(h, "SysVersionEdit"), "NVR50.12.10.3") << "the refresh shows the release label";
    ua::AdvanceClock(2000);
    ASSERT_TRUE(PumpUntil([&] { return wnd->Refreshes() == 2; }));
    EXPECT_EQ(ua::GetText(h, "CPUEdit"), "25");
    // The first count already held the opening read, so just the two refreshes are added.
    EXPECT_EQ(StatusRequests(), first + 2);
}

TEST_F(SysStatusSim, AFailedRefreshSkipsThreeTicks) {
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_GET_STATUS_REQ) + " nack 7 1"),
              "ok");
    const size_t first = StatusRequests();
    ua::AdvanceClock(2050);
    // The simulator logs the request before the client has handled the refusal, so the count alone
    // would be too early; StatusValid turning false shows that the back-off has begun.
    ASSERT_TRUE(PumpUntil([&] { return StatusRequests() == first + 1 && !wnd->StatusValid(); }));
    // The failed read was at 2050 ms. These ticks come at 4050, 6050 and 8050 and send nothing;
    // the one at 10050 below reads again.
    for (int tick = 0; tick < 3; tick++) {
        ua::AdvanceClock(2000);
        ua::PumpMessages();
    }
    EXPECT_EQ(StatusRequests(), first + 1) << "three ticks are skipped";
    ua::AdvanceClock(2000);
    ASSERT_TRUE(PumpUntil([&] { return wnd->Refreshes() == 1; }));
    EXPECT_TRUE(wnd->StatusValid());
}

TEST_F(SysStatusSim, TheWindowClosesWhenItsNvrGoesAway) {
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_GET_STATUS_REQ) + " drop 1"),
              "ok");
    ua::AdvanceClock(2050);
    ASSERT_TRUE(PumpUntil([&] {
        // The test clock moves only when told to, so each poll advances it by 100 ms to let any
        // timer still needed for the close run out.
        ua::AdvanceClock(100);
        return closed;
    })) << "the window stays after its NVR's connection dropped";
    // The handle is dead by now; clearing it keeps TearDown from using it.
    h = nullptr;
}

}  // namespace
