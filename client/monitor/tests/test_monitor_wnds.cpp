// Monitor windows in the registry: screen indexes, the 64 play windows moving between the
// windows as windows open and close, and pane look-ups.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_wnd_base.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/uikit/tests/uikit_test_support.h"

// fontconfig keeps a part of its font cache until the process ends (the skin's fonts are
// matched through it).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer asks this hook for its suppression list. The pattern matches leaks whose stack
    // goes through that library, so leaks elsewhere are still reported.
    return "leak:libfontconfig.so\n";
}

namespace {

// The registry stores plain pointers to the windows, while wnds_ owns them. reg_ is declared
// first, so it is destroyed last and outlives the windows that were given its address.
class MonitorWndsTest : public uikittest::UikitTest {
protected:
    void TearDown() override {
        // The windows go first, while the registry they point to still exists, then the 64 play
        // windows, and the base fixture last.
        wnds_.clear();
        MonitorWndsDestroyPanePlayWnds(&reg_);
        uikittest::UikitTest::TearDown();
    }
    // Opens a native window and only then registers it. The returned pointer stays valid as wnds_
    // grows, because the vector moves the owning pointers and not the windows themselves.
    CMonitorWndBase* Open(int kind) {
        auto w = std::make_unique<CMonitorWndBase>(kind, &reg_);
        EXPECT_TRUE(w->Create(nullptr, "Monitor", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1024, 768));
        MonitorWndsAdd(&reg_, w.get());
        wnds_.push_back(std::move(w));
        return wnds_.back().get();
    }
    // The window each global pane's play window now sits in.
    std::vector<HWND> Parents() const {
        // A snapshot indexed by global pane number. It has to be taken again after each
        // MonitorWndsDividePanes, which changes the parents.
        std::vector<HWND> out;
        for (HWND h : reg_.panePlayWnds) out.push_back(GetParent(h));
        return out;
    }
    TMonitorWndRegistry reg_;
    std::vector<std::unique_ptr<CMonitorWndBase>> wnds_;
};

TEST_F(MonitorWndsTest, TheSkinsDeviceTreeIsTheTreeControl) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    CMonitorListUI* tree = main->GetDevTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(static_cast<CControlUI*>(tree), main->m_PaintManager.FindControl("MonitorDeviceTree"));
    TDevTreeNodeDesc area;
    area.flags[0] = 1;
    area.name = "Gate";
    TDevTreeNode* a = tree->AddNode(DEVTREE_NODE_AREA, nullptr, -1, area);
    ASSERT_NE(a, nullptr);
    TDevTreeNodeDesc nvr;
    nvr.flags[0] = 1;
    nvr.name = "n1";
    ASSERT_NE(tree->AddNode(DEVTREE_NODE_NVR, a, -1, nvr), nullptr);
    // The rows live in the window: their items are found by name through the window.
    auto* item = static_cast<CMonitorListItemUI*>(main->m_PaintManager.FindControl("NvrItemLabel"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetDisplayName(), "n1");
    tree->SetItemExpanded(a, false);
    // Row 0 is the area and row 1 the recorder under it. Folding hides the child row but keeps it
    // in the list, so its index still works.
    EXPECT_FALSE(tree->GetItemAt(1)->IsVisible());
}

TEST_F(MonitorWndsTest, PlayWindowsFollowTheRangesForOneToFourWindows) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    MonitorWndsCreatePanePlayWnds(&reg_, main->GetHWND());
    ASSERT_EQ(reg_.panePlayWnds.size(), 64u);
    EXPECT_NE(main->m_PaintManager.FindControl("MonitorDeviceTree"), nullptr);
    EXPECT_NE(main->m_PaintManager.FindControl("MonitorBody"), nullptr);
    // Windows accumulate over the rounds: the first uses the main window alone, and each later one
    // opens one split window before the panes are divided again.
    for (int n = 1; n <= 4; ++n) {
        if (n > 1) Open(MONITOR_WND_SPLIT);
        ASSERT_TRUE(MonitorWndsDividePanes(&reg_, n, 1));
        std::vector<HWND> parents = Parents();
        for (int e = 0; e < n; ++e) {
            TPaneRange r = MonitorPaneRange(n, e);
            CMonitorWndBase* w = reg_.monitorWnds[e];
            EXPECT_EQ(w->m_nFirstPane, r.first);
            EXPECT_EQ(w->m_nLastPane, r.last);
            // Stops the test here on a wrong size, since the loop below indexes this list.
            ASSERT_EQ(static_cast<int>(w->m_vecHostedPlayWnds.size()), r.Count());
            for (int c = r.first; c <= r.last; ++c) {
                EXPECT_EQ(parents[c], w->GetHWND()) << n << " windows, pane " << c;
                // The hosted list counts from the window's own first pane. With two windows the
                // second starts at pane 36, so global pane 40 is entry 40 - 36 = 4 of its list.
                EXPECT_EQ(w->m_vecHostedPlayWnds[c - r.first], reg_.panePlayWnds[c]);
            }
            EXPECT_EQ(MonitorWndsFindByPaneIndex(r.last, &reg_), w);
        }
    }
    // Panes run from 0 to 63, so 64 is the first index that belongs to no window.
    EXPECT_EQ(MonitorWndsFindByPaneIndex(64, &reg_), nullptr);
    // Four windows are open by now, so dividing for a count of 3 is refused.
    EXPECT_FALSE(MonitorWndsDividePanes(&reg_, 3, 1));
}

TEST_F(MonitorWndsTest, ClosingASplitWindowKeepsItsPlayWindowsAndRenumbersScreens) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    MonitorWndsCreatePanePlayWnds(&reg_, main->GetHWND());
    CMonitorWndBase* s1 = Open(MONITOR_WND_SPLIT);
    CMonitorWndBase* s2 = Open(MONITOR_WND_SPLIT);
    EXPECT_EQ(main->m_nScreenIndex, 0);
    EXPECT_EQ(s1->m_nScreenIndex, 1);
    EXPECT_EQ(s2->m_nScreenIndex, 2);
    ASSERT_TRUE(MonitorWndsDividePanes(&reg_, 3, 1));

    uint8_t styles[5] = {36, 25, 16, 9, 4};
    // Removing screen 1 drops its style 25, moves 16, 9 and 4 down one place and fills the last
    // place with 0. The styles thus stay matched to the renumbered screens, s2 going from 2 to 1.
    MonitorWndsRemove(&reg_, s1, styles);
    EXPECT_EQ(s2->m_nScreenIndex, 1);
    EXPECT_EQ(std::vector<uint8_t>(styles, styles + 5), (std::vector<uint8_t>{36, 16, 9, 4, 0}));
    // The window is taken out of the registry before it is destroyed, so the registry keeps no
    // pointer to a deleted object.
    wnds_.erase(wnds_.begin() + 1);  // destroys s1's native window
    // Destroying a native window also destroys its children, so the play windows s1 hosted must
    // have moved out before that point.
    for (HWND h : reg_.panePlayWnds) EXPECT_TRUE(IsWindow(h));
    ASSERT_TRUE(MonitorWndsDividePanes(&reg_, 2, 1));
    std::vector<HWND> parents = Parents();
    // Two windows share the panes as 0 to 35 and 36 to 63, which gives 36 and 28 play windows.
    for (int c = 0; c < 64; ++c) EXPECT_EQ(parents[c], c <= 35 ? main->GetHWND() : s2->GetHWND()) << c;
    EXPECT_EQ(FindMonitorWndByHwnd(s2->GetHWND(), &reg_), s2);
}

TEST_F(MonitorWndsTest, WantedWindowsFromScreenStyles) {
    struct Case {
        uint8_t styles[5];
        int open;
        bool keepOpen;
        int wanted;
        uint8_t screen1After;
    } cases[] = {
        {{36, 0, 0, 0, 0}, 1, false, 1, 0}, {{36, 25, 16, 0, 0}, 1, false, 3, 25},
        {{36, 0, 0, 9, 0}, 1, false, 2, 0},  // screen 3 counts by itself
        {{36, 0, 0, 0, 0}, 2, true, 2, 4},   // the open split window keeps a 4-pane screen
        {{36, 0, 0, 0, 0}, 2, false, 1, 0},
    };
    // Taken by non-const reference because the call may write into the styles. In the fourth case
    // screen 1 goes from 0 to 4, the value passed as the last argument.
    for (auto& c : cases) {
        EXPECT_EQ(MonitorWndsCountWanted(c.styles, c.open, c.keepOpen, 4), c.wanted);
        EXPECT_EQ(c.styles[1], c.screen1After);
    }
}

TEST_F(MonitorWndsTest, UnfoldedAreasAreSavedAndUnfoldedAgain) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    TMonitorConnectEnv services;
    services.programDir = temp_.string();
    main->m_pServices = &services;
    CMonitorListUI* tree = main->GetDevTree();
    std::vector<TDevTreeNode*> areas;
    for (const char* name : {"North", "East", "South", "Empty"}) {
        TDevTreeNodeDesc d;
        d.flags[0] = 1;
        // Only the area named Empty gets this flag, and it is also the one left without a recorder
        // below.
        d.flags[1] = std::string(name) == "Empty";
        d.name = name;
        TDevTreeNode* a = tree->AddNode(DEVTREE_NODE_AREA, nullptr, -1, d);
        TDevTreeNodeDesc nvr;
        nvr.flags[0] = 1;
        nvr.name = std::string(name) + "-nvr";
        if (!d.flags[1]) tree->AddNode(DEVTREE_NODE_NVR, a, -1, nvr);
        areas.push_back(a);
    }
    tree->SetItemExpanded(areas[1], false);
    main->SaveTreeExpandStatus();
    std::ifstream in(temp_ / "mdevtre.exp", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Later areas stand higher in the tree, so South comes before North. East is folded and Empty
    // has no expand icon, so neither is written.
    EXPECT_EQ(text, "South;North");

    // Everything is folded first, so an area found unfolded afterwards was unfolded by the load.
    for (TDevTreeNode* a : areas) tree->SetItemExpanded(a, false);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load reads it. The list has an empty name between two separators, which the load must pass
    // over to reach South.
    std::ofstream(temp_ / "mdevtre.exp", std::ios::binary) << "North;;South;Empty";
    main->LoadTreeExpandStatus();
    EXPECT_TRUE(areas[0]->expanded);
    EXPECT_FALSE(areas[1]->expanded);
    EXPECT_TRUE(areas[2]->expanded);
    EXPECT_FALSE(areas[3]->expanded);  // no expand icon: stays as it is
    EXPECT_TRUE(areas[0]->children[0]->row->IsVisible());
    // The services object is local to the test while the window lives until TearDown, so the
    // pointer is cleared before the object goes.
    main->m_pServices = nullptr;
}

TEST_F(MonitorWndsTest, TheToolBarOffersTheOtherBarMode) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    auto* caption = static_cast<CContainerUI*>(main->m_PaintManager.FindControl("monitor_caption"));
    for (const char* name : {"toolbar_fix", "toolbar_float"}) {
        auto* b = new CButtonUI();
        b->SetName(name);
        // Both buttons start hidden, so the one seen later must have been shown by ResetPaneRange.
        b->SetVisible(false);
        caption->Add(b);
    }
    for (bool floating : {false, true}) {
        main->m_bFloatingBars = floating;
        // The flag is set before this call, which brings the buttons in line with it: toolbar_fix
        // shows when it is false, toolbar_float when it is true.
        main->ResetPaneRange(0, 63, 1, 0);
        EXPECT_EQ(main->m_PaintManager.FindControl("toolbar_fix")->IsVisible(), !floating);
        EXPECT_EQ(main->m_PaintManager.FindControl("toolbar_float")->IsVisible(), floating);
    }
}

TEST_F(MonitorWndsTest, AreaChangesReachTheTreeOfEveryWindow) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    CMonitorWndBase* split = Open(MONITOR_WND_SPLIT);
    MonitorWndsAddAreaItem(&reg_, "North");
    MonitorWndsAddAreaItem(&reg_, "East");
    std::vector<CMonitorListUI*> trees = MonitorWndsTrees(&reg_);
    ASSERT_EQ(trees, (std::vector<CMonitorListUI*>{main->GetDevTree(), split->GetDevTree()}));
    for (CMonitorListUI* t : trees) {
        ASSERT_EQ(t->GetCount(), 2);
        // North was added first, yet East is in row 0: a new area goes above the earlier one, in
        // both trees.
        EXPECT_EQ(CMonitorListUI::NodeOfRow(t->GetItemAt(0))->name, "East");
    }
    MonitorWndsRemoveAreaItem(&reg_, "East");
    for (CMonitorListUI* t : trees) EXPECT_EQ(t->GetCount(), 1);
}

TEST_F(MonitorWndsTest, QueuedBrowsesAreServedOnePerTick) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    int panes[3] = {};
    std::vector<uint32_t> served;
    std::vector<void*> cleared;
    // Indexed by channel: channel 0 succeeds, 1 returns 24 and 2 returns 5. Only the last should
    // reach the stop handler, with the address of panes[2].
    const int results[3] = {0, 24, 5};
    main->m_fnBrowsePane = [&](const TDelayBrowse& r) {
        served.push_back(r.chn);
        return results[r.chn];
    };
    main->m_fnStopRendering = [&](void* pane) { cleared.push_back(pane); };
    for (uint32_t i = 0; i < 3; ++i) main->m_vecDelayBrowse.push_back({&panes[i], 1, 2, i, 1});
    main->StartDelayBrowseTimer();
    for (size_t tick = 1; tick <= 3; ++tick) {
        uikittest::ua::AdvanceClock(DELAY_BROWSE_MS);
        // Advancing the clock only makes the timer due; its handler runs when messages are pumped.
        // One period per pass therefore serves one queued entry.
        uikittest::ua::PumpMessages();
        EXPECT_EQ(served.size(), tick);
    }
    EXPECT_EQ(served, (std::vector<uint32_t>{0, 1, 2}));
    // Only a real failure clears the picture; 24 (already viewing) leaves it.
    EXPECT_EQ(cleared, (std::vector<void*>{&panes[2]}));
    // The tick that serves the last entry leaves the timer running.
    EXPECT_TRUE(main->m_bDelayBrowseTimer);
    uikittest::ua::AdvanceClock(DELAY_BROWSE_MS);
    uikittest::ua::PumpMessages();
    EXPECT_FALSE(main->m_bDelayBrowseTimer);  // the next tick finds the list empty
}

TEST_F(MonitorWndsTest, ArrowKeysSteerTheFocusPanesCamera) {
    CMonitorWndBase* main = Open(MONITOR_WND_MAIN);
    CMonitorWndBase* split = Open(MONITOR_WND_SPLIT);
    TMonitorConnectEnv services;
    std::vector<int> boxes;
    services.box = [&](int text, int caption, const std::string&, uint32_t) {
        boxes.push_back(text);
        EXPECT_EQ(caption, 168);
        return IDOK;
    };
    split->m_pServices = &services;
    int pane = 0;
    TKeyPane focus{&pane, true, true};
    std::vector<UINT> ptz;
    // The handler reads the local focus by reference, so later changes to its visible flag take
    // effect without setting the handler again.
    split->m_fnFocusPane = [&](TKeyPane* out) {
        *out = focus;
        return true;
    };
    split->m_fnKeyboardPtz = [&](void*, UINT msg, WPARAM) { ptz.push_back(msg); };
    // Held (repeated key-downs): one start; released: one stop.
    for (int i = 0; i < 3; ++i) SendMessageA(split->GetHWND(), WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(split->GetHWND(), WM_KEYUP, VK_LEFT, 0);
    EXPECT_EQ(ptz, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    SendMessageA(split->GetHWND(), WM_KEYDOWN, 'A', 0);  // not an arrow key
    EXPECT_EQ(ptz.size(), 2u);
    // The earlier key-up ended the movement, and a key that is no arrow must not begin another.
    EXPECT_FALSE(split->m_bKeyMove);
    // Without a visible focus pane: the message on key-down and on key-up.
    focus.visible = false;
    SendMessageA(split->GetHWND(), WM_KEYDOWN, VK_UP, 0);
    SendMessageA(split->GetHWND(), WM_KEYUP, VK_UP, 0);
    // One message for the press and one for the release, both with text 321, and no camera command
    // is sent.
    EXPECT_EQ(boxes, (std::vector<int>{321, 321}));
    EXPECT_EQ(ptz.size(), 2u);

    // The main window hands its keys to its tracking view only.
    std::vector<WPARAM> tracked;
    // The main window gets the same handlers and a visible focus pane, so a camera command would
    // be recorded if it sent one. The count staying at 2 shows that the key went to the tracking
    // handler alone.
    main->m_fnFocusPane = split->m_fnFocusPane;
    main->m_fnKeyboardPtz = split->m_fnKeyboardPtz;
    main->m_fnTrackingKey = [&](WPARAM key) {
        tracked.push_back(key);
        return true;
    };
    focus.visible = true;
    SendMessageA(main->GetHWND(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(tracked, (std::vector<WPARAM>{VK_RIGHT}));
    EXPECT_EQ(ptz.size(), 2u);
    split->m_pServices = nullptr;
}

}  // namespace
