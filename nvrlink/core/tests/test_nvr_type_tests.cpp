// Model and firmware tests of the cache against rows of the type table.
#include <gtest/gtest.h>

#include "nvrlink/core/data/nclib_data.h"

namespace {

TEST(NvrTypeTests, NewCacheAndSampleRows) {
    CNCLibData d(nullptr);
    EXPECT_EQ(d.GetNvrType(), 2);
    EXPECT_EQ(d.GetNvrVersion(), 2560);
    EXPECT_EQ(d.GetMaxChnNum(), 16);
    EXPECT_EQ(d.IsNvrClass01(), 1);
    EXPECT_EQ(d.IsSupportedNvr(), 0);
    EXPECT_EQ(d.IsOldProtocol(), 1);
    EXPECT_EQ(d.IsVersion2560(), 1);

    d.SetTypeCode(33);
    EXPECT_EQ(d.IsNvrClass06(), 1);
    EXPECT_EQ(d.IsNvrClass10(), 1);
    EXPECT_EQ(d.GetMaxChnNum(), 4);

    struct Row {
        int code;
        int channels;
    } rows[] = {{110, 32}, {85, 96}, {133, 128}, {155, 48}, {204, 9}, {205, 16}, {2, 16}};
    for (const auto& r : rows) EXPECT_EQ(NvrMaxChnNum(r.code), r.channels) << r.code;
}

TEST(NvrTypeTests, CombinedTestsCheckTheVersion) {
    EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass64, 95, 12817), 0);
    EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass64, 95, 12818), 1);
    EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass64, 60, 12830), 0);  // not in the set
    EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass66, 10, 12829), 0);
    EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass66, 10, 12830), 1);
    EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass66, 70, 12830), 0);
}

TEST(NvrTypeTests, SetsThatAgreeAndClass68) {
    for (int c = 0; c <= 255; c++) {
        EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass68, c, 12820), (c >= 194 && c <= 205) ? 0 : 1) << c;
        EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass53, c, 0), NvrTypeTest(kNvrTest_IsNvrClass55, c, 0));
        EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass60, c, 0), NvrTypeTest(kNvrTest_IsNvrClass61, c, 0));
        EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass46, c, 0), NvrTypeTest(kNvrTest_IsNvrClass63, c, 0));
        EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass50, c, 0), NvrTypeTest(kNvrTest_IsNvrClass62, c, 0));
        bool large = NvrTypeTest(kNvrTest_IsLargeNvrA, c, 0) || NvrTypeTest(kNvrTest_IsLargeNvrB, c, 0);
        bool expect =
            (c >= 95 && c <= 114) || (c >= 118 && c <= 130) || (c >= 135 && c <= 180) || (c >= 185 && c <= 205);
        EXPECT_EQ(large, expect) << c;
    }
    EXPECT_EQ(NvrTypeTest(kNvrTest_IsNvrClass68, -1, 0), 1);
    EXPECT_EQ(NvrTypeTest(kNvrTest_IsSupportedNvr, 20, 0), 0);
    EXPECT_EQ(NvrTypeTest(kNvrTest_IsSupportedNvr, 205, 0), 1);
}

}  // namespace

TEST(NvrModelSets, EdgesOfTheSets) {
    struct Row {
        ENvrModelSet set;
        int code;
        bool in;
    } rows[] = {
        {kNvrSet_IsModelSetA, 95, true},    {kNvrSet_IsModelSetA, 94, false},   {kNvrSet_IsModelSetA, 111, true},
        {kNvrSet_IsModelSetA, 112, false},  {kNvrSet_IsModelSetA, 205, true},   {kNvrSet_IsModelSetA, 206, false},
        {kNvrSet_IsModelSetB, 174, true},   {kNvrSet_IsModelSetB, 175, false},  {kNvrSet_IsModelSetF, 20, false},
        {kNvrSet_IsModelSetF, 6, true},     {kNvrSet_IsModelSetW, 81, false},   {kNvrSet_IsModelSetW, 83, true},
        {kNvrSet_IsModelSetY, 94, true},    {kNvrSet_IsModelSetY, 95, false},   {kNvrSet_IsModelSetZB, 157, true},
        {kNvrSet_IsModelSetZB, 159, true},  {kNvrSet_IsModelSetZB, 160, false}, {kNvrSet_IsModelSetZC, 131, true},
        {kNvrSet_IsModelSetZQ, 194, true},  {kNvrSet_IsModelSetZQ, 188, false}, {kNvrSet_IsModelSetZR, 193, true},
        {kNvrSet_IsModelSetZR, 194, false}, {kNvrSet_IsModelSetZR, 205, false}, {kNvrSet_IsModelSetZR, 206, true},
        {kNvrSet_IsModelSetZR, -1, true},   {kNvrSet_IsModelSetZR, 300, true},  {kNvrSet_IsModelSetA, -1, false},
        {kNvrSet_IsModelSetA, 300, false},  {kNvrModelSetCount, 100, false},
    };
    for (const auto& r : rows) EXPECT_EQ(InNvrModelSet(r.set, r.code), r.in) << int(r.set) << " " << r.code;
}

TEST(NvrModelSets, TheCacheAnswersByItsTypeCode) {
    CNCLibData d(nullptr);
    d.SetTypeCode(157);
    EXPECT_TRUE(d.IsModelSetZB());
    EXPECT_TRUE(d.IsModelSetV());
    EXPECT_TRUE(d.IsModelSetO());
    EXPECT_TRUE(d.IsModelSetC());
    EXPECT_FALSE(d.IsModelSetB());
    EXPECT_TRUE(d.IsModelSetZR());
    d.SetTypeCode(93);
    EXPECT_TRUE(d.IsModelSetY());
    EXPECT_FALSE(d.IsModelSetZB());
}
