// System management's saves against the simulated NVR of `make run`: each page's save goes
// out and its answer shows without the window thread waiting for the NVR. A save the NVR
// does not answer keeps the dialog busy and deaf to input until the time-out, which it then
// shows; the page takes input and saves again after it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "client/nvrmgmt/sysmgr/tests/sys_mgr_nvrsim_fixture.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "testing/support/nclib_timings_scope.h"

namespace {

using namespace sysmgr_test;

const auto* g_env =
    ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = corvane_test::DeskNvrSimArgs()}));

constexpr int kSavingText = 65450;

class SysMgrSavesDesk : public SysMgrNvrsim {
protected:
    // The waits for the NVR on this thread, the test's window thread, count from the
    // dialog's opening on.
    void SeedMore() override {
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
    }
    bool Succeeded() { return ua::IsVisible(h, "Animate_success_tip") && !ua::IsVisible(h, "Animate_tip"); }
};

// One edit of each page, which its save sends.
struct TPageEdit {
    const char* option;
    const char* container;
    const char* edit;
    const char* text;
};
const TPageEdit kEdits[] = {
    {"basemgrfunc", "baseparam", "dvsname", "Yard Gate"},
    {"netmgrfunc", "netparam", "netwebport", "8090"},
    {"mailmgrfunc", "mailparam", "mailparamdstmail2", "desk@example.test"},
};

TEST_F(SysMgrSavesDesk, EachPagesSaveGoesOutAndShowsItsAnswerWithoutWaitingOnTheWindowThread) {
    for (const TPageEdit& e : kEdits) {
        SCOPED_TRACE(e.option);
        ShowPage(e.option, 1000, 800);
        if (HasFatalFailure()) return;
        Retype(e.edit, e.text);
        IDataPage* page = dlg->Page(e.container);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->IsModified(nullptr));
        const size_t mark = env->Requests().size();
        SaveAnswering("IDCANCEL");  // no restart
        EXPECT_GT(env->Requests().size(), mark);
        EXPECT_TRUE(Succeeded()) << ua::GetText(h, "Animate_tip");
        EXPECT_FALSE(page->IsModified(nullptr));
        EXPECT_TRUE(ua::IsEnabled(h, "sysmgrsave"));
        EXPECT_FALSE(ua::IsVisible(h, "sysmgrbusy"));
        EXPECT_EQ(UikitUiThreadWaits(), 0u) << UikitUiThreadWaitNames().back();
    }
}

void ShortWaits(TNcLibTimings& t) {
    t.dwWaitSteps = 2;
    t.dwWaitStepMs = 1500;
}

class SysMgrSavesSilentDesk : public SysMgrSavesDesk {
protected:
    const corvane_test::CNcLibTimingsScope shortWaits{ShortWaits};
};

TEST_F(SysMgrSavesSilentDesk, AnUnansweredSaveKeepsTheDialogBusyThenShowsTheTimeOutAndTheDialogTakesInputAgain) {
    Retype("dvsname", "Yard Gate");
    ASSERT_EQ(env->Control("fault " + std::to_string(NC_NVR_SET_CONFIG_REQ) + " silent"), "ok");
    const size_t mark = env->Requests().size();
    // While the write is out: the sign says the dialog saves, Save is greyed and a key
    // typed into the name does not reach it.
    struct TSeen {
        bool asked = false, busy = false, saveOff = false, deaf = false;
        std::string sign, name;
    };
    auto seen = std::make_shared<TSeen>();
    auto look = std::make_shared<std::function<void()>>();
    const HWND dialog = h;
    *look = [this, seen, look, dialog, mark] {
        uikittest::RunSoon(dialog, [this, seen, look, dialog, mark] {
            if (seen->asked || !*look) return;
            if (SetsSince(mark).empty()) return (*look)();
            seen->asked = true;
            seen->busy = ua::IsVisible(dialog, "sysmgrbusy");
            seen->sign = ua::GetText(dialog, "sysmgrbusy");
            seen->saveOff = !ua::IsEnabled(dialog, "sysmgrsave");
            seen->deaf = !::IsWindowEnabled(dialog);
            ua::TypeText("x");
            seen->name = ua::GetText(dialog, "dvsname");
        });
    };
    dlg->onSave = [look] { (*look)(); };
    const int before = dlg->savesDone;
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ASSERT_TRUE(PumpUntil([&] { return dlg->savesDone > before; }));
    *look = nullptr;
    ASSERT_TRUE(seen->asked);
    EXPECT_TRUE(seen->busy);
    EXPECT_EQ(seen->sign, LangStr(kSavingText));
    EXPECT_TRUE(seen->saveOff);
    EXPECT_TRUE(seen->deaf);
    EXPECT_EQ(seen->name, "Yard Gate");
    // The time-out is told and nothing is reported saved; the dialog takes input again.
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_FALSE(ua::IsVisible(h, "sysmgrbusy"));
    EXPECT_EQ(ua::GetText(h, "sysmgrbusy"), LangStr(65100));
    EXPECT_TRUE(ua::IsEnabled(h, "sysmgrsave"));
    EXPECT_TRUE(::IsWindowEnabled(h));
    EXPECT_TRUE(dlg->Page("baseparam")->IsModified(nullptr));
    // The page takes a new edit, whose save goes out again and ends with the dialog usable.
    ASSERT_EQ(env->Control("clear all"), "ok");
    Retype("dvsname", "North Gate");
    EXPECT_EQ(ua::GetText(h, "dvsname"), "North Gate");
    const size_t again = env->Requests().size();
    Save();
    EXPECT_FALSE(SetsSince(again).empty());
    EXPECT_TRUE(::IsWindowEnabled(h));
    EXPECT_TRUE(ua::IsEnabled(h, "sysmgrsave"));
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << UikitUiThreadWaitNames().back();
}

}  // namespace
