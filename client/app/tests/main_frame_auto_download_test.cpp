// The hourly automatic record download of the main window against the in-process simulated
// NVR that records one recording a minute: the step of minute 11 fetches the previous hour of
// the first camera into the camera's, date's and hour's folders, and the task ends finished
// with the camera's name; a failed hour is not fetched again by the next previous-hour step,
// while the week's scan gives it another try. Behind a SOCKS5 proxy the files come through
// the proxy.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_sim_login.h"
#include "client/app/tests/frame_test_support.h"
#include "client/playback/playback_auto_download.h"
#include "client/playback/playback_device_list.h"
#include "client/playback/playback_main_page.h"
#include "client/playback/playback_tab.h"
#include "client/playback/rec_download_mgr_wnd.h"
#include "client/uikit/ui_thread_waits.h"
#include "compat/uitk/list.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/danted/danted_proxy.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/nvrsim/sim_download_service.h"
#include "testing/support/clip_support.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

class MainFrameHourlyDownload : public frametest::HeadlessFrameTest {
protected:
    // The simulator recording a minute at a time around 03:00 today (the test's local time is
    // UTC), its record sender serving a two-second clip; the main window logged in to it, on
    // its playback page, downloading into a folder of the test's.
    void StartLoggedIn(uint16_t socksPort = 0) {
        ASSERT_TRUE(f_->InitLibs());
        nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
        sim.Reset();
        const time_t now = time(nullptr);
        gmtime_r(&now, &day_);
        midnight_ = uint32_t(now - (day_.tm_hour * 3600 + day_.tm_min * 60 + day_.tm_sec));
        hour_ = midnight_ + 3 * 3600;
        // Each recording 59 seconds long from 59 seconds past a minute: the first one starts at
        // the last second of the hour before, the last one at the hour's last second.
        std::vector<nvrsim::TSimRecord> store;
        for (uint32_t k = 0; k < 62; ++k) store.push_back({0, hour_ - 1 + 60 * k, hour_ + 58 + 60 * k, 1, 1000});
        nvrsim::SetSimRecords(store);
        const auto clipPath = dir_.Path() / "clip.h264";
        ASSERT_TRUE(codectest::MakeH264Clip(clipPath, 50, 320, 240, 10, 0));
        std::vector<nvrsim::TSimFrame> clip;
        for (const auto& u : codectest::SplitAccessUnits(codectest::ReadFile(clipPath)))
            clip.push_back({codectest::FourByteStartCodes(u.bytes, 6), u.key});
        ASSERT_NE(nvrsim::StartDownloadService(sim, htonl(INADDR_LOOPBACK), clip, 320, 240), 0);
        simPort_ = sim.Start(0);
        nvr_ = frametest::LogInToSimNvr(f_, simPort_, socksPort);
        ASSERT_NE(nvr_, nullptr);
        recPath_ = (dir_.Path() / "rec").string() + "/";
        std::filesystem::create_directories(recPath_);
        ASSERT_TRUE(f_->DataCenter()->SetRecPath(recPath_.c_str()));
        ASSERT_TRUE(ua::Click(hwnd_, "playbackfunc"));
        tab_ = f_->PlaybackPage()->Tab();
        ASSERT_NE(tab_, nullptr);
        CPlaybackListUI* list = f_->PlaybackPage()->PlaybackList();
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return list && !list->GetRoot()->children.empty();
            },
            30000))
            << "the playback list shows no NVR";
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) {
            PostMessageA(hwnd_, WM_CLOSE, 1, 0);
            ua::PumpMessages();
        }
        CMainFrame::UninitLibs();
        nvrsim::StopDownloadService();
        nvrsim::CNvrSim::Instance().Reset();
        frametest::HeadlessFrameTest::TearDown();
    }
    // The step of the clock at 04:mm today.
    bool StepAt(int minute) {
        return f_->AutoDownload()->AutoDownloadRecordsAt(day_.tm_year + 1900, day_.tm_mon + 1, day_.tm_mday, 4, minute);
    }
    // The automatic searches the NVR was asked for, and the download starts.
    static int Requests(uint16_t event, int value = -1) {
        int n = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            n += r.wEvent == event && (value < 0 || r.wValue == value);
        return n;
    }
    // The start of the last automatic search the NVR was asked for.
    static uint32_t LastSearchStart() {
        uint32_t start = 0;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            if (r.wEvent == NC_NVR30_QUERY_DVSEVENT_REQ && r.wValue == 1300 && r.body.size() >= 7)
                start = r.body[3] | r.body[4] << 8 | r.body[5] << 16 | uint32_t(r.body[6]) << 24;
        return start;
    }
    // True once the NVR has more than `searches` automatic searches.
    static bool SearchArrives(int searches) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return Requests(NC_NVR30_QUERY_DVSEVENT_REQ, 1300) > searches;
            },
            20000);
    }
    const TRecDownloadTask* WaitForAutoTask(size_t before) {
        const TRecDownloadTask* t = nullptr;
        corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                tab_->AdoptAutoDownloads();
                const auto& tasks = tab_->Records().m_vecDownloadTask;
                t = tasks.size() > before ? &tasks.back() : nullptr;
                return t && (t->m_nState == 3 || t->m_nState == 5);
            },
            60000);
        return t;
    }

    corvane_test::CTempDir dir_{"autodl"};
    tm day_{};
    uint32_t midnight_ = 0, hour_ = 0;
    std::string recPath_;
    uint16_t simPort_ = 0;
    CNcNvrData* nvr_ = nullptr;
    CPlaybackTab* tab_ = nullptr;
};

TEST_F(MainFrameHourlyDownload, ThePreviousHourIsFetchedToItsEndWithTheCamerasName) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    UikitResetUiThreadWaits();
    ASSERT_TRUE(StepAt(11));
    const TRecDownloadTask* t = WaitForAutoTask(0);
    ASSERT_NE(t, nullptr) << "no automatic task ended";
    EXPECT_EQ(t->m_nState, 3) << t->m_strFailText;
    // The window thread never waited on the NVR for the files' sender address.
    for (const std::string& n : UikitUiThreadWaitNames()) {
        EXPECT_EQ(n.find("GetNcConPortInfo30"), std::string::npos) << n;
        EXPECT_EQ(n.find("GetSystemParam"), std::string::npos) << n;
    }
    EXPECT_EQ(t->m_nProgress, 100);
    EXPECT_EQ(t->m_dwStartTime, hour_);
    EXPECT_EQ(t->m_dwEndTime, hour_ + 3599);
    EXPECT_EQ(t->m_strCameraName, nvrsim::CNvrSim::Instance().Config().devices[0].alias);
    // The download manager's list of all tasks shows the camera and the result.
    ASSERT_TRUE(ua::Click(hwnd_, "playbacktoolbarbtndonwload"));
    ua::PumpMessages();
    CRecPlaybackDownloadMgrWnd* mgr = f_->PlaybackPage()->DownloadMgr();
    ASSERT_NE(mgr, nullptr);
    ASSERT_TRUE(ua::Click(mgr->GetHWND(), "playbackdownloadfuncalltask"));
    auto* rows =
        static_cast<CListUI*>(ua::FindControl(mgr->GetHWND(), "playbackalltaskdownloadlist")->GetInterface("List"));
    ASSERT_NE(rows, nullptr);
    int row = 0;
    while (row < rows->GetCount() && rows->GetItemAt(row)->GetTag() != t->m_dwTaskId) ++row;
    ASSERT_LT(row, rows->GetCount());
    const std::string camera = mgr->GetItemText(rows->GetItemAt(row), row, 1);
    EXPECT_NE(camera.find("cam-1"), std::string::npos) << camera;
    EXPECT_STREQ(mgr->GetItemText(rows->GetItemAt(row), row, 5),
                 (std::string(" ") + CPaintManagerUI::GetLangString(50225)).c_str());
    EXPECT_STREQ(mgr->GetItemText(rows->GetItemAt(row), row, 6), "  100%");
    SendMessageA(mgr->GetHWND(), WM_CLOSE, 0, 0);
    ua::PumpMessages();
    // Every recording that overlaps the hour by a second or more has its file.
    int files = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(recPath_))
        files += f.path().extension() == ".asf";
    EXPECT_EQ(files, 60);
    // Done: the next previous-hour step asks for nothing, and the week's scan asks for the
    // hour before it.
    const int searches = Requests(NC_NVR30_QUERY_DVSEVENT_REQ, 1300);
    EXPECT_FALSE(StepAt(11));
    ASSERT_TRUE(StepAt(29));
    ASSERT_TRUE(SearchArrives(searches));
    EXPECT_EQ(LastSearchStart(), hour_ - 3600);
}

TEST_F(MainFrameHourlyDownload, AFailedHourIsNotFetchedAgainByThePreviousHourStep) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    // The NVR refuses every download start.
    nvrsim::CNvrSim::Instance().SetHandler(NC_NVR30_START_DOWNLOAD_REQ, [](nvrsim::CNvrSim& sim, nvrsim::TSimSession& s,
                                                                           const nvrsim::TSimRequest& r) {
        sim.Reply(s, NVR30_NC_START_DOWNLOAD_NACK, r.body.data(), static_cast<uint32_t>(r.body.size()), r.wValue, 1207);
    });
    ASSERT_TRUE(StepAt(11));
    const TRecDownloadTask* t = WaitForAutoTask(0);
    ASSERT_NE(t, nullptr) << "no automatic task ended";
    EXPECT_EQ(t->m_nState, 5);
    EXPECT_EQ(t->m_strCameraName, nvrsim::CNvrSim::Instance().Config().devices[0].alias);
    const int searches = Requests(NC_NVR30_QUERY_DVSEVENT_REQ, 1300);
    EXPECT_FALSE(StepAt(11)) << "the failed hour is asked for again";
    // The week's scan takes the failed hour as free.
    ASSERT_TRUE(StepAt(29));
    ASSERT_TRUE(SearchArrives(searches));
    EXPECT_EQ(Requests(NC_NVR30_QUERY_DVSEVENT_REQ, 1300), searches + 1);
    EXPECT_EQ(LastSearchStart(), hour_);
}

}  // namespace

namespace {

// Behind a SOCKS5 proxy the receiver is pointed at the proxy's relay of play channel 1's
// receive port, each datagram headed by the SOCKS5 header that addresses the NVR's sender,
// and the hour's files come through the proxy.
TEST_F(MainFrameHourlyDownload, BehindASocksProxyTheFilesComeThroughTheProxysRelay) {
    if (!corvane_test::CDantedProxy::Installed()) GTEST_SKIP() << "danted is not installed";
    corvane_test::CDantedProxy proxy;
    ASSERT_TRUE(proxy.Start());
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(proxy.Port()));
    CNCLibData* lib = nvr_->GetLibData();
    TNcSock5Block block{};
    ASSERT_EQ(lib->GetConnProxyBlock(&block), 1);
    ASSERT_NE(block.dwUseProxy, 0u) << "the login did not go through the proxy";
    uint16_t relay[4] = {};
    ASSERT_EQ(lib->GetChnRelayPorts(1, relay), 1);
    ASSERT_NE(relay[0], 0);
    ASSERT_TRUE(StepAt(11));
    CRecPlaybackDownloadTool& tool = tab_->DownloadTool();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return tool.m_dwSsid != 0;
        },
        60000))
        << "no receiver started";
    const TFtpUdpRcvParam& p = tool.m_tParam;
    EXPECT_EQ(p.m_tRemoteAddr.m_dwIp, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(p.m_tRemoteAddr.m_wPort, relay[0]);
    ASSERT_EQ(p.m_dwProxyUserDataLen, 10u);
    const uint8_t* h = p.m_abyProxyUserData;
    EXPECT_EQ(h[0] | h[1] | h[2], 0);
    EXPECT_EQ(h[3], 1);
    uint32_t ip = 0;
    std::memcpy(&ip, h + 4, 4);
    EXPECT_EQ(ip, htonl(INADDR_LOOPBACK));
    const uint16_t senderPort = uint16_t(h[8] << 8 | h[9]);
    EXPECT_NE(senderPort, 0);
    EXPECT_NE(senderPort, relay[0]);
    const TRecDownloadTask* t = WaitForAutoTask(0);
    ASSERT_NE(t, nullptr) << "no automatic task ended";
    EXPECT_EQ(t->m_nState, 3) << t->m_strFailText;
    int files = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(recPath_))
        files += f.path().extension() == ".asf";
    EXPECT_EQ(files, 60);
}

}  // namespace
