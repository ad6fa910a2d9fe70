// Record rules: default values, unsigned rectangle arithmetic, the build-date text.
#include <gtest/gtest.h>

#include "sdk/recsdk.h"
#include "sdk/sdk_log.h"

using namespace NORV_RECSDK;

TEST(Records, CallBackInfoDefaultsAndRectArithmetic) {
    TSDK_CallBackInfo info;
    EXPECT_EQ(info.nNvrId, -1);
    EXPECT_EQ(info.nMsgCode, -1);
    EXPECT_EQ(info.nReserved2, 0);
    TSDK_Rect r;
    r.left = 10;
    r.right = 4;
    EXPECT_EQ(r.width(), 4294967290u);
    TSDK_Rect w;
    w.right = w.bottom = 4294967295u;
    w.left = w.top = 0;
    EXPECT_EQ(w.CenterPoint().x, 2147483647u);
    TSDK_Rect s;
    s.left = 2;
    s.right = 4294967295u;
    EXPECT_EQ(s.CenterPoint().x, 0u);   // the sum wraps before it is halved
}

TEST(Records, BuildDateText) {
    struct {
        const char* in;
        const char* out;
    } const cases[] = {{"Jul 17 2019", "2019.07.17"}, {"Jul  7 2019", "2019.07.7"},
                       {"December 24 2020", "2020.12.24"}, {"Foo 01 2001", "2001.Foo.01"}};
    for (const auto& c : cases) EXPECT_EQ(recsdk::BuildDateText(c.in), c.out) << c.in;
}

TEST(Records, VersionTexts) {
    EXPECT_STREQ(NET_NVR_GetSdkVersion(), "2.7.5.15");
    EXPECT_STREQ(NET_NVR_GetSdkBuildTime(), "Jul 17 2019  04:07:24");
}
