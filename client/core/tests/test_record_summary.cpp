#include <cstring>

#include "client/core/tests/record_fixture.h"
#include "nvrlink/core/nclib_wm.h"

using namespace rectest;

namespace {

class CFakeSummaryView : public INcSummaryView {
public:
    explicit CFakeSummaryView(Log* log) : m_log(log) {}
    bool SelectCurrentNvr(uint16_t ins, int list) override {
        Add("select " + std::to_string(list));
        return ins == shows;
    }
    void SetMorePages(int list, bool on) override { Add("more " + std::to_string(list) + (on ? " on" : " off")); }
    void ShowListEnd(bool on) override { Add(on ? "end shown" : "end hidden"); }
    void ClearTaskList(int list) override { Add("clear " + std::to_string(list)); }
    void AppendTask(int list, const uint8_t* t) override {
        Add("append " + std::to_string(list) + " " + std::to_string(t[0]));
    }
    void FillTaskList(int list) override { Add("fill " + std::to_string(list)); }
    void SaveCheckedTasks() override { Add("savechecks"); }
    void SortTasks() override { Add("sort"); }
    void RemoveTask(uint32_t id, int list) override {
        Add("remove " + std::to_string(id) + " " + std::to_string(list));
    }
    void UpdateTask(const uint8_t* t) override { Add("update " + std::to_string(t[0])); }
    void ShowSpaceInfo(uint32_t a, uint32_t b, uint32_t c) override {
        Add("space " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    bool PlugOutVisible() override { return plugOut; }
    void BeginPlugOut() override { Add("plugout.begin"); }
    void HidePlugOut() override { Add("plugout.hide"); }
    void SetTaskPaths(const std::string& task, const std::string& file) override { paths = {task, file}; }
    void SetCurrentNvr(uint16_t ins) override { Add("current " + std::to_string(ins)); }
    void ShowSnapshotInfo(uint32_t, uint32_t, uint8_t device, uint8_t channel) override {
        Add("camera " + std::to_string(device) + " " + std::to_string(channel));
    }
    void OpenSynopsisFile(const std::string& file) override { Add("open " + file); }
    void Add(const std::string& s) { m_log->push_back("view." + s); }
    uint16_t shows = 3;
    bool plugOut = false;
    std::vector<std::string> paths;

private:
    Log* m_log;
};

class RecordSummaryTest : public RecordHandlerTest {
protected:
    RecordSummaryTest() : view(&frame.tab.log) { frame.tab.summary = &view; }
    // A task list page: flags, the list-start word, the two page words and n entries.
    std::vector<uint8_t> Page(bool inProgress, uint32_t listStart, uint32_t w26, uint32_t w34, uint32_t n) {
        std::vector<uint8_t> r(38 + n * 721, 0);
        r[18] = inProgress ? 4 : 0;
        StoreLe32(&r[22], listStart);
        StoreLe32(&r[26], w26);
        StoreLe32(&r[30], n);
        StoreLe32(&r[34], w34);
        for (uint32_t i = 0; i < n; ++i) r[38 + i * 721] = static_cast<uint8_t>(i + 1);
        return r;
    }
    Log ViewLog() const {
        Log out;
        for (const std::string& s : frame.tab.log)
            if (s.rfind("view.", 0) == 0 && s.rfind("view.select", 0) != 0) out.push_back(s.substr(5));
        return out;
    }
    std::vector<uint8_t> ExtractTask(const std::string& path, const std::string& name) {
        std::vector<uint8_t> r(721, 0);
        r[6] = 4;
        r[11] = 1;
        StoreLe32(&r[22], 1000);
        StoreLe32(&r[26], 2000);
        std::memcpy(&r[205], path.data(), path.size());
        std::memcpy(&r[455], name.data(), name.size());
        return r;
    }
    CFakeSummaryView view;
};

TEST_F(RecordSummaryTest, TaskListPagesFillTheirList) {
    struct Case {
        bool inProgress;
        uint32_t listStart, w26, w34, n;
        WPARAM ins;
        Log expect;
    } cases[] = {
        // The first page of the task list: ticks kept, list cleared, the last page.
        {false,
         2,
         7,
         7,
         2,
         kIns3,
         {"more 0 off", "savechecks", "clear 0", "append 0 1", "append 0 2", "sort", "fill 0"}},
        // A later page with more to follow.
        {false, 9, 1, 2, 1, kIns3, {"more 0 on", "append 0 1", "sort", "fill 0"}},
        // Another NVR's task list is not shown.
        {false, 2, 0, 0, 2, 4 << 16, {}},
        {true, 0, 0, 0, 0, 4 << 16, {"more 1 off", "end shown"}},
        {true, 5, 1, 2, 1, kIns3, {"more 1 on", "end hidden", "append 1 1", "fill 1"}},
        // An in-progress page starting the list is taken for any NVR.
        {true, 1, 3, 3, 1, 4 << 16, {"more 1 off", "end shown", "append 1 1", "fill 1"}},
        {false, 0, 0, 0, 0, 4 << 16, {"clear 0"}},
        {false, 3, 0, 0, 0, 4 << 16, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        frame.tab.log.clear();
        Send(WM_NCLIB_QUERY_EXTRACT_TASK_NTY, Page(c.inProgress, c.listStart, c.w26, c.w34, c.n), c.ins);
        EXPECT_EQ(ViewLog(), c.expect);
    }
}

TEST_F(RecordSummaryTest, FinishedAndFailedTasks) {
    handler.Handle(nullptr, WM_NCLIB_TASK_FINISHED_NTY, kIns3, 10001);
    EXPECT_EQ(ViewLog(), (Log{"remove 10001 0", "fill 0"}));
    EXPECT_TRUE(frame.tab.Has("view.select 1"));

    struct Case {
        uint16_t state;
        uint32_t reason;
        std::string first;
    } cases[] = {{2, 0, "remove 10002 0"}, {2, 5, "update 18"}, {3, 0, "update 18"}};
    for (const Case& c : cases) {
        frame.tab.log.clear();
        std::vector<uint8_t> r(725, 0);
        StoreLe32(&r[0], 10002);
        StoreLe16(&r[183], c.state);
        StoreLe32(&r[721], c.reason);
        Send(WM_NCLIB_TASK_FINISHFAILED_NTY, r);
        EXPECT_EQ(ViewLog(), (Log{c.first, "fill 0"}));
    }
    frame.tab.log.clear();
    Send(WM_NCLIB_TASK_FINISHFAILED_NTY, std::vector<uint8_t>(725, 0), 4 << 16);
    EXPECT_TRUE(ViewLog().empty());
    // Messages of an instance outside 1 to 254 change nothing.
    frame.tab.log.clear();
    Send(WM_NCLIB_TASK_FINISHFAILED_NTY, std::vector<uint8_t>(725, 0), 0);
    handler.Handle(nullptr, WM_NCLIB_TASK_FINISHED_NTY, 255 << 16, 10001);
    EXPECT_TRUE(frame.tab.log.empty());
}

TEST_F(RecordSummaryTest, FinishedSynopsisOpensFromTheNvrShare) {
    Send(WM_NCLIB_GET_EXTRACT_TASK, ExtractTask("/MTQ6142/disk/3/syn/", "t1.mp4"));
    ASSERT_EQ(view.paths.size(), 2u);
    EXPECT_EQ(view.paths[0], "/MTQ6142/disk/3/syn/");
    EXPECT_EQ(view.paths[1], "\\\\10.0.0.11\\share1\\3\\syn/t1.mp4");
    EXPECT_TRUE(frame.tab.Has("summaryscale 3 4001")) << "device 4, channel 1";
    EXPECT_TRUE(frame.tab.Has("view.current 3"));
    EXPECT_TRUE(frame.tab.Has("view.camera 4 1"));
    EXPECT_TRUE(frame.tab.Has("view.open \\\\10.0.0.11\\share1\\3\\syn/t1.mp4"));
    // Without the disk part, or with a path or name that leaves the share: nothing opens.
    for (auto [path, name] : {std::pair<std::string, std::string>{"/mnt/3/", "t1.mp4"},
                              {"/MTQ6142/disk/../../etc/", "t1.mp4"},
                              {"/MTQ6142/disk/3/", "../t1.mp4"},
                              {"/MTQ6142/disk/3/", "a\\b.mp4"},
                              {"/MTQ6142/disk/3/", ""}}) {
        SCOPED_TRACE(path + name);
        frame.tab.log.clear();
        Send(WM_NCLIB_GET_EXTRACT_TASK, ExtractTask(path, name));
        EXPECT_TRUE(frame.tab.log.empty());
    }
}

TEST_F(RecordSummaryTest, DiskSpacePlugOutAndUnmount) {
    std::vector<uint8_t> space(12, 0);
    StoreLe32(&space[0], 500);
    StoreLe32(&space[4], 200);
    StoreLe32(&space[8], 30);
    Send(WM_NCLIB_OBTAIN_EXT4_SIZE, space);
    Send(WM_NCLIB_START_PLUGIN_OUT_NTY, space);
    view.plugOut = true;
    Send(WM_NCLIB_START_PLUGIN_OUT_NTY, space);
    Send(WM_NCLIB_FINISH_PLUGIN_OUT_NTY, space);
    EXPECT_EQ(ViewLog(), (Log{"space 500 200 30", "space 500 200 30", "space 500 200 30", "plugout.begin",
                              "space 500 200 30", "plugout.hide"}));
    frame.tab.log.clear();
    Send(WM_NCLIB_OBTAIN_EXT4_SIZE, space, 4 << 16);
    EXPECT_TRUE(ViewLog().empty());

    handler.Handle(nullptr, WM_NCLIB_UNMOUNT_EXT4_DISK_NTY, kIns3, 1);
    ASSERT_EQ(frame.infoTips.size(), 1u);
    EXPECT_EQ(frame.infoTips[0].rfind("NVR-A", 0), 0u);
}

TEST_F(RecordSummaryTest, SynopsisPlayStaysInsideTheSelectedSpan) {
    Camera(ctx().tSummary, 3);
    StoreLe32(ctx().tSummary.abyStartInfo, 61);
    ctx().tSummary.pDecoder = &decoders[0];
    frame.tab.spanA = 36000;
    frame.tab.spanB = 36003;
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(61, 11 | (50 << 16), 36008));
    EXPECT_FALSE(frame.tab.Has("summaryseek 36000"));
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(61, 11 | (70 << 16), 36009));
    EXPECT_TRUE(frame.tab.Has("summaryseek 36000"));
    ASSERT_EQ(link.record.vcr.size(), 1u);
    EXPECT_EQ(link.record.vcr[0][6], 50);
    EXPECT_TRUE(decoders[0].normalSpeed);
}

TEST_F(RecordSummaryTest, PaneProgressRefreshesTheExpandedPaneItShowsAndJumpsSegmentsOnce) {
    Playing(2, 20);
    frame.tab.expanded = 5;
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(20, 11 | (50 << 16), 100));
    EXPECT_FALSE(frame.tab.Has("expanded 2"));
    frame.tab.expanded = 2;
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(20, 11 | (50 << 16), 100));
    EXPECT_TRUE(frame.tab.Has("expanded 2"));

    ctx().bSegMerge = true;
    ctx().aPanes[1].bJump = true;
    frame.tab.segFrom = 200;
    frame.tab.segTo = 300;
    frame.tab.nextSeg = 200;
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(20, 11 | (50 << 16), 250));  // inside a segment: no jump
    EXPECT_FALSE(frame.tab.Has("seek 2 200"));
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(20, 11 | (50 << 16), 150));
    EXPECT_TRUE(frame.tab.Has("seek 2 200"));
    EXPECT_TRUE(frame.tab.Has("marks 2"));
    EXPECT_FALSE(ctx().aPanes[1].bJump);
    frame.tab.log.clear();
    Send(WM_NCLIB30_PLAY_PROGGRESS_NTY, Progress(20, 11 | (50 << 16), 150));
    EXPECT_FALSE(frame.tab.Has("seek 2 200"));
}

}  // namespace
