// The close sequence while an NVR holds its one awaited request: a read away from the window
// thread waits for an answer the NVR never sends, and a pane of that NVR is open. The close
// stops the pane without waiting for the read's wait slot, ends well before the read would
// give up, and saves the user's data; the read gives up soon after the close began.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "client/app/main_frame.h"
#include "client/monitor/main_live_page.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/core/nc_local_data_center.h"
#include "client/liveview/monitor_body_pane.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;
using Clock = std::chrono::steady_clock;

using MainFrameClose = frametest::HeadlessFrameTest;

TEST_F(MainFrameClose, AnUnansweredReadDoesNotHoldTheCloseAndTheUserDataIsSaved) {
    // Two-second wait steps: the held read keeps the wait slot for a minute, and the close
    // of old waited as long for it before it stopped the pane.
    const corvane_test::CNcLibTimingsScope slow([](TNcLibTimings& t) { t.dwWaitStepMs = 2000; });
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);
    ASSERT_TRUE(nvr->GetManagerDisp() && nvr->GetManagerDisp()->GetPUDisp());
    IPUDisp* pu = nvr->GetManagerDisp()->GetPUDisp();

    // The read that the NVR leaves unanswered, on a thread of its own.
    sim.SetFault(NC_NVR_DVS_GET_CONFIG_REQ, nvrsim::TSimFault{nvrsim::EFault::Silent});
    const auto asked = [&] {
        for (const nvrsim::TSimRequest& r : sim.Requests())
            if (r.wEvent == NC_NVR_DVS_GET_CONFIG_REQ) return true;
        return false;
    };
    std::atomic<bool> readDone{false};
    std::atomic<int> readResult{-1};
    Clock::time_point readEnd{};
    std::thread read([&] {
        const uint8_t chn[8] = {1, 0};
        uint8_t buf[64] = {};
        readResult = pu->GetDvsConfiguration(chn, 1, buf, sizeof buf);
        readEnd = Clock::now();
        readDone = true;
    });
    ASSERT_TRUE(corvane_test::WaitUntil(asked, 30000));

    // A pane of that NVR open: its stop at the close is a request that waits for an answer.
    CMonitorBodyPaneUI* pane = f_->LivePage()->Pane(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->BrowseEncoder(ins, 1, 0, true, false, false, false, false), BROWSE_OK);
    // The NVR's data may still come in now and start the pane again through the main
    // window's queue: the pane is open once that queue is served.
    const auto count = [&](uint16_t event) {
        int n = 0;
        for (const nvrsim::TSimRequest& r : sim.Requests()) n += r.wEvent == event;
        return n;
    };
    const auto stops = [&] { return count(NC_NVR_STOP_MONITOR_REQ); };
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::AdvanceClock(DELAY_BROWSE_MS);
            ua::PumpMessages();
            return f_->m_vecDelayBrowse.empty() && pane->BrowseInfo()->nState != PANE_IDLE;
        },
        30000))
        << "the pane is not open";
    const int stopsBefore = stops();

    // The user's data the close saves.
    const std::string db = CNcLocalDataCenter::GetDbPath();
    const uint8_t user = f_->DataCenter()->m_tCurUser.NcUserId;
    f_->DataCenter()->m_byPtzStep = 9;

    const Clock::time_point began = Clock::now();
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    const double closeS = std::chrono::duration<double>(Clock::now() - began).count();
    EXPECT_FALSE(IsWindow(hwnd_));
    // The held read would keep the wait slot for 60 s; the close (a second here) must not
    // wait for it, even on a machine several times slower.
    EXPECT_LT(closeS, 20.0) << "the close waited for the NVR";
    EXPECT_FALSE(sim.Requests().empty());
    EXPECT_GT(stops(), stopsBefore) << "the pane's stop is still sent";
    EXPECT_EQ(stops(), count(NC_NVR_START_MONITOR_REQ)) << "a stream the pane started is never stopped";

    // The read gives up once the close began, well before its own minute.
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return readDone.load(); }, 40000));
    read.join();
    EXPECT_NE(readResult.load(), 0);
    EXPECT_LT(std::chrono::duration<double>(readEnd - began).count(), 30.0);

    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();

    // The step is in the database.
    CNcData data;
    ASSERT_EQ(NcDataInit(&data, db.c_str(), false), NCDATA_OK);
    char step[64] = {};
    EXPECT_EQ(NcDataGetUserSysCfg(user, "PTZ_step", step), NCDATA_OK);
    EXPECT_STREQ(step, "9");
    NcDataQuit();
}

}  // namespace
