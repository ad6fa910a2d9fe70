// The main window's GB/T 28181 camera attribute window: made once for an NVR and shown again
// on the next request, closed when its NVR goes away, and reached through the opener the
// settings page asks, which is offered only when the profile says so.
#include <gtest/gtest.h>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/nvrmgmt/admin/gb_attrs/gb_attr_opener.h"
#include "client/nvrmgmt/admin/gb_attrs/zi_dir_ozovi_ravidi_viv.h"
#include "compat/uitk/uitk_automation.h"

namespace {

namespace ua = corvane::uitk;

class GbAttrFrameTest : public frametest::HeadlessFrameTest {};

TEST_F(GbAttrFrameTest, OneWindowPerRequestClosedWithItsNvr) {
    EXPECT_FALSE(GbAttrOpenerOffered()) << "offered without the profile's switch";
    g_pNcGlobal->Profile()->SetInt("CameraAttributes", "GB28181", 1);
    EXPECT_TRUE(GbAttrOpenerOffered());
    g_pNcGlobal->Profile()->SetInt("CameraAttributes", "GB28181", 0);

    ASSERT_TRUE(OpenGbAttrWindow(3));
    ua::PumpMessages();
    CZIDirOzoviRavidiViv* wnd = f_->GbAttr()->GbAttrWnd();
    ASSERT_NE(wnd, nullptr);
    const HWND h = wnd->GetHWND();
    EXPECT_TRUE(::IsWindowVisible(h));
    EXPECT_EQ(wnd->m_byNvrIndex, 3);
    EXPECT_EQ(ua::GetText(h, "gb_zaridezu_camera_direction_combo").empty(), false) << "the attributes are not shown";

    ::ShowWindow(h, SW_HIDE);
    f_->GbAttr()->ShowZIDirozoviRavidiViv(3);
    ua::PumpMessages();
    EXPECT_EQ(f_->GbAttr()->GbAttrWnd(), wnd) << "a second window was made";
    EXPECT_TRUE(::IsWindowVisible(h)) << "the hidden window is not shown again";

    f_->GbAttr()->CloseGbAttrWindowOf(4);
    ua::PumpMessages();
    EXPECT_TRUE(::IsWindow(h)) << "another NVR's loss closed the window";
    f_->GbAttr()->CloseGbAttrWindowOf(3);
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(f_->GbAttr()->GbAttrWnd(), nullptr) << "the main window did not forget its window";
}

}  // namespace
