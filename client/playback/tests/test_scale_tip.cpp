// The motion object's snapshot tip: the picture's path on the NVR's share, made only from
// names that stay inside it, and the details reply taken only for the object shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "base/byte_order.h"
#include "client/playback/rec_scale_tip_wnd.h"
#include "client/playback/tests/playback_fixture.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"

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

// The details of one object as the NVR sends them: a 531-byte object record, channel type
// 0, channel 1, keys 2..5 and 6..9, start 19..22, end 23..26, folder text at 31, name at 281.
std::vector<uint8_t> DetailRecord(const char* folder, const char* name) {
    std::vector<uint8_t> rec(531, 0);
    const uint8_t head[27] = {5, 1, 7, 0, 0, 0, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x27, 0, 0, 0x29, 0x27};
    std::memcpy(rec.data(), head, sizeof head);
    std::memcpy(&rec[31], folder, std::strlen(folder));
    std::memcpy(&rec[281], name, std::strlen(name));
    return rec;
}

TEST_F(ScaleTipTest, TheNvrsDetailsFillTheShownObjectOnly) {
    TMotionObjTip obj;
    obj.byNvrId = 2, obj.byChnType = 5, obj.byChnId = 1, obj.dwValue = 7, obj.dwKey = 99;
    wnd.SetMotionObject(obj);
    EXPECT_EQ(Image(), "");
    std::vector<uint8_t> rec = DetailRecord("/RECBASE/disk/1/o", "pic");
    const TSummaryMotionObj read = ReadMotionObj(2, rec.data());
    EXPECT_EQ(read.m_dwStartTime, 10000u);
    EXPECT_EQ(read.m_dwEndTime, 10025u);
    // Another NVR's object, and another object of the camera (second key 98), change nothing.
    wnd.UpdateMotionObject(ReadMotionObj(3, rec.data()));
    EXPECT_TRUE(wnd.PicturePath().empty());
    rec[6] = 98;
    wnd.UpdateMotionObject(ReadMotionObj(2, rec.data()));
    EXPECT_TRUE(wnd.PicturePath().empty());
    rec[6] = 99;
    wnd.UpdateMotionObject(ReadMotionObj(2, rec.data()));
    EXPECT_EQ(wnd.PicturePath(), "\\\\10.0.0.5\\share1\\1/o/pic.jpg");
    EXPECT_EQ(Image(), "file='\\\\10.0.0.5\\share1\\1/o/pic.jpg'");
    // A folder that leaves the share empties the picture again.
    wnd.UpdateMotionObject(ReadMotionObj(2, DetailRecord("/RECBASE/disk/../x", "pic").data()));
    EXPECT_EQ(Image(), "");
}

// The picture itself comes over the NVR's share (mapped to a local folder) and fills the tip.
TEST_F(ScaleTipTest, TheSnapshotIsShownFromTheNvrsShare) {
    corvane_test::CTempDir dir("scale_tip_share");
    const std::filesystem::path folder = dir / "share" / "1" / "o";
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> rgb(64 * 48 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 40, rgb[i + 2] = 160;
    ASSERT_TRUE(stbi_write_jpg((folder / "pic.jpg").c_str(), 64, 48, 3, rgb.data(), 90));
    setenv("CORVANE_SHARES", ("10.0.0.5/share1=" + (dir / "share").string()).c_str(), 1);
    struct TUnset {
        ~TUnset() { unsetenv("CORVANE_SHARES"); }
    } unset;
    auto purple = [&] {
        corvane::win32::Image shot;
        EXPECT_TRUE(ua::Capture(wnd.GetHWND(), &shot));
        int n = 0;
        for (uint32_t p : shot.pixels)
            n += std::abs(int((p >> 16) & 0xFF) - 200) < 16 && std::abs(int((p >> 8) & 0xFF) - 40) < 16 &&
                 std::abs(int(p & 0xFF) - 160) < 16;
        return n;
    };
    TMotionObjTip obj;
    obj.byNvrId = 2, obj.byChnType = 5, obj.byChnId = 1, obj.dwValue = 7, obj.dwKey = 99;
    ua::FindControl(wnd.GetHWND(), "playbacksummaryshotwnd")->SetVisible(true);
    wnd.SetMotionObject(obj);
    ua::PumpMessages();
    EXPECT_EQ(purple(), 0);
    wnd.UpdateMotionObject(ReadMotionObj(2, DetailRecord("/RECBASE/disk/1/o", "pic").data()));
    ua::PumpMessages();
    // The picture control spans the tip's width inside its border and inset.
    EXPECT_GT(purple(), 170 * 100);
}

}  // namespace
