// Readers of version-300 extraction data: the index file (groups of objects with their
// instances, stored backgrounds, activity histogram, identifiers continuing from the
// previous file) and the object list with each object's attributes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "oa_records.h"
#include "scriptlog/scriptlog.h"
// An index file is loaded whole into the filter's reusable buffer, its header gives the picture
// sizes, the matching XML list is loaded, and then the typed records are walked, joining each
// object's instances to its XML attributes by identifier. That order is required: the header sizes
// scale the XML rectangles, and the lookup needs the XML records sorted and free of gaps. Groups
// and crossing identifiers collect in temporary lists that CombineGroups merges into the filter.
// GetNextCrossObj makes a narrower pass for crossing objects only, reusing the same buffer and
// segment info. Parts of a split recording share one frame axis through l32FrameOffset, so they
// must be read in sequence, after OAFilterDataInit.
#define OA_LOG_MODULE "oa_read_v300_file"
#include "oa_log.h"

namespace condenser {
namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose is not reached when fopen
// failed.
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

using Cursor = TOACursor;

// The last "_std" in the path decides, so an earlier one, say in a directory name, does not count.
// "a_std1/cam_std2.idx" gives 2. A path without the marker gives 0, which callers take to mean an
// unsplit recording, and a marker with no digits after it gives 0 too.
int32_t SplitPartOf(const char* ps8Path) {
    const char* p = nullptr;
    for (const char* q = strstr(ps8Path, "_std"); q; q = strstr(q + 1, "_std")) p = q;
    return p ? atoi(p + 4) : 0;
}

// Keeps two cases apart: a missing element yields 0 with *pbPresent false, while an element that
// is there but has no text yields OA_NOT_RECORDED with *pbPresent true.
int32_t ElementInt(void* pvEl, bool* pbPresent) {
    *pbPresent = pvEl != nullptr;
    if (!pvEl) return 0;
    const char* t = XMLGetElementText(pvEl);
    return t ? static_cast<int32_t>(strtol(t, nullptr, 10)) : OA_NOT_RECORDED;
}

// A missing element and an element without text both end in s64Missing, so a caller that must tell
// them apart has to test the pointer itself, as ReadBestPic does for the best time.
int64_t TextI64(void* pvEl, int64_t s64Missing) {
    const char* t = pvEl ? XMLGetElementText(pvEl) : nullptr;
    return t ? strtoll(t, nullptr, 10) : s64Missing;
}

int64_t AttrI64(void* pvEl, const char* ps8Name, int64_t s64Missing) {
    const char* t = XMLGetElementAttributes8(pvEl, ps8Name);
    return t ? strtoll(t, nullptr, 10) : s64Missing;
}

// The default goes in as the initial value and is also returned when the getter reports failure,
// so the result does not depend on what the getter leaves in v.
int32_t AttrI32(void* pvEl, const char* ps8Name, int32_t l32Missing) {
    l32 v = l32Missing;
    return XMLGetElementAttributel32(pvEl, ps8Name, &v) ? v : l32Missing;
}

// Builds the vehicle list of one object. The list is created before the "veh" element is tested,
// so on success the pointer is set even when there are no vehicles. On an error the partly filled
// list stays attached to ptInfo and is released together with the record.
int32_t ReadVehicles(void* pvVeh, TOAXmlInfo* ptInfo, TOAMemPool* ptPool) {
    ptInfo->ptVehInfoList = OAListCreate(ptPool);
    if (!ptInfo->ptVehInfoList) {
        OA_ERR("Creat ptXmlInfo->ptVehInfo error\n");
        return OA_E_CREATE_LIST;
    }
    if (!pvVeh) return 0;
    for (void* s = XMLGetFirstChildElement(pvVeh, "subveh"); s; s = XMLGetNextSiblingElement(s)) {
        // The sibling walk does not filter by name, so elements of another name have to be skipped
        // here.
        if (strcmp(XMLGetEleName(s), "subveh") != 0) continue;
        TOAVehInfo tVeh{};
        tVeh.l32Color = AttrI32(s, "color", 0);
        tVeh.l32Depth = AttrI32(s, "depth", 0);
        tVeh.l32Size = AttrI32(s, "size", OA_NOT_RECORDED);
        tVeh.l32PlateNum = AttrI32(s, "lpnum", 0);
        // Plate details start as "none" and are read only when lpnum is above 0, so a vehicle
        // without a plate keeps these markers whatever its other attributes say.
        tVeh.l32PlateType = OA_NO_PLATE_TYPE;
        tVeh.l32PlateColor = OA_NOT_RECORDED;
        if (tVeh.l32PlateNum > 0) {
            tVeh.l32PlateType = AttrI32(s, "lptype", OA_NO_PLATE_TYPE);
            if (const char* n = XMLGetElementAttributes8(s, "lpname")) {
                // Copying one byte less than the array keeps the terminator that the zero
                // initialisation of tVeh put there; longer plate texts are cut.
                strncpy(tVeh.as8PlateText, n, sizeof tVeh.as8PlateText - 1);
            }
            tVeh.l32PlateColor = AttrI32(s, "lpcolor", OA_NOT_RECORDED);
        }
        if (OAListPushBackCopy(ptInfo->ptVehInfoList, &tVeh, sizeof tVeh) != 1) {
            OA_ERR("ptXmlInfo->ptVehInfo[0x%p] push_back error\n", static_cast<void*>(ptInfo->ptVehInfoList));
            return OA_E_LIST_PUSH;
        }
    }
    return 0;
}

// The "bestpic" children; each sets the best-picture flag in turn, so the last decides.
void ReadBestPic(void* bp, TOAXmlInfo* ptInfo, uint8_t* pu8Flags, const TOACurSegInfo* ptSeg) {
    void* e = XMLGetFirstChildElement(bp, "besttime");
    pu8Flags[6] = e != nullptr;
    // A missing "besttime" gives 0 and one without text gives OA_NO_TIME.
    ptInfo->s64BestTime = e ? TextI64(e, OA_NO_TIME) : 0;
    e = XMLGetFirstChildElement(bp, "offset");
    pu8Flags[6] = e != nullptr;
    ptInfo->s64PicOffset = e ? TextI64(e, 0) : 0;
    e = XMLGetFirstChildElement(bp, "orgrect");
    pu8Flags[6] = e != nullptr;
    // Scaling needs the source size from the index header, so ptSeg has to be filled before the
    // object list is read. Without a usable size the rectangle stays zero, and a zero width or
    // height later keeps any instance from being chosen as the best one.
    if (e && ptSeg->l32SrcWidth > 0 && ptSeg->l32SrcHeight > 0) {
        // Source rectangles are given in source pixels; the records use processing pixels.
        const int64_t sw = ptSeg->l32SrcWidth, sh = ptSeg->l32SrcHeight;
        // The product is formed in 64 bits so that large coordinates do not overflow, and the
        // division truncates. With a source width of 1920 and a processing width of 480, a left
        // edge of 962 becomes 962 * 480 / 1920 = 240.
        ptInfo->tSrcRect.l32Left = static_cast<int32_t>(AttrI32(e, "l", 0) * int64_t{ptSeg->l32BgWidth} / sw);
        ptInfo->tSrcRect.l32Top = static_cast<int32_t>(AttrI32(e, "t", 0) * int64_t{ptSeg->l32BgHeight} / sh);
        ptInfo->tSrcRect.l32Width = static_cast<int32_t>(AttrI32(e, "w", 0) * int64_t{ptSeg->l32BgWidth} / sw);
        ptInfo->tSrcRect.l32Height = static_cast<int32_t>(AttrI32(e, "h", 0) * int64_t{ptSeg->l32BgHeight} / sh);
    }
    e = XMLGetFirstChildElement(bp, "partrect");
    pu8Flags[6] = e != nullptr;
    if (e) {
        // Unlike the source rectangle, this one is taken over unscaled, along with the picture
        // size given on the same element.
        ptInfo->tPartRect = {AttrI32(e, "l", 0), AttrI32(e, "t", 0), AttrI32(e, "w", 0), AttrI32(e, "h", 0)};
        ptInfo->l32PicWidth = AttrI32(e, "picwidth", 0);
        ptInfo->l32PicHeight = AttrI32(e, "picheight", 0);
    }
}

// Fills one object-list record from an "obj" element.
int32_t ReadObjElement(void* pvObj, TOAXmlInfo* ptInfo, uint8_t* pu8Flags, const TOACurSegInfo* ptSeg,
                       TOAMemPool* ptPool) {
    // The presence flags belong to the file, not to the object: each call overwrites them, so
    // after a file they describe the last object read. Flag 6 is written only through ReadBestPic,
    // so an object without "bestpic" leaves it as it was.
    bool b = false;
    ptInfo->l32Area = ElementInt(XMLGetFirstChildElement(pvObj, "area"), &b);
    pu8Flags[0] = b;
    ptInfo->l32SizeClass = ElementInt(XMLGetFirstChildElement(pvObj, "size"), &b);
    // Size class 2 is folded into class 1, so later code does not see a 2 from this reader.
    // ReadCrossElement applies the same mapping, and the two have to stay in step for crossing
    // objects to compare equal.
    if (ptInfo->l32SizeClass == 2) ptInfo->l32SizeClass = 1;
    pu8Flags[1] = b;
    ptInfo->l32Direction = ElementInt(XMLGetFirstChildElement(pvObj, "dir"), &b);
    pu8Flags[2] = b;
    if (void* c = XMLGetFirstChildElement(pvObj, "color")) {
        ptInfo->l32Color = AttrI32(c, "c1", OA_NOT_RECORDED);
        ptInfo->l32ColorWeight = AttrI32(c, "w1", 0);
        pu8Flags[3] = 1;
    } else {
        pu8Flags[3] = 0;
    }
    ptInfo->l32Type = ElementInt(XMLGetFirstChildElement(pvObj, "type"), &b);
    pu8Flags[4] = b;
    void* pvState = XMLGetFirstChildElement(pvObj, "state");
    const char* ps8State = pvState ? XMLGetElementText(pvState) : nullptr;
    // An object without a state, or with an empty state element, counts as state 1. The zeroed
    // records that fill identifier gaps do not pass through here and keep state 0.
    ptInfo->l32State = ps8State ? static_cast<int32_t>(strtol(ps8State, nullptr, 10)) : 1;
    // Only type 2 exactly gets a vehicle list here; for other types the pointer stays null from
    // the caller's memset.
    if (ptInfo->l32Type == 2) {
        const int32_t l32Ret = ReadVehicles(XMLGetFirstChildElement(pvObj, "veh"), ptInfo, ptPool);
        if (l32Ret != 0) return l32Ret;
    }
    if (void* bp = XMLGetFirstChildElement(pvObj, "bestpic")) ReadBestPic(bp, ptInfo, pu8Flags, ptSeg);
    if (void* tm = XMLGetFirstChildElement(pvObj, "time")) {
        ptInfo->s64StartTime = AttrI64(tm, "start", OA_NO_TIME);
        ptInfo->s64EndTime = AttrI64(tm, "end", OA_NO_TIME);
        pu8Flags[7] = 1;
    } else {
        pu8Flags[7] = 0;
    }
    return 0;
}

// Sorts the records by identifier and fills gaps with zeroed records so that the record of
// identifier i lies at position i - first identifier.
}  // namespace

// With identifiers 3, 5 and 6 the list becomes 3, filler, 5, 6, so identifier 5 is found at
// position 5 - 3 = 2. Fillers carry identifier 0, but the first and last elements are real
// records, so the range can still be read from the two ends. One record is allocated for each
// missing identifier, so memory follows the identifier range rather than the object count.
int32_t OAXmlMakeContiguous(TOAList* ptList, const char* ps8XmlPath) {
    if (OAListSortByKey(ptList, offsetof(TOAXmlInfo, l32ObjId)) != 1) {
        OA_ERR("Get list length of ptTmpXmlInfoList[%s] error\n", ps8XmlPath);
        return OA_E_LIST_LENGTH_NULL;
    }
    for (TOAXmlInfo* p = OAListFirst<TOAXmlInfo>(ptList); p;) {
        TOAXmlInfo* ptNext = OAListNext(p);
        if (!ptNext) break;
        // The subtraction is done in 64 bits because the distance between a negative and a large
        // positive identifier may not fit in 32.
        const int64_t s64Gap = int64_t{ptNext->l32ObjId} - p->l32ObjId;
        // After sorting, equal identifiers are neighbours, so a gap of 0 finds every duplicate.
        // Two records cannot share one position, so the whole file is refused.
        if (s64Gap == 0) {
            OA_ERR("Xml file[%s] have repeated obj[%d]\n", ps8XmlPath, p->l32ObjId);
            return OA_E_XML_REPEATED;
        }
        // Insertion point for all fillers of this gap. It is always preceded by p or by a filler,
        // so its ptPrev can be followed without a null test.
        TOAMemNode* ptAt = OANodeOf(ptNext);
        for (int64_t g = 1; g < s64Gap; ++g) {
            auto* ptFill = static_cast<TOAXmlInfo*>(OAListPushBack(ptList, sizeof(TOAXmlInfo)));
            if (!ptFill) {
                OA_ERR("ptXmlInfoList[%s] insert node error\n", ps8XmlPath);
                return OA_E_LIST_INSERT;
            }
            // The new element has to be zeroed: a lookup of a missing identifier returns this
            // record, and its null vehicle list pointer is what the later cleanup sees.
            memset(ptFill, 0, sizeof *ptFill);
            // Move the new tail element in front of the next real record.
            TOAMemNode* ptNode = OANodeOf(ptFill);
            OAListUnlink(ptList, ptNode);
            ptNode->ptNext = ptAt;
            ptNode->ptPrev = ptAt->ptPrev;
            ptAt->ptPrev->ptNext = ptNode;
            ptAt->ptPrev = ptNode;
            ptList->l32ListLen++;
        }
        // Continues from the next real record, stepping over the fillers just inserted. Their
        // identifier 0 would otherwise give meaningless gaps.
        p = ptNext;
    }
    return 0;
}

// Releases the nested vehicle lists first, since they are reachable only through the records, and
// then the list itself. A null list counts as success, which lets OAReadIdx300 call this after a
// failed creation.
int32_t OAXmlInfoListDestroy(TOAList* ptList) {
    if (!ptList) return 0;
    const int32_t al32Off[1] = {offsetof(TOAXmlInfo, ptVehInfoList)};
    if (OAListClear2D(ptList, al32Off, 1) != 1) {
        OA_ERR("OAListClear2D pvDestoryList[%p] error!\n", static_cast<void*>(ptList));
        return -1;
    }
    if (OAFreeBuff(ptList) != 1) {
        OA_ERR("OAFreeBuff pvDestoryList[%p] error!\n", static_cast<void*>(ptList));
        return -1;
    }
    return 0;
}

namespace {

// Reads one record of groups, each holding objects, each holding instances. ptXml must be
// non-empty and already contiguous, because its head and tail are dereferenced at once and objects
// are looked up by position. On an error the groups built so far stay in ptTmpGroups for the
// caller to destroy.
int32_t ReadObjects(TOAFilterData* ptFilter, Cursor* c, TOAList* ptTmpGroups, TOAList* ptXml, int32_t l32DirNo,
                    int32_t l32SplitId) {
    const int32_t l32FirstId = static_cast<TOAXmlInfo*>(ptXml->ptHead->pvData)->l32ObjId;
    const int32_t l32LastId = static_cast<TOAXmlInfo*>(ptXml->ptTail->pvData)->l32ObjId;
    int32_t l32Groups = 0;
    if (!c->I32(&l32Groups) || l32Groups < 0) return OA_E_IDX_RECORD;
    for (int32_t gi = 0; gi < l32Groups; ++gi) {
        int32_t l32Objs = 0;
        if (!c->I32(&l32Objs) || l32Objs < 0) return OA_E_IDX_RECORD;
        auto* ptGroup = static_cast<TOAGroup*>(OAListPushBack(ptTmpGroups, sizeof(TOAGroup)));
        if (!ptGroup) {
            OA_ERR("ptTmpAllGroupList[%p] push_back error\n", static_cast<void*>(ptTmpGroups));
            return OA_E_LIST_PUSH;
        }
        *ptGroup = TOAGroup{};
        // The group was reset just above, so if this creation fails its list pointer is null
        // rather than leftover memory when the caller destroys the groups.
        ptGroup->pt2DObjsList = OAListCreate(ptFilter->ptPool);
        if (!ptGroup->pt2DObjsList) {
            OA_ERR("Creat ptTmpFgGroup->pt2DObjsList error\n");
            return OA_E_CREATE_LIST;
        }
        for (int32_t oi = 0; oi < l32Objs; ++oi) {
            int32_t l32Id = 0, l32First = 0, l32Insts = 0;
            // An instance takes 36 bytes: one 8-byte time and seven 4-byte values. Checking the
            // whole block here is what allows the reads in the instance loop to go without tests
            // of their own. The multiplication is done in 64 bits so that a huge count cannot
            // wrap.
            if (!c->I32(&l32Id) || !c->I32(&l32First) || !c->I32(&l32Insts) || l32Insts < 0 ||
                !c->Has(int64_t{l32Insts} * 36))
                return OA_E_IDX_RECORD;
            auto* ptObj = static_cast<TOAObj*>(OAListPushBack(ptGroup->pt2DObjsList, sizeof(TOAObj)));
            if (!ptObj) {
                OA_ERR("ptTmpFgGroup->pt2DObjsList[%p] push_back error\n", static_cast<void*>(ptGroup->pt2DObjsList));
                return OA_E_LIST_PUSH;
            }
            // Objects outside the identifier range of the XML list keep these zeros as attributes
            // and a null vehicle list.
            memset(ptObj, 0, sizeof *ptObj);
            ptObj->l32ObjId = l32Id;
            ptObj->l32DirNo = l32DirNo;
            // The start frame in a split part counts from the beginning of that part.
            // l32FrameOffset still holds the total of the earlier parts here, because OAReadIdx300
            // updates it only after the records are read. With an offset of 300, a start of 12
            // becomes 312.
            ptObj->l32ObjStart = l32SplitId != 0 ? l32First + ptFilter->l32FrameOffset : l32First;
            ptObj->l32BestInstIdx = -1;
            // The range test makes the index non-negative and no larger than last minus first. An
            // identifier inside the range but absent from the XML file finds a zeroed filler, so
            // the object gets zero attributes without an error.
            if (l32Id >= l32FirstId && l32Id <= l32LastId) {
                auto* x = static_cast<TOAXmlInfo*>(OAListAt(ptXml, l32Id - l32FirstId));
                if (!x) {
                    OA_ERR("Get node[%d] of ptXmlInfoList[%p] error\n", l32Id - l32FirstId, static_cast<void*>(ptXml));
                    return OA_E_LIST_AT;
                }
                ptObj->l32SizeClass = x->l32SizeClass;
                ptObj->l32Area = x->l32Area;
                ptObj->l32Direction = x->l32Direction;
                ptObj->l32Color = x->l32Color;
                ptObj->l32ColorWeight = x->l32ColorWeight;
                ptObj->l32Type = x->l32Type;
                ptObj->l32State = x->l32State;
                ptObj->tSrcRect = x->tSrcRect;
                ptObj->tPartRect = x->tPartRect;
                ptObj->s64BestTime = x->s64BestTime;
                ptObj->s64StartTime = x->s64StartTime;
                ptObj->s64EndTime = x->s64EndTime;
                ptObj->s64PicOffset = x->s64PicOffset;
                ptObj->l32PicWidth = x->l32PicWidth;
                ptObj->l32PicHeight = x->l32PicHeight;
                // This tests a bit, whereas ReadObjElement builds the vehicle list for type 2
                // exactly. Type 3 therefore also gets a list here, but an empty one.
                if (x->l32Type & 2) {
                    ptObj->ptVehInfoList = OAListCreate(ptFilter->ptPool);
                    if (!ptObj->ptVehInfoList) {
                        OA_ERR("Creat ptObj->ptVehInfoList error\n");
                        return OA_E_CREATE_LIST;
                    }
                    for (TOAVehInfo* v = OAListFirst<TOAVehInfo>(x->ptVehInfoList); x->ptVehInfoList && v;
                         v = OAListNext(v))
                        if (OAListPushBackCopy(ptObj->ptVehInfoList, v, sizeof *v) != 1) {
                            OA_ERR("ptObj->ptVehInfoList[%p] push_back error\n",
                                   static_cast<void*>(ptObj->ptVehInfoList));
                            return OA_E_LIST_PUSH_COPY;
                        }
                }
            }
            ptObj->ptObjInstList = OAListCreate(ptFilter->ptPool);
            if (!ptObj->ptObjInstList) {
                OA_ERR("Creat ptObj->ptObjInstList error\n");
                return OA_E_CREATE_LIST;
            }
            for (int32_t k = 0; k < l32Insts; ++k) {
                TOAObjInst tInst{};
                tInst.l32SplitId = l32SplitId;
                c->I64(&tInst.s64Time);
                c->I32(&tInst.l32A);
                c->I32(&tInst.l32B);
                c->I32(&tInst.l32C);
                c->I32(&tInst.l32X);
                c->I32(&tInst.l32Y);
                c->I32(&tInst.l32Width);
                c->I32(&tInst.l32Height);
                if (OAListPushBackCopy(ptObj->ptObjInstList, &tInst, sizeof tInst) != 1) {
                    OA_ERR("ptObj->ptObjInstList[%p] push_back error\n", static_cast<void*>(ptObj->ptObjInstList));
                    return OA_E_LIST_PUSH;
                }
                // The best instance is the one whose time equals the best time from the XML file;
                // if several match, the last one wins. The rectangle test matters because the best
                // time is 0 for objects without XML data, and an instance at time 0 would
                // otherwise match.
                if (tInst.s64Time == ptObj->s64BestTime && ptObj->tSrcRect.l32Width != 0 &&
                    ptObj->tSrcRect.l32Height != 0)
                    ptObj->l32BestInstIdx = k;
            }
            // Without instances the list has no head or tail to read, and both times stay 0. The
            // values are those of the first and last stored instances, not a computed minimum and
            // maximum.
            if (l32Insts > 0) {
                ptObj->s64FirstInstTime = static_cast<TOAObjInst*>(ptObj->ptObjInstList->ptHead->pvData)->s64Time;
                ptObj->s64LastInstTime = static_cast<TOAObjInst*>(ptObj->ptObjInstList->ptTail->pvData)->s64Time;
            }
        }
    }
    return 0;
}

// Walks the records between the 24-byte header and the 20-byte trailer. Each has a 4-byte kind, a
// 4-byte payload length and the payload. The offset after the last record is returned through
// ps64Trailer, and the caller reads the frame total there. In a file too short for any record that
// offset is 24.
int32_t ReadRecords(TOAFilterData* ptFilter, const uint8_t* pu8File, int64_t s64Size, TOAList* ptTmpGroups,
                    TOAList* ptXml, TOAList* ptCross, int32_t l32DirNo, int32_t l32SplitId, int64_t* ps64Trailer) {
    int64_t s64Off = 24;
    if (s64Size - 20 >= 29) {
        // The last 20 bytes are not scanned for records. This margin also keeps the 8 bytes of
        // kind and length read below inside the buffer.
        while (s64Off + 4 < s64Size - 20) {
            int32_t l32Kind = 0, l32Len = 0;
            memcpy(&l32Kind, pu8File + s64Off, 4);
            memcpy(&l32Len, pu8File + s64Off + 4, 4);
            const char* ps8Msg = nullptr;
            switch (l32Kind) {
                case 1: ps8Msg = "OA_STRUCT_MO error!\n"; break;
                case 3: ps8Msg = "OA_STRUCT_BG Error!\n"; break;
                case 4: ps8Msg = "OA_STRUCT_AREAHIST Error!\n"; break;
                case 5: ps8Msg = "OA_STRUCT_CROSSID error!\n"; break;
                default: OA_ERR("eDataType error!\n"); return OA_E_IDX_RECORD;
            }
            // The sum is 64-bit, so a large length cannot wrap past the test. The limit is the
            // file size, not the start of the trailer; a record reaching into the last 20 bytes
            // passes here and is refused by the caller's trailer check.
            if (l32Len < 0 || s64Off + 8 + l32Len > s64Size) {
                OA_ERR("%s", ps8Msg);
                return OA_E_IDX_RECORD;
            }
            // The cursor ends at this record's payload, so a count that is too large is refused
            // instead of running into the next record.
            Cursor c{pu8File, s64Off + 8 + l32Len, s64Off + 8};
            int32_t l32Ret = 0;
            if (l32Kind == 1) {
                l32Ret = ReadObjects(ptFilter, &c, ptTmpGroups, ptXml, l32DirNo, l32SplitId);
            } else if (l32Kind == 3) {
                int32_t n = 0;
                // A background entry is 20 bytes: an 8-byte offset and three 4-byte numbers.
                if (!c.I32(&n) || n < 0 || !c.Has(int64_t{n} * 20)) {
                    l32Ret = OA_E_IDX_RECORD;
                } else {
                    TOAVector* v = ptFilter->ptFilterBgInfoVector;
                    // Space is reserved only while the vector is empty. Entries of later files are
                    // appended behind those already there, so the vector holds the backgrounds of
                    // all files read into this filter.
                    if (OAVectorGetActualSize(v) == 0 && n > 0 && OAVectorReserve(v, n) != 1) {
                        OA_ERR("ptFilter->ptFilterBgInfoVector[0x%p] reserve size[%d] error\n", static_cast<void*>(v),
                               n);
                        return OA_E_VECTOR_RESERVE;
                    }
                    for (int32_t i = 0; i < n; ++i) {
                        TOABgInfo b{};
                        c.I64(&b.s64Offset);
                        c.I32(&b.l32FirstFrame);
                        c.I32(&b.l32LastFrame);
                        c.I32(&b.l32FileNo);
                        // Puts the frame range of a split part on the common axis, with the same
                        // offset as the object starts. With 300 earlier frames, the range 0 to 49
                        // becomes 300 to 349.
                        if (l32SplitId != 0) {
                            b.l32FirstFrame += ptFilter->l32FrameOffset;
                            b.l32LastFrame += ptFilter->l32FrameOffset;
                        }
                        b.l32SplitId = l32SplitId;
                        if (OAVectorPushBack(v, &b) != 1) {
                            OA_ERR("ptFilter->ptFilterBgInfoVector[%p] push_back error\n", static_cast<void*>(v));
                            return OA_E_VECTOR_PUSH;
                        }
                    }
                }
            } else if (l32Kind == 4) {
                int32_t n = 0, l32PerBin = 0;
                if (!c.I32(&n) || !c.I32(&l32PerBin) || n < 0 || !c.Has(int64_t{n} * 4)) {
                    l32Ret = OA_E_IDX_RECORD;
                } else {
                    // One value is kept for the whole filter, so each histogram record replaces
                    // the previous one, while the bins themselves are appended.
                    ptFilter->tCurSegInfo.l32FramesPerBin = l32PerBin;
                    TOAVector* v = ptFilter->pu32FilterBgActHistVector;
                    if (OAVectorGetActualSize(v) == 0 && n > 0 && OAVectorReserve(v, n) != 1) {
                        OA_ERR("ptFilter->ptFilterBgInfoVector[0x%p] reserve size[%d] error\n", static_cast<void*>(v),
                               n);
                        return OA_E_VECTOR_RESERVE;
                    }
                    for (int32_t i = 0; i < n; ++i) {
                        int32_t l32Val = 0;
                        c.I32(&l32Val);
                        if (OAVectorPushBack(v, &l32Val) != 1) {
                            OA_ERR("ptFilter->pu32FilterBgActHistVector[%p] push_back error\n", static_cast<void*>(v));
                            return OA_E_VECTOR_PUSH;
                        }
                    }
                }
            } else {
                // Identifiers of objects that continue from the previous file. They are only
                // collected here; CombineGroups uses them once the groups of this file are
                // complete.
                int32_t n = 0;
                if (!c.I32(&n) || n < 0 || !c.Has(int64_t{n} * 4)) {
                    l32Ret = OA_E_IDX_RECORD;
                } else {
                    for (int32_t i = 0; i < n; ++i) {
                        int32_t l32Id = 0;
                        c.I32(&l32Id);
                        if (OAListPushBackCopy(ptCross, &l32Id, 4) != 1) {
                            OA_ERR("pl32CrossIDList[%p] push_back error\n", static_cast<void*>(ptCross));
                            return OA_E_LIST_PUSH;
                        }
                    }
                }
            }
            // Only malformed records get the message for their kind; allocation and list failures
            // were already logged where they happened.
            if (l32Ret == OA_E_IDX_RECORD) OA_ERR("%s", ps8Msg);
            if (l32Ret != 0) return l32Ret;
            // Advances by the stored length, not by what was consumed, so extra bytes at the end
            // of a payload are skipped.
            s64Off += 8 + int64_t{l32Len};
        }
    }
    *ps64Trailer = s64Off;
    return 0;
}

}  // namespace

// Fills ptXmlInfoList with one record for each "obj" element and then makes it contiguous.
// *pl32ObjNum is the count the file declares, not the number of elements found. A declared count
// of 0 is a success with an empty list, which the caller treats as a file without objects.
int32_t ReadXml300(TOAFilterData* ptFilter, const char* ps8XmlPath, TOAList* ptXmlInfoList, int32_t* pl32ObjNum,
                   uint8_t* pu8AttrFlags, TOACurSegInfo* ptSegInfo) {
    *pl32ObjNum = 0;
    if (!ps8XmlPath || !ps8XmlPath[0]) {
        OA_ERR("Xml file[%s] is Wrong\n", ps8XmlPath ? ps8XmlPath : "");
        return OA_E_XML_PATH;
    }
    void* pvDoc = XMLParseOpenFromFile(ps8XmlPath);
    if (!pvDoc) {
        OA_ERR("Open xml file[%s] failed.\n", ps8XmlPath);
        return OA_E_XML_OPEN;
    }
    // Closes the document on every return path below. The deleter passes the address of its own
    // parameter because XMLParseClose takes a pointer to the handle.
    std::unique_ptr<void, void (*)(void*)> tDoc(pvDoc, [](void* p) { XMLParseClose(&p); });
    void* pvRoot = XMLGetRootElement(pvDoc, "clipdigest");
    if (!pvRoot) {
        OA_ERR("XMLGetRootElement failed.\n");
        return OA_E_XML_ROOT;
    }
    // Another version is only logged; reading goes on, and attributes that are missing take their
    // defaults.
    if (AttrI32(pvRoot, "version", 0) != 300) OA_WARN("xml文件不是最新版本！部分属性可能不能使用！\n");
    *pl32ObjNum = AttrI32(pvRoot, "objnum", 0);
    if (*pl32ObjNum == 0) return 0;
    void* pvObj = XMLGetFirstChildElement(pvRoot, "obj");
    if (!pvObj) {
        OA_ERR("XMLGetFirstChildElement failed.\n");
        return OA_E_XML_ROOT;
    }
    for (; pvObj; pvObj = XMLGetNextSiblingElement(pvObj)) {
        if (strcmp(XMLGetEleName(pvObj), "obj") != 0) continue;
        const int32_t l32Id = AttrI32(pvObj, "ID", 0);
        // This list collects the identifiers found in all files read into the filter, in document
        // order. Gap fillers are not entered here, so it tells real objects from filled positions.
        if (OAListPushBackCopy(ptFilter->pl32XmlObjIDList, &l32Id, 4) != 1) {
            OA_ERR("ptFilter->pl32XmlObjIDList[%p] push_back error\n", static_cast<void*>(ptFilter->pl32XmlObjIDList));
            return OA_E_LIST_PUSH;
        }
        auto* ptInfo = static_cast<TOAXmlInfo*>(OAListPushBack(ptXmlInfoList, sizeof(TOAXmlInfo)));
        if (!ptInfo) {
            OA_ERR("ptXmlInfoList[%p] push_back error\n", static_cast<void*>(ptXmlInfoList));
            return OA_E_LIST_PUSH;
        }
        // Must come before ReadObjElement, which leaves fields untouched when optional elements
        // such as "bestpic" or "time" are missing.
        memset(ptInfo, 0, sizeof *ptInfo);
        ptInfo->l32ObjId = l32Id;
        const int32_t l32Ret = ReadObjElement(pvObj, ptInfo, pu8AttrFlags, ptSegInfo, ptFilter->ptPool);
        if (l32Ret != 0) return l32Ret;
    }
    // The document is no longer needed, since the records hold converted numbers and copied plate
    // text, so it is closed before the fillers are allocated.
    tDoc.reset();
    return OAXmlMakeContiguous(ptXmlInfoList, ps8XmlPath);
}

// Adds one index file and its object list to the filter. Errors are carried in l32Ret instead of
// returning early, so every path reaches the cleanup of the temporary lists at the end. A file
// without objects is logged but returns 0; its records are not read and the frame offset does not
// change.
int32_t OAReadIdx300(TOAFilterData* ptFilter, const char* ps8IdxPath, const char* ps8XmlPath, int32_t l32DirNo,
                     int32_t* pl32ObjNum) {
    TOAMemPool* ptPool = ptFilter->ptPool;
    TOAList* ptXml = OAListCreate(ptPool);
    // Each list is created only if the one before it exists, so the first null pointer in the
    // chain tells which creation failed.
    TOAList* ptTmpGroups = ptXml ? OAListCreate(ptPool) : nullptr;
    TOAList* ptCross = ptTmpGroups ? OAListCreate(ptPool) : nullptr;
    int32_t l32Ret = 0;
    FilePtr tFile;
    if (!ptXml) {
        OA_ERR("Creat ptXmlInfoList error\n");
        l32Ret = OA_E_CREATE_LIST;
    } else if (!ptTmpGroups) {
        OA_ERR("Creat ptTmpAllGroupList error\n");
        l32Ret = OA_E_CREATE_LIST;
    } else if (!ptCross) {
        OA_ERR("Creat pl32CrossIDList error\n");
        l32Ret = OA_E_CREATE_LIST;
    }
    const int32_t l32SplitId = SplitPartOf(ps8IdxPath);
    int64_t s64Size = 0;
    if (l32Ret == 0) {
        tFile.reset(fopen(ps8IdxPath, "rb"));
        if (!tFile) {
            OA_ERR("Open idx file[%s] error!\n", ps8IdxPath);
            l32Ret = OA_E_OPEN_IDX;
        } else if (fseek(tFile.get(), 0, SEEK_END) != 0) {
            OA_ERR("Fseek idx file[%p] error\n", static_cast<void*>(tFile.get()));
            l32Ret = OA_E_READ_IDX;
        } else if ((s64Size = ftell(tFile.get())) < 0 || s64Size > INT32_MAX) {
            OA_ERR("Ftell idx file[%p] error\n", static_cast<void*>(tFile.get()));
            l32Ret = OA_E_READ_IDX;
        }
    }
    // The buffer is kept in the filter between files and replaced only when a larger file arrives.
    // Its old content is not needed, so it is freed before the new allocation.
    if (l32Ret == 0 && ptFilter->l32ReadBufLen < s64Size) {
        if (ptFilter->pu8ReadBuf) OAFreeBuff(ptFilter->pu8ReadBuf);
        // Set to 0 first so that a failed allocation leaves a null buffer with length 0, and the
        // next file allocates again.
        ptFilter->l32ReadBufLen = 0;
        ptFilter->pu8ReadBuf = static_cast<uint8_t*>(OAMallocBuff(ptPool, static_cast<int32_t>(s64Size)));
        if (!ptFilter->pu8ReadBuf) {
            OA_ERR("From MemPool[0x%p] OAMallocBuff size[%d] fail\n", static_cast<void*>(ptPool),
                   static_cast<int32_t>(s64Size));
            l32Ret = OA_E_POOL_BUFFER;
        } else {
            ptFilter->l32ReadBufLen = static_cast<int32_t>(s64Size);
        }
    }
    if (l32Ret == 0) {
        if (fseek(tFile.get(), 0, SEEK_SET) != 0) {
            OA_ERR("Fseek idx file[%p] error\n", static_cast<void*>(tFile.get()));
            // At least 24 bytes are needed for the six header words copied below.
            l32Ret = OA_E_READ_IDX;
        } else if (s64Size < 24 ||
                   fread(ptFilter->pu8ReadBuf, 1, s64Size, tFile.get()) != static_cast<size_t>(s64Size)) {
            OA_ERR("fread idx file[%p] error\n", static_cast<void*>(tFile.get()));
            l32Ret = OA_E_READ_IDX;
        }
    }
    TOACurSegInfo& seg = ptFilter->tCurSegInfo;
    if (l32Ret == 0) {
        int32_t al32Head[6];
        memcpy(al32Head, ptFilter->pu8ReadBuf, sizeof al32Head);
        seg.l32Version = al32Head[0];
        // The reader table is chosen once, while it is still 0 from OAFilterDataInit. Only 201 and
        // 300 are accepted at that point; later files keep the choice and only update l32Version.
        if (seg.l32ReaderTable == 0) {
            if (al32Head[0] == 201 || al32Head[0] == 300) {
                seg.l32ReaderTable = al32Head[0];
            } else {
                OA_ERR("Wrong FILE version:%d!\n", al32Head[0]);
                l32Ret = OA_E_READ_IDX;
            }
        }
        // The source size scales the object list's rectangles; a file without one is unusable.
        if (l32Ret == 0 && (al32Head[1] <= 0 || al32Head[2] <= 0 || al32Head[3] <= 0 || al32Head[4] <= 0)) {
            OA_ERR("Read Idx File Error!\n");
            l32Ret = OA_E_IDX_RECORD;
        }
        if (l32Ret == 0) {
            seg.l32SrcWidth = al32Head[1];
            seg.l32SrcHeight = al32Head[2];
            seg.l32BgWidth = al32Head[3];
            seg.l32BgHeight = al32Head[4];
            seg.l32HeadWord = al32Head[5];
        }
    }
    bool bEmpty = false;
    if (l32Ret == 0) {
        // The header sizes must already be in seg, since ReadBestPic scales rectangles with them.
        l32Ret = ReadXml300(ptFilter, ps8XmlPath, ptXml, pl32ObjNum, ptFilter->au8AttrFlags, &seg);
        if (l32Ret != 0) OA_ERR("Read Xml file[%s] failed.\n", ps8XmlPath);
    }
    if (l32Ret == 0 && OAListGetLength(ptXml) == 0) {
        OA_ERR("Xml File[%s] has no obj!\n", ps8XmlPath);
        bEmpty = true;
    }
    if (l32Ret == 0 && !bEmpty) {
        const auto* ptHead = static_cast<TOAXmlInfo*>(OAListGetHeadNode(ptXml));
        const auto* ptTail = ptXml->ptTail ? static_cast<TOAXmlInfo*>(ptXml->ptTail->pvData) : nullptr;
        // The list is sorted, so its ends give the identifier range of this file. The minimum and
        // maximum are widened over all files, starting from the opposite extremes set in
        // OAFilterDataInit.
        if (ptHead->l32ObjId < seg.l32MinObjId) seg.l32MinObjId = ptHead->l32ObjId;
        if (ptTail && ptTail->l32ObjId > seg.l32MaxObjId) seg.l32MaxObjId = ptTail->l32ObjId;
        int64_t s64Trailer = 24;
        l32Ret = ReadRecords(ptFilter, ptFilter->pu8ReadBuf, s64Size, ptTmpGroups, ptXml, ptCross, l32DirNo, l32SplitId,
                             &s64Trailer);
        if (l32Ret == 0) {
            int32_t T = 0;
            // The trailer has to lie completely behind the last record. Its first 4 bytes hold the
            // total frame count.
            if (s64Size < s64Trailer + 20) {
                OA_ERR("Read Idx File Error!\n");
                l32Ret = OA_E_IDX_RECORD;
            } else if (memcpy(&T, ptFilter->pu8ReadBuf + s64Trailer, 4), T <= 0) {
                OA_ERR("Read Total Frame[%d] error\n", T);
                l32Ret = OA_E_IDX_RECORD;
            } else {
                seg.l32TotalFrames = T;
                // Runs after ReadRecords because the records of this part need the offset of the
                // parts before it. If _std1 has 300 frames and _std2 has 200, part 1 is shifted by
                // 0 and leaves 300, and part 2 is shifted by 300 and leaves 500 as both offset and
                // total. A part number equal to the previous one restarts the sum at T.
                if (l32SplitId != 0) {
                    if (l32SplitId == ptFilter->l32PrevSplitId) {
                        ptFilter->l32FrameOffset = T;
                    } else {
                        ptFilter->l32FrameOffset += T;
                        seg.l32TotalFrames = ptFilter->l32FrameOffset;
                    }
                }
                ptFilter->l32PrevSplitId = l32SplitId;
            }
        }
        // Merging needs all groups and all crossing identifiers of the file, so it waits until the
        // trailer has been accepted, and it runs before the temporary lists are destroyed.
        if (l32Ret == 0 && CombineGroups(ptFilter, ptTmpGroups, ptCross) != 0) {
            OA_ERR("CombineGroups Error!\n");
            l32Ret = OA_E_COMBINE;
        }
    }
    tFile.reset();
    OAXmlInfoListDestroy(ptXml);
    // OADestroyGroups deals with the groups inside; the list object itself is given back
    // separately. Both steps are skipped if the list was never created.
    if (ptTmpGroups) {
        OADestroyGroups(ptTmpGroups);
        OAFreeBuff(ptTmpGroups);
    }
    if (ptCross) OAListDestory(ptCross);
    return l32Ret;
}

// Must run once before any reader. The zeroed struct carries meaning: a reader table of 0 means
// none chosen, a buffer length of 0 makes the first file allocate, and a frame offset of 0 starts
// the common axis. If a creation fails, the containers that were made remain reachable through the
// struct.
int32_t OAFilterDataInit(TOAFilterData* ptFilter, TOAMemPool* ptPool) {
    memset(ptFilter, 0, sizeof *ptFilter);
    ptFilter->ptPool = ptPool;
    ptFilter->ptFilterBgInfoVector = OAVectorCreate(ptPool, 0, sizeof(TOABgInfo));
    ptFilter->pu32FilterBgActHistVector = OAVectorCreate(ptPool, 0, 4);
    ptFilter->pl32XmlObjIDList = OAListCreate(ptPool);
    ptFilter->ptAllGroupsList = OAListCreate(ptPool);
    ptFilter->ptDatFileList = OAListCreate(ptPool);
    ptFilter->ptCurCrossList = OAListCreate(ptPool);
    ptFilter->ptNextCrossList = OAListCreate(ptPool);
    if (!ptFilter->ptDatFileList || !ptFilter->ptCurCrossList || !ptFilter->ptNextCrossList ||
        !ptFilter->ptFilterBgInfoVector || !ptFilter->pu32FilterBgActHistVector || !ptFilter->pl32XmlObjIDList ||
        !ptFilter->ptAllGroupsList)
        return OA_E_CREATE_LIST;
    // Each minimum starts at the largest value and each maximum at the smallest, so the first real
    // value replaces both. Until then minimum is greater than maximum, which marks an empty range.
    ptFilter->tCurSegInfo.l32MinObjId = INT32_MAX;
    ptFilter->tCurSegInfo.l32MaxObjId = INT32_MIN;
    ptFilter->tCurSegInfo.s64FirstTime = INT64_MAX;
    ptFilter->tCurSegInfo.s64LastTime = INT64_MIN;
    return 0;
}

namespace {

// Linear search that returns the first match, or null for an identifier that is not crossing;
// callers use the null to skip such objects.
TOACrossObj* CrossById(TOAList* ptList, int32_t l32Id) {
    for (TOACrossObj* c = OAListFirst<TOACrossObj>(ptList); c; c = OAListNext(c))
        if (c->tInfo.l32ObjId == l32Id) return c;
    return nullptr;
}

// The vehicle list pointer sits inside tInfo, so its offset in the element is the sum of both
// offsets. The elements go, but the list itself stays with the filter for the next file.
void ClearCrossList(TOAList* ptList) {
    const int32_t al32Off[1] = {
        static_cast<int32_t>(offsetof(TOACrossObj, tInfo) + offsetof(TOAXmlInfo, ptVehInfoList))};
    OAListClear2D(ptList, al32Off, 1);
}

// Reads the crossing objects' attributes; elements that are missing leave fields as they are.
void ReadCrossElement(void* pvObj, TOAXmlInfo* x, const TOACurSegInfo* ptSeg, TOAMemPool* ptPool, int32_t* pl32Ret) {
    bool b = false;
    // ElementInt would return 0 for a missing element, so each one is tested first; otherwise the
    // field would be overwritten.
    if (void* e = XMLGetFirstChildElement(pvObj, "size")) {
        x->l32SizeClass = ElementInt(e, &b);
        if (x->l32SizeClass == 2) x->l32SizeClass = 1;
    }
    if (void* c = XMLGetFirstChildElement(pvObj, "color")) {
        x->l32Color = AttrI32(c, "c1", OA_NOT_RECORDED);
        x->l32ColorWeight = AttrI32(c, "w1", 0);
    }
    if (void* e = XMLGetFirstChildElement(pvObj, "type")) x->l32Type = ElementInt(e, &b);
    // The pointer test keeps a second element with the same identifier from replacing a list that
    // was already built, which would lose the first one.
    if (x->l32Type == 2 && !x->ptVehInfoList) {
        *pl32Ret = ReadVehicles(XMLGetFirstChildElement(pvObj, "veh"), x, ptPool);
        if (*pl32Ret != 0) return;
    }
    // ReadBestPic needs somewhere to write its flag. A local array keeps this pass from changing
    // the filter's attribute flags.
    uint8_t au8Unused[8] = {};
    if (void* bp = XMLGetFirstChildElement(pvObj, "bestpic")) ReadBestPic(bp, x, au8Unused, ptSeg);
    if (void* tm = XMLGetFirstChildElement(pvObj, "time")) {
        x->s64StartTime = AttrI64(tm, "start", OA_NO_TIME);
        x->s64EndTime = AttrI64(tm, "end", OA_NO_TIME);
    }
}

}  // namespace

// Fills in attributes for the identifiers already in ptNextCrossList and leaves all other objects
// of the file alone. An empty list returns an error code, since there is nothing to look up.
// Identifiers that are not found keep their zeroed attributes and are not reported.
int32_t GetCrossObjInfo(TOAList* ptNextCrossList, const char* ps8XmlPath, const TOACurSegInfo* ptSegInfo,
                        TOAMemPool* ptPool) {
    int32_t l32Left = OAListGetLength(ptNextCrossList);
    if (l32Left <= 0) return OA_E_XML_ROOT;
    if (!ps8XmlPath || !ps8XmlPath[0]) {
        OA_ERR("Xml file[%s] is Wrong\n", ps8XmlPath ? ps8XmlPath : "");
        return OA_E_XML_PATH;
    }
    void* pvDoc = XMLParseOpenFromFile(ps8XmlPath);
    if (!pvDoc) {
        OA_ERR("Open xml file[%s] failed.\n", ps8XmlPath);
        return OA_E_XML_OPEN;
    }
    std::unique_ptr<void, void (*)(void*)> tDoc(pvDoc, [](void* p) { XMLParseClose(&p); });
    void* pvRoot = XMLGetRootElement(pvDoc, "clipdigest");
    if (!pvRoot) {
        OA_ERR("XMLGetRootElement failed.\n");
        return OA_E_XML_ROOT;
    }
    if (AttrI32(pvRoot, "version", 0) != 300) OA_WARN("xml文件不是最新版本！部分属性可能不能使用！\n");
    if (AttrI32(pvRoot, "objnum", 0) == 0) return OA_E_XML_ROOT;
    void* pvObj = XMLGetFirstChildElement(pvRoot, "obj");
    if (!pvObj) {
        OA_ERR("XMLGetFirstChildElement failed.\n");
        return OA_E_XML_ROOT;
    }
    int32_t l32Ret = 0;
    // Counts down the matches so that parsing stops once as many elements have matched as there
    // are entries, instead of walking the rest of a long file.
    for (; pvObj && l32Left > 0 && l32Ret == 0; pvObj = XMLGetNextSiblingElement(pvObj)) {
        if (strcmp(XMLGetEleName(pvObj), "obj") != 0) continue;
        // An element without an ID is looked up as -1 here, while ReadXml300 records it as 0.
        TOACrossObj* c = CrossById(ptNextCrossList, AttrI32(pvObj, "ID", -1));
        if (!c) continue;
        ReadCrossElement(pvObj, &c->tInfo, ptSegInfo, ptPool, &l32Ret);
        --l32Left;
    }
    return l32Ret;
}

// Looks ahead into an index file and fills ptNextCrossList with the objects that continue into it,
// their attributes and their best instance. There is no return value: after a failure the list is
// cleared, so an empty list is the only sign. The call overwrites the filter's read buffer and the
// version and sizes in tCurSegInfo, so values of the current file that are still needed must be
// used beforehand.
void GetNextCrossObj(TOAFilterData* ptFilter, const char* ps8IdxPath, int32_t l32DirNo) {
    TOAList* ptNext = ptFilter->ptNextCrossList;
    const int32_t l32SplitId = SplitPartOf(ps8IdxPath);
    FilePtr f(fopen(ps8IdxPath, "rb"));
    int64_t s64Size = -1;
    if (f && fseek(f.get(), 0, SEEK_END) == 0) s64Size = ftell(f.get());
    // The lower limit covers the six header words, the upper one the 32-bit buffer length. If the
    // file could not be opened or measured, s64Size is still -1 and fails here.
    bool bOk = f && s64Size >= 24 && s64Size <= INT32_MAX;
    if (bOk && ptFilter->l32ReadBufLen < s64Size) {
        if (ptFilter->pu8ReadBuf) OAFreeBuff(ptFilter->pu8ReadBuf);
        ptFilter->pu8ReadBuf = static_cast<uint8_t*>(OAMallocBuff(ptFilter->ptPool, static_cast<int32_t>(s64Size)));
        // Buffer and length change together, so a failed allocation leaves null with 0 and a later
        // read allocates again.
        ptFilter->l32ReadBufLen = ptFilter->pu8ReadBuf ? static_cast<int32_t>(s64Size) : 0;
        if (!ptFilter->pu8ReadBuf) {
            OA_ERR("From MemPool[0x%p] OAMallocBuff size[%d] fail\n", static_cast<void*>(ptFilter->ptPool),
                   static_cast<int32_t>(s64Size));
            bOk = false;
        }
    }
    if (bOk)
        bOk = fseek(f.get(), 0, SEEK_SET) == 0 &&
              fread(ptFilter->pu8ReadBuf, 1, s64Size, f.get()) == static_cast<size_t>(s64Size);
    const uint8_t* pu8 = ptFilter->pu8ReadBuf;
    if (bOk) {
        TOACurSegInfo& seg = ptFilter->tCurSegInfo;
        // The sizes go into the shared segment info because GetCrossObjInfo scales the source
        // rectangles with them below.
        int32_t al32Head[6];
        memcpy(al32Head, pu8, sizeof al32Head);
        seg.l32Version = al32Head[0];
        seg.l32SrcWidth = al32Head[1];
        seg.l32SrcHeight = al32Head[2];
        seg.l32BgWidth = al32Head[3];
        seg.l32BgHeight = al32Head[4];
        seg.l32HeadWord = al32Head[5];
    }
    bool bHaveIds = false;
    if (bOk && s64Size - 20 >= 29) {
        // Same record layout and limits as in ReadRecords, but only kinds 5 and 1 are evaluated;
        // kinds 3 and 4 are checked for length and stepped over.
        for (int64_t s64Off = 24; bOk && s64Off + 4 < s64Size - 20;) {
            int32_t l32Kind = 0, l32Len = 0;
            memcpy(&l32Kind, pu8 + s64Off, 4);
            memcpy(&l32Len, pu8 + s64Off + 4, 4);
            if (l32Kind != 1 && l32Kind != 3 && l32Kind != 4 && l32Kind != 5) {
                OA_ERR("eDataType error!\n");
                bOk = false;
                break;
            }
            if (l32Len < 0 || s64Off + 8 + l32Len > s64Size) {
                OA_ERR("%s", l32Kind == 1   ? "OA_STRUCT_MO error!\n"
                             : l32Kind == 3 ? "OA_STRUCT_BG Error!\n"
                             : l32Kind == 4 ? "OA_STRUCT_AREAHIST Error!\n"
                                            : "OA_STRUCT_CROSSID Error!\n");
                bOk = false;
                break;
            }
            Cursor c{pu8, s64Off + 8 + l32Len, s64Off + 8};
            if (l32Kind == 5) {
                int32_t n = 0;
                bOk = c.I32(&n) && n >= 0 && c.Has(int64_t{n} * 4);
                for (int32_t i = 0; bOk && i < n; ++i) {
                    int32_t l32Id = 0;
                    c.I32(&l32Id);
                    auto* r = static_cast<TOACrossObj*>(OAListPushBack(ptNext, sizeof(TOACrossObj)));
                    if (!r) {
                        bOk = false;
                        break;
                    }
                    // Zeroing makes an entry without XML data harmless in the instance pass: its
                    // rectangle has no width, so no instance is taken as the best one.
                    memset(r, 0, sizeof *r);
                    r->l32DirNo = l32DirNo;
                    r->tInfo.l32ObjId = l32Id;
                }
                bHaveIds = bOk && n > 0;
                // The attributes have to be loaded before the object record is reached, because
                // the best instance is found by comparing times with the best time read here. The
                // XML file is expected beside the index file: "a/cam_std2.idx" leads to
                // "a/cam_std2.xml". The result is not checked, so identifiers stay in the list
                // even if their attributes could not be read.
                if (bOk) {
                    const std::string sIdx(ps8IdxPath);
                    const std::string sXml = sIdx.substr(0, sIdx.rfind('.') + 1) + "xml";
                    GetCrossObjInfo(ptNext, sXml.c_str(), &ptFilter->tCurSegInfo, ptFilter->ptPool);
                }
            } else if (l32Kind == 1) {
                // The identifier record has to come before the object record and hold at least one
                // entry; otherwise the scan ends and the list is cleared.
                if (!bHaveIds) {
                    bOk = false;
                    break;
                }
                int32_t l32Groups = 0;
                bOk = c.I32(&l32Groups) && l32Groups >= 0;
                for (int32_t g = 0; bOk && g < l32Groups; ++g) {
                    int32_t l32Objs = 0;
                    bOk = c.I32(&l32Objs) && l32Objs >= 0;
                    for (int32_t o = 0; bOk && o < l32Objs; ++o) {
                        int32_t l32Id = 0, l32First = 0, l32Insts = 0;
                        bOk = c.I32(&l32Id) && c.I32(&l32First) && c.I32(&l32Insts) && l32Insts >= 0 &&
                              c.Has(int64_t{l32Insts} * 36);
                        if (!bOk) break;
                        // Null for an object that is not crossing. Its instances are still read in
                        // the loop below, because that is what moves the cursor on to the next
                        // object.
                        TOACrossObj* r = CrossById(ptNext, l32Id);
                        for (int32_t k = 0; k < l32Insts; ++k) {
                            TOAObjInst t{};
                            t.l32SplitId = l32SplitId;
                            c.I64(&t.s64Time);
                            c.I32(&t.l32A);
                            c.I32(&t.l32B);
                            c.I32(&t.l32C);
                            c.I32(&t.l32X);
                            c.I32(&t.l32Y);
                            c.I32(&t.l32Width);
                            c.I32(&t.l32Height);
                            // Same rule as in ReadObjects: equal time, a rectangle with an area,
                            // and the last match wins. The instance is copied whole, so it does
                            // not depend on the read buffer afterwards.
                            if (r && t.s64Time == r->tInfo.s64BestTime && r->tInfo.tSrcRect.l32Width != 0 &&
                                r->tInfo.tSrcRect.l32Height != 0)
                                r->tBestInst = t;
                        }
                    }
                }
                if (!bOk) OA_ERR("OA_STRUCT_MO error!\n");
            }
            s64Off += 8 + int64_t{l32Len};
        }
    }
    // A failure part way through would leave entries without their attributes or best instance, so
    // the whole list is dropped rather than kept half filled.
    if (!bOk) ClearCrossList(ptNext);
}

}  // namespace condenser
