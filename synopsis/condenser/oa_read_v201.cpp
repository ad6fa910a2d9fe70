// Readers of version-201 extraction data: the background file with its pictures and
// activity histogram, the index file with groups of objects and the object list.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "oa_files.h"
#include "oa_records.h"
#include "scriptlog/scriptlog.h"
// Loads one recording, starting from the path of its background file. ReadBgDir201 collects
// picture offsets and the histogram, derives the .dat, .idx and .xml names from the same base
// name, and passes the last two to OAReadIdx201. There ReadXml201 must run first, because
// ReadGroups201 copies object attributes out of its list while parsing the index, and DropDeleted
// then compares the finished groups with the ids it recorded. Results gather in the shared
// TOAFilterData, and each step hands back 0 or an error code that ends the load.
#define OA_LOG_MODULE "oa_read_v201_file"
#include "oa_log.h"

namespace condenser {
namespace {

constexpr int32_t kNoExtension = static_cast<int32_t>(0x8540002A);
constexpr int32_t kOpenBg = static_cast<int32_t>(0x8540002B);
constexpr int32_t kBgData = static_cast<int32_t>(0x8540002C);
constexpr int32_t kOpenIdx = static_cast<int32_t>(0x85400027);
constexpr int32_t kTellIdx = static_cast<int32_t>(0x85400028);
constexpr int32_t kReadIdx = static_cast<int32_t>(0x85400029);

// unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Keeps two cases apart: a missing element gives 0 with the flag false, while an element without
// text gives OA_NOT_RECORDED with the flag true.
int32_t TextInt(void* pvEl, bool* pbPresent) {
    *pbPresent = pvEl != nullptr;
    if (!pvEl) return 0;
    const char* t = XMLGetElementText(pvEl);
    return t ? static_cast<int32_t>(strtol(t, nullptr, 10)) : OA_NOT_RECORDED;
}

// The flags in f are written anew for each object, so after a whole list they describe the last
// object read. Entry 5 is not touched here.
void FillFromObject(void* pvObject, TOAXmlInfo* x, uint8_t* f) {
    bool b = false;
    x->l32Area = TextInt(XMLGetFirstChildElement(pvObject, "size"), &b);
    f[0] = b;
    x->l32SizeClass = TextInt(XMLGetFirstChildElement(pvObject, "sizetype"), &b);
    // Size class 2 is folded into class 1, so later code does not meet a 2 from this reader.
    if (x->l32SizeClass == 2) x->l32SizeClass = 1;
    f[1] = b;
    x->l32Direction = TextInt(XMLGetFirstChildElement(pvObject, "direction"), &b);
    f[2] = b;
    x->l32Color = TextInt(XMLGetFirstChildElement(pvObject, "color"), &b);
    f[3] = b;
    x->l32Type = TextInt(XMLGetFirstChildElement(pvObject, "type"), &b);
    f[4] = b;
    x->l32State = 1;
    f[6] = 0;
    f[7] = 0;
    // Times are optional: without a start or end text the field keeps the 0 the caller's memset
    // gave it. Entry 7 records that the end element exists, even if it holds no text.
    if (void* o = XMLGetFirstChildElement(pvObject, "obj")) {
        void* s = XMLGetFirstChildElement(o, "start");
        void* e = XMLGetFirstChildElement(o, "end");
        const char* ts = s ? XMLGetElementText(s) : nullptr;
        const char* te = e ? XMLGetElementText(e) : nullptr;
        if (ts) x->s64StartTime = strtoll(ts, nullptr, 10);
        if (te) x->s64EndTime = strtoll(te, nullptr, 10);
        f[7] = e != nullptr;
    }
}

}  // namespace

// Fills ptXmlInfoList with one node per item and pl32XmlObjIDList with the ids alone. The length
// check at the end takes the whole id list, so that list should hold nothing from elsewhere on
// entry.
int32_t ReadXml201(TOAFilterData* ptFilter, const char* ps8XmlPath, TOAList* ptXmlInfoList, int32_t* pl32ObjNum,
                   uint8_t* pu8AttrFlags) {
    *pl32ObjNum = 0;
    if (!ps8XmlPath || !ps8XmlPath[0]) {
        OA_ERR("Xml file[%s] is Wrong\n", ps8XmlPath ? ps8XmlPath : "");
        return OA_E_XML_PATH;
    }
    void* pvDoc = XMLParseOpenFromFile(ps8XmlPath);
    if (!pvDoc) {
        OA_ERR("Open xml file failed.\n");
        return OA_E_XML_OPEN;
    }
    // Owns the document, so each early return below closes it.
    std::unique_ptr<void, void (*)(void*)> tDoc(pvDoc, [](void* p) { XMLParseClose(&p); });
    void* pvRoot = XMLGetRootElement(pvDoc, "DUVODAZARA_v200");
    if (!pvRoot) {
        OA_ERR("XMLGetRootElement failed.\n");
        return OA_E_XML_ROOT;
    }
    void* pvNumber = XMLGetFirstChildElement(pvRoot, "number");
    if (!pvNumber) {
        OA_ERR("XMLGetFirstChildElement failed.\n");
        return OA_E_XML_ROOT;
    }
    l32 l32Num = 0;
    XMLGetElementAttributel32(pvNumber, "num", &l32Num);
    *pl32ObjNum = l32Num;
    // A count of zero is a success with an empty list; OAReadIdx201 then leaves the index unread.
    if (l32Num == 0) return 0;
    void* pvItem = XMLGetFirstChildElement(pvNumber, "item");
    if (!pvItem) {
        OA_ERR("XMLGetFirstChildElement failed.\n");
        return OA_E_XML_ROOT;
    }
    for (; pvItem; pvItem = XMLGetNextSiblingElement(pvItem)) {
        // The sibling walk also meets elements of other names, which are passed over.
        if (strcmp(XMLGetEleName(pvItem), "item") != 0) continue;
        void* pvObject = XMLGetFirstChildElement(pvItem, "object");
        if (!pvObject) {
            OA_ERR("XMLGetFirstChildElement failed.\n");
            return OA_E_XML_ROOT;
        }
        l32 l32Id = 0;
        XMLGetElementAttributel32(pvObject, "ID", &l32Id);
        // The list stores 4-byte elements, so the id is copied into an int32_t before its address
        // is handed over.
        int32_t l32Id32 = l32Id;
        if (OAListPushBackCopy(ptFilter->pl32XmlObjIDList, &l32Id32, 4) != 1) {
            OA_ERR("ptFilter->pl32XmlObjIDList[0x%p] push back error\n",
                   static_cast<void*>(ptFilter->pl32XmlObjIDList));
            return OA_E_LIST_PUSH;
        }
        auto* x = static_cast<TOAXmlInfo*>(OAListPushBack(ptXmlInfoList, sizeof(TOAXmlInfo)));
        if (!x) {
            OA_ERR("ptXmlInfoList[0x%p] push back error\n", static_cast<void*>(ptXmlInfoList));
            return OA_E_LIST_PUSH;
        }
        memset(x, 0, sizeof *x);
        x->l32ObjId = l32Id32;
        FillFromObject(pvObject, x, pu8AttrFlags);
    }
    // The values were converted to numbers or copied, so nothing points into the document any more
    // and it can be closed before the list is reworked.
    tDoc.reset();
    // ReadGroups201 finds a node by id minus first id, which needs a list without gaps. The id
    // list is not passed, so it keeps only the ids the document really names.
    const int32_t l32Ret = OAXmlMakeContiguous(ptXmlInfoList, ps8XmlPath);
    if (l32Ret != 0) return l32Ret;
    const int32_t l32Listed = OAListGetLength(ptFilter->pl32XmlObjIDList);
    // Fewer ids than the count means that objects were deleted, which DropDeleted handles; more
    // ids than the count is a contradiction and fails.
    if (l32Num < l32Listed) {
        OA_ERR("XML Get total objs count(%d) < deleted objs count(%d).\n", l32Num, l32Listed);
        return OA_E_XML_ROOT;
    }
    return 0;
}

namespace {

bool Listed(TOAList* ptIds, int32_t l32Id) {
    for (int32_t* p = OAListFirst<int32_t>(ptIds); p; p = OAListNext(p))
        if (*p == l32Id) return true;
    return false;
}

// ptXml must not be empty, since its head and tail are read at once; OAReadIdx201 checks this
// before calling.
int32_t ReadGroups201(TOAFilterData* ptFilter, TOACursor* c, TOAList* ptXml) {
    TOACurSegInfo& seg = ptFilter->tCurSegInfo;
    const int32_t l32FirstId = static_cast<TOAXmlInfo*>(ptXml->ptHead->pvData)->l32ObjId;
    const int32_t l32LastId = static_cast<TOAXmlInfo*>(ptXml->ptTail->pvData)->l32ObjId;
    // Stops with at most 4 bytes left, so that a last word remains for the static count after the
    // loop. A group count below 1 also ends the loop, but that word is then consumed and the
    // static count is taken from the one after it.
    while (c->s64Pos + 4 < c->s64End) {
        int32_t l32Count = 0, l32First = 0;
        if (!c->I32(&l32Count) || l32Count < 1) break;
        if (!c->I32(&l32First)) return OA_E_IDX_RECORD;
        auto* g = static_cast<TOAGroup*>(OAListPushBack(ptFilter->ptAllGroupsList, sizeof(TOAGroup)));
        if (!g) {
            OA_ERR("ptAllGroupList[0x%p] push_back error\n", static_cast<void*>(ptFilter->ptAllGroupsList));
            return OA_E_LIST_PUSH;
        }
        *g = TOAGroup{};
        g->l32GroupStart = l32First;
        if (!(g->pt2DObjsList = OAListCreate(ptFilter->ptPool))) {
            OA_ERR("Creat ptGroup->pt2DObjsList error\n");
            return OA_E_CREATE_LIST;
        }
        for (int32_t k = 0; k < l32Count; ++k) {
            // Word 0 is the object id and word 1 the number of instances; word 3 is read but not
            // kept.
            int32_t al32Head[6];
            int64_t s64FirstT = 0, s64LastT = 0;
            for (int32_t& w : al32Head)
                if (!c->I32(&w)) return OA_E_IDX_RECORD;
            // The space for all instances is checked here once, which is why the reads in the
            // instance loop ignore their results. An instance takes 88 bytes (ten 4-byte units and
            // 48 skipped), so 3 instances need 264. The product is formed in 64 bits, where it
            // cannot overflow.
            if (!c->I64(&s64FirstT) || !c->I64(&s64LastT) || al32Head[1] < 0 || !c->Has(int64_t{al32Head[1]} * 88))
                return OA_E_IDX_RECORD;
            auto* o = static_cast<TOAObj*>(OAListPushBack(g->pt2DObjsList, sizeof(TOAObj)));
            if (!o) {
                OA_ERR("ptGroup->pt2DObjsList[0x%p] push_back error\n", static_cast<void*>(g->pt2DObjsList));
                return OA_E_LIST_PUSH;
            }
            memset(o, 0, sizeof *o);
            o->l32ObjId = al32Head[0];
            o->l32DirNo = ptFilter->l32DirCursor;
            o->l32ObjStart = al32Head[2];
            o->l32Word2 = al32Head[4];
            o->l32BestInstIdx = al32Head[5];
            o->s64FirstInstTime = s64FirstT;
            o->s64LastInstTime = s64LastT;
            // Objects outside the id range of the list are still added, with their attributes left
            // at zero from the memset.
            if (o->l32ObjId >= l32FirstId && o->l32ObjId <= l32LastId) {
                // With a first id of 10, object 13 is node 3.
                auto* x = static_cast<TOAXmlInfo*>(OAListAt(ptXml, o->l32ObjId - l32FirstId));
                if (!x) {
                    OA_ERR("Get node[%d] of ptXmlInfoList[0x%p] error\n", o->l32ObjId - l32FirstId,
                           static_cast<void*>(ptXml));
                    return OA_E_LIST_AT;
                }
                o->l32Area = x->l32Area;
                o->l32SizeClass = x->l32SizeClass;
                o->l32Direction = x->l32Direction;
                o->l32Color = x->l32Color;
                o->l32Type = x->l32Type;
                o->l32State = x->l32State;
                o->s64StartTime = x->s64StartTime;
                o->s64EndTime = x->s64EndTime;
                // The segment's time span is only ever widened here, so it must hold usable start
                // values before the index is read.
                if (x->s64StartTime < seg.s64FirstTime) seg.s64FirstTime = x->s64StartTime;
                if (x->s64EndTime > seg.s64LastTime) seg.s64LastTime = x->s64EndTime;
            }
            if (!(o->ptObjInstList = OAListCreate(ptFilter->ptPool))) {
                OA_ERR("Creat ptObj->ptObjInstList error\n");
                return OA_E_CREATE_LIST;
            }
            for (int32_t i = 0; i < al32Head[1]; ++i) {
                TOAObjInst t{};
                int32_t l32Skip = 0;
                c->I32(&l32Skip);
                c->I32(&t.l32X);
                c->I32(&t.l32Y);
                c->I32(&t.l32Width);
                c->I32(&t.l32Height);
                c->I32(&l32Skip);
                c->I32(&t.l32A);
                c->I32(&t.l32B);
                c->I64(&t.s64Time);
                c->Skip(48);
                // The record has no word for this field, so each instance gets -1, which OALoadPic
                // later passes to the file lookup.
                t.l32C = -1;
                if (OAListPushBackCopy(o->ptObjInstList, &t, sizeof t) != 1) {
                    OA_ERR("ptObj->ptObjInstList[0x%p] push_back error\n", static_cast<void*>(o->ptObjInstList));
                    return OA_E_LIST_PUSH;
                }
            }
        }
    }
    int32_t l32Static = 0;
    // Only the count is read, for the warning; a file that ends before it is accepted.
    if (c->I32(&l32Static) && l32Static > 0) OA_WARN("该数据文件为201版本，静态目标将不能显示！！！\n");
    return 0;
}

// Empties the object list of every group that holds an object the object list no longer
// names (deleted objects).
int32_t DropDeleted(TOAFilterData* ptFilter, int32_t l32Num) {
    const int32_t l32Listed = OAListGetLength(ptFilter->pl32XmlObjIDList);
    if (l32Listed < 0) return OA_E_LIST_LENGTH;
    // As many ids as the document's count means nothing was deleted, which saves the search
    // through all groups.
    if (l32Listed == l32Num) return 0;
    for (TOAGroup* g = OAListFirst<TOAGroup>(ptFilter->ptAllGroupsList); g; g = OAListNext(g)) {
        const int32_t l32Len = OAListGetLength(g->pt2DObjsList);
        if (l32Len < 0) {
            OA_ERR("Get the length of ptGroup->pt2DObjsList[0x%p] error\n", static_cast<void*>(g->pt2DObjsList));
            continue;
        }
        int32_t l32Known = 0;
        for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o))
            l32Known += Listed(ptFilter->pl32XmlObjIDList, o->l32ObjId);
        // One unknown object is enough: a group of 3 with 2 known ids loses all 3. The group
        // itself stays in the list with no objects.
        if (l32Known != l32Len) OAListClear2D(g->pt2DObjsList, g_al32ObjListOffsets, 2);
    }
    return 0;
}

}  // namespace

// Returns 0 both for a loaded index and for an object list without entries; pl32ObjNum tells the
// two apart. After the list is created there is a single exit, so it is destroyed on success and
// failure alike.
int32_t OAReadIdx201(TOAFilterData* ptFilter, const char* ps8IdxPath, const char* ps8XmlPath, int32_t* pl32ObjNum) {
    FilePtr f(fopen(ps8IdxPath, "rb"));
    if (!f) return kOpenIdx;
    TOAList* ptXml = OAListCreate(ptFilter->ptPool);
    if (!ptXml) {
        OA_ERR("Creat ptXmlInfoList error\n");
        return OA_E_CREATE_LIST;
    }
    TOACurSegInfo& seg = ptFilter->tCurSegInfo;
    int32_t l32Ret = ReadXml201(ptFilter, ps8XmlPath, ptXml, pl32ObjNum, ptFilter->au8AttrFlags);
    if (l32Ret != 0) OA_ERR("Read Xml file failed.\n");
    int64_t s64Size = 0;
    if (l32Ret == 0 && OAListGetLength(ptXml) == 0) {
        OA_ERR("Xml File[%s] has no obj!\n", ps8XmlPath);
    } else if (l32Ret == 0) {
        // The ends of the list serve as lowest and highest id, which relies on ascending order.
        seg.l32MinObjId = static_cast<TOAXmlInfo*>(ptXml->ptHead->pvData)->l32ObjId;
        seg.l32MaxObjId = static_cast<TOAXmlInfo*>(ptXml->ptTail->pvData)->l32ObjId;
        // The read buffer's length is a 32-bit value, so a larger file is refused before the casts
        // below.
        if (fseek(f.get(), 0, SEEK_END) != 0 || (s64Size = ftell(f.get())) < 0 || s64Size > INT32_MAX) {
            OA_ERR("Ftell idx file[0x%p] error\n", static_cast<void*>(f.get()));
            l32Ret = kTellIdx;
        }
        // The buffer is kept in ptFilter between calls and replaced only when the file is larger.
        // The old block is released first because its content is not needed.
        if (l32Ret == 0 && ptFilter->l32ReadBufLen < s64Size) {
            if (ptFilter->pu8ReadBuf) OAFreeBuff(ptFilter->pu8ReadBuf);
            ptFilter->pu8ReadBuf = static_cast<uint8_t*>(OAMallocBuff(ptFilter->ptPool, static_cast<int32_t>(s64Size)));
            // On failure the length drops to 0 along with the null pointer, so a later call
            // allocates again instead of trusting a stale size.
            ptFilter->l32ReadBufLen = ptFilter->pu8ReadBuf ? static_cast<int32_t>(s64Size) : 0;
            if (!ptFilter->pu8ReadBuf) {
                OA_ERR("From MemPool[0x%p] OAMallocBuff size[%d] fail\n", static_cast<void*>(ptFilter->ptPool),
                       static_cast<int32_t>(s64Size));
                l32Ret = static_cast<int32_t>(0x85400094);
            }
        }
        // 20 bytes are the five head words, so with this minimum the unchecked reads of the head
        // cannot run short.
        if (l32Ret == 0 && (s64Size < 20 || fseek(f.get(), 0, SEEK_SET) != 0 ||
                            fread(ptFilter->pu8ReadBuf, 1, s64Size, f.get()) != static_cast<size_t>(s64Size)))
            l32Ret = kReadIdx;
        if (l32Ret == 0) {
            TOACursor c{ptFilter->pu8ReadBuf, s64Size, 0};
            int32_t al32Head[5];
            for (int32_t& w : al32Head) c.I32(&w);
            seg.l32Version = al32Head[0];
            // The first file with a known version settles the reader table; later files leave it
            // as it is.
            if (seg.l32ReaderTable == 0 && (al32Head[0] == 201 || al32Head[0] == 300)) seg.l32ReaderTable = al32Head[0];
            seg.l32SrcWidth = al32Head[1];
            seg.l32SrcHeight = al32Head[2];
            // The stored word is one less than the total: 99 gives 100 frames.
            seg.l32TotalFrames = al32Head[3] + 1;
            seg.l32HeadWord = al32Head[4];
            l32Ret = ReadGroups201(ptFilter, &c, ptXml);
            // Runs after all groups are in place, since it judges each group as a whole.
            if (l32Ret == 0) l32Ret = DropDeleted(ptFilter, *pl32ObjNum);
        }
    }
    OAXmlInfoListDestroy(ptXml);
    return l32Ret;
}

// Reads the background file in a block of its own, so it is closed before the index and object
// list are opened.
int32_t ReadBgDir201(TOAFilterData* ptFilter, const char* ps8BgPath, int32_t* pl32ObjNum) {
    *pl32ObjNum = 0;
    TOACurSegInfo& seg = ptFilter->tCurSegInfo;
    {
        FilePtr f(fopen(ps8BgPath, "rb"));
        if (!f) return kOpenBg;
        fseeko(f.get(), 0, SEEK_END);
        const int64_t s64Size = ftello(f.get());
        // The first 4 bytes are skipped; records follow, each a head of seven words (28 bytes) and
        // then its picture.
        int64_t s64Pos = 4;
        for (;;) {
            int32_t al32Head[7];
            if (fseeko(f.get(), s64Pos, SEEK_SET) != 0 ||
                fread(al32Head, 1, sizeof al32Head, f.get()) != sizeof al32Head)
                break;
            s64Pos += sizeof al32Head;
            // A zero width or height marks the end of the pictures; the bin count and the frames
            // per bin follow right after that head.
            if (al32Head[0] == 0 || al32Head[1] == 0) {
                int32_t al32Hist[2];
                if (fread(al32Hist, 1, sizeof al32Hist, f.get()) != sizeof al32Hist) break;
                seg.l32FramesPerBin = al32Hist[1];
                TOAVector* v = ptFilter->pu32FilterBgActHistVector;
                // The count is held against the file size before memory is reserved, so a damaged
                // count cannot ask for more than the file could fill.
                if (al32Hist[0] > 0 && (int64_t{al32Hist[0]} * 4 > s64Size || OAVectorReserve(v, al32Hist[0]) != 1))
                    return OA_E_VECTOR_RESERVE;
                for (int32_t i = 0; i < al32Hist[0]; ++i) {
                    uint32_t u32 = 0;
                    // A histogram cut short keeps the bins read so far.
                    if (fread(&u32, 1, 4, f.get()) != 4) break;
                    if (OAVectorPushBack(v, &u32) != 1) return OA_E_VECTOR_PUSH;
                }
                break;
            }
            if (al32Head[0] < 0 || al32Head[1] < 0) break;
            // Unsigned: the product of two sizes read from the file can leave 63 bits.
            const uint64_t u64Pic = uint64_t(al32Head[0]) * 3 * uint64_t(al32Head[1]) / 2;
            // The position is compared first, because the subtraction would otherwise go negative
            // and turn into a huge unsigned number.
            if (s64Pos > s64Size || u64Pic > uint64_t(s64Size - s64Pos)) break;
            const int64_t s64Pic = int64_t(u64Pic);
            seg.l32BgWidth = al32Head[0];
            seg.l32BgHeight = al32Head[1];
            // s64Pos is already past the head, so the stored offset points at the pixels.
            TOABgInfo b{s64Pos, al32Head[4], al32Head[5], 1, al32Head[6], 0};
            if (OAVectorPushBack(ptFilter->ptFilterBgInfoVector, &b) != 1) return OA_E_VECTOR_PUSH;
            s64Pos += s64Pic;
        }
    }
    // The walk above leaves quietly on damaged data, and this is where the result is judged: at
    // least one picture, one bin and a positive number of frames per bin are required.
    if (OAVectorGetActualSize(ptFilter->ptFilterBgInfoVector) <= 0 ||
        OAVectorGetActualSize(ptFilter->pu32FilterBgActHistVector) <= 0 || seg.l32FramesPerBin < 1)
        return kBgData;
    std::string sName(ps8BgPath);
    const size_t dot = sName.rfind('.');
    if (dot == std::string::npos) return kNoExtension;
    sName.resize(dot);
    char as8Entry[OA_PATH_ENTRY_LEN] = {};
    for (const std::string& s : {std::string(ps8BgPath), sName + ".dat"}) {
        memset(as8Entry, 0, sizeof as8Entry);
        // Entries have a fixed length. Copying one byte less than that into the zeroed array keeps
        // the terminator, and a longer path is cut. The background path goes in before the .dat
        // path.
        strncpy(as8Entry, s.c_str(), sizeof as8Entry - 1);
        if (OAListPushBackCopy(ptFilter->ptDatFileList, as8Entry, sizeof as8Entry) != 1) return OA_E_LIST_PUSH_COPY;
    }
    const int32_t l32Ret = OAReadIdx201(ptFilter, (sName + ".idx").c_str(), (sName + ".xml").c_str(), pl32ObjNum);
    // A directory whose object list counts zero objects is a success with its own status, 4.
    if (l32Ret == 0 && *pl32ObjNum == 0) ptFilter->l32DirStatus = 4;
    return l32Ret;
}

}  // namespace condenser
