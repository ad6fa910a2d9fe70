// Pass set-up, the per-segment reset, the video index reports and the removal of an
// earlier run's result files.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "oa_pass.h"
#define OA_LOG_MODULE "oa_manage_file"
#include "oa_log.h"

namespace condenser {

int32_t OAPassInit(TOAPass* p, TOAFilterData* d) {
    memset(p, 0, sizeof *p);
    p->ptData = d;
    TOAMemPool* ptPool = d->ptPool;
    p->ptSubDirList = OAListCreate(ptPool);
    p->ptIdxFileList = OAListCreate(ptPool);
    p->ptReadFileList = OAListCreate(ptPool);
    p->pt3DFilterGroupsList = OAListCreate(ptPool);
    p->ptVideoIdxList = OAListCreate(ptPool);
    p->pl32BMBgIdsList = OAVectorCreate(ptPool, 16, 4);
    p->pl32BMShowFrameList = OAVectorCreate(ptPool, 16, 4);
    strcpy(p->as8TaskText, "X");
    p->u32RandState = 1;
    if (!p->ptSubDirList || !p->ptIdxFileList || !p->ptReadFileList || !p->pt3DFilterGroupsList || !p->ptVideoIdxList ||
        !p->pl32BMBgIdsList || !p->pl32BMShowFrameList)
        return OA_E_CREATE_LIST;
    return 0;
}

bool OASegDir(const TOAPass* p, char* ps8Out, int32_t l32OutLen) {
    const int n = snprintf(ps8Out, l32OutLen, "%s%d", p->ps8TmpDir, p->l32SegIdx);
    return n > 0 && n < l32OutLen;
}

bool OAResetList(TOAList** pptList, TOAMemPool* ptPool, bool bGroups) {
    TOAList*& l = *pptList;
    if (l && (bGroups ? OAEmptyGroups(l) : OAListClear(l)) == 1) return true;
    // A damaged list is given up (what it still holds goes back with the pool at close).
    if (l) OAListDestory(l);
    l = OAListCreate(ptPool);
    return l != nullptr;
}

bool OAResetVector(TOAVector** pptVector, TOAMemPool* ptPool, int32_t l32ElementSize) {
    if (*pptVector) {
        (*pptVector)->l32ActualNum = 0;
        return true;
    }
    printf("pvVector = NULL\n");
    *pptVector = OAVectorCreate(ptPool, 0, l32ElementSize);
    return *pptVector != nullptr;
}

int32_t OAInitSegment(TOAPass* p) {
    TOAFilterData* d = p->ptData;
    TOACurSegInfo& seg = d->tCurSegInfo;
    memset(&seg, 0, sizeof seg);
    seg.l32SegNo = p->l32SegIdx;
    seg.l32FirstDirNo = seg.l32LastDirNo = d->l32DirCursor;
    seg.l32MinObjId = INT32_MAX;
    seg.l32MaxObjId = INT32_MIN;
    seg.s64FirstTime = INT64_MAX;
    seg.s64LastTime = INT64_MIN;
    p->l32SegObjNum = 0;
    p->l32FilterGroupCnt = 0;
    p->l32SelObjNum = p->l32CrossSelNum = 0;
    p->l32PlayFloorNum = p->l32PlayCeilNum = 0;
    memset(d->au8AttrFlags, 0, sizeof d->au8AttrFlags);
    bool bOk = true;
    for (TOAList** pp : {&d->ptAllGroupsList, &p->pt3DFilterGroupsList}) bOk = OAResetList(pp, d->ptPool, true) && bOk;
    for (TOAList** pp :
         {&d->ptDatFileList, &d->pl32XmlObjIDList, &p->ptSubDirList, &p->ptIdxFileList, &p->ptReadFileList})
        bOk = OAResetList(pp, d->ptPool, false) && bOk;
    // Each segment has its own backgrounds and histogram; the readers only append.
    bOk = OAResetVector(&d->ptFilterBgInfoVector, d->ptPool, static_cast<int32_t>(sizeof(TOABgInfo))) && bOk;
    for (TOAVector** pp : {&d->pu32FilterBgActHistVector, &p->pl32BMBgIdsList, &p->pl32BMShowFrameList})
        bOk = OAResetVector(pp, d->ptPool, 4) && bOk;
    return bOk ? 1 : 0;
}

void OACollectVideoIdx(TOAPass* p, const TOAObj* o) {
    TOAVideoIdxDir* e = nullptr;
    for (TOAVideoIdxDir* x = OAListFirst<TOAVideoIdxDir>(p->ptVideoIdxList); x && !e; x = OAListNext(x))
        if (x->l32DirNo == o->l32DirNo) e = x;
    if (!e) {
        e = static_cast<TOAVideoIdxDir*>(OAListPushBack(p->ptVideoIdxList, sizeof(TOAVideoIdxDir)));
        if (!e) return;
        e->l32DirNo = o->l32DirNo;
        e->ptTimeList = nullptr;
    }
    if (!e->ptTimeList && !(e->ptTimeList = OAListCreate(p->ptData->ptPool))) return;
    for (TOAObjInst* i = OAListFirst<TOAObjInst>(o->ptObjInstList); i; i = OAListNext(i))
        OAAddVideoIdxTime(e->ptTimeList, i->s64Time);
}

void OAReportVideoIdx(TOAPass* p, bool bLast, bool bQuitting, TOAGetDirInfoFunc pfReport, void* pvContext) {
    OAListSortByKey(p->ptVideoIdxList, offsetof(TOAVideoIdxDir, l32DirNo));
    for (;;) {
        const int32_t n = OAListGetLength(p->ptVideoIdxList);
        if (n <= 0 || (n == 1 && !bLast)) break;
        auto* e = OAListFirst<TOAVideoIdxDir>(p->ptVideoIdxList);
        TOADirReport r{};
        r.u32StructSize = sizeof r;
        if (p->l32SaveVideo == 1 && e->ptTimeList && OAWriteVideoIdxFile(p->ps8VideoIdx, e->l32DirNo, e->ptTimeList))
            r.l32IndexFlag = 1;
        if (!bQuitting) {
            TOADirInfo tInfo{e->l32DirNo, 0, 0};
            OAReadDirInfo(&tInfo, p->ps8TmpDir);
            r.l32DirNo = e->l32DirNo;
            r.l32DirStatus = tInfo.l32DirStatus;
            memcpy(r.au8AttrFlags, p->ptData->au8AttrFlags, 8);
            if (pfReport) pfReport(&r, pvContext);
        }
        if (e->ptTimeList) OAListDestory(e->ptTimeList);
        OAListPopFront(p->ptVideoIdxList);
    }
}

void OADeleteTmpFile(TOAMemPool* ptPool, const char* ps8TmpDir, int32_t l32KindNum, const char* ps8Kinds) {
    TOAList* ptSubDirList = OAListCreate(ptPool);
    if (!ptSubDirList) {
        OA_ERR("From MemPool[0x%p], Create ptSubDirList error\n", static_cast<void*>(ptPool));
        return;
    }
    const int32_t r = OAGetSubDirList(ps8TmpDir, ptSubDirList, 0);
    if (r != 0) OA_WARN("OAGetSubDirList fail[0x%x]\n", r);
    for (const char* d = r == 0 ? OAListFirst<const char>(ptSubDirList) : nullptr; d; d = OAListNext(d))
        for (int32_t k = 0; k < l32KindNum; ++k) {
            char as8Path[512];
            if (OAGetSingleSpecDoc(d, ps8Kinds + 5 * k, as8Path, sizeof as8Path) && remove(as8Path) != 0)
                OA_ERR("Delete Tmp File[%s] error\n", as8Path);
        }
    OAListDestory(ptSubDirList);
}

void OADeleteVideoFile(TOAPass* p) {
    TOAList* ptList = OAListCreate(p->ptData->ptPool);
    if (!ptList) {
        OA_ERR("From pvSynopMemPool[0x%p], Create ptVideoFileList error\n", static_cast<void*>(p->ptData->ptPool));
        return;
    }
    if (OAGetDirSpecDocList(p->ps8VideoIdx, "txt", ptList, 0) != 0) OA_WARN("OAGetDirSpecDocList fail\n");
    for (const char* f = OAListFirst<const char>(ptList); f; f = OAListNext(f))
        if (remove(f) != 0) OA_ERR("Delete Video File[%s] error\n", f);
    OAListDestory(ptList);
}

}  // namespace condenser
