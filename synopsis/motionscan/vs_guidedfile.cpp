// Output parts of the guided mode: the objects come from the caller's detections, and this
// file manager records each part's background, ends parts by time, writes and renames their
// files and keeps an object list open for objects whose attributes arrive in a later part.
#include <algorithm>
#include <cstring>

#include "synopsis/motionscan/vs_blobdata.h"
#include "synopsis/motionscan/vs_handle.h"

namespace {

const char* const kModule = "vs_mgd";

std::string TmpName(const TVSFile& f, const char* pchEnd) { return f.strOutDir + f.strPrefix + pchEnd + ".tmp"; }

// The object list element of a guided report (no stored picture: offset and picture 0).
TObjReport ToReport(const TVSReportObj& g, s64 s64BestTime, const TVSRect& tRect) {
    TObjReport r{};
    r.tInfo.l32ObjID = g.l32ID;
    r.tInfo.l32Size = g.l32Size;
    r.tInfo.l32Direction = g.l32Dir;
    r.tInfo.l32Color = g.l32Color;
    r.tInfo.l32Type = g.l32Type;
    r.tInfo.s64StartTime = g.s64StartTime;
    r.tInfo.s64EndTime = g.s64EndTime;
    r.tInfo.s64BestTime = s64BestTime;
    r.l32State = g.l32State;
    r.l32OrgX = tRect.l32Left, r.l32OrgY = tRect.l32Top, r.l32OrgW = tRect.l32Width, r.l32OrgH = tRect.l32Height;
    return r;
}

bool Described(const TVSReportObj& r) { return r.l32AttrSet == 1; }

// The carried objects of the last part and the reports of this one are settled: a report of
// an object going on takes the carried attributes; reports still waiting for attributes or
// for their end go on into the next part. Their end time is their last sighting.
void SettleReports(TVSHandle* h) {
    TVSGuidedTrack& t = h->tGuided;
    std::erase_if(h->vCarry, [&](const TVSReportObj& c) {
        return std::none_of(t.tReportObjs.begin(), t.tReportObjs.end(),
                            [&](const TVSReportObj& r) { return r.l32ID == c.l32ID; });
    });
    for (TVSReportObj& r : t.tReportObjs) {
        if (Described(r)) continue;
        auto c =
            std::find_if(h->vCarry.begin(), h->vCarry.end(), [&](const TVSReportObj& x) { return x.l32ID == r.l32ID; });
        if (c == h->vCarry.end()) continue;
        r.s64BestTime = c->s64BestTime;
        r.tOrgRect = c->tOrgRect;
        r.l32Size = c->l32Size, r.l32Dir = c->l32Dir, r.l32Color = c->l32Color, r.l32Type = c->l32Type;
        r.l32State = c->l32State;
        r.l32AttrSet = 1;
    }
    std::vector<TVSReportObj> carry;
    for (TVSReportObj& r : t.tReportObjs)
        for (TVSGuidedObject& o : t.tObjects) {
            if (o.l32GroupID != r.l32ID || o.tTrackletIDs.empty()) continue;
            std::sort(o.tTrackletIDs.begin(), o.tTrackletIDs.end());
            const l32 tid = o.tTrackletIDs.back();
            if (tid < 0 || size_t(tid) >= t.tTracklets.size() || t.tTracklets[size_t(tid)].tInsts.empty()) continue;
            const TVSGuidedInst& I = t.tTracklets[size_t(tid)].tInsts.back();
            r.s64EndTime = std::max(r.s64EndTime, I.s64Time);
            if (Described(r) && r.l32Listed == 1) continue;
            TVSReportObj c = r;
            c.s64BestTime2 = Described(r) ? 0 : I.s64Time;
            c.tOrgRect2 = Described(r) ? TVSRect{} : I.tRect;
            carry.push_back(c);
            h->tFile.l32XmlPending = 1;
        }
    h->vCarry = std::move(carry);
}

// The guided tracklets as the index's moving-object records, sightings at the saving size.
void FillIndexLists(TVSHandle* h) {
    h->vEnded.clear();
    h->vCarriedIDs.clear();
    for (const TVSReportObj& c : h->vCarry) h->vCarriedIDs.push_back(c.l32ID);
    for (const TVSGuidedTracklet& g : h->tGuided.tTracklets) {
        TTracklet t{};
        t.l32ObjID = g.l32ObjID;
        t.l32TrackletID = g.l32TrackletID;
        t.l32StartFrame = g.l32StartFrame;
        t.l32Group = g.l32ObjID + 1;  // one unit per object
        for (const TVSGuidedInst& gi : g.tInsts) {
            TTrackInst i{};
            i.s64Time = gi.s64Time;
            i.s64DataOffset = VSBlobDataOffset(gi.al32Reserved);
            i.l32DataPart = gi.al32Reserved[2];
            const TVSRect s = VSRectToSaving(gi.tRect, h->l32Width, h->l32Height, h->l32SaveW, h->l32SaveH, true);
            i.l32SaveX = s.l32Left, i.l32SaveY = s.l32Top, i.l32SaveW = s.l32Width, i.l32SaveH = s.l32Height;
            t.vInsts.push_back(i);
        }
        h->vEnded.push_back(std::move(t));
    }
}

// Index and object list of the part; the list stays open while objects are carried.
// The number of objects written, or -1 when the index could not be written.
l32 WritePart(TVSHandle* h) {
    TVSFile& f = h->tFile;
    f.l32XmlPending = 0;
    SettleReports(h);
    FillIndexLists(h);
    if (VSWritePartIndex(h, h->l32FrameCnt) != 0) return -1;
    const auto& reps = h->tGuided.tReportObjs;
    std::string x = VSObjXmlHead(h, l32(reps.size()));
    for (const TVSReportObj& r : reps)
        if (Described(r)) x += VSObjXmlElement(ToReport(r, r.s64BestTime, r.tOrgRect));
    if (!f.l32XmlPending) x += "</clipdigest>";
    if (f.fpXml) fwrite(x.data(), 1, x.size(), f.fpXml);
    return l32(reps.size());
}

// Replaces a file of the final name with the temporary one.
bool Replace(const std::string& strOld, const std::string& strNew) {
    remove(strNew.c_str());
    if (rename(strOld.c_str(), strNew.c_str()) == 0) return true;
    VS_LOG_ERR(kModule, "Rename File[old:%s] Error[new:%s]!\n", strOld.c_str(), strNew.c_str());
    return false;
}

u32 RenamePart(TVSHandle* h, l32 l32Count) {
    TVSFile& f = h->tFile;
    for (const char* end : {".dat", ".xml", ".idx"}) {
        char name[600];
        snprintf(name, sizeof name, "%sfn%d_bt%lld_et%lld_on%d%s", f.strOutDir.c_str(), f.l32PartNo,
                 static_cast<long long>(h->s64PartStart), static_cast<long long>(h->s64T0), l32Count, end);
        if (strlen(name) >= 256) {
            VS_LOG_ERR(kModule, "FileName Length[%s] too long!\n", name);
            VS_LOG_ERR(kModule, "Rename File Error!\n");
            return VS_ERR_PARAM;
        }
        const std::string old = TmpName(f, end);
        if (f.l32XmlPending && std::strcmp(end, ".xml") == 0) {
            f.strPendXmlOld = old;
            f.strPendXmlNew = name;
            continue;
        }
        if (!Replace(old, name)) {
            VS_LOG_ERR(kModule, "Rename File Error!\n");
            return VS_ERR_PARAM;
        }
        if (std::strcmp(end, ".xml") == 0) f.l32XmlRenamed = 1;
    }
    return 0;
}

s64 GuidedMemEstimate(const TVSHandle* h) {
    const TVSGuidedTrack& t = h->tGuided;
    s64 insts = 0;
    for (const auto& g : t.tTracklets) insts += s64(g.tInsts.size());
    return 64 * s64(t.tObjects.size()) + 276 * s64(t.tTracklets.size()) + 60 * insts;
}

}  // namespace

u32 WriteLastXml(TVSHandle* h, l32 l32NoNew) {
    TVSFile& f = h->tFile;
    if (!f.fpXml) return VS_ERR_PARAM;
    std::string x;
    for (const TVSReportObj& r : h->tGuided.tPendingObjs) {
        const bool bFirst = r.s64BestTime < h->s64PartStart;
        x += VSObjXmlElement(ToReport(r, bFirst ? r.s64BestTime : r.s64BestTime2, bFirst ? r.tOrgRect : r.tOrgRect2));
    }
    x += "</clipdigest>";
    fwrite(x.data(), 1, x.size(), f.fpXml);
    f.l32XmlPending = 0;
    fclose(f.fpXml);
    f.fpXml = nullptr;
    if (!Replace(f.strPendXmlOld, f.strPendXmlNew)) return VS_ERR_FILE;
    f.l32XmlRenamed = 1;
    if (l32NoNew == 1) return 0;
    f.fpXml = fopen(TmpName(f, ".xml").c_str(), "wb");
    if (!f.fpXml) {
        VS_LOG_ERR(kModule, "Xml File Open Error\n");
        return VS_ERR_FILE;
    }
    return 0;
}

u32 VSManageFile(TVSHandle* h) {
    TVSFile& f = h->tFile;
    if (!f.fpData && !f.fpIdx && !f.fpXml) {
        VS_LOG_ERR(kModule,
                   "ptVSExtraHandle->tVSFile.fpData = NULL && ptVSExtraHandle->tVSFile.fpIdx = NULL && "
                   "ptVSExtraHandle->tVSFile.fpXml = NULL");
        return VS_ERR_PARAM;
    }
    const bool bForce = GuidedMemEstimate(h) > VS_TRACK_MEM_LIMIT;
    if (f.l32NewPartBg) {
        h->s64PartStart = h->s64DirStart = h->s64T0;
        if (VSNewBGInfo(h, h->l32FrameCnt) != 0) {
            VS_LOG_ERR(kModule, "VSSaveBGInfo Error!\n");
            return VS_ERR_FILE;
        }
        f.l32NewPartBg = 0;
    }
    const bool bFinal = h->s64PartLen == 0;
    if (!bFinal && h->s64T0 - h->s64PartStart < h->s64PartLen && !f.l32DirChanged && !bForce) return 0;
    if (f.l32XmlPending) WriteLastXml(h, 0);
    const l32 count = WritePart(h);
    if (count < 0) return VS_ERR_FILE;
    // The carried objects wait in the last-XML list, where later attributes still reach them.
    h->tGuided.tPendingObjs = h->vCarry;
    TVSGuidedTrack& t = h->tGuided;
    t.tTracklets.clear();
    t.tObjects.clear();
    t.tReportObjs.clear();
    t.l32NextTrackletID = 0;
    h->vEnded.clear();
    for (FILE** pp : {&f.fpIdx, &f.fpData})
        if (*pp) fclose(*pp), *pp = nullptr;
    if (!f.l32XmlPending && f.fpXml) fclose(f.fpXml), f.fpXml = nullptr;
    if (u32 rc = RenamePart(h, count)) return rc;
    h->l32ObjTotal += count;
    if (h->l32PartDone == 0 && f.l32XmlRenamed) h->l32PartDone = 1;
    if (h->s64T0 - h->s64DirStart >= h->s64DirLen || f.l32DirChanged || bForce) {
        f.l32SubDirNo = f.l32PartNo + 1;
        f.strPartDataDir = f.strDataDir;
        if (!bFinal)
            if (u32 rc = VSNewSubDir(&f)) {
                VS_LOG_ERR(kModule, "VSNewTmpDir Error!\n");
                return rc;
            }
    }
    if (bFinal) {
        if (f.l32XmlPending) return WriteLastXml(h, 1);
        return 0;
    }
    if (u32 rc = VSOpenDataFile(h)) {
        VS_LOG_ERR(kModule, "VSOpenDataFile Error!\n");
        return rc;
    }
    ++f.l32PartNo;
    f.l32NewPartBg = 1;
    f.l32DirChanged = 0;
    return 0;
}
