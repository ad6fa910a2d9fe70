// The pieces under file play: stream descriptions to media types, codec data to audio
// modes, the marked-frame rules, the converter's time stamps, formats and ordering, its
// ring buffer and its table of injected sockets, and the H.264 parameter sets of a header.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/codec/file_play_streams.h"
#include "media/codec/gen_asf.h"
#include "media/codec/media_buff.h"
#include "media/codec/udp2asf.h"
#include "media/transport/tests/test_util.h"

namespace {

// Packs the first character into the lowest byte, so FourCC("H264") is 0x34363248. The array
// reference has room for exactly four characters and the terminating zero, so a literal of another
// length does not compile.
constexpr u32 FourCC(const char (&s)[5]) {
    return u32(u8(s[0])) | (u32(u8(s[1])) << 8) | (u32(u8(s[2])) << 16) | (u32(u8(s[3])) << 24);
}

TEST(FileStreams, MapsFormatTagsAndFourCCsToMediaTypes) {
    struct TAudio {
        u16 tag;
        u32 bytesPerSec;
        u8 type;
    } const audio[] = {
        {6, 8000, MEDIA_TYPE_PCMA},
        {7, 8000, MEDIA_TYPE_PCMU},
        {17, 0, MEDIA_TYPE_ADPCM},
        {0xA110, 0, MEDIA_TYPE_ADPCM},
        {65, 0, MEDIA_TYPE_G728},
        {68, 0, MEDIA_TYPE_G729},
        {69, 2000, 112},
        {69, 5000, 115},
        {69, 6000, kDecMediaUnsupported},
        {85, 0, MEDIA_TYPE_MP3},
        {101, 0, MEDIA_TYPE_G722},
        {112, 0, MEDIA_TYPE_G7221C},
        {4116, 0, MEDIA_TYPE_G7231},
        {31266, 0, MEDIA_TYPE_AMR},
        {0xA106, 0, MEDIA_TYPE_AACLC},
        {1, 0, kDecMediaUnsupported},
    };
    // The three rows with tag 69 differ in byte rate alone: 2000 gives type 112, 5000 gives 115
    // and 6000 is unsupported. For that tag a missing or wrong dwAverageNumberOfBytesPerSecond
    // therefore changes the media type.
    for (const TAudio& a : audio) {
        TStreamProperty p{};
        p.wStreamType = 0;
        p.tAudio.wCodecID_FormatTag = a.tag;
        p.tAudio.dwAverageNumberOfBytesPerSecond = a.bytesPerSec;
        TFileStreamInfo info{};
        GetStreamMediaInfo(&p, &info);
        EXPECT_EQ(info.byMediaType, a.type) << a.tag;
        EXPECT_EQ(info.bAudio, 1u);
    }
    struct TVideo {
        u32 fourcc;
        u16 variant;
        u8 type;
    } const video[] = {
        {FourCC("VXH1"), 0, 31},  {FourCC("VXM2"), 0, 33},  {FourCC("VXH3"), 0, 34},  {FourCC("VXH3"), 2, 101},
        {FourCC("VXH4"), 0, 106}, {FourCC("VXM4"), 0, 97},  {FourCC("VXH5"), 0, 111}, {FourCC("SVAC"), 0, 107},
        {FourCC("MJPG"), 0, 26},  {FourCC("H264"), 0, 255},
    };
    // The two VXH3 rows differ in wReserved alone: 0 gives type 34 and 2 gives 101. wWidthOrMode
    // holds the picture width for these streams, while for audio the same field holds the audio
    // mode.
    for (const TVideo& v : video) {
        TStreamProperty p{};
        p.wStreamType = 1;
        p.tVideo.dwCompressionID = v.fourcc;
        p.tVideo.wReserved = v.variant;
        p.tVideo.dwImageWidth = 704;
        p.tVideo.dwImageHeight = 576;
        TFileStreamInfo info{};
        GetStreamMediaInfo(&p, &info);
        EXPECT_EQ(info.byMediaType, v.type) << std::hex << v.fourcc;
        EXPECT_EQ(info.wWidthOrMode, 704);
        EXPECT_EQ(info.wHeight, 576);
    }
    // Stream type 7 is neither 0 (audio) nor 1 (video), and the result is an explicit unsupported
    // type, not the zero that info started with.
    TStreamProperty other{};
    other.wStreamType = 7;
    TFileStreamInfo info{};
    GetStreamMediaInfo(&other, &info);
    EXPECT_EQ(info.byMediaType, kDecMediaUnsupported);
}

TEST(FileStreams, AudioModesComeFromTheCodecDataAndTheAacRate) {
    struct TCase {
        std::vector<u8> data;
        u8 mode;
    } const cases[] = {
        {std::vector<u8>(12, 0), 0},
        {{0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xD0, 0x00, 0x01, 0x00, 0x71, 0x05}, 1},
        {{0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xB0, 0x01, 0x01, 0x00, 0x71, 0x05}, 4},
        {{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7},
        {{0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8},
        {{0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},  // no match
        {std::vector<u8>(11, 0), 0},                   // not 12 bytes
    };
    // The second and third rows differ only in bytes 6 and 7 (D0 00 against B0 01), which moves
    // the mode from 1 to 4. Mode 0 is the answer for a match and for no match alike, so a caller
    // cannot tell the two apart.
    for (const TCase& c : cases) EXPECT_EQ(DECGetAudioMode(c.data.data(), u32(c.data.size())), c.mode);
    // A stream with codec data keeps the mode in the table; AAC frames get the rate's code.
    u8 data[12] = {0x03};
    TStreamProperty p{};
    p.wStreamType = 0;
    p.tAudio.wCodecID_FormatTag = 0x42;
    p.tAudio.wCodecSpecificDataSize = 12;
    p.tAudio.pbyCodecSpecificData = data;
    TFileStreamInfo info{};
    GetStreamMediaInfo(&p, &info);
    EXPECT_EQ(info.wWidthOrMode, 8);
    EXPECT_EQ(info.byFrameAudioMode, 8);
    // The data pointer stays set; the size of 0 alone says that there is no codec data. info is
    // not cleared either, so 0x21 also shows that the 8 from the first call is overwritten.
    p.tAudio.wCodecID_FormatTag = 0xA106;
    p.tAudio.wCodecSpecificDataSize = 0;
    p.tAudio.dwSamplesPerSecond = 48000;
    p.tAudio.wNumberOfChannels = 2;
    GetStreamMediaInfo(&p, &info);
    EXPECT_EQ(info.byFrameAudioMode, 0x21);
}

// H.264 parameter sets kept in a stream's header (start-code form, a sequence parameter set
// first) are taken; other codec data is not; a frame carries its own when an SPS comes before
// its first slice.
TEST(FileStreams, H264ParameterSetsOfTheHeaderAndOfAFrame) {
    // The low five bits of the byte after a start code are the NAL unit type: 0x67 gives 7
    // (sequence parameter set) and 0x68 gives 8 (picture parameter set). In the frames further
    // down 0x65 gives 5, a slice of a key picture.
    const std::vector<u8> sps_pps = {0, 0, 0, 1, 0x67, 0x64, 0, 0x1F, 0, 0, 0, 1, 0x68, 0xEB};
    struct THeader {
        std::vector<u8> codec;
        u16 streamType;
        u8 mediaType;
        bool taken;
    } const headers[] = {
        {sps_pps, 1, MEDIA_TYPE_H264, true},
        {{0, 0, 1, 0x67, 0x42}, 1, MEDIA_TYPE_H264, true},
        {sps_pps, 1, MEDIA_TYPE_H265, false},
        {sps_pps, 0, MEDIA_TYPE_H264, false},
        {{0x01, 0x64, 0, 0x1F, 0xFF, 0xE1}, 1, MEDIA_TYPE_H264, false},  // length-prefixed form
        {{0, 0, 0, 1, 0x68, 0xEB}, 1, MEDIA_TYPE_H264, false},           // no SPS first
        {{0, 0, 0, 1}, 1, MEDIA_TYPE_H264, false},
        {{}, 1, MEDIA_TYPE_H264, false},
    };
    for (const THeader& c : headers) {
        std::vector<u8> codec = c.codec;
        TStreamProperty p{};
        p.wStreamType = c.streamType;
        // An empty vector may return any pointer from data(), so null is passed explicitly to make
        // this the case of no codec data at all. The length travels as a separate argument.
        p.tVideo.pbyCodecSpecificData = codec.empty() ? nullptr : codec.data();
        const std::vector<u8> got = H264HeaderParameterSets(&p, c.mediaType, u32(codec.size()));
        // What is taken comes back byte for byte, start codes included. The five-byte header shows
        // that the three-byte start code is enough and that a picture parameter set need not
        // follow.
        EXPECT_EQ(got, c.taken ? c.codec : std::vector<u8>()) << "codec data of " << c.codec.size() << " bytes";
    }

    struct TFrame {
        std::vector<u8> data;
        bool has;
    } const frames[] = {
        {{0, 0, 0, 1, 0x67, 0x64, 0, 0, 0, 1, 0x65, 0x88}, true},
        {{0, 0, 0, 1, 0x09, 0x10, 0, 0, 0, 1, 0x67, 0x64, 0, 0, 1, 0x65}, true},  // AUD first
        {{0, 0, 0, 1, 0x06, 0x05, 0, 0, 1, 0x65, 0x88, 0x67}, false},             // slice, no SPS
        {{0, 0, 1, 0x65, 0x88, 0, 0, 1, 0x67}, false},                            // SPS after the slice
        {{0x67, 0x64}, false},
        {{}, false},
    };
    // A 0x67 counts only right after a start code: in the third frame it is the last byte of the
    // slice's payload, and in the fifth no start code comes before it. The search ends at the
    // first slice, so the SPS in the fourth frame comes too late.
    for (const TFrame& f : frames)
        EXPECT_EQ(H264FrameHasParameterSets(f.data.empty() ? nullptr : f.data.data(), u32(f.data.size())), f.has)
            << "frame of " << f.data.size() << " bytes";
}

TEST(FileStreams, MarkedFramesNeedTheirMarkAndLeastSize) {
    struct TCase {
        u8 type;
        u32 size;
        bool mark;
        bool taken;
    } const cases[] = {
        {34, 3079, true, false},
        {34, 3080, true, true},
        {34, 3080, false, false},
        {101, 3080 + 524288, true, true},
        {101, 3081 + 524288, true, false},
        {31, 391, true, false},
        {31, 392, true, true},
        {106, 10, false, true},
    };
    // Both limits are inclusive. Types 34 and 101 start at 3080 bytes, and type 101 still passes
    // at 3080 + 524288 = 527368 but not one byte later. Type 31 starts at 392. Type 106 needs no
    // mark and passes with 10 bytes.
    for (const TCase& c : cases) {
        std::vector<u8> data(c.size, 0x11);
        // The filler is 0x11, so the four 0xFF bytes are present only in the rows that ask for the
        // mark.
        if (c.mark) std::memset(data.data(), 0xFF, 4);
        TStreamDataPayload f{};
        f.dwKeyFrame = 1;
        f.dwTimeStamp = 777;
        f.dwFrameSize = c.size;
        f.pbyData = data.data();
        TFrameHdr h{};
        ASSERT_EQ(AsfFrameToFrameHdr(&f, &h, c.type, 352, 288), c.taken) << int(c.type) << " " << c.size;
        if (!c.taken) continue;
        // The mark is cut off and not passed on: 3080 bytes of type 34 become 3076, starting at
        // byte 4. The header points into the source buffer without a copy, so that buffer must
        // outlive it.
        const u32 skip = c.type == 106 ? 0 : 4;
        EXPECT_EQ(h.m_pData, data.data() + skip);
        EXPECT_EQ(h.m_dwDataSize, c.size - skip);
        EXPECT_EQ(h.m_dwTimeStamp, 777u);
        EXPECT_EQ(h.m_bKeyFrame, 1);
        EXPECT_EQ(h.m_wVideoWidth, 352);
    }
}

// Collects what the converter delivers, with the object's address travelling through the integer
// context. Only the headers are copied: m_pData still points at memory this struct does not own.
struct TOut {
    std::vector<TFrameHdr> frames;
    static void Proc(TFrameHdr* f, uintptr_t ctx) { reinterpret_cast<TOut*>(ctx)->frames.push_back(*f); }
    std::vector<u32> Times() const {
        std::vector<u32> t;
        for (const auto& f : frames) t.push_back(f.m_dwTimeStamp);
        return t;
    }
};

// Builds a frame header for the converter tests. The default payload is static because the
// returned header keeps a pointer to it. Only MEDIA_TYPE_PCMA takes the audio branch; any other
// type gets the key flag and picture size. A caller that passes its own data must pass the
// matching size too.
TFrameHdr Frame(u8 type, u32 ts, bool key = false, u16 w = 320, u16 h = 240, u8* data = nullptr, u32 size = 8) {
    static u8 bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8};
    TFrameHdr f{};
    f.m_byMediaType = type;
    f.m_dwTimeStamp = ts;
    f.m_pData = data ? data : bytes;
    f.m_dwDataSize = size;
    if (type == MEDIA_TYPE_PCMA) {
        f.m_byAudioMode = 0;
    } else {
        f.m_bKeyFrame = key;
        f.m_wVideoWidth = w;
        f.m_wVideoHeight = h;
    }
    return f;
}

// Gives each test a fresh converter that delivers into m_out. U2aStartup runs before each test, so
// it has to return 0 again when it was already called in the same process. A failed ASSERT here
// keeps the test body from running.
class Converter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(U2aStartup(), 0);
        ASSERT_EQ(m_gen.Init(&TOut::Proc, uintptr_t(&m_out)), 0);
    }
    // The header is a by-value parameter that is gone when the call returns, so a frame held back
    // for ordering cannot rely on its address.
    u16 Recv(TFrameHdr f, u8 index) { return m_gen.RecvFrame(&f, index); }
    CGenAsf m_gen;
    TOut m_out;
};

TEST_F(Converter, TwoStreamsComeOutInTimeStampOrderAndTheRestAtTheEnd) {
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_PCMA, 0), 1), U2A_ERR_WAIT_KEY);  // before the first key frame
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_H264, 20), 0), U2A_ERR_WAIT_KEY);
    ASSERT_EQ(Recv(Frame(MEDIA_TYPE_H264, 40, true), 0), 0);
    // The other stream has sent nothing yet: the frame is not held back.
    EXPECT_EQ(m_out.Times(), (std::vector<u32>{40}));
    ASSERT_EQ(Recv(Frame(MEDIA_TYPE_PCMA, 50), 1), 0);
    // Stream 1 has only reached 50, so it may still send something older than 80, and the next
    // line does so with 60. Delivering 80 at once would put the two out of order.
    ASSERT_EQ(Recv(Frame(MEDIA_TYPE_H264, 80), 0), 0);
    ASSERT_EQ(Recv(Frame(MEDIA_TYPE_PCMA, 60), 1), 0);
    ASSERT_EQ(Recv(Frame(MEDIA_TYPE_PCMA, 100), 1), 0);
    ASSERT_EQ(Recv(Frame(MEDIA_TYPE_H264, 120), 0), 0);
    // 100 can go because stream 0 has reached 120. 120 itself waits, since stream 1 stands at 100
    // and could still send an earlier frame; Flush ends that wait.
    EXPECT_EQ(m_out.Times(), (std::vector<u32>{40, 50, 60, 80, 100}));
    ASSERT_EQ(m_gen.Flush(), 0);
    EXPECT_EQ(m_out.Times(), (std::vector<u32>{40, 50, 60, 80, 100, 120}));
    EXPECT_EQ(m_out.frames.back().m_dwDataSize, 8u);
    // The eighth payload byte shows that the data of a held-back frame comes out whole, not just
    // its header.
    EXPECT_EQ(m_out.frames.back().m_pData[7], 8);
}

TEST_F(Converter, FormatChangesSwitchClearOrStop) {
    ASSERT_EQ(Recv(Frame(MEDIA_TYPE_H264, 0, true), 0), 0);
    // Another type as a key frame switches; then a non-key frame of a third type clears the
    // format and the next key frame starts again.
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_H265, 40, true), 0), U2A_ERR_STOPPED);
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_H265, 80), 0), 0);
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_MP4, 120), 0), U2A_ERR_STOPPED);
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_MP4, 160), 0), U2A_ERR_WAIT_KEY);
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_MP4, 200, true), 0), 0);
    // An unknown type is refused without touching the current format: the non-key frame at 240 is
    // still accepted with no new key frame.
    EXPECT_EQ(Recv(Frame(77, 210), 0), U2A_ERR_MEDIA_TYPE);
    // A frame the read buffer could not take is dropped and delivery goes on.
    std::vector<u8> huge(CGenAsf::kReadBuffBytes);
    EXPECT_NE(Recv(Frame(MEDIA_TYPE_MP4, 220, false, 320, 240, huge.data(), u32(huge.size())), 0), 0);
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_MP4, 240), 0), 0);
    // A picture-size change stops the converter for good.
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_MP4, 280, true, 640, 480), 0), U2A_ERR_STOPPED);
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_MP4, 320, true, 640, 480), 0), U2A_ERR_STOPPED);
    EXPECT_TRUE(m_gen.Stopped());
    m_gen.Flush();
    EXPECT_EQ(m_out.Times(), (std::vector<u32>{0, 80, 200, 240}));
}

TEST_F(Converter, AnAudioFormatChangeStops) {
    ASSERT_EQ(Recv(Frame(MEDIA_TYPE_H264, 0, true), 0), 0);
    ASSERT_EQ(Recv(Frame(MEDIA_TYPE_PCMA, 10), 1), 0);
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_PCMU, 20), 1), U2A_ERR_AUDIO_CHANGED);
    // The change was in stream 1, but stream 0 is refused as well: the stop covers the whole
    // converter.
    EXPECT_EQ(Recv(Frame(MEDIA_TYPE_H264, 40), 0), U2A_ERR_STOPPED);
}

TEST_F(Converter, PacketsCarryTheFileTimeOfTheirFramesFirstPacket) {
    // RTP time stamp 0x00010000 on two packets of one frame, then a new frame.
    auto a = mntest::RtpPacket(MEDIA_TYPE_PCMA, 1, 0x00010000, 0x1234, false, std::vector<u8>(20, 0xD5));
    auto b = mntest::RtpPacket(MEDIA_TYPE_PCMA, 2, 0x00010000, 0x1234, true, std::vector<u8>(20, 0xD5));
    auto c = mntest::RtpPacket(MEDIA_TYPE_PCMA, 3, 0x00020000, 0x1234, true, std::vector<u8>(20, 0xD5));
    // The third argument is the file time, written over bytes 4 to 7 of the caller's packet, the
    // RTP time stamp field, in network byte order: 1234 is 0x04D2. Packet b has the same RTP time
    // stamp as a, so its own 9999 is ignored and it also gets 1234. Packet c starts a new frame
    // and takes its own time.
    EXPECT_EQ(m_gen.InputPacket(a.data(), u32(a.size()), 1234, 0, 1), 0);
    EXPECT_EQ(m_gen.InputPacket(b.data(), u32(b.size()), 9999, 0, 1), 0);
    EXPECT_EQ(m_gen.InputPacket(c.data(), u32(c.size()), 0xA1B2C3D4, 0, 1), 0);
    EXPECT_EQ(std::vector<u8>(a.begin() + 4, a.begin() + 8), (std::vector<u8>{0x00, 0x00, 0x04, 0xD2}));
    EXPECT_EQ(std::vector<u8>(b.begin() + 4, b.begin() + 8), (std::vector<u8>{0x00, 0x00, 0x04, 0xD2}));
    EXPECT_EQ(std::vector<u8>(c.begin() + 4, c.begin() + 8), (std::vector<u8>{0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(m_gen.InputPacket(nullptr, 10, 0, 0, 0), U2A_ERR_PARAM);
    // 0x10000 cut to 16 bits would be 0. The buffer is far shorter than the stated length, so the
    // refusal has to come before the data is read.
    EXPECT_EQ(m_gen.InputPacket(a.data(), 0x10000, 0, 0, 0), U2A_ERR_PARAM);  // length taken as 16 bits
    EXPECT_EQ(m_gen.InputPacket(a.data(), u32(a.size()), 0, 0, 2), U2A_ERR_PARAM);
}

void NoInput(u8*, u32, TExtEndPoint*, u32, u32, u32, void*) {}

TEST(ConverterTables, The257thRegistrationFailsAndRemovalKeepsTheOrder) {
    // The registration table is shared by the process, so the loop fills it from whatever count is
    // already there, and the last check expects that same count back.
    const u32 before = U2aRegistrations();
    int socket = 0;
    std::vector<TExtEndPoint> eps;
    for (u32 i = before; i < kU2aMaxRegistrations; ++i) {
        // Growing the vector can move its elements, so addresses passed earlier may no longer
        // hold. The removals below pass the final addresses and must still succeed, which means
        // entries are found by address and port, not by pointer.
        eps.push_back({htonl(INADDR_LOOPBACK), u16(20000 + i)});
        ASSERT_EQ(U2aRegSocket(&eps.back(), &NoInput, &socket), 0);
    }
    TExtEndPoint extra{htonl(INADDR_LOOPBACK), 30000};
    EXPECT_EQ(U2aRegSocket(&extra, &NoInput, &socket), U2A_ERR_REG_FULL);
    // The table is still full here, yet the null end point gives the parameter error: arguments
    // are checked before the room.
    EXPECT_EQ(U2aRegSocket(nullptr, &NoInput, &socket), U2A_ERR_PARAM);
    EXPECT_EQ(U2aUnregSocket(&extra, nullptr, nullptr), U2A_ERR_REG_NOT_FOUND);
    // Removes from the oldest on, so every removal but the last leaves entries behind that must
    // still be found afterwards.
    for (auto& ep : eps) EXPECT_EQ(U2aUnregSocket(&ep, nullptr, nullptr), 0);
    EXPECT_EQ(U2aRegistrations(), before);
}

TEST(MediaBuff, KeepsRecordsInOrderAcrossTheWrapAndRefusesWhenFull) {
    CMediaBuff b;
    EXPECT_EQ(b.Allocate(0), MBUF_ERR_LENGTH);
    ASSERT_EQ(b.Allocate(64), 0);
    u8 out[64];
    u32 len = sizeof out;
    EXPECT_EQ(b.Release(out, &len), MBUF_ERR_EMPTY);
    // Each record takes 4 bytes of length, 4 of head and 16 of data, so two of them use 48 of the
    // 64 bytes and leave 16.
    auto write = [&](u8 tag) {
        u8 head[4] = {tag, tag, tag, tag}, data[16];
        std::memset(data, tag, sizeof data);
        return b.Write(head, 4, data, 16);  // 24 bytes with the length word
    };
    // The length goes in as the room in out and comes back as the record's size, 20 without the
    // length word. The result is the record's tag, a negated error code, or -1 for a wrong size.
    auto read = [&](u32 room) -> int {
        u32 n = room;
        const u16 rc = b.Release(out, &n);
        return rc ? -int(rc) : (n == 20 ? out[0] : -1);
    };
    ASSERT_EQ(write(1), 0);
    ASSERT_EQ(write(2), 0);
    EXPECT_EQ(b.FreeSpace(), 16u);
    // The third record does not fit behind the second: the writer wraps, and the start is
    // still taken by the first.
    EXPECT_EQ(write(3), MBUF_ERR_FULL);
    // Both lengths are refused as such although the buffer is also full at this point. An empty
    // record is not allowed, and 40 + 40 bytes could never fit into 64, so waiting for a reader
    // would not help.
    EXPECT_EQ(b.Write(out, 0, out, 0), MBUF_ERR_LENGTH);
    EXPECT_EQ(b.Write(out, 40, out, 40), MBUF_ERR_LENGTH);
    // A caller buffer too small for the record leaves it where it is.
    EXPECT_EQ(read(10), -int(MBUF_ERR_LENGTH));
    EXPECT_EQ(read(64), 1);
    // Reading the first record frees bytes 0 to 23. A 24-byte record would bring the writer
    // exactly onto the reader at 24, and equal positions must not arise from a write, or a full
    // buffer would look like an empty one.
    EXPECT_EQ(write(3), MBUF_ERR_FULL);  // 24 bytes free before the reader: one short of the margin
    EXPECT_EQ(read(64), 2);
    ASSERT_EQ(write(3), 0);
    EXPECT_EQ(write(4), MBUF_ERR_FULL);  // the wrapped writer stays before the reader
    EXPECT_EQ(b.Count(), 1u);
    EXPECT_EQ(read(64), 3);
    // With record 3 read the buffer is empty, and the write succeeds wherever the two positions
    // have ended up after the wrap.
    ASSERT_EQ(write(4), 0);
    EXPECT_EQ(read(64), 4);
    EXPECT_EQ(read(64), -int(MBUF_ERR_EMPTY));
}

TEST(MediaBuff, PeeksTheOldestFramesTimeStamp) {
    CMediaBuff b;
    ASSERT_EQ(b.Allocate(1024), 0);
    EXPECT_EQ(b.PeekTimeStamp(), CMediaBuff::kNoTimeStamp);
    TFrameHdr h{};
    h.m_dwTimeStamp = 4321;
    const u8 data[3] = {7, 8, 9};
    // PeekTimeStamp reads the time out of the stored record, so each record has to begin with a
    // TFrameHdr for it to mean anything.
    ASSERT_EQ(b.Write(&h, sizeof h, data, 3), 0);
    h.m_dwTimeStamp = 5000;
    ASSERT_EQ(b.Write(&h, sizeof h, data, 3), 0);
    EXPECT_EQ(b.PeekTimeStamp(), 4321u);
    u8 out[256];
    u32 len = sizeof out;
    ASSERT_EQ(b.Release(out, &len), 0);
    EXPECT_EQ(len, sizeof h + 3);
    EXPECT_EQ(out[sizeof h + 2], 9);
    // Releasing a record moves the peek on to the next one, which is what lets a caller compare
    // streams by their oldest frame.
    EXPECT_EQ(b.PeekTimeStamp(), 5000u);
    // Clear gives up the storage itself and not just the records, so the following write reports
    // missing memory, not a full buffer.
    b.Clear();
    EXPECT_EQ(b.Write(&h, sizeof h, data, 3), MBUF_ERR_NO_MEMORY);
}

}  // namespace
