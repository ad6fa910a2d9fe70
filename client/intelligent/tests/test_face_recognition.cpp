// The face-recognition page in a window of its own: captures announced by an NVR fill the
// ring, a verified blacklist match raises the alarm, and the monitor buttons send the start
// and stop requests of the ticked cameras.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "client/intelligent/face_recognition.h"
#include "client/intelligent/fr_monitor_image_pane.h"
#include "client/intelligent/tests/face_page_host.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/list.h"

namespace {

namespace ua = uikittest::ua;
using facetest::PageWnd;

struct TRequest {
    int ins, flag;
    TITQueryBytes query;
};

class FacePageTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        TFacePageEnv env;
        env.nvrExists = [](int ins) { return ins == 3; };
        env.hasMonitorRight = [](int) { return true; };
        env.monitorRequest = [this](int ins, const TITQueryBytes& q, int flag) {
            requests.push_back({ins, flag, q});
            return 0;
        };
        env.nvrAddress = [](int) { return std::string("127.0.0.1"); };
        env.faceNvr = [this](int) { return faceNvr; };
        env.faceCameras = [](int) { return std::vector<uint16_t>{4, 6, 9}; };
        env.deviceOnline = [](int, int dev) { return dev != 6; };
        env.putRealTime = [this](const std::string& p) { return enrolled.push_back(p), true; };
        env.compareBlacklist = [this](const std::string& p, float threshold, TFaceMatch& m) {
            compared.push_back(p);
            EXPECT_FLOAT_EQ(threshold, 0.81f);
            m = match;
            return true;
        };
        env.alarmSound = [this](bool on) { sounds.push_back(on); };
        env.message = [this](const std::string& text) { messages.push_back(text); };
        env.play.nvrExists = env.nvrExists;
        env.play.startStream = [this](int ins, int dev) { return streams.push_back({ins, dev}), 0; };
        env.play.stopStream = [this](int ins, int dev) { return stopped.push_back({ins, dev}), 0; };
        wnd = std::make_unique<PageWnd>(env);
        ASSERT_TRUE(wnd->Create(nullptr, "FacePage", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1500, 900));
        ua::PumpMessages();
        ASSERT_NE(wnd->page, nullptr);
        wnd->page->InitPage();
    }
    void TearDown() override {
        wnd.reset();
        UikitTest::TearDown();
    }
    CFRMonitorImagePane* Pane(const std::string& name) {
        return dynamic_cast<CFRMonitorImagePane*>(wnd->page->FindSubControl(name.c_str()));
    }
    std::string Text(const char* name) { return wnd->page->FindSubControl(name)->GetText().GetData(); }
    void Announce(const std::vector<std::string>& names, WPARAM wParam = 3u << 16) {
        std::vector<uint8_t> body(CFaceRecognition::kResultBody, 0);
        std::strcpy(reinterpret_cast<char*>(body.data()), "/share/faces/");
        for (size_t i = 0; i < names.size(); ++i)
            std::strcpy(reinterpret_cast<char*>(body.data() + 512 + i * 1024), names[i].c_str());
        wnd->page->OnMonitorResult(wParam, body.data());
    }
    std::unique_ptr<PageWnd> wnd;
    std::vector<TRequest> requests;
    std::vector<std::string> enrolled, compared;
    std::vector<bool> sounds;
    std::vector<std::string> messages;
    TFaceMatch match;
    std::vector<std::pair<int, int>> streams, stopped;
    bool faceNvr = true;
};

// The monitoring tab starts the current NVR's online face cameras once, the first one
// playing; nothing without a current NVR, on an NVR that is no face NVR, or while monitoring.
TEST_F(FacePageTest, TheMonitoringTabStartsTheFaceCamerasOfTheCurrentNvrOnce) {
    const HWND h = wnd->GetHWND();
    auto click = [h](const char* name) {
        ASSERT_TRUE(ua::Click(h, name));
        ua::PumpMessages();
    };
    click("optionFRFeatureLibConfig");
    click("optionFRMotior");
    EXPECT_TRUE(requests.empty());  // no current NVR
    EXPECT_FALSE(wnd->page->OnPageShown());
    wnd->page->m_nCurNvr = 3;
    EXPECT_TRUE(wnd->page->OnPageShown());  // the main window's timer runs the start
    faceNvr = false;
    click("optionFRFeatureLibConfig");
    click("optionFRMotior");
    EXPECT_TRUE(requests.empty());
    faceNvr = true;
    click("optionFRFeatureLibConfig");
    click("optionFRMotior");
    ASSERT_EQ(requests.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i].ins, 3);
        EXPECT_EQ(requests[i].flag, 1);
        EXPECT_EQ(requests[i].query[18], i == 0 ? 4 : 9);
    }
    EXPECT_EQ(streams, (std::vector<std::pair<int, int>>{{3, 4}}));
    EXPECT_TRUE(wnd->page->m_bMonitoring);
    click("optionFRFeatureLibConfig");
    EXPECT_FALSE(wnd->page->OnPageShown());  // the library tab shows
    click("optionFRMotior");
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_FALSE(wnd->page->OnPageShown());  // monitoring already
    // Leaving the page stops the monitored stream; back on the page it plays again.
    const size_t stops = stopped.size();
    wnd->page->OnPageLeft();
    ASSERT_EQ(stopped.size(), stops + 1);
    EXPECT_EQ(stopped.back(), (std::pair<int, int>{3, 4}));
    wnd->page->OnPageShown();
    EXPECT_EQ(streams, (std::vector<std::pair<int, int>>{{3, 4}, {3, 4}}));
}

TEST_F(FacePageTest, AnnouncedCapturesFillTheRingInOrderAndAFullRingStartsAgain) {
    Announce({"", "", "", "", ""});
    EXPECT_TRUE(enrolled.empty());
    Announce({"a_1.jpg#x", "", "b_2.jpg#y", "c_3.jpg"});
    ASSERT_EQ(enrolled.size(), 3u);
    EXPECT_EQ(enrolled[0], "\\\\127.0.0.1\\share\\faces\\a_1.jpg");
    EXPECT_EQ(compared, enrolled);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Pane("MonitorImagePane_" + std::to_string(i))->m_bShown) << i;
    EXPECT_FALSE(Pane("MonitorImagePane_3")->m_bShown);
    // A failed result and an unknown NVR are ignored.
    Announce({"d.jpg"}, (3u << 16) | 5);
    Announce({"d.jpg"}, 4u << 16);
    EXPECT_EQ(enrolled.size(), 3u);
    for (int i = 3; i < 24; i += 3) Announce({"x.jpg", "y.jpg", "z.jpg"});
    EXPECT_TRUE(Pane("MonitorImagePane_23")->m_bShown);
    Announce({"last.jpg"});
    EXPECT_TRUE(Pane("MonitorImagePane_0")->m_bShown);
    EXPECT_EQ(Pane("MonitorImagePane_0")->Path(), "\\\\127.0.0.1\\share\\faces\\last.jpg");
    EXPECT_FALSE(Pane("MonitorImagePane_1")->m_bShown);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(FacePageTest, AVerifiedMatchRaisesTheAlarmAndAnUnverifiedOneDoesNot) {
    match.similarity = 0.95f;
    match.verified = false;
    Announce({"cap_1700000000.jpg"});
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(Pane("CompareImagePane_0")->m_bShown);

    match.verified = true;
    match.person.path = "/lib/black/p1.jpg";
    match.person.name = "O'Brien";
    match.person.sex = 2;
    match.person.age = 41;
    match.person.gatheringTime = 1700000000;
    match.person.custom[1] = {"Badge", "77"};
    match.person.custom[3] = {"Team", "B"};
    Announce({"cap_1700000000.jpg"});
    ASSERT_EQ(sounds, std::vector<bool>{true});
    EXPECT_EQ(Pane("CompareImagePane_1")->Path(), "/lib/black/p1.jpg");
    EXPECT_EQ(wnd->page->FindSubControl("horCompareImagePane_0")->GetBorderColor(), 0xFFFF0000u);
    EXPECT_EQ(Text("labelAlarmImageName"), "O'Brien");
    EXPECT_EQ(Text("labelAlarmImageSex"), LangStr(60235));
    EXPECT_EQ(Text("labelAlarmImageAge"), "41");
    EXPECT_EQ(Pane("MonitorAlarmDetailImagePane")->m_record.name, "O'Brien");
    // Shown in the PC's own zone.
    time_t t = 1700000000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char when[64];
    std::snprintf(when, sizeof when, "%d/%d/%d %d:%d:%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    EXPECT_EQ(Text("labelAlarmGatheringTime"), when);
    // Custom fields 1 and 3 fill rows 0 and 1.
    EXPECT_EQ(Text("labelAlarmCustomTitle_0"), "Badge");
    EXPECT_EQ(Text("labelAlarmCustom_1"), "B");
    EXPECT_TRUE(wnd->page->FindSubControl("horAlarmCustom_1")->IsVisible());
    EXPECT_FALSE(wnd->page->FindSubControl("horAlarmCustom_2")->IsVisible());
    // The first pair of the alarm list holds the capture with its tip, and the match.
    auto* first = dynamic_cast<CContainerUI*>(wnd->page->FindSubControl("FRAlarmSection_0"));
    auto* second = dynamic_cast<CContainerUI*>(wnd->page->FindSubControl("FRAlarmSection_1"));
    char tip[32];
    std::snprintf(tip, sizeof tip, "%d/%d  95.00%%", tm.tm_mon + 1, tm.tm_mday);
    EXPECT_EQ(std::string(first->FindSubControl("AlarmImageTips")->GetText().GetData()), tip);
    EXPECT_TRUE(first->FindSubControl("btnAlarmImageRec")->IsVisible());
    EXPECT_FALSE(second->FindSubControl("btnAlarmImageRec")->IsVisible());
    EXPECT_EQ(dynamic_cast<CFRMonitorImagePane*>(second->FindSubControl("AlarmImagePane"))->Path(),
              "/lib/black/p1.jpg");
    // Six alarms fill the list; the seventh clears it and lands in the first pair again.
    for (int i = 0; i < 6; ++i) Announce({"n_" + std::to_string(i) + ".jpg"});
    auto* pair2 = dynamic_cast<CFRMonitorImagePane*>(
        dynamic_cast<CContainerUI*>(wnd->page->FindSubControl("FRAlarmSection_2"))->FindSubControl("AlarmImagePane"));
    EXPECT_FALSE(pair2->m_bShown);
    EXPECT_EQ(dynamic_cast<CFRMonitorImagePane*>(first->FindSubControl("AlarmImagePane"))->Path(),
              "\\\\127.0.0.1\\share\\faces\\n_5.jpg");
}

TEST_F(FacePageTest, TheMonitorButtonSendsTheTickedCamerasAndRefusesNoneOrTooMany) {
    const HWND h = wnd->GetHWND();
    auto click = [h](auto target) {
        ASSERT_TRUE(ua::Click(h, target));
        ua::PumpMessages();
    };
    // The camera column is hidden in the delivered skin; the test shows it.
    wnd->page->FindSubControl("listIpc")->GetParent()->SetVisible(true);
    wnd->page->SetCameras({{"cam1", (3u << 16) | 7}, {"cam2", (3u << 16) | 9}});
    ua::PumpMessages();
    click("btnFRMonitor");
    EXPECT_EQ(messages, std::vector<std::string>{LangStr(60215)});
    EXPECT_TRUE(requests.empty());
    auto* list = dynamic_cast<CListUI*>(wnd->page->FindSubControl("listIpc"));
    click(list->GetItemAt(0));
    click(list->GetItemAt(1));
    EXPECT_EQ(Text("labelIpcFRCount"), "2/2");
    click("btnFRMonitor");
    ASSERT_EQ(requests.size(), 2u);
    const uint8_t start[58] = {0xA1, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0,
                               0,    0,    1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0,    0,    0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(requests[1].flag, 1);
    EXPECT_EQ(0, std::memcmp(requests[1].query.data(), start, 58));
    EXPECT_TRUE(wnd->page->m_bMonitoring);
    EXPECT_FALSE(wnd->page->FindSubControl("btnFRMonitor")->IsVisible());
    // The monitor area plays the last camera started.
    EXPECT_EQ(streams, (std::vector<std::pair<int, int>>{{3, 7}, {3, 9}}));
    EXPECT_EQ(stopped, (std::vector<std::pair<int, int>>{{3, 7}}));
    click("btnFRStopMonitor");
    ASSERT_EQ(requests.size(), 4u);
    TITQueryBytes stop{};
    stop[18] = 7;
    EXPECT_EQ(requests[2].query, stop);
    EXPECT_EQ(requests[2].flag, 0);
    EXPECT_FALSE(wnd->page->m_bMonitoring);
    EXPECT_TRUE(wnd->page->FindSubControl("btnFRMonitor")->IsVisible());

    std::vector<std::pair<std::string, uint32_t>> many;
    for (uint32_t i = 0; i < 33; ++i) many.push_back({"c" + std::to_string(i), (3u << 16) | i});
    wnd->page->SetCameras(many);
    for (int i = 0; i < 33; ++i) static_cast<CListTextElementUI*>(list->GetItemAt(i))->SetChecked(true);
    ua::PumpMessages();
    click("btnFRMonitor");
    EXPECT_EQ(messages.back(), LangStr(60214));
    EXPECT_EQ(requests.size(), 4u);
}

TEST_F(FacePageTest, TheTabsSwitchBetweenMonitoringAndTheLibrariesWithTheBlacklistFirst) {
    const HWND h = wnd->GetHWND();
    ASSERT_TRUE(ua::Click(h, "optionFRFeatureLibConfig"));
    ua::PumpMessages();
    EXPECT_FALSE(wnd->page->FindSubControl("horFRMotior")->IsVisible());
    EXPECT_TRUE(wnd->page->FindSubControl("horFeatureLibConfig")->IsVisible());
    EXPECT_EQ(wnd->page->m_nCurLib, 1);
    ASSERT_TRUE(ua::Click(h, "radioBtnRealTimeLib"));
    ua::PumpMessages();
    EXPECT_EQ(wnd->page->m_nCurLib, 3);
    ASSERT_TRUE(ua::Click(h, "optionFRMotior"));
    ua::PumpMessages();
    EXPECT_TRUE(wnd->page->FindSubControl("horFRMotior")->IsVisible());
}

TEST_F(FacePageTest, ADisconnectResetsThePageOnlyForItsOwnNvrAndStopsOnlyItsOwnStream) {
    wnd->page->m_nCurNvr = 3;
    wnd->page->FindSubControl("listIpc")->GetParent()->SetVisible(true);
    wnd->page->SetCameras({{"cam1", (3u << 16) | 7}});
    auto* list = dynamic_cast<CListUI*>(wnd->page->FindSubControl("listIpc"));
    static_cast<CListTextElementUI*>(list->GetItemAt(0))->SetChecked(true);
    ASSERT_TRUE(wnd->page->StartCheckedMonitor());
    wnd->page->Reset(5);
    EXPECT_TRUE(wnd->page->m_bMonitoring);
    EXPECT_EQ(wnd->page->m_nCurNvr, 3);
    EXPECT_TRUE(stopped.empty());
    wnd->page->Reset(3);
    EXPECT_FALSE(wnd->page->m_bMonitoring);
    EXPECT_EQ(wnd->page->m_nCurNvr, 255);
    EXPECT_EQ(stopped, (std::vector<std::pair<int, int>>{{3, 7}}));
}

TEST(FRMonitorImagePane, ThePictureTakesThePaneHeightAndAtMostItsWidthCentred) {
    struct {
        RECT pane;
        int w, h;
        RECT want;
    } cases[] = {
        {{0, 0, 130, 160}, 100, 80, {0, 0, 130, 160}},
        {{0, 0, 160, 160}, 640, 480, {0, 0, 160, 160}},
        {{10, 0, 210, 100}, 50, 100, {85, 0, 135, 100}},
    };
    for (const auto& c : cases) {
        RECT r = CFRMonitorImagePane::TargetRect(c.pane, c.w, c.h);
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
    }
}

}  // namespace
