// The scheme roll plans and their window headless, against a recording TV dispatcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/tvwall/tests/fake_tv_disp.h"
#include "client/tvwall/tv_wall_roll_plan.h"
#include "client/tvwall/tv_wall_scheme_roll_wnd.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/combo.h"
#include "compat/win32/tests/test_support.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

namespace ua = corvane::uitk;

// The plan starts zeroed, so slots past the given ones read as scheme 0 with dwell 0, which the
// comparisons below expect as {0, 0}. The caller must not pass more pairs than the plan has slots.
TTwProjCyclePlan MakePlan(uint32_t id, const char* name, std::vector<std::pair<uint8_t, uint16_t>> slots) {
    TTwProjCyclePlan p{};
    p.dwPlanId = id;
    std::strncpy(p.achName, name, 32);
    for (size_t i = 0; i < slots.size(); ++i) {
        p.abyScheme[i] = slots[i].first;
        p.awDwell[i] = slots[i].second;
    }
    return p;
}

// Lists the first n slots as scheme and dwell pairs. The unary plus makes a plain int of each
// member, so no reference is bound to a field of the plan record.
std::vector<std::pair<int, int>> Slots(const TTwProjCyclePlan& p, int n) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i) out.push_back({+p.abyScheme[i], +p.awDwell[i]});
    return out;
}

TEST(RollPlan, RowsPutTakingSlotsFirstAndSavingKeepsTheListOrder) {
    // Slots: A=1 (20 s), B=2 (not taking part), C=3 (10 s).
    const TTwProjCyclePlan plan = MakePlan(4, "P", {{1, 20}, {2, 0}, {3, 10}});
    // A dwell of 0 marks a slot as not taking part. The checked rows 1 and 3 keep their order
    // among themselves, and scheme 2 moves behind them although it sits between them in the plan.
    const std::vector<TRollRow> rows = RollPlanRows(plan);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].byScheme, 1);
    EXPECT_TRUE(rows[0].bChecked);
    EXPECT_EQ(rows[1].byScheme, 3);
    EXPECT_TRUE(rows[1].bChecked);
    EXPECT_EQ(rows[2].byScheme, 2);
    EXPECT_FALSE(rows[2].bChecked);
    // The list shows C, A, B (unchecked); scheme 9 is not in the plan and is skipped.
    const TTwProjCyclePlan saved = RollPlanFromRows(plan, {{3, true}, {9, true}, {1, true}, {2, false}});
    // The dwell times come from the old plan by scheme number: 3 brings 10, 1 brings 20, and the
    // unchecked 2 gets 0. The skipped 9 leaves no gap, so the fourth slot is empty.
    EXPECT_EQ(Slots(saved, 4), (std::vector<std::pair<int, int>>{{3, 10}, {1, 20}, {2, 0}, {0, 0}}));
    EXPECT_EQ(+saved.dwPlanId, 4u);
    EXPECT_STREQ(saved.achName, "P");
}

TEST(RollPlan, RepliesWithABadCountOrTooFewBytesGiveNoPlans) {
    TTwProjCyclePlan plans[kMaxRollPlans];
    // One count byte and then the plans back to back. There is room for 17 plans, so a count of 17
    // is refused for the count itself and not for missing bytes.
    std::vector<uint8_t> reply(1 + 17 * sizeof(TTwProjCyclePlan), 0);
    const TTwProjCyclePlan one = MakePlan(7, "Night", {{5, 30}});
    std::memcpy(&reply[1], &one, sizeof one);
    struct Case {
        uint8_t count;
        size_t len;
        // With a count of 2 the reply carries the bytes of one plan, and nothing is taken, not
        // even the plan that is complete.
        int taken;
    } cases[] = {{0, reply.size(), 0}, {17, reply.size(), 0}, {2, 1 + sizeof one, 0}, {1, 1 + sizeof one, 1}};
    for (const Case& c : cases) {
        reply[0] = c.count;
        EXPECT_EQ(ParseRollPlans(reply.data(), c.len, plans), c.taken) << int(c.count);
    }
    // The accepted reply is the last case, so its plan is what the array holds after the loop.
    EXPECT_EQ(+plans[0].dwPlanId, 7u);
    EXPECT_EQ(ParseRollPlans(nullptr, 0, plans), 0);
}

class SchemeRollWnd : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        owner_ = std::make_unique<uikittest::TestWnd>("<Window size=\"800,600\"><VerticalLayout /></Window>");
        ASSERT_TRUE(owner_->Open(0, 0, 800, 600));
        TSchemeRollNvr nvr;
        // The instance number has to agree with the default of Deliver and with the turn taken in
        // TearDown.
        nvr.byInsId = 3;
        nvr.fnTvDisp = [this] { return &tv_; };
        // The state is read through the fixture at the time of the call, so a test changes what
        // the NVR reports by setting runState_, without telling the window.
        nvr.fnRunState = [this] { return runState_; };
        nvr.fnSchemeName = [](int n) { return "Scheme " + std::to_string(n); };
        // The callback clears w_, which is how TearDown knows whether there is still a window to
        // destroy.
        w_ = new CTvWallSchemeRollWnd(nvr, [this] { w_ = nullptr; });
        ASSERT_TRUE(w_->Create(owner_->GetHWND(), "TvWallSchemeRollWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        h_ = w_->GetHWND();
        ua::PumpMessages();
    }
    // The order counts: the hold is opened first, because a request waiting in the fake dispatcher
    // could not finish otherwise, then the turn of instance 3 is taken and given back at once. The
    // roll window goes before its owner, as destroying the owner would take the owned window with
    // it.
    void TearDown() override {
        // A request still held ends before the dispatcher goes.
        tv_.hold.Open();
        { auto turn = CNvrAsker::TakeTurn(3); }
        if (w_) DestroyWindow(h_);
        owner_.reset();
        UikitTest::TearDown();
    }
    // The NVR's answer with plans for NVR instance `ins`.
    void Deliver(std::vector<TTwProjCyclePlan> plans, int ins = 3) {
        std::vector<uint8_t> rec(1 + plans.size() * sizeof(TTwProjCyclePlan));
        rec[0] = uint8_t(plans.size());
        // With no plans the record is the count byte alone, and rec[1] would lie past its end.
        if (!plans.empty()) std::memcpy(&rec[1], plans.data(), plans.size() * sizeof(TTwProjCyclePlan));
        // The NVR instance travels in the high word, so instance 3 is sent as 0x30000.
        // SendMessageA returns after the window has handled the message, so the local record lives
        // long enough.
        SendMessageA(h_, WM_NCLIB40_GET_TWPROJCYCLEPLAN_RES, WPARAM(ins) << 16, LPARAM(rec.data()));
    }
    // A click with the mouse; an operator clicks only what is shown.
    void Click(const char* name) {
        ASSERT_TRUE(ua::IsVisible(h_, name)) << name;
        ASSERT_TRUE(ua::Click(h_, name)) << name;
    }
    // The NVR's answers taken: the busy sign is down.
    void Settle() {
        // The answer reaches the window through its message queue, so the messages have to be
        // pumped while waiting.
        ASSERT_TRUE(win32test::PumpUntil([this] { return !ua::IsVisible(h_, "RollBusy"); })) << "no answer was taken";
    }
    CListUI* List() { return static_cast<CListUI*>(ua::FindControl(h_, "SchemeDetailList")); }
    CListTextElementUI* Row(int i) { return static_cast<CListTextElementUI*>(List()->GetItemAt(i)); }
    // A click in the check box column of a list row.
    void ClickCheck(CControlUI* row) {
        ua::ManagerOf(h_)->PaintNow();  // lays the list out
        const RECT rc = row->GetPos();
        const TListInfoUI* info = List()->GetListInfo();
        // The x position is the middle of the first header column and the y position the middle of
        // the row, both known only after the layout done by the paint above.
        ASSERT_TRUE(
            ua::ClickAt(h_, POINT{(info->rcColumn[0].left + info->rcColumn[0].right) / 2, (rc.top + rc.bottom) / 2}));
    }
    std::string Cell(int i, int col) { return w_->GetItemText(List(), i, col); }

    FakeTv tv_;
    uint32_t runState_ = 0;
    std::unique_ptr<uikittest::TestWnd> owner_;
    CTvWallSchemeRollWnd* w_ = nullptr;
    HWND h_ = nullptr;
};

TEST_F(SchemeRollWnd, PlansFillTheComboAndTheListOfTheNvrOnly) {
    // Creating the window in SetUp has already asked for the plans, once.
    EXPECT_EQ(tv_.asked, 1);
    EXPECT_FALSE(ua::IsEnabled(h_, "Save"));
    auto* combo = static_cast<CComboUI*>(ua::FindControl(h_, "CBPresidentTime"));
    ASSERT_EQ(combo->GetCount(), 11);
    EXPECT_STREQ(combo->GetItemAt(10)->GetText().GetData(), "10s");

    Deliver({MakePlan(1, "Day", {{1, 20}, {2, 0}})}, 4);  // another NVR's answer
    EXPECT_EQ(w_->PlanCount(), 0);
    // The second byte is 2 for a rolling plan and the next one names the plan, so this is
    // 0x00060200. It is set before the answer is delivered, because the selection below follows
    // it.
    runState_ = 2u << 8 | 6u << 16;  // plan 6 rolls
    Deliver({MakePlan(1, "Day", {{1, 20}, {2, 0}, {3, 5}}), MakePlan(6, "Night", {{4, 30}})});
    EXPECT_EQ(w_->PlanCount(), 2);
    // The rolling plan is selected although it is second in the answer, and so Stop stands in the
    // place of Start.
    EXPECT_EQ(ua::GetText(h_, "CBSchemeList"), "Night");
    EXPECT_FALSE(ua::IsVisible(h_, "Start"));
    EXPECT_TRUE(ua::IsVisible(h_, "Stop"));

    // Plan 1 does not roll, so choosing it brings Start back. Its slots 1 (20), 2 (0), 3 (5) show
    // as rows 1, 3, 2, the last one unchecked with 0s.
    static_cast<CComboUI*>(ua::FindControl(h_, "CBSchemeList"))->SelectItem(0);
    ASSERT_GE(List()->GetCount(), 3);
    EXPECT_EQ(Cell(0, 1), "Scheme 1");
    EXPECT_EQ(Cell(0, 2), "20s");
    EXPECT_EQ(Cell(1, 1), "Scheme 3");
    EXPECT_EQ(Cell(2, 2), "0s");
    EXPECT_FALSE(Row(2)->IsChecked());
    EXPECT_TRUE(ua::IsVisible(h_, "Start"));
}

TEST_F(SchemeRollWnd, TickingWithoutADwellChoiceGivesTenSecondsAndSaveSendsTheListOrder) {
    // The first row's dwell time is no entry of the dwell combo, so none is selected.
    Deliver({MakePlan(1, "Day", {{1, 7}, {2, 0}, {3, 5}})});
    // The list has a row for each of the 16 slots, though just three of them name a scheme here.
    ASSERT_EQ(List()->GetCount(), 16);
    EXPECT_EQ(ua::GetText(h_, "CBPresidentTime"), "");
    ClickCheck(Row(2));  // scheme 2
    // Scheme 2 had a dwell of 0. With no dwell time selected to take over, the tick sets 10
    // seconds and the combo follows.
    EXPECT_EQ(Cell(2, 2), "10s");
    EXPECT_EQ(ua::GetText(h_, "CBPresidentTime"), "10s");
    EXPECT_TRUE(w_->IsModified(0));
    EXPECT_TRUE(ua::IsEnabled(h_, "Save"));

    // Scheme 3 up to the top: list 3, 1, 2, the rest unchecked.
    List()->SelectItem(1);
    Click("Up");
    // The row's tag carries the scheme number, so it tells which scheme moved, whatever the row's
    // text says.
    EXPECT_EQ(Row(0)->GetTag(), 3u);
    Click("Save");
    Settle();
    ASSERT_EQ(tv_.saves, 1);
    // The slots go out in list order with their own dwell times: 5 for scheme 3, 7 for scheme 1
    // and the new 10 for scheme 2. The 7 survives although the combo cannot show it.
    EXPECT_EQ(Slots(tv_.saved, 4), (std::vector<std::pair<int, int>>{{3, 5}, {1, 7}, {2, 10}, {0, 0}}));
    EXPECT_FALSE(w_->IsModified(0));
    EXPECT_FALSE(ua::IsEnabled(h_, "Save"));
}

TEST_F(SchemeRollWnd, StartStopsTheRunningPlanFirstAndStopOnlyTheSelectedOne) {
    Deliver({MakePlan(1, "Day", {{1, 20}}), MakePlan(2, "Night", {{4, 30}})});
    // The plans were delivered while nothing rolled, so the first one is selected; changing the
    // state afterwards does not move the selection.
    runState_ = 2u << 8 | 2u << 16;           // plan 2 rolls, plan 1 is selected
    EXPECT_FALSE(ua::IsVisible(h_, "Stop"));  // the selected plan does not roll
    Click("Start");
    Settle();
    // Each pair is the plan and the command, 1 to stop and 0 to start: plan 2 is stopped before
    // plan 1 is started.
    EXPECT_EQ(tv_.ctrl, (std::vector<std::pair<int, int>>{{2, 1}, {1, 0}}));
    runState_ = 2u << 8 | 1u << 16;
    // Setting runState_ sends nothing by itself; this status message for instance 3 makes the
    // window look at the state again.
    SendMessageA(h_, WM_NCLIB_TV_UPD_STA_RES, 3 << 16, 0);
    EXPECT_TRUE(ua::IsVisible(h_, "Stop"));
    Click("Stop");
    Settle();
    EXPECT_EQ(tv_.ctrl.back(), (std::pair<int, int>{1, 1}));
}

// The plans' read shows the busy sign until their message; a save or start waits for the NVR
// away from the window thread, the plan controls taking no input until the answer.
TEST_F(SchemeRollWnd, TheWindowWaitsForThePlansAndForEachAnswerWithItsSign) {
    // Nothing has been delivered yet, so the sign seen here belongs to the read that SetUp
    // started.
    EXPECT_TRUE(ua::IsVisible(h_, "RollBusy"));
    EXPECT_FALSE(ua::IsEnabled(h_, "CBSchemeList"));
    Deliver({MakePlan(1, "Day", {{1, 20}, {2, 0}})});
    EXPECT_FALSE(ua::IsVisible(h_, "RollBusy"));
    EXPECT_TRUE(ua::IsEnabled(h_, "CBSchemeList"));
    // The tick changes the plan; without a change Save would stay disabled and the click below
    // would do nothing.
    ClickCheck(Row(1));
    // Closed before the click, so that the save stays unanswered while the busy state is checked.
    tv_.hold.Close();
    Click("Save");
    EXPECT_TRUE(ua::IsVisible(h_, "RollBusy"));
    for (const char* name : {"CBSchemeList", "SchemeDetailList", "Save", "Start", "Up"})
        EXPECT_FALSE(ua::IsEnabled(h_, name)) << name;
    // The click is delivered, but Start is disabled at this moment. The empty ctrl list below
    // shows that it was neither carried out nor kept for later.
    ASSERT_TRUE(ua::Click(h_, "Start"));
    ua::PumpMessages();
    tv_.hold.Open();
    Settle();
    EXPECT_EQ(tv_.saves, 1);
    EXPECT_TRUE(tv_.ctrl.empty());
    EXPECT_FALSE(w_->IsModified(0));
    EXPECT_FALSE(ua::IsEnabled(h_, "Save"));
    EXPECT_TRUE(ua::IsEnabled(h_, "Start"));
}

TEST_F(SchemeRollWnd, RenamingToAnExistingNameIsRefused) {
    Deliver({MakePlan(1, "Day", {{1, 20}}), MakePlan(2, "Night", {{4, 30}})});
    Click("Rename");
    ua::PumpMessages();
    // Plan 0 is the one being renamed, so its own present name, Day, is refused just like the name
    // of the other plan.
    for (const char* taken : {"Day", "Night"}) {
        // The answerer must exist before the rename is tried, because the message box has to be
        // answered while that call is still running.
        uikittest::CBoxAnswerer box(h_, {"IDOK_ONE"});
        box.Looks(1);
        EXPECT_FALSE(w_->RenameRollPlan(taken));
        EXPECT_TRUE(box.Answered()) << taken;
    }
    // Of the 40 characters 32 are kept, in the plan and in the combo alike.
    const std::string longName(40, 'x');
    EXPECT_TRUE(w_->RenameRollPlan(longName));
    EXPECT_EQ(std::string(w_->Plan(0).achName), longName.substr(0, 32));
    EXPECT_EQ(ua::GetText(h_, "CBSchemeList"), longName.substr(0, 32));
    EXPECT_TRUE(w_->IsModified(0));
}

}  // namespace
