// The e-map page's device list on the headless back end: NVRs with their cameras, folded and
// unfolded by their expander, a camera dragged onto the map, the search box, the NVR table's
// changes, and the copy that the e-map's own window starts with.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "client/core/nc_local_data_center.h"
#include "client/emap/emap_single_ui.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/tree.h"
#include "compat/win32/win32_automation.h"
#include "nvrlink/core/tests/cache_bodies.h"

namespace {

namespace ua = corvane::uitk;

// An encoder channel record with its name.
std::vector<uint8_t> NamedChn(uint8_t dev, uint8_t chn, uint8_t number, const char* name) {
    std::vector<uint8_t> r = cachetest::EncChn(dev, chn, number);
    std::memcpy(&r[26], name, std::strlen(name));
    return r;
}

// A device cache of two devices (device 2 offline) and the given channels.
std::unique_ptr<CNCLibData> Cameras(std::initializer_list<std::vector<uint8_t>> chns) {
    auto lib = cachetest::Cache(12818, 0xFE);
    auto devs = cachetest::EncList({{1, 1}, {2, 0}, {3, 1}});
    EXPECT_EQ(lib->GetEncBaseInfo(devs.data(), uint32_t(devs.size())), 1);
    lib->SetVersion(12820);
    auto list = cachetest::Join(chns);
    EXPECT_EQ(lib->UpdateEncChnList(list.data(), uint32_t(list.size())), 1);
    return lib;
}

class CCenterSubject : public CSubject {};

class EMapDevicesTest : public uikittest::UikitTest {
protected:
    CTempDir dir{"emapdevices"};
    CRecordingEMapManager mgr{dir.Path().string()};
    CCenterSubject center;
    std::unique_ptr<CEMapHostWnd> host;
    // The client's NVR table: position → entry.
    std::map<uint8_t, TEMapListNvr> table;
    std::unique_ptr<CNCLibData> hall, yard;
    uint8_t map = 0;

    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        mgr.ReloadForUser(1);
        ASSERT_NE(map = MakePlantWithGate(mgr, dir), 0);
        mgr.SelectMap(0);
        // Channel numbers start at 1, as NVRs number them.
        hall = Cameras({NamedChn(1, 0, 1, "Lobby"), NamedChn(2, 3, 2, "Gate"), NamedChn(3, 0, 3, "Dock")});
        yard = Cameras({NamedChn(1, 0, 1, "Gate west")});
        table[1] = {"Hall", 7, hall.get()};
        table[2] = {"Yard", 9, yard.get()};
        host = std::make_unique<CEMapHostWnd>(&mgr, 0);
        host->listNvr = [this](uint8_t ins, TEMapListNvr* out) {
            auto it = table.find(ins);
            if (it == table.end()) return false;
            *out = it->second;
            return true;
        };
        host->dataCenter = &center;
        ASSERT_TRUE(host->Open());
        ua::PumpMessages();
    }
    void TearDown() override {
        host.reset();
        UikitTest::TearDown();
    }
    HWND Wnd() { return host->GetHWND(); }
    CEMapPaneEncoderUI* Devices() { return host->Page()->DeviceList(); }
    CPlaybackListUI* List() { return Devices()->List(); }
    TreeNode* Top(size_t i) { return List()->GetRoot()->children[i].get(); }
    RECT RowOf(TreeNode* n) { return n->element->GetPos(); }
    POINT At(TreeNode* n, int x) {
        const RECT r = RowOf(n);
        return {r.left + x, (r.top + r.bottom) / 2};
    }
    int Selected() { return List()->GetCurSel(); }
    TreeNode* SelectedNode() {
        CControlUI* row = List()->GetItemAt(Selected());
        return row ? reinterpret_cast<TreeNode*>(row->GetTag()) : nullptr;
    }
    void SearchFor(const char* text) {
        ua::FindControl(Wnd(), "emapex_search_edit")->SetText(text);
        ASSERT_TRUE(ua::Click(Wnd(), "emapex_search_tip_btn"));
        ua::PumpMessages();
    }
};

TEST_F(EMapDevicesTest, AnNvrIsListedFoldedWithAllItsCamerasAndItsExpanderFoldsIt) {
    ASSERT_TRUE(Devices()->IsInitialised());
    Devices()->AddNvr(1);
    ASSERT_EQ(List()->GetRoot()->children.size(), 1u);
    TreeNode* nvr = Top(0);
    EXPECT_EQ(nvr->userValue, 0x1401FFFFu);
    EXPECT_NE(std::string(nvr->text.GetData()).find("{i playback_nvr.png}{x 0} Hall"), std::string::npos);
    // All three channels, the last one too, in the order of their numbers.
    ASSERT_EQ(nvr->children.size(), 3u);
    const struct {
        uint32_t code;
        const char* text;
    } cameras[] = {
        {EMapListCameraCode(1, 1, 0), "{x 0}{i playback_camera_online.png}{x 0} 01 Lobby"},
        {EMapListCameraCode(1, 2, 3), "{x 0}{i playback_camera_offline.png}{x 0} 02 Gate"},
        {EMapListCameraCode(1, 3, 0), "{x 0}{i playback_camera_online.png}{x 0} 03 Dock"},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(nvr->children[i]->userValue, cameras[i].code) << i;
        EXPECT_STREQ(nvr->children[i]->text.GetData(), cameras[i].text) << i;
    }
    EXPECT_FALSE(nvr->expanded);
    EXPECT_FALSE(nvr->children[0]->element->IsVisible());

    // A click beside the expander does nothing; on it the NVR unfolds and folds.
    ASSERT_TRUE(ua::ClickAt(Wnd(), At(nvr, 120)));
    ua::PumpMessages();
    EXPECT_FALSE(nvr->expanded);
    ASSERT_TRUE(ua::ClickAt(Wnd(), At(nvr, 12)));
    ua::PumpMessages();
    EXPECT_TRUE(nvr->expanded);
    EXPECT_TRUE(nvr->children[2]->element->IsVisible());
    ASSERT_TRUE(ua::ClickAt(Wnd(), At(nvr, 12)));
    ua::PumpMessages();
    EXPECT_FALSE(nvr->expanded);
    // A double click anywhere on it unfolds it too.
    ASSERT_TRUE(ua::DoubleClick(Wnd(), nvr->element));
    ua::PumpMessages();
    EXPECT_EQ(nvr->expanded, true);

    // A number without a node changes nothing; the NVR's own number takes it away.
    Devices()->RemoveNvr(5);
    EXPECT_EQ(List()->GetCount(), 4);
    Devices()->RemoveNvr(1);
    EXPECT_EQ(List()->GetCount(), 0);
    // An NVR without a cache gets a node without cameras; one not in the table none.
    table[3] = {"Empty", 11, nullptr};
    Devices()->AddNvr(3);
    Devices()->AddNvr(4);
    ASSERT_EQ(List()->GetCount(), 1);
    EXPECT_TRUE(Top(0)->children.empty());
}

TEST_F(EMapDevicesTest, ACameraPressedInTheListIsDraggedWithItsCodeOntoTheMap) {
    mgr.SelectMap(map);
    for (int i = 0; i < 20 && !host->Page()->Body()->PictureLoaded(); ++i) {
        ua::PumpMessages();
        ua::AdvanceClock(10);
        ua::PumpMessages();
    }
    ASSERT_TRUE(host->Page()->Body()->PictureLoaded());
    Devices()->AddNvr(1);
    TreeNode* nvr = Top(0);
    List()->SetChildVisible(nvr, true);
    ua::PumpMessages();
    // Pressing the NVR starts no drag.
    const RECT body = host->Page()->Body()->GetPos();
    const POINT target{(body.left + body.right) / 2, (body.top + body.bottom) / 2};
    ASSERT_TRUE(ua::DragBetween(Wnd(), At(nvr, 120), Wnd(), target));
    ua::PumpMessages();
    EXPECT_TRUE(host->drops.empty());
    // Released over the list itself, outside the map, the camera is not placed.
    const uint8_t editBefore = mgr.m_byEditMode;
    ASSERT_TRUE(ua::DragBetween(Wnd(), At(nvr->children[1].get(), 120), Wnd(), At(nvr, 120)));
    ua::PumpMessages();
    ASSERT_EQ(host->drops.size(), 1u);
    EXPECT_EQ(mgr.MapPointCount(map), 0);
    EXPECT_EQ(mgr.m_byEditMode, editBefore);
    host->drops.clear();
    // NVR 1, device 2, channel 3: 21 × 2^24 + 1 × 2^16 + 2 × 2^8 + 3.
    ASSERT_TRUE(ua::DragBetween(Wnd(), At(nvr->children[1].get(), 120), Wnd(), target));
    ua::PumpMessages();
    ASSERT_EQ(host->drops, std::vector<std::string>{"352387587"});
    ASSERT_EQ(mgr.MapPointCount(map), 1) << "the camera is not placed on the map";
    const TEMapCameraInfoEx point = mgr.MapPoints(map).front();
    EXPECT_EQ(point.byDevId, 2);
    EXPECT_EQ(point.byChnId, 3);
}

// The e-map's own window takes the drops on its own drop target: a camera released over its
// device list is not placed, one released over its map is.
TEST_F(EMapDevicesTest, TheOwnWindowPlacesNoCameraReleasedOverItsDeviceList) {
    mgr.SelectMap(map);
    ::SetWindowPos(Wnd(), nullptr, 0, 0, 1400, 700, SWP_NOZORDER);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(Wnd(), "emapex_btn_single"));
    ua::PumpMessages();
    HWND single = ua::FindWindowByClassOrTitle("NCEMapSingle", nullptr);
    ASSERT_TRUE(single);
    auto* page = dynamic_cast<EMapUI*>(ua::FindControl(single, "emap"));
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < 20 && !page->Body()->PictureLoaded(); ++i) {
        ua::PumpMessages();
        ua::AdvanceClock(10);
        ua::PumpMessages();
    }
    ASSERT_TRUE(page->Body()->PictureLoaded());
    CEMapPaneEncoderUI* devices = page->DeviceList();
    devices->AddNvr(1);
    TreeNode* nvr = devices->List()->GetRoot()->children[0].get();
    devices->List()->SetChildVisible(nvr, true);
    ua::PumpMessages();
    auto at = [](TreeNode* n) {
        const RECT r = n->element->GetPos();
        return POINT{r.left + 120, (r.top + r.bottom) / 2};
    };
    const uint8_t editBefore = mgr.m_byEditMode;
    ASSERT_TRUE(ua::DragBetween(single, at(nvr->children[1].get()), single, at(nvr)));
    ua::PumpMessages();
    EXPECT_EQ(mgr.MapPointCount(map), 0);
    EXPECT_EQ(mgr.m_byEditMode, editBefore);
    const RECT body = page->Body()->GetPos();
    ASSERT_TRUE(ua::DragBetween(single, at(nvr->children[1].get()), single,
                                POINT{(body.left + body.right) / 2, (body.top + body.bottom) / 2}));
    ua::PumpMessages();
    EXPECT_EQ(mgr.MapPointCount(map), 1) << "the camera is not placed on the own window's map";
    ASSERT_TRUE(ua::Click(single, "closebtn"));
    ua::PumpMessages();
}

TEST_F(EMapDevicesTest, TheSearchFindsNamesInTurnUnfoldingAnNvrForItsCamera) {
    Devices()->AddNvr(1);
    Devices()->AddNvr(2);
    TreeNode* hallNode = Top(0);
    TreeNode* yardNode = Top(1);

    // An empty box changes nothing.
    SearchFor("");
    EXPECT_EQ(Selected(), -1);
    // "gate" is a camera of the folded NVR Hall: the NVR opens first, the camera is selected
    // when the main window runs the search again 100 ms later.
    SearchFor("GATE");
    EXPECT_TRUE(hallNode->expanded);
    EXPECT_EQ(Selected(), -1);
    ua::AdvanceClock(CEMapPaneEncoderUI::kSearchDelayMs);
    ua::PumpMessages();
    EXPECT_EQ(SelectedNode(), hallNode->children[1].get());
    // The same text again: the next match (under the folded Yard), then back at the top.
    SearchFor("gate");
    ua::AdvanceClock(CEMapPaneEncoderUI::kSearchDelayMs);
    ua::PumpMessages();
    EXPECT_EQ(SelectedNode(), yardNode->children[0].get());
    SearchFor("gate");
    EXPECT_EQ(SelectedNode(), hallNode->children[1].get());
    // An NVR's name selects the NVR; a text nothing holds changes nothing.
    SearchFor("yar");
    EXPECT_EQ(SelectedNode(), yardNode);
    SearchFor("nowhere");
    EXPECT_EQ(SelectedNode(), yardNode);
}

// A channel name that fills its 33 bytes is searched without the record's next fields.
TEST_F(EMapDevicesTest, TheSearchReadsAFullLengthNameOnlyToItsEnd) {
    std::vector<uint8_t> chn = NamedChn(1, 0, 1, std::string(33, 'p').c_str());
    chn[59] = 'q', chn[60] = 'q', chn[61] = 'q';
    auto pierCams = Cameras({chn});
    table[3] = {"Pier", 11, pierCams.get()};
    Devices()->AddNvr(3);
    TreeNode* pier = Top(0);
    SearchFor("pq");
    EXPECT_FALSE(pier->expanded);
    EXPECT_EQ(Selected(), -1);
    SearchFor(std::string(33, 'p').c_str());
    EXPECT_TRUE(pier->expanded);
}

TEST_F(EMapDevicesTest, TheNvrTableChangesReachTheListAndTheMapAlarms) {
    Devices()->AddNvr(1);
    List()->SetChildVisible(Top(0), true);
    // The NVR lost a camera: the list reads the cache again and keeps the NVR unfolded.
    hall = Cameras({NamedChn(1, 0, 1, "Lobby")});
    table[1].lib = hall.get();
    Devices()->RefreshNvr(1);
    ASSERT_EQ(Top(0)->children.size(), 1u);
    EXPECT_TRUE(Top(0)->expanded);
    EXPECT_TRUE(Top(0)->children[0]->element->IsVisible());

    // A disconnected NVR (the data centre's event 4 with its position) reaches the map's
    // views as event 441 with its local number.
    mgr.Take();
    center.NotifyObservers(nullptr, 4, 1, 0);
    EXPECT_EQ(mgr.Take(), (EMapEvents{{HINT_EMAP_NVR_DISCONNECT, 7}}));
    center.NotifyObservers(nullptr, 4, 6, 0);
    EXPECT_TRUE(mgr.Take().empty());

    // The map alarms of an NVR go by its code or its position; unknown ones are refused.
    const struct {
        uint32_t code;
        int result;
        bool cleared;
    } byCode[] = {
        {EMapListCameraCode(1, 1, 0), 1, true},
        {EMapListCameraCode(6, 1, 0), 0, false},
        {EMapListCameraCode(200, 1, 0), 0, false},
    };
    for (const auto& c : byCode) {
        mgr.Take();
        EXPECT_EQ(Devices()->ClearNvrMapAlarmsByCode(c.code), c.result) << c.code;
        EXPECT_EQ(mgr.Take() == (EMapEvents{{HINT_EMAP_ALARM_NVRCLEAR, 7}}), c.cleared) << c.code;
    }
    EXPECT_EQ(Devices()->ClearNvrMapAlarms(2), 0);
    EXPECT_EQ(mgr.Take(), (EMapEvents{{HINT_EMAP_ALARM_NVRCLEAR, 9}}));
}

// The list was filled at the NVR's login, before the page was first shown: a rename the data
// centre tells of (event 21 with the position) relabels that NVR's row only, folded as it was,
// and the row still unfolds by its expander and is found by its new name.
TEST_F(EMapDevicesTest, ARenamedNvrsRowTakesItsNewName) {
    Devices()->AddNvr(1);
    Devices()->AddNvr(2);
    table[1].name = "Hall NVR";
    center.NotifyObservers(nullptr, NCDC_EVT_NVR_RENAMED, 1, 0);
    center.NotifyObservers(nullptr, NCDC_EVT_NVR_RENAMED, 6, 0);  // not listed: nothing
    ua::PumpMessages();
    EXPECT_STREQ(Top(0)->text.GetData(), "{x 0}{i playback_nvr.png}{x 0} Hall NVR");
    EXPECT_STREQ(Top(1)->text.GetData(), "{x 0}{i playback_nvr.png}{x 0} Yard");
    EXPECT_NE(Top(0)->element->GetText().Find("Hall NVR"), -1);
    EXPECT_FALSE(Top(0)->expanded);
    ASSERT_EQ(Top(0)->children.size(), 3u);
    ASSERT_TRUE(ua::ClickAt(Wnd(), At(Top(0), 12)));
    ua::PumpMessages();
    EXPECT_TRUE(Top(0)->expanded);
    SearchFor("hall nvr");
    EXPECT_EQ(SelectedNode(), Top(0));
}

TEST_F(EMapDevicesTest, TheEMapsOwnWindowStartsWithACopyOfThePagesList) {
    Devices()->AddNvr(1);
    Devices()->AddNvr(2);
    List()->SetChildVisible(Top(1), true);
    ::SetWindowPos(Wnd(), nullptr, 0, 0, 1400, 700, SWP_NOZORDER);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(Wnd(), "emapex_btn_single"));
    ua::PumpMessages();
    HWND single = ua::FindWindowByClassOrTitle("NCEMapSingle", nullptr);
    ASSERT_TRUE(single);
    CControlUI* control = ua::FindControl(single, "emapdevicelist");
    ASSERT_TRUE(control);
    auto* copy = static_cast<CPlaybackListUI*>(control->GetInterface("PlaybackList"));
    ASSERT_EQ(copy->GetCount(), List()->GetCount());
    ASSERT_EQ(copy->GetCount(), 6);
    for (int i = 0; i < List()->GetCount(); ++i) {
        auto* from = reinterpret_cast<TreeNode*>(List()->GetItemAt(i)->GetTag());
        auto* to = reinterpret_cast<TreeNode*>(copy->GetItemAt(i)->GetTag());
        EXPECT_EQ(to->userValue, from->userValue) << i;
        EXPECT_STREQ(to->text.GetData(), from->text.GetData()) << i;
        EXPECT_EQ(to->element->IsVisible(), from->element->IsVisible()) << i;
    }
    ASSERT_TRUE(ua::Click(single, "closebtn"));
    ua::PumpMessages();
}

}  // namespace
