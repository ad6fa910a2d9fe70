// The firmware upgrade dialog over `make run`'s simulated NVR: the software versions of the
// devices are read away from the window thread, the dialog busy meanwhile; an NVR that does
// not answer is told when the read times out, and a close meanwhile drops the late answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/core/nc_nvr_data.h"
#include "client/devicecfg/dvs_upgrade_nvr_env.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

const auto* g_env =
    ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = corvane_test::DeskNvrSimArgs()}));

constexpr int kReadingText = 65100, kNoAnswerText = 38142;

class DvsUpgradeAwaitSim : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        CNvrSimClientTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        UikitSetUiThread();
        NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
        UikitResetUiThreadWaits();
        nvr = std::make_unique<CNcNvrData>(TNvrInfo{}, uint8_t(ins));
    }
    void Open() {
        TDvsUpgradeEnv env = DvsUpgradeEnvOf(nvr.get());
        env.closed = [this] { closed = true; };
        dlg = new CDvsUpgrade(std::move(env), uint8_t(ins), 1);
        h = dlg->Create(nullptr, "DvsUpgrade", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
    }
    void TearDown() override {
        if (h && ::IsWindow(h) && ua::Click(h, "btnclose")) {
            EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(h); }));
        }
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
    CListUI* List() { return dynamic_cast<CListUI*>(ua::FindControl(h, "listdvsupgrade")); }
    bool BalloonSays(const std::string& text) {
        std::string plain;
        for (char c : ua::GetText(h, "Animate_tip"))
            if (c != '\n') plain += c;
        return ua::IsVisible(h, "Animate_tip") && plain.find(text) != std::string::npos;
    }
    size_t VersionReads() {
        return corvane_test::SimRequestsOf(corvane_test::CNvrSimEnv::Get()->RequestLog(), NC_NVR_DVS_GET_CONFIG_REQ)
            .size();
    }

    std::unique_ptr<CNcNvrData> nvr;
    CDvsUpgrade* dlg = nullptr;
    HWND h = nullptr;
    bool closed = false;
};

TEST_F(DvsUpgradeAwaitSim, TheDevicesAndTheirVersionsShowWithoutAWaitOnTheWindowThread) {
    Open();
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Reading(); }));
    ASSERT_NE(List(), nullptr);
    ASSERT_GE(List()->GetCount(), 1);
    auto* row = dynamic_cast<CListTextElementUI*>(List()->GetItemAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->GetText(0), "Entrance-1");
    // The build date after the last dot of the simulator's software version "V3.2.1.170705".
    EXPECT_STREQ(row->GetText(2), "170705");
    EXPECT_TRUE(row->IsChecked());
    EXPECT_GE(VersionReads(), 1u);
    EXPECT_TRUE(ua::IsEnabled(h, "btnfile"));
    EXPECT_NE(ua::GetText(h, "labelstate"), LangStr(kReadingText));
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip"));
    ExpectNoWindowThreadWaits();
}

// The versions are not answered: the state line says the NVR is asked and the inputs take
// nothing; the time-out is told in the balloon and the inputs work again.
TEST_F(DvsUpgradeAwaitSim, AnUnansweredVersionReadKeepsTheDialogBusyThenTellsTheTimeOut) {
    Cfg()->m_dwRspTimeout = 300;
    ASSERT_EQ(
        corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_DVS_GET_CONFIG_REQ) + " silent 1"),
        "ok");
    Open();
    ASSERT_TRUE(dlg->Reading());
    EXPECT_EQ(ua::GetText(h, "labelstate"), LangStr(kReadingText));
    for (const char* name : {"combodvstype", "listdvsupgrade", "checkall", "btnfile", "btndvsupgrade"})
        EXPECT_FALSE(ua::IsEnabled(h, name)) << name;
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Reading(); }));
    EXPECT_TRUE(BalloonSays(LangStr(kNoAnswerText)));
    EXPECT_NE(ua::GetText(h, "labelstate"), LangStr(kReadingText));
    EXPECT_TRUE(ua::IsEnabled(h, "btnfile"));
    EXPECT_TRUE(ua::IsEnabled(h, "combodvstype"));
    ExpectNoWindowThreadWaits();
}

// Closed while the versions are asked: the dialog goes out of sight at once and ends once
// the NVR has switched its FTP service for upgrades off; the late versions reach nothing.
TEST_F(DvsUpgradeAwaitSim, ACloseWhileTheVersionsAreAskedDropsTheirAnswer) {
    ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("fault " + std::to_string(NC_NVR_DVS_GET_CONFIG_REQ) +
                                                       " delay 1500 1"),
              "ok");
    Open();
    ASSERT_TRUE(dlg->Reading());
    // The dialog's inputs are locked; its close button is not.
    ASSERT_TRUE(ua::Click(h, "btnclose"));
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindowVisible(h));
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_FALSE(::IsWindow(h));
    h = nullptr;
    delete dlg;
    dlg = nullptr;
    // A new dialog reads after the first one's question in the NVR's lane, and shows its own.
    closed = false;
    Open();
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Reading(); }));
    ASSERT_GE(List()->GetCount(), 1);
    EXPECT_FALSE(ua::IsVisible(h, "Animate_tip"));
    ExpectNoWindowThreadWaits();
}

}  // namespace
