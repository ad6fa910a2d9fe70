// The synopsis folder the simulated NVR keeps in its share for its finished tasks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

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

TEST(SimSummaryShare, TheFirstFinishedTasksFolderIsCopiedIntoTheShareWithItsObjectCountAndTheOthersOpenIt) {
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
    // Every other finished task opens the same folder and counts its objects; an unfinished
    // one has no folder.
    const nvrsim::TSimSummaryTask last = nvrsim::SimSummaryTasks().at(19);
    ASSERT_EQ(last.dwState, 2u);
    EXPECT_EQ(Read(share / nvrsim::SimSummaryShareFolder(last) / "bf0" / "0.dat"), "frames");
    EXPECT_EQ(last.dwObjects, 33u);
    EXPECT_FALSE(fs::exists(share / nvrsim::SimSummaryShareFolder(nvrsim::SimSummaryTasks().at(20))));
    // The book's reset keeps the count: the folder is still there.
    nvrsim::SetSimSummaryTasks(nvrsim::DefaultSimSummaryTasks());
    EXPECT_EQ(nvrsim::SimSummaryTasks().at(0).dwObjects, 33u);
}

// A finished task whose folder the share already holds (extracted from the task's own start)
// keeps it, so that its objects carry its own times; the others still open the first's.
TEST(SimSummaryShare, AFinishedTaskWithAFolderOfItsOwnInTheShareKeepsIt) {
    TBookBack back;
    corvane_test::CTempDir dir("sim_summary_own");
    const fs::path task = dir / "summary_task";
    fs::create_directories(task / "bf0");
    std::ofstream(task / "bf0" / "0.dat") << "task 100";
    const fs::path share = dir / "share1";
    nvrsim::SetSimShareDir(share.string());
    const std::vector<nvrsim::TSimSummaryTask> book = nvrsim::DefaultSimSummaryTasks();
    const fs::path own = share / nvrsim::SimSummaryShareFolder(book.at(7));
    fs::create_directories(own / "bf0");
    std::ofstream(own / "bf0" / "0.dat") << "task 107";

    std::string error;
    ASSERT_TRUE(nvrsim::PutSimSummaryFolder(task.string(), &error)) << error;
    EXPECT_FALSE(fs::is_symlink(own));
    EXPECT_EQ(Read(own / "bf0" / "0.dat"), "task 107");
    EXPECT_EQ(Read(share / nvrsim::SimSummaryShareFolder(book.at(0)) / "bf0" / "0.dat"), "task 100");
    const fs::path other = share / nvrsim::SimSummaryShareFolder(book.at(8));
    EXPECT_TRUE(fs::is_symlink(other));
    EXPECT_EQ(Read(other / "bf0" / "0.dat"), "task 100");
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

// The details of one motion object, written by hand from the record's layout: channel type,
// channel, the task id and the object's number as keys, start and end, then the folder and
// name of its snapshot; the snapshot itself lies in the share as a JPEG.
TEST(SimSummaryShare, AMotionObjectsDetailsNameItsSnapshotInTheShare) {
    TBookBack back;
    nvrsim::TSimSummaryTask t;
    t.dwId = 0x01020304;
    t.byDevice = 3;
    t.byChannel = 2;
    t.dwStart = 0x10000;
    std::vector<uint8_t> want(531, 0);
    const uint8_t head[27] = {3, 2, 0x04, 0x03, 0x02, 0x01, 2, 0, 0, 0,    0, 0, 0, 0,
                              0, 0, 0,    0,    0,    0x28, 0, 1, 0, 0x41, 0, 1, 0};
    std::copy(std::begin(head), std::end(head), want.begin());
    const std::string folder = "/RECBASE/disk/objects/16909060", name = "2";
    std::copy(folder.begin(), folder.end(), want.begin() + 31);
    std::copy(name.begin(), name.end(), want.begin() + 281);
    EXPECT_EQ(nvrsim::SimMotionObjectRecord(t, 2), want);

    corvane_test::CTempDir dir("sim_object_shot");
    nvrsim::SetSimShareDir((dir / "share1").string());
    nvrsim::PutSimObjectSnapshot(16909060, 2);
    const std::string jpeg = Read(dir / "share1" / "objects" / "16909060" / "2.jpg");
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    // Without a share nothing is written.
    nvrsim::SetSimShareDir("");
    nvrsim::PutSimObjectSnapshot(16909060, 3);
    EXPECT_FALSE(fs::exists(dir / "share1" / "objects" / "16909060" / "3.jpg"));
}
