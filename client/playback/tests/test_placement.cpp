// Cameras put into panes: the refusals of synchronous mode, a drop on a playing pane, the
// layout step, an NVR that goes away; and the device list's nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/playback/playback_device_list.h"
#include "client/playback/tests/playback_fixture.h"
#include "client/playback/tests/tab_fixture.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/tree.h"
#include "nvrlink/core/tests/cache_bodies.h"

namespace {

struct TTipWnd : INcRecMediaWnd {
    std::vector<std::string> tips;
    void ShowTextTip(const std::string& t) override { tips.push_back(t); }
    void StartPlayBtnAnimation() override {}
    void StopPlayBtnAnimation() override {}
};

struct TNamedEnv : TEnv {
    std::string CameraName(uint8_t, uint8_t dev, uint8_t chn) override {
        return "cam" + std::to_string(dev) + "." + std::to_string(chn);
    }
};

class PlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadPlaybackSkinTexts(); }
    void SetUp() override {
        env.now = tab.MakeNvrTime(2026, 12, 27, 12, 0, 0, 0);
        pbtest::WatchTaskTips(tab, env.tips);
        for (int i = 0; i < CPlaybackTab::kPanes; ++i) tab.View(i).pMedia = &media[i];
    }
    void Put(int i, uint16_t nvr, uint8_t dev, uint8_t chn, uint8_t state = 1) {
        TNcRecPlayView& v = tab.View(i);
        v.wInsId = nvr, v.byChnType = dev, v.byChn = chn, v.byState = state;
        tab.SetPaneDate(i, 2026, 12, 27);
    }
    static std::string Lang(int n) {
        const char* s = CPaintManagerUI::GetLangString(n);
        return s ? s : "";
    }
    TNamedEnv env;
    CPlaybackTab tab{&env};
    TTipWnd media[CPlaybackTab::kPanes];
};

TEST_F(PlacementTest, SynchronousModeRefusals) {
    char sameDevice[256];
    std::snprintf(sameDevice, sizeof sameDevice, Lang(9309).c_str(), "cam2.1");
    struct Case {
        const char* what;
        uint16_t nvr;
        uint8_t dev, chn, group;
        std::string tip;  // empty: accepted
    } cases[] = {
        {"another NVR", 2, 3, 0, 0, Lang(9310)},
        {"another channel of a device shown", 1, 2, 1, 0, sameDevice},
        {"another device of the NVR", 1, 3, 0, 0, ""},
        {"the group plays", 1, 3, 0, 3, Lang(50055)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TNamedEnv e;
        e.now = env.now;
        CPlaybackTab t(&e);
        TTipWnd tip;
        t.View(5).pMedia = &tip;
        t.SetPlayMode(1);
        t.View(0).wInsId = 1, t.View(0).byChnType = 2, t.View(0).byChn = 0, t.View(0).byState = 1;
        t.Context().tSync.byState = c.group;
        t.DropCameraToPlaybackPane(5, uint32_t(c.nvr) << 16 | uint32_t(c.dev) << 8 | c.chn);
        if (c.tip.empty()) {
            EXPECT_TRUE(tip.tips.empty());
            EXPECT_EQ(t.View(5).byChnType, c.dev);
            EXPECT_EQ(e.rec.months.size(), 1u);
        } else {
            ASSERT_EQ(tip.tips.size(), 1u);
            EXPECT_EQ(tip.tips[0], c.tip);
            EXPECT_EQ(t.View(5).wInsId, 0);  // the pane was emptied
            EXPECT_TRUE(e.rec.months.empty());
        }
    }
    // The target pane is not compared with itself: it alone holds the first NVR's camera.
    tab.SetPlayMode(1);
    Put(4, 1, 2, 0);
    EXPECT_EQ(tab.PlacePaneCamera(4, 2, 7, 0), 1);
    EXPECT_TRUE(media[4].tips.empty());
    EXPECT_EQ(tab.View(4).wInsId, 2);
}

TEST_F(PlacementTest, DropAsksForTheMonthOrStopsThePlayingPane) {
    tab.SetPaneDate(3, 2026, 11, 14);
    tab.DropCameraToPlaybackPane(3, 0x010205);
    EXPECT_EQ(tab.Context().nSelPane, 4);
    ASSERT_EQ(env.rec.months.size(), 1u);
    EXPECT_EQ(env.rec.months[0], (std::vector<uint8_t>{1, 2, 5, 0, 0xEA, 0x07, 11, 0}));
    EXPECT_EQ(env.rec.monthOwners[0], 4);
    EXPECT_EQ(tab.View(3).byPending, 1);
    // A second drop while the month list is pending is ignored.
    tab.DropCameraToPlaybackPane(3, 0x010306);
    EXPECT_EQ(tab.View(3).byChnType, 2);
    EXPECT_EQ(env.rec.months.size(), 1u);

    // A playing pane keeps its records and plays on until the NVR confirms the stop.
    Put(0, 1, 1, 0, 3);
    tab.View(0).abyStartInfo[0] = 77;
    TNvrRecItem it;
    it.dwStart = tab.MakeNvrTime(2026, 12, 27, 8, 0, 0, 1);
    it.dwEnd = it.dwStart + 600;
    tab.Records().m_atPane[0].AddDayRecords(2026, 12, 27, &it, 1, 0);
    tab.DropCameraToPlaybackPane(0, 0x010900);
    EXPECT_EQ(env.rec.stops, std::vector<uint32_t>{77});
    EXPECT_EQ(tab.View(0).byPending, 4);
    EXPECT_EQ(tab.View(0).byState, 3);
    EXPECT_EQ(tab.View(0).byChnType, 9);
    EXPECT_TRUE(tab.Records().m_atPane[0].HasDayRecords(2026, 12, 27));
}

TEST_F(PlacementTest, PlacingStepsTheLayoutOnceAndHonoursPendingRequests) {
    int shown = 1;
    std::vector<int> set;
    tab.m_fnPaneCount = [&] { return shown; };
    tab.m_fnSetPaneCount = [&](int n) { set.push_back(n), shown = n; };
    EXPECT_EQ(tab.PlacePaneCamera(9, 1, 3, 0), 1);
    EXPECT_EQ(set, std::vector<int>{4});  // one step only, though pane 10 is still hidden
    EXPECT_EQ(tab.Context().nSelPane, 10);
    // Independent mode: a pending request refuses; synchronous mode clears it.
    EXPECT_EQ(tab.PlacePaneCamera(9, 1, 4, 0), 0);
    EXPECT_EQ(tab.View(9).byChnType, 3);
    tab.SetPlayMode(1);
    EXPECT_EQ(tab.PlacePaneCamera(9, 1, 4, 0), 1);
    EXPECT_EQ(tab.View(9).byChnType, 4);
    EXPECT_EQ(env.rec.months.size(), 2u);
}

// The same camera placed again keeps its month list (a month change adds to it); another
// camera starts without the records of the one before.
TEST_F(PlacementTest, RecordsStayOnlyWithTheSameCamera) {
    EXPECT_EQ(tab.PlacePaneCamera(0, 1, 3, 0), 1);
    tab.View(0).byPending = 0;
    TPlaybackPlayerInfo& p = tab.Records().m_atPane[0];
    p.SetMonthDays(2026, 12, 1u << 26);
    EXPECT_EQ(tab.PlacePaneCamera(0, 1, 3, 0), 1);
    tab.View(0).byPending = 0;
    uint32_t mask = 0;
    EXPECT_TRUE(p.GetMonthDays(2026, 12, &mask));
    EXPECT_EQ(tab.PlacePaneCamera(0, 1, 4, 0), 1);
    EXPECT_FALSE(p.GetMonthDays(2026, 12, &mask));
}

// A pane closed by its button becomes the current pane for every command of the page: the
// download range of the camera then put into it is its own, not the one of the pane before.
TEST_F(PlacementTest, AClosedPaneBecomesTheCurrentPaneOfTheDownloadRange) {
    std::vector<std::pair<int, bool>> borders;
    tab.m_fnPaneBorder = [&](int i, bool on) { borders.emplace_back(i, on); };
    tab.SelectPlaybackPane(1);
    Put(1, 1, 2, 0, 2);
    borders.clear();
    tab.ClosePlaybackPane(1);
    EXPECT_EQ(tab.Records().m_nCurPane, 2);
    EXPECT_EQ(tab.Context().nSelPane, 2);
    EXPECT_NE(std::find(borders.begin(), borders.end(), std::make_pair(0, false)), borders.end())
        << "pane 1 keeps the current pane's border";
    EXPECT_EQ(tab.PlacePaneCamera(1, 1, 2, 0), 1);
    tab.View(1).byState = 3;
    tab.OnScaleDownloadBtn();
    EXPECT_EQ(std::count(env.tips.begin(), env.tips.end(), Lang(390)), 0) << "the range was asked of pane 1";
}

TEST_F(PlacementTest, AnNvrGoingAwayEmptiesItsPanesAndFailsItsDownloads) {
    std::vector<uint8_t> removed;
    tab.m_fnRemoveListNvr = [&](uint8_t n) { removed.push_back(n); };
    Put(0, 2, 1, 0, 3);
    Put(1, 1, 1, 0, 1);
    tab.Decoder(0).m_bReversePlay = 1;
    tab.Decoder(0).m_nPicWidth = 1920;
    TRecDownloadTask waiting, other;
    waiting.m_byNvrId = 2, waiting.m_nState = 1, waiting.m_dwTaskId = 10001;
    other.m_byNvrId = 1, other.m_nState = 3, other.m_dwTaskId = 10002;
    tab.Records().m_vecDownloadTask = {waiting, other};
    tab.OnPlaybackNvrDisconnect(2);
    EXPECT_EQ(removed, std::vector<uint8_t>{2});
    EXPECT_EQ(tab.View(0).wInsId, 0);
    EXPECT_EQ(tab.View(0).byState, 0);
    EXPECT_EQ(tab.View(0).tShownDate, (TNcRecDate{2026, 12, 27}));  // the date stays
    EXPECT_EQ(tab.Decoder(0).m_bReversePlay, 0);
    EXPECT_EQ(tab.Decoder(0).m_nPicWidth, 352);
    EXPECT_EQ(tab.Decoder(0).m_bMute, 1);
    EXPECT_EQ(tab.View(1).wInsId, 1);
    EXPECT_EQ(tab.Records().m_vecDownloadTask[0].m_nState, 5);
    EXPECT_EQ(tab.Records().m_vecDownloadTask[0].m_strFailText, "StrNum='9311'");
    EXPECT_EQ(tab.Records().m_vecDownloadTask[1].m_nState, 3);
}

TEST(PlaybackDeviceList, NodesOfAnNvrWithDeletedDevicesShown) {
    using namespace cachetest;
    auto lib = Cache(12820, 0xFE);  // a model of 16 slots
    ASSERT_EQ(lib->GetMaxChnNum(), 16);
    auto chns = Join({EncChn(1, 0, 0), EncChn(2, 0, 1), EncChn(5, 0, 4)});
    ASSERT_EQ(lib->UpdateEncChnList(chns.data(), static_cast<uint32_t>(chns.size())), 1);
    CPlaybackListUI list;
    AddPlaybackListNvr(&list, 3, "hall", lib.get());
    ASSERT_EQ(list.GetRoot()->children.size(), 1u);
    TreeNode* nvr = list.GetRoot()->children[0].get();
    EXPECT_EQ(nvr->userValue, 0x1203FFFFu);
    EXPECT_FALSE(nvr->expanded);
    EXPECT_STREQ(nvr->text.GetData(), "{x 0}{i playback_nvr.png}{x 0} hall");
    ASSERT_EQ(nvr->children.size(), 3u);
    EXPECT_EQ(nvr->children[2]->userValue, 0x13030500u);
    EXPECT_STREQ(nvr->children[1]->text.GetData(), "{x 0}{i playback_camera_offline.png}{x 0} 01 ");

    // A rename of the NVR shows in its row, which keeps its folded expander; another NVR's
    // number renames nothing.
    const std::string folded = nvr->element->GetText().GetData();
    EXPECT_FALSE(RenamePlaybackListNvr(&list, 4, "yard"));
    ASSERT_TRUE(RenamePlaybackListNvr(&list, 3, "Main hall"));
    EXPECT_STREQ(nvr->text.GetData(), "{x 0}{i playback_nvr.png}{x 0} Main hall");
    std::string row = nvr->element->GetText().GetData();
    EXPECT_EQ(row.substr(0, folded.find("hall")), folded.substr(0, folded.find("hall")));
    EXPECT_NE(row.find("Main hall"), std::string::npos) << row;
    EXPECT_FALSE(nvr->expanded);

    // A refresh with as many devices as children keeps the nodes; the play marks still run.
    int marks = 0;
    TreeNode* first = nvr->children[0].get();
    RefreshPlaybackList(&list, 3, lib.get(), [&] { ++marks; });
    EXPECT_EQ(nvr->children[0].get(), first);
    EXPECT_EQ(marks, 1);

    EXPECT_EQ(TogglePlaybackListDeletedDevs(&list, nvr->userValue), 3);
    EXPECT_EQ(nvr->userValue, 0x120381FFu);
    RefreshPlaybackList(&list, 3, lib.get());
    std::vector<uint32_t> ids;
    for (auto& c : nvr->children) ids.push_back(c->userValue);
    std::vector<uint32_t> want = {0x13030100, 0x13030200, 0x13030500};
    for (uint32_t d : {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) want.push_back(0x13030000 | d << 8);
    EXPECT_EQ(ids, want);
    EXPECT_EQ(TogglePlaybackListDeletedDevs(&list, nvr->userValue), 3);
    EXPECT_EQ(nvr->userValue, 0x1203FFFFu);
    RemovePlaybackListNvr(&list, 3);
    EXPECT_TRUE(list.GetRoot()->children.empty());
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace

namespace {

// Find next: wraps back to the selected row when only it matches, unfolds a folded NVR for
// a camera under it, and reports nothing for an empty list.
TEST(PlaybackDeviceList, FindNextSelectsUnfoldsAndWraps) {
    using namespace cachetest;
    auto lib = Cache(12820, 0xFE);
    auto chns = Join({EncChn(1, 0, 0), EncChn(2, 0, 1)});
    ASSERT_EQ(lib->UpdateEncChnList(chns.data(), static_cast<uint32_t>(chns.size())), 1);
    CPlaybackListUI list;
    auto names = [](uint32_t id, std::string* name) {
        if (id >> 24 == 0x12)
            *name = "Hall NVR";
        else if ((id >> 8 & 0xFF) == 2)
            *name = "Gate";
        else
            *name = "Lobby";
        return true;
    };
    EXPECT_EQ(FindNextInPlaybackList(&list, "gate", names).result, TPlaybackListFind::kNotFound);
    AddPlaybackListNvr(&list, 1, "hall", lib.get());
    EXPECT_EQ(FindNextInPlaybackList(&list, "", names).result, TPlaybackListFind::kNotFound);
    TPlaybackListFind f = FindNextInPlaybackList(&list, "GATE", names);
    EXPECT_EQ(f.result, TPlaybackListFind::kUnfolded);  // the NVR was folded
    EXPECT_TRUE(list.GetRoot()->children[0]->expanded);
    f = FindNextInPlaybackList(&list, "gate", names);
    EXPECT_EQ(f.result, TPlaybackListFind::kSelected);
    EXPECT_EQ(f.row, 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    f = FindNextInPlaybackList(&list, "gate", names);  // the last row again, through the top
    EXPECT_EQ(f.row, 2);
    EXPECT_EQ(FindNextInPlaybackList(&list, "hall", names).row, 0);
    EXPECT_EQ(FindNextInPlaybackList(&list, "cellar", names).result, TPlaybackListFind::kNotFound);
    EXPECT_EQ(list.GetCurSel(), 0);  // the selection stays
}

}  // namespace

// The play marks: an online device's camera that a pane plays gets the playing image, the
// others theirs by the device's state; a camera without a device record shows the
// deleted-device text; an NVR without a cache ends the refresh.
TEST(PlaybackDeviceList, PlayMarksFollowTheDeviceAndThePanes) {
    using namespace cachetest;
    auto lib = Cache(12818, 0xFE);
    auto enc = EncList({{1, 1}, {2, 2}});
    ASSERT_EQ(lib->GetEncBaseInfo(enc.data(), static_cast<uint32_t>(enc.size())), 1);
    lib->SetVersion(12820);
    auto chns = Join({EncChn(1, 0, 0), EncChn(2, 0, 1), EncChn(5, 0, 4)});
    ASSERT_EQ(lib->UpdateEncChnList(chns.data(), static_cast<uint32_t>(chns.size())), 1);
    CPlaybackListUI list;
    AddPlaybackListNvr(&list, 3, "hall", lib.get());
    TreeNode* nvr = list.GetRoot()->children[0].get();
    ASSERT_EQ(nvr->children.size(), 3u);
    auto playing = [](uint8_t n, uint8_t dev, uint8_t) { return n == 3 && (dev == 1 || dev == 5); };
    EXPECT_TRUE(UpdatePlaybackListPlayMarks(&list, playing, [&](uint8_t) { return lib.get(); }));
    const std::string deleted = CPaintManagerUI::GetLangString(50497) ? CPaintManagerUI::GetLangString(50497) : "";
    EXPECT_STREQ(nvr->children[0]->text.GetData(), "{x 0}{i playback_camera_online_play.png}{x 0} 00 ");
    EXPECT_STREQ(nvr->children[1]->text.GetData(), "{x 0}{i playback_camera_offline.png}{x 0} 01 ");
    EXPECT_EQ(std::string(nvr->children[2]->text.GetData()),
              "{x 0}{i playback_camera_offline_play.png}{x 0} " + deleted + " 05");
    EXPECT_FALSE(UpdatePlaybackListPlayMarks(&list, playing, [](uint8_t) { return nullptr; }));
}

TEST_F(PlacementTest, PaneRefreshRunsThePlayMarksWithThePlayingCameras) {
    int marks = 0;
    tab.m_fnUpdateListPlayMarks = [&] { ++marks; };
    Put(0, 2, 1, 4, 3);
    tab.UpdatePlaybackPaneCtrls(0);
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(tab.PanePlaysCamera(2, 1, 4));
    EXPECT_FALSE(tab.PanePlaysCamera(2, 1, 5));
    tab.View(0).byState = 1;
    EXPECT_FALSE(tab.PanePlaysCamera(2, 1, 4));
}
