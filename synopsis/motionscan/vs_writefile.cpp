// The part files of a task: directories, the object data file (.dat), the object index
// (.idx) and the object list (.xml), written in little-endian byte order, and their renaming.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "synopsis/motionscan/vs_blobdata.h"
#include "synopsis/motionscan/vs_encode.h"
#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_md5.h"

namespace {

// Writes one part of a task's output as three files that grow under temporary names and get their
// final names when the part closes. VSPrepareOutput sets up the directories and calls
// VSOpenDataFile, which also resets the handle's lists for the part. While frames arrive,
// backgrounds and blob records are appended to the data file, and their offsets are kept in the
// handle. VSClosePart turns those lists into the index and the object list, finishes the files and
// renames them. The handle and its TVSFile carry all state between these calls.
const char* const kModule = "vs_writefile";

u32 StoreBackground(TVSHandle* h, l32 l32First);

// The byte length ahead of the body lets a reader step over a record. Two carried IDs make a body
// of 4 + 2 * 4 = 12 bytes, so the whole record takes 20.
void PutRecord(std::vector<u8>& out, u32 u32Kind, const std::vector<u8>& body) {
    AppendLe32(out, u32Kind);
    AppendLe32(out, u32(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// Tracklet entry of the moving-object record: object, start frame, then the sightings.
void AppendTracklet(std::vector<u8>& body, const TTracklet& t) {
    // A report ID, once assigned (0 or above), takes the place of the object ID.
    AppendLe32(body, u32(t.l32ReportID >= 0 ? t.l32ReportID : t.l32ObjID));
    AppendLe32(body, u32(t.l32StartFrame));
    AppendLe32(body, u32(t.vInsts.size()));
    for (const auto& i : t.vInsts) {
        AppendLe64(body, i.s64Time);
        AppendLe64(body, i.s64DataOffset);
        AppendLe32(body, u32(i.l32DataPart));
        AppendLe32(body, u32(i.l32SaveX));
        AppendLe32(body, u32(i.l32SaveY));
        AppendLe32(body, u32(i.l32SaveW));
        AppendLe32(body, u32(i.l32SaveH));
    }
}

// Opening and renaming both build the name here, so they agree as long as the directory and prefix
// stay the same while a part is open.
std::string TmpName(const TVSFile* f, const char* pchEnd) { return f->strOutDir + f->strPrefix + pchEnd + ".tmp"; }

// The layout is a header of six 32-bit values, the records of kind 5 (optional), 3, 4 and 1, and a
// trailer of frame count and two times that has no record header. The body buffer is reused, so it
// has to be cleared before the next record is built.
std::vector<u8> BuildIndex(TVSHandle* h, l32 l32FrameCount, s64 s64Last) {
    std::vector<u8> out, body;
    AppendLe32(out, VS_VERSION);
    AppendLe32(out, u32(h->l32Width));
    AppendLe32(out, u32(h->l32Height));
    AppendLe32(out, u32(h->l32SaveW));
    AppendLe32(out, u32(h->l32SaveH));
    AppendLe32(out, 1);  // coded flag: blob data and best pictures are coded planes
    // Without carried IDs the record is left out entirely rather than written with a count of 0.
    if (!h->vCarriedIDs.empty()) {
        AppendLe32(body, u32(h->vCarriedIDs.size()));
        for (l32 id : h->vCarriedIDs) AppendLe32(body, u32(id));
        PutRecord(out, 5, body);
        body.clear();
    }
    AppendLe32(body, u32(h->vBgList.size()));
    for (const auto& e : h->vBgList) {
        AppendLe64(body, e.s64Offset);
        AppendLe32(body, u32(e.l32First));
        AppendLe32(body, u32(e.l32Last));
        AppendLe32(body, u32(e.l32Part));
    }
    PutRecord(out, 3, body);
    body.clear();
    AppendLe32(body, u32(h->vAreaHist.size()));
    // This is the frame step at which VSSaveBGInfo closes an activity sum; the two values must
    // change together.
    AppendLe32(body, 32);
    for (u32 a : h->vAreaHist) AppendLe32(body, a);
    PutRecord(out, 4, body);
    body.clear();
    // Tracklets of one group form one unit, in tracklet order; groups by group number.
    std::vector<const TTracklet*> tracks;
    // Tracklets without sightings or without a group are left out. The pointers refer into vEnded,
    // which must not change until the records are built.
    for (const auto& t : h->vEnded)
        if (!t.vInsts.empty() && t.l32Group != 0) tracks.push_back(&t);
    std::stable_sort(tracks.begin(), tracks.end(), [](const TTracklet* a, const TTracklet* b) {
        return a->l32Group != b->l32Group ? a->l32Group < b->l32Group : a->l32TrackletID < b->l32TrackletID;
    });
    std::vector<std::vector<const TTracklet*>> groups;
    for (const TTracklet* t : tracks) {
        auto g = std::find_if(groups.begin(), groups.end(), [t](const std::vector<const TTracklet*>& v) {
            return v.front()->l32Group == t->l32Group;
        });
        // The tracks are sorted by group, so new groups are appended in ascending order and their
        // members stay in tracklet order.
        if (g == groups.end())
            groups.push_back({t});
        else
            g->push_back(t);
    }
    AppendLe32(body, u32(groups.size()));
    for (const auto& g : groups) {
        AppendLe32(body, u32(g.size()));
        for (const TTracklet* t : g) AppendTracklet(body, *t);
    }
    PutRecord(out, 1, body);
    AppendLe32(out, u32(l32FrameCount));
    AppendLe64(out, h->s64PartStart);
    AppendLe64(out, s64Last);
    return out;
}

// The count in the head and the elements come from the same list, so they agree. The closing tag
// matches the element opened by VSObjXmlHead.
std::string BuildObjectList(const TVSHandle* h) {
    std::string x = VSObjXmlHead(h, l32(h->vPartReports.size()));
    for (const auto& r : h->vPartReports) x += VSObjXmlElement(r);
    x += "</clipdigest>";
    return x;
}

// A null file counts as a failed write, so callers need no check of their own.
bool WriteAll(FILE* fp, const void* pv, size_t n) { return fp && fwrite(pv, 1, n, fp) == n; }

// Flushes and closes a file; false when any write to it failed.
bool FinishFile(FILE*& fp) {
    if (!fp) return false;
    // The stream's error flag persists, so a write that failed earlier is noticed here even if its
    // result was not looked at.
    const bool ok = fflush(fp) == 0 && !ferror(fp);
    // The file is closed even when flushing failed, and the pointer is cleared so that
    // VSCloseFiles cannot close it again.
    const bool closed = fclose(fp) == 0;
    fp = nullptr;
    return ok && closed;
}

}  // namespace

std::string VSObjXmlHead(const TVSHandle* h, l32 l32Count) {
    char line[128];
    snprintf(line, sizeof line, "<clipdigest version=\"%d\" objnum=\"%d\">\n", VS_VERSION, int(l32Count));
    return line + ("    <extraID>" + VSHexText(h->au8ProcessID, sizeof h->au8ProcessID) + "</extraID>\n");
}

// The element is built in three pieces because they share one line buffer; a piece is appended
// before the next overwrites it. The values are all numbers, so no XML escaping is needed.
std::string VSObjXmlElement(const TObjReport& r) {
    std::string x;
    char line[512];
    const TOAObjInfo& o = r.tInfo;
    snprintf(line, sizeof line,
             "    <obj ID=\"%d\">\n        <size>%d</size>\n        <dir>%d</dir>\n"
             "        <color c1=\"%d\" w1=\"%d\"/>\n        <type>%d</type>\n        <state>%d</state>\n",
             o.l32ObjID, o.l32Size, o.l32Direction, o.l32Color, r.l32ColorWeight, o.l32Type, r.l32State);
    x += line;
    snprintf(line, sizeof line,
             "        <bestpic>\n            <besttime>%lld</besttime>\n            <offset>%lld</offset>\n"
             "            <orgrect l=\"%d\" t=\"%d\" w=\"%d\" h=\"%d\"/>\n",
             static_cast<long long>(o.s64BestTime), static_cast<long long>(r.s64BestOffset), r.l32OrgX, r.l32OrgY,
             r.l32OrgW, r.l32OrgH);
    x += line;
    snprintf(line, sizeof line,
             "            <partrect picwidth=\"%d\" picheight=\"%d\" l=\"%d\" t=\"%d\" w=\"%d\" h=\"%d\"/>\n"
             "        </bestpic>\n        <time start=\"%lld\" end=\"%lld\"/>\n    </obj>\n",
             r.l32PicW, r.l32PicH, r.l32PartX, r.l32PartY, r.l32PartW, r.l32PartH,
             static_cast<long long>(o.s64StartTime), static_cast<long long>(o.s64EndTime));
    return x + line;
}

// Expects the data and index files to be open. A short part still gets its background here, which
// appends to the data file, so this must run before that file is finished.
u32 VSWritePartIndex(TVSHandle* h, l32 l32FrameCount) {
    TVSFile* f = &h->tFile;
    if (!f->fpData || !f->fpIdx) {
        VS_LOG_ERR(kModule, "Dat or Idx File Error\n");
        return VS_ERR_FILE;
    }
    // Closing background entry: below frame 1000 the background is stored now and stands
    // for every frame so far; later the open entry is closed.
    if (l32FrameCount < 1000 && StoreBackground(h, 0) != 0) {
        VS_LOG_ERR(kModule, "Dat or Idx File Error\n");
        return VS_ERR_FILE;
    }
    // Frames count from 0, so a part of 500 frames ends its last entry at 499.
    h->tCurBg.l32Last = l32FrameCount - 1;
    h->vBgList.push_back(h->tCurBg);
    // A part too short to have closed a sum still gets one entry, so the list is not empty.
    if (h->vAreaHist.empty()) h->vAreaHist.push_back(h->u32AreaSum);
    const std::vector<u8> idx = BuildIndex(h, l32FrameCount, h->s64T0);
    return WriteAll(f->fpIdx, idx.data(), idx.size()) ? 0 : VS_ERR_FILE;
}

// A directory that already exists counts as success, but a plain file of that name does not.
// Missing parent directories are not created.
int VSMakeDir(const std::string& strPath) {
    struct stat st {};
    if (mkdir(strPath.c_str(), 0755) == 0 ||
        (errno == EEXIST && stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return 0;
    AVPrintf(1, "vs_file_windows", __LINE__, "VSMakeDir", "mkdir [%s] fail!\n", strPath.c_str());
    return -1;
}

// Cleared pointers make a second call harmless. An object list held open is closed as well unless
// the caller hides it first, as VSOpenDataFile does.
void VSCloseFiles(TVSFile* f) {
    for (FILE** pp : {&f->fpIdx, &f->fpData, &f->fpXml})
        if (*pp) {
            fclose(*pp);
            *pp = nullptr;
        }
}

// Builds a name such as bf3_td7_std2 under the data directory and reuses the directory if it
// exists. The output directory is changed after the checks have passed, so a failure leaves the
// old one in place.
u32 VSNewSubDir(TVSFile* f) {
    std::string path = f->strDataDir + "bf" + std::to_string(f->l32SubDirNo);
    path += VSSplitTag(*f);
    if (path.size() > 255) {
        AVPrintf(1, "vs_manage", __LINE__, "VSNewSubDir", "VSNewTmpDir[%s] error!\n", path.c_str());
        return VS_ERR_PARAM;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (mkdir(path.c_str(), 0755) != 0) {
            AVPrintf(1, "vs_file_windows", __LINE__, "VSMakeDir", "mkdir [%s] fail!\n", path.c_str());
            return VS_ERR_PARAM;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        return VS_ERR_PARAM;
    }
    // The slash is required because file names are appended to this path directly.
    f->strOutDir = path + "/";
    f->strPartDataDir = f->strDataDir;
    return 0;
}

u32 VSOpenDataFile(TVSHandle* h) {
    TVSFile* f = &h->tFile;
    // An object list held open for carried objects stays open; no new one is started.
    FILE* held = f->l32XmlPending ? f->fpXml : nullptr;
    // Hides the held list from VSCloseFiles; it is put back on the error path and before the open
    // loop, which then skips it.
    if (held) f->fpXml = nullptr;
    VSCloseFiles(f);
    // The three names differ only in their ending: the index name's length stands for all.
    const std::string strIdx = TmpName(f, ".idx");
    if (strIdx.size() > VS_MAX_FILE_NAME) {
        AVPrintf(1, "vs_manage", __LINE__, "VSOpenDataFile", "FileName Length[%s] too long!\n", strIdx.c_str());
        if (held) f->fpXml = held;
        return VS_ERR_PARAM;
    }
    struct TOpenStep {
        FILE** ppFile;
        const char* pchEnd;
        const char* pchError;
    };
    const TOpenStep steps[] = {{&f->fpIdx, ".idx", "Idx File[%s] Open Error\n"},
                               {&f->fpData, ".dat", "Dat File Open Error\n"},
                               {&f->fpXml, ".xml", "Xml File Open Error\n"}};
    if (held) f->fpXml = held;
    for (const TOpenStep& step : steps) {
        if (*step.ppFile) continue;  // the object list held open for carried objects
        const std::string name = TmpName(f, step.pchEnd);
        *step.ppFile = fopen(name.c_str(), "wb");
        if (!*step.ppFile) {
            AVPrintf(1, "vs_manage", __LINE__, "VSOpenDataFile", step.pchError, name.c_str());
            // Closes whatever has been opened so far, including a held object list.
            VSCloseFiles(f);
            return VS_ERR_FILE;
        }
    }
    // The version fills the first four bytes of the data file, so the first stored background or
    // blob starts at offset 4 or later.
    std::vector<u8> head;
    AppendLe32(head, VS_VERSION);
    if (!WriteAll(f->fpData, head.data(), head.size())) return VS_ERR_FILE;
    // Lists of the previous part are dropped after the new files are open. The carried IDs are not
    // touched here, since the index of the new part still needs them.
    h->vBgList.clear();
    h->vAreaHist.clear();
    h->u32BgCounter = 0;
    h->u32AreaSum = 0;
    h->vEnded.clear();
    h->vPartReports.clear();
    return 0;
}

namespace {

// Reads the first SaveW * SaveH bytes of the saving background, its luma plane. An empty size
// gives 0 instead of a division by zero.
u32 MeanLuma(const TVSHandle* h) {
    const size_t n = size_t(h->l32SaveW) * h->l32SaveH;
    u64 sum = 0;
    for (size_t i = 0; i < n; ++i) sum += h->vSaveBg[i];
    return n ? u32(sum / n) : 0;
}

// Starts a background entry at the current end of the .dat file with the saving background.
u32 StoreBackground(TVSHandle* h, l32 l32First) {
    FILE* fp = h->tFile.fpData;
    // The offset must be taken before the write, as it marks where the picture begins. The entry
    // stays open, without a last frame, until a caller closes it.
    h->tCurBg.s64Offset = ftello(fp);
    h->tCurBg.l32First = l32First;
    h->tCurBg.l32Part = h->tFile.l32PartNo;
    h->u32LastBgMean = MeanLuma(h);
    return WriteAll(fp, h->vSaveBg.data(), h->vSaveBg.size()) ? 0 : VS_ERR_FILE;
}

}  // namespace

// Opens a background entry at the given frame without closing or listing the one before.
u32 VSNewBGInfo(TVSHandle* h, l32 l32FrameNo) {
    if (!h->tFile.fpData) {
        VS_LOG_ERR(kModule, "Dat File Error\n");
        return VS_ERR_FILE;
    }
    return StoreBackground(h, l32FrameNo);
}

// Runs once per frame: it gathers activity and decides whether the background has changed enough
// to be stored again.
u32 VSSaveBGInfo(TVSHandle* h, l32 l32FrameNo, u32 u32Activity) {
    if (!h->tFile.fpData) {
        VS_LOG_ERR(kModule, "Dat File Error\n");
        return VS_ERR_FILE;
    }
    h->u32AreaSum += u32Activity;
    if (l32FrameNo % 32 == 0) {
        h->vAreaHist.push_back(h->u32AreaSum);
        h->u32AreaSum = 0;
    }
    ++h->u32BgCounter;
    const u32 mean = MeanLuma(h);
    // Nothing is stored during the first 1000 frames; a part ending within them gets its
    // background from VSWritePartIndex.
    if (l32FrameNo < 1000) return 0;
    // The first part's entry is stored now but starts at frame 0, so it also covers the frames
    // before.
    if (l32FrameNo == 1000) return h->tFile.l32PartNo == 0 ? StoreBackground(h, 0) : 0;
    // Subtracting the smaller value from the larger keeps the unsigned difference from wrapping.
    const u32 diff = mean > h->u32LastBgMean ? mean - h->u32LastBgMean : h->u32LastBgMean - mean;
    // From a stored mean of 100, a mean of 106 changes nothing and 107 starts a new entry. A new
    // one is also forced whenever the counter reaches a multiple of 65536.
    if (diff <= 6 && (h->u32BgCounter & 0xFFFF) != 0) return 0;
    h->tCurBg.l32Last = l32FrameNo - 1;
    // The old entry must be listed before StoreBackground overwrites it with the new one.
    h->vBgList.push_back(h->tCurBg);
    return StoreBackground(h, l32FrameNo);
}

// The save rectangle of the sighting must be filled in beforehand. The record's offset and part
// number are written back into the same sighting.
u32 VSSaveBlobData(TVSHandle* h, TTrackInst* ptInst, const u8* pu8SaveImg, const u8* pu8Label, const u8* pu8GmmFG,
                   u8 u8Label, l32 l32FrameNo) {
    if (!h->tFile.fpData) return VS_ERR_FILE;
    // The blob's pixels are those of its label and those the smoothing took off its edge
    // (no label, but the model's foreground).
    const TVSRect s{ptInst->l32SaveX, ptInst->l32SaveY, ptInst->l32SaveW, ptInst->l32SaveH};
    const std::vector<u8> diff = VSBlobDiffMask(h, s, pu8SaveImg, pu8Label, pu8GmmFG, u8Label, l32FrameNo);
    return VSWriteBlobRecord(h, diff, s, pu8SaveImg, &ptInst->s64DataOffset, &ptInst->l32DataPart);
}

u32 VSClosePart(TVSHandle* h, s64 s64End, l32 l32FrameCount) {
    TVSFile* f = &h->tFile;
    if (VSWritePartIndex(h, l32FrameCount) != 0) {
        VSCloseFiles(f);
        return VS_ERR_FILE;
    }
    const std::string xml = BuildObjectList(h);
    bool ok = WriteAll(f->fpXml, xml.data(), xml.size());
    // FinishFile stands before the && so that all three files are closed even after an earlier
    // failure.
    ok = FinishFile(f->fpIdx) && ok;
    ok = FinishFile(f->fpXml) && ok;
    ok = FinishFile(f->fpData) && ok;
    if (!ok) {
        VS_LOG_ERR(kModule, "Part %d could not be written; its files keep their temporary names\n", f->l32PartNo);
        return VS_ERR_FILE;
    }
    const l32 count = l32(h->vPartReports.size());
    // The index is renamed last, so an index under its final name implies that the data file and
    // object list already have theirs. A name looks like fn0_bt1000_et61000_on3.dat.
    for (const char* end : {".dat", ".xml", ".idx"}) {
        char name[600];
        snprintf(name, sizeof name, "%sfn%d_bt%lld_et%lld_on%d%s", f->strOutDir.c_str(), f->l32PartNo,
                 static_cast<long long>(h->s64PartStart), static_cast<long long>(s64End), count, end);
        const std::string old = TmpName(f, end);
        // The buffer is larger than the limit, so a name cut short by snprintf is still caught
        // here.
        if (strlen(name) > 255) {
            VS_LOG_ERR(kModule, "Rename File[old:%s] Error[new:%s]!\n", old.c_str(), name);
            return VS_ERR_PARAM;
        }
        remove(name);
        if (rename(old.c_str(), name) != 0) {
            VS_LOG_ERR(kModule, "Rename File[old:%s] Error[new:%s]!\n", old.c_str(), name);
            return VS_ERR_PARAM;
        }
    }
    // Totals and the done mark change after all three renames, so a failed part is not counted.
    h->l32ObjTotal += count;
    h->l32PartDone = 1;
    h->vCarriedIDs.clear();
    return 0;
}

// Both numbers must be non-zero to give a tag, such as _td7_std2; otherwise names carry none.
std::string VSSplitTag(const TVSFile& f) {
    if (f.u32TaskID == 0 || f.l32SplitID == 0) return "";
    return "_td" + std::to_string(f.u32TaskID) + "_std" + std::to_string(f.l32SplitID);
}

std::string VSSizeTag(const TVSHandle* h) {
    return "_rs_" + std::to_string(h->l32SaveW) + "x" + std::to_string(h->l32SaveH);
}

// Bytes are written without a leading zero, so 0x0a followed by 0xff gives aff, and the text
// length depends on the values.
std::string VSHexText(const u8* pu8, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof b, "%x", pu8[i]);
        s += b;
    }
    return s;
}

u32 VSPrepareOutput(TVSHandle* h, const std::string& strDir, const std::string& strPrefix) {
    TVSFile& f = h->tFile;
    f.strDataDir = strDir;
    f.strPrefix = strPrefix;
    VSMakeDir(f.strDataDir + "fd_" + VSSplitTag(f) + VSSizeTag(h));
    // The subdirectory must come first, because the file names opened next are built from it.
    if (u32 rc = VSNewSubDir(&f)) return rc;
    if (u32 rc = VSOpenDataFile(h)) return rc;
    VSGenerate2ParaUUID(f.au8DirID, 16, h->vTmp.data(), l32(h->vTmp.size()), strDir.data(), l32(strDir.size()),
                        strPrefix.data(), l32(strPrefix.size()));
    // Set last, so the mark is given only once the directory and files are ready and the ID has
    // been generated.
    f.l32DataDirValid = 1;
    return 0;
}
