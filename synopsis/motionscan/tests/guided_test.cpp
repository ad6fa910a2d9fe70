// Guided mode: the detection buffer, object bookkeeping, uniting and detection attributes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "synopsis/motionscan/vs_guided.h"
#include "synopsis/motionscan/vs_refresh.h"

namespace {

// Drives guided mode with hand-made detections. TBuf builds the byte buffers that AnalyzeProcessIn
// turns into blobs, attributes and identifiers. TGuidedFixture skips that parser and passes
// rectangles to VSGuidedObjManage frame by frame; its track state carries over from one frame to
// the next, so the order of the frames matters. The later tests cover the mask clean-up, the
// copying of attributes into output records and the post-processing step that joins bookkeeping
// with the background refresh.
struct TBuf {
    std::vector<s8> v;
    // Keeps the low eight bits, so 200 is stored as -56 with the same bit pattern. Returning the
    // buffer lets the fields be chained in layout order.
    TBuf& U8(u32 x) {
        v.push_back(s8(x));
        return *this;
    }
    // Low byte first: 300 becomes 44, 1. The value must fit in 16 bits, as the callers ensure by
    // masking or by passing small numbers.
    TBuf& U16(u32 x) { return U8(x & 0xFF).U8(x >> 8); }
    TBuf& S32(u32 x) { return U16(x & 0xFFFF).U16(x >> 16); }
    // 12 bytes: a 32-bit identifier and four 16-bit box fields.
    TBuf& Blob(u32 id, u32 x, u32 y, u32 w, u32 h) { return S32(id).U16(x).U16(y).U16(w).U16(h); }
    // 30 bytes. The 64-bit base time goes low word first; a and b are the offsets of the start and
    // best times from it. The closing values 300, 1, 2, 3, 4 are fixed and differ, so a swapped
    // field would show.
    TBuf& Obj(u32 id, u64 base, u32 a, u32 b, u32 x, u32 y, u32 w, u32 h) {
        S32(id).S32(u32(base)).S32(u32(base >> 32)).U16(a).U16(b).U16(x).U16(y).U16(w).U16(h);
        return U16(300).U8(1).U8(2).U8(3).U8(4);
    }
};

}  // namespace

// The buffer is a 16-bit version followed by lists of blobs, attributes and identifiers, each led
// by a one-byte count. A buffer may stop after the blob list, provided one more byte follows it.
TEST(MotionScanGuided, DetectionBufferLayoutAndLimits) {
    TBuf ok3;
    ok3.U16(5)
        .U8(1)
        .Blob(77, 10, 20, 30, 40)
        .U8(1)
        .Obj(77, 0x100000000ull, 5, 9, 1, 2, 3, 4)
        .U8(2)
        .S32(77)
        .S32(u32(-3));
    ok3.U8(0);  // the byte that must follow the last list
    TBuf blobsOnly;
    blobsOnly.U16(5).U8(1).Blob(8, 1, 2, 3, 4).U8(0);
    TBuf shortList;  // announces 3 blobs, holds 2
    // Three blobs would need 36 bytes, but 26 follow the count.
    shortList.U16(5).U8(3).Blob(1, 0, 0, 4, 4).Blob(2, 0, 0, 4, 4).U8(0).U8(0);
    TBuf noTail;  // the list ends the buffer
    noTail.U16(5).U8(1).Blob(1, 0, 0, 4, 4);
    TBuf tooMany;  // 51 entries, all present
    tooMany.U16(5).U8(51);
    // All 51 entries are really there, so the refusal can come only from the limit of 50 and not
    // from a short buffer.
    for (int i = 0; i < 51; ++i) tooMany.Blob(u32(i), 0, 0, 4, 4);
    tooMany.U8(0);
    TBuf fifty;
    fifty.U16(5).U8(50);
    for (int i = 0; i < 50; ++i) fifty.Blob(u32(i), 0, 0, 4, 4);
    fifty.U8(0);
    struct TCase {
        const char* what;
        std::vector<s8> buf;
        l32 version;
        u32 want;
        size_t blobs, attrs, ids;
    } cases[] = {
        {"one byte, version 0", {9}, 0, 0, 0, 0, 0},
        {"two bytes, version 0, no blobs", {0, 7}, 0, 0, 0, 0, 0},
        {"two bytes announcing a blob", {1, 7}, 0, MOTCUT_ERR_PARAM, 0, 0, 0},
        {"two bytes with version 5 configured", {5, 0}, 5, MOTCUT_ERR_PARAM, 0, 0, 0},
        {"other version", ok3.v, 4, MOTCUT_ERR_PARAM, 0, 0, 0},
        {"three lists", ok3.v, 5, 0, 1, 1, 2},
        {"blob list only", blobsOnly.v, 5, 0, 1, 0, 0},
        {"list shorter than its count", shortList.v, 5, MOTCUT_ERR_PARAM, 0, 0, 0},
        {"no byte after the list", noTail.v, 5, MOTCUT_ERR_PARAM, 0, 0, 0},
        {"51 entries", tooMany.v, 5, MOTCUT_ERR_PARAM, 0, 0, 0},
        {"50 entries", fifty.v, 5, 0, 50, 0, 0},
    };
    for (const auto& c : cases) {
        TVSDetections d;
        const u32 r = AnalyzeProcessIn(c.buf.data(), l32(c.buf.size()), c.version, d);
        EXPECT_EQ(r, c.want) << c.what;
        // A refused buffer is checked by its code alone; the list sizes in those rows are not
        // compared.
        if (r != 0) continue;
        EXPECT_EQ(d.vBlobs.size(), c.blobs) << c.what;
        EXPECT_EQ(d.vAttrs.size(), c.attrs) << c.what;
        EXPECT_EQ(d.vIDs.size(), c.ids) << c.what;
    }
    TVSDetections d;
    ASSERT_EQ(AnalyzeProcessIn(ok3.v.data(), l32(ok3.v.size()), 5, d), 0u);
    EXPECT_EQ(d.vBlobs[0].l32ChainID, 77);
    // The label is not in the buffer; the parser gives it to the blob.
    EXPECT_EQ(d.vBlobs[0].l32Label, 15);
    EXPECT_EQ(d.vBlobs[0].tRect.l32Height, 40);
    const TVSDetAttr& a = d.vAttrs[0];
    EXPECT_EQ(a.s64BaseTime, 0x100000000ll);
    // Base 0x100000000 plus offset 5. A base above 32 bits shows that its high word is read too.
    EXPECT_EQ(a.s64StartTime, 0x100000005ll);
    EXPECT_EQ(a.s64BestTime, 0x100000009ll);
    EXPECT_EQ(a.l32Width, 3);
    EXPECT_EQ(a.l32Size, 300);
    EXPECT_EQ(a.l32Dir, 1);
    EXPECT_EQ(a.l32Type, 3);
    EXPECT_EQ(d.vIDs[1], -3);
    // The largest base time: its offsets wrap rather than overflow.
    TBuf topTime;
    topTime.U16(5).U8(0).U8(1).Obj(1, 0x7FFFFFFFFFFFFFFFull, 1, 0xFFFF, 0, 0, 4, 4).U8(0).U8(0);
    TVSDetections top;
    ASSERT_EQ(AnalyzeProcessIn(topTime.v.data(), l32(topTime.v.size()), 5, top), 0u);
    ASSERT_EQ(top.vAttrs.size(), 1u);
    // The largest value plus 1 wraps to INT64_MIN, and plus 0xFFFF to INT64_MIN + 0xFFFE.
    EXPECT_EQ(top.vAttrs[0].s64StartTime, INT64_MIN);
    EXPECT_EQ(top.vAttrs[0].s64BestTime, INT64_MIN + 0xFFFE);
    EXPECT_EQ(AnalyzeProcessIn(nullptr, 4, 0, d), MOTCUT_ERR_PARAM);
    // A single byte passes with version 0 in the table above, so it is the length of 0 that is
    // refused here.
    EXPECT_EQ(AnalyzeProcessIn(ok3.v.data(), 0, 0, d), MOTCUT_ERR_PARAM);
}

namespace {

// A track with its frame description and two 32 x 24 masks, the previous and the new one. The
// frame points into the fixture's own vectors, so a copied fixture would still refer to the masks
// of the first.
struct TGuidedFixture {
    static constexpr l32 W = 32, H = 24;
    TVSGuidedTrack t;
    std::vector<u8> vPrev = std::vector<u8>(W * H, 0), vNew = std::vector<u8>(W * H, 0);
    TVSGuidedFrame f;
    TGuidedFixture() {
        f.l32Width = 2 * W;  // detections in input pixels, twice the mask size
        f.l32Height = 2 * H;
        f.l32ProcessWidth = W;
        f.l32ProcessHeight = H;
        f.pu8CurLabel = vPrev.data();
        f.pu8NewLabel = vNew.data();
    }
    // Replaces the current blobs and runs one step of the bookkeeping. An empty list is a frame
    // without detections, not a skipped one. Frame n has time 1000 n.
    void Frame(l32 n, std::vector<std::pair<l32, TVSRect>> dets) {
        t.tCurBlobs.clear();
        for (const auto& [id, r] : dets) {
            TVSBlob b;
            b.l32ChainID = id;
            b.tRect = r;
            b.l32Label = 15;
            t.tCurBlobs.push_back(b);
        }
        f.l32FrameCnt = n;
        f.s64FrameTime = 1000 * n;
        VSGuidedObjManage(t, f);
    }
};

}  // namespace

TEST(MotionScanGuided, ADetectionIdGivesOneObjectWithATrackletPerRun) {
    TGuidedFixture g;
    const TVSRect r{4, 4, 8, 8};
    g.Frame(1, {{9, r}});
    g.Frame(2, {{9, r}});
    // The empty frame ends the run. Nothing is left to continue from, so frame 4 opens tracklet 1,
    // while identifier 9 still leads to object 0.
    g.Frame(3, {});
    EXPECT_TRUE(g.t.tPrevBlobs.empty());
    g.Frame(4, {{9, r}});
    ASSERT_EQ(g.t.tObjects.size(), 1u);
    ASSERT_EQ(g.t.tTracklets.size(), 2u);
    EXPECT_EQ(g.t.tObjects[0].tTrackletIDs, (std::vector<l32>{0, 1}));
    EXPECT_EQ(g.t.tTracklets[0].tInsts.size(), 2u);
    EXPECT_EQ(g.t.tTracklets[1].tInsts.size(), 1u);
    EXPECT_EQ(g.t.tTracklets[0].l32StartFrame, 1);
    EXPECT_EQ(g.t.tTracklets[1].l32StartFrame, 4);
    EXPECT_EQ(g.t.tTracklets[1].l32GroupID, 9);
    ASSERT_EQ(g.t.tReportObjs.size(), 1u);
    EXPECT_EQ(g.t.tReportObjs[0].s64StartTime, 1000);
    EXPECT_EQ(g.t.tReportObjs[0].l32State, 2);
}

// Two objects become one when their boxes overlap and a pixel of that overlap is foreground in
// both masks; either condition alone is not enough.
TEST(MotionScanGuided, ObjectsSharingMovingPixelsAreUnited) {
    struct TCase {
        const char* what;
        TVSRect b;
        bool bShared;  // a pixel of the overlap set in both masks
        bool bUnited;
    } cases[] = {
        {"overlap with shared foreground", {10, 4, 8, 8}, true, true},
        {"overlap without shared foreground", {10, 4, 8, 8}, false, false},
        {"edges touching only", {12, 4, 8, 8}, true, false},
    };
    for (const auto& c : cases) {
        TGuidedFixture g;
        // The boxes start far apart, so two separate objects exist before the second frame brings
        // them together.
        g.Frame(1, {{1, {4, 4, 8, 8}}, {2, {40, 30, 8, 8}}});  // objects 0 and 1
        if (c.bShared) {
            // The boxes cover input columns 4..11 and 10..17, rows 4..11. Their overlap, columns
            // 10..11, halves to mask column 5 and rows 2..5, which holds this pixel at row 3.
            g.vPrev[size_t(3) * 32 + 5] = 1;  // scaled overlap: columns 5, rows 2..5
            g.vNew[size_t(3) * 32 + 5] = 1;
        }
        g.Frame(2, {{1, {4, 4, 8, 8}}, {2, c.b}});
        // After uniting, the blob and tracklet of object 1 carry the number 0.
        EXPECT_EQ(g.t.tCurBlobs[1].l32ObjID, c.bUnited ? 0 : 1) << c.what;
        EXPECT_EQ(g.t.tTracklets[1].l32ObjID, c.bUnited ? 0 : 1) << c.what;
        EXPECT_EQ(g.t.tObjects[1].l32ObjID, 1) << c.what;  // the object record keeps its number
    }
    TVSRect out;
    // The first box ends at column 4 and the second starts at 5, so they share no pixel. Below,
    // they share column 4 and rows 3..4, hence 1 x 2.
    EXPECT_EQ(VSIntersectRect({0, 0, 5, 5}, {5, 0, 5, 5}, &out), 0);
    EXPECT_EQ(VSIntersectRect({0, 0, 5, 5}, {4, 3, 5, 5}, &out), 1);
    EXPECT_EQ(out.l32Width, 1);
    EXPECT_EQ(out.l32Height, 2);
}

TEST(MotionScanGuided, MaskCleanUpKeepsSolidRegions) {
    TGuidedFixture g;
    // One more column and row than the 32 x 24 mask, the size of a summed-area table; the buffer
    // size is given in bytes.
    std::vector<l32> sum(33 * 25);
    g.f.pvTmpBuffer = sum.data();
    g.f.l32TmpBufSize = l32(sum.size() * 4);
    for (l32 y = 0; y < 24; ++y) g.vNew[size_t(y) * 32 + 3] = 255;  // a line
    for (l32 y = 8; y < 16; ++y)
        for (l32 x = 12; x < 20; ++x) g.vNew[size_t(y) * 32 + x] = 255;  // a block
    VSGuidedCleanMask(g.f);
    // The one-pixel line is too thin to survive inside the picture, while the 8 x 8 block keeps
    // its centre and does not grow into column 11.
    EXPECT_EQ(g.vNew[size_t(10) * 32 + 3], 0);
    EXPECT_EQ(g.vNew[size_t(0) * 32 + 3], 1);  // row 0 is no window centre
    EXPECT_EQ(g.vNew[size_t(12) * 32 + 15], 1);
    EXPECT_EQ(g.vNew[size_t(12) * 32 + 11], 0);
}

// Attributes are matched to report and pending records by identifier. A pending record takes them
// once; a report record takes them again each time.
TEST(MotionScanGuided, AttributesReachTheOutputRecords) {
    TVSGuidedTrack t;
    TVSReportObj r;
    r.l32ID = 5;
    r.l32State = 2;
    t.tReportObjs = {r};
    TVSReportObj p;
    p.l32ID = 6;
    p.l32AttrSet = 1;
    p.l32Size = 99;
    TVSReportObj q;
    q.l32ID = 7;
    t.tPendingObjs = {p, q};
    TVSDetections d;
    TVSDetAttr a{};
    a.l32ID = 5;
    a.l32Size = 11;
    a.s64BestTime = 1234;
    a.l32Width = 0;  // no box: the state stays
    a.l32Height = 4;
    // A second record for identifier 5 with another size shows which of the two is used.
    TVSDetAttr dup = a;
    dup.l32Size = 12;
    TVSDetAttr p6 = a;
    p6.l32ID = 6;
    TVSDetAttr q7 = a;
    q7.l32ID = 7;
    q7.l32Width = 3;
    d.vAttrs = {a, dup, p6, q7};
    // Identifiers listed here set the Listed flag; the repeated 5 changes nothing.
    d.vIDs = {5, 5, 7};
    VSApplyDetAttrs(t, d);
    EXPECT_EQ(t.tReportObjs[0].l32Size, 11);  // the first of two records for the id
    EXPECT_EQ(t.tReportObjs[0].s64BestTime, 1234);
    EXPECT_EQ(t.tReportObjs[0].l32AttrSet, 1);
    EXPECT_EQ(t.tReportObjs[0].l32State, 2);
    EXPECT_EQ(t.tReportObjs[0].l32Listed, 1);
    EXPECT_EQ(t.tPendingObjs[0].l32Size, 99);  // already set: kept
    EXPECT_EQ(t.tPendingObjs[1].l32Size, 11);
    // This record came with a 3 x 4 box, so its state becomes 1; without a box it would have
    // stayed.
    EXPECT_EQ(t.tPendingObjs[1].l32State, 1);
    EXPECT_EQ(t.tPendingObjs[1].l32Listed, 1);
    EXPECT_EQ(t.tPendingObjs[0].l32Listed, 0);
    // A report record takes the newest attributes of every frame.
    a.l32Size = 21;
    a.l32Width = 2;
    d.vAttrs = {a};
    d.vIDs.clear();
    VSApplyDetAttrs(t, d);
    EXPECT_EQ(t.tReportObjs[0].l32Size, 21);
    // The new record has width 2 and so a real box, which moves the state from 2 to 1.
    EXPECT_EQ(t.tReportObjs[0].l32State, 1);
}

// Runs the same set-up with the end flag off and on. Object bookkeeping and mask cleaning happen
// both times; the background refresh is left out at the end.
TEST(MotionScanGuided, PostProcessRefreshesUnlessTheTaskEnds) {
    for (l32 end : {0, 1}) {
        TGuidedFixture g;
        std::vector<l32> sum(33 * 25);
        g.f.pvTmpBuffer = sum.data();
        g.f.l32TmpBufSize = l32(sum.size() * 4);
        // A 16 x 12 model refreshed in guided mode, row parity of frame 0.
        std::vector<u32> acc(16 * 12 * 3 / 2, 100u << 16);
        // The background starts at 0 and the accumulators hold 100 in their upper 16 bits, so a
        // refreshed pixel stands out from one left alone.
        std::vector<u8> bg(16 * 12 * 3 / 2, 0), img(16 * 12 * 3 / 2, 200), mask(16 * 12);
        TVSBgRefresh r;
        r.l32GuidedMode = 1;
        r.l32BgWidth = 16;
        r.l32BgHeight = 12;
        // The 64 x 48 input is four times the 16 x 12 model, so the 8 x 8 detection covers model
        // columns and rows 0..1.
        r.l32Width = 64;
        r.l32Height = 48;
        r.pu32BgTemp = acc.data();
        r.pu8Bg = bg.data();
        r.pu8WorkImg = img.data();
        r.pvTmpBuffer = mask.data();
        r.l32TmpBufSize = l32(mask.size());
        g.vNew[0] = 255;
        TVSBlob b;
        b.l32ChainID = 4;
        b.tRect = {0, 0, 8, 8};  // shields model pixels 0..1
        g.t.tCurBlobs = {b};
        VSGuidedPostProcess(g.t, g.f, &r, nullptr, end);
        EXPECT_EQ(bg[0], 0) << end;                           // under the detection
        // Pixel 4 lies in row 0, outside the shield. The expected value is read from the
        // accumulator after the call, since the refresh may change it.
        EXPECT_EQ(bg[4], end ? 0 : u8(acc[4] >> 16)) << end;  // outside it, refreshed unless at the end
        EXPECT_EQ(g.vNew[0], 1) << end;                       // the mask was cleaned to 0 / 1
        EXPECT_EQ(g.t.tObjects.size(), 1u) << end;
    }
}
