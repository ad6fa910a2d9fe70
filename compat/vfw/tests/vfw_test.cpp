// Decompressors by FourCC: which handlers open, the state records, and refusals.
#include <gtest/gtest.h>

#include <vector>

#include "compat/vfw/vfw.h"

namespace {

TEST(Vfw, OpensTheHandlersOfThisSystem) {
    // The upper-case codes open too: the lookup lower-cases each byte, so MJPG finds the mjpg
    // entry.
    for (DWORD fcc : {mmioFOURCC('v', 'x', 'm', '4'), mmioFOURCC('v', 'x', 'h', '1'), mmioFOURCC('v', 'x', 'h', '3'),
                      mmioFOURCC('v', 'x', 'h', '4'), mmioFOURCC('v', 'x', 'm', '2'), mmioFOURCC('M', 'J', 'P', 'G'),
                      mmioFOURCC('V', 'X', 'H', '5')}) {
        HIC hic = ICOpen(ICTYPE_VIDEO, fcc, ICMODE_DECOMPRESS);
        ASSERT_NE(hic, nullptr) << std::hex << fcc;
        EXPECT_EQ(ICClose(hic), ICERR_OK);
    }
    // No SVAC decoder exists on Linux; unknown handlers and other modes are refused too.
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, mmioFOURCC('s', 'v', 'a', 'c'), ICMODE_DECOMPRESS), nullptr);
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, mmioFOURCC('x', 'x', 'x', 'x'), ICMODE_DECOMPRESS), nullptr);
    // Mode 1 is refused although the handler is known.
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, mmioFOURCC('v', 'x', 'h', '4'), 1), nullptr);
}

TEST(Vfw, StateRecordsAndGarbageFrames) {
    HIC hic = ICOpen(ICTYPE_VIDEO, mmioFOURCC('v', 'x', 'h', '4'), ICMODE_DECOMPRESS);
    ASSERT_NE(hic, nullptr);
    const uint32_t zero[1] = {0};
    // The record's size comes back; at 4 bytes it is too short for the 16-byte multi-thread
    // record, so threading stays off.
    EXPECT_EQ(ICSendMessage(hic, ICM_SETSTATE, reinterpret_cast<DWORD_PTR>(zero), sizeof zero), 4);
    // Of the planes bits, decoding tests 0x08, 0x40 and 0x80; 0x31 has none of them, so no frame
    // here causes a flush or drain.
    BITMAPINFOHEADER in{40, 64, 48, 0x31, 16, mmioFOURCC('v', 'x', 'h', '4'), 0, 0, 0, 0, 0};
    BITMAPINFOHEADER out{40, 64, 48, 1, 16, mmioFOURCC('I', '4', '2', '0'), 64 * 48 * 2, 0, 0, 0, 0};
    // Decompressing before begin is refused.
    std::vector<uint8_t> pic(64 * 48 * 2);
    // 300 equal non-zero bytes hold no H.264 start code.
    std::vector<uint8_t> junk(300, 0x47);
    in.biSizeImage = DWORD(junk.size());
    // The DWORD result holds -106 as 4294967190; the cast through int32_t restores the sign before
    // widening.
    EXPECT_EQ(LRESULT(int32_t(ICDecompress(hic, 0, &in, junk.data(), &out, pic.data()))), ICERR_BADPARAM);
    ASSERT_EQ(ICDecompressBegin(hic, &in, &out), ICERR_OK);
    for (int i = 0; i < 5; ++i) {
        const LRESULT rc = LRESULT(int32_t(ICDecompress(hic, 0, &in, junk.data(), &out, pic.data())));
        // Both ICERR_ERROR and ICERR_DONTDRAW pass.
        EXPECT_NE(rc, ICERR_OK);
    }
    uint32_t query[3] = {403, 1, 0};
    EXPECT_EQ(ICSendMessage(hic, ICM_GETSTATE, reinterpret_cast<DWORD_PTR>(query), sizeof query), ICERR_OK);
    // Either state passes: 1 as set by begin, or 0 once a frame was refused.
    EXPECT_LE(query[1], 1u);
    EXPECT_EQ(ICDecompressEnd(hic), ICERR_OK);
    EXPECT_EQ(ICClose(hic), ICERR_OK);
}

}  // namespace
