// Growable vectors over the memory pool: a record node and one element area node.
#include <cstdio>
#include <cstring>

#include "oa_list.h"

namespace condenser {
namespace {

// Keeps equal-sized elements side by side in one pool area that is replaced by a larger one when
// full. The record holds the area, its capacity and the count in use; a capacity of 0 goes with a
// null area, and the count never passes the capacity. Create and Reserve prepare the area,
// PushBack fills and grows it, At points into it. Area sizes are worked out in 64 bits, and one
// above INT32_MAX is refused like a failed allocation.
void* TakeArea(TOAVector* ptVector, int32_t l32Num) {
    const int64_t s64Bytes = static_cast<int64_t>(l32Num) * ptVector->l32ElementSize;
    void* pvArea =
        s64Bytes > INT32_MAX ? nullptr : OAMallocBuff(ptVector->pvMemPoolAddr, static_cast<int32_t>(s64Bytes));
    if (!pvArea)
        printf("ptVector->pvMemPoolAddr[0x%p] OAMallocBuff size[%d] error\n",
               static_cast<void*>(ptVector->pvMemPoolAddr), static_cast<int32_t>(s64Bytes > INT32_MAX ? -1 : s64Bytes));
    return pvArea;
}

}  // namespace

// A reserve below 1 is allowed and takes no area yet; the first PushBack does that. If the reserve
// fails, the record is given back too, so the caller gets a whole vector or null.
TOAVector* OAVectorCreate(TOAMemPool* ptMemPool, int32_t l32ReserveNum, int32_t l32ElementSize) {
    if (!ptMemPool) {
        printf("pvMemPool = NULL\n");
        return nullptr;
    }
    if (l32ElementSize < 1) {
        printf("l32ElementSize[%d] <= 0\n", l32ElementSize);
        return nullptr;
    }
    auto* ptVector = static_cast<TOAVector*>(OAMallocBuff(ptMemPool, sizeof(TOAVector)));
    if (!ptVector) {
        printf("OAMallocBuff ptVector error\n");
        return nullptr;
    }
    *ptVector = TOAVector{ptMemPool, nullptr, 0, 0, l32ElementSize};
    if (l32ReserveNum >= 1 && OAVectorReserve(ptVector, l32ReserveNum) != 1) {
        printf("ptVector[0x%p] Reserve Size[%d]\n", static_cast<void*>(ptVector), l32ReserveNum);
        OAVectorDestroy(ptVector);
        return nullptr;
    }
    return ptVector;
}

// Empties the vector even when the area is large enough: with room for 20 and 5 elements held,
// asking for 8 keeps the area and sets the count to 0.
int32_t OAVectorReserve(TOAVector* ptVector, int32_t l32ReserveNum) {
    if (!ptVector) {
        printf("pvVector = NULL\n");
        return -1;
    }
    if (l32ReserveNum < 1) {
        printf("l32ReserveNum[%d] <= 0\n", l32ReserveNum);
        return -1;
    }
    if (ptVector->l32ReserveNum >= l32ReserveNum) {
        ptVector->l32ActualNum = 0;
        return 1;
    }
    // The old area goes back before the new one is taken, so the pool need not hold both. If the
    // new one then fails, capacity 0 and a null area remain, from which PushBack can start again.
    if (ptVector->pvdata) {
        if (OAFreeBuff(ptVector->pvdata) != 1) {
            printf("ptVector->pvdata[0x%p] OAFreeBuff error\n", ptVector->pvdata);
            return -1;
        }
        ptVector->pvdata = nullptr;
        ptVector->l32ReserveNum = 0;
    }
    ptVector->l32ActualNum = 0;
    ptVector->pvdata = TakeArea(ptVector, l32ReserveNum);
    if (!ptVector->pvdata) return -1;
    ptVector->l32ReserveNum = l32ReserveNum;
    return 1;
}

// Copies l32ElementSize bytes from pvElement, which must not lie in this vector's own area,
// because growth frees that area before the copy.
int32_t OAVectorPushBack(TOAVector* ptVector, const void* pvElement) {
    if (!ptVector || !pvElement) return -1;
    if (ptVector->l32ElementSize < 1) {
        printf("l32ElementSize[%d] of pvVector[0x%p] is error\n", ptVector->l32ElementSize,
               static_cast<void*>(ptVector));
        return -1;
    }
    if (ptVector->l32ActualNum > ptVector->l32ReserveNum) {
        printf("l32ActualNum[%d] > l32ReserveNum[%d] of pvVector[0x%p] is error\n", ptVector->l32ActualNum,
               ptVector->l32ReserveNum, static_cast<void*>(ptVector));
        return -1;
    }
    if (ptVector->l32ReserveNum == 0) {
        if (ptVector->pvdata) {
            printf("ptVector->l32ReserveNum[%d] = 0 and ptVector->pvdata[0x%p] is not NULL\n", ptVector->l32ReserveNum,
                   ptVector->pvdata);
            return -1;
        }
        ptVector->pvdata = TakeArea(ptVector, 10);
        if (!ptVector->pvdata) return -1;
        ptVector->l32ReserveNum = 10;
        ptVector->l32ActualNum = 0;
    } else if (ptVector->l32ActualNum == ptVector->l32ReserveNum) {
        // Grows by half: 10, 15, 22, 33. A capacity of 1 would stay at 3 / 2 = 1, so it goes to 10
        // instead.
        int32_t l32New = ptVector->l32ReserveNum * 3 / 2;
        if (l32New <= ptVector->l32ReserveNum) l32New = ptVector->l32ReserveNum * 10;
        // Taken while the old area is still held, so a failure leaves the vector and its elements
        // as they were.
        void* pvNew = TakeArea(ptVector, l32New);
        if (!pvNew) return -1;
        memcpy(pvNew, ptVector->pvdata, static_cast<size_t>(ptVector->l32ActualNum) * ptVector->l32ElementSize);
        if (OAFreeBuff(ptVector->pvdata) != 1) {
            OAFreeBuff(pvNew);
            return -1;
        }
        ptVector->pvdata = pvNew;
        ptVector->l32ReserveNum = l32New;
    }
    memcpy(static_cast<uint8_t*>(ptVector->pvdata) +
               static_cast<size_t>(ptVector->l32ActualNum) * ptVector->l32ElementSize,
           pvElement, ptVector->l32ElementSize);
    ptVector->l32ActualNum++;
    return 1;
}

// Valid positions run from 0 to the count less one, whatever the capacity. The pointer goes stale
// once PushBack or Reserve replaces the area.
void* OAVectorAt(TOAVector* ptVector, int32_t l32Position) {
    if (!ptVector) {
        printf("pvVector = NULL\n");
        return nullptr;
    }
    if (l32Position < 0 || l32Position >= ptVector->l32ReserveNum || l32Position >= ptVector->l32ActualNum) {
        printf("l32Position[%d] < 0 || l32Position[%d] >= ptVector->l32ActualNum[%d]\n", l32Position, l32Position,
               ptVector->l32ActualNum);
        return nullptr;
    }
    return static_cast<uint8_t*>(ptVector->pvdata) + static_cast<size_t>(l32Position) * ptVector->l32ElementSize;
}

// An empty vector gives 0, so -1 tells a null one apart.
int32_t OAVectorGetActualSize(TOAVector* ptVector) {
    if (!ptVector) {
        printf("pvVector = NULL\n");
        return -1;
    }
    return ptVector->l32ActualNum;
}

// The area is freed before the record that holds its address. If that fails, the record is still
// freed, and the result is -1.
int32_t OAVectorDestroy(TOAVector* ptVector) {
    if (!ptVector) {
        printf("pvVector = NULL\n");
        return -1;
    }
    int32_t l32Ret = 1;
    if (ptVector->pvdata && OAFreeBuff(ptVector->pvdata) != 1) {
        printf("ptVector->pvdata[0x%p] OAFreeBuff error\n", ptVector->pvdata);
        l32Ret = -1;
    }
    ptVector->pvdata = nullptr;
    if (OAFreeBuff(ptVector) != 1) {
        printf("ptVector[0x%p] OAFreeBuff error\n", static_cast<void*>(ptVector));
        return -1;
    }
    return l32Ret;
}

}  // namespace condenser
