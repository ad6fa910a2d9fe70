// The TV-wall page's pick of its NVR by a double click in its device tree, against the
// simulated NVR that is slow with the schemes: the window thread never waits for the NVR, the
// page shows its reading sign and takes no input until the schemes came, a second double
// click meanwhile keeps the read, and an NVR that goes while it is read drops it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nvr_asker.h"
#include "client/monitor/monitor_list.h"
#include "client/tvwall/tv_wall_body.h"
#include "client/tvwall/tv_wall_page.h"
#include "client/tvwall/tv_wall_pane_parts.h"
#include "client/tvwall/tv_wall_list_items.h"
#include "client/uikit/list_item_label.h"
#include "client/uikit/multi_item_list.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/conn/nc_syn_reply.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_nvr.h"
#include "testing/nvrsim/sim_options.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

class MainFrameTvWallPick : public frametest::HeadlessFrameTest {
protected:
    void TearDown() override {
        NcLibSetSynWaitHook(nullptr);
        frametest::HeadlessFrameTest::TearDown();
    }
    bool PumpUntil(const std::function<bool()>& done) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return done();
            },
            30000);
    }
    // The page takes neither a scheme nor a button while it reads.
    void ExpectReading(bool reading) {
        EXPECT_EQ(page->TvWallPicking(), reading);
        EXPECT_EQ(ua::IsVisible(hwnd_, "tvwall_busy"), reading);
        EXPECT_EQ(ua::IsEnabled(hwnd_, "TvwallSchemeList"), !reading);
        EXPECT_EQ(ua::IsEnabled(hwnd_, "tvwall_btn_scheme_apply"), !reading && page->TvWallNvr() != nullptr);
    }
    void DoubleClickNvr(uint16_t ins) {
        TDevTreeNode* node = nullptr;
        ASSERT_TRUE(page->FindTvWallNvrItem(ins, nullptr, &node));
        ASSERT_TRUE(ua::DoubleClick(hwnd_, node->row));
    }
    void SlowSchemes(uint32_t ms) {
        nvrsim::TSimFault slow;
        slow.eKind = nvrsim::EFault::Delay;
        slow.dwDelayMs = ms;
        slow.nTimes = 1;
        nvrsim::CNvrSim::Instance().SetFault(NC_NVR40_GET_TVWALLSTYLESET_REQ, slow);
    }
    // The wall state reads the NVR received so far.
    static size_t StatusReads() {
        size_t n = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            n += r.wEvent == NC_NVR_GET_TVWALLSTATUS_REQ;
        return n;
    }
    // The scheme reads the NVR received so far.
    static size_t SchemeReads() {
        size_t n = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            n += r.wEvent == NC_NVR40_GET_TVWALLSTYLESET_REQ;
        return n;
    }
    // Delays the NVR's next answer to `event` by `ms`.
    static void Slow(uint16_t event, uint32_t ms) {
        nvrsim::TSimFault slow;
        slow.eKind = nvrsim::EFault::Delay;
        slow.dwDelayMs = ms;
        slow.nTimes = 1;
        nvrsim::CNvrSim::Instance().SetFault(event, slow);
    }
    // The simulated NVR with its wall decoder, logged in, and the TV-wall page shown.
    void OpenPageOfSimNvr(uint16_t* ins, CNcNvrData** nvr,
                          const std::function<void(nvrsim::TSimConfig*)>& shape = nullptr) {
        ASSERT_TRUE(f_->InitLibs());
        nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
        sim.Reset();
        nvrsim::TSimConfig config = sim.Config();
        if (shape) shape(&config);
        nvrsim::TSimDevice wall;
        ASSERT_TRUE(nvrsim::ParseSimDecoder("200:Wall:online:127.0.0.1:4", &wall));
        config.decoders.push_back(wall);
        sim.Configure(config);
        const uint16_t simPort = sim.Start(0);
        ASSERT_NE(simPort, 0);
        ASSERT_TRUE(f_->PostInitWindow());
        bool sawLogin = false;
        frametest::LogInWithSimNvrSoon(f_, simPort, 260, &sawLogin);
        ua::AdvanceClock(300);
        ua::PumpMessages();
        ASSERT_TRUE(sawLogin);
        ASSERT_EQ(f_->AutoConnect()->AutoConnectList().size(), 1u);
        *ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);
        ua::AdvanceClock(3500);
        ua::PumpMessages();
        *nvr = f_->DataCenter()->GetNvrData(*ins);
        ASSERT_NE(*nvr, nullptr);
        page = f_->TvWallPage();
        ASSERT_TRUE(PumpUntil([&] {
            CNCLibData* lib = (*nvr)->GetLibData();
            return lib && lib->GetConnState() == 4 && lib->GetDecChnCount() > 0 &&
                   page->FindTvWallNvrItem(*ins, nullptr, nullptr);
        }));
        ASSERT_TRUE(ua::Click(hwnd_, "tvwallfunc"));
        ua::PumpMessages();
    }
    CTvWallPage* page = nullptr;
};

// Apply and stop of a scheme wait for the NVR away from the window thread: while the NVR
// holds its answer the page shows its busy sign and takes no input, and the answer marks the
// scheme running or stopped.
TEST_F(MainFrameTvWallPick, ApplyAndStopTakeTheNvrsAnswerWhenItComes) {
    uint16_t ins = 0;
    CNcNvrData* nvr = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPageOfSimNvr(&ins, &nvr));
    DoubleClickNvr(ins);
    ASSERT_TRUE(PumpUntil([&] { return page->TvWallNvr() == nvr; }));
    // The simulated wall runs a scheme: it is stopped, and the first scheme applied.
    ASSERT_GE(page->CurrentTvWallScheme(), 0);
    ASSERT_TRUE(ua::IsEnabled(hwnd_, "tvwall_btn_scheme_stop"));

    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    const struct {
        const char* button;
        uint16_t event;
        bool runs;  // a scheme runs after the answer (the one the wall's state then names)
    } steps[] = {{"tvwall_btn_scheme_stop", NC_NVR_STOP_TVWALLSCHEME_REQ, false},
                 {"tvwall_btn_scheme_apply", NC_NVR_LOAD_TVWALLSCHEME_REQ, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        Slow(step.event, 2000);
        ASSERT_TRUE(ua::Click(hwnd_, step.button));
        ua::PumpMessages();
        EXPECT_TRUE(page->TvWallCommandsOut());
        EXPECT_TRUE(ua::IsVisible(hwnd_, "tvwall_busy"));
        EXPECT_FALSE(ua::IsEnabled(hwnd_, "TvwallSchemeList"));
        EXPECT_FALSE(ua::IsEnabled(hwnd_, "tvwall_btn_scheme_apply"));
        EXPECT_FALSE(ua::IsEnabled(hwnd_, "tvwall_btn_scheme_stop"));
        ASSERT_TRUE(PumpUntil([&] {
            return !page->TvWallCommandsOut() && (page->CurrentTvWallScheme() >= 0) == step.runs;
        })) << "the answer was not taken";
        EXPECT_FALSE(ua::IsVisible(hwnd_, "tvwall_busy"));
        EXPECT_TRUE(ua::IsEnabled(hwnd_, "TvwallSchemeList"));
        EXPECT_EQ(ua::IsEnabled(hwnd_, "tvwall_btn_scheme_stop"), step.runs);
    }
    // A pane closed: the wall's state, which refuses the close while a channel roll runs on
    // the output, is read away from the window thread, and the pane goes with the answer.
    CTVWallBodyUI* body = page->TvWallBody();
    ASSERT_NE(body, nullptr);
    const int panes = body->PaneCount();
    ASSERT_GT(panes, 0);
    ASSERT_TRUE(ua::Click(hwnd_, TvWallPanePart(body->GetItemAt(0), "TvPaneClose")));
    ASSERT_TRUE(PumpUntil([&] { return body->PaneCount() == panes - 1 && !page->TvWallCommandsOut(); }));

    std::string names;
    for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    NcLibSetSynWaitHook(nullptr);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::CNvrSim::Instance().Reset();
}

// The roll windows against the simulated NVR, by real input: their plans' read, save, start
// and stop wait for the NVR away from the window thread, each with the busy sign up and the
// plan controls locked while the NVR holds its answer; the answer's run state shows Stop
// after a start and Start after the stop. A scheme applied is the one the page then marks as
// running, as the wall's state names it. The plans are those of `make run`'s items file,
// shown by their names.
TEST_F(MainFrameTvWallPick, TheRollWindowsTakeTheNvrsAnswersWhenTheyCome) {
    const char* source = std::getenv("CORVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> items;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> values;
    std::string error;
    ASSERT_TRUE(
        nvrsim::LoadSimItemsFile(std::string(source) + "/testing/nvrsim/items/desk.ini", &items, &error, &values))
        << error;
    const uint16_t planAcks[] = {NVR_NC_GET_TWCHCYCLEPLAN_ACK, NVR40_NC_GET_TWPROJCYCLEPLAN_ACK};
    for (const auto& [ack, bytes] : values)
        for (uint16_t plans : planAcks)
            if (ack == plans) nvrsim::SetSimValue(ack, bytes);
    struct TForgetPlans {
        const uint16_t* acks;
        ~TForgetPlans() {
            for (int i = 0; i < 2; ++i) nvrsim::SetSimValue(acks[i], {});
        }
    } forget{planAcks};
    uint16_t ins = 0;
    CNcNvrData* nvr = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPageOfSimNvr(&ins, &nvr));
    DoubleClickNvr(ins);
    ASSERT_TRUE(PumpUntil([&] { return page->TvWallNvr() == nvr && !page->TvWallPicking(); }));
    ASSERT_TRUE(PumpUntil([&] { return !page->TvWallCommandsOut(); }));

    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();

    // The first scheme chosen and applied: marked running, not the NVR's scheme 3 of before.
    auto* list = static_cast<CMultiItemTypeListUI*>(ua::FindControl(hwnd_, "TvwallSchemeList"));
    ASSERT_NE(list, nullptr);
    CControlUI* first = nullptr;
    for (int i = 0; i < list->GetCount() && !first; ++i) {
        TMultiListNode* node = CMultiItemTypeListUI::NodeOfRow(list->GetItemAt(i));
        if (node && node->kind == MULTI_ITEM_TVWALL_SCHEME && node->value1 == 0) first = list->GetItemAt(i);
    }
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ua::Click(hwnd_, first));
    ua::PumpMessages();
    const size_t statusReads = StatusReads();
    ASSERT_TRUE(ua::Click(hwnd_, "tvwall_btn_scheme_apply"));
    // The apply's answer, then the wall state read after the NVR's notice.
    ASSERT_TRUE(PumpUntil([&] { return StatusReads() > statusReads && !page->TvWallCommandsOut(); }));
    EXPECT_EQ(page->CurrentTvWallScheme(), 0);

    struct Step {
        const char* button;
        uint16_t event;
        const char* shownAfter;  // the run button shown with the answer
    };
    // Every plan line ticked, then the plan saved, started and stopped, each answer held.
    auto runSteps = [&](HWND w, const char* firstPlan, const std::vector<Step>& steps) {
        ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(w, "RollBusy"); })) << "the plans did not come";
        EXPECT_EQ(ua::GetText(w, "CBSchemeList"), firstPlan);
        ASSERT_TRUE(ua::Click(w, "SelAll"));
        ua::PumpMessages();
        ASSERT_TRUE(ua::IsEnabled(w, "Save"));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.button);
            Slow(step.event, 2000);
            ASSERT_TRUE(ua::IsVisible(w, step.button));
            ASSERT_TRUE(ua::Click(w, step.button));
            ua::PumpMessages();
            EXPECT_TRUE(ua::IsVisible(w, "RollBusy"));
            for (const char* name : {"CBSchemeList", "SchemeDetailList", "Save", "Start", "Stop"})
                EXPECT_FALSE(ua::IsEnabled(w, name)) << name;
            ASSERT_TRUE(PumpUntil([&] { return !ua::IsVisible(w, "RollBusy"); })) << "the answer was not taken";
            EXPECT_FALSE(ua::IsEnabled(w, "Save"));
            EXPECT_TRUE(ua::IsEnabled(w, "CBSchemeList"));
            if (step.shownAfter) {
                EXPECT_TRUE(ua::IsVisible(w, step.shownAfter));
            }
        }
    };

    ASSERT_TRUE(ua::Click(hwnd_, "tvwall_btn_scheme_roll"));
    HWND schemeRoll = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (schemeRoll = ua::FindWindowByClassOrTitle("TvWallSchemeRollWnd", nullptr)); }));
    ASSERT_NO_FATAL_FAILURE(runSteps(schemeRoll, "Day shift",
                                     {{"Save", NC_NVR40_SAVE_TWPROJCYCLEPLAN_REQ, "Start"},
                                      {"Start", NC_NVR40_CTRL_TWPROJCYCLEPLAN_REQ, "Stop"},
                                      {"Stop", NC_NVR40_CTRL_TWPROJCYCLEPLAN_REQ, "Start"}}));
    ASSERT_TRUE(ua::Click(schemeRoll, "Close"));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(schemeRoll) || !IsWindow(schemeRoll); }));

    CTVWallBodyUI* body = page->TvWallBody();
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->PaneCount(), 0);
    Slow(NC_NVR_GET_TWCHNCYCLEPLAN_REQ, 2000);
    ASSERT_TRUE(ua::Click(hwnd_, TvWallPanePart(body->GetItemAt(0), "TvChnRoll")));
    HWND chnRoll = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (chnRoll = ua::FindWindowByClassOrTitle("TvWallChnRollWnd", nullptr)); }));
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsVisible(chnRoll, "RollBusy"));  // the plans' read is held
    ASSERT_NO_FATAL_FAILURE(runSteps(chnRoll, "Entrance cameras",
                                     {{"Save", NC_NVR_SAVE_TWCHNCYCLEPLAN_REQ, "Start"},
                                      {"Start", NC_NVR_CTRL_TWCHNCYCLEPLAN_REQ, "Stop"},
                                      {"Stop", NC_NVR_CTRL_TWCHNCYCLEPLAN_REQ, "Start"}}));
    ASSERT_TRUE(ua::Click(chnRoll, "Close"));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(chnRoll); }));

    std::string names;
    for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    NcLibSetSynWaitHook(nullptr);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::CNvrSim::Instance().Reset();
}

TEST_F(MainFrameTvWallPick, ASlowNvrIsPickedWithoutWaitingOnTheWindowThread) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    nvrsim::TSimDevice wall;
    ASSERT_TRUE(nvrsim::ParseSimDecoder("200:Wall:online:127.0.0.1:4", &wall));
    config.decoders.push_back(wall);
    sim.Configure(config);
    const uint16_t simPort = sim.Start(0);
    ASSERT_NE(simPort, 0);
    ASSERT_TRUE(f_->PostInitWindow());
    bool sawLogin = false;
    frametest::LogInWithSimNvrSoon(f_, simPort, 260, &sawLogin);
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(sawLogin);
    ASSERT_EQ(f_->AutoConnect()->AutoConnectList().size(), 1u);
    const uint16_t ins = uint16_t(f_->AutoConnect()->AutoConnectList()[0].dwInsId);
    ua::AdvanceClock(3500);
    ua::PumpMessages();
    CNcNvrData* nvr = f_->DataCenter()->GetNvrData(ins);
    ASSERT_NE(nvr, nullptr);
    page = f_->TvWallPage();
    // Logged in, with its wall decoder listed and its row in the page's tree.
    ASSERT_TRUE(PumpUntil([&] {
        CNCLibData* lib = nvr->GetLibData();
        return lib && lib->GetConnState() == 4 && lib->GetDecChnCount() > 0 &&
               page->FindTvWallNvrItem(ins, nullptr, nullptr);
    }));
    ASSERT_TRUE(ua::Click(hwnd_, "tvwallfunc"));
    ua::PumpMessages();

    UikitSetUiThread();
    NcLibSetSynWaitHook(&UikitNoteAwaitedRequest);
    UikitResetUiThreadWaits();
    // The schemes come late: the page reads under its sign, and a second pick keeps the read.
    SlowSchemes(3000);
    const size_t reads = SchemeReads();
    DoubleClickNvr(ins);
    ExpectReading(true);
    EXPECT_EQ(page->TvWallNvr(), nullptr);
    DoubleClickNvr(ins);
    EXPECT_TRUE(page->TvWallPicking());
    ASSERT_TRUE(PumpUntil([&] { return page->TvWallNvr() == nvr; }));
    ExpectReading(false);
    EXPECT_EQ(SchemeReads(), reads + 1);
    ASSERT_NE(page->TvWallSchemeList(), nullptr);
    EXPECT_EQ(page->TvWallSchemeList()->GetCount(), 16);

    // The wall NVR goes while it is read again: the read is dropped and nothing comes back.
    SlowSchemes(1000);
    page->ClearTvWallNvr(ins);
    ASSERT_EQ(page->TvWallNvr(), nullptr);
    DoubleClickNvr(ins);
    ASSERT_TRUE(page->TvWallPicking());
    page->ClearTvWallNvr(ins);
    ExpectReading(false);
    // Once the dropped read has run its course in the NVR's lane, no answer of it comes.
    { const auto turn = CNvrAsker::TakeTurn(int(ins)); }
    ua::PumpMessages();
    EXPECT_EQ(page->TvWallNvr(), nullptr);
    EXPECT_EQ(page->TvWallSchemeList()->GetCount(), 0);

    std::string names;
    for (const std::string& n : UikitUiThreadWaitNames()) names += n + " ";
    EXPECT_EQ(UikitUiThreadWaits(), 0u) << names;
    NcLibSetSynWaitHook(nullptr);

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// The camera rows of the wall's device tree: a camera that sends a second stream carries the
// badge its minor stream is dragged from, one without it carries none.
TEST_F(MainFrameTvWallPick, CameraRowsWithASecondStreamCarryItsBadge) {
    uint16_t ins = 0;
    CNcNvrData* nvr = nullptr;
    OpenPageOfSimNvr(&ins, &nvr, [](nvrsim::TSimConfig* c) {
        c->devices = {{1, 2, "Gate", true, 0x0100000a, 1}, {2, 2, "Yard", true, 0x0200000a, 1}};
        c->devices[0].bSecondStream = true;
    });
    ASSERT_NE(nvr, nullptr);
    TDevTreeNode* nvrNode = nullptr;
    ASSERT_TRUE(page->FindTvWallNvrItem(ins, nullptr, &nvrNode));
    std::vector<std::pair<std::string, std::string>> badges;
    const std::function<void(TDevTreeNode*)> walk = [&](TDevTreeNode* n) {
        for (TDevTreeNode* c : n->children) {
            if (auto* chn = dynamic_cast<CTvWallListChnItemUI*>(CMonitorListUI::ItemOfNode(c)); chn && c->type == 8)
                badges.emplace_back(c->name, chn->GetStateIcon());
            walk(c);
        }
    };
    ASSERT_TRUE(PumpUntil([&] {
        badges.clear();
        walk(nvrNode);
        return badges.size() >= 2;
    })) << "the wall's tree lists no cameras";
    for (const auto& [name, badge] : badges) {
        SCOPED_TRACE(name);
        EXPECT_EQ(badge, name.find("Gate") != std::string::npos ? ResImageText(385) : std::string());
    }
    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::CNvrSim::Instance().Reset();
}

}  // namespace
