// The main window closing while its system management dialog waits for a save the NVR does
// not answer: the dialog's window goes with its owner, inside the wait, and the save goes on
// once the wait gives up. The dialog is deleted once, after its save has returned, and
// nothing of the main window is reached after the main window has gone. In the address
// sanitizer tree (or under memcheck) any use of the deleted dialog or main window fails the
// test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_local_data_center.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/tool_launchers.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameSysMgrClose = frametest::HeadlessFrameTest;

bool PumpUntil(const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return done();
        },
        30000);
}

TEST_F(MainFrameSysMgrClose, TheMainWindowClosingDuringAHeldSaveLeavesNothingFreedTouched) {
    // A silent NVR is given up on after two short steps (the close gives up sooner).
    const corvane_test::CNcLibTimingsScope shortWaits([](TNcLibTimings& t) {
        t.dwWaitSteps = 2;
        t.dwWaitStepMs = 1500;
    });
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f_->PostInitWindow());
    bool sawLogin = false;
    frametest::LogInWithSimNvrSoon(f_, simPort, 260, &sawLogin);
    ua::AdvanceClock(300);  // start-up tick at 200 ms, the login at 260 ms
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    ASSERT_EQ(f_->AutoConnect()->AutoConnectList().size(), 1u);
    const uint16_t ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);
    ua::AdvanceClock(3500);
    ua::PumpMessages();
    CNcNvrData* nvr = f_->DataCenter()->GetNvrData(ins);
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return nvr->GetLibData() && nvr->GetLibData()->GetConnState() == 4; }));

    // The dialog open on its base page, read, with a new NVR number typed in.
    ASSERT_TRUE(RunToolCommand(f_, "monitor_list_nvr_sys_mgr", TToolTarget(nvr, ins, 1, 0)));
    ua::PumpMessages();
    CWindowWnd* tool = MonitorToolSlot(f_, EMonitorTool::NvrSysMgr);
    ASSERT_TRUE(tool && IsWindow(tool->GetHWND()));
    const HWND dialog = tool->GetHWND();
    ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(dialog, "sysmgrbusy"); }));
    ASSERT_TRUE(ua::Click(dialog, "basenvrid"));
    ua::EraseText(dialog, "basenvrid");
    ua::TypeText("7");
    ua::PumpMessages();
    ASSERT_EQ(ua::GetText(dialog, "basenvrid"), "7");

    // The save's write goes unanswered; once it is out, the main window is told to close
    // (as its close sequence tells it), inside the save's wait.
    sim.SetFault(NC_NVR_SET_CONFIG_REQ, nvrsim::TSimFault{nvrsim::EFault::Silent});
    const auto writeOut = [&] {
        for (const nvrsim::TSimRequest& r : sim.Requests())
            if (r.wEvent == NC_NVR_SET_CONFIG_REQ) return true;
        return false;
    };
    const HWND main = hwnd_;
    bool closed = false;
    auto look = std::make_shared<std::function<void()>>();
    *look = [&, look, main] {
        uikittest::RunSoon(main, [&, look, main] {
            if (closed || !*look) return;
            if (!writeOut()) return (*look)();
            closed = true;
            PostMessageA(main, WM_CLOSE, 1, 0);
        });
    };
    (*look)();
    ASSERT_TRUE(ua::Click(dialog, "sysmgrsave"));
    ua::PumpMessages();
    *look = nullptr;
    EXPECT_TRUE(closed) << "the save's write never went out";
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main); }));
    EXPECT_FALSE(IsWindow(dialog));

    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

}  // namespace
