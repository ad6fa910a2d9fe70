// Record downloads from the simulated NVR: ranges marked on a pane become queued tasks that
// run one after the other; each asks the NVR to start, receives its segments from the
// simulator's record sender through the recorder library, and ends as an ASF file that
// ffprobe reads with the range's duration. A receiver that times out fails its task and the
// next task still runs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <deque>
#include <memory>

#include "base/byte_order.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/playback/tests/playback_fixture.h"
#include "compat/uitk/list.h"
#include "client/playback/tests/playback_sim_env.h"
#include "compat/uitk/uitk_automation.h"
#include "media/record/tests/peer_tools.h"
#include "media/recorder/rp_api.h"
#include "media/recorder/tests/disk_room.h"
#include "media/recorder/tests/download_test_util.h"
#include "testing/nvrsim/sim_download.h"

using namespace disptest;

namespace {

struct TDownloadEnv : pbtest::TSimTabEnv {
    std::string recPath;
    uint16_t senderPort = 0, localPort = 0;
    CNCLibData* lib = nullptr;  // the simulator's login
    bool DownloadNvr(uint8_t, uint8_t, uint8_t, TDownloadNvr* out) override {
        out->dwLocalIp = out->dwNvrIp = htonl(INADDR_LOOPBACK);
        out->wLocalPort = localPort;
        out->wNvrPort = senderPort;
        out->dwSenderShift = lib ? RecordSenderShift(*lib) : 0;  // as the data centre's environment
        out->strDeviceName = "cam:1/front";                      // an NVR name with characters no file name holds
        out->strChannelName = "cam-1";
        return true;
    }
    // The automatic download: its switch, the ranges it notes as finished, the drive's room.
    bool autoOn = true;
    std::vector<std::array<uint32_t, 5>> autoNoted;
    uint32_t freeMb = 0;  // 0: the real drive's
    bool AutoDownloadOn() override { return autoOn; }
    void AddRecAutoDownload(uint8_t nvr, uint8_t dev, uint32_t start, uint32_t end, uint32_t finished) override {
        autoNoted.push_back({nvr, dev, start, end, finished});
    }
    bool FreeSpaceMb(const std::string& folder, uint32_t* mb) override {
        if (!freeMb) return IPlaybackTabEnv::FreeSpaceMb(folder, mb);
        *mb = freeMb;
        return true;
    }
    bool NvrAccount(uint8_t, std::string* u, std::string* p) override {
        *u = "admin";
        *p = "admin123";
        return true;
    }
    std::string RecPath() override { return recPath; }
    std::string CameraName(uint8_t, uint8_t, uint8_t) override { return "cam-1"; }
};

class DownloadSim : public DispSimTest {
protected:
    static void SetUpTestSuite() {
        corvane_test::CTempDir dir;
        const std::string src = dir.File("src.asf");
        rectest::RunTool(
            "ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=8 -c:v libx264 -g 25 -bf 0 "
            "-x264-params repeat-headers=1 -pix_fmt yuv420p -f asf '" +
            src + "'");
        // The NVR's frames of a range run from 0; the source file's carry its preroll.
        const std::vector<dltest::TReadFrame> read = dltest::ReadAsfFrames(src);
        const u32 first = read.empty() ? 0 : read.front().time;
        for (const dltest::TReadFrame& f : read) s_frames.push_back({f.stream, f.key, f.time - first, f.data});
    }
    void SetUp() override {
        ASSERT_GT(s_frames.size(), 150u);
        TRPInitParam init{1, 0, 0, 0, nullptr, 0};
        TRPSysParam sys;
        ASSERT_EQ(RPInit(&init, &sys), 0);
        DispSimTest::SetUp();
        const time_t now = time(nullptr);
        tm day{};
        gmtime_r(&now, &day);
        midnight = static_cast<uint32_t>(now - (day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec));
        nvrsim::SetSimRecords(
            {{0, midnight + 36000, midnight + 36008, 1, 42}, {0, midnight + 40000, midnight + 40008, 1, 43}});
        nvrsim::CNvrSim::Instance().SetHandler(NC_NVR30_START_DOWNLOAD_REQ, [](nvrsim::CNvrSim& sim,
                                                                               nvrsim::TSimSession& s,
                                                                               const nvrsim::TSimRequest& r) {
            sim.Reply(s, NVR30_NC_START_DOWNLOAD_ACK, r.body.data(), static_cast<uint32_t>(r.body.size()), r.wValue);
        });
        env.record = record;
        env.lib = Data();
        env.now = midnight + 12 * 3600;
        env.recPath = dir.File("rec") + "/";
        link.record = record;
        frame.tab = &tab;
        tab.Records().m_bAutoPlay = 0;
        // The receivers' reports reach a window, as they reach the page's in the client.
        WNDCLASSA wc{};
        wc.lpfnWndProc = SinkProc;
        wc.lpszClassName = "DownloadEventSink";
        RegisterClassA(&wc);
        sink = CreateWindowExA(0, "DownloadEventSink", "download events", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
        SetWindowLongPtrA(sink, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&events));
        tab.DownloadTool().m_hNotifyWnd = sink;
    }
    void TearDown() override {
        // The receivers end with the library; only then is the sink they call taken away.
        DispSimTest::TearDown();
        EXPECT_EQ(RPRelease(), 0);
        tab.DownloadTool().m_hNotifyWnd = nullptr;
        if (sink) DestroyWindow(sink);
    }
    // Runs the library's results and the receivers' reports until `done` or 60 seconds.
    template <class F>
    bool RunUntil(pbtest::CResultPump& pump, F done) {
        for (int i = 0; i < 3000; ++i) {
            pump.Run();
            MSG msg{};
            while (PeekMessageA(&msg, sink, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            std::deque<std::pair<uint32_t, uint32_t>> now;
            now.swap(events);
            for (auto [e, ssid] : now) {
                seen.push_back(e);
                tab.OnRecDownloadEvent(e, ssid);
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void LoadDay(pbtest::CResultPump& pump) {
        tab.PlaceCamera(0, ins, 1, 0);
        ASSERT_TRUE(pump.Until([&] {
            const TRecDayInfo* d = tab.Records().m_atPane[0].FindDayInfo(
                tab.View(0).tShownDate.wYear, tab.View(0).tShownDate.byMonth, tab.View(0).tShownDate.byDay);
            return d && d->m_vecRec.size() == 2 && tab.View(0).byPending == 0;
        }));
    }
    static std::string Probe(const std::string& path) {
        return rectest::RunTool("ffprobe -v error -show_entries format=format_name,duration -of csv=p=0 '" + path +
                                "'");
    }

    static inline std::vector<nvrsim::TDownloadFrame> s_frames;
    corvane_test::CTempDir dir{"pbdl"};
    uint32_t midnight = 0;
    pbtest::TSimRecLink link;
    pbtest::TTabFrame frame;
    TDownloadEnv env;
    CPlaybackTab tab{&env};
    CNclibMsgNVRRecordHandle handler{&frame, &link};
    // The receivers' reports as the window takes them, in order.
    static LRESULT CALLBACK SinkProc(HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* to = reinterpret_cast<std::deque<std::pair<uint32_t, uint32_t>>*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (m == CRecPlaybackDownloadTool::kEventMessage && to) to->push_back({uint32_t(w), uint32_t(l)});
        return DefWindowProcA(h, m, w, l);
    }
    HWND sink = nullptr;
    std::deque<std::pair<uint32_t, uint32_t>> events;
    std::vector<uint32_t> seen;
};

TEST_F(DownloadSim, QueuedRangesDownloadOneAfterTheOtherIntoAsfFiles) {
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_NO_FATAL_FAILURE(LoadDay(pump));
    std::vector<std::unique_ptr<nvrsim::CSimDownloadSender>> senders;
    std::vector<uint32_t> ids;
    for (uint32_t start : {midnight + 36000, midnight + 40000}) {
        senders.push_back(std::make_unique<nvrsim::CSimDownloadSender>(
            std::vector<nvrsim::TDownloadStream>{{40, 1, 106, 320, 240, 500000}}, s_frames,
            nvrsim::TSimDownloadOptions{}));
        env.senderPort = senders.back()->Start();
        env.localPort = corvane_test::FreeUdpPort();
        ASSERT_NE(env.senderPort, 0);
        ids.push_back(tab.QueuePaneRangeDownload(0, start, start + 8));
        ASSERT_NE(ids.back(), 0u);
        if (ids.size() == 2) {
            // The first task still runs, so the second waits its turn.
            EXPECT_EQ(tab.Records().FindDownloadTask(ids[1])->m_nState, 1);
        }
        ASSERT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(ids.back())->m_nState >= 3; }));
    }
    EXPECT_EQ(ids[0], 10000u);
    EXPECT_EQ(ids[1], 10001u);
    // The simulator's model keeps its record sender's clock 8 hours ahead: each range is
    // asked for in that clock, while the file names below keep the NVR's record times.
    ASSERT_EQ(RecordSenderShift(*Data()), 28800u);
    const uint32_t first[2] = {midnight + 36000, midnight + 40000};
    for (int i = 0; i < 2; i++) {
        using TWindows = std::vector<std::pair<uint32_t, uint32_t>>;
        EXPECT_EQ(senders[i]->RequestedWindows(), (TWindows{{first[i] + 28800, first[i] + 8 + 28800}})) << i;
    }
    for (uint32_t id : ids) {
        const TRecDownloadTask* t = tab.Records().FindDownloadTask(id);
        EXPECT_EQ(t->m_nState, 3) << t->m_strFailText;
        EXPECT_EQ(t->m_nProgress, 100);
        // The device name's ":" and "/" do not reach the path.
        EXPECT_EQ(t->m_strFilePath.rfind(env.recPath + "cam_1_front_", 0), 0u) << t->m_strFilePath;
        // The name holds the range on the NVR's clock: device_start_end_segment.asf.
        const std::string hms = id == ids[0] ? "100000_" : "110640_";
        EXPECT_NE(t->m_strFilePath.find(hms), std::string::npos) << t->m_strFilePath;
        EXPECT_EQ(t->m_strFilePath.substr(t->m_strFilePath.size() - 6), "_1.asf") << t->m_strFilePath;
        // ffprobe reads it as ASF and ffmpeg decodes it without an error; it holds the
        // range's 8 seconds of frames (200 at 25 a second) on their time line.
        const std::string probe = Probe(t->m_strFilePath);
        ASSERT_EQ(probe.substr(0, 4), "asf,") << probe;
        EXPECT_NEAR(std::stod(probe.substr(4)), 8.0, 0.1) << probe;
        EXPECT_EQ(rectest::RunTool("ffmpeg -v error -i '" + t->m_strFilePath + "' -f null - 2>&1 | head -c 400"), "");
        const std::vector<dltest::TReadFrame> got = dltest::ReadAsfFrames(t->m_strFilePath);
        ASSERT_EQ(got.size(), s_frames.size());
        EXPECT_EQ(got.back().time - got.front().time + 40, 8000u);
    }
    // Each task asked the NVR to end an old session and then to start.
    int starts = 0;
    for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
        starts += r.wEvent == NC_NVR30_START_DOWNLOAD_REQ;
    EXPECT_EQ(starts, 2);
}

// A range over two records downloads as two segments, each by its own receiver into a file of
// its own (device_start_end_1.asf, then _2.asf): the second does not replace the first.
TEST_F(DownloadSim, EachSegmentOfARangeKeepsAFileOfItsOwn) {
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_NO_FATAL_FAILURE(LoadDay(pump));
    nvrsim::CSimDownloadSender sender({{40, 1, 106, 320, 240, 500000}}, s_frames, nvrsim::TSimDownloadOptions{});
    env.senderPort = sender.Start();
    env.localPort = corvane_test::FreeUdpPort();
    ASSERT_NE(env.senderPort, 0);
    const uint32_t id = tab.QueuePaneRangeDownload(0, midnight + 36000, midnight + 40008);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(id)->m_nState >= 3; }));
    const TRecDownloadTask* t = tab.Records().FindDownloadTask(id);
    ASSERT_EQ(t->m_nState, 3) << t->m_strFailText;
    ASSERT_EQ(t->m_strFilePath.substr(t->m_strFilePath.size() - 6), "_1.asf") << t->m_strFilePath;
    const std::string second = t->m_strFilePath.substr(0, t->m_strFilePath.size() - 6) + "_2.asf";
    for (const std::string& path : {t->m_strFilePath, second}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(std::filesystem::exists(path)) << "a segment's file is missing";
        const std::string probe = Probe(path);
        ASSERT_EQ(probe.substr(0, 4), "asf,") << probe;
        EXPECT_NEAR(std::stod(probe.substr(4)), 8.0, 0.1) << probe;
        EXPECT_EQ(dltest::ReadAsfFrames(path).size(), s_frames.size());
    }
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(env.recPath)) files += f.path().extension() == ".asf";
    EXPECT_EQ(files, 2);
}

// A bound loopback UDP port that never answers.
struct SilentUdpPort {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    uint16_t port = 0;
    SilentUdpPort() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~SilentUdpPort() {
        if (fd >= 0) close(fd);
    }
};

TEST_F(DownloadSim, ATimedOutReceiverFailsItsTaskAndTheQueueGoesOn) {
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_NO_FATAL_FAILURE(LoadDay(pump));
    // Nothing answers the first task's receiver: its receive times out (event 9) after the
    // recorder's resends, here 20 ms apart, with the receive task waking every 20 ms to
    // check them rather than every 200 (a hundred resends take two seconds, not twenty).
    // The next task runs with the usual times again.
    struct TKeepTimeouts {
        const u32 resend = g_dwRpDownSndTimeout, wake = g_dwRpDownRcvTimeout;
        void Restore() const {
            g_dwRpDownSndTimeout = resend;
            g_dwRpDownRcvTimeout = wake;
        }
        ~TKeepTimeouts() { Restore(); }
    } keep;
    g_dwRpDownSndTimeout = 20;
    g_dwRpDownRcvTimeout = 20;
    // The dead sender's port stays bound here, so that no sender of a test running beside
    // this one can take it and answer.
    SilentUdpPort silent;
    ASSERT_NE(silent.port, 0);
    env.senderPort = silent.port;
    env.localPort = corvane_test::FreeUdpPort();
    const uint32_t dead = tab.QueuePaneRangeDownload(0, midnight + 36000, midnight + 36008);
    nvrsim::CSimDownloadSender sender({{40, 1, 106, 320, 240, 500000}}, s_frames, nvrsim::TSimDownloadOptions{});
    const uint32_t next = tab.QueuePaneRangeDownload(0, midnight + 40000, midnight + 40008);
    ASSERT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(dead)->m_nState == 2; }));
    env.senderPort = sender.Start();
    env.localPort = corvane_test::FreeUdpPort();
    ASSERT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(dead)->m_nState == 5; }));
    keep.Restore();
    ASSERT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(next)->m_nState >= 3; }));
    EXPECT_EQ(tab.Records().FindDownloadTask(dead)->m_nState, 5);
    EXPECT_EQ(tab.Records().FindDownloadTask(dead)->m_strFailText, "StrNum='9316'");
    EXPECT_EQ(tab.Records().FindDownloadTask(next)->m_nState, 3);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 9u), seen.end());
}

// The download manager follows the queue: the task lists show each task with its status
// and progress, the finished list offers the files to play, and removing a task takes it
// away.
TEST_F(DownloadSim, ManagerShowsEachTaskWithItsProgress) {
    corvane::win32::SelectBackend("headless");
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_NO_FATAL_FAILURE(LoadDay(pump));
    auto mgr = std::make_unique<CRecPlaybackDownloadMgrWnd>(&tab);
    ASSERT_NE(mgr->Create(nullptr, "Downloads", WS_POPUP | WS_VISIBLE, 0, 0, 0, 960, 520), nullptr);
    const HWND hwnd = mgr->GetHWND();
    namespace ua = corvane::uitk;
    auto text = [&](const char* name, uint32_t id, int column) {
        auto* list = static_cast<CListUI*>(ua::FindControl(hwnd, name)->GetInterface("List"));
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemAt(i)->GetTag() == id) return std::string(mgr->GetItemText(list->GetItemAt(i), i, column));
        return std::string("(no row)");
    };
    nvrsim::CSimDownloadSender first({{40, 1, 106, 320, 240, 500000}}, s_frames, nvrsim::TSimDownloadOptions{});
    env.senderPort = first.Start();
    env.localPort = corvane_test::FreeUdpPort();
    const uint32_t a = tab.QueuePaneRangeDownload(0, midnight + 36000, midnight + 36008);
    const uint32_t b = tab.QueuePaneRangeDownload(0, midnight + 40000, midnight + 40008);
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncloading"));
    EXPECT_EQ(text("playbackdownloadloadinglist", b, 5), std::string(" ") + CPaintManagerUI::GetLangString(50220));
    ASSERT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(a)->m_nState == 3; }));
    nvrsim::CSimDownloadSender second({{40, 1, 106, 320, 240, 500000}}, s_frames, nvrsim::TSimDownloadOptions{});
    env.senderPort = second.Start();
    env.localPort = corvane_test::FreeUdpPort();
    ASSERT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(b)->m_nState == 3; }));
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncfinish"));
    for (uint32_t id : {a, b}) {
        EXPECT_EQ(text("playbackdownloadfinishlist", id, 6), "  100%");
        EXPECT_EQ(text("playbackdownloadfinishlist", id, 5), std::string(" ") + CPaintManagerUI::GetLangString(50225));
        EXPECT_EQ(text("playbackdownloadfinishlist", id, 8), "  <i playback_download_flag_play.png>");
    }
    EXPECT_EQ(text("playbackdownloadloadinglist", a, 5), "(no row)");
    const std::filesystem::path out = std::filesystem::path(getenv("CORVANE_BINARY_DIR")) / "playback_screens";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(ua::Snapshot(hwnd, (out / "download_manager.png").string()));
    mgr->RemoveTask(a);
    EXPECT_EQ(tab.Records().FindDownloadTask(a), nullptr);
    DestroyWindow(hwnd);
    ua::PumpMessages();
}

// The disk fills during a download: the task is shown failed with the reason in the task
// lists, no file of it is left that could pass for the download, the earlier download of the
// same range stays as it was, and the queue goes on with the next task.
TEST_F(DownloadSim, AFullDiskFailsTheTaskInTheListsAndKeepsTheEarlierFile) {
    corvane::win32::SelectBackend("headless");
    ASSERT_NO_FATAL_FAILURE(LoadPlaybackSkinTexts());
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_NO_FATAL_FAILURE(LoadDay(pump));
    auto mgr = std::make_unique<CRecPlaybackDownloadMgrWnd>(&tab);
    ASSERT_NE(mgr->Create(nullptr, "Downloads", WS_POPUP | WS_VISIBLE, 0, 0, 0, 960, 520), nullptr);
    const HWND hwnd = mgr->GetHWND();
    namespace ua = corvane::uitk;
    auto text = [&](const char* name, uint32_t id, int column) {
        auto* list = static_cast<CListUI*>(ua::FindControl(hwnd, name)->GetInterface("List"));
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemAt(i)->GetTag() == id) return std::string(mgr->GetItemText(list->GetItemAt(i), i, column));
        return std::string("(no row)");
    };
    auto download = [&](uint32_t start) {
        nvrsim::CSimDownloadSender sender({{40, 1, 106, 320, 240, 500000}}, s_frames, nvrsim::TSimDownloadOptions{});
        env.senderPort = sender.Start();
        env.localPort = corvane_test::FreeUdpPort();
        const uint32_t id = tab.QueuePaneRangeDownload(0, start, start + 8);
        EXPECT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(id)->m_nState >= 3; }));
        return id;
    };

    const uint32_t earlier = download(midnight + 36000);
    ASSERT_EQ(tab.Records().FindDownloadTask(earlier)->m_nState, 3);
    const std::string earlierPath = tab.Records().FindDownloadTask(earlier)->m_strFilePath;
    const std::string before = rectest::RunTool("md5sum < '" + earlierPath + "'");
    // Room for half the download (a frame write fails), then for all of it but its last byte
    // (its frames fit, the end of its file does not).
    const auto size = std::filesystem::file_size(earlierPath);
    uint32_t full = 0;
    for (const rlim_t bytes : {size / 2, size - 1}) {
        SCOPED_TRACE(bytes);
        uint32_t id = 0;
        {
            rectest::CDiskRoom room(bytes);
            ASSERT_TRUE(room.Ok());
            id = download(midnight + 36000);
        }
        const TRecDownloadTask* t = tab.Records().FindDownloadTask(id);
        EXPECT_EQ(t->m_nState, 5) << "a download the disk could not take is shown finished";
        EXPECT_EQ(t->m_strFailText, "StrNum='9315'");
        EXPECT_NE(t->m_strFilePath, earlierPath);
        EXPECT_FALSE(std::filesystem::exists(t->m_strFilePath)) << "the cut download was left as if whole";
        EXPECT_EQ(rectest::RunTool("md5sum < '" + earlierPath + "'"), before) << "the earlier download was changed";
        if (!full) full = id;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 3u), 1) << "the first download's failed write was not reported";

    const uint32_t next = download(midnight + 40000);
    EXPECT_EQ(tab.Records().FindDownloadTask(next)->m_nState, 3);
    EXPECT_EQ(tab.Records().FindDownloadTask(full)->m_nState, 5) << "the failed task's end finished a task";

    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncalltask"));
    EXPECT_EQ(text("playbackalltaskdownloadlist", full, 0), " <i playback_download_flag_fail.png>");
    // The status says it failed; the row's tooltip says why.
    EXPECT_EQ(text("playbackalltaskdownloadlist", full, 5), std::string(" ") + CPaintManagerUI::GetLangString(50223));
    {
        auto* list = static_cast<CListUI*>(ua::FindControl(hwnd, "playbackalltaskdownloadlist")->GetInterface("List"));
        int row = 0;
        while (row < list->GetCount() && list->GetItemAt(row)->GetTag() != full) ++row;
        ASSERT_LT(row, list->GetCount());
        EXPECT_STREQ(list->GetItemAt(row)->GetToolTip().GetData(), CPaintManagerUI::GetLangString(9315));
    }
    EXPECT_EQ(text("playbackalltaskdownloadlist", full, 8), " ") << "a failed download offers its file to play";
    EXPECT_EQ(text("playbackalltaskdownloadlist", earlier, 8), "  <i playback_download_flag_play.png>");
    ASSERT_TRUE(ua::Click(hwnd, "playbackdownloadfuncfinish"));
    EXPECT_EQ(text("playbackdownloadfinishlist", full, 5), "(no row)");
    EXPECT_EQ(text("playbackdownloadfinishlist", earlier, 6), "  100%");
    DestroyWindow(hwnd);
    ua::PumpMessages();
}

// The hourly automatic download: the NVR's answer to the search with owner 1300 becomes a task
// of the tab's queue that downloads the hour's records into the camera's, date's and hour's
// folders and is noted as finished; with too little room on the drive nothing is asked for.
TEST_F(DownloadSim, AutomaticSearchDownloadsTheHourIntoItsFolders) {
    struct TCase {
        uint32_t freeMb;
        bool downloads;
    };
    for (const TCase& c : {TCase{3071, false}, TCase{0, true}}) {
        SCOPED_TRACE(c.freeMb);
        env.freeMb = c.freeMb;
        env.autoNoted.clear();
        auto startRequests = [] {
            int n = 0;
            for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
                n += r.wEvent == NC_NVR30_START_DOWNLOAD_REQ;
            return n;
        };
        const int startsBefore = startRequests();
        pbtest::CResultPump pump(&tab, &handler, ins);
        nvrsim::CSimDownloadSender sender({{40, 1, 106, 320, 240, 500000}}, s_frames, nvrsim::TSimDownloadOptions{});
        env.senderPort = sender.Start();
        env.localPort = corvane_test::FreeUdpPort();
        ASSERT_NE(env.senderPort, 0);
        // The search of the hour 10:00 of device 1, as the hourly step sends it.
        const uint32_t hour = midnight + 36000;
        uint8_t query[15] = {1};
        StoreLe32(query + 3, hour);
        StoreLe32(query + 7, hour + 3599);
        StoreLe16(query + 13, 0x0200);
        const size_t before = tab.Records().m_vecDownloadTask.size();
        ASSERT_EQ(record->QueryDvsEvent30(query, 1300), 0);
        ASSERT_TRUE(RunUntil(pump, [&] {
            tab.AdoptAutoDownloads();
            const auto& tasks = tab.Records().m_vecDownloadTask;
            return tasks.size() > before && tasks.back().m_nState >= 3;
        }));
        const TRecDownloadTask t = tab.Records().m_vecDownloadTask.back();
        EXPECT_EQ(t.m_bAutoDownload, 1);
        EXPECT_EQ(t.m_dwStartTime, hour);
        EXPECT_EQ(t.m_dwEndTime, hour + 3599);
        const int starts = startRequests() - startsBefore;
        if (!c.downloads) {
            EXPECT_EQ(t.m_nState, 5);
            EXPECT_EQ(starts, 0);
            EXPECT_TRUE(env.autoNoted.empty());
            continue;
        }
        ASSERT_EQ(t.m_nState, 3) << t.m_strFailText;
        EXPECT_EQ(starts, 1);
        const std::string folder = env.recPath + "cam-1/" + t.m_strDateDir + "/10/";
        EXPECT_EQ(t.m_strFilePath.rfind(folder, 0), 0u) << t.m_strFilePath;
        ASSERT_TRUE(std::filesystem::exists(t.m_strFilePath));
        const std::string probe = Probe(t.m_strFilePath);
        ASSERT_EQ(probe.substr(0, 4), "asf,") << probe;
        EXPECT_NEAR(std::stod(probe.substr(4)), 8.0, 0.1) << probe;
        // Noted as finished, so that the week's scan leaves the hour alone.
        ASSERT_FALSE(env.autoNoted.empty());
        EXPECT_EQ(env.autoNoted.back(), (std::array<uint32_t, 5>{ins, 1, hour, hour + 3599, 1}));
    }
}

// The NVR refusing a download's start: the task fails with the NVR's reason, in the
// operator's words, and the next task goes on.
TEST_F(DownloadSim, ARefusedStartFailsTheTaskWithTheNvrsReason) {
    pbtest::CResultPump pump(&tab, &handler, ins);
    ASSERT_NO_FATAL_FAILURE(LoadDay(pump));
    constexpr uint16_t kCode = 1207;
    nvrsim::CNvrSim::Instance().SetHandler(
        NC_NVR30_START_DOWNLOAD_REQ, [](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s, const nvrsim::TSimRequest& r) {
            sim.Reply(s, NVR30_NC_START_DOWNLOAD_NACK, r.body.data(), static_cast<uint32_t>(r.body.size()), r.wValue,
                      kCode);
        });
    const uint32_t first = tab.QueuePaneRangeDownload(0, midnight + 36000, midnight + 36008);
    const uint32_t second = tab.QueuePaneRangeDownload(0, midnight + 40000, midnight + 40008);
    ASSERT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(second)->m_nState == 5; }));
    for (uint32_t id : {first, second}) {
        const TRecDownloadTask* t = tab.Records().FindDownloadTask(id);
        EXPECT_EQ(t->m_nState, 5);
        EXPECT_EQ(t->m_strFailText, env.ResultText(kCode));
    }
}

}  // namespace

namespace {

// An hour recorded as the simulator's desk setup records it: one recording a minute, each 59
// seconds long, from `phase` seconds past a minute.
std::vector<nvrsim::TSimRecord> MinuteRecords(uint32_t from, uint32_t count, uint32_t phase) {
    std::vector<nvrsim::TSimRecord> recs;
    for (uint32_t k = 0; k < count; ++k)
        recs.push_back({0, from + phase + 60 * k, from + phase + 60 * k + 59, 1, 1000});
    return recs;
}

}  // namespace

// The automatic download of an hour recorded a minute at a time: the recordings that only touch
// the hour (one ending at its first second, one starting at its last) add nothing to ask for,
// so every segment is received and the task ends finished, whatever second the recordings
// start at.
TEST_F(DownloadSim, AnAutomaticHourOfMinuteRecordingsFinishes) {
    for (uint32_t phase : {1u, 59u, 17u}) {
        SCOPED_TRACE(phase);
        const uint32_t hour = midnight + 3 * 3600 + phase * 7200;
        nvrsim::SetSimRecords(MinuteRecords(hour - 120, 64, phase));
        env.autoNoted.clear();
        pbtest::CResultPump pump(&tab, &handler, ins);
        nvrsim::CSimDownloadSender sender({{40, 1, 106, 320, 240, 500000}}, s_frames, nvrsim::TSimDownloadOptions{});
        env.senderPort = sender.Start();
        env.localPort = corvane_test::FreeUdpPort();
        uint8_t query[15] = {1};
        StoreLe32(query + 3, hour);
        StoreLe32(query + 7, hour + 3599);
        StoreLe16(query + 13, 0x0200);
        const size_t before = tab.Records().m_vecDownloadTask.size();
        ASSERT_EQ(record->QueryDvsEvent30(query, 1300), 0);
        ASSERT_TRUE(RunUntil(pump, [&] {
            tab.AdoptAutoDownloads();
            const auto& tasks = tab.Records().m_vecDownloadTask;
            return tasks.size() > before && tasks.back().m_nState >= 3;
        }));
        const TRecDownloadTask t = tab.Records().m_vecDownloadTask.back();
        EXPECT_EQ(t.m_nState, 3) << t.m_strFailText;
        EXPECT_EQ(t.m_nProgress, 100);
        // One segment per recording that overlaps the hour by a second or more.
        const size_t want = phase == 17 ? 61 : 60;
        const auto windows = sender.RequestedWindows();
        EXPECT_EQ(windows.size(), want);
        for (const auto& [from, to] : windows) EXPECT_LT(from, to);
        ASSERT_FALSE(env.autoNoted.empty());
        EXPECT_EQ(env.autoNoted.back(), (std::array<uint32_t, 5>{ins, 1, hour, hour + 3599, 1}));
    }
}

// A download of many short recordings (each shorter than the receiver's report interval, so
// that no receiver reports progress of its own) shows its progress rising segment by segment,
// not 0 % until it jumps to 100 %.
TEST_F(DownloadSim, ProgressFollowsTheSegmentsOfADownload) {
    const uint32_t from = midnight + 36000;
    nvrsim::SetSimRecords(MinuteRecords(from, 10, 0));
    pbtest::CResultPump pump(&tab, &handler, ins);
    tab.PlaceCamera(0, ins, 1, 0);
    ASSERT_TRUE(pump.Until([&] {
        const TRecDayInfo* d = tab.Records().m_atPane[0].FindDayInfo(
            tab.View(0).tShownDate.wYear, tab.View(0).tShownDate.byMonth, tab.View(0).tShownDate.byDay);
        return d && d->m_vecRec.size() == 10 && tab.View(0).byPending == 0;
    }));
    nvrsim::CSimDownloadSender sender({{40, 1, 106, 320, 240, 500000}}, s_frames, nvrsim::TSimDownloadOptions{});
    env.senderPort = sender.Start();
    env.localPort = corvane_test::FreeUdpPort();
    std::vector<int> shown;
    tab.m_fnDownloadProgress = [&](uint32_t id) {
        if (const TRecDownloadTask* t = id ? tab.Records().FindDownloadTask(id) : nullptr)
            if (shown.empty() || shown.back() != t->m_nProgress) shown.push_back(t->m_nProgress);
    };
    const uint32_t id = tab.QueuePaneRangeDownload(0, from, from + 599);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(RunUntil(pump, [&] { return tab.Records().FindDownloadTask(id)->m_nState >= 3; }));
    tab.m_fnDownloadProgress = nullptr;
    EXPECT_EQ(tab.Records().FindDownloadTask(id)->m_nState, 3);
    // Each of the ten segments is a tenth of the download: the row shows 10 %, 20 % ... 100 %.
    EXPECT_EQ(shown, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}
