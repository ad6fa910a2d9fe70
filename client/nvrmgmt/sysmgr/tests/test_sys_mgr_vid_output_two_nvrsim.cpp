// The video output page of a two-screen NVR that is in neither of the large families (type
// 84) against nvrsim: the operator goes from one screen to two, and the NVR is told to stop
// what its minor screen shows, on the channel the NVR last reported for it.
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_vid_output_fixture.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

namespace {

using namespace sysmgr_test;

const auto* g_env = ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = {"--type-code", "84"}}));

// The stop request: mode 0, then the four words of the minor screen's show record.
std::string StopBody(uint32_t channel, uint32_t device) {
    std::vector<uint8_t> b = {0};
    for (uint32_t v : {channel, device, 0u, 0u})
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return Hex(b);
}

class VidOutputTwoScreens : public VidOutputNvrsim {
protected:
    // The minor screen shows channel 3 of device 7: the NVR's answer to the live view's
    // request is what the cache keeps.
    void ShowOnMinorScreen() {
        const uint32_t shown[4] = {3, 7, 0, 0};
        ASSERT_EQ(nvr->Dispatcher()->SetSecshow30(1, shown), 0);
        ASSERT_TRUE(WaitFor([&] { return ShownChannel() == 3; }));
    }
    // The channel of the cache's minor-screen record (its device in the next word).
    int ShownChannel() {
        uint8_t rec[NCLIB_SECSHOW_LEN] = {};
        nvr->Cache()->GetSecShow(rec);
        return rec[4] == 7 || rec[0] == 0 ? rec[0] : -1;
    }
    std::vector<std::string> StopsSince(size_t mark) {
        std::vector<std::string> out;
        for (const auto& r : SentSince(mark, NC_NVR30_SET_SECSHOW_REQ)) out.push_back(Hex(r.body));
        return out;
    }
};

TEST_F(VidOutputTwoScreens, TwoScreensKeptStopTheMinorDisplayTwice) {
    ASSERT_NO_FATAL_FAILURE(ShowOnMinorScreen());
    ::MoveWindow(h, 0, 0, 720, 640, TRUE);  // the whole page in view
    ua::PumpMessages();
    EXPECT_TRUE(ua::IsEnabled(h, "screentype"));
    ASSERT_EQ(Items("screentype"), 2);
    Pick("screentype", 1);
    EXPECT_TRUE(page->IsModified(nullptr));
    Shot("sys_mgr_vid_output_two");
    const size_t mark = env->Requests().size();
    // The first stop goes when block 4 is taken; the NVR's answer empties the cache's record
    // while the countdown runs, so the second, when the operator keeps the modes, names none.
    bool emptied = false;
    SaveWithCountdown([&](HWND box) {
        emptied = WaitFor([&] { return ShownChannel() == 0; });
        uikittest::QueueClick(box, "idok");
    });
    EXPECT_TRUE(emptied);
    ASSERT_TRUE(WaitFor([&] { return StopsSince(mark).size() >= 2; }));
    EXPECT_EQ(StopsSince(mark), (std::vector<std::string>{StopBody(3, 7), StopBody(0, 0)}));
    const auto blocks = SetsSince(mark);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0].body[3 + 19], 1);  // block 4's screen mode: two screens
}

TEST_F(VidOutputTwoScreens, TwoScreensRestoredStopTheMinorDisplayOnce) {
    ASSERT_NO_FATAL_FAILURE(ShowOnMinorScreen());
    Pick("screentype", 1);
    const size_t mark = env->Requests().size();
    SaveWithCountdown([](HWND box) { uikittest::QueueClick(box, "idcancel"); });
    ASSERT_TRUE(WaitFor([&] { return SetsSince(mark).size() >= 2; }));  // block 4 and its restore
    EXPECT_EQ(StopsSince(mark), std::vector<std::string>{StopBody(3, 7)});
    EXPECT_EQ(SetsSince(mark).back().body[3 + 19], 0);
}

}  // namespace
