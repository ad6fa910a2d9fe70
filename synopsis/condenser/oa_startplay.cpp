// The start-play pass: turns each filtered segment into a play plan (its length at the
// chosen density, the background of each synopsis frame and the start of each group) and
// writes it as the segment's ".spvm" file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "oa_pass.h"
#include "oa_playbg.h"
#include "oa_session.h"
// Plans one filtered segment per call of StartPlaySegment and reports the play length reached so
// far. A call first takes over a pending restart, then reads the segment's fgvm file into the
// vectors and list of TOAStartPlay, lets StartPlayProcess fix the length and the group starts,
// stores the plan with OAWriteSPFile and reports last. Segments go in index order because a plan
// begins at the frame where the shared l32CurPlayLen stands. Entry i of the show and start vectors
// belongs to the i-th group of the list, so neither side may be reordered alone.
#define OA_LOG_MODULE "oa_startplay"
#include "oa_log.h"

namespace condenser {
namespace {

// Indexes into aptVector. The background ids hold one entry per synopsis frame, show and start one
// per group; the order must match the element sizes listed in InitSPInfo.
enum { kBgIds = 0, kBgInfo = 1, kHist = 2, kStart = 3, kShow = 4 };

constexpr int32_t kSPRename = static_cast<int32_t>(0x85400037);

// The filter restart counts too: it stays set from a new filter request until the next accepted
// start-play request, so a plan of the old results cannot report in between.
bool Interrupted(const TOAStartPlay* sp) {
    return sp->l32Restart == 1 || sp->ptCommon->l32FilterRestart == 1 || sp->l32ThreadCmd == OA_THREAD_QUIT;
}

// Uses the callback copied at the restart, not the request fields, which a caller may be replacing
// at this moment.
void Report(TOAStartPlay* sp, int32_t l32Result) {
    if (Interrupted(sp)) return;
    sp->tSPStatus = {sizeof(TOAStartPlayStatus), l32Result, sp->ptCommon->l32CurPlayLen, sp->l32Finished};
    if (sp->pfRunFunc) sp->pfRunFunc(&sp->tSPStatus, sp->pvRunContext);
}

int32_t* I32At(TOAVector* v, int32_t i) { return static_cast<int32_t*>(OAVectorAt(v, i)); }

// The frames per histogram bin are not in the filter-groups file; they follow from the
// frames the backgrounds cover and the number of bins.
int32_t HistBinLen(TOAVector* ptBg, TOAVector* ptHist) {
    const int32_t l32Bins = OAVectorGetActualSize(ptHist), l32Bgs = OAVectorGetActualSize(ptBg);
    int64_t s64Frames = 0;
    for (int32_t i = 0; i < l32Bgs; ++i)
        if (const auto* b = static_cast<TOABgInfo*>(OAVectorAt(ptBg, i)))
            s64Frames = std::max<int64_t>(s64Frames, b->l32LastFrame + 1LL);
    if (l32Bins < 1 || s64Frames < 1) return 1;
    // Rounds up so that the bins cover the last frame: 1000 frames in 16 bins give (1000 + 15) /
    // 16 = 63 frames per bin.
    return static_cast<int32_t>(std::max<int64_t>(1, (s64Frames + l32Bins - 1) / l32Bins));
}

}  // namespace

int32_t InitSPInfo(TOAStartPlay* sp) {
    static const int32_t al32ElementSize[5] = {4, static_cast<int32_t>(sizeof(TOABgInfo)), 4, 4, 4};
    memset(&sp->tCurSegInfo, 0, sizeof sp->tCurSegInfo);
    sp->tSPStatus = {};
    bool bOk = OAResetList(&sp->ptList, sp->ptPool, true);
    // The reset stands before "&& bOk" so that the remaining vectors are still reset after one has
    // failed.
    for (int32_t i = 0; i < 5; ++i) bOk = OAResetVector(&sp->aptVector[i], sp->ptPool, al32ElementSize[i]) && bOk;
    return bOk ? 1 : 0;
}

// Moves groups into free stretches of the plan. It walks the synopsis frames and gives a free
// frame the first unplaced group with the same background, overwriting that group's entry in the
// start vector. A group that finds no place, or a failed allocation, leaves the start computed by
// StartPlayProcess.
void PlaceSPGroups(TOAStartPlay* sp) {
    TOAVector* ptBgIds = sp->aptVector[kBgIds];
    const int32_t F = OAVectorGetActualSize(ptBgIds), G = OAListGetLength(sp->ptList);
    if (F < 1 || G < 1) return;
    auto* occ = static_cast<int32_t*>(OAMallocBuff(sp->ptPool, F * 4));
    auto* placed = static_cast<int32_t*>(OAMallocBuff(sp->ptPool, G * 4));
    if (occ && placed) {
        memset(occ, 0, static_cast<size_t>(F) * 4);
        memset(placed, 0, static_cast<size_t>(G) * 4);
        for (int32_t i = 0; i < F; ++i) {
            // A start needs this frame and the next two free; for the last two frames only the
            // frame itself is tested.
            if (occ[i] != 0 || (i + 2 < F && occ[i + 1] + occ[i + 2] != 0)) continue;
            const int32_t* pl32Bg = I32At(ptBgIds, i);
            if (!pl32Bg) {
                OA_ERR("Get element[%d] of ptStartPlay->pl32SPBgIdsVector[0x%p] error\n", i,
                       static_cast<void*>(ptBgIds));
                continue;
            }
            int32_t j = 0;
            for (TOAGroup* g = OAListFirst<TOAGroup>(sp->ptList); g; g = OAListNext(g), ++j) {
                if (placed[j] || g->l32BgId != *pl32Bg) continue;
                // A group that would reach the end is pulled back to finish on the last frame:
                // with F = 100, a group of 30 frames found at i = 80 starts at 70.
                const int32_t p = int64_t{i} + g->l32GroupLen < F ? i : F - g->l32GroupLen;
                for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o)) {
                    const int32_t n = OAListGetLength(o->ptObjInstList);
                    for (int32_t k = 0; k < n; ++k) {
                        // Marks the frames in which an object is present, not the group's whole
                        // span, so gaps inside a group stay open to others.
                        const int64_t x = int64_t{p} + o->l32ObjStart - g->l32GroupStart + k;
                        if (x >= 0 && x < F) occ[x] = 1;
                    }
                }
                placed[j] = 1;
                if (int32_t* s = I32At(sp->aptVector[kStart], j)) *s = p;
                break;
            }
        }
    }
    if (occ) OAFreeBuff(occ);
    if (placed) OAFreeBuff(placed);
}

int32_t StartPlayProcess(TOAStartPlay* sp) {
    TOASPSegInfo& seg = sp->tCurSegInfo;
    TOAThreadCommon& c = *sp->ptCommon;
    TOAVector* ptShow = sp->aptVector[kShow];
    const int32_t G = ptShow ? OAVectorGetActualSize(ptShow) : -1;
    if (OAListGetLength(sp->ptList) != G) {
        OA_ERR("The Length of ptStartPlay->pl32SPShowFrameVector and ptStartPlay->pt3DSPGroupsList is not the same\n");
        return OA_E_BUILDMAP;
    }
    const int32_t D = seg.l32PlayTopNum - seg.l32PlayFloorNum;
    // Level 1 gives the floor length and level 5 the top length, in quarter steps between: floor
    // 200, top 400 and level 3 give 200 + (600 - 200) / 4 = 300.
    const int32_t F = seg.l32PlayFloorNum + (sp->l32RunLevel * D - D) / 4;
    if (F < 1 || seg.l32PlayFloorNum < 1) return OA_E_BUILDMAP;
    if (OAMakePlayBgIds(sp->aptVector[kBgInfo], sp->aptVector[kBgIds], sp->aptVector[kHist], seg.l32HistBinLen, F) != F)
        return OA_E_VECTOR_RESERVE;
    float ratio = static_cast<float>(F) / static_cast<float>(2 * seg.l32PlayFloorNum);
    int32_t i = 0;
    for (TOAGroup* g = OAListFirst<TOAGroup>(sp->ptList); g; g = OAListNext(g), ++i) {
        const int32_t* S = I32At(ptShow, i);
        if (!S) return OA_E_ELEMENT;
        // Short groups limit the common ratio so that the latest of them still ends inside the
        // plan. With F = 300, a group of 20 frames and S = 50, q is 280 / 500 = 0.56, which puts
        // its start near 50 * 5.6 = 280. Longer groups do not limit it; the clamp below pulls them
        // back instead.
        if (g->l32GroupLen < F / 8 && *S > 0) {
            const float q = static_cast<float>(F - g->l32GroupLen) / static_cast<float>(10 * *S);
            if (q > 0) ratio = std::min(ratio, q);
        }
    }
    if (OAVectorReserve(sp->aptVector[kStart], std::max(G, 1)) != 1) return OA_E_VECTOR_RESERVE;
    // The pushes below append, so the count has to start at zero for entry i to be that of group
    // i.
    sp->aptVector[kStart]->l32ActualNum = 0;
    i = 0;
    for (TOAGroup* g = OAListFirst<TOAGroup>(sp->ptList); g; g = OAListNext(g), ++i) {
        const int32_t* S = I32At(ptShow, i);
        if (!S) return OA_E_ELEMENT;
        int32_t start = static_cast<int32_t>(static_cast<float>(*S) * (ratio * 10.f));
        if (F < int64_t{g->l32GroupLen} + start) start = std::max(0, F - g->l32GroupLen);
        if (start < 10) start = 0;
        if (OAVectorPushBack(sp->aptVector[kStart], &start) != 1) return OA_E_LIST_PUSH_COPY;
    }
    PlaceSPGroups(sp);
    // The segment takes the next F frames of the whole play: at length 300, F = 200 gives frames
    // 300 to 499 and a new length of 500. The planned flag follows the length, because OASynopPlay
    // tests the flag first and then reads the length.
    seg.l32SPStartFrame = c.l32CurPlayLen;
    seg.l32SPEndFrame = c.l32CurPlayLen + F - 1;
    c.l32CurPlayLen = c.l32CurPlayLen + F;
    c.u32StateFlags |= OA_STATE_PLANNED;
    return 0;
}

int32_t OAWriteSPFile(TOAStartPlay* sp) {
    TOAVector* ptStart = sp->aptVector[kStart];
    TOAVector* ptBgIds = sp->aptVector[kBgIds];
    const int32_t G = ptStart ? OAVectorGetActualSize(ptStart) : 0, F = ptBgIds ? OAVectorGetActualSize(ptBgIds) : 0;
    if (G < 1 || F < 1) return 0;
    const TOASPSegInfo& seg = sp->tCurSegInfo;
    const char* ps8Tmp = sp->ptCommon->as8TmpDir;
    char as8Tmp[512], as8Final[512];
    // The plan is written under another suffix and renamed when complete, so a search for "spvm"
    // files never meets a half-written one. The final name carries level and frame range, such as
    // "2/sg2_pl3_sf300_ef499.spvm".
    snprintf(as8Tmp, sizeof as8Tmp, "%s%d%s%d%s", ps8Tmp, sp->l32SegIndex, "/sg", sp->l32SegIndex, ".sptmp");
    snprintf(as8Final, sizeof as8Final, "%s%d%s%d%s%d%s%d%s%d%s", ps8Tmp, sp->l32SegIndex, "/sg", sp->l32SegIndex,
             "_pl", sp->l32RunLevel, "_sf", seg.l32SPStartFrame, "_ef", seg.l32SPEndFrame, ".spvm");
    FILE* f = fopen(as8Tmp, "wb");
    if (!f) return 0;
    const TOACurSegInfo& t = seg.tInfo;
    // The last three words open the background record: its number, the bytes that follow (the
    // count word and F ids) and the count. The group starts follow in the same form under number
    // 5.
    const int32_t al32Head[] = {
        t.l32Version, t.l32SrcWidth, t.l32SrcHeight, t.l32BgWidth, t.l32BgHeight, seg.l32CodedPic, 4, 4 + 4 * F, F};
    fwrite(al32Head, 1, sizeof al32Head, f);
    bool bOk = true;
    for (int32_t i = 0; i < F && bOk; ++i) {
        const int32_t* p = I32At(ptBgIds, i);
        bOk = p && fwrite(p, 1, 4, f) == 4;
    }
    const int32_t al32Rec[] = {5, 4 + 4 * G, G};
    fwrite(al32Rec, 1, sizeof al32Rec, f);
    for (int32_t i = 0; i < G && bOk; ++i) {
        const int32_t* p = I32At(ptStart, i);
        bOk = p && fwrite(p, 1, 4, f) == 4;
    }
    // A plan cut short would be read as complete: such a file is not kept.
    if (fclose(f) != 0 || !bOk) {
        remove(as8Tmp);
        return 0;
    }
    if (rename(as8Tmp, as8Final) != 0) return kSPRename;
    return 1;
}

void StartPlaySegment(TOAStartPlay* sp) {
    TOAThreadCommon& c = *sp->ptCommon;
    if (sp->l32Restart == 1) {
        {
            // The flag is cleared under the same lock as the copy, so a request arriving later
            // sets it again and is taken by the next call.
            std::lock_guard<std::mutex> tLock(sp->tRequestLock);
            sp->l32RunLevel = sp->ePlayLevel;
            sp->pfRunFunc = sp->pfGetSPRetFunc;
            sp->pvRunContext = sp->pvSPRetContext;
            sp->l32Restart = 0;
        }
        OADeleteTmpFile(sp->ptPool, c.as8TmpDir, 1, "spvm");
        sp->l32SegIndex = 0;
        c.l32CurPlayLen = 0;
        c.l32SPFailSegNum = 0;
    }
    const int32_t N = sp->l32SegIndex;
    // A segment is planned once its files are complete; a release for a later one is spare.
    if (N >= c.l32SegFinished) return;
    // Until the filter pass is done no segment counts as the last one.
    sp->l32Finished = c.l32FilterDone == 1 && N == c.l32SegNum - 1 ? 1 : 0;
    auto Fail = [&](const char* ps8Text, int32_t l32Code) {
        AVPrintf(1, OA_LOG_MODULE, __LINE__, "SynopStartPlayThread", ps8Text, N, l32Code);
        c.l32SPFailSegNum = c.l32SPFailSegNum + 1;
        Report(sp, OA_ERR_INTERNAL);
        // Moving on keeps a bad segment from being tried again at each following call.
        sp->l32SegIndex = N + 1;
    };
    if (InitSPInfo(sp) != 1) {
        Fail("Segment[%d] InitSPInfo fail[0x%x]\n", 0);
        return;
    }
    char as8Dir[256], as8Path[512];
    snprintf(as8Dir, sizeof as8Dir, "%s%d", c.as8TmpDir, N);
    if (!OAGetSingleSpecDoc(as8Dir, "fgvm", as8Path, sizeof as8Path)) {
        Fail("Segment[%d] fgvm file does not exist\n", 0);
        return;
    }
    TOASPSegInfo& seg = sp->tCurSegInfo;
    int32_t R = 0;
    // The reader fills the session's own vectors and list through these pointers, which is why
    // InitSPInfo must have emptied them before.
    TOAFilterGroups tFG{{},
                        0,
                        0,
                        nullptr,
                        sp->aptVector[kShow],
                        sp->aptVector[kBgInfo],
                        sp->aptVector[kHist],
                        sp->ptList,
                        &sp->tFileBuf.pu8,
                        &sp->tFileBuf.l32Size};
    const int32_t l32Read = OAReadFilterGroupFile(&tFG, sp->ptPool, as8Path);
    seg.tInfo = tFG.tSeg;
    seg.l32PlayFloorNum = tFG.l32PlayFloorNum;
    seg.l32PlayTopNum = tFG.l32PlayTopNum;
    seg.l32CodedPic = tFG.tSeg.l32HeadWord;
    if (l32Read != 0) {
        c.l32SPFailSegNum = c.l32SPFailSegNum + 1;
        AVPrintf(1, OA_LOG_MODULE, __LINE__, "SynopStartPlayThread", "Segment[%d] OAReadFilterGroupFile fail[ox%x]\n",
                 N, l32Read);
        R = OA_ERR_INTERNAL;
    }
    seg.l32HistBinLen = HistBinLen(sp->aptVector[kBgInfo], sp->aptVector[kHist]);
    // A segment without groups is no failure: it adds no frames and is reported with the length
    // unchanged.
    if (OAListGetLength(sp->ptList) > 0) {
        const int32_t r = StartPlayProcess(sp);
        if (r != 0) {
            c.l32SPFailSegNum = c.l32SPFailSegNum + 1;
            AVPrintf(1, OA_LOG_MODULE, __LINE__, "StartPlayProcess", "Segment[%d] StartPlayProcess fail[ox%x]\n", N, r);
            R = OA_ERR_INTERNAL;
        }
    }
    if (c.l32FilterDone == 1 && N == c.l32SegNum - 1 && c.l32SegNum == c.l32SPFailSegNum)
        sp->l32ErrCode = OA_ERR_INTERNAL;
    // InitSPInfo zeroed both frames, so a plan that failed or was not made shows a difference of 0
    // and writes no file.
    if (seg.l32SPEndFrame - seg.l32SPStartFrame > 0 && OAWriteSPFile(sp) != 1) {
        AVPrintf(1, OA_LOG_MODULE, __LINE__, "SynopStartPlayThread", "Segment[%d] OAWriteSPFile fail\n", N);
        R = OA_ERR_INTERNAL;
    }
    // Reporting comes after the file is in place, since the caller may ask for the new frames from
    // within the callback.
    Report(sp, R);
    sp->l32SegIndex = N + 1;
}

}  // namespace condenser
