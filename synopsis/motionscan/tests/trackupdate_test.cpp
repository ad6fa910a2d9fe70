// The frame's blobs as sightings of their tracklets, and the links cleared for a reported
// object, on hand-made tracker states and on a synthetic video.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "synopsis/motionscan/tests/synth_video.h"
#include "testing/support/test_support.h"

#include "synopsis/motionscan/vs_trackupdate.h"
#include "synopsis/motionscan/vs_unlink.h"

using corvane_test::CTempDir;

namespace {

TVSBlob Blob(l32 l32TrackletID, l32 l32PredCnt) {
    TVSBlob b;
    b.l32TrackletID = l32TrackletID;
    b.l32PredCnt = l32PredCnt;
    return b;
}

TTrackInst Head(s64 t, l32 x) {
    TTrackInst i{};
    i.s64Time = t;
    i.l32X = x;
    i.s64DataOffset = 1000 + x;
    i.l32DataPart = 3;
    return i;
}

TEST(MotionScanTrackUpdate, NewBlobsStartTrackletsAndContinuedOnesAddASighting) {
    TVSHandle h;
    h.l32NextGroup = 4;
    h.l32NextObjID = 9;
    TObjTrack tr;
    tr.tTracklets.resize(1);
    tr.tTracklets[0].l32TrackletID = 0;
    tr.tTracklets[0].l32Group = 2;
    tr.tTracklets[0].l32StartFrame = 3;
    tr.tTracklets[0].l32ObjID = 5;
    tr.tTracklets[0].vInsts.push_back(Head(0, 1));
    // A frame without blobs only grows the list to the tracker's count.
    tr.l32NextTrackletID = 3;
    VSAppendBlobsToTracklets(&h, &tr, 7, {});
    ASSERT_EQ(tr.tTracklets.size(), 3u);
    EXPECT_EQ(h.l32NextGroup, 4);
    EXPECT_EQ(tr.tTracklets[0].vInsts.size(), 1u);

    // The last blob starts a tracklet without a sighting (its blob data failed): its record
    // still names its own id.
    tr.l32NextTrackletID = 4;
    tr.tCurBlobs = {Blob(1, 0), Blob(0, 1), Blob(2, 0), Blob(0, 1), Blob(3, 0)};
    VSAppendBlobsToTracklets(&h, &tr, 7, {Head(40, 10), Head(40, 20), Head(40, 30), std::nullopt, std::nullopt});
    const TTracklet &a = tr.tTracklets[0], &b = tr.tTracklets[1], &c = tr.tTracklets[2];
    ASSERT_EQ(a.vInsts.size(), 2u) << "the blob without a sighting adds none";
    EXPECT_EQ(a.vInsts[1].s64DataOffset, 1020);
    EXPECT_EQ(a.vInsts[1].l32DataPart, 3);
    EXPECT_EQ(a.l32Group, 2) << "a continued tracklet keeps its group and start";
    EXPECT_EQ(a.l32StartFrame, 3);
    EXPECT_EQ(a.l32ObjID, 5);
    // The two new tracklets: consecutive ids, groups and objects in blob order.
    EXPECT_EQ(b.l32TrackletID, 1);
    EXPECT_EQ(c.l32TrackletID, 2);
    EXPECT_EQ(b.l32Group, 4);
    EXPECT_EQ(c.l32Group, 5);
    EXPECT_EQ(b.l32ObjID, 9);
    EXPECT_EQ(c.l32ObjID, 10);
    for (const TTracklet* t : {&b, &c}) {
        EXPECT_EQ(t->l32StartFrame, 7);
        EXPECT_EQ(t->l32PicGrade, 4);
        EXPECT_EQ(t->l32BestScore, 0);
        EXPECT_EQ(t->ptBestFrame, nullptr);
        EXPECT_EQ(t->vInsts.size(), 1u);
    }
    EXPECT_EQ(tr.tTracklets[3].l32TrackletID, 3);
    EXPECT_EQ(tr.tTracklets[3].l32Group, 6);
    EXPECT_TRUE(tr.tTracklets[3].vInsts.empty());
    EXPECT_EQ(h.l32NextGroup, 7);
    EXPECT_EQ(h.l32NextObjID, 12);
    // An index beyond the list breaks the count: that blob is skipped, the rest go on.
    tr.tCurBlobs = {Blob(8, 1), Blob(1, 1)};
    VSAppendBlobsToTracklets(&h, &tr, 8, {Head(80, 1), Head(80, 2)});
    EXPECT_EQ(tr.tTracklets.size(), 4u);
    EXPECT_EQ(b.vInsts.size(), 2u);
}

TEST(MotionScanUnlink, LinksOfTrackedTrackletsToAReportedObjectAreCleared) {
    TVSHandle h;
    h.ptObjTrack = std::make_shared<TObjTrack>();
    const auto make = [](l32 id, l32 obj, std::vector<l32> links) {
        TTracklet t{};
        t.l32TrackletID = id;
        t.l32ObjID = obj;
        t.vLinks = std::move(links);
        t.vLinkFlags.assign(t.vLinks.size(), 1);
        return t;
    };
    h.vEnded = {make(0, 7, {}), make(1, 7, {}), make(2, 8, {})};
    h.vActive = {make(3, 9, {0, 2, 1, -1, 44}), make(4, 10, {1}), make(5, 11, {0})};
    // Tracklets 3 and 4 have blobs in the frame before; 5 has none.
    h.ptObjTrack->tPrevBlobs = {Blob(3, 0), Blob(4, 0)};
    VSUnlinkReportedObj(&h, 7);
    EXPECT_EQ(h.vActive[0].vLinks, (std::vector<l32>{-1, 2, -1, -1, 44}));
    EXPECT_EQ(h.vActive[1].vLinks, (std::vector<l32>{-1}));
    EXPECT_EQ(h.vActive[2].vLinks, (std::vector<l32>{0})) << "no blob in the frame before: not searched";
    EXPECT_EQ(h.vActive[0].vLinkFlags.size(), 5u);
}

TEST(MotionScanUnlink, TheFirstCandidateGroupNamingALostTrackletOfTheObjectLosesItsCandidates) {
    TVSHandle h;
    h.ptObjTrack = std::make_shared<TObjTrack>();
    TObjTrack& tr = *h.ptObjTrack;
    const auto make = [](l32 id, l32 obj) {
        TTracklet t{};
        t.l32TrackletID = id;
        t.l32ObjID = obj;
        return t;
    };
    // 0 (object 7) was lost in this frame, 1 (object 7) was matched, 2 belongs to object 8.
    h.vEnded = {make(0, 7), make(2, 8)};
    h.vActive = {make(1, 7), make(5, 9)};
    TVSBlob lost = Blob(0, 0), matched = Blob(1, 0), other = Blob(2, 0);
    matched.l32SuccCnt = 1;
    tr.tPrevBlobs = {lost, matched, other};
    // 0 is named twice in the second group and once more in the third; 1 and 2 are named too.
    tr.tRelations = {{{2, 4, 0, 0}, {1, 4, 0, 0}}, {{0, 3, 1, 0}, {2, 4, 1, 0}, {0, 3, 2, 1}}, {{0, 3, 3, 0}}};
    VSUnlinkReportedObj(&h, 7);
    const auto firsts = [&tr](size_t g) {
        std::vector<l32> v;
        for (const TTrackletRelation& c : tr.tRelations[g]) v.push_back(c.l32TrackletID);
        return v;
    };
    EXPECT_EQ(firsts(0), (std::vector<l32>{2, 1})) << "the matched tracklet keeps its candidates";
    EXPECT_EQ(firsts(1), (std::vector<l32>{-1, 2, -1}));
    EXPECT_EQ(firsts(2), (std::vector<l32>{0})) << "later groups are not searched";
    // Another object's report leaves the groups alone.
    VSUnlinkReportedObj(&h, 9);
    EXPECT_EQ(firsts(1), (std::vector<l32>{-1, 2, -1}));
}

}  // namespace

// Two movers crossing, one frame every 4 s: the merged blob's tracklet links to both movers'
// tracklets, and the first mover's object is reported (time-out) while that tracklet is still
// tracked. Its end must not join it to the reported object: every object of the part's list
// has an identifier of its own.
TEST(MotionScanUnlink, NoObjectOfAPartIsListedTwice) {
    CTempDir dir("motscan");
    CSynthVideo video(352, 288);
    video.movers = {TMover{20, 110, 40, 32, 3, 0, 210, 80, 180, 10, 100},
                    TMover{290, 130, 40, 32, -3, 0, 40, 180, 80, 10, 100}};
    TOAExtraParam p = MakeParam(352, 288, dir.Path().c_str());
    void* pv = nullptr;
    ASSERT_EQ(MotCutOpen(&pv, &p), 0u);
    for (int i = 0; i < 130; ++i) {
        TOAExtraIn in{sizeof(TOAExtraIn), video.Frame(i, s64(i) * 4000), nullptr};
        TOAExtraOut out{};
        out.u32StructSize = sizeof out;
        ASSERT_EQ(MotCutProcess(pv, &in, &out), 0u);
    }
    ASSERT_EQ(MotCutClose(pv), 0u);
    size_t lists = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path())) {
        if (e.path().extension() != ".xml") continue;
        ++lists;
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::regex obj("<obj ID=\"([0-9]+)\">");
        std::set<std::string> ids;
        size_t count = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), obj); it != std::sregex_iterator(); ++it, ++count)
            EXPECT_TRUE(ids.insert((*it)[1].str()).second) << e.path() << ": object " << (*it)[1].str() << " twice";
        EXPECT_GT(count, 0u) << e.path();
    }
    EXPECT_EQ(lists, 2u) << "two parts of 300 s";
}
