// The exported operations of the synopsis composer: argument and state checks, then the
// work of each operation.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "oa_session.h"
// Checks the arguments and the session state of each exported call, then answers from the session
// record or passes the work on. The usual order is open, filter, start play, play, and the bits in
// u32StateFlags enforce it. OASynopFilter and OASynopStartPlay do not wait for their pass: they
// store the request under a lock, raise restart flags and post a semaphore, and results arrive
// through the callbacks. Once pointers and struct size are accepted, a refused request of these
// two still resets the pass concerned, so a plan under way does not simply carry on.
#define OA_LOG_MODULE "oa_synop"
#include "oa_log.h"
#include "base/build_stamp.h"

using namespace condenser;

namespace {

// Smallest buffer accepted for the version and error texts; it holds ten rows of kErrTextRow
// bytes.
constexpr int32_t kMinTextBuffer = 1500;
constexpr int32_t kErrTextRow = 150;
constexpr const char* kErrTexts[] = {"摘要合成错误码起始(只做标识，不做使用)"};
// The bits a caller may set in each filter word. A size filter of 0x5 passes, while 0x2 lies
// outside the mask and is refused. A new filter value needs its bit added here before
// OASynopFilter lets it through.
constexpr int32_t kSizeBits = 0x1 | 0x4 | 0x10000000;
constexpr int32_t kDirectionBits = 0xF | 0x10000000;
constexpr int32_t kColorBits = 0x3FFF | 0x10000000;
constexpr int32_t kTypeBits = 0x7 | 0x10000000;
constexpr int32_t kBadParam = static_cast<int32_t>(0x80000001);

// Existence is not enough: the path must be a directory that this process may both read and write.
bool IsRwDir(const char* ps8Path) {
    struct stat st {};
    return stat(ps8Path, &st) == 0 && S_ISDIR(st.st_mode) && access(ps8Path, R_OK | W_OK) == 0;
}

int32_t CheckFilterIn(const TOAFilterIn* ptIn) {
    const TOAFilterTerms& t = ptIn->tFilterTerms;
    if (!ptIn->pfGetDirInfoFunc || !ptIn->pfGetObjNumFunc) {
        OA_ERR("ptOAFilterIn->pfGetDirInfoFunc[%p] or ptOAFilterIn->pfGetObjNumFunc[%p] is NULL\n",
               reinterpret_cast<void*>(ptIn->pfGetDirInfoFunc), reinterpret_cast<void*>(ptIn->pfGetObjNumFunc));
        return kBadParam;
    }
    // A time of -1 leaves that end open, so the order is tested only when both are given. Equal
    // times are accepted.
    if (t.s64StartTime != -1 && t.s64EndTime != -1 && t.s64EndTime < t.s64StartTime) {
        OA_ERR("ptOAFilterIn->tFilterTerms.s64EndTime[%lld] < ptOAFilterIn->tFilterTerms.s64StartTime[%lld] error\n",
               static_cast<long long>(t.s64EndTime), static_cast<long long>(t.s64StartTime));
        return kBadParam;
    }
    const struct {
        int32_t l32Value, l32Allowed;
        const char* ps8Text;
    } sets[] = {
        {t.l32ObjSizeFilter, kSizeBits, "ptOAFilterIn->tFilterTerms.l32ObjSizeFilter[0x%x] error\n"},
        {t.l32ObjDirectionFilter, kDirectionBits, "ptOAFilterIn->tFilterTerms.l32ObjDirectionFilter[0x%x] error\n"},
        {t.l32ObjColorFilter, kColorBits, "ptOAFilterIn->tFilterTerms.l32ObjColorFilter[0x%x] error\n"},
        {t.l32ObjTypeFilter, kTypeBits, "ptOAFilterIn->tFilterTerms.l32ObjTypeFilter[0x%x] error\n"},
    };
    // Any bit outside the mask refuses the whole request, and only the first offending word is
    // logged.
    for (const auto& s : sets)
        if (s.l32Value & ~s.l32Allowed) {
            AVPrintf(1, OA_LOG_MODULE, __LINE__, "OASynopFilter", s.ps8Text, s.l32Value);
            return kBadParam;
        }
    // The count is checked before the loop below uses it as the bound for indexing atOAROI.
    if (t.l32ROIFilterNum < 0 || t.l32ROIFilterNum > 10) {
        OA_ERR("ptOAFilterIn->tFilterTerms.l32ROIFilterNum[%d] error\n", t.l32ROIFilterNum);
        return kBadParam;
    }
    for (int32_t i = 0; i < t.l32ROIFilterNum; ++i)
        if (t.atOAROI[i].eRoiType != 0 && t.atOAROI[i].eRoiType != 1) {
            OA_ERR("ptOAFilterIn->tFilterTerms.atOAROI[%d].eRoiType[0x%x] error\n", i, t.atOAROI[i].eRoiType);
            return kBadParam;
        }
    if (t.l32CrossLineNum < 0 || t.l32CrossLineNum > 20) {
        OA_ERR("ptOAFilterIn->tFilterTerms.l32CrossLineNum[0x%x] error\n", t.l32CrossLineNum);
        return kBadParam;
    }
    // The directory matters only when saving is requested with exactly 1. The field may fill all
    // its bytes without a terminator, so it is copied into a zeroed buffer one byte longer before
    // use as a string.
    if (ptIn->l32SaveVideoObjNums == 1) {
        char as8Dir[OA_DATA_DIR_LEN + 1] = {};
        memcpy(as8Dir, ptIn->as8VideoIdx, OA_DATA_DIR_LEN);
        if (!IsRwDir(as8Dir)) {
            OA_ERR("ptOAFilterIn->l32SaveVideoObjNums = %d, but ptOAFilterIn->as8VideoIdx[%s] error\n",
                   ptIn->l32SaveVideoObjNums, as8Dir);
            return kBadParam;
        }
    }
    return 0;
}

// The reset of a refused or started filter pass.
void FilterReset(TOASynop* s, int32_t l32Result) {
    TOAThreadCommon& c = s->tThreadCommon;
    // Drops the posts made for segments of the previous filter pass, which would otherwise wake
    // the planner for results that no longer count.
    OADrainSem(c.pvSemStartPlayOn);
    s->ptFilter->l32Restart = 1;
    s->ptFilter->l32ErrCode = l32Result;
    s->ptStartPlay->l32Restart = 1;
    // The query operations keep loaded segment data between calls; these three flags mark it as
    // outdated.
    s->ptPlayFrame->l32Reload = 1;
    s->ptSavePic->l32Reload = 1;
    s->ptGetFilterObj->l32Reload = 1;
    // Silences the planner's reports through Interrupted until OASynopStartPlay accepts a request
    // and clears the flag.
    c.l32FilterRestart = 1;
    // With the finished count back at 0 as well, StartPlaySegment returns at once for any segment
    // until the new pass has completed one.
    s->ptFilter->l32SegIdx = 0;
    s->ptFilter->l32SegDone = 0;
    c.l32SegFinished = 0;
}

// The reset for a refused or failed start-play request. Unlike FilterReset it leaves the filter
// results and their counters alone, so a corrected request can follow without filtering again.
void StartPlayReset(TOASynop* s) {
    OADrainSem(s->tThreadCommon.pvSemStartPlayOn);
    s->ptStartPlay->l32Restart = 1;
    s->ptPlayFrame->l32Reload = 1;
    s->ptStartPlay->l32SegCnt = 0;
}

// Answers on the caller's own thread, before the operation returns, and through the callback of
// the current request, not the stored one. Finished is set to 1 because no further report follows
// for this request.
void CallSP(TOASynopSPIn* ptIn, int32_t l32Err, int32_t l32Len) {
    TOAStartPlayStatus tStatus{sizeof(TOAStartPlayStatus), l32Err, l32Len, 1};
    ptIn->pfGetSPRetFunc(&tStatus, ptIn->pvSPRetContext);
}

}  // namespace

extern "C" {

// The handle is written only on success; on failure the caller's variable keeps its old value, so
// the result code must be tested before the handle is used.
int32_t OASynopOpen(void** ppvOASynopHandle, TOASynopOpenIn* ptOASynopOpenIn) {
    if (!ppvOASynopHandle || !ptOASynopOpenIn) {
        OA_ERR("Open ppvOASynopHandle(%p) == NULL || ptOASynopOpenIn(%p) == NULL!\n",
               static_cast<void*>(ppvOASynopHandle), static_cast<void*>(ptOASynopOpenIn));
        return OA_ERR_PARAM;
    }
    // A different size means that caller and library disagree on the struct's layout, so no other
    // field is read before this test.
    if (ptOASynopOpenIn->u32StructSize != sizeof(TOASynopOpenIn)) {
        OA_ERR("ptOASynopOpenIn->u32StructSize(%d) != sizeof(ptOASynopOpenIn)(%d)\n", ptOASynopOpenIn->u32StructSize,
               static_cast<int32_t>(sizeof(TOASynopOpenIn)));
        return OA_ERR_PARAM;
    }
    if (ptOASynopOpenIn->l32DataDirNum <= 0) {
        OA_ERR("ptOASynopOpenIn->l32DataDirNum[%d] <= 0\n", ptOASynopOpenIn->l32DataDirNum);
        return OA_ERR_PARAM;
    }
    if (!ptOASynopOpenIn->ps8DataDir) {
        OA_ERR("ptOASynopOpenIn->ps8DataDir is NULL!\n");
        return OA_ERR_PARAM;
    }
    TOASynop* s = nullptr;
    const int32_t l32Ret = OASessionBuild(ptOASynopOpenIn, &s);
    if (l32Ret == 0) *ppvOASynopHandle = s;
    return l32Ret;
}

// Starts a filter pass, or with a mode other than 1 asks for the result of the last one. The
// arguments are checked before the state, and a refusal in either check stores its code in the
// filter record through FilterReset. A null pointer or wrong struct size returns before that and
// leaves the session untouched.
int32_t OASynopFilter(void* pvOASynopHandle, TOAFilterIn* ptOAFilterIn) {
    if (!pvOASynopHandle || !ptOAFilterIn) {
        OA_ERR("pvOASynopHandle[0x%p] || ptOAFilterIn[0x%p] error!\n", pvOASynopHandle,
               static_cast<void*>(ptOAFilterIn));
        return OA_ERR_PARAM;
    }
    if (ptOAFilterIn->u32StructSize != sizeof(TOAFilterIn)) {
        OA_ERR("ptOAFilterIn->u32StructSize(%d) != sizeof(TOAFilterIn)((%d))\n", ptOAFilterIn->u32StructSize,
               static_cast<int32_t>(sizeof(TOAFilterIn)));
        return OA_ERR_PARAM;
    }
    auto* s = static_cast<TOASynop*>(pvOASynopHandle);
    TOAThreadCommon& c = s->tThreadCommon;
    if (CheckFilterIn(ptOAFilterIn) != 0) {
        OA_ERR("ptOAFilterIn error\n");
        FilterReset(s, OA_ERR_PARAM);
        return OA_ERR_PARAM;
    }
    if (!(c.u32StateFlags & OA_STATE_OPENED)) {
        OA_ERR("OASynopFilter must after OASynopOpen!\n");
        FilterReset(s, OA_ERR_ORDER);
        return OA_ERR_ORDER;
    }
    TOAFilter* f = s->ptFilter;
    // A plain query: the running or finished pass is not disturbed. The callback runs here, on the
    // caller's thread, and only if the pass is done; otherwise the call returns 0 without calling
    // back.
    if (ptOAFilterIn->l32FilterMode != 1) {
        if (c.l32FilterDone == 1) {
            TOAFilterStatus tStatus{};
            tStatus.u32StructSize = sizeof tStatus;
            tStatus.l32ErrCode = f->l32ErrCode;
            tStatus.l32ObjNum = c.l32TotalObjNum;
            tStatus.s64FirstTime = c.s64FirstTime;
            tStatus.s64LastTime = c.s64LastTime;
            tStatus.l32Finished = 1;
            ptOAFilterIn->pfGetObjNumFunc(&tStatus, ptOAFilterIn->pvGetObjNumContext);
        }
        return 0;
    }
    // The restart flags go up before the done flag is cleared and the new request stored, so a
    // plan still working on old results stops reporting first.
    FilterReset(s, 0);
    c.l32FilterDone = 0;
    {
        // The filter run copies these fields under the same lock, so it gets either the old
        // request or the new one, never a mixture of callbacks and terms.
        std::lock_guard<std::mutex> tLock(f->tRequestLock);
        f->pfGetObjNumFunc = ptOAFilterIn->pfGetObjNumFunc;
        f->pvGetObjNumContext = ptOAFilterIn->pvGetObjNumContext;
        f->pfGetDirInfoFunc = ptOAFilterIn->pfGetDirInfoFunc;
        f->pvGetDirInfoContext = ptOAFilterIn->pvGetDirInfoContext;
        f->tTerms = ptOAFilterIn->tFilterTerms;
        f->l32SaveVideoObjNums = ptOAFilterIn->l32SaveVideoObjNums;
        memcpy(f->as8VideoIdx, ptOAFilterIn->as8VideoIdx, OA_DATA_DIR_LEN);
        // Ensures that the stored path is a terminated string, whatever the caller's field held.
        f->as8VideoIdx[OA_DATA_DIR_LEN - 1] = 0;
    }
    // Posted last, so that the thread it wakes finds the complete request. If the post fails, the
    // reset stores the error in place of the 0 set above.
    if (OSSetSem(f->pvSemFilterOn) != 1) {
        OA_ERR("Set Semaphore ptOASynop->ptFilter->pvSemFilterOn error\n");
        FilterReset(s, OA_ERR_INTERNAL);
        return OA_ERR_INTERNAL;
    }
    return 0;
}

int32_t OASynopGetFilterObj(void* pvOASynopHandle, TOAGetFilterObjIn* ptIn, TOAGetFilterObjOut* ptOut) {
    if (!pvOASynopHandle || !ptIn || !ptOut) {
        OA_ERR(
            "(NULL == pvOASynopHandle[0x%p]) || (NULL == ptOASynopGetObjIn[0x%p]) || (NULL == "
            "ptOASynopGetObjOut[0x%p])\n",
            pvOASynopHandle, static_cast<void*>(ptIn), static_cast<void*>(ptOut));
        return OA_ERR_PARAM;
    }
    if (ptIn->u32StructSize != sizeof(TOAGetFilterObjIn) || ptOut->u32StructSize != sizeof(TOAGetFilterObjOut)) {
        OA_ERR(
            "(ptOASynopGetObjIn->u32StructSize(%d) != sizeof(TOAGetFilterObjIn)(%d)) || "
            "(ptOASynopGetObjOut->u32StructSize(%d) != sizeof(TOAGetFilterObjOut)(%d))\n",
            ptIn->u32StructSize, static_cast<int32_t>(sizeof(TOAGetFilterObjIn)), ptOut->u32StructSize,
            static_cast<int32_t>(sizeof(TOAGetFilterObjOut)));
        return OA_ERR_PARAM;
    }
    auto* s = static_cast<TOASynop*>(pvOASynopHandle);
    // The worker may change the total at any time; one copy keeps both range checks and the log
    // text consistent.
    const int32_t l32Total = s->tThreadCommon.l32TotalObjNum;
    // With a total of 0 no start number is valid, so such a call gets the parameter error before
    // the state check further down is reached.
    if (ptIn->l32ObjInfoStartNo < 0 || ptIn->l32ObjInfoStartNo >= l32Total) {
        OA_ERR(
            "ptOASynopGetObjIn->l32ObjInfoStartNo(%d) < 0 || ptOASynopGetObjIn->l32ObjInfoStartNo(%d) >= "
            "l32TotalObjNum(%d)\n",
            ptIn->l32ObjInfoStartNo, ptIn->l32ObjInfoStartNo, l32Total);
        return OA_ERR_PARAM;
    }
    // The page must lie wholly inside the list. With 10 objects, start 8 and count 2 end at 9 and
    // pass, while count 3 ends at 10 and is refused. The sum is made in 64 bits so that a huge
    // count cannot wrap round to a small value.
    if (ptIn->l32ObjInfoNum <= 0 || int64_t{ptIn->l32ObjInfoStartNo} + ptIn->l32ObjInfoNum - 1 >= l32Total) {
        OA_ERR(
            "ptOASynopGetObjIn->l32ObjInfoNum(%d) <= 0 || ptOASynopGetObjIn->l32ObjInfoStartNo(%d) + "
            "ptOASynopGetObjIn->l32ObjInfoNum(%d) - 1 >= l32TotalObjNum(%d)\n",
            ptIn->l32ObjInfoNum, ptIn->l32ObjInfoStartNo, ptIn->l32ObjInfoNum, l32Total);
        return OA_ERR_PARAM;
    }
    if (ptIn->eSortKeyWord < EM_CONDENSER_ASCEND_SORT_OBJ_ENDTIME ||
        ptIn->eSortKeyWord > EM_CONDENSER_ASCEND_SORT_OBJ_BESTTIME) {
        OA_ERR(
            "ptOASynopGetObjIn->eSortKeyWord(%d) != (EM_CONDENSER_ASCEND_SORT_OBJ_ENDTIME(%d) or "
            "EM_CONDENSER_ASCEND_SORT_OBJ_BEGINTIME(%d)             or EM_CONDENSER_ASCEND_SORT_OBJ_BESTTIME(%d))\n",
            ptIn->eSortKeyWord, 0, 1, 2);
        return OA_ERR_PARAM;
    }
    if (!(s->tThreadCommon.u32StateFlags & OA_STATE_FILTERED)) {
        OA_ERR("GetFilterObj must after Filter!\n");
        return OA_ERR_ORDER;
    }
    return OAGetFilterObjPage(s, ptIn, ptOut);
}

// Asks for a plan at the given density level. It may be called while the filter pass is still
// running: segments already complete are posted to the planner here, and the planning itself
// happens in StartPlaySegment on the other thread.
int32_t OASynopStartPlay(void* pvOASynopHandle, TOASynopSPIn* ptOASynopSPIn) {
    if (!pvOASynopHandle || !ptOASynopSPIn) {
        OA_ERR("pvOASynopHandle(%p) = NULL || ptOASynopSPIn(%p) = NULL\n", pvOASynopHandle,
               static_cast<void*>(ptOASynopSPIn));
        return OA_ERR_PARAM;
    }
    if (ptOASynopSPIn->u32StructSize != sizeof(TOASynopSPIn)) {
        OA_ERR("ptOASynopSPIn->u32StructSize(%d) != sizeof(TOASynopSPIn)((%d))\n", ptOASynopSPIn->u32StructSize,
               static_cast<int32_t>(sizeof(TOASynopSPIn)));
        return OA_ERR_PARAM;
    }
    auto* s = static_cast<TOASynop*>(pvOASynopHandle);
    TOAThreadCommon& c = s->tThreadCommon;
    TOAStartPlay* sp = s->ptStartPlay;
    if (!ptOASynopSPIn->pfGetSPRetFunc) {
        OA_ERR("ptOASynopSPIn->pfGetSPRetFunc = NULL\n");
        StartPlayReset(s);
        return OA_ERR_PARAM;
    }
    const int32_t l32Level = ptOASynopSPIn->ePlayLevel;
    if (l32Level < EM_CONDENSER_PLAY_MORE_DENSE_LEVEL || l32Level > EM_CONDENSER_PLAY_MORE_SPARSE_LEVEL) {
        OA_ERR(
            "ptOASynopSPIn->ePlayLevel[%d] < EM_CONDENSER_PLAY_MORE_DENSE_LEVEL || ptOASynopSPIn->ePlayLevel[%d] > "
            "EM_CONDENSER_PLAY_MORE_SPARSE_LEVEL\n",
            l32Level, l32Level);
        StartPlayReset(s);
        return OA_ERR_PARAM;
    }
    if (!(c.u32StateFlags & OA_STATE_FILTERED)) {
        OA_ERR("StartPlay must after Filter!\n");
        StartPlayReset(s);
        return OA_ERR_ORDER;
    }
    // The same level on unchanged filter results needs no new plan. A finished plan is reported
    // again to this caller; one still running goes on with the callback stored earlier, and the
    // callback of this request is not kept.
    if (c.l32SPStarted && l32Level == sp->ePlayLevel && c.l32FilterRestart != 1) {
        if (sp->l32Finished == 1) CallSP(ptOASynopSPIn, sp->l32ErrCode, c.l32CurPlayLen);
        return 0;
    }
    // Old posts are removed before new ones are counted out below, so the planner is not woken for
    // the previous plan's segments.
    OADrainSem(c.pvSemStartPlayOn);
    // This semaphore is posted once in a session. The started mark is set only after the post has
    // succeeded, so a failed attempt is repeated by the next request.
    if (!c.l32SPStarted) {
        if (OSSetSem(c.pvSemStartPlayStart) != 1) {
            OA_ERR("Set SemaphoreptOASynop->tThreadCommon.pvSemStartPlayBegin error\n");
            StartPlayReset(s);
            return OA_ERR_INTERNAL;
        }
        c.l32SPStarted = 1;
    }
    {
        // StartPlaySegment copies level and callback and clears the restart flag under this lock.
        // If it sees the flag early, it waits here until the whole request is stored, and so
        // cannot begin with the new level and the old callback.
        std::lock_guard<std::mutex> tLock(sp->tRequestLock);
        sp->l32Restart = 1;
        s->ptPlayFrame->l32Reload = 1;
        sp->l32Finished = 0;
        sp->l32ErrCode = 0;
        sp->l32SegCnt = 0;
        sp->pfGetSPRetFunc = ptOASynopSPIn->pfGetSPRetFunc;
        sp->pvSPRetContext = ptOASynopSPIn->pvSPRetContext;
        sp->ePlayLevel = l32Level;
    }
    // Only now that the planner is told to start again may the filter's restart end: a plan it
    // began on the new pass's first segments must not report between the two, or the caller
    // takes that report for this plan's and plays frames whose files the restart deletes.
    c.l32FilterRestart = 0;
    // Only a finished pass without objects is final. While the filter still runs, a total of 0 may
    // yet grow, and the request stays in force.
    if (c.l32TotalObjNum == 0 && c.l32FilterDone == 1) {
        CallSP(ptOASynopSPIn, OA_ERR_ORDER, 0);
        return OA_ERR_ORDER;
    }
    // One call of StartPlaySegment plans one segment, so each finished segment needs its own post:
    // three finished segments give three. The bound is read again on each round, and a post too
    // many does no harm because the planner returns when no completed segment is left.
    for (int32_t i = 0; i < c.l32SegFinished; ++i)
        if (OSSetSem(c.pvSemStartPlayOn) != 1) {
            OA_ERR("Set SemaphoreptOASynop->ptStartPlay->pvSemStartPlayOn error\n");
            StartPlayReset(s);
            return OA_ERR_INTERNAL;
        }
    return 0;
}

// Frames can be fetched while later segments are still being planned, since the planned flag is
// set with the first plan.
int32_t OASynopPlay(void* pvOASynopHandle, TOASynopIn* ptOASynopIn, TOASynopOut* ptOASynopOut) {
    if (!pvOASynopHandle || !ptOASynopIn || !ptOASynopOut) {
        OA_ERR("(NULL == pvOASynopHandle[0%p]) || (NULL == ptOASynopIn[%p]) || (NULL == ptOASynopOut[%p])\n",
               pvOASynopHandle, static_cast<void*>(ptOASynopIn), static_cast<void*>(ptOASynopOut));
        return OA_ERR_PARAM;
    }
    if (ptOASynopIn->u32StructSize != sizeof(TOASynopIn) || ptOASynopOut->u32StructSize != sizeof(TOASynopOut)) {
        OA_ERR(
            "(ptOASynopIn->u32StructSize != sizeof(TOASynopIn)) || (ptOASynopOut->u32StructSize != "
            "sizeof(TOASynopOut))\n");
        return OA_ERR_PARAM;
    }
    auto* s = static_cast<TOASynop*>(pvOASynopHandle);
    TOAThreadCommon& c = s->tThreadCommon;
    if (!(c.u32StateFlags & OA_STATE_PLANNED)) {
        OA_ERR("SynopPlay must after StartPlay!\n");
        return OA_ERR_ORDER;
    }
    // The length grows as segments are planned, so test and log use one copy. Frames count from 0:
    // with a length of 500 the last one is 499.
    const int32_t l32Len = c.l32CurPlayLen;
    if (ptOASynopIn->l32FrameNum < 0 || ptOASynopIn->l32FrameNum >= l32Len) {
        OA_ERR(
            "ptOASynopIn->l32FrameNum[%d] < 0) || (ptOASynopIn->l32FrameNum[%d] >= "
            "ptHandle->tThreadCommon.l32CurPlayLen[%d]\n",
            ptOASynopIn->l32FrameNum, ptOASynopIn->l32FrameNum, l32Len);
        return OA_ERR_PARAM;
    }
    return OAPlayFrame(s, ptOASynopIn->l32FrameNum, ptOASynopOut);
}

int32_t OASynopSavePic(void* pvOASynopHandle, TOASavePicIn* ptIn, TOASavePicOut* ptOut) {
    if (!pvOASynopHandle || !ptIn || !ptOut) {
        OA_ERR("pvOASynopHandle[0x%p] || ptOASavePicIn[0x%p] || ptOASavePicOut[0x%p] is NULL\n", pvOASynopHandle,
               static_cast<void*>(ptIn), static_cast<void*>(ptOut));
        return OA_ERR_PARAM;
    }
    if (ptIn->u32StructSize != sizeof(TOASavePicIn) || ptOut->u32StructSize != sizeof(TOASavePicOut)) {
        OA_ERR(
            "(ptOASavePicIn->u32StructSize[%d] != sizeof(TOASavePicIn)[%d]) || (ptOASavePicOut->u32StructSize[%d] != "
            "sizeof(TOASavePicOut)[%d])",
            ptIn->u32StructSize, static_cast<int32_t>(sizeof(TOASavePicIn)), ptOut->u32StructSize,
            static_cast<int32_t>(sizeof(TOASavePicOut)));
        return OA_ERR_PARAM;
    }
    // Cleared before the remaining checks, so a refusal from here on cannot leave the picture
    // pointer of an earlier call in the struct. It has to wait for the size test, which shows that
    // the field is there.
    ptOut->ptPicFrame = nullptr;
    auto* s = static_cast<TOASynop*>(pvOASynopHandle);
    TOAThreadCommon& c = s->tThreadCommon;
    if (!(c.u32StateFlags & OA_STATE_FILTERED)) {
        OA_ERR("SavePic must after Filter!\n");
        return OA_ERR_ORDER;
    }
    // Directory numbers count from 0 in the order of the paths given at open.
    if (ptIn->l32DirNo < 0 || ptIn->l32DirNo >= c.l32InDirNum) {
        OA_ERR(
            "ptOASavePicIn->l32DirNo[%d] < 0 || ptOASavePicIn->l32DirNo[%d] >= "
            "ptOASynop->tThreadCommon.l32InDirNum[%d]\n",
            ptIn->l32DirNo, ptIn->l32DirNo, c.l32InDirNum);
        return OA_ERR_PARAM;
    }
    if (ptIn->l32ObjID < 0) {
        OA_ERR("ptOASavePicIn->l32ObjID[%d] < 0\n", ptIn->l32ObjID);
        return OA_ERR_PARAM;
    }
    return OASavePicture(s, ptIn, ptOut);
}

// Needs only an open session, so directory information is available before any filter pass has
// run.
int32_t OASynopGetInfo(void* pvOASynopHandle, TOASynopGetDirInfoIn* ptIn, TOASynopGetDirInfoOut* ptOut) {
    if (!pvOASynopHandle || !ptIn || !ptOut) {
        OA_ERR("pvOASynopHandle[0x%p] || ptOASynopGetInfoIn[0x%p] || ptOASynopGetInfoOut[0x%p] is null",
               pvOASynopHandle, static_cast<void*>(ptIn), static_cast<void*>(ptOut));
        return OA_ERR_PARAM;
    }
    if (ptIn->u32StructSize != sizeof(TOASynopGetDirInfoIn) || ptOut->u32StructSize != sizeof(TOASynopGetDirInfoOut)) {
        OA_ERR(
            "ptOASynopGetInfoIn->u32StructSize(%d) != sizeof(TOASynopGetDirInfoIn)((%d)) || "
            "ptOASynopGetInfoOut->u32StructSize(%d) != sizeof(TOASynopGetDirInfoOut)(%d)\n",
            ptIn->u32StructSize, static_cast<int32_t>(sizeof(TOASynopGetDirInfoIn)), ptOut->u32StructSize,
            static_cast<int32_t>(sizeof(TOASynopGetDirInfoOut)));
        return OA_ERR_PARAM;
    }
    auto* s = static_cast<TOASynop*>(pvOASynopHandle);
    TOAThreadCommon& c = s->tThreadCommon;
    if (!(c.u32StateFlags & OA_STATE_OPENED)) {
        OA_ERR("OASynopGetInfo must after OASynopOpen!\n");
        return OA_ERR_INTERNAL;
    }
    if (ptIn->l32DirNo < 0 || ptIn->l32DirNo >= c.l32InDirNum) {
        OA_ERR("ptOASynopGetInfoIn->l32DirNo[%d] is not in range[0, %d]\n", ptIn->l32DirNo, c.l32InDirNum);
        return OA_ERR_PARAM;
    }
    return OAGetDirInfo(s, ptIn->l32DirNo, ptOut);
}

// The length returned is that of the text without its terminating zero. The minimum buffer size is
// demanded even though the text itself is far shorter.
int32_t OASynopGetVersion(void* pvBuffer, int32_t l32BufLen, int32_t* pl32VerLen) {
    if (!pvBuffer) {
        OA_ERR("pvBuffer is NULL!\n");
        return OA_ERR_PARAM;
    }
    if (!pl32VerLen) {
        OA_ERR("pl32VerLen is NULL!\n");
        return OA_ERR_PARAM;
    }
    if (l32BufLen < kMinTextBuffer) {
        OA_ERR("pvBuffer too short[%d]\n", l32BufLen);
        return OA_ERR_PARAM;
    }
    *pl32VerLen =
        snprintf(static_cast<char*>(pvBuffer), l32BufLen, "Version: DUVODAZARA_v100.Synop.%s, Compile time: %s %s\n",
                 "100,0,0,005,tmp2", BuildStampDate(), BuildStampTime());
    return 0;
}

// Returns the figure kept in the session record; nothing is measured at the time of the call.
int32_t OASynopGetMemSize(void* pvOASynopHandle, int32_t* pl32SynopMemSize) {
    if (!pvOASynopHandle || !pl32SynopMemSize) {
        OA_ERR("pvOASynopHandle[0x%p] || pl32SynopMemSize[0x%p] is null\n", pvOASynopHandle,
               static_cast<void*>(pl32SynopMemSize));
        return OA_ERR_PARAM;
    }
    auto* s = static_cast<TOASynop*>(pvOASynopHandle);
    if (!(s->tThreadCommon.u32StateFlags & OA_STATE_OPENED)) {
        OA_ERR("OASynopGetMemSize must after OASynopOpen!\n");
        return OA_ERR_ORDER;
    }
    *pl32SynopMemSize = s->l32SynopMemSize;
    return 0;
}

int32_t OASynopDebug(void* pvOASynopHandle, TOASynopDebugIn* ptIn, TOASynopDebugOut* ptOut) {
    if (!pvOASynopHandle || !ptIn || !ptOut) {
        OA_ERR("pvOASynopHandle[0x%p], ptOASynopDebugIn[0x%p], ptOASynopDebugOut[0x%p]\n", pvOASynopHandle,
               static_cast<void*>(ptIn), static_cast<void*>(ptOut));
        return OA_ERR_PARAM;
    }
    if (ptIn->u32StructSize != sizeof(TOASynopDebugIn) || ptOut->u32StructSize != sizeof(TOASynopDebugOut)) {
        OA_ERR(
            "ptOASynopDebugIn->u32StructSize(%d) != sizeof(TOASynopDebugIn)((%d)) || "
            "ptOASynopDebugOut->u32StructSize(%d) "
            "!= sizeof(TOASynopDebugOut)(%d)\n",
            ptIn->u32StructSize, static_cast<int32_t>(sizeof(TOASynopDebugIn)), ptOut->u32StructSize,
            static_cast<int32_t>(sizeof(TOASynopDebugOut)));
        return OA_ERR_PARAM;
    }
    return 0;
}

void OASynopReload(void) {}

// Writes one text row for each non-zero entry of al32ErrCode. Rows have a fixed width, so row n
// begins at byte n * 150, and a session without errors gives an empty buffer and 0.
int32_t OASynopAnalyzeErrCode(void* pvOASynopHandle, void* pvBuffer, int32_t l32BufLen) {
    if (!pvOASynopHandle || !pvBuffer) {
        OA_ERR("pvOASynopHandle[0x%p] || pvBuffer[0x%p] is null\n", pvOASynopHandle, pvBuffer);
        return OA_ERR_PARAM;
    }
    if (l32BufLen < kMinTextBuffer) {
        OA_ERR("pvBuffer too short[%d]\n", l32BufLen);
        return OA_ERR_PARAM;
    }
    // Zeroing the whole buffer also ends the rows: strncpy copies at most 149 bytes, and the 150th
    // stays zero.
    memset(pvBuffer, 0, l32BufLen);
    auto* s = static_cast<TOASynop*>(pvOASynopHandle);
    // The order in which the entries are visited decides which row they get; entry 5 comes before
    // entry 4.
    static const int32_t al32Order[6] = {0, 1, 2, 3, 5, 4};
    int32_t n = 0;
    for (int32_t i : al32Order) {
        const int32_t l32Code = s->tThreadCommon.al32ErrCode[i];
        if (l32Code == 0) continue;
        // Row n needs (n + 1) * 150 bytes, so 1500 bytes hold rows 0 to 9. Rows already written
        // stay in the buffer when this check ends the call.
        if (n >= static_cast<int32_t>(sizeof kErrTexts / sizeof kErrTexts[0]) || (n + 1) * kErrTextRow > l32BufLen) {
            OA_ERR("ErrCode[0x%x] error\n", l32Code);
            return OA_ERR_INTERNAL;
        }
        strncpy(static_cast<char*>(pvBuffer) + n * kErrTextRow, kErrTexts[n], kErrTextRow - 1);
        ++n;
    }
    return 0;
}

// The handle is passed by value and cannot be cleared here. The caller must drop its copy and must
// not have another operation running on it, since the teardown frees the record that all of them
// use.
int32_t OASynopClose(void* pvOASynopHandle) {
    if (!pvOASynopHandle) {
        OA_ERR("pvOASynopHandle = NULL\n");
        return OA_ERR_PARAM;
    }
    OASessionTearDown(static_cast<TOASynop*>(pvOASynopHandle));
    return 0;
}

}  // extern "C"
