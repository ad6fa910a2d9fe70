// The video output page of a three-screen NVR (type 86) against nvrsim: the NVR shows three
// screens, so the minor and third rows show with their own lists and marks, and a change
// confined to the third screen writes block 42 alone.
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_vid_output_fixture.h"

namespace {

using namespace sysmgr_test;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = {"--type-code", "86"}}));

class VidOutputThreeScreens : public VidOutputNvrsim {
protected:
    // Block 4 in three-screen mode (byte 19), 1920 x 1080 at 60 Hz on VGA.
    void SeedMore() override {
        ASSERT_EQ(
            env->Control("item 4 " + Block4(1920, 1080, 60).substr(6, 38) + "03" + Block4(1920, 1080, 60).substr(46)),
            "ok");
    }
};

TEST_F(VidOutputThreeScreens, EachScreenHasItsRowsAndListsWithTheMonitorsMarks) {
    EXPECT_EQ(Items("screentype"), 3);
    EXPECT_EQ(Shown("screentype"), LangStr(20419));
    for (const char* row : {"horminorwinresolution", "horminorwinrefresh", "horminorwinresolution2"})
        EXPECT_TRUE(ua::IsVisible(h, row)) << row;
    // Three screens are marked: 1920 x 1080 is the one size the minor monitors refuse.
    for (const char* list : {"minorwinresolution", "minorwinresolution2"}) {
        ASSERT_EQ(Items(list), 4) << list;
        EXPECT_NE(Item(list, 0).find("sysmgr_screen_on.png}{x 1}{c #0000FF00}800 * 600 "), std::string::npos);
        EXPECT_NE(Item(list, 3).find("sysmgr_screen_off.png}{x 1}{c #00FF0000}1920 * 1080 "), std::string::npos);
        EXPECT_NE(Shown(list).find("1280 * 720"), std::string::npos) << list;
    }
    EXPECT_EQ(Shown("minorwinrefresh2"), "{c #0000FF00}60Hz");
    EXPECT_TRUE(ua::IsEnabled(h, "minorwinresolution2"));
    Shot("sys_mgr_vid_output_three");
}

TEST_F(VidOutputThreeScreens, AThirdScreenChangeWritesBlock42Alone) {
    Pick("minorwinresolution2", 1);
    const size_t mark = env->Requests().size();
    SaveWithCountdown([](HWND box) { uikittest::QueueClick(box, "idok"); });
    // 1024 x 768 at its one rate, 60 Hz.
    EXPECT_EQ(SentBlocks(mark), std::vector<std::string>{"2a0600"
                                                         "0004"
                                                         "0003"
                                                         "3c00"});
    EXPECT_FALSE(page->IsModified(nullptr));
}

}  // namespace
