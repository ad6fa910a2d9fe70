// What ends the system management dialog while a save of it waits for an NVR that does not
// answer, or ends the NVR under it: the main window's close (the dialog's window goes with its
// owner), a group import (the NVR's tool windows close before the NVRs are replaced) and the
// NVR's link dropping. The save goes on once its wait gives up; the dialog is deleted once,
// after its save has returned, and nothing of a window that has gone is reached. In the
// address sanitizer tree (or under memcheck) any use of a deleted dialog, page or window
// fails the test. A save still waiting its turn behind another request of the NVR when the
// main window closes is never sent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nvr_asker.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/tool_launchers.h"
#include "client/settings/sys_setting_env.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/support/nclib_timings_scope.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

bool PumpUntil(const std::function<bool()>& done) {
    return corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return done();
        },
        30000);
}

// What happens while the save's write is out (or, behind another, while the save still waits
// its turn in the NVR's lane), and what is left of the dialog after.
enum class EDuringSave { MainWindowCloses, GroupImport, LinkDrops };
struct TCase {
    const char* name;
    EDuringSave during;
    bool behindAnother = false;
};
const TCase kCases[] = {
    {"MainWindowCloses", EDuringSave::MainWindowCloses},
    {"GroupImport", EDuringSave::GroupImport},
    {"LinkDrops", EDuringSave::LinkDrops},
    {"MainWindowClosesBeforeTheSavesTurn", EDuringSave::MainWindowCloses, true},
};

class MainFrameSysMgrClose : public frametest::HeadlessFrameTest, public ::testing::WithParamInterface<TCase> {};

TEST_P(MainFrameSysMgrClose, TheEventDuringAHeldSaveLeavesNothingFreedTouched) {
    const TCase& c = GetParam();
    // A silent NVR is given up on after two short steps (the close gives up sooner). Behind
    // another, the read in front is given up on only by the close, however slow the machine:
    // its own wait would end long after any bound of the test.
    const corvane_test::CNcLibTimingsScope shortWaits([&c](TNcLibTimings& t) {
        t.dwWaitSteps = c.behindAnother ? 400 : 2;
        t.dwWaitStepMs = 1500;
    });
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    const uint16_t ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);
    // The import's rows, read as the settings page reads them once the file passed.
    TSysSettingEnv settings = f_->SystemSettingEnv();
    ASSERT_TRUE(settings.readUserData && settings.replaceUserData && settings.disconnectAllNvrs);
    TNcStoredUser rows;
    ASSERT_EQ(settings.readUserData(&rows), NCDATA_OK);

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

    // The save's write goes unanswered; once it is out, the event comes, inside the save's
    // wait (the main window is told to close as its close sequence tells it).
    sim.SetFault(NC_NVR_SET_CONFIG_REQ, nvrsim::TSimFault{nvrsim::EFault::Silent});
    const auto sent = [&](uint16_t event) {
        for (const nvrsim::TSimRequest& r : sim.Requests())
            if (r.wEvent == event) return true;
        return false;
    };
    // Behind another: a read of the NVR's lane that goes unanswered is out first, so that the
    // save waits its turn; the event comes once the dialog is busy with it.
    std::optional<CNvrAsker> other;
    if (c.behindAnother) {
        sim.SetFault(NC_NVR_GET_KWTPCONF_REQ, nvrsim::TSimFault{nvrsim::EFault::Silent});
        INVRDisp* disp = nvr->GetManagerDisp() ? nvr->GetManagerDisp()->GetNVRDisp() : nullptr;
        ASSERT_NE(disp, nullptr);
        other.emplace(int(ins));
        ASSERT_TRUE(other->Ask([disp]() -> CNvrAsker::Answer {
            uint8_t record[88] = {};
            disp->GetKWTPcfg(record);
            return nullptr;
        }));
        ASSERT_TRUE(PumpUntil([&] { return sent(NC_NVR_GET_KWTPCONF_REQ); }));
    }
    const auto writeOut = [&] {
        if (c.behindAnother) return !IsWindowEnabled(dialog);
        return sent(NC_NVR_SET_CONFIG_REQ);
    };
    const HWND main = hwnd_;
    bool happened = false;
    auto look = std::make_shared<std::function<void()>>();
    *look = [&, look, main] {
        uikittest::RunSoon(main, [&, look, main] {
            if (happened || !*look) return;
            if (!writeOut()) return (*look)();
            happened = true;
            switch (c.during) {
                case EDuringSave::MainWindowCloses: PostMessageA(main, WM_CLOSE, 1, 0); break;
                case EDuringSave::GroupImport:
                    settings.disconnectAllNvrs();
                    EXPECT_EQ(settings.replaceUserData(rows), NCDATA_OK);
                    break;
                case EDuringSave::LinkDrops: sim.DropNode(sim.LastSession()); break;
            }
        });
    };
    (*look)();
    ASSERT_TRUE(ua::Click(dialog, "sysmgrsave"));
    ua::PumpMessages();
    *look = nullptr;
    EXPECT_TRUE(happened) << "the save's write never went out";
    // The dialog goes with the event: at once, or once the notice of the lost link has reached
    // the main window.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }));
    if (c.during != EDuringSave::MainWindowCloses) {
        EXPECT_TRUE(IsWindow(main));
        PostMessageA(main, WM_CLOSE, 1, 0);
    }
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main); }));
    EXPECT_FALSE(IsWindow(dialog));
    if (c.behindAnother) {
        // Its turn came after its windows had gone: it was never sent.
        EXPECT_TRUE(PumpUntil([&] { return !other->Busy(); }));
        EXPECT_FALSE(sent(NC_NVR_SET_CONFIG_REQ));
        other.reset();
    }

    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

INSTANTIATE_TEST_SUITE_P(Events, MainFrameSysMgrClose, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.name); });

}  // namespace
