// The intelligent-tracking page as an operator meets it: a history query against a tracking
// NVR ends in a result file of 30 pictures on the NVR's share; the page shows them, the
// result file is gone from the share afterwards, a double click shows a picture large, and
// "Download All" copies every picture byte for byte into a time-named folder under the
// snapshot folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"
#include "testing/support/sim_control_client.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

// After the synopsis tab, which shows while an NVR with synopsis tasks is logged in.
inline constexpr int kTrackingTabX = 912;
inline constexpr int kSearchX = 450, kSearchY = 524;
inline constexpr int kDownloadAllX = 1288, kDownloadAllY = 1035;
inline const TRect kFirstPicture{1230, 70, 90, 60}, kLastRowPicture{1230, 720, 90, 40};
inline const TRect kBigPicture{700, 70, 500, 940};
// The two panes of a sighting with two cameras, one above the other, in the playback area.
inline const TRect kFirstPlaybackPane{1100, 200, 300, 200}, kSecondPlaybackPane{1100, 680, 300, 200};
inline constexpr int kPictures = 30;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t ResultFiles(const fs::path& track) {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(track, ec)) n += e.path().extension() == ".txt";
    return n;
}

// The job folders under the snapshot folder: fourteen digits of the job's start.
std::vector<fs::path> JobFolders(const fs::path& snapshots) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(snapshots, ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory() && name.size() == 14 && name.find_first_not_of("0123456789") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

TEST(Tracking, AHistoryQueryShowsTheNvrsPicturesAndDownloadAllCopiesThem) {
    corvane_test::CTempDir tmp("trackdesk");
    const fs::path share = tmp / "nvr" / "tracks", jpeg = tmp / "sighting.jpg";
    ASSERT_EQ(corvane_test::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                        "testsrc2=size=640x360", "-frames:v", "1", jpeg.string()}),
              0);
    setenv("CORVANE_SHARES", ("127.0.0.1/tracks=" + share.string()).c_str(), 1);
    CDeskSession s;
    TSimSpec sim;
    sim.devices = {"1:Gate:online:127.0.0.1:1", "2:Yard:online:127.0.0.1:1"};
    sim.args = {"--nvr-version", "12841", "--type-code", "115", "--share", share.string()};
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    ASSERT_EQ(corvane_test::SimControl(s.SimControlPort(),
                                       "track-pictures " + jpeg.string() + " " + std::to_string(kPictures)),
              "ok");

    const TShot live = s.Screen().Shot();
    s.Screen().Click(kTrackingTabX, kTitleY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(live, kBigPicture) > 0.5; }, 30000, 100))
        << "the tracking page does not show";
    // The page lists the NVR and its first camera by itself: the search runs at once.
    s.Screen().Click(kSearchX, kSearchY);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kFirstPicture) > 32; }, 30000, 200))
        << "the first result picture does not show";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kLastRowPicture) > 32; }, 30000, 100))
        << "the fifth row of the page stays empty";
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ResultFiles(share / "track") == 0; }, 30000, 100))
        << "the result file stays on the share";
    s.Screen().DoubleClick(kFirstPicture.CenterX(), kFirstPicture.CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return s.Screen().Shot().Colours(kBigPicture) > 32; }, 30000, 100))
        << "the big picture stays empty";
    s.Keep("tracking_results");

    // Download All: every picture of the query, byte for byte, in one new folder.
    const fs::path snapshots = fs::path(s.HomeDir()) / "Pictures" / "NVRSnapshot";
    s.Screen().Click(kDownloadAllX, kDownloadAllY);
    std::vector<fs::path> jobs;
    auto copied = [&] {
        jobs = JobFolders(snapshots);
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(jobs.size() == 1 ? jobs[0] : fs::path(), ec))
            n += e.is_regular_file();
        return n;
    };
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return copied() == size_t(kPictures); }, 30000, 200))
        << "the job folder holds " << copied() << " pictures";
    size_t same = 0;
    for (const auto& e : fs::directory_iterator(share / "track" / "q1"))
        same += ReadAll(e.path()) == ReadAll(jobs[0] / e.path().filename());
    EXPECT_EQ(same, size_t(kPictures));
    s.Keep("tracking_download");

    // A double click on the big picture plays the sighting: the NVR names its time and its
    // two cameras, whose records play in the two upper playback panes.
    const TShot before = s.Screen().Shot();
    s.Screen().DoubleClick(kBigPicture.CenterX(), kBigPicture.CenterY());
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const TShot now = s.Screen().Shot();
            return now.Colours(kFirstPlaybackPane) > 32 && now.Colours(kSecondPlaybackPane) > 32 &&
                   now.Changed(before, kFirstPlaybackPane) > 0.5;
        },
        30000, 200))
        << "the sighting's records do not play in the panes";
    s.Keep("tracking_playback");
    unsetenv("CORVANE_SHARES");
}

}  // namespace
}  // namespace acceptance
