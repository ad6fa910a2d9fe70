#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "synopsis/condenser/oa_records.h"

using namespace condenser;

namespace {

struct Split : ::testing::Test {
    TOAMemPool* pool = OACreateMemPool(4 * MIN_MEMPOOL_SIZE, 8);
    TOAList* groups = OAListCreate(pool);
    void TearDown() override { OADestroyMemPool(pool); }

    // A group of objects {id, start frame, frames}; instance times are frame * msPerFrame.
    void Group(const std::vector<std::array<int32_t, 3>>& objs, int64_t msPerFrame) {
        auto* g = static_cast<TOAGroup*>(OAListPushBack(groups, sizeof(TOAGroup)));
        *g = TOAGroup{};
        g->pt2DObjsList = OAListCreate(pool);
        for (const auto& [id, start, frames] : objs) {
            auto* o = static_cast<TOAObj*>(OAListPushBack(g->pt2DObjsList, sizeof(TOAObj)));
            *o = TOAObj{};
            o->l32ObjId = id;
            o->l32ObjStart = start;
            o->ptObjInstList = OAListCreate(pool);
            for (int32_t f = 0; f < frames; ++f) {
                TOAObjInst i{};
                i.s64Time = (start + f) * msPerFrame;
                OAListPushBackCopy(o->ptObjInstList, &i, sizeof i);
            }
        }
    }
    std::vector<std::vector<int32_t>> Ids() {
        std::vector<std::vector<int32_t>> v;
        for (TOAGroup* g = OAListFirst<TOAGroup>(groups); g; g = OAListNext(g)) {
            v.emplace_back();
            for (TOAObj* o = OAListFirst<TOAObj>(g->pt2DObjsList); o; o = OAListNext(o))
                v.back().push_back(o->l32ObjId);
        }
        return v;
    }
};

}  // namespace

TEST_F(Split, ADominantGroupIsCutAtTheMiddleKeepingRunsTogether) {
    Group({{2, 60, 40}, {1, 0, 30}, {1, 30, 20}}, 2000);  // frames 0..99, 200 s
    Group({{5, 10, 5}}, 2000);
    OASplitLongGroup(groups, pool);
    EXPECT_EQ(Ids(), (std::vector<std::vector<int32_t>>{{1, 1}, {5}, {2}}));
    auto* first = static_cast<TOAGroup*>(OAListAt(groups, 1));
    EXPECT_EQ(first->l32GroupStart, 10);
    EXPECT_EQ(first->l32BgId, 15);  // end frame, one past the last
}

TEST_F(Split, ShortSpansAndBalancedSegmentsStayWhole) {
    Group({{2, 60, 40}, {1, 0, 30}}, 1000);  // 100 s: below the 120 s span
    OASplitLongGroup(groups, pool);
    EXPECT_EQ(Ids().size(), 1u);
    Group({{3, 100, 100}, {4, 150, 50}}, 1000);  // now two groups share the segment
    OASplitLongGroup(groups, pool);
    EXPECT_EQ(Ids().size(), 2u);
}
