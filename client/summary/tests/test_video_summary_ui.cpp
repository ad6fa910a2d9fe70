// The synopsis page in a window of its own, driven by clicks: NVRs that log in and go, the
// running page's refresh and task icons, the search for finished tasks and its time-out,
// renaming a finished task, and opening one from a mapped share through the loader thread.
#include <gtest/gtest.h>

#include "compat/uitk/check_button.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "client/summary/tests/summary_page_test_wnd.h"
#include "client/summary/summary_export_wnd.h"
#include "client/summary/summary_player.h"
#include "client/summary/summary_loader.h"
#include "client/summary/summary_pane_image.h"
#include "client/summary/summary_play_controls.h"
#include "client/summary/summary_task_element.h"
#include "client/summary/video_summary_ui.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "client/uikit/uikit_host.h"
#include "client/uikit/wnd_base.h"
#include "compat/uitk/combo.h"
#include "compat/win32/core.h"
#include "compat/uitk/progress.h"
#include "synopsis/condenser/tests/fixture_writer.h"
#include "testing/support/test_support.h"
#include "compat/uitk/label.h"
#include "compat/uitk/list.h"
#include "nvrlink/core/tests/null_record.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = uikittest::ua;
using namespace synview;

struct TSent {
    std::string op;
    std::vector<uint8_t> body;
};

class CKeptRecord : public CNullRecord {
public:
    int nResult = 0;
    std::vector<TSent> sent;
    int HandleEvent(uint16_t, CNvrMsg*) override { return 0; }
    void RegAllEvent() override {}
    int GetRecordParamEx(uint8_t*, uint32_t) override { return 10; }
    int Keep(const char* op, const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        sent.push_back({op, std::vector<uint8_t>(b, b + n)});
        return nResult;
    }
    // Runs before a query is answered (a slow NVR).
    std::function<void()> hold;
    int QueryExtractTask(const uint8_t query[38]) override {
        if (hold) hold();
        return Keep("query", query, 38);
    }
    int StopSummaryTask(const TSummaryTaskInfo& t) override { return Keep("stop", &t, sizeof(t)); }
    int RestartSummaryTask(const TSummaryTaskInfo& t) override { return Keep("restart", &t, sizeof(t)); }
    int DeleteSummaryTask(const TSummaryTaskInfo& t) override { return Keep("delete", &t, sizeof(t)); }
    int ChangeSummaryTaskSeq(const void* rec, uint32_t size) override { return Keep("seq", rec, size); }
    int ChangeSummaryTaskAliasName(const TSummaryTaskInfo& t) override { return Keep("alias", &t, sizeof(t)); }
    int BatOperExtRaTask(const void* rec, uint32_t size) override { return Keep("batch", rec, size); }
};

TSummaryTaskInfo Task(uint32_t id, uint32_t state, uint32_t seq, const char* alias = "") {
    TSummaryTaskInfo t;
    t.dwTaskId = id;
    SetTaskWord(t, kTaskState, state);
    SetTaskWord(t, kTaskSeq, seq);
    SetTaskAlias(t, alias);
    return t;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

class SummaryPageTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        TSummaryViewEnv env;
        env.nvrObject = [this](int ins) -> void* { return ins >= 1 && ins <= 3 ? &nvrs[ins] : nullptr; };
        env.nvrOfObject = [this](void* p) { return int(static_cast<int*>(p) - nvrs); };
        env.synopsisNvr = [](int ins) { return ins != 3; };
        env.nvrName = [](int ins) { return "NVR " + std::to_string(ins); };
        env.nvrAddress = [](int) { return std::string("127.0.0.1"); };
        env.record = [this](int ins) -> INVRRecord* { return ins == 1 ? &record : nullptr; };
        env.synopsisRight = [](int) { return true; };
        env.cameras = [](int) {
            return std::vector<std::pair<std::string, uint32_t>>{{"Gate", (2u << 16) + 1}, {"Yard", (4u << 16) + 0}};
        };
        env.messageBox = [this](const std::string& text, const std::string&, uint32_t style) {
            boxes.push_back(text);
            return style == CVideoSummaryUI::kQuestion ? answer : 1;
        };
        env.hideNativeWnds = [this] { ++hidden; };
        env.chooseFolder = [this] { return ++chooses, chosen; };
        // The loader's look waits until the test lets it go.
        env.folderHasFile = [this](const std::string& folder) {
            std::unique_lock<std::mutex> lock(gate);
            gateOpen.wait(lock, [this] { return released; });
            return CSummaryLoader::FolderHasFile(folder);
        };
        wnd = std::make_unique<CSummaryPageTestWnd>(env, 1400, 800);
        ASSERT_TRUE(wnd->Create(nullptr, "SummaryPage", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1400, 800));
        ua::PumpMessages();
        ASSERT_NE(wnd->view, nullptr);
        view = wnd->view;
        view->m_fnOpenAndPlay = [this](const std::string& folder) { return opened.push_back(folder), true; };
        view->InitView();
    }
    void TearDown() override {
        Release();
        wnd.reset();
        UikitTest::TearDown();
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(gate);
            released = true;
        }
        gateOpen.notify_all();
    }
    template <class T = CControlUI>
    T* Find(const char* name) {
        return dynamic_cast<T*>(ua::FindControl(*wnd, name));
    }
    std::string Text(const char* name) { return Find(name)->GetText().GetData(); }
    // The NVR's answer to the running page's query, as the client core hands it over.
    void AnswerRunning(const std::vector<TSummaryTaskInfo>& tasks) {
        view->SaveCheckedTasks();
        view->ClearTaskList(kRunningList);
        for (const auto& t : tasks) view->AppendTask(kRunningList, reinterpret_cast<const uint8_t*>(&t));
        view->SortTasks();
        view->FillTaskList(kRunningList);
        ua::PumpMessages();
    }
    void OpenRunningPage() {
        ASSERT_TRUE(ua::Click(*wnd, "VideoSummaryRunning"));
        ua::PumpMessages();
        auto* nvrList = Find<CVideoSummaryList>("WorkInProgress_List");
        ASSERT_TRUE(ua::DoubleClick(*wnd, nvrList->GetItemAt(0)));
        WaitQueries();
    }
    // The task list queries go to the NVR away from the window thread: their sending answered.
    void WaitQueries() {
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return view->QueriesOut() == 0;
            },
            20000));
    }
    POINT IconCentre(int row, int icon) {
        auto* list = Find<CListUI>("SummaryDownloadingList");
        auto* element = dynamic_cast<CSummaryTaskListElementUI*>(list->GetItemAt(row));
        const RECT r = element->IconRect(icon);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    int nvrs[4] = {};
    CKeptRecord record;
    std::vector<std::string> boxes;
    std::vector<std::string> opened;
    int answer = CVideoSummaryUI::kYes;
    int hidden = 0;
    // What the folder browser hands back (empty: cancelled), and how often it was asked.
    std::string chosen;
    int chooses = 0;
    std::mutex gate;
    std::condition_variable gateOpen;
    bool released = false;
    std::unique_ptr<CSummaryPageTestWnd> wnd;
    CVideoSummaryUI* view = nullptr;
};

TEST_F(SummaryPageTest, SynopsisNvrsGetARowAndOneComboItemEach) {
    view->OnSyncEnd(1);
    view->OnSyncEnd(3);  // not a synopsis model
    view->OnSyncEnd(1);  // synchronised again
    auto* nvrList = Find<CVideoSummaryList>("WorkInProgress_List");
    auto* combo = Find<CComboUI>("SummaryNVRCombox");
    EXPECT_EQ(nvrList->GetCount(), 2);
    ASSERT_EQ(combo->GetCount(), 1);
    EXPECT_STREQ(combo->GetItemAt(0)->GetUserData().GetData(), "1");
    auto* cameras = Find<CComboUI>("SummaryCameraCombox");
    ASSERT_EQ(cameras->GetCount(), 3);
    EXPECT_STREQ(cameras->GetItemAt(0)->GetUserData().GetData(), std::to_string((2 << 16) + 1).c_str());
    EXPECT_EQ(cameras->GetCurSel(), 2);
    EXPECT_STREQ(cameras->GetItemAt(2)->GetText().GetData(), LangStr(60068));
    // Another language: the every-camera item reads in it.
    ASSERT_TRUE(corvane_test::UseBuiltSkins(1));
    view->RefreshLanguage();
    EXPECT_STREQ(cameras->GetItemAt(2)->GetText().GetData(), LangStr(60068));
    EXPECT_STRNE(LangStr(60068), "All Cameras");
    EXPECT_EQ(cameras->GetCurSel(), 2);
}

TEST_F(SummaryPageTest, TheLocalPlayButtonPlaysTheChosenFolderFromTheWholeSynopsis) {
    auto* people = Find<COptionUI>("filter_people_btn");
    ASSERT_NE(people, nullptr);
    ASSERT_TRUE(Find("summary_localplay_btn")->IsEnabled());
    // Cancelled: the browser was asked, nothing plays.
    ASSERT_TRUE(ua::Click(*wnd, "summary_localplay_btn"));
    EXPECT_EQ(chooses, 1);
    EXPECT_TRUE(opened.empty());
    // A folder: it plays, with the filter terms of an earlier synopsis cleared.
    people->Selected(true);
    chosen = (temp_ / "backup" / "synopsis").string();
    ASSERT_TRUE(ua::Click(*wnd, "summary_localplay_btn"));
    EXPECT_EQ(chooses, 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], chosen);
    EXPECT_FALSE(people->IsSelected());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SummaryPageTest, TabsAndTheSearchAreaButtonSwitchWhatIsShown) {
    ASSERT_TRUE(ua::Click(*wnd, "VideoSummaryRunning"));
    EXPECT_TRUE(Find("MissionRunning")->IsVisible());
    EXPECT_FALSE(Find("MissionDone")->IsVisible());
    EXPECT_EQ(hidden, 1);
    ASSERT_TRUE(ua::Click(*wnd, "VideoSummaryDone"));
    EXPECT_TRUE(Find("MissionDone")->IsVisible());
    EXPECT_FALSE(Find("MissionRunning")->IsVisible());
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(*wnd, "player_list_expand_btn"));
    EXPECT_FALSE(Find("localplayer_list_areactrl")->IsVisible());
    ASSERT_TRUE(ua::Click(*wnd, "player_list_expand_btn"));
    EXPECT_TRUE(Find("localplayer_list_areactrl")->IsVisible());
}

TEST_F(SummaryPageTest, ActivatingTheNvrAsksForItsUnfinishedTasksAndIconsActOnTheRow) {
    view->OnSyncEnd(1);
    OpenRunningPage();
    ASSERT_EQ(record.sent.size(), 1u);
    EXPECT_EQ(record.sent[0].op, "query");
    EXPECT_EQ(record.sent[0].body[0], kQueryStates);
    EXPECT_EQ(Le32(record.sent[0].body, 18), kRunningMask);
    EXPECT_EQ(Text("CurrentNVRID"), "1");
    AnswerRunning({Task(11, kStateRunning, 5, "first"), Task(12, 0, 3, "second"), Task(13, 3, 9, "third")});
    auto* list = Find<CListUI>("SummaryDownloadingList");
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(view->Lists().RunningTasks()[0].dwTaskId, 12u);  // by sequence number
    view->UpdateTaskProgress(11, 77);
    EXPECT_STREQ(view->GetItemText(list->GetItemAt(1), 1, 4), "<c #1c86de> 77%");

    // Row 1 runs: its first icon stops it after the question.
    record.sent.clear();
    ASSERT_TRUE(ua::ClickAt(*wnd, IconCentre(1, 0)));
    ASSERT_EQ(record.sent.size(), 1u);
    EXPECT_EQ(record.sent[0].op, "stop");
    EXPECT_EQ(boxes.back(), LangStr(60064));
    // A running task is not deleted; a waiting one is, once the operator says yes.
    record.sent.clear();
    ASSERT_TRUE(ua::ClickAt(*wnd, IconCentre(1, 1)));
    EXPECT_TRUE(record.sent.empty());
    EXPECT_EQ(boxes.back(), LangStr(60066));
    answer = 7;
    ASSERT_TRUE(ua::ClickAt(*wnd, IconCentre(0, 1)));
    EXPECT_TRUE(record.sent.empty());
    // Move up on the first row does nothing; move down exchanges the two sequence numbers.
    ASSERT_TRUE(ua::ClickAt(*wnd, IconCentre(0, 2)));
    EXPECT_TRUE(record.sent.empty());
    ASSERT_TRUE(ua::ClickAt(*wnd, IconCentre(0, 3)));
    ASSERT_EQ(record.sent.size(), 1u);
    EXPECT_EQ(record.sent[0].op, "seq");
    EXPECT_EQ(record.sent[0].body[0], 2);
    EXPECT_EQ(Le32(record.sent[0].body, 4), 12u);
    EXPECT_EQ(Le32(record.sent[0].body, 12), 5u);
    EXPECT_EQ(view->Lists().RunningTasks()[0].dwTaskId, 11u);
}

TEST_F(SummaryPageTest, BatchButtonsSendTheCheckedRowsAndKeepChecksAcrossARefill) {
    view->OnSyncEnd(1);
    OpenRunningPage();
    AnswerRunning({Task(21, 0, 1), Task(22, kStateRunning, 2), Task(23, 4, 3)});
    auto* list = Find<CListUI>("SummaryDownloadingList");
    dynamic_cast<CListTextElementUI*>(list->GetItemAt(0))->SetChecked(true);
    dynamic_cast<CListTextElementUI*>(list->GetItemAt(2))->SetChecked(true);
    AnswerRunning({Task(21, 0, 1), Task(22, kStateRunning, 2), Task(23, 4, 3)});
    record.sent.clear();
    ASSERT_TRUE(ua::Click(*wnd, "RestartAllTask"));
    ASSERT_EQ(record.sent.size(), 1u);
    const auto& body = record.sent[0].body;
    ASSERT_EQ(body.size(), 18u);
    EXPECT_EQ(body[0], kBatchRestart);
    EXPECT_EQ(Le32(body, 2), 2u);
    EXPECT_EQ(Le32(body, 10), 21u);
    EXPECT_EQ(Le32(body, 14), 23u);
    // Checking all takes in the running task, whose deletion is refused with a message.
    ASSERT_TRUE(ua::Click(*wnd, "SummaryCheckAllUnfinish"));
    record.sent.clear();
    ASSERT_TRUE(ua::Click(*wnd, "DeleteAllTask"));
    EXPECT_TRUE(record.sent.empty());
    EXPECT_EQ(boxes.back(), LangStr(60066));
}

TEST_F(SummaryPageTest, DisconnectOfTheShownNvrEmptiesTheRunningPage) {
    view->OnSyncEnd(1);
    view->OnSyncEnd(2);
    OpenRunningPage();
    AnswerRunning({Task(31, 0, 1)});
    view->ShowSpaceInfo(500, 200, 40);
    EXPECT_EQ(Text("SummaryLeftSpace"), "200 MB");
    view->OnNvrDisconnect(2);
    EXPECT_EQ(Find<CListUI>("SummaryDownloadingList")->GetCount(), 1);
    EXPECT_EQ(Text("CurrentNVRID"), "1");
    view->OnNvrDisconnect(1);
    EXPECT_EQ(Find<CListUI>("SummaryDownloadingList")->GetCount(), 0);
    EXPECT_EQ(Text("CurrentNVRID"), "");
    EXPECT_EQ(Text("SummaryTotalSpace"), "0 MB");
    EXPECT_EQ(Find<CVideoSummaryList>("WorkInProgress_List")->GetCount(), 0);
    EXPECT_EQ(Find<CComboUI>("SummaryNVRCombox")->GetCount(), 0);
}

TEST_F(SummaryPageTest, SearchWaitsForItsAnswerOrThirtySeconds) {
    view->OnSyncEnd(1);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(*wnd, "SearchBtn"));
    WaitQueries();
    ASSERT_EQ(record.sent.size(), 1u);
    const auto& q = record.sent[0].body;
    EXPECT_EQ(q[0], kQueryTime | kQueryStates);
    EXPECT_EQ(Le32(q, 18), kFinishedMask);
    EXPECT_LT(Le32(q, 10), Le32(q, 14));
    EXPECT_FALSE(Find("SearchBtn")->IsEnabled());
    EXPECT_TRUE(view->QueryWaiting());
    ua::AdvanceClock(CVideoSummaryUI::kSearchMs + 100);
    ua::PumpMessages();
    EXPECT_TRUE(Find("SearchBtn")->IsEnabled());
    EXPECT_FALSE(view->QueryWaiting());
    // A chosen camera adds its device and channel.
    Find<CComboUI>("SummaryCameraCombox")->SelectItem(0);
    ASSERT_TRUE(ua::Click(*wnd, "SearchBtn"));
    WaitQueries();
    ASSERT_EQ(record.sent.size(), 2u);
    EXPECT_EQ(record.sent[1].body[0], kQueryTime | kQueryCamera | kQueryStates);
    EXPECT_EQ(record.sent[1].body[2], 2);
    EXPECT_EQ(record.sent[1].body[7], 1);
    ua::AdvanceClock(CVideoSummaryUI::kSearchMs + 100);
    ua::PumpMessages();
    // A query the NVR refuses gives the button back at once.
    record.nResult = 5;
    ASSERT_TRUE(ua::Click(*wnd, "SearchBtn"));
    WaitQueries();
    EXPECT_EQ(record.sent.size(), 3u);
    EXPECT_TRUE(Find("SearchBtn")->IsEnabled());
    EXPECT_FALSE(view->QueryWaiting());
}

// The NVR's dispatcher answers a task list query only after a while: the page goes on taking
// input meanwhile (the query is not awaited on the window thread) and the button waits.
TEST_F(SummaryPageTest, ASlowTaskListQueryLeavesTheWindowThreadFree) {
    view->OnSyncEnd(1);
    ua::PumpMessages();
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    record.hold = [&] {
        std::unique_lock<std::mutex> lock(m);
        // Bounded: a page that waits on the window thread is not hung for good.
        cv.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
    };
    EXPECT_TRUE(ua::Click(*wnd, "SearchBtn"));
    EXPECT_FALSE(Find("SearchBtn")->IsEnabled());
    EXPECT_EQ(view->QueriesOut(), 1);
    EXPECT_TRUE(ua::Click(*wnd, "VideoSummaryRunning"));
    EXPECT_TRUE(Find("MissionRunning")->IsVisible());
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    WaitQueries();
    EXPECT_EQ(record.sent.size(), 1u);
}

class SummaryFinishedTest : public SummaryPageTest {
protected:
    void SetUp() override {
        SummaryPageTest::SetUp();
        share = temp_ / "share";
        std::filesystem::create_directories(share / "synopsis" / "7" / "clip7");
        std::ofstream(share / "synopsis" / "7" / "clip7" / "index.dat") << "x";
        setenv("CORVANE_SHARES", ("127.0.0.1/share1=" + share.string()).c_str(), 1);
        view->OnSyncEnd(1);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Click(*wnd, "SearchBtn"));
        WaitQueries();
        std::vector<TSummaryTaskInfo> tasks = {Finished(7, "clip7", "Gate morning"), Finished(8, "none", "Yard")};
        SetTaskWord(tasks[1], kTaskReady, 0);
        for (const auto& t : tasks) view->AppendTask(kFinishedList, reinterpret_cast<const uint8_t*>(&t));
        view->SetMorePages(kFinishedList, false);
        view->ShowListEnd(true);
        view->FillTaskList(kFinishedList);
        ua::PumpMessages();
        tree = Find<CVideoSummaryList>("Video_Summary_List");
    }
    void TearDown() override {
        unsetenv("CORVANE_SHARES");
        SummaryPageTest::TearDown();
    }
    // The share folder is loaded on a thread of its own, which tells the window when it is done.
    bool WaitLoaded() {
        return corvane_test::WaitUntil([&] { return ua::PumpMessages(), !view->Loading(); }, 20000);
    }
    static TSummaryTaskInfo Finished(uint32_t id, const char* file, const char* alias) {
        TSummaryTaskInfo t = Task(id, kStateFinished, 0, alias);
        auto* rec = reinterpret_cast<uint8_t*>(&t);
        rec[kTaskReady] = 1;
        const std::string folder = "/MTQ6142/disk/synopsis/" + std::to_string(id) + "/";
        std::memcpy(rec + kTaskFolder, folder.c_str(), folder.size());
        std::memcpy(rec + kTaskFile, file, std::strlen(file));
        SetTaskWord(t, 713, 12);
        return t;
    }
    CControlUI* Part(int row, const char* name) {
        return static_cast<CContainerUI*>(tree->GetItemAt(row))->FindSubControl(name);
    }
    std::filesystem::path share;
    CVideoSummaryList* tree = nullptr;
};

// The play row and the filter column drive the player by clicks, and the player's reports
// reach the row's slider and labels on the UI thread.
TEST_F(SummaryPageTest, PlayRowAndFilterColumnDriveThePlayerAndShowWhereItIs) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("summary_play_row_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "tmp");
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    condenser_test::Scene scene;
    scene.movers.push_back({1, 5, 60, 20, 100, 4, 0, 48, 40, {81, 90, 240}, 1});
    condenser_test::WriteV300Dir(dir / "task", scene);
    auto player = std::make_unique<CWndVideoSummaryShow>();
    ASSERT_TRUE(player->Create(nullptr, "WndVideoSummaryShow", WS_POPUP | WS_VISIBLE, 0, 0, 0, 352, 288));
    view->SetPlayer(player.get());
    ASSERT_TRUE(player->OpenSummary((dir / "task").string()));
    auto wait = [](const std::function<bool()>& cond) {
        return corvane_test::WaitUntil([&] { return ua::PumpMessages(), cond(); }, 20000);
    };

    ASSERT_TRUE(ua::Click(*wnd, "summary_player_play_btn"));
    ua::PumpMessages();
    EXPECT_TRUE(player->Feeding());
    EXPECT_TRUE(Find("summary_player_pause_btn")->IsVisible());
    EXPECT_FALSE(Find("summary_player_play_btn")->IsVisible());
    auto* slider = Find<CSliderUI>("summary_play_slider");
    ASSERT_TRUE(wait([&] { return slider->GetMaxValue() == player->FrameCount() && slider->GetValue() > 1; }));
    EXPECT_NE(Text("summary_time_info").find(" / "), std::string::npos);
    EXPECT_EQ(Find<CSliderUI>("summary_player_density_slider")->GetValue(), 6 - CWndVideoSummaryShow::kLevelStart);

    ASSERT_TRUE(ua::Click(*wnd, "summary_player_fast_btn"));
    EXPECT_TRUE(wait([&] { return Text("summary_play_speed") == "2x"; }));
    ASSERT_TRUE(ua::Click(*wnd, "summary_player_pause_btn"));
    ua::PumpMessages();
    EXPECT_TRUE(player->Paused());
    EXPECT_TRUE(Find("summary_player_play_btn")->IsVisible());
    ASSERT_TRUE(ua::Click(*wnd, "summary_player_play_btn"));
    EXPECT_TRUE(wait([&] { return player->Feeding(); }));
    ASSERT_TRUE(ua::Click(*wnd, "summary_player_stop_btn"));
    ua::PumpMessages();
    EXPECT_FALSE(player->Feeding());
    EXPECT_TRUE(Find("summary_player_play_btn")->IsVisible());
    EXPECT_EQ(slider->GetValue(), 1);

    // The filter column: the scene holds one person, so vehicles alone find nothing and the
    // play row shows the stop; people play; clearing the column plays the whole synopsis.
    ASSERT_TRUE(ua::Click(*wnd, "filter_car_btn"));
    ua::PumpMessages();
    EXPECT_TRUE(Find<COptionUI>("filter_car_btn")->IsSelected());
    EXPECT_FALSE(player->Feeding());
    EXPECT_TRUE(Find("summary_player_play_btn")->IsVisible());
    EXPECT_TRUE(ua::FindControl(player->GetHWND(), "SummaryVideoPane")->IsVisible());
    ASSERT_TRUE(ua::Click(*wnd, "filter_people_btn"));
    ua::PumpMessages();
    EXPECT_TRUE(player->Feeding());
    EXPECT_TRUE(Find("summary_player_pause_btn")->IsVisible());
    ASSERT_TRUE(ua::Click(*wnd, "filter_clear_btn"));
    ua::PumpMessages();
    EXPECT_FALSE(Find<COptionUI>("filter_car_btn")->IsSelected());
    EXPECT_FALSE(Find<COptionUI>("filter_people_btn")->IsSelected());
    EXPECT_TRUE(player->Feeding());

    wnd.reset();  // the page stops the player before it goes
    ::DestroyWindow(player->GetHWND());
    player.reset();
    unsetenv("TMPDIR");
    std::filesystem::remove_all(dir);
}

TEST_F(SummaryPageTest, TheRegionButtonDrawsARegionOnThePlayerThatTheConfirmButtonApplies) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("summary_regions_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "tmp");
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    condenser_test::Scene scene;
    scene.movers.push_back({1, 5, 60, 20, 100, 4, 0, 48, 40, {81, 90, 240}, 1});
    condenser_test::WriteV300Dir(dir / "task", scene);
    auto player = std::make_unique<CWndVideoSummaryShow>();
    ASSERT_TRUE(player->Create(nullptr, "WndVideoSummaryShow", WS_POPUP | WS_VISIBLE, 0, 0, 0, 352, 288));
    view->SetPlayer(player.get());
    ASSERT_TRUE(player->OpenSummary((dir / "task").string()));
    auto wait = [](const std::function<bool()>& cond) {
        return corvane_test::WaitUntil([&] { return ua::PumpMessages(), cond(); }, 20000);
    };
    auto image = [&](const char* name) { return std::string(Find<CButtonUI>(name)->GetNormalImage()); };
    const std::string roiIdle = "res='582' restype='png' dest='3,3,29,25'";
    const std::string roiActive = "res='580' restype='png' dest='3,3,29,25'";
    EXPECT_EQ(image("filter_ROI_btn"), roiIdle);
    // Stopped, the button does not start editing.
    ASSERT_TRUE(ua::Click(*wnd, "filter_ROI_btn"));
    EXPECT_FALSE(player->EditingRegions());
    EXPECT_EQ(image("filter_ROI_btn"), roiIdle);

    ASSERT_TRUE(ua::Click(*wnd, "summary_player_play_btn"));
    ASSERT_TRUE(wait([&] { return player->DrawCount() > 2; }));
    ASSERT_TRUE(ua::Click(*wnd, "filter_ROI_btn"));
    EXPECT_TRUE(player->EditingRegions());
    EXPECT_FALSE(player->Feeding());
    EXPECT_EQ(image("filter_ROI_btn"), roiActive);
    // Across the object's road in picture pixels, wherever the display placed the player.
    RECT client{};
    ::GetClientRect(player->GetHWND(), &client);
    auto at = [&](int x, int y) {
        return POINT{LONG(x * client.right / player->VideoWidth()), LONG(y * client.bottom / player->VideoHeight())};
    };
    // The click on the page's button brought the page over the player, a window of its own
    // here: the player comes forward again before the drag.
    ::SetForegroundWindow(player->GetHWND());
    ua::PumpMessages();
    ua::Drag(player->GetHWND(), at(150, 80), at(250, 180));
    ASSERT_EQ(player->EditRects().size(), 1u);
    ASSERT_TRUE(ua::Click(*wnd, "filter_confirm_btn"));
    EXPECT_FALSE(player->EditingRegions());
    EXPECT_EQ(image("filter_ROI_btn"), roiIdle);
    EXPECT_EQ(player->CurrentTerms().l32ROIFilterNum, 1);
    EXPECT_TRUE(player->Feeding());
    EXPECT_TRUE(Find("summary_player_pause_btn")->IsVisible());
    // A kind from the filter column keeps the region.
    ASSERT_TRUE(ua::Click(*wnd, "filter_people_btn"));
    EXPECT_EQ(player->CurrentTerms().l32ROIFilterNum, 1);
    EXPECT_EQ(player->CurrentTerms().l32ObjTypeFilter, 1);
    EXPECT_TRUE(player->Feeding());

    // Entering lines gives the region button its idle image; clear drops region and lines.
    ASSERT_TRUE(ua::Click(*wnd, "filter_crossline_btn"));
    EXPECT_TRUE(player->EditingLines());
    EXPECT_EQ(image("filter_crossline_btn"), "res='578' restype='png' dest='3,3,29,25'");
    ASSERT_TRUE(ua::Click(*wnd, "filter_clear_btn"));
    EXPECT_FALSE(player->EditingLines());
    EXPECT_EQ(image("filter_crossline_btn"), "res='577' restype='png' dest='3,3,29,25'");
    EXPECT_EQ(player->CurrentTerms().l32ROIFilterNum, 0);
    EXPECT_EQ(player->CurrentTerms().l32ObjTypeFilter, 0);
    EXPECT_TRUE(player->Feeding());

    // Full screen: the player moves into a popup over the whole screen; a double click brings
    // it back over the display.
    const RECT inPage = [&] {
        RECT r{};
        ::GetWindowRect(player->GetHWND(), &r);
        return r;
    }();
    ASSERT_TRUE(ua::Click(*wnd, "summary_player_fullscreen_btn"));
    EXPECT_TRUE(player->FullScreen());
    HWND popup = ::GetParent(player->GetHWND());
    ASSERT_NE(popup, nullptr);
    RECT full{};
    ::GetWindowRect(player->GetHWND(), &full);
    EXPECT_EQ(full.right - full.left, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(full.bottom - full.top, ::GetSystemMetrics(SM_CYSCREEN));
    corvane::win32::InjectMouseButton(200, 200, 0, true, true);
    corvane::win32::InjectMouseButton(200, 200, 0, false);
    ua::PumpMessages();
    EXPECT_FALSE(player->FullScreen());
    EXPECT_TRUE(wait([&] { return !::IsWindow(popup); }));
    RECT back{};
    ::GetWindowRect(player->GetHWND(), &back);
    EXPECT_EQ(back.left, inPage.left);
    EXPECT_EQ(back.right, inPage.right);
    EXPECT_EQ(back.bottom - back.top, inPage.bottom - inPage.top);
    // Run inside the browser, where no double click arrives: two quick clicks make one.
    {
        const TUikitHost saved = UikitHost();
        TUikitHost embedded = saved;
        embedded.embeddedRun = [] { return true; };
        SetUikitHost(embedded);
        EXPECT_TRUE(ua::Click(*wnd, "summary_player_fullscreen_btn"));
        EXPECT_TRUE(player->FullScreen());
        HWND fullPopup = ::GetParent(player->GetHWND());
        corvane::win32::InjectMouseButton(200, 200, 0, true);
        corvane::win32::InjectMouseButton(200, 200, 0, false);
        ua::PumpMessages();
        corvane::win32::AdvanceTestClock(100);
        EXPECT_TRUE(player->FullScreen());
        corvane::win32::InjectMouseButton(200, 200, 0, true);
        corvane::win32::InjectMouseButton(200, 200, 0, false);
        ua::PumpMessages();
        SetUikitHost(saved);
        EXPECT_FALSE(player->FullScreen());
        EXPECT_TRUE(wait([&] { return !::IsWindow(fullPopup); }));
    }

    // The picture mode: its page row in place of the play row, the pages of the one object.
    ASSERT_TRUE(ua::Click(*wnd, "video_summary_picshow_radio"));
    EXPECT_EQ(player->ShowMode(), 1);
    EXPECT_FALSE(Find("SummaryPlayControlPane")->IsVisible());
    EXPECT_TRUE(Find("SummarySnapshotControlPane")->IsVisible());
    EXPECT_EQ(Text("SnapshotPageInfo"), "1/1");
    ASSERT_TRUE(ua::Click(*wnd, "SummarySnapshotNextPage"));
    EXPECT_EQ(Text("SnapshotPageInfo"), "1/1");
    ASSERT_TRUE(ua::Click(*wnd, "video_summary_videozip_radio"));
    EXPECT_EQ(player->ShowMode(), 0);
    EXPECT_TRUE(Find("SummaryPlayControlPane")->IsVisible());
    EXPECT_FALSE(Find("SummarySnapshotControlPane")->IsVisible());
    EXPECT_TRUE(player->Feeding());

    // The check box takes the object boxes away.
    auto boxPixels = [&] {
        corvane::win32::SurfaceLock s;
        if (!corvane::win32::LockWindowSurface(player->GetHWND(), &s)) return 0;
        int n = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) n += (s.pixels[y * s.pitch + x] & 0xFFFFFF) == 0x3BBCC1;
        corvane::win32::UnlockWindowSurface(player->GetHWND(), false);
        return n;
    };
    ASSERT_TRUE(wait([&] { return boxPixels() > 0; }));
    ASSERT_TRUE(ua::Click(*wnd, "filter_rect_checkbox"));
    EXPECT_FALSE(Find<CCheckButtonUI>("filter_rect_checkbox")->GetCheck());
    ASSERT_TRUE(ua::Click(*wnd, "summary_player_pause_btn"));
    player->RedrawFrame();
    EXPECT_EQ(boxPixels(), 0);

    // While the NVR's synopsis loads, pointing at an object leaves the play alone; once it is
    // loaded, the object holds play again.
    ASSERT_TRUE(ua::Click(*wnd, "summary_player_play_btn"));
    ASSERT_TRUE(player->Feeding());
    ::SetForegroundWindow(player->GetHWND());
    ua::PumpMessages();
    auto pointAtObject = [&] {
        RECT c{}, box{};
        ::GetClientRect(player->GetHWND(), &c);
        for (LONG y = 0; y < c.bottom; y += 4)
            for (LONG x = 0; x < c.right; x += 4)
                if (player->HitTestObject(POINT{x, y}, nullptr, &box)) {
                    POINT at{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
                    ::ClientToScreen(player->GetHWND(), &at);
                    corvane::win32::InjectMouseMove(at.x, at.y);
                    ua::PumpMessages();
                    return true;
                }
        return false;
    };
    view->OpenSynopsisFile("\\\\127.0.0.1\\share1\\synopsis\\9\\clip9");
    ASSERT_TRUE(view->Loading());
    ASSERT_TRUE(pointAtObject());
    EXPECT_TRUE(player->Feeding()) << "an object held play while a synopsis loads";
    Release();
    ASSERT_TRUE(wait([&] { return !view->Loading(); }));
    ASSERT_TRUE(wait([&] { return player->Feeding(); }));
    ::SetForegroundWindow(player->GetHWND());
    ASSERT_TRUE(wait([&] { return pointAtObject() && !player->Feeding(); }));

    wnd.reset();
    ::DestroyWindow(player->GetHWND());
    player.reset();
    unsetenv("TMPDIR");
    std::filesystem::remove_all(dir);
}

TEST_F(SummaryFinishedTest, TheTreeHoldsTheNvrAndItsTasksWithTheirCounts) {
    ASSERT_EQ(tree->GetCount(), 3);
    EXPECT_EQ(Text("summary_task_count"), "2");
    EXPECT_TRUE(Find("SearchBtn")->IsEnabled());
    EXPECT_TRUE(tree->GetItemAt(1)->IsVisible());
    EXPECT_STREQ(Part(1, "ItemNum")->GetText().GetData(), "12");
    // A click on the NVR's row folds its tasks away and a second one shows them again.
    ASSERT_TRUE(ua::Click(*wnd, tree->GetItemAt(0)));
    EXPECT_FALSE(tree->GetItemAt(1)->IsVisible());
    ASSERT_TRUE(ua::Click(*wnd, tree->GetItemAt(0)));
    EXPECT_TRUE(tree->GetItemAt(2)->IsVisible());
}

// A renamed NVR: its running row, its NVR choice and the found tasks' top row read the new
// name, and so does the top row of the next fill; another NVR's rows keep theirs.
TEST_F(SummaryFinishedTest, ARenamedNvrsRowsReadItsNewName) {
    view->OnSyncEnd(2);
    auto* running = Find<CVideoSummaryList>("WorkInProgress_List");
    auto* combo = Find<CComboUI>("SummaryNVRCombox");
    auto name = [](CControlUI* row) {
        return std::string(static_cast<CContainerUI*>(row)->FindSubControl("DeviceName")->GetText().GetData());
    };
    ASSERT_EQ(running->GetCount(), 2);
    ASSERT_EQ(combo->GetCount(), 2);
    view->OnNvrRenamed(1, "Lab");
    EXPECT_EQ(name(running->GetItemAt(0)), "Lab");
    EXPECT_EQ(name(running->GetItemAt(1)), "NVR 2");
    EXPECT_STREQ(combo->GetItemAt(0)->GetText().GetData(), "Lab");
    EXPECT_STREQ(combo->GetItemAt(1)->GetText().GetData(), "NVR 2");
    EXPECT_STREQ(combo->GetText().GetData(), "Lab") << "the closed combo shows the chosen item";
    EXPECT_NE(name(tree->GetItemAt(0)).find(">Lab"), std::string::npos) << name(tree->GetItemAt(0));
    view->FillTaskList(kFinishedList);
    EXPECT_NE(name(tree->GetItemAt(0)).find(">Lab"), std::string::npos)
        << "the next fill: " << name(tree->GetItemAt(0));
    // Another NVR's rename leaves the found tasks alone.
    view->OnNvrRenamed(2, "Gate");
    EXPECT_EQ(name(running->GetItemAt(1)), "Gate");
    EXPECT_NE(name(tree->GetItemAt(0)).find(">Lab"), std::string::npos);
}

TEST_F(SummaryFinishedTest, RenamingAcceptsSixtyFourBytesAndRefusesMore) {
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(*wnd, tree->GetItemAt(1)));
    ua::PumpMessages();
    struct {
        std::string name;
        bool sent;
        int message;
    } cases[] = {
        {std::string(65, 'a'), false, 60085},
        {"", false, 60087},
        {"Gate morning", false, 0},
        {std::string(64, 'b'), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        record.sent.clear();
        boxes.clear();
        ASSERT_TRUE(ua::Click(*wnd, Part(1, "Alias_change_btn")));
        ua::PumpMessages();
        auto* edit = Part(1, "DeviceNameEdit");
        ASSERT_TRUE(edit->IsVisible());
        edit->SetText(c.name.c_str());
        ASSERT_TRUE(ua::Click(*wnd, Part(1, "Edit_confirm_btn")));
        EXPECT_EQ(!record.sent.empty(), c.sent);
        if (c.message) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back(), LangStr(c.message));
        }
        ua::PumpMessages();
    }
    ASSERT_EQ(record.sent.size(), 1u);
    EXPECT_EQ(TaskAlias(TaskFromBytes(record.sent[0].body.data())), std::string(64, 'b'));
    EXPECT_STREQ(Part(1, "DeviceName")->GetText().GetData(), std::string(64, 'b').c_str());
}

TEST_F(SummaryFinishedTest, OpeningAReadyTaskLoadsItsShareFolderOffTheUiThread) {
    ASSERT_TRUE(ua::DoubleClick(*wnd, tree->GetItemAt(1)));
    EXPECT_TRUE(view->Loading());
    EXPECT_TRUE(Find("SummaryLoading")->IsVisible());
    EXPECT_FALSE(Find("summary_download_btn")->IsEnabled());
    EXPECT_EQ(view->SharePath(), "\\\\127.0.0.1\\share1\\synopsis\\7/clip7");
    // A second open while loading only says so.
    ASSERT_TRUE(ua::DoubleClick(*wnd, tree->GetItemAt(1)));
    EXPECT_EQ(boxes.back(), LangStr(60086));
    Release();
    ASSERT_TRUE(WaitLoaded());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], view->SharePath());
    EXPECT_FALSE(Find("SummaryLoading")->IsVisible());
    EXPECT_TRUE(Find("summary_download_btn")->IsEnabled());
    // A task that is not ready says so and opens nothing; a folder the share does not
    // hold is reported once the loader looked.
    ua::PumpMessages();
    ASSERT_TRUE(ua::DoubleClick(*wnd, tree->GetItemAt(2)));
    EXPECT_EQ(boxes.back(), LangStr(60093));
    EXPECT_FALSE(view->Loading());
    reinterpret_cast<uint8_t*>(&view->Lists().FinishedTasks()[1])[kTaskReady] = 1;
    ASSERT_TRUE(ua::DoubleClick(*wnd, tree->GetItemAt(2)));
    ASSERT_TRUE(WaitLoaded());
    // The export dialog says it, for ten seconds.
    EXPECT_EQ(boxes.back(), LangStr(60093));
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_NE(view->ExportDialog(), nullptr);
    CControlUI* info = ua::FindControl(view->ExportDialog()->GetHWND(), "SummaryErrorInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->GetText().GetData(), LangStr(399));
    ua::AdvanceClock(CDlgSummaryExport::kErrorInfoMs + 100);
    ua::PumpMessages();
    EXPECT_STREQ(info->GetText().GetData(), "");
    // A dialog made again after its window went exports on the view's same worker.
    synview::CSummaryExportWorker* worker = view->ExportWorker();
    ASSERT_NE(worker, nullptr);
    ::DestroyWindow(view->ExportDialog()->GetHWND());
    ua::PumpMessages();
    view->ShowExportDialog(false);
    ASSERT_TRUE(::IsWindow(view->ExportDialog()->GetHWND()));
    EXPECT_EQ(view->ExportWorker(), worker);
}

TEST_F(SummaryFinishedTest, OpeningAnotherTaskResetsTheOpenExportDialog) {
    // The second task's folder is missing: the export dialog says so in red.
    reinterpret_cast<uint8_t*>(&view->Lists().FinishedTasks()[1])[kTaskReady] = 1;
    Release();
    ASSERT_TRUE(ua::DoubleClick(*wnd, tree->GetItemAt(2)));
    ASSERT_TRUE(WaitLoaded());
    ASSERT_NE(view->ExportDialog(), nullptr);
    CControlUI* info = ua::FindControl(view->ExportDialog()->GetHWND(), "SummaryErrorInfo");
    ASSERT_STREQ(info->GetText().GetData(), LangStr(399));
    // The first task opens: the dialog takes its name and forgets the old result at once.
    ua::PumpMessages();
    ASSERT_TRUE(ua::DoubleClick(*wnd, tree->GetItemAt(1)));
    EXPECT_STREQ(info->GetText().GetData(), "");
    EXPECT_STREQ(ua::FindControl(view->ExportDialog()->GetHWND(), "SummaryNameEdit")->GetText().GetData(), "clip7");
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace

namespace {

TEST_F(SummaryFinishedTest, LosingTheOpenedTasksNvrEndsTheLoadQuietly) {
    ASSERT_TRUE(ua::DoubleClick(*wnd, tree->GetItemAt(1)));
    ASSERT_TRUE(view->Loading());
    boxes.clear();
    view->OnNvrDisconnect(1);
    Release();
    EXPECT_TRUE(WaitLoaded());
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Find("summary_download_btn")->IsEnabled());
    EXPECT_EQ(tree->GetCount(), 0);
}

}  // namespace

// The NVR simulator's synopsis task folder is made in the product tree only.
#ifdef CORVANE_SIM_SUMMARY_TASK
namespace {

// The finished task of the first channel (0) of a device, opened from the share through the
// loader thread and played by the player over the page's display as the main window does;
// its object pictures fill the grid, which the player's window shows.
TEST_F(SummaryPageTest, AChannelZeroTaskOpensFromTheShareAndShowsItsObjectPictures) {
    const std::filesystem::path share = temp_ / "share";
    std::filesystem::create_directories(share / "synopsis" / "100");
    std::filesystem::create_directory_symlink(CORVANE_SIM_SUMMARY_TASK, share / "synopsis" / "100" / "100");
    std::filesystem::create_directories(temp_ / "tmp");
    setenv("TMPDIR", (temp_ / "tmp").c_str(), 1);
    setenv("CORVANE_SHARES", ("127.0.0.1/share1=" + share.string()).c_str(), 1);
    Release();
    auto player = std::make_shared<CWndVideoSummaryShow>();
    ASSERT_TRUE(player->Create(wnd->GetHWND(), "WndVideoSummaryShow", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, 0));
    std::vector<bool> started;
    view->m_fnOpenAndPlay = [&](const std::string& folder) {
        const RECT rc = Find("summary_show_pane")->GetPos();
        ::MoveWindow(player->GetHWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
        view->SetPlayer(player.get());
        player->SetPlayInfoSink(view->PlayInfoSink());
        return player->OpenAndPlay(corvane::win32::detail::NativePath(folder.c_str()), [&](bool playing) {
            started.push_back(playing);
            view->ShowFolderPlayStarted(playing);
        });
    };
    view->OnSyncEnd(1);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(*wnd, "SearchBtn"));
    WaitQueries();
    TSummaryTaskInfo task = Task(100, kStateFinished, 0, "Entrance");
    auto* rec = reinterpret_cast<uint8_t*>(&task);
    rec[kTaskReady] = 1;
    rec[kTaskDevice] = 1;
    rec[kTaskChannel] = 0;
    const std::string folder = "/MTQ6142/disk/synopsis/100/";
    std::memcpy(rec + kTaskFolder, folder.c_str(), folder.size());
    std::memcpy(rec + kTaskFile, "100", 3);
    view->AppendTask(kFinishedList, rec);
    view->SetMorePages(kFinishedList, false);
    view->FillTaskList(kFinishedList);
    ua::PumpMessages();
    auto* tree = Find<CVideoSummaryList>("Video_Summary_List");
    ASSERT_EQ(tree->GetCount(), 2);
    // The operator turned the object boxes off before: the synopsis plays without them.
    ASSERT_TRUE(ua::Click(*wnd, "filter_rect_checkbox"));
    ASSERT_FALSE(Find<CCheckButtonUI>("filter_rect_checkbox")->GetCheck());
    ASSERT_TRUE(ua::DoubleClick(*wnd, tree->GetItemAt(1)));
    auto wait = [](const std::function<bool()>& cond) {
        return corvane_test::WaitUntil([&] { return ua::PumpMessages(), cond(); }, 60000);
    };
    ASSERT_TRUE(wait([&] { return !started.empty(); }));
    ASSERT_TRUE(started[0]) << "the task does not play";
    EXPECT_FALSE(player->ShowsObjectBoxes());
    ASSERT_TRUE(wait([&] { return player->DrawCount() > 2; }));

    // Opened again while the operator turns to the running page, which takes the player away
    // as the main window does: the synopsis plays on behind that page, its player unseen.
    {
        std::lock_guard<std::mutex> lock(gate);
        released = false;
    }
    ASSERT_TRUE(ua::DoubleClick(*wnd, tree->GetItemAt(1)));
    ASSERT_TRUE(view->Loading());
    ASSERT_TRUE(ua::Click(*wnd, "VideoSummaryRunning"));
    ::ShowWindow(player->GetHWND(), SW_HIDE);
    Release();
    ASSERT_TRUE(wait([&] { return started.size() == 2; }));
    ASSERT_TRUE(started[1]);
    EXPECT_FALSE(::IsWindowVisible(player->GetHWND())) << "the player stands over the running page";
    ASSERT_TRUE(ua::Click(*wnd, "VideoSummaryDone"));
    ::ShowWindow(player->GetHWND(), SW_SHOW);

    ASSERT_TRUE(ua::Click(*wnd, "video_summary_picshow_radio"));
    ua::PumpMessages();
    EXPECT_EQ(player->ShowMode(), 1);
    ASSERT_GT(player->PictureCount(), 9u);
    EXPECT_EQ(Text("SnapshotPageInfo"), "1/" + std::to_string((player->PictureCount() + 8) / 9));
    HWND pictures = player->GetHWND();
    auto* first = dynamic_cast<CSummaryPaneImage*>(ua::FindControl(pictures, "pane_image_1"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->HasBitmap());
    // The window that shows the grid is shown, over the whole display.
    EXPECT_TRUE(::IsWindowVisible(pictures));
    const RECT pane = Find("summary_show_pane")->GetPos();
    RECT shown{};
    ::GetWindowRect(pictures, &shown);
    EXPECT_EQ(shown.right - shown.left, pane.right - pane.left);
    EXPECT_EQ(shown.bottom - shown.top, pane.bottom - pane.top);
    // Its surface holds the white grid with the pictures on it.
    auto whitePixels = [&] {
        corvane::win32::SurfaceLock s;
        if (!corvane::win32::LockWindowSurface(pictures, &s)) return 0;
        int n = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) n += (s.pixels[y * s.pitch + x] & 0xFFFFFF) == 0xFFFFFF;
        corvane::win32::UnlockWindowSurface(pictures, false);
        return n;
    };
    ua::PumpMessages();
    EXPECT_GT(whitePixels(), 10000);

    // While the NVR's synopsis loads, the pages neither turn nor take a selection.
    {
        std::lock_guard<std::mutex> lock(gate);
        released = false;
    }
    const std::string pages = Text("SnapshotPageInfo");
    view->OpenSynopsisFile("\\\\127.0.0.1\\share1\\synopsis\\9\\clip9");
    ASSERT_TRUE(view->Loading());
    ASSERT_TRUE(ua::Click(*wnd, "SummarySnapshotNextPage"));
    EXPECT_EQ(Text("SnapshotPageInfo"), pages);
    int shownPages = 0, page = 0;
    player->GetPageInfo(&shownPages, &page);
    EXPECT_EQ(page, 1);
    auto* second = dynamic_cast<CSummaryPaneImage*>(ua::FindControl(pictures, "pane_image_2"));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(ua::Click(pictures, "pane_image_2"));
    EXPECT_FALSE(second->Selected());
    Release();
    ASSERT_TRUE(wait([&] { return !view->Loading(); }));
    ASSERT_TRUE(ua::Click(pictures, "pane_image_1"));
    EXPECT_TRUE(first->Selected());
    EXPECT_FALSE(second->Selected());
    ASSERT_TRUE(ua::Click(*wnd, "SummarySnapshotNextPage"));
    EXPECT_EQ(Text("SnapshotPageInfo"), "2/" + std::to_string(shownPages));
    ASSERT_TRUE(ua::Click(*wnd, "SummarySnapshotPrePage"));
    EXPECT_EQ(Text("SnapshotPageInfo"), pages);

    // The task's NVR goes: the player's picture panes are emptied.
    view->OnNvrDisconnect(1);
    ua::PumpMessages();
    EXPECT_FALSE(first->HasBitmap());

    wnd.reset();
    ::DestroyWindow(player->GetHWND());
    player.reset();
    unsetenv("CORVANE_SHARES");
    unsetenv("TMPDIR");
}

}  // namespace
#endif
