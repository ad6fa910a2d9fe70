// The record handler behind the real record dispatcher, against the NVR simulator: a month
// list and the day query it leads to, a pane's playback from start to stop, and a page of
// the synopsis task list.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "client/core/nclib_msg_record.h"
#include "client/core/tests/connect_fixture.h"
#include "client/core/tests/fake_main_frame.h"
#include "client/core/tests/record_fixture.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/dispatch/disp_factory.h"
#include "testing/nvrsim/replies_dispatch.h"
#include "testing/support/test_support.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// NVR time is UTC here, as the simulator's month list counts days.
uint32_t UtcDay(int year, int month, int day) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    return static_cast<uint32_t>(timegm(&t));
}

class CSimTab : public INcPlaybackTab {
public:
    TNcPlaybackContext& Context() override { return ctx; }
    uint32_t MakeNvrTime(const TNcRecDate& d) override { return UtcDay(d.wYear, d.byMonth, d.byDay); }
    INcSummaryView* SummaryView() override { return summary; }
    TNcPlaybackContext ctx;
    INcSummaryView* summary = nullptr;
};

class CSimFrame : public CFakeMainFrame, public INcPlaybackSink {
public:
    using CFakeMainFrame::CFakeMainFrame;
    NcPlaybackSinkSlot::Registration m_playbackReg{this};
    INcPlaybackTab* PlaybackTab() override { return &tab; }
    void RefreshPlayback(uint16_t) override {}
    CSimTab tab;
};

class RecordSimTest : public ConnectTest {
protected:
    void SetUp() override {
        NcDispInstall();
        ConnectTest::SetUp();
    }
    // Adds the simulator, connects, logs in and synchronises it; the NVR then takes requests.
    CNcNvrData* Normal() {
        CNcNvrData* nvr = Add(Record("sim", "127.0.0.1", m_simPort));
        if (!nvr || !m_center->NVRFuncConnectNvr(nvr, 0)) return nullptr;
        TGotMsg got{};
        if (!WaitFor(m_main, WM_NCLIB_CONNECTNVR_NTY, nvr->m_byInsId, &got)) return nullptr;
        TNcLoginInfo login{};
        std::strcpy(login.achUserName, nvr->NvrUserName);
        std::strcpy(login.achPassword, nvr->NvrPwd);
        if (NcLibTryNat(nvr->m_byInsId, login) != 0 || !WaitFor(m_main, WM_NCLIB_LOGIN_RES, nvr->m_byInsId, &got))
            return nullptr;
        if (NcLibSyncLibData(nvr->m_byInsId) != 1) return nullptr;
        const bool synced = win32test::PumpUntil([&] {
            for (const TGotMsg& g : m_got)
                if (g.wnd == m_main && g.msg == WM_NCLIB_SYNCDATA_STATE_NTY && (g.wParam & 0xFFFF) == 0 &&
                    g.lParam == 22)
                    return true;
            return false;
        });
        return synced ? nvr : nullptr;
    }
    void TearDown() override {
        m_onMsg = nullptr;
        nvrsim::SetSimRecords({});
        ConnectTest::TearDown();
    }
};

TEST_F(RecordSimTest, MonthListAsksForTheShownDayAndTheNvrAcknowledges) {
    const uint32_t day5 = UtcDay(2026, 12, 5);
    nvrsim::SetSimRecords(
        {{2, day5 + 3600, day5 + 7200, 1, 100}, {2, UtcDay(2026, 11, 9), UtcDay(2026, 11, 9) + 60, 1, 9}});
    CNcNvrData* nvr = Normal();
    ASSERT_NE(nvr, nullptr);
    TGotMsg got{};

    CSimFrame frame(m_center.get());
    CNclibMsgNVRRecordHandle handler(&frame);
    TNcRecPlayView& pane = frame.tab.ctx.aPanes[0];
    pane.wInsId = nvr->m_byInsId;
    pane.byChnType = 1;
    pane.byChn = 2;
    pane.tShownDate = {2026, 12, 5};
    pane.byPending = 1;
    uint16_t ackOwner = 0;
    m_onMsg = [&](HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (wnd != m_main) return;
        if (msg == WM_NCLIB30_QUERY_DVSEVENT_RES && (wp & 0xFFFF) == 0 && lp)
            std::memcpy(&ackOwner, reinterpret_cast<uint8_t*>(lp) + 15, 2);
        if (msg >= 5544 && msg <= 5548) handler.Handle(wnd, msg, wp, lp);
    };
    INVRRecord* record = nvr->GetManagerDisp()->GetNVRRecord();
    ASSERT_NE(record, nullptr);
    record->SetWnd(reinterpret_cast<uintptr_t>(m_main));
    // The month asked for: year at 4 and month at 6, where the simulator reads them.
    uint8_t req[8] = {1, 2, 0, 0, 2026 & 0xFF, 2026 >> 8, 12, 0};
    record->GetRecMonthList30(req, 1);
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB30_GET_RECMONTHLIST_RES, nvr->m_byInsId, &got));
    EXPECT_EQ(got.wParam & 0xFFFF, 0u);
    EXPECT_EQ(pane.dwMonthDayMask, 1u << 4);
    EXPECT_EQ(pane.byState, 1);
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB30_QUERY_DVSEVENT_RES, nvr->m_byInsId, &got));
    EXPECT_EQ(ackOwner, 1);
    // The batches of the three kinds complete the day: records, alarm events and tags.
    EXPECT_TRUE(win32test::PumpUntil([&] { return pane.byKinds == 7; }));
    EXPECT_EQ(pane.byPending, 0);
    record->UnSetWnd(reinterpret_cast<uintptr_t>(m_main));
}

// A pane's playback started on the simulator: its decoder is readied for the play channel,
// the resume command brings the position, and the stop ends the pane.
TEST_F(RecordSimTest, PlaybackStartsProgressesAndStopsAPane) {
    CNcNvrData* nvr = Normal();
    ASSERT_NE(nvr, nullptr);
    CSimFrame frame(m_center.get());
    CNclibMsgNVRRecordHandle handler(&frame);
    rectest::CFakeDecoder decoder;
    rectest::CFakeMedia media;
    TNcRecPlayView& pane = frame.tab.ctx.aPanes[1];
    pane.wInsId = nvr->m_byInsId;
    pane.byChnType = 1;
    pane.byChn = 2;
    pane.tShownDate = {2026, 12, 5};
    pane.byState = 1;
    pane.byPending = 2;
    pane.pDecoder = &decoder;
    pane.pMedia = &media;
    m_onMsg = [&](HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (wnd == m_main && (msg == WM_NCLIB30_START_PLAYREC_NTY || msg == WM_NCLIB30_STOP_PLAYREC_NTY ||
                              msg == WM_NCLIB30_PLAY_PROGGRESS_NTY))
            handler.Handle(wnd, msg, wp, lp);
    };
    INVRRecord* record = nvr->GetManagerDisp()->GetNVRRecord();
    ASSERT_NE(record, nullptr);
    record->SetWnd(reinterpret_cast<uintptr_t>(m_main));
    // Kind 1, then the start information: the receive port at 33, the start time at 54.
    const uint16_t port = corvane_test::FreeUdpPortPair();
    const uint32_t from = UtcDay(2026, 12, 5) + 3600;
    std::vector<uint8_t> req(60, 0);
    req[0] = 1;
    std::memcpy(&req[1 + 33], &port, 2);
    std::memcpy(&req[1 + 54], &from, 4);
    ASSERT_EQ(record->StartPlayRec30(req.data(), static_cast<uint32_t>(req.size()), 2), 0);
    TGotMsg got{};
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB30_START_PLAYREC_NTY, nvr->m_byInsId, &got));
    EXPECT_EQ(pane.byState, 3);
    EXPECT_EQ(pane.byPending, 0);
    EXPECT_NE(pane.TaskId(), 0u);
    EXPECT_TRUE(decoder.decoding);
    EXPECT_EQ(decoder.param.tAddr.tVideoRtp.wPort, port);
    EXPECT_EQ(decoder.param.tAddr.tVideoBack.dwIp, htonl(INADDR_LOOPBACK));  // RTCP back to the NVR
    EXPECT_EQ(decoder.flags, (std::vector<int>{0, 1}));                      // panes 2 to 4
    EXPECT_TRUE(media.anim);
    // The progress of the task reaches the pane.
    ASSERT_TRUE(win32test::PumpUntil([&] { return pane.adwProgress[1] == from; }));
    EXPECT_EQ(pane.adwProgress[0] & 0xFF, 11u);
    // Stopped on the NVR: the stop notification makes the pane ready again.
    ASSERT_EQ(record->StopPlayRec30(pane.TaskId(), 2), 0);
    ASSERT_TRUE(WaitFor(m_main, WM_NCLIB30_STOP_PLAYREC_NTY, nvr->m_byInsId, &got));
    EXPECT_EQ(pane.byState, 1);
    EXPECT_FALSE(decoder.decoding);
    record->UnSetWnd(reinterpret_cast<uintptr_t>(m_main));
}

// The NVR's synopsis task list reaches the synopsis view: the simulator's page of 25 tasks
// starts no list (its list-start word is 0), so the view takes it as a further page.
TEST_F(RecordSimTest, SynopsisTaskPageFillsTheView) {
    CNcNvrData* nvr = Normal();
    ASSERT_NE(nvr, nullptr);
    struct CView : INcSummaryView {
        bool SelectCurrentNvr(uint16_t, int list) override { return list == 0; }
        void AppendTask(int list, const uint8_t* t) override {
            uint32_t id;
            std::memcpy(&id, t, 4);
            if (list == 0) ids.push_back(id);
        }
        void FillTaskList(int list) override { filled += list == 0; }
        std::vector<uint32_t> ids;
        int filled = 0;
    } view;
    CSimFrame frame(m_center.get());
    frame.tab.summary = &view;
    CNclibMsgNVRRecordHandle handler(&frame);
    m_onMsg = [&](HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (wnd == m_main && msg == WM_NCLIB_QUERY_EXTRACT_TASK_NTY) handler.Handle(wnd, msg, wp, lp);
    };
    INVRRecord* record = nvr->GetManagerDisp()->GetNVRRecord();
    ASSERT_NE(record, nullptr);
    record->SetWnd(reinterpret_cast<uintptr_t>(m_main));
    // The request waits for its acknowledgement: asked from a worker, the UI thread keeps
    // pumping.
    uint8_t query[38] = {};
    int rc = -1;
    std::thread asker([&] { rc = record->QueryExtractTask(query); });
    TGotMsg got{};
    const bool arrived = WaitFor(m_main, WM_NCLIB_QUERY_EXTRACT_TASK_NTY, nvr->m_byInsId, &got);
    asker.join();
    record->UnSetWnd(reinterpret_cast<uintptr_t>(m_main));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(view.ids.size(), 25u);
    EXPECT_EQ(view.ids[0], 100u);
    EXPECT_EQ(view.ids[24], 124u);
    EXPECT_EQ(view.filled, 1);
}

}  // namespace
