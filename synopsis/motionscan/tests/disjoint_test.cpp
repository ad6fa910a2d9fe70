// Disjoint sets in a lent buffer.
#include <gtest/gtest.h>

#include <vector>

#include "synopsis/motionscan/vs_disjoint.h"

// Runs a union-find structure through ties, unequal ranks, path compression and refused input. Its
// father and rank arrays lie in the caller's buffer, 8 bytes per element, so that buffer must
// outlive the set. Init has to come first and starts every element as its own root; Union2 then
// links roots, and Find shortens the paths it walks.
TEST(MotionScanDisjoint, UnionsByRankMakeTheFirstRootWinTiesAndFindCompressesPaths) {
    std::vector<l32> buf(8);
    TDisJointSet s;
    ASSERT_EQ(VSDisjointSetInit(&s, buf.data(), 32, 4), 0);
    for (l32 i = 0; i < 4; ++i) EXPECT_EQ(VSDisjointSetFind(&s, i), i);
    VSDisjointSetUnion2(&s, 0, 1);
    EXPECT_EQ(VSDisjointSetFind(&s, 1), 0);
    EXPECT_EQ(s.pl32Rank[0], 1);
    VSDisjointSetUnion2(&s, 2, 3);
    // Roots 0 and 2 both have rank 1, so the first argument's root wins and rises to rank 2.
    // Element 3 now reaches 0 through 2.
    VSDisjointSetUnion2(&s, 0, 2);
    EXPECT_EQ(s.pl32Rank[0], 2);
    EXPECT_EQ(s.pl32Father[3], 2) << "not compressed yet";
    EXPECT_EQ(VSDisjointSetFind(&s, 3), 0);
    EXPECT_EQ(s.pl32Father[3], 0);
    // Joining an element with itself, or two members of one set, must not raise the rank.
    VSDisjointSetUnion2(&s, 3, 3);
    VSDisjointSetUnion2(&s, 1, 2);
    EXPECT_EQ(s.pl32Rank[0], 2) << "already one set";

    ASSERT_EQ(VSDisjointSetInit(&s, buf.data(), 32, 3), 0);
    VSDisjointSetUnion2(&s, 0, 1);
    VSDisjointSetUnion2(&s, 2, 1);
    EXPECT_EQ(VSDisjointSetFind(&s, 2), 0) << "rank 1 beats rank 0";
}

TEST(MotionScanDisjoint, BadSetsElementsAndBuffersAreRefused) {
    std::vector<l32> buf(8, 77);
    // The size starts at 5 to show that a refused Init empties the set while leaving the buffer
    // alone.
    TDisJointSet s{5, nullptr, nullptr};
    EXPECT_EQ(VSDisjointSetInit(&s, buf.data(), 31, 4), -1) << "one byte short of 8 n";
    EXPECT_EQ(s.l32Size, 0);
    EXPECT_EQ(buf[0], 77);
    EXPECT_EQ(VSDisjointSetInit(nullptr, buf.data(), 32, 4), -1);
    // Zero elements are a valid set, but no element can be found in it.
    EXPECT_EQ(VSDisjointSetInit(&s, buf.data(), 32, 0), 0);
    EXPECT_EQ(VSDisjointSetFind(&s, 0), -1) << "empty set";
    EXPECT_EQ(VSDisjointSetFind(nullptr, 0), -1);
    ASSERT_EQ(VSDisjointSetInit(&s, buf.data(), 32, 4), 0);
    EXPECT_EQ(VSDisjointSetFind(&s, -1), -1);
    EXPECT_EQ(VSDisjointSetFind(&s, 4), -1);
    VSDisjointSetUnion2(&s, 0, 4);
    EXPECT_EQ(VSDisjointSetFind(&s, 0), 0);
    EXPECT_EQ(s.pl32Rank[0], 0) << "unchanged";
    // A link overwritten out of range: Find fails and leaves the path as it was.
    s.pl32Father[1] = 2, s.pl32Father[2] = 9;
    EXPECT_EQ(VSDisjointSetFind(&s, 1), -1);
    EXPECT_EQ(s.pl32Father[1], 2);
    // Find fails for element 1, so the union must leave root 0 as it is.
    VSDisjointSetUnion2(&s, 1, 0);
    EXPECT_EQ(s.pl32Father[0], 0);
}
