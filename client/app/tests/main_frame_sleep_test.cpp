// The main window's handling of an NVR's sleep and restart notices when the NVR is not connected: an
// instance out of range, one with no NVR, and an NVR of the address book that was never
// connected leave everything as it was and tell the operator nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_local_data_center.h"
#include "compat/uitk/uitk_automation.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

namespace ua = corvane::uitk;

class SleepNoticeFrameTest : public frametest::HeadlessFrameTest {};

TEST_F(SleepNoticeFrameTest, ANoticeForAnNvrThatIsNotConnectedChangesNothing) {
    CNcLocalDataCenter* dc = f_->DataCenter();
    ASSERT_TRUE(dc->InitDB(false));
    ASSERT_TRUE(dc->UDFuncLoadCurUserData("admin"));
    TNvrInfo rec{};
    rec.NcUserId = 1;
    std::strcpy(rec.AreaName, "default");
    std::strcpy(rec.NvrName, "yard");
    std::strcpy(rec.NvrAddr, "127.0.0.1");
    rec.NvrPort = 1722;
    std::strcpy(rec.NvrUserName, "admin");
    uint16_t ins = 0;
    ASSERT_TRUE(dc->NVRFuncAddNvr(&ins, &rec));
    ASSERT_NE(dc->GetNvrData(ins), nullptr);

    const uint16_t cases[] = {0, 129, uint16_t(ins == 1 ? 2 : 1), ins};
    for (UINT message : {UINT(WM_NCLIB_NVR_SLEEP_NTY), UINT(WM_NCLIB_NC_REBOOT_NTY)})
        for (uint16_t notice : cases) {
            ::SendMessageA(hwnd_, message, WPARAM(notice) << 16, 0);
            ua::PumpMessages();
            EXPECT_FALSE(ua::IsVisible(hwnd_, "mainframe_info_tips"))
                << "message " << message << ", instance " << notice;
        }
    EXPECT_NE(dc->GetNvrData(ins), nullptr) << "the NVR that was never connected is kept";
    dc->QuitDB();
}

}  // namespace
