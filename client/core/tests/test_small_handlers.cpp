/*
 * Hands library messages directly to the camera, TV wall and user handlers and checks what they
 * ask of the main window. CFakeFrame serves as both the main frame and the TV wall sink and
 * appends a short text to calls for each recorded request. Comparing that list shows the order of
 * the requests and also the messages that led to none. The fields body and scheme set the state
 * that the TV wall handler asks about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/nclib_msg_handle.h"
#include "client/core/tests/center_fixture.h"
#include "client/core/tests/fake_main_frame.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// A main window that records what the handlers ask of it.
class CFakeFrame : public CFakeMainFrame, public CFakeTvWallSink {
public:
    explicit CFakeFrame(CNcLocalDataCenter* dc) : CFakeMainFrame(dc) {}
    // Puts this frame into the TV wall sink slot for as long as it lives. As a member it ends
    // before the base classes do, so the slot does not keep a frame that is partly destroyed.
    NcTvWallSinkSlot::Registration m_tvWallReg{this};
    void ShowInfoTips(const std::string& text, bool show) override {
        calls.push_back("tip:" + text + (show ? ":1" : ":0"));
    }
    void OnTvWallSchemeSavedNty(LPARAM l) override { calls.push_back("saved:" + std::to_string(l)); }
    bool HasTvWallBody() override { return body; }
    void TvWallOnSaveSchemeRes(WPARAM, LPARAM) override { calls.push_back("body-save"); }
    void TvWallOnLoginAuthorizedNty(WPARAM, LPARAM) override { calls.push_back("body-auth"); }
    int CurrentTvWallScheme() override { return scheme; }
    void OnTvWallSchemeStopNtf() override { calls.push_back("stop"); }
    void OnTvWallSchemeLoadNtf() override { calls.push_back("load"); }
    void QueueEncListRefresh(UINT msg, WPARAM) override { calls.push_back("refresh:" + std::to_string(msg)); }
    void MonitorWndsOnUserInfoChanged(WPARAM) override { calls.push_back("panes"); }
    void PtzOnCamComResult(uint32_t code) override { calls.push_back("cam:" + std::to_string(code)); }

    std::vector<std::string> calls;
    bool body = false;
    // -1 means that there is no current scheme, so a stop message is ignored.
    int scheme = -1;

private:
};

using Strings = std::vector<std::string>;

TEST_F(CenterTest, CameraTvWallAndUserHandlers) {
    OpenAsAdmin();
    CFakeFrame frame(m_center.get());
    CNclibMsgCameraHandle cam(&frame);
    CNclibMsgTVHandle tv(&frame);
    CNclibMsgUserHandle user(&frame);
    EXPECT_EQ(cam.Handle(nullptr, WM_NCLIB_CAM_COM_RES, 0, 0), 0);
    // Two messages were sent but one entry is expected: the value 52004 is not passed on to the
    // frame.
    cam.Handle(nullptr, WM_NCLIB_GET_CAM_STA_RES, 0, 52004);
    EXPECT_EQ(frame.calls, (Strings{"cam:0"}));
    frame.calls.clear();
    tv.Handle(nullptr, WM_NCLIB40_STOP_TWSCHEME_NTY, 0, 0);  // no current scheme
    tv.Handle(nullptr, WM_NCLIB40_SAVE_TWSCHEME_RES, 0, 0);  // no body
    // This one needs neither a scheme nor a body and hands its lParam on, so it is the first entry
    // in the list.
    tv.Handle(nullptr, WM_NCLIB_TV_PRO_SAV_NTY, 0, 7);
    frame.scheme = 2;
    frame.body = true;
    tv.Handle(nullptr, WM_NCLIB40_STOP_TWSCHEME_NTY, 0, 0);
    tv.Handle(nullptr, WM_NCLIB40_SAVE_TWSCHEME_RES, 0, 0);
    tv.Handle(nullptr, WM_NCLIB40_ONDS_LOGIN_AUTHORIZED_STATUS_NTY, 0, 0);
    tv.Handle(nullptr, WM_NCLIB40_LOAD_TWSCHEME_NTY, 0, 0);
    EXPECT_EQ(frame.calls, (Strings{"saved:7", "stop", "body-save", "body-auth", "load"}));
    frame.calls.clear();
    TNvrInfo r = Record("hall");
    uint16_t ins = 0;
    ASSERT_TRUE(m_center->NVRFuncAddNvr(&ins, &r));
    // The NVR number travels in the high word of wParam. No NVR has number 200, so nothing is
    // asked of the frame.
    user.Handle(nullptr, WM_NCLIB_NVR_LOGOUT_NTY, static_cast<WPARAM>(200) << 16, 0);
    EXPECT_TRUE(frame.calls.empty());
    user.Handle(nullptr, WM_NCLIB_NVR_LOGOUT_NTY, static_cast<WPARAM>(ins) << 16, 0);
    user.Handle(nullptr, WM_NCLIB_USERBASEINFO_CHANGED_NTY, static_cast<WPARAM>(ins) << 16, 0);
    // Stops the test before the list is indexed if it is too short.
    ASSERT_EQ(frame.calls.size(), 3u);
    // Only the start of the tip is compared, so its wording is free to change.
    EXPECT_EQ(frame.calls[0].substr(0, 4), "tip:");
    EXPECT_EQ(frame.calls[1], "refresh:5728");
    EXPECT_EQ(frame.calls[2], "panes");
    // Without a main window nothing happens.
    CNclibMsgUserHandle none(nullptr);
    EXPECT_EQ(none.Handle(nullptr, WM_NCLIB_NVR_LOGOUT_NTY, static_cast<WPARAM>(ins) << 16, 0), 0);
}

}  // namespace
