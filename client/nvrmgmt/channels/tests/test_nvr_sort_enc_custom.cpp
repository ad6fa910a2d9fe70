// The custom channel order against a standalone nvrsim: rows moved one place at a time, a
// header of the new list sorting the order itself, and OK numbering the channels on the
// NVR in the new order, one request a channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/nvrmgmt/channels/nvr_sort_enc_custom.h"
#include "compat/uitk/list.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/support/nvrsim_env.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

TEST(SortEncButtons, TheMoveButtonsFollowTheSelectedRow) {
    // A single row can go neither way, the first of four only down, the last only up and one
    // between both ways. With no selection, keep tells the window to leave the buttons alone.
    const struct {
        int sel, count;
        bool up, down, keep;
    } cases[] = {
        {0, 1, false, false, false}, {0, 4, false, true, false},  {3, 4, true, false, false},
        {1, 4, true, true, false},   {-1, 4, false, false, true},
    };
    for (const auto& c : cases) {
        const TMoveButtons b = MoveButtonsFor(c.sel, c.count);
        EXPECT_EQ(b.up, c.up) << c.sel << "/" << c.count;
        EXPECT_EQ(b.down, c.down) << c.sel << "/" << c.count;
        EXPECT_EQ(b.keep, c.keep) << c.sel << "/" << c.count;
    }
}

class SortEncTest : public corvane_test::CNvrSimClientTest {
protected:
    void SetUp() override {
        // OK renumbers channels on the simulator, and the first test counts on the order Lobby,
        // Gate, Dock, Yard, so the reset comes before the base fixture is set up.
        ASSERT_EQ(corvane_test::CNvrSimEnv::Get()->Control("reset"), "ok");
        CNvrSimClientTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so it has to be checked for
        // here before going on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        TSortEncEnv env;
        const uint16_t i = ins;
        // The cache and the dispatcher are looked up at each call instead of being kept, and
        // either may come back null.
        env.lib = [this]() { return Cfg() ? Cfg()->m_pcLibData : nullptr; };
        env.pu = [i]() -> IPUDisp* {
            IManagerDisp* m = NcLibGetManagerDisp(i);
            return m ? m->GetPUDisp() : nullptr;
        };
        env.sortTrees = [this] { ++sorts; };
        wnd = new CNvrSortEncCustom(uint8_t(ins), std::move(env));
        h = wnd->Create(nullptr, "NvrSortEncCustomWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ::ShowWindow(h, SW_SHOW);
        ua::PumpMessages();
    }
    void TearDown() override {
        // The window may already be gone. Pumping after the destruction lets its last messages run
        // while the fixture its callbacks point to is still set up.
        if (h && ::IsWindow(h)) ::DestroyWindow(h);
        ua::PumpMessages();
        CNvrSimClientTest::TearDown();
    }
    CListUI* NewList() { return static_cast<CListUI*>(ua::FindControl(h, "NewSortEncList")->GetInterface("List")); }
    // Reads the channel names from column 1 of either list, top to bottom, as the window shows
    // them.
    std::vector<std::string> Names(const char* list = "NewSortEncList") {
        std::vector<std::string> out;
        auto* l = static_cast<CListUI*>(ua::FindControl(h, list)->GetInterface("List"));
        for (int r = 0; r < l->GetCount(); ++r)
            out.push_back(static_cast<CListTextElementUI*>(l->GetItemAt(r))->GetText(1));
        return out;
    }
    bool Enabled(const char* name) { return ua::FindControl(h, name)->IsEnabled(); }
    void ClickRow(int r) {
        ASSERT_TRUE(ua::Click(h, NewList()->GetItemAt(r)));
        ua::PumpMessages();
    }
    // Returns the number requests logged from position mark on, in the order they arrived. Take
    // the mark before the click under test; other kinds of request in the log are left out.
    std::vector<corvane_test::TLoggedRequest> Sent(size_t mark) {
        std::vector<corvane_test::TLoggedRequest> out;
        const auto all = corvane_test::CNvrSimEnv::Get()->Requests();
        for (size_t k = mark; k < all.size(); ++k)
            if (all[k].wEvent == NC_NVR20_SETCHNNUM_REQ) out.push_back(all[k]);
        return out;
    }
    size_t Mark() { return corvane_test::CNvrSimEnv::Get()->Requests().size(); }

    CNvrSortEncCustom* wnd = nullptr;
    HWND h = nullptr;
    int sorts = 0;
};

TEST_F(SortEncTest, RowsMoveOnePlaceAndOkNumbersTheChannelsInTheNewOrder) {
    ASSERT_EQ(Names(), (std::vector<std::string>{"Lobby", "Gate", "Dock", "Yard"}));
    EXPECT_FALSE(Enabled("MakeListUpBtn"));
    EXPECT_FALSE(Enabled("MakeListDownBtn"));
    // OK without a change sorts the trees and sends nothing.
    size_t mark = Mark();
    ASSERT_TRUE(ua::Click(h, "NvrSortEncCustomOKbtn"));
    // 2100 ms passes the window's delay of 2000 ms, so a pending apply would have run before the
    // log is checked.
    ua::AdvanceClock(2100);
    ua::PumpMessages();
    EXPECT_EQ(sorts, 1);
    EXPECT_TRUE(Sent(mark).empty());

    ClickRow(0);
    EXPECT_FALSE(Enabled("MakeListUpBtn"));
    EXPECT_TRUE(Enabled("MakeListDownBtn"));
    ASSERT_TRUE(ua::Click(h, "MakeListDownBtn"));
    ua::PumpMessages();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gate", "Lobby", "Dock", "Yard"}));
    // The selection goes along with the moved row, from 0 to 1, so pressing the button again would
    // move Lobby further. Row 1 has a row above it, which is why Up becomes enabled.
    EXPECT_EQ(NewList()->GetCurSel(), 1);
    EXPECT_TRUE(Enabled("MakeListUpBtn"));
    // Yard is last, so Down is off; moving it up swaps it with Dock.
    ClickRow(3);
    EXPECT_FALSE(Enabled("MakeListDownBtn"));
    ASSERT_TRUE(ua::Click(h, "MakeListUpBtn"));
    ua::PumpMessages();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gate", "Lobby", "Yard", "Dock"}));

    // A fresh mark, so that the requests counted below belong to this second OK.
    mark = Mark();
    ASSERT_TRUE(ua::Click(h, "NvrSortEncCustomOKbtn"));
    ua::PumpMessages();
    EXPECT_EQ(sorts, 2);
    // The trees are sorted and the wait sign shown at once, while the numbers wait for the delay.
    EXPECT_TRUE(ua::IsVisible(h, "IDC_Wait_ChangeDeviceTree"));
    EXPECT_TRUE(Sent(mark).empty());  // two seconds later
    ua::AdvanceClock(2100);
    ASSERT_TRUE(PumpUntil([&] { return Sent(mark).size() == 4; }));
    // The device ids in the new order: Gate 2, Lobby 1, Yard 4, Dock 3.
    const uint8_t devs[] = {2, 1, 4, 3};
    // The new number is the row counted from 0 and sits at byte 8, after the identifier that
    // starts with the device id; the flag 1 ends the body. Gate, now first, is sent as 2, 2, 0, 0,
    // 1, 0, 0, 0, 0, 1.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(Sent(mark)[k].body, (std::vector<uint8_t>{devs[k], 2, 0, 0, 1, 0, 0, 0, uint8_t(k), 1})) << k;
    EXPECT_FALSE(ua::IsVisible(h, "IDC_Wait_ChangeDeviceTree"));
}

TEST_F(SortEncTest, AHeaderOfTheNewListSortsTheOrderThatOkSends) {
    // The first click on the header sorts by name ascending. This changes the order being built,
    // not just its display, so the move below starts from the sorted rows.
    ASSERT_TRUE(ua::Click(h, "NewChnName"));
    ua::PumpMessages();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Dock", "Gate", "Lobby", "Yard"}));
    ClickRow(0);
    ASSERT_TRUE(ua::Click(h, "MakeListDownBtn"));
    ua::PumpMessages();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gate", "Dock", "Lobby", "Yard"}));
    const size_t mark = Mark();
    ASSERT_TRUE(ua::Click(h, "NvrSortEncCustomOKbtn"));
    ua::AdvanceClock(2100);
    ASSERT_TRUE(PumpUntil([&] { return Sent(mark).size() == 4; }));
    // Gate, Dock, Lobby, Yard by device id. Without the header sort, the order sent would start
    // from Lobby, Gate, Dock, Yard instead.
    const uint8_t devs[] = {2, 3, 1, 4};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(Sent(mark)[k].body.at(0), devs[k]) << k;
}

// The current order's headers sort what it shows; OK still compares the new order with the
// current one as read, so nothing has changed and nothing is sent.
TEST_F(SortEncTest, AHeaderOfTheCurrentListSortsWhatItShowsAndOkSendsNothing) {
    // Taken from the current list before any sorting. It is compared with the new list further
    // down, which shows that both began alike and that sorting one leaves the other alone.
    const std::vector<std::string> read = Names("OldSortEncList");
    ASSERT_TRUE(ua::Click(h, "OldChnName"));
    ua::PumpMessages();
    EXPECT_EQ(Names("OldSortEncList"), (std::vector<std::string>{"Dock", "Gate", "Lobby", "Yard"}));
    // A second click on the same header turns the order round.
    ASSERT_TRUE(ua::Click(h, "OldChnName"));
    ua::PumpMessages();
    EXPECT_EQ(Names("OldSortEncList"), (std::vector<std::string>{"Yard", "Lobby", "Gate", "Dock"}));
    EXPECT_EQ(Names(), read);
    const size_t mark = Mark();
    ASSERT_TRUE(ua::Click(h, "NvrSortEncCustomOKbtn"));
    // The clock goes past the apply delay first; without that, an empty log would prove nothing.
    ua::AdvanceClock(2100);
    ua::PumpMessages();
    EXPECT_TRUE(Sent(mark).empty());
}

}  // namespace
