// Any finished task of the simulated NVR, not only the first, opens from the finished page and
// plays: the search and the open leave the window thread free (the client logs a request that
// the window thread waits for), and no download window says that the task failed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/acceptance/synopsis_page.h"
#include "testing/support/sim_control_client.h"
#include "testing/support/test_support.h"

#ifdef CORVANE_SIM_SUMMARY_TASK
namespace acceptance {
namespace {

// The tree's rows lie this far apart; the eighth task is opened.
constexpr int kTaskRowH = 30, kOpenedRow = 7;
constexpr char kWaitLine[] = "The window thread waits for an NVR's answer: CNVRRecord::QueryExtractTask";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(VideoSynopsis, ALaterFinishedTaskOpensAndPlaysWithoutTheWindowThreadWaiting) {
    corvane_test::CTempDir dir("acc_synopsis_any_task");
    const std::filesystem::path share = dir.File("share1");
    const CShareMapping mapping(share);
    TSimSpec sim;
    sim.args = {"--type-code", "115", "--share", share.string(), "--summary-task", CORVANE_SIM_SUMMARY_TASK};
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(), "summary day " + std::to_string(TodayStart())), "ok");
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_TRUE(SearchFinishedTasks(s));

    const TShot before = s.Screen().Shot();
    s.Screen().DoubleClick(kFirstTaskX, kFirstTaskY + kOpenedRow * kTaskRowH);
    const bool shows = WaitChange(s, before, kSynopsisDisplay, 0.05);
    s.Keep("synopsis_later_task");
    EXPECT_TRUE(shows) << "the display shows no synopsis";
    EXPECT_EQ(s.Screen().Find("DlgSummaryExport").id, 0u) << "a download window opens for the task";
    const std::string log = ReadFile(s.RunDir() + "/data/corvane/log/gui.log");
    EXPECT_EQ(log.find(kWaitLine), std::string::npos) << "the task list query waits on the window thread";
}

}  // namespace
}  // namespace acceptance
#endif
