// The configuration dialog over `make run`'s simulated NVR: every page it offers for the
// first camera, its Refresh and its Save wait for the NVR away from the window thread. A read
// the NVR does not answer keeps the dialog busy and deaf to input until the time-out, which
// it then tells; a close asked meanwhile waits for the answer, out of sight.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_cfg_dlg.h"
#include "client/devicecfg/dvs_cfg_nvr_env.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/data/nclib_settings.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

const auto* g_env =
    ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = corvane_test::DeskNvrSimArgs()}));

constexpr int kReadingText = 65100, kSavingText = 65450, kNoAnswerText = 38142;

class DvsCfgAwaitSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        // From here on every wait for the NVR on this (the window) thread is counted.
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
        TDvsCfgEnv env = DvsCfgEnvOf(nvr.get());
        env.closed = [this] { closed = true; };
        dlg = new CDvsCfgDlg(std::move(env));
        dlg->SetTarget(uint8_t(ins), 1);
        h = dlg->Create(nullptr, "dvscfg", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        // The first page reads once the window is up.
        ASSERT_TRUE(PumpUntil([&] { return ua::GetText(h, "IDC_EDIT_DVS_NAME") != "" && !dlg->Awaiting(); }));
    }
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        if (h && ::IsWindow(h)) DestroyWindow(h);
        ua::PumpMessages();
        delete dlg;
        nvr.reset();
        CNvrSimClientTest::TearDown();
        corvane_test::CNvrSimEnv::Get()->Control("reset");
    }
    void ExpectNoWindowThreadWaits() {
        std::string names;
        for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    }
    void Click(const char* name) {
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
    }
    std::string Plain(const char* name) {
        std::string plain;
        for (char c : ua::GetText(h, name))
            if (c != '\n') plain += c;
        return plain;
    }
    // The error balloon shows the text (after its icon, wrapped with line breaks).
    bool ErrorSays(const std::string& text) {
        return ua::IsVisible(h, "Animate_tip") && Plain("Animate_tip").find(text) != std::string::npos;
    }

    // What the dialog showed while its request was out, and what a click on another page's
    // option and a key typed into the name did.
    struct TSeen {
        bool looked = false, busy = false, saveOff = false, refreshOff = false;
        int page = -1;
        std::string sign, name;
    };
    // Looks at the dialog once a request of it waits (from a timer inside its loop), then
    // runs `then` there.
    void LookWhileWaiting(std::shared_ptr<TSeen> seen, std::function<void()> then = nullptr) {
        uikittest::RunSoon(h, [this, seen, then] {
            if (!dlg->Awaiting()) return LookWhileWaiting(seen, then);
            seen->looked = true;
            seen->busy = ua::IsVisible(h, "dvscfg_busy");
            seen->sign = ua::GetText(h, "dvscfg_busy");
            seen->saveOff = !ua::IsEnabled(h, "save");
            seen->refreshOff = !ua::IsEnabled(h, "Refresh");
            if (then) return then();
            ua::Click(h, "netconfig");
            ua::Click(h, "IDC_EDIT_DVS_NAME");
            ua::TypeText("x");
            seen->page = dlg->CurrentPage();
            seen->name = ua::GetText(h, "IDC_EDIT_DVS_NAME");
        });
    }

    std::unique_ptr<CNcNvrData> nvr;
    CDvsCfgDlg* dlg = nullptr;
    HWND h = nullptr;
    bool closed = false;
};

TEST_F(DvsCfgAwaitSim, EveryPageRefreshAndSaveWaitForTheNvrAwayFromTheWindowThread) {
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DVS_NAME"), "Entrance");
    EXPECT_FALSE(ua::IsVisible(h, "dvscfg_busy"));
    int shown = 0;
    for (int i = 0; i < kDvsCfgPageCount; ++i) {
        const TDvsCfgPageRow& row = kDvsCfgPages[i];
        if (!ua::IsVisible(h, row.option)) continue;
        SCOPED_TRACE(row.option);
        ++shown;
        Click(row.option);
        ASSERT_TRUE(PumpUntil([&] { return !dlg->Awaiting(); }));
        EXPECT_EQ(dlg->CurrentPage(), i);
        Click("Refresh");
        ASSERT_TRUE(PumpUntil([&] { return !dlg->Awaiting(); }));
        // The PTZ page reads on its own asker: its busy line goes once it has the records.
        ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(h, "camera_settings_busy"); }));
        EXPECT_TRUE(ua::IsEnabled(h, "save"));
        EXPECT_FALSE(ua::IsVisible(h, "Animate_tip")) << Plain("Animate_tip");
    }
    EXPECT_GE(shown, 5);
    // A changed name is saved, and "saved" is shown once the NVR has taken it.
    Click("baseconfig");
    Click("IDC_EDIT_DVS_NAME");
    ua::PressKey(VK_END);
    ua::TypeText("2");
    ua::PumpMessages();
    const size_t mark = corvane_test::CNvrSimEnv::Get()->Requests().size();
    Click("save");
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Awaiting(); }));
    bool written = false;
    const auto requests = corvane_test::CNvrSimEnv::Get()->Requests();
    for (size_t i = mark; i < requests.size(); ++i)
        written = written || requests[i].wEvent == NC_NVR_DVS_SET_CONFIG_REQ;
    EXPECT_TRUE(written);
    EXPECT_TRUE(ua::IsVisible(h, "AnimateSuc_tip"));
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip")) << Plain("Animate_tip");
    ExpectNoWindowThreadWaits();
}

// The page's first read is not answered: while it is out the busy line says so and the
// dialog takes no input; the time-out is told beside Refresh and the dialog is usable again.
TEST_F(DvsCfgAwaitSim, AnUnansweredReadKeepsTheDialogBusyThenTellsTheTimeOut) {
    Cfg()->m_dwRspTimeout = 300;
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_DVS_GET_CONFIG_REQ) + " silent 1"),
        "ok");
    auto seen = std::make_shared<TSeen>();
    LookWhileWaiting(seen);
    Click("Refresh");
    ASSERT_TRUE(PumpUntil([&] { return seen->looked && !dlg->Awaiting(); }));
    EXPECT_TRUE(seen->busy);
    EXPECT_EQ(seen->sign, LangStr(kReadingText));
    EXPECT_TRUE(seen->saveOff);
    EXPECT_TRUE(seen->refreshOff);
    EXPECT_EQ(seen->page, 0);
    EXPECT_EQ(seen->name, "Entrance");
    EXPECT_TRUE(ErrorSays(LangStr(kNoAnswerText))) << Plain("Animate_tip");
    EXPECT_FALSE(ua::IsVisible(h, "dvscfg_busy"));
    EXPECT_TRUE(ua::IsEnabled(h, "Refresh"));
    // Answered again (in the usual time), a Refresh shows the device's data with no message.
    Cfg()->m_dwRspTimeout = NcLibGetTimings().dwRspTimeoutMs;
    Click("Refresh");
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Awaiting(); }));
    EXPECT_EQ(ua::GetText(h, "IDC_EDIT_DVS_NAME"), "Entrance");
    ExpectNoWindowThreadWaits();
}

// A save the NVR does not answer shows the saving sign, and then the time-out, never "saved".
TEST_F(DvsCfgAwaitSim, AnUnansweredSaveIsNotReportedSaved) {
    Click("IDC_EDIT_DVS_NAME");
    ua::PressKey(VK_END);
    ua::TypeText("3");
    ua::PumpMessages();
    Cfg()->m_dwRspTimeout = 300;
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_DVS_SET_CONFIG_REQ) + " silent 1"),
        "ok");
    auto seen = std::make_shared<TSeen>();
    LookWhileWaiting(seen);
    Click("save");
    ASSERT_TRUE(PumpUntil([&] { return seen->looked && !dlg->Awaiting(); }));
    EXPECT_TRUE(seen->busy);
    EXPECT_EQ(seen->sign, LangStr(kSavingText));
    EXPECT_EQ(seen->name, "Entrance3");
    EXPECT_FALSE(ua::IsVisible(h, "AnimateSuc_tip"));
    EXPECT_TRUE(ErrorSays(LangStr(kNoAnswerText))) << Plain("Animate_tip");
    ExpectNoWindowThreadWaits();
}

// Close is clicked while a read waits: the dialog goes out of sight at once and ends once
// the answer (here its time-out) came, which changes nothing on it.
TEST_F(DvsCfgAwaitSim, ACloseWhileAReadWaitsEndsTheDialogAfterTheAnswer) {
    Cfg()->m_dwRspTimeout = 1000;
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_DVS_GET_CONFIG_REQ) + " silent 1"),
        "ok");
    auto seen = std::make_shared<TSeen>();
    bool hidden = false;
    LookWhileWaiting(seen, [&] {
        ua::Click(h, "cancel");
        uikittest::RunSoon(h, [&] { hidden = ::IsWindow(h) && !::IsWindowVisible(h) && dlg->Awaiting(); });
    });
    Click("Refresh");
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_TRUE(seen->looked);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(::IsWindow(h));
    h = nullptr;
    ExpectNoWindowThreadWaits();
}

}  // namespace
