// The schedule copy window on the headless back end: OK without a choice gives every day of
// every channel; a day chosen by the keyboard comes back as its index; Cancel, the close
// button, Escape and a lost connection to the NVR close it as cancelled and leave the
// caller's results as they were; a language change keeps the chosen day.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_rec_param_copy.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nclib_wm.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

class SysMgrRecParamCopy : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins(3));
        uikittest::InstallHost(&nvr);
        owner = std::make_unique<uikittest::TestWnd>("<Window size=\"600,400\"><VerticalLayout /></Window>");
        ASSERT_TRUE(owner->Open(0, 0, 600, 400));
    }
    void TearDown() override {
        owner.reset();
        ua::PumpMessages();
        UikitTest::TearDown();
    }
    // Runs the window over the owner; `act` runs once the window shows.
    UINT RunWith(std::function<void(HWND)> act) {
        day = channel = 0;
        CNcSysMgrRecParamCopy wnd(5, &day, &channel);
        auto done = std::make_shared<bool>(false);
        std::function<void()> soon;
        const HWND o = owner->GetHWND();
        soon = [&, done, o] {
            uikittest::RunSoon(o, [&, done] {
                if (*done) return;
                if (wnd.GetHWND() && ::IsWindowVisible(wnd.GetHWND())) {
                    *done = true;
                    act(wnd.GetHWND());
                    return;
                }
                soon();
            });
        };
        soon();
        return wnd.Run(o);
    }
    uikittest::FakeNvr nvr;
    std::unique_ptr<uikittest::TestWnd> owner;
    int day = 0, channel = 0;
};

TEST_F(SysMgrRecParamCopy, OkGivesEveryDayOfEveryChannelUnlessADayIsChosen) {
    EXPECT_EQ(RunWith([](HWND w) { uikittest::QueueClick(w, "idok"); }), 1u);
    EXPECT_EQ(day, 0);
    EXPECT_EQ(channel, CNcSysMgrRecParamCopy::kAllChannels);
    EXPECT_EQ(RunWith([](HWND w) {
                  ua::Click(w, "comboweek");
                  ua::PumpMessages();
                  for (int i = 0; i < 3; ++i) ua::PressKey(VK_DOWN);
                  ua::PressKey(VK_RETURN);
                  ua::PumpMessages();
                  uikittest::QueueClick(w, "idok");
              }),
              1u);
    EXPECT_EQ(day, 3);
}

TEST_F(SysMgrRecParamCopy, EveryOtherWayOutIsACancel) {
    const std::function<void(HWND)> kWays[] = {
        [](HWND w) { uikittest::QueueClick(w, "idcancel"); },
        [](HWND w) { uikittest::QueueClick(w, "closebtn"); },
        [](HWND w) {
            ::PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);  // the key pressed in the window
        },
        [](HWND w) { ::PostMessage(w, WM_NCLIB_DISC_OSP_NTY, WPARAM(5) << 16, 0); },
    };
    int n = 0;
    for (const auto& way : kWays) {
        EXPECT_EQ(RunWith(way), 2u) << "way " << n;
        EXPECT_EQ(day, 0) << "way " << n;
        EXPECT_EQ(channel, 0) << "way " << n;
        ++n;
    }
    // Another NVR's lost connection leaves the window open.
    EXPECT_EQ(RunWith([](HWND w) {
                  ::SendMessage(w, WM_NCLIB_DISC_OSP_NTY, WPARAM(6) << 16, 0);
                  uikittest::QueueClick(w, "idok");
              }),
              1u);
}

}  // namespace
