// 16 and then 64 panes play the simulated NVR's streams at once; layout changes move the
// play windows without restarting a stream; 16 panes record locally, the 17th is refused,
// and the recordings pass ffprobe. A pane whose ports another program holds lets its decoder
// go, and plays once the ports are free again.
#include <filesystem>

#include "client/liveview/tests/grid_sim_rig.h"

using namespace disptest;

namespace {

struct DummyAudio {
    DummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} g_audio;

class PaneGridSim : public DispSimTest {};

std::string Probe(const std::string& file) {
    std::string cmd =
        "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 '" + file +
        "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    char line[128] = {};
    std::string out = fgets(line, sizeof line, p) ? line : "";
    pclose(p);
    return out;
}

TEST_F(PaneGridSim, SixteenThenSixtyFourPanesPlayAndRecord) {
    constexpr int kW = 160, kH = 120;
    corvane_test::CTempDir dir("grid");
    ASSERT_TRUE(SetSimClip(dir.Path(), 30, kW, kH));
    GridSimRig rig(video, 1280, 960);
    ASSERT_NE(rig.env.base, 0) << "no free port range";
    rig.env.recordFolder = (dir / "rec").string();
    std::filesystem::create_directories(rig.env.recordFolder);

    rig.body->SetLayout(1, 16, false, true);
    ASSERT_TRUE(rig.PlayPanes(ins, 0, 15));
    ASSERT_TRUE(rig.WaitFrames(0, 15, std::vector<uint32_t>(64, 0), 5, 30000));
    EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 16u);

    // Sixteen panes record; a seventeenth is refused.
    for (int i = 0; i < 16; i++) rig.body->Pane(i)->OnStartLocalRec();
    for (int i = 0; i < 16; i++) EXPECT_TRUE(rig.body->Pane(i)->IsLocalRecording()) << i;
    EXPECT_TRUE(rig.env.boxes.empty());
    EXPECT_TRUE(rig.body->Pane(0)->HasTimer(5005));

    // Into 64 panes: the 16 streams keep running in their moved play windows.
    RECT before{};
    GetWindowRect(rig.plays[1]->Hwnd(), &before);
    std::vector<uint32_t> mark = rig.AllFrames();
    rig.body->SetLayout(1, 64, false, true);
    RECT after{};
    GetWindowRect(rig.plays[1]->Hwnd(), &after);
    EXPECT_NE(before.left, after.left) << "the play window moved with its pane";
    EXPECT_EQ(rig.env.stops.size(), 0u);
    EXPECT_EQ(rig.env.starts.size(), 16u);
    ASSERT_TRUE(rig.WaitFrames(0, 15, mark, 5, 30000)) << "the running decoders kept counting";

    ASSERT_TRUE(rig.PlayPanes(ins, 16, 63));
    EXPECT_EQ(nvrsim::CSimLiveMedia::Instance().Streams(), 64u);
    ASSERT_TRUE(rig.WaitFrames(0, 63, mark, 5, 30000));
    rig.body->Pane(16)->OnStartLocalRec();
    EXPECT_EQ(rig.env.boxes, std::vector<uint32_t>{180});
    EXPECT_FALSE(rig.body->Pane(16)->IsLocalRecording());

    // Back to 16: the other 48 pause (decoders released), no stream restarted.
    rig.body->SetLayout(1, 16, false, true);
    EXPECT_FALSE(rig.plays[40]->HasDecoder());
    EXPECT_TRUE(rig.plays[3]->HasDecoder());
    EXPECT_EQ(rig.env.stops.size(), 0u);
    EXPECT_EQ(rig.env.starts.size(), 64u);

    for (int i = 0; i < 16; i++) rig.body->Pane(i)->OnStartLocalRec();  // stops
    EXPECT_EQ(CMonitorLoaclRecoder::RunningCount(), 0);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(rig.env.recordFolder)) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.rfind("Gate-", 0), 0u) << name;  // one channel in every pane, one file each
        // The recorder adds the time of the file's start to the name.
        EXPECT_EQ(name.substr(name.size() - 4), ".asf") << name;
        if (++files <= 3) {
            EXPECT_EQ(Probe(e.path().string()), "h264,160,120\n") << name;
        }
    }
    EXPECT_EQ(files, 16);
}

TEST_F(PaneGridSim, APaneWhosePortIsTakenLetsItsDecoderGoAndPlaysOnceItIsFree) {
    corvane_test::CTempDir dir("grid");
    ASSERT_TRUE(SetSimClip(dir.Path(), 30, 160, 120));
    GridSimRig rig(video, 640, 480);
    ASSERT_NE(rig.env.base, 0) << "no free port range";
    rig.body->SetLayout(1, 4, false, true);
    // Another program holds the report port of pane 0's stream, as a second client might.
    const uint16_t rtcp = uint16_t(PaneVideoPort(rig.env.base, 4) + 1);
    corvane_test::CForeignUdpPort other(rtcp);
    ASSERT_TRUE(other.Bound());

    const size_t streams = nvrsim::CSimLiveMedia::Instance().Streams();
    ASSERT_EQ(rig.body->Pane(0)->BrowseEncoder(ins, 1, 0, true, false, false, false, false), 0);
    ASSERT_TRUE(WaitSimStreams(streams + 1));
    ASSERT_FALSE(rig.env.starts.empty());
    TBrowseParam reply = rig.env.starts.back();
    EXPECT_EQ(rig.body->Pane(0)->OnBeginViewNty((uint32_t)ins << 16, &reply), 0);
    EXPECT_EQ(rig.infos[0].wResult, BROWSE_PLAY_FAILED);
    EXPECT_NE(rig.infos[0].nState, PANE_VIEWING);
    EXPECT_FALSE(rig.plays[0]->HasDecoder()) << "the decoder stayed on a port it could not bind";
    EXPECT_EQ(ProbeUdpPort(PaneVideoPort(rig.env.base, 4)), 1) << "the stream port was left bound";

    other.Close();
    rig.body->Pane(0)->StopBrowse(false, false);
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return nvrsim::CSimLiveMedia::Instance().Streams() == streams; }, 30000))
        << "the failed view's stream was never stopped";
    ASSERT_TRUE(rig.PlayPanes(ins, 0, 0));
    ASSERT_TRUE(rig.WaitFrames(0, 0, std::vector<uint32_t>(64, 0), 5, 30000));
}

}  // namespace
