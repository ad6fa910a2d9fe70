// A pane's local recording when the disk fills, as the operator finds it: the running client's
// file-size limit is lowered (standing in for a full disk) while a pane plays, a recording is
// started with the pane's record button, and the recording stops by itself: the button goes
// dark, a message box says why, the client goes on, the cut file plays, and the recording
// made before the limit is as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

// The limit: far above the client's own files (its database, settings and logs; checked
// below with a margin of four times), small for a recording of the noisy clip.
constexpr uint64_t kFileSizeLimit = 8u << 20;

std::vector<std::filesystem::path> AsfFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(folder, ec))
        if (f.path().extension() == ".asf") files.push_back(f.path());
    std::sort(files.begin(), files.end());
    return files;
}

uint64_t Size(const std::filesystem::path& p) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(p, ec);
    return ec ? 0 : n;
}

// The largest file below `folder`, and its path.
uint64_t LargestFile(const std::string& folder, std::string* which) {
    uint64_t most = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && Size(it->path()) > most) {
            most = Size(it->path());
            *which = it->path().string();
        }
    return most;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the client's logs say so far.
std::string Logs(CDeskSession& s) {
    std::string all = s.DeskOutput();
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(s.RunDir() + "/data/corvane/log", ec))
        all += ReadAll(f.path());
    return all;
}

std::string Shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen((cmd + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// ffprobe's reading of a file's format and length ("asf,SECONDS"), errors included.
std::string Probe(const std::filesystem::path& p) {
    return Shell("ffprobe -v error -show_entries format=format_name,duration -of csv=p=0 '" + p.string() + "'");
}

// The pixels of the first of four panes' record button that carry its active blue.
int ActiveBluePixels(const TShot& s) {
    const int cx = PaneToolX(2, 0, kPaneRecordButton), cy = PaneToolY(2, 0);
    int n = 0;
    for (int y = cy - 9; y <= cy + 9; y++)
        for (int x = cx - 9; x <= cx + 9; x++) {
            const uint32_t p = s.At(x, y);
            const int r = int(p >> 16) & 0xFF, g = int(p >> 8) & 0xFF, b = int(p) & 0xFF;
            if (r < 90 && g > 120 && g < 200 && b > 210) n++;
        }
    return n;
}

// Clicks the record button until `done` holds (a loaded machine may show the bar late); the
// pointer leaves the button at once so that its hover look does not count while it waits. The
// button toggles: it is clicked again only after a long wait without the click's effect.
bool ClickRecordUntil(CDeskSession& s, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; attempt++) {
        s.Screen().Click(PaneToolX(2, 0, kPaneRecordButton), PaneToolY(2, 0));
        s.Screen().Move(PaneInside(2, 0).CenterX(), PaneInside(2, 0).CenterY());
        if (corvane_test::WaitUntil(done, 20000, 100)) return true;
    }
    return false;
}

TEST(FullDiskRecording, ALocalRecordingStopsWithItsReasonAndWhatItWroteStillPlays) {
    corvane_test::CTempDir dir("acc_full_disk");
    // A noisy picture makes large frames: the recording reaches the limit in seconds.
    TSimSpec sim;
    sim.clip = dir.File("noise.h264");
    sim.clipSize = "352x288";
    ASSERT_EQ(corvane_test::RunProgram({"ffmpeg",    "-nostdin", "-loglevel",
                                        "error",     "-y",       "-f",
                                        "lavfi",     "-i",       "testsrc2=size=352x288:rate=25,noise=alls=60:allf=t",
                                        "-frames:v", "50",       "-c:v",
                                        "libx264",   "-preset",  "veryfast",
                                        "-crf",      "12",       "-pix_fmt",
                                        "yuv420p",   "-g",       "25",
                                        "-bf",       "0",        "-x264-params",
                                        "aud=1",     "-f",       "h264",
                                        sim.clip}),
              0);
    CDeskSession s;
    ASSERT_TRUE(s.Start(sim));
    ASSERT_TRUE(s.LogIn());
    ASSERT_TRUE(s.WaitTreeFilled()) << "the device tree shows no cameras";
    s.Screen().Click(kFixedBarsX, kBarY);
    s.Screen().DoubleClick(kTreeX, TreeCameraY(1));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return ShowsVideo(s.Screen().Shot(), PaneInside(2, 0)); }, 30000, 100))
        << "the first pane does not play";

    // An earlier recording, made and stopped by the operator before the disk fills.
    const std::string videos = s.HomeDir() + "/Videos/NVRRecord";
    s.Screen().Move(PaneInside(2, 0).CenterX(), PaneInside(2, 0).CenterY());
    ASSERT_TRUE(ClickRecordUntil(s, [&] { return AsfFiles(videos).size() == 1; })) << "no first recording";
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return Size(AsfFiles(videos)[0]) > 256 * 1024; }, 60000, 100))
        << "the first recording does not grow";
    ASSERT_TRUE(ClickRecordUntil(s, [&] { return ActiveBluePixels(s.Screen().Shot()) == 0; }))
        << "the first recording does not stop";
    const std::filesystem::path earlier = AsfFiles(videos)[0];
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            const uint64_t n = Size(earlier);
            return n > 0 && Probe(earlier).rfind("asf,", 0) == 0 && Size(earlier) == n;
        },
        30000, 200))
        << "the first recording does not end as a file that plays: " << Probe(earlier);
    const std::string earlierBytes = ReadAll(earlier);

    // The client's own files stay far below the limit, so that only the recording meets it.
    std::string largest;
    const uint64_t own = LargestFile(s.RunDir() + "/data", &largest);
    ASSERT_LT(own * 4, kFileSizeLimit) << largest << " is too near the limit";
    ASSERT_EQ(Shell("prlimit --pid " + std::to_string(s.DeskPid()) + " --fsize=" + std::to_string(kFileSizeLimit) +
                    ":" + std::to_string(kFileSizeLimit) + " && echo done"),
              "done\n");

    const auto before = s.Screen().Windows();
    ASSERT_TRUE(ClickRecordUntil(s, [&] { return AsfFiles(videos).size() == 2; })) << "no second recording";
    std::filesystem::path cut;
    for (const auto& f : AsfFiles(videos))
        if (f != earlier) cut = f;
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ActiveBluePixels(s.Screen().Shot()) > 100; }, 30000, 100))
        << "the record button does not show the second recording";

    // The limit is met: the recording stops by itself, and the operator is told why.
    TWindow box;
    const bool told = corvane_test::WaitUntil(
        [&] {
            for (const TWindow& w : s.Screen().Windows())
                if (w.rect.w < 1000 && w.rect.h < 400 &&
                    std::none_of(before.begin(), before.end(), [&](const TWindow& b) { return b.id == w.id; })) {
                    box = w;
                    return true;
                }
            return false;
        },
        120000, 100);
    s.Keep("full_disk_box");
    ASSERT_TRUE(told) << "no message when the recording stopped; the file has " << Size(cut) << " bytes";
    // The box is the one of a write error: the recorder's stop report with its reason (3).
    EXPECT_NE(Logs(s).find("Pane 0, local recording stopped, recorder "), std::string::npos) << Logs(s);
    EXPECT_NE(Logs(s).find(" state 2 reason 3 (write error)"), std::string::npos) << Logs(s);
    EXPECT_TRUE(corvane_test::WaitUntil([&] { return ActiveBluePixels(s.Screen().Shot()) == 0; }, 30000, 100))
        << "the record button still shows a recording";
    EXPECT_LE(Size(cut), kFileSizeLimit);
    EXPECT_GT(Size(cut), kFileSizeLimit / 2) << "the recording stopped long before the limit";
    s.Screen().Key("Return");
    EXPECT_TRUE(corvane_test::WaitUntil(
        [&] {
            const auto now = s.Screen().Windows();
            return std::none_of(now.begin(), now.end(), [&](const TWindow& w) { return w.id == box.id; });
        },
        30000, 100))
        << "the message box does not close with its button";

    // The client goes on, the cut file plays, and the earlier one is as it was.
    EXPECT_TRUE(s.Desk().Running()) << "the client ended at the limit";
    const std::string probe = Probe(cut);
    ASSERT_EQ(probe.rfind("asf,", 0), 0u) << "ffprobe cannot read the cut recording: " << probe;
    EXPECT_GT(std::stod(probe.substr(4)), 0.5) << probe;
    EXPECT_EQ(ReadAll(earlier), earlierBytes) << "the earlier recording was changed";
    EXPECT_EQ(Probe(earlier).rfind("asf,", 0), 0u);
}

}  // namespace
}  // namespace acceptance
