// A map camera's live video: the rules of its window (edge zones, zoom drags, the video's
// place, back ports), its window asking the NVR for the stream, taking the NVR's start notice
// and stopping, and the map body opening one window per camera on a double click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "client/emap/emap_alarm_ui.h"
#include "client/emap/emap_body_media.h"
#include "client/emap/emap_camera_info.h"
#include "client/emap/emap_media_ctrl.h"
#include "client/emap/emap_video_player.h"
#include "client/emap/emap_view_toolbar.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/liveview/tests/fake_pane_env.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/button.h"
#include "compat/uitk/list.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/tests/cache_bodies.h"

namespace {

namespace ua = corvane::uitk;

// The side zones are a twentieth of the width, kept within 12 to 24. The bottom zone starts at the
// height less the zone, less 25, and less another 22 once the height is above 80. For 360 by 300
// that is 18 wide and 300 - 18 - 22 - 25 = 235.
TEST(EMapVideoRules, EdgeZonesFollowTheWidthAndMakeRoomForTheToolbar) {
    const struct {
        RECT client;
        int zone, bottomTop;
    } cases[] = {
        {{0, 0, 200, 80}, 12, 80 - 12 - 25},         // 200 / 20 = 10, raised to 12; 80 high: no room
        {{0, 0, 200, 81}, 12, 81 - 12 - 22 - 25},    // 81 high: 22 more for the tool bar
        {{0, 0, 600, 300}, 24, 300 - 24 - 22 - 25},  // 30, lowered to 24
        {{0, 0, 360, 300}, 18, 300 - 18 - 22 - 25},
    };
    for (const auto& c : cases) {
        const TEMapEdgeZones z = EMapEdgeZones(c.client);
        EXPECT_EQ(z.rcLeft.right, c.zone) << c.client.right;
        EXPECT_EQ(z.rcRight.left, c.client.right - c.zone) << c.client.right;
        EXPECT_EQ(z.nBottomTop, c.bottomTop) << c.client.bottom;
    }
    const TEMapEdgeZones z = EMapEdgeZones({0, 0, 360, 300});
    // With zones of 18, the point (5, 5) lies in both the left and the top zone, so the order of
    // the checks decides.
    EXPECT_EQ(EMapZoneAt(z, {5, 5}), EMAP_ZONE_LEFT) << "left wins over top";
    EXPECT_EQ(EMapZoneAt(z, {355, 150}), EMAP_ZONE_RIGHT);
    EXPECT_EQ(EMapZoneAt(z, {180, 10}), EMAP_ZONE_TOP);
    // The bottom zone includes its first row: 235 belongs to it, 234 still to the centre.
    EXPECT_EQ(EMapZoneAt(z, {180, z.nBottomTop}), EMAP_ZONE_BOTTOM);
    EXPECT_EQ(EMapZoneAt(z, {180, z.nBottomTop - 1}), EMAP_ZONE_CENTRE);
}

TEST(EMapVideoRules, ZoomDragsAndDoubleClicksInPtzScale) {
    int32_t p[4] = {}, q[4] = {};
    // 3 pixels of 320 are 3 * 254 / 320 = 2 units. One side that is too small is enough to drop
    // the drag, though it is 100 pixels high.
    EXPECT_EQ(EMapDragZoom({0, 0, 320, 240}, {100, 20}, {103, 120}, p), 0) << "2 of 254 wide sends nothing";
    // Dragging right and down zooms in, and the same box drawn backwards zooms out.
    EXPECT_EQ(EMapDragZoom({0, 0, 320, 240}, {160, 120}, {240, 180}, p), EMAP_PTZ_ZOOM_RECT_IN);
    EXPECT_EQ(EMapDragZoom({0, 0, 320, 240}, {240, 180}, {160, 120}, q), EMAP_PTZ_ZOOM_RECT_OUT);
    EXPECT_EQ(std::memcmp(p, q, sizeof p), 0) << "the reverse drag names the same rectangle";
    // x = (200 - 160) * 254 / 320 = 31; y = (120 - 150) * 254 / 240 = -31 -> 225; w = 63, h = 63.
    EXPECT_EQ(p[0], 31);
    EXPECT_EQ(p[1], 225);
    EXPECT_EQ(p[2], 31 + 63);
    EXPECT_EQ(p[3], 225 + 63);
    // A small drag of 5..10 units is widened to 11.
    ASSERT_EQ(EMapDragZoom({0, 0, 254, 254}, {100, 100}, {107, 150}, p), EMAP_PTZ_ZOOM_RECT_IN);
    EXPECT_EQ(p[2] - p[0], 11);
    int32_t c[2];
    // The top right corner lies 127 to the right of the middle and 127 above it, so both values
    // are positive.
    EMapPointCentre({0, 0, 254, 254}, {254, 0}, c);
    EXPECT_EQ(c[0], 127);
    EXPECT_EQ(c[1], 127);
}

// The video takes the largest box of its ratio. In 200 by 100 the height limits it: 100 * 4 / 3 =
// 133 wide, with (200 - 133) / 2 = 33 left over at the side. In 200 by 300 the width limits it:
// 150 high, starting at 75.
TEST(EMapVideoRules, TheVideoKeepsItsRatioAndTheBackPortsFollowTheNvrVersion) {
    const RECT r = EMapFitVideo({0, 0, 200, 100}, 4.0 / 3.0);
    EXPECT_EQ(r.right - r.left, 133);
    EXPECT_EQ(r.left, 33) << "centred horizontally";
    EXPECT_EQ(r.bottom - r.top, 100);
    const RECT tall = EMapFitVideo({0, 0, 200, 300}, 4.0 / 3.0);
    EXPECT_EQ(tall.bottom - tall.top, 150);
    EXPECT_EQ(tall.top, 75);
    // A ratio of 0 means that none is known, and the video fills the whole area.
    const RECT fill = EMapFitVideo({0, 0, 200, 300}, 0);
    EXPECT_EQ(fill.bottom, 300);
    // Version 5120 is the border: below it the port is 5 above 51000, from it on 8 above. A base
    // port of 0 stands for 51000, so base 0 and base 30000 give the same distance. The audio port
    // lies one below the video port for these arguments.
    EXPECT_EQ(EMapVideoBackPort(1, 5119, 0, 3, 1), 51005);
    EXPECT_EQ(EMapVideoBackPort(1, 5120, 0, 3, 1), 51008);
    EXPECT_EQ(EMapVideoBackPort(1, 7680, 30000, 3, 1), 30000 + 9 + 2 - 3);
    EXPECT_EQ(EMapVideoBackPort(2, 7680, 30000, 3, 1), 60005);
    EXPECT_EQ(EMapAudioBackPort(5120, 0, 3), 51007);
    EXPECT_EQ(EMapAudioBackPort(7680, 30000, 3), 30007);
}

// A play window without a decoder keeps the settings it is given.
class CBareMedia : public CEMapBodyMediaBase {
public:
    const char* GetWindowClassName() const override { return "EMapBareMedia"; }
    // An empty layout is enough, since the test calls the window's methods directly.
    LPCSTR GetSkinFile() override { return "<Window size=\"64,48\"><VerticalLayout /></Window>"; }
    void Notify(TNotifyUI&) override {}
};

// Stands in for the window around the video and keeps both parameters of every size message: the
// sending window and the size, with the height in the upper half. The message is still passed on
// to the base class.
class CSizeSink : public CWndBase {
public:
    const char* GetWindowClassName() const override { return "EMapSizeSink"; }
    LPCSTR GetSkinFile() override { return "<Window size=\"200,200\"><VerticalLayout /></Window>"; }
    void Notify(TNotifyUI&) override {}
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_VIDEO_RESOLUTION_CHANGED) sizes.emplace_back(wParam, lParam);
        return CWndBase::HandleMessage(msg, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> sizes;
};

class EMapVideoTest : public uikittest::UikitTest {};

TEST_F(EMapVideoTest, TheMediaBaseKeepsItsSettingsWithoutADecoderAndReportsEverySizeToItsParent) {
    CSizeSink parent;
    ASSERT_TRUE(parent.Create(nullptr, "sink", WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 200));
    CBareMedia media;
    ASSERT_TRUE(media.Create(parent.GetHWND(), nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 64, 48));
    EXPECT_EQ(media.GetAudioVolume(), 255);
    EXPECT_EQ(media.GetTalkVolume(), 255);
    // Starts at 0, so that 255 shows the value was really written.
    uint8_t talk = 0;
    media.ReadTalkVolume(&talk);
    EXPECT_EQ(talk, 255);
    EXPECT_EQ(media.SetAudioMute(1), 1);
    EXPECT_EQ(media.GetAudioMute(), 1u);
    EXPECT_EQ(media.StartDecode(), 0) << "nothing to start without a decoder";
    EXPECT_EQ(media.StopSendAudio(), 0);
    // The upper half is the height and the lower half the width: 0x01E0 is 480 and 0x0280 is 640.
    media.SetVideoSize(0x01E00280);  // 640 x 480
    // Without a height the given width is dropped too, and the default pair is taken as a whole.
    media.SetVideoSize(0x00000280);  // no height: 352 x 288
    EXPECT_EQ(media.VideoWidth(), 352u);
    EXPECT_EQ(media.VideoHeight(), 288u);
    ua::PumpMessages();
    // Two calls give two reports, and the default size is reported like a real one.
    ASSERT_EQ(parent.sizes.size(), 2u);
    EXPECT_EQ(parent.sizes[0].first, WPARAM(media.GetHWND()));
    EXPECT_EQ(parent.sizes[0].second, LPARAM(480 << 16 | 640));
    EXPECT_EQ(parent.sizes[1].second, LPARAM(288 << 16 | 352));
    // Both objects live on the stack, so their windows are destroyed by hand before the objects
    // go, the child before its parent.
    DestroyWindow(media.GetHWND());
    DestroyWindow(parent.GetHWND());
}

// The NVR's start notice of a stream for a view.
TBrowseParam StartNotice(uint8_t dev, uint8_t chnIdx, uint8_t view, uint8_t mode) {
    TBrowseParam n{};
    n.tSrc.tDevNo.byDevId = dev;
    n.tSrc.ChnIdx = chnIdx;
    n.tDst.ChnIdx = view;
    // The port depends on the view, so a test can tell that it came from this notice: view 84
    // gives 40000 + 4 * 84 = 40336.
    n.tDst.wReserved12 = uint16_t(40000 + 4 * view);
    n.abyReserved[0] = mode;
    n.abyReserved[1] = 1;  // forwarded by the NVR
    return n;
}

// The NVR's one call, as the client keeps it, and what the calls of the play windows send.
struct TFakeCalls {
    // Handed out by pointer, so the code under test changes this very object, and a test can set
    // up a call or read how one ended.
    TNvrCallState state;
    // Switches a test may flip at run time, as the call environment reads them at each question.
    bool nvrKnown = true, online = true, microphone = true;
    int stopResult = 0;  // 0 sent
    int holder = 0;      // the number of the window that holds the call
    std::vector<TNcCallRec> starts, stops;
    // Goes up when the talk-back starts and down when it stops. 1 means running, and 0 afterwards
    // means it was stopped exactly as often as started.
    int encoders = 0;
    std::vector<uint8_t> owners;  // the view numbers of the windows made owners
};

// The play window owns this environment, but what it records lies in TFakeCalls, which belongs to
// the fixture. The tests can thus still read it after the window and its environment are gone.
class CFakeCallEnv : public ICallEnv {
public:
    CFakeCallEnv(TFakeCalls* calls, CEMapMediaCtrlUI* play) : m_p(calls), m_pPlay(play) {}
    // A null pointer is how an unknown NVR is reported.
    TNvrCallState* CallState(uint16_t) override { return m_p->nvrKnown ? &m_p->state : nullptr; }
    // Notes the window only while the call has an owner, so the end of a call adds no entry.
    void CallStateChanged(uint16_t) override {
        if (m_p->state.pOwner) m_p->owners.push_back(m_pPlay->ChannelNo());
    }
    bool DeviceTalks(uint16_t, uint8_t) override { return m_p->online; }
    bool CheckTalkRight(uint16_t, uint8_t, uint8_t) override { return true; }
    // Keeps the request and reports it as sent. No reply follows by itself; the tests deliver it
    // through OnStartCallRes.
    int StartSend(uint16_t, const TNcCallRec& call) override {
        m_p->starts.push_back(call);
        return 0;
    }
    // The request is recorded even when stopResult makes it fail, so a test can see that the
    // attempt was made.
    int StopSend(uint16_t, const TNcCallRec& call) override {
        m_p->stops.push_back(call);
        return m_p->stopResult;
    }
    // Without a microphone the count is not touched, because the second half of the condition is
    // then not evaluated.
    bool StartEncoder(uint16_t, uint8_t, uint8_t) override { return m_p->microphone && ++m_p->encoders > 0; }
    void StopEncoder() override { --m_p->encoders; }
    void StopMapCall(uint16_t) override {}
    bool BroadcastWaiting() override { return false; }
    void AddBroadcastWaiter(void*) override {}
    bool Ask(CTextNo) override { return true; }
    void ShowText(const std::string& text) override { shown.push_back(text); }
    void ShowTip(const std::string&) override {}
    std::string LangText(CTextNo text) override { return LangStrOf(text); }
    std::string ErrorText(uint32_t code) override { return "E" + std::to_string(code); }
    // The flag is ignored: the play window works out the look of the button from its own state.
    void CallButtonLook(bool) override { m_pPlay->UpdateCallLook(); }
    std::vector<std::string> shown;

private:
    TFakeCalls* m_p;
    CEMapMediaCtrlUI* m_pPlay;
};

// Opens camera windows without a map page. What a window asks of its surroundings ends up in the
// lists below, and the NVR's answers are sent to it as messages by the tests.
class EMapCameraWindowTest : public uikittest::UikitTest {
protected:
    CTempDir dir{"emapvideo"};
    CRecordingEMapManager mgr{dir.Path().string()};
    FakePaneEnv nvr;
    std::vector<std::pair<uint16_t, bool>> registrations;
    std::vector<uint32_t> closed;
    std::vector<std::string> messages;
    // Holds just the camera commands, in the order sent, without their parameters.
    std::vector<uint8_t> ptz;
    TFakeCalls calls;
    // withCalls is read when Env() builds the environment, so it must be set before the window is
    // opened. answerOk is read when the question comes up and may change while the window is open.
    bool withCalls = false, answerOk = false;
    std::vector<std::string> questions;

    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        mgr.ReloadForUser(1);
    }
    // The callbacks capture the fixture, and the NVR is passed by pointer, so the windows must be
    // closed before the fixture ends. The tests do this themselves.
    TEMapVideoEnv Env() {
        TEMapVideoEnv env;
        env.nvr = &nvr;
        env.registerWnd = [this](uint16_t ins, HWND, bool on) { registrations.emplace_back(ins, on); };
        env.message = [this](const std::string& text, const std::string&) { messages.push_back(text); };
        env.ptz = [this](uint16_t, uint8_t, uint8_t, uint8_t cmd, const int32_t*, int) { ptz.push_back(cmd); };
        env.confirm = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return answerOk;
        };
        // Left empty, the window has no call environment and its call button stays off.
        if (withCalls)
            env.callEnv = [this](CEMapMediaCtrlUI* play) { return std::make_unique<CFakeCallEnv>(&calls, play); };
        // The holder's number counts only while the NVR has a call; without one the answer is 0,
        // no window.
        env.callWindow = [this](uint16_t) { return calls.state.byState ? calls.holder : 0; };
        return env;
    }
    // A window for camera channel 1 of device 3 behind the NVR of local id 7.
    CEMapCameraInfoUI* Open(int number) {
        // No test deletes this object. Closing its window is what ends it, so the pointer must not
        // be used after the close and the pumping that follows.
        auto* wnd =
            new CEMapCameraInfoUI(&mgr, Env(), [this](uint32_t key, CEMapCameraInfoUI*) { closed.push_back(key); });
        // The key names map 2, the NVR by its local ID 7, device 3 and channel 1. The window then
        // talks to the NVR by its instance, which is 1 here.
        EXPECT_TRUE(wnd->Open(nullptr, EMapPointKey(2, 7, 3, 1), number, {40, 30}));
        ua::PumpMessages();
        return wnd;
    }
    // The window playing the NVR's stream, with its tool bar shown (as the pointer over the
    // video shows it); the tool bar's window.
    HWND OpenPlaying(int number, CEMapCameraInfoUI** out) {
        CEMapCameraInfoUI* wnd = *out = Open(number);
        // The notice has to carry the window's own number as the view, or the window would not
        // take it.
        TBrowseParam nty = StartNotice(3, 1, uint8_t(number), EMAP_XMODE_AV);
        // The upper half of the first parameter is the NVR's instance, the same 1 under which the
        // window registered.
        SendMessageA(wnd->GetHWND(), WM_NCLIB_BEG_VIEW_NTY, 1u << 16, LPARAM(&nty));
        ua::PumpMessages();
        CEMapViewToolbarUI* bar = wnd->Player()->Toolbar();
        // The caller gets the window through the out parameter in this case too, and must check
        // the result before it uses the tool bar.
        if (!bar) return nullptr;
        ::ShowWindow(bar->GetHWND(), SW_SHOW);
        ua::PumpMessages();
        return bar->GetHWND();
    }
};

TEST_F(EMapCameraWindowTest, TheWindowAsksForTheStreamPlaysItsNoticeAndStopsItWhenClosed) {
    // This version gives each window a view of its own, unlike the 12000 used in the next test.
    nvr.version = 12813;
    nvr.minorStream = false;  // the second stream the map asks for by default is not offered
    CEMapCameraInfoUI* wnd = Open(84);
    HWND hwnd = wnd->GetHWND();
    EXPECT_EQ(wnd->Caption(), "[North] 02 Gate");
    EXPECT_EQ(ua::GetText(hwnd, "EMapCameraCaption"), "[North] 02 Gate");
    ASSERT_EQ(registrations.size(), 1u);
    // Registered under the NVR's instance 1, though the window was opened with the local ID 7.
    EXPECT_EQ(registrations[0], std::make_pair(uint16_t(1), true));
    ASSERT_EQ(nvr.starts.size(), 1u);
    const TBrowseParam& ask = nvr.starts[0];
    EXPECT_EQ(ask.tSrc.tDevNo.byDevId, 3);
    EXPECT_EQ(ask.tSrc.ChnIdx, 1);
    EXPECT_EQ(ask.tDst.ChnIdx, 84) << "the window's number names the view";
    EXPECT_EQ(ask.abyReserved[0], EMAP_XMODE_AV) << "the channel has audio";
    CEMapVideoPlayerUI* player = wnd->Player();
    ASSERT_NE(player, nullptr);
    // Having asked for the stream is not yet playing; that begins with the NVR's notice.
    EXPECT_FALSE(player->IsPlaying());

    // A notice for another view or channel is not this window's; the second stream's index is.
    TBrowseParam other = StartNotice(3, 1, 85, EMAP_XMODE_AV);
    SendMessageA(hwnd, WM_NCLIB_BEG_VIEW_NTY, 1u << 16, LPARAM(&other));
    other = StartNotice(3, 5, 84, EMAP_XMODE_AV);
    SendMessageA(hwnd, WM_NCLIB_BEG_VIEW_NTY, 1u << 16, LPARAM(&other));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(nvr.keys.empty());
    // Index 2 is the second stream of channel 1, so the notice is accepted although the window
    // asked for index 1. The key is then requested for the index the notice names.
    TBrowseParam nty = StartNotice(3, 2, 84, EMAP_XMODE_VIDEO);
    SendMessageA(hwnd, WM_NCLIB_BEG_VIEW_NTY, 1u << 16, LPARAM(&nty));
    ua::PumpMessages();
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_TRUE(player->PlayWnd());
    EXPECT_TRUE(player->PlayWnd()->IsPlaying());
    EXPECT_EQ(player->PlayWnd()->RecvParam().dwExchangeMode, EMAP_XMODE_AV) << "a video notice keeps the mode asked";
    // The port comes from the notice: 40336 for view 84.
    EXPECT_EQ(player->PlayWnd()->RecvParam().tAddr.tVideoRtp.wPort, 40000 + 4 * 84);
    ASSERT_EQ(nvr.keys.size(), 1u);
    EXPECT_EQ(nvr.keys[0].ChnIdx, 2);
    EXPECT_EQ(player->Title(), "02 Gate");

    // Playing it again sends nothing; the close button stops the stream and closes.
    EXPECT_TRUE(player->Play(1, 3, 1));
    EXPECT_EQ(nvr.starts.size(), 1u);
    ASSERT_TRUE(ua::Click(hwnd, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd));
    // The stop must name the channel and the view of the request, so that the NVR ends the right
    // stream.
    ASSERT_GE(nvr.stops.size(), 1u);
    EXPECT_EQ(nvr.stops[0].tSrc.ChnIdx, 1);
    EXPECT_EQ(nvr.stops[0].tDst.ChnIdx, 84);
    // The owner is told by the key, so it can take the window off its list, and the registration
    // is withdrawn.
    EXPECT_EQ(closed, std::vector<uint32_t>{EMapPointKey(2, 7, 3, 1)});
    EXPECT_EQ(registrations.back(), std::make_pair(uint16_t(1), false));
}

TEST_F(EMapCameraWindowTest, OlderNvrsShareViewThreeAndRefusalsAndOfflineDevicesAreShown) {
    nvr.version = 12000;
    nvr.audioClosed = true;
    CEMapCameraInfoUI* wnd = Open(85);
    ASSERT_EQ(nvr.starts.size(), 1u);
    // The window's number 85 does not appear in the request, as an NVR of this version gets the
    // shared view whichever window asks.
    EXPECT_EQ(nvr.starts[0].tDst.ChnIdx, CEMapCameraInfoUI::kSharedView);
    EXPECT_EQ(nvr.starts[0].abyReserved[0], EMAP_XMODE_VIDEO) << "the client's audio is closed";
    EXPECT_EQ(nvr.starts[0].tSrc.ChnIdx, 2) << "the device offers the second stream the map asks for";
    // The NVR refuses: its error text, then the player stops.
    SendMessageA(wnd->GetHWND(), WM_NCLIB_BEG_VIEW_RES, 1u << 16 | 51, LPARAM(1234u << 16 | 3));
    ua::PumpMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "E1234");
    EXPECT_EQ(wnd->Player()->PlayWnd(), nullptr) << "the refused player is closed";
    wnd->Close();
    ua::PumpMessages();

    // An offline device is not asked for; the device going away closes the window a second later.
    nvr.version = 12813;
    nvr.online = false;
    // Emptied, so that the next check sees only what the second window sends.
    nvr.starts.clear();
    wnd = Open(86);
    EXPECT_TRUE(nvr.starts.empty());
    HWND hwnd = wnd->GetHWND();
    // The hint names the NVR by its local ID 7, the one the window was opened with.
    mgr.NotifyObservers(nullptr, HINT_EMAP_CAMERA_DEVSTATE, 7, 0);
    // 999 ms is just short of the second and the window must still be there; 2 ms more take it
    // past.
    ua::AdvanceClock(999);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(hwnd));
    ua::AdvanceClock(2);
    ua::PumpMessages();
    // The second pump handles what the first one queued.
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd));
}

// The client core names the NVR of a replaced device by its instance (1 here, local id 7): the
// window's video stops and, with the stop's reply, starts again; another device's replacement
// leaves it playing.
TEST_F(EMapCameraWindowTest, AReplacedDeviceStopsAndRestartsTheVideo) {
    nvr.version = 12813;
    CEMapCameraInfoUI* wnd = nullptr;
    ASSERT_TRUE(OpenPlaying(84, &wnd));
    HWND hwnd = wnd->GetHWND();
    ASSERT_TRUE(wnd->Player()->IsPlaying());
    ASSERT_EQ(nvr.starts.size(), 1u);
    // The value holds the instance above bit 16 and the device above bit 8. Device 4 is not the
    // one playing, so nothing may be stopped.
    mgr.NotifyObservers(nullptr, HINT_EMAP_CAMERA_DEVREPLEASE, 1u << 16 | 4u << 8, 0);
    EXPECT_TRUE(nvr.stops.empty()) << "another device was replaced";
    mgr.NotifyObservers(nullptr, HINT_EMAP_CAMERA_DEVREPLEASE, 1u << 16 | 3u << 8, 0);
    // The stop goes out during the notification itself, before any message is pumped.
    ASSERT_EQ(nvr.stops.size(), 1u) << "the replaced device's video is not stopped";
    EXPECT_EQ(nvr.stops[0].tDst.ChnIdx, 84);
    // The new request waits for this reply, which names view 84. Starting earlier would ask for a
    // view the NVR has not yet given up.
    SendMessageA(hwnd, WM_NCLIB_END_VIEW_RES, 1u << 16, LPARAM(84));
    ua::PumpMessages();
    // The new stream has been asked for, but its notice has not come, so the player is idle in
    // between.
    EXPECT_FALSE(wnd->Player()->IsPlaying()) << "the old stream's decoder still plays";
    ASSERT_EQ(nvr.starts.size(), 2u) << "the video does not start again";
    EXPECT_EQ(nvr.starts[1].tSrc.tDevNo.byDevId, 3);
    wnd->Close();
    ua::PumpMessages();
}

TEST_F(EMapCameraWindowTest, TheToolbarMutesAndTakesTheVolumeWhenTheSliderIsReleased) {
    nvr.version = 12813;
    CEMapCameraInfoUI* wnd = nullptr;
    HWND tb = OpenPlaying(84, &wnd);
    ASSERT_TRUE(tb);
    CEMapViewToolbarUI* bar = wnd->Player()->Toolbar();
    // withCalls is left off here, so the environment has no call part.
    EXPECT_FALSE(ua::IsEnabled(tb, "emapex_tool_call")) << "without a call world there is no call";
    // The button toggles: the first click mutes and hides the slider, and the second brings the
    // sound and the slider back.
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_volumn"));
    ua::PumpMessages();
    EXPECT_TRUE(bar->ShowsMute());
    EXPECT_FALSE(ua::IsVisible(tb, "emapex_tool_volumn_slider2")) << "muted: no volume slider";
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_volumn"));
    ua::PumpMessages();
    EXPECT_FALSE(bar->ShowsMute());
    EXPECT_TRUE(ua::IsVisible(tb, "emapex_tool_volumn_slider2"));
    // SlideTo returns the value the slider really reached. The volume is compared with that and
    // not with 100, as the two need not be equal.
    const int got = ua::SlideTo(tb, "emapex_tool_volumn_slider2", 100);
    ua::PumpMessages();
    EXPECT_EQ(bar->PlayVolume(), got);
    EXPECT_EQ(mgr.m_nActivePlayWnd, 84) << "a use of the tool bar makes its window the active one";
    // Besides its own look, the button switches the play window to camera control, on which the
    // edge presses in the next test rely.
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_click_stretch"));
    ua::PumpMessages();
    EXPECT_TRUE(bar->ShowsClickZoom());
    EXPECT_TRUE(wnd->Player()->PlayWnd()->PtzMode());
    wnd->Close();
    ua::PumpMessages();
}

TEST_F(EMapCameraWindowTest, AnEdgePressSendsExactlyOneStopWhereverTheButtonIsLetGo) {
    nvr.version = 12813;
    CEMapCameraInfoUI* wnd = nullptr;
    HWND tb = OpenPlaying(84, &wnd);
    ASSERT_TRUE(tb);
    // Turns camera control on; without it a press on the edge would not steer.
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_click_stretch"));
    ua::PumpMessages();
    CEMapMediaCtrlUI* play = wnd->Player()->PlayWnd();
    HWND video = play->GetHWND();
    RECT screen{};
    ::GetWindowRect(video, &screen);
    // The zones are in the video window's own coordinates, while the injected mouse works in
    // screen coordinates, hence the conversion of the point.
    const RECT left = play->Zones().rcLeft;
    POINT edge{(left.left + left.right) / 2, (left.top + left.bottom) / 2};
    ::ClientToScreen(video, &edge);
    // The pointer is moved before the button goes down, so the window already knows which zone it
    // is in.
    auto press = [&](POINT at) {
        corvane::win32::InjectMouseMove(at.x, at.y);
        corvane::win32::InjectMouseButton(at.x, at.y, 0, true);
        ua::PumpMessages();
    };
    // Pumps between the move and the release, so the window sees the drag reach its end before the
    // button comes up.
    auto release = [&](POINT at) {
        corvane::win32::InjectMouseMove(at.x, at.y);
        ua::PumpMessages();
        corvane::win32::InjectMouseButton(at.x, at.y, 0, false);
        ua::PumpMessages();
    };
    auto count = [&](uint8_t cmd) { return std::count(ptz.begin(), ptz.end(), cmd); };
    POINT mid{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2};
    // The cursor shows what a press does there: turn the camera at the edges, draw a box in
    // the middle.
    corvane::win32::InjectMouseMove(edge.x, edge.y);
    ua::PumpMessages();
    // Also shows that the point really lies in a side zone, which the press below depends on.
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEWE));
    corvane::win32::InjectMouseMove(mid.x, mid.y);
    ua::PumpMessages();
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_CROSS));

    // Pressed on the left edge, let go far outside the window.
    press(edge);
    // The list has not been emptied since the window opened, so being equal to this one command
    // also shows that the moves above sent nothing.
    EXPECT_EQ(ptz, std::vector<uint8_t>{EMAP_PTZ_LEFT});
    // The release falls 200 pixels outside, and the stop arrives only if the video window keeps
    // the mouse during the press. Without it the camera would go on turning.
    release({screen.right + 200, screen.bottom + 200});
    EXPECT_EQ(count(EMAP_PTZ_STOP), 1);
    // Another window takes the mouse during the press (a box opens): the camera stops then,
    // and the later release stops nothing more.
    ptz.clear();
    press(edge);
    ::SetCapture(tb);
    ua::PumpMessages();
    EXPECT_EQ(count(EMAP_PTZ_STOP), 1) << "the lost mouse stops the camera";
    ::ReleaseCapture();
    // The press has already ended with the lost mouse, so this release finds nothing to stop and
    // must not send a second one.
    release(edge);
    EXPECT_EQ(count(EMAP_PTZ_LEFT), 1);
    EXPECT_EQ(count(EMAP_PTZ_STOP), 1);
    // A drag in the middle still zooms to its box when the button is let go.
    ptz.clear();
    press(mid);
    // Right and down, so the box zooms in. A press in the middle starts no movement, and therefore
    // no stop follows.
    release({mid.x + 40, mid.y + 30});
    EXPECT_EQ(count(EMAP_PTZ_ZOOM_RECT_IN), 1);
    EXPECT_EQ(count(EMAP_PTZ_STOP), 0);
    wnd->Close();
    ua::PumpMessages();
}

TEST_F(EMapCameraWindowTest, TheCallButtonCallsTheCameraAndEndsTheCallAgainAndWithTheWindow) {
    nvr.version = 12813;
    // Must come before the window is opened, since the environment is built then.
    withCalls = true;
    CEMapCameraInfoUI* wnd = nullptr;
    HWND tb = OpenPlaying(84, &wnd);
    ASSERT_TRUE(tb);
    CEMapMediaCtrlUI* play = wnd->Player()->PlayWnd();
    ASSERT_TRUE(ua::IsEnabled(tb, "emapex_tool_call"));
    CButtonUI* button = dynamic_cast<CButtonUI*>(ua::FindControl(tb, "emapex_tool_call"));
    ASSERT_NE(button, nullptr);
    // The tip tells the two states apart: 41151 while no call runs, 41150 during one.
    EXPECT_STREQ(button->GetToolTip().GetData(), LangStr(41151));

    // The request names the device, the window's number and the NVR; the NVR's yes starts the
    // talk-back and the button shows the call.
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_call"));
    ua::PumpMessages();
    ASSERT_EQ(calls.starts.size(), 1u);
    EXPECT_EQ(calls.starts[0].byDvsId, 3);
    // The channel field carries the window's number, not the camera's channel 1, so that the reply
    // finds its way back to this window.
    EXPECT_EQ(calls.starts[0].byChnId, 84);
    EXPECT_EQ(calls.starts[0].byInsId, 1);
    // The reply repeats the request, which is how the window recognises its own call. It is a
    // copy, because the list may grow and move its entries.
    TNcCallRec reply = calls.starts[0];
    play->OnStartCallRes(1u << 16, LPARAM(&reply));
    ua::PumpMessages();
    // The talk-back begins with the NVR's yes, not with the click.
    EXPECT_EQ(calls.encoders, 1);
    EXPECT_TRUE(play->Calling());
    EXPECT_STREQ(button->GetToolTip().GetData(), LangStr(41150));
    EXPECT_EQ(calls.owners, std::vector<uint8_t>{84});

    // A second click asks the NVR to stop; its answer stops the talk-back.
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_call"));
    ua::PumpMessages();
    ASSERT_EQ(calls.stops.size(), 1u);
    EXPECT_EQ(calls.stops[0].byChnId, 84);
    // The talk-back runs until the stop's answer arrives; then the NVR's shared call state is idle
    // again.
    play->OnStopCallRes(1u << 16, LPARAM(&reply), 0);
    EXPECT_EQ(calls.encoders, 0);
    EXPECT_FALSE(play->Calling());
    EXPECT_EQ(calls.state.byState, 0);

    // A call held by another window: the question, and Cancel sends nothing; OK asks for the
    // call and tells the holding window (event 439 with its number).
    int other = 0;
    calls.state.byState = 1;
    calls.state.pOwner = &other;
    calls.state.bMapOwner = true;  // another map window's
    calls.holder = 86;
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_call"));
    ua::PumpMessages();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], LangStr(41138));
    // Cancel has left the number of requests at the one from the first call.
    EXPECT_EQ(calls.starts.size(), 1u);
    // Clears the events recorded so far, so that what is taken below belongs to the click with OK.
    mgr.Take();
    answerOk = true;
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_call"));
    ua::PumpMessages();
    EXPECT_EQ(calls.starts.size(), 2u);
    const EMapEvents told = mgr.Take();
    // The hint carries 86, the number of the window holding the call, and not the number of the
    // one asking.
    EXPECT_NE(std::find(told.begin(), told.end(), std::make_pair(uint32_t(HINT_EMAP_CALLSTATE), 86u)), told.end());
    // Drops the request just made and sets the call back to idle. The next click then starts a
    // call without a question, and its request is again the second in the list.
    calls.starts.pop_back();
    calls.state = TNvrCallState{};

    // Closing the window in a call ends it at the NVR and stops the talk-back, also when the
    // NVR can no longer be asked (gone meanwhile).
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_call"));
    ua::PumpMessages();
    ASSERT_EQ(calls.starts.size(), 2u);
    reply = calls.starts[1];
    play->OnStartCallRes(1u << 16, LPARAM(&reply));
    ASSERT_EQ(calls.encoders, 1);
    // The stop cannot be sent from now on. The attempt is still recorded, and the local side has
    // to clean up without waiting for an answer.
    calls.stopResult = -1;
    wnd->Close();
    ua::PumpMessages();
    // One stop from the second click and one from closing the window.
    EXPECT_EQ(calls.stops.size(), 2u);
    EXPECT_EQ(calls.encoders, 0);
    EXPECT_EQ(calls.state.byState, 0) << "no call is left with a window that is gone";
}

TEST_F(EMapCameraWindowTest, ACallTheNvrAgreedToIsEndedThereWhenTheTalkBackCannotStart) {
    nvr.version = 12813;
    withCalls = true;
    // Makes StartEncoder fail, which happens only after the NVR has already agreed to the call.
    calls.microphone = false;
    CEMapCameraInfoUI* wnd = nullptr;
    HWND tb = OpenPlaying(84, &wnd);
    ASSERT_TRUE(tb);
    ASSERT_TRUE(ua::Click(tb, "emapex_tool_call"));
    ua::PumpMessages();
    ASSERT_EQ(calls.starts.size(), 1u);
    TNcCallRec reply = calls.starts[0];
    CEMapMediaCtrlUI* play = wnd->Player()->PlayWnd();
    play->OnStartCallRes(1u << 16, LPARAM(&reply));
    EXPECT_FALSE(play->Calling());
    // Nobody clicked to end the call: the window sends the stop itself, with its own number and
    // the device.
    ASSERT_EQ(calls.stops.size(), 1u) << "the NVR would hold the device's call for nobody";
    EXPECT_EQ(calls.stops[0].byChnId, 84);
    EXPECT_EQ(calls.stops[0].byDvsId, 3);
    // A reply for another window stops nothing of this one.
    reply.byChnId = 85;
    play->OnStartCallRes(1u << 16, LPARAM(&reply));
    EXPECT_EQ(calls.stops.size(), 1u);
    wnd->Close();
    ua::PumpMessages();
}

TEST_F(EMapCameraWindowTest, ACallIsRefusedWithoutTheNvrAndForAnOfflineDevice) {
    nvr.version = 12813;
    withCalls = true;
    CEMapCameraInfoUI* wnd = Open(85);
    // The play window exists as soon as the video is asked for, so no notice is needed here.
    CEMapMediaCtrlUI* play = wnd->Player()->PlayWnd();
    ASSERT_NE(play, nullptr);
    // The call is refused before a request goes out; 0 is the result for a call that was not
    // started.
    calls.online = false;
    EXPECT_EQ(play->StartCall(200), 0);
    EXPECT_TRUE(calls.starts.empty());
    calls.nvrKnown = false;
    // Emptied, so that just the message about the missing NVR is counted. The device is still
    // offline, so the unknown NVR is what gets reported when both are wrong.
    messages.clear();
    EXPECT_EQ(play->StartCall(200), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], LangStr(41137));
    EXPECT_TRUE(calls.starts.empty());
    wnd->Close();
    ua::PumpMessages();
}

class EMapBodyVideoTest : public uikittest::UikitTest {
protected:
    CTempDir dir{"emapbodyvideo"};
    CRecordingEMapManager mgr{dir.Path().string()};
    FakePaneEnv nvr;
    // Declared last and so destroyed first: the host points to the manager and to the fake NVR.
    std::unique_ptr<CEMapHostWnd> host;
};

TEST_F(EMapBodyVideoTest, ADoubleClickOnACameraOpensOneWindowForItAndLeavingTheMapClosesIt) {
    ASSERT_TRUE(UseEMapSkinsInEnglish());
    nvr.version = 12813;
    // Maps the local ID 1 to the instance 1, so the dropped camera's NVR can be found.
    nvr.localToIns = {{1, 1}};
    mgr.ReloadForUser(1);
    const uint8_t map = MakePlantWithGate(mgr, dir);
    ASSERT_NE(map, 0);
    // The host offers a source to drag from, here channel 0 of device 1 behind NVR 1. The key
    // further down names the same camera.
    host = std::make_unique<CEMapHostWnd>(&mgr, EMapDragCode(EMAP_DRAG_CAMERA, 1, 1, 0));
    host->video.nvr = &nvr;
    ASSERT_TRUE(host->Open());
    mgr.SelectMap(map);
    CEMapBodyUI* body = host->Page()->Body();
    // The picture loads, and the page's tree follows the new map (its 100 ms timer).
    for (int i = 0; i < 20 && !body->PictureLoaded(); ++i) {
        // Ends as soon as the picture is loaded, and after at most 20 steps of 10 ms; a picture
        // that does not load cannot hang the test.
        ua::PumpMessages();
        ua::AdvanceClock(10);
    }
    ua::AdvanceClock(200);
    ua::PumpMessages();
    const RECT pos = body->GetPos();
    // The camera is dropped on the middle of the body, and that is where the later double clicks
    // on the body land.
    const POINT target{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    ASSERT_TRUE(ua::DragBetween(host->GetHWND(),
                                {(ua::FindControl(host->GetHWND(), "dragsrc")->GetPos().left + 10), 10},
                                host->GetHWND(), target));
    ua::PumpMessages();
    const uint32_t key = EMapPointKey(map, 1, 1, 0);
    ASSERT_EQ(mgr.MapPointCount(map), 1);
    ASSERT_TRUE(ua::DoubleClick(host->GetHWND(), body)) << "the camera lies in the body's middle";
    ua::PumpMessages();
    ASSERT_EQ(body->VideoCount(), 1u);
    CEMapCameraInfoUI* wnd = body->VideoWindow(key);
    ASSERT_NE(wnd, nullptr);
    // The window's number is also its view at the NVR, and the manager keeps it as the active
    // window.
    EXPECT_EQ(wnd->PlayWndId(), CEMapBodyUI::kFirstVideoNumber);
    EXPECT_EQ(mgr.m_nActivePlayWnd, CEMapBodyUI::kFirstVideoNumber);
    ASSERT_EQ(nvr.starts.size(), 1u);
    EXPECT_EQ(body->FindVideoPlay(CEMapBodyUI::kFirstVideoNumber), wnd->Player()->PlayWnd());

    // Again while it plays: the same window is brought forward; a window that does not play
    // is replaced by a new one.
    TBrowseParam nty = StartNotice(1, 1, CEMapBodyUI::kFirstVideoNumber, EMAP_XMODE_VIDEO);
    SendMessageA(wnd->GetHWND(), WM_NCLIB_BEG_VIEW_NTY, 1u << 16, LPARAM(&nty));
    ua::PumpMessages();
    ASSERT_TRUE(wnd->Player()->IsPlaying());
    HWND first = wnd->GetHWND();
    // A second passes, so that these clicks are not counted together with those of the first
    // double click.
    ua::AdvanceClock(1000);
    ASSERT_TRUE(ua::DoubleClick(host->GetHWND(), body));
    ua::PumpMessages();
    EXPECT_EQ(body->VideoCount(), 1u);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_EQ(body->VideoWindow(key), wnd);
    // Still the one request: bringing the window forward does not ask for the stream again.
    EXPECT_EQ(nvr.starts.size(), 1u);

    // Another map: the window closes and the active window is none.
    HWND hwnd = wnd->GetHWND();
    mgr.SelectMap(mgr.MapIds().front());
    ua::PumpMessages();
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(body->VideoCount(), 0u);
    // -1 stands for no active window; 0 is not used for it.
    EXPECT_EQ(mgr.m_nActivePlayWnd, -1);
}

// Shows a map with the alarm list under it, ready for alarms to be raised. Two NVRs are known:
// local ID 1 at position 1 and local ID 3 at position 2.
class EMapAlarmListTest : public uikittest::UikitTest {
protected:
    CTempDir dir{"emapalarms"};
    CRecordingEMapManager mgr{dir.Path().string()};
    FakePaneEnv nvr;
    std::unique_ptr<CEMapHostWnd> host;
    std::vector<std::pair<uint8_t, TNvrAlarmInfo>> cancels;
    // The NVR at position 2 is of a large family, the one at 1 is not.
    std::unique_ptr<CNCLibData> smallNvr = cachetest::Cache(12818, 0x30), largeNvr = cachetest::Cache(12818, 150);

    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        nvr.localToIns = {{1, 1}, {3, 2}};
        mgr.ReloadForUser(1);
        ASSERT_NE(MakePlantWithGate(mgr, dir), 0);
        host = std::make_unique<CEMapHostWnd>(&mgr, 0);
        host->video.nvr = &nvr;
        // Cancelling is recorded, with a copy of the record, in place of being sent to an NVR.
        host->cancelAlarm = [this](uint8_t local, const TNvrAlarmInfo& r) { cancels.emplace_back(local, r); };
        // Asked by position, not by local ID, so NVR 3 gets the large one's data.
        host->listNvr = [this](uint8_t ins, TEMapListNvr* out) {
            out->lib = ins == 2 ? largeNvr.get() : smallNvr.get();
            return true;
        };
        ASSERT_TRUE(host->Open());
        // The last map is the gate's picture. The 20 steps of 10 ms let it load, since the body
        // with the alarm list belongs to a picture map.
        mgr.SelectMap(mgr.MapIds().back());
        for (int i = 0; i < 20; ++i) {
            ua::PumpMessages();
            ua::AdvanceClock(10);
        }
        ua::PumpMessages();
    }
    CEMapAlarmUI* List() { return host->Page()->Body()->AlarmList(); }
    // The alarm's ID is made from the NVR and the device, not from the type. Raising another type
    // for the same device is thus the same ID again.
    void Raise(uint8_t local, uint8_t dev, uint32_t type) {
        TEMapAlarmInfo a;
        a.dwAlarmType = type;
        a.byDevId = dev;
        // Four different bytes, so the cancel test can see where they end up and in which order.
        a.dwValue4 = 0x01020304;
        mgr.AddAlarmData(EMapAlarmId(local, dev), a);
        ua::PumpMessages();
    }
};

TEST_F(EMapAlarmListTest, AlarmsAreListedWithTypeAndSourceAndCancelledAtTheirNvr) {
    CEMapAlarmUI* list = List();
    ASSERT_NE(list, nullptr);
    HWND wnd = host->GetHWND();
    EXPECT_FALSE(ua::IsVisible(wnd, "emapex_alarmpanel")) << "no alarm, no panel";
    CPaintManagerUI* pm = ua::ManagerOf(wnd);
    CControlUI* body = host->Page()->Body();
    // Started by hand, so that KillTimer can tell afterwards whether the alarm stopped them: it
    // returns false for a timer that is not running. The interval of a second keeps them from
    // firing meanwhile.
    for (UINT id : {101u, 102u, 103u}) ASSERT_TRUE(pm->SetTimer(body, id, 1000));
    Raise(1, 2, 14);
    EXPECT_TRUE(ua::IsVisible(wnd, "emapex_alarmpanel")) << "the first alarm shows the panel";
    // It stops the body's three short alarm timers and starts the five-second one.
    for (UINT id : {101u, 102u, 103u}) EXPECT_FALSE(pm->KillTimer(body, id)) << id;
    // True means the timer was running; the call also ends it.
    EXPECT_TRUE(pm->KillTimer(body, 104));
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->RowAlarm(0), EMapAlarmId(1, 2));
    EXPECT_STREQ(EMapAlarmTypeText(14), LangStr(41169));
    // A type without a text of its own gives an empty string, not a null pointer.
    EXPECT_STREQ(EMapAlarmTypeText(15), "");
    EXPECT_FALSE(ua::IsEnabled(wnd, "emapex_cancel_alarm")) << "nothing selected";

    // Cancel without a selection says so; with one, the NVR gets the alarm's record as cleared.
    auto* rows = dynamic_cast<CListUI*>(ua::FindControl(wnd, "emapex_list_alarmcamera"));
    ASSERT_NE(rows, nullptr);
    // Clicks the row itself, since the cancel button works on the selected row.
    ASSERT_TRUE(ua::Click(wnd, rows->GetItemAt(0)));
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsEnabled(wnd, "emapex_cancel_alarm"));
    ASSERT_TRUE(ua::Click(wnd, "emapex_cancel_alarm"));
    ua::PumpMessages();
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].first, 1);
    // Read as raw bytes, because the positions in the record are what the NVR relies on. Value 4
    // starts at the odd offset 789 with its lowest byte, so 0x01020304 has 04 there and 01 at 792.
    const uint8_t* rec = reinterpret_cast<const uint8_t*>(&cancels[0].second);
    EXPECT_EQ(rec[0], 1) << "state: cleared";
    EXPECT_EQ(rec[2], 14) << "the alarm type at 2";
    EXPECT_EQ(rec[10], 2) << "the device at 10";
    EXPECT_EQ(rec[789], 0x04) << "value 4 at 789";
    EXPECT_EQ(rec[792], 0x01);

    // The NVR's answer removes the row; the list is empty and both buttons off.
    mgr.DelAlarmData(EMapAlarmId(1, 2));
    ua::PumpMessages();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_FALSE(ua::IsEnabled(wnd, "emapex_show_alarm"));
    // The button is off, so the click goes nowhere and the number of cancelled alarms stays at
    // one.
    ASSERT_TRUE(ua::Click(wnd, "emapex_cancel_alarm"));
    EXPECT_EQ(cancels.size(), 1u);
}

TEST_F(EMapAlarmListTest, ANewAlarmBringsItsMapAtMostOnceInHalfASecond) {
    const uint8_t gate = mgr.MapIds().back();
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(a.szName, "Dock");
    CopyEMapText(a.szPicPath, dir.File("plan.bmp").c_str());
    TEMapInfo g;
    ASSERT_TRUE(mgr.GetEMapInfo(gate, &g));
    // The dock is made beside the gate, under the same parent, so there are two picture maps to
    // switch between.
    ASSERT_EQ(mgr.CreateMap(a, g.ParentEMapID), 1);
    const uint8_t dock = mgr.MapIds().back();
    // Cameras 2, 5 and 6 of NVR 1 lie on the dock, camera 3 at the gate.
    for (auto [map, dev] : {std::pair{dock, 2}, {dock, 5}, {dock, 6}, {gate, 3}}) {
        TEMapCameraInfoEx p;
        p.byEMapId = map;
        p.byNvrId = 1;
        p.byDevId = uint8_t(dev);
        ASSERT_EQ(mgr.AddMonitorPoint(p), 1);
    }
    mgr.m_bAutoFindAlarmCamera = 1;
    // Making the dock has made it the current map; the test has to start from the gate for a
    // switch to show.
    mgr.SelectMap(gate);
    ua::PumpMessages();
    ASSERT_TRUE(List()->LocateReady());
    // Checked first, as the alarm can only bring a map if the manager finds its camera on one.
    ASSERT_EQ(mgr.GetAlarmMapId(EMapAlarmId(1, 2)), dock);
    // Alarms bring their maps while the operator browses, not while editing.
    mgr.m_byEditMode = 0;
    ASSERT_TRUE(host->Page()->Body()->IsVisible());

    Raise(1, 2, 14);
    EXPECT_EQ(mgr.m_byCurMapId, dock) << "the alarm's map is shown";
    // Bringing a map starts the pause during which no other alarm may do so.
    EXPECT_FALSE(List()->LocateReady());
    // Within the gap a further alarm leaves the map the operator went back to.
    mgr.SelectMap(gate);
    ua::PumpMessages();
    // Device 5 lies on the dock as well, so only the pause can keep the gate on the screen.
    Raise(1, 5, 14);
    EXPECT_EQ(mgr.m_byCurMapId, gate);
    // After it, the next alarm brings its map again.
    for (int i = 0; i < 6; ++i) {
        // Six steps of 100 ms pass the half second.
        ua::AdvanceClock(100);
        ua::PumpMessages();
    }
    EXPECT_TRUE(List()->LocateReady());
    // Each step raises an alarm from another device, so none is taken for one already listed.
    Raise(1, 6, 14);
    EXPECT_EQ(mgr.m_byCurMapId, dock);
}

// The page shows an area's view or the root view in place of the body: an alarm still
// brings its camera's map.
TEST_F(EMapAlarmListTest, AnAlarmBringsItsMapWhileAnAreaOrTheRootIsShown) {
    const uint8_t gate = mgr.MapIds().back();
    TEMapInfo g;
    ASSERT_TRUE(mgr.GetEMapInfo(gate, &g));
    TEMapCameraInfoEx p;
    p.byEMapId = gate, p.byNvrId = 1, p.byDevId = 3, p.bShow = 1;
    ASSERT_EQ(mgr.AddMonitorPoint(p), 1);
    mgr.m_bAutoFindAlarmCamera = 1;
    mgr.m_byEditMode = 0;
    // The same camera raises both alarms, so the type goes up from 14 to 15 to make the second a
    // new one.
    uint32_t type = 14;
    // First the area that holds the gate, then 0, the root.
    for (uint8_t shown : {g.ParentEMapID, uint8_t(0)}) {
        mgr.SelectMap(shown);
        // 600 ms let the page follow the selection and also end the pause left by the alarm of the
        // round before.
        for (int i = 0; i < 6; ++i) {
            ua::AdvanceClock(100);
            ua::PumpMessages();
        }
        // Makes sure the body really is hidden; otherwise the round would not test what it is
        // meant to.
        ASSERT_FALSE(host->Page()->Body()->IsVisible()) << int(shown);
        ASSERT_TRUE(List()->LocateReady());
        Raise(1, 3, type++);
        EXPECT_EQ(mgr.m_byCurMapId, gate) << "shown: " << int(shown);
    }
}

TEST_F(EMapAlarmListTest, ShowAlarmCentresTheZoomedViewOnTheCameraOfTheMapShown) {
    const uint8_t gate = mgr.MapIds().back();
    TEMapCameraInfoEx p;
    p.byEMapId = gate, p.byNvrId = 1, p.byDevId = 3, p.bShow = 1, p.fXPos = 0.7f, p.fYPos = 0.65f;
    ASSERT_EQ(mgr.AddMonitorPoint(p), 1);
    // Switched off, so that the alarm itself moves nothing and the change of view comes from the
    // button.
    mgr.m_bAutoFindAlarmCamera = 0;
    mgr.SetView(0.5f, 0.5f, 5.0f);
    // The starting point is checked, as the move to 0.7 proves something only from a different
    // place.
    ASSERT_FLOAT_EQ(mgr.m_fCenterX, 0.5f);
    Raise(1, 3, 14);
    HWND wnd = host->GetHWND();
    auto* rows = dynamic_cast<CListUI*>(ua::FindControl(wnd, "emapex_list_alarmcamera"));
    ASSERT_NE(rows, nullptr);
    // The button shows the selected row's camera, so the row is clicked first.
    ASSERT_TRUE(ua::Click(wnd, rows->GetItemAt(0)));
    ASSERT_TRUE(ua::Click(wnd, "emapex_show_alarm"));
    ua::PumpMessages();
    EXPECT_NEAR(mgr.m_fCenterX, 0.7f, 1e-4f) << "the view is centred on the camera";
    EXPECT_NEAR(mgr.m_fCenterY, 0.65f, 1e-4f);
    EXPECT_FLOAT_EQ(mgr.m_fZoom, 5.0f) << "the zoom stays";
    EXPECT_EQ(host->Page()->Body()->VideoCount(), 0u) << "showing opens no video";
}

TEST_F(EMapAlarmListTest, AnAlarmOnAnotherMapOpensItsCameraOnceThatMapShowsAndAStaleCameraClosesAgain) {
    const uint8_t gate = mgr.MapIds().back();
    TEMapInfo g;
    ASSERT_TRUE(mgr.GetEMapInfo(gate, &g));
    TEMapAddInfo a;
    a.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(a.szName, "Dock");
    CopyEMapText(a.szPicPath, dir.File("plan.bmp").c_str());
    ASSERT_EQ(mgr.CreateMap(a, g.ParentEMapID), 1);
    const uint8_t dock = mgr.MapIds().back();
    for (uint8_t dev : {2, 4}) {
        TEMapCameraInfoEx p;
        // Device 2 lies at 0.2 * 2 = 0.4 and device 4 at 0.8, well apart on the same map.
        p.byEMapId = dock, p.byNvrId = 1, p.byDevId = dev, p.bShow = 1, p.fXPos = 0.2f * dev, p.fYPos = 0.5f;
        ASSERT_EQ(mgr.AddMonitorPoint(p), 1);
    }
    mgr.m_bAutoFindAlarmCamera = 1;
    mgr.m_byEditMode = 0;
    CEMapBodyUI* body = host->Page()->Body();
    Raise(1, 2, 14);
    // The map changes at once, but its picture is still loading, and the camera waits until that
    // is done.
    ASSERT_EQ(mgr.m_byCurMapId, dock);
    EXPECT_EQ(body->VideoCount(), 0u) << "nothing opens before the map has loaded";
    for (int i = 0; i < 20 && !body->PictureLoaded(); ++i) {
        ua::AdvanceClock(10);
        ua::PumpMessages();
    }
    const uint32_t key = EMapPointKey(dock, 1, 2, 0);
    ASSERT_NE(body->VideoWindow(key), nullptr) << "the alarm's camera opens once its map shows";
    // 0 means that no camera is waiting: the request was used up by opening the window and cannot
    // open it again later.
    EXPECT_EQ(body->PendingCamera(), 0u);
    // Kept for the check after the close, when the body no longer has the window to ask.
    HWND alarmed = body->VideoWindow(key)->GetHWND();

    // The NVR stops listing that camera: its window closes, the other camera's stays.
    body->FocusCamera(EMapPointKey(dock, 1, 4, 0));
    ASSERT_EQ(body->VideoCount(), 2u);
    // The host now reports device 2 as no longer listed. The hint names no particular NVR, so the
    // body has to look at its open cameras itself.
    host->unseenDevices = {2};
    mgr.NotifyObservers(nullptr, HINT_EMAP_CAMERA_DEVSTATE, 0, 0);
    ua::PumpMessages();
    EXPECT_EQ(body->VideoWindow(key), nullptr);
    EXPECT_FALSE(IsWindow(alarmed));
    EXPECT_NE(body->VideoWindow(EMapPointKey(dock, 1, 4, 0)), nullptr);
}

TEST_F(EMapAlarmListTest, TheAlarmListButtonHidesAndShowsTheListAndShowsWhichItIs) {
    HWND wnd = host->GetHWND();
    // Returns a question mark when the button is missing, so the comparison fails with a readable
    // text instead of a crash.
    auto image = [&] {
        auto* b = dynamic_cast<CButtonUI*>(ua::FindControl(wnd, "emapex_alarm_hide"));
        return b ? std::string(b->GetNormalImage()) : std::string("?");
    };
    // The picture shows the present state and not what a click would do: the hide image goes with
    // a hidden list, the show image with a visible one.
    EXPECT_EQ(image(), "emapex_little_body_btn_hide.png") << "no list yet";
    Raise(1, 2, 14);
    ASSERT_TRUE(ua::IsVisible(wnd, "emapex_alarmpanel"));
    EXPECT_EQ(image(), "emapex_little_body_btn_show.png");
    ASSERT_TRUE(ua::Click(wnd, "emapex_alarm_hide"));
    // Checked without pumping, so the list must change during the click itself.
    EXPECT_FALSE(ua::IsVisible(wnd, "emapex_alarmpanel"));
    EXPECT_EQ(image(), "emapex_little_body_btn_hide.png");
    ASSERT_TRUE(ua::Click(wnd, "emapex_alarm_hide"));
    EXPECT_TRUE(ua::IsVisible(wnd, "emapex_alarmpanel"));
    EXPECT_EQ(image(), "emapex_little_body_btn_show.png");
}

// The filter needs both the alarm type 11 and one of the large NVR types. Type 11 is left out at
// 95 but listed at 94, 115 and -1, and types 10 and 12 stay listed even for 150 and 103.
TEST(EMapAlarmFilter, VideoLossIsLeftOutForTheLargeNvrFamiliesOnly) {
    struct Case {
        uint32_t type;
        int32_t nvrType;
        bool listed;
    } cases[] = {
        {11, 95, false}, {11, 111, false}, {11, 205, false}, {11, 103, false}, {11, 174, false}, {11, 94, true},
        {11, 115, true}, {11, 48, true},   {11, -1, true},   {10, 150, true},  {12, 103, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EMapAlarmListed(c.type, c.nvrType), c.listed) << "type " << c.type << ", NVR type " << c.nvrType;
}

TEST_F(EMapAlarmListTest, AVideoLossOfALargeNvrIsNotListedButItsOtherAlarmsAre) {
    // Local NVR 3 sits at position 2, the large one.
    Raise(3, 4, 11);
    EXPECT_EQ(List()->RowCount(), 0);
    Raise(3, 5, 10);
    // The same type 11 from the small NVR, whose type 0x30 is 48, gets its row.
    Raise(1, 2, 11);
    ASSERT_EQ(List()->RowCount(), 2);
    EXPECT_EQ(List()->RowAlarm(0), EMapAlarmId(3, 5));
    EXPECT_EQ(List()->RowAlarm(1), EMapAlarmId(1, 2));
}

TEST_F(EMapAlarmListTest, AnNvrsClearingRemovesOnlyItsRowsAndStaleAlarmsAreDropped) {
    CEMapAlarmUI* list = List();
    ASSERT_NE(list, nullptr);
    Raise(1, 2, 0);
    Raise(3, 4, 1);
    Raise(3, 5, 2);
    ASSERT_EQ(list->RowCount(), 3);
    // The value is the local ID 3. Both of that NVR's devices lose their rows, and the row of NVR
    // 1 stays.
    mgr.NotifyObservers(nullptr, HINT_EMAP_ALARM_NVRCLEAR, 3, 0);
    ua::PumpMessages();
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(list->RowAlarm(0), EMapAlarmId(1, 2));
    // An alarm whose camera its NVR no longer has is deleted instead of listed.
    nvr.chnFound = false;
    // The camera is looked up when the alarm comes in. The row already there is left alone, though
    // its camera would not be found now either.
    Raise(1, 6, 0);
    EXPECT_EQ(list->RowCount(), 1);
    TEMapAlarmInfo gone;
    // 0 means the manager has no such alarm: the stale one was deleted there as well, not just
    // kept out of the list.
    EXPECT_EQ(mgr.GetAlarmData(EMapAlarmId(1, 6), &gone), 0);
}

}  // namespace
