// The motion object's snapshot tip: the picture's path on the NVR's share, made only from
// names that stay inside it, and the details reply taken only for the object shown.
#include <gtest/gtest.h>

#include <cstring>

#include "base/byte_order.h"
#include "client/playback/rec_scale_tip_wnd.h"
#include "client/playback/tests/playback_fixture.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"

namespace ua = corvane::uitk;

namespace {

TEST(MotionObjectPath, BuiltFromNamesThatStayOnTheShare) {
    const struct {
        const char *folder, *name, *path;
    } cases[] = {
        {"/RECBASE/disk/3/obj/0001", "17", "\\\\10.0.0.5\\share1\\3/obj/0001/17.jpg"},
        {"/x/RECBASE/disk/a/RECBASE/disk/b", "p", "\\\\10.0.0.5\\share1\\/xa/RECBASE/disk/b/p.jpg"},
        {"/other/3", "17", ""},  // not under the record base
        {"", "17", ""},
        {"/RECBASE/disk/3", "", ""},
        {"/RECBASE/disk/../../etc", "17", ""},
        {"/RECBASE/disk/3/..", "17", ""},
        {"/RECBASE/disk/3\\..\\x", "17", ""},
        {"/RECBASE/disk/3", "../17", ""},
        {"/RECBASE/disk/3", "a\\b", ""},
        {"/RECBASE/disk/3", "..", ""},
        {"/RECBASE/disk/3", "a' dest='0,0,1,1", ""},
        {"/RECBASE/disk/3\n", "17", ""},
        {"/RECBASE/disk/3", "a..b", "\\\\10.0.0.5\\share1\\3/a..b.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MotionObjectPicturePath("10.0.0.5", c.folder, c.name), c.path) << c.folder << " " << c.name;
}

class ScaleTipTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        LoadPlaybackSkinTexts();
    }
    void SetUp() override {
        ASSERT_NE(wnd.Create(nullptr, "RecScaleTipWnd", WS_POPUP, 0, 0, 0, 176, 144), nullptr);
        ua::PumpMessages();
    }
    void TearDown() override {
        DestroyWindow(wnd.GetHWND());
        ua::PumpMessages();
    }
    std::string Image() { return ua::FindControl(wnd.GetHWND(), "summarysnapshotbackground")->GetBkImage(); }
    CRecScaleTimeTipWnd wnd{"10.0.0.5"};
};

TEST_F(ScaleTipTest, ReplyFillsTheShownObjectOnly) {
    TMotionObjTip obj;
    obj.byNvrId = 2, obj.byChnType = 5, obj.byChnId = 1, obj.dwValue = 7, obj.dwKey = 99;
    wnd.SetMotionObject(obj);
    EXPECT_EQ(Image(), "");
    uint8_t reply[CRecScaleTimeTipWnd::kReplySize] = {};
    reply[0] = 2, reply[4] = 5, reply[5] = 1;
    StoreLe32(reply + 6, 7);
    StoreLe32(reply + 10, 98);  // another object
    std::strcpy(reinterpret_cast<char*>(reply + 35), "/RECBASE/disk/1/o");
    std::strcpy(reinterpret_cast<char*>(reply + 285), "pic");
    wnd.UpdateMotionObject(reply, sizeof reply);
    EXPECT_TRUE(wnd.PicturePath().empty());
    StoreLe32(reply + 10, 99);
    wnd.UpdateMotionObject(reply, sizeof reply - 1);  // short: ignored
    EXPECT_TRUE(wnd.PicturePath().empty());
    wnd.UpdateMotionObject(reply, sizeof reply);
    EXPECT_EQ(wnd.PicturePath(), "\\\\10.0.0.5\\share1\\1/o/pic.jpg");
    EXPECT_EQ(Image(), "file='\\\\10.0.0.5\\share1\\1/o/pic.jpg'");
    // A folder that leaves the share empties the picture again.
    std::strcpy(reinterpret_cast<char*>(reply + 35), "/RECBASE/disk/../x");
    wnd.UpdateMotionObject(reply, sizeof reply);
    EXPECT_EQ(Image(), "");
}

}  // namespace
