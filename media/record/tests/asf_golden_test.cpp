// The ASF writer's bytes checked against layouts written by hand, and its files read back.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "media/record/asf_dump.h"
#include "media/record/asf_file_reader.h"
#include "media/record/asf_file_writer.h"
#include "media/record/file_facade.h"
#include "media/record/record_timer.h"
#include "media/record/tests/record_test_util.h"
#include "media/record/tests/screen_capture.h"
#include "platform/osp/osp.h"
#include "testing/support/test_support.h"

using namespace rectest;

namespace {

// A tick that never moves, so nothing derived from it can differ between runs.
u32 FixedTick() { return 1000; }

const std::vector<u8> kHeaderGuid = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                     0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const std::vector<u8> kFilePropertiesGuid = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                             0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const std::vector<u8> kDataGuid = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                   0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// A range reaching past the end gives an empty vector, so a file that is too short fails the
// comparison instead of being read out of bounds.
std::vector<u8> Slice(const std::vector<u8>& b, size_t pos, size_t n) {
    return pos + n <= b.size()
               ? std::vector<u8>(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos + n))
               : std::vector<u8>{};
}

struct Frame {
    u8 stream;
    u32 size;
    bool key;
    u32 time;
};

// Byte i is i * 31 + seed modulo 256: with seed 2, byte 10 is 312 - 256 = 56. Neighbouring bytes
// and neighbouring seeds differ, so shifted data or swapped frames show up when a frame is
// compared.
std::vector<u8> Pattern(u32 size, u32 seed) {
    std::vector<u8> d(size);
    for (u32 i = 0; i < size; ++i) d[i] = static_cast<u8>(i * 31 + seed);
    return d;
}

// Writes a file with a video stream 1 and an audio stream 2 and the given frames.
void WriteFile(const std::string& path, const std::vector<Frame>& frames, bool finish = true,
               TZrtFileHead* head = nullptr, u32 printLevel = 900) {
    // The ASSERT macros below leave this helper and not the calling test, which then carries on
    // with whatever file exists.
    CVxvASFFileWriter w;
    w.SetTickSource(&FixedTick);
    w.SetPrintLevel(printLevel);
    ASSERT_EQ(w.Open(path.c_str(), head, 0), 0);
    TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
    TStreamProperty a = AudioStream(2, 7, 8000, 1);
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_EQ(w.AddStream(&a), 0);
    ASSERT_EQ(w.BeginWriting(), 0);
    u32 n = 0;
    for (const Frame& f : frames) {
        // The seed is the frame's position in the list, so a reading test can rebuild the expected
        // bytes from its own frame counter.
        const std::vector<u8> data = Pattern(f.size, n++);
        u32 length = 0;
        ASSERT_EQ(w.WriteSample(f.stream, data.data(), f.size, f.key, f.time, 40, &length), 0);
    }
    // Without EndWriting the file keeps the header it had while recording, which is how the tests
    // get an unfinished file.
    if (finish) {
        ASSERT_EQ(w.EndWriting(), 0);
    }
    w.Close();
}

// No frames are written and the file is not finished, so what is checked is the header as
// BeginWriting leaves it, followed by an empty data object.
TEST(AsfGolden, HeaderObjectsAndDataObjectHead) {
    CTempDir dir;
    const std::string path = dir.File("head.asf");
    WriteFile(path, {}, false);
    const std::vector<u8> b = ReadBytes(path);
    ASSERT_GE(b.size(), 30u);
    EXPECT_EQ(Slice(b, 0, 16), kHeaderGuid);
    const u64 headerSize = LoadLe64(&b[16]);
    EXPECT_EQ(LoadLe32(&b[24]), 1u + 1 + 1 + 1 + 4);  // two streams, a video stream, any stream, four fixed objects
    EXPECT_EQ(b[28], 0x01);
    EXPECT_EQ(b[29], 0x02);
    // File Properties while writing: sizes and counts 0, flags 9, 8000-byte packets.
    EXPECT_EQ(Slice(b, 30, 16), kFilePropertiesGuid);
    // The object starts at 30 with a 16-byte GUID, so its size is at 46. 30 + 104 = 134 is where
    // the first stream's object begins, the base of the offsets further down.
    EXPECT_EQ(LoadLe64(&b[46]), 104u);
    EXPECT_EQ(LoadLe64(&b[70]), 0u);   // file size
    EXPECT_EQ(LoadLe64(&b[86]), 0u);   // packets
    EXPECT_EQ(LoadLe64(&b[94]), 0u);   // play duration
    EXPECT_EQ(LoadLe32(&b[118]), 9u);  // flags
    EXPECT_EQ(LoadLe32(&b[122]), 8000u);
    EXPECT_EQ(LoadLe32(&b[126]), 8000u);
    EXPECT_EQ(LoadLe32(&b[130]), 1064000u);  // sum of the bitrates
    // The first stream: video, "H264" stored for the caller's "VXH4".
    EXPECT_EQ(LoadLe64(&b[134 + 16]), 78u + 11 + 40);
    // The flags follow 72 bytes into the stream object, and the low bits of their first byte hold
    // the stream number.
    EXPECT_EQ(b[134 + 72], 1);  // flags: stream number 1
    // The codec's FourCC sits 16 bytes into the 40-byte image format, behind 78 bytes of stream
    // object and 11 bytes of video fields: 134 + 78 + 11 + 16 = 239.
    EXPECT_EQ(Slice(b, 134 + 78 + 11 + 16, 4), (std::vector<u8>{'H', '2', '6', '4'}));
    // The objects fill the header exactly, the padding object last; it has absorbed the
    // growth of the second stream.
    u64 pos = 30, last = 0;
    // Steps from object to object by the size stored behind each GUID. One wrong size or a wrong
    // object count makes the walk miss the header's end.
    for (u32 i = 0; i < LoadLe32(&b[24]); ++i) {
        last = pos;
        pos += LoadLe64(&b[pos + 16]);
    }
    EXPECT_EQ(pos, headerSize);
    EXPECT_EQ(Slice(b, last, 16), (std::vector<u8>{0x74, 0xD4, 0x06, 0x18, 0xDF, 0xCA, 0x09, 0x45, 0xA4, 0xBA, 0x9A,
                                                   0xAB, 0xCB, 0x96, 0xAA, 0xE8}));
    // The bracket adds up to 190, so the padding object is expected to have shrunk from 1024 to
    // 834 bytes.
    EXPECT_EQ(LoadLe64(&b[last + 16]), 1024u - (78 + 18 + 6 + 88));
    EXPECT_EQ(Slice(b, headerSize, 16), kDataGuid);
    // An empty data object is just its 50-byte head: GUID, size, a 16-byte file id, the packet
    // count at 40 and two reserved bytes at 48.
    EXPECT_EQ(LoadLe64(&b[headerSize + 16]), 50u);
    EXPECT_EQ(Slice(b, headerSize + 24, 16), (std::vector<u8>{0x17, 0x4E, 0xB6, 0x3D, 0xF1, 0x27, 0xD2, 0x11, 0x88,
                                                              0x65, 0x08, 0x00, 0x36, 0xCA, 0xD1, 0x02}));
    EXPECT_EQ(LoadLe64(&b[headerSize + 40]), 0u);
    EXPECT_EQ(Slice(b, headerSize + 48, 2), (std::vector<u8>{0x01, 0x01}));
    // Nothing may follow the data object's head as long as no frame was written.
    EXPECT_EQ(b.size(), headerSize + 50);
}

TEST(AsfGolden, ZrtHeadBeforeTheBody) {
    CTempDir dir;
    const std::string path = dir.File("head.zrt");
    TZrtFileHead head{};
    // Stored low byte first, this value reads Z, R, T, F in the file.
    head.dwMagic = 0x4654525A;
    head.wVersion = 1;
    // The head length covers 12 fixed bytes and the 28 extension bytes set below.
    head.wHeadLen = 40;
    head.dwDecoderId = 0x00030001;
    head.wExtLen = 28;
    for (int i = 0; i < 28; ++i) head.abyExtData[i] = static_cast<u8>(0xA0 + i);
    WriteFile(path, {{1, 100, true, 0}}, true, &head);
    const std::vector<u8> b = ReadBytes(path);
    std::vector<u8> expected = {'Z', 'R', 'T', 'F', 0x01, 0x00, 0x28, 0x00, 0x01, 0x00, 0x03, 0x00};
    for (int i = 0; i < 28; ++i) expected.push_back(static_cast<u8>(0xA0 + i));
    // The extension follows the 12 fixed bytes directly; wExtLen is not in the file. The 28 the
    // reader returns further down therefore has to come from 40 - 12.
    EXPECT_EQ(Slice(b, 0, 40), expected);
    EXPECT_EQ(Slice(b, 40, 16), kHeaderGuid);

    CVxvASFFileReader r;
    TZrtFileHead got{};
    ASSERT_EQ(r.Open(path.c_str(), nullptr, 0, &got), 0);
    EXPECT_EQ(got.wHeadLen, 40);
    EXPECT_EQ(got.wExtLen, 28);
    EXPECT_EQ(memcmp(got.abyExtData, head.abyExtData, 28), 0);
    // Without asking for the head the file is no ASF file; a plain ASF file has no head.
    EXPECT_EQ(r.Open(path.c_str(), nullptr, 0, nullptr), ASF_ERR_INVALID_FILE);
    // The body alone is a valid ASF file.
    WriteBytes(dir.File("body.asf"), std::vector<u8>(b.begin() + 40, b.end()));
    // The same reader object is opened again right after a refused Open, so a failure must leave
    // it usable.
    EXPECT_EQ(r.Open(dir.File("body.asf").c_str(), nullptr, 0, nullptr), 0);
    EXPECT_EQ(r.Open(dir.File("body.asf").c_str(), nullptr, 0, &got), ASF_ERR_ZRT_HEAD);

    // One wrong byte per case: the first letter of the magic, the version (1 becomes 2) and the
    // upper half of the decoder id (3 becomes 4).
    struct Bad {
        size_t offset;
        u8 value;
    } bad[] = {{0, 'X'}, {4, 2}, {10, 4}};
    for (const Bad& c : bad) {
        // Each case starts from the intact bytes, so an earlier change cannot cause a later
        // refusal.
        std::vector<u8> copy = b;
        copy[c.offset] = c.value;
        WriteBytes(dir.File("bad.zrt"), copy);
        EXPECT_EQ(r.Open(dir.File("bad.zrt").c_str(), nullptr, 0, &got), ASF_ERR_ZRT_HEAD) << c.offset;
    }
}

TEST(AsfGolden, PacketLayouts) {
    CTempDir dir;
    const std::string path = dir.File("packets.asf");
    // 100 bytes open a multiple-payload packet; 20000 bytes fill two single-payload packets
    // and start a third.
    WriteFile(path, {{1, 100, true, 500}, {1, 20000, false, 540}});
    const std::vector<u8> b = ReadBytes(path);
    // Packets begin behind the header and the 50-byte head of the data object.
    const u64 first = LoadLe64(&b[16]) + 50;
    // 14 bytes of packet head and 17 bytes of payload head make the 31 compared below. The time
    // 500 is 0x01F4 and appears as F4 01; in 0x81 the high bit marks a key frame and the rest is
    // stream 1.
    std::vector<u8> expected = {
        0x82, 0x00, 0x00, 0x11, 0x5D, 0, 0, 0xF4, 0x01, 0x00, 0x00, 0x00, 0x00, 0x82,
        // payload 1: key, stream 1, object 0, offset 0, replicated 8: size 100, time 500, length 100
        0x81, 0x00, 0, 0, 0, 0, 0x08, 100, 0, 0, 0, 0xF4, 0x01, 0, 0, 100, 0};
    // Padding after the first frame and the start of the second one sharing the packet.
    const u32 used = 31 + 100 + 17 + (8000 - 31 - 100 - 17);
    // The second frame's first piece takes 8000 - 31 - 100 - 17 = 7852 bytes, so the packet is
    // full, used is 8000 and both padding bytes come out as 0.
    expected[5] = static_cast<u8>((8000 - used) & 0xFF);
    expected[6] = static_cast<u8>((8000 - used) >> 8);
    EXPECT_EQ(Slice(b, first, 31), expected);
    // The second frame continues in single-payload packets of 7972 bytes with no padding.
    const u64 second = first + 8000;
    // The fourth byte is 0x10 where the first packet had 0x11: the bit for multiple payloads is
    // clear, and the packet head is one byte shorter because the payload count is left out.
    EXPECT_EQ(Slice(b, second, 5), (std::vector<u8>{0x82, 0x00, 0x00, 0x10, 0x5D}));
    EXPECT_EQ(Slice(b, second + 5, 2), (std::vector<u8>{0, 0}));
    EXPECT_EQ(b[second + 13], 0x01);                    // not a key frame
    // 7852 bytes of this frame are already in the first packet, so its continuation starts at that
    // offset.
    EXPECT_EQ(LoadLe32(&b[second + 15]), 8000u - 148);  // offset into the media object
    EXPECT_EQ(LoadLe32(&b[second + 20]), 20000u);
    // File Properties when finished: packets, flags 2, preroll the first time stamp.
    EXPECT_EQ(LoadLe64(&b[86]), 3u);
    // The broadcast bit, set while writing, is gone once the file is finished.
    EXPECT_EQ(LoadLe32(&b[118]), 2u);
    EXPECT_EQ(LoadLe64(&b[110]), 500u);
    EXPECT_EQ(LoadLe64(&b[94]), 5800000u);  // (540 + 40) ms in 100 ns
    // The send duration ends at the last time stamp, 540 ms, without the 40 ms the play duration
    // adds.
    EXPECT_EQ(LoadLe64(&b[102]), 5400000u);
}

TEST(AsfGolden, SendDurationOfAShortRecordingIsZero) {
    CTempDir dir;
    const std::string path = dir.File("short.asf");
    WriteFile(path, {{1, 100, true, 0}});
    const std::vector<u8> b = ReadBytes(path);
    // The single frame at time 0 lasts 40 ms, which is 400000 units of 100 ns.
    EXPECT_EQ(LoadLe64(&b[94]), 400000u);
    EXPECT_EQ(LoadLe64(&b[102]), 0u);
}

// Writes 601 frames and reads them back twice, from a finished file and from one closed without
// EndWriting. Every 25th video frame is a key frame of 30000 bytes, which has to be put together
// from several packets; the small audio frames share packets with others.
TEST(AsfRoundTrip, FramesComeBackWithTimesKeysAndBytes) {
    CTempDir dir;
    std::vector<Frame> frames;
    for (u32 i = 0; i < 300; ++i) {
        frames.push_back({1, i % 25 == 0 ? 30000u : 1500u + i, i % 25 == 0, i * 40});
        frames.push_back({2, 160, false, i * 40});
    }
    frames.push_back({1, 50, false, 11000});  // earlier than the last frame: written at its time
    const std::string path = dir.File("round.asf");
    WriteFile(path, frames);

    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished);
        const std::string p = finished ? path : dir.File("open.asf");
        if (!finished) WriteFile(p, frames, false);
        CVxvASFFileReader r;
        ASSERT_EQ(r.Open(p.c_str(), nullptr, 0, nullptr), 0);
        TAsfFileProperty props{};
        ASSERT_EQ(r.GetASFFileProperty(&props), 0);
        // An unfinished file still carries the broadcast bit, and the reader passes it on.
        EXPECT_EQ(props.dwBroadcastFlag, finished ? 0u : 1u);
        u16 total = 0;
        ASSERT_EQ(r.GetStreamTotal(&total), 0);
        EXPECT_EQ(total, 2);
        TStreamProperty v{};
        v.wStreamType = 1;
        v.tVideo.dwFormatDataSize = 40;
        ASSERT_EQ(r.GetStreamPropertyByIndex(0, &v), 0);
        // The file stores H264 for this stream; the reader has to turn it back into the code the
        // caller gave the writer.
        EXPECT_EQ(v.tVideo.dwCompressionID, FourCC('V', 'X', 'H', '4'));
        EXPECT_EQ(v.tVideo.dwImageWidth, 320u);
        if (finished) {
            // One frame every 40 ms is 1000 / 40 = 25 per second.
            EXPECT_EQ(v.dwFrameRate, 25u);
        }

        ASSERT_EQ(r.Start(0, false, false), 0);
        u32 state = 0;
        TStreamDataPayload* f = nullptr;
        size_t n = 0;
        // Frame ids count separately for each stream and wrap after 255, so the 257th video frame
        // has id 0 again.
        u32 frameNo[2] = {0, 0};
        // An unfinished file lacks the packet that was still open: its frames are cut or missing.
        const size_t whole = finished ? frames.size() : frames.size() - 3;
        // The frame is fetched before n is tested. On the unfinished file one frame beyond the
        // whole ones may thus be taken here without being compared or counted.
        while (r.GetNextFrame(&state, &f) == 0 && n < whole) {
            const Frame& want = frames[n];
            // The last frame was written with time 11000 after one at 299 * 40 = 11960, and must
            // come back with 11960 so that time never runs backwards.
            const u32 t = n == frames.size() - 1 ? 11960 : want.time;
            // The frame record is packed, and gtest takes its arguments by reference, which a
            // packed field cannot be bound to. The unary plus makes a plain value first; it also
            // prints the byte as a number.
            EXPECT_EQ(+f->byStreamNumber, want.stream) << n;
            EXPECT_EQ(+f->dwTimeStamp, t) << n;
            EXPECT_EQ(+f->dwKeyFrame, want.key ? 1u : 0u) << n;
            // Stops the test on a wrong size, before that many bytes are compared with the
            // pattern.
            ASSERT_EQ(+f->dwFrameSize, want.size) << n;
            EXPECT_EQ(+f->dwFrameId, frameNo[want.stream - 1]++ % 256) << n;
            EXPECT_TRUE(std::vector<u8>(f->pbyData, f->pbyData + f->dwFrameSize) ==
                        Pattern(want.size, static_cast<u32>(n)))
                << n;
            ++n;
        }
        EXPECT_EQ(n, whole);
        while (r.GetNextFrame(&state, &f) == 0 && n < frames.size()) ++n;
        EXPECT_EQ(state, VXMFILE_STATE_END);
        // The end is lasting: a further pull reports it as an error again instead of returning the
        // last frame.
        EXPECT_EQ(r.GetNextFrame(&state, &f), ASF_ERR_FILE_END);

        // Starting at 10.5 s: through the index on a finished file, from the start otherwise.
        ASSERT_EQ(r.Start(10500, false, false), 0);
        ASSERT_EQ(r.GetNextFrame(&state, &f), 0);
        // 10500 lies between the frames at 10480 and 10520. The finished file begins with the
        // later one, although 10520 is not a key frame; the other begins at its first frame.
        EXPECT_EQ(+f->dwTimeStamp, finished ? 10520u : 0u);
    }
}

// A file from another writer may carry an Error Correction Object: its type and data are
// answered from it, and a file without one answers "no value".
TEST(AsfReader, ErrorCorrectionIsAnsweredFromTheFilesObject) {
    CTempDir dir;
    const std::string plain = dir.File("plain.asf");
    WriteFile(plain, {{1, 3000, true, 0}, {1, 500, false, 40}});
    const std::vector<u8> base = ReadBytes(plain);
    const std::vector<u8> kEcoGuid = {0x35, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    const std::vector<u8> kSpreadGuid = {0x50, 0xCD, 0xC3, 0xBF, 0x8F, 0x61, 0xCF, 0x11,
                                         0x8B, 0xB2, 0x00, 0xAA, 0x00, 0xB4, 0xE2, 0x20};
    // The object goes in right behind the header object's own fields; the header's size and
    // object count grow with it.
    auto withEco = [&](const std::vector<u8>& type, const std::vector<u8>& data) {
        std::vector<u8> eco = kEcoGuid;
        // 24 bytes of object head, a 16-byte type, a 4-byte length and the data: 52 bytes for the
        // spread case with its 8 data bytes, 47 for the other with 3.
        const u64 size = 24 + 16 + 4 + data.size();
        // Shifting out the low byte first writes the number in file order on any machine.
        for (int i = 0; i < 8; ++i) eco.push_back(u8(size >> (8 * i)));
        eco.insert(eco.end(), type.begin(), type.end());
        for (int i = 0; i < 4; ++i) eco.push_back(u8(data.size() >> (8 * i)));
        eco.insert(eco.end(), data.begin(), data.end());
        std::vector<u8> f = base;
        u64 headerSize = 0;
        for (int i = 0; i < 8; ++i) headerSize |= u64(f[16 + i]) << (8 * i);
        headerSize += eco.size();
        for (int i = 0; i < 8; ++i) f[16 + i] = u8(headerSize >> (8 * i));
        // Adding one to the low byte is enough, since a header with two streams has 8 objects and
        // nothing carries over.
        ++f[24];
        // The patched size and count lie before byte 30, so this insertion moves neither of them.
        // Everything from the first object on shifts by the size of the new one.
        f.insert(f.begin() + 30, eco.begin(), eco.end());
        return f;
    };
    const std::vector<u8> spreadData = {1, 0x40, 0, 0x40, 0, 0x01, 0, 0x2A};
    struct TCase {
        const char* name;
        std::vector<u8> type, data;
        // Expected answer of the reader: 1 for audio spread, 2 for any other type.
        u16 wantType;
    } cases[] = {
        {"spread.asf", kSpreadGuid, spreadData, 1},
        {"other.asf", std::vector<u8>(16, 0x11), {9, 8, 7}, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        WriteBytes(path, withEco(c.type, c.data));
        IVxmFileReader* r = nullptr;
        ASSERT_EQ(CreateReaderByPath(path.c_str(), &r), 0);
        ASSERT_EQ(r->Open(path.c_str(), nullptr, 0, nullptr), 0);
        // Starts at a value no case expects, so a call that reports success without storing a type
        // is noticed.
        u16 type = 99;
        u32 length = 0;
        ASSERT_EQ(r->GetErrorCorrectionType(&type), 0);
        EXPECT_EQ(type, c.wantType);
        ASSERT_EQ(r->GetErrorCorrectionDataLen(&length), 0);
        ASSERT_EQ(length, c.data.size());
        // One byte larger than the data, so the request for length + 1 below is refused for its
        // size while the buffer could hold it.
        std::vector<u8> got(length + 1);
        EXPECT_EQ(r->GetErrorCorrectionData(got.data(), length + 1), ASF_ERR_PARAM);
        ASSERT_EQ(r->GetErrorCorrectionData(got.data(), length), 0);
        got.resize(length);
        EXPECT_EQ(got, c.data);
        // The frames behind the grown header are still found.
        ASSERT_EQ(r->Start(0, false, false), 0);
        u32 state = 0;
        TStreamDataPayload* f = nullptr;
        ASSERT_EQ(r->GetNextFrame(&state, &f), 0);
        EXPECT_EQ(u32(f->dwFrameSize), 3000u);
        r->Close();
        // The factory hands over ownership, so the reader is deleted here after it is closed.
        delete r;
    }
    CVxvASFFileReader r;
    ASSERT_EQ(r.Open(plain.c_str(), nullptr, 0, nullptr), 0);
    u16 type = 0;
    u32 length = 0;
    EXPECT_EQ(r.GetErrorCorrectionType(&type), ASF_ERR_NO_VALUE);
    EXPECT_EQ(r.GetErrorCorrectionDataLen(&length), ASF_ERR_NO_VALUE);
}

TEST(AsfWriter, RefusesAndDropsWhatItCannotWrite) {
    CTempDir dir;
    CVxvASFFileWriter w;
    const std::string path = dir.File("refuse.asf");
    TStreamProperty v = VideoStream(64, FourCC('V', 'X', 'H', '4'));
    // Stream number 64 is not acceptable either, but without an open file the missing file is
    // reported first. The same call after Open gets the parameter error.
    EXPECT_EQ(w.AddStream(&v), ASF_ERR_NO_OBJECT);
    ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
    EXPECT_EQ(w.AddStream(&v), ASF_ERR_PARAM);
    v.byStreamNumber = 1;
    ASSERT_EQ(w.AddStream(&v), 0);
    ASSERT_EQ(w.BeginWriting(), 0);
    std::vector<u8> big(kAsfMaxFrameSize + 1);
    // One byte over the limit is refused, while exactly the limit is accepted below.
    EXPECT_EQ(w.WriteSample(1, big.data(), kAsfMaxFrameSize + 1, true, 0, 40, nullptr), ASF_ERR_NO_SPACE);
    // A frame for an unknown stream counts as success, so a caller cannot tell from the result
    // that it was dropped.
    EXPECT_EQ(w.WriteSample(9, big.data(), 10, true, 0, 40, nullptr), 0);  // never added: dropped
    u32 length = 0;
    EXPECT_EQ(w.WriteSample(1, big.data(), kAsfMaxFrameSize, true, 0, 40, &length), 0);
    // The length reported back includes what the container adds, so it has to exceed the frame
    // itself.
    EXPECT_GT(length, kAsfMaxFrameSize);
    // Many streams added one by one outgrow the padding.
    u16 rc = 0;
    // Streams are added after BeginWriting, when the header can grow only into its padding. The
    // loop stops at the first refusal; if streams 2 to 62 all fitted, rc would stay 0 and the
    // check below would fail.
    for (u8 n = 2; n < 63 && rc == 0; ++n) {
        TStreamProperty more = VideoStream(n, FourCC('V', 'X', 'H', '4'));
        rc = w.AddStream(&more);
    }
    EXPECT_EQ(rc, ASF_ERR_INVALID_FILE);
}

TEST(AsfFacade, ChoosesTheContainerByExtension) {
    // The extension is matched without regard to case, and x.asfx still counts as ASF. A name with
    // nothing before the dot, such as .asf, is refused like one without an extension.
    struct Case {
        const char* path;
        bool asf;
        bool mp4;
    } cases[] = {{"a/b.asf", true, false}, {"REC.ASF", true, false}, {"x.asfx", true, false}, {"clip.zrt", true, false},
                 {"a.avi", false, false},  {".asf", false, false},   {"noext", false, false}, {"x.mp4", false, true},
                 {"a.M4A", false, true},   {"b.aac", false, true},   {".mp4", false, false}};
    for (const Case& c : cases) {
        IVxmFileWriter* w = nullptr;
        IVxmFileReader* r = nullptr;
        // The two flags are combined before the ?: is applied, so either container expects 0;
        // 0xFFFF is VXMFILE_ERR_NO_IMPLEMENTATION.
        EXPECT_EQ(CreateWriterByPath(c.path, &w), c.asf || c.mp4 ? 0 : 0xFFFF) << c.path;
        EXPECT_EQ(CreateReaderByPath(c.path, &r), c.asf || c.mp4 ? 0 : 0xFFFF) << c.path;
        // A refused path leaves the pointer null, for which dynamic_cast gives null and the
        // deletes below do nothing.
        EXPECT_EQ(dynamic_cast<CVxvASFFileWriter*>(w) != nullptr, c.asf) << c.path;
        delete w;
        delete r;
    }
    u8 data = 0;
    // Without a writer handle these three calls answer 11, the write error.
    EXPECT_EQ(File_WriteSample(1, &data, 1, true, 0, 40, nullptr, nullptr), 11);
    EXPECT_EQ(File_SetMp4MdatSize(1000000, nullptr), 11);
    EXPECT_EQ(File_SetMp4BufferSize(65536, nullptr), 11);
    VXMFILEWRITER w = nullptr;
    CTempDir dir;
    ASSERT_EQ(File_Open(dir.File("f.asf").c_str(), nullptr, &w), 0);
    // An empty frame is refused as a bad parameter, even though the data pointer is valid.
    EXPECT_EQ(File_WriteSample(1, &data, 0, true, 0, 40, nullptr, w), ASF_ERR_PARAM);
    EXPECT_EQ(File_Close(w), 0);
    EXPECT_EQ(File_ChooseStream(0, nullptr), 10);
    // Without a reader handle this call answers 11 but the one above 10, so callers cannot rely on
    // a single code for a missing reader.
    EXPECT_EQ(File_GetStreamPropertyByIndex(0, nullptr, nullptr), 11);

    // A ".zrt" recording through File_Open gets the head it is given.
    TZrtFileHead head{};
    head.dwMagic = 0x4654525A;
    head.wVersion = 1;
    // 12 is the smallest head: the fixed fields and no extension.
    head.wHeadLen = 12;
    head.dwDecoderId = 0x00030001;
    ASSERT_EQ(File_Open(dir.File("rec.zrt").c_str(), &head, &w), 0);
    TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
    ASSERT_EQ(File_AddStream(&v, w), 0);
    ASSERT_EQ(File_BeginWriting(w), 0);
    ASSERT_EQ(File_WriteSample(1, &data, 1, true, 0, 40, nullptr, w), 0);
    ASSERT_EQ(File_EndWriting(w), 0);
    ASSERT_EQ(File_Close(w), 0);
    VXMFILEREADER r = nullptr;
    ASSERT_EQ(File_Create_Read(dir.File("rec.zrt").c_str(), &r), 0);
    TZrtFileHead got{};
    EXPECT_EQ(File_Open_Read(dir.File("rec.zrt").c_str(), nullptr, 0, &got, r), 0);
    EXPECT_EQ(got.wHeadLen, 12);
    EXPECT_EQ(File_Release_Read(r), 0);
}

TEST(AsfReader, BadFilesGiveTheReadersError) {
    CTempDir dir;
    const std::string path = dir.File("good.asf");
    WriteFile(path, {{1, 30000, true, 0}, {2, 160, false, 0}, {1, 2000, false, 40}});
    const std::vector<u8> good = ReadBytes(path);
    // The data object starts at this offset; several damaged copies below are patched relative to
    // it.
    const u64 headerSize = LoadLe64(&good[16]);
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        u16 rc;
    };
    // Returns a copy of the good file with some bytes overwritten in place, so the length and all
    // other offsets stay as they were.
    auto with = [&](size_t pos, std::vector<u8> patch) {
        std::vector<u8> b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + static_cast<long>(pos));
        return b;
    };
    // The patched offsets are the header size at 16, the object count at 24, the size of the first
    // object at 46, both packet sizes at 122 and the GUID of the data object right behind the
    // header. Each damage must be answered by Open itself, with the code given.
    std::vector<Case> cases = {
        {"empty", {}, ASF_ERR_INVALID_FILE},
        {"truncated header", Slice(good, 0, 500), ASF_ERR_READ},
        {"huge header size", with(16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), ASF_ERR_INVALID_FILE},
        {"object count too large", with(24, {0xFF, 0, 0, 0}), ASF_ERR_INVALID_FILE},
        {"object size past the header", with(46, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), ASF_ERR_INVALID_FILE},
        {"zero packet size", with(122, {0, 0, 0, 0, 0, 0, 0, 0}), ASF_ERR_READ},
        {"no data object", with(headerSize, {0, 0, 0, 0}), ASF_ERR_INVALID_FILE},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("bad.asf"), c.bytes);
        CVxvASFFileReader r;
        EXPECT_EQ(r.Open(dir.File("bad.asf").c_str(), nullptr, 0, nullptr), c.rc) << c.what;
    }
    // A media object claiming more than the 2 MiB frame buffer is dropped with its fragments.
    {
        // The large first frame sits in a single-payload packet, where the object size is at byte
        // 20. The patch makes it 0x00300000, which is 3 MiB.
        std::vector<u8> b = with(headerSize + 50 + 20, {0x00, 0x00, 0x30, 0x00});
        WriteBytes(dir.File("big.asf"), b);
        CVxvASFFileReader r;
        ASSERT_EQ(r.Open(dir.File("big.asf").c_str(), nullptr, 0, nullptr), 0);
        u32 state = 0;
        TStreamDataPayload* f = nullptr;
        std::vector<u32> sizes;
        while (r.GetNextFrame(&state, &f) == 0) sizes.push_back(+f->dwFrameSize);
        // The frames behind the dropped one must still arrive, so one oversized object does not
        // end the reading.
        EXPECT_EQ(sizes, (std::vector<u32>{160, 2000}));
    }
    // Damaged packets and a cut file: the reader gives what it can and then the end.
    for (size_t cut : {good.size() - 100, static_cast<size_t>(headerSize + 50 + 8000 + 10)}) {
        // The first cut removes the last 100 bytes; the second leaves one packet and 10 bytes of
        // the next.
        std::vector<u8> b = Slice(good, 0, cut);
        // Starts behind the first 14 bytes, so the packet head stays readable while the payload's
        // fields and first data bytes are all changed; XOR with a non-zero value alters every byte
        // it touches.
        for (size_t i = headerSize + 50 + 14; i < headerSize + 50 + 60 && i < b.size(); ++i) b[i] ^= 0x5A;
        WriteBytes(dir.File("cut.asf"), b);
        CVxvASFFileReader r;
        ASSERT_EQ(r.Open(dir.File("cut.asf").c_str(), nullptr, 0, nullptr), 0);
        u32 state = 0;
        TStreamDataPayload* f = nullptr;
        int n = 0;
        while (r.GetNextFrame(&state, &f) == 0 && n < 100) ++n;
        // The number of frames is left open. The limit of 100 turns a reader that never reaches
        // the end into a failed check instead of a test that hangs.
        EXPECT_LT(n, 100);
        EXPECT_EQ(state, VXMFILE_STATE_END);
    }
}

}  // namespace

#include "media/record/record_debug.h"

namespace {

TEST(AsfDebug, PrintLevelsSwitchOnTheirObjectDumps) {
    struct TCase {
        u32 level, kind;
        bool on;
    };
    // Levels are not a rising scale of detail: 400 switches on the simple index but not the file
    // dump, which needs 402. 900, the default of WriteFile, leaves the header dump off.
    const TCase cases[] = {
        {101, ASF_DUMP_FILE_PROPERTIES, true}, {101, ASF_DUMP_HEADER, false}, {117, ASF_DUMP_PADDING, true},
        {400, ASF_DUMP_SIMPLE_INDEX, true},    {400, ASF_DUMP_FILE, false},   {401, ASF_DUMP_STREAM_BITRATE, true},
        {401, ASF_DUMP_DATA, false},           {203, ASF_DUMP_DATA, true},    {203, ASF_DUMP_PACKETS, false},
        {205, ASF_DUMP_PACKETS, true},         {402, ASF_DUMP_FILE, true},    {900, ASF_DUMP_HEADER, false},
    };
    for (const TCase& c : cases) EXPECT_EQ(AsfDumpOn(c.level, c.kind), c.on) << c.level << " " << c.kind;
}

TEST(AsfDebug, DumpsAndDebugPrintsChangeNoFileAndNoFrame) {
    CTempDir dir;
    std::vector<Frame> frames;
    for (u32 i = 0; i < 60; ++i) {
        frames.push_back({1, i % 25 == 0 ? 9000u : 900u, i % 25 == 0, i * 40});
        frames.push_back({2, 160, false, i * 40});
    }
    // These switches belong to the whole process, so they are put back at the end of the test;
    // otherwise later tests would print as well.
    RecordSwitches().memoryPrint = true;
    RecordSwitches().timingPrint = 1;
    WriteFile(dir.File("quiet.asf"), frames);
    WriteFile(dir.File("dumped.asf"), frames, true, nullptr, ASF_DUMP_ALL);
    EXPECT_EQ(ReadBytes(dir.File("quiet.asf")).size(), ReadBytes(dir.File("dumped.asf")).size());
    for (u32 level : {900u, 400u, 205u, 402u}) {
        CVxvASFFileReader r;
        r.SetPrintLevel(level);
        ASSERT_EQ(r.Open(dir.File("dumped.asf").c_str(), nullptr, 0, nullptr), 0);
        ASSERT_EQ(r.Start(0, false, false), 0);
        u32 state = 0;
        TStreamDataPayload* f = nullptr;
        size_t n = 0;
        while (r.GetNextFrame(&state, &f) == 0) ++n;
        // All 120 frames must arrive at each print level.
        EXPECT_EQ(n, frames.size()) << level;
    }
    // A cut or broken header is dumped as far as it holds together.
    const std::vector<u8> file = ReadBytes(dir.File("dumped.asf"));
    const size_t header = static_cast<size_t>(LoadLe64(&file[16]));
    // Cuts the header every 7 bytes, starting from length 0, so that most cuts fall inside an
    // object. No result is compared; the step passes when every call returns.
    for (size_t cut = 0; cut <= header; cut += 7) AsfDumpHeader(ASF_DUMP_ALL, file.data(), cut);
    std::vector<u8> bad(file.begin(), file.begin() + static_cast<long>(header));
    bad[30 + 16] = 0xFF;  // the first object claims far more than the header holds
    AsfDumpHeader(ASF_DUMP_ALL, bad.data(), bad.size());
    RecordSwitches().memoryPrint = false;
    RecordSwitches().timingPrint = 0;
}

TEST(AsfDebug, OpenFilesAreRegisteredWithTheirLevels) {
    CTempDir dir;
    CVxvASFFileWriter w;
    ASSERT_EQ(w.Open(dir.File("one.asf").c_str(), nullptr, 0), 0);
    CVxvASFFileWriter w2;
    ASSERT_EQ(w2.Open(dir.File("two.asf").c_str(), nullptr, 0), 0);
    // Indexes follow the order of opening, so 2 is the second writer. This relies on no other file
    // being registered when the test begins.
    asfdebuginfo(2, 4);
    EXPECT_EQ(AsfFileDebugLevel(&w), 0);
    EXPECT_EQ(AsfFileDebugLevel(&w2), 4);
    asfdebuginfo(0, 3);  // index 0: every file
    EXPECT_EQ(AsfFileDebugLevel(&w), 3);
    EXPECT_EQ(AsfFileDebugLevel(&w2), 3);
    w2.Close();
    // The object still exists here, but its entry is gone, so the level falls back from 3 to 0.
    EXPECT_EQ(AsfFileDebugLevel(&w2), 0);  // closed files leave the registry
    const bool before = RecordSwitches().errorDebug;
    asferrdebug();
    EXPECT_NE(RecordSwitches().errorDebug, before);
    // The command toggles, so a second call restores the state found before the test.
    asferrdebug();
}

// The per-file debug levels set by asfdebuginfo: 6 the header at once and the file properties
// at the end, 5 the simple index note, 3 each frame pulled, 2 the timing of timer deliveries.
TEST(AsfDebug, FileLevelsPrintWhatTheySelect) {
    CScreen screen;
    CTempDir dir;
    const std::string path = dir.File("levels.asf");
    std::vector<Frame> frames;
    for (u32 i = 0; i < 30; ++i) frames.push_back({1, i % 25 == 0 ? 3000u : 300u, i % 25 == 0, i * 40});
    {
        CVxvASFFileWriter w;
        w.SetTickSource(&FixedTick);
        ASSERT_EQ(w.Open(path.c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
        ASSERT_EQ(w.AddStream(&v), 0);
        ASSERT_EQ(w.BeginWriting(), 0);
        // Clearing just before the command makes sure that the text found below was printed by it
        // and not by BeginWriting.
        screen.Clear();
        // The level can be set once the file is open, and the header dumped is the one stored in
        // the registry by then.
        asfdebuginfo(0, 6);
        EXPECT_TRUE(screen.Has("StreamType: video"));
        EXPECT_TRUE(screen.Has("MaximumDataPacketSize:"));
        u32 n = 0;
        for (const Frame& f : frames) {
            const std::vector<u8> data = Pattern(f.size, n++);
            ASSERT_EQ(w.WriteSample(f.stream, data.data(), f.size, f.key, f.time, 40, nullptr), 0);
        }
        // Drops the output so far, so the play duration has to be printed by EndWriting.
        screen.Clear();
        ASSERT_EQ(w.EndWriting(), 0);
        EXPECT_TRUE(screen.Has("PlayDuration:"));
        w.Close();
    }
    {
        // Index 0 addresses every open file, so each writer lives in its own block and is gone
        // before the next level is set.
        CVxvASFFileWriter w;
        ASSERT_EQ(w.Open(dir.File("index.asf").c_str(), nullptr, 0), 0);
        TStreamProperty v = VideoStream(1, FourCC('V', 'X', 'H', '4'));
        ASSERT_EQ(w.AddStream(&v), 0);
        ASSERT_EQ(w.BeginWriting(), 0);
        // 60 frames of 40 ms reach 2360 ms, with key frames at 0, 1000 and 2000 ms for the index
        // to refer to.
        for (u32 i = 0; i < 60; ++i) {
            const std::vector<u8> data = Pattern(500, i);
            ASSERT_EQ(w.WriteSample(1, data.data(), 500, i % 25 == 0, i * 40, 40, nullptr), 0);
        }
        asfdebuginfo(0, 5);
        screen.Clear();
        ASSERT_EQ(w.EndWriting(), 0);
        EXPECT_TRUE(screen.Has("[asflib]stream [1] simple index: generated"));
    }
    CVxvASFFileReader r;
    ASSERT_EQ(r.Open(path.c_str(), nullptr, 0, nullptr), 0);
    asfdebuginfo(0, 3);
    screen.Clear();
    ASSERT_EQ(r.Start(0, false, false), 0);
    u32 state = 0;
    TStreamDataPayload* f = nullptr;
    ASSERT_EQ(r.GetNextFrame(&state, &f), 0);
    // The first frame has i = 0, which makes it a key frame of 3000 bytes at time 0 with the first
    // id.
    EXPECT_TRUE(screen.Has("[asflib]frame stream:[1], id:[0], time:[0], size:[3000], key:[1]"));
    asfdebuginfo(0, 2);
    screen.Clear();
    // Playing with a callback needs the running timer managers, unlike the pulled frames above.
    File_VxmFileStartUp();  // the timers that play a file
    // Atomic because the callback may run on a timer thread while this thread goes on.
    std::atomic<int> delivered{0};
    ASSERT_EQ(r.SetFrameCallBack(
                  reinterpret_cast<uintptr_t>(&delivered),
                  [](uintptr_t ctx, u16, u32, TStreamDataPayload*) { ++*reinterpret_cast<std::atomic<int>*>(ctx); }),
              0);
    ASSERT_EQ(r.Start(0, true, false), 0);
    // There is no wait after Start, so the timing line has to be printed by the time Start
    // returns.
    EXPECT_TRUE(screen.Has("[asflib]m_byLastStreamNum:[1], m_dwLastFrameNum:["));
    // The counter is declared after the reader and would be destroyed before it, so the reader is
    // closed while the counter the callback writes to still exists. The timer threads are released
    // after that.
    r.Close();
    File_VxmFileCleanUp();
}

}  // namespace
