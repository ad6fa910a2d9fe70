// The frames a record file may begin with.
#include <gtest/gtest.h>

#include <vector>

#include "media/recorder/rec_open_frame.h"

namespace {

using Bytes = std::vector<u8>;

// The key flag is necessary for each codec here. H.264 and H.265 frames with start codes must also
// carry their parameter sets ahead of the first slice, while for MPEG-4 the flag alone decides.
TEST(RecOpenFrame, AKeyFrameOpensAFileOnlyWithItsParameterSetsBeforeItsFirstSlice) {
    // The low five bits of the byte behind the start code give the H.264 unit type: 0x67 is 7
    // (SPS), 0x68 is 8 (PPS), 0x65 is 5 (IDR slice).
    const Bytes sps = {0, 0, 0, 1, 0x67, 0x42}, pps = {0, 0, 1, 0x68, 0xCE}, idr = {0, 0, 0, 1, 0x65, 0x88};
    const Bytes intra = {0, 0, 0, 1, 0x41, 0x88}, aud = {0, 0, 0, 1, 0x09, 0xF0};
    // H.265 keeps the type one bit higher, (byte >> 1) & 0x3F: 0x40 gives 32 (VPS), 0x42 gives 33,
    // 0x44 gives 34 and 0x26 gives 19 (IDR).
    const Bytes vps5 = {0, 0, 0, 1, 0x40, 0x01}, sps5 = {0, 0, 0, 1, 0x42, 0x01}, pps5 = {0, 0, 1, 0x44, 0x01};
    const Bytes idr5 = {0, 0, 0, 1, 0x26, 0x01}, trail5 = {0, 0, 0, 1, 0x02, 0x01};
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* what;
        u8 type;
        bool key;
        Bytes data;
        bool opens;
    };
    // Order counts as much as presence: the same three units open a file as SPS, PPS, IDR but not
    // as IDR, SPS, PPS. Where no start code or no slice is found, a key frame is accepted.
    const Case cases[] = {
        {"H.264 delimiter, SPS, PPS (3-byte code), IDR", MEDIA_TYPE_H264, true, join({aud, sps, pps, idr}), true},
        {"H.264 SPS, PPS, intra picture", MEDIA_TYPE_H264, true, join({sps, pps, intra}), true},
        {"H.264 intra picture alone", MEDIA_TYPE_H264, true, join({aud, intra}), false},
        {"H.264 IDR alone", MEDIA_TYPE_H264, true, idr, false},
        {"H.264 PPS only before the slice", MEDIA_TYPE_H264, true, join({pps, idr}), false},
        {"H.264 sets behind the slice", MEDIA_TYPE_H264, true, join({idr, sps, pps}), false},
        {"H.264 sets but no key flag", MEDIA_TYPE_H264, false, join({sps, pps, idr}), false},
        {"H.264 without start codes", MEDIA_TYPE_H264, true, Bytes{0x65, 0x88, 0, 0}, true},
        {"H.264 sets without a slice", MEDIA_TYPE_H264, true, join({sps, pps}), true},
        {"H.265 VPS, SPS, PPS, IDR", MEDIA_TYPE_H265, true, join({vps5, sps5, pps5, idr5}), true},
        {"H.265 intra trailing picture alone", MEDIA_TYPE_H265, true, trail5, false},
        {"H.265 SPS, PPS, IDR without the VPS", MEDIA_TYPE_H265, true, join({sps5, pps5, idr5}), false},
        {"MPEG-4 key frame", MEDIA_TYPE_MP4, true, Bytes{0, 0, 1, 0xB6, 0}, true},
        {"MPEG-4 other frame", MEDIA_TYPE_MP4, false, Bytes{0, 0, 1, 0xB6, 0x40}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecFrameOpensFile(c.type, c.key, c.data.data(), static_cast<u32>(c.data.size())), c.opens) << c.what;
}

}  // namespace
