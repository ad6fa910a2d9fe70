// The synopsis marks of a playback pane's scale against the simulated NVR: with "Show
// Synopsis Info" clicked the pane's camera's stretches and motion objects of its day are
// asked for, filed through the client core and painted in the scale's synopsis rows; a new
// day and the refresh button ask again.
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "client/playback/playback_page_wnd.h"
#include "client/playback/tests/playback_fixture.h"
#include "client/playback/tests/playback_sim_env.h"
#include "compat/uitk/uitk_automation.h"
#include "testing/nvrsim/sim_summary.h"

using namespace disptest;
namespace ua = corvane::uitk;

namespace {

constexpr uint32_t kRecordColour = 0xFF519ECA, kSynopsisColour = 0xFF3DFF01, kLayerColour = 0xFF131419;

// A synopsis NVR (model 116).
struct TSynopsisSimEnv : pbtest::TSimTabEnv {
    int NvrDeviceType(uint8_t) override { return 116; }
};

class SummaryMarksSim : public DispSimTest {
protected:
    static void SetUpTestSuite() { UseHeadlessPlaybackUi(); }
    void SetUp() override {
        DispSimTest::SetUp();
        env.record = record;
        link.record = record;
        frame.tab = &tab;
        tab.Records().m_bAutoPlay = 0;
        tab.m_bToolbarPinned = 1;  // the pane toolbars stay off the scales
        // Today on the test's clock; recordings of channel (1, 0) from midnight on, and
        // finished task 100 of that camera over the first hour but a minute.
        const uint32_t now = static_cast<uint32_t>(time(nullptr));
        int y, mo, d;
        tab.SplitNvrTime(now, 0, &y, &mo, &d, nullptr, nullptr, nullptr);
        midnight = tab.MakeNvrTime(y, mo, d, 0, 0, 0, 0);
        env.now = midnight + 12 * 3600;
        nvrsim::SetSimRecords({{0, midnight, midnight + 8 * 3600, 1, 5000}});
        nvrsim::TSimSummaryTask task;
        task.dwId = 100;
        task.dwState = 2;
        task.byDevice = 1;
        task.byChannel = 0;
        task.dwStart = midnight + 60;
        task.dwEnd = midnight + 3600;
        nvrsim::SetSimSummaryTasks({task});
    }
    void TearDown() override {
        nvrsim::SetSimSummaryTasks(nvrsim::DefaultSimSummaryTasks());
        DispSimTest::TearDown();
    }
    // The extended event queries the simulator received: (kind, start, end).
    std::vector<std::array<uint32_t, 3>> ExtQueries() {
        std::vector<std::array<uint32_t, 3>> out;
        for (const nvrsim::TSimRequest& r : nvrsim::CNvrSim::Instance().Requests())
            if (r.wEvent == NC_NVR_QUERY_DVSEVENT_EXT_REQ && r.body.size() >= 14)
                out.push_back({LoadLe32(&r.body[2]), LoadLe32(&r.body[6]), LoadLe32(&r.body[10])});
        return out;
    }

    // Waits until the simulator has received `n` of them, no more.
    bool WaitQueries(size_t n) {
        corvane_test::WaitUntil([&] { return ExtQueries().size() >= n; }, 30000, 10);
        return ExtQueries().size() == n;
    }

    uint32_t midnight = 0;
    TSynopsisSimEnv env;
    pbtest::TSimRecLink link;
    pbtest::TTabFrame frame;
    CPlaybackTab tab{&env};
    CNclibMsgNVRRecordHandle handler{&frame, &link};
};

TEST_F(SummaryMarksSim, TheNvrsStretchAndObjectsArePaintedInTheirRowsAndAskedAgainForANewDay) {
    CPlaybackPageWnd page(&tab);
    ASSERT_NE(page.Create(nullptr, "Playback", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1270, 760), nullptr);
    const HWND hwnd = page.GetHWND();
    // The window goes before the page object, however the test ends.
    struct TClose {
        HWND h;
        ~TClose() {
            if (IsWindow(h)) DestroyWindow(h);
            ua::PumpMessages();
        }
    } close{hwnd};
    ua::PumpMessages();
    pbtest::CResultPump pump(&tab, &handler, ins);
    tab.PlaceCamera(0, ins, 1, 0);
    ASSERT_TRUE(pump.Until([&] {
        return tab.Records().m_atPane[0].HasDayRecords(tab.View(0).tShownDate.wYear, tab.View(0).tShownDate.byMonth,
                                                       tab.View(0).tShownDate.byDay) &&
               tab.View(0).byPending == 0;
    }));
    EXPECT_TRUE(ExtQueries().empty()) << "asked before the marks were shown";

    // Shown: kind 1 and kind 16 of the pane's day; the task's stretch and its three objects.
    ASSERT_TRUE(ua::Click(hwnd, "Display_summary_info_btn"));
    ua::PumpMessages();
    ASSERT_TRUE(WaitQueries(2));
    const std::vector<std::array<uint32_t, 3>> asked = ExtQueries();
    EXPECT_EQ(asked[0], (std::array<uint32_t, 3>{1, midnight, midnight + 86399}));
    EXPECT_EQ(asked[1], (std::array<uint32_t, 3>{16, midnight, midnight + 86399}));
    const TPlaybackContext& ctx = tab.Records();
    ASSERT_TRUE(pump.Until([&] {
        return ctx.m_vecSummaryExtInfo.size() == 1 && ctx.m_vecMotionObj.size() == nvrsim::kSimObjectsPerTask;
    }));
    EXPECT_EQ(ctx.m_vecSummaryExtInfo[0].m_dwKey, 100u);
    EXPECT_EQ(ctx.m_vecMotionObj[1].m_dwKey1, 100u);
    EXPECT_EQ(ctx.m_vecMotionObj[1].m_dwKey2, 2u);
    EXPECT_EQ(ctx.m_vecMotionObj[1].m_dwStartTime, midnight + 60 + nvrsim::kSimObjectStep);

    // Asked about an object's snapshot, the NVR answers with the object's details, which
    // the held object takes: the folder and name of its snapshot.
    uint8_t ask[TPlaybackContext::kMotionObjSize] = {1, 0};
    StoreLe32(ask + 2, 100);
    StoreLe32(ask + 6, 2);
    ASSERT_EQ(record->GetSingleMontionObj(ask), 0);
    ASSERT_TRUE(pump.Until([&] { return !ctx.m_vecMotionObj[1].m_strPicName.empty(); }));
    EXPECT_EQ(ctx.m_vecMotionObj[1].m_strFolder, "/RECBASE/disk/objects/100");
    EXPECT_EQ(ctx.m_vecMotionObj[1].m_strPicName, "2");
    EXPECT_TRUE(ctx.m_vecMotionObj[0].m_strPicName.empty());

    // A second a pixel around the day's start (the scale's centre): the wheel zooms in.
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(ua::Wheel(hwnd, "scale1", 120));
    ua::PumpMessages();
    const CPlaybackScaleUI& scale = tab.Scale(0);
    ASSERT_EQ(scale.Level(), 4);
    const RECT r = ua::FindControl(hwnd, "scale1")->GetPos();
    corvane::win32::Image shot;
    ASSERT_TRUE(ua::Capture(hwnd, &shot));
    auto at = [&](uint32_t t, int fromBottom) {
        const int x = scale.XOfTime(t), y = r.bottom - fromBottom;
        return shot.pixels[static_cast<size_t>(y) * shot.width + x] | 0xFF000000u;
    };
    const uint32_t obj = midnight + 60 + nvrsim::kSimObjectStep + 10;  // inside the second object
    const uint32_t between = midnight + 60 + 2 * nvrsim::kSimObjectStep - 5;
    const int H = r.bottom - r.top;
    const struct {
        const char* what;
        uint32_t t;
        int fromBottom;
        uint32_t colour;
    } cases[] = {{"the stretch in the band's bottom row", between, 2, kSynopsisColour},
                 {"the stretch in its top row", between, 9, kSynopsisColour},
                 {"between two objects above the stretch", between, 10, kRecordColour},
                 {"an object above the stretch", obj, 10, kSynopsisColour},
                 {"an object in the band's top row", obj, H - 1, kSynopsisColour},
                 {"the record before the stretch", midnight + 30, 2, kRecordColour},
                 {"the day before, without records", midnight - 30, 2, kLayerColour}};
    for (const auto& c : cases) EXPECT_EQ(at(c.t, c.fromBottom), c.colour) << c.what;

    // The refresh button asks again for the day shown; the answers file nothing twice.
    ASSERT_TRUE(ua::IsVisible(hwnd, "Refresh_summary_info_btn"));
    ASSERT_TRUE(ua::Click(hwnd, "Refresh_summary_info_btn"));
    ua::PumpMessages();
    ASSERT_TRUE(WaitQueries(4));
    EXPECT_EQ(ExtQueries()[2], (std::array<uint32_t, 3>{1, midnight, midnight + 86399}));
    EXPECT_EQ(ExtQueries()[3][0], 16u);
    ASSERT_TRUE(pump.Until([&] {
        return ctx.m_vecSummaryExtInfo.size() == 1 && ctx.m_vecMotionObj.size() == nvrsim::kSimObjectsPerTask;
    }));

    // Another day of the month in the calendar: its stretches are asked for (it has none),
    // and what the scale held of the camera goes.
    const TNcRecDate shown = tab.View(0).tShownDate;
    const int otherDay = shown.byDay == 1 ? 2 : shown.byDay - 1;
    std::tm first{};
    first.tm_year = shown.wYear - 1900;
    first.tm_mon = shown.byMonth - 1;
    first.tm_mday = 1;
    first.tm_hour = 12;
    std::mktime(&first);
    char cell[32];
    std::snprintf(cell, sizeof cell, "playbackdateindex%d", first.tm_wday + otherDay);
    ASSERT_TRUE(ua::Click(hwnd, cell));
    ua::PumpMessages();
    const uint32_t otherStart = tab.MakeNvrTime(shown.wYear, shown.byMonth, otherDay, 0, 0, 0, 0);
    ASSERT_TRUE(WaitQueries(6));
    EXPECT_EQ(ExtQueries()[4], (std::array<uint32_t, 3>{1, otherStart, otherStart + 86399}));
    EXPECT_EQ(ExtQueries()[5][0], 16u);
    EXPECT_TRUE(ctx.m_vecSummaryExtInfo.empty());
    EXPECT_TRUE(ctx.m_vecMotionObj.empty());

    // Hidden again: a new day asks for its records, not for marks (which would have gone
    // out before the day's query).
    ASSERT_TRUE(ua::Click(hwnd, "Display_summary_info_btn"));
    const size_t before = nvrsim::CNvrSim::Instance().Requests().size();
    std::snprintf(cell, sizeof cell, "playbackdateindex%d", first.tm_wday + shown.byDay);
    ASSERT_TRUE(ua::Click(hwnd, cell));
    ua::PumpMessages();
    ASSERT_TRUE(
        corvane_test::WaitUntil([&] { return nvrsim::CNvrSim::Instance().Requests().size() > before; }, 30000, 10));
    EXPECT_EQ(ExtQueries().size(), 6u);
}

}  // namespace
