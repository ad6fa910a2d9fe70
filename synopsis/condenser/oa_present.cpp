// Mask-weighted blending of the frame's object pictures, mask erosion and cloning.
#include "oa_present.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "oa_scodec.h"

// Builds one frame in two stages. PresentBuildYUV420 loads each instance that fits the frame
// through OALoadPic, adds its samples, weighted by its mask, into 32-bit sums, and divides them
// into a composite laid over a copy of the background; OASeamlessCloningProcess then gets the
// composite and a two-valued mask. OALoadPic finds the record in a data file and reads it raw or
// through LoadCodedPic. The mask and picture buffers hold one instance at a time, so its samples
// must be summed before the next load.
#define OA_LOG_MODULE "oa_present"
#include "oa_log.h"

namespace condenser {

namespace {

// The coded record's faults are the loader's own.
#define LOAD_ERR(...) AVPrintf(1, OA_LOG_MODULE, __LINE__, "OALoadPic", __VA_ARGS__)

// Reads a coded record (byte count, then the planes) and decodes its planes: the mask first
// unless l32MaskFlag is set, then Y, U and V. Each plane starts at the byte after the last
// one the plane before used.
int32_t LoadCodedPic(FILE* f, int32_t w, int32_t h, uint8_t* pu8Mask, uint8_t* pu8Coded, int32_t l32CodedLen,
                     uint8_t* pu8Pic, int32_t l32MaskFlag) {
    int32_t N = 0;
    if (fread(&N, 1, 4, f) != 4) {
        LOAD_ERR("read mask file error.\n");
        return 0;
    }
    // The count comes from the file: more than the coded-data buffer holds is refused.
    if (N < 0 || N > l32CodedLen) {
        LOAD_ERR("coded picture of %d bytes is over the buffer of %d!\n", N, l32CodedLen);
        return 0;
    }
    if (fread(pu8Coded, 1, static_cast<size_t>(N), f) != static_cast<size_t>(N)) {
        LOAD_ERR("read mask file error.\n");
        return 0;
    }
    // The planes lie back to back in pu8Pic. OALoadPic lets only even sizes through for this
    // format, so the divisions are exact: 16 x 8 gives n = 128, U at 128, V at 160 and 192 bytes
    // in all.
    const size_t n = static_cast<size_t>(w) * h;
    struct {
        uint8_t* pu8;
        int32_t l32W, l32H, l32Qp;
    } const atPlane[4] = {{pu8Mask, w, h, kOAMaskQp},
                          {pu8Pic, w, h, kOAPicQp},
                          {pu8Pic + n, w / 2, h / 2, kOAPicQp},
                          {pu8Pic + n * 5 / 4, w / 2, h / 2, kOAPicQp}};
    int32_t l32Used = 0;
    for (int32_t k = l32MaskFlag ? 1 : 0; k < 4; ++k) {
        // The start is held at N, so once the data is used up a later plane is offered 0 bytes
        // instead of a negative length.
        const int32_t l32At = std::min(l32Used, N);
        l32Used += DecodeCodedPlane(atPlane[k].pu8, atPlane[k].l32W, atPlane[k].l32W, atPlane[k].l32H, atPlane[k].l32Qp,
                                    pu8Coded + l32At, N - l32At);
    }
    return 1;
}

}  // namespace

// Returns 1 on success, 0 for a bad argument or a failed read, and otherwise the nonzero code of
// the file lookup, so a caller must compare with 1 and not just test for nonzero. l32MaskFlag
// matters for coded records only; a raw record has its mask read whatever the flag says.
int32_t OALoadPic(const TOAPresentSeg* ptSeg, const TOAObjInst* ptInst, uint8_t* pu8Mask, uint8_t* pu8CodedBuf,
                  int32_t l32CodedBufLen, uint8_t* pu8Pic, uint32_t u32PicType, int32_t l32MaskFlag) {
    const int32_t w = ptInst->l32Width, h = ptInst->l32Height;
    if (u32PicType == UTI_FMT_I420 && ((w & 1) || (h & 1))) {
        OA_ERR("The Height or Width is Invalid!\n");
        return 0;
    }
    if (u32PicType != UTI_FMT_I420 && u32PicType != UTI_FMT_PACKED24) {
        OA_ERR("The Image Type is Invalid!\n");
        return 0;
    }
    // Zero is even and gets past the first size check, so it is caught here, before the lengths
    // are computed.
    if (w < 1 || h < 1) {
        OA_ERR("The Height or Width is Invalid!\n");
        return 0;
    }
    const size_t n = static_cast<size_t>(w) * h;
    const size_t l32PicLen = u32PicType == UTI_FMT_I420 ? n * 3 / 2 : n * 3;
    FILE* f = nullptr;
    const int32_t r = ptSeg->pfGetDatFile
                          ? ptSeg->pfGetDatFile(ptSeg->ptDatFileList, ptInst->l32C, ptInst->l32SplitId, &f)
                          : static_cast<int32_t>(0x85400032);
    if (r != 0) {
        OA_ERR("GetDatFile error[%x]!\n", r);
        return r;
    }
    int32_t l32Ret = 1;
    // From here on the file is open, so failures set l32Ret and fall through to the fclose instead
    // of returning.
    if (fseeko(f, OAInstDatOffset(*ptInst), SEEK_SET) != 0) {
        l32Ret = 0;
    } else if (ptSeg->l32CodedPic != 0) {
        // Coded records exist here for I420 only; a packed 24-bit request on a coded segment
        // yields 0.
        l32Ret = u32PicType == UTI_FMT_I420
                     ? LoadCodedPic(f, w, h, pu8Mask, pu8CodedBuf, l32CodedBufLen, pu8Pic, l32MaskFlag)
                     : 0;
    } else if (fread(pu8Mask, 1, n, f) != n) {
        OA_ERR("read mask file error.\n");
        l32Ret = 0;
    } else if (fread(pu8Pic, 1, l32PicLen, f) != l32PicLen) {
        OA_ERR("read pic file error.\n");
        l32Ret = 0;
    }
    fclose(f);
    return l32Ret;
}

// ptOut is only read until the cloning call at the end, so a failed load returns 0 with the
// background still as it came in.
int32_t PresentBuildYUV420(TOAPresentBufs* b, const TOAPresentSeg* ptSeg, TImage* ptOut, TOAList* ptInstList) {
    const int32_t W = ptOut->atPlane[0].l32Width, H = ptOut->atPlane[0].l32Height;
    // The weighted-sum buffer is cut into n luma sums, q U sums, q V sums and q chroma weights.
    // That is 1.75 n words, within the 3 n that are cleared below.
    const size_t n = static_cast<size_t>(W) * H, q = n / 4;
    int32_t* sumY = b->pl32WeightedSum;
    int32_t* sumU = sumY + n;
    int32_t* sumV = sumU + q;
    // The chroma samples are weighted by the mask at the object's own even columns and rows,
    // and divided by those same weights: for an object at an odd x or y these are not the
    // weights of the picture's even pixels.
    int32_t* weightUV = sumV + q;
    memset(b->pl32WeightSum, 0, n * 4);
    memset(b->pl32WeightedSum, 0, n * 12);
    memset(b->pu8MaxMask, 0, n);
    for (TOAObjInst* i = OAListFirst<TOAObjInst>(ptInstList); i; i = OAListNext(i)) {
        // A box that leaves the background would write outside the frame: such an
        // instance is not drawn.
        if (i->l32X < 0 || i->l32Y < 0 || i->l32Width > W - i->l32X || i->l32Height > H - i->l32Y) continue;
        if (OALoadPic(ptSeg, i, b->pu8MaskBuf, b->pu8CodedBuf, b->l32CodedBufLen, b->pu8PicBuf, UTI_FMT_I420, 0) != 1) {
            OA_ERR("Load Pic Failed!\n");
            return 0;
        }
        const int32_t w = i->l32Width, h = i->l32Height, x = i->l32X, y = i->l32Y;
        const uint8_t* m = b->pu8MaskBuf;
        const uint8_t* Y = b->pu8PicBuf;
        const uint8_t* U = Y + static_cast<size_t>(w) * h;
        const uint8_t* V = U + static_cast<size_t>(w / 2) * (h / 2);
        for (int32_t r = 0; r < h; ++r)
            for (int32_t c = 0; c < w; ++c) {
                const size_t P = static_cast<size_t>(y + r) * W + x + c;
                const uint8_t mv = m[r * w + c];
                b->pu8MaxMask[P] = std::max(b->pu8MaxMask[P], mv);
                // The weights are added up, while pu8MaxMask keeps the strongest single mask
                // value. One product is at most 255 * 255 = 65025, so the 32-bit sums hold for up
                // to 33025 instances on one pixel.
                b->pl32WeightSum[P] += mv;
                sumY[P] += mv * Y[r * w + c];
            }
        for (int32_t r = 0; r < h; r += 2)
            for (int32_t k = 0; k < w / 2; ++k) {
                // With x = 5 and k = 1 the weight comes from mask column 2, which is picture
                // column 7, and goes to chroma column 3.
                const size_t Q = static_cast<size_t>(y / 2 + r / 2) * (W / 2) + x / 2 + k;
                const uint8_t mv = m[r * w + 2 * k];
                sumU[Q] += mv * U[(r / 2) * (w / 2) + k];
                sumV[Q] += mv * V[(r / 2) * (w / 2) + k];
                weightUV[Q] += mv;
            }
    }
    TImage& ci = b->tComposeImg;
    UtiSetTImage(&ci, 0, UTI_FMT_I420, W, H, b->pu8ComposeBuf, b->pu8ComposeBuf + n, b->pu8ComposeBuf + n + q, nullptr,
                 W, 0, 0, 0);
    uint8_t* cY = b->pu8ComposeBuf;
    uint8_t* cU = cY + n;
    uint8_t* cV = cU + q;
    // The copy goes row by row because the output planes have strides of their own, while the
    // composite is packed at W and W / 2.
    for (int32_t r = 0; r < H; ++r) {
        memcpy(cY + static_cast<size_t>(r) * W,
               static_cast<uint8_t*>(ptOut->atPlane[0].pvBuffer) + static_cast<size_t>(r) * ptOut->atPlane[0].l32Stride,
               W);
        if (r < H / 2) {
            memcpy(cU + static_cast<size_t>(r) * (W / 2),
                   static_cast<uint8_t*>(ptOut->atPlane[1].pvBuffer) +
                       static_cast<size_t>(r) * ptOut->atPlane[1].l32Stride,
                   W / 2);
            memcpy(cV + static_cast<size_t>(r) * (W / 2),
                   static_cast<uint8_t*>(ptOut->atPlane[2].pvBuffer) +
                       static_cast<size_t>(r) * ptOut->atPlane[2].l32Stride,
                   W / 2);
        }
    }
    for (int32_t r = 0; r < H; ++r)
        for (int32_t c = 0; c < W; ++c) {
            const size_t P = static_cast<size_t>(r) * W + c;
            // The mask becomes two-valued: a pixel whose strongest mask value is 10 or less is
            // still blended into the composite but left out of the cloning mask.
            b->pu8MaxMask[P] = b->pu8MaxMask[P] > 10 ? 255 : 0;
            // Pixels without weight keep the background copied above, which also avoids a division
            // by zero. Masks 200 and 50 over luma 100 and 200 give (20000 + 10000) / 250 = 120.
            if (b->pl32WeightSum[P] > 0) cY[P] = static_cast<uint8_t>(sumY[P] / b->pl32WeightSum[P]);
            if ((r & 1) == 0 && (c & 1) == 0) {
                const size_t Q = static_cast<size_t>(r / 2) * (W / 2) + c / 2;
                const int32_t w0 = weightUV[Q];
                if (w0 > 0) cU[Q] = static_cast<uint8_t>(sumU[Q] / w0), cV[Q] = static_cast<uint8_t>(sumV[Q] / w0);
            }
        }
    // Takes one pixel off the mask wherever a direct neighbour is covered by no instance. The test
    // reads the weight sums and not the mask being changed, so the erosion cannot spread further
    // along the scan. The outermost rows and columns are left out because they lack a neighbour.
    for (int32_t r = 1; r + 1 < H; ++r)
        for (int32_t c = 1; c + 1 < W; ++c) {
            const size_t P = static_cast<size_t>(r) * W + c;
            if (b->pu8MaxMask[P] && (b->pl32WeightSum[P - 1] == 0 || b->pl32WeightSum[P + 1] == 0 ||
                                     b->pl32WeightSum[P - W] == 0 || b->pl32WeightSum[P + W] == 0))
                b->pu8MaxMask[P] = 0;
        }
    OASeamlessCloningProcess(b->ptClonBuf, ptOut, &ci, b->pu8MaxMask);
    return 1;
}

}  // namespace condenser
