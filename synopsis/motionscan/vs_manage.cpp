// Object management on the caller's thread: blobs of the analysed frame's mask become
// tracklet sightings, ended tracklets become object reports, and parts are cut by time.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_assess.h"
#include "synopsis/motionscan/vs_attr.h"
#include "synopsis/motionscan/vs_bestpic.h"
#include "synopsis/motionscan/vs_blobdata.h"
#include "synopsis/motionscan/vs_color.h"
#include "synopsis/motionscan/vs_debug.h"
#include "synopsis/motionscan/vs_encode.h"
#include "synopsis/motionscan/vs_join.h"
#include "synopsis/motionscan/vs_link.h"
#include "synopsis/motionscan/vs_objtrack.h"
#include "synopsis/motionscan/vs_partswitch.h"
#include "synopsis/motionscan/vs_plane.h"
#include "synopsis/motionscan/vs_shape.h"
#include "synopsis/motionscan/vs_tracklet.h"
#include "synopsis/motionscan/vs_trackupdate.h"
#include "synopsis/motionscan/vs_unlink.h"

namespace {

const char* const kModule = "vs_manage";
const l32 kReportsPerCall = 5;  // reports handed to the caller per call; the rest wait in the queue

// Hands a report to the caller. Its picture reference is released in the next call, so the
// frame it names is not handed back together with it.
void CopyOut(TVSHandle* h, TOAExtraOut* ptOut, const TObjReport& r) {
    h->atActObj[ptOut->l32ObjNum] = r.tInfo;
    h->atActObj[ptOut->l32ObjNum++].ptBestFrame = r.ptPic;
    if (r.ptPic) h->vReleaseNext.push_back(r.ptPic);
    ++h->l32ReportedTotal;
}

// The member whose picture the object keeps: fewest borders touched, then the largest;
// the first booked wins a tie. -1 when none has a picture.
l32 BestTracklet(const std::vector<TTracklet*>& vObj) {
    l32 best = -1;
    for (size_t k = 0; k < vObj.size(); ++k) {
        const TTracklet& t = *vObj[k];
        if (!VSHasBestPicture(t)) continue;
        if (best < 0) {
            best = l32(k);
            continue;
        }
        const TTracklet& u = *vObj[size_t(best)];
        if (t.l32PicGrade < u.l32PicGrade || (t.l32PicGrade == u.l32PicGrade && u.l32BestScore < t.l32BestScore))
            best = l32(k);
    }
    return best;
}

// Moves a limit three tenths of the way towards the area, cut towards zero.
void MoveLimit(l32* pl32Limit, s64 s64Area) { *pl32Limit += l32(double(s64Area - *pl32Limit) * 0.3); }

// Makes the report of an object (its tracklets in creation order) for the part. A certain
// object is handed to the caller while this call has room, else queued. An object that goes
// on into the next part (bAtSwitch) is a piece: it is only written to the part, and its
// continuation keeps its number and attributes and is handed out when it ends. A new object
// is assessed first: a rejected one loses its sightings and pictures and is neither written
// nor reported; pieces and continuations are certain. With the debug level above 0 the
// object's debug file is written.
u32 ReportObj(TVSHandle* h, TOAExtraOut* ptOut, const std::vector<TTracklet*>& vObj, bool bAtSwitch,
              l32 l32Limit = kReportsPerCall) {
    if (!vObj.empty()) {
        // Nothing still tracked may continue the object, and its best member is settled.
        VSUnlinkReportedObj(h, vObj.front()->l32ObjID);
        h->mObjBestTrack.erase(vObj.front()->l32ObjID);
    }
    std::vector<const TTracklet*> members;
    std::vector<TTrackInst> insts;
    const bool bPiece = bAtSwitch;
    bool bContinued = false;
    for (const TTracklet* t : vObj)
        if (!t->vInsts.empty()) {
            members.push_back(t);
            insts.insert(insts.end(), t->vInsts.begin(), t->vInsts.end());
            bContinued = bContinued || t->bCarried;
        }
    if (members.empty()) return 0;
    std::stable_sort(insts.begin(), insts.end(),
                     [](const TTrackInst& a, const TTrackInst& b) { return a.s64Time < b.s64Time; });
    l32 l32State = 1;
    TVSObjStats tStats;
    if (!bPiece && !bContinued) {
        l32State = VSAssessObj(members, insts.front().s64Time, insts.back().s64Time, h->l32WorkW, h->l32WorkH,
                               h->l32DebugLevel > 0 ? &tStats : nullptr);
        if (l32State == 0) {
            for (TTracklet* t : vObj) {
                t->l32Group = 0;
                t->vInsts.clear();
                t->bBestSighting = false;
                VSReleasePicRef(h, t->ptBestFrame, ptOut);
                t->ptBestFrame = nullptr;
            }
            return 0;
        }
    }
    std::vector<TTracklet*> withInsts;
    for (TTracklet* t : vObj)
        if (!t->vInsts.empty()) withInsts.push_back(t);
    const l32 l32Best = BestTracklet(withInsts);
    // Only the best member's picture is kept.
    for (size_t k = 0; k < withInsts.size(); ++k)
        if (l32(k) != l32Best) {
            withInsts[k]->bBestSighting = false;
            VSReleasePicRef(h, withInsts[k]->ptBestFrame, ptOut);
            withInsts[k]->ptBestFrame = nullptr;
        }
    static const TTracklet kNoPicture{};
    const TTracklet& t = l32Best >= 0 ? *withInsts[size_t(l32Best)] : kNoPicture;
    // An object going on from the previous part keeps its number; a new one takes the next.
    const auto carried = h->mCarried.find(withInsts.front()->l32ObjID);
    const TObjReport* const pCarried = carried != h->mCarried.end() ? &carried->second : nullptr;
    const l32 l32ObjID = pCarried ? pCarried->tInfo.l32ObjID : h->l32NextReportID++;
    for (TTracklet* m : vObj) m->l32ReportID = l32ObjID;
    if (h->l32DebugLevel > 0 && !GetDebugInfo(h, tStats, l32ObjID, members, l32Best, bAtSwitch))
        VS_LOG_ERR(kModule, "Save Debug Info[ObjID:%d] error\n", l32ObjID);
    TObjReport r{};
    TOAObjInfo& o = r.tInfo;
    o.s64StartTime = insts.front().s64Time;
    o.s64EndTime = insts.back().s64Time;
    o.s64BestTime = t.s64BestTime;
    o.ptBestFrame = nullptr;
    // The kept frame's reference (none without the picture buffer) passes to the report; the
    // box is scaled to frame pixels.
    r.ptPic = t.ptBestFrame;
    if (l32Best >= 0) withInsts[size_t(l32Best)]->ptBestFrame = nullptr;
    r.l32OrgX = t.l32BestWorkX * h->l32Width / h->l32WorkW;
    r.l32OrgY = t.l32BestWorkY * h->l32Height / h->l32WorkH;
    r.l32OrgW = h->l32Width * t.l32BestWorkW / h->l32WorkW;
    r.l32OrgH = h->l32Height * t.l32BestWorkH / h->l32WorkH;
    o.l32BestLeft = r.l32OrgX;
    o.l32BestTop = r.l32OrgY;
    o.l32BestWidth = r.l32OrgW;
    o.l32BestHeight = r.l32OrgH;
    o.l32ObjID = l32ObjID;
    // Direction, type and colour from the member with the most sightings.
    const TTracklet* main = members.front();
    for (const TTracklet* m : members)
        if (m->vInsts.size() > main->vInsts.size()) main = m;
    o.l32Direction = VSCalcObjDirection(main->vInsts);
    o.l32Type = VSClassifyObjType(main->vInsts);
    l32 l32Class = 0;
    o.l32Color = VSObjColor(main->al32AccHist, &l32Class);
    r.l32ColorWeight = 0;
    if (l32Best >= 0) {
        l32 total = 0;
        for (l32 c : t.al32ColorHist) total += c;
        if (total >= 1) r.l32ColorWeight = t.al32ColorHist[l32Class];
    }
    s64 area = 0;
    for (const auto& i : insts) area += i.l32Area;
    area /= std::max<s64>(s64(insts.size()), 1);
    if (!pCarried) o.l32Size = VSObjSizeClass(h, o.l32Type, area);
    if (pCarried) {
        // The continuation keeps the attributes of the object's report in the part before.
        o.l32Direction = pCarried->tInfo.l32Direction;
        o.l32Type = pCarried->tInfo.l32Type;
        o.l32Color = pCarried->tInfo.l32Color;
        o.l32Size = pCarried->tInfo.l32Size;
        r.l32ColorWeight = pCarried->l32ColorWeight;
    }
    r.l32State = l32State;
    r.bPiece = bPiece;
    if (u32 rc = VSSaveBestImgData(h, &r)) {
        VS_LOG_ERR(kModule, "Save Best Img Data Error[%d]!\n", int(rc));
        VSReleasePicRef(h, r.ptPic, ptOut);
        return rc;
    }
    h->vPartReports.push_back(r);
    if (!r.bPiece && ptOut->l32ObjNum >= l32Limit) {
        h->vQueue.push_back(r);  // keeps its picture reference
    } else if (!r.bPiece && r.l32State == 1) {
        CopyOut(h, ptOut, r);
    } else {
        VSReleasePicRef(h, r.ptPic, ptOut);
    }
    return 0;
}

// Ends the tracklet at index k of the active list; its object waits for the time-out.
void EndTracklet(TVSHandle* h, size_t k) {
    TTracklet t = std::move(h->vActive[k]);
    h->vActive.erase(h->vActive.begin() + long(k));
    if (t.vInsts.empty()) return;
    t.tMotion = VSTrackletMotion(t.vInsts);
    h->vEnded.push_back(std::move(t));
}

// The part's ended tracklets in creation order.
std::vector<TTracklet*> EndedByID(TVSHandle* h) {
    std::vector<TTracklet*> v;
    for (auto& t : h->vEnded) v.push_back(&t);
    std::stable_sort(v.begin(), v.end(),
                     [](const TTracklet* a, const TTracklet* b) { return a->l32TrackletID < b->l32TrackletID; });
    return v;
}

// Reports the ended objects whose last sighting lies at least s64Timeout before s64Now,
// or all of them (bAll) when the part ends.
u32 ReportEnded(TVSHandle* h, TOAExtraOut* ptOut, s64 s64Now, s64 s64Timeout, bool bAll) {
    const std::vector<TTracklet*> all = EndedByID(h);
    for (TTracklet* t : all) {
        if (t->bReported || t->vInsts.empty()) continue;
        // The object's tracklets; it is seen last by the latest of them.
        std::vector<TTracklet*> obj;
        s64 last = t->vInsts.back().s64Time;
        for (TTracklet* o : all)
            if (!o->bReported && o->l32ObjID == t->l32ObjID && !o->vInsts.empty()) {
                obj.push_back(o);
                last = std::max(last, o->vInsts.back().s64Time);
            }
        if (!bAll && s64Now - last < s64Timeout) continue;
        if (u32 rc = ReportObj(h, ptOut, obj, false)) {
            VS_LOG_ERR(kModule, "Report Obj Error[%d]!\n", int(rc));
            return rc;
        }
        for (TTracklet* o : obj) o->bReported = true;
    }
    return 0;
}

// Part switch, made after the analysed frame was matched and before its sightings are
// appended, on the handle's lists: the tracklets the frame continues were ended in this part
// (VSEndPartOnTracker) and go on as pieces of the same objects in the next one; those it lost
// were ended by the matching and stay in this part. Every object of the part is reported once
// with all its tracklets; those going on are written as pieces, and their reports are kept
// for their continuations in the next part. The frame's sightings, its blob data and
// its new tracklets belong to the next part; its candidate groups name tracklets of the
// finished part and are dropped. The part ends at the test time, the time of the frame managed
// before this one; the next part and a new directory start at the analysed frame's time.
u32 SwitchPart(TVSHandle* h, TOAExtraOut* ptOut, s64 s64Time, s64 s64TestTime, l32 l32FrameNo, bool bGuard) {
    std::vector<l32> tracked;
    for (auto& t : h->vActive)
        if (!t.vInsts.empty()) {
            // The copy written with the part takes the best picture's reference along.
            h->vEnded.push_back(t);
            t.ptBestFrame = nullptr;
            tracked.push_back(t.l32TrackletID);
        }
    const std::vector<TTracklet*> all = EndedByID(h);
    std::vector<bool> isTracked;
    for (const TTracklet* t : all)
        isTracked.push_back(std::find(tracked.begin(), tracked.end(), t->l32TrackletID) != tracked.end());
    std::vector<l32> carried;
    std::map<l32, TObjReport> reports;
    for (const TVSObject& o : VSPartObjects(all, isTracked)) {
        std::vector<TTracklet*> members;
        for (TTracklet* t : all)
            if (!t->bReported && t->l32ObjID == o.l32ObjID && !t->vInsts.empty()) members.push_back(t);
        if (u32 rc = ReportObj(h, ptOut, members, o.bTracked)) {
            VS_LOG_ERR(kModule, "Report Obj Error[%d]!\n", int(rc));
            return rc;
        }
        for (TTracklet* t : members) t->bReported = true;
        if (!o.bTracked || members.empty() || members.front()->l32ReportID < 0) continue;
        const l32 l32Number = members.front()->l32ReportID;
        carried.push_back(l32Number);
        const auto r = std::find_if(h->vPartReports.rbegin(), h->vPartReports.rend(),
                                    [l32Number](const TObjReport& x) { return x.tInfo.l32ObjID == l32Number; });
        if (r == h->vPartReports.rend()) continue;
        TObjReport& c = reports[o.l32ObjID] = *r;
        c.ptPic = nullptr;  // the piece's picture stays with its part
    }
    if (h->ptObjTrack) h->ptObjTrack->tRelations.clear();
    if (u32 rc = VSClosePart(h, s64TestTime, l32FrameNo)) return rc;
    h->vCarriedIDs = carried;
    h->mCarried = std::move(reports);
    for (auto& t : h->vActive) {
        // a tracklet the analysed frame starts is no piece of an earlier object
        if (std::find(tracked.begin(), tracked.end(), t.l32TrackletID) == tracked.end()) continue;
        t.vInsts.clear();
        t.bCarried = true;
        t.l32StartFrame = l32FrameNo;
        t.l32BestScore = 0;
        t.l32PicGrade = 4;
        t.bBestSighting = false;
    }
    if (s64TestTime - h->s64DirStart >= h->s64DirLen || h->tFile.l32DirChanged || bGuard) {
        h->s64DirStart = s64Time;
        h->tFile.l32SubDirNo = h->tFile.l32PartNo + 1;
        if (u32 rc = VSNewSubDir(&h->tFile)) {
            VS_LOG_ERR(kModule, "VSNewTmpDir Error!\n");
            return rc;
        }
    }
    ++h->tFile.l32PartNo;
    if (u32 rc = VSOpenDataFile(h)) {
        VS_LOG_ERR(kModule, "VSOpenDataFile Error!\n");
        return rc;
    }
    h->s64PartStart = s64Time;
    h->tFile.l32DirChanged = 0;
    return VSNewBGInfo(h, l32FrameNo);
}

// Keeps the picture buffer below its size less 2 entries: the objects whose best picture is
// one chosen kept frame are reported at once (up to 10 handed out in this call), and the
// tracklets still holding that frame let it go and look for a new best picture.
u32 ReportWhenBufOverflow(TVSHandle* h, TOAExtraOut* ptOut) {
    if (h->vPicStore.empty() || l32(h->vPicStore.size()) < h->l32MaxPicBufSize - 2) return 0;
    const auto heldByActive = [h](const TAlgFrame* f) {
        return std::any_of(h->vActive.begin(), h->vActive.end(),
                           [f](const TTracklet& t) { return !t.vInsts.empty() && t.ptBestFrame == f; });
    };
    auto e = std::find_if(h->vPicStore.begin(), h->vPicStore.end(),
                          [&](const TVSPicEntry& x) { return x.l32Refs <= 5 && !heldByActive(x.ptFrame); });
    if (e == h->vPicStore.end())
        e = std::find_if(h->vPicStore.begin(), h->vPicStore.end(), [](const TVSPicEntry& x) { return x.l32Refs <= 5; });
    if (e == h->vPicStore.end()) e = h->vPicStore.begin();
    TAlgFrame* const E = e->ptFrame;
    const std::vector<TTracklet*> all = EndedByID(h);
    for (TTracklet* t : all) {
        if (t->bReported) continue;
        std::vector<TTracklet*> obj;
        for (TTracklet* o : all)
            if (!o->bReported && o->l32ObjID == t->l32ObjID && !o->vInsts.empty()) obj.push_back(o);
        const l32 best = BestTracklet(obj);
        if (best < 0 || obj[size_t(best)]->ptBestFrame != E) continue;
        if (u32 rc = ReportObj(h, ptOut, obj, false, MOTCUT_REPORT_MAX)) {
            AVPrintf(1, kModule, __LINE__, "ReportWhenBufOverflow", "Report Obj Error[%d]!\n", int(rc));
            return rc;
        }
        for (TTracklet* o : obj) o->bReported = true;
    }
    VSReleaseAll(h, h->vReleaseList, ptOut);
    const auto releaseHolder = [&](TTracklet& t) {
        if (t.ptBestFrame != E) return;
        VSReleasePicRef(h, E, ptOut);
        t.ptBestFrame = nullptr;
        t.l32PicGrade = 4;
        t.l32BestScore = 0;
    };
    for (TTracklet& t : h->vActive) releaseHolder(t);
    for (TTracklet& t : h->vEnded)
        if (!t.bReported) releaseHolder(t);
    return 0;
}

}  // namespace

l32 VSDrainReports(TVSHandle* h, TOAExtraOut* ptOut, l32 l32Max) {
    const l32 before = ptOut->l32ObjNum;
    l32Max = std::min(l32Max, l32(MOTCUT_REPORT_MAX));
    size_t k = 0;
    for (; k < h->vQueue.size() && ptOut->l32ObjNum < l32Max; ++k)
        if (h->vQueue[k].l32State == 1)
            CopyOut(h, ptOut, h->vQueue[k]);
        else
            VSReleasePicRef(h, h->vQueue[k].ptPic, ptOut);
    h->vQueue.erase(h->vQueue.begin(), h->vQueue.begin() + long(k));
    return ptOut->l32ObjNum - before;
}

s64 VSTrackMemEstimate(const TVSHandle* h) {
    // Every tracklet is an object of its own here.
    const s64 tracklets = s64(h->vActive.size() + h->vEnded.size());
    s64 insts = 0;
    for (const auto& t : h->vActive) insts += s64(t.vInsts.size());
    for (const auto& t : h->vEnded) insts += s64(t.vInsts.size());
    return 64 * tracklets + 276 * tracklets + 60 * insts;
}

u32 VSObjManageProcess(TVSHandle* h, TOAExtraOut* ptOut, s64 s64Time, l32 l32FrameNo, const u8* pu8Mask,
                       const u8* pu8SaveImg, const u8* pu8WorkImg, const u8* pu8PrevImg, const u8* pu8NewImg,
                       const u8* pu8WorkBg) {
    std::memset(h->atActObj, 0, sizeof(h->atActObj));
    ptOut->ptObjInfo = h->atActObj;
    ptOut->l32ObjNum = 0;
    if (!h->tFile.fpData || !h->tFile.fpIdx || !h->tFile.fpXml) {
        VS_LOG_ERR(kModule,
                   "ptVSExtraHandle->tVSFile.fpData = NULL && ptVSExtraHandle->tVSFile.fpIdx = NULL && "
                   "ptVSExtraHandle->tVSFile.fpXml = NULL");
        return VS_ERR_PARAM;
    }
    const bool bGuard = VSTrackMemEstimate(h) > VS_TRACK_MEM_LIMIT;
    VSReleaseAll(h, h->vReleaseNext, ptOut);
    VSDrainReports(h, ptOut, kReportsPerCall);
    // The part test runs on the test time, the time of the frame managed before this one: a
    // part holds every frame up to the first whose distance from the part start reaches the
    // part length.
    const s64 s64TestTime = h->s64T2;
    const bool bSwitch =
        (s64TestTime - h->s64PartStart >= h->s64PartLen && h->s64PartLen > 0) || h->tFile.l32DirChanged || bGuard;

    // The analysed frame's blobs, matched against the frame before on the tracker state. The
    // first frame's mask only says that the model knew nothing yet: it has no blobs.
    const l32 w = h->l32WorkW, hh = h->l32WorkH;
    TObjTrack* const tr = VSTracker(h);
    if (!tr) return VS_ERR_MEMORY;
    VSTrackTake(h);
    TVSTrackFrame tf;
    tf.pu8Mask = l32FrameNo > 0 ? pu8Mask : nullptr;
    tf.pu8CurImg = pu8WorkImg;
    tf.pu8PrevImg = pu8PrevImg;
    tf.pu8NewImg = pu8NewImg;
    tf.pu8CurBg = pu8WorkBg;
    tf.pu8SaveImg = pu8SaveImg;
    tf.s64Time = s64Time;
    tf.l32FrameNo = l32FrameNo;
    VSObjTrackProcess(h, tf);
    h->l32NextTrackletID = tr->l32NextTrackletID;
    VSBestPicProcess(h, ptOut, pu8PrevImg, VSCurLabel(h, l32FrameNo + 1));
    // Between the matching and the sightings the step pauses on the handle's lists: ended
    // objects are reported when their time-out has passed, and the part is cut when due, the
    // tracklets the frame continues ending in the finished part with their objects. A failure
    // there leaves the frame matched but without sightings.
    if (bSwitch) VSEndPartOnTracker(h);
    VSTrackGive(h, true);
    const auto fail = [tr](u32 rc) {
        tr->tPrevBlobs = tr->tCurBlobs;
        return rc;
    };
    if (u32 rc = ReportEnded(h, ptOut, s64Time, h->s64ObjTimeout, false)) return fail(rc);
    if (bSwitch)
        if (u32 rc = SwitchPart(h, ptOut, s64Time, s64TestTime, l32FrameNo, bGuard)) return fail(rc);
    VSReleaseAll(h, h->vReleaseList, ptOut);
    if (h->l32IsSavePicBuf)
        if (u32 rc = ReportWhenBufOverflow(h, ptOut)) {
            VS_LOG_ERR(kModule, "ReportWhenBufOverflow Error!\n");
            return fail(rc);
        }
    VSTrackTake(h);
    const u8* const map = VSCurLabel(h, l32FrameNo);
    std::vector<u8> fg(size_t(w) * hh);
    for (size_t i = 0; i < fg.size(); ++i) fg[i] = map[i] != 0 ? 1 : 0;
    std::vector<u8> gx(fg.size()), gy(fg.size());
    if (!tr->tCurBlobs.empty()) {
        VSSobelGradient(pu8WorkImg, gx.data(), w, hh, true);
        VSSobelGradient(pu8WorkImg, gy.data(), w, hh, false);
    }
    u32 activity = 0;
    u32 rcBlob = 0;
    // Each blob's sighting with its blob data; a second blob of one tracklet adds none.
    std::vector<std::optional<TTrackInst>> heads(tr->tCurBlobs.size());
    std::vector<l32> seen;
    for (size_t k = 0; k < tr->tCurBlobs.size() && rcBlob == 0; ++k) {
        const TVSBlob& b = tr->tCurBlobs[k];
        if (std::find(seen.begin(), seen.end(), b.l32TrackletID) != seen.end()) continue;
        seen.push_back(b.l32TrackletID);
        const TVSRect& r = b.tRect;
        TTrackInst i{};
        i.s64Time = s64Time;
        i.l32FrameNo = l32FrameNo;
        i.l32X = r.l32Left;
        i.l32Y = r.l32Top;
        i.l32W = r.l32Width;
        i.l32H = r.l32Height;
        const u8 lb = VSLabelByte(b.l32Label);
        for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
            for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x) {
                if (map[size_t(y) * w + x] != lb) continue;
                ++i.l32Area;
                const bool border = x == 0 || y == 0 || x == w - 1 || y == hh - 1 || map[size_t(y) * w + x - 1] != lb ||
                                    map[size_t(y) * w + x + 1] != lb || map[size_t(y - 1) * w + x] != lb ||
                                    map[size_t(y + 1) * w + x] != lb;
                if (border) ++i.l32Perimeter;
            }
        const TVSRect sv = VSRectToSaving(r, w, hh, h->l32SaveW, h->l32SaveH, false);
        i.l32SaveX = sv.l32Left, i.l32SaveY = sv.l32Top, i.l32SaveW = sv.l32Width, i.l32SaveH = sv.l32Height;
        if ((rcBlob = VSSaveBlobData(h, &i, pu8SaveImg, map, tf.pu8Mask, lb, l32FrameNo)) != 0) break;
        activity +=
            u32(u64(i.l32W) * i.l32H * u64(h->l32SaveW) * u64(h->l32SaveH) / u64(h->l32WorkW) / u64(h->l32WorkH));
        VSGradientHist(gx.data(), gy.data(), fg.data(), w, i.l32X, i.l32Y, i.l32W, i.l32H, i.af32Grad);
        heads[k] = i;
    }
    VSAppendBlobsToTracklets(h, tr, l32FrameNo, heads);
    // The colours of every sighting add up for the object's colour.
    for (size_t k = 0; k < heads.size() && rcBlob == 0; ++k) {
        const l32 id = tr->tCurBlobs[k].l32TrackletID;
        if (!heads[k] || id < 0 || size_t(id) >= tr->tTracklets.size()) continue;
        const TTrackInst& i = *heads[k];
        l32 hist[16];
        VSCalcColorHist(pu8WorkImg, fg.data(), w, hh, i.l32X, i.l32Y, i.l32W, i.l32H, hist);
        for (int c = 0; c < 16; ++c) tr->tTracklets[size_t(id)].al32AccHist[c] += hist[c];
    }
    if (rcBlob == 0) {
        VSFillRelationLinks(tr);
        VSLinkCandidateGroups(tr, false, {});
        // A tracklet that starts inside the picture, not as a part of a split or merge, may
        // continue an earlier one when it ends.
        for (const TVSBlob& b : tr->tCurBlobs) {
            TTracklet& t = tr->tTracklets[size_t(b.l32TrackletID)];
            const TVSRect& r = b.tRect;
            if (b.l32PredCnt <= 0 && VSCarriedCount(t) <= 0 &&
                VSRectClearOfBorder(r.l32Left, r.l32Top, r.l32Width, r.l32Height, w, hh))
                t.l32Inside = 1;
        }
    }
    VSTrackGive(h);
    if (rcBlob != 0) {
        VS_LOG_ERR(kModule, "VSSaveBlobData Error!\n");
        return rcBlob;
    }
    if (u32 rc = VSSaveBGInfo(h, l32FrameNo, activity)) {
        VS_LOG_ERR(kModule, "VSSaveBGInfo Error!\n");
        return rc;
    }
    return 0;
}

l32 VSObjSizeClass(TVSHandle* h, l32 l32Type, s64 s64AvgArea) {
    if (l32Type & 2) {
        MoveLimit(&h->l32LargeLimit, s64AvgArea);
        return 4;
    }
    if (s64AvgArea > h->l32LargeLimit) return 4;
    if (l32Type & 1) {
        MoveLimit(&h->l32SmallLimit, s64AvgArea);
        return 1;
    }
    if (s64AvgArea < h->l32SmallLimit) return 1;
    return 2;
}

u32 VSFinishTask(TVSHandle* h, TOAExtraOut* ptOut) {
    if (h->l32Finished) return 0;
    h->l32Finished = 1;
    // The finishing step moves the clocks on like a frame: the last frame managed becomes the
    // test time, at which the last part ends.
    h->s64T2 = h->s64T1;
    h->s64T1 = h->s64T0;
    // The task's last tracking step: without blobs every tracklet still tracked ends, and its
    // ending may join it to an earlier object.
    if (h->ptObjTrack) {
        VSTrackTake(h);
        h->l32TaskEnd = 1;
        TVSTrackFrame tf;
        tf.s64Time = h->s64T1;
        tf.l32FrameNo = h->l32FrameCnt;
        VSObjTrackProcess(h, tf);
        const l32 last = h->l32FrameCnt - 1;
        VSBestPicProcess(h, ptOut, last >= 0 ? h->avImg[size_t(last % 3)].data() : nullptr,
                         VSCurLabel(h, h->l32FrameCnt + 1));
        VSTrackGive(h);
    }
    for (size_t k = 0; k < h->vActive.size();)
        if (h->vActive[k].vInsts.empty())
            ++k;
        else
            EndTracklet(h, k);
    h->vActive.clear();
    if (!h->tFile.fpIdx) return 0;
    if (u32 rc = ReportEnded(h, ptOut, 0, 0, true)) return rc;
    return VSClosePart(h, h->s64T2, h->l32FrameCnt);
}
