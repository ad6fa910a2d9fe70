// The MP4 writer's boxes checked against layouts written by hand.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "media/record/file_facade.h"
#include "media/record/mp4_file_reader.h"
#include "media/record/mp4_file_writer.h"
#include "media/record/mp4_side_file.h"
#include "media/record/mp4_track.h"
#include "media/record/record_debug.h"
#include "media/record/tests/mp4_box_finder.h"
#include "media/record/tests/record_test_util.h"
#include "media/record/tests/screen_capture.h"

using namespace rectest;

namespace {

// A small H.264 access unit: SPS, PPS and an IDR slice (4-byte, 4-byte and 3-byte start codes).
const std::vector<u8> kSps = {0x67, 0x64, 0x00, 0x0D, 0xAC, 0xB2};
const std::vector<u8> kPps = {0x68, 0xEB, 0xC3, 0xCB};
// The result is 25 bytes: start codes at 0, 10 and 18, with the SPS at 4, the PPS at 14 and the
// slice at 21. Tests below use offset 18, so changing a unit's length moves their expected bytes
// too.
std::vector<u8> KeyFrame() {
    std::vector<u8> f = {0, 0, 0, 1};
    f.insert(f.end(), kSps.begin(), kSps.end());
    f.insert(f.end(), {0, 0, 0, 1});
    f.insert(f.end(), kPps.begin(), kPps.end());
    f.insert(f.end(), {0, 0, 1, 0x65, 0x88, 0x84, 0x00});
    return f;
}
// Seven bytes holding one non-IDR slice (0x41 has unit type 1). The tests pass it with the key
// flag off, except where the decode order test flags its first sample.
const std::vector<u8> kInterFrame = {0, 0, 0, 1, 0x41, 0x9A, 0x02};

// Success of stat is the whole test, so an empty file counts as existing.
bool Exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// Gives the bytes after the box header up to the box's end. A box that was not found gives an
// empty vector, so a comparison with the expected bytes fails instead of the code indexing from a
// meaningless offset.
std::vector<u8> Payload(const std::vector<u8>& b, const TBox& box) {
    if (!box.found) return {};
    return std::vector<u8>(b.begin() + static_cast<long>(box.Payload()),
                           b.begin() + static_cast<long>(box.offset + box.size));
}

// Writes one interleaved video and audio recording and then checks the finished file from front to
// back: the 24-byte ftyp, the mdat, then the moov that ends the file. The two refused writes in
// the middle must leave no trace, since the tables below still count exactly 30 samples for each
// track.
TEST(Mp4Writer, FileLayoutSampleTablesAndConfiguration) {
    CTempDir dir;
    const std::string path = dir.File("rec.mp4");
    CVxmMp4FileWriter w;
    // The third argument is the creation time, found again in the mvhd below.
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 1234), 0);
    // Both side files exist as soon as Open returns, before a stream is added. Their names are the
    // recording's name with the extension replaced.
    EXPECT_TRUE(Exists(dir.File("rec.dat")));
    EXPECT_TRUE(Exists(dir.File("rec.bak")));
    TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
    TStreamProperty a = AudioStream(2, 7, 8000, 1);
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_EQ(w.AddStream(&a), 0);
    const std::vector<u8> key = KeyFrame();
    const std::vector<u8> audio(160, 0xFF);
    // Key frames fall at i = 0, 10 and 20, which are samples 1, 11 and 21 in the file because
    // sample numbers start at 1. Both streams get the same times, so each video sample is followed
    // by its audio sample.
    for (u32 i = 0; i < 30; ++i) {
        const std::vector<u8>& f = i % 10 == 0 ? key : kInterFrame;
        ASSERT_EQ(w.WriteSample(1, f.data(), static_cast<u32>(f.size()), i % 10 == 0, i * 40, 40, nullptr), 0);
        ASSERT_EQ(w.WriteSample(2, audio.data(), 160, false, i * 40, 40, nullptr), 0);
    }
    u8 one = 0;
    // A length of zero is refused as a bad parameter even though the pointer is valid. Stream
    // number 9 was never added and gives a different code, 4.
    EXPECT_EQ(w.WriteSample(1, &one, 0, false, 0, 40, nullptr), ASF_ERR_PARAM);
    EXPECT_EQ(w.WriteSample(9, &one, 1, false, 0, 40, nullptr), 4);
    ASSERT_EQ(w.EndWriting(), 0);
    ASSERT_EQ(w.Close(), 0);
    // The side files serve a recording in progress, so a finished one must leave neither behind.
    EXPECT_FALSE(Exists(dir.File("rec.dat")));
    EXPECT_FALSE(Exists(dir.File("rec.bak")));

    const std::vector<u8> b = ReadBytes(path);
    EXPECT_EQ(std::vector<u8>(b.begin(), b.begin() + 24),
              (std::vector<u8>{0, 0, 0, 24, 'f', 't', 'y', 'p', 'm', 'p', '4', '2',
                               0, 0, 0, 0,  'm', 'p', '4', '2', 'i', 's', 'o', 'm'}));
    const TBox mdat = FindBox(b, "mdat");
    ASSERT_TRUE(mdat.found);
    EXPECT_EQ(mdat.offset, 24u);
    const TBox moov = FindBox(b, "moov");
    ASSERT_TRUE(moov.found);
    // No gap or extra box is allowed between the two: the moov starts where the mdat ends, and the
    // next check has it end exactly at the end of the file.
    EXPECT_EQ(moov.offset, 24 + mdat.size);
    EXPECT_EQ(moov.offset + moov.size, b.size());
    const std::string ending = "a=isma-compliance:2,2.0,2\r\n";
    // The text is 27 characters long and is followed by one zero byte, so it spans from 28 bytes
    // before the end to 1 byte before it. It is thus the last thing in the moov, and so in the
    // file.
    EXPECT_EQ(std::string(b.end() - 28, b.end() - 1), ending);
    EXPECT_EQ(b.back(), 0);

    // The first sample: three units with 4-byte lengths.
    std::vector<u8> first = {0, 0, 0, 6};
    // The sample data starts at 32, which is the 24 bytes of ftyp and the 8-byte mdat header.
    // Start codes are replaced by big-endian unit lengths, so the slice's 3-byte start code grows
    // to 4 bytes and the 25-byte input is stored as 26 bytes.
    first.insert(first.end(), kSps.begin(), kSps.end());
    first.insert(first.end(), {0, 0, 0, 4});
    first.insert(first.end(), kPps.begin(), kPps.end());
    first.insert(first.end(), {0, 0, 0, 4, 0x65, 0x88, 0x84, 0x00});
    EXPECT_EQ(std::vector<u8>(b.begin() + 32, b.begin() + 32 + static_cast<long>(first.size())), first);

    const TBox mvhd = FindBox(b, "moov/mvhd");
    // These offsets hold for a version 0 mvhd with 32-bit times: 4 bytes of version and flags,
    // creation time at 4, modification time at 8, time scale at 12. A version 1 box has 64-bit
    // times and would shift them.
    EXPECT_EQ(LoadBe32(&b[mvhd.Payload() + 4]), 1234u);    // creation time
    EXPECT_EQ(LoadBe32(&b[mvhd.Payload() + 12]), 90000u);  // time scale
    // Two tracks were added with IDs 1 and 2, so the next free one is 3.
    EXPECT_EQ(LoadBe32(&b[mvhd.Payload() + 96]), 3u);      // next track ID
    EXPECT_EQ(Payload(b, FindBox(b, "moov/iods")),
              (std::vector<u8>{0, 0, 0, 0, 0x10, 0x80, 0x80, 0x80, 0x07, 0x00, 0x4F, 0xFF, 0xFF, 0xFF, 0x15, 0xFF}));
    // Video: 30 samples at 40 ms: (29, 3600) and the last one's 1 ms (90 ticks); keys 1, 11, 21.
    EXPECT_EQ(Payload(b, FindBox(b, "moov/trak/mdia/minf/stbl/stts")),
              (std::vector<u8>{0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 29, 0, 0, 0x0E, 0x10, 0, 0, 0, 1, 0, 0, 0, 90}));
    // The table lists one-based sample numbers, not times or zero-based indexes.
    EXPECT_EQ(Payload(b, FindBox(b, "moov/trak/mdia/minf/stbl/stss")),
              (std::vector<u8>{0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 11, 0, 0, 0, 21}));
    // Presentation order equals decode order here, so no composition offsets are stored. The
    // decode order test below covers the other case.
    EXPECT_FALSE(FindBox(b, "moov/trak/mdia/minf/stbl/ctts").found);
    // The three bytes after the leading 1 repeat bytes 1 to 3 of the SPS. The low two bits of 0xFF
    // give a length size of 3 + 1 = 4 bytes, matching the lengths in the mdat, and the low five
    // bits of 0xE1 give one SPS, here of 6 bytes. Then come one PPS and its length of 4.
    std::vector<u8> avcC = {1, 0x64, 0x00, 0x0D, 0xFF, 0xE1, 0, 6};
    avcC.insert(avcC.end(), kSps.begin(), kSps.end());
    avcC.insert(avcC.end(), {1, 0, 4});
    avcC.insert(avcC.end(), kPps.begin(), kPps.end());
    EXPECT_EQ(Payload(b, FindBox(b, "moov/trak/mdia/minf/stbl/stsd/avc1/avcC")), avcC);
    // Audio: u-law with compression ID 0xFFFE, no esds, one sample size, no stss.
    const TBox ulaw = FindBox(b, "moov/trak#1/mdia/minf/stbl/stsd/ulaw");
    // This has to be fatal, because the lines after it index the file from the entry's offset.
    ASSERT_TRUE(ulaw.found);
    EXPECT_EQ(b[ulaw.Payload() + 20], 0xFF);
    EXPECT_EQ(b[ulaw.Payload() + 21], 0xFE);
    // The sample rate is a 16.16 fixed-point number, so the whole hertz sit in the upper 16 bits.
    EXPECT_EQ(LoadBe32(&b[ulaw.Payload() + 24]), 8000u << 16);
    // Since all 30 samples have 160 bytes, the size is stored once with the count and the box ends
    // there, without a size per sample.
    EXPECT_EQ(Payload(b, FindBox(b, "moov/trak#1/mdia/minf/stbl/stsz")),
              (std::vector<u8>{0, 0, 0, 0, 0, 0, 0, 160, 0, 0, 0, 30}));
    EXPECT_FALSE(FindBox(b, "moov/trak#1/mdia/minf/stbl/stss").found);
    // The audio track counts time in its sample rate, while the video track counts in 90000ths of
    // a second.
    EXPECT_EQ(LoadBe32(&b[FindBox(b, "moov/trak#1/mdia/mdhd").Payload() + 12]), 8000u);
}

// Frames a reader gets from the file.
size_t FramesIn(const std::string& path) {
    CVxmMp4FileReader r;
    // A file that cannot be opened or started counts as 0 frames, so the caller's comparison fails
    // with a plain number.
    if (r.Open(path.c_str(), nullptr, 0, nullptr) != 0 || r.Start(0, false, false) != 0) return 0;
    size_t n = 0;
    u32 state = 0;
    TStreamDataPayload* frame = nullptr;
    u16 rc = 0;
    // The frame that arrives with ASF_ERR_NO_VALUE is counted and then ends the loop. Other codes
    // end it uncounted. The limit of 100000 keeps a reader that never reports the end from hanging
    // the test.
    do {
        rc = r.GetNextFrame(&state, &frame);
        if (rc == 0 || rc == ASF_ERR_NO_VALUE) ++n;  // the last frame comes with the end
    } while (rc == 0 && n < 100000);
    return n;
}

// A second buffer size once samples are written, then Open of a second file on the same
// writer: the first file is finished with its moov, and both files read back whole.
TEST(Mp4Writer, OpenOnAnOpenWriterFinishesTheFirstFile) {
    CTempDir dir;
    const std::string first = dir.File("first.mp4"), second = dir.File("second.mp4");
    CVxmMp4FileWriter w;
    TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
    const std::vector<u8> key = KeyFrame();
    // The ASSERT macros return from the function they stand in, here the lambda, so a failure
    // inside would not stop the test by itself. The callers wrap each call in
    // ASSERT_NO_FATAL_FAILURE for that reason. Times start again at 0 on each call, because each
    // call fills a new file.
    auto write = [&](u32 frames) {
        for (u32 i = 0; i < frames; ++i) {
            const std::vector<u8>& f = i % 10 == 0 ? key : kInterFrame;
            ASSERT_EQ(w.WriteSample(1, f.data(), static_cast<u32>(f.size()), i % 10 == 0, i * 40, 40, nullptr), 0);
            // The size changes after six samples are written, when data may already be waiting in
            // the old buffer. The frame counts at the end show whether any sample was lost by the
            // change.
            if (i == 5) {
                EXPECT_EQ(w.SetMp4BufferSize(8192), 0);
            }
        }
    };
    ASSERT_EQ(w.Open(first.c_str(), nullptr, 0), 0);
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_EQ(w.SetMp4BufferSize(4096), 0);
    ASSERT_NO_FATAL_FAILURE(write(20));
    // There is no EndWriting or Close before this call. Open itself has to finish the first file,
    // which the removed side file and the 20 readable frames then show.
    ASSERT_EQ(w.Open(second.c_str(), nullptr, 0), 0);
    EXPECT_FALSE(Exists(dir.File("first.dat")));
    EXPECT_EQ(FramesIn(first), 20u);
    // The second file needs its stream added before it takes samples, even though the writer
    // object is the same.
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_NO_FATAL_FAILURE(write(12));
    ASSERT_EQ(w.EndWriting(), 0);
    w.Close();
    EXPECT_EQ(FramesIn(second), 12u);
}

// WriteSample gets one time for each sample, the presentation time, in decode order. The writer
// has to derive evenly spaced decode times from them and store the differences as composition
// offsets.
TEST(Mp4Writer, DecodeOrderTimesGetCompositionOffsets) {
    CTempDir dir;
    const std::string path = dir.File("b.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('H', '2', '6', '4'));
    ASSERT_EQ(w.AddStream(&v), 0);
    // Presentation times in decode order of I P B B: 0 120 40 80 240 160 200 ...
    const u32 times[] = {0, 120, 40, 80, 240, 160, 200, 360, 280, 320, 480, 400, 440};
    // The key flag comes from the caller: the first sample is marked as key although its bytes are
    // an ordinary inter slice.
    for (u32 t : times) ASSERT_EQ(w.WriteSample(1, kInterFrame.data(), 7, t == 0, t, 40, nullptr), 0);
    ASSERT_EQ(w.EndWriting(), 0);
    w.Close();
    const std::vector<u8> b = ReadBytes(path);
    // Every decode delta is the 40 ms gap; the offsets are presentation less decode time.
    EXPECT_EQ(Payload(b, FindBox(b, "moov/trak/mdia/minf/stbl/stts")),
              (std::vector<u8>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 13, 0, 0, 0x0E, 0x10}));
    // After 8 bytes of version, flags and entry count come entries of 8 bytes: a run length and an
    // offset that holds for that many samples.
    const std::vector<u8> ctts = Payload(b, FindBox(b, "moov/trak/mdia/minf/stbl/ctts"));
    ASSERT_GE(ctts.size(), 8u);
    std::vector<long long> offsets;
    // The runs are unrolled to one offset for each sample. The cast to a signed 32-bit value is
    // needed because a B frame's offset can be below zero.
    for (size_t pos = 8; pos + 8 <= ctts.size(); pos += 8)
        for (u32 n = 0; n < LoadBe32(&ctts[pos]); ++n) offsets.push_back(static_cast<s32>(LoadBe32(&ctts[pos + 4])));
    ASSERT_EQ(offsets.size(), 13u);
    // For i = 1 the time is 120 ms, so the offset is 10800 - 3600 = 7200 ticks. For i = 2 it is 40
    // ms, so 3600 - 7200 = -3600.
    for (size_t i = 0; i < 13; ++i)
        EXPECT_EQ(offsets[i], static_cast<long long>(times[i]) * 90 - static_cast<long long>(i) * 3600) << i;
    EXPECT_EQ(ctts[0], 1);  // negative offsets: the signed form
}

TEST(Mp4Writer, FixedSizeBlocks) {
    CTempDir dir;
    const std::string path = dir.File("blocks.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
    ASSERT_EQ(w.AddStream(&v), 0);
    // The requested 1000000 bytes are not used as given: the checks below find blocks of 0x300000
    // (3145728) bytes.
    ASSERT_EQ(w.SetMp4MdatSize(1000000), 0);
    // The first five bytes make the buffer a single IDR unit behind a 4-byte start code. The 0x11
    // filling contains no further start code, so the unit runs to the end and its stored size
    // stays 1000000 bytes.
    std::vector<u8> big(1000000, 0x11);
    big[0] = big[1] = big[2] = 0;
    big[3] = 1;
    big[4] = 0x65;
    // Together the four samples need 4000000 bytes, more than one block of 3145728 and less than
    // two, so exactly two blocks are expected.
    for (u32 i = 0; i < 4; ++i)
        ASSERT_EQ(w.WriteSample(1, big.data(), static_cast<u32>(big.size()), true, i * 40, 40, nullptr), 0);
    // This sample is as large as a whole block, so it cannot fit beside the block's 8-byte header.
    // It is refused for its size, and the recording can still be finished afterwards.
    std::vector<u8> huge(0x300000, 0x11);
    EXPECT_EQ(w.WriteSample(1, huge.data(), static_cast<u32>(huge.size()), true, 200, 40, nullptr), ASF_ERR_NO_SPACE);
    ASSERT_EQ(w.EndWriting(), 0);
    w.Close();
    const std::vector<u8> b = ReadBytes(path);
    // Two samples of a block's worth each: blocks at 24 and 24 + 0x300000, moov after the second.
    EXPECT_EQ(LoadBe32(&b[24]), 0x300000u);
    EXPECT_EQ(std::string(b.begin() + 28, b.begin() + 32), "mdat");
    // The second block keeps its full size although the samples do not fill it, which puts the
    // moov at 24 + 2 * 0x300000.
    EXPECT_EQ(LoadBe32(&b[24 + 0x300000]), 0x300000u);
    EXPECT_EQ(std::string(b.begin() + 24 + 0x300000 + 4, b.begin() + 24 + 0x300000 + 8), "mdat");
    EXPECT_EQ(std::string(b.begin() + 24 + 2 * 0x300000 + 4, b.begin() + 24 + 2 * 0x300000 + 8), "moov");
}

// The sample tables' block size is one value for all writers, at least 4096 bytes; a file
// whose tables fill several blocks reads back whole.
TEST(Mp4Writer, IndexBufferSizeSetsTheTablesBlockSize) {
    CTempDir dir;
    VXMFILEWRITER w = nullptr;
    const std::string path = dir.File("blocks.mp4");
    ASSERT_EQ(File_Open(path.c_str(), nullptr, &w), 0);
    // A request below the minimum succeeds and is raised to 4096 instead of being refused.
    EXPECT_EQ(File_SetIndexBufSize(w, 100), 0);
    EXPECT_EQ(Mp4IndexBlockBytes(), 4096u);
    EXPECT_EQ(File_SetIndexBufSize(w, 8192), 0);
    EXPECT_EQ(Mp4IndexBlockBytes(), 8192u);
    // The value goes back to 4096 for two reasons: the sample count below is worked out for that
    // block size, and the setting is shared, so it would stay in force for writers opened later.
    EXPECT_EQ(File_SetIndexBufSize(w, 4096), 0);
    TStreamProperty v = VideoStream(1, FourCC('M', 'J', 'P', 'G'));
    ASSERT_EQ(File_AddStream(&v, w), 0);
    const u32 kSamples = 2500;  // 1024 four-byte entries a block: three blocks
    std::vector<u8> data(64, 0xFF);
    // Sizes run from 20 to 59 bytes and stay within the 64-byte buffer. Because they differ, the
    // size table needs an entry for each sample: 1024 + 1024 + 452 entries over three blocks.
    // Reading sizes and times back would show an entry lost or repeated where blocks join.
    for (u32 i = 0; i < kSamples; ++i) {
        data[5] = u8(i);
        ASSERT_EQ(File_WriteSample(1, data.data(), 20 + i % 40, i % 50 == 0, i * 40, 40, nullptr, w), 0);
    }
    ASSERT_EQ(File_EndWriting(w), 0);
    ASSERT_EQ(File_Close(w), 0);
    CVxmMp4FileReader r;
    ASSERT_EQ(r.Open(path.c_str(), nullptr, 0, nullptr), 0);
    ASSERT_EQ(r.Start(0, false, false), 0);
    u32 state = 0, n = 0;
    TStreamDataPayload* f = nullptr;
    for (u16 rc = 0; n < kSamples && (rc == 0 || rc == ASF_ERR_NO_VALUE);) {
        rc = r.GetNextFrame(&state, &f);  // the last frame comes with "no value" and the end
        // Leaving before f is used matters, because after an error it may not point to a frame.
        if (rc != 0 && rc != ASF_ERR_NO_VALUE) break;
        EXPECT_EQ(u32(f->dwTimeStamp), n * 40) << n;
        EXPECT_EQ(u32(f->dwFrameSize), 20 + n % 40) << n;
        ++n;
        // The last frame has been checked and counted by now, so its end code can stop the loop.
        if (rc) break;
    }
    EXPECT_EQ(n, kSamples);
    r.Close();
}

// Repairs a recording that was cut off before its moov was written, then checks that the same
// repair refuses to act when there is no complete copy to take.
TEST(Mp4Writer, FixFileAppendsTheBetterCopy) {
    CTempDir dir;
    const std::string path = dir.File("cut.mp4");
    {
        CVxmMp4FileWriter w;
        ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
        ASSERT_EQ(w.AddStream(&v), 0);
        // A copy of the moov is written at every tenth sample, in turn to the two side files.
        ASSERT_EQ(w.SetMoovFreq(10), 0);
        const std::vector<u8> key = KeyFrame();
        for (u32 i = 0; i < 25; ++i)
            ASSERT_EQ(w.WriteSample(1, key.data(), static_cast<u32>(key.size()), true, i * 40, 40, nullptr), 0);
        // Copies were written at samples 1 (.bak), 10 (.dat) and 20 (.bak); the cut-off
        // recording keeps its side files.
        const std::vector<u8> before = ReadBytes(path);
        // The three files are copied while the writer is still open, because a finished recording
        // loses its side files. The copies share the base name "keep", which lets the repair find
        // the .bak file although it is given the .dat path alone.
        WriteBytes(dir.File("keep.mp4"), before);
        WriteBytes(dir.File("keep.dat"), ReadBytes(dir.File("cut.dat")));
        WriteBytes(dir.File("keep.bak"), ReadBytes(dir.File("cut.bak")));
    }
    const std::string cut = dir.File("keep.mp4");
    // Taken before the repair, as this is the length that the mdat size and the moov position are
    // measured against.
    const size_t cutSize = ReadBytes(cut).size();
    VXMFILEWRITER fixer = nullptr;
    ASSERT_EQ(File_Create_FixFile(&fixer), 0);
    ASSERT_EQ(File_FixFile(fixer, cut.c_str(), dir.File("keep.dat").c_str()), 0);
    ASSERT_EQ(File_Release_FixFile(fixer), 0);
    // A successful repair removes both side files, which is why the second attempt below finds
    // nothing to use.
    EXPECT_FALSE(Exists(dir.File("keep.dat")));
    EXPECT_FALSE(Exists(dir.File("keep.bak")));
    const std::vector<u8> b = ReadBytes(cut);
    EXPECT_EQ(LoadBe32(&b[24]), cutSize - 24);  // the unfinished mdat reaches to the old end
    const TBox moov = FindBox(b, "moov");
    ASSERT_TRUE(moov.found);
    // The moov is appended at the old end of the file, so the recorded samples do not move and the
    // chunk offsets in the copy stay right.
    EXPECT_EQ(moov.offset, cutSize);
    // The count of 20 shows that the .bak copy from sample 20 was taken and not the .dat copy from
    // sample 10. Samples 21 to 25 came after the last copy, so the repaired file has no table
    // entries for them.
    EXPECT_EQ(LoadBe32(&b[FindBox(b, "moov/trak/mdia/minf/stbl/stsz").Payload() + 8]), 20u);

    // Without usable copies: 4, and a finished recording stays as it was.
    VXMFILEWRITER again = nullptr;
    ASSERT_EQ(File_Create_FixFile(&again), 0);
    EXPECT_EQ(File_FixFile(again, cut.c_str(), dir.File("keep.dat").c_str()), 4);
    EXPECT_EQ(ReadBytes(cut), b);
    // A copy cut off while being written is not taken.
    ASSERT_GT(moov.size, 10u);
    // The last 10 bytes are dropped while the size at the front stays as it was, so the box claims
    // more bytes than the side file holds. The check above keeps the end of the range from falling
    // before its start.
    const std::vector<u8> broken(b.begin() + static_cast<long>(moov.offset), b.end() - 10);
    WriteBytes(dir.File("keep.dat"), broken);
    EXPECT_EQ(File_FixFile(again, cut.c_str(), dir.File("keep.dat").c_str()), 4);
    File_Release_FixFile(again);
}

// A repair tool's refusals: each names its cause and gives its own code, and a copy asked of a
// writer with no recording says that none is open.
TEST(Mp4Writer, FixFileAndUpdateIndexRefuseWhatTheyCannotUse) {
    // Catches the printed messages so that the refusals can be told apart: both files in the table
    // give the same code 9 and differ in what is said.
    CScreen screen;
    CTempDir dir;
    WriteBytes(dir.File("short.mp4"), std::vector<u8>(10, 0));
    struct TCase {
        std::string file;
        u16 result;
        // A piece of the expected message, looked for within everything printed since the last
        // Clear.
        const char* said;
    };
    const TCase cases[] = {
        {dir.File("absent.mp4"), 9, "-FixFile(), Open("},
        {dir.File("short.mp4"), 9, "-FixFile(), GetFileSize() Error!\n"},
    };
    VXMFILEWRITER fixer = nullptr;
    ASSERT_EQ(File_Create_FixFile(&fixer), 0);
    for (const TCase& c : cases) {
        // Without this, a message from the case before could satisfy the check.
        screen.Clear();
        EXPECT_EQ(File_FixFile(fixer, c.file.c_str(), dir.File("absent.dat").c_str()), c.result) << c.file;
        EXPECT_TRUE(screen.Has(c.said)) << c.file;
    }
    EXPECT_EQ(File_FixFile(fixer, nullptr, dir.File("absent.dat").c_str()), 11);  // the facade's own check
    screen.Clear();
    // The fixer was created but never had a recording opened, so there is no index to write out.
    EXPECT_EQ(File_UpdateIndex(fixer), 3);
    EXPECT_TRUE(screen.Has("[mp4lib] hi boy! file has not opened\n"));
    EXPECT_EQ(File_Release_FixFile(fixer), 0);
}

}  // namespace

namespace {

// A track whose description lacks a box, or has one of a form the reader does not take, is
// refused with 2 and a message that names the box.
TEST(Mp4Reader, ATrackWithAMissingOrWrongBoxIsNamedAndRefused) {
    // Each case damages one byte of a good file, so a refusal can come from that box alone.
    CScreen screen;
    CTempDir dir;
    const std::string good = dir.File("good.mp4");
    {
        CVxmMp4FileWriter w;
        ASSERT_EQ(w.Open(good.c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
        ASSERT_EQ(w.AddStream(&v), 0);
        const std::vector<u8> key = KeyFrame();
        // The first of the three samples alone is a key frame. The stss row below needs a key
        // frame table in the file.
        for (u32 i = 0; i < 3; ++i)
            ASSERT_EQ(w.WriteSample(1, key.data(), static_cast<u32>(key.size()), i == 0, i * 40, 40, nullptr), 0);
        // The scope ends right after this, so the writer is gone before the file is read.
        ASSERT_EQ(w.EndWriting(), 0);
    }
    const std::vector<u8> bytes = ReadBytes(good);
    struct TCase {
        const char* box;
        size_t at;  // the byte changed, from the box's start: 4 renames it, 8 sets its version
        const char* said;
    };
    const TCase cases[] = {
        {"moov/trak/tkhd", 4, "[mp4lib] CReaderTrack inx 0 no tkhd atom!!\n"},
        {"moov/trak/mdia/mdhd", 4, "[mp4lib] can not find mdhd atom!!!\n"},
        {"moov/trak/mdia/minf", 4, "[mp4lib] can not find minf atom!!!\n"},
        {"moov/trak/mdia/minf/stbl/stsz", 4, "[mp4lib] can not find stsz atom!!!\n"},
        {"moov/trak/mdia/minf/stbl/stsz", 8, "[mp4lib] stsz first byte must be 0!!!\n"},
        {"moov/trak/mdia/minf/stbl/stsc", 4, "[mp4lib] can not find stsc atom!!!\n"},
        {"moov/trak/mdia/minf/stbl/stco", 4, "[mp4lib] can not find stco and c064 atom!!!\n"},
        {"moov/trak/mdia/minf/stbl/stts", 4, "[mp4lib] can not find stts atom!!!\n"},
        {"moov/trak/mdia/minf/stbl/stss", 8, "[mp4lib] stss version must be 0!!!\n"},
        {"moov/trak/mdia/minf/stbl/stsd", 4, "[mp4lib] can not find stsd or parse error"},
    };
    for (const TCase& c : cases) {
        // The box is looked up in the undamaged bytes. Each case then starts from a fresh copy, so
        // damage does not add up from one case to the next.
        const TBox box = FindBox(bytes, c.box);
        ASSERT_TRUE(box.found) << c.box;
        std::vector<u8> b = bytes;
        // Offset 4 is the first letter of the box type, so "tkhd" becomes "xkhd" and is no longer
        // found. Offset 8 is the version byte after the size and type. Neither change alters a
        // length, so the boxes around it still parse.
        b[box.offset + c.at] = c.at == 4 ? 'x' : 1;
        const std::string path = dir.File("broken.mp4");
        WriteBytes(path, b);
        screen.Clear();
        VXMFILEREADER r = nullptr;
        // Creating the reader succeeds even for a broken file. The refusal comes from the open
        // that follows, and the reader must still be released after it.
        ASSERT_EQ(File_Create_Read(path.c_str(), &r), 0);
        EXPECT_EQ(File_Open_Read(path.c_str(), nullptr, 0, nullptr, r), 2) << c.box << " " << c.at;
        EXPECT_TRUE(screen.Has(c.said)) << c.box << " " << c.at;
        File_Release_Read(r);
    }
}

// With the layer's debug switch on, the MP4 writer and reader tell what they add and open.
TEST(Mp4Reader, TheDebugSwitchTellsWhatIsAddedAndOpened) {
    CScreen screen;
    CTempDir dir;
    const std::string path = dir.File("told.mp4");
    // Switched on before the writer is opened and off once the reader is open, so the messages of
    // both are caught while other tests stay quiet.
    vxmfiledebugon();
    VXMFILEWRITER w = nullptr;
    ASSERT_EQ(VxmFile_Open(path.c_str(), 0, 0, &w), 0);
    TStreamProperty v = VideoStream(1, FourCC('M', 'J', 'P', 'G'));
    ASSERT_EQ(File_AddStream(&v, w), 0);
    std::vector<u8> data(300, 0xFF);
    for (u32 i = 0; i < 25; ++i) ASSERT_EQ(File_WriteSample(1, data.data(), 300, true, i * 40, 40, nullptr, w), 0);
    ASSERT_EQ(File_EndWriting(w), 0);
    ASSERT_EQ(File_Close(w), 0);
    VXMFILEREADER r = nullptr;
    ASSERT_EQ(File_Create_Read(path.c_str(), &r), 0);
    ASSERT_EQ(File_Open_Read(path.c_str(), nullptr, 0, nullptr, r), 0);
    vxmfiledebugoff();
    const std::string size = std::to_string(ReadBytes(path).size());
    // The largest frame is reported as 300 because each sample has that size. The file time is
    // matched without its value, which differs from run to run.
    for (const std::string& said :
         {std::string("[mp4lib]addstream: StreamType : 1\n"), "[mp4lib]fopen file " + path + " !\n",
          std::string("[mp4lib] create new track trackid 0\n"), std::string("[mp4lib] CReaderTrack maxframe 300\n"),
          std::string("[mp4lib]Open(), FileTime:"), "[mp4lib]Open(), Filelength: " + size + " bytes\n",
          std::string("[mp4lib]Open(), nTracks:1\n")})
        EXPECT_TRUE(screen.Has(said)) << said;
    File_Release_Read(r);
}

// Writes video at 0, 40, 80 ms and audio at 10, 50, 90 ms, then reads through the File_ functions.
// Frames therefore alternate: even indexes are video and odd ones audio, and index 50 is video
// sample 25, the key frame at 1000 ms.
TEST(Mp4Reader, ReadsTheWritersFilesBack) {
    CTempDir dir;
    const std::string path = dir.File("back.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
    TStreamProperty a = AudioStream(2, 0xA106, 8000, 1);
    u8 aacConfig[2] = {0x15, 0x88};
    a.tAudio.wCodecSpecificDataSize = 2;
    a.tAudio.pbyCodecSpecificData = aacConfig;
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_EQ(w.AddStream(&a), 0);
    const std::vector<u8> key = KeyFrame();
    const std::vector<u8> audio(100, 0x21);
    for (u32 i = 0; i < 50; ++i) {
        const std::vector<u8>& f = i % 25 == 0 ? key : kInterFrame;
        ASSERT_EQ(w.WriteSample(1, f.data(), static_cast<u32>(f.size()), i % 25 == 0, i * 40, 40, nullptr), 0);
        ASSERT_EQ(w.WriteSample(2, audio.data(), 100, false, i * 40 + 10, 40, nullptr), 0);
    }
    ASSERT_EQ(w.EndWriting(), 0);
    w.Close();

    VXMFILEREADER r = nullptr;
    ASSERT_EQ(File_Create_Read(path.c_str(), &r), 0);
    ASSERT_EQ(File_Open_Read(path.c_str(), nullptr, 0, nullptr, r), 0);
    u16 total = 0;
    ASSERT_EQ(File_GetStreamTotal(&total, r), 0);
    ASSERT_EQ(total, 2);
    TStreamProperty p{};
    // The structure goes in with the stream type already set: 1 for video here, 0 for audio below.
    p.wStreamType = 1;
    ASSERT_EQ(File_GetStreamPropertyByIndex(0, &p, r), 0);
    EXPECT_EQ(p.tVideo.dwCompressionID, FourCC('V', 'X', 'H', '4'));
    EXPECT_EQ(p.tVideo.dwImageWidth, 320u);
    EXPECT_EQ(p.byStreamNumber, 2);  // the system numbers video 2 and audio 1
    // The caller supplies the memory for the codec configuration. Eight bytes are enough for the
    // two that the audio stream was written with.
    u8 config[8] = {};
    TStreamProperty q{};
    q.wStreamType = 0;
    q.tAudio.pbyCodecSpecificData = config;
    ASSERT_EQ(File_GetStreamPropertyByIndex(1, &q, r), 0);
    EXPECT_EQ(q.tAudio.wCodecID_FormatTag, 0xA106);
    EXPECT_EQ(q.tAudio.wCodecSpecificDataSize, 2);
    EXPECT_EQ(config[0], 0x15);
    EXPECT_EQ(q.tAudio.dwSamplesPerSecond, 8000u);

    ASSERT_EQ(File_Start(0, r, false, false), 0);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    std::vector<TStreamDataPayload> frames;
    std::vector<std::vector<u8>> data;
    u16 rc;
    do {
        rc = File_GetNextFrame(&state, &f, r);
        // This stops the test before f is read after an error. The frame and its bytes are copied
        // out at once, so the checks after the loop do not depend on what f points to after
        // another call.
        ASSERT_TRUE(rc == 0 || rc == ASF_ERR_NO_VALUE) << rc;
        frames.push_back(*f);
        const u8* bytes = f->pbyData;
        data.emplace_back(bytes, bytes + f->dwFrameSize);
    } while (rc == 0);
    EXPECT_EQ(state, VXMFILE_STATE_END);
    // The last frame itself came with ASF_ERR_NO_VALUE. Asking again after it gives a separate end
    // code.
    EXPECT_EQ(File_GetNextFrame(&state, &f, r), ASF_ERR_FILE_END);
    ASSERT_EQ(frames.size(), 100u);
    // The EXPECT macros take their operands by reference, and the unary plus hands them a
    // temporary value instead of the structure's member.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_LE(+frames[i - 1].dwTimeStamp, +frames[i].dwTimeStamp) << i;
    // The first key frame is the sample's own units with 4-byte start codes, nothing added.
    std::vector<u8> expected = key;
    expected.insert(expected.begin() + 18, 0);  // the 3-byte start code of the slice becomes 4 bytes
    EXPECT_EQ(data[0], expected);
    EXPECT_EQ(+frames[0].dwKeyFrame, 1u);
    EXPECT_EQ(+frames[1].byStreamNumber, 1);
    EXPECT_EQ(+frames[1].dwTimeStamp, 10u);
    EXPECT_EQ(data[1], audio);
    EXPECT_EQ(data[50], expected);  // the second key frame, no parameter sets added either
    // Starting at 1.5 s with the key flag begins at the key frame of 1 s.
    ASSERT_EQ(File_Start(1500, r, false, true), 0);
    ASSERT_EQ(File_GetNextFrame(&state, &f, r), 0);
    EXPECT_EQ(+f->dwTimeStamp, 1000u);
    EXPECT_EQ(+f->dwKeyFrame, 1u);
    // Seek information: the video track's key frame, then audio at or before that time.
    TStreamSeekInfo info{};
    ASSERT_EQ(File_GetStreamSeekInfo(1500, &info, r), 0);
    ASSERT_EQ(info.wTrackCount, 2);
    EXPECT_EQ(+info.pEntries[0].wIsVideo, 1);
    // The track ID is 1 although the stream number reported for the same track above is 2. The two
    // numberings must not be mixed up.
    EXPECT_EQ(+info.pEntries[0].byTrackId, 1);
    EXPECT_EQ(+info.pEntries[0].qwTimeMs, 1000u);
    EXPECT_EQ(+info.pEntries[1].wIsVideo, 0);
    // Audio times are 10 + 40k: k = 24 gives 970 and k = 25 gives 1010, which is already past the
    // video key frame at 1000.
    EXPECT_EQ(+info.pEntries[1].qwTimeMs, 970u);
    // A chosen stream (the audio track, ID 2) gives the common start time.
    ASSERT_EQ(File_ChooseStream(2, r), 0);
    ASSERT_EQ(File_Start(1500, r, false, true), 0);
    ASSERT_EQ(File_GetNextFrame(&state, &f, r), 0);
    // With audio chosen, the start no longer goes back to the video key frame. The last audio time
    // not after 1500 is 10 + 40 * 37 = 1490.
    EXPECT_EQ(+f->dwTimeStamp, 1490u);
    EXPECT_EQ(+f->byStreamNumber, 1);
    u32 last = 0;
    ASSERT_EQ(File_GetLastKeyFrameTime(&last, r), 0);
    EXPECT_EQ(last, 1000u);
    EXPECT_EQ(File_Release_Read(r), 0);
}

TEST(Mp4Reader, BadFilesGiveTheReadersError) {
    CTempDir dir;
    const std::string path = dir.File("good.mp4");
    {
        CVxmMp4FileWriter w;
        ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
        ASSERT_EQ(w.AddStream(&v), 0);
        const std::vector<u8> key = KeyFrame();
        for (u32 i = 0; i < 20; ++i)
            ASSERT_EQ(w.WriteSample(1, key.data(), static_cast<u32>(key.size()), true, i * 40, 40, nullptr), 0);
        ASSERT_EQ(w.EndWriting(), 0);
    }
    const std::vector<u8> good = ReadBytes(path);
    const TBox stsz = FindBox(good, "moov/trak/mdia/minf/stbl/stsz");
    const TBox moov = FindBox(good, "moov");
    // Overwrites bytes in a copy of the good file without changing its length, so the other boxes
    // and offsets stay where they were and the patch is the sole difference.
    auto with = [&](size_t pos, std::vector<u8> patch) {
        std::vector<u8> b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + static_cast<long>(pos));
        return b;
    };
    // The cases cover sizes that are too large, a size of 4 that is smaller than the box's own
    // 8-byte header, and a sample size of 0x10000000, which for 20 samples comes to more than 32
    // bits can hold.
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    } cases[] = {
        {"no moov", std::vector<u8>(good.begin(), good.begin() + static_cast<long>(moov.offset))},
        {"cut moov", std::vector<u8>(good.begin(), good.end() - 100)},
        {"huge moov size", with(moov.offset, {0x7F, 0xFF, 0xFF, 0xFF})},
        {"huge sample count", with(stsz.Payload() + 8, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"huge constant size", with(stsz.Payload() + 4, {0x10, 0, 0, 0})},
        {"trak reaching past the moov", with(FindBox(good, "moov/trak").offset, {0x7F, 0xFF, 0xFF, 0xFF})},
        {"trak of size 4", with(FindBox(good, "moov/trak").offset, {0, 0, 0, 4})},
        {"unknown entry", with(FindBox(good, "moov/trak/mdia/minf/stbl/stsd/avc1").offset + 4, {'t', 'x', '3', 'g'})},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("bad.mp4"), c.bytes);
        CVxmMp4FileReader r;
        EXPECT_EQ(r.Open(dir.File("bad.mp4").c_str(), nullptr, 0, nullptr), ASF_ERR_INVALID_FILE) << "case: " << c.what;
    }
    // Times whose 100 ns value passes the 64-bit range: 250 samples of 2^32 - 1 units at one
    // unit a second.
    {
        const std::string longPath = dir.File("long.mp4");
        CVxmMp4FileWriter w;
        ASSERT_EQ(w.Open(longPath.c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
        ASSERT_EQ(w.AddStream(&v), 0);
        const std::vector<u8> key = KeyFrame();
        // The last sample would start at 249 * (2^32 - 1) seconds, about 1.07 * 10^19 units of 100
        // ns, above the signed 64-bit limit of about 9.22 * 10^18. The 20 samples of the good file
        // would stay below that limit, so a longer file is written.
        for (u32 i = 0; i < 250; ++i)
            ASSERT_EQ(w.WriteSample(1, key.data(), static_cast<u32>(key.size()), true, i * 40, 40, nullptr), 0);
        ASSERT_EQ(w.EndWriting(), 0);
        std::vector<u8> far = ReadBytes(longPath);
        const TBox stts = FindBox(far, "moov/trak/mdia/minf/stbl/stts");
        // Entries start 8 bytes into the payload and hold a count followed by a duration, so the
        // duration of entry e is at 12 + 8 * e. The counts are left alone.
        for (u32 e = 0; e < LoadBe32(&far[stts.Payload() + 4]); ++e)
            StoreBe32(&far[stts.Payload() + 12 + 8 * e], 0xFFFFFFFFu);
        // A time scale of 1 makes each unit a whole second, or 10000000 units of 100 ns.
        StoreBe32(&far[FindBox(far, "moov/trak/mdia/mdhd").Payload() + 12], 1);
        WriteBytes(dir.File("bad.mp4"), far);
        CVxmMp4FileReader r;
        EXPECT_EQ(r.Open(dir.File("bad.mp4").c_str(), nullptr, 0, nullptr), ASF_ERR_INVALID_FILE);
    }
    // Chunk offsets past the end of the file give empty frames, not a crash.
    std::vector<u8> b = with(FindBox(good, "moov/trak/mdia/minf/stbl/stco").Payload() + 8, {0x7F, 0, 0, 0});
    WriteBytes(dir.File("far.mp4"), b);
    CVxmMp4FileReader r;
    // Opening succeeds because the tables are well formed. The bad chunk offset shows when the
    // frame is fetched, as a frame of size 0 with a result of 0.
    ASSERT_EQ(r.Open(dir.File("far.mp4").c_str(), nullptr, 0, nullptr), 0);
    ASSERT_EQ(r.Start(0, false, false), 0);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    ASSERT_EQ(r.GetNextFrame(&state, &f), 0);
    EXPECT_EQ(+f->dwFrameSize, 0u);
}

}  // namespace

namespace {

// A reader opens a recording that is still being written, reads part of it, and must carry on into
// samples added later without losing or repeating a frame.
TEST(Mp4Reader, ReadsARecordingWhileItGrows) {
    CTempDir dir;
    const std::string path = dir.File("growing.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('M', 'J', 'P', 'G'));
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_EQ(w.SetMoovFreq(10), 0);
    std::vector<u8> data(200, 0xAB);
    u32 t = 0;
    // The counter t is captured by reference, so the second call continues the times of the first.
    // The first byte of each frame carries its number, at most 99, which identifies the frame on
    // reading.
    auto write = [&](int n) {
        for (int i = 0; i < n; ++i, t += 40) {
            data[0] = static_cast<u8>(t / 40);
            ASSERT_EQ(w.WriteSample(1, data.data(), 200, true, t, 40, nullptr), 0);
        }
    };
    write(50);
    CVxmMp4FileReader r;
    r.SetReloadTime(5000);  // taken as 20 s: every position here is within it of the end
    ASSERT_EQ(r.Open(path.c_str(), nullptr, 0, nullptr), 0);
    ASSERT_EQ(r.Start(0, false, false), 0);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    std::vector<int> got;
    // Stops at 30 of the 50 frames, so the reader is in the middle of its first set of tables when
    // the recording grows.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(r.GetNextFrame(&state, &f), 0);
        got.push_back(f->pbyData[0]);
    }
    write(50);  // the copies now describe 100 frames
    u16 rc;
    do {
        rc = r.GetNextFrame(&state, &f);
        if (rc == 0 || rc == ASF_ERR_NO_VALUE) got.push_back(f->pbyData[0]);
    } while (rc == 0);
    // Exactly 100 frames in order means that the switch to the newer tables kept the reader's
    // position: a restart would repeat frames, and a skip would lose some.
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], i) << i;
}

}  // namespace

namespace {

TEST(Mp4SideFiles, LocksExcludeEachOtherWithinOneProcess) {
    CTempDir dir;
    const std::string side = dir.File("rec.dat");
    WriteBytes(side, std::vector<u8>(64, 0));
    // Two separate handles to one file in the same process stand for a writer and a second user of
    // the side file.
    FILE* a = fopen(side.c_str(), "r+b");
    FILE* b = fopen(side.c_str(), "r+b");
    ASSERT_TRUE(a && b);
    // The flag true asks for the writer's exclusive lock and false for a reader's lock. The
    // exclusive one keeps out both kinds.
    ASSERT_TRUE(Mp4TryLockSide(a, true));
    EXPECT_FALSE(Mp4TryLockSide(b, true));   // a second writer
    EXPECT_FALSE(Mp4TryLockSide(b, false));  // a reader
    // Closing another handle of the file keeps the writer's lock.
    fclose(fopen(side.c_str(), "rb"));
    EXPECT_FALSE(Mp4TryLockSide(b, false));
    Mp4UnlockSide(a);
    EXPECT_TRUE(Mp4TryLockSide(b, false));
    // It works the other way round too: while a reader holds its lock, a writer cannot take the
    // exclusive one.
    EXPECT_FALSE(Mp4TryLockSide(a, true));
    fclose(a);
    fclose(b);
}

// A growing recording with copies at samples 1 (.bak), 10 (.dat), 20 (.bak) and 30 (.dat):
// the reader takes the larger copy only when it is complete and not being written.
TEST(Mp4Reader, AGrowingRecordingOpensFromACompleteUnlockedCopy) {
    CTempDir dir;
    const std::string path = dir.File("growing.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('M', 'J', 'P', 'G'));
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_EQ(w.SetMoovFreq(10), 0);
    std::vector<u8> data(200, 0xAB);
    for (u32 i = 0; i < 35; ++i) ASSERT_EQ(w.WriteSample(1, data.data(), 200, true, i * 40, 40, nullptr), 0);
    // Opens the recording afresh and returns how many frames the chosen copy describes, or a
    // negative number on failure. A last key frame at 1160 ms gives 1160 / 40 + 1 = 30.
    auto frames = [&]() {
        CVxmMp4FileReader r;
        if (r.Open(path.c_str(), nullptr, 0, nullptr) != 0) return -1;
        u32 last = 0;
        if (r.GetLastKeyFrameTime(&last) != 0) return -2;
        return static_cast<int>(last / 40) + 1;  // every sample is a key frame
    };
    const int fromDat = frames();
    // The .dat copy cut off while being written: its ending is missing.
    std::vector<u8> dat = ReadBytes(dir.File("growing.dat"));
    // A copy starts with its own size as a big-endian number.
    const u32 size = LoadBe32(dat.data());
    ASSERT_GT(size, 40u);
    // Clears the last 20 bytes of the copy and leaves its size and the file's length alone, so
    // nothing but the ending shows that it is incomplete. The size check above keeps the range
    // inside the copy.
    std::fill(dat.begin() + size - 20, dat.begin() + size, 0);
    WriteBytes(dir.File("growing.dat"), dat);
    const int fromBak = frames();
    // The reader falls back to the older .bak copy, which describes fewer frames but is complete.
    EXPECT_GT(fromDat, fromBak);
    EXPECT_GT(fromBak, 0);
    // With the .bak copy being written by another writer of this process, nothing is usable.
    FILE* bak = fopen(dir.File("growing.bak").c_str(), "r+b");
    ASSERT_TRUE(bak);
    ASSERT_TRUE(Mp4TryLockSide(bak, true));
    // The .dat copy is still damaged and the .bak copy is now locked, so the open fails.
    EXPECT_EQ(frames(), -1);
    // Closing the handle gives up the lock, and the same .bak copy can be used again.
    fclose(bak);
    EXPECT_EQ(frames(), fromBak);
}

// Each side file that cannot be used says why: locked by its writer, missing, or too short
// to hold a size; with neither usable the open says that too.
TEST(Mp4Reader, AGrowingRecordingSaysWhySideFilesCannotBeUsed) {
    CScreen screen;
    CTempDir dir;
    const std::string path = dir.File("told.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('M', 'J', 'P', 'G'));
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_EQ(w.SetMoovFreq(5), 0);
    std::vector<u8> data(200, 0xAB);
    for (u32 i = 0; i < 12; ++i) ASSERT_EQ(w.WriteSample(1, data.data(), 200, true, i * 40, 40, nullptr), 0);
    // Each call uses a new reader, so a result depends on the side files alone and not on an
    // earlier open.
    auto open = [&path] {
        CVxmMp4FileReader r;
        return r.Open(path.c_str(), nullptr, 0, nullptr);
    };
    FILE* dat = fopen(dir.File("told.dat").c_str(), "r+b");
    ASSERT_TRUE(dat);
    // Takes the lock that a writer holds while it updates the copy.
    ASSERT_TRUE(Mp4TryLockSide(dat, true));
    EXPECT_EQ(open(), 0);  // from the .bak copy
    EXPECT_TRUE(screen.Has("[mp4lib]dat file is locked!\n"));
    fclose(dat);
    ASSERT_EQ(remove(dir.File("told.bak").c_str()), 0);
    EXPECT_EQ(open(), 0);  // from the .dat copy
    EXPECT_TRUE(screen.Has("[mp4lib]-Open(), Open bak File Error!\n"));
    // Two bytes cannot hold the four-byte size at the front of a copy. The .bak file is still
    // missing from the step before, so no copy is left.
    WriteBytes(dir.File("told.dat"), {0, 0});
    EXPECT_EQ(open(), 2);
    EXPECT_TRUE(screen.Has("[mp4lib]-GetFileSize(), Get dat File Size Error!\n"));
    EXPECT_TRUE(screen.Has("Open Two File Error.\n"));
}

TEST(Mp4Reader, KimaEntriesReadAsOneFixedAdpcmFormat) {
    CTempDir dir;
    const std::string path = dir.File("kima.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
    // The stream is written with 16000 Hz and two channels on purpose: the checks below expect
    // 8000 Hz and one channel, which shows that the reader does not take these values from the
    // entry.
    TStreamProperty a = AudioStream(1, 7, 16000, 2);
    ASSERT_EQ(w.AddStream(&a), 0);
    const std::vector<u8> audio(80, 0x33);
    for (u32 i = 0; i < 10; ++i) ASSERT_EQ(w.WriteSample(1, audio.data(), 80, false, i * 40, 40, nullptr), 0);
    ASSERT_EQ(w.EndWriting(), 0);
    w.Close();
    // The same track under the "kima" entry type.
    std::vector<u8> b = ReadBytes(path);
    const TBox entry = FindBox(b, "moov/trak/mdia/minf/stbl/stsd/ulaw");
    ASSERT_TRUE(entry.found);
    // The type follows the 4-byte size. Both names have four letters, so no size or offset in the
    // file changes.
    memcpy(&b[entry.offset + 4], "kima", 4);
    WriteBytes(path, b);

    CVxmMp4FileReader r;
    ASSERT_EQ(r.Open(path.c_str(), nullptr, 0, nullptr), 0);
    TStreamProperty p{};
    ASSERT_EQ(r.GetStreamPropertyByIndex(0, &p), 0);
    EXPECT_EQ(p.wStreamType, 0);
    EXPECT_EQ(p.tAudio.wCodecID_FormatTag, 17);
    EXPECT_EQ(p.tAudio.wNumberOfChannels, 1);
    EXPECT_EQ(p.tAudio.wBitsPerSample, 16);
    EXPECT_EQ(p.tAudio.dwSamplesPerSecond, 8000u);
    EXPECT_EQ(p.tAudio.wBlockAlignment, 2);
    ASSERT_EQ(r.Start(0, false, false), 0);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    ASSERT_EQ(r.GetNextFrame(&state, &f), 0);
    // The renamed entry changes the reported format, while the sample bytes come back as they were
    // written.
    EXPECT_EQ(std::vector<u8>(f->pbyData, f->pbyData + f->dwFrameSize), audio);
}

TEST(Mp4Writer, SvacAndOpusEntries) {
    CTempDir dir;
    const std::string path = dir.File("entries.mp4");
    CVxmMp4FileWriter w;
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('S', 'V', 'A', 'C'));
    TStreamProperty a = AudioStream(2, 240, 48000, 1);
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_EQ(w.AddStream(&a), 0);
    // SVAC unit types sit in bits 2 to 5 of the first byte: 7 (0x1C) and 8 (0x20).
    const std::vector<u8> key = {0, 0, 0, 1, 0x1C, 0x11, 0, 0, 0, 1, 0x20, 0x22, 0, 0, 0, 1, 0x14, 0x33};
    const std::vector<u8> opus(60, 0x0C);
    for (u32 i = 0; i < 12; ++i) {
        ASSERT_EQ(w.WriteSample(1, key.data(), static_cast<u32>(key.size()), true, i * 40, 40, nullptr), 0);
        ASSERT_EQ(w.WriteSample(2, opus.data(), 60, false, i * 20, 20, nullptr), 0);
    }
    // No start code means that no unit is found, and the sample is refused with 22. The recording
    // goes on and can be finished.
    const u8 noUnit[3] = {1, 2, 3};
    EXPECT_EQ(w.WriteSample(1, noUnit, 3, false, 500, 40, nullptr), 22);
    ASSERT_EQ(w.EndWriting(), 0);
    w.Close();
    const std::vector<u8> b = ReadBytes(path);
    EXPECT_EQ(Payload(b, FindBox(b, "moov/trak/mdia/minf/stbl/stsd/sva1/svaC")),
              (std::vector<u8>{1, 0, 0, 0, 0xFF, 0xE1, 0, 2, 0x1C, 0x11, 1, 0, 2, 0x20, 0x22}));
    const TBox opusEntry = FindBox(b, "moov/trak#1/mdia/minf/stbl/stsd/Opus");
    ASSERT_TRUE(opusEntry.found);
    // The entry's child boxes start after 28 bytes of fixed audio fields, so the search begins
    // there and ends at the entry's end.
    const TBox dOps = FindChild(b, opusEntry.Payload() + 28, opusEntry.offset + opusEntry.size, "dOps");
    ASSERT_TRUE(dOps.found);
    // The size is the 8-byte header plus 11 bytes of content. The first content byte is the
    // version and the next one the channel count.
    EXPECT_EQ(dOps.size, 19u);
    EXPECT_EQ(b[dOps.Payload() + 1], 1);  // the stream's one channel

    // Read back: the first key frame is the sample's own units.
    CVxmMp4FileReader r;
    ASSERT_EQ(r.Open(path.c_str(), nullptr, 0, nullptr), 0);
    TStreamProperty p{};
    p.wStreamType = 1;
    ASSERT_EQ(r.GetStreamPropertyByIndex(0, &p), 0);
    EXPECT_EQ(p.tVideo.dwCompressionID, FourCC('S', 'V', 'A', 'C'));
    TStreamProperty q{};
    ASSERT_EQ(r.GetStreamPropertyByIndex(1, &q), 0);
    EXPECT_EQ(q.tAudio.wCodecID_FormatTag, 240);
    ASSERT_EQ(r.Start(0, false, false), 0);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    // Video and audio both have a sample at time 0, and the video frame is expected first.
    ASSERT_EQ(r.GetNextFrame(&state, &f), 0);
    const u8* bytes = f->pbyData;
    // The 4-byte start codes became 4-byte lengths on writing and are turned back on reading, so
    // the bytes match the input exactly, with no adjustment for a shorter start code.
    EXPECT_EQ(std::vector<u8>(bytes, bytes + f->dwFrameSize), key);
}

}  // namespace
