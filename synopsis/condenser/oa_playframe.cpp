// Frame retrieval: finds the segment of a synopsis frame, keeps its plan and groups loaded,
// puts the frame's background into the caller's picture, gathers the instances and the
// object table of the frame and has the frame composed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "oa_session.h"
#define OA_LOG_MODULE "oa_synop_play"
#include "oa_log.h"

namespace condenser {
namespace {

enum { kBgIds = 0, kStarts = 1, kBgRecs = 2 };
enum { kCompose = 0, kPic = 1, kBg = 2, kMask = 3, kMaxMask = 4, kWeighted = 5, kWeight = 6, kCoded = 7 };

constexpr int32_t kNoSegment = static_cast<int32_t>(0x85400090);
constexpr int32_t kSPRead = static_cast<int32_t>(0x85400041);
constexpr int32_t kBadImage = static_cast<int32_t>(0x8540008F);
constexpr int32_t kBgRead = static_cast<int32_t>(0x85400033);
constexpr int32_t kMaxObjs = 100, kMaxItems = 200;

using TOAObjEntry = TOASynopObjInfo;

int64_t NumberAfterLast(const std::string& s, const char* ps8Tag, bool* pbOk) {
    const size_t p = s.rfind(ps8Tag);
    *pbOk = p != std::string::npos;
    return *pbOk ? strtoll(s.c_str() + p + strlen(ps8Tag), nullptr, 10) : 0;
}

int32_t ReadSPFile(TOAPlayFrame* pf, const char* ps8Path) {
    FILE* f = fopen(ps8Path, "rb");
    if (!f) return kSPRead;
    std::string s;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    fclose(f);
    TOACursor c{reinterpret_cast<const uint8_t*>(s.data()), static_cast<int64_t>(s.size()), 0};
    TOASPSegInfo& seg = pf->tCurSegInfo;
    int32_t al32[6];
    for (int32_t& v : al32)
        if (!c.I32(&v)) return kSPRead;
    seg.tInfo.l32Version = al32[0];
    if (OAInitFileOperaPtr(al32[0], &pf->tFileOpera) != 0) pf->tFileOpera = {};
    seg.tInfo.l32SrcWidth = al32[1], seg.tInfo.l32SrcHeight = al32[2];
    seg.tInfo.l32BgWidth = al32[3], seg.tInfo.l32BgHeight = al32[4], seg.l32CodedPic = al32[5];
    while (c.s64Pos < c.s64End) {
        int32_t k = 0, len = 0, n = 0;
        if (!c.I32(&k)) return kSPRead;
        if (k != 4 && k != 5) continue;
        if (!c.I32(&len) || len < 4 || !c.Has(len) || !c.I32(&n) || n < 0 || int64_t{n} * 4 > len - 4) return kSPRead;
        TOAVector* v = pf->aptVector[k == 4 ? kBgIds : kStarts];
        if (n > 0 && OAVectorReserve(v, n) != 1) return OA_E_VECTOR_RESERVE;
        for (int32_t i = 0; i < n; ++i) {
            int32_t w = 0;
            c.I32(&w);
            if (OAVectorPushBack(v, &w) != 1) return OA_E_VECTOR_PUSH;
        }
        c.s64Pos += len - 4 - int64_t{n} * 4;
    }
    return 0;
}

// Loads the plan and the groups of the segment holding frame F.
int32_t GetPlayRelatedInfo(TOAPlayFrame* pf, int32_t F, int32_t S) {
    const char* ps8Tmp = pf->ptCommon->as8TmpDir;
    char as8Dir[256], as8Sp[512], as8Fg[512];
    int32_t l32Seg = -1, l32Start = 0, l32End = 0;
    for (int32_t j = 0; j < S && l32Seg < 0; ++j) {
        snprintf(as8Dir, sizeof as8Dir, "%s/%d/", ps8Tmp, j);
        if (!OAGetSingleSpecDoc(as8Dir, "spvm", as8Sp, sizeof as8Sp)) continue;
        std::string p(as8Sp);
        bool b1 = false, b2 = false, b3 = false;
        const int64_t ef = NumberAfterLast(p, "_ef", &b1);
        p.resize(p.rfind("_ef") == std::string::npos ? p.size() : p.rfind("_ef"));
        const int64_t sf = NumberAfterLast(p, "_sf", &b2);
        p.resize(p.rfind("_sf") == std::string::npos ? p.size() : p.rfind("_sf"));
        const int64_t sg = NumberAfterLast(p, "sg", &b3);
        if (!b1 || !b2 || !b3 || F < sf || F > ef) continue;
        l32Seg = static_cast<int32_t>(sg), l32Start = static_cast<int32_t>(sf), l32End = static_cast<int32_t>(ef);
    }
    if (l32Seg < 0 || !OAGetSingleSpecDoc(as8Dir, "fgvm", as8Fg, sizeof as8Fg)) return kNoSegment;
    for (TOAVector* v : pf->aptVector) v->l32ActualNum = 0;
    if (OAEmptyGroups(pf->aptList[0]) != 1 || OAListClear(pf->aptList[1]) != 1) return OA_E_CLEAR;
    pf->tCurSegInfo = {};
    int32_t r = ReadSPFile(pf, as8Sp);
    if (r != 0) return r;
    TOAFilterGroups t{{},
                      0,
                      0,
                      pf->aptList[1],
                      nullptr,
                      pf->aptVector[kBgRecs],
                      nullptr,
                      pf->aptList[0],
                      &pf->tFgReadBuf.pu8,
                      &pf->tFgReadBuf.l32Size};
    r = OAReadFilterGroupFile(&t, pf->pvSynopMemPool, as8Fg);
    if (r != 0) return r;
    pf->l32CurSeg = l32Seg;
    pf->tCurSegInfo.tInfo.l32SegNo = l32Seg;
    pf->tCurSegInfo.l32SPStartFrame = l32Start;
    pf->tCurSegInfo.l32SPEndFrame = l32End;
    return 0;
}

// Grows the frame buffers for a background larger than any before.
int32_t CheckPlayBufSize(TOASynop* s) {
    TOAPlayFrame* pf = s->ptPlayFrame;
    const int64_t n = int64_t{pf->tCurSegInfo.tInfo.l32BgWidth} * pf->tCurSegInfo.tInfo.l32BgHeight;
    if (n <= pf->l32PixelCapacity) return 0;
    if (n * 12 > INT32_MAX) return OA_E_OCC_BUFFER;
    static const int32_t al32Mul[7] = {3, 3, 3, 1, 1, 12, 4};
    for (int32_t i = 0; i < 7; ++i) {
        AVFree(pf->atFrameBuf[i].pu8);
        pf->atFrameBuf[i].l32Size = 0;
        pf->atFrameBuf[i].pu8 = static_cast<uint8_t*>(AVMalloc(static_cast<u32>(n * al32Mul[i])));
        if (!pf->atFrameBuf[i].pu8) {
            pf->l32PixelCapacity = 0;
            return OA_E_OCC_BUFFER;
        }
        memset(pf->atFrameBuf[i].pu8, 0, n * al32Mul[i]);
        pf->atFrameBuf[i].l32Size = static_cast<int32_t>(n * al32Mul[i]);
    }
    if (OASeamlessCloningOpen(pf->ptClonBuf, pf->tCurSegInfo.tInfo.l32BgWidth, pf->tCurSegInfo.tInfo.l32BgHeight) !=
        0) {
        pf->l32PixelCapacity = 0;
        return OA_E_OCC_BUFFER;
    }
    pf->l32PixelCapacity = static_cast<int32_t>(n);
    return 0;
}

int32_t OAGetNextGroups(TOAPlayFrame* pf, int32_t f, TOASynopOut* ptOut, TOAList* ptInstList) {
    TImage& img = ptOut->tSynopImg;
    if (img.u32Format != UTI_FMT_I420 && img.u32Format != UTI_FMT_PACKED24) {
        OA_ERR("The Image Type[%d] is Invalid!\n", img.u32Format);
        return kBadImage;
    }
    TOAVector* ptIds = pf->aptVector[kBgIds];
    const int32_t l32Ids = OAVectorGetActualSize(ptIds);
    const auto* pl32B = l32Ids > 0 ? static_cast<int32_t*>(OAVectorAt(ptIds, std::min(f, l32Ids - 1))) : nullptr;
    if (!pl32B) return OA_E_ELEMENT;
    const TOACurSegInfo& seg = pf->tCurSegInfo.tInfo;
    const int32_t W = seg.l32BgWidth, H = seg.l32BgHeight;
    const size_t n = static_cast<size_t>(W) * H;
    uint8_t* pu8Bg = pf->atFrameBuf[kBg].pu8;
    const int32_t b = *pl32B;
    if (b != pf->l32CurBgIdx && b >= 0 && b < OAVectorGetActualSize(pf->aptVector[kBgRecs])) {
        const auto* rec = static_cast<TOABgInfo*>(OAVectorAt(pf->aptVector[kBgRecs], b));
        if (!rec) return OA_E_ELEMENT;
        FILE* fp = nullptr;
        const int32_t r = pf->tFileOpera.pfGetBgFile
                              ? pf->tFileOpera.pfGetBgFile(pf->aptList[1], rec->l32FileNo, rec->l32SplitId, &fp)
                              : static_cast<int32_t>(0x85400032);
        if (r != 0) {
            OA_ERR("OAGetDatFile error[0x%x]!\n", r);
            return r;
        }
        const size_t l32Len = img.u32Format == UTI_FMT_I420 ? n * 3 / 2 : n * 3;
        if (fseeko(fp, rec->s64Offset, SEEK_SET) == 0 && fread(pu8Bg, 1, l32Len, fp) != l32Len) {
            OA_ERR("Read file pfObj[0x%x] error\n", 0);
            fclose(fp);
            return kBgRead;
        }
        fclose(fp);
        pf->l32CurBgIdx = b;
    }
    auto* pu8Out = static_cast<uint8_t*>(img.atPlane[0].pvBuffer);
    img.atPlane[0].l32Width = W, img.atPlane[0].l32Height = H, img.atPlane[0].l32Stride = W;
    if (img.u32Format == UTI_FMT_I420) {
        img.atPlane[1] = {W / 2, H / 2, W / 2, pu8Out + n};
        img.atPlane[2] = {W / 2, H / 2, W / 2, pu8Out + n * 5 / 4};
        memcpy(pu8Out, pu8Bg, n * 3 / 2);
    } else {
        img.atPlane[1] = {W, H, W, pu8Out + n};
        img.atPlane[2] = {W, H, W, pu8Out + 2 * n};
        memcpy(pu8Out, pu8Bg, n * 3);
    }
    auto* ptTable = reinterpret_cast<TOAObjEntry*>(pf->atObjTableBuf[0].pu8);
    auto* pl32Words = reinterpret_cast<int32_t*>(pf->atObjTableBuf[1].pu8);
    auto* pl32Pairs = reinterpret_cast<int32_t*>(pf->atObjTableBuf[2].pu8);
    auto* ptItems = reinterpret_cast<TOAVehInfo*>(pf->atObjTableBuf[3].pu8);
    ptOut->ptObjInfo = ptTable;
    int32_t l32Entries = 0, l32Items = 0, g = 0;
    const int32_t l32Starts = OAVectorGetActualSize(pf->aptVector[kStarts]);
    for (TOAGroup* grp = OAListFirst<TOAGroup>(pf->aptList[0]); grp; grp = OAListNext(grp), ++g) {
        if (g >= l32Starts) {
            OA_ERR("l32Position[%d] < 0 || l32Position[%d] >= ptVector->l32ActualNum[%d]\n", g, g, l32Starts);
            return OA_E_ELEMENT;
        }
        const int32_t st = *static_cast<int32_t*>(OAVectorAt(pf->aptVector[kStarts], g));
        if (f < st || f >= int64_t{st} + grp->l32GroupLen) continue;
        for (TOAObj* o = OAListFirst<TOAObj>(grp->pt2DObjsList); o; o = OAListNext(o)) {
            const int64_t k = int64_t{grp->l32GroupStart} + f - st - o->l32ObjStart;
            const int32_t l32Len = OAListGetLength(o->ptObjInstList);
            if (l32Len < 0) {
                OA_ERR("OAListGetLength pvList(0x%p) error!\n", static_cast<void*>(o->ptObjInstList));
                return OA_E_LIST_LENGTH;
            }
            if (k < 0 || k >= l32Len) continue;
            const auto* i = static_cast<TOAObjInst*>(OAListAt(o->ptObjInstList, static_cast<int32_t>(k)));
            if (!i) return OA_E_LIST_AT;
            if (OAListPushBackCopy(ptInstList, i, sizeof *i) != 1) return OA_E_LIST_PUSH_COPY;
            // Objects left out of the result files (state 2) are drawn but not listed.
            if (l32Entries >= kMaxObjs || l32Items >= kMaxItems || o->l32State == 2) continue;
            TOAObjEntry& e = ptTable[l32Entries];
            e = {};
            e.l32X = i->l32X, e.l32Y = i->l32Y, e.l32Width = i->l32Width, e.l32Height = i->l32Height;
            e.s64InstTime = i->s64Time, e.s64StartTime = o->s64StartTime, e.s64EndTime = o->s64EndTime;
            e.s64BestTime = o->s64BestTime;
            if (W > 0 && H > 0) {
                e.al32VideoRect[0] = static_cast<int32_t>(int64_t{i->l32X} * seg.l32SrcWidth / W);
                e.al32VideoRect[1] = static_cast<int32_t>(int64_t{i->l32Y} * seg.l32SrcHeight / H);
                e.al32VideoRect[2] = static_cast<int32_t>(int64_t{i->l32Width} * seg.l32SrcWidth / W);
                e.al32VideoRect[3] = static_cast<int32_t>(int64_t{i->l32Height} * seg.l32SrcHeight / H);
            }
            e.l32ObjId = o->l32ObjId;
            e.l32DirNo = o->l32DirNo;
            if ((o->l32Type & 0x2) && o->ptVehInfoList)
                for (TOAVehInfo* v = OAListFirst<TOAVehInfo>(o->ptVehInfoList); v && l32Items < kMaxItems;
                     v = OAListNext(v)) {
                    ptItems[l32Items++] = *v;
                    ++e.l32ItemNum;
                }
            if (e.l32ItemNum > 0) e.ptItems = &ptItems[l32Items - e.l32ItemNum];
            e.l32HasWord = (o->l32Type & 0x1) ? 1 : 0;
            pl32Words[l32Entries] = o->l32Color;
            e.pl32Word = &pl32Words[l32Entries];
            e.l32HasPair = (o->l32Type & 0x4) ? 1 : 0;
            pl32Pairs[2 * l32Entries] = o->l32Color;
            pl32Pairs[2 * l32Entries + 1] = o->l32SizeClass;
            e.pl32Pair = &pl32Pairs[2 * l32Entries];
            ++l32Entries;
        }
    }
    ptOut->l32ObjNum = l32Entries;
    return 0;
}

}  // namespace

int32_t OAPlayFrame(TOASynop* s, int32_t F, TOASynopOut* ptOut) {
    TOAPlayFrame* pf = s->ptPlayFrame;
    for (TOABuf& b : pf->atObjTableBuf) memset(b.pu8, 0, b.l32Size);
    ptOut->l32ObjNum = 0;
    const TOASPSegInfo& seg = pf->tCurSegInfo;
    if (pf->l32Reload == 1 || OAListGetLength(pf->aptList[0]) <= 0 || F < seg.l32SPStartFrame ||
        F > seg.l32SPEndFrame) {
        pf->l32Reload = 0;
        const int32_t r = GetPlayRelatedInfo(pf, F, s->tThreadCommon.l32SegFinished);
        pf->l32CurBgIdx = -1;
        if (r != 0) {
            OA_ERR("GetPlayRelatedInfo error[0x%x]\n", r);
            return OA_ERR_INTERNAL;
        }
    }
    if (CheckPlayBufSize(s) != 0) {
        OA_ERR("CheckPlayBufSize error[0x%x]\n", OA_E_OCC_BUFFER);
        return OA_E_OCC_BUFFER;
    }
    TImage& img = ptOut->tSynopImg;
    const int32_t W = seg.tInfo.l32BgWidth, H = seg.tInfo.l32BgHeight;
    if (W > img.atPlane[0].l32Width || H > img.atPlane[0].l32Height) {
        OA_ERR(
            "ptPlayFrame->tCurSegInfo.l32BgWidth[%d] > ptOASynopOut->tSynopImg.atPlane[0].l32Width[%d] || "
            "ptPlayFrame->tCurSegInfo.l32BgHeight[%d] > ptOASynopOut->tSynopImg.atPlane[0].l32Height[%d]\n",
            W, img.atPlane[0].l32Width, H, img.atPlane[0].l32Height);
        img.atPlane[0].l32Width = W, img.atPlane[0].l32Height = H;
        return OA_ERR_PICTURE_TOO_SMALL;
    }
    TOAList* ptInst = OAListCreate(pf->pvSynopMemPool);
    if (!ptInst) {
        OA_ERR("From ptPlayFrame->pvSynopMemPool[%p], Create ptInstList error[0x%x]\n",
               static_cast<void*>(pf->pvSynopMemPool), OA_E_OCC_BUFFER);
        return OA_ERR_INTERNAL;
    }
    const int32_t f = F - seg.l32SPStartFrame;
    int32_t l32Ret = 0;
    const int32_t r = OAGetNextGroups(pf, f, ptOut, ptInst);
    if (r != 0) {
        OA_ERR("Play Frame[%d]: OAGetNextGroups error[0x%x]\n", F, r);
        l32Ret = OA_ERR_INTERNAL;
    } else if (ptOut->l32ObjNum == 0) {
        OA_WARN("Play Frame[%d]: 本帧图像无待显示目标！\n", F);
        l32Ret = OA_ERR_NO_OBJECT_IN_FRAME;
    } else {
        TOAPresentBufs b{};
        b.pu8ComposeBuf = pf->atFrameBuf[kCompose].pu8;
        b.pu8PicBuf = pf->atFrameBuf[kPic].pu8;
        b.pu8MaskBuf = pf->atFrameBuf[kMask].pu8;
        b.pu8MaxMask = pf->atFrameBuf[kMaxMask].pu8;
        b.pl32WeightedSum = reinterpret_cast<int32_t*>(pf->atFrameBuf[kWeighted].pu8);
        b.pl32WeightSum = reinterpret_cast<int32_t*>(pf->atFrameBuf[kWeight].pu8);
        b.pu8CodedBuf = pf->atFrameBuf[kCoded].pu8;
        b.l32CodedBufLen = pf->atFrameBuf[kCoded].l32Size;
        b.ptClonBuf = pf->ptClonBuf;
        const TOAPresentSeg tSeg{pf->tFileOpera.pfGetDatFile, seg.l32CodedPic, pf->aptList[1]};
        if (PresentBuildYUV420(&b, &tSeg, &img, ptInst) == 0) {
            OA_ERR("合成%d帧图像失败！\n", F);
            l32Ret = OA_ERR_INTERNAL;
        }
    }
    OAListDestory(ptInst);
    return l32Ret;
}

}  // namespace condenser
