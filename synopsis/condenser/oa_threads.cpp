// The two worker threads of a session. Each idles on its semaphore and leaves its loop
// when its command word says quit.
#include <climits>
#include <cstring>

#include "oa_session.h"
// Filters a session's segments one after another and hands each on for play. Once posted with a
// run command, the filter thread takes a copy of the request if a restart is pending, then works
// until the last segment is done, it gives up, or a restart or quit interrupts. Moving on from a
// segment posts the semaphore that wakes the play thread. Both share the TOAThreadCommon counters.
// A command must be stored before its semaphore is posted, because an idle thread reads it only
// after waking.
#define OA_LOG_MODULE "oa_synop_common"
#include "oa_log.h"

namespace condenser {

namespace {

// Copies the shared totals and l32FilterDone as they stand, so callers update those first and
// advance the segment index only afterwards. At index 2, l32SegDone becomes 3.
void ReportFilterStatus(TOAFilter* f, int32_t l32Result) {
    TOAThreadCommon& c = *f->ptCommon;
    f->l32SegDone = f->l32SegIdx + 1;
    TOAFilterStatus tStatus{};
    tStatus.u32StructSize = sizeof tStatus;
    tStatus.l32ErrCode = l32Result;
    tStatus.l32ObjNum = c.l32TotalObjNum;
    tStatus.s64FirstTime = c.s64FirstTime;
    tStatus.s64LastTime = c.s64LastTime;
    tStatus.l32Finished = c.l32FilterDone;
    if (f->tRun.pfGetObjNumFunc) f->tRun.pfGetObjNumFunc(&tStatus, f->tRun.pvGetObjNumContext);
}

bool Quitting(const TOAFilter* f) { return f->l32ThreadCmd == OA_THREAD_QUIT; }
bool Restarting(const TOAFilter* f) { return f->l32Restart == 1; }
bool Interrupted(const TOAFilter* f) { return Quitting(f) || Restarting(f); }

void ThreadLog(int32_t l32Line, const char* ps8Fmt, int32_t a, int32_t b) {
    AVPrintf(1, "oa_synop_filter", l32Line, "SynopFilterThread", ps8Fmt, a, b);
}

// Clears what the previous run left: its result files and counters.
void StartRun(TOAFilter* f) {
    TOAThreadCommon& c = *f->ptCommon;
    TOAPass& p = f->tPass;
    {
        // The request is copied as one set under the lock; the run then reads tRun, so later
        // changes to the request fields do not reach a run under way.
        std::lock_guard<std::mutex> tLock(f->tRequestLock);
        f->tRun = {f->pfGetObjNumFunc,
                   f->pvGetObjNumContext,
                   f->pfGetDirInfoFunc,
                   f->pvGetDirInfoContext,
                   f->tTerms,
                   f->l32SaveVideoObjNums,
                   {}};
        memcpy(f->tRun.as8VideoIdx, f->as8VideoIdx, OA_DATA_DIR_LEN);
    }
    // The names leave out agvm, under which RunSegment looks up a segment's cached all-groups
    // file.
    OADeleteTmpFile(f->ptPool, c.as8TmpDir, 4, "fgvm\0spvm\0oivm\0bpvm\0");
    if (f->tRun.l32SaveVideoObjNums == 1) OADeleteVideoFile(&p);
    // Interrupted reads this flag, so leaving it set would end the segment loop before its first
    // pass.
    f->l32Restart = 0;
    f->l32SegIdx = 0;
    f->l32SegDone = 0;
    c.l32SegFinished = 0;
    c.l32TotalObjNum = 0;
    c.l32FailedSegs = 0;
    c.l32FilterDone = 0;
    c.s64PlayFloorSum = 0;
    c.s64PlayCeilSum = 0;
    // Opposite extremes let the first segment with selected objects replace both times.
    c.s64FirstTime = INT64_MAX;
    c.s64LastTime = INT64_MIN;
    for (TOAVideoIdxDir* e = OAListFirst<TOAVideoIdxDir>(p.ptVideoIdxList); e; e = OAListNext(e))
        if (e->ptTimeList) OAListDestory(e->ptTimeList);
    OAListClear(p.ptVideoIdxList);
    // The scan position and the segment count stay: segments filtered before read their
    // all-groups files, and the scan goes on where it stopped for those that were not.
    p.ptTerms = &f->tRun.tTerms;
    p.l32SaveVideo = f->tRun.l32SaveVideoObjNums;
    p.ps8VideoIdx = f->tRun.as8VideoIdx;
}

// Stays false while the segment count is unknown. With a known count of 3, index 2 is the last.
bool LastKnown(const TOAFilter* f) { return f->tPass.l32SegNumKnown == 1 && f->l32SegIdx + 1 >= f->tPass.l32SegNum; }

// The finished count is stored before the post that wakes the play thread. A pending restart holds
// the post back.
void NextSegment(TOAFilter* f) {
    f->ptCommon->l32SegFinished = f->l32SegIdx + 1;
    if (!Restarting(f)) OSSetSem(f->ptCommon->pvSemStartPlayOn);
    f->l32SegIdx = f->l32SegIdx + 1;
}

// Closes the run at the current segment. An unknown segment count is fixed here: giving up at
// index 4 makes it 5.
void GiveUp(TOAFilter* f) {
    TOAThreadCommon& c = *f->ptCommon;
    c.l32FilterDone = 1;
    if (f->tPass.l32SegNumKnown == 0) {
        f->tPass.l32SegNum = f->l32SegIdx + 1;
        f->tPass.l32SegNumKnown = 1;
    }
    c.l32SegNum = f->tPass.l32SegNum;
    // Equal only if each segment so far was counted as failed; at index 2 that takes 3 failures.
    if (f->l32SegIdx + 1 == c.l32FailedSegs) f->l32ErrCode = OA_ERR_INTERNAL;
    AVPrintf(1, "oa_synop_filter", __LINE__, "SynopFilterThread",
             "Due to some errors, Segment is not finished, only process %dth segment\n",
             static_cast<int32_t>(f->l32SegIdx));
    if (!Interrupted(f)) ReportFilterStatus(f, OA_ERR_INTERNAL);
}

// One segment; false when the run must give up.
bool RunSegment(TOAFilter* f) {
    TOAThreadCommon& c = *f->ptCommon;
    TOAPass& p = f->tPass;
    TOAFilterData& d = f->tData;
    p.l32SegIdx = f->l32SegIdx;
    if (OAInitSegment(&p) != 1) {
        ThreadLog(__LINE__, "Segment[%d] Init Filter Info Fail\n", f->l32SegIdx, 0);
        return false;
    }
    char as8SegDir[256];
    if (!OASegDir(&p, as8SegDir, sizeof as8SegDir) || OAMakeDir(as8SegDir) != 0) {
        AVPrintf(1, "oa_synop_filter", __LINE__, "SynopFilterThread", "Segment[%d] Make Dir[%s] Fail\n",
                 static_cast<int32_t>(f->l32SegIdx), as8SegDir);
        return false;
    }
    char as8AllGroups[512] = {};
    const bool bCached = OAGetSingleSpecDoc(as8SegDir, "agvm", as8AllGroups, sizeof as8AllGroups);
    int32_t r = 0;
    // Counts the failure and yields RunSegment's result: false on the last segment, so that GiveUp
    // closes the run, otherwise true, so that the loop goes on.
    auto Failed = [&]() {
        c.l32FailedSegs = c.l32FailedSegs + 1;
        if (LastKnown(f)) return false;
        if (!Interrupted(f)) ReportFilterStatus(f, OA_ERR_INTERNAL);
        NextSegment(f);
        return true;
    };
    if (!bCached) {
        r = ReadOriDataFile(&p);
        if (r != 0) {
            ThreadLog(__LINE__, "Segment[%d] ReadOriDataFile fail[0x%x]\n", f->l32SegIdx, r);
            return Failed();
        }
        c.l32SegNum = p.l32SegNum;
        // A segment without groups is no failure: it is reported with code 0, and as the last one
        // it also ends the run.
        if (OAListGetLength(d.ptAllGroupsList) <= 0) {
            if (LastKnown(f)) {
                c.l32FilterDone = 1;
                OAReportVideoIdx(&p, true, Quitting(f), f->tRun.pfGetDirInfoFunc, f->tRun.pvGetDirInfoContext);
            }
            if (!Interrupted(f)) ReportFilterStatus(f, 0);
            NextSegment(f);
            return true;
        }
        // Done before the file is written; a segment with a cached file skips both steps.
        if (d.tCurSegInfo.l32Version == 300) {
            OASplitLongGroup(d.ptAllGroupsList, d.ptPool);
            CalBgAvgBrightness(&d);
        }
        r = OAWriteAllGroupFile(&p, as8AllGroups, sizeof as8AllGroups);
        if (r != 0) {
            ThreadLog(__LINE__, "Segment[%d] OAWriteAllGroupFile fail[0x%x]\n", f->l32SegIdx, r);
            return Failed();
        }
    }
    r = FilterProcess(&p, as8AllGroups, bCached ? 0 : 1);
    if (r != 0) {
        ThreadLog(__LINE__, "Segment[%d] FilterProcess fail[0x%x]\n", f->l32SegIdx, r);
        return Failed();
    }
    // Leaves before the totals change, since StartRun resets them. Returning true avoids GiveUp,
    // and the loop then stops on the restart flag.
    if (Restarting(f)) return true;
    c.u32StateFlags |= OA_STATE_FILTERED;
    const int32_t l32Selected = p.l32SelObjNum + p.l32CrossSelNum;
    c.l32TotalObjNum = c.l32TotalObjNum + l32Selected;
    if (l32Selected > 0) {
        if (d.tCurSegInfo.s64FirstTime < c.s64FirstTime) c.s64FirstTime = d.tCurSegInfo.s64FirstTime;
        if (d.tCurSegInfo.s64LastTime > c.s64LastTime) c.s64LastTime = d.tCurSegInfo.s64LastTime;
    }
    const bool bLast = LastKnown(f);
    if (bLast) c.l32FilterDone = 1;
    // A segment with nothing selected stays silent unless it is the last, whose report must carry
    // the finished flag.
    if (l32Selected > 0 || c.l32FilterDone) {
        if (c.l32FilterDone && c.l32FailedSegs == f->l32SegIdx + 1) f->l32ErrCode = OA_ERR_INTERNAL;
        if (!Interrupted(f)) ReportFilterStatus(f, 0);
    }
    OAReportVideoIdx(&p, bLast, Quitting(f), f->tRun.pfGetDirInfoFunc, f->tRun.pvGetDirInfoContext);
    if (p.l32FilterGroupCnt > 0) {
        r = BuildmapProcess(&p);
        if (r == 0) {
            c.s64PlayFloorSum = c.s64PlayFloorSum + p.l32PlayFloorNum;
            c.s64PlayCeilSum = c.s64PlayCeilSum + p.l32PlayCeilNum;
        }
    }
    r = OAWriteFilterGroupFile(&p);
    if (r != 0) ThreadLog(__LINE__, "Segment[%d] OAWriteFilterGroupFile fail[0x%x]\n", f->l32SegIdx, r);
    NextSegment(f);
    return true;
}

}  // namespace

// A restart raised in mid-run only ends the inner loop. StartRun follows at the next post of
// pvSemFilterOn, so setting the flag needs a post as well.
u32 SynopFilterThread(void* pvArg) {
    auto* f = static_cast<TOAFilter*>(pvArg);
    TOAThreadCommon& c = *f->ptCommon;
    for (;;) {
        if (OSWaitSem(f->pvSemFilterOn, OS_WAIT_FOREVER) != OS_WAIT_OK) continue;
        if (f->l32ThreadCmd == OA_THREAD_QUIT) break;
        if (f->l32ThreadCmd != OA_THREAD_RUN) continue;
        if (f->l32Restart == 1) StartRun(f);
        while (c.l32FilterDone == 0 && !Interrupted(f)) {
            if (!RunSegment(f)) {
                GiveUp(f);
                break;
            }
        }
    }
    return 0;
}

// Waits for one post of pvSemStartPlayStart, then handles one segment per post of
// pvSemStartPlayOn. Quit is noticed only after such a post; a failed wait leads back to the start
// semaphore.
u32 SynopStartPlayThread(void* pvArg) {
    auto* sp = static_cast<TOAStartPlay*>(pvArg);
    TOAThreadCommon& c = *sp->ptCommon;
    while (OSWaitSem(c.pvSemStartPlayStart, OS_WAIT_FOREVER) != OS_WAIT_OK) {
    }
    for (;;) {
        if (OSWaitSem(c.pvSemStartPlayOn, OS_WAIT_FOREVER) != OS_WAIT_OK) {
            while (OSWaitSem(c.pvSemStartPlayStart, OS_WAIT_FOREVER) != OS_WAIT_OK) {
            }
            continue;
        }
        if (sp->l32ThreadCmd == OA_THREAD_QUIT) break;
        if (sp->l32ThreadCmd == OA_THREAD_RUN) StartPlaySegment(sp);
    }
    return 0;
}

}  // namespace condenser
