// The debug dumps of the codec wrappers: what they write, how many, and that every file
// stays inside the dump folder whatever name the shell was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/codec/codec_dump.h"
#include "media/codec/codec_log.h"
#include "testing/support/clip_support.h"
#include "media/codec/vxv_mp3_codec.h"
#include "media/codec/vxv_mp4_codec.h"

using codectest::CTempDir;
using codectest::ReadFile;

namespace {

std::string Text(const std::filesystem::path& p) {
    const auto b = ReadFile(p);
    return std::string(b.begin(), b.end());
}

std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(dir)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        out.push_back(std::filesystem::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A dump folder inside a scratch folder, so that a file written beside it would be seen.
struct DumpFolder {
    DumpFolder() { DecSetDumpDir(dir.c_str()); }
    CTempDir scratch{"codec_dump"};
    std::filesystem::path root = scratch.Path(), dir = root / "dumps";
};

TEST(RawFrameDump, WritesCountFramesAndTheirLengths) {
    DumpFolder f;
    rpset(3, "c:\\YUV\\..\\..\\evil");  // only the last part of the name is kept
    const std::string frames[] = {"a", "bb", "ccc", "dddd", "eeeee"};
    for (const auto& fr : frames) VxvDumpRawFrame(reinterpret_cast<const uint8_t*>(fr.data()), int32_t(fr.size()));
    EXPECT_EQ(Names(f.root), (std::vector<std::string>{"dumps", "dumps/evil.dat", "dumps/evil.txt"}));
    EXPECT_EQ(Text(f.dir / "evil.dat"), "abbccc");
    EXPECT_EQ(Text(f.dir / "evil.txt"), "1\n2\n3\n");
}

TEST(RawFrameDump, CloseLetsExactlyOneMoreFrameThrough) {
    DumpFolder f;
    rpset(100, "/tmp/../../x/clip");
    const uint8_t byte = 'z';
    VxvDumpRawFrame(&byte, 1);
    VxvDumpRawFrame(&byte, 1);
    rpclose();
    for (int i = 0; i < 4; ++i) VxvDumpRawFrame(&byte, 1);
    EXPECT_EQ(Text(f.dir / "clip.dat"), "zzz");
    EXPECT_EQ(Text(f.dir / "clip.txt"), "1\n1\n1\n");
    // rpopen arms 500 frames under its fixed name.
    rpopen();
    VxvDumpRawFrame(&byte, 1);
    EXPECT_EQ(Text(f.dir / "Framerp.dat"), "z");
    rpclose();
    VxvDumpRawFrame(&byte, 1);
}

TEST(RawFrameDump, NamesWithNothingLeftOrTooLongDoNotArm) {
    DumpFolder f;
    const std::string tooLong(253, 'n');
    const char* names[] = {"", "..", "c:\\YUV\\", "a/b/.", tooLong.c_str()};
    const uint8_t byte = 'q';
    for (const char* name : names) {
        rpset(5, name);
        VxvDumpRawFrame(&byte, 1);
        EXPECT_TRUE(Names(f.root).empty()) << "'" << name << "'";
    }
    rpset(5, nullptr);
    VxvDumpRawFrame(&byte, 1);
    EXPECT_TRUE(Names(f.root).empty());
}

TEST(DecodedPictureDump, CountIsClampedAndCloseEndsAfterOneMore) {
    struct Case {
        int32_t armed, expected;
    } cases[] = {{3, 25}, {1000, 500}, {40, 40}};
    for (const Case& c : cases) {
        DumpFolder f;
        rdopen(c.armed);
        const uint8_t pic[6] = {1, 2, 3, 4, 5, 6};
        for (int i = 0; i < 520; ++i) VxvDumpDecodedPicture(pic, 6);
        EXPECT_EQ(ReadFile(f.dir / "decdump.yuv").size(), size_t(c.expected) * 6) << c.armed;
    }
    DumpFolder f;
    rdopen(100);
    const uint8_t pic[2] = {7, 8};
    VxvDumpDecodedPicture(pic, 2);
    rdclose();
    for (int i = 0; i < 5; ++i) VxvDumpDecodedPicture(pic, 2);
    EXPECT_EQ(ReadFile(f.dir / "decdump.yuv").size(), 4u);
}

// At debug level 20 the audio wrapper dumps the coded input, the converted output and
// the PCM of `savebit` + 1 blocks; at other levels nothing is written.
TEST(AudioConvertDump, LevelTwentyWritesTheBlocksOfSavebit) {
    DumpFolder f;
    TDecoderParam param{};
    TDecoderState state{};
    CVxvMp3Codec codec;
    ASSERT_TRUE(codec.SetRatio(&param, &state, 0, 0, 0, 0));  // G.711 mu-law
    std::vector<u8> frame(160, 0x7F);
    u8* pcm = nullptr;
    s32 len = 0;
    ASSERT_TRUE(codec.Covert(frame.data(), 160, &pcm, &len));
    EXPECT_TRUE(Names(f.root).empty());  // level 0
    g_nDecDebugLevel = 20;
    savebit(1);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(codec.Covert(frame.data(), 160, &pcm, &len));
    g_nDecDebugLevel = 0;
    ASSERT_EQ(len, 320);
    EXPECT_EQ(ReadFile(f.dir / "encaudio.dat"), std::vector<uint8_t>(320, 0x7F));
    EXPECT_EQ(Text(f.dir / "encaudio.txt"), "160\n160\n");
    EXPECT_EQ(Text(f.dir / "encaftcover.txt"), "320\n320\n");
    EXPECT_EQ(ReadFile(f.dir / "encaftcover.dat").size(), 640u);
    EXPECT_EQ(ReadFile(f.dir / "decaudio.dat").size(), 640u);
    setmix(7);
    EXPECT_EQ(VxvMixValue(), 7);
}

}  // namespace
