// Blob picture data of the .dat file.
#include "synopsis/motionscan/vs_blobdata.h"

#include <algorithm>
#include <cstdlib>

#include "synopsis/motionscan/vs_encode.h"

namespace {

// Turns a blob's rectangle into a coded picture record and appends it to the open .dat file. The
// rectangle is scaled to the saving size, a difference mask is built for it from the working-size
// maps, and the writer widens and encodes that mask together with the picture crops. Mask and
// crops must use the same rectangle, since the mask holds exactly its width times its height in
// bytes. The record's offset and part number come back to the caller, and the guided path stores
// them in the blob itself.
const char* const kModule = "vs_writefile";

bool WriteAll(FILE* fp, const void* pv, size_t n) { return n == 0 || fwrite(pv, 1, n, fp) == n; }

}  // namespace

TVSRect VSRectToSaving(const TVSRect& r, l32 SW, l32 SH, l32 W, l32 H, bool bExtDet) {
    if (SW <= 0 || SH <= 0) return {};
    s64 left = s64(r.l32Left) * W / SW, top = s64(r.l32Top) * H / SH;
    // The scaled extent is added before left is rounded, so rounding moves both edges outwards.
    // From 1920 to 960, left 11 and width 20 give 5 and 15, then 4 and 16: width 12.
    s64 right = s64(r.l32Width) * W / SW + left, bottom = s64(r.l32Height) * H / SH + top;
    right += right & 1, bottom += bottom & 1;
    left -= left & 1, top -= top & 1;
    s64 w = right - left, h = bottom - top;
    if (bExtDet) {
        if (W - left - w <= 4) w = W - left;
        if (H - top - h <= 4) h = H - top;
        if (left <= 4) left = 0;
        if (top <= 4) top = 0;
    }
    // Rectangles of the caller's detections may reach past the picture: keep them inside.
    left = std::clamp<s64>(left, 0, W), top = std::clamp<s64>(top, 0, H);
    // The origin is clamped first: std::clamp needs an upper bound not below 0, which W - left
    // then guarantees.
    w = std::clamp<s64>(w, 0, W - left), h = std::clamp<s64>(h, 0, H - top);
    return {l32(left), l32(top), l32(w), l32(h)};
}

std::vector<u8> VSBlobDiffMask(const TVSHandle* h, const TVSRect& s, const u8* pu8SaveImg, const u8* pu8Label,
                               const u8* pu8GmmFG, l32 l32Label, l32 l32FrameNo) {
    const l32 sw = h->l32SaveW, sh = h->l32SaveH, ww = h->l32WorkW, wh = h->l32WorkH;
    std::vector<u8> diff(size_t(std::max(s.l32Width, 0)) * size_t(std::max(s.l32Height, 0)), 0);
    for (l32 r = 0; r < s.l32Height; ++r)
        for (l32 c = 0; c < s.l32Width; ++c) {
            const l32 X = s.l32Left + c, Y = s.l32Top + r;
            const size_t p = size_t(Y * wh / sh) * size_t(ww) + size_t(ww * X / sw);
            const bool in = l32Label < 0 ? pu8Label[p] != 0
                                         : pu8Label[p] == l32Label || (pu8Label[p] == 0 && pu8GmmFG && pu8GmmFG[p]);
            if (!in) continue;
            const size_t i = size_t(Y) * sw + X;
            // A blob pixel that equals the background also gives 0, so a 0 in the mask does not
            // prove that the pixel lies outside the blob.
            diff[size_t(r) * s.l32Width + c] =
                l32FrameNo < 10 ? 50 : u8(std::abs(l32(pu8SaveImg[i]) - l32(h->vSaveBg[i])));
        }
    return diff;
}

u32 VSWriteBlobRecord(TVSHandle* h, const std::vector<u8>& vDiff, const TVSRect& s, const u8* pu8SaveImg,
                      s64* ps64Offset, l32* pl32Part) {
    FILE* fp = h->tFile.fpData;
    if (!fp) return VS_ERR_FILE;
    const l32 sw = h->l32SaveW, sh = h->l32SaveH, x0 = s.l32Left, y0 = s.l32Top, w = s.l32Width, hh = s.l32Height;
    // The maximum goes into a second buffer; widening vDiff in place would let grown values spread
    // further than 2 pixels.
    std::vector<u8> mask(size_t(w) * hh, 0);
    for (l32 r = 0; r < hh; ++r)
        for (l32 c = 0; c < w; ++c) {
            u8 m = 0;
            for (l32 rr = std::max(r - 2, 0); rr <= std::min(r + 2, hh - 1); ++rr)
                for (l32 cc = std::max(c - 2, 0); cc <= std::min(c + 2, w - 1); ++cc)
                    m = std::max(m, vDiff[size_t(rr) * w + cc]);
            mask[size_t(r) * w + c] = m;
        }
    // Coded record: the mask with quantiser 5, then the luma and chroma crops with quantiser 3.
    const u8* pu8U = pu8SaveImg + size_t(sw) * sh;
    const u8* pu8V = pu8U + size_t(sw / 2) * (sh / 2);
    const size_t cOff = size_t(y0 / 2) * (sw / 2) + x0 / 2;
    const std::vector<u8> out = VSEncodeRecord({{mask.data(), w, w, hh, 5},
                                                {pu8SaveImg + size_t(y0) * sw + x0, sw, w, hh, 3},
                                                {pu8U + cOff, sw / 2, w / 2, hh / 2, 3},
                                                {pu8V + cOff, sw / 2, w / 2, hh / 2, 3}});
    *ps64Offset = ftello(fp);
    *pl32Part = h->tFile.l32PartNo;
    // The position was read before writing, so it marks the record's first byte. A failed write
    // leaves both outputs set; they count only when 0 is returned.
    if (*ps64Offset < 0 || !WriteAll(fp, out.data(), out.size())) {
        VS_LOG_ERR(kModule, "Write blob data failed\n");
        return VS_ERR_FILE;
    }
    return 0;
}

u32 VSSaveGuidedBlobData(TVSHandle* h, std::vector<TVSBlob>& vBlobs, const u8* pu8Mask, const u8* pu8SaveImg,
                         l32 l32FrameNo) {
    if (!h->tFile.fpData) {
        VS_LOG_ERR(kModule, "Dat File Error\n");
        return VS_ERR_FILE;
    }
    for (TVSBlob& b : vBlobs) {
        if (b.l32Label < 10) continue;
        const TVSRect s = VSRectToSaving(b.tRect, h->l32Width, h->l32Height, h->l32SaveW, h->l32SaveH, true);
        const std::vector<u8> diff = VSBlobDiffMask(h, s, pu8SaveImg, pu8Mask, nullptr, -1, l32FrameNo);
        s64 off = 0;
        l32 part = 0;
        // The first failure ends the loop: earlier blobs keep their positions, later ones get
        // none.
        if (u32 rc = VSWriteBlobRecord(h, diff, s, pu8SaveImg, &off, &part)) return rc;
        // The 64-bit offset is split low word first, the order VSBlobDataOffset joins: 0x100000010
        // becomes 0x10 and 1.
        b.al32Reserved[0] = l32(u32(u64(off)));
        b.al32Reserved[1] = l32(u32(u64(off) >> 32));
        b.al32Reserved[2] = part;
    }
    return 0;
}
