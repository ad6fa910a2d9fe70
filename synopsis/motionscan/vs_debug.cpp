// Debug files of reported objects.
#include "synopsis/motionscan/vs_debug.h"

#include <algorithm>
#include <cstdio>

namespace {

// Turns tracklets into small summaries and prints them to an object's text file. A call for an
// earlier piece only adds its summaries to the archive in the handle; the call for the last piece
// prints the archived pieces first and then its own tracklets, all through the same line printer.
// Pieces must therefore arrive in order and before the final call, since line numbers and crack
// numbers follow from the archive's contents.
TVSDebugTracklet Keep(const TTracklet& t) {
    TVSDebugTracklet d{};
    d.l32Len = l32(t.vInsts.size());
    d.s64StartTime = t.vInsts.empty() ? 0 : t.vInsts.front().s64Time;
    d.fVx = t.tMotion.tAvg.fX, d.fVy = t.tMotion.tAvg.fY;
    std::copy(std::begin(t.al32ColorHist), std::end(t.al32ColorHist), d.al32Hist);
    return d;
}

void Line(FILE* f, l32 n, l32 crack, const TVSDebugTracklet& t, l32 best, l32 maxDis, float corr) {
    fprintf(f, "TrackletID[%d]:Crack[%d] Length[%d] StartTime[%lld] Hist[", n, crack, t.l32Len,
            static_cast<long long>(t.s64StartTime));
    // Entries 1 to 14 are printed and entry 0 is left out; the last one closes the bracket instead
    // of adding a comma.
    for (int b = 1; b <= 14; ++b) fprintf(f, b < 14 ? "%d," : "%d]", t.al32Hist[b]);
    fprintf(f, " BestInst[%d] MaxDis[%d] Correlation[%.2f] AvgVx[%.2f] AvgVy[%.2f]\n", best, maxDis, corr, t.fVx,
            t.fVy);
}

// Index of the tracklet's best sighting, -1 when it has no best picture.
l32 BestInst(const TTracklet& t) {
    if (!VSHasBestPicture(t)) return -1;
    // The sighting is found by its time stamp, the first match winning; no match gives -1.
    for (size_t k = 0; k < t.vInsts.size(); ++k)
        if (t.vInsts[k].s64Time == t.s64BestTime) return l32(k);
    return -1;
}

}  // namespace

l32 GetDebugInfo(TVSHandle* h, const TVSObjStats& st, l32 id, const std::vector<const TTracklet*>& vT, l32 l32Best,
                 bool bPiece) {
    auto it = std::find_if(h->vDebugArchive.begin(), h->vDebugArchive.end(),
                           [id](const TVSDebugEntry& e) { return e.l32ObjID == id; });
    if (bPiece) {
        if (it == h->vDebugArchive.end()) it = h->vDebugArchive.insert(h->vDebugArchive.end(), TVSDebugEntry{id, {}});
        // Summaries are archived by value, so printing them later does not need the tracklets to
        // live on.
        std::vector<TVSDebugTracklet> crack;
        for (const TTracklet* t : vT) crack.push_back(Keep(*t));
        it->vCracks.push_back(std::move(crack));
        return 1;
    }
    char name[512];
    // snprintf returns the full length even when it cuts the text. The limit of 255 is below the
    // buffer size, so an accepted name is complete.
    const int len = snprintf(name, sizeof name, "%s%d%s", h->tFile.strPartDataDir.c_str(), id, ".txt");
    if (len < 0 || len > 255) {
        AVPrintf(1, "vs_manage", __LINE__, "GetDebugInfo", "Debug File[] Too Long\n");
        return 0;
    }
    FILE* f = fopen(name, "wb");
    if (!f) {
        AVPrintf(1, "vs_manage", __LINE__, "GetDebugInfo", "Debug File[] Open fail\n");
        return 0;
    }
    const bool bEntry = it != h->vDebugArchive.end();
    // Archived tracklets are numbered first, so they shift the final piece's numbers: with pieces
    // of 2 and 3 archived, A is 5 and best position 1 is printed as 6.
    l32 A = 0;
    if (bEntry)
        for (const auto& c : it->vCracks) A += l32(c.size());
    const l32 N = A + l32(vT.size());
    fprintf(f, "ObjID[%d]:MaxDis[%d] MaxArea[%d] AvgArea[%d] AvgInstCnt[%d] BestPicTrackletID[%d] TrackletNum[%d]\n",
            id, st.l32MaxDis, st.l32MaxArea, st.l32AvgArea, st.l32AvgInstCnt, l32Best >= 0 ? A + l32Best : -1, N);
    l32 n = 0;
    if (bEntry)
        for (size_t c = 0; c < it->vCracks.size(); ++c)
            for (const TVSDebugTracklet& t : it->vCracks[c]) Line(f, n++, l32(c), t, -1, -1, -1.0f);
    const l32 crack = bEntry ? l32(it->vCracks.size()) : 0;
    // The size test keeps the index k inside vTrackletMaxDis; otherwise -1 is printed.
    const bool bPerTracklet = !bEntry && st.vTrackletMaxDis.size() == vT.size();
    l32 best = -1;
    float corr = -1.0f;
    for (size_t k = 0; k < vT.size(); ++k) {
        if (l32(k) == l32Best) best = BestInst(*vT[k]);
        if (!bEntry && st.l32Tracklet >= 0 && l32(k) == st.l32Tracklet) corr = st.fCorrelation;
        Line(f, n++, crack, Keep(*vT[k]), best, bPerTracklet ? st.vTrackletMaxDis[k] : -1, corr);
    }
    fclose(f);
    return 1;
}
