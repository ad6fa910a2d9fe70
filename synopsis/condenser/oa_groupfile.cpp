// The all-groups file of a segment (everything read for it, so a later filter run need not
// read the extraction data again), the filter-groups file handed to composition, and the
// average brightness of the stored backgrounds. Records are stored in their 32-bit byte
// layout: pointer fields are written as 0 and rebuilt on reading.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "oa_datfile.h"
#include "oa_pass.h"
#define OA_LOG_MODULE "oa_file_operate"
#include "oa_log.h"

namespace condenser {
namespace {

// Sizes of the records as stored, which need not equal sizeof. The object's 152 bytes are 12
// words, 2 rectangles of 16 bytes, 6 times or offsets of 8 bytes and 6 more words, so a field
// added to PutObj and GetObj must change this number too. Instances, vehicles and backgrounds are
// copied straight from memory, so their structs must keep the stored layout.
constexpr int32_t kObjRec = 152, kCrossRec = 160, kGroupRec = 20, kInstRec = 40, kVehRec = 56, kBgRec = 28;
constexpr int32_t kNameLen = OA_PATH_ENTRY_LEN;

// Collects the file in memory, so that section lengths and list errors are settled before Commit
// opens anything on disk. Numbers go out in the machine's own byte order.
struct Out {
    std::vector<uint8_t> b;
    void Put(const void* p, size_t n) {
        const auto* q = static_cast<const uint8_t*>(p);
        b.insert(b.end(), q, q + n);
    }
    void I32(int32_t v) { Put(&v, 4); }
    void I64(int64_t v) { Put(&v, 8); }
    void Rect(const TOARect& r) { I32(r.l32Left), I32(r.l32Top), I32(r.l32Width), I32(r.l32Height); }
};

// Reading counterpart of Out. Each read reports false when too few bytes are left, so calls can be
// chained with && and the first short read stops the chain.
struct In : TOACursor {
    bool Rect(TOARect* r) { return I32(&r->l32Left) && I32(&r->l32Top) && I32(&r->l32Width) && I32(&r->l32Height); }
    bool Bytes(void* p, int64_t n) {
        if (!Has(n)) return false;
        memcpy(p, pu8 + s64Pos, n);
        s64Pos += n;
        return true;
    }
};

// The order of fields here is the file format: GetObj must read exactly the same sequence. The
// last word of the first group and the first word of the last group are the places of the two list
// pointers, stored as 0.
void PutObj(Out* o, const TOAObj& x) {
    for (int32_t v : {x.l32ObjId, x.l32DirNo, x.l32ObjStart, x.l32Word0, x.l32SizeClass, x.l32Area, x.l32Direction,
                      x.l32Color, x.l32ColorWeight, x.l32Type, x.l32State, 0})
        o->I32(v);
    o->Rect(x.tSrcRect), o->Rect(x.tPartRect);
    for (int64_t v :
         {x.s64BestTime, x.s64StartTime, x.s64EndTime, x.s64FirstInstTime, x.s64LastInstTime, x.s64PicOffset})
        o->I64(v);
    for (int32_t v : {0, x.l32Word1, x.l32Word2, x.l32BestInstIdx, x.l32PicWidth, x.l32PicHeight}) o->I32(v);
}

bool GetObj(In* c, TOAObj* x) {
    // Receives the two stored pointer places and is then dropped. The real lists are attached by
    // GetGroups once their records have been read.
    int32_t l32Ptr = 0;
    bool b = c->I32(&x->l32ObjId) && c->I32(&x->l32DirNo) && c->I32(&x->l32ObjStart) && c->I32(&x->l32Word0) &&
             c->I32(&x->l32SizeClass) && c->I32(&x->l32Area) && c->I32(&x->l32Direction) && c->I32(&x->l32Color) &&
             c->I32(&x->l32ColorWeight) && c->I32(&x->l32Type) && c->I32(&x->l32State) && c->I32(&l32Ptr) &&
             c->Rect(&x->tSrcRect) && c->Rect(&x->tPartRect);
    b = b && c->I64(&x->s64BestTime) && c->I64(&x->s64StartTime) && c->I64(&x->s64EndTime) &&
        c->I64(&x->s64FirstInstTime) && c->I64(&x->s64LastInstTime) && c->I64(&x->s64PicOffset);
    return b && c->I32(&l32Ptr) && c->I32(&x->l32Word1) && c->I32(&x->l32Word2) && c->I32(&x->l32BestInstIdx) &&
           c->I32(&x->l32PicWidth) && c->I32(&x->l32PicHeight);
}

// Stores 112 bytes: 4 times or offsets (32), 2 rectangles (32) and 12 words (48). The 0 before the
// reserved word stands for the vehicle list pointer.
void PutXmlInfo(Out* o, const TOAXmlInfo& x) {
    for (int64_t v : {x.s64StartTime, x.s64EndTime, x.s64BestTime, x.s64PicOffset}) o->I64(v);
    o->Rect(x.tSrcRect), o->Rect(x.tPartRect);
    for (int32_t v : {x.l32PicWidth, x.l32PicHeight, x.l32SizeClass, x.l32Area, x.l32Direction, x.l32Color,
                      x.l32ColorWeight, x.l32Type, x.l32State, x.l32ObjId, 0, x.l32Reserved})
        o->I32(v);
}

bool GetXmlInfo(In* c, TOAXmlInfo* x) {
    int32_t l32Ptr = 0;
    return c->I64(&x->s64StartTime) && c->I64(&x->s64EndTime) && c->I64(&x->s64BestTime) && c->I64(&x->s64PicOffset) &&
           c->Rect(&x->tSrcRect) && c->Rect(&x->tPartRect) && c->I32(&x->l32PicWidth) && c->I32(&x->l32PicHeight) &&
           c->I32(&x->l32SizeClass) && c->I32(&x->l32Area) && c->I32(&x->l32Direction) && c->I32(&x->l32Color) &&
           c->I32(&x->l32ColorWeight) && c->I32(&x->l32Type) && c->I32(&x->l32State) && c->I32(&x->l32ObjId) &&
           c->I32(&l32Ptr) && c->I32(&x->l32Reserved);
}

// Adds up to 160 bytes: the directory number (4), the raw instance record (40), a reserved word
// (4) and the 112 bytes of PutXmlInfo. The vehicles follow separately from PutCrossSection.
void PutCross(Out* o, const TOACrossObj& x) {
    o->I32(x.l32DirNo);
    o->Put(&x.tBestInst, kInstRec);
    o->I32(x.l32Reserved);
    PutXmlInfo(o, x.tInfo);
}

void PutGroupRecord(Out* o, const TOAGroup& g) {
    for (int32_t v : {g.l32GroupStart, 0, g.l32BgId, g.l32GroupLen, g.l32SegWeight}) o->I32(v);
}

// Linear search by object id. The first match wins if an id occurs twice, and null means the
// object does not cross that border.
TOACrossObj* CrossById(TOAList* ptList, int32_t l32Id) {
    for (TOACrossObj* c = OAListFirst<TOACrossObj>(ptList); c; c = OAListNext(c))
        if (c->tInfo.l32ObjId == l32Id) return c;
    return nullptr;
}

// Section 3: groups with their objects, instances and vehicles. With crossing lists the
// objects are first completed from them.
int32_t PutGroups(Out* o, TOAList* ptGroups, TOAList* ptPrev, TOAList* ptNext) {
    const int32_t n = OAListGetLength(ptGroups);
    if (n < 0) return OA_E_LIST_LENGTH;
    // The length goes in front of the data, so a first pass adds it up. One group with one object,
    // 3 instances and no vehicles gives 4 + 24 + 160 + 3 * 40 = 308: the group count, a group
    // record with its object count, an object record with its two list counts, and the instances.
    int64_t s64Len = 4;
    for (TOAGroup* g = OAListFirst<TOAGroup>(ptGroups); g; g = OAListNext(g)) {
        s64Len += 24;
        for (TOAObj* x = OAListFirst<TOAObj>(g->pt2DObjsList); x; x = OAListNext(x))
            s64Len += 160 + int64_t{kInstRec} * std::max(0, OAListGetLength(x->ptObjInstList)) +
                      int64_t{kVehRec} * (x->ptVehInfoList ? std::max(0, OAListGetLength(x->ptVehInfoList)) : 0);
    }
    // The sum is kept in 64 bits because the stored length field has 32.
    if (s64Len > INT32_MAX) return OA_E_LIST_LENGTH;
    o->I32(3), o->I32(static_cast<int32_t>(s64Len)), o->I32(n);
    for (TOAGroup* g = OAListFirst<TOAGroup>(ptGroups); g; g = OAListNext(g)) {
        const int32_t l32Objs = OAListGetLength(g->pt2DObjsList);
        if (l32Objs < 0) return OA_E_LIST_LENGTH;
        PutGroupRecord(o, *g);
        o->I32(l32Objs);
        for (TOAObj* x = OAListFirst<TOAObj>(g->pt2DObjsList); x; x = OAListNext(x)) {
            // An object that came from the previous segment and goes on into the next one takes
            // both: its start from the previous segment first, so that the next segment's record
            // carries the start of the object's whole life, not of this segment's part of it.
            if (TOACrossObj* p = ptPrev ? CrossById(ptPrev, x->l32ObjId) : nullptr)
                x->s64StartTime = p->tInfo.s64StartTime;
            if (TOACrossObj* c = ptNext ? CrossById(ptNext, x->l32ObjId) : nullptr) {
                c->tInfo.s64StartTime = x->s64StartTime;
                x->s64EndTime = c->tInfo.s64EndTime;
                x->s64BestTime = c->tInfo.s64BestTime;
                x->tSrcRect = c->tInfo.tSrcRect;
                x->l32State = c->tInfo.l32State;
                // The best time now comes from the crossing record, so an index into this object's
                // own instances would no longer belong to it.
                x->l32BestInstIdx = -1;
            }
            // Both counts are checked before the object is put out, since the reader relies on
            // them to find where the next object begins.
            const int32_t l32Inst = OAListGetLength(x->ptObjInstList);
            const int32_t l32Veh = x->ptVehInfoList ? OAListGetLength(x->ptVehInfoList) : 0;
            if (l32Inst < 0 || l32Veh < 0) return OA_E_LIST_LENGTH;
            PutObj(o, *x);
            o->I32(l32Inst);
            for (TOAObjInst* i = OAListFirst<TOAObjInst>(x->ptObjInstList); i; i = OAListNext(i)) o->Put(i, kInstRec);
            o->I32(l32Veh);
            if (x->ptVehInfoList)
                for (TOAVehInfo* v = OAListFirst<TOAVehInfo>(x->ptVehInfoList); v; v = OAListNext(v))
                    o->Put(v, kVehRec);
        }
    }
    return 0;
}

void PutCrossSection(Out* o, int32_t l32Kind, TOAList* ptList) {
    // The 164 bytes per entry are the 160 of PutCross and the vehicle count. One object with 2
    // vehicles gives 4 + 164 + 2 * 56 = 280.
    int64_t s64Len = 4;
    for (TOACrossObj* c = OAListFirst<TOACrossObj>(ptList); c; c = OAListNext(c))
        s64Len += 164 + int64_t{kVehRec} *
                            (c->tInfo.ptVehInfoList ? std::max(0, OAListGetLength(c->tInfo.ptVehInfoList)) : 0);
    o->I32(l32Kind), o->I32(static_cast<int32_t>(s64Len)), o->I32(OAListGetLength(ptList));
    for (TOACrossObj* c = OAListFirst<TOACrossObj>(ptList); c; c = OAListNext(c)) {
        PutCross(o, *c);
        const int32_t l32Veh = c->tInfo.ptVehInfoList ? OAListGetLength(c->tInfo.ptVehInfoList) : 0;
        o->I32(l32Veh);
        if (l32Veh > 0)
            for (TOAVehInfo* v = OAListFirst<TOAVehInfo>(c->tInfo.ptVehInfoList); v; v = OAListNext(v))
                o->Put(v, kVehRec);
    }
}

void PutNames(Out* o, TOAList* ptList) {
    const int32_t n = OAListGetLength(ptList);
    o->I32(0), o->I32(kNameLen * n + 4), o->I32(n);
    // Each entry takes the full fixed width, so a list element must hold kNameLen bytes even when
    // its text is shorter.
    for (const char* e = OAListFirst<const char>(ptList); e; e = OAListNext(e)) o->Put(e, kNameLen);
}

int32_t PutVector(Out* o, int32_t l32Kind, TOAVector* v, int32_t l32ElemSize) {
    const int32_t n = OAVectorGetActualSize(v);
    // As in the other sections, the length covers the count word and the elements but not the kind
    // and length words. Three backgrounds of 28 bytes give 3 * 28 + 4 = 88.
    o->I32(l32Kind), o->I32(l32ElemSize * n + 4), o->I32(n);
    for (int32_t i = 0; i < n; ++i) {
        const void* e = OAVectorAt(v, i);
        if (!e) return OA_E_ELEMENT;
        o->Put(e, l32ElemSize);
    }
    return 0;
}

// Writes the buffer to the temporary name and moves it to the final one.
int32_t Commit(const Out& o, const std::string& sTmp, const std::string& sFinal, int32_t l32OpenErr,
               int32_t l32MoveErr) {
    FILE* f = fopen(sTmp.c_str(), "wb");
    if (!f) return l32OpenErr;
    const bool bOk = fwrite(o.b.data(), 1, o.b.size(), f) == o.b.size();
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result counts because buffered bytes may reach the disk, and fail, during the close.
    if (fclose(f) != 0 || !bOk) {
        remove(sTmp.c_str());
        return l32OpenErr;
    }
    if (rename(sTmp.c_str(), sFinal.c_str()) != 0) {
        remove(sTmp.c_str());
        return l32MoveErr;
    }
    return 0;
}

// Each crossing record owns its vehicle list, and clearing the outer list would lose the pointers
// to them. The inner lists therefore go first; the outer list stays usable, but empty.
void DestroyCrossVehicles(TOAList* ptList) {
    for (TOACrossObj* c = OAListFirst<TOACrossObj>(ptList); c; c = OAListNext(c))
        if (c->tInfo.ptVehInfoList) {
            OAListDestory(c->tInfo.ptVehInfoList);
            c->tInfo.ptVehInfoList = nullptr;
        }
    OAListClear(ptList);
}

// Rebuilds a list of instance or vehicle records of count n.
TOAList* ReadRecords(In* c, TOAMemPool* ptPool, int32_t n, int32_t l32Size, int32_t* pl32Err) {
    // Testing the whole block once, with a 64-bit product, lets the loop copy without checking
    // each record and stops an absurd count before a list is made.
    if (n < 0 || !c->Has(int64_t{n} * l32Size)) {
        *pl32Err = OA_E_AG_READ;
        return nullptr;
    }
    TOAList* l = OAListCreate(ptPool);
    if (!l) {
        *pl32Err = OA_E_CREATE_LIST;
        return nullptr;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (OAListPushBackCopy(l, c->pu8 + c->s64Pos, l32Size) != 1) {
            OAListDestory(l);
            *pl32Err = OA_E_LIST_PUSH;
            return nullptr;
        }
        c->s64Pos += l32Size;
    }
    return l;
}

int32_t GetGroups(In* c, TOAList* ptGroups, TOAMemPool* ptPool) {
    int32_t n = 0;
    if (!c->I32(&n) || n < 0) return OA_E_AG_READ;
    for (int32_t gi = 0; gi < n; ++gi) {
        int32_t l32Ptr = 0, l32Objs = 0;
        TOAGroup g{};
        // An object takes at least its 152 bytes plus two counts, so an object count whose minimum
        // size exceeds the rest of the section is refused before the loop.
        if (!c->I32(&g.l32GroupStart) || !c->I32(&l32Ptr) || !c->I32(&g.l32BgId) || !c->I32(&g.l32GroupLen) ||
            !c->I32(&g.l32SegWeight) || !c->I32(&l32Objs) || l32Objs < 0 || !c->Has(int64_t{l32Objs} * (kObjRec + 8)))
            return OA_E_AG_READ;
        // The group joins the caller's list before its contents are read. If a later step fails,
        // the caller can release everything read so far through OAEmptyGroups, so nothing is
        // undone here.
        auto* ptGroup = static_cast<TOAGroup*>(OAListPushBack(ptGroups, sizeof(TOAGroup)));
        if (!ptGroup) return OA_E_LIST_PUSH;
        *ptGroup = g;
        ptGroup->pt2DObjsList = OAListCreate(ptPool);
        if (!ptGroup->pt2DObjsList) return OA_E_CREATE_LIST;
        for (int32_t oi = 0; oi < l32Objs; ++oi) {
            TOAObj x{};
            int32_t l32Inst = 0, l32Veh = 0, l32Err = 0;
            if (!GetObj(c, &x) || !c->I32(&l32Inst)) return OA_E_AG_READ;
            x.ptObjInstList = ReadRecords(c, ptPool, l32Inst, kInstRec, &l32Err);
            if (!x.ptObjInstList) return l32Err;
            auto* ptObj = static_cast<TOAObj*>(OAListPushBack(ptGroup->pt2DObjsList, sizeof(TOAObj)));
            if (!ptObj) {
                // Until the object has been pushed, its instance list is reachable through this
                // local alone and must be released by hand.
                OAListDestory(x.ptObjInstList);
                return OA_E_LIST_PUSH;
            }
            *ptObj = x;
            // The vehicle count is read after the push, so that a failure from here on leaves the
            // instance list attached to an object the caller can release. A count of 0 leaves the
            // vehicle list null, which the writer accepts.
            if (!c->I32(&l32Veh) || l32Veh < 0) return OA_E_AG_READ;
            if (l32Veh > 0 && !(ptObj->ptVehInfoList = ReadRecords(c, ptPool, l32Veh, kVehRec, &l32Err))) return l32Err;
        }
    }
    return 0;
}

int32_t GetCross(In* c, TOAList* ptList, TOAMemPool* ptPool) {
    int32_t n = 0;
    if (!c->I32(&n) || n < 0) return OA_E_AG_READ;
    for (int32_t i = 0; i < n; ++i) {
        TOACrossObj x{};
        int32_t l32Veh = 0, l32Err = 0;
        if (!c->I32(&x.l32DirNo) || !c->Bytes(&x.tBestInst, kInstRec) || !c->I32(&x.l32Reserved) ||
            !GetXmlInfo(c, &x.tInfo) || !c->I32(&l32Veh))
            return OA_E_AG_READ;
        x.tInfo.ptVehInfoList = nullptr;
        // Unlike in GetGroups, the record is completed first and then copied into the list, so a
        // failed push has to release the vehicle list itself.
        if (l32Veh > 0 && !(x.tInfo.ptVehInfoList = ReadRecords(c, ptPool, l32Veh, kVehRec, &l32Err))) return l32Err;
        if (OAListPushBackCopy(ptList, &x, sizeof x) != 1) {
            if (x.tInfo.ptVehInfoList) OAListDestory(x.tInfo.ptVehInfoList);
            return OA_E_LIST_PUSH;
        }
    }
    return 0;
}

int32_t GetVector(In* c, TOAVector* v, int32_t l32ElemSize) {
    int32_t n = 0;
    if (!c->I32(&n) || n < 0 || !c->Has(int64_t{n} * l32ElemSize)) return OA_E_AG_READ;
    // Elements are appended to those already present, so the reserve covers old and new together:
    // 10 held and 5 read asks for room for 15. The readers reset the vectors first to start from
    // nothing.
    if (n > 0 && OAVectorReserve(v, OAVectorGetActualSize(v) + n) != 1) return OA_E_VECTOR_RESERVE;
    for (int32_t i = 0; i < n; ++i, c->s64Pos += l32ElemSize)
        if (OAVectorPushBack(v, c->pu8 + c->s64Pos) != 1) return OA_E_VECTOR_PUSH;
    return 0;
}

int32_t GetNames(In* c, TOAList* ptList) {
    int32_t n = 0;
    if (!c->I32(&n) || n < 0 || !c->Has(int64_t{n} * kNameLen)) return OA_E_AG_READ;
    for (int32_t i = 0; i < n; ++i, c->s64Pos += kNameLen) {
        char as8[kNameLen];
        memcpy(as8, c->pu8 + c->s64Pos, kNameLen);
        // Ends the text inside its field even if the stored bytes fill it completely; otherwise a
        // later string read would run past the entry.
        as8[kNameLen - 1] = 0;
        if (OAListPushBackCopy(ptList, as8, kNameLen) != 1) return OA_E_LIST_PUSH;
    }
    return 0;
}

// Kind 8 has no case of its own and takes the default. ParseSections rejects unknown kinds before
// it asks for a name.
const char* SectionName(int32_t k) {
    switch (k) {
        case 0: return "OA_FILE_STRUCT_DATFILE";
        case 1: return "OA_FILE_STRUCT_BGINFO";
        case 2: return "OA_FILE_STRUCT_ACTHIST";
        case 3: return "OA_FILE_STRUCT_GROUP";
        case 5: return "OA_FILE_STRUCT_PLAYBGID";
        case 6: return "OA_FILE_STRUCT_PRE_CROSSOBJ";
        default: return "OA_FILE_STRUCT_AFTER_CROSSOBJ";
    }
}

// The module and function a reader's texts are logged under.
struct TLogAs {
    const char* ps8Module;
    const char* ps8Func;
};
// __LINE__ expands where the macro is used, so the log shows the line of the failing check while
// module and function name the reader on whose behalf the shared code runs.
#define AS_ERR(as, ...) AVPrintf(1, (as).ps8Module, __LINE__, (as).ps8Func, __VA_ARGS__)
constexpr TLogAs kAllGroupsLog{OA_LOG_MODULE, "OAReadAllGroupFile"};
constexpr TLogAs kFilterGroupsLog{"oa_manage_file", "OAReadFilterGroupFile"};

// Reads a whole file into the buffer, growing it from the pool.
int32_t ReadWhole(const TLogAs& as, const char* ps8Path, TOAMemPool* ptPool, uint8_t** ppu8Buf, int32_t* pl32Cap,
                  int64_t* ps64Size) {
    FILE* f = fopen(ps8Path, "rb");
    if (!f) return OA_E_AG_READ;
    int32_t l32Ret = 0;
    int64_t s64Size = -1;
    if (fseeko(f, 0, SEEK_END) != 0) {
        AS_ERR(as, "Fseek file[%s] error\n", ps8Path);
        l32Ret = OA_E_AG_READ;
    } else if ((s64Size = ftello(f)) < 0 || s64Size > INT32_MAX) {
        AS_ERR(as, "Ftell file[%s] error\n", ps8Path);
        l32Ret = OA_E_AG_READ;
    }
    if (l32Ret == 0 && *pl32Cap < s64Size) {
        // The old contents are not needed, so the buffer is freed before the larger one is
        // requested. The capacity drops to 0 in between, so that after a failed request a null
        // buffer does not go with an old size.
        if (*ppu8Buf) OAFreeBuff(*ppu8Buf);
        *pl32Cap = 0;
        *ppu8Buf = static_cast<uint8_t*>(OAMallocBuff(ptPool, static_cast<int32_t>(std::max<int64_t>(s64Size, 4))));
        if (!*ppu8Buf) {
            AS_ERR(as, "From MemPool[0x%p] OAMallocBuff size[%d] fail\n", static_cast<void*>(ptPool),
                   static_cast<int32_t>(s64Size));
            l32Ret = OA_E_POOL_BUFFER;
        } else {
            *pl32Cap = static_cast<int32_t>(std::max<int64_t>(s64Size, 4));
        }
    }
    // The file position is at the end after measuring and must return to the start. A file that
    // became shorter since then gives a short read and fails.
    if (l32Ret == 0 &&
        (fseeko(f, 0, SEEK_SET) != 0 || fread(*ppu8Buf, 1, s64Size, f) != static_cast<size_t>(s64Size))) {
        AS_ERR(as, "Read file[%s] error\n", ps8Path);
        l32Ret = OA_E_AG_READ;
    }
    fclose(f);
    *ps64Size = s64Size;
    return l32Ret;
}

// Parses the sections of a working file into the containers that are given (null skips).
struct Sinks {
    TOAList* ptNames;
    TOAVector* ptBg;
    TOAVector* ptHist;
    TOAList* ptGroups;
    TOAVector* ptShow;
    TOAList* ptPrev;
    TOAList* ptNext;
};

// In a filter-groups file a name that cannot be kept and a group record that cannot be read
// have codes of their own.
int32_t ParseSections(In* c, const Sinks& s, TOAMemPool* ptPool, bool bFilterGroups) {
    const TLogAs& as = bFilterGroups ? kFilterGroupsLog : kAllGroupsLog;
    // A section starts with 8 bytes, its kind and its length. Up to 4 bytes left at the end are
    // ignored, while 5 to 7 fail when the length is read.
    while (c->s64End - c->s64Pos > 4) {
        int32_t k = 0, l32Len = 0;
        if (!c->I32(&k) || !c->I32(&l32Len)) return OA_E_AG_READ;
        // The two file types differ in their sections: the shown frames (5) belong to
        // filter-groups files, the crossing lists (6 and 8) to all-groups files. A kind of the
        // other type is an error, not skipped.
        const bool bKnown = bFilterGroups ? (k >= 0 && k <= 3) || k == 5 : (k >= 0 && k <= 3) || k == 6 || k == 8;
        if (!bKnown) return OA_E_AG_READ;
        // The smallest valid section is 4 bytes, holding just its count.
        if (l32Len < 4 || !c->Has(l32Len)) {
            AS_ERR(as, "%s Error!\n", SectionName(k));
            return OA_E_AG_READ;
        }
        // Each section gets a cursor that ends where the section ends, so a wrong count inside
        // cannot read into the next one. The outer cursor moves on by the stated length whether or
        // not the section is parsed.
        In tSec{};
        tSec.pu8 = c->pu8;
        tSec.s64Pos = c->s64Pos;
        tSec.s64End = c->s64Pos + l32Len;
        c->s64Pos += l32Len;
        int32_t r = 0;
        switch (k) {
            case 0: r = s.ptNames ? GetNames(&tSec, s.ptNames) : 0; break;
            case 1: r = s.ptBg ? GetVector(&tSec, s.ptBg, kBgRec) : 0; break;
            case 2: r = s.ptHist ? GetVector(&tSec, s.ptHist, 4) : 0; break;
            case 3: r = s.ptGroups ? GetGroups(&tSec, s.ptGroups, ptPool) : 0; break;
            case 5: r = s.ptShow ? GetVector(&tSec, s.ptShow, 4) : 0; break;
            case 6: r = s.ptPrev ? GetCross(&tSec, s.ptPrev, ptPool) : 0; break;
            default: r = s.ptNext ? GetCross(&tSec, s.ptNext, ptPool) : 0; break;
        }
        if (r != 0) {
            AS_ERR(as, "%s Error!\n", SectionName(k));
            if (bFilterGroups && k == 0 && r == OA_E_LIST_PUSH) return OA_E_LIST_PUSH_COPY;
            // Every failure in the group section becomes the general read code, which
            // OAReadFilterGroupFile then turns into OA_E_FG_READ.
            if (bFilterGroups && k == 3) return OA_E_AG_READ;
            return r;
        }
    }
    return 0;
}

bool SegDir(const TOAPass* p, std::string* ps) {
    char as8[256];
    if (!OASegDir(p, as8, sizeof as8)) return false;
    *ps = as8;
    return true;
}

}  // namespace

int32_t OAEmptyGroups(TOAList* ptGroupList) {
    // 1 is the success value its callers compare with, so a missing list counts as already empty.
    if (!ptGroupList) return 1;
    return OADestroyGroups(ptGroupList);
}

// The lists and vectors are checked before any byte is collected. The header is 56 bytes: six
// words, two times, two frame counts and 8 flag bytes, in the order OAReadAllGroupFile expects.
// ps8FinalPath may be null and is filled after a successful move.
int32_t OAWriteAllGroupFile(TOAPass* p, char* ps8FinalPath, int32_t l32PathLen) {
    TOAFilterData* d = p->ptData;
    for (TOAList* l : {d->ptDatFileList, d->ptAllGroupsList, d->ptCurCrossList, d->ptNextCrossList})
        if (OAListGetLength(l) < 0) return OA_E_LIST_LENGTH;
    if (OAVectorGetActualSize(d->ptFilterBgInfoVector) < 0) return OA_E_LIST_LENGTH;
    if (!d->pu32FilterBgActHistVector || OAVectorGetActualSize(d->pu32FilterBgActHistVector) < 0) return OA_E_VECTOR;
    const TOACurSegInfo& seg = d->tCurSegInfo;
    Out o;
    for (int32_t v :
         {seg.l32Version, seg.l32SrcWidth, seg.l32SrcHeight, seg.l32BgWidth, seg.l32BgHeight, seg.l32HeadWord})
        o.I32(v);
    o.I64(seg.s64FirstTime), o.I64(seg.s64LastTime), o.I32(seg.l32TotalFrames), o.I32(seg.l32FramesPerBin);
    o.Put(d->au8AttrFlags, 8);
    PutNames(&o, d->ptDatFileList);
    int32_t r = PutVector(&o, 1, d->ptFilterBgInfoVector, kBgRec);
    if (r == 0) r = PutVector(&o, 2, d->pu32FilterBgActHistVector, 4);
    // This has to come before the two crossing sections, because PutGroups passes start times on
    // into ptNextCrossList, which is stored below.
    if (r == 0) r = PutGroups(&o, d->ptAllGroupsList, d->ptCurCrossList, d->ptNextCrossList);
    if (r != 0) return r;
    PutCrossSection(&o, 6, d->ptCurCrossList);
    PutCrossSection(&o, 8, d->ptNextCrossList);
    std::string sDir;
    if (!SegDir(p, &sDir)) return OA_E_AG_OPEN;
    const std::string sTmp = sDir + "/sg" + std::to_string(p->l32SegIdx) + ".agtmp";
    // The time range is part of the name: segment 3 from 1000 to 2000 becomes
    // sg3_st1000_et2000.agvm.
    const std::string sFinal = sDir + "/sg" + std::to_string(p->l32SegIdx) + "_st" + std::to_string(seg.s64FirstTime) +
                               "_et" + std::to_string(seg.s64LastTime) + ".agvm";
    r = Commit(o, sTmp, sFinal, OA_E_AG_OPEN, OA_E_AG_RENAME);
    if (r == 0 && ps8FinalPath) snprintf(ps8FinalPath, l32PathLen, "%s", sFinal.c_str());
    return r;
}

// Replaces the contents of the containers in d, which must already exist. When a section fails,
// the groups and crossing lists are emptied again, while names and vectors keep what was read up
// to then.
int32_t OAReadAllGroupFile(TOAFilterData* d, const char* ps8Path) {
    if (OAListClear(d->ptDatFileList) != 1 || OAEmptyGroups(d->ptAllGroupsList) != 1) return OA_E_CLEAR;
    // Setting the count to 0 empties the vector but keeps its storage for the sections about to be
    // read.
    d->ptFilterBgInfoVector->l32ActualNum = 0;
    d->pu32FilterBgActHistVector->l32ActualNum = 0;
    DestroyCrossVehicles(d->ptCurCrossList);
    DestroyCrossVehicles(d->ptNextCrossList);
    int64_t s64Size = 0;
    int32_t r = ReadWhole(kAllGroupsLog, ps8Path, d->ptPool, &d->pu8ReadBuf, &d->l32ReadBufLen, &s64Size);
    if (r != 0) return r;
    In c{};
    c.pu8 = d->pu8ReadBuf;
    c.s64End = s64Size;
    TOACurSegInfo& seg = d->tCurSegInfo;
    int32_t al32[6];
    if (!c.Bytes(al32, sizeof al32) || !c.I64(&seg.s64FirstTime) || !c.I64(&seg.s64LastTime) ||
        !c.I32(&seg.l32TotalFrames) || !c.I32(&seg.l32FramesPerBin) || !c.Bytes(d->au8AttrFlags, 8))
        return OA_E_AG_READ;
    TOAFileOpera tOpera{};
    // The table itself is not used here; the call serves to reject a version that has no reader
    // table before the sections are parsed.
    if (OAInitFileOperaPtr(al32[0], &tOpera) != 0) return OA_E_AG_READ;
    seg.l32Version = seg.l32ReaderTable = al32[0];
    seg.l32SrcWidth = al32[1], seg.l32SrcHeight = al32[2], seg.l32BgWidth = al32[3], seg.l32BgHeight = al32[4];
    seg.l32HeadWord = al32[5];
    r = ParseSections(&c,
                      {d->ptDatFileList, d->ptFilterBgInfoVector, d->pu32FilterBgActHistVector, d->ptAllGroupsList,
                       nullptr, d->ptCurCrossList, d->ptNextCrossList},
                      d->ptPool, false);
    if (r != 0) {
        OAEmptyGroups(d->ptAllGroupsList);
        DestroyCrossVehicles(d->ptCurCrossList);
        DestroyCrossVehicles(d->ptNextCrossList);
    }
    return r;
}

// Sets the brightness of each background to the mean of its first width * height stored bytes. A
// background that cannot be opened or read is passed over and keeps its previous value.
void CalBgAvgBrightness(TOAFilterData* d) {
    const int32_t n = OAVectorGetActualSize(d->ptFilterBgInfoVector);
    if (n < 0) {
        OA_ERR("Get Size of ptFilter->ptFilterBgInfoVector[0x%p] error\n", static_cast<void*>(d->ptFilterBgInfoVector));
        return;
    }
    TOAFileOpera tOpera{};
    if (OAInitFileOperaPtr(d->tCurSegInfo.l32Version, &tOpera) != 0) return;
    const int64_t s64Pixels = int64_t{d->tCurSegInfo.l32BgWidth} * d->tCurSegInfo.l32BgHeight;
    for (int32_t i = 0; i < n; ++i) {
        auto* b = static_cast<TOABgInfo*>(OAVectorAt(d->ptFilterBgInfoVector, i));
        FILE* f = nullptr;
        // A successful call leaves an open file in f that this loop has to close, which is why
        // each later exit from the iteration calls fclose.
        const int32_t r = b ? tOpera.pfGetDatFile(d->ptDatFileList, b->l32FileNo, b->l32SplitId, &f) : -1;
        if (r != 0) {
            OA_ERR("GetDatFile error[0x%x]!\n", r);
            continue;
        }
        if (s64Pixels < 1 || s64Pixels > INT32_MAX) {
            OA_ERR("ptFilter->tCurSegInfo.l32BgWidth[%d] * ptFilter->tCurSegInfo.l32BgHeight[%d] < 0",
                   d->tCurSegInfo.l32BgWidth, d->tCurSegInfo.l32BgHeight);
            fclose(f);
            continue;
        }
        // This is the same buffer that OAReadAllGroupFile reads into, so its contents are
        // overwritten here. It grows when a picture needs more than it holds; after a failed
        // request the next background tries again.
        if (d->l32ReadBufLen < s64Pixels) {
            if (d->pu8ReadBuf) OAFreeBuff(d->pu8ReadBuf);
            d->l32ReadBufLen = 0;
            d->pu8ReadBuf = static_cast<uint8_t*>(OAMallocBuff(d->ptPool, static_cast<int32_t>(s64Pixels)));
            if (!d->pu8ReadBuf) {
                OA_ERR("From MemPool[0x%p] OAMallocBuff size[%d] error\n", static_cast<void*>(d->ptPool),
                       static_cast<int32_t>(s64Pixels));
                fclose(f);
                continue;
            }
            d->l32ReadBufLen = static_cast<int32_t>(s64Pixels);
        }
        const bool bRead = fseeko(f, b->s64Offset, SEEK_SET) == 0 &&
                           fread(d->pu8ReadBuf, 1, s64Pixels, f) == static_cast<size_t>(s64Pixels);
        fclose(f);
        if (!bRead) continue;
        // A 64-bit sum is needed, since large pictures would overflow 32 bits. The division drops
        // the fraction: bytes 10, 11, 11, 11 sum to 43 and give 10.
        uint64_t u64Sum = 0;
        for (int64_t k = 0; k < s64Pixels; ++k) u64Sum += d->pu8ReadBuf[k];
        b->l32Brightness = static_cast<int32_t>(u64Sum / static_cast<uint64_t>(s64Pixels));
    }
}

// The header here is just the six words, without the times and flags of the all-groups file.
int32_t OAWriteFilterGroupFile(TOAPass* p) {
    TOAFilterData* d = p->ptData;
    for (TOAVector* v : {d->ptFilterBgInfoVector, d->pu32FilterBgActHistVector, p->pl32BMShowFrameList})
        if (!v || OAVectorGetActualSize(v) < 0) {
            if (!v) OA_ERR("pvVector = NULL\n");
            return OA_E_VECTOR;
        }
    if (OAListGetLength(p->pt3DFilterGroupsList) < 0) return OA_E_LIST_LENGTH;
    const TOACurSegInfo& seg = d->tCurSegInfo;
    Out o;
    for (int32_t v :
         {seg.l32Version, seg.l32SrcWidth, seg.l32SrcHeight, seg.l32BgWidth, seg.l32BgHeight, seg.l32HeadWord})
        o.I32(v);
    PutNames(&o, d->ptDatFileList);
    int32_t r = PutVector(&o, 5, p->pl32BMShowFrameList, 4);
    if (r == 0) r = PutVector(&o, 1, d->ptFilterBgInfoVector, kBgRec);
    if (r == 0) r = PutVector(&o, 2, d->pu32FilterBgActHistVector, 4);
    // No crossing lists are passed, so the objects are stored with the values they hold now.
    if (r == 0) r = PutGroups(&o, p->pt3DFilterGroupsList, nullptr, nullptr);
    if (r != 0) return r;
    std::string sDir;
    if (!SegDir(p, &sDir)) return OA_E_FG_OPEN;
    const std::string sTmp = sDir + "/sg" + std::to_string(p->l32SegIdx) + ".fgtmp";
    // The two play limits are stored nowhere but in the name, for example sg2_ff5_tf40.fgvm, and
    // OAReadFilterGroupFile takes them from there. Changing this pattern means changing that
    // parsing too.
    const std::string sFinal = sDir + "/sg" + std::to_string(p->l32SegIdx) + "_ff" +
                               std::to_string(p->l32PlayFloorNum) + "_tf" + std::to_string(p->l32PlayCeilNum) + ".fgvm";
    return Commit(o, sTmp, sFinal, OA_E_FG_OPEN, OA_E_FG_RENAME);
}

// The containers in t may be null; their sections are then skipped. The play limits are set from
// the name before the file is opened, so they change even if reading fails.
int32_t OAReadFilterGroupFile(TOAFilterGroups* t, TOAMemPool* ptPool, const char* ps8Path) {
    if (t->ptDatFileList && OAListClear(t->ptDatFileList) != 1) return OA_E_CLEAR;
    if (OAEmptyGroups(t->ptGroupList) != 1) return OA_E_CLEAR;
    for (TOAVector* v : {t->ptBgInfoVector, t->pu32ActHistVector, t->pl32ShowFrameList})
        if (v) v->l32ActualNum = 0;
    std::string sName(ps8Path);
    // Searching from the right keeps directory names that contain the same letters out of the way.
    // For sg2_ff5_tf40.fgvm, atoi reads 40 and stops at the dot; the name is then cut to sg2_ff5,
    // where the second search finds 5.
    const size_t tf = sName.rfind("_tf");
    if (tf == std::string::npos) return OA_E_FG_READ;
    t->l32PlayTopNum = atoi(sName.c_str() + tf + 3);
    sName.resize(tf);
    const size_t ff = sName.rfind("_ff");
    if (ff == std::string::npos) return OA_E_FG_READ;
    t->l32PlayFloorNum = atoi(sName.c_str() + ff + 3);
    uint8_t* pu8Own = nullptr;
    int32_t l32OwnCap = 0;
    // The caller's buffer is used when both its pointer and its size are supplied, and it stays
    // with the caller, possibly enlarged. Otherwise a temporary one is taken from the pool and
    // freed at the end.
    const bool bKept = t->ppu8ReadBuf && t->pl32ReadBufSize;
    uint8_t** ppu8 = bKept ? t->ppu8ReadBuf : &pu8Own;
    int32_t* pl32Cap = bKept ? t->pl32ReadBufSize : &l32OwnCap;
    int64_t s64Size = 0;
    int32_t r = ReadWhole(kFilterGroupsLog, ps8Path, ptPool, ppu8, pl32Cap, &s64Size);
    // Fetched after ReadWhole, which may have replaced the buffer.
    uint8_t* pu8 = *ppu8;
    // The shared helpers report read errors with the all-groups code; here and after parsing it is
    // exchanged for this file type's own. Other codes, such as a failed pool request, pass through
    // unchanged.
    if (r == OA_E_AG_READ) r = OA_E_FG_READ;
    In c{};
    c.pu8 = pu8;
    c.s64End = s64Size;
    int32_t al32[6];
    // A file shorter than its header holds no segment.
    if (r == 0 && !c.Bytes(al32, sizeof al32)) r = OA_E_FG_READ;
    if (r == 0) {
        TOAFileOpera tOpera{};
        OAInitFileOperaPtr(al32[0], &tOpera);
        t->tSeg.l32Version = t->tSeg.l32ReaderTable = al32[0];
        t->tSeg.l32SrcWidth = al32[1], t->tSeg.l32SrcHeight = al32[2];
        t->tSeg.l32BgWidth = al32[3], t->tSeg.l32BgHeight = al32[4], t->tSeg.l32HeadWord = al32[5];
        r = ParseSections(&c,
                          {t->ptDatFileList, t->ptBgInfoVector, t->pu32ActHistVector, t->ptGroupList,
                           t->pl32ShowFrameList, nullptr, nullptr},
                          ptPool, true);
        if (r == OA_E_AG_READ) r = OA_E_FG_READ;
        if (r != 0) OAEmptyGroups(t->ptGroupList);
    }
    if (pu8Own) OAFreeBuff(pu8Own);
    return r;
}

}  // namespace condenser
