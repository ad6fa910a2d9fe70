// The record handler behind the real record dispatcher, against the NVR simulator: a month
// list asked for pane 1 comes back as 5544, and the day query the handler sends for the
// shown day is acknowledged.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "client/core/nclib_msg_record.h"
#include "client/core/tests/connect_fixture.h"
#include "client/core/tests/fake_main_frame.h"
#include "nvrlink/core/disp_interfaces.h"
#include "nvrlink/core/manager_disp.h"
#include "nvrlink/dispatch/disp_factory.h"
#include "testing/nvrsim/replies_dispatch.h"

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
    TNcPlaybackContext ctx;
};

class CSimFrame : public CFakeMainFrame {
public:
    using CFakeMainFrame::CFakeMainFrame;
    INcPlaybackTab* PlaybackTab() override { return &tab; }
    CSimTab tab;
};

class RecordSimTest : public ConnectTest {
protected:
    void SetUp() override {
        NcDispInstall();
        ConnectTest::SetUp();
    }
    void TearDown() override {
        m_onMsg = nullptr;
        nvrsim::SetSimRecords({});
        ConnectTest::TearDown();
    }
};

TEST_F(RecordSimTest, MonthListAsksForTheShownDayAndTheNvrAcknowledges) {
    const uint32_t day5 = UtcDay(2026, 12, 5);
    nvrsim::SetSimRecords({{2, day5 + 3600, day5 + 7200, 1, 100}, {2, UtcDay(2026, 11, 9), UtcDay(2026, 11, 9) + 60, 1, 9}});
    CNcNvrData* nvr = Add(Record("sim", "127.0.0.1", m_simPort));
    ASSERT_NE(nvr, nullptr);
    ASSERT_TRUE(m_center->NVRFuncConnectNvr(nvr, 0));
    TGotMsg got{};
    ASSERT_TRUE(WaitFor(m_main, 5001, nvr->m_byInsId, &got));
    TNcLoginInfo login{};
    std::strcpy(login.achUserName, nvr->NvrUserName);
    std::strcpy(login.achPassword, nvr->NvrPwd);
    ASSERT_EQ(NcLibTryNat(nvr->m_byInsId, login), 0);
    ASSERT_TRUE(WaitFor(m_main, 5051, nvr->m_byInsId, &got));
    ASSERT_EQ(NcLibSyncLibData(nvr->m_byInsId), 1);
    ASSERT_TRUE(win32test::PumpUntil([&] {
        for (const TGotMsg& g : m_got)
            if (g.wnd == m_main && g.msg == 5053 && (g.wParam & 0xFFFF) == 0 && g.lParam == 22) return true;
        return false;
    }));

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
        if (msg == 5545 && (wp & 0xFFFF) == 0 && lp) std::memcpy(&ackOwner, reinterpret_cast<uint8_t*>(lp) + 15, 2);
        if (msg == 5544 || msg == 5545) handler.Handle(wnd, msg, wp, lp);
    };
    INVRRecord* record = nvr->GetManagerDisp()->GetNVRRecord();
    ASSERT_NE(record, nullptr);
    record->SetWnd(reinterpret_cast<uintptr_t>(m_main));
    // The month asked for: year at 4 and month at 6, where the simulator reads them.
    uint8_t req[8] = {1, 2, 0, 0, 2026 & 0xFF, 2026 >> 8, 12, 0};
    record->GetRecMonthList30(req, 1);
    ASSERT_TRUE(WaitFor(m_main, 5544, nvr->m_byInsId, &got));
    EXPECT_EQ(got.wParam & 0xFFFF, 0u);
    EXPECT_EQ(pane.dwMonthDayMask, 1u << 4);
    EXPECT_EQ(pane.byState, 1);
    ASSERT_TRUE(WaitFor(m_main, 5545, nvr->m_byInsId, &got));
    EXPECT_EQ(ackOwner, 1);
    record->UnSetWnd(reinterpret_cast<uintptr_t>(m_main));
}

}  // namespace
