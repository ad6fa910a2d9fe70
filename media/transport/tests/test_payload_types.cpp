// The payload-type table against the classification lists every consumer applies and the
// types a sender accepts at creation, written out here as the library documents them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "media/transport/payload_types.h"

namespace {
// These lists hold plain numbers rather than the MEDIA_TYPE constants, so a constant whose value
// changes fails the test too.
const std::set<int> kAudio = {0, 4, 5, 8, 9, 15, 18, 98, 99, 102, 104, 108, 109, 112, 113, 114, 115};
const std::set<int> kVideo = {26, 31, 33, 34, 97, 101, 106, 107, 111};
// Acceptance does not follow from classification: 96, 100, 103 and 105 are accepted though they
// are neither audio nor video, while 26, 108 and 109 are classified but not accepted.
const std::set<int> kSenderAccepts = {0,   4,   5,   8,   9,   15,  18,  31,  33,  34,  96,  97,  98, 99,
                                      100, 101, 102, 103, 104, 105, 106, 107, 111, 112, 113, 114, 115};
}  // namespace

TEST(PayloadTypes, ClassificationAndSenderAcceptanceOfEveryNumber) {
    // The counter is an int because a u8 would wrap from 255 to 0 and never end the loop. Numbers
    // above 127 do not fit the 7-bit RTP field, but a caller can still pass them in a u8, and they
    // must match no list.
    for (int t = 0; t < 256; t++) {
        const u8 n = static_cast<u8>(t);
        EXPECT_EQ(MediaTypeIsAudio(n), kAudio.count(t) == 1) << t;
        EXPECT_EQ(MediaTypeIsVideo(n), kVideo.count(t) == 1) << t;
        EXPECT_EQ(PayloadTypeHas(n, PT_SEND), kSenderAccepts.count(t) == 1) << t;
    }
    // Carried but not classified: a consumer must read neither part of the frame.
    for (u8 t : {MEDIA_TYPE_AUDIO103, MEDIA_TYPE_AMR, MEDIA_TYPE_AACLC_44K, MEDIA_TYPE_PS, MEDIA_TYPE_DATA}) {
        // Stops the test before the next line would dereference a null row.
        ASSERT_NE(PayloadTypeFind(t), nullptr) << int(t);
        EXPECT_EQ(PayloadTypeFind(t)->kind, PT_KIND_NONE) << int(t);
    }
}

// Checks the table row by row for the clock and the three independent routes of a type: receive
// path, assembler and packetiser. They need not agree: MP3 has its own receive path and packetiser
// but the common audio assembler, while AMR has its own assembler on the audio path.
TEST(PayloadTypes, ClocksAndPathsOfTheCommonTypes) {
    struct Case {
        u8 type;
        u32 clock;
        ERcvPath rcv;
        EAssembler assemble;
        // PKT_NONE marks a type the sender has no packetiser for, as with JPEG, although it can be
        // received.
        EPacketiser send;
    };
    const Case cases[] = {
        {MEDIA_TYPE_PCMU, 8000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO},
        {MEDIA_TYPE_G722, 16000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO},
        {MEDIA_TYPE_G7221C, 32000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO},
        {MEDIA_TYPE_AACLC, 0, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO},  // the clock comes with the mode byte
        {MEDIA_TYPE_AMR, 8000, RCV_AUDIO, ASM_AMR, PKT_AUDIO},
        {MEDIA_TYPE_MP3, 90000, RCV_MP3, ASM_AUDIO, PKT_MP3},
        {MEDIA_TYPE_PS, 90000, RCV_PS, ASM_PS, PKT_NONE},  // a program stream is sent through its muxer
        {MEDIA_TYPE_H263PLUS, 90000, RCV_H263P, ASM_H263PLUS, PKT_H263},
        {MEDIA_TYPE_H264, 90000, RCV_H264, ASM_H264, PKT_H264},
        {MEDIA_TYPE_H265, 90000, RCV_H265, ASM_H265, PKT_H265},
        {MEDIA_TYPE_JPEG, 90000, RCV_JPEG, ASM_JPEG, PKT_NONE},
    };
    for (const auto& c : cases) {
        const TPayloadType* t = PayloadTypeFind(c.type);
        ASSERT_NE(t, nullptr) << int(c.type);
        // Catches a lookup that returns some other type's row.
        EXPECT_EQ(t->number, c.type);
        EXPECT_EQ(t->clock, c.clock) << t->name;
        EXPECT_EQ(t->rcv, c.rcv) << t->name;
        EXPECT_EQ(t->assemble, c.assemble) << t->name;
        EXPECT_EQ(t->send, c.send) << t->name;
    }
    // Numbers without a row give null, both inside the 7-bit range and above it.
    EXPECT_EQ(PayloadTypeFind(1), nullptr);
    EXPECT_EQ(PayloadTypeFind(200), nullptr);
    // The path lookup returns a value instead of a row, so a number without a path is answered
    // with RCV_NONE.
    EXPECT_EQ(PayloadRcvPath(127), RCV_NONE);
}

// The stream-to-ASF converter's kinds and the backup writer's unwrapping, as those two have
// always taken the numbers, and where the converter's kind departs from `kind`.
TEST(PayloadTypes, AsfKindsAndBackupUnwrapOfEveryNumber) {
    // Against the consumers' audio list this one adds 103 and lacks 104 and 112 to 115.
    const std::set<int> asfAudio = {0, 4, 5, 8, 9, 15, 18, 98, 99, 102, 103, 108, 109};
    // Against the consumers' video list this one lacks 26 and 107.
    const std::set<int> asfVideo = {31, 33, 34, 97, 101, 106, 111};
    // The copy, aac and nal sets do not overlap, so the order of the tests in the loop does not
    // matter. A number in none of them is dropped, even a classified one such as 31, 34 or 104.
    const std::set<int> copy = {0, 4, 5, 8, 9, 15, 18, 96, 97, 98, 99, 103, 112, 113, 114, 115};
    const std::set<int> aac = {102, 108, 109}, nal = {106, 107, 111};
    const std::set<int> psVideo = {97, 106, 107, 111};  // the video a program-stream backup sizes
    for (int t = 0; t < 256; t++) {
        const u8 n = static_cast<u8>(t);
        const EPayloadKind asf = asfAudio.count(t) ? PT_KIND_AUDIO : asfVideo.count(t) ? PT_KIND_VIDEO : PT_KIND_NONE;
        EXPECT_EQ(PayloadAsfKind(n), asf) << t;
        const EStreamUnwrap unwrap = copy.count(t)  ? UNWRAP_COPY
                                     : aac.count(t) ? UNWRAP_AAC
                                     : nal.count(t) ? UNWRAP_NAL
                                                    : UNWRAP_DROP;
        EXPECT_EQ(PayloadUnwrap(n), unwrap) << t;
        EXPECT_EQ(PayloadTypeHas(n, PT_PS_NEEDS_SIZE), psVideo.count(t) == 1) << t;
    }
    // The converter's departures from the consumers' classification, each on purpose.
    std::set<int> differ;
    // Collects the rows whose two kinds differ; numbers without a row are skipped, and 127 is the
    // highest RTP payload type.
    for (int t = 0; t < 128; t++)
        if (const TPayloadType* p = PayloadTypeFind(static_cast<u8>(t)); p && p->asf != p->kind) differ.insert(t);
    // Follows from the lists: 26 and 107 lose their video kind, 103 gains an audio kind, and 104
    // and 112 to 115 lose theirs, eight numbers in all. A new departure has to be added here as
    // well as in the lists above.
    EXPECT_EQ(differ, (std::set<int>{MEDIA_TYPE_JPEG, MEDIA_TYPE_AUDIO103, MEDIA_TYPE_AUDIO104, MEDIA_TYPE_SVAC,
                                     MEDIA_TYPE_G726_16, MEDIA_TYPE_G726_24, MEDIA_TYPE_G726_32, MEDIA_TYPE_G726_40}));
}

// Asks for both the video and the audio codec of every number, so a type missing from a map must
// give null there. An audio type has no video codec and the reverse.
TEST(PayloadTypes, FileCodecsOfTheTypesTheBackupWriterTakes) {
    // FourCC little-endian as it lands in the file: "VXH4" is 56 58 48 34.
    const std::map<int, u32> video = {{MEDIA_TYPE_MP4, 0x344D5856},  {MEDIA_TYPE_H261, 0x31485856},
                                      {MEDIA_TYPE_H263, 0x33485856}, {MEDIA_TYPE_H264, 0x34485856},
                                      {MEDIA_TYPE_H262, 0x324D5856}, {MEDIA_TYPE_H265, 0x35485856},
                                      {MEDIA_TYPE_SVAC, 0x43415653}};
    // The expected audio format of one type. The rows below fill it by position, so changing the
    // order of fields of the same width would still compile and shift the values. Rate, bytes and
    // align belong together: G.729 has 1000 bytes a second in blocks of 10, which is 100 blocks a
    // second.
    struct Audio {
        u16 tag, channels;
        u32 rate, bytes;
        u16 align, bits;
        // Format bytes beyond the fixed fields; empty means the codec must report a length of 0.
        std::vector<u8> extra;
    };
    const std::vector<u8> none;
    const std::map<int, Audio> audio = {
        {MEDIA_TYPE_PCMU, {7, 1, 8000, 8000, 1, 8, none}},
        {MEDIA_TYPE_PCMA, {6, 1, 8000, 8000, 1, 8, none}},
        {MEDIA_TYPE_G7231, {0x1014, 1, 8000, 800, 24, 0, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {MEDIA_TYPE_ADPCM, {0xA110, 1, 8000, 5000, 2, 16, none}},
        {MEDIA_TYPE_G722, {0x65, 1, 16000, 8000, 2, 16, none}},
        {MEDIA_TYPE_G728, {0x41, 1, 8000, 2000, 5, 0, none}},
        {MEDIA_TYPE_G729, {0x44, 1, 8000, 1000, 10, 0, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {MEDIA_TYPE_G7221C, {0x70, 1, 32000, 3000, 2, 16, none}},
        {MEDIA_TYPE_MP3, {0x55, 2, 32000, 12000, 1, 0, {1, 0, 2, 0, 0, 0, 0xB0, 1, 1, 0, 0x71, 5}}},
        {MEDIA_TYPE_AACLC, {0xA106, 1, 16000, 48000, 2, 16, {0x14, 0x08}}},
        {MEDIA_TYPE_AACLC_32K, {0xA106, 1, 32000, 72000, 2, 16, none}},
        {MEDIA_TYPE_AACLC_48K, {0xA106, 1, 48000, 128000, 2, 16, none}},
        {MEDIA_TYPE_G726_16, {0x45, 1, 8000, 2000, 2, 16, none}},
        {MEDIA_TYPE_G726_24, {0x45, 1, 8000, 3000, 2, 16, none}},
        {MEDIA_TYPE_G726_32, {0x45, 1, 8000, 4000, 2, 16, none}},
        {MEDIA_TYPE_G726_40, {0x45, 1, 8000, 5000, 2, 16, none}},
    };
    for (int t = 0; t < 256; t++) {
        const u8 n = static_cast<u8>(t);
        const TFileCodec* v = PayloadFileCodec(n, true);
        const auto vi = video.find(t);
        // Both sides must be present or both absent. The assertion ends the test on a mismatch,
        // since the lines below read through the pointer and the iterator together.
        ASSERT_EQ(v != nullptr, vi != video.end()) << t;
        if (v) {
            EXPECT_EQ(v->fourCC, vi->second) << t;
        }
        const TFileCodec* a = PayloadFileCodec(n, false);
        const auto ai = audio.find(t);
        ASSERT_EQ(a != nullptr, ai != audio.end()) << t;
        if (!a) continue;
        const Audio& w = ai->second;
        // Audio codecs are identified by their tag and leave the FourCC at 0.
        EXPECT_EQ(a->fourCC, 0u) << t;
        // The six values are widened to u32 and compared as one list, so a failure prints them all
        // side by side.
        EXPECT_EQ(std::vector<u32>({a->tag, a->channels, a->rate, a->bytesPerSecond, a->align, a->bits}),
                  std::vector<u32>({w.tag, w.channels, w.rate, w.bytes, w.align, w.bits}))
            << t;
        // Comparing whole vectors checks the length as well as the bytes.
        EXPECT_EQ(std::vector<u8>(a->extra, a->extra + a->extraLen), w.extra) << t;
    }
}
