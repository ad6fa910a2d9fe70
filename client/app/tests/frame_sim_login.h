// The headless main window logged in to the in-process simulated NVR the test started: the
// window's start-up tick logs the default user in with that NVR in its list, and the NVR is
// returned once its login is through.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_local_data_center.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "testing/support/test_support.h"

namespace frametest {

// The logged-in NVR, or nullptr (with the failed check) when the login does not go through.
// With `socksPort` set the NVR is reached through the SOCKS5 proxy on that loopback port.
inline CNcNvrData* LogInToSimNvr(CMainFrame* f, uint16_t simPort, uint16_t socksPort = 0) {
    EXPECT_NE(simPort, 0);
    if (!simPort || !f->PostInitWindow()) return nullptr;
    bool sawLogin = false;
    LogInWithSimNvrSoon(f, simPort, 260, &sawLogin, socksPort);
    corvane::uitk::AdvanceClock(300);  // start-up tick at 200 ms, the login at 260 ms
    corvane::uitk::PumpMessages();
    EXPECT_TRUE(sawLogin);
    const auto& list = f->AutoConnect()->AutoConnectList();
    EXPECT_EQ(list.size(), 1u);
    if (!sawLogin || list.size() != 1) return nullptr;
    const uint16_t ins = uint16_t(list[0].dwInsId);
    corvane::uitk::AdvanceClock(3500);
    corvane::uitk::PumpMessages();
    CNcNvrData* nvr = f->DataCenter()->GetNvrData(ins);
    EXPECT_NE(nvr, nullptr);
    if (!nvr) return nullptr;
    const bool in = corvane_test::WaitUntil(
        [&] {
            corvane::uitk::PumpMessages();
            return nvr->GetLibData() && nvr->GetLibData()->GetConnState() == 4;
        },
        30000);
    EXPECT_TRUE(in) << "the NVR's login does not go through";
    return in ? nvr : nullptr;
}

}  // namespace frametest
