// MP4 files written from real streams (made by ffmpeg at test time), checked by ffprobe,
// ffmpeg, mediainfo and AtomicParsley; and a recording killed in the middle, repaired.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "media/record/asf_file_reader.h"
#include "media/record/file_facade.h"
#include "media/record/mp4_file_reader.h"
#include "media/record/mp4_file_writer.h"
#include "media/record/tests/mp4_box_finder.h"
#include "media/record/tests/peer_tools.h"
#include "media/record/tests/record_test_util.h"

using namespace rectest;

namespace {

// Turns ffmpeg test patterns into MP4 files through the writer, the reader and the repair calls,
// then compares frame counts, times and key flags with what the outside tools report. For the
// tests that need picture and sound, MakeAsf produces an ASF file and ReadSource loads it into a
// TSource, whose stream records go to the writer before its frames. The H.265 and MPEG-4 part 2
// tests instead cut a raw stream into frames themselves and make up the times. The reading test
// goes the other way, from an ffmpeg MP4 into the reader. The kill test writes in a forked child,
// so that the parent can end it without any closing step.
struct TSource {
    // The data pointers in these records point into codecData, so they are good only while those
    // buffers live. Moving a TSource keeps them valid, while a copy's records would still point
    // into the buffers of the source it was copied from.
    std::vector<TStreamProperty> streams;
    std::vector<std::vector<u8>> codecData;
    std::vector<TFrame> frames;
};

// Frames and stream records of an ASF file made by ffmpeg, read with our ASF reader.
TSource ReadSource(const std::string& path) {
    TSource s;
    CVxvASFFileReader r;
    EXPECT_EQ(r.Open(path.c_str(), nullptr, 0, nullptr), 0);
    u16 total = 0;
    r.GetStreamTotal(&total);
    s.codecData.resize(total);
    for (u8 i = 0; i < total; ++i) {
        u16 type = 0, codecLen = 0;
        u32 ecLen = 0;
        // The lengths are asked for first, so that the buffer can be sized before
        // GetStreamPropertyByIndex gets pointers into it.
        r.GetStreamPropertyRelativeFieldLenth(i, &type, &ecLen, &codecLen);
        // One buffer holds the codec data followed by the error correction data. The extra byte
        // keeps it from being empty when both lengths are 0, and it has to be left out wherever
        // the buffer is used as a whole.
        s.codecData[i].resize(codecLen + ecLen + 1);
        TStreamProperty p{};
        p.wStreamType = type;
        p.dwErrorCorrectDataLen = ecLen;
        p.pbyErrorCorrectData = s.codecData[i].data() + codecLen;
        if (type == 1) {
            p.tVideo.dwFormatDataSize = 40 + codecLen;
            p.tVideo.pbyCodecSpecificData = s.codecData[i].data();
        } else {
            p.tAudio.wCodecSpecificDataSize = codecLen;
            p.tAudio.pbyCodecSpecificData = s.codecData[i].data();
        }
        EXPECT_EQ(r.GetStreamPropertyByIndex(i, &p), 0);
        s.streams.push_back(p);
    }
    s.frames = ReadAllFrames(r);
    // Cameras send the parameter sets with every key frame; ffmpeg keeps them in the
    // stream's codec data, so they are put back in front of the key frames here.
    const std::vector<u8>& sets = s.codecData[0];
    // Stops at end() - 1 to drop the spare byte. Taking codecData[0] relies on the video being the
    // first stream in the file and on its buffer holding nothing but codec data.
    for (TFrame& f : s.frames)
        if (f.stream == 1 && f.key) f.data.insert(f.data.begin(), sets.begin(), sets.end() - 1);
    return s;
}

// The audio options go into the command as they are, so one recipe serves several codecs. With -bf
// 0 there are no B-frames, so frames are stored in the order they are shown and their times rise,
// which suits a writer that is given a single time per sample.
std::string MakeAsf(const CTempDir& dir, const std::string& audio) {
    const std::string src = dir.File("src.asf");
    RunTool(
        "ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=25:duration=4 -f lavfi "
        "-i sine=frequency=440:sample_rate=8000:duration=4 -c:v libx264 -g 25 -bf 0 -pix_fmt yuv420p " +
        audio + " -f asf '" + src + "'");
    return src;
}

// The parameter is the ffmpeg audio option text handed to MakeAsf.
class Mp4PeerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(Mp4PeerTest, FilesFromRealStreamsAreAcceptedByTheTools) {
    CTempDir dir;
    const std::string src = MakeAsf(dir, GetParam());
    TSource source = ReadSource(src);
    ASSERT_FALSE(source.frames.empty());
    const std::vector<TPacket> probed = ProbePackets(src);

    const std::string out = dir.File("out.mp4");
    VXMFILEWRITER w = nullptr;
    ASSERT_EQ(File_Open(out.c_str(), nullptr, &w), 0);
    for (TStreamProperty& p : source.streams) ASSERT_EQ(File_AddStream(&p, w), 0);
    ASSERT_EQ(File_SetMp4BufferSize(65536, w), 0);
    size_t video = 0;
    // Taken from the first frame in file order, of either stream. The subtraction below is
    // unsigned, so a frame with an earlier time than this would wrap to a huge value.
    const u32 first = source.frames[0].time;
    for (const TFrame& f : source.frames) {
        // Times from 0, as a recorder gives them.
        ASSERT_EQ(File_WriteSample(f.stream, f.data.data(), static_cast<u32>(f.data.size()), f.key, f.time - first, 40,
                                   nullptr, w),
                  0);
        video += f.stream == 1;
    }
    ASSERT_EQ(File_EndWriting(w), 0);
    ASSERT_EQ(File_Close(w), 0);

    // At this log level ffmpeg prints only errors, so empty output means the whole file was
    // decoded without complaint. Cutting to 400 characters just keeps a failure message short.
    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + out + "' -f null -").substr(0, 400), "");
    EXPECT_EQ(std::stoul(RunTool(
                  "ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '" +
                  out + "'")),
              video);
    // Times and key flags per stream as the source had them.
    const std::vector<TPacket> ours = ProbePackets(out);
    ASSERT_EQ(ours.size(), probed.size());
    for (int stream = 0; stream < 2; ++stream) {
        std::vector<TPacket> a, b;
        for (const TPacket& p : probed)
            if (p.stream == stream) a.push_back(p);
        for (const TPacket& p : ours)
            if (p.stream == stream) b.push_back(p);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            // Each stream is lined up on its own first packet, then later packets may differ by 1
            // ms for rounding. If the source starts at 3 ms and the MP4 at 0, a source packet at
            // 131 is expected at 131 - 3 = 128. An offset between the two streams is therefore not
            // noticed here.
            EXPECT_NEAR(b[i].ms, a[i].ms - (a[0].ms - b[0].ms), 1) << stream << " " << i;
            if (stream == 0) {
                EXPECT_EQ(b[i].key, a[i].key) << i;
            }
        }
    }
    const double duration =
        std::stod(RunTool("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + out + "'"));
    // The margin leaves room for audio that does not end exactly at 4 s: an AAC frame has 1024
    // samples, which is 128 ms at 8000 Hz.
    EXPECT_NEAR(duration, 4.0, 0.2);
    const std::string media = RunTool("mediainfo '" + out + "'");
    EXPECT_NE(media.find("MPEG-4"), std::string::npos) << media;
    EXPECT_NE(media.find("AVC"), std::string::npos) << media;
    const std::string atoms = RunTool("AtomicParsley '" + out + "' -T");
    EXPECT_NE(atoms.find("Atom moov"), std::string::npos) << atoms;
    EXPECT_NE(atoms.find("Atom stsd"), std::string::npos) << atoms;
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_EQ(atoms.find("rror"), std::string::npos) << atoms;
}

INSTANTIATE_TEST_SUITE_P(Codecs, Mp4PeerTest, ::testing::Values("-c:a aac", "-c:a pcm_alaw"));

TEST(Mp4Peer, H265StreamIsWrittenAsHev1) {
    CTempDir dir;
    const std::string raw = dir.File("src.h265");
    RunTool(
        "ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=25:duration=2 -c:v libx265 "
        "-pix_fmt yuv420p -x265-params aud=1:bframes=0:keyint=25:log-level=error -f hevc '" +
        raw + "'");
    const std::vector<u8> es = ReadBytes(raw);
    ASSERT_FALSE(es.empty());
    // Access units begin at their delimiters (unit type 35).
    std::vector<size_t> starts;
    // The unit type is in the six bits above the lowest one of the byte after 00 00 01: 0x46 >> 1
    // is 35. A zero just before the start code belongs to its four-byte form, so the cut moves
    // back by one to keep it with its own unit.
    for (size_t i = 0; i + 4 < es.size(); ++i)
        if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1 && ((es[i + 3] >> 1) & 0x3F) == 35)
            starts.push_back(i > 0 && es[i - 1] == 0 ? i - 1 : i);
    // 2 seconds at 25 frames per second; aud=1 in the command is what puts a delimiter before each
    // of them.
    ASSERT_EQ(starts.size(), 50u);
    // The end of the data closes the last unit, so size can be taken as starts[k + 1] - starts[k]
    // for all 50.
    starts.push_back(es.size());
    const std::string out = dir.File("hevc.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(out.c_str(), nullptr, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '5'));
    ASSERT_EQ(w.AddStream(&v), 0);
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        const u8* au = es.data() + starts[k];
        const u32 size = static_cast<u32>(starts[k + 1] - starts[k]);
        // Key frames are flagged by position, to agree with keyint=25: units 0 and 25. At 40 ms a
        // frame the last unit, 49, gets the time 1960.
        ASSERT_EQ(w.WriteSample(1, au, size, k % 25 == 0, static_cast<u32>(k * 40), 40, nullptr), 0);
    }
    ASSERT_EQ(w.EndWriting(), 0);
    w.Close();
    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + out + "' -f null -").substr(0, 400), "");
    EXPECT_EQ(RunTool("ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames -of csv=p=0 '" +
                      out + "'"),
              "hevc,50\n");
    const std::vector<u8> b = ReadBytes(out);
    // FindBox takes the first box of each type, which is enough with one track. The offsets below
    // count from the end of the 8-byte box header, in the layout of the HEVC decoder configuration
    // record: version first, profile in the low five bits of the next byte, number of parameter
    // set arrays at byte 22.
    const TBox hvcC = FindBox(b, "moov/trak/mdia/minf/stbl/stsd/hev1/hvcC");
    ASSERT_TRUE(hvcC.found);
    EXPECT_EQ(b[hvcC.Payload()], 1);
    EXPECT_EQ(b[hvcC.Payload() + 1] & 0x1F, 1);  // Main profile
    EXPECT_EQ(b[hvcC.Payload() + 22], 3);        // VPS, SPS and PPS
}

// Files made by ffmpeg, read frame by frame: times (from the first) and key flags as ffprobe
// gives them, stream by stream; key frames begin with the parameter sets.
class Mp4ReadPeerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(Mp4ReadPeerTest, ReadsFfmpegFiles) {
    CTempDir dir;
    const std::string src = dir.File("src.mp4");
    RunTool(std::string("ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=25:duration=3 -f lavfi "
                        "-i sine=frequency=440:sample_rate=16000:duration=3 -pix_fmt yuv420p ") +
            GetParam() + " -c:a aac -f mp4 '" + src + "'");
    const std::vector<TPacket> probed = ProbePackets(src);
    // 3 seconds at 25 frames per second are 75 video packets, so a larger count shows that audio
    // is there as well.
    ASSERT_GT(probed.size(), 75u);
    CVxmMp4FileReader r;
    ASSERT_EQ(r.Open(src.c_str(), nullptr, 0, nullptr), 0);
    u16 total = 0;
    ASSERT_EQ(r.GetStreamTotal(&total), 0);
    ASSERT_EQ(total, 2);
    ASSERT_EQ(r.Start(0, false, false), 0);
    std::vector<TFrame> frames;
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    u16 rc;
    do {
        rc = r.GetNextFrame(&state, &f);
        // ASF_ERR_NO_VALUE comes along with the last frame, which is stored like the others before
        // the loop ends. Any other code stops the test before f is used.
        ASSERT_TRUE(rc == 0 || rc == ASF_ERR_NO_VALUE) << rc;
        frames.push_back({f->byStreamNumber, f->dwTimeStamp, f->dwKeyFrame != 0,
                          std::vector<u8>(f->pbyData, f->pbyData + f->dwFrameSize)});
    } while (rc == 0);
    ASSERT_EQ(frames.size(), probed.size());
    // Video is stream 2 and audio stream 1 in the system's numbering; ffprobe's 0 and 1.
    for (int stream = 0; stream < 2; ++stream) {
        std::vector<const TFrame*> ours;
        std::vector<const TPacket*> theirs;
        for (const TFrame& x : frames)
            if (x.stream == (stream == 0 ? 2 : 1)) ours.push_back(&x);
        for (const TPacket& p : probed)
            if (p.stream == stream) theirs.push_back(&p);
        ASSERT_EQ(ours.size(), theirs.size()) << stream;
        for (size_t i = 0; i < ours.size(); ++i) {
            // The cast makes the difference signed, so a frame timed before the first one would
            // give a negative number and not wrap.
            EXPECT_NEAR(static_cast<long long>(ours[i]->time) - ours[0]->time, theirs[i]->ms - theirs[0]->ms, 1)
                << stream << " " << i;
            EXPECT_EQ(ours[i]->key, theirs[i]->key) << stream << " " << i;
            if (stream == 0 && ours[i]->key) {
                ASSERT_GE(ours[i]->data.size(), 5u);
                const bool h265 = std::string(GetParam()).find("265") != std::string::npos;
                // Bytes 0 to 3 are the start code and byte 4 is the unit header. H.264 keeps the
                // type in the low five bits, so 0x67 gives 7, an SPS; H.265 keeps it one bit
                // higher, so 0x40 gives 32, a VPS.
                EXPECT_EQ(h265 ? (ours[i]->data[4] >> 1) & 0x3F : ours[i]->data[4] & 0x1F, h265 ? 32 : 7) << i;
            }
        }
    }
}

// With -bf 2 the frames are stored in another order than they are shown, so the times no longer
// simply rise.
INSTANTIATE_TEST_SUITE_P(Streams, Mp4ReadPeerTest,
                         ::testing::Values("-c:v libx264 -g 25 -bf 0", "-c:v libx264 -g 25 -bf 2",
                                           "-c:v libx265 -x265-params keyint=25:log-level=error"));

// MPEG-4 part 2 frames (a raw m4v stream cut at its picture start codes) as mp4v.
TEST(Mp4Peer, Mpeg4VisualStreamIsWrittenAsMp4v) {
    CTempDir dir;
    const std::string raw = dir.File("src.m4v");
    RunTool("ffmpeg -v error -f lavfi -i testsrc=size=320x240:rate=25:duration=2 -c:v mpeg4 -g 25 -bf 0 -f m4v '" +
            raw + "'");
    const std::vector<u8> es = ReadBytes(raw);
    std::vector<size_t> starts;
    // Each frame runs from its picture code to the next one, so bytes lying between two pictures
    // stay at the end of the earlier frame.
    for (size_t i = 0; i + 3 < es.size(); ++i)
        if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1 && es[i + 3] == 0xB6) starts.push_back(i);
    ASSERT_EQ(starts.size(), 50u);
    starts[0] = 0;  // the first frame carries the headers before it
    starts.push_back(es.size());
    const std::string out = dir.File("mp4v.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(out.c_str(), nullptr, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('X', 'V', 'I', 'D'));
    ASSERT_EQ(w.AddStream(&v), 0);
    for (size_t k = 0; k + 1 < starts.size(); ++k)
        ASSERT_EQ(w.WriteSample(1, es.data() + starts[k], static_cast<u32>(starts[k + 1] - starts[k]), k % 25 == 0,
                                static_cast<u32>(k * 40), 40, nullptr),
                  0);
    ASSERT_EQ(w.EndWriting(), 0);
    w.Close();
    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + out + "' -f null -").substr(0, 400), "");
    EXPECT_EQ(RunTool("ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames -of csv=p=0 '" +
                      out + "'"),
              "mpeg4,50\n");
}

// A recording killed with SIGKILL in the middle is repaired from its last moov copy.
TEST(Mp4Peer, KilledRecordingIsRepairedUpToTheLastBackup) {
    CTempDir dir;
    const std::string src = MakeAsf(dir, "-c:a aac");
    TSource source = ReadSource(src);
    const std::string out = dir.File("killed.mp4");
    const std::string go = dir.File("go");
    // A separate process is needed because SIGKILL must end the writer with no destructor,
    // EndWriting or Close. The child gets its own copy of source, so the pointers in the stream
    // records hold there too.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CVxmMp4FileWriter w;
        // _exit skips destructors and exit handlers, so the child does not clean up the temporary
        // directory the parent still uses.
        if (w.Open(out.c_str(), nullptr, 0) != 0) _exit(1);
        for (TStreamProperty& p : source.streams) w.AddStream(&p);
        // Set before the first sample, so that moov copies are being made by the time the kill
        // comes.
        w.SetMoovFreq(20);
        const u32 first = source.frames[0].time;
        size_t written = 0;
        // The loop has no way out, so the child never runs on into the parent's part of the test.
        for (u32 round = 0;; ++round) {  // until killed, the stream over and over with rising times
            for (const TFrame& f : source.frames) {
                w.WriteSample(f.stream, f.data.data(), static_cast<u32>(f.data.size()), f.key,
                              f.time - first + round * 5000, 40, nullptr);
                // The empty file tells the parent that 300 samples are written. One pass has
                // roughly 130 frames, so this happens in the third, and writing goes on afterwards
                // so that the kill falls in the middle of it.
                if (++written == 300) fclose(fopen(go.c_str(), "w"));
                usleep(500);
            }
        }
    }
    // A timeout is not asserted here, because the child must first be killed and reaped; the check
    // for the go file comes after that.
    corvane_test::WaitUntil([&] { return access(go.c_str(), F_OK) == 0; }, 30000, 5);
    int status = 0;
    // With WNOHANG, 0 means the child is still running. If it had already ended, this call
    // collects its status, the later waitpid has nothing left to collect, and the failure message
    // still shows that status.
    const bool running = waitpid(child, &status, WNOHANG) == 0;
    kill(child, SIGKILL);
    // Waiting for the end makes sure that nothing writes to the file any more when the repair
    // opens it.
    waitpid(child, &status, 0);
    ASSERT_TRUE(running) << "writer ended by itself: " << status;
    ASSERT_EQ(access(go.c_str(), F_OK), 0);

    VXMFILEWRITER fixer = nullptr;
    // The repair handle has its own create and release calls, and File_Open and File_Close are not
    // used with it.
    ASSERT_EQ(File_Create_FixFile(&fixer), 0);
    ASSERT_EQ(File_FixFile(fixer, out.c_str(), Mp4SideFileName(out, ".dat").c_str()), 0);
    ASSERT_EQ(File_Release_FixFile(fixer), 0);
    const std::vector<u8> b = ReadBytes(out);
    // The sample count in stsz follows 4 bytes of version and flags and 4 bytes of common sample
    // size, hence + 8. The first trak is the video, as that stream was added first, so the count
    // can be compared with the video frames ffprobe decodes.
    const u32 described = LoadBe32(&b[FindBox(b, "moov/trak/mdia/minf/stbl/stsz").Payload() + 8]);
    EXPECT_GT(described, 10u);
    EXPECT_EQ(RunTool("ffmpeg -v error -i '" + out + "' -f null -").substr(0, 400), "");
    EXPECT_EQ(std::stoul(RunTool(
                  "ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 '" +
                  out + "'")),
              described);
}

}  // namespace
