// ASF files exchanged with independent tools: files made by ffmpeg are read frame by frame,
// and files our writer makes from those frames are checked by ffprobe, ffmpeg, mediainfo and
// exiftool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>

#include "media/record/asf_file_reader.h"
#include "media/record/asf_file_writer.h"
#include "media/record/tests/peer_tools.h"
#include "media/record/tests/record_test_util.h"

using namespace rectest;

namespace {

class AsfPeerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AsfPeerTest, ReadsFfmpegFilesAndWritesFilesTheToolsAccept) {
    CTempDir dir;
    const std::string src = dir.File("src.asf");
    RunTool(
        std::string("ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=25:duration=4 -f lavfi "
                    "-i sine=frequency=440:sample_rate=8000:duration=4 -c:v libx264 -g 25 -bf 0 -pix_fmt yuv420p ") +
        GetParam() + " -f asf '" + src + "'");
    const std::vector<TPacket> probed = ProbePackets(src);
    ASSERT_GT(probed.size(), 100u);

    // Our reader against ffprobe, stream by stream: every packet with its time (less the
    // preroll) and key flag.
    CVxvASFFileReader r;
    ASSERT_EQ(r.Open(src.c_str(), nullptr, 0, nullptr), 0);
    TAsfFileProperty props{};
    ASSERT_EQ(r.GetASFFileProperty(&props), 0);
    const std::vector<TFrame> frames = ReadAllFrames(r);
    ASSERT_EQ(frames.size(), probed.size());
    for (int stream = 0; stream < 2; ++stream) {
        std::vector<const TFrame*> ours;
        std::vector<const TPacket*> theirs;
        for (const TFrame& f : frames)
            if (f.stream == stream + 1) ours.push_back(&f);
        for (const TPacket& p : probed)
            if (p.stream == stream) theirs.push_back(&p);
        ASSERT_EQ(ours.size(), theirs.size()) << stream;
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(static_cast<long long>(ours[i]->time) - static_cast<long long>(props.qwPreroll), theirs[i]->ms)
                << i;
            if (stream == 0) {
                EXPECT_EQ(ours[i]->key, theirs[i]->key) << i;
            }
        }
    }

    // Our writer with the same streams and frames.
    const std::string out = dir.File("out.asf");
    CVxvASFFileWriter w;
    ASSERT_EQ(w.Open(out.c_str(), nullptr, 0), 0);
    u16 total = 0;
    ASSERT_EQ(r.GetStreamTotal(&total), 0);
    std::vector<std::vector<u8>> buffers(total);
    for (u8 i = 0; i < total; ++i) {
        u16 type = 0, codecLen = 0;
        u32 ecLen = 0;
        ASSERT_EQ(r.GetStreamPropertyRelativeFieldLenth(i, &type, &ecLen, &codecLen), 0);
        buffers[i].resize(codecLen + ecLen + 1);
        TStreamProperty p{};
        p.wStreamType = type;
        p.dwErrorCorrectDataLen = ecLen;
        p.pbyErrorCorrectData = buffers[i].data() + codecLen;
        if (type == 1) {
            p.tVideo.dwFormatDataSize = 40 + codecLen;
            p.tVideo.pbyCodecSpecificData = buffers[i].data();
        } else {
            p.tAudio.wCodecSpecificDataSize = codecLen;
            p.tAudio.pbyCodecSpecificData = buffers[i].data();
        }
        ASSERT_EQ(r.GetStreamPropertyByIndex(i, &p), 0);
        ASSERT_EQ(w.AddStream(&p), 0);
    }
    ASSERT_EQ(w.BeginWriting(), 0);
    u32 length = 0;
    size_t videoFrames = 0;
    for (const TFrame& f : frames) {
        ASSERT_EQ(w.WriteSample(f.stream, f.data.data(), static_cast<u32>(f.data.size()), f.key, f.time, 40, &length),
                  0);
        videoFrames += f.stream == 1;
    }
    ASSERT_EQ(w.EndWriting(), 0);
    ASSERT_EQ(w.Close(), 0);

    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + out + "' -f null -"), "");
    const std::string counted =
        RunTool("ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '" +
                out + "'");
    EXPECT_EQ(std::stoul(counted), videoFrames);
    // The same packets come back, shifted by the difference of the prerolls.
    std::vector<TPacket> reprobed = ProbePackets(out);
    ASSERT_EQ(reprobed.size(), probed.size());
    auto byStreamAndTime = [](std::vector<TPacket> v) {
        std::stable_sort(v.begin(), v.end(), [](const TPacket& a, const TPacket& b) { return a.stream < b.stream; });
        return v;
    };
    const std::vector<TPacket> a = byStreamAndTime(probed), b = byStreamAndTime(reprobed);
    const long long shift = static_cast<long long>(props.qwPreroll) - frames[0].time;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].ms, a[i].ms + shift) << i;
        EXPECT_EQ(b[i].key, a[i].key) << i;
    }
    const std::string media = RunTool("mediainfo '" + out + "'");
    EXPECT_NE(media.find("Windows Media"), std::string::npos) << media;
    EXPECT_NE(media.find("AVC"), std::string::npos) << media;
    EXPECT_NE(media.find("320 pixels"), std::string::npos) << media;
    const std::string exif = RunTool("exiftool -v3 '" + out + "'");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(exif, m, std::regex("DataPackets = (\\d+)"))) << exif;
    const std::vector<u8> bytes = ReadBytes(out);
    EXPECT_EQ(std::stoull(m[1]), LoadLe64(&bytes[86]));
    ASSERT_TRUE(std::regex_search(exif, m, std::regex("FileLength = (\\d+)")));
    EXPECT_EQ(std::stoull(m[1]), bytes.size());
    ASSERT_TRUE(std::regex_search(exif, m, std::regex("MaxPacketSize = (\\d+)")));
    EXPECT_EQ(m[1], "8000");
}

// ffmpeg's files put the first frame at a preroll of seconds and leave the preroll out of the
// send duration: a start anywhere in the play length lands there all the same, a start after
// the last frame's time ends, and one past the play length starts the file again.
TEST(AsfPeerSeek, StartsAnywhereInTheLengthOfAnFfmpegFile) {
    CTempDir dir;
    const std::string src = dir.File("h264.asf");
    RunTool(
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 5.08 -c:v libx264 -g 25 -bf 0 "
        "-pix_fmt yuv420p '" +
        src + "'");
    CVxvASFFileReader r;
    ASSERT_EQ(r.Open(src.c_str(), nullptr, 0, nullptr), 0);
    TAsfFileProperty props{};
    ASSERT_EQ(r.GetASFFileProperty(&props), 0);
    const u32 preroll = static_cast<u32>(props.qwPreroll);
    ASSERT_GT(preroll, 1000u);
    ASSERT_LT(props.qwSendDuration, 50800000ull + preroll * 10000ull);  // the preroll left out
    const u32 end = static_cast<u32>(props.qwPlayDuration / 10000);
    ASSERT_EQ(end, preroll + 5080u);

    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    for (u32 at : {1000u, 3500u, 4900u, 5040u}) {
        SCOPED_TRACE(at);
        ASSERT_EQ(r.Start(preroll + at, false, false), 0);
        ASSERT_EQ(r.GetNextFrame(&state, &f), 0);
        EXPECT_EQ(+f->byStreamNumber, 1);
        EXPECT_GE(+f->dwTimeStamp, preroll + at);
        EXPECT_LT(+f->dwTimeStamp, preroll + at + 40);
    }
    // After the last frame (5.04 s) but within its length: nothing is left to play.
    EXPECT_EQ(r.Start(preroll + 5060, false, false), ASF_ERR_NO_VALUE);
    EXPECT_EQ(r.GetNextFrame(&state, &f), ASF_ERR_FILE_END);
    EXPECT_EQ(state, VXMFILE_STATE_END);
    // Past the play length: from the start.
    for (u32 past : {end + 1, end + 60000}) {
        ASSERT_EQ(r.Start(past, false, false), 0) << past;
        ASSERT_EQ(r.GetNextFrame(&state, &f), 0);
        EXPECT_EQ(+f->dwTimeStamp, preroll) << past;
        EXPECT_EQ(+f->dwKeyFrame, 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, AsfPeerTest, ::testing::Values("-c:a aac", "-c:a pcm_alaw"));

}  // namespace
