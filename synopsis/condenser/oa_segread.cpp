// Segment reading: finds the index files of the data directories, cuts them into segments
// of about 1,500 objects and has the version readers load one segment per call. The scan
// position is kept in the pass record between calls.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "oa_pass.h"
// Loads the index data of one segment per call of ReadOriDataFile. It moves the crossing records
// on, takes the file list of an earlier run or scans the data directories for a new one, passes
// the listed files to the readers and empties groups with deleted objects. A scan stops early when
// the next file would overfill the segment, the task changes or a version-201 directory turns up;
// the cursors in TOAPass and TOAFilterData then mark where the following call resumes.
// CheckCtrlDir supplies the task text that links one directory to the next.
#define OA_LOG_MODULE "oa_read_file"
#include "oa_log.h"

namespace condenser {
namespace {

// The decimal number right after the last occurrence of ps8Tag in the text; false when
// the tag does not occur or no digits follow.
bool NumberAfterLast(const std::string& s, const char* ps8Tag, int64_t* ps64Out) {
    // The last occurrence counts, so a tag that also appears in a parent directory's name does no
    // harm. On false the output is left alone, which lets callers keep a default.
    const size_t p = s.rfind(ps8Tag);
    if (p == std::string::npos) return false;
    const char* q = s.c_str() + p + strlen(ps8Tag);
    char* e = nullptr;
    const long long v = strtoll(q, &e, 10);
    if (e == q) return false;
    *ps64Out = v;
    return true;
}

// Text without the tag comes back whole.
std::string CutAtLast(std::string s, const char* ps8Tag) {
    const size_t p = s.rfind(ps8Tag);
    if (p != std::string::npos) s.resize(p);
    return s;
}
std::string CutAtFirst(std::string s, const char* ps8Tag) {
    const size_t p = s.find(ps8Tag);
    if (p != std::string::npos) s.resize(p);
    return s;
}

std::string BaseName(const char* ps8Path) {
    const char* p = strrchr(ps8Path, '/');
    return p ? p + 1 : ps8Path;
}

std::string WithSlash(const char* ps8Dir) {
    std::string s(ps8Dir);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

void CopyText(char* ps8Out, size_t n, const std::string& s) {
    // Filling with zeros gives the bytes after the text a fixed value, which matters for records
    // written to disk as they are. Longer text is cut to n - 1 characters and stays terminated.
    memset(ps8Out, 0, n);
    strncpy(ps8Out, s.c_str(), n - 1);
}

// Replaces the text after the last "." by ps8Ext; false when there is no ".".
bool WithExtension(const char* ps8Path, const char* ps8Ext, std::string* psOut) {
    std::string s(ps8Path);
    const size_t p = s.rfind('.');
    if (p == std::string::npos) return false;
    *psOut = s.substr(0, p + 1) + ps8Ext;
    return true;
}

// A value of -1 at either end switches the time filter off.
bool TimeRangeSet(const TOAFilterTerms* t) { return t->s64StartTime != -1 && t->s64EndTime != -1; }

// Both ranges include their ends: a file from 100 to 200 overlaps a filter from 200 to 300.
// Without a time filter the answer is true for any file.
bool Overlaps(const TOAFilterTerms* t, int64_t s64Bt, int64_t s64Et) {
    return !TimeRangeSet(t) || (s64Bt <= t->s64EndTime && s64Et >= t->s64StartTime);
}

// Begin and end time from an index file name; false with the file-name message.
bool FileTimes(const char* ps8Path, int64_t* ps64Bt, int64_t* ps64Et) {
    const std::string s(ps8Path);
    if (!NumberAfterLast(s, "_et", ps64Et) || !NumberAfterLast(s, "_bt", ps64Bt)) {
        OA_ERR("File Name[%s] Error!\n", ps8Path);
        return false;
    }
    return true;
}

void TakeTimes(TOACurSegInfo* seg, int64_t s64Bt, int64_t s64Et) {
    if (s64Bt < seg->s64FirstTime) seg->s64FirstTime = s64Bt;
    if (s64Et > seg->s64LastTime) seg->s64LastTime = s64Et;
}

// The number gives numeric order, so part 10 follows part 9. In fn12_bt500_et900_on30.idx the name
// is cut before _bt and yields 12. A name without the number yields -1 and sorts first.
int64_t IdxPartNo(const char* ps8Path) {
    int64_t v = -1;
    if (!NumberAfterLast(CutAtLast(BaseName(ps8Path), "_bt"), "fn", &v)) v = -1;
    return v;
}

// Selection sort of a list of 255-byte names by a "before" test.
template <typename Less>
int32_t SortNames(TOAList* ptList, Less bLess) {
    // The result is 1 when sorted and -1 for an invalid list, unlike the 0 for success used by the
    // steps around it.
    if (OAListCheck(ptList) != OA_LIST_VALID) return -1;
    for (TOAMemNode* a = ptList->ptHead; a; a = a->ptNext) {
        TOAMemNode* m = a;
        for (TOAMemNode* b = a->ptNext; b; b = b->ptNext)
            if (bLess(static_cast<const char*>(b->pvData), static_cast<const char*>(m->pvData))) m = b;
        if (m != a) {
            // The names are swapped, not the nodes, so the links stay untouched. This needs
            // entries of exactly OA_PATH_ENTRY_LEN bytes.
            char t[OA_PATH_ENTRY_LEN];
            memcpy(t, a->pvData, sizeof t);
            memcpy(a->pvData, m->pvData, sizeof t);
            memcpy(m->pvData, t, sizeof t);
        }
    }
    return 1;
}

// A crossing record owns its vehicle list, so those lists are destroyed first; once the records
// are cleared, nothing would point to them.
void ClearCross(TOAList* ptList) {
    for (TOACrossObj* c = OAListFirst<TOACrossObj>(ptList); c; c = OAListNext(c))
        if (c->tInfo.ptVehInfoList) {
            OAListDestory(c->tInfo.ptVehInfoList);
            c->tInfo.ptVehInfoList = nullptr;
        }
    OAListClear(ptList);
}

// Step 1: the next crossing records become the current ones.
int32_t MoveCrossRecords(TOAFilterData* d) {
    // The previous segment's records must go before the new ones are added, or objects from two
    // segments would mix.
    ClearCross(d->ptCurCrossList);
    for (TOACrossObj* c = OAListFirst<TOACrossObj>(d->ptNextCrossList); c; c = OAListNext(c)) {
        auto* n = static_cast<TOACrossObj*>(OAListPushBack(d->ptCurCrossList, sizeof(TOACrossObj)));
        if (!n) return OA_E_LIST_PUSH;
        *n = *c;
        // The struct copy also took over the list pointer. It is dropped and the vehicles are
        // copied into a new list, because ClearCross below destroys the source's list.
        n->tInfo.ptVehInfoList = nullptr;
        if (c->tInfo.ptVehInfoList) {
            n->tInfo.ptVehInfoList = OAListCreate(d->ptPool);
            if (!n->tInfo.ptVehInfoList) return OA_E_CREATE_LIST;
            for (TOAVehInfo* v = OAListFirst<TOAVehInfo>(c->tInfo.ptVehInfoList); v; v = OAListNext(v))
                if (OAListPushBackCopy(n->tInfo.ptVehInfoList, v, sizeof *v) != 1) return OA_E_LIST_PUSH_COPY;
        }
    }
    // Leaves the next list empty for the records that this segment's scan may add.
    ClearCross(d->ptNextCrossList);
    return 0;
}

// List entries have a fixed length, so a longer path is cut. ps8Msg must hold exactly one pointer
// conversion, for the list.
int32_t PushPath(TOAList* ptList, const std::string& s, const char* ps8Msg) {
    char as8[OA_PATH_ENTRY_LEN];
    CopyText(as8, sizeof as8, s);
    if (OAListPushBackCopy(ptList, as8, sizeof as8) != 1) {
        OA_ERR(ps8Msg, static_cast<void*>(ptList));
        return OA_E_LIST_PUSH_COPY;
    }
    return 0;
}

// Step 2: the file list of an earlier run; true when one was found.
bool ReadCachedList(TOAPass* p, const std::string& sSegDir, bool* pbSomething) {
    // The name carries the totals and the file the records: sg2_sd0_ed3_fc12.sgvm means
    // directories 0 to 3 and 12 records. Finding the file is enough for true, and the caller then
    // does not scan the directories.
    char as8Path[512];
    if (!OAGetSingleSpecDoc(sSegDir.c_str(), "sgvm", as8Path, sizeof as8Path)) return false;
    TOACurSegInfo& seg = p->ptData->tCurSegInfo;
    const std::string sName = BaseName(as8Path);
    int64_t v = 0;
    if (NumberAfterLast(sName, "sd", &v)) seg.l32FirstDirNo = static_cast<int32_t>(v);
    if (NumberAfterLast(sName, "_ed", &v)) seg.l32LastDirNo = static_cast<int32_t>(v);
    int64_t s64Count = 0;
    if (!NumberAfterLast(sName, "_fc", &s64Count)) s64Count = 0;
    FILE* f = fopen(as8Path, "rb");
    *pbSomething = false;
    for (int64_t i = 0; f && i < s64Count; ++i) {
        TOAReadFileInfo r{};
        if (fread(&r, 1, sizeof r, f) != sizeof r) break;
        // The paths come straight from disk, so a terminator is forced before they are used as
        // text.
        r.as8IdxPath[sizeof r.as8IdxPath - 1] = 0;
        r.as8XmlPath[sizeof r.as8XmlPath - 1] = 0;
        if (OAListPushBackCopy(p->ptReadFileList, &r, sizeof r) != 1) break;
        int64_t bt = 0, et = 0;
        // A record whose name lacks times stays in the list but does not widen the segment's time
        // span.
        if (!FileTimes(r.as8IdxPath, &bt, &et)) continue;
        TakeTimes(&seg, bt, et);
        if (Overlaps(p->ptTerms, bt, et)) *pbSomething = true;
    }
    if (f) fclose(f);
    return true;
}

// The status tells how the directory ended: 0 for a normal end, 1 to 3 for problems met while
// listing or scanning it, and 4 for a version-201 directory without objects.
void WriteDirInfo(TOAPass* p, int32_t l32Status) {
    p->tDirInfo.l32DirStatus = l32Status;
    OAWriteDirInfo(&p->tDirInfo, p->ps8TmpDir);
}

// The cursors count within one data directory, so they must be cleared when the scan leaves it and
// kept when a full segment stops inside it.
void ResetPositions(TOAPass* p) {
    p->l32SubDirCursor = 0;
    p->l32IdxCursor = 0;
    p->l32SubDirsWithIdx = 0;
}

// NextDir means the directory is used up. With SegmentEnds the cursors stay on the file that did
// not fit. With Error the code is in *pl32Ret.
enum class Scan { NextDir, SegmentEnds, Error };

// Step 3.6/3.7 for one version-300 directory. Returns SegmentEnds when the segment is full.
Scan ScanIndexFiles(TOAPass* p, int32_t l32DirNo, bool* pbSomething, int32_t* pl32Ret) {
    TOAFilterData* d = p->ptData;
    TOACurSegInfo& seg = d->tCurSegInfo;
    const int32_t l32SubNum = OAListGetLength(p->ptSubDirList);
    if (l32SubNum < 0) {
        OA_ERR("Get list length of ptSubDirList error\n");
        *pl32Ret = OA_E_LIST_LENGTH;
        return Scan::Error;
    }
    // The loop starts at the stored positions. The file cursor goes back to 0 just when the loop
    // moves on to another subdirectory, so the first one resumes where the last call stopped.
    for (; p->l32SubDirCursor < l32SubNum; ++p->l32SubDirCursor, p->l32IdxCursor = 0) {
        const auto* ps8Sub = static_cast<const char*>(OAListAt(p->ptSubDirList, p->l32SubDirCursor));
        if (!ps8Sub || OAGetDirSpecDocList(ps8Sub, "idx", p->ptIdxFileList, 0) != 0) continue;
        const int32_t l32IdxNum = OAListGetLength(p->ptIdxFileList);
        if (l32IdxNum < 0) {
            OA_ERR("Get list length of ptIdxFileList error\n");
            *pl32Ret = OA_E_LIST_LENGTH;
            return Scan::Error;
        }
        if (l32IdxNum == 0) continue;
        ++p->l32SubDirsWithIdx;
        // l32IdxCursor is a position in the sorted list, so a resumed scan has to sort the same
        // way to find the same file there.
        SortNames(p->ptIdxFileList, [](const char* a, const char* b) { return IdxPartNo(a) < IdxPartNo(b); });
        for (; p->l32IdxCursor < l32IdxNum; ++p->l32IdxCursor) {
            const auto* ps8Idx = static_cast<const char*>(OAListAt(p->ptIdxFileList, p->l32IdxCursor));
            if (!ps8Idx) continue;
            if (strlen(ps8Idx) >= 256 - 1) {
                OA_ERR("FileName Length[%s] too long!\n", ps8Idx);
                continue;
            }
            const std::string sIdx(ps8Idx);
            int64_t N = 0;
            // The object count comes from the name, so the limit can be checked without opening
            // the file.
            if (sIdx.find(".idx") == std::string::npos || !NumberAfterLast(sIdx, "_on", &N)) {
                OA_ERR("File Name[%s] Error!\n", ps8Idx);
                continue;
            }
            // With a limit of 1500, a segment of 1400 objects ends before a file of 150. An empty
            // segment accepts a file of whatever size; otherwise a larger file could never be read
            // and the scan would not advance.
            if (p->l32SegObjNum > 0 && p->l32SegObjNum + N > OA_SEG_MAX_OBJS) {
                // The file opens the next segment, but objects crossing into it are needed now, so
                // its crossing records are read and its data file is listed too. Returning here
                // leaves the cursor on it.
                GetNextCrossObj(d, ps8Idx, l32DirNo);
                std::string sDat;
                if (WithExtension(ps8Idx, "dat", &sDat)) {
                    const int32_t r = PushPath(d->ptDatFileList, sDat, "ptFilter->ptDatFileList[%p] push_back error\n");
                    if (r != 0) *pl32Ret = r;
                }
                return Scan::SegmentEnds;
            }
            int64_t bt = 0, et = 0;
            // The times are checked before the totals change, so a file with a faulty name adds
            // neither objects nor a list entry.
            if (!FileTimes(ps8Idx, &bt, &et)) continue;
            p->l32SegObjNum += static_cast<int32_t>(N);
            seg.l32LastDirNo = l32DirNo;
            TakeTimes(&seg, bt, et);
            TOAReadFileInfo r{};
            r.l32DirNo = l32DirNo;
            CopyText(r.as8IdxPath, sizeof r.as8IdxPath, sIdx);
            std::string sXml;
            if (WithExtension(ps8Idx, "xml", &sXml)) CopyText(r.as8XmlPath, sizeof r.as8XmlPath, sXml);
            if (OAListPushBackCopy(p->ptReadFileList, &r, sizeof r) != 1) {
                OA_ERR("ptFilter->ptReadFileList[%p] push_back error\n", static_cast<void*>(p->ptReadFileList));
                *pl32Ret = OA_E_LIST_PUSH_COPY;
                return Scan::Error;
            }
            // A file outside the filter's time range is listed and counted all the same. The flag
            // records whether at least one file matters to the filter.
            if (Overlaps(p->ptTerms, bt, et)) *pbSomething = true;
        }
    }
    return Scan::NextDir;
}

// Step 3: scans data directories from the cursor on until the segment ends.
int32_t ScanDirectories(TOAPass* p, bool* pbSomething, bool* pbRead201) {
    TOAFilterData* d = p->ptData;
    int32_t l32Ret = 0;
    char as8EndText[OA_TASK_TEXT_LEN] = "Y";
    for (; d->l32DirCursor < p->l32DataDirNum; ++d->l32DirCursor) {
        const int32_t l32DirNo = d->l32DirCursor;
        const char* ps8Dir = p->ps8DataDirs + static_cast<size_t>(l32DirNo) * OA_DATA_DIR_LEN;
        p->tDirInfo = TOADirInfo{l32DirNo, 0, 0};
        char as8Bg[512];
        // A bg file marks a version-201 directory, which forms a segment of its own.
        if (OAGetSingleSpecDoc(ps8Dir, "bg", as8Bg, sizeof as8Bg)) {
            ResetPositions(p);
            ++p->l32TaskChanges;
            // The text X makes CheckCtrlDir accept whatever task the next directory names.
            CopyText(p->as8TaskText, sizeof p->as8TaskText, "X");
            // If the segment already holds objects, the directory is left for a later call: the
            // function returns below without moving the cursor.
            if (p->l32SegObjNum == 0) {
                int32_t l32ObjNum = 0;
                d->l32DirStatus = 0;
                d->tCurSegInfo.l32LastDirNo = l32DirNo;
                l32Ret = ReadBgDir201(d, as8Bg, &l32ObjNum);
                p->l32SegObjNum += l32ObjNum;
                if (l32Ret == 0 && l32ObjNum > 0) *pbSomething = true;
                *pbRead201 = true;
                // The return below bypasses the loop's own increment, so the cursor is moved here.
                ++d->l32DirCursor;
                WriteDirInfo(p, d->l32DirStatus == 4 ? 4 : 0);
                ClearCross(d->ptCurCrossList);
            }
            // Nothing is carried across a version-201 directory, so the crossing records are
            // dropped in both cases.
            ClearCross(d->ptNextCrossList);
            return l32Ret;
        }
        const int32_t l32List = OAGetSubDirList(ps8Dir, p->ptSubDirList, 0);
        if (l32List != 0) {
            WriteDirInfo(p, l32List == OA_E_LIST_DIR ? 1 : l32List == OA_E_NO_SUBDIR ? 3 : 2);
            continue;
        }
        // A directory met again after a full segment keeps its sorted, checked list.
        const int32_t l32Ctrl = CheckCtrlDir(&d->tCurSegInfo, p->ptSubDirList, p->as8TaskText, as8EndText);
        // A changed task ends the segment before this directory. CheckCtrlDir has already stored
        // the new text, so the next call finds it matching. Objects do not cross from one task to
        // another.
        if (l32Ctrl == OA_E_TASK_CHANGED) {
            ++p->l32TaskChanges;
            ResetPositions(p);
            ClearCross(d->ptNextCrossList);
            return l32Ret;
        }
        if (l32Ctrl != 0) {
            WriteDirInfo(p, 2);
            continue;
        }
        // Sorting comes after CheckCtrlDir because that call removes the control entries, which
        // are not index subdirectories.
        if (SortNames(p->ptSubDirList, CompareSubDirName) != 1) {
            OA_ERR("ptSubDirList Sort error\n");
            return OA_E_LIST_LENGTH_NULL;
        }
        const Scan e = ScanIndexFiles(p, l32DirNo, pbSomething, &l32Ret);
        if (e == Scan::Error) {
            WriteDirInfo(p, 3);
            return l32Ret;
        }
        if (e == Scan::SegmentEnds) {
            // The task text stays as accepted, so the next call finds the same task.
            return l32Ret;
        }
        // The status has to be worked out before ResetPositions clears the counter it depends on.
        const int32_t l32Status = p->l32SubDirsWithIdx == 0 ? 3 : 0;
        ResetPositions(p);
        // The directory's end text becomes the text expected of the next one, so a task may run
        // over several directories. Without a bd_ entry it is Y.
        CopyText(p->as8TaskText, sizeof p->as8TaskText, as8EndText);
        WriteDirInfo(p, l32Status);
    }
    return l32Ret;
}

// Step 8: drops the objects of groups that hold objects the object lists no longer name.
int32_t DropDeletedObjects(TOAFilterData* d, int32_t l32ListedObjs) {
    const int32_t l32IdNum = OAListGetLength(d->pl32XmlObjIDList);
    if (l32IdNum < 0) return OA_E_LIST_LENGTH;
    // Equal counts are taken to mean that no object was deleted, which saves the nested search
    // below.
    if (l32IdNum == l32ListedObjs) return 0;
    for (TOAGroup* g = OAListFirst<TOAGroup>(d->ptAllGroupsList); g; g = OAListNext(g)) {
        const int32_t n = OAListGetLength(g->pt2DObjsList);
        if (n < 0) {
            OA_ERR("Get the length of ptGroup->pt2DObjsList[%p] error\n", static_cast<void*>(g->pt2DObjsList));
            continue;
        }
        int32_t l32Found = 0;
        for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o))
            for (int32_t* id = OAListFirst<int32_t>(d->pl32XmlObjIDList); id; id = OAListNext(id))
                if (*id == o->l32ObjId) {
                    ++l32Found;
                    break;
                }
        // One missing object empties its whole group: if 2 of 3 are found, all 3 are dropped. The
        // group record itself stays, with an empty object list. The offsets name the two inner
        // lists to release with each object.
        if (l32Found != n) OAListClear2D(g->pt2DObjsList, g_al32ObjListOffsets, 2);
    }
    return 0;
}

}  // namespace

// Orders subdirectories by the number after _std, then by the number after bf: std 5 with bf 2
// comes before std 5 with bf 10. The name is cut at the last _ef first. Missing numbers count as 0
// and -1.
bool CompareSubDirName(const char* ps8A, const char* ps8B) {
    auto keys = [](const char* ps8) {
        const std::string s = CutAtLast(BaseName(ps8), "_ef");
        int64_t k1 = 0, k2 = -1;
        if (!NumberAfterLast(s, "_std", &k1)) k1 = 0;
        if (!NumberAfterLast(s, "bf", &k2)) k2 = -1;
        return std::pair<int64_t, int64_t>(k1, k2);
    };
    return keys(ps8A) < keys(ps8B);
}

// Checks that a directory continues the current task, with the same background size and matching
// text, and returns 0 if so. It also fills ps8EndText and takes the control entries out of the
// list. Both text buffers must hold OA_TASK_TEXT_LEN bytes.
int32_t CheckCtrlDir(TOACurSegInfo* ptSeg, TOAList* ptSubDirList, char* ps8TaskText, char* ps8EndText) {
    const int32_t n = OAListGetLength(ptSubDirList);
    if (n < 0) {
        OA_ERR("Get list length of ptSubDirList error\n");
        return OA_E_LIST_LENGTH;
    }
    if (n == 0) {
        OA_ERR("ptSubDirList[%p] is null\n", static_cast<void*>(ptSubDirList));
        return OA_E_EMPTY_SUBDIRS;
    }
    int32_t l32Ret = OA_E_NO_CTRL;
    // The first fd_ entry decides; later ones are not compared.
    for (const char* e = OAListFirst<const char>(ptSubDirList); e; e = OAListNext(e)) {
        const std::string sName = BaseName(e);
        const size_t p = sName.find("fd_");
        if (p == std::string::npos) continue;
        const std::string sText = sName.substr(p + 3);
        const size_t rs = sText.find("_rs_");
        const size_t x = rs == std::string::npos ? rs : sText.find('x', rs + 4);
        if (x == std::string::npos) {
            OA_ERR("Dir name[%s] error!\n", sName.c_str());
            return OA_E_NO_CTRL;
        }
        // From fd_A_td1_rs_1920x1080 this takes 1920 and 1080, and the next line reduces the text
        // to the task A.
        const int32_t w = atoi(sText.c_str() + rs + 4), h = atoi(sText.c_str() + x + 1);
        const std::string sTask = CutAtFirst(CutAtFirst(sText, "_rs_"), "_td");
        // A segment without a size yet adopts this one. After that a different size counts as a
        // changed task, so one segment keeps one background size.
        if (ptSeg->l32BgWidth == 0 && ptSeg->l32BgHeight == 0) {
            ptSeg->l32BgWidth = w;
            ptSeg->l32BgHeight = h;
        } else if (ptSeg->l32BgWidth != w || ptSeg->l32BgHeight != h) {
            CopyText(ps8TaskText, OA_TASK_TEXT_LEN, sTask);
            return OA_E_TASK_CHANGED;
        }
        // The new text is stored before returning, which lets a later call accept this same
        // directory. X stands for no expectation.
        if (sTask != ps8TaskText && strcmp(ps8TaskText, "X") != 0) {
            CopyText(ps8TaskText, OA_TASK_TEXT_LEN, sTask);
            return OA_E_TASK_CHANGED;
        }
        if (strcmp(ps8TaskText, "X") == 0) CopyText(ps8TaskText, OA_TASK_TEXT_LEN, sTask);
        l32Ret = 0;
        break;
    }
    // Y stays in place when no bd_ entry gives an end text.
    CopyText(ps8EndText, OA_TASK_TEXT_LEN, "Y");
    if (l32Ret == 0)
        for (const char* e = OAListFirst<const char>(ptSubDirList); e; e = OAListNext(e)) {
            const std::string sName = BaseName(e);
            const size_t p = sName.find("bd_");
            if (p == std::string::npos) continue;
            CopyText(ps8EndText, OA_TASK_TEXT_LEN, CutAtFirst(CutAtLast(sName.substr(p + 3), "_ef"), "_td"));
            break;
        }
    // The following node is fetched first, because the current one may be removed from the list.
    for (TOAMemNode* nd = ptSubDirList->ptHead; nd;) {
        TOAMemNode* next = nd->ptNext;
        const std::string sName = BaseName(static_cast<const char*>(nd->pvData));
        if (sName.find("fd_") != std::string::npos || sName.find("bd_") != std::string::npos) {
            if (OARemoveNode(ptSubDirList, nd) != 1) OA_ERR("OARemoveNode error!\n");
        }
        nd = next;
    }
    return l32Ret;
}

void OAWriteReadFileList(TOAPass* p) {
    const int32_t n = OAListGetLength(p->ptReadFileList);
    if (OAListCheck(p->ptReadFileList) != OA_LIST_VALID || n < 0) {
        printf("pvList is invalid![%d]\n", OAListCheck(p->ptReadFileList));
        return;
    }
    const TOACurSegInfo& seg = p->ptData->tCurSegInfo;
    char as8Path[512];
    // The name must keep the tags that ReadCachedList looks for, and the number after _fc must
    // equal the records written. Segment 2 with directories 0 to 3 and 12 files becomes
    // sg2_sd0_ed3_fc12.sgvm in the directory of segment 2.
    snprintf(as8Path, sizeof as8Path, "%s%d/%s%d%s%d%s%d%s%d%s", p->ps8TmpDir, p->l32SegIdx, "sg", p->l32SegIdx, "_sd",
             seg.l32FirstDirNo, "_ed", seg.l32LastDirNo, "_fc", n, ".sgvm");
    FILE* f = fopen(as8Path, "wb");
    if (!f) return;
    // After the first short write the flag stays false and no further record is written.
    bool bOk = true;
    for (const TOAReadFileInfo* r = OAListFirst<const TOAReadFileInfo>(p->ptReadFileList); r; r = OAListNext(r))
        bOk = bOk && fwrite(r, 1, sizeof *r, f) == sizeof *r;
    // A short list would make a later run read the wrong files: leave none.
    if (fclose(f) != 0 || !bOk) remove(as8Path);
}

// Reads the segment p->l32SegIdx and returns 0 or an error code. An empty segment is an error
// unless a time filter is set.
int32_t ReadOriDataFile(TOAPass* p) {
    TOAFilterData* d = p->ptData;
    // This has to come first, since the scan may refill the next-crossing list for the segment
    // after this one.
    int32_t l32Ret = MoveCrossRecords(d);
    if (l32Ret != 0) return l32Ret;
    char as8SegDir[256];
    if (!OASegDir(p, as8SegDir, sizeof as8SegDir)) return OA_E_XML_PATH;
    bool bSomething = false, bRead201 = false;
    const bool bCached = ReadCachedList(p, WithSlash(as8SegDir), &bSomething);
    // A list from an earlier run replaces the scan, so the directory cursor does not move in that
    // case.
    if (!bCached && d->l32DirCursor < p->l32DataDirNum) l32Ret = ScanDirectories(p, &bSomething, &bRead201);
    int32_t l32ListedObjs = 0;
    // ReadBgDir201 loaded its objects during the scan, so the loop over index files is skipped and
    // the count comes from the pass record.
    if (bRead201) l32ListedObjs = p->l32SegObjNum;
    if (bSomething && !bRead201) {
        // Frame offset and split number start again for the segment, before its first index file
        // is read.
        d->l32FrameOffset = 0;
        d->l32PrevSplitId = 0;
        for (const TOAReadFileInfo* r = OAListFirst<const TOAReadFileInfo>(p->ptReadFileList); r; r = OAListNext(r)) {
            std::string sDat;
            if (!WithExtension(r->as8IdxPath, "dat", &sDat)) {
                OA_ERR("file name[%s] error!\n", r->as8IdxPath);
                continue;
            }
            // The data file is listed before its index file is read, so it stays in the list even
            // if that read fails.
            const int32_t l32Push = PushPath(d->ptDatFileList, sDat, "ptFilter->ptDatFileList[%p] push_back error\n");
            if (l32Push != 0) {
                l32Ret = l32Push;
                break;
            }
            int32_t l32ObjNum = 0;
            l32Ret = OAReadIdx300(d, r->as8IdxPath, r->as8XmlPath, r->l32DirNo, &l32ObjNum);
            if (l32Ret == 0) l32ListedObjs += l32ObjNum;
        }
    }
    // A fresh list is saved even when no file overlaps the time filter, because it names the
    // segment's files regardless of the filter.
    if (!bCached && !bRead201) OAWriteReadFileList(p);
    if (l32Ret == 0 && bSomething) l32Ret = DropDeletedObjects(d, l32ListedObjs);
    // Once the last directory is used up the number of segments is known: ending at index 4 makes
    // 5. The flag keeps later calls from changing it.
    if (d->l32DirCursor >= p->l32DataDirNum && p->l32SegNumKnown == 0) {
        p->l32SegNumKnown = 1;
        p->l32SegNum = p->l32SegIdx + 1;
    }
    // With a time filter an empty segment is a normal result, as its files may lie outside the
    // range. Without one it means that nothing usable was found.
    if (l32Ret == 0 && !bSomething && !TimeRangeSet(p->ptTerms)) l32Ret = OA_E_NO_CTRL;
    return l32Ret;
}

}  // namespace condenser
