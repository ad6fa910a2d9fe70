/*
 * Checks how UtiSetTImage fills an image record and which fault bits UtiIsTImageLegal reports for
 * one. Both parts are tables of cases: the first compares the planes derived from a format, size
 * and stride, the second builds a legal record, damages it with the case's edit and compares the
 * returned mask. Plane buffers are pointers into one static buffer and are compared as addresses.
 */
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "osbase/osbase.h"

namespace {

constexpr size_t kBufSize = 8 << 20;
// The alignment matters: "legal_with_checks" asks for buffer 0 on a 64-byte boundary, and the
// misaligned cases count their offsets from an aligned start.
alignas(64) unsigned char g_buf[kBufSize];
unsigned char* const B = g_buf;

struct PlaneExpect {
    l32 width, height, stride;
    // A negative value stands for null because 0 is a real offset, that of plane 0.
    long offset;  // from buffer 0; -1: buffer null
};

struct SetCase {
    const char* name;
    u32 format;
    l32 width, height, stride;
    PlaneExpect planes[3];
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SetTImage : public testing::TestWithParam<SetCase> {};

TEST_P(SetTImage, FillsAndDerivesPlanes) {
    const SetCase& c = GetParam();
    TImage image;
    // A field left unwritten would keep the pattern 0x5A5A5A5A and fail its check, where a zeroed
    // record could hide it.
    std::memset(&image, 0x5A, sizeof image);  // every field must be written
    // Only buffer 0 and the first stride are given; null buffers and zero strides for the other
    // planes ask the call to derive them.
    ASSERT_EQ(UtiSetTImage(&image, 0, c.format, c.width, c.height, B, nullptr, nullptr, nullptr, c.stride, 0, 0, 0),
              &image);
    EXPECT_EQ(image.u32Reserved, 0u);
    EXPECT_EQ(image.u32Format, c.format);
    for (int p = 0; p < 3; ++p) {
        const PlaneExpect& e = c.planes[p];
        const TImagePlane& plane = image.atPlane[p];
        EXPECT_EQ(plane.l32Width, e.width) << c.name << " plane " << p;
        EXPECT_EQ(plane.l32Height, e.height) << c.name << " plane " << p;
        EXPECT_EQ(plane.l32Stride, e.stride) << c.name << " plane " << p;
        if (e.offset < 0) {
            EXPECT_EQ(plane.pvBuffer, nullptr) << c.name << " plane " << p;
        } else {
            EXPECT_EQ(plane.pvBuffer, B + e.offset) << c.name << " plane " << p;
        }
    }
    // No case uses the fourth plane, so it must come out cleared for all formats in the table.
    const TImagePlane& plane3 = image.atPlane[3];
    EXPECT_TRUE(plane3.l32Width == 0 && plane3.l32Height == 0 && plane3.l32Stride == 0 && plane3.pvBuffer == nullptr);
}

// A plane the format does not use: all sizes 0 and no buffer.
constexpr PlaneExpect kNone = {0, 0, 0, -1};

// Offsets add up the stride times height of the planes before. For I420 at 7 x 5 the chroma planes
// round down to 3 x 2, so they start at 7 * 5 = 35 and 35 + 3 * 2 = 41. A given stride holds for
// the chroma planes too: YV12 with 128 puts plane 2 at 6400 + 3200 = 9600. With stride 0, packed24
// gets 3 and packed32 gets 4 bytes per pixel, while UYVY, Y422 and an unknown code get the width
// itself and a single plane.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetTImage,
    testing::Values(
        SetCase{"I420_1080p",
                UTI_FMT_I420,
                1920,
                1080,
                0,
                {{1920, 1080, 1920, 0}, {960, 540, 960, 1920 * 1080}, {960, 540, 960, 1920 * 1080 + 960 * 540}}},
        SetCase{"YV12_stride_for_all",
                UTI_FMT_YV12,
                100,
                50,
                128,
                {{100, 50, 128, 0}, {50, 25, 128, 128 * 50}, {50, 25, 128, 128 * 50 + 128 * 25}}},
        SetCase{"NV12_odd_height", UTI_FMT_NV12, 64, 1081, 0, {{64, 1081, 64, 0}, {64, 540, 64, 64 * 1081}, kNone}},
        SetCase{"YV16", UTI_FMT_YV16, 64, 10, 0, {{64, 10, 64, 0}, {32, 10, 32, 640}, {32, 10, 32, 640 + 320}}},
        SetCase{"Y444", UTI_FMT_Y444, 8, 4, 0, {{8, 4, 8, 0}, {8, 4, 8, 32}, {8, 4, 8, 64}}},
        SetCase{"I420_odd_width", UTI_FMT_I420, 7, 5, 0, {{7, 5, 7, 0}, {3, 2, 3, 35}, {3, 2, 3, 41}}},
        SetCase{"packed24", UTI_FMT_PACKED24, 100, 10, 0, {{100, 10, 300, 0}, kNone, kNone}},
        SetCase{"packed32", UTI_FMT_PACKED32, 100, 10, 0, {{100, 10, 400, 0}, kNone, kNone}},
        SetCase{"packed32_stride", UTI_FMT_PACKED32, 100, 10, 512, {{100, 10, 512, 0}, kNone, kNone}},
        SetCase{"UYVY", UTI_FMT_UYVY, 100, 10, 0, {{100, 10, 100, 0}, kNone, kNone}},
        SetCase{"Y422", UTI_FMT_Y422, 100, 10, 0, {{100, 10, 100, 0}, kNone, kNone}},
        SetCase{"unknown", 0x30323449u, 100, 10, 0, {{100, 10, 100, 0}, kNone, kNone}}),
    [](const testing::TestParamInfo<SetCase>& info) { return info.param.name; });

TEST(UtiSetTImage, GivenBuffersAreKeptAndNullStaysNull) {
    TImage image;
    // The given offsets differ from the derived ones, which would be 16 * 16 = 256 and 256 + 8 * 8
    // = 320, so the checks show that the caller's buffers win.
    UtiSetTImage(&image, 9, UTI_FMT_I420, 16, 16, B, B + 4096, B + 8192, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(image.u32Reserved, 9u);
    EXPECT_EQ(image.atPlane[1].pvBuffer, B + 4096);
    EXPECT_EQ(image.atPlane[2].pvBuffer, B + 8192);
    // No buffer 0: the derived planes stay without a buffer instead of pointing nowhere.
    UtiSetTImage(&image, 0, UTI_FMT_I420, 16, 16, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(image.atPlane[1].pvBuffer, nullptr);
    EXPECT_EQ(image.atPlane[2].pvBuffer, nullptr);
    // A null record is refused by returning null; otherwise the call returns the record it was
    // given.
    EXPECT_EQ(UtiSetTImage(nullptr, 0, UTI_FMT_I420, 16, 16, B, nullptr, nullptr, nullptr, 0, 0, 0, 0), nullptr);
}

// A legal I420 record of 64 x 32 at the 64-aligned buffer, changed by `edit`.
struct LegalCase {
    const char* name;
    // Changes the finished record; null leaves it legal.
    void (*edit)(TImage&);
    // 0 switches the check of that multiple off.
    l32 mul[4];    // width and height multiples of plane 0, then of planes 1 to 3
    l32 align[4];  // buffer alignments
    s32 expect;
};

void PrintTo(const LegalCase& c, std::ostream* os) { *os << c.name; }

class IsTImageLegal : public testing::TestWithParam<LegalCase> {};

TEST_P(IsTImageLegal, ReportsEveryFaultAsABit) {
    const LegalCase& c = GetParam();
    TImage image;
    // Gives plane 0 as 64 x 32 with stride 64 and two chroma planes of 32 x 16 with stride 32, at
    // offsets 0, 2048 and 2560. The multiples and alignments of the cases are chosen against these
    // numbers.
    UtiSetTImage(&image, 0, UTI_FMT_I420, 64, 32, B, nullptr, nullptr, nullptr, 0, 0, 0, 0);
    if (c.edit) c.edit(image);
    EXPECT_EQ(UtiIsTImageLegal(&image, c.mul[0], c.mul[1], c.mul[2], c.mul[3], c.align[0], c.align[1], c.align[2],
                               c.align[3]),
              c.expect);
}

// Variadic, so that commas inside a braced plane do not split the argument. The lambda captures
// nothing, which lets it convert to the plain function pointer in LegalCase; the edits refer to
// the record as i.
#define EDIT(...) [](TImage& i) { __VA_ARGS__; }

// Each plane has its own group of bits, plane 0 from 0x1000, plane 1 from 0x100 and plane 2 from
// 0x10: null buffer, misaligned buffer (twice that), bad size (four times) and stride below width
// (eight times). So 0x440 is a bad size in both chroma planes, as their height 16 is no multiple
// of 5. A null buffer sets its own bit but not the misaligned one, and alignments 0 and 1 accept
// any address. Width 102400 still passes and 102401 does not; those edits raise the stride too, to
// keep its bit out of the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsTImageLegal,
    testing::Values(
        LegalCase{"legal", nullptr, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        LegalCase{"legal_with_checks", nullptr, {16, 16, 8, 8}, {64, 32, 16, 4096}, 0},  // align 3 has no effect
        LegalCase{"usual_fourcc_order", EDIT(i.u32Format = 0x30323449u), {0, 0, 0, 0}, {0, 0, 0, 0}, 0x20000},
        LegalCase{"format_zero", EDIT(i.u32Format = 0), {0, 0, 0, 0}, {0, 0, 0, 0}, 0x20000},
        LegalCase{"odd_buffer0_align16", EDIT(i.atPlane[0].pvBuffer = B + 1), {0, 0, 0, 0}, {16, 0, 0, 0}, 0x2000},
        LegalCase{"odd_buffer0_align1", EDIT(i.atPlane[0].pvBuffer = B + 1), {0, 0, 0, 0}, {1, 0, 0, 0}, 0},
        LegalCase{"odd_buffer0_align0", EDIT(i.atPlane[0].pvBuffer = B + 1), {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        LegalCase {
            "null_buffers", EDIT(i.atPlane[0].pvBuffer = nullptr; i.atPlane[2].pvBuffer = nullptr), {0, 0, 0, 0},
                {16, 16, 16, 0}, 0x1010
        },
        LegalCase {
            "width_102401", EDIT(i.atPlane[0].l32Width = 102401; i.atPlane[0].l32Stride = 102401), {0, 0, 0, 0},
                {0, 0, 0, 0}, 0x4000
        },
        LegalCase {
            "width_102400", EDIT(i.atPlane[0].l32Width = 102400; i.atPlane[0].l32Stride = 102400), {0, 0, 0, 0},
                {0, 0, 0, 0}, 0
        },
        LegalCase{"negative_height", EDIT(i.atPlane[1].l32Height = -2), {0, 0, 0, 0}, {0, 0, 0, 0}, 0x400},
        LegalCase{"width_not_multiple", nullptr, {48, 0, 0, 0}, {0, 0, 0, 0}, 0x4000},
        LegalCase{"chroma_height_not_multiple", nullptr, {0, 0, 0, 5}, {0, 0, 0, 0}, 0x440},
        LegalCase{"stride_below_width", EDIT(i.atPlane[2].l32Stride = 31), {0, 0, 0, 0}, {0, 0, 0, 0}, 0x80},
        LegalCase{"all_faults_of_plane1",
                  EDIT(i.atPlane[1] = TImagePlane{200000, 1, 5, nullptr}),
                  {0, 0, 0, 0},
                  {0, 8, 0, 0},
                  0x100 | 0x400 | 0x800},
        LegalCase{"misaligned_plane2", EDIT(i.atPlane[2].pvBuffer = B + 8), {0, 0, 0, 0}, {0, 0, 16, 0}, 0x20},
        LegalCase {
            "nv12_ignores_plane2", EDIT(i.u32Format = UTI_FMT_NV12; i.atPlane[2] = TImagePlane{}), {0, 0, 0, 0},
                {0, 0, 0, 0}, 0
        },
        LegalCase {
            "uyvy_ignores_planes_1_2",
                EDIT(i.u32Format = UTI_FMT_UYVY; i.atPlane[1] = TImagePlane{}; i.atPlane[2] = TImagePlane{}),
                {0, 0, 0, 0}, {0, 0, 0, 0}, 0
        }),
    [](const testing::TestParamInfo<LegalCase>& info) { return info.param.name; });

// Shares its bit with a format that is not accepted, so the result alone does not tell the two
// apart.
TEST(UtiIsTImageLegal, NullRecordIsNotLegal) { EXPECT_EQ(UtiIsTImageLegal(nullptr, 0, 0, 0, 0, 0, 0, 0, 0), 0x20000); }

}  // namespace
