// The object filter of one segment: selects objects by time, lines, regions and
// attributes, builds the filtered groups and writes the object-information (".oivm") and
// best-picture (".bpvm") files of the segment.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "oa_crossline.h"
#include "synopsis/common/roi_spans.h"
#include "oa_pass.h"
// Decides which objects of a segment pass the user's terms and writes the survivors to two files.
// The groups, read from disk or already in memory, are tested record by record against time,
// lines, a region mask and attributes. The identifiers that pass are gathered per group, and every
// record bearing one is copied into the filtered groups. A second walk over those copies writes
// object and picture records to temporary files, which get their final names once the counts and
// ranges are known. The scratch lists and the mask buffer are shared by all records, so they are
// reset between records or groups.
#define OA_LOG_MODULE "oa_filter"
#include "oa_log.h"

namespace condenser {
namespace {

// -1 marks an unset bound, and both bounds must be set: with only a start time given, no time
// filtering takes place.
bool TimeFilterOn(const TOAFilterTerms& t) { return t.s64StartTime != -1 && t.s64EndTime != -1; }

// Points outside the grid count as not covered, so callers can pass corners of rectangles that
// stick out over the edge.
bool MaskAt(const uint8_t* m, int32_t w, int32_t h, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < w && y < h && m[static_cast<size_t>(y) * w + x] == 1;
}

// Releases the lists a copied record owns, not the record itself, which belongs to the list
// holding it.
void FreeObjCopy(TOAObj* o) {
    if (o->ptObjInstList) OAListDestory(o->ptObjInstList);
    if (o->ptVehInfoList) OAListDestory(o->ptVehInfoList);
}

// The inner lists must go first: clearing the outer list drops the records, and with them the only
// pointers to those inner lists.
void ClearObjCopies(TOAList* ptList) {
    for (TOAObj* o = OAListFirst<TOAObj>(ptList); o; o = OAListNext(o)) FreeObjCopy(o);
    OAListClear(ptList);
}

bool HasId(TOAList* ptList, int32_t l32Id) {
    for (int32_t* p = OAListFirst<int32_t>(ptList); p; p = OAListNext(p))
        if (*p == l32Id) return true;
    return false;
}

// Scales a rectangle of the background grid to the full picture.
TOARect ToPicture(const TOARect& r, const TOACurSegInfo& seg) {
    // The products are formed in 64 bits and divided last, rounding towards zero. With a grid 352
    // wide and a picture 1920 wide, a left edge of 100 becomes 192000 / 352 = 545.
    const int64_t W = seg.l32SrcWidth, H = seg.l32SrcHeight, bw = seg.l32BgWidth, bh = seg.l32BgHeight;
    // Without a usable grid size the rectangle passes unchanged, which also avoids a division by
    // zero.
    if (bw <= 0 || bh <= 0) return r;
    return {static_cast<int32_t>(r.l32Left * W / bw), static_cast<int32_t>(r.l32Top * H / bh),
            static_cast<int32_t>(r.l32Width * W / bw), static_cast<int32_t>(r.l32Height * H / bh)};
}

// Common form for objects taken from a group record and from the cross list, so both go through
// one writer. The callers fill it by position, so the member order must match theirs.
struct ObjInfoFields {
    int32_t l32DirNo, l32Id;
    int64_t s64Start, s64End, s64Best;
    TOARect tSrc;
    int32_t l32Type, l32Color, l32SizeClass;
    TOAList* ptVeh;
};

// Builds the whole variable-length record in memory and appends it with a single write. The fields
// go out in host byte order and without padding.
void WriteObjInfo(FILE* f, const ObjInfoFields& x, const TOACurSegInfo& seg) {
    std::vector<uint8_t> b;
    auto put = [&](const void* p, size_t n) {
        const auto* q = static_cast<const uint8_t*>(p);
        b.insert(b.end(), q, q + n);
    };
    auto i32 = [&](int32_t v) { put(&v, 4); };
    int32_t V = 0;
    // Vehicle entries count only when type bit 0x2 is set; a failed length query, being negative,
    // is taken as none.
    if ((x.l32Type & 0x2) && x.ptVeh) V = std::max(0, OAListGetLength(x.ptVeh));
    const int32_t C = (x.l32Type & 0x1) ? 1 : 0, S = (x.l32Type & 0x4) ? 1 : 0;
    // The leading size does not include its own 4 bytes. The fixed 60 are 8 for two numbers, 24
    // for three times, 16 for the rectangle and 12 for the three counts. Two vehicle entries and a
    // colour give 60 + 112 + 4 = 176. Any change to the fields below must be matched here.
    i32(60 + 56 * V + 4 * C + 8 * S);
    i32(x.l32DirNo), i32(x.l32Id);
    put(&x.s64Start, 8), put(&x.s64End, 8), put(&x.s64Best, 8);
    const TOARect r = ToPicture(x.tSrc, seg);
    i32(r.l32Left), i32(r.l32Top), i32(r.l32Width), i32(r.l32Height);
    i32(V);
    if (V > 0)
        for (TOAVehInfo* v = OAListFirst<TOAVehInfo>(x.ptVeh); v; v = OAListNext(v)) put(v, sizeof *v);
    i32(C);
    if (C) i32(x.l32Color);
    // The third block repeats the colour beside the size class, hence 8 bytes; bit 0x4 alone
    // decides whether it is present, independently of bit 0x1.
    i32(S);
    if (S) i32(x.l32Color), i32(x.l32SizeClass);
    fwrite(b.data(), 1, b.size(), f);
}

// Writes a fixed 64-byte record: identifier, flag, 16 bytes of rectangle and 40 bytes of instance.
// tInst is passed by value, but the patches below touch only the output buffer.
void WriteBestPic(FILE* f, int32_t l32Id, int64_t s64Offset, const TOARect& tPart, TOAObjInst tInst, int32_t l32PicW,
                  int32_t l32PicH) {
    uint8_t au8[64] = {};
    const int32_t l32Flag = s64Offset != 0 ? 1 : 0;
    memcpy(au8, &l32Id, 4);
    memcpy(au8 + 4, &l32Flag, 4);
    memcpy(au8 + 8, &tPart, 16);
    memcpy(au8 + 24, &tInst, 40);
    // With a stored picture, parts of the instance are overwritten in the record: the offset lands
    // in bytes 36 to 43, the width in 56 to 59 and the height in 60 to 63. The flag tells a reader
    // which meaning applies.
    if (l32Flag) {
        memcpy(au8 + 24 + 12, &s64Offset, 8);
        memcpy(au8 + 24 + 32, &l32PicW, 4);
        memcpy(au8 + 24 + 36, &l32PicH, 4);
    }
    fwrite(au8, 1, sizeof au8, f);
}

// Step 6 for one object record of a group.
struct Selector {
    TOAPass* p;
    const TOAFilterTerms& t;
    // One byte per grid cell, w * h in total, where 1 means covered by a region.
    const uint8_t* pu8Mask;
    int32_t w, h;
    bool bActive;
    // Scratch lists owned by the caller, who must empty both before each Select; otherwise the
    // tracks of two objects would run together.
    TOAList* ptAllObjList;
    TOAList* ptAllObjInstList;
    std::vector<TOAObj*>* pvMerged;  // records already gathered into an earlier record's track

    // Compares addresses, not identifiers, so it answers for this very record.
    bool Merged(TOAObj* o) const {
        for (TOAObj* m : *pvMerged)
            if (m == o) return true;
        return false;
    }

    // Copies this record and every later one of the same identifier, ordered by start frame.
    int32_t Gather(TOAObj* o) {
        // The scan starts at o, so an earlier record of the same identifier that was turned down
        // before gathering is not part of the track. Later ones are taken whatever their state or
        // time.
        for (TOAObj* q = o; q; q = OAListNext(q)) {
            if (q->l32ObjId != o->l32ObjId) continue;
            if (q != o) pvMerged->push_back(q);
            auto* c = static_cast<TOAObj*>(OAListPushBack(ptAllObjList, sizeof(TOAObj)));
            if (!c) return OA_E_LIST_PUSH;
            *c = *q;
            // The plain copy still points at the source's lists. This one is detached, and the
            // next line replaces the other, so freeing the copy cannot destroy the group's own
            // data.
            c->ptVehInfoList = nullptr;
            c->ptObjInstList = OAListCreate(p->ptData->ptPool);
            if (!c->ptObjInstList) return OA_E_CREATE_LIST;
            for (TOAObjInst* i = OAListFirst<TOAObjInst>(q->ptObjInstList); i; i = OAListNext(i))
                if (OAListPushBackCopy(c->ptObjInstList, i, sizeof *i) != 1) return OA_E_LIST_PUSH_COPY;
        }
        // Sorting comes before joining, so the combined instance list follows the track in order
        // of start frame.
        OAListSortByKey(ptAllObjList, offsetof(TOAObj, l32ObjStart));
        for (TOAObj* c = OAListFirst<TOAObj>(ptAllObjList); c; c = OAListNext(c))
            for (TOAObjInst* i = OAListFirst<TOAObjInst>(c->ptObjInstList); i; i = OAListNext(i))
                if (OAListPushBackCopy(ptAllObjInstList, i, sizeof *i) != 1) return OA_E_LIST_PUSH_COPY;
        return 0;
    }

    // Each filter is a bit mask and 0 switches it off. A filter of 6 accepts values 2 and 4 but
    // not 1. One common bit is enough within a filter, while all filters that are set must agree.
    bool Attributes(const TOAObj* o) const {
        if (t.l32ObjDirectionFilter != 0 && (o->l32Direction <= 0 || !(o->l32Direction & t.l32ObjDirectionFilter)))
            return false;
        if (t.l32ObjSizeFilter != 0 && (o->l32SizeClass <= 0 || !(o->l32SizeClass & t.l32ObjSizeFilter))) return false;
        if (t.l32ObjColorFilter != 0 && !(o->l32Color & t.l32ObjColorFilter)) return false;
        if (t.l32ObjTypeFilter != 0 && !(o->l32Type & t.l32ObjTypeFilter)) return false;
        return true;
    }

    bool Regions(TOAObj* o, bool bMerged) const {
        if (t.l32ROIFilterNum < 1) return true;
        // The type of the last region decides the rule for all of them, since the mask no longer
        // tells regions apart. For type 0, one instance of this record with its centre in a
        // covered cell is enough.
        if (t.atOAROI[t.l32ROIFilterNum - 1].eRoiType == 0) {
            for (TOAObjInst* i = OAListFirst<TOAObjInst>(o->ptObjInstList); i; i = OAListNext(i))
                if (MaskAt(pu8Mask, w, h, i->l32X + i->l32Width / 2, i->l32Y + i->l32Height / 2)) return true;
            return false;
        }
        // For other types the joined track must stay clear of the regions. A merged record has
        // gathered nothing, so its instance list is empty and would pass the loop below; it is
        // refused because the earlier record has already been judged on the whole track.
        if (bMerged) return false;
        for (TOAObjInst* i = OAListFirst<TOAObjInst>(ptAllObjInstList); i; i = OAListNext(i)) {
            // The far corners are the last cells inside the rectangle: x 10 with width 5 ends at
            // 14.
            const int32_t x0 = i->l32X, y0 = i->l32Y, x1 = i->l32X + i->l32Width - 1, y1 = i->l32Y + i->l32Height - 1;
            // Samples the four corners and the centre, not the whole area; a single covered sample
            // rejects the object.
            if (MaskAt(pu8Mask, w, h, x0, y0) || MaskAt(pu8Mask, w, h, x1, y0) || MaskAt(pu8Mask, w, h, x0, y1) ||
                MaskAt(pu8Mask, w, h, x1, y1) ||
                MaskAt(pu8Mask, w, h, i->l32X + i->l32Width / 2, i->l32Y + i->l32Height / 2))
                return false;
        }
        return true;
    }

    // 1 selected, 0 not, or a negative error code.
    int32_t Select(TOAObj* o) {
        // With no filter set, every record passes, including those in state 2, as this comes
        // before the state test.
        if (!bActive) return 1;
        if (o->l32State == 2) return 0;
        // Overlap is enough, and touching ends count: an object from 10 to 20 passes a window from
        // 20 to 30.
        if (TimeFilterOn(t) && !(o->s64StartTime <= t.s64EndTime && o->s64EndTime >= t.s64StartTime)) return 0;
        // Time and attributes need no track, so the costly gathering is skipped when there are
        // neither lines nor regions.
        if (t.l32CrossLineNum < 1 && t.l32ROIFilterNum < 1) return Attributes(o) ? 1 : 0;
        const bool bMerged = Merged(o);
        if (bMerged) {
            // The crossing was already tested on the joined track when the first record was
            // handled.
            if (t.l32CrossLineNum >= 1) return 0;
        } else {
            const int32_t r = Gather(o);
            if (r != 0) return r;
            if (t.l32CrossLineNum >= 1) {
                bool bCrossed = false;
                // Crossing any one of the lines is enough, so the loop ends at the first hit.
                for (int32_t k = 0; k < t.l32CrossLineNum && !bCrossed; ++k)
                    bCrossed = OAIsObjCrossLine(p->ptData->ptPool, ptAllObjInstList, t.atCrossLine[k].tStart,
                                                t.atCrossLine[k].tEnd) == 1;
                if (!bCrossed) return 0;
            }
        }
        // Lines and regions add up: an object that crossed a line must still satisfy the region
        // rule and then the attributes.
        if (!Regions(o, bMerged)) return 0;
        return Attributes(o) ? 1 : 0;
    }
};

// Appends a copy of the group that holds only the selected objects. On an error the partly filled
// group stays in the list and the code is passed up.
int32_t CopyFilteredGroup(TOAPass* p, const TOAGroup* g, TOAList* ptSelect) {
    TOAMemPool* ptPool = p->ptData->ptPool;
    auto* ptNew = static_cast<TOAGroup*>(OAListPushBack(p->pt3DFilterGroupsList, sizeof(TOAGroup)));
    if (!ptNew) return OA_E_LIST_PUSH;
    *ptNew = *g;
    // The struct copy still refers to the source group's object list; a fresh one keeps the two
    // groups apart.
    ptNew->pt2DObjsList = OAListCreate(ptPool);
    if (!ptNew->pt2DObjsList) return OA_E_LIST_PUSH;
    // Matching goes by identifier, so when one record of an object was selected, all its records
    // in the group come along, even those that failed on their own.
    for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o))
        if (HasId(ptSelect, o->l32ObjId) && CopyObjectRecord(ptNew->pt2DObjsList, o, ptPool) != 1)
            return OA_E_FILTER_GROUP_ALLOC;
    return 0;
}

}  // namespace

// Fills m, which must hold w * h bytes, with 1 for covered cells. All regions are checked before
// any is drawn.
int32_t OARoiMask(const TOAFilterTerms* t, int32_t w, int32_t h, uint8_t* m) {
    const size_t n = static_cast<size_t>(w) * h;
    // Without regions the whole grid counts as covered.
    memset(m, 1, n);
    if (t->l32ROIFilterNum < 1) return 0;
    if (t->l32ROIFilterNum > 10) {
        AVPrintf(1, "oa_roi", __LINE__, "OARoiOpen", "OARoiOpen ROi Num[%d] wrong!\n", t->l32ROIFilterNum);
        return static_cast<int32_t>(0x80000001);
    }
    for (int32_t k = 0; k < t->l32ROIFilterNum; ++k) {
        const TOAROI& r = t->atOAROI[k];
        if (r.l32PointNum < 3 || r.l32PointNum > 64) {
            AVPrintf(1, "oa_roi", __LINE__, "OARoiOpen", "ptOARoi[%d].tROI.l32PointNum[%d] error\n", k, r.l32PointNum);
            return static_cast<int32_t>(0x80000001);
        }
        // Coordinates equal to w or h are accepted, so a region may reach the outer border of the
        // grid.
        for (int32_t i = 0; i < r.l32PointNum; ++i)
            if (r.atPoint[i].l32X < 0 || r.atPoint[i].l32Y < 0 || r.atPoint[i].l32X > w || r.atPoint[i].l32Y > h) {
                AVPrintf(1, "oa_roi", __LINE__, "OARoiOpen",
                         "ptOARoi[%d].tROI.atPoint[%d].[l32X:[%d];l32Y:[%d]] error[l32W:%d l32H:%d]\n", k, i,
                         r.atPoint[i].l32X, r.atPoint[i].l32Y, w, h);
                return static_cast<int32_t>(0x80000001);
            }
    }
    // The engine's region geometry: each region covers, per row, the span from its leftmost to
    // its rightmost crossing.
    memset(m, 0, n);
    // Cells are only ever set, never cleared, so overlapping regions form a union.
    for (int32_t k = 0; k < t->l32ROIFilterNum; ++k) {
        const TOAROI& r = t->atOAROI[k];
        std::vector<roispans::TRoiPoint> pts;
        for (int32_t i = 0; i < r.l32PointNum; ++i) pts.push_back({r.atPoint[i].l32X, r.atPoint[i].l32Y});
        const std::vector<roispans::TRoiSpan> spans = roispans::RoiRegionSpans(pts.data(), r.l32PointNum, w, h);
        // The end is exclusive: a span from 3 to 6 sets cells 3, 4 and 5, and equal ends set none.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = spans[size_t(y)].l32Start; x < spans[size_t(y)].l32End; ++x)
                m[static_cast<size_t>(y) * w + x] = 1;
    }
    return 0;
}

int32_t FilterProcess(TOAPass* p, const char* ps8AllGroupsPath, int32_t l32InMemory) {
    TOAFilterData* d = p->ptData;
    TOACurSegInfo& seg = d->tCurSegInfo;
    const TOAFilterTerms& t = *p->ptTerms;
    // Reset before the first return, so a segment that is skipped or fails early reports no
    // objects.
    p->l32SelObjNum = 0;
    p->l32CrossSelNum = 0;
    if (l32InMemory == 0) {
        if (OAReadAllGroupFile(d, ps8AllGroupsPath) != 0) return OA_E_AG_READ;
        // A segment wholly before or after the wanted time cannot contain a match, so the
        // remaining work is skipped and counts as success.
        if (TimeFilterOn(t) && (seg.s64FirstTime > t.s64EndTime || seg.s64LastTime < t.s64StartTime)) return 0;
    }
    const int32_t l32Groups = OAListGetLength(d->ptAllGroupsList);
    if (l32Groups < 0) {
        OA_ERR("Get list length of ptSubDirList error\n");
        return OA_E_LIST_LENGTH;
    }
    if (l32Groups == 0) return 0;
    const int32_t w = seg.l32BgWidth, h = seg.l32BgHeight;
    // Computed in 64 bits because the product can exceed 32: 50000 by 50000 is 2,500,000,000,
    // above the limit of 2,147,483,647. Buffer lengths are 32-bit, so such a grid is refused.
    const int64_t s64MaskLen = int64_t{w} * h;
    if (w < 1 || h < 1 || s64MaskLen > INT32_MAX) return OA_E_ROI;
    // The data's read buffer doubles as the mask and is replaced only when too small, so its
    // previous content is lost here.
    if (d->l32ReadBufLen < s64MaskLen) {
        if (d->pu8ReadBuf) OAFreeBuff(d->pu8ReadBuf);
        // Cleared before allocating, so that a failure does not leave a length behind that no
        // buffer backs.
        d->l32ReadBufLen = 0;
        d->pu8ReadBuf = static_cast<uint8_t*>(OAMallocBuff(d->ptPool, static_cast<int32_t>(s64MaskLen)));
        if (!d->pu8ReadBuf) return OA_E_POOL_BUFFER;
        d->l32ReadBufLen = static_cast<int32_t>(s64MaskLen);
    }
    if (OARoiMask(&t, w, h, d->pu8ReadBuf) != 0) {
        OA_ERR("OARoiOpen Error\n");
        return OA_E_ROI;
    }
    if (CheckCrossLine(&t, w, h) != 0) return OA_E_CROSS_LINE;
    const bool bActive = t.l32CrossLineNum >= 1 || t.l32ROIFilterNum >= 1 || t.l32ObjDirectionFilter >= 1 ||
                         t.l32ObjSizeFilter >= 1 || t.l32ObjColorFilter >= 1 || t.l32ObjTypeFilter >= 1 ||
                         TimeFilterOn(t);
    TOAList* ptSelect = OAListCreate(d->ptPool);
    // Each list is created only if the one before it succeeded, so testing the last one covers all
    // three.
    TOAList* ptAllObj = ptSelect ? OAListCreate(d->ptPool) : nullptr;
    TOAList* ptAllInst = ptAllObj ? OAListCreate(d->ptPool) : nullptr;
    int32_t l32Ret = 0;
    if (!ptSelect)
        OA_ERR("Creat pl32SelectIDList error\n");
    else if (!ptAllObj)
        OA_ERR("Creat ptAllObjList error\n");
    else if (!ptAllInst)
        OA_ERR("Creat ptAllObjInstList error\n");
    if (!ptAllInst) l32Ret = OA_E_CREATE_LIST;
    std::vector<TOAObj*> vMerged;
    Selector sel{p, t, d->pu8ReadBuf, w, h, bActive, ptAllObj, ptAllInst, &vMerged};
    for (TOAGroup* g = l32Ret == 0 ? OAListFirst<TOAGroup>(d->ptAllGroupsList) : nullptr; g && l32Ret == 0;
         g = OAListNext(g)) {
        if (OAListClear(ptSelect) != 1) l32Ret = OA_E_CLEAR;
        // The remembered addresses concern records of the previous group only.
        vMerged.clear();
        for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o && l32Ret == 0; o = OAListNext(o)) {
            // Records with identifier -1 are never tested and so never selected.
            if (o->l32ObjId == -1) continue;
            ClearObjCopies(ptAllObj);
            OAListClear(ptAllInst);
            const int32_t r = sel.Select(o);
            if (r < 0)
                l32Ret = r;
            else if (r == 1 && OAListPushBackCopy(ptSelect, &o->l32ObjId, 4) != 1)
                l32Ret = OA_E_LIST_PUSH_COPY;
        }
        // A group with no selected object is left out instead of being copied empty.
        if (l32Ret == 0 && OAListGetLength(ptSelect) > 0) l32Ret = CopyFilteredGroup(p, g, ptSelect);
    }
    if (l32Ret == 0) {
        p->l32FilterGroupCnt = OAListGetLength(p->pt3DFilterGroupsList);
        if (p->l32FilterGroupCnt <= 0) OA_WARN("ptFilter->l32FilterGroupCnt = %d\n", p->l32FilterGroupCnt);
    }
    char as8SegDir[256];
    // No files are made when nothing was selected.
    const bool bFiles = l32Ret == 0 && p->l32FilterGroupCnt > 0 && OASegDir(p, as8SegDir, sizeof as8SegDir);
    if (bFiles) {
        // Fixed temporary names are used because the final ones contain counts and ranges known
        // only after the walk.
        const std::string sInfoTmp = std::string(as8SegDir) + "/objinfo.oitmp";
        const std::string sBestTmp = std::string(as8SegDir) + "/bestpic.bptmp";
        FILE* fi = fopen(sInfoTmp.c_str(), "wb");
        FILE* fb = fopen(sBestTmp.c_str(), "wb");
        if (!fi) OA_ERR("Open file[%s] error\n", sInfoTmp.c_str());
        if (!fb) OA_ERR("Open file[%s] error\n", sBestTmp.c_str());
        if (fi) {
            const int32_t l32Version = 7;
            fwrite(&l32Version, 1, 4, fi);
        }
        // The extremes start reversed, so the first object sets both ends of each range.
        int32_t l32MinId = INT32_MAX, l32MaxId = INT32_MIN, l32MinDir = INT32_MAX, l32MaxDir = INT32_MIN, l32Ending = 0;
        for (TOAGroup* g = OAListFirst<TOAGroup>(p->pt3DFilterGroupsList); g && l32Ret == 0; g = OAListNext(g)) {
            // From here on the list holds the identifiers already written for the current group.
            OAListClear(ptSelect);
            for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o)) {
                if (o->l32State == 2) continue;
                const int32_t l32Insts = OAListGetLength(o->ptObjInstList);
                // Picture records are written per object record, before the duplicate test,
                // whereas object information is written once per identifier in a group.
                if (fb && o->l32BestInstIdx != -1 && o->l32BestInstIdx >= 0 && o->l32BestInstIdx < l32Insts)
                    WriteBestPic(fb, o->l32ObjId, o->s64PicOffset, o->tPartRect,
                                 *static_cast<TOAObjInst*>(OAListAt(o->ptObjInstList, o->l32BestInstIdx)),
                                 o->l32PicWidth, o->l32PicHeight);
                if (p->l32SaveVideo == 1) OACollectVideoIdx(p, o);
                if (HasId(ptSelect, o->l32ObjId)) continue;
                int32_t l32DirNo = o->l32DirNo;
                if (fi && fb) {
                    // An object also found in the next-cross list is described by that entry,
                    // including its directory number, and counted as crossing. Otherwise the
                    // group's own record is used and it counts as ending in this segment.
                    TOACrossObj* c = nullptr;
                    for (TOACrossObj* x = OAListFirst<TOACrossObj>(d->ptNextCrossList); x && !c; x = OAListNext(x))
                        if (x->tInfo.l32ObjId == o->l32ObjId) c = x;
                    if (c) {
                        const TOAXmlInfo& xi = c->tInfo;
                        WriteObjInfo(fi,
                                     {c->l32DirNo, xi.l32ObjId, xi.s64StartTime, xi.s64EndTime, xi.s64BestTime,
                                      xi.tSrcRect, xi.l32Type, xi.l32Color, xi.l32SizeClass, xi.ptVehInfoList},
                                     seg);
                        WriteBestPic(fb, xi.l32ObjId, xi.s64PicOffset, xi.tPartRect, c->tBestInst, xi.l32PicWidth,
                                     xi.l32PicHeight);
                        ++p->l32CrossSelNum;
                        l32DirNo = c->l32DirNo;
                    } else {
                        WriteObjInfo(fi,
                                     {o->l32DirNo, o->l32ObjId, o->s64StartTime, o->s64EndTime, o->s64BestTime,
                                      o->tSrcRect, o->l32Type, o->l32Color, o->l32SizeClass, o->ptVehInfoList},
                                     seg);
                        ++l32Ending;
                    }
                }
                if (OAListPushBackCopy(ptSelect, &o->l32ObjId, 4) != 1) {
                    l32Ret = OA_E_LIST_PUSH_COPY;
                    break;
                }
                l32MinId = std::min(l32MinId, o->l32ObjId), l32MaxId = std::max(l32MaxId, o->l32ObjId);
                l32MinDir = std::min(l32MinDir, l32DirNo), l32MaxDir = std::max(l32MaxDir, l32DirNo);
            }
        }
        p->l32SelObjNum = l32Ending;
        // The single & is deliberate in effect: both sides run, so the second file is closed even
        // if closing the first failed. A file that was never opened does not count as a failure.
        const bool bClosed = (!fi || fclose(fi) == 0) & (!fb || fclose(fb) == 0);
        if (l32Ret != 0 || !bClosed) {
            p->l32SelObjNum = 0;
            remove(sInfoTmp.c_str());
            remove(sBestTmp.c_str());
        } else {
            char as8Info[512], as8Best[512];
            // With folder "work/", segment 2, times 1000 to 5000, three ending and one crossing
            // object, this gives "work/2/sg2_st1000_et5000_on3_cn1.oivm".
            snprintf(as8Info, sizeof as8Info, "%s%d%s%d%s%lld%s%lld%s%d%s%d%s", p->ps8TmpDir, p->l32SegIdx, "/sg",
                     p->l32SegIdx, "_st", static_cast<long long>(seg.s64FirstTime), "_et",
                     static_cast<long long>(seg.s64LastTime), "_on", p->l32SelObjNum, "_cn", p->l32CrossSelNum,
                     ".oivm");
            // Directory range first, then identifier range: directories 1 to 4 and identifiers 10
            // to 57 give "sg2_sd1_ed4_si10_ei57.bpvm".
            snprintf(as8Best, sizeof as8Best, "%s%d%s%d%s%d%s%d%s%d%s%d%s", p->ps8TmpDir, p->l32SegIdx, "/sg",
                     p->l32SegIdx, "_sd", l32MinDir, "_ed", l32MaxDir, "_si", l32MinId, "_ei", l32MaxId, ".bpvm");
            if (fi && rename(sInfoTmp.c_str(), as8Info) != 0)
                OA_ERR("Rename File[old:%s] Error[new:%s]!\n", sInfoTmp.c_str(), as8Info);
            if (fb && rename(sBestTmp.c_str(), as8Best) != 0)
                OA_ERR("Rename File[old:%s] Error[new:%s]!\n", sBestTmp.c_str(), as8Best);
        }
    }
    if (ptAllObj) {
        // The last record's copies are still held here, and their inner lists must be released
        // before the list itself.
        ClearObjCopies(ptAllObj);
        OAFreeBuff(ptAllObj);
    }
    if (ptAllInst) OAListDestory(ptAllInst);
    if (ptSelect) OAListDestory(ptSelect);
    if (l32Ret != 0) p->l32SelObjNum = 0;
    return l32Ret;
}

}  // namespace condenser
