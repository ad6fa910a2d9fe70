/*
 * Checks that the view handler passes replies and notifications to the right live pane and asks
 * the frame for the wider updates. The fake frame owns 32 panes, which write their index and the
 * kind of call into one shared log. A real window counts the restart messages posted to it. The
 * handler gets its messages by direct calls, but the restarts arrive through the message queue and
 * have to be pumped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/nclib_msg_handle.h"
#include "client/core/tests/fake_main_frame.h"
#include "compat/win32/tests/test_support.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

class CFakePane : public INcLivePane {
public:
    CFakePane(int index, std::vector<std::string>* log, HWND host) : m_index(index), m_log(log), m_host(host) {}
    int OnBeginViewRes(WPARAM, LPARAM l) override { return Log("begres", l); }
    int OnBeginViewNty(WPARAM, const uint8_t*) override { return Log("begnty", 0); }
    int OnSwitchViewRes(LPARAM l, WPARAM) override { return Log("swres", l); }
    int OnSwitchViewNty(const uint8_t*, WPARAM) override { return Log("swnty", 0); }
    int OnSensorDataNty(const uint8_t*) override { return Log("sensor", 0); }
    bool HasViewEntry() override { return entry; }
    HWND HostWnd() override { return m_host; }
    bool entry = true;

private:
    // Writes entries such as "0:begres:4"; an lParam of 0 is left out. The 7 it returns tells a
    // pane's answer from the 0 the handler gives when it reaches no pane.
    int Log(const char* what, LPARAM l) {
        m_log->push_back(std::to_string(m_index) + ":" + what + (l ? ":" + std::to_string(l) : std::string()));
        return 7;
    }
    int m_index;
    std::vector<std::string>* m_log;
    HWND m_host;
};

// Two monitor windows owning panes 0-15 and 16-31.
class CViewFrame : public CFakeMainFrame, public CFakeLiveSink {
public:
    NcLiveSinkSlot::Registration m_liveReg{this};
    // All panes are made here and the vector does not grow later, so the pointers handed out by
    // MonitorWndsFindPane stay valid.
    CViewFrame(std::vector<std::string>* log, HWND host) {
        for (int i = 0; i < 32; ++i) panes.emplace_back(i, log, host);
    }
    CNcLocalDataCenter* DataCenter() override { return nullptr; }
    INcLivePane* MonitorWndsFindPane(int index) override { return index < 32 ? &panes[index] : nullptr; }
    void MonitorWndsRefreshMpuStyle(WPARAM) override { ++refresh; }
    void MonitorWndsOnViewSchemeRes(WPARAM, LPARAM) override { ++schemeRes; }
    std::vector<CFakePane> panes;
    int refresh = 0, schemeRes = 0;
};

// Builds a wParam with the result in the low word and the NVR number in the high word: W(51, 1) is
// 0x10033.
WPARAM W(uint16_t r, uint16_t ins) { return (static_cast<WPARAM>(ins) << 16) | r; }
using Strings = std::vector<std::string>;

TEST(ViewHandler, RepliesReachThePaneOfTheirDestinationChannel) {
    int restarts = 0;
    win32test::Handler host = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == 6127) ++restarts;
        return DefWindowProcA(h, m, wp, lp);
    };
    HWND hostWnd = win32test::MakeWindow(&host);
    std::vector<std::string> log;
    CViewFrame f(&log, hostWnd);
    CNclibMsgViewHandle h(&f);
    // Destination channels start at 4, so 4 is pane 0 and 24 is pane 20. 3 lies below the range
    // and 68 beyond it, and both return 0 without a log entry.
    EXPECT_EQ(h.Handle(nullptr, WM_NCLIB_BEG_VIEW_RES, W(0, 1), 3), 0);
    EXPECT_EQ(h.Handle(nullptr, WM_NCLIB_BEG_VIEW_RES, W(0, 1), 68), 0);
    EXPECT_EQ(h.Handle(nullptr, WM_NCLIB_BEG_VIEW_RES, W(0, 1), 4), 7);
    // The low word 9 selects pane 5, since 9 - 4 = 5. The pane still gets the whole lParam with
    // the 7 in its high word.
    const LPARAM refused = (7 << 16) | 9;
    h.Handle(nullptr, WM_NCLIB_BEG_VIEW_RES, W(51, 1), refused);
    h.Handle(nullptr, WM_NCLIB_SWITCH_VIEW_RES, W(0, 1), 24);  // pane 4 of the second window (global 20)
    uint8_t rec[36] = {};
    // Byte 21 of the record holds the destination channel: 70 reaches no pane, 10 reaches pane 6.
    rec[21] = 70;
    EXPECT_EQ(h.Handle(nullptr, WM_NCLIB_BEG_VIEW_NTY, W(0, 1), reinterpret_cast<LPARAM>(rec)), 0);
    rec[21] = 10;
    h.Handle(nullptr, WM_NCLIB_BEG_VIEW_NTY, W(0, 1), reinterpret_cast<LPARAM>(rec));
    h.Handle(nullptr, WM_NCLIB_SENSOR_DATA_NTY, W(0, 1), reinterpret_cast<LPARAM>(rec));
    // A notification without a record returns 0 and logs nothing.
    EXPECT_EQ(h.Handle(nullptr, WM_NCLIB_SWITCH_VIEW_NTY, W(0, 1), 0), 0);
    EXPECT_EQ(log,
              (Strings{"0:begres:4", "5:begres:" + std::to_string(refused), "20:swres:24", "6:begnty", "6:sensor"}));
    // End of a view: a restart of the PTZ refresh only for a pane that still has its view.
    f.panes[1].entry = false;
    // Channel 5 is pane 1, which has no view entry any more, so it gives no restart. The four
    // calls below all name pane 0 with different results, and one restart is expected in all.
    h.Handle(nullptr, WM_NCLIB_END_VIEW_RES, W(0, 1), 5);
    h.Handle(nullptr, WM_NCLIB_END_VIEW_RES, W(0, 1), 4);
    h.Handle(nullptr, WM_NCLIB_END_VIEW_RES, W(10, 1), 4);
    h.Handle(nullptr, WM_NCLIB_END_VIEW_RES, W(1, 1), 4);
    h.Handle(nullptr, WM_NCLIB_END_VIEW_RES, W(51, 1), 4);
    EXPECT_TRUE(win32test::PumpUntil([&] { return restarts > 0; }));
    // Handles whatever is still queued, so that a second restart would be counted too.
    win32test::DrainMessages();
    EXPECT_EQ(restarts, 1);
    h.Handle(nullptr, WM_NCLIB_VIEW_STY_CHA_NTY, W(0, 1), 0);
    h.Handle(nullptr, WM_NCLIB_MUP_STATUS_CHANGED, W(0, 1), 0);
    h.Handle(nullptr, WM_NCLIB_VIEW_PRO_LOAD_RES, W(0, 1), 0);
    EXPECT_EQ(f.refresh, 2);
    EXPECT_EQ(f.schemeRes, 1);
    // The handler is a local of this test, so the window's user data is cleared before its
    // destruction sends further messages.
    SetWindowLongPtrA(hostWnd, GWLP_USERDATA, 0);
    DestroyWindow(hostWnd);
}

}  // namespace
