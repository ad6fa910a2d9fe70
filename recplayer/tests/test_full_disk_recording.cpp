// A recording whose disk filled: the record writer stops at the first write that does not
// fit and ends the file with what it took before. That file is a whole record file of its
// own: ffprobe and ffmpeg read every frame of it without an error, and the player plays it to
// its end with its own length, without the open or cut-file message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32.h"
#include "media/record/asf_guid.h"
#include "media/record/tests/peer_tools.h"
#include "recplayer/app/main_frame.h"
#include "recplayer/app/player_entry.h"
#include "recplayer/tests/clip_asf.h"
#include "recplayer/tests/frame_test.h"
#include "testing/support/test_support.h"

namespace ua = corvane::uitk;

namespace {

constexpr int kClipFrames = 250;  // ten seconds

struct TVideoPacket {
    std::string time;
    size_t size;
    bool key;
    bool operator==(const TVideoPacket&) const = default;
};

// ffprobe's video packets of a file in order.
std::vector<TVideoPacket> VideoPackets(const std::string& path) {
    std::vector<TVideoPacket> packets;
    std::istringstream in(rectest::RunTool(
        "ffprobe -v error -select_streams v:0 -show_entries packet=pts_time,size,flags -of csv=p=0 '" + path + "'"));
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream ls(line);
        std::string time, size, flags;
        if (!std::getline(ls, time, ',') || !std::getline(ls, size, ',') || !std::getline(ls, flags)) continue;
        packets.push_back({time, size_t(std::stoul(size)), flags.find('K') != std::string::npos});
    }
    return packets;
}

class FullDiskRecording : public recplayertest::CFrameTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        corvane::win32::SelectBackend("headless");
        ASSERT_EQ(FilePlayStartup(), 0);
        s_dir = new corvane_test::CTempDir("recplayer_full_disk");
        ASSERT_TRUE(recplayertest::WriteClipAsf(s_dir->Path(), Path("whole.asf"), kClipFrames));
        // The disk holds half of the whole recording.
        s_room = std::filesystem::file_size(Path("whole.asf")) / 2;
        s_taken = recplayertest::WriteClipFrames(s_dir->Path(), Path("full.asf"), kClipFrames, s_room);
    }
    static void TearDownTestSuite() { delete s_dir; }
    static std::string Path(const char* name) { return (s_dir->Path() / name).string(); }

    void SetUp() override {
        ASSERT_GT(s_taken, kClipFrames / 4);
        ASSERT_LT(s_taken, kClipFrames) << "the disk did not fill";
        StartFrame(Path("full_disk.ini"));
    }
    std::string Text(const char* name) {
        CControlUI* c = frame_->PaintManager()->FindControl(name);
        return c ? c->GetText().GetData() : std::string();
    }

    static corvane_test::CTempDir* s_dir;
    static uintmax_t s_room;
    static int s_taken;
};
corvane_test::CTempDir* FullDiskRecording::s_dir = nullptr;
uintmax_t FullDiskRecording::s_room = 0;
int FullDiskRecording::s_taken = 0;

TEST_F(FullDiskRecording, OtherReadersReadEveryFrameWrittenBeforeTheDiskFilled) {
    const std::string full = Path("full.asf");
    EXPECT_LE(std::filesystem::file_size(full), s_room);
    const std::string out = rectest::RunTool(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries format=format_name:stream=nb_read_frames "
        "-of csv=p=0 '" +
        full + "'");
    // The stream's line, then the format's.
    EXPECT_EQ(out.substr(out.find('\n') + 1, 4), "asf\n") << out;
    const int read = std::atoi(out.c_str());
    EXPECT_LE(read, s_taken) << out;
    // The frames are the whole recording's first ones, as written; the writer leaves out only
    // what lay in the packet that did not fit: the frame begun before it, and those within it.
    const std::vector<TVideoPacket> cut = VideoPackets(full), whole = VideoPackets(Path("whole.asf"));
    ASSERT_EQ(cut.size(), size_t(read));
    ASSERT_LT(cut.size(), whole.size());
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin())) << "the cut recording's frames differ";
    size_t lost = 0;
    for (int i = read + 1; i < s_taken; ++i) lost += whole[i].size;
    EXPECT_LE(lost, kAsfPacketSize) << s_taken - read << " frames left out of " << s_taken;
    EXPECT_EQ(rectest::RunTool("ffmpeg -v error -i '" + full + "' -f null -"), "")
        << "the cut recording does not decode cleanly";
}

TEST_F(FullDiskRecording, ThePlayerPlaysItToItsEnd) {
    frame_->OpenPath(Path("full.asf"));
    const TLocalPlayContext& ctx = frame_->Context();
    ASSERT_EQ(ctx.m_nPlayState, kPlayStatePlaying);
    EXPECT_FALSE(ctx.GetCurrentFile()->m_bFailed);
    EXPECT_EQ(Text("player_file_name"), "full.asf");
    // Its length is that of the frames it holds, not the whole recording's.
    EXPECT_NEAR(double(ctx.m_dwTotalSeconds), s_taken * recplayertest::kClipFrameMs / 1000.0, 1.0);
    ASSERT_TRUE(PumpUntil([&] { return ctx.m_nPicWidth == recplayertest::kClipW; }));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ua::Click(hwnd_, "player_fast_btn"));
    ASSERT_TRUE(PumpUntil([&] { return ctx.m_nPlayState != kPlayStatePlaying; }, 60));
    EXPECT_EQ(ctx.m_nPlayState, kPlayStateReady);
    // The end of its data is its end: no cut-file or open error is shown.
    EXPECT_EQ(Text("player_file_name"), "full.asf");
    EXPECT_FALSE(ctx.GetCurrentFile()->m_bFailed);
}

}  // namespace
