// The synopsis folder the simulated NVR keeps in its share for its first finished task.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/nvrsim/sim_face.h"
#include "testing/nvrsim/sim_summary.h"
#include "testing/support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TBookBack {
    ~TBookBack() {
        nvrsim::SetSimShareDir("");
        nvrsim::SetSimSummaryTasks(nvrsim::DefaultSimSummaryTasks());
    }
};

}  // namespace

TEST(SimSummaryShare, TheFirstFinishedTasksFolderIsCopiedIntoTheShareWithItsObjectCount) {
    TBookBack back;
    corvane_test::CTempDir dir("sim_summary_share");
    const fs::path task = dir / "made" / "summary_task";
    fs::create_directories(task / "bf0");
    std::ofstream(task / "bf0" / "0.dat") << "frames";
    std::ofstream(task / "index") << "index";
    std::ofstream(dir / "made" / "summary_task.objects") << "33\n";
    // A link in the folder is not followed into the share.
    std::ofstream(dir / "outside") << "secret";
    fs::create_symlink(dir / "outside", task / "link");
    const fs::path share = dir / "share1";
    nvrsim::SetSimShareDir(share.string());
    // A stale folder of an earlier run goes.
    fs::create_directories(share / "synopsis" / "100" / "100" / "old");

    std::string error;
    ASSERT_TRUE(nvrsim::PutSimSummaryFolder(task.string() + "/", &error)) << error;
    const nvrsim::TSimSummaryTask first = nvrsim::SimSummaryTasks().at(0);
    EXPECT_EQ(first.dwState, 2u);
    ASSERT_EQ(nvrsim::SimSummaryShareFolder(first), "synopsis/100/100");
    const fs::path copy = share / "synopsis" / "100" / "100";
    EXPECT_EQ(Read(copy / "bf0" / "0.dat"), "frames");
    EXPECT_EQ(Read(copy / "index"), "index");
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "link")));
    EXPECT_FALSE(fs::exists(copy / "old"));
    EXPECT_EQ(first.dwObjects, 33u);
    EXPECT_EQ(first.dwPersons + first.dwVehicles + first.dwEvents, 0u);
    // The book's reset keeps the count: the folder is still there.
    nvrsim::SetSimSummaryTasks(nvrsim::DefaultSimSummaryTasks());
    EXPECT_EQ(nvrsim::SimSummaryTasks().at(0).dwObjects, 33u);
}

TEST(SimSummaryShare, AFolderWithoutShareOrThatIsMissingIsRefusedWithAReason) {
    TBookBack back;
    corvane_test::CTempDir dir("sim_summary_share_bad");
    fs::create_directories(dir / "task");
    std::string error;
    nvrsim::SetSimShareDir("");
    EXPECT_FALSE(nvrsim::PutSimSummaryFolder((dir / "task").string(), &error));
    EXPECT_NE(error.find("needs '--share'"), std::string::npos) << error;
    nvrsim::SetSimShareDir((dir / "share1").string());
    EXPECT_FALSE(nvrsim::PutSimSummaryFolder((dir / "none").string(), &error));
    EXPECT_NE(error.find("no synopsis folder"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "share1" / "synopsis"));
}
