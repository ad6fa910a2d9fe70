// The video output page against nvrsim: the main screen's modes with the monitor's verdict,
// a new mode written as block 4 and kept or restored by the countdown, and the question
// before a mode the monitor does not support.
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_vid_output_fixture.h"
#include "compat/win32/win32_automation.h"

namespace {

using namespace sysmgr_test;

// The simulator's own NVR: type 40 at version 50.20, one screen, a monitor on VGA.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv());

TEST_F(VidOutputNvrsim, TheMainScreensModesShowTheMonitorsVerdict) {
    // 1024 x 768 up, each size once; 4K at 30 Hz is the mode the monitor refuses.
    EXPECT_NE(Item("mainscreenresolution", 0).find("sysmgr_screen_on.png}{x 1}{c #0000FF00}1024 * 768 "),
              std::string::npos);
    EXPECT_NE(Item("mainscreenresolution", 4).find("sysmgr_screen_off.png}{x 1}{c #00FF0000}3840 * 2160 "),
              std::string::npos);
    EXPECT_NE(Shown("mainscreenresolution").find("1920 * 1080"), std::string::npos);
    ASSERT_EQ(Items("mainscreenrefresh"), 2);
    EXPECT_EQ(Shown("mainscreenrefresh"), "{c #0000FF00}60Hz");
    // One screen: the minor rows are hidden; this NVR offers the single mode only.
    EXPECT_FALSE(ua::IsVisible(h, "horminorwinresolution"));
    EXPECT_EQ(Items("screentype"), 1);
    EXPECT_TRUE(ua::IsEnabled(h, "mainscreenresolution"));
    EXPECT_FALSE(page->IsModified(nullptr));
}

// Save with nothing chosen sends nothing and says so, as the other pages do.
TEST_F(VidOutputNvrsim, ASaveWithNoChangeSendsNothingAndSaysSo) {
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SentBlocks(mark).empty());
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_NE(Bare(ua::GetText(h, "Animate_success_tip")).find(Bare(LangStr(65191))), std::string::npos);
}

TEST_F(VidOutputNvrsim, AKeptModeIsWrittenOnceAndReadBack) {
    Pick("mainscreenresolution", 1);
    // A new size takes its first rate.
    EXPECT_EQ(Shown("mainscreenrefresh"), "{c #0000FF00}50Hz");
    EXPECT_TRUE(page->IsModified(nullptr));
    const size_t mark = env->Requests().size();
    SaveWithCountdown([](HWND box) {
        EXPECT_FALSE(ua::IsVisible(box, "horminortip"));
        uikittest::QueueClick(box, "idok");
    });
    EXPECT_EQ(SentBlocks(mark), std::vector<std::string>{Block4(1280, 720, 50)});
    EXPECT_FALSE(page->IsModified(nullptr));
    EXPECT_EQ(page->MainMode().wX, 1280);
    // The NVR announces its new mode, and the cache holds it.
    ASSERT_TRUE(WaitFor([&] { return CachedMainWidth() == 1280; }));
    EXPECT_NE(Shown("mainscreenresolution").find("1280 * 720"), std::string::npos);
    // Neither the write nor the reads of block 4 after the NVR's notices waited on the
    // window thread.
    ASSERT_TRUE(WaitFor([&] { return !page->Loading(); }));
    ExpectNoPageWait();
}

TEST_F(VidOutputNvrsim, TheCountdownRunningOutSendsThePreviousModeBack) {
    Pick("mainscreenrefresh", 0);
    const size_t mark = env->Requests().size();
    int shownAtStart = -1;
    // Twenty ticks show 19 down to 0; the next one restores. The countdown's own loop runs
    // between the seconds.
    HWND box = nullptr;
    std::function<void()> tick = [&] {
        if (!::IsWindow(box)) return;
        corvane::win32::AdvanceTestClock(1000);
        uikittest::RunSoon(box, tick);
    };
    SaveWithCountdown([&](HWND countdown) {
        box = countdown;
        shownAtStart = std::stoi(ua::GetText(box, "labeltimer"));
        uikittest::RunSoon(box, tick);
    });
    EXPECT_EQ(shownAtStart, 20);
    EXPECT_EQ(SentBlocks(mark), (std::vector<std::string>{Block4(1920, 1080, 50), Block4(1920, 1080, 60)}));
    EXPECT_EQ(page->MainMode().wRate, 60);
    EXPECT_NE(Bare(ua::GetText(h, "Animate_success_tip")).find(Bare(LangStr(61246))), std::string::npos)
        << ua::GetText(h, "Animate_success_tip");
    ASSERT_TRUE(WaitFor([&] { return Shown("mainscreenrefresh") == "{c #0000FF00}60Hz"; }));
}

TEST_F(VidOutputNvrsim, AModeTheMonitorRefusesIsAskedAboutAndNoSendsNothing) {
    Pick("mainscreenresolution", 4);
    const size_t mark = env->Requests().size();
    EXPECT_EQ(SaveAnswering("IDCANCEL"), LangStr(29103));
    EXPECT_TRUE(SentBlocks(mark).empty());
    EXPECT_TRUE(page->IsModified(nullptr));
}

TEST_F(VidOutputNvrsim, ARefusedMainModeIsNotExplainedOutsideTheLargerFamilies) {
    EXPECT_EQ(RefusedMainModeTip(50005), "");
}

}  // namespace

namespace {

// The countdown on its own: the hint row from the first second on when asked for, and the
// ways out that restore.
TEST_F(VidOutputNvrsim, TheCountdownsHintAndTheWaysThatRestore) {
    const struct {
        bool hint;
        const char* close;
    } cases[] = {{true, "closebtn"}, {false, "idcancel"}};
    for (const auto& c : cases) {
        CDlgResolutionRestore countdown(c.hint);
        bool hintShown = false;
        std::string second;
        uikittest::RunSoon(h, [&] {
            HWND box = ua::FindWindowByClassOrTitle("DlgResolutionRestore", nullptr);
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(ua::IsVisible(box, "horminortip"));
            corvane::win32::AdvanceTestClock(1000);
            uikittest::RunSoon(box, [&, box] {
                hintShown = ua::IsVisible(box, "horminortip");
                second = ua::GetText(box, "labeltimer");
                uikittest::QueueClick(box, c.close);
            });
        });
        EXPECT_EQ(countdown.Run(h), CDlgResolutionRestore::kRestore) << c.close;
        EXPECT_EQ(hintShown, c.hint);
        EXPECT_EQ(second, "19");
    }
}

// Return presses the default button, Keep; Escape restores.
TEST_F(VidOutputNvrsim, ReturnKeepsTheModeAndEscapeRestoresIt) {
    const struct {
        WORD key;
        WPARAM result;
    } cases[] = {{VK_RETURN, CDlgResolutionRestore::kKeep}, {VK_ESCAPE, CDlgResolutionRestore::kRestore}};
    for (const auto& c : cases) {
        CDlgResolutionRestore countdown(false);
        uikittest::RunSoon(h, [&] {
            HWND box = ua::FindWindowByClassOrTitle("DlgResolutionRestore", nullptr);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(GetActiveWindow(), box) << "the countdown in front takes the keys";
            // Queued as input, so that the countdown's own loop sees what the key leads to.
            corvane::win32::InjectKey(c.key, true);
            corvane::win32::InjectKey(c.key, false);
        });
        EXPECT_EQ(countdown.Run(h), c.result) << c.key;
    }
}

}  // namespace

namespace {

constexpr uint16_t kStateRequest = NC_NVR_GET_MONITOR_CONNSTAT_REQ, kStateNotice = NVR_NC_MONITOR_CONNSTAT_NTY;

// The NVR keeps its answers to the monitor state requests until the test gives them: the
// page, opened, has its modes and both state requests out and nothing else to read.
class VidOutputLateStates : public VidOutputNvrsim {
protected:
    void SeedMore() override { ASSERT_EQ(env->Control("fault " + std::to_string(kStateRequest) + " silent"), "ok"); }
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        CountPageWaits();
        ASSERT_TRUE(ua::Click(h, "screenmgrfunc"));
        page = static_cast<CNcSysMgrVidOutput*>(dlg->Page("screenparam"));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(WaitFor([&] {
            return Items("mainscreenresolution") == 5 && SentSince(0, kStateRequest).size() == 2 &&
                   page->ReadsOut() == 0;
        }));
    }
    // The NVR answers one request: a monitor on VGA.
    void AnswerState() {
        EXPECT_EQ(env->Control("notify " + std::to_string(kStateNotice) + " 0000000001000000"), "ok 1");
    }
    void ExpectLoading(const char* when) {
        EXPECT_TRUE(page->Loading()) << when;
        EXPECT_TRUE(ua::IsVisible(h, "sysmgrbusy")) << when;
        EXPECT_FALSE(ua::IsEnabled(h, "sysmgrsave")) << when;
    }
};

TEST_F(VidOutputLateStates, ThePageLoadsUntilEveryMonitorStateHasCome) {
    ExpectLoading("no state yet");
    AnswerState();
    ASSERT_TRUE(WaitFor([&] { return page->MonitorNotices() == 1 && page->ReadsOut() == 0; }));
    ExpectLoading("one state of two");
    AnswerState();
    ASSERT_TRUE(WaitFor([&] { return page->MonitorNotices() == 2 && !page->Loading(); }));
    EXPECT_FALSE(ua::IsVisible(h, "sysmgrbusy"));
    EXPECT_TRUE(page->MainMonitorKnown());
    // Loaded, the page saves as the operator asks and runs the countdown.
    Pick("mainscreenrefresh", 0);
    const size_t mark = env->Requests().size();
    SaveWithCountdown([](HWND box) { uikittest::QueueClick(box, "idok"); });
    EXPECT_EQ(SentBlocks(mark), std::vector<std::string>{Block4(1920, 1080, 50)});
    ExpectNoPageWait();
}

TEST_F(VidOutputLateStates, StatesThatNeverComeEndTheLoadWithItsMessage) {
    ExpectLoading("no state yet");
    corvane::win32::AdvanceTestClock(30000);
    ASSERT_TRUE(WaitFor([&] { return !page->Loading(); }));
    EXPECT_TRUE(ErrorSays(LangStr(65102))) << ua::GetText(h, "Animate_tip");
    // Without a monitor known on the main screen's connector nothing is written.
    Pick("mainscreenrefresh", 0);
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SentBlocks(mark).empty());
    // A state that comes after all is taken.
    AnswerState();
    ASSERT_TRUE(WaitFor([&] { return page->MonitorNotices() == 1 && !page->Loading(); }));
    EXPECT_TRUE(page->MainMonitorKnown());
}

}  // namespace
