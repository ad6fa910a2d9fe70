/*
 * Runs ReadBgDir201 over small version 201 data sets and compares the backgrounds, groups and
 * objects it leaves in TOAFilterData with the numbers put in. ReadDir writes the background, index
 * and list files under one stem and then calls the reader. The lists belong to the fixture's pool,
 * so pointers fetched from them hold only until TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synopsis/condenser/oa_records.h"
#include "testing/support/test_support.h"
#include "v201_writer.h"
#include "v300_writer.h"

using namespace condenser;
using namespace condenser_test;

namespace {

struct ReaderV201 : ::testing::Test {
    corvane_test::CTempDir dir{"condenser_v201"};
    TOAMemPool* pool = OACreateMemPool(4 * MIN_MEMPOOL_SIZE, 8);
    TOAFilterData filter{};
    void SetUp() override { ASSERT_EQ(OAFilterDataInit(&filter, pool), 0); }
    void TearDown() override { OADestroyMemPool(pool); }
    std::vector<TOAGroup*> Groups() {
        std::vector<TOAGroup*> v;
        for (TOAGroup* g = OAListFirst<TOAGroup>(filter.ptAllGroupsList); g; g = OAListNext(g)) v.push_back(g);
        return v;
    }
    int32_t ReadDir(const Bytes& bg, const Bytes& idx, const std::string& xml, int32_t* n) {
        WriteFile(dir.File("clip.bg"), bg.b);
        WriteFile(dir.File("clip.idx"), idx.b);
        WriteText(dir.File("clip.xml"), xml);
        // Only the background path is passed on, so the reader has to find the index and the list
        // by the shared stem.
        return ReadBgDir201(&filter, dir.File("clip.bg").c_str(), n);
    }
};

const std::string kAttrs =
    "<size>300</size><sizetype>2</sizetype><direction>3</direction><color>5</color>"
    "<type>1</type><obj><start>1000</start><end>2000</end></obj>";

}  // namespace

TEST_F(ReaderV201, ReadsBackgroundsGroupsAndAttributes) {
    int32_t n = 0;
    ASSERT_EQ(ReadDir(Background201(2, true), Index201({{{1, 4, {1000, 1040}}}, {{2, 9, {1500}}}}, 99, 3),
                      List201(2, {{1, kAttrs}, {2, "<sizetype/>"}}), &n),
              0);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(OAVectorGetActualSize(filter.ptFilterBgInfoVector), 2);
    const auto* b0 = static_cast<TOABgInfo*>(OAVectorAt(filter.ptFilterBgInfoVector, 0));
    const auto* b1 = static_cast<TOABgInfo*>(OAVectorAt(filter.ptFilterBgInfoVector, 1));
    EXPECT_EQ(int64_t{b0->s64Offset}, 32);  // just after the first picture's header
    // The step between the two pictures is one I420 picture of 352 x 288 x 3 / 2 = 152064 bytes
    // plus 28 more.
    EXPECT_EQ(int64_t{b1->s64Offset} - b0->s64Offset, 152064 + 28);
    EXPECT_EQ(b1->l32FirstFrame, 50);
    EXPECT_EQ(b1->l32Brightness, 101);
    EXPECT_EQ(b1->l32FileNo, 1);
    EXPECT_EQ(filter.tCurSegInfo.l32BgWidth, 352);
    EXPECT_EQ(filter.tCurSegInfo.l32FramesPerBin, 50);
    EXPECT_EQ(filter.tCurSegInfo.l32TotalFrames, 100);
    EXPECT_EQ(OAListGetLength(filter.ptDatFileList), 2);
    EXPECT_STREQ(static_cast<char*>(OAListAt(filter.ptDatFileList, 1)), dir.File("clip.dat").c_str());

    auto groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->l32GroupStart, 4);
    const auto* o1 = static_cast<TOAObj*>(OAListAt(groups[0]->pt2DObjsList, 0));
    EXPECT_EQ(o1->l32Area, 300);
    EXPECT_EQ(o1->l32SizeClass, 1);
    EXPECT_EQ(o1->l32Direction, 3);
    // The attributes above have no state element, and the state then reads as 1.
    EXPECT_EQ(o1->l32State, 1);
    EXPECT_EQ(o1->s64StartTime, 1000);
    EXPECT_EQ(o1->s64EndTime, 2000);
    EXPECT_EQ(o1->l32Word2, 77);
    // This time comes from the last instance in the index, while the end time of 2000 above comes
    // from the list.
    EXPECT_EQ(o1->s64LastInstTime, 1040);
    const auto* i1 = static_cast<TOAObjInst*>(OAListAt(o1->ptObjInstList, 1));
    EXPECT_EQ(int64_t{i1->s64Time}, 1040);
    EXPECT_EQ(i1->l32X, 11);
    EXPECT_EQ(i1->l32C, -1);
    const auto* o2 = static_cast<TOAObj*>(OAListAt(groups[1]->pt2DObjsList, 0));
    EXPECT_EQ(o2->l32SizeClass, OA_NOT_RECORDED);
    EXPECT_EQ(filter.tCurSegInfo.s64FirstTime, 0);  // object 2 has no times: 0
}

TEST_F(ReaderV201, DeletedObjectsEmptyTheirGroup) {
    int32_t n = 0;
    // The list counts 4 objects but names 3: object 2 was deleted.
    ASSERT_EQ(ReadDir(Background201(1, true), Index201({{{1, 0, {1}}, {2, 0, {1}}}, {{3, 0, {1}}, {4, 0, {1}}}}, 9, 0),
                      List201(4, {{1, ""}, {3, ""}, {4, ""}}), &n),
              0);
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 2u);
    // Object 1 is still listed, but it shares its group with the deleted object 2, so the whole
    // group is emptied. The group itself stays in the list, and the second group keeps its
    // position.
    EXPECT_EQ(OAListGetLength(groups[0]->pt2DObjsList), 0);
    EXPECT_EQ(OAListGetLength(groups[1]->pt2DObjsList), 2);
}

TEST_F(ReaderV201, BadDataIsRefused) {
    int32_t n = 0;
    const Bytes idx = Index201({{{1, 0, {1}}}}, 9, 0);
    EXPECT_EQ(ReadDir(Background201(2, false), idx, List201(1, {{1, ""}}), &n), static_cast<int32_t>(0x8540002C));
    // The next case needs a filter without the leftovers of this refused read. The old lists are
    // not freed one by one; they go with the pool.
    TOAFilterData fresh{};
    ASSERT_EQ(OAFilterDataInit(&fresh, pool), 0);
    filter = fresh;
    // A list that names more objects than it counts, 3 against 2, is refused. The opposite case, a
    // count above the names, is accepted and means deleted objects.
    EXPECT_EQ(ReadDir(Background201(1, true), idx, List201(2, {{1, ""}, {2, ""}, {3, ""}}), &n), OA_E_XML_ROOT);
    ASSERT_EQ(OAFilterDataInit(&filter, pool), 0);
    Bytes cut = idx;
    cut.b.resize(60);  // an object header without its instances
    EXPECT_EQ(ReadDir(Background201(1, true), cut, List201(1, {{1, ""}}), &n), OA_E_IDX_RECORD);
    EXPECT_EQ(ReadBgDir201(&filter, dir.File("none.bg").c_str(), &n), static_cast<int32_t>(0x8540002B));
}
