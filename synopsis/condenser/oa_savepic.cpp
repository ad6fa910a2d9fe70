// The best picture of one object: the segment holding it is found by the ranges in the
// names of its best-picture files, its records and data files stay loaded for the next call.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "oa_session.h"
// Finds the stored best picture of one object and hands it out as an I420 frame with its rectangle
// in source coordinates. OASavePicture first makes sure that the loaded segment covers the
// requested directory and object, then grows the buffers for that segment's background, then looks
// up the object's 64-byte record and loads the picture. Records, groups and buffers live in the
// session's TOASavePic and are shared by successive calls. The load must come before the buffer
// check, which reads the loaded segment information.
#define OA_LOG_MODULE "oa_synop_savepic"
#include "oa_log.h"

namespace condenser {
namespace {

constexpr int32_t kNoSegment = static_cast<int32_t>(0x85400091);
constexpr int32_t kNoRecord = static_cast<int32_t>(0x85400093);
constexpr int32_t kLoad = static_cast<int32_t>(0x85400092);
constexpr int32_t kBestRead = static_cast<int32_t>(0x8540003B);
constexpr int32_t kBufSize = static_cast<int32_t>(0x85400094);

// Reads the number after the last ps8Tag and cuts the name there, so the tags must be asked for
// from the end of the name towards its start. A missing tag gives false and leaves the name as it
// was.
bool NameNumber(std::string* ps, const char* ps8Tag, int64_t* pv) {
    const size_t p = ps->rfind(ps8Tag);
    if (p == std::string::npos) return false;
    *pv = strtoll(ps->c_str() + p + strlen(ps8Tag), nullptr, 10);
    ps->resize(p);
    return true;
}

int32_t GetSavePicRelatedInfo(TOASynop* s, int32_t D, int32_t O) {
    TOASavePic* ps = s->ptSavePic;
    for (int32_t j = 0; j < s->ptFilter->l32SegDone; ++j) {
        char as8Dir[256], as8Bp[512], as8Ag[512];
        snprintf(as8Dir, sizeof as8Dir, "%s/%d/", s->tThreadCommon.as8TmpDir, j);
        if (!OAGetSingleSpecDoc(as8Dir, "bpvm", as8Bp, sizeof as8Bp)) continue;
        std::string n(as8Bp);
        n.resize(n.rfind('.'));
        int64_t ei = 0, si = 0, ed = 0, sd = 0, sg = 0;
        // A name such as sg3_sd0_ed2_si10_ei40 gives segment 3, directories 0 to 2 and objects 10
        // to 40, with both ends included. Object 25 of directory 1 would be looked up there.
        if (!NameNumber(&n, "_ei", &ei) || !NameNumber(&n, "_si", &si) || !NameNumber(&n, "_ed", &ed) ||
            !NameNumber(&n, "_sd", &sd) || !NameNumber(&n, "sg", &sg))
            continue;
        if (D < sd || D > ed || O < si || O > ei) continue;
        const bool bAg = OAGetSingleSpecDoc(as8Dir, "agvm", as8Ag, sizeof as8Ag);
        ps->vBestPics.clear();
        ps->l32FirstDir = ps->l32LastDir = ps->l32FirstId = ps->l32LastId = 0;
        FILE* f = fopen(as8Bp, "rb");
        if (!f) return kBestRead;
        std::array<uint8_t, 64> rec;
        while (fread(rec.data(), 1, rec.size(), f) == rec.size()) ps->vBestPics.push_back(rec);
        fclose(f);
        if (ps->vBestPics.empty()) {
            OA_ERR("ReadBestPicFile error[0x%x]\n", kBestRead);
            return kBestRead;
        }
        if (!bAg) return kNoSegment;
        const int32_t r = OAReadAllGroupFile(&ps->tGroups, as8Ag);
        if (r != 0) {
            // An empty record list makes the next OASavePicture call load again instead of working
            // with half a segment.
            ps->vBestPics.clear();
            OA_ERR("OAReadAllGroupFile error[0x%x]\n", r);
            return OA_E_AG_READ;
        }
        ps->tCurSegInfo = ps->tGroups.tCurSegInfo;
        ps->tCurSegInfo.l32SegNo = static_cast<int32_t>(sg);
        // The ranges are stored last, after both files have loaded, because OASavePicture decides
        // by them whether the loaded segment can serve a request.
        ps->l32FirstDir = static_cast<int32_t>(sd), ps->l32LastDir = static_cast<int32_t>(ed);
        ps->l32FirstId = static_cast<int32_t>(si), ps->l32LastId = static_cast<int32_t>(ei);
        return 0;
    }
    return kNoSegment;
}

// Grows the picture frame's buffer and the mask buffer for a background larger than any
// before; later smaller segments keep the grown buffers.
int32_t CheckSavePicBufSize(TOASavePic* ps) {
    const int32_t W = ps->tCurSegInfo.l32BgWidth, H = ps->tCurSegInfo.l32BgHeight;
    // The capacity counts pixels, not bytes, and the product is taken in 64 bits so that large
    // sizes do not overflow.
    const int64_t n = int64_t{W} * H;
    if (n <= ps->l32PixelCapacity) return 0;
    TOABuf* apBufs[2] = {&ps->tFramePicture, &ps->atBuf[1]};
    // I420 takes three bytes for two pixels and the mask one byte per pixel: 1920x1080 needs
    // 3110400 and 2073600 bytes.
    const int64_t as64Sizes[2] = {n * 3 / 2, n};
    // The capacity stays zero until both buffers exist, so a failed allocation is tried again on
    // the next call.
    ps->l32PixelCapacity = 0;
    for (int32_t i = 0; i < 2; ++i) {
        TOABuf& b = *apBufs[i];
        if (b.pu8) AVFree(b.pu8);
        b.pu8 = nullptr;
        b.l32Size = 0;
        if (as64Sizes[i] > INT32_MAX) return kBufSize;
        b.pu8 = static_cast<uint8_t*>(AVMalloc(static_cast<u32>(as64Sizes[i])));
        if (!b.pu8) return kBufSize;
        memset(b.pu8, 0, static_cast<size_t>(as64Sizes[i]));
        b.l32Size = static_cast<int32_t>(as64Sizes[i]);
    }
    UtiSetTImage(&ps->ptFrame->tImg, 0, UTI_FMT_I420, W, H, ps->tFramePicture.pu8, nullptr, nullptr, nullptr, 0, 0, 0,
                 0);
    ps->l32PixelCapacity = static_cast<int32_t>(n);
    return 0;
}

}  // namespace

int32_t OASavePicture(TOASynop* s, const TOASavePicIn* ptIn, TOASavePicOut* ptOut) {
    TOASavePic* ps = s->ptSavePic;
    const int32_t D = ptIn->l32DirNo, O = ptIn->l32ObjID;
    // A request inside the loaded ranges skips the search through the segment directories. Setting
    // l32Reload to 1 forces one new search.
    if (ps->l32Reload == 1 || ps->vBestPics.empty() || D < ps->l32FirstDir || D > ps->l32LastDir ||
        O < ps->l32FirstId || O > ps->l32LastId) {
        ps->l32Reload = 0;
        const int32_t r = GetSavePicRelatedInfo(s, D, O);
        if (r != 0) {
            OA_ERR("SaveObj[dirno:%d, objid:%d]: GetSavePicRelatedInfo error[0x%x]\n", D, O, r);
            return OA_ERR_INTERNAL;
        }
    }
    if (CheckSavePicBufSize(ps) != 0) {
        OA_ERR("SaveObj[dirno:%d, objid:%d]: CheckSavePicBufSize error[0x%x]\n", D, O, kBufSize);
        return kBufSize;
    }
    const TOACurSegInfo& seg = ps->tCurSegInfo;
    const uint8_t* rec = nullptr;
    // The first record with the wanted identifier is taken. The ranges can span identifiers
    // without a record, so a miss is possible even after a successful load.
    for (const auto& r : ps->vBestPics) {
        int32_t id = 0;
        memcpy(&id, r.data(), 4);
        if (id == O) {
            rec = r.data();
            break;
        }
    }
    if (!rec) {
        OA_ERR("SaveObj[dirno:%d, objid:%d]: GetBestPicInfo error[0x%x]\n", D, O, kNoRecord);
        return OA_ERR_INTERNAL;
    }
    // The record holds the identifier at byte 0, the flag at 4, the inner rectangle at 8 and the
    // 40-byte instance at 24, which ends exactly at byte 64.
    TOAObjInst tRef;
    memcpy(&tRef, rec + 24, sizeof tRef);
    int32_t l32Flag = 0, al32Inner[4];
    memcpy(&l32Flag, rec + 4, 4);
    memcpy(al32Inner, rec + 8, 16);
    const int32_t w = tRef.l32Width, h = tRef.l32Height;
    const int64_t n = int64_t{w} * h;
    // The stored picture must fit the frame's buffer and the mask buffer.
    if (w < 1 || h < 1 || n * 3 / 2 > ps->tFramePicture.l32Size || n > ps->atBuf[1].l32Size) {
        OA_ERR("SaveObj[dirno:%d, objid:%d]: GetBestPicInfo error[0x%x]\n", D, O, kLoad);
        return OA_ERR_INTERNAL;
    }
    TImage& img = ps->ptFrame->tImg;
    uint8_t* pu8 = ps->tFramePicture.pu8;
    // The planes are packed for the picture's own size, not the background's. At 64x48 the luma
    // fills 3072 bytes and the chroma planes start at 3072 and 3840.
    UtiSetTImage(&img, 0, UTI_FMT_I420, w, h, pu8, pu8 + n, pu8 + n * 5 / 4, nullptr, w, 0, 0, 0);
    img.atPlane[1].l32Stride = img.atPlane[2].l32Stride = w / 2;
    TOAFileOpera tOpera{};
    OAInitFileOperaPtr(seg.l32Version, &tOpera);
    const TOAPresentSeg tSeg{tOpera.pfGetDatFile, seg.l32HeadWord, ps->tGroups.ptDatFileList};
    if (OALoadPic(&tSeg, &tRef, ps->atBuf[1].pu8, ps->atBuf[0].pu8, ps->atBuf[0].l32Size, pu8, UTI_FMT_I420, l32Flag) !=
        1) {
        OA_ERR("SaveObj[dirno:%d, objid:%d]: GetBestPicInfo error[0x%x]\n", D, O, kLoad);
        return OA_ERR_INTERNAL;
    }
    ps->ptFrame->s64TimeStamp = tRef.s64Time;
    // The frame and its samples stay with the session and a later call overwrites them, so the
    // caller has to use or copy them before that.
    ptOut->ptPicFrame = ps->ptFrame;
    const int32_t W = seg.l32BgWidth, H = seg.l32BgHeight;
    if (W > 0 && H > 0) {
        // Scales from background to source size: with a source width of 1920 and a background
        // width of 960, x 100 becomes 200.
        ptOut->al32ObjRect[0] = static_cast<int32_t>(int64_t{tRef.l32X} * seg.l32SrcWidth / W);
        ptOut->al32ObjRect[1] = static_cast<int32_t>(int64_t{tRef.l32Y} * seg.l32SrcHeight / H);
        ptOut->al32ObjRect[2] = static_cast<int32_t>(int64_t{w} * seg.l32SrcWidth / W);
        ptOut->al32ObjRect[3] = static_cast<int32_t>(int64_t{h} * seg.l32SrcHeight / H);
    }
    // Without the flag the inner rectangle is the whole picture, starting at 0,0.
    if (l32Flag)
        memcpy(ptOut->al32InnerRect, al32Inner, 16);
    else
        ptOut->al32InnerRect[0] = 0, ptOut->al32InnerRect[1] = 0, ptOut->al32InnerRect[2] = w,
        ptOut->al32InnerRect[3] = h;
    return 0;
}

}  // namespace condenser
