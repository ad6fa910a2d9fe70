// Border following: contour order, point counts, the cleared frame and storage exhaustion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "synopsis/motionscan/tests/refused_block.h"
#include "synopsis/motionscan/vs_contour.h"
#include "synopsis/motionscan/vs_handle.h"

namespace {

std::vector<u8> Map(const std::vector<std::string>& rows) {
    std::vector<u8> m;
    for (const auto& r : rows)
        for (char c : r) m.push_back(c == '#' ? 255 : 0);
    return m;
}

struct TFound {
    l32 l32IsOuter, l32PtTotal, l32X, l32Y;
};

std::vector<TFound> Walk(const TVSContour* c) {
    std::vector<TFound> v;
    for (; c; c = c->ptNext) {
        l32 n = 0;
        for (const TSeqPoint* p = c->ptSeqPt; p; p = p->ptNext) ++n;
        EXPECT_EQ(n, c->l32PtTotal);
        v.push_back({c->l32IsOuter, c->l32PtTotal, c->ptSeqPt->l32X, c->ptSeqPt->l32Y});
    }
    return v;
}

}  // namespace

TEST(MotionScanContour, BordersComeInRasterOrderOfTheirStarts) {
    struct TCase {
        const char* what;
        std::vector<std::string> rows;
        std::vector<TFound> want;
    } cases[] = {
        {"empty", {"......", "......", "......"}, {}},
        {"only the outer frame", {"######", "#....#", "######"}, {}},
        {"lone pixel", {".....", "..#..", "....."}, {{1, 1, 2, 1}}},
        {"two pixels", {".....", ".##..", "....."}, {{1, 2, 1, 1}}},
        {"square 3x3", {".....", ".###.", ".###.", ".###.", "....."}, {{1, 8, 1, 1}}},
        {"ring: outer, then the hole",
         {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."},
         {{1, 14, 1, 1}, {0, 10, 2, 1}}},
        {"diamond: outer and hole border at the same pixel",
         {".....", "..#..", ".#.#.", "..#..", "....."},
         {{1, 4, 2, 1}, {0, 4, 2, 1}}},
        {"two regions by start pixel",
         {"........", "....##..", ".##.##..", ".##.....", "........"},
         {{1, 4, 4, 1}, {1, 4, 1, 2}}},
    };
    for (const auto& c : cases) {
        auto m = Map(c.rows);
        const l32 W = l32(c.rows[0].size()), H = l32(c.rows.size());
        auto pr = VSFindContoursOpen(W, H, W);
        ASSERT_TRUE(pr);
        TVSContour* head = nullptr;
        EXPECT_EQ(VSFindContoursProcess(pr.get(), m.data(), &head, W, H, W), 0u) << c.what;
        const auto got = Walk(head);
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].l32IsOuter, c.want[i].l32IsOuter) << c.what << " #" << i;
            EXPECT_EQ(got[i].l32PtTotal, c.want[i].l32PtTotal) << c.what << " #" << i;
            EXPECT_EQ(got[i].l32X, c.want[i].l32X) << c.what << " #" << i;
            EXPECT_EQ(got[i].l32Y, c.want[i].l32Y) << c.what << " #" << i;
        }
    }
}

TEST(MotionScanContour, ABranchAtTheStartPixelIsFollowedToTheEnd) {
    // Two arms meet only at the start pixel: the trace passes it twice.
    auto m = Map({".......", "...#...", "..#.#..", ".#...#.", "......."});
    auto pr = VSFindContoursOpen(7, 5, 7);
    TVSContour* head = nullptr;
    ASSERT_EQ(VSFindContoursProcess(pr.get(), m.data(), &head, 7, 5, 7), 0u);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->l32PtTotal, 8);
    bool bLeftArm = false;
    for (const TSeqPoint* p = head->ptSeqPt; p; p = p->ptNext) bLeftArm |= p->l32X == 1 && p->l32Y == 3;
    EXPECT_TRUE(bLeftArm);
}

TEST(MotionScanContour, FailuresLeaveNoList) {
    auto m = Map({".....", "..#..", "....."});
    auto pr = VSFindContoursOpen(5, 3, 5);
    EXPECT_EQ(VSFindContoursProcess(pr.get(), m.data(), nullptr, 5, 3, 5), VS_ERR_PARAM);
    const auto useStorage = [&pr](l32 l32Capacity) {
        ReleaseMemStorage(pr->ptStorage);
        pr->ptStorage = CreateMemStorage(l32Capacity);
    };
    // A storage below 25 bytes cannot hold the first contour record.
    useStorage(24);
    TVSContour sentinel{};
    TVSContour* head = &sentinel;
    EXPECT_EQ(VSFindContoursProcess(pr.get(), m.data(), &head, 5, 3, 5), VS_ERR_STORAGE);
    EXPECT_EQ(head, nullptr);
    // Room for the contour but not its first point: the contour is not linked.
    useStorage(36);
    head = nullptr;
    EXPECT_EQ(VSFindContoursProcess(pr.get(), m.data(), &head, 5, 3, 5), 0u);
    EXPECT_EQ(head, nullptr);
    // Two rows: binarised and cleared, no contour.
    auto two = Map({"###", "###"});
    auto pr2 = VSFindContoursOpen(3, 2, 3);
    EXPECT_EQ(VSFindContoursProcess(pr2.get(), two.data(), &head, 3, 2, 3), 0u);
    EXPECT_EQ(head, nullptr);
}

namespace {

// With the n-th block of osbase memory refused, opens a finder state; exits 0 when the open
// gives none.
void OpenWithBlockRefused(int n) {
    refused_block::Install(n);
    const bool bNone = !VSFindContoursOpen(8, 4, 8);
    std::fflush(stderr);
    std::_Exit(bNone ? 0 : 1);
}

}  // namespace

// The state, its storage record and block and its two maps come from osbase memory; a refused
// one is named and fails the open.
TEST(MotionScanContour, OpenNamesTheBlockOsbaseMemoryRefused) {
    const char* const names[] = {"ptCnturPrcss malloc failure", "pStorage == NULL.*ptStorage malloc failure",
                                 "pStorage->pBuff == NULL.*ptStorage malloc failure", "pu8Label malloc failure",
                                 "pu8BinImgData malloc failure"};
    for (int n = 1; n <= 5; ++n) EXPECT_EXIT(OpenWithBlockRefused(n), ::testing::ExitedWithCode(0), names[n - 1]) << n;
}
