// Tool windows of the monitor windows: opened in the asking window and closed in the others,
// cleared everywhere when they close by themselves, and torn down with their monitor window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/liveview/monitor_body_pane.h"
#include "client/monitor/monitor_chart.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/uikit/tests/uikit_test_support.h"

namespace {

namespace ua = corvane::uitk;

const char kToolSkin[] =
    "<Window size=\"200,120\"><Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\" />"
    "<VerticalLayout bkcolor=\"#FFF3F5F8\" /></Window>";

int g_alive = 0;

// A tool window that deletes itself with its native window.
class TestTool : public CMonitorToolWnd {
public:
    TestTool(EMonitorTool kind, TMonitorWndRegistry* reg) : CMonitorToolWnd(kind, reg) { ++g_alive; }
    ~TestTool() override { --g_alive; }
    const char* GetWindowClassName() const override { return "MonitorTestTool"; }
    LPCSTR GetSkinFile() override { return kToolSkin; }
    void Notify(TNotifyUI&) override {}
};

// A window that does not delete itself.
class KeptTool : public CWndBase {
public:
    KeptTool() { ++g_alive; }
    ~KeptTool() override {
        --g_alive;
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    const char* GetWindowClassName() const override { return "MonitorKeptTool"; }
    LPCSTR GetSkinFile() override { return kToolSkin; }
    void Notify(TNotifyUI&) override {}
};

class MonitorToolWndsTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        uikittest::UikitTest::SetUp();
        g_alive = 0;
        main_ = Open(MONITOR_WND_MAIN);
        split_ = Open(MONITOR_WND_SPLIT);
    }
    void TearDown() override {
        wnds_.clear();
        ua::PumpMessages();
        EXPECT_EQ(g_alive, 0);
        uikittest::UikitTest::TearDown();
    }
    CMonitorWndBase* Open(int kind) {
        auto w = std::make_unique<CMonitorWndBase>(kind, &reg_);
        EXPECT_TRUE(w->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 640, 480));
        MonitorWndsAdd(&reg_, w.get());
        wnds_.push_back(std::move(w));
        return wnds_.back().get();
    }
    TToolFactory Factory(EMonitorTool kind) {
        return [this, kind](CMonitorWndBase* owner) -> CWindowWnd* {
            ++created_;
            auto* t = new TestTool(kind, &reg_);
            t->Create(owner->GetHWND(), "Tool", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
            return t;
        };
    }
    CWindowWnd* Slot(CMonitorWndBase* w, EMonitorTool k) { return w->m_apTools[static_cast<int>(k)]; }
    TMonitorWndRegistry reg_;
    std::vector<std::unique_ptr<CMonitorWndBase>> wnds_;
    CMonitorWndBase* main_ = nullptr;
    CMonitorWndBase* split_ = nullptr;
    int created_ = 0;
};

TEST_F(MonitorToolWndsTest, AToolOpensWhereAskedAndClosesElsewhere) {
    MonitorWndsShowTool(&reg_, main_, EMonitorTool::NetworkTest, EToolLaunch::CreateOnce,
                        Factory(EMonitorTool::NetworkTest));
    ASSERT_NE(Slot(main_, EMonitorTool::NetworkTest), nullptr);
    MonitorWndsShowTool(&reg_, split_, EMonitorTool::NetworkTest, EToolLaunch::CreateOnce,
                        Factory(EMonitorTool::NetworkTest));
    ua::PumpMessages();
    EXPECT_EQ(Slot(main_, EMonitorTool::NetworkTest), nullptr);
    ASSERT_NE(Slot(split_, EMonitorTool::NetworkTest), nullptr);
    EXPECT_EQ(GetWindow(Slot(split_, EMonitorTool::NetworkTest)->GetHWND(), GW_OWNER), split_->GetHWND());
    EXPECT_EQ(g_alive, 1);

    // Kept in the main window whichever window asks: the main window's copy goes first.
    MonitorWndsShowTool(&reg_, main_, EMonitorTool::AlarmMgr, EToolLaunch::CreateOnce, Factory(EMonitorTool::AlarmMgr));
    CWindowWnd* first = Slot(main_, EMonitorTool::AlarmMgr);
    ASSERT_NE(first, nullptr);
    MonitorWndsShowTool(&reg_, split_, EMonitorTool::AlarmMgr, EToolLaunch::CreateOnce,
                        Factory(EMonitorTool::AlarmMgr));
    ua::PumpMessages();
    EXPECT_NE(Slot(main_, EMonitorTool::AlarmMgr), nullptr);
    EXPECT_EQ(Slot(split_, EMonitorTool::AlarmMgr), nullptr);
    EXPECT_EQ(created_, 4);  // the second alarm manager replaces the first
    EXPECT_EQ(g_alive, 2);
}

TEST_F(MonitorToolWndsTest, AToolClosedByItselfIsClearedSoTheNextCommandOpensANewOne) {
    CWindowWnd* log =
        LaunchMonitorTool(split_, EMonitorTool::LogMgr, EToolLaunch::CreateOnce, Factory(EMonitorTool::LogMgr));
    ASSERT_NE(log, nullptr);
    DestroyWindow(log->GetHWND());  // its own close button
    ua::PumpMessages();
    EXPECT_EQ(Slot(split_, EMonitorTool::LogMgr), nullptr);
    EXPECT_NE(LaunchMonitorTool(split_, EMonitorTool::LogMgr, EToolLaunch::CreateOnce, Factory(EMonitorTool::LogMgr)),
              nullptr);
    EXPECT_EQ(created_, 2);
}

TEST_F(MonitorToolWndsTest, LaunchPatterns) {
    // Create once: a visible window stays; a hidden one is shown again.
    CWindowWnd* a =
        LaunchMonitorTool(main_, EMonitorTool::SysStatus, EToolLaunch::CreateOnce, Factory(EMonitorTool::SysStatus));
    ::ShowWindow(a->GetHWND(), SW_HIDE);
    EXPECT_EQ(
        LaunchMonitorTool(main_, EMonitorTool::SysStatus, EToolLaunch::CreateOnce, Factory(EMonitorTool::SysStatus)),
        a);
    EXPECT_TRUE(IsWindowVisible(a->GetHWND()));
    // Re-create: a visible window is replaced.
    CWindowWnd* b =
        LaunchMonitorTool(main_, EMonitorTool::PlanWnd, EToolLaunch::Recreate, Factory(EMonitorTool::PlanWnd));
    CWindowWnd* b2 =
        LaunchMonitorTool(main_, EMonitorTool::PlanWnd, EToolLaunch::Recreate, Factory(EMonitorTool::PlanWnd));
    ua::PumpMessages();
    EXPECT_NE(b2, nullptr);
    EXPECT_EQ(Slot(main_, EMonitorTool::PlanWnd), b2);
    (void)b;
    // Fresh: an existing native window is left alone.
    CWindowWnd* c =
        LaunchMonitorTool(main_, EMonitorTool::NvrUserMgr, EToolLaunch::Fresh, Factory(EMonitorTool::NvrUserMgr));
    EXPECT_EQ(LaunchMonitorTool(main_, EMonitorTool::NvrUserMgr, EToolLaunch::Fresh, Factory(EMonitorTool::NvrUserMgr)),
              c);
    EXPECT_EQ(created_, 4);
    // A failed create leaves the member empty.
    auto failing = [](CMonitorWndBase*) -> CWindowWnd* { return nullptr; };
    EXPECT_EQ(LaunchMonitorTool(main_, EMonitorTool::About, EToolLaunch::CreateOnce, failing), nullptr);
    EXPECT_EQ(Slot(main_, EMonitorTool::About), nullptr);
}

TEST_F(MonitorToolWndsTest, CloseAndTeardown) {
    // Pattern A on an object whose native window is already gone: the object is deleted.
    auto* kept = new KeptTool();
    ASSERT_TRUE(kept->Create(main_->GetHWND(), "Kept", WS_POPUP, 0, 0, 0, 0, 0));
    DestroyWindow(kept->GetHWND());
    main_->m_apTools[static_cast<int>(EMonitorTool::DvsCfg)] = kept;
    MonitorToolCloseA(main_, EMonitorTool::DvsCfg);
    EXPECT_EQ(Slot(main_, EMonitorTool::DvsCfg), nullptr);
    EXPECT_EQ(g_alive, 0);
    // Pattern B: a window that does not delete itself is destroyed and deleted.
    auto* rename = new KeptTool();
    ASSERT_TRUE(rename->Create(main_->GetHWND(), "Rename", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
    main_->m_apTools[static_cast<int>(EMonitorTool::ChnRename)] = rename;
    MonitorToolCloseB(main_, EMonitorTool::ChnRename);
    EXPECT_EQ(g_alive, 0);

    // The teardown takes every tool window with it, the device upgrade included (the
    // window's own wait animation gives way to a stand-in).
    MonitorToolDestroy(split_, EMonitorTool::WaitWnd);
    ua::PumpMessages();
    for (EMonitorTool k :
         {EMonitorTool::DvsUpgrade, EMonitorTool::NetworkTest, EMonitorTool::WaitWnd, EMonitorTool::DvsCfg})
        LaunchMonitorTool(split_, k, EToolLaunch::CreateOnce, Factory(k));
    EXPECT_EQ(g_alive, 4);
    DestroyToolWnds(split_, false);
    ua::PumpMessages();
    EXPECT_EQ(g_alive, 0);
    for (EMonitorTool k :
         {EMonitorTool::DvsUpgrade, EMonitorTool::NetworkTest, EMonitorTool::WaitWnd, EMonitorTool::DvsCfg})
        EXPECT_EQ(Slot(split_, k), nullptr);
}

TEST_F(MonitorToolWndsTest, AChartWindowPerPaneInOneWindowAndGoneWithIt) {
    CMonitorBodyPaneUI pane(nullptr);
    std::vector<CMonitorWndBase*> owners;
    SetMonitorChartFactory([&](CMonitorWndBase* owner, CMonitorBodyPaneUI* p, CWindowWnd** slot) -> CWindowWnd* {
        EXPECT_EQ(p, &pane);
        EXPECT_EQ(slot, &owner->m_apTools[static_cast<int>(EMonitorTool::Chart)]);
        owners.push_back(owner);
        auto* t = new TestTool(EMonitorTool::Chart, &reg_);
        t->Create(owner->GetHWND(), "Tool", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        return t;
    });
    // A pane no window shows: the asking window opens it; pressed again, a new one replaces it.
    MonitorWndsShowChart(split_, &pane);
    MonitorWndsShowChart(split_, &pane);
    ua::PumpMessages();
    EXPECT_EQ(owners, (std::vector<CMonitorWndBase*>{split_, split_}));
    EXPECT_EQ(g_alive, 1);
    // Another window opening one closes this one.
    MonitorWndsShowChart(main_, &pane);
    ua::PumpMessages();
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(Slot(split_, EMonitorTool::Chart), nullptr);
    ASSERT_NE(Slot(main_, EMonitorTool::Chart), nullptr);
    // The chart window goes with its monitor window.
    DestroyToolWnds(main_, false);
    ua::PumpMessages();
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(Slot(main_, EMonitorTool::Chart), nullptr);
    SetMonitorChartFactory(nullptr);
}

}  // namespace
