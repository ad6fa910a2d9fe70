// SVAC and MPEG-4 part 2 header parsing on frames composed field by field from the header
// layouts (start codes, NAL header bytes, Exp-Golomb codes, fixed-width fields).
#include <gtest/gtest.h>

#include <vector>

#include "media/transport/es_info.h"

namespace {

// MSB-first bit writer for composing headers; Bytes() closes with a stop bit and zero padding.
class Bits {
public:
    // Appends the low n bits of v, highest first. n may be 0, which Ue(0) relies on, and must not
    // exceed 32.
    Bits& Put(u32 v, int n) {
        for (int i = n - 1; i >= 0; --i) bits_.push_back((v >> i) & 1);
        return *this;
    }
    // Exp-Golomb: v + 1 in binary behind as many zeros as it has bits after its leading one. Ue(3)
    // has x = 4 and len = 2, giving 00 100.
    Bits& Ue(u32 v) {
        u32 x = v + 1;
        int len = 0;
        while ((x >> len) > 1) ++len;
        Put(0, len);
        return Put(x, len + 1);
    }
    // Works on a copy, so the writer keeps its bits unpadded. The five bits of Ue(3) become 00100,
    // stop bit 1, then 00: the byte 0x24.
    std::vector<u8> Bytes(bool stop = true) const {
        std::vector<bool> b = bits_;
        if (stop) b.push_back(true);
        while (b.size() % 8) b.push_back(false);
        std::vector<u8> out(b.size() / 8, 0);
        for (size_t i = 0; i < b.size(); ++i)
            if (b[i]) out[i / 8] |= static_cast<u8>(0x80 >> (i % 8));
        return out;
    }

private:
    std::vector<bool> bits_;
};

// The body goes in raw, without emulation prevention bytes, so a body that held 0, 0, 1 would read
// as another start code.
void Append(std::vector<u8>& f, std::initializer_list<u8> head, const std::vector<u8>& body) {
    f.insert(f.end(), head);
    f.insert(f.end(), body.begin(), body.end());
}

// SVAC sequence header unit (type 7: first byte 0x1C) with the given profile and size.
std::vector<u8> SvacSeq(u8 profile, u32 width, u32 height) {
    // Sizes are written in units of 16, minus one: 704 x 576 becomes the codes 43 and 35. Sizes
    // should be multiples of 16, since the division rounds down, and at least 16, since 0 - 1
    // wraps.
    Bits b;
    b.Put(profile, 8)
        .Put(0x20, 8)
        .Ue(3)
        .Put(1, 2)
        .Ue(0)
        .Ue(0)
        .Ue(width / 16 - 1)
        .Ue(height / 16 - 1)
        .Put(1, 1)
        .Put(0, 3);
    std::vector<u8> f;
    Append(f, {0, 0, 0, 1, 0x1C}, b.Bytes());
    return f;
}
// The unit type sits two bits up in the first byte, so 0x20 is type 8. The body is a lone stop
// bit.
void SvacPic(std::vector<u8>& f) { Append(f, {0, 0, 1, 0x20}, {0x80}); }
// A slice unit of type 1 (first byte 0x04) or 2 (0x08) with the given slice type.
void SvacSlice(std::vector<u8>& f, u8 type, u32 sliceType) {
    // Type 2 carries one more code than type 1 ahead of the slice type, so a reader must branch on
    // the unit type to find it.
    Bits b;
    b.Ue(4).Put(0xA5, 8);
    if (type == 2) b.Ue(1);
    b.Ue(2).Ue(sliceType);
    Append(f, {0, 0, 1, static_cast<u8>(type << 2)}, b.Bytes());
}

TEST(SvacInfo, SequenceHeaderPicturesAndSliceTypes) {
    // A type 2 unit counts as a key frame even on its own. A type 1 unit needs slice type 2 or 5
    // and both the sequence header and the picture unit before it.
    struct {
        const char* name;
        bool seq, pic;
        u8 unit;
        u32 sliceType;
        u32 key;
    } rows[] = {
        {"IDR behind headers", true, true, 2, 0, 1},
        {"I slice type 2 behind headers", true, true, 1, 2, 1},
        {"I slice type 5 behind headers", true, true, 1, 5, 1},
        {"P slice behind headers", true, true, 1, 0, 0},
        {"I slice without headers", false, false, 1, 2, 0},
        {"I slice without picture unit", true, false, 1, 2, 0},
        {"IDR alone", false, false, 2, 0, 1},
    };
    for (const auto& r : rows) {
        // Without a sequence header the frame opens with a unit of type 12, so it still begins
        // with a start code but carries no size.
        std::vector<u8> f = r.seq ? SvacSeq(0x22, 704, 576) : std::vector<u8>{0, 0, 0, 1, 0x30, 0x80};
        if (r.pic) SvacPic(f);
        SvacSlice(f, r.unit, r.sliceType);
        TEsInfo info{};
        EXPECT_EQ(GetSvacInfo(f.data(), static_cast<u32>(f.size()), &info), 0) << r.name;
        EXPECT_EQ(info.bKeyFrame, r.key) << r.name;
        EXPECT_EQ(info.dwWidth, r.seq ? 704u : 0u) << r.name;
        EXPECT_EQ(info.dwHeight, r.seq ? 576u : 0u) << r.name;
    }
}

TEST(SvacInfo, RefusedSequenceHeaders) {
    // 1920 x 1088 and 16 x 16 pass, the latter with both size codes 0. The refused rows each
    // change one thing: an unlisted profile, a width of 2048, or a height of 1104, one unit of 16
    // above 1088.
    struct {
        u8 profile;
        u32 w, h;
        s32 rc;
    } rows[] = {
        {0x11, 1920, 1088, 0}, {0x33, 16, 16, 0}, {0x44, 704, 576, -1}, {0x11, 2048, 576, -1}, {0x11, 1920, 1104, -1}};
    for (const auto& r : rows) {
        std::vector<u8> f = SvacSeq(r.profile, r.w, r.h);
        TEsInfo info{};
        EXPECT_EQ(GetSvacInfo(f.data(), static_cast<u32>(f.size()), &info), r.rc) << r.w << "x" << r.h;
    }
    // The two fixed bits must be 01 and the two following codes 0.
    Bits b;
    // Only the fixed bits are off here, 10 instead of 01. The profile is one accepted above, and
    // size code 10 stands for 176.
    b.Put(0x11, 8).Put(0, 8).Ue(0).Put(2, 2).Ue(0).Ue(0).Ue(10).Ue(10).Put(0, 4);
    std::vector<u8> f;
    Append(f, {0, 0, 1, 0x1C}, b.Bytes());
    TEsInfo info{};
    EXPECT_EQ(GetSvacInfo(f.data(), static_cast<u32>(f.size()), &info), -1);
    // A single zero before the 1 makes no start code, so there is no unit to find.
    const u8 noStart[] = {0, 1, 0x1C, 0x11};
    EXPECT_EQ(GetSvacInfo(noStart, sizeof noStart, &info), -1);
}

// MPEG-4 video object layer header; the variant adds the optional pixel-aspect and VBV fields.
std::vector<u8> Mp4Vol(u32 objectType, u32 shape, u32 width, u32 height, bool optional) {
    Bits b;
    // Random access flag, object type, then the flag that announces a 4-bit version and a 3-bit
    // priority.
    b.Put(0, 1).Put(objectType, 8).Put(optional ? 1 : 0, 1);
    if (optional) b.Put(0x2, 4).Put(0x1, 3);
    // Aspect code 15 means explicit pixel width and height follow, here 12:11; code 1 is square
    // pixels and adds nothing.
    b.Put(optional ? 15 : 1, 4);
    if (optional) b.Put(12, 8).Put(11, 8);
    b.Put(optional ? 1 : 0, 1);
    if (optional) {
        // Chroma format, low delay, then the flag for the 79 bits of VBV fields below. Skipping a
        // wrong number of them would shift the width and height.
        b.Put(1, 2).Put(1, 1).Put(1, 1);
        // first_half_bit_rate 15, marker, latter_half 15, marker, first_half_vbv_buffer_size 15,
        // marker, latter_half 3, first_half_vbv_occupancy 11, marker, latter_half 15, marker.
        b.Put(0x1234, 15)
            .Put(1, 1)
            .Put(0x0ABC, 15)
            .Put(1, 1)
            .Put(0x0100, 15)
            .Put(1, 1)
            .Put(5, 3)
            .Put(0x123, 11)
            .Put(1, 1)
            .Put(0x0FED, 15)
            .Put(1, 1);
    }
    // The fixed time increment is 5 bits wide because of the resolution 25 before it: values 0..24
    // need 5 bits. Changing the resolution may change that width.
    b.Put(shape, 2)
        .Put(1, 1)
        .Put(25, 16)
        .Put(1, 1)
        .Put(1, 1)
        .Put(1, 5)
        .Put(1, 1)
        .Put(width, 13)
        .Put(1, 1)
        .Put(height, 13)
        .Put(1, 1);
    std::vector<u8> f;
    // The layer unit (0x20) follows a sequence start code (0xB0) with its profile byte. The body
    // is padded with zeros only.
    Append(f, {0, 0, 1, 0xB0, 0xF5, 0, 0, 1, 0x20}, b.Bytes(false));
    return f;
}

void Mp4Vop(std::vector<u8>& f, u32 codingType) {
    // Coding type 0 is an I-VOP and 1 a P-VOP; the other 14 bits are filler that completes two
    // bytes.
    Append(f, {0, 0, 1, 0xB6}, Bits().Put(codingType, 2).Put(0x2A, 14).Bytes());
}

TEST(Mp4Info, VideoObjectLayerAndPlaneTypes) {
    // Both variants must give the same size, which shows that the optional fields are stepped over
    // exactly.
    for (bool optional : {false, true}) {
        std::vector<u8> f = Mp4Vol(1, 0, 704, 576, optional);
        Mp4Vop(f, 0);
        TEsInfo info{};
        EXPECT_EQ(GetMp4Info(f.data(), static_cast<u32>(f.size()), &info), 0) << optional;
        EXPECT_EQ(info.bKeyFrame, 1u);
        EXPECT_EQ(info.dwWidth, 704u) << optional;
        EXPECT_EQ(info.dwHeight, 576u) << optional;
    }
    // A P-VOP without a layer header: not a key frame and no size.
    std::vector<u8> p;
    Mp4Vop(p, 1);
    TEsInfo info{};
    // A missing layer header is no error: the call returns 0 and the size stays 0.
    EXPECT_EQ(GetMp4Info(p.data(), static_cast<u32>(p.size()), &info), 0);
    EXPECT_EQ(info.bKeyFrame, 0u);
    EXPECT_EQ(info.dwWidth, 0u);
    // Only the first plane counts.
    std::vector<u8> two = Mp4Vol(17, 0, 352, 288, false);
    Mp4Vop(two, 1);
    Mp4Vop(two, 0);
    EXPECT_EQ(GetMp4Info(two.data(), static_cast<u32>(two.size()), &info), 0);
    EXPECT_EQ(info.bKeyFrame, 0u);
    EXPECT_EQ(info.dwWidth, 352u);
}

TEST(Mp4Info, RefusedLayers) {
    // Each row spoils one field of a layer that is otherwise accepted: object type, shape, width
    // or height.
    struct {
        u32 type, shape, w, h;
    } rows[] = {{5, 0, 704, 576}, {1, 1, 704, 576}, {1, 0, 0, 576}, {1, 0, 704, 0}};
    for (const auto& r : rows) {
        std::vector<u8> f = Mp4Vol(r.type, r.shape, r.w, r.h, false);
        Mp4Vop(f, 0);
        TEsInfo info{};
        EXPECT_EQ(GetMp4Info(f.data(), static_cast<u32>(f.size()), &info), -1) << r.type << " " << r.shape;
        // An I-VOP follows every refused layer, so a 0 here shows that the refusal keeps it from
        // being reported as a key frame.
        EXPECT_EQ(info.bKeyFrame, 0u);
    }
    TEsInfo info{};
    // One byte after the start code ends inside the object type, which takes bits 2 to 9.
    const u8 cut[] = {0, 0, 1, 0x20, 0x00};
    EXPECT_EQ(GetMp4Info(cut, sizeof cut, &info), -1);
}

}  // namespace
