// Splitting a group that dominates a version-300 segment into two groups at the middle of
// its span, keeping the objects of one identifier together.
#include <algorithm>
#include <climits>
#include <cstddef>

#include "oa_records.h"
#define OA_LOG_MODULE "oa_algorithm"
#include "oa_log.h"

namespace condenser {
namespace {

constexpr int64_t kMinSpan = 120000;

int32_t EndFrame(const TOAObj* o) {
    const int64_t s64End = int64_t{o->l32ObjStart} + std::max(0, OAListGetLength(o->ptObjInstList));
    return static_cast<int32_t>(std::min<int64_t>(s64End, INT32_MAX));
}

void DestroyObjList(TOAList* ptList) {
    if (OAListClear2D(ptList, g_al32ObjListOffsets, 2) != 1)
        OA_ERR("OAListClear2D pvDestoryList[%p] error!\n", static_cast<void*>(ptList));
    else if (OAFreeBuff(ptList) != 1)
        OA_ERR("OAFreeBuff pvDestoryList[%p] error!\n", static_cast<void*>(ptList));
}

}  // namespace

void OASplitLongGroup(TOAList* ptAllGroupsList, TOAMemPool* ptPool) {
    int32_t F0 = INT32_MAX, F1 = INT32_MIN, M = -1;
    int64_t T0 = INT64_MAX, T1 = INT64_MIN;
    TOAGroup* ptLongest = nullptr;
    for (TOAGroup* g = OAListFirst<TOAGroup>(ptAllGroupsList); g; g = OAListNext(g)) {
        if (OAListCheck(g->pt2DObjsList) != OA_LIST_VALID) {
            OA_ERR("pvList is invalid![%d]\n", OAListCheck(g->pt2DObjsList));
            continue;
        }
        int32_t l32First = INT32_MAX, l32End = INT32_MIN;
        for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o)) {
            l32First = std::min(l32First, o->l32ObjStart);
            l32End = std::max(l32End, EndFrame(o));
            if (OAListGetLength(o->ptObjInstList) > 0) {
                const int64_t s64First = static_cast<TOAObjInst*>(o->ptObjInstList->ptHead->pvData)->s64Time;
                const int64_t s64Last = static_cast<TOAObjInst*>(o->ptObjInstList->ptTail->pvData)->s64Time;
                T0 = std::min(T0, s64First);
                T1 = std::max(T1, s64Last);
            }
        }
        if (l32First == INT32_MAX) continue;  // a group without objects has no span
        g->l32GroupStart = l32First;
        g->l32BgId = l32End;  // the third word holds the end frame until the statistics fill it
        F0 = std::min(F0, l32First);
        F1 = std::max(F1, l32End);
        if (int64_t{l32End} - l32First > M) {
            M = static_cast<int32_t>(std::min<int64_t>(int64_t{l32End} - l32First, INT32_MAX));
            ptLongest = g;
        }
    }
    if (!ptLongest || T1 == INT64_MIN || T1 - T0 < kMinSpan || 2 * int64_t{M} < int64_t{F1} - F0) return;
    if (int64_t{M} * 10 < 7 * (int64_t{F1} - F0) || OAListGetLength(ptLongest->pt2DObjsList) < 2) return;
    const int32_t l32Split =
        static_cast<int32_t>(std::min<int64_t>(int64_t{ptLongest->l32GroupStart} + M / 2, INT32_MAX));
    TOAList* ptObjs = ptLongest->pt2DObjsList;
    OAListSortByKey(ptObjs, offsetof(TOAObj, l32ObjId));
    TOAList* ptFirst = OAListCreate(ptPool);
    TOAList* ptSecond = OAListCreate(ptPool);
    bool bOk = ptFirst && ptSecond;
    for (TOAObj* o = OAListFirst<TOAObj>(ptObjs); bOk && o;) {
        // A run of one identifier goes to the side of its earliest start frame.
        TOAObj* ptRunEnd = o;
        int32_t l32RunStart = o->l32ObjStart;
        for (TOAObj* n = OAListNext(o); n && n->l32ObjId == o->l32ObjId; n = OAListNext(n)) {
            ptRunEnd = n;
            l32RunStart = std::min(l32RunStart, n->l32ObjStart);
        }
        TOAList* ptTarget = l32RunStart < l32Split ? ptFirst : ptSecond;
        for (TOAObj* c = o;; c = OAListNext(c)) {
            if (CopyObjectRecord(ptTarget, c, ptPool) != 1) {
                bOk = false;
                break;
            }
            if (c == ptRunEnd) break;
        }
        o = OAListNext(ptRunEnd);
    }
    // Without objects before the split point the group stays whole: keeping the old list and
    // adding a second group would show the later objects twice.
    if (!bOk || OAListGetLength(ptFirst) <= 0 || OAListGetLength(ptSecond) <= 0) {
        if (ptFirst) DestroyObjList(ptFirst);
        if (ptSecond) DestroyObjList(ptSecond);
        return;
    }
    DestroyObjList(ptObjs);
    ptLongest->pt2DObjsList = ptFirst;
    auto* ptNew = static_cast<TOAGroup*>(OAListPushBack(ptAllGroupsList, sizeof(TOAGroup)));
    if (!ptNew) {
        OA_ERR("ptAllGroupsList[%p] push_back error\n", static_cast<void*>(ptAllGroupsList));
        DestroyObjList(ptSecond);
        return;
    }
    *ptNew = TOAGroup{};
    ptNew->pt2DObjsList = ptSecond;
}

}  // namespace condenser
