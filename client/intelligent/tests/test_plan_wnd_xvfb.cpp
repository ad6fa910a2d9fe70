// The area-plan window on an Xvfb screen, in English, worked by real clicks and typing: an
// unloading area and a refuelling area built from the camera list, a second refuelling area
// added and deleted, and the block sent on saving compared with one written by hand.
// screens/plan_window.png is such a window, looked at by eye.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/intelligent/plan/plan_trainning_wnd.h"
#include "compat/uitk/container.h"
#include "compat/uitk/list.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/screen_shot.h"
#include "testing/support/window_skins.h"
#include "testing/xvfb/xvfb_server.h"

// SDL2's D-Bus connection keeps a buffer for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name and ignores leaks whose stack passes through a
    // module matching the pattern; leaks elsewhere are still reported.
    return "leak:libdbus-1.so\n";
}

namespace {

namespace ua = corvane::uitk;
namespace cw = corvane::win32;

using TBlock = std::array<uint8_t, kPlanBlockSize>;

// Writes one entry of a block by hand, apart from the code under test. Bytes it does not set keep
// their value, so callers start from a zeroed block. An entry has room for eight cameras: 6 + 8 *
// 8 is 70, where the next entry begins.
void PutEntry(TBlock* b, int entry, uint8_t inUse, uint8_t number, int32_t time, std::vector<uint8_t> devices) {
    // The two flag bytes come first, then entries of 70 bytes: entry 4 starts at 2 + 280 = 282, so
    // its area number is byte 283.
    uint8_t* e = b->data() + 2 + entry * 70;
    e[0] = inUse;
    e[1] = number;
    // The time is copied bytewise because it is not aligned in each entry: in entry 1 it starts at
    // byte 74.
    std::memcpy(e + 2, &time, 4);  // little-endian on this platform
    // Camera slots lie 8 bytes apart and the device id is the first byte of a slot; the other
    // seven stay zero.
    for (size_t i = 0; i < devices.size(); ++i) e[6 + i * 8] = devices[i];
}

// Null for a missing layout as well as for an index past the last label, so a test can also use it
// to check that a label is gone.
CControlUI* ItemOf(HWND hwnd, const char* layout, int index) {
    auto* c = static_cast<CContainerUI*>(ua::FindControl(hwnd, layout));
    return c && index < c->GetCount() ? c->GetItemAt(index) : nullptr;
}

CControlUI* RowOf(HWND hwnd, const char* list, int index) {
    auto* l = static_cast<CListUI*>(ua::FindControl(hwnd, list));
    return l && index < l->GetCount() ? l->GetItemAt(index) : nullptr;
}

// Replaces the text of an edit as a user would. It clears up to four characters, and the
// comparison at the end fails if the old text was longer or the edit refused a key.
void Retype(HWND hwnd, const char* edit, const std::string& text) {
    ASSERT_TRUE(ua::Click(hwnd, edit));
    ua::PumpMessages();
    // The click leaves the caret where the mouse hit the text; from the end, the backspaces reach
    // the digits before it.
    ua::PressKey(VK_END);
    for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
    ua::TypeText(text);
    ua::PumpMessages();
    EXPECT_EQ(ua::GetText(hwnd, edit), text) << edit;
}

TEST(PlanWndXvfb, AreasBuiltByHandAreSentAsOneBlock) {
    corvane_test::XvfbServer xvfb;
    // A machine without Xvfb skips the test instead of failing it.
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    const std::string bin = std::getenv("CORVANE_BINARY_DIR") ? std::getenv("CORVANE_BINARY_DIR") : ".";

    // Each save adds a block, so the size check later also notices a second save from one click.
    std::vector<TBlock> sent;
    bool closed = false;
    TPlanEnv env;
    env.read = [](uint8_t*, size_t) { return 0; };  // the NVR gave no plan
    env.save = [&sent](const uint8_t* b, size_t n) {
        TBlock copy{};
        std::memcpy(copy.data(), b, std::min(n, copy.size()));
        sent.push_back(copy);
        // Any size but that of the full block is answered as a failed save.
        return n == kPlanBlockSize ? 0 : -1;
    };
    env.deviceName = [](uint8_t d) { return d == 3 ? std::string("Pump A") : d == 4 ? std::string("Pump B") : ""; };
    // The order matters to the clicks below: row 0 of the device list is Pump A, id 3, and row 1
    // is Pump B, id 4.
    env.channels = [] { return std::vector<TPlanEnv::TChannel>{{3, "Pump A"}, {4, "Pump B"}}; };
    env.closed = [&closed] { closed = true; };
    auto* w = new CPlanTrainningWnd(env);
    ASSERT_TRUE(w->Create(nullptr, "plantraining", WS_POPUP, 0, 0, 0, 0, 0));
    HWND hwnd = w->GetHWND();
    // The window was created hidden and with no size; it gets its place and size before it is
    // shown, so the clicks meet the final layout.
    SetWindowPos(hwnd, nullptr, 20, 20, 840, 520, SWP_NOZORDER);
    ::ShowWindow(hwnd, SW_SHOW);
    ua::PumpMessages();
    // With no area in the plan there is nothing to delete.
    EXPECT_FALSE(ua::IsEnabled(hwnd, "BTN_DEL_OILAREA"));
    EXPECT_FALSE(ua::IsEnabled(hwnd, "BTN_DEL_ADDOILAREA"));

    // An unloading area watched by Pump A, its time 30.
    Retype(hwnd, "edit_unload_time", "30");
    ASSERT_TRUE(ua::Click(hwnd, "BTN_ADD_OILAREA"));
    ua::PumpMessages();
    // A double-click in the device list fills the label chosen last, so the label has to be
    // clicked first.
    ASSERT_TRUE(ua::Click(hwnd, ItemOf(hwnd, "HOR_OILAREA_LAYOUT_MGR", 0)));
    ASSERT_TRUE(ua::DoubleClick(hwnd, RowOf(hwnd, "List_DeviceList", 0)));
    ua::PumpMessages();
    EXPECT_STREQ(ItemOf(hwnd, "HOR_OILAREA_LAYOUT_MGR", 0)->GetText().GetData(), "Pump A");
    EXPECT_TRUE(ua::IsEnabled(hwnd, "BTN_DEL_OILAREA"));

    // A refuelling area (entry 4, "Area 5") watched by Pump B and Pump A, its time 45.
    ASSERT_TRUE(ua::Click(hwnd, "BTN_ADD_ADDOILAREA"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, RowOf(hwnd, "List_AddAreaPlanTrainning", 0)));
    EXPECT_STREQ(RowOf(hwnd, "List_AddAreaPlanTrainning", 0)->GetText().GetData(), "Area 5");
    Retype(hwnd, "edit_addlio_time", "45");
    // The slots are filled against the order of the list: slot 0 gets row 1 (id 4), slot 1 gets
    // row 0 (id 3). The block must therefore hold 4, 3 and not 3, 4.
    ASSERT_TRUE(ua::Click(hwnd, ItemOf(hwnd, "HOR_ADDOILAREA_LAYOUT_FIRST", 0)));
    ASSERT_TRUE(ua::DoubleClick(hwnd, RowOf(hwnd, "List_DeviceList", 1)));
    ASSERT_TRUE(ua::Click(hwnd, ItemOf(hwnd, "HOR_ADDOILAREA_LAYOUT_FIRST", 1)));
    ASSERT_TRUE(ua::DoubleClick(hwnd, RowOf(hwnd, "List_DeviceList", 0)));
    ua::PumpMessages();

    // A second refuelling area: choosing it keeps the first one's cameras in the block; it is
    // deleted again.
    ASSERT_TRUE(ua::Click(hwnd, "BTN_ADD_ADDOILAREA"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, RowOf(hwnd, "List_AddAreaPlanTrainning", 1)));
    ua::PumpMessages();
    // The same labels serve whichever refuelling area is chosen, so they must be empty for the new
    // one.
    EXPECT_STREQ(ItemOf(hwnd, "HOR_ADDOILAREA_LAYOUT_FIRST", 0)->GetText().GetData(), "");
    ASSERT_TRUE(ua::Click(hwnd, "BTN_DEL_ADDOILAREA"));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, RowOf(hwnd, "List_AddAreaPlanTrainning", 0)));
    ua::PumpMessages();
    // The labels were blank a moment ago, so this name can only have been kept with the first
    // area.
    EXPECT_STREQ(ItemOf(hwnd, "HOR_ADDOILAREA_LAYOUT_FIRST", 0)->GetText().GetData(), "Pump B");

    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / ("intelligent_plan_xvfb_" + std::to_string(getpid()));
    std::filesystem::create_directories(temp);
    cw::Image shot;
    ASSERT_TRUE(corvane_test::WindowOnScreen(hwnd, &shot, temp.string()));
    const std::filesystem::path out = std::filesystem::path(bin) / "intelligent_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(cw::WritePng(shot, (out / "plan_window.png").string()));

    ASSERT_TRUE(ua::Click(hwnd, "BTN_Sava"));
    ua::PumpMessages();
    ASSERT_EQ(sent.size(), 1u);
    TBlock golden{};
    golden[0] = 1;  // refuelling areas defined
    golden[1] = 1;  // unloading areas defined
    PutEntry(&golden, 0, 1, 1, 30, {3});
    // No area was made in entries 1 to 3, so their number stays 0, but saving marks them in use
    // and gives them the unloading time as well.
    for (int e = 1; e <= 3; ++e) PutEntry(&golden, e, 1, 0, 30, {});
    // A refuelling area is known by its number alone: the in-use byte stays 0 here, while entry 0
    // has it set.
    PutEntry(&golden, 4, 0, 5, 45, {4, 3});
    // Entry 5 held the deleted area and is back to number 0; the refuelling time stands in all
    // four refuelling entries, with or without an area.
    for (int e = 5; e <= 7; ++e) PutEntry(&golden, e, 0, 0, 45, {});
    // Compared byte by byte so that a failure names the offset, and as int so that the values
    // print as numbers and not as characters.
    for (size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(int(sent[0][i]), int(golden[i])) << "byte " << i;

    ASSERT_TRUE(ua::Click(hwnd, "btnclose"));
    ua::PumpMessages();
    EXPECT_TRUE(closed);
    // With an error code, remove_all does not throw, so a directory that cannot be removed does
    // not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
}

// What a window shows of the plan it reads, and what its add buttons still do.
TEST(PlanWndXvfb, ThePlanReadDecidesTheAreasShownAndTheButtons) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    struct TCase {
        const char* what;
        std::function<void(TBlock*)> fill;
        size_t given;  // bytes of the answer
        // The areas shown, which can be fewer than the entries numbered in the block.
        int unload, refuel;
        const char* refuelTime;
        bool addEnabled;
        const char* firstRefuelRow = nullptr;  // the caption of the first refuelling row, when checked
    };
    const TCase cases[] = {
        {"unloading flag 0 with numbered entries",
         [](TBlock* b) {
             // Both entries are numbered and in use, yet with flag byte 1 at 0 no unloading area
             // is shown.
             PutEntry(b, 0, 1, 1, 5, {3});
             PutEntry(b, 1, 1, 2, 5, {4});
         },
         kPlanBlockSize, 0, 0, "0", true},
        {"four areas of each kind",
         [](TBlock* b) {
             (*b)[0] = (*b)[1] = 1;
             // Refuelling times differ by entry, 11 in entry 4 up to 14 in entry 7, so the
             // expected "11" shows that the first one is taken.
             for (int e = 0; e < 8; ++e) PutEntry(b, e, 1, uint8_t(e + 1), e < 4 ? 5 : 7 + e, {3});
         },
         kPlanBlockSize, 4, 4, "11", false},
        {"the refuelling time of the first refuelling entry",
         [](TBlock* b) {
             (*b)[0] = 1;
             PutEntry(b, 4, 0, 5, 7, {});
             PutEntry(b, 5, 0, 0, 9, {});
         },
         kPlanBlockSize, 0, 1, "7", true},
        {"a short answer",
         [](TBlock* b) {
             (*b)[0] = (*b)[1] = 1;
             PutEntry(b, 0, 1, 1, 5, {3});
             // Entry 4 begins at byte 282 but the answer ends after 72, the flags and entry 0. The
             // refuelling flag arrives without any area, so no row is shown and the time reads 0.
             PutEntry(b, 4, 0, 5, 7, {});
         },
         2 + 70, 1, 0, "0", true},
        {"refuelling flag 0 with four numbered refuelling entries",
         [](TBlock* b) {
             // All four entries are taken, but none is shown, so the add buttons stay enabled; the
             // time 3 is shown even without a visible area.
             for (int e = 4; e < 8; ++e) PutEntry(b, e, 0, uint8_t(e + 1), 3, {});
         },
         kPlanBlockSize, 0, 0, "3", true},
        {"a refuelling area numbered apart from its entry",
         [](TBlock* b) {
             (*b)[0] = 1;
             // The caption follows the number byte, "Area 2", and not entry 6, which would give 7.
             // The time is also that of entry 6, as entry 4 holds 0.
             PutEntry(b, 6, 0, 2, 4, {});
         },
         kPlanBlockSize, 0, 1, "4", true, "Area 2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TBlock plan{};
        c.fill(&plan);
        TPlanEnv env;
        env.read = [&plan, &c](uint8_t* b, size_t n) {
            // Copies no more than the answer is said to hold; the rest of the window's block is
            // left as it was.
            std::memcpy(b, plan.data(), std::min(n, c.given));
            return int(c.given);
        };
        env.deviceName = [](uint8_t) { return std::string("Pump"); };
        auto* w = new CPlanTrainningWnd(env);
        ASSERT_TRUE(w->Create(nullptr, "plantraining", WS_POPUP, 0, 0, 0, 0, 0));
        HWND hwnd = w->GetHWND();
        SetWindowPos(hwnd, nullptr, 20, 20, 840, 520, SWP_NOZORDER);
        ::ShowWindow(hwnd, SW_SHOW);
        ua::PumpMessages();
        auto count = [hwnd](const char* name) {
            auto* ctl = static_cast<CContainerUI*>(ua::FindControl(hwnd, name));
            return ctl ? ctl->GetCount() : -1;
        };
        EXPECT_EQ(count("HOR_OILAREA_LAYOUT_MGR"), c.unload);
        EXPECT_EQ(count("List_AddAreaPlanTrainning"), c.refuel);
        if (c.firstRefuelRow) {
            EXPECT_STREQ(RowOf(hwnd, "List_AddAreaPlanTrainning", 0)->GetText().GetData(), c.firstRefuelRow);
        }
        EXPECT_EQ(ua::GetText(hwnd, "edit_addlio_time"), c.refuelTime);
        EXPECT_EQ(ua::IsEnabled(hwnd, "BTN_ADD_OILAREA"), c.addEnabled);
        EXPECT_EQ(ua::IsEnabled(hwnd, "BTN_ADD_ADDOILAREA"), c.addEnabled);
        EXPECT_EQ(ua::IsEnabled(hwnd, "BTN_DEL_OILAREA"), c.unload > 0);
        // A click on a disabled add button adds nothing.
        ua::Click(hwnd, "BTN_ADD_OILAREA");
        ua::PumpMessages();
        // One more and not several: the entries hidden by a flag of 0 must not come into view when
        // adding an area turns the flag on.
        EXPECT_EQ(count("HOR_OILAREA_LAYOUT_MGR"), c.addEnabled ? c.unload + 1 : c.unload);
        ua::Click(hwnd, "BTN_ADD_ADDOILAREA");
        ua::PumpMessages();
        EXPECT_EQ(count("List_AddAreaPlanTrainning"), c.addEnabled ? c.refuel + 1 : c.refuel);
        ::DestroyWindow(hwnd);
        ua::PumpMessages();
    }
}

// A plan read with its unloading flag off still numbers two areas the window does not show:
// when the one area the operator added is deleted again, no unloading area is shown and the
// block goes out with its unloading flag off.
TEST(PlanWndXvfb, TheFlagsSentFollowTheAreasShown) {
    corvane_test::XvfbServer xvfb;
    if (!xvfb.Start()) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(corvane_test::UseXDisplay(xvfb.Display()));
    ASSERT_TRUE(corvane_test::UseBuiltSkins());
    TBlock plan{};
    PutEntry(&plan, 0, 1, 1, 5, {3});
    PutEntry(&plan, 1, 1, 2, 5, {4});
    std::vector<TBlock> sent;
    TPlanEnv env;
    env.read = [&plan](uint8_t* b, size_t n) {
        std::memcpy(b, plan.data(), std::min(n, plan.size()));
        return int(plan.size());
    };
    env.save = [&sent](const uint8_t* b, size_t n) {
        TBlock copy{};
        std::memcpy(copy.data(), b, std::min(n, copy.size()));
        sent.push_back(copy);
        return 0;
    };
    auto* w = new CPlanTrainningWnd(env);
    ASSERT_TRUE(w->Create(nullptr, "plantraining", WS_POPUP, 0, 0, 0, 0, 0));
    HWND hwnd = w->GetHWND();
    SetWindowPos(hwnd, nullptr, 20, 20, 840, 520, SWP_NOZORDER);
    ::ShowWindow(hwnd, SW_SHOW);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "BTN_ADD_OILAREA"));
    ua::PumpMessages();
    // Choosing the new area makes it the one the delete button removes.
    ASSERT_TRUE(ua::Click(hwnd, ItemOf(hwnd, "HOR_OILAREA_LAYOUT_MGR", 0)));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "BTN_DEL_OILAREA"));
    ua::PumpMessages();
    EXPECT_EQ(ItemOf(hwnd, "HOR_OILAREA_LAYOUT_MGR", 0), nullptr);
    ASSERT_TRUE(ua::Click(hwnd, "BTN_Sava"));
    ua::PumpMessages();
    ASSERT_EQ(sent.size(), 1u);
    // Byte 1 is the unloading flag. A flag worked out from the numbered entries would be 1 here,
    // because the plan read still has a hidden one.
    EXPECT_EQ(int(sent[0][1]), 0);
    ::DestroyWindow(hwnd);
    ua::PumpMessages();
}

}  // namespace
