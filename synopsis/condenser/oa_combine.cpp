// Joining the groups of a newly read index file to the segment's groups: objects that
// continue across index files tie their groups together, and tied groups become one.
#include <cstddef>
#include <cstring>

#include "oa_records.h"
#define OA_LOG_MODULE "oa_algorithm"
#include "oa_log.h"

namespace condenser {

const int32_t g_al32ObjListOffsets[2] = {offsetof(TOAObj, ptObjInstList), offsetof(TOAObj, ptVehInfoList)};

int32_t OADisjointSetInit(TOADisjointSet* ptDisJointSet, int32_t l32TmpBufferLen, void* pvTmpBuffer,
                          int32_t l32SetSize) {
    if (!ptDisJointSet || !pvTmpBuffer) {
        OA_ERR("NULL == ptDisJointSet|| NULL == pvTmpBuffer\n");
        return -1;
    }
    if (l32SetSize < 0 || static_cast<int64_t>(l32TmpBufferLen) < static_cast<int64_t>(l32SetSize) * 8) {
        OA_ERR("Memory is not enough, l32TmpBufferLen(%d) < 2*l32SetSize(%d)\n", l32TmpBufferLen, l32SetSize);
        return -1;
    }
    ptDisJointSet->pl32Parent = static_cast<int32_t*>(pvTmpBuffer);
    ptDisJointSet->pl32Rank = ptDisJointSet->pl32Parent + l32SetSize;
    for (int32_t i = 0; i < l32SetSize; ++i) {
        ptDisJointSet->pl32Parent[i] = i;
        ptDisJointSet->pl32Rank[i] = 0;
    }
    ptDisJointSet->l32Size = l32SetSize;
    return 0;
}

int32_t OADisjointSetFind(TOADisjointSet* ptDisJointSet, int32_t l32X) {
    if (!ptDisJointSet || ptDisJointSet->l32Size <= 0) {
        OA_ERR("NULL == ptDisJointSet || ptDisJointSet->l32Size <= 0\n");
        return -1;
    }
    const int32_t n = ptDisJointSet->l32Size;
    if (l32X < 0 || l32X >= n) {
        OA_ERR("l32X(%d) >= ptDisJointSet->l32Size(%d) || l32X(%d) < 0\n", l32X, n, l32X);
        return -1;
    }
    // Walk to the root, then point every node on the way at it (an iterative form of the
    // recursive path compression, so a long chain cannot exhaust the stack).
    int32_t l32Root = l32X;
    for (int32_t l32Steps = 0; ptDisJointSet->pl32Parent[l32Root] != l32Root; ++l32Steps) {
        const int32_t l32Father = ptDisJointSet->pl32Parent[l32Root];
        if (l32Father < 0 || l32Father >= n || l32Steps > n) {
            OA_ERR("l32X(%d) < 0 || l32Father(%d) >= ptDisJointSet->l32Size(%d)\n", l32Root, l32Father, n);
            return -1;
        }
        l32Root = l32Father;
    }
    for (int32_t l32Cur = l32X; l32Cur != l32Root;) {
        const int32_t l32Next = ptDisJointSet->pl32Parent[l32Cur];
        ptDisJointSet->pl32Parent[l32Cur] = l32Root;
        l32Cur = l32Next;
    }
    return l32Root;
}

void OADisjointSetUnion2(TOADisjointSet* ptDisJointSet, int32_t l32X, int32_t l32Y) {
    if (!ptDisJointSet || ptDisJointSet->l32Size <= 0) {
        OA_ERR("NULL == ptDisJointSet || ptDisJointSet->l32Size <= 0\n");
        return;
    }
    const int32_t n = ptDisJointSet->l32Size;
    if (l32X < 0 || l32X >= n || l32Y < 0 || l32Y >= n) {
        OA_ERR(
            "l32X(%d) >= ptDisJointSet->l32Size(%d) || l32X(%d) < 0 || l32Y(%d) >= ptDisJointSet->l32Size(%d) || "
            "l32Y(%d) < 0\n",
            l32X, n, l32X, l32Y, n, l32Y);
        return;
    }
    const int32_t a = OADisjointSetFind(ptDisJointSet, l32X);
    const int32_t b = OADisjointSetFind(ptDisJointSet, l32Y);
    if (a < 0 || b < 0 || a == b) return;
    int32_t* r = ptDisJointSet->pl32Rank;
    if (r[a] < r[b]) {
        ptDisJointSet->pl32Parent[a] = b;
    } else if (r[b] < r[a]) {
        ptDisJointSet->pl32Parent[b] = a;
    } else {
        ptDisJointSet->pl32Parent[b] = a;
        r[a]++;
    }
}

namespace {

// Copies the records of a list into a new list; null source gives null. -1 on no memory.
template <typename T>
int32_t CopyList(const TOAList* ptSrc, TOAList** pptDst, TOAMemPool* ptPool) {
    *pptDst = OAListCreate(ptPool);
    if (!*pptDst) return -1;
    for (T* p = OAListFirst<T>(const_cast<TOAList*>(ptSrc)); p; p = OAListNext(p))
        if (OAListPushBackCopy(*pptDst, p, sizeof(T)) != 1) return -1;
    return 1;
}

}  // namespace

int32_t CopyObjectRecord(TOAList* ptTarget, const TOAObj* ptObj, TOAMemPool* ptPool) {
    auto* ptCopy = static_cast<TOAObj*>(OAListPushBack(ptTarget, sizeof(TOAObj)));
    if (!ptCopy) return -1;
    *ptCopy = *ptObj;
    ptCopy->ptObjInstList = nullptr;
    ptCopy->ptVehInfoList = nullptr;
    if (CopyList<TOAObjInst>(ptObj->ptObjInstList, &ptCopy->ptObjInstList, ptPool) != 1) return -1;
    if (ptObj->ptVehInfoList && OAListGetLength(ptObj->ptVehInfoList) > 0 &&
        CopyList<TOAVehInfo>(ptObj->ptVehInfoList, &ptCopy->ptVehInfoList, ptPool) != 1)
        return -1;
    return 1;
}

int32_t CopyGroupRecord(TOAList* ptTarget, const TOAGroup* ptGroup, TOAMemPool* ptPool) {
    auto* ptCopy = static_cast<TOAGroup*>(OAListPushBack(ptTarget, sizeof(TOAGroup)));
    if (!ptCopy) return -1;
    *ptCopy = *ptGroup;
    ptCopy->pt2DObjsList = OAListCreate(ptPool);
    if (!ptCopy->pt2DObjsList) return -1;
    if (OAListCheck(ptGroup->pt2DObjsList) != OA_LIST_VALID) return 1;
    for (TOAObj* o = OAListFirst<TOAObj>(ptGroup->pt2DObjsList); o; o = OAListNext(o))
        if (CopyObjectRecord(ptCopy->pt2DObjsList, o, ptPool) != 1) return -1;
    return 1;
}

int32_t OADestroyGroups(TOAList* ptGroupList) {
    if (OAListGetLength(ptGroupList) < 0) {
        OA_ERR("OAGetListLength error! pvGroupList[%p] \n", static_cast<void*>(ptGroupList));
        return -1;
    }
    while (ptGroupList->l32ListLen > 0) {
        auto* ptGroup = static_cast<TOAGroup*>(OAListGetHeadNode(ptGroupList));
        if (!ptGroup) {
            OA_ERR("OAGetHeadNode error! pvGroupList[%p] \n", static_cast<void*>(ptGroupList));
            return -1;
        }
        if (ptGroup->pt2DObjsList) {
            if (OAListClear2D(ptGroup->pt2DObjsList, g_al32ObjListOffsets, 2) != 1 ||
                OAFreeBuff(ptGroup->pt2DObjsList) != 1) {
                OA_ERR(
                    "OADestory2DList pv2DObjsList[%p] error!alongObjsListAddrOffset[0] = %d "
                    "alongObjsListAddrOffset[1] = %d \n",
                    static_cast<void*>(ptGroup->pt2DObjsList), g_al32ObjListOffsets[0], g_al32ObjListOffsets[1]);
                return -1;
            }
            ptGroup->pt2DObjsList = nullptr;
        }
        if (OAListPopFront(ptGroupList) != 1) {
            OA_ERR("OAPopFront pvGroupList[%p] error! \n", static_cast<void*>(ptGroupList));
            return -1;
        }
    }
    return 1;
}

namespace {

TOAObj* FindObj(TOAGroup* ptGroup, int32_t l32Id) {
    if (!ptGroup->pt2DObjsList) return nullptr;
    for (TOAObj* o = OAListFirst<TOAObj>(ptGroup->pt2DObjsList); o; o = OAListNext(o))
        if (o->l32ObjId == l32Id) return o;
    return nullptr;
}

TOAGroup* GroupByNumber(TOAList* ptOld, int32_t t, TOAList* ptNew, int32_t c) {
    return static_cast<TOAGroup*>(c < t ? OAListAt(ptOld, c) : OAListAt(ptNew, c - t));
}

}  // namespace

int32_t CombineGroups(TOAFilterData* ptFilter, TOAList* ptTmpAllGroupList, TOAList* pl32CrossIDList) {
    const int32_t l32CrossNum = OAListGetLength(pl32CrossIDList);
    if (l32CrossNum == -1) {
        OA_ERR("The length of pl32CrossIDList[%p] = %d\n", static_cast<void*>(pl32CrossIDList), l32CrossNum);
        return OA_E_LIST_LENGTH;
    }
    TOAList* ptAll = ptFilter->ptAllGroupsList;
    const int32_t t = OAListGetLength(ptAll);
    if (t == -1) {
        OA_ERR("The length of ptAllGroupsList[%p] = %d\n", static_cast<void*>(ptAll), t);
        return OA_E_LIST_LENGTH;
    }
    const int32_t u = OAListGetLength(ptTmpAllGroupList);
    if (u == -1) {
        OA_ERR("The length of ptTmpAllGroupList[%p] = %d\n", static_cast<void*>(ptTmpAllGroupList), u);
        return OA_E_LIST_LENGTH;
    }
    const int64_t s64Need = static_cast<int64_t>(t + u) * 8;
    if (ptFilter->l32WorkBufLen < s64Need) {
        if (ptFilter->pu8WorkBuf) OAFreeBuff(ptFilter->pu8WorkBuf);
        ptFilter->l32WorkBufLen = 0;
        ptFilter->pu8WorkBuf =
            s64Need > INT32_MAX ? nullptr
                                : static_cast<uint8_t*>(OAMallocBuff(ptFilter->ptPool, static_cast<int32_t>(s64Need)));
        if (!ptFilter->pu8WorkBuf) {
            OA_ERR("From MemPool[0x%p] OAMallocBuff size[%d] error\n", static_cast<void*>(ptFilter->ptPool),
                   static_cast<int32_t>(s64Need));
            return OA_E_POOL_BUFFER;
        }
        ptFilter->l32WorkBufLen = static_cast<int32_t>(s64Need);
    }
    TOADisjointSet tSet{};
    if (t + u > 0 && OADisjointSetInit(&tSet, ptFilter->l32WorkBufLen, ptFilter->pu8WorkBuf, t + u) != 0) {
        OA_ERR("OADisjointSetInit failed!\n");
        return OA_E_DISJOINT_SET;
    }
    // Tie every old group to the new group that continues one of its objects.
    for (int32_t* pK = OAListFirst<int32_t>(pl32CrossIDList); pK; pK = OAListNext(pK)) {
        const int32_t K = *pK;
        int32_t l32OldNo = -1, l32NewNo = -1;
        TOAObj* ptOldObj = nullptr;
        TOAObj* ptNewObj = nullptr;
        for (int32_t i = t - 1; i >= 0 && !ptOldObj; --i)
            if ((ptOldObj = FindObj(static_cast<TOAGroup*>(OAListAt(ptAll, i)), K))) l32OldNo = i;
        if (!ptOldObj) continue;
        int32_t j = 0;
        for (TOAGroup* g = OAListFirst<TOAGroup>(ptTmpAllGroupList); g && !ptNewObj; g = OAListNext(g), ++j)
            if ((ptNewObj = FindObj(g, K))) l32NewNo = j;
        if (!ptNewObj) continue;
        const int64_t s64NewEnd = ptNewObj->s64EndTime;
        const int64_t s64OldStart = ptOldObj->s64StartTime;
        auto* ptOldGroup = static_cast<TOAGroup*>(OAListAt(ptAll, l32OldNo));
        for (TOAObj* o = OAListFirst<TOAObj>(ptOldGroup->pt2DObjsList); o; o = OAListNext(o))
            if (o->l32ObjId == K) {
                o->s64EndTime = s64NewEnd;
                o->l32BestInstIdx = -1;
            }
        auto* ptNewGroup = static_cast<TOAGroup*>(OAListAt(ptTmpAllGroupList, l32NewNo));
        for (TOAObj* o = OAListFirst<TOAObj>(ptNewGroup->pt2DObjsList); o; o = OAListNext(o))
            if (o->l32ObjId == K) o->s64StartTime = s64OldStart;
        OADisjointSetUnion2(&tSet, l32OldNo, t + l32NewNo);
    }
    if (l32CrossNum > 0) {
        for (int32_t c = 0; c < t + u; ++c) {
            const int32_t r = OADisjointSetFind(&tSet, c);
            if (r < 0) {
                OA_ERR("OADisjointSetFind failed!\n");
                return OA_E_DISJOINT_SET;
            }
            if (r == c) continue;
            TOAGroup* ptChild = GroupByNumber(ptAll, t, ptTmpAllGroupList, c);
            TOAGroup* ptRoot = GroupByNumber(ptAll, t, ptTmpAllGroupList, r);
            if (!ptChild || !ptRoot || ptChild == ptRoot || !ptChild->pt2DObjsList) continue;
            for (TOAObj* o = OAListFirst<TOAObj>(ptChild->pt2DObjsList); o; o = OAListNext(o))
                if (CopyObjectRecord(ptRoot->pt2DObjsList, o, ptFilter->ptPool) != 1) {
                    OA_ERR("ptRootGroup->pt2DObjsList[%p] push_back error\n", static_cast<void*>(ptRoot->pt2DObjsList));
                    return OA_E_LIST_PUSH;
                }
            if (OAListClear2D(ptChild->pt2DObjsList, g_al32ObjListOffsets, 2) != 1) {
                OA_ERR("ptChildGroup->pt2DObjsList[%p] clear error\n", static_cast<void*>(ptChild->pt2DObjsList));
                return OA_E_LIST_CLEAR;
            }
        }
    }
    for (TOAGroup* g = OAListFirst<TOAGroup>(ptTmpAllGroupList); g; g = OAListNext(g)) {
        if (!g->pt2DObjsList) continue;
        const int32_t l32Len = OAListGetLength(g->pt2DObjsList);
        if (l32Len < 0) return OA_E_LIST_LENGTH;
        if (l32Len == 0) continue;
        if (CopyGroupRecord(ptAll, g, ptFilter->ptPool) != 1) {
            OA_ERR("ptAllGroupsList[%p] push_back error\n", static_cast<void*>(ptAll));
            return OA_E_GROUP_PUSH;
        }
    }
    return 0;
}

}  // namespace condenser
