// The e-map page of the logged-in main window: moved into a window of its own, the live page
// comes forward and the e-map's tab goes; with that window closed the tab is back and the
// e-map page shows. Return in the page's search box finds the cameras of its device list.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/core/nc_data.h"
#include "client/emap/emap_body.h"
#include "client/emap/emap_camera_info.h"
#include "client/emap/emap_media_ctrl.h"
#include "client/emap/emap_video_player.h"
#include "client/emap/emap_view_toolbar.h"
#include "client/emap/emap_page.h"
#include "client/emap/emap_records.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/emap/tests/emap_plant_gate.h"
#include "client/emap/emap_pane_encoder.h"
#include "client/emap/emap_ui.h"
#include "client/app/tests/frame_sim_login.h"
#include "compat/uitk/edit.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "compat/uitk/menu.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_talkback.h"
#include "testing/support/bmp_picture.h"
#include "testing/support/test_support.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameEMapWindow = frametest::HeadlessFrameTest;

TEST_F(MainFrameEMapWindow, TheEMapInItsOwnWindowTakesItsTabAlongAndBringsItBack) {
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_TRUE(f_->PostInitWindow());
    static bool s_sawLogin;
    s_sawLogin = false;
    SetTimer(hwnd_, 0x7791, 260, [](HWND h, UINT, UINT_PTR, DWORD) {
        HWND login = ua::FindWindowByClassOrTitle(nullptr, "LocalUserLogInOut");
        if (!login) return;
        KillTimer(h, 0x7791);
        s_sawLogin = true;
        ua::FindControl(login, "Password")->SetText(NcDataGetDefaultUserPwd());
        uikittest::QueueClick(login, "LoginBtn");
    });
    ua::AdvanceClock(300);
    ua::PumpMessages();
    ASSERT_TRUE(s_sawLogin);

    // The user's one map, an area, shown on the page.
    CNCDataEMapManagerEx* maps = f_->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    TEMapAddInfo area;
    area.Type = EMAP_TYPE_AREA;
    CopyEMapText(area.szName, "Plant");
    ASSERT_EQ(maps->CreateMap(area, 0), 1);
    // Wide enough for the page's whole button row.
    MoveWindow(hwnd_, 0, 0, 1600, 900, TRUE);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    ASSERT_EQ(f_->CurrentPage(), 2);
    maps->SelectMap(maps->MapIds().back());
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(hwnd_, "emapex_btn_single"));
    ua::PumpMessages();
    HWND single = ua::FindWindowByClassOrTitle("NCEMapSingle", nullptr);
    ASSERT_TRUE(single);
    EXPECT_EQ(f_->CurrentPage(), 0);
    EXPECT_TRUE(ua::IsSelected(hwnd_, "livefunc"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "emapfunc_ctrl"));
    EXPECT_FALSE(ua::IsVisible(hwnd_, "emapfunc_seperator"));

    ASSERT_TRUE(ua::Click(single, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(single));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "emapfunc_ctrl"));
    EXPECT_TRUE(ua::IsVisible(hwnd_, "emapfunc_seperator"));
    EXPECT_EQ(f_->CurrentPage(), 2);
    EXPECT_TRUE(ua::IsVisible(hwnd_, "emap"));

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
}

TEST_F(MainFrameEMapWindow, ReturnInTheEMapPagesSearchBoxFindsTheNextCamera) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    config.devices.clear();
    for (uint8_t d = 1; d <= 3; ++d)
        config.devices.push_back({d, 2, d == 2 ? "lobby" : "gate-" + std::to_string(d), true, 0, 1});
    sim.Configure(config);
    ASSERT_NE(frametest::LogInToSimNvr(f_, sim.Start(0)), nullptr);
    MoveWindow(hwnd_, 0, 0, 1600, 900, TRUE);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    ASSERT_EQ(f_->CurrentPage(), 2);
    CEMapPaneEncoderUI* devices = f_->EMap()->EMapPage() ? f_->EMap()->EMapPage()->DeviceList() : nullptr;
    ASSERT_NE(devices, nullptr);
    CPlaybackListUI* list = devices->List();
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            ua::PumpMessages();
            return list->GetCount() > 1;
        },
        30000))
        << "the device list shows no NVR";

    // The operator types a word into the search box and presses Return, twice.
    ASSERT_TRUE(ua::Click(hwnd_, CEMapPaneEncoderUI::kSearchEdit));
    ua::TypeText("gate");
    ua::PumpMessages();
    // A camera under a folded NVR is found once the NVR unfolded, a moment later.
    auto pressReturn = [] {
        ua::PressKey(VK_RETURN);
        ua::PumpMessages();
        ua::AdvanceClock(1000);
        ua::PumpMessages();
    };
    pressReturn();
    const int first = list->GetCurSel();
    EXPECT_GE(first, 0) << "Return found nothing";
    // The found row took the focus: back into the box for the next one.
    ASSERT_TRUE(ua::Click(hwnd_, CEMapPaneEncoderUI::kSearchEdit));
    pressReturn();
    EXPECT_GT(list->GetCurSel(), first) << "the second Return stays on the first match";

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// While the e-map page is shown, the main window's focus camera is that of the map's active
// video window; with the live page back it is the live focus pane's again.
TEST_F(MainFrameEMapWindow, TheFocusCameraIsTheMapsActiveVideoWhileTheEMapPageIsShown) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    uint16_t ins = 0;
    uint8_t dev = 0, chn = 0;
    int playing = 0;
    EXPECT_FALSE(f_->GetFocusPanePlayInfo(&ins, &dev, &chn, &playing)) << "the live focus pane shows no camera";

    // A picture map in an area with the NVR's online camera 1, shown on the page; the
    // camera's video opens.
    corvane_test::CTempDir dir;
    CNCDataEMapManagerEx* maps = f_->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    // Its picture a grey ramp.
    const uint8_t map = MakePlantWithGate(*maps, dir.File("plan.bmp"),
                                          corvane_test::Bmp24(200, 150, [](int x, int) { return uint32_t(x & 0xFF); }));
    ASSERT_NE(map, 0);
    ASSERT_EQ(AddCameraPoint(*maps, map, nvr->NcNvrId, 1), 1);
    MoveWindow(hwnd_, 0, 0, 1600, 900, TRUE);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    ASSERT_EQ(f_->CurrentPage(), 2);
    maps->SelectMap(map);
    ua::PumpMessages();
    CEMapBodyUI* body = f_->EMap()->EMapPage() ? f_->EMap()->EMapPage()->Body() : nullptr;
    ASSERT_NE(body, nullptr);
    body->FocusCamera(EMapPointKey(map, nvr->NcNvrId, 1, 0));
    ua::PumpMessages();
    ASSERT_EQ(body->VideoCount(), 1u) << "the camera's video does not open";
    ASSERT_NE(maps->m_nActivePlayWnd, -1);

    ASSERT_TRUE(f_->GetFocusPanePlayInfo(&ins, &dev, &chn, &playing));
    EXPECT_EQ(ins, nvr->m_byInsId);
    EXPECT_EQ(dev, 1);
    EXPECT_EQ(chn, 0);

    // Back on the live page the map's video does not answer.
    ASSERT_TRUE(ua::Click(hwnd_, "livefunc"));
    ua::PumpMessages();
    ASSERT_EQ(f_->CurrentPage(), 0);
    EXPECT_FALSE(f_->GetFocusPanePlayInfo(&ins, &dev, &chn, &playing));

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(hwnd_));
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// The map's video windows of the page close when the e-map moves into its own window.
TEST_F(MainFrameEMapWindow, TheMapsVideoWindowsCloseWhenTheEMapMovesIntoItsOwnWindow) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    corvane_test::CTempDir dir;
    CNCDataEMapManagerEx* maps = f_->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    const uint8_t map = MakePlantWithGate(*maps, dir.File("plan.bmp"),
                                          corvane_test::Bmp24(200, 150, [](int x, int) { return uint32_t(x & 0xFF); }));
    ASSERT_NE(map, 0);
    ASSERT_EQ(AddCameraPoint(*maps, map, nvr->NcNvrId, 1), 1);
    ASSERT_EQ(AddCameraPoint(*maps, map, nvr->NcNvrId, 2), 1);
    MoveWindow(hwnd_, 0, 0, 1600, 900, TRUE);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    maps->SelectMap(map);
    ua::PumpMessages();
    CEMapBodyUI* body = f_->EMap()->EMapPage() ? f_->EMap()->EMapPage()->Body() : nullptr;
    ASSERT_NE(body, nullptr);
    body->FocusCamera(EMapPointKey(map, nvr->NcNvrId, 1, 0));
    body->FocusCamera(EMapPointKey(map, nvr->NcNvrId, 2, 0));
    ua::PumpMessages();
    ASSERT_EQ(body->VideoCount(), 2u) << "the cameras' videos do not open";
    std::vector<HWND> videos;
    for (uint8_t dev : {1, 2})
        if (CEMapCameraInfoUI* w = body->VideoWindow(EMapPointKey(map, nvr->NcNvrId, dev, 0)))
            videos.push_back(w->GetHWND());
    ASSERT_EQ(videos.size(), 2u);

    ASSERT_TRUE(ua::Click(hwnd_, "emapex_btn_single"));
    ua::PumpMessages();
    HWND single = ua::FindWindowByClassOrTitle("NCEMapSingle", nullptr);
    ASSERT_TRUE(single);
    EXPECT_EQ(body->VideoCount(), 0u);
    for (HWND v : videos) EXPECT_FALSE(IsWindow(v)) << "a video window of the page stays open";

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// An NVR that sends the all-alarm notice alone (no linkage notice): its camera's alarm comes
// onto the map and goes with the notice of its end, also when the end follows at once.
TEST_F(MainFrameEMapWindow, TheAllAlarmNoticeAlonePutsTheCamerasAlarmOnTheMap) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    corvane_test::CTempDir dir;
    CNCDataEMapManagerEx* maps = f_->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    const uint8_t map = MakePlantWithGate(*maps, dir.File("plan.bmp"),
                                          corvane_test::Bmp24(200, 150, [](int, int) { return 0x808080u; }));
    ASSERT_NE(map, 0);
    ASSERT_EQ(AddCameraPoint(*maps, map, nvr->NcNvrId, 1), 1);
    const uint32_t alarm = EMapAlarmId(nvr->NcNvrId, 1);
    const auto onMap = [&] {
        TEMapAlarmInfo a;
        return maps->GetAlarmData(alarm, &a) == 1;
    };
    // The window's clock moves on as the pumping goes (the damping's timer runs on it).
    const auto pumpUntil = [](const std::function<bool()>& done) {
        return corvane_test::WaitUntil(
            [&] {
                ua::AdvanceClock(20);
                ua::PumpMessages();
                return done();
            },
            10000);
    };
    const uint32_t now = uint32_t(time(nullptr));
    ASSERT_GT(nvrsim::NotifyAllAlarm(sim, 0, 1, 1, 1, now), 0);
    EXPECT_TRUE(pumpUntil(onMap)) << "the camera's alarm does not come onto the map";
    // Raised again and ended at once: the end, held back by the damping, still arrives.
    nvrsim::NotifyAllAlarm(sim, 0, 1, 1, 1, now);
    nvrsim::NotifyAllAlarm(sim, 1, 1, 1, 1, now);
    EXPECT_TRUE(pumpUntil([&] { return !onMap(); })) << "the alarm's end does not take it off the map";

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// An NVR that goes to sleep takes its cameras' alarms off the maps; another NVR's stay.
TEST_F(MainFrameEMapWindow, AnNvrGoingToSleepTakesItsCamerasAlarmsOffTheMaps) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    corvane_test::CTempDir dir;
    CNCDataEMapManagerEx* maps = f_->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    const uint8_t map = MakePlantWithGate(*maps, dir.File("plan.bmp"),
                                          corvane_test::Bmp24(200, 150, [](int, int) { return 0x808080u; }));
    ASSERT_NE(map, 0);
    ASSERT_EQ(AddCameraPoint(*maps, map, nvr->NcNvrId, 1), 1);
    const uint32_t alarm = EMapAlarmId(nvr->NcNvrId, 1);
    // An alarm of another NVR's camera, which the sleep must leave alone.
    const uint8_t otherNvr = uint8_t(nvr->NcNvrId + 1);
    ASSERT_EQ(AddCameraPoint(*maps, map, otherNvr, 1), 1);
    const uint32_t otherAlarm = EMapAlarmId(otherNvr, 1);
    TEMapAlarmInfo raised;
    raised.byDevId = 1;
    maps->AddAlarmData(otherAlarm, raised);
    const auto held = [&](uint32_t id) {
        TEMapAlarmInfo a;
        return maps->GetAlarmData(id, &a) == 1;
    };
    const auto pumpUntil = [](const std::function<bool()>& done) {
        return corvane_test::WaitUntil(
            [&] {
                ua::AdvanceClock(20);
                ua::PumpMessages();
                return done();
            },
            10000);
    };
    ASSERT_GT(nvrsim::NotifyAllAlarm(sim, 0, 1, 1, 1, uint32_t(time(nullptr))), 0);
    ASSERT_TRUE(pumpUntil([&] { return held(alarm); }));

    // The NVR is put to sleep; its notice of the sleep follows the answer.
    IManagerDisp* disp = nvr->GetManagerDisp();
    INVRDisp* nvrDisp = disp ? disp->GetNVRDisp() : nullptr;
    ASSERT_NE(nvrDisp, nullptr);
    ASSERT_EQ(nvrDisp->Sleep(), 0);
    EXPECT_TRUE(pumpUntil([&] { return !held(alarm); })) << "the sleeping NVR's alarm stays on the map";
    EXPECT_TRUE(held(otherAlarm)) << "another NVR's alarm went with it";

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// Escape on the map the page shows (clicked first, as the operator does) brings up its area.
TEST_F(MainFrameEMapWindow, EscapeOnTheMapShownGoesUpToItsArea) {
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_NE(frametest::LogInToSimNvr(f_, nvrsim::CNvrSim::Instance().Start(0)), nullptr);
    corvane_test::CTempDir dir;
    CNCDataEMapManagerEx* maps = f_->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    const uint8_t map = MakePlantWithGate(*maps, dir.File("plan.bmp"),
                                          corvane_test::Bmp24(200, 150, [](int, int) { return 0x808080u; }));
    ASSERT_NE(map, 0);
    TEMapInfo gate;
    ASSERT_TRUE(maps->GetEMapInfo(map, &gate));
    MoveWindow(hwnd_, 0, 0, 1600, 900, TRUE);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    maps->SelectMap(map);
    ua::PumpMessages();
    ua::AdvanceClock(1000);
    ua::PumpMessages();
    ASSERT_TRUE(ua::IsVisible(hwnd_, "emapbody"));
    ASSERT_TRUE(ua::Click(hwnd_, "emapbody"));
    ua::PumpMessages();
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_EQ(maps->m_byCurMapId, gate.ParentEMapID) << "Escape leaves the map shown";

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::CNvrSim::Instance().Reset();
}

// The page's search box shows its hint while empty, in the language of the moment.
TEST_F(MainFrameEMapWindow, TheSearchBoxShowsItsHintInTheCurrentLanguage) {
    ASSERT_TRUE(f_->InitLibs());
    ASSERT_NE(frametest::LogInToSimNvr(f_, nvrsim::CNvrSim::Instance().Start(0)), nullptr);
    MoveWindow(hwnd_, 0, 0, 1600, 900, TRUE);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    auto* edit = dynamic_cast<CEditUI*>(ua::FindControl(hwnd_, CEMapPaneEncoderUI::kSearchEdit));
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->GetTipValue().GetData(), CPaintManagerUI::GetLangString(40012));
    EXPECT_STREQ(edit->GetText().GetData(), "") << "the hint is no text to search for";
    // The operator picks Russian from the language menu.
    auto* param = new ContextMenuParam;
    param->hWnd = hwnd_;
    param->wParam = 3;
    std::snprintf(param->szItemName, sizeof param->szItemName, "%s", "Lang_RUS");
    SendMessageA(hwnd_, UIMSG_MENU_COMMAND, reinterpret_cast<WPARAM>(param), 0);
    ua::PumpMessages();
    ASSERT_EQ(CPaintManagerUI::GetLanguage(), 9);
    EXPECT_STREQ(edit->GetTipValue().GetData(), CPaintManagerUI::GetLangString(40012));
    param = new ContextMenuParam;
    param->hWnd = hwnd_;
    param->wParam = 3;
    std::snprintf(param->szItemName, sizeof param->szItemName, "%s", "Lang_EN");
    SendMessageA(hwnd_, UIMSG_MENU_COMMAND, reinterpret_cast<WPARAM>(param), 0);
    ua::PumpMessages();

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    nvrsim::CNvrSim::Instance().Reset();
}

// A camera whose live view the NVR user may not watch: the map's video window tells the
// operator so.
TEST_F(MainFrameEMapWindow, ACameraWithoutTheViewingRightSaysSo) {
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    nvrsim::TSimConfig config = sim.Config();
    ASSERT_FALSE(config.devices.empty());
    config.devices[0].byChnRights = 1;  // no live view (right 2)
    sim.Configure(config);
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    corvane_test::CTempDir dir;
    CNCDataEMapManagerEx* maps = f_->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    const uint8_t map = MakePlantWithGate(*maps, dir.File("plan.bmp"),
                                          corvane_test::Bmp24(200, 150, [](int, int) { return 0x808080u; }));
    ASSERT_NE(map, 0);
    const uint8_t dev = config.devices[0].byId;
    ASSERT_EQ(AddCameraPoint(*maps, map, nvr->NcNvrId, dev), 1);
    MoveWindow(hwnd_, 0, 0, 1600, 900, TRUE);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    maps->SelectMap(map);
    ua::PumpMessages();
    CEMapBodyUI* body = f_->EMap()->EMapPage() ? f_->EMap()->EMapPage()->Body() : nullptr;
    ASSERT_NE(body, nullptr);
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDOK_ONE", &said);
    body->FocusCamera(EMapPointKey(map, nvr->NcNvrId, dev, 0));
    ua::PumpMessages();
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(258)) << "the missing right is not told";

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
}

// A map camera's call talks through its video window's own sender, the one the tool bar's
// talk slider sets: the slider moved during the call changes the volume the NVR is sent.
TEST_F(MainFrameEMapWindow, TheTalkSliderSetsTheVolumeOfTheMapCamerasRunningCall) {
    // The microphone: SDL's disk driver reads a tone.
    corvane_test::CTempDir dir;
    {
        std::vector<int16_t> pcm(8000 * 2 * 20);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(double(i) * 0.05));
        std::ofstream(dir.File("in.raw"), std::ios::binary)
            .write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
        setenv("SDL_DISKAUDIOFILEIN", dir.File("in.raw").c_str(), 1);
    }
    ASSERT_TRUE(f_->InitLibs());
    nvrsim::CNvrSim& sim = nvrsim::CNvrSim::Instance();
    sim.Reset();
    CNcNvrData* nvr = frametest::LogInToSimNvr(f_, sim.Start(0));
    ASSERT_NE(nvr, nullptr);
    CNCDataEMapManagerEx* maps = f_->EMap()->EMapManager();
    ASSERT_NE(maps, nullptr);
    const uint8_t map = MakePlantWithGate(*maps, dir.File("plan.bmp"),
                                          corvane_test::Bmp24(200, 150, [](int, int) { return 0x808080u; }));
    ASSERT_NE(map, 0);
    ASSERT_EQ(AddCameraPoint(*maps, map, nvr->NcNvrId, 1), 1);
    MoveWindow(hwnd_, 0, 0, 1600, 900, TRUE);
    ASSERT_TRUE(ua::Click(hwnd_, "emapfunc"));
    ua::PumpMessages();
    maps->SelectMap(map);
    // The page settles: its tree's catch-up with the map shown (which closes map videos) is over.
    for (int i = 0; i < 30; ++i) {
        ua::AdvanceClock(100);
        ua::PumpMessages();
    }
    CEMapBodyUI* body = f_->EMap()->EMapPage() ? f_->EMap()->EMapPage()->Body() : nullptr;
    ASSERT_NE(body, nullptr);
    body->FocusCamera(EMapPointKey(map, nvr->NcNvrId, 1, 0));
    ua::PumpMessages();
    CEMapCameraInfoUI* window = body->VideoWindow(EMapPointKey(map, nvr->NcNvrId, 1, 0));
    ASSERT_NE(window, nullptr) << "the camera's video does not open";
    CEMapVideoPlayerUI* player = window->Player();
    ASSERT_NE(player, nullptr);
    CEMapMediaCtrlUI* play = player->PlayWnd();
    ASSERT_NE(play, nullptr);
    const auto pumpUntil = [](const std::function<bool()>& done) {
        return corvane_test::WaitUntil(
            [&] {
                ua::AdvanceClock(20);
                ua::PumpMessages();
                return done();
            },
            20000);
    };
    ASSERT_TRUE(pumpUntil([&] { return player->IsPlaying(); })) << "the camera's video does not play";

    // The pointer over the video brings its tool bar; its call button calls the camera.
    const auto hover = [&] {
        RECT rc{};
        ::GetWindowRect(play->GetHWND(), &rc);
        corvane::win32::InjectMouseMove((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        corvane::win32::InjectMouseMove((rc.left + rc.right) / 2 + 5, (rc.top + rc.bottom) / 2 + 5);
        return pumpUntil([&] { return player->Toolbar() && ::IsWindowVisible(player->Toolbar()->GetHWND()); });
    };
    ASSERT_TRUE(hover()) << "the tool bar does not show over the video";
    const HWND bar = player->Toolbar()->GetHWND();
    nvrsim::CSimTalkback::Instance().ResetStats();
    ASSERT_TRUE(ua::Click(bar, "emapex_tool_call"));
    EXPECT_TRUE(pumpUntil([&] { return play->Calling(); })) << "the NVR's agreement starts no call";
    EXPECT_TRUE(play->HasTalkSender()) << "the call does not talk through the window's sender";
    EXPECT_TRUE(pumpUntil([&] { return nvrsim::CSimTalkback::Instance().Stats().dwPackets > 0; }))
        << "no voice reaches the NVR (its talk-back socket "
        << (nvrsim::CSimTalkback::Instance().Receiving() ? "receives)" : "is not open)");

    // The talk slider, let go at a new value, sets the running encoder's volume.
    ASSERT_TRUE(hover());
    const int got = ua::SlideTo(bar, "emapex_tool_volumn_slider1", 40);
    ua::PumpMessages();
    ASSERT_NE(got, 255);
    uint8_t volume = 255;
    play->ReadTalkVolume(&volume);
    EXPECT_EQ(volume, got) << "the slider does not reach the sender of the call";

    // The call ends at the NVR; the sender goes with it.
    ASSERT_TRUE(hover());
    ASSERT_TRUE(ua::Click(bar, "emapex_tool_call"));
    EXPECT_TRUE(pumpUntil([&] { return !play->Calling(); })) << "the second click does not end the call";
    EXPECT_FALSE(play->HasTalkSender());

    PostMessageA(hwnd_, WM_CLOSE, 1, 0);
    ua::PumpMessages();
    EXPECT_TRUE(CMainFrame::UninitLibs());
    sim.Reset();
    unsetenv("SDL_DISKAUDIOFILEIN");
}

}  // namespace
