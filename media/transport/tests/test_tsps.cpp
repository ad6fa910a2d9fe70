// TS/PS library: golden bytes written from the stream layouts, writer/reader round trips and
// bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "media/transport/tsps.h"
#include "media/transport/tsps_internal.h"

namespace {

using Bytes = std::vector<u8>;

// Runs frames through the PES, program stream and transport stream code and compares the results
// byte by byte. A writer hands its output to Sink, which keeps the borders between callbacks
// because several tests count or index the pieces. Sink::All joins them into one stream, which a
// reader takes in and turns back into frames collected by Frames. Both collectors are reached
// through the ctx pointer given at open, so they must live until the handle is closed.
struct Sink {
    std::vector<Bytes> pieces;
    static void Out(u8* d, u32 n, void* ctx, TTspsFrame*) { static_cast<Sink*>(ctx)->pieces.emplace_back(d, d + n); }
    Bytes All() const {
        Bytes all;
        for (auto& p : pieces) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
};

// Frames::In fills this struct by position. Neighbours of the same type, such as ts, id and key or
// w and h, could be swapped without a compile error, so keep the order equal to the list there.
struct Got {
    u8 type;
    Bytes data;
    u32 ts, id, key;
    u16 w, h;
    u8 sid;
};
struct Frames {
    std::vector<Got> list;
    // The payload is copied, so the list stays valid after the reader has reused its buffer or
    // been closed.
    static void In(TTspsFrame* f, void* ctx) {
        static_cast<Frames*>(ctx)->list.push_back({f->m_byMediaType, Bytes(f->m_pData, f->m_pData + f->m_dwDataSize),
                                                   f->m_dwTimeStamp, f->m_dwFrameID, f->m_bKeyFrame, f->m_wVideoWidth,
                                                   f->m_wVideoHeight, f->m_byStreamID});
    }
};

// The frame only points into data and owns nothing, so the buffer must outlive the write call and
// must not be resized before it. Fields not set here, such as the picture size, stay zero.
TTspsFrame MakeFrame(u8 type, Bytes& data, u32 ts, u32 key = 0, u8 sid = 0) {
    TTspsFrame f{};
    f.m_byMediaType = type;
    f.m_pData = data.data();
    f.m_dwDataSize = static_cast<u32>(data.size());
    f.m_dwTimeStamp = ts;
    f.m_bKeyFrame = key;
    f.m_byStreamID = sid;
    return f;
}

// An H.264 key frame: Baseline SPS of 1920 x 1088 cropped to 1080, PPS and an IDR slice.
Bytes H264KeyFrame(size_t sliceBytes = 200) {
    // The three units take 15, 8 and 6 bytes with their start codes, so the frame is 29 bytes
    // longer than sliceBytes.
    Bytes f = {0,    0,    0,    1,    0x67, 0x42, 0x00, 0x28, 0xE9, 0x00, 0xF0, 0x04, 0x4F, 0xCB, 0x80,
               0x00, 0x00, 0x00, 0x01, 0x68, 0xCE, 0x38, 0x80, 0x00, 0x00, 0x00, 0x01, 0x65, 0x88};
    // The filler runs from 0x10 to 0xD7 and is never zero, so it can't form a start code by
    // accident.
    for (size_t i = 0; i < sliceBytes; ++i) f.push_back(static_cast<u8>(0x10 + i % 200));
    return f;
}

// The header is 9 fixed bytes plus 10 for PTS and DTS, which makes 119 with the payload. The
// length field counts what follows it: 3 + 10 + 100 = 113 = 0x71. In the time stamp, 90000 = 2 *
// 32768 + 191 * 128 + 16, and each of the last two groups of 15 bits ends in a marker bit, giving
// 0x00 0x05 and 0xBF 0x21.
TEST(Pes, GoldenPacketFromTheLayout) {
    Bytes payload(100, 0xAB), out(200);
    tsps::TPesInfo pes{};
    pes.stream_id = 0xE0;
    pes.pts = pes.dts = 90000;
    pes.payload = payload.data();
    pes.es_length = 100;
    u32 total = 0;
    ASSERT_EQ(tsps::PesWrite(out.data(), &pes, &total), 0);
    EXPECT_EQ(total, 119u);
    const Bytes head = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x71, 0x80, 0xC0, 0x0A, 0x31,
                        0x00, 0x05, 0xBF, 0x21, 0x11, 0x00, 0x05, 0xBF, 0x21};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 19), head);

    tsps::TPesInfo back{};
    u32 count = 0;
    ASSERT_EQ(tsps::PesRead(out.data(), total, &back, &count), 0);
    EXPECT_EQ(back.pts, 90000u);
    EXPECT_EQ(back.es_length, 100u);
    // The count covers the header bytes behind the length field, 3 + 10, not the 6 bytes before
    // them.
    EXPECT_EQ(count, 13u);
}

TEST(Pes, ReaderErrors) {
    // The time stamp cases differ in the upper four bits of the first byte: 0x2 for a PTS alone,
    // 0x3 for a PTS with a DTS behind it, 0x1 for that DTS. Each of the last three inputs has one
    // of these wrong, and the error code tells which. Stream id 0xBE is padding and has no
    // optional header at all.
    struct Case {
        Bytes in;
        u16 rc;
    } cases[] = {
        {{0, 0, 2, 0xE0, 0, 3, 0x80, 0, 0}, TSPS_ERR_PES_PREFIX},
        {{0, 0, 1, 0xBE, 0, 2, 0xFF, 0xFF}, TSPS_ERR_PES_NOHEADER},
        {{0, 0, 1, 0xE0, 0, 3, 0x40, 0, 0}, TSPS_ERR_PES_FIX10},
        {{0, 0, 1, 0xE0, 0, 8, 0x80, 0x80, 5, 0x31, 0, 1, 0, 1}, TSPS_ERR_PES_PTS},
        {{0, 0, 1, 0xE0, 0, 8, 0x80, 0xC0, 10, 0x21, 0, 1, 0, 1, 0x11, 0, 1, 0, 1}, TSPS_ERR_PES_PTSDTS},
        {{0, 0, 1, 0xE0, 0, 8, 0x80, 0xC0, 10, 0x31, 0, 1, 0, 1, 0x21, 0, 1, 0, 1}, TSPS_ERR_PES_DTS},
    };
    for (auto& c : cases) {
        tsps::TPesInfo pes{};
        EXPECT_EQ(tsps::PesRead(c.in.data(), static_cast<u32>(c.in.size()), &pes, nullptr), c.rc);
    }
    // A PTS-only packet gives DTS = PTS; a packet without time stamps keeps the previous ones.
    Bytes ptsOnly = {0, 0, 1, 0xC0, 0, 8, 0x80, 0x80, 5, 0x21, 0x00, 0x05, 0xBF, 0x21};
    tsps::TPesInfo pes{};
    ASSERT_EQ(tsps::PesRead(ptsOnly.data(), 14, &pes, nullptr), 0);
    EXPECT_EQ(pes.dts, 90000u);
    Bytes none = {0, 0, 1, 0xC0, 0, 3, 0x80, 0x00, 0};
    ASSERT_EQ(tsps::PesRead(none.data(), 9, &pes, nullptr), 0);
    EXPECT_EQ(pes.pts, 90000u);
}

TEST(Crc32, SectionWithItsCrcChecksToZero) {
    Bytes sec = {0x02, 0xB0, 0x17, 0x00, 0x01, 0xC3, 0x00, 0x00, 0xE1, 0x00, 0xF0, 0x00};
    u32 crc = tsps::Crc32(sec.data(), static_cast<u32>(sec.size()));
    // The CRC is appended with its highest byte first, in shifts of 24, 16, 8 and 0. Only in this
    // order does a second run over section and CRC end at zero, which later tests use to check the
    // tables without knowing their CRC.
    for (int i = 0; i < 4; ++i) sec.push_back(static_cast<u8>(crc >> (24 - 8 * i)));
    EXPECT_EQ(tsps::Crc32(sec.data(), static_cast<u32>(sec.size())), 0u);
}

TEST(PsWriter, KeyFrameGoldenHeadersAndSizes) {
    Sink sink;
    TSPSHANDLE h = TspsWriteOpen(TSPS_STREAM_PS, &Sink::Out, &sink, 1000);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(TspsWriteSetProgram(h, 106, 8), 0);
    Bytes data(1000, 0x55);
    TTspsFrame f = MakeFrame(106, data, 90000, 1);
    ASSERT_EQ(TspsWriteWriteFrame(h, &f), 0);
    ASSERT_EQ(sink.pieces.size(), 1u);
    const Bytes& p = sink.pieces[0];
    // A key frame carries all tables: 14 for the pack header, 12 for the system header, 24 for the
    // stream map, 19 for the PES header and 1000 of data.
    EXPECT_EQ(p.size(), 1069u);
    // The clock in the pack header equals the frame's time stamp: its 15-bit groups hold 2 and
    // 24464, and 2 * 32768 + 24464 = 90000.
    const Bytes pack = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x16, 0xFC, 0x84, 0x01, 0x00, 0x00, 0x03, 0xF8};
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 14), pack);
    const Bytes sys = {0x00, 0x00, 0x01, 0xBB, 0x00, 0x06, 0x80, 0x00, 0x01, 0x00, 0x20, 0x7F};
    EXPECT_EQ(Bytes(p.begin() + 14, p.begin() + 26), sys);
    // The map ties type 106 to stream type 0x1B on id 0xE0, and type 8 to 0x90 on id 0xC0. Its
    // length 0x12 is 18, so with the 6 bytes before it the map has 24, the last four being the CRC
    // checked below.
    const Bytes psm = {0x00, 0x00, 0x01, 0xBC, 0x00, 0x12, 0xE1, 0xFF, 0x00, 0x00,
                       0x00, 0x08, 0x1B, 0xE0, 0x00, 0x00, 0x90, 0xC0, 0x00, 0x00};
    EXPECT_EQ(Bytes(p.begin() + 26, p.begin() + 46), psm);
    EXPECT_EQ(tsps::Crc32(p.data() + 26, 24), 0u);

    // Without the key flag the system header and the map are left out, so 14 + 19 + 1000 bytes
    // remain.
    f.m_bKeyFrame = 0;
    ASSERT_EQ(TspsWriteWriteFrame(h, &f), 0);
    EXPECT_EQ(sink.pieces[1].size(), 1033u);

    Bytes big(600000, 1);
    TTspsFrame fb = MakeFrame(106, big, 0);
    EXPECT_EQ(TspsWriteWriteFrame(h, &fb), PS_WRITE_ERR_INPUT);
    EXPECT_EQ(sink.pieces.size(), 2u);
    // Type 111 is neither of the two types given to TspsWriteSetProgram, so the frame is refused
    // although its size would fit.
    TTspsFrame wrong = MakeFrame(111, data, 0);
    EXPECT_EQ(TspsWriteWriteFrame(h, &wrong), PS_WRITE_ERR_STREAMTYPE);
    ASSERT_EQ(TspsWriteWriteEnd(h), 0);
    EXPECT_EQ(sink.pieces.back(), (Bytes{0, 0, 1, 0xB9}));
    EXPECT_EQ(TspsWriteClose(h), 0);
}

TEST(PsWriter, LargeFrameIsCutIntoPesPackets) {
    Sink sink;
    TSPSHANDLE h = TspsWriteOpen(TSPS_STREAM_PS, &Sink::Out, &sink, 0);
    ASSERT_EQ(TspsWriteSetProgram(h, 106, 8), 0);
    // Four PES packets are needed: 65,466 + 2 * 65,516 + 3,502 = 200,000. They still leave the
    // writer as one piece.
    Bytes data(200000, 7);
    TTspsFrame f = MakeFrame(106, data, 3600, 1);
    ASSERT_EQ(TspsWriteWriteFrame(h, &f), 0);
    // 14 + 12 + 24 bytes of headers take room from the first PES packet: 65,466 bytes.
    EXPECT_EQ(sink.pieces[0].size(), 50u + 4 * 19 + 200000u);
    EXPECT_EQ(sink.pieces[0][50 + 4], 0xFF);  // PES_packet_length of the first packet: 65,479
    EXPECT_EQ(sink.pieces[0][50 + 5], 0xC7);
    TspsWriteClose(h);
}

// Room is checked packet by packet: with the smallest buffer (524,288 bytes) a key frame takes
// eight full PES packets behind 50 bytes of tables (524,078 bytes of data, 8 bytes left), and
// one byte more, which needs a ninth packet, is refused with nothing handed out.
TEST(PsWriter, FrameFillsTheBufferUpToItsLastPacket) {
    Sink sink;
    TSPSHANDLE h = TspsWriteOpen(TSPS_STREAM_PS, &Sink::Out, &sink, 0);
    ASSERT_EQ(TspsWriteSetProgram(h, 106, 8), 0);
    // A packet with its 19-byte header may take 65,535 bytes, which leaves 65,516 for data; the
    // first one also gives up 50 bytes to the tables.
    const u32 fits = 65466 + 7 * 65516;
    Bytes data(fits, 7);
    TTspsFrame f = MakeFrame(106, data, 3600, 1);
    ASSERT_EQ(TspsWriteWriteFrame(h, &f), 0);
    ASSERT_EQ(sink.pieces.size(), 1u);
    EXPECT_EQ(sink.pieces[0].size(), 50u + 8 * 19 + fits);
    Bytes more(fits + 1, 7);
    // This is a key frame again, so the 50 bytes of tables count against the room as before.
    TTspsFrame g = MakeFrame(106, more, 7200, 1);
    EXPECT_EQ(TspsWriteWriteFrame(h, &g), PS_WRITE_ERR_INPUT);
    EXPECT_EQ(sink.pieces.size(), 1u);
    TspsWriteClose(h);
}

TEST(Tsps, HandleErrors) {
    // Opening reports a bad stream type with a null handle, while the other calls report a bad
    // handle through their return code.
    EXPECT_EQ(TspsWriteOpen(2, &Sink::Out, nullptr, 0), nullptr);
    EXPECT_EQ(TspsReadOpen(2, &Frames::In, nullptr, 0), nullptr);
    EXPECT_EQ(TspsWriteClose(nullptr), TSPS_ERR_HANDLE);
    EXPECT_EQ(TspsReadInputStream(nullptr, nullptr, 0), TSPS_ERR_HANDLE);
    EXPECT_EQ(TspsReadResetStream(nullptr), TSPS_ERR_HANDLE);
    // The ctx is null here, and Sink::Out would write through it. The end call on a transport
    // stream must therefore succeed without handing out any bytes.
    TSPSHANDLE ts = TspsWriteOpen(TSPS_STREAM_TS, &Sink::Out, nullptr, 0);
    EXPECT_EQ(TspsWriteWriteEnd(ts), 0);
    TspsWriteClose(ts);
}

// Writes the frames as a program stream and reads them back from pieces cut at random places.
TEST(PsReader, ReadsWriterOutputSplitAtArbitraryPoints) {
    Sink sink;
    TSPSHANDLE w = TspsWriteOpen(TSPS_STREAM_PS, &Sink::Out, &sink, 0);
    ASSERT_EQ(TspsWriteSetProgram(w, 106, 8), 0);
    std::vector<Bytes> video, audio;
    for (int i = 0; i < 12; ++i) {
        // Key frames fall on i = 0, 4 and 8 with slices of 300, 20,300 and 40,300 bytes, so short
        // and long packets are mixed.
        Bytes v = i % 4 == 0 ? H264KeyFrame(300 + 5000 * i) : Bytes{0, 0, 0, 1, 0x41, 0x9A};
        // The padding byte is i itself. For i = 0 nothing is added, so no zero bytes get in that
        // could look like a start code.
        v.resize(v.size() + static_cast<size_t>(i) * 37, static_cast<u8>(i));
        Bytes a(160, static_cast<u8>(0x80 + i));
        video.push_back(v);
        audio.push_back(a);
        TTspsFrame fv = MakeFrame(106, video.back(), 3600u * static_cast<u32>(i + 1), i % 4 == 0);
        TTspsFrame fa = MakeFrame(8, audio.back(), 3600u * static_cast<u32>(i + 1) + 1800);
        ASSERT_EQ(TspsWriteWriteFrame(w, &fv), 0);
        ASSERT_EQ(TspsWriteWriteFrame(w, &fa), 0);
    }
    TspsWriteWriteEnd(w);
    TspsWriteClose(w);
    Bytes stream = sink.All();

    // The cuts must be ascending offsets. For {5, 9} the reader gets bytes 0 to 4, 5 to 8 and then
    // the rest; an empty list feeds the stream in one call. The reader is closed while got still
    // exists, since got is its callback context.
    auto readAll = [&](const std::vector<size_t>& cuts) {
        Frames got;
        TSPSHANDLE r = TspsReadOpen(TSPS_STREAM_PS, &Frames::In, &got, 0);
        size_t pos = 0;
        for (size_t c : cuts) {
            if (c > pos) TspsReadInputStream(r, stream.data() + pos, static_cast<u32>(c - pos));
            pos = c;
        }
        TspsReadInputStream(r, stream.data() + pos, static_cast<u32>(stream.size() - pos));
        TspsReadClose(r);
        return got.list;
    };
    // The uncut run is checked against the input first and then serves as the reference for the
    // random cuts.
    auto whole = readAll({});
    ASSERT_EQ(whole.size(), 24u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(whole[2 * i].type, 106);
        EXPECT_EQ(whole[2 * i].data, video[i]);
        EXPECT_EQ(whole[2 * i].ts, 3600u * (i + 1));
        EXPECT_EQ(whole[2 * i + 1].type, 8);
        EXPECT_EQ(whole[2 * i + 1].data, audio[i]);
    }
    EXPECT_EQ(whole[0].key, 1u);
    // MakeFrame left the size at zero, so these values can only come from the SPS inside the
    // stream, with the cropping applied.
    EXPECT_EQ(whole[0].w, 1920);
    EXPECT_EQ(whole[0].h, 1080);
    // The fixed seed gives the same cuts on each run, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<size_t> cuts;
        size_t at = 0;
        while (true) {
            // The first ten rounds use pieces of 1 to 7 bytes, which split even start codes and
            // the 14-byte pack header; the other ten use up to 3000 bytes.
            at += 1 + rng() % (round < 10 ? 7 : 3000);
            if (at >= stream.size()) break;
            cuts.push_back(at);
        }
        auto split = readAll(cuts);
        ASSERT_EQ(split.size(), whole.size()) << "round " << round;
        for (size_t i = 0; i < split.size(); ++i) EXPECT_EQ(split[i].data, whole[i].data);
    }
}

// A pack start code whose marker bits are wrong, in the middle of a stream fed piece by piece:
// the reader goes on at the next start code, every frame before and after it comes out whole.
TEST(PsReader, BadPackHeaderResynchronisesAtTheNextStartCode) {
    Sink sink;
    TSPSHANDLE w = TspsWriteOpen(TSPS_STREAM_PS, &Sink::Out, &sink, 0);
    ASSERT_EQ(TspsWriteSetProgram(w, 106, 255), 0);
    std::vector<Bytes> video;
    for (int i = 0; i < 8; ++i) {
        // The last byte of the small frames is their index, so a lost or swapped frame shows up in
        // the data comparison.
        video.push_back(i == 0 ? H264KeyFrame(2000) : Bytes{0, 0, 0, 1, 0x41, 0x9A, static_cast<u8>(i)});
        TTspsFrame f = MakeFrame(106, video.back(), 3600u * static_cast<u32>(i + 1), i == 0);
        ASSERT_EQ(TspsWriteWriteFrame(w, &f), 0);
    }
    TspsWriteWriteEnd(w);
    TspsWriteClose(w);
    ASSERT_GT(sink.pieces.size(), 4u);
    // The fifth byte is 0x00, where a valid pack header starts with the bits 01, as in 0x44. The
    // 16 bytes are enough for a full header and hold no second start code, so the reader can only
    // recover with the next piece.
    const Bytes bad = {0, 0, 1, 0xBA, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0xF8, 0xAA, 0xBB};
    // The bad bytes go in once before the third piece and once right before the end code.
    for (size_t at : {size_t{2}, sink.pieces.size() - 1}) {
        SCOPED_TRACE(at);
        Frames got;
        TSPSHANDLE r = TspsReadOpen(TSPS_STREAM_PS, &Frames::In, &got, 0);
        for (size_t k = 0; k < sink.pieces.size(); ++k) {
            if (k == at) {
                // Damaged input is skipped, not reported: the call still returns 0.
                EXPECT_EQ(TspsReadInputStream(r, const_cast<u8*>(bad.data()), static_cast<u32>(bad.size())), 0);
            }
            Bytes& piece = sink.pieces[k];
            EXPECT_EQ(TspsReadInputStream(r, piece.data(), static_cast<u32>(piece.size())), 0) << k;
        }
        TspsReadClose(r);
        ASSERT_EQ(got.list.size(), video.size());
        for (size_t i = 0; i < video.size(); ++i) EXPECT_EQ(got.list[i].data, video[i]) << i;
    }
}

TEST(PsReader, FileHeaderResetAndNoMap) {
    Sink sink;
    TSPSHANDLE w = TspsWriteOpen(TSPS_STREAM_PS, &Sink::Out, &sink, 0);
    TspsWriteSetProgram(w, 106, 255);
    Bytes v = H264KeyFrame();
    for (u32 i = 0; i < 3; ++i) {
        TTspsFrame f = MakeFrame(106, v, 3600 * (i + 1), i == 0);
        TspsWriteWriteFrame(w, &f);
    }
    TspsWriteWriteEnd(w);
    TspsWriteClose(w);
    Bytes stream = sink.All();

    // The 40-byte file header ends in zeros that run straight into the first 00 00 01 BA, so the
    // reader has to find the start code at the end of a long run of zeros.
    Bytes withHeader = {'I', 'M', 'K', 'H'};
    withHeader.resize(40, 0);
    withHeader.insert(withHeader.end(), stream.begin(), stream.end());
    Frames got;
    TSPSHANDLE r = TspsReadOpen(TSPS_STREAM_PS, &Frames::In, &got, 0);
    TspsReadInputStream(r, withHeader.data(), static_cast<u32>(withHeader.size()));
    ASSERT_EQ(got.list.size(), 3u);
    u32 lastId = got.list.back().id;
    TspsReadResetStream(r);
    TspsReadInputStream(r, stream.data(), static_cast<u32>(stream.size()));
    ASSERT_EQ(got.list.size(), 6u);
    // The reset uses up one frame number, so the next frame is lastId + 2 and the break is visible
    // as a gap.
    EXPECT_EQ(got.list[3].id, lastId + 2);
    TspsReadClose(r);

    // Without the map (the key frame that carries it is left out) no frame comes out.
    size_t second = 0;
    // The search starts at 4 to step over the first pack's own start code, and so finds the pack
    // of the second frame, which carries no map.
    for (size_t i = 4; i + 4 < stream.size(); ++i)
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1 && stream[i + 3] == 0xBA) {
            second = i;
            break;
        }
    ASSERT_GT(second, 0u);
    Frames none;
    r = TspsReadOpen(TSPS_STREAM_PS, &Frames::In, &none, 0);
    TspsReadInputStream(r, stream.data() + second, static_cast<u32>(stream.size() - second));
    EXPECT_TRUE(none.list.empty());
    TspsReadClose(r);
}

TEST(TsWriter, PacketLayoutAndTables) {
    Sink sink;
    TSPSHANDLE h = TspsWriteOpen(TSPS_STREAM_TS, &Sink::Out, &sink, 0);
    ASSERT_EQ(TspsWriteSetProgram(h, 106, 8), 0);
    Bytes audio(100, 0x33);
    TTspsFrame fa = MakeFrame(8, audio, 90000);
    ASSERT_EQ(TspsWriteWriteFrame(h, &fa), 0);
    ASSERT_EQ(sink.pieces.size(), 3u);  // PAT, PMT, one packet
    const Bytes& pat = sink.pieces[0];
    ASSERT_EQ(pat.size(), 188u);
    EXPECT_EQ(pat[0], 0x47);
    EXPECT_EQ(pat[1], 0x40);
    EXPECT_EQ(pat[2], 0x00);
    EXPECT_EQ(pat[3], 0x31);
    // The upper half, 3, says that an adaptation field and payload are both present; the lower
    // half is the continuity counter, which starts at 1.
    EXPECT_EQ(pat[4], 166);
    const Bytes patSection = {0x00, 0x00, 0xB0, 0x0D, 0x1F, 0xF5, 0xC3, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xF5};
    // The adaptation field pads the front so that the section ends with the packet: 4 + 1 + 166 =
    // 171 is the pointer byte, and the 16 bytes of section and CRC run from 172 to 187.
    EXPECT_EQ(Bytes(pat.begin() + 171, pat.begin() + 184), patSection);
    EXPECT_EQ(tsps::Crc32(pat.data() + 172, 16), 0u);
    const Bytes& pmt = sink.pieces[1];
    EXPECT_EQ(pmt[1], 0x5F);
    EXPECT_EQ(pmt[2], 0xF5);
    u8 afl = pmt[4];
    EXPECT_EQ(afl, 156);
    // The section starts behind the length byte, the padding and the pointer byte: 5 + 156 + 1 =
    // 162. That leaves 26 bytes: 12 of header, two stream entries of 5 and the CRC.
    const u8* sec = pmt.data() + 5 + afl + 1;
    EXPECT_EQ(sec[0], 0x02);
    EXPECT_EQ(sec[12], 0x1B);
    EXPECT_EQ(sec[17], 0x90);
    // A PID has 13 bits, and the three bits above them are masked off: 0xFF 0xF5 would give
    // 0x1FF5. The test checks the stream PIDs by range and not by value.
    u16 vpid = static_cast<u16>(((sec[13] & 0x1F) << 8) | sec[14]);
    u16 apid = static_cast<u16>(((sec[18] & 0x1F) << 8) | sec[19]);
    u16 pcr = static_cast<u16>(((sec[8] & 0x1F) << 8) | sec[9]);
    EXPECT_GE(vpid, 10);
    EXPECT_LE(vpid, 8189);
    EXPECT_NE(vpid, apid);
    EXPECT_EQ(pcr, vpid);
    EXPECT_EQ(tsps::Crc32(sec, 12 + 10 + 4), 0u);
    const Bytes& one = sink.pieces[2];
    // Behind the padding 188 - 5 - 64 = 119 bytes remain, exactly one PES header of 19 and the 100
    // bytes of audio.
    EXPECT_EQ(one[4], 64);
    EXPECT_EQ(one[5], 0x10);
    EXPECT_EQ(Bytes(one.begin() + 69, one.begin() + 73), (Bytes{0, 0, 1, 0xC0}));

    sink.pieces.clear();
    Bytes video(1000, 0x44);
    TTspsFrame fv = MakeFrame(106, video, 93600);
    ASSERT_EQ(TspsWriteWriteFrame(h, &fv), 0);
    ASSERT_EQ(sink.pieces.size(), 6u);
    // The PES packet has 1019 bytes. The last packet takes 188 - 5 - 76 = 107 of them, and the
    // five before it take 912, which is 8 less than five full payloads of 184.
    EXPECT_EQ(sink.pieces[5][4], 76);
    // The video PID counts on its own from 1 to 6, and the tables aren't sent again before this
    // frame.
    EXPECT_EQ(sink.pieces[0][3] & 0x0F, 1);
    EXPECT_EQ(sink.pieces[5][3] & 0x0F, 6);

    Bytes huge(524289, 0);
    TTspsFrame fh = MakeFrame(106, huge, 0);
    EXPECT_EQ(TspsWriteWriteFrame(h, &fh), TS_WRITE_ERR_FRAME);
    TTspsFrame f265 = MakeFrame(111, video, 0);
    EXPECT_EQ(TspsWriteWriteFrame(h, &f265), TS_WRITE_ERR_STREAMTYPE);
    TspsWriteClose(h);
}

// The reader locks onto the writer's own output, whose packets mostly carry a start flag or a
// PID above 255, whole or cut one piece off the packet boundary.
TEST(TsReader, LocksOntoWriterOutput) {
    Sink sink;
    TSPSHANDLE w = TspsWriteOpen(TSPS_STREAM_TS, &Sink::Out, &sink, 0);
    TspsWriteSetProgram(w, 106, 8);
    std::vector<Bytes> frames;
    for (u32 i = 0; i < 10; ++i) {
        // Each frame is filled with its index and stamped 3600 * i, so a frame that comes back can
        // be matched to its source by time alone.
        frames.push_back(Bytes(500 + 300 * i, static_cast<u8>(i)));
        TTspsFrame f = MakeFrame(i % 2 ? 8 : 106, frames.back(), 3600 * i, i % 3 == 0);
        ASSERT_EQ(TspsWriteWriteFrame(w, &f), 0);
    }
    TspsWriteClose(w);
    Bytes stream = sink.All();
    Bytes null(188, 0xFF);
    null[0] = 0x47;
    null[1] = 0x1F;
    null[3] = 0x10;
    stream.insert(stream.end(), null.begin(), null.end());  // lets the shifted feed end on a whole packet
    for (size_t shift : {size_t(0), size_t(100)}) {
        Frames got;
        TSPSHANDLE r = TspsReadOpen(TSPS_STREAM_TS, &Frames::In, &got, 0);
        // With shift 100 each call holds the last 88 bytes of one packet and the first 100 of the
        // next, so the reader must find the sync byte inside the data.
        for (size_t pos = shift; pos + 188 <= stream.size(); pos += 188)
            TspsReadInputStream(r, stream.data() + pos, 188);
        Bytes flush(188, 0xFF);
        flush[0] = 0x47;
        // The start flag with PID 0x1FF5 addresses the PMT, the PID the writer names in its PAT.
        flush[1] = 0x5F;
        flush[2] = 0xF5;
        flush[3] = 0x10;
        TspsReadInputStream(r, flush.data(), 188);  // ends the last PES of each stream
        TspsReadClose(r);
        // Cut off the packet boundary, the first PAT is lost: frames count from the next one.
        ASSERT_GE(got.list.size(), shift ? 6u : 10u) << "shift " << shift;
        for (auto& g : got.list) {
            // The lookup goes by time stamp and not by list position, because the shifted run may
            // lack the first frames: 25200 / 3600 is frame 7.
            size_t i = g.ts / 3600;
            ASSERT_LT(i, frames.size());
            EXPECT_EQ(g.data, frames[i]);
        }
    }
}

TEST(TsReader, BadInput) {
    Frames got;
    TSPSHANDLE r = TspsReadOpen(TSPS_STREAM_TS, &Frames::In, &got, 0);
    Bytes p(188, 0);
    EXPECT_EQ(TspsReadInputStream(r, p.data(), 100), TS_READ_ERR_INPUT);
    // A PAT with two programs.
    p = Bytes(188, 0xFF);
    // The section length 0x11 is 17: 5 bytes of header, two program entries of 4 and the CRC.
    const Bytes pat = {0x47, 0x40, 0x00, 0x10, 0x00, 0x00, 0xB0, 0x11, 0x00, 0x01, 0xC1, 0x00, 0x00,
                       0x00, 0x01, 0xE1, 0x00, 0x00, 0x02, 0xE2, 0x00, 0,    0,    0,    0};
    std::copy(pat.begin(), pat.end(), p.begin());
    EXPECT_EQ(TspsReadInputStream(r, p.data(), 188), TS_READ_ERR_STREAMS);
    p[0] = 0x12;
    EXPECT_EQ(TspsReadInputStream(r, p.data(), 188), TS_READ_ERR_SYNC);
    // A PAT naming six programs: more than the reader keeps. Later packets look only at the
    // kept programs (the sanitizer builds see a look past them).
    TspsReadClose(r);
    r = TspsReadOpen(TSPS_STREAM_TS, &Frames::In, &got, 0);
    p = Bytes(188, 0xFF);
    Bytes six = {0x47, 0x40, 0x00, 0x11, 0x00, 0x00, 0xB0, 0x21, 0x00, 0x01, 0xC1, 0x00, 0x00};
    // The programs get the PIDs 0x101 to 0x106, and the length 0x21 is 5 + 6 * 4 + 4 = 33.
    for (u8 n = 1; n <= 6; ++n) six.insert(six.end(), {0x00, n, 0xE1, n});
    std::copy(six.begin(), six.end(), p.begin());
    EXPECT_EQ(TspsReadInputStream(r, p.data(), 188), TS_READ_ERR_STREAMS);
    Bytes other(188, 0xFF);
    other[0] = 0x47;
    // PID 0x200 matches none of the six, so the reader has to go through its whole list of kept
    // programs. The error from the PAT is still the answer.
    other[1] = 0x02;
    other[2] = 0x00;
    other[3] = 0x10;
    EXPECT_EQ(TspsReadInputStream(r, other.data(), 188), TS_READ_ERR_STREAMS);
    EXPECT_TRUE(got.list.empty());
    TspsReadClose(r);
}

}  // namespace
