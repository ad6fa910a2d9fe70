/*
 * Checks the reading of version 300 index files with their XML object lists, the joining of
 * objects that go on from one index file to the next, and the disjoint set. A reader test builds
 * the bytes in memory, writes them to a temporary directory, reads them into a TOAFilterData and
 * then looks at its lists. That structure gathers results, so a second read adds to the groups and
 * frames of the first unless the test clears them or takes a new structure. The lists live in the
 * fixture's pool: OAFilterDataInit has to come before a read, and pointers to groups or objects
 * end with TearDown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/condenser/oa_records.h"
#include "testing/support/test_support.h"
#include "v300_writer.h"

using namespace condenser;
using namespace condenser_test;

namespace {

struct ReaderV300 : ::testing::Test {
    corvane_test::CTempDir dir{"condenser_v300"};
    TOAMemPool* pool = OACreateMemPool(4 * MIN_MEMPOOL_SIZE, 8);
    TOAFilterData filter{};
    std::string idx = dir.File("fn1_bt1000_et2000_on3.idx");
    std::string xml = dir.File("fn1_bt1000_et2000_on3.xml");

    void SetUp() override { ASSERT_EQ(OAFilterDataInit(&filter, pool), 0); }
    void TearDown() override { OADestroyMemPool(pool); }

    // Writes to whatever idx and xml name at the time of the call, so a test can point idx at
    // another file between two reads. The filter is not reset here, which lets tests read several
    // files into one segment. The count in n is dropped; only the return code comes back.
    int32_t Read(const Bytes& index, const std::string& list, int32_t dirNo = 0) {
        WriteFile(idx, index.b);
        WriteText(xml, list);
        int32_t n = -1;
        return OAReadIdx300(&filter, idx.c_str(), xml.c_str(), dirNo, &n);
    }
    std::vector<TOAGroup*> Groups() {
        std::vector<TOAGroup*> v;
        for (TOAGroup* g = OAListFirst<TOAGroup>(filter.ptAllGroupsList); g; g = OAListNext(g)) v.push_back(g);
        return v;
    }
    static std::vector<TOAObj*> Objs(TOAGroup* g) {
        std::vector<TOAObj*> v;
        for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o)) v.push_back(o);
        return v;
    }
};

// Makes an object whose instances are 40 ms apart and move 2 pixels to the right each time.
// Mover(5, 0, 1000, 6) runs from time 1000 to 1200 with x from 10 to 20, so its instance 2 has
// time 1080 and x 14.
Obj Mover(int32_t id, int32_t first, int64_t t0, int n) {
    Obj o{id, first, {}};
    for (int i = 0; i < n; ++i) o.insts.push_back({t0 + 40 * i, 10 + 2 * i, 20, 30, 40});
    return o;
}

}  // namespace

TEST_F(ReaderV300, ReadsGroupsBackgroundsHistogramAndAttributes) {
    const std::string veh =
        "<veh><subveh color=\"3\" depth=\"1\" lpnum=\"1\" lptype=\"2\" lpname=\"AB123\" lpcolor=\"5\"/>"
        "<subveh color=\"7\"/></veh>";
    const std::string list = ObjectList({{5, ObjChildren(1, 1000, 1200, 1040, 70, 58, 140, 116)},
                                         {6, ObjChildren(2, 1100, 1300, 1100, 0, 0, 704, 576, veh)},
                                         {9, ObjChildren(3, 1500, 1600, 1500, 0, 0, 10, 10)}});
    // The groups cover four relations to the list: 5 and 6 are listed and share a group, 8 lies
    // between listed identifiers, 3 lies below them, and 9 is the highest one.
    const Bytes index = IndexFile({BgRecord({{0, 0, 99, 1}, {152064, 100, 199, 1}}), HistRecord(25, {3, 0, 7}),
                                   GroupsRecord({{Mover(5, 0, 1000, 6), Mover(6, 3, 1100, 2)},
                                                 {Mover(8, 10, 1400, 1)},
                                                 {Mover(3, 12, 900, 2)},
                                                 {Mover(9, 20, 1500, 1)}})},
                                  200);
    ASSERT_EQ(Read(index, list, 4), 0);
    const TOACurSegInfo& seg = filter.tCurSegInfo;
    EXPECT_EQ(seg.l32Version, 300);
    EXPECT_EQ(seg.l32SrcWidth, 704);
    EXPECT_EQ(seg.l32BgWidth, 352);
    EXPECT_EQ(seg.l32TotalFrames, 200);
    EXPECT_EQ(seg.l32FramesPerBin, 25);
    // The range is that of the object list, 5 to 9. Object 3 is in the index too but does not
    // lower the minimum.
    EXPECT_EQ(seg.l32MinObjId, 5);
    EXPECT_EQ(seg.l32MaxObjId, 9);
    ASSERT_EQ(OAVectorGetActualSize(filter.ptFilterBgInfoVector), 2);
    const auto* bg = static_cast<TOABgInfo*>(OAVectorAt(filter.ptFilterBgInfoVector, 1));
    EXPECT_EQ(int64_t{bg->s64Offset}, 152064);
    EXPECT_EQ(bg->l32FirstFrame, 100);
    EXPECT_EQ(bg->l32LastFrame, 199);
    EXPECT_EQ(OAVectorGetActualSize(filter.pu32FilterBgActHistVector), 3);
    EXPECT_EQ(OAListGetLength(filter.pl32XmlObjIDList), 3);

    auto groups = Groups();
    ASSERT_EQ(groups.size(), 4u);
    auto g0 = Objs(groups[0]);
    ASSERT_EQ(g0.size(), 2u);
    const TOAObj& o5 = *g0[0];
    EXPECT_EQ(o5.l32ObjId, 5);
    EXPECT_EQ(o5.l32DirNo, 4);
    EXPECT_EQ(o5.l32SizeClass, 1);  // size 2 is stored as 1
    EXPECT_EQ(o5.l32Area, 100);
    EXPECT_EQ(o5.l32Color, 4);
    EXPECT_EQ(o5.l32ColorWeight, 60);
    EXPECT_EQ(o5.l32State, 0);
    EXPECT_EQ(o5.s64StartTime, 1000);
    EXPECT_EQ(o5.s64EndTime, 1200);
    // The source rectangle is scaled from 704x576 to 352x288.
    EXPECT_EQ(o5.tSrcRect.l32Left, 35);
    EXPECT_EQ(o5.tSrcRect.l32Top, 29);
    EXPECT_EQ(o5.tSrcRect.l32Width, 70);
    EXPECT_EQ(o5.tSrcRect.l32Height, 58);
    EXPECT_EQ(o5.tPartRect.l32Width, 30);
    EXPECT_EQ(o5.l32PicWidth, 64);
    EXPECT_EQ(o5.s64PicOffset, 4096);
    EXPECT_EQ(o5.ptVehInfoList, nullptr);
    EXPECT_EQ(OAListGetLength(o5.ptObjInstList), 6);
    EXPECT_EQ(o5.l32BestInstIdx, 1);  // instance time 1040
    EXPECT_EQ(o5.s64FirstInstTime, 1000);
    EXPECT_EQ(o5.s64LastInstTime, 1200);
    const auto* inst = static_cast<TOAObjInst*>(OAListAt(o5.ptObjInstList, 2));
    EXPECT_EQ(int64_t{inst->s64Time}, 1080);
    EXPECT_EQ(inst->l32X, 14);
    EXPECT_EQ(inst->l32A, 1);
    EXPECT_EQ(inst->l32Height, 40);

    const TOAObj& o6 = *g0[1];
    ASSERT_NE(o6.ptVehInfoList, nullptr);
    ASSERT_EQ(OAListGetLength(o6.ptVehInfoList), 2);
    const auto* v0 = static_cast<TOAVehInfo*>(OAListAt(o6.ptVehInfoList, 0));
    EXPECT_STREQ(v0->as8PlateText, "AB123");
    EXPECT_EQ(v0->l32PlateType, 2);
    const auto* v1 = static_cast<TOAVehInfo*>(OAListAt(o6.ptVehInfoList, 1));
    // The second vehicle gives only its colour. Its other fields must show that nothing was
    // recorded, and the plate type has a marker of its own for this.
    EXPECT_EQ(v1->l32Size, OA_NOT_RECORDED);
    EXPECT_EQ(v1->l32PlateType, OA_NO_PLATE_TYPE);
    EXPECT_EQ(v1->l32PlateColor, OA_NOT_RECORDED);

    // Identifier 8 falls in a gap of the list (5, 6, 9): an empty record, zero attributes.
    const TOAObj& o8 = *Objs(groups[1])[0];
    EXPECT_EQ(o8.l32ObjId, 8);
    EXPECT_EQ(o8.l32Type, 0);
    EXPECT_EQ(o8.s64StartTime, 0);
    // Identifier 3 lies below the list: zero attributes but its instances.
    const TOAObj& o3 = *Objs(groups[2])[0];
    EXPECT_EQ(o3.l32Area, 0);
    EXPECT_EQ(OAListGetLength(o3.ptObjInstList), 2);
    // Type 3 has the bit of value 2 but no vehicles: the reader's empty vehicle list is not
    // carried into the segment's copy of the group.
    EXPECT_EQ(Objs(groups[3])[0]->ptVehInfoList, nullptr);
}

TEST_F(ReaderV300, MissingValuesTakeTheirMarkers) {
    // These elements are present but empty, and the direction is left out altogether, to keep the
    // two cases apart: an empty element mostly gives a marker, a missing one leaves 0. State and
    // colour weight have no marker here; they read as 1 and 0.
    const std::string list = ObjectList({{1,
                                          "<area/><size></size><type/><state/><color/>"
                                          "<bestpic><besttime/></bestpic><time/>"}});
    ASSERT_EQ(Read(IndexFile({GroupsRecord({{Mover(1, 0, 1000, 1)}})}, 10), list), 0);
    const TOAObj& o = *Objs(Groups()[0])[0];
    EXPECT_EQ(o.l32Area, OA_NOT_RECORDED);
    EXPECT_EQ(o.l32SizeClass, OA_NOT_RECORDED);
    EXPECT_EQ(o.l32Type, OA_NOT_RECORDED);
    EXPECT_EQ(o.l32Direction, 0);  // no element at all leaves 0
    EXPECT_EQ(o.l32State, 1);
    EXPECT_EQ(o.l32Color, OA_NOT_RECORDED);
    EXPECT_EQ(o.l32ColorWeight, 0);
    EXPECT_EQ(o.s64BestTime, OA_NO_TIME);
    EXPECT_EQ(o.s64StartTime, OA_NO_TIME);
    EXPECT_EQ(o.s64EndTime, OA_NO_TIME);
    EXPECT_EQ(filter.au8AttrFlags[2], 0);
    EXPECT_EQ(filter.au8AttrFlags[0], 1);
}

TEST_F(ReaderV300, BestInstanceIsTheLastMatchAndNeedsASourceBox) {
    // Instances 0 and 1 both carry the best time 1000, so the expected index 1 shows that a later
    // match replaces an earlier one.
    Obj twice{1, 0, {{1000, 0, 0, 4, 4}, {1000, 1, 1, 4, 4}, {1040, 2, 2, 4, 4}}};
    ASSERT_EQ(
        Read(IndexFile({GroupsRecord({{twice}})}, 10), ObjectList({{1, ObjChildren(1, 1000, 1040, 1000, 0, 0, 8, 8)}})),
        0);
    EXPECT_EQ(Objs(Groups()[0])[0]->l32BestInstIdx, 1);
    // Without this the second read would add its group behind the old one, and Groups()[0] would
    // still show the first result.
    OADestroyGroups(filter.ptAllGroupsList);
    ASSERT_EQ(
        Read(IndexFile({GroupsRecord({{twice}})}, 10), ObjectList({{1, ObjChildren(1, 1000, 1040, 1000, 0, 0, 0, 8)}})),
        0);
    // The source box of the second list is 0 wide and 8 high. One empty side is enough to leave
    // the object without a best instance, although two instance times match.
    EXPECT_EQ(Objs(Groups()[0])[0]->l32BestInstIdx, -1);
}

TEST_F(ReaderV300, SmallestFileHoldsOnlyTheTrailer) {
    Bytes index = IndexFile({}, 77);
    // The extra word of 0 brings the index from 44 to 48 bytes.
    index.I32(0);
    ASSERT_EQ(index.b.size(), 48u);
    ASSERT_EQ(Read(index, ObjectList({{1, ""}})), 0);
    EXPECT_EQ(filter.tCurSegInfo.l32TotalFrames, 77);
    EXPECT_TRUE(Groups().empty());
}

TEST_F(ReaderV300, BadFilesAreRefusedWithTheirCodes) {
    const std::string list = ObjectList({{1, ""}});
    Bytes badKind = IndexFile({Record(2, Bytes().I32(0))}, 10);
    Bytes longRecord = IndexFile({}, 10);
    {
        Bytes r;
        // The record header announces a body of 1048576 bytes, and none of it follows.
        r.I32(1).I32(1 << 20);
        longRecord = IndexFile({r}, 10);
    }
    Bytes shortBody =
        IndexFile({Record(1, Bytes().I32(1).I32(1).I32(1).I32(0).I32(5))}, 10);  // 5 instances, none there
    Bytes negative = IndexFile({Record(3, Bytes().I32(-1))}, 10);
    Bytes version = IndexFile({}, 10);
    version.b[0] = 7;
    Bytes noSize = IndexFile({}, 10, 0, 576);
    Bytes tiny;
    tiny.I32(300);
    // The codes fall into two kinds. A file too short for its header or with an unknown version
    // cannot be read as an index at all; wrong values or lengths inside a known version, a zero
    // frame total or source width among them, are record errors.
    const struct {
        const char* name;
        Bytes file;
        int32_t code;
    } cases[] = {
        {"zero total frames", IndexFile({}, 0), OA_E_IDX_RECORD},
        {"unknown record kind", badKind, OA_E_IDX_RECORD},
        {"record past the end", longRecord, OA_E_IDX_RECORD},
        {"instances past the record", shortBody, OA_E_IDX_RECORD},
        {"negative count", negative, OA_E_IDX_RECORD},
        {"unknown version", version, OA_E_READ_IDX},
        {"no source width", noSize, OA_E_IDX_RECORD},
        {"shorter than a header", tiny, OA_E_READ_IDX},
    };
    for (const auto& c : cases) {
        TOAFilterData fresh{};
        // Each case gets its own structure on the shared pool, so nothing from one refused file
        // reaches the next, and the fixture's filter stays unused for the leak check below.
        ASSERT_EQ(OAFilterDataInit(&fresh, pool), 0);
        WriteFile(idx, c.file.b);
        WriteText(xml, list);
        int32_t n = 0;
        EXPECT_EQ(OAReadIdx300(&fresh, idx.c_str(), xml.c_str(), 0, &n), c.code) << c.name;
    }
    int32_t n = 0;
    // Taken after the table of cases, because those use the same pool. Identifiers read before a
    // refusal stay in the filter's list and take pool blocks, so their number is subtracted here
    // and again at the end; what remains may grow by one block, the read buffer.
    const int32_t usedBefore = pool->tUsedList.l32ListLen - OAListGetLength(filter.pl32XmlObjIDList);
    // From here on each case supplies what the one before it lacked: first the index file is
    // missing, then the list, then the right root element, and at last the list names identifier 4
    // twice.
    EXPECT_EQ(OAReadIdx300(&filter, dir.File("none.idx").c_str(), xml.c_str(), 0, &n), OA_E_OPEN_IDX);
    WriteFile(idx, IndexFile({}, 10).b);
    EXPECT_EQ(OAReadIdx300(&filter, idx.c_str(), dir.File("none.xml").c_str(), 0, &n), OA_E_XML_OPEN);
    WriteText(xml, "<other/>");
    EXPECT_EQ(OAReadIdx300(&filter, idx.c_str(), xml.c_str(), 0, &n), OA_E_XML_ROOT);
    WriteText(xml, ObjectList({{4, ""}, {4, ""}}));
    EXPECT_EQ(OAReadIdx300(&filter, idx.c_str(), xml.c_str(), 0, &n), OA_E_XML_REPEATED);
    // Nothing leaked: only the read buffer, taken once, and the identifiers read stay.
    EXPECT_LE(pool->tUsedList.l32ListLen - OAListGetLength(filter.pl32XmlObjIDList), usedBefore + 1);
}

TEST_F(ReaderV300, SplitPartsShiftFramesByTheFrameOffset) {
    const std::string list = ObjectList({{1, ""}, {2, ""}});
    idx = dir.File("fn1_std1_bt1_et2_on1.idx");
    ASSERT_EQ(Read(IndexFile({BgRecord({{0, 0, 9, 1}}), GroupsRecord({{Mover(1, 2, 0, 1)}})}, 100), list), 0);
    // The filter still holds the first part with its 100 frames, and these are added to the frame
    // numbers of the second. Its background start goes from 0 to 100, its object start from 2 to
    // 102, and the total becomes 100 + 50 = 150.
    idx = dir.File("fn2_std2_bt1_et2_on1.idx");
    ASSERT_EQ(Read(IndexFile({BgRecord({{0, 0, 9, 2}}), GroupsRecord({{Mover(2, 2, 0, 1)}})}, 50), list), 0);
    EXPECT_EQ(filter.tCurSegInfo.l32TotalFrames, 150);
    const auto* bg = static_cast<TOABgInfo*>(OAVectorAt(filter.ptFilterBgInfoVector, 1));
    EXPECT_EQ(bg->l32FirstFrame, 100);
    EXPECT_EQ(bg->l32SplitId, 2);
    EXPECT_EQ(Objs(Groups()[1])[0]->l32ObjStart, 102);
}

TEST_F(ReaderV300, CrossingIdentifiersMergeGroupsAcrossFiles) {
    // Both reads use this one list, so an object and its continuation get the same times and
    // attributes. Identifier 99, named as crossing further down, is in no group of either file and
    // adds nothing to the result.
    const std::string list = ObjectList({{1, ObjChildren(1, 100, 200, 100, 0, 0, 8, 8)},
                                         {2, ObjChildren(1, 300, 400, 300, 0, 0, 8, 8)},
                                         {7, ObjChildren(1, 500, 600, 500, 0, 0, 8, 8)},
                                         {8, ObjChildren(1, 700, 800, 700, 0, 0, 8, 8)}});
    // First file: groups {1}, {2}, {7}.
    ASSERT_EQ(Read(IndexFile({GroupsRecord({{Mover(1, 0, 100, 2)}, {Mover(2, 0, 300, 2)}, {Mover(7, 0, 500, 2)}})}, 10),
                   list),
              0);
    // Second file: 7 continues and shares a group with 8; 1 and 2 continue into one group.
    ASSERT_EQ(Read(IndexFile({CrossRecord({7, 1, 2, 99}), GroupsRecord({{Mover(7, 0, 900, 1), Mover(8, 0, 700, 1)},
                                                                        {Mover(1, 0, 0, 1), Mover(2, 0, 0, 1)}})},
                             10),
                   list),
              0);
    // Group 0 ends with objects 1 and 2 from each file, four in all, and group 2 with the old 7,
    // the new 7 and 8.
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 3u);  // no new group is appended: both merged into old groups
    auto g0 = Objs(groups[0]);
    auto g2 = Objs(groups[2]);
    // 1 and 2 tie old groups 0 and 1 through the new group; everything gathers in group 0.
    EXPECT_EQ(g0.size(), 4u);
    // A group that was merged away stays in the list with no objects, so the groups after it keep
    // their positions.
    EXPECT_EQ(Objs(groups[1]).size(), 0u);
    ASSERT_EQ(g2.size(), 3u);
    EXPECT_EQ(g2[0]->l32ObjId, 7);
    EXPECT_EQ(g2[0]->s64EndTime, 600);  // the continuation's end time
    // Read alone, the first part would have index 0, since its first instance has the best time
    // 500. Once the object goes on in a second file, the index is -1.
    EXPECT_EQ(g2[0]->l32BestInstIdx, -1);
    EXPECT_EQ(g2[1]->l32ObjId, 7);
    EXPECT_EQ(g2[1]->s64StartTime, 500);  // the continuation takes the old start time
    EXPECT_EQ(g2[2]->l32ObjId, 8);
}

TEST(DisjointSet, UnionByRankWithPathCompression) {
    int32_t buf[16];
    TOADisjointSet s{};
    EXPECT_EQ(OADisjointSetInit(&s, sizeof buf, buf, 3), 0);
    // A buffer of 8 bytes is too small for 3 elements and gives -1, as a null set does in the next
    // line.
    EXPECT_EQ(OADisjointSetInit(&s, 8, buf, 3), -1);
    EXPECT_EQ(OADisjointSetInit(nullptr, sizeof buf, buf, 3), -1);
    ASSERT_EQ(OADisjointSetInit(&s, sizeof buf, buf, 8), 0);
    OADisjointSetUnion2(&s, 0, 1);  // equal ranks: x's root wins
    EXPECT_EQ(OADisjointSetFind(&s, 1), 0);
    OADisjointSetUnion2(&s, 2, 1);  // rank of 2 is lower: it joins 0
    EXPECT_EQ(OADisjointSetFind(&s, 2), 0);
    OADisjointSetUnion2(&s, 9, 1);  // out of range: nothing changes
    // With 8 elements the valid range is 0 to 7, so 8 is the first value past the end.
    EXPECT_EQ(OADisjointSetFind(&s, 8), -1);
    EXPECT_EQ(OADisjointSetFind(&s, -1), -1);
    // The parent links are the first words of the caller's buffer, element i at buf[i]. These two
    // writes make 3 and 4 each other's parent, so a walk upwards would never meet a root; the
    // search has to be bounded to return at all.
    buf[3] = 4;
    buf[4] = 3;  // a broken cycle is reported, not followed forever
    EXPECT_EQ(OADisjointSetFind(&s, 3), -1);
}

TEST_F(ReaderV300, CrossingObjectsOfTheNextIndexFile) {
    const std::string list = ObjectList({{7, ObjChildren(1, 500, 900, 860, 0, 0, 8, 8)}, {8, ""}});
    Obj seven{7, 0, {{860, 1, 1, 4, 4}, {860, 2, 2, 4, 4}, {900, 3, 3, 4, 4}}};
    WriteText(xml, list);
    WriteFile(idx, IndexFile({CrossRecord({7, 9}), GroupsRecord({{seven, Mover(8, 0, 0, 1)}})}, 10).b);
    // Only the index path is given; the object list is found beside it, so the XML has to be
    // written before the call.
    GetNextCrossObj(&filter, idx.c_str(), 3);
    // The crossing identifiers alone decide what is kept. Object 8 is in the list and in a group
    // but does not cross, so it gets no record; 9 crosses without being in either and gets a
    // record with zero attributes and no best instance.
    ASSERT_EQ(OAListGetLength(filter.ptNextCrossList), 2);
    const auto* c7 = static_cast<TOACrossObj*>(OAListAt(filter.ptNextCrossList, 0));
    EXPECT_EQ(c7->l32DirNo, 3);
    EXPECT_EQ(c7->tInfo.l32ObjId, 7);
    EXPECT_EQ(c7->tInfo.s64EndTime, 900);
    EXPECT_EQ(c7->tInfo.l32SizeClass, 1);
    EXPECT_EQ(int64_t{c7->tBestInst.s64Time}, 860);
    EXPECT_EQ(c7->tBestInst.l32X, 2);  // the later of the two matching instances
    const auto* c9 = static_cast<TOACrossObj*>(OAListAt(filter.ptNextCrossList, 1));
    EXPECT_EQ(c9->tInfo.l32ObjId, 9);
    EXPECT_EQ(c9->tInfo.l32Type, 0);
    EXPECT_EQ(int64_t{c9->tBestInst.s64Time}, 0);

    // The objects record before the identifiers: nothing is kept.
    TOAFilterData fresh{};
    // A new structure is needed because the two records from the first call would otherwise still
    // be counted.
    ASSERT_EQ(OAFilterDataInit(&fresh, pool), 0);
    WriteFile(idx, IndexFile({GroupsRecord({{seven}}), CrossRecord({7})}, 10).b);
    GetNextCrossObj(&fresh, idx.c_str(), 0);
    EXPECT_EQ(OAListGetLength(fresh.ptNextCrossList), 0);

    // An object list with no objects: the records keep their identifiers only.
    ASSERT_EQ(OAFilterDataInit(&fresh, pool), 0);
    WriteText(xml, ObjectList({}));
    WriteFile(idx, IndexFile({CrossRecord({7}), GroupsRecord({{seven}})}, 10).b);
    GetNextCrossObj(&fresh, idx.c_str(), 0);
    ASSERT_EQ(OAListGetLength(fresh.ptNextCrossList), 1);
    // The last instance of object 7 is at 900, yet the end time is 0: it is taken from the object
    // list, never worked out from the instances.
    EXPECT_EQ(static_cast<TOACrossObj*>(OAListAt(fresh.ptNextCrossList, 0))->tInfo.s64EndTime, 0);
}
