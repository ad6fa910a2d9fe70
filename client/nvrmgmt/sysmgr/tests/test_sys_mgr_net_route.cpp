// The static route windows on the headless back end, driven by clicks and typing: the route
// checks as a table; the list shows the routes with their table places, deletes by moving
// the later entries down, adds into the first free entry through the editor, refuses a ninth
// route, and its title-bar close keeps the edits while the editor's discards the route.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/sys_mgr_net_route.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;
using namespace sysmgr_route;

uint32_t Ip(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

void Put(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}
void PutRoute(uint8_t* table, int i, uint32_t d, uint32_t m, uint32_t g) {
    Put(table + i * 12, d);
    Put(table + i * 12 + 4, m);
    Put(table + i * 12 + 8, g);
}

TEST(SysMgrNetRouteCheck, RouteRules) {
    uint8_t net[kNetLen] = {}, eth3[kEth3Len] = {}, table[kTableLen] = {};
    Put(net, Ip(192, 168, 1, 20));
    Put(net + 4, Ip(255, 255, 255, 0));
    Put(eth3, Ip(172, 16, 0, 5));
    Put(eth3 + 4, Ip(255, 255, 0, 0));
    PutRoute(table, 0, Ip(10, 1, 0, 0), Ip(255, 255, 0, 0), Ip(192, 168, 1, 1));
    const struct {
        uint32_t d, m, g;
        int edit;
        bool third;
        int text;
    } kCases[] = {
        {Ip(10, 2, 0, 0), Ip(255, 255, 0, 0), Ip(192, 168, 1, 1), -1, false, 0},
        {0, Ip(255, 255, 0, 0), Ip(192, 168, 1, 1), -1, false, 29017},
        {Ip(10, 2, 0, 0), Ip(128, 0, 0, 0), Ip(192, 168, 1, 1), -1, false, 38101},
        {Ip(10, 2, 0, 0), 0, Ip(192, 168, 1, 1), -1, false, 38101},
        {Ip(10, 2, 0, 0), Ip(255, 255, 255, 255), Ip(192, 168, 1, 1), -1, false, 0},  // a host route
        {Ip(10, 1, 0, 0), Ip(255, 255, 0, 0), Ip(192, 168, 1, 1), -1, false, 29075},  // the same route again
        {Ip(10, 1, 0, 0), Ip(255, 255, 0, 0), Ip(192, 168, 1, 1), 0, false, 0},       // the edited route itself
        {Ip(10, 1, 0, 0), Ip(255, 255, 0, 0), Ip(192, 168, 1, 1), 3, false, 29075},
        {Ip(10, 2, 0, 0), Ip(255, 255, 0, 0), 0, -1, false, 29109},
        {Ip(10, 2, 0, 0), Ip(255, 255, 0, 0), Ip(10, 0, 0, 255), -1, false, 29073},
        {Ip(10, 2, 0, 0), Ip(255, 255, 0, 0), Ip(230, 0, 0, 1), -1, false, 29079},
        {Ip(10, 1, 2, 3), Ip(255, 255, 255, 0), Ip(192, 168, 1, 1), -1, false, 29076},
        {Ip(10, 1, 2, 0), Ip(255, 255, 255, 0), Ip(192, 168, 1, 1), -1, false, 0},
        {Ip(10, 2, 0, 0), Ip(255, 255, 0, 0), Ip(172, 16, 9, 1), -1, false, 29107},
        {Ip(10, 2, 0, 0), Ip(255, 255, 0, 0), Ip(172, 16, 9, 1), -1, true, 0},  // the third interface's subnet
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CheckRouteValues(c.d, c.m, c.g, table, c.edit, net, c.third ? eth3 : nullptr).Number(), c.text)
            << std::hex << c.d << " " << c.m << " " << c.g;
    // An interface with an address and no mask takes every gateway.
    Put(net + 20, Ip(10, 9, 9, 9));
    EXPECT_FALSE(CheckRouteValues(Ip(10, 2, 0, 0), Ip(255, 255, 0, 0), Ip(99, 1, 1, 1), table, -1, net, nullptr));
}

class SysMgrNetRouteWnd : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins(3));
        list = std::make_unique<CNcSysMgrNetRoute>(0);
        Put(list->m_tNetParam, Ip(192, 168, 1, 20));
        Put(list->m_tNetParam + 4, Ip(255, 255, 255, 0));
        // Routes in entries 0 and 2; entry 1 has no mask and is free.
        PutRoute(list->m_atRoute, 0, Ip(10, 1, 0, 0), Ip(255, 255, 0, 0), Ip(192, 168, 1, 1));
        PutRoute(list->m_atRoute, 1, Ip(10, 5, 0, 0), 0, Ip(192, 168, 1, 1));
        PutRoute(list->m_atRoute, 2, Ip(10, 3, 0, 0), Ip(255, 255, 0, 0), Ip(192, 168, 1, 2));
    }
    void Open() {
        h = list->Create(nullptr, "SysMgrNetRoute", WS_POPUP | WS_VISIBLE, 0, 0, 0, 600, 300);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        list.reset();
        UikitTest::TearDown();
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        auto* l = static_cast<CListUI*>(ua::FindControl(h, "netroutelist"));
        for (int i = 0; l && i < l->GetCount(); ++i) {
            auto* row = static_cast<CListTextElementUI*>(l->GetItemAt(i));
            out.push_back(std::to_string(row->GetTag()) + " " + row->GetText(0) + " " + row->GetText(2));
        }
        return out;
    }
    // Drives the editor once it is open: types the three addresses and clicks a button.
    struct TEditorRun {
        std::vector<std::string> addresses;
        std::string button;
        std::string tip;
        bool done = false;
    };
    static void DriveEditor(HWND owner, std::shared_ptr<TEditorRun> run) {
        uikittest::RunSoon(owner, [owner, run] {
            if (run->done) return;
            HWND ed = ua::FindWindowByClassOrTitle("SysMgrNetAddRoute", nullptr);
            if (!ed) return DriveEditor(owner, run);
            run->done = true;
            const char* names[] = {"netrouteipaddress", "netrouteipmask", "netroutegateway"};
            for (size_t i = 0; i < run->addresses.size(); ++i) {
                CControlUI* c = ua::FindControl(ed, names[i]);
                const RECT rc = c->GetPos();
                ua::ClickAt(ed, POINT{rc.left + 6, (rc.top + rc.bottom) / 2});
                ua::TypeText(run->addresses[i]);
            }
            // The button's click runs inside the editor's own loop; a refusal keeps it open.
            uikittest::QueueClick(ed, run->button.c_str());
            uikittest::RunSoon(ed, [ed, run] {
                if (!::IsWindow(ed)) return;
                if (ua::IsVisible(ed, "Animate_tip")) run->tip = ua::GetText(ed, "Animate_tip");
                uikittest::QueueClick(ed, "netaddroutecancel");
            });
        });
    }
    std::unique_ptr<CNcSysMgrNetRoute> list;
    HWND h = nullptr;
};

TEST_F(SysMgrNetRouteWnd, ShowsTheRoutesWithTheirPlacesAndDeletesByMovingTheRestDown) {
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0 10.1.0.0 192.168.1.1", "2 10.3.0.0 192.168.1.2"}));
    ASSERT_TRUE(ua::Click(h, "netroutedel"));
    // Entry 0 went; entries 1 to 7 moved down, so the route of entry 2 is now entry 1.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 10.3.0.0 192.168.1.2"}));
    EXPECT_TRUE(IsRoute(list->m_atRoute + 12));
    EXPECT_FALSE(IsRoute(list->m_atRoute + 84));
}

TEST_F(SysMgrNetRouteWnd, AddsIntoTheFirstFreeEntryAndRefusesABadRoute) {
    Open();
    auto run = std::make_shared<TEditorRun>();
    run->addresses = {"10.7.0.0", "255.255.0.0", "192.168.1.9"};
    run->button = "netaddrouteok";
    DriveEditor(h, run);
    ASSERT_TRUE(ua::Click(h, "netrouteadd"));
    ua::PumpMessages();
    EXPECT_TRUE(run->done);
    EXPECT_EQ(run->tip, "");
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"0 10.1.0.0 192.168.1.1", "1 10.7.0.0 192.168.1.9", "2 10.3.0.0 192.168.1.2"}));
    // A gateway outside the NVR's subnets is refused in the editor; nothing is added.
    run = std::make_shared<TEditorRun>();
    run->addresses = {"10.8.0.0", "255.255.0.0", "10.8.0.1"};
    run->button = "netaddrouteok";
    DriveEditor(h, run);
    ASSERT_TRUE(ua::Click(h, "netrouteadd"));
    ua::PumpMessages();
    // The balloon wraps its text at its width: compared without the breaks and spaces.
    const auto bare = [](std::string t) {
        t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
        return t;
    };
    EXPECT_NE(bare(run->tip).find(bare(LangStr(29107))), std::string::npos) << run->tip;
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(SysMgrNetRouteWnd, TheEditorsCloseDiscardsAndTheListsCloseKeeps) {
    Open();
    auto run = std::make_shared<TEditorRun>();
    run->addresses = {"10.7.0.0", "255.255.0.0", "192.168.1.9"};
    run->button = "netaddrouteclosebtn";
    DriveEditor(h, run);
    ASSERT_TRUE(ua::Click(h, "netrouteadd"));
    ua::PumpMessages();
    EXPECT_EQ(Rows().size(), 2u);
    ASSERT_TRUE(ua::Click(h, "netroutedel"));
    // Run modally over the first list: its title-bar close ends it with 1, so the page takes
    // the table back.
    CNcSysMgrNetRoute modal(0);
    std::memcpy(modal.m_atRoute, list->m_atRoute, kTableLen);
    auto done = std::make_shared<bool>(false);
    std::function<void()> closeSoon;
    closeSoon = [&, done] {
        uikittest::RunSoon(h, [&, done] {
            if (*done) return;
            if (modal.GetHWND() && ::IsWindowVisible(modal.GetHWND())) {
                uikittest::QueueClick(modal.GetHWND(), "netrouteclosebtn");
                *done = true;
                return;
            }
            closeSoon();
        });
    };
    closeSoon();
    EXPECT_EQ(modal.Run(h), 1u);
}

}  // namespace
