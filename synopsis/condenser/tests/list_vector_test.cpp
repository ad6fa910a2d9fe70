/*
 * Drives the pool-backed list and vector through insertion, removal, sorting, growth and refused
 * arguments, then checks what a failed group teardown prints. The list and vector tests share a
 * fixture that demands an empty pool after each test, so a test must give back what it creates and
 * a refused call that kept memory would be noticed. The teardown test makes its own pool, because
 * its damaged group is still in use at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/condenser/oa_list.h"
#include "synopsis/condenser/oa_records.h"

using namespace condenser;

namespace {

struct PoolFixture : ::testing::Test {
    TOAMemPool* pool = OACreateMemPool(MIN_MEMPOOL_SIZE, 8);
    void TearDown() override {
        // Everything handed out was given back: the pool is one free node again.
        EXPECT_EQ(pool->tUsedList.l32ListLen, 0);
        EXPECT_EQ(pool->tFreeList.l32ListLen, 1);
        OADestroyMemPool(pool);
    }
    // Copies the elements out from first to last, so that order and count can be compared in one
    // step.
    std::vector<int32_t> Values(TOAList* l) {
        std::vector<int32_t> v;
        for (int32_t* p = OAListFirst<int32_t>(l); p; p = OAListNext(p)) v.push_back(*p);
        return v;
    }
};

using ListTest = PoolFixture;
using VectorTest = PoolFixture;

}  // namespace

TEST_F(ListTest, PushInsertAtAndPop) {
    TOAList* l = OAListCreate(pool);
    ASSERT_NE(l, nullptr);
    for (int32_t v : {2, 3}) EXPECT_EQ(OAListPushBackCopy(l, &v, 4), 1);
    *static_cast<int32_t*>(OAListPushFront(l, 4)) = 0;
    int32_t one = 1;
    // The new element goes in front of the one at that position: 0, 2, 3 becomes 0, 1, 2, 3.
    EXPECT_EQ(OAListInsertCopy(l, &one, 4, 1), 1);
    *static_cast<int32_t*>(OAListInsertNew(l, 4, 0)) = -1;
    EXPECT_EQ(Values(l), (std::vector<int32_t>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(*static_cast<int32_t*>(OAListAt(l, 4)), 3);
    EXPECT_EQ(OAListAt(l, 5), nullptr);
    EXPECT_EQ(OAListAt(l, -1), nullptr);
    // With five elements the last valid position is 4. Inserting at 5 would mean appending, which
    // is left to the push calls.
    EXPECT_EQ(OAListInsertCopy(l, &one, 4, 5), -1);  // insert position must name an element
    EXPECT_EQ(OAListInsertNew(l, 4, 5), nullptr);
    EXPECT_EQ(OAListGetLength(l), 5);
    while (OAListGetLength(l) > 1) EXPECT_EQ(OAListPopFront(l), 1);
    // Removing the last element must reset both ends, or a later push would link to a freed node.
    EXPECT_EQ(OAListPopFront(l), 1);
    EXPECT_EQ(l->ptHead, nullptr);
    EXPECT_EQ(l->ptTail, nullptr);
    EXPECT_EQ(OAListPopFront(l), -1);
    EXPECT_EQ(OAListAt(l, 0), nullptr);
    EXPECT_EQ(OAListDestory(l), 1);
}

// The copying push returns -1 for a null source or zero size, but 0 for a null list or when the
// pool has no room.
TEST_F(ListTest, RefusesBadArguments) {
    TOAList* l = OAListCreate(pool);
    int32_t v = 1;
    EXPECT_EQ(OAListCreate(nullptr), nullptr);
    EXPECT_EQ(OAListPushBackCopy(l, nullptr, 4), -1);
    EXPECT_EQ(OAListPushBackCopy(l, &v, 0), -1);
    EXPECT_EQ(OAListPushBackCopy(nullptr, &v, 4), 0);
    EXPECT_EQ(OAListPushBackCopy(l, &v, INT32_MAX), 0);
    EXPECT_EQ(OAListPushBack(l, -1), nullptr);
    EXPECT_EQ(OAListGetLength(nullptr), -1);
    alignas(16) uint8_t zeros[64] = {};
    // The node header is looked for in front of the pointer, so the pointer is set 32 bytes into
    // the array to keep that read inside it.
    EXPECT_EQ(OAListGetNextNode(zeros + 32), nullptr);  // not an element
    EXPECT_EQ(OAListClear2D(l, nullptr, 1), -1);
    TOAList fake{};
    EXPECT_EQ(OAListGetLength(&fake), -1);
    EXPECT_EQ(OAListDestory(l), 1);
}

TEST_F(ListTest, Clear2DDestroysInnerListsThenElements) {
    struct Outer {
        int32_t id;
        TOAList* a;
        TOAList* b;
    };
    TOAList* outer = OAListCreate(pool);
    for (int32_t i = 0; i < 3; ++i) {
        // The pushed space is not filled in, so all three fields are set; OAListClear2D will read
        // a and b.
        auto* o = static_cast<Outer*>(OAListPushBack(outer, sizeof(Outer)));
        o->id = i;
        o->a = OAListCreate(pool);
        o->b = i == 1 ? nullptr : OAListCreate(pool);  // a missing inner list is skipped
        for (int32_t k = 0; k < 4; ++k) OAListPushBackCopy(o->a, &k, 4);
        if (o->b) OAListPushBackCopy(o->b, &i, 4);
    }
    // The inner lists are found by their byte offsets within an element, so the list code need not
    // know the type.
    const int32_t offsets[2] = {offsetof(Outer, a), offsetof(Outer, b)};
    EXPECT_EQ(OAListClear2D(outer, offsets, 2), 1);
    EXPECT_EQ(OAListGetLength(outer), 0);
    // Once its elements are gone, the list is a single pool block and can be freed directly.
    EXPECT_EQ(OAFreeBuff(outer), 1);
}

TEST_F(ListTest, SortByKeyIsAscendingAndStable) {
    struct Rec {
        int32_t key;
        int32_t tag;
    };
    TOAList* l = OAListCreate(pool);
    const Rec in[] = {{5, 0}, {1, 1}, {5, 2}, {-3, 3}, {1, 4}};
    for (const Rec& r : in) OAListPushBackCopy(l, &r, sizeof r);
    // The 0 is the byte offset of the key. Keys 5, 1, 5, -3, 1 become -3, 1, 1, 5, 5, and equal
    // keys keep their order, giving tags 3, 1, 4, 0, 2.
    EXPECT_EQ(OAListSortByKey(l, 0), 1);
    std::vector<int32_t> tags;
    for (Rec* r = OAListFirst<Rec>(l); r; r = OAListNext(r)) tags.push_back(r->tag);
    EXPECT_EQ(tags, (std::vector<int32_t>{3, 1, 4, 0, 2}));
    EXPECT_EQ(OAListDestory(l), 1);
}

// Capacity goes from 1 to 10 at the second push and from 10 to 15 at the eleventh; a vector
// without an area also starts at 10.
TEST_F(VectorTest, GrowsByHalfOrTenfoldKeepingContents) {
    TOAVector* v = OAVectorCreate(pool, 1, 4);
    ASSERT_NE(v, nullptr);
    std::vector<int32_t> caps;
    for (int32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(OAVectorPushBack(v, &i), 1);
        caps.push_back(v->l32ReserveNum);
    }
    EXPECT_EQ(caps.front(), 1);
    EXPECT_EQ(caps[1], 10);
    EXPECT_EQ(caps.back(), 15);
    for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(*static_cast<int32_t*>(OAVectorAt(v, i)), i);
    EXPECT_EQ(OAVectorAt(v, 11), nullptr);
    EXPECT_EQ(OAVectorAt(v, -1), nullptr);
    // Reserving no more than the capacity keeps the area and empties the vector.
    void* area = v->pvdata;
    EXPECT_EQ(OAVectorReserve(v, 15), 1);
    EXPECT_EQ(v->pvdata, area);
    EXPECT_EQ(OAVectorGetActualSize(v), 0);
    EXPECT_EQ(OAVectorReserve(v, 0), -1);
    EXPECT_EQ(OAVectorDestroy(v), 1);

    TOAVector* e = OAVectorCreate(pool, 0, 8);  // no area until the first push
    int64_t x = 7;
    EXPECT_EQ(OAVectorPushBack(e, &x), 1);
    EXPECT_EQ(e->l32ReserveNum, 10);
    EXPECT_EQ(OAVectorDestroy(e), 1);
}

TEST_F(VectorTest, RefusesBadArguments) {
    EXPECT_EQ(OAVectorCreate(nullptr, 1, 4), nullptr);
    EXPECT_EQ(OAVectorCreate(pool, 1, 0), nullptr);
    // The reserve asks for four times the pool's size. The check in TearDown shows that nothing
    // stays allocated after the refusal.
    EXPECT_EQ(OAVectorCreate(pool, MIN_MEMPOOL_SIZE, 4), nullptr);  // reserve does not fit
    EXPECT_EQ(OAVectorPushBack(nullptr, &pool), -1);
    EXPECT_EQ(OAVectorGetActualSize(nullptr), -1);
    EXPECT_EQ(OAVectorDestroy(nullptr), -1);
}

// Tearing down a segment's groups says which step failed.
TEST(GroupTeardown, FailuresAreNamed) {
    TOAMemPool* pool = OACreateMemPool(MIN_MEMPOOL_SIZE, 8);
    TOAList* groups = OAListCreate(pool);
    auto* g = static_cast<TOAGroup*>(OAListPushBack(groups, sizeof(TOAGroup)));
    *g = TOAGroup{};
    g->pt2DObjsList = OAListCreate(pool);
    char objs[32];
    // The expected message contains the list's address, so it is formatted here with %p.
    snprintf(objs, sizeof objs, "%p", static_cast<void*>(g->pt2DObjsList));
    g->pt2DObjsList->l32ListFlag = 0;  // a damaged object list
    const struct {
        TOAList* list;
        std::string line;
    } cases[] = {
        {nullptr, "OAGetListLength error! pvGroupList[(nil)] \n"},
        {groups, std::string("OADestory2DList pv2DObjsList[") + objs +
                     "] error!alongObjsListAddrOffset[0] = " + std::to_string(g_al32ObjListOffsets[0]) +
                     " alongObjsListAddrOffset[1] = " + std::to_string(g_al32ObjListOffsets[1]) + " \n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        // Both failures return -1, so only the printed line tells which step failed.
        EXPECT_EQ(OADestroyGroups(c.list), -1);
        fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
    EXPECT_EQ(OAListGetLength(groups), 1);  // the group stays when its objects cannot go
    OADestroyMemPool(pool);
}
