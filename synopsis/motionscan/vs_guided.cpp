// Guided-mode detections, object bookkeeping and attributes.
#include "synopsis/motionscan/vs_guided.h"

#include <algorithm>
#include <cstring>

#include "synopsis/motionscan/vs_blobmerge.h"
#include "synopsis/motionscan/vs_refresh.h"

namespace {

// Decodes the caller's packed detections and turns each detection id into an object, its tracklets
// and a report record. AnalyzeProcessIn fills the lists; VSGuidedPostProcess then prepares the
// foreground mask and ends in VSGuidedObjManage, which books the current blobs and unites objects
// through shared mask pixels. The state between frames lives in TVSGuidedTrack, where tPrevBlobs
// must still hold the preceding call's blobs when the next one starts. VSApplyDetAttrs works on
// the report records, matching them by detection id.
const char* const kModule = "vs_mgd";

// Little-endian reads from a byte position already checked to lie inside the buffer.
u32 Le(const u8* p, int n) {
    u32 v = 0;
    // Starts at the highest byte, so the bytes 34 12 (hex) with n = 2 give 0x1234. At most four
    // bytes fit the result.
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

TVSGuidedInst InstOf(const TVSBlob& b) {
    // Value initialisation keeps the trailing al32Zero words at zero. The reserved words are
    // copied as they are now, and the index writer later takes the data offset and part from this
    // copy, so they must be set before the sighting is made.
    TVSGuidedInst i{};
    i.s64Time = b.s64Time;
    std::memcpy(i.al32Reserved, b.al32Reserved, sizeof i.al32Reserved);
    i.tRect = b.tRect;
    return i;
}

// Input pixels to processing pixels, with 64-bit products and each field truncated on its own.
// From 1920 to 480 wide, left 101 becomes 25 and width 3 becomes 0; a box scaled to zero width
// intersects nothing. Without an input size the box is returned unscaled.
TVSRect Scaled(const TVSRect& r, const TVSGuidedFrame& f) {
    const s64 W1 = f.l32ProcessWidth, H1 = f.l32ProcessHeight, W0 = f.l32Width, H0 = f.l32Height;
    if (W0 <= 0 || H0 <= 0) return r;
    return {l32(r.l32Left * W1 / W0), l32(r.l32Top * H1 / H0), l32(r.l32Width * W1 / W0), l32(r.l32Height * H1 / H0)};
}

void Apply(TVSReportObj& r, const TVSDetAttr& a) {
    r.l32Size = a.l32Size;
    r.l32Dir = a.l32Dir;
    r.l32Color = a.l32Color;
    r.l32Type = a.l32Type;
    r.s64BestTime = a.s64BestTime;
    r.tOrgRect = {a.l32Left, a.l32Top, a.l32Width, a.l32Height};
    r.l32AttrSet = 1;
    // An empty box leaves the state as it was, which is 2 for a fresh report; the attributes still
    // count as set.
    if (a.l32Width > 0 && a.l32Height > 0) r.l32State = 1;
}

// The first record wins when an id occurs twice.
const TVSDetAttr* FindAttr(const TVSDetections& d, l32 id) {
    for (const TVSDetAttr& a : d.vAttrs)
        if (a.l32ID == id) return &a;
    return nullptr;
}

}  // namespace

u32 AnalyzeProcessIn(const s8* ps8Buf, l32 len, l32 l32Version, TVSDetections& out) {
    out.vBlobs.clear();
    out.vAttrs.clear();
    out.vIDs.clear();
    out.l32Version = 0;
    const auto* p = reinterpret_cast<const u8*>(ps8Buf);
    if (!p || len <= 0) {
        AVPrintf(1, kModule, __LINE__, __func__, "ps8DetObjs[%p] error\n", static_cast<const void*>(ps8Buf));
        return MOTCUT_ERR_PARAM;
    }
    s64 pos = 0;
    // A buffer of one or two bytes carries no version and counts as version 0, so it passes only
    // when the caller expects 0.
    if (len >= 3) {
        out.l32Version = l32(Le(p, 2));
        pos = 2;
    }
    if (out.l32Version != l32Version) {
        AVPrintf(1, kModule, __LINE__, __func__, "l32Version[%d] is not equal to the first value[%d]\n", out.l32Version,
                 l32Version);
        return MOTCUT_ERR_PARAM;
    }
    // One list: stop quietly below two bytes; its entries and one byte after them must fit.
    // More entries than the handle holds are refused like a list that does not fit.
    auto list = [&](s64 entryBytes, auto&& take) {
        // Three results: 1 ends the reading without an error, -1 refuses the buffer, 0 lets the
        // next list be read from the advanced pos.
        if (len - pos < 2) return 1;
        const l32 n = p[pos];
        // Two blobs at position 2 need 2 + 1 + 24 + 1 = 28 bytes. The extra byte is the next
        // list's count if one follows, so even the last list needs a byte behind it.
        if (n > VS_DET_MAX_ENTRIES || pos + 1 + n * entryBytes + 1 > len) {
            AVPrintf(1, kModule, __LINE__, "AnalyzeProcessIn", "ps8DetObjs[%p] error\n",
                     static_cast<const void*>(ps8Buf));
            return -1;
        }
        ++pos;
        for (l32 i = 0; i < n; ++i, pos += entryBytes) take(p + pos);
        return 0;
    };
    auto blob = [&](const u8* e) {
        TVSBlob b;
        // The detection id goes into the chain id, the key for all later matching; the object
        // number is assigned in VSGuidedObjManage.
        b.l32ChainID = l32(Le(e, 4));
        b.tRect = {l32(Le(e + 4, 2)), l32(Le(e + 6, 2)), l32(Le(e + 8, 2)), l32(Le(e + 10, 2))};
        b.l32Label = 15;
        out.vBlobs.push_back(b);
    };
    auto attr = [&](const u8* e) {
        TVSDetAttr a{};
        a.l32ID = l32(Le(e, 4));
        // The low word comes first. The start and best times are 16-bit offsets from this base, so
        // they lie at most 65535 above it.
        a.s64BaseTime = s64(u64(Le(e + 4, 4)) | (u64(Le(e + 8, 4)) << 32));
        // A base time at the top of the range wraps with its offsets instead of overflowing.
        a.s64StartTime = s64(u64(a.s64BaseTime) + Le(e + 12, 2));
        a.s64BestTime = s64(u64(a.s64BaseTime) + Le(e + 14, 2));
        a.l32Left = l32(Le(e + 16, 2));
        a.l32Top = l32(Le(e + 18, 2));
        a.l32Width = l32(Le(e + 20, 2));
        a.l32Height = l32(Le(e + 22, 2));
        a.l32Size = l32(Le(e + 24, 2));
        a.l32Dir = e[26];
        a.l32Color = e[27];
        a.l32Type = e[28];
        a.l32Spare = e[29];
        out.vAttrs.push_back(a);
    };
    auto id = [&](const u8* e) { out.vIDs.push_back(l32(Le(e, 4))); };
    l32 r = list(VS_DET_BLOB_BYTES, blob);
    if (r == 0) r = list(VS_DET_OBJ_BYTES, attr);
    if (r == 0) r = list(4, id);
    // A buffer that ends before the second or third list is still a success. After a refusal,
    // lists read before the bad one stay in the output.
    return r < 0 ? MOTCUT_ERR_PARAM : 0;
}

void VSGuidedCleanMask(TVSGuidedFrame& f) {
    const l32 W = f.l32ProcessWidth, H = f.l32ProcessHeight;
    // The table takes one l32 for each of (W + 1) x (H + 1) entries; with a smaller buffer the
    // mask stays untouched.
    if (!f.pu8NewLabel || s64(f.l32TmpBufSize) < 4 * (s64(W) + 1) * (H + 1)) return;
    // The window filter's loops stop one window short; this mask's windows reach the last fit,
    // read from the filter's summed-area table of the mask as it came.
    auto* I = static_cast<l32*>(f.pvTmpBuffer);
    VSWindowSumFilter(f.pu8NewLabel, f.pu8NewLabel, I, W, H, 3, 5, 1275);
    const size_t iw = size_t(W) + 1;
    for (l32 j = 0; j <= H - 6; ++j)
        for (l32 k = 0; k <= W - 4; ++k) {
            // The sum over columns k to k + 2 and rows j to j + 4 from four table corners. The
            // table does not change while the mask is overwritten, so earlier results do not leak
            // into later windows.
            const l32 S = I[size_t(j + 5) * iw + k + 3] - I[size_t(j) * iw + k + 3] - I[size_t(j + 5) * iw + k] +
                          I[size_t(j) * iw + k];
            // The result goes to the window's centre. With set pixels of 255, five sum to exactly
            // 1275 and give 0, while six sum to 1530 and give 1.
            f.pu8NewLabel[size_t(j + 2) * W + k + 1] = S > 1275 ? 1 : 0;
        }
}

l32 VSIntersectRect(const TVSRect& a, const TVSRect& b, TVSRect* out) {
    const l32 l = std::max(a.l32Left, b.l32Left), t = std::max(a.l32Top, b.l32Top);
    const l32 r = std::min(a.l32Left + a.l32Width, b.l32Left + b.l32Width);
    const l32 d = std::min(a.l32Top + a.l32Height, b.l32Top + b.l32Height);
    // Boxes that merely touch at an edge do not intersect, and the output is then left unwritten.
    if (!(t < d && l < r)) return 0;
    if (out) *out = {l, t, r - l, d - t};
    return 1;
}

// Does no bounds check: the rectangle must already lie inside both maps, which the uniting step
// ensures by clipping.
l32 VSShareForeground(const u8* a, const u8* b, l32 stride, const TVSRect& r) {
    for (l32 y = r.l32Top; y < r.l32Top + r.l32Height; ++y)
        for (l32 x = r.l32Left; x < r.l32Left + r.l32Width; ++x)
            if (a[size_t(y) * stride + x] && b[size_t(y) * stride + x]) return 1;
    return 0;
}

// The new number goes to the tracklets and to the blobs of both frames, while the object entry
// keeps the number it was created with.
void VSRenameObject(TVSGuidedTrack& t, l32 nw, l32 old) {
    for (const TVSGuidedObject& o : t.tObjects)
        if (o.l32ObjID == old)
            for (l32 id : o.tTrackletIDs)
                if (id >= 0 && size_t(id) < t.tTracklets.size()) t.tTracklets[size_t(id)].l32ObjID = nw;
    for (auto* list : {&t.tPrevBlobs, &t.tCurBlobs})
        for (TVSBlob& b : *list)
            if (b.l32ObjID == old) b.l32ObjID = nw;
}

void VSGuidedObjManage(TVSGuidedTrack& t, const TVSGuidedFrame& f) {
    auto newTracklet = [&](l32 obj, const TVSBlob& b) {
        TVSGuidedTracklet tr;
        tr.l32ObjID = obj;
        // The id doubles as the index into tTracklets, so the counter and the list must grow and
        // be reset together.
        tr.l32TrackletID = t.l32NextTrackletID++;
        tr.l32GroupID = b.l32ChainID;
        tr.l32StartFrame = f.l32FrameCnt;
        tr.tInsts.push_back(InstOf(b));
        t.tTracklets.push_back(tr);
        return tr.l32TrackletID;
    };
    for (TVSBlob& b : t.tCurBlobs) {
        const l32 d = b.l32ChainID;
        auto o = std::find_if(t.tObjects.begin(), t.tObjects.end(),
                              [&](const TVSGuidedObject& x) { return x.l32GroupID == d; });
        if (o == t.tObjects.end()) {
            const l32 obj = t.l32NextObjID++;
            const l32 tid = newTracklet(obj, b);
            TVSReportObj r;
            r.s64StartTime = f.s64FrameTime;
            r.l32ID = d;
            r.l32State = 2;
            t.tReportObjs.push_back(r);
            TVSGuidedObject no;
            no.l32ObjID = obj;
            no.l32GroupID = d;
            no.tTrackletIDs.push_back(tid);
            t.tObjects.push_back(no);
            b.l32ObjID = obj;
            continue;
        }
        // Safe to index because an object is created with its first tracklet. The number is read
        // from the tracklet, since uniting changes it there.
        TVSGuidedTracklet& last = t.tTracklets[size_t(o->tTrackletIDs.back())];
        b.l32ObjID = last.l32ObjID;
        const bool bSeen =
            std::any_of(t.tPrevBlobs.begin(), t.tPrevBlobs.end(), [&](const TVSBlob& p) { return p.l32ChainID == d; });
        // A detection missing from the preceding call starts a new tracklet under the same object:
        // an id seen in frames 10, 11 and 13 gets one tracklet for 10 and 11 and another for 13.
        if (bSeen) {
            last.tInsts.push_back(InstOf(b));
        } else {
            const l32 obj = last.l32ObjID;
            const l32 tid = newTracklet(obj, b);  // may move the list: `last` is not used after this
            o->tTrackletIDs.push_back(tid);
        }
    }
    auto unite = [&](const TVSBlob& A, const TVSBlob& B) {
        TVSRect in;
        if (!f.pu8CurLabel || !f.pu8NewLabel) return;
        if (!VSIntersectRect(Scaled(A.tRect, f), Scaled(B.tRect, f), &in)) return;
        // The scaled boxes of the caller's detections are clipped to the mask.
        const l32 x0 = std::max(in.l32Left, 0), y0 = std::max(in.l32Top, 0);
        const l32 x1 = std::min(in.l32Left + in.l32Width, f.l32ProcessWidth);
        const l32 y1 = std::min(in.l32Top + in.l32Height, f.l32ProcessHeight);
        if (x1 <= x0 || y1 <= y0) return;
        if (!VSShareForeground(f.pu8CurLabel, f.pu8NewLabel, f.l32ProcessWidth, {x0, y0, x1 - x0, y1 - y0})) return;
        const l32 a = A.l32ObjID, b = B.l32ObjID;
        // The smaller number survives: uniting 4 and 9 turns 9 into 4. Equal numbers change
        // nothing, so testing a pair twice does no harm.
        VSRenameObject(t, std::min(a, b), std::max(a, b));
    };
    auto inList = [](const std::vector<TVSBlob>& v, l32 d) {
        return std::any_of(v.begin(), v.end(), [&](const TVSBlob& x) { return x.l32ChainID == d; });
    };
    const size_t nc = t.tCurBlobs.size(), np = t.tPrevBlobs.size();
    if (nc >= 2)
        for (size_t i = 0; i < nc; ++i)
            for (size_t j = i + 1; j < nc; ++j) unite(t.tCurBlobs[i], t.tCurBlobs[j]);
    // Across frames, a pair is tested only if one of its ids is gone or new. If id 5 with object 0
    // vanishes and id 8 with object 3 appears on the same moving pixels, 8 takes object 0.
    for (size_t p = 0; p < np; ++p)
        if (!inList(t.tCurBlobs, t.tPrevBlobs[p].l32ChainID))
            for (size_t c = 0; c < nc; ++c) unite(t.tPrevBlobs[p], t.tCurBlobs[c]);
    for (size_t c = 0; c < nc; ++c)
        if (!inList(t.tPrevBlobs, t.tCurBlobs[c].l32ChainID))
            for (size_t p = 0; p < np; ++p) unite(t.tCurBlobs[c], t.tPrevBlobs[p]);
    // Must come last, as the tracklet choice and the uniting above read the old list.
    t.tPrevBlobs = t.tCurBlobs;
}

void VSApplyDetAttrs(TVSGuidedTrack& t, const TVSDetections& d) {
    const size_t NA = d.vAttrs.size(), NL = d.vIDs.size();
    if (NA == 0 && NL == 0) return;
    size_t a = 0, l = 0;
    for (TVSReportObj& r : t.tReportObjs) {
        if (NA > 0)
            if (const TVSDetAttr* at = FindAttr(d, r.l32ID)) {
                ++a;
                Apply(r, *at);
            }
        for (l32 id : d.vIDs)
            if (id == r.l32ID) {
                r.l32Listed = 1;
                ++l;
            }
        // Stops once as many matches are found as there are records and ids; an unmatched one
        // makes the loop run to the end.
        if (a >= NA && l >= NL) break;
    }
    for (TVSReportObj& r : t.tPendingObjs)
        if (r.l32AttrSet != 1 && NA > 0)
            if (const TVSDetAttr* at = FindAttr(d, r.l32ID)) Apply(r, *at);
    for (TVSReportObj& r : t.tPendingObjs)
        if (r.l32Listed != 1 && NL > 0 && std::find(d.vIDs.begin(), d.vIDs.end(), r.l32ID) != d.vIDs.end())
            r.l32Listed = 1;
}

void VSGuidedPostProcess(TVSGuidedTrack& t, TVSGuidedFrame& f, TVSBgRefresh* ptRefresh, TVSBlobMaps* ptRefine,
                         l32 l32TaskEnd, void (*pfSaveBlobData)(void*), void* pvUser) {
    if (ptRefresh && l32TaskEnd != 1) {
        ptRefresh->ptCurBlobs = &t.tCurBlobs;
        VSUpdateBackground(*ptRefresh);
    }
    VSGuidedCleanMask(f);
    if (ptRefine) {
        ptRefine->l32GuidedMode = 1;
        ptRefine->pu8Label = f.pu8NewLabel;
        ptRefine->ptCurBlobs = &t.tCurBlobs;
        VSEdgeRefineBlobs(*ptRefine);
    }
    // Runs before the bookkeeping, which copies the blobs' reserved words into sightings and reads
    // the finished mask for uniting.
    if (pfSaveBlobData) pfSaveBlobData(pvUser);
    VSGuidedObjManage(t, f);
}
