// The channel roll plans of a wall output and their window headless, against a recording TV
// dispatcher and a small channel cache.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "client/core/nvr_asker.h"
#include "client/tvwall/tests/fake_tv_disp.h"
#include "client/tvwall/tv_wall_chn_roll_wnd.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/check_button.h"
#include "compat/win32/tests/test_support.h"
#include "compat/uitk/combo.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

namespace ua = corvane::uitk;

TTwChnCyclePlan MakePlan(uint32_t id, const char* name, std::vector<std::tuple<uint8_t, uint8_t, uint16_t>> chns) {
    TTwChnCyclePlan p{};
    p.dwPlanId = id;
    std::strncpy(p.achName, name, 32);
    for (size_t k = 0; k < chns.size(); ++k) {
        p.atChn[k] = TTwChnEntry{std::get<0>(chns[k]), 2, {0, 0}, 1, std::get<1>(chns[k]), {0, 0}};
        p.awDwell[k] = std::get<2>(chns[k]);
    }
    p.byCount = uint8_t(chns.size());
    return p;
}

// Device, channel and dwell of the first n channels of a plan.
std::vector<std::tuple<int, int, int>> Chns(const TTwChnCyclePlan& p, int n) {
    std::vector<std::tuple<int, int, int>> out;
    for (int k = 0; k < n; ++k) out.push_back({+p.atChn[k].byDev, +p.atChn[k].byChn, +p.awDwell[k]});
    return out;
}

TEST(ChnPlan, TheSavedRecordHoldsTheCheckedLinesInOrderWithTheirLinesDwell) {
    TTwChnCyclePlan plan = MakePlan(7, "Gate", {});
    plan.awDwell[0] = 30;
    plan.awDwell[2] = 600;
    plan.awDwell[3] = 5;  // an unchecked line keeps no dwell
    const std::vector<TChnRollRow> rows = {{{4, 2, {0, 0}, 1, 1, {0, 0}}, 1},
                                           {{4, 9, {0, 0}, 0, 2, {0, 0}}, 0},
                                           {{5, 3, {9, 9}, 1, 0, {9, 9}}, 0},
                                           {{6, 2, {0, 0}, 1, 0, {0, 0}}, 0}};
    const TTwChnCyclePlan out = ChnPlanFromRows(plan, rows, {true, false, true, false}, 0x0102, 3);
    EXPECT_EQ(+out.byCount, 2);
    EXPECT_EQ(Chns(out, 3), (std::vector<std::tuple<int, int, int>>{{4, 1, 30}, {5, 0, 600}, {0, 0, 0}}));
    // The entry's reserved bytes are 0, its type and valid flag kept.
    const uint8_t* e = reinterpret_cast<const uint8_t*>(&out.atChn[1]);
    EXPECT_EQ(std::vector<int>(e, e + 8), (std::vector<int>{5, 3, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(+out.dwPlanId, 7u);
    EXPECT_EQ(+out.dwSchemeKey, 0x0102u);
    EXPECT_EQ(+out.byOutput, 4);
    EXPECT_STREQ(out.achName, "Gate");
}

// 68-byte cache records of the NVR's cameras: device, type, valid, channel, name.
std::vector<uint8_t> ChnRecord(uint8_t dev, uint8_t chn, const char* name) {
    std::vector<uint8_t> rec(68, 0);
    rec[0] = dev;
    rec[1] = 2;
    rec[4] = 1;
    rec[5] = chn;
    std::strncpy(reinterpret_cast<char*>(&rec[26]), name, 32);
    return rec;
}

class ChnRollWnd : public uikittest::UikitTest {
protected:
    static constexpr int kPane = 2;
    static constexpr uint8_t kIns = 3;
    void SetUp() override {
        UikitTest::SetUp();
        channels_ = {ChnRecord(1, 0, "gate"), ChnRecord(1, 1, "yard"), ChnRecord(2, 0, "hall")};
        // Day: a camera the NVR no longer has (3,0), then yard 30 s and gate 60 s.
        plans_ = {MakePlan(1, "Day", {{3, 0, 99}, {1, 1, 30}, {1, 0, 60}}), MakePlan(2, "Night", {{2, 0, 10}})};
        owner_ = std::make_unique<uikittest::TestWnd>("<Window size=\"800,600\"><VerticalLayout /></Window>");
        ASSERT_TRUE(owner_->Open(0, 0, 800, 600));
        Open();
    }
    // `settle`: the plans' answer taken before the test goes on.
    void Open(bool settle = true) {
        TChnRollNvr nvr;
        nvr.byInsId = kIns;
        nvr.fnTvDisp = [this] { return &tv_; };
        nvr.fnRunState = [this] { return state_; };
        nvr.fnPlans = [this](TTwChnCyclePlan* out) {
            std::memcpy(out, plans_.data(), plans_.size() * sizeof(TTwChnCyclePlan));
            return int(plans_.size());
        };
        nvr.fnEncChannels = [this] { return channels_; };
        nvr.fnEncChnInfo = [this](uint8_t dev, uint8_t chn, uint8_t* rec) {
            for (const std::vector<uint8_t>& c : channels_)
                if (c[0] == dev && c[5] == chn) {
                    std::memcpy(rec, c.data(), 68);
                    return true;
                }
            // The cache still knows the removed camera; the channel list does not.
            return dev == 3;
        };
        nvr.fnSchemeKey = [] { return 0x0005u; };
        nvr.fnBusyText = [] { return std::string("busy"); };
        nvr.fnReloadSchemes = [this] { ++reloads_; };
        w_ = new CTvWallChnRollWnd(nvr, kPane, [this] { w_ = nullptr; });
        ASSERT_TRUE(w_->Create(owner_->GetHWND(), "TvWallChnRollWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        h_ = w_->GetHWND();
        ua::PumpMessages();
        if (settle) Settle();
    }
    void TearDown() override {
        // A request still held ends before the dispatcher goes.
        tv_.hold.Open();
        { auto turn = CNvrAsker::TakeTurn(kIns); }
        if (w_) DestroyWindow(h_);
        owner_.reset();
        UikitTest::TearDown();
    }
    // A click with the mouse; an operator clicks only what is shown.
    void Click(const char* name) {
        ASSERT_TRUE(ua::IsVisible(h_, name)) << name;
        ASSERT_TRUE(ua::Click(h_, name)) << name;
    }
    // The NVR's answers taken: the busy sign is down (or the window gone).
    void Settle() {
        ASSERT_TRUE(win32test::PumpUntil([this] { return !IsWindow(h_) || !ua::IsVisible(h_, "RollBusy"); }))
            << "no answer was taken";
    }
    // Clicks a shown button and answers the message boxes the click opens, one after the
    // other, with these buttons ("IDOK": yes, "IDCANCEL": no, "IDOK_ONE": a plain box); counts
    // the boxes answered. The answerer starts between the button's press and its release, so
    // that it waits inside the boxes' modal loops and not in the pumping before the click.
    void ClickAnswering(const char* name, std::vector<std::string> buttons) {
        ASSERT_TRUE(ua::IsVisible(h_, name)) << name;
        POINT pt{};
        ASSERT_TRUE(ua::ControlCenter(h_, ua::FindControl(h_, name), &pt)) << name;
        corvane::win32::InjectMouseMove(pt.x, pt.y);
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, true);
        ua::PumpMessages();
        Answer(std::move(buttons));
        corvane::win32::InjectMouseButton(pt.x, pt.y, 0, false);
        ua::PumpMessages();
        // Boxes of the NVR's answer come when it is taken.
        win32test::PumpUntil([this] { return next_ == answers_.size(); });
        Settle();
        EXPECT_EQ(next_, answers_.size()) << name << ": boxes not answered";
    }
    // Answers the next message boxes with these buttons, as above.
    void Answer(std::vector<std::string> buttons) {
        answers_ = buttons;
        next_ = 0;
        answerer_ = std::make_unique<uikittest::CBoxAnswerer>(h_, std::move(buttons), 60000);
        answerer_->OnAnswer([this](HWND, const std::string&) {
            ++next_;
            ++boxes_;
        });
    }
    CListUI* List() { return static_cast<CListUI*>(ua::FindControl(h_, "SchemeDetailList")); }
    CListTextElementUI* Line(int i) { return static_cast<CListTextElementUI*>(List()->GetItemAt(i)); }
    CComboUI* Combo(const char* name) { return static_cast<CComboUI*>(ua::FindControl(h_, name)); }
    void Choose(const char* combo, const char* text) {
        CComboUI* c = Combo(combo);
        for (int i = 0; i < c->GetCount(); ++i)
            if (std::string(c->GetItemAt(i)->GetText().GetData()) == text) c->SelectItem(i);
    }
    // Ticks or clears a line with a click in its check box column.
    void Tick(int line, bool on) {
        if (Line(line)->IsChecked() == on) return;
        ua::ManagerOf(h_)->PaintNow();  // lays the list out
        const RECT rc = Line(line)->GetPos();
        const TListInfoUI* info = List()->GetListInfo();
        ASSERT_TRUE(
            ua::ClickAt(h_, POINT{(info->rcColumn[0].left + info->rcColumn[0].right) / 2, (rc.top + rc.bottom) / 2}));
        ASSERT_EQ(Line(line)->IsChecked(), on) << line;
    }
    // Sets a check box by clicking it when it shows the other state.
    void SetCheck(const char* name, bool on) {
        auto* box = static_cast<CCheckButtonUI*>(ua::FindControl(h_, name));
        if (box->GetCheck() != on) Click(name);
        ASSERT_EQ(box->GetCheck(), on) << name;
    }
    std::string Cell(int i, int col) { return w_->GetItemText(List(), i, col); }
    // Every line as "name dwell", checked ones marked with "+".
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (int i = 0; i < List()->GetCount(); ++i)
            out.push_back((Line(i)->IsChecked() ? "+" : "") + Cell(i, 1) + " " + Cell(i, 2));
        return out;
    }
    // A channel roll runs plan `plan` on output `output`.
    void Rolling(uint8_t plan, uint8_t output) { state_ = TNcTvWallState{1u << 8 | uint32_t(plan) << 16, output}; }

    FakeTv tv_;
    TNcTvWallState state_{};
    std::vector<TTwChnCyclePlan> plans_;
    std::vector<std::vector<uint8_t>> channels_;
    int reloads_ = 0, boxes_ = 0;
    std::vector<std::string> answers_;
    size_t next_ = 0;
    std::unique_ptr<uikittest::CBoxAnswerer> answerer_;
    std::unique_ptr<uikittest::TestWnd> owner_;
    CTvWallChnRollWnd* w_ = nullptr;
    HWND h_ = nullptr;
};

TEST_F(ChnRollWnd, TheFirstPlanShowsItsRemainingChannelsCheckedWithTheirOwnDwellThenTheOthers) {
    EXPECT_EQ(tv_.chnAsked, 1);
    EXPECT_FALSE(ua::IsEnabled(h_, "Save"));
    ASSERT_EQ(Combo("CBPresidentTime")->GetCount(), 12);
    EXPECT_STREQ(Combo("CBPresidentTime")->GetItemAt(11)->GetText().GetData(), "5s");
    EXPECT_EQ(w_->PlanCount(), 2);
    EXPECT_EQ(ua::GetText(h_, "CBSchemeList"), "Day");
    // The removed camera's 99 s does not move to the yard line.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+yard 30s", "+gate 60s", "hall 0s"}));
    EXPECT_EQ(ua::GetText(h_, "CBPresidentTime"), "30s");
    EXPECT_TRUE(ua::IsVisible(h_, "Start"));
    EXPECT_FALSE(ua::IsVisible(h_, "Stop"));
}

TEST_F(ChnRollWnd, EditsFollowTheDwellChoiceAndSaveSendsTheListOrderForThisOutput) {
    Choose("CBPresidentTime", "20s");  // line 0 (yard) takes 20 s
    Tick(2, true);                     // hall gets the chosen 20 s
    Tick(1, false);                    // gate: 0 s
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+yard 20s", "gate 0s", "+hall 20s"}));
    EXPECT_TRUE(w_->IsChanged(0));
    EXPECT_TRUE(ua::IsEnabled(h_, "Save"));
    // With "PresidentTime" ticked a choice goes to every checked line.
    SetCheck("PresidentTime", true);
    Choose("CBPresidentTime", "10min");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+yard 600s", "gate 0s", "+hall 600s"}));
    // Hall to the top, then save.
    ASSERT_TRUE(ua::Click(h_, Line(2)));
    ASSERT_EQ(List()->GetCurSel(), 2);
    Click("Up");
    Click("Up");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+hall 600s", "+yard 600s", "gate 0s"}));
    Choose("CBPresidentTime", "5s");
    Click("Save");
    Settle();
    ASSERT_EQ(tv_.chnSaves, 1);
    EXPECT_EQ(Chns(tv_.chnSaved, 3), (std::vector<std::tuple<int, int, int>>{{2, 0, 5}, {1, 1, 5}, {0, 0, 0}}));
    EXPECT_EQ(+tv_.chnSaved.byCount, 2);
    EXPECT_EQ(+tv_.chnSaved.byOutput, kPane + 1);
    EXPECT_EQ(+tv_.chnSaved.dwSchemeKey, 5u);
    EXPECT_EQ(+tv_.chnSaved.dwPlanId, 1u);
    EXPECT_FALSE(w_->IsChanged(0));
    EXPECT_FALSE(ua::IsEnabled(h_, "Save"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+hall 5s", "+yard 5s", "gate 0s"}));
}

TEST_F(ChnRollWnd, SelectAllAndAnotherPlanChoiceDropUnsavedEdits) {
    SetCheck("SelAll", true);  // hall checked with the chosen 30 s
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+yard 30s", "+gate 60s", "+hall 30s"}));
    SetCheck("SelAll", false);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"yard 0s", "gate 0s", "hall 0s"}));
    Choose("CBSchemeList", "Night");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+hall 10s", "gate 0s", "yard 0s"}));
    Choose("CBSchemeList", "Day");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"+yard 30s", "+gate 60s", "hall 0s"}));
    EXPECT_FALSE(w_->IsChanged(0));
    EXPECT_FALSE(ua::IsEnabled(h_, "Save"));
}

TEST_F(ChnRollWnd, StartingAChangedPlanAsksToSaveAndNoStartsNothing) {
    Tick(2, true);
    ClickAnswering("Start", {"IDCANCEL"});
    EXPECT_EQ(boxes_, 1);
    EXPECT_TRUE(tv_.chnCtrl.empty());
    EXPECT_EQ(tv_.chnSaves, 0);
    // Yes: saved, then started; Start gives way to Stop.
    ClickAnswering("Start", {"IDOK"});
    EXPECT_EQ(tv_.chnSaves, 1);
    EXPECT_EQ(tv_.chnCtrl, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_FALSE(ua::IsVisible(h_, "Start"));
    EXPECT_TRUE(ua::IsVisible(h_, "Stop"));
    // The NVR reports the roll; stopped and changed again, a failed save starts nothing.
    Rolling(1, kPane + 1);
    SendMessageA(h_, WM_NCLIB_TV_UPD_STA_RES, 0, 0);
    Click("Stop");
    Settle();
    ASSERT_EQ(tv_.chnCtrl.size(), 2u);
    state_ = {};
    SendMessageA(h_, WM_NCLIB_TV_UPD_STA_RES, 0, 0);
    Tick(2, false);
    tv_.chnSaveRc = 1;
    ClickAnswering("Start", {"IDOK", "IDOK_ONE"});  // save it; the save's error
    EXPECT_EQ(boxes_, 4);
    EXPECT_EQ(tv_.chnCtrl.size(), 2u);
}

TEST_F(ChnRollWnd, AnotherOutputsRollIsStoppedOnYesBeforeThisPlanStarts) {
    Rolling(2, 1);
    ClickAnswering("Start", {"IDCANCEL"});
    EXPECT_EQ(boxes_, 1);
    EXPECT_TRUE(tv_.chnCtrl.empty());
    ClickAnswering("Start", {"IDOK"});
    // Unchanged: the plan is sent as the list shows it before it starts.
    EXPECT_EQ(tv_.chnCtrl, (std::vector<std::pair<int, int>>{{2, 1}, {1, 0}}));
    EXPECT_EQ(tv_.chnSaves, 1);
    EXPECT_EQ(+tv_.chnSaved.byOutput, kPane + 1);
    // This plan on this output: Stop stops it; on another output Start shows and Stop is gone.
    Rolling(1, kPane + 1);
    SendMessageA(h_, WM_NCLIB_TV_UPD_STA_RES, 0, 0);
    EXPECT_TRUE(ua::IsVisible(h_, "Stop"));
    EXPECT_FALSE(ua::IsVisible(h_, "Start"));
    const size_t sent = tv_.chnCtrl.size();
    Click("Stop");
    Settle();
    EXPECT_EQ(tv_.chnCtrl.back(), (std::pair<int, int>{1, 1}));
    Rolling(1, kPane);  // the same plan on another output
    SendMessageA(h_, WM_NCLIB_TV_UPD_STA_RES, 0, 0);
    EXPECT_TRUE(ua::IsVisible(h_, "Start"));
    EXPECT_FALSE(ua::IsVisible(h_, "Stop"));
    EXPECT_EQ(tv_.chnCtrl.size(), sent + 1);
}

TEST_F(ChnRollWnd, StartsRefusedByTheStateOrTheNvrReportAndAGonePlanClosesTheWindow) {
    SetCheck("SelAll", true);
    SetCheck("SelAll", false);
    // Nothing ticked, then another kind of roll: one box each, nothing sent.
    ClickAnswering("Start", {"IDOK_ONE"});
    Tick(0, true);
    state_ = TNcTvWallState{2u << 8, 0};
    ClickAnswering("Start", {"IDOK_ONE"});
    EXPECT_EQ(boxes_, 2);
    EXPECT_TRUE(tv_.chnCtrl.empty());
    // The NVR no longer has the plan's scheme: box, scheme list reloaded, window closed.
    state_ = {};
    tv_.chnStartRc = 51018;
    ClickAnswering("Start", {"IDOK", "IDOK_ONE"});  // save the ticked line; the refusal
    EXPECT_EQ(tv_.chnCtrl, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(boxes_, 4);
    ua::PumpMessages();
    EXPECT_EQ(reloads_, 1);
    EXPECT_EQ(w_, nullptr);
}

// Each request waits for the NVR away from the window thread: while its answer is held the
// busy sign shows and the plan controls take no input; the answer, when it comes, is taken.
// A window closed meanwhile takes no answer.
TEST_F(ChnRollWnd, WhileTheNvrHoldsItsAnswerTheWindowShowsItsSignAndTakesNoInput) {
    auto expectWaiting = [&](bool waiting) {
        EXPECT_EQ(ua::IsVisible(h_, "RollBusy"), waiting);
        for (const char* name : {"CBSchemeList", "SchemeDetailList", "Up", "Start", "Rename"})
            EXPECT_EQ(ua::IsEnabled(h_, name), !waiting) << name;
    };
    expectWaiting(false);
    Tick(2, true);
    tv_.hold.Close();
    Click("Save");
    expectWaiting(true);
    EXPECT_FALSE(ua::IsEnabled(h_, "Save"));
    // A click on Start meanwhile sends nothing.
    ASSERT_TRUE(ua::Click(h_, "Start"));
    ua::PumpMessages();
    tv_.hold.Open();
    Settle();
    expectWaiting(false);
    EXPECT_EQ(tv_.chnSaves, 1);
    EXPECT_TRUE(tv_.chnCtrl.empty());
    EXPECT_FALSE(w_->IsChanged(0));
    EXPECT_FALSE(ua::IsEnabled(h_, "Save"));

    // Closed while the plans are read again: the window goes at once, its answer is dropped.
    DestroyWindow(h_);
    ua::PumpMessages();
    ASSERT_EQ(w_, nullptr);
    tv_.hold.Close();
    Open(false);
    EXPECT_TRUE(ua::IsVisible(h_, "RollBusy"));
    EXPECT_EQ(w_->PlanCount(), 0);
    Click("closebtn");
    ASSERT_TRUE(win32test::PumpUntil([this] { return w_ == nullptr; }));
    tv_.hold.Open();
    // The read that reached the NVR ends there; on a busy machine its question may not have
    // started before the window went, and then it never asks. Either way no answer is taken.
    { auto turn = CNvrAsker::TakeTurn(kIns); }
    ua::PumpMessages();
    EXPECT_EQ(w_, nullptr);
    EXPECT_LE(tv_.chnAsked, 2);
    EXPECT_EQ(boxes_, 0);
}

// A refused or timed-out read is told when its answer comes, and the window stays empty.
TEST_F(ChnRollWnd, AReadTheNvrRefusesIsToldWithItsAnswer) {
    DestroyWindow(h_);
    ua::PumpMessages();
    tv_.chnAskRc = 1;
    tv_.hold.Close();
    Open(false);
    Answer({"IDOK_ONE"});
    tv_.hold.Open();
    ASSERT_TRUE(win32test::PumpUntil([this] { return next_ == answers_.size(); }));
    EXPECT_EQ(boxes_, 1);
    EXPECT_EQ(w_->PlanCount(), 0);
    EXPECT_FALSE(ua::IsVisible(h_, "RollBusy"));
}

TEST_F(ChnRollWnd, RenamingToAPlansNameIsRefusedAndALongNameIsCut) {
    Click("Rename");
    ua::PumpMessages();
    HWND rename = ua::FindWindowByClassOrTitle("TvWallChnRollRenameWnd", nullptr);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(ua::GetText(rename, "SchemeName"), "Day");
    for (const char* taken : {"Day", "Night"}) {
        Answer({"IDOK_ONE"});
        EXPECT_FALSE(w_->RenamePlan(taken));
    }
    EXPECT_EQ(boxes_, 2);
    // An empty name: the box, the dialog stays.
    ua::FindControl(rename, "SchemeName")->SetText("");
    Answer({"IDOK_ONE"});
    uikittest::QueueClick(rename, "Ok");
    ua::PumpMessages();
    EXPECT_EQ(boxes_, 3);
    EXPECT_TRUE(IsWindow(rename));
    ua::FindControl(rename, "SchemeName")->SetText(std::string(40, 'x').c_str());
    uikittest::QueueClick(rename, "Ok");
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(rename));
    EXPECT_EQ(std::string(w_->Plan(0).achName), std::string(32, 'x'));
    EXPECT_EQ(ua::GetText(h_, "CBSchemeList"), std::string(32, 'x'));
    EXPECT_TRUE(w_->IsRenamed(0));
    EXPECT_TRUE(ua::IsEnabled(h_, "Save"));
    Click("Save");
    Settle();
    EXPECT_EQ(std::string(tv_.chnSaved.achName), std::string(32, 'x'));
}

}  // namespace
