// The map panes of the area view: their pictures load on threads of their own, one pane at a
// time in show order, the end taken on the UI thread; a picture that cannot be read is
// reported and its map kept; a newer map during a load is loaded next; a pane can go while
// its picture still loads. And the geometry of the picture and the name in the pane.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "client/emap/emap_body_area.h"
#include "client/emap/emap_body_map_pane.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/edit.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;
namespace w32 = corvane::win32;

std::tuple<int, int, int, int> Sides(RECT r) { return {r.left, r.top, r.right, r.bottom}; }

// The mouse at a client point of the window, as the back end delivers it.
void MouseAt(HWND wnd, int x, int y) {
    POINT pt{x, y};
    ::ClientToScreen(wnd, &pt);
    w32::InjectMouseMove(pt.x, pt.y);
    ua::PumpMessages();
}

// Runs the window's messages until cond holds or thirty seconds have gone.
bool PumpUntil(const std::function<bool()>& cond) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ua::PumpMessages();
        std::this_thread::yield();
    }
    return true;
}

// Watches the load queue's calls: which pane was asked, and whether another pane's picture
// was still loading at that moment.
class CLoadWatch : public CObserver {
public:
    CLoadWatch(CNCDataEMapManagerEx* mgr, std::function<CEMapBodyAreaUI*()> area) : m_mgr(mgr), m_area(area) {
        mgr->Attach(this);
    }
    ~CLoadWatch() override { m_mgr->Detach(this); }
    void Update(CObserver*, uint32_t event, uint32_t value, uint32_t) override {
        if (event != HINT_EMAP_LOADPIC) return;
        asked.push_back(value);
        if (value < uint32_t(CEMapBodyAreaUI::kPanes) && !m_area()->Pane(value)->View().IsWaiting()) notWaiting = true;
        // The pane asked may have started already; any other must be idle.
        for (int i = 0; i < CEMapBodyAreaUI::kPanes; ++i)
            if (uint32_t(i) != value && m_area()->Pane(i)->View().IsLoading()) overlapped = true;
    }
    std::vector<uint32_t> asked;
    bool overlapped = false, notWaiting = false;

private:
    CNCDataEMapManagerEx* m_mgr;
    std::function<CEMapBodyAreaUI*()> m_area;
};

class EMapMapPaneTest : public uikittest::UikitTest {
protected:
    CTempDir dir{"emappane"};
    CRecordingEMapManager mgr{dir.Path().string()};
    std::unique_ptr<CEMapHostWnd> host;
    uint8_t plant = 0;
    std::vector<uint8_t> maps;

    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        WriteBytes(dir.File("wide.bmp"), RampBmp(80, 40));
        WriteBytes(dir.File("tall.bmp"), RampBmp(30, 60));
        mgr.ReloadForUser(1);
        plant = Make(EMAP_TYPE_AREA, "Plant", 0, "wide.bmp");
        mgr.SelectMap(0);
        host = std::make_unique<CEMapHostWnd>(&mgr, 0);
        ASSERT_TRUE(host->Open());
        ua::PumpMessages();
    }
    void TearDown() override {
        host.reset();
        UikitTest::TearDown();
    }
    uint8_t Make(uint8_t type, const std::string& name, uint8_t parent, const char* picture) {
        TEMapAddInfo a;
        a.Type = type;
        CopyEMapText(a.szName, name.c_str());
        CopyEMapText(a.szPicPath, dir.File(picture).c_str());
        EXPECT_EQ(mgr.CreateMap(a, parent), 1);
        return mgr.MapIds().back();
    }
    void Fill(int n) {
        for (int i = 0; i < n; ++i)
            maps.push_back(Make(EMAP_TYPE_PICTURE, "Map" + std::to_string(i), plant, "wide.bmp"));
    }
    std::string DataFile(uint8_t id) {
        TEMapInfo m;
        EXPECT_TRUE(mgr.GetEMapInfo(id, &m));
        return m.EMapConfigFile;
    }
    CEMapBodyAreaUI* Area() { return host->Page()->AreaView(); }
    CEMapBodyMapPaneViewUI& View(int i) { return Area()->Pane(i)->View(); }
    bool AllLoaded() {
        if (mgr.IsAreaPicPending()) return false;
        for (int i = 0; i < CEMapBodyAreaUI::kPanes; ++i)
            if (View(i).IsLoading()) return false;
        return true;
    }
};

TEST_F(EMapMapPaneTest, APageOfNineLoadsItsPicturesOnePaneAtATimeInShowOrder) {
    Fill(9);
    CLoadWatch watch(&mgr, [this] { return Area(); });
    mgr.Take();
    mgr.SelectMap(plant);
    ASSERT_TRUE(PumpUntil([&] { return AllLoaded(); }));
    EXPECT_EQ(watch.asked, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(watch.overlapped) << "a pane was asked while another pane's picture still loaded";
    EXPECT_FALSE(watch.notWaiting) << "a pane waited for its picture without the busy picture";
    // Each busy picture goes with its pane's picture.
    auto busy = [this](int i) {
        return Area()->Pane(i)->GetManager()->FindSubControlByName(Area()->Pane(i), "emap_body_pane_wait");
    };
    ASSERT_TRUE(PumpUntil([&] {
        for (int i = 0; i < 9; ++i)
            if (View(i).IsWaiting() || busy(i)->IsVisible()) return false;
        return true;
    }));
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(View(i).HasPicture()) << i;
        EXPECT_EQ(View(i).MapName(), "Map" + std::to_string(i));
    }
    // The end of the whole page is announced once the last picture is in.
    const EMapEvents events = mgr.Take();
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(uint32_t(HINT_EMAP_LOADPIC_END), 0u)),
              events.end());
    EXPECT_TRUE(mgr.messages.empty());
}

TEST_F(EMapMapPaneTest, AMapWhosePictureCannotBeReadIsKeptAndReportedAndTheQueueGoesOn) {
    Fill(3);
    // A damaged data file, as a half-copied or locked file reads.
    WriteBytes(DataFile(maps[1]), std::string(100, 'x'));
    mgr.SelectMap(plant);
    ASSERT_TRUE(PumpUntil([&] { return AllLoaded(); }));
    TEMapInfo kept;
    EXPECT_TRUE(mgr.GetEMapInfo(maps[1], &kept)) << "the map was deleted over its picture";
    EXPECT_EQ(Area()->Pane(1)->MapId(), maps[1]);
    EXPECT_FALSE(View(1).HasPicture());
    EXPECT_TRUE(View(0).HasPicture());
    EXPECT_TRUE(View(2).HasPicture());
    ASSERT_EQ(mgr.messages, std::vector<int>{41135});
    ASSERT_EQ(mgr.messageTexts.size(), 1u);
    EXPECT_EQ(mgr.messageTexts[0], "The picture Plant_Map1 could not be loaded.");
}

TEST_F(EMapMapPaneTest, ANewMapDuringALoadDiscardsTheOldPictureAndLoadsTheNewOne) {
    Fill(1);
    const uint8_t tall = Make(EMAP_TYPE_PICTURE, "Tall", plant, "tall.bmp");
    mgr.SelectMap(plant);
    ASSERT_TRUE(View(0).IsLoading());
    // The end of the first load has not been taken yet: the pane gets another map.
    Area()->Pane(0)->SetMapId(tall);
    EXPECT_FALSE(View(0).HasPicture());
    ASSERT_TRUE(PumpUntil([&] { return AllLoaded(); }));
    ASSERT_TRUE(View(0).HasPicture());
    EXPECT_EQ(View(0).MapName(), "Tall");
    EXPECT_LT(View(0).PictureWidth(), View(0).PictureHeight()) << "the first map's picture was kept";
}

TEST_F(EMapMapPaneTest, AViewThatGoesWhileItsPictureLoadsLeavesNothingBehind) {
    Fill(2);
    mgr.SelectMap(plant);
    ASSERT_TRUE(View(0).IsLoading());
    // The window and its panes go before the end of the load was taken; the end still
    // posted finds no view to take it.
    host.reset();
    ua::PumpMessages();
    host = std::make_unique<CEMapHostWnd>(&mgr, 0);
    ASSERT_TRUE(host->Open());
    ASSERT_TRUE(PumpUntil([&] { return AllLoaded(); }));
    EXPECT_TRUE(View(0).HasPicture());
    EXPECT_TRUE(View(1).HasPicture());
}

TEST_F(EMapMapPaneTest, ThePictureIsStretchedOrFittedAndTheNameSitsAboveTheMiddle) {
    Fill(1);
    mgr.SelectMap(plant);
    ASSERT_TRUE(PumpUntil([&] { return AllLoaded(); }));
    const RECT pane = Area()->Pane(0)->GetPos();
    mgr.m_nAreaViewType = 0;
    EXPECT_EQ(Sides(View(0).PictureRect()), Sides(pane));
    mgr.m_nAreaViewType = 1;
    EXPECT_EQ(Sides(View(0).PictureRect()), Sides(EMapFitRect(pane, View(0).PictureWidth(), View(0).PictureHeight())));
    const RECT name = View(0).NameRect();
    EXPECT_EQ(name.top - pane.top, (pane.bottom - pane.top) / 2 - 25);
    EXPECT_LE(std::abs((name.left - pane.left) - (pane.right - name.right)), 1);
    EXPECT_GT(name.right, name.left);
    // The name is written in olive yellow (red and green 0xC4, blue 0x19; the edges of the
    // letters blend with the picture).
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(host->GetHWND(), &img));
    // Its letters are those of the names' 16-pixel font, not of the skin's smaller default one.
    int inName = 0, firstRow = -1, lastRow = -1;
    for (LONG y = std::max(name.top, LONG(0)); y < std::min(name.bottom, LONG(img.height)); ++y)
        for (LONG x = std::max(name.left, LONG(0)); x < std::min(name.right, LONG(img.width)); ++x) {
            const uint32_t p = img.pixels[size_t(y) * img.width + x];
            if (((p >> 16) & 0xFF) > 0xA0 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) < 0x50) {
                ++inName;
                if (firstRow < 0) firstRow = int(y);
                lastRow = int(y);
            }
        }
    EXPECT_GT(inName, 10) << "the map's name is not drawn in its colour";
    EXPECT_GE(lastRow - firstRow + 1, 14) << "the name is not written in its font";
    // The hover frame comes with the mouse and goes with it.
    const POINT mid{(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2};
    MouseAt(host->GetHWND(), mid.x, mid.y);
    EXPECT_TRUE(View(0).IsHovered());
    MouseAt(host->GetHWND(), 1, 1);
    EXPECT_FALSE(View(0).IsHovered());
}

TEST_F(EMapMapPaneTest, ADoubleClickOpensThePanesMapAfterItsFlightButNotWhileItLoads) {
    Fill(2);
    mgr.SelectMap(plant);
    // Pane 0's picture still loads (no message has run since): its double click does nothing.
    ASSERT_TRUE(View(0).IsLoading());
    View(0).OnMouseMove();
    View(0).OnDblClick();
    EXPECT_FALSE(CEMapDynamicUI::IsRunning());
    EXPECT_EQ(mgr.m_byCurMapId, plant);
    View(0).OnMouseLeave();
    ASSERT_TRUE(PumpUntil([&] { return AllLoaded(); }));
    EXPECT_TRUE(ua::DoubleClick(host->GetHWND(), Area()->Pane(1)));
    // The picture flies first (on a slow machine the flight may be over when the click returns).
    EXPECT_TRUE(CEMapDynamicUI::IsRunning() || CEMapDynamicUI::Current());
    ASSERT_TRUE(PumpUntil([&] { return mgr.m_byCurMapId == maps[1]; })) << "the map was not opened";
    EXPECT_FALSE(CEMapDynamicUI::IsRunning());
    // The flight's last frame does not stay over the map body.
    EXPECT_TRUE(!CEMapDynamicUI::Current() || !CEMapDynamicUI::Current()->IsVisible());
}

TEST_F(EMapMapPaneTest, EmptyPanesOfferAddAndMapPanesOfferDeleteOnceThePageHasLoaded) {
    Fill(2);
    mgr.SelectMap(plant);
    CEMapBodyMapPaneUI* first = Area()->Pane(0);
    CEMapBodyMapPaneUI* empty = Area()->Pane(2);
    ASSERT_TRUE(first->AddButton() && first->DeleteButton());
    // While the page loads: no delete anywhere, add on the empty panes only.
    EXPECT_FALSE(first->DeleteButton()->IsVisible());
    EXPECT_FALSE(first->AddButton()->IsVisible());
    EXPECT_TRUE(empty->AddButton()->IsVisible());
    ASSERT_TRUE(PumpUntil([&] { return AllLoaded(); }));
    EXPECT_TRUE(first->DeleteButton()->IsVisible());
    EXPECT_TRUE(Area()->Pane(1)->DeleteButton()->IsVisible());
    EXPECT_FALSE(empty->DeleteButton()->IsVisible());

    // Under the pointer the add button's text stays readable on its lighter hot picture:
    // dark text pixels stand out from the button's light ones.
    POINT at{};
    ASSERT_TRUE(ua::ControlCenter(host->GetHWND(), empty->AddButton(), &at));
    corvane::win32::InjectMouseMove(at.x, at.y);
    ua::PumpMessages();
    corvane::win32::Image img;
    ASSERT_TRUE(ua::Capture(host->GetHWND(), &img));
    const RECT b = empty->AddButton()->GetPos();
    int light = 0, dark = 0;
    for (LONG y = b.top + 2; y < b.bottom - 2; ++y)
        for (LONG x = b.left + 2; x < b.right - 2; ++x) {
            const uint32_t p = img.pixels[size_t(y) * img.width + x];
            const int luma = (int((p >> 16) & 0xFF) * 3 + int((p >> 8) & 0xFF) * 6 + int(p & 0xFF)) / 10;
            light += luma > 0xA0;
            dark += luma < 0x60;
        }
    EXPECT_GT(light, 50) << "the hot picture is not shown";
    EXPECT_GT(dark, 20) << "the hovered button's text does not stand out";

    // Add asks for a new map in the area shown.
    ASSERT_TRUE(ua::Click(host->GetHWND(), empty->AddButton()));
    ASSERT_EQ(host->addMaps.size(), 1u);
    EXPECT_EQ(host->addMaps[0].first, plant);

    // Delete asks first; no keeps the map, yes deletes it.
    host->answerYes = false;
    ASSERT_TRUE(ua::Click(host->GetHWND(), first->DeleteButton()));
    ASSERT_EQ(host->messages, std::vector<std::string>{"Delete the map \"Map0\" and its sub-maps?"});
    TEMapInfo m;
    EXPECT_TRUE(mgr.GetEMapInfo(maps[0], &m));
    host->answerYes = true;
    ASSERT_TRUE(ua::Click(host->GetHWND(), first->DeleteButton()));
    EXPECT_FALSE(mgr.GetEMapInfo(maps[0], &m));
}

TEST_F(EMapMapPaneTest, EditTurnsThePaneToItsPanelWhereTheMapIsRenamedUnderTheNameRules) {
    Fill(2);
    mgr.SelectMap(plant);
    ASSERT_TRUE(PumpUntil([&] { return AllLoaded(); }));
    CEMapBodyMapPaneUI* pane = Area()->Pane(0);
    const HWND wnd = host->GetHWND();
    auto turnTo = [&](uint32_t state) { return PumpUntil([&] { return pane->State() == state; }); };
    CEditUI* name = pane->Info().NameBox();
    ASSERT_TRUE(pane->EditButton() && name);
    ASSERT_TRUE(pane->EditButton()->IsVisible());

    // Back without saving changes nothing.
    ASSERT_TRUE(ua::Click(wnd, pane->EditButton()));
    ASSERT_TRUE(turnTo(CEMapDynamicSwitchwnd::STATE_SECOND));
    EXPECT_EQ(std::string(name->GetText().GetData()), "Map0");
    name->SetText("Elsewhere");
    ASSERT_TRUE(ua::Click(wnd, "emap_body_pane_back"));
    ASSERT_TRUE(turnTo(CEMapDynamicSwitchwnd::STATE_FIRST));
    TEMapInfo m;
    ASSERT_TRUE(mgr.GetEMapInfo(maps[0], &m));
    EXPECT_STREQ(m.EMapName, "Map0");

    ASSERT_TRUE(ua::Click(wnd, pane->EditButton()));
    ASSERT_TRUE(turnTo(CEMapDynamicSwitchwnd::STATE_SECOND));
    // A colon typed into the name goes at once.
    ASSERT_TRUE(ua::Click(wnd, name));
    ua::TypeText(":x");
    ua::PumpMessages();
    EXPECT_EQ(std::string(name->GetText().GetData()), "Map0x");
    // A sibling's name is refused and the panel stays; an empty one too.
    const struct {
        const char* typed;
        const char* said;
    } refused[] = {{"Map1", "A map with this name already exists."}, {"", "Please enter the map name."}};
    for (const auto& r : refused) {
        host->messages.clear();
        name->SetText(r.typed);
        ASSERT_TRUE(ua::Click(wnd, "emap_body_pane_save"));
        ASSERT_EQ(host->messages.size(), 1u) << r.typed;
        EXPECT_EQ(host->messages[0], r.said);
        EXPECT_EQ(pane->State(), uint32_t(CEMapDynamicSwitchwnd::STATE_SECOND)) << r.typed;
    }
    // Its own name is taken unchanged; a new one renames the map once the pane has turned back.
    name->SetText("Dock");
    ASSERT_TRUE(ua::Click(wnd, "emap_body_pane_save"));
    ASSERT_TRUE(turnTo(CEMapDynamicSwitchwnd::STATE_FIRST));
    ASSERT_TRUE(PumpUntil([&] { return mgr.GetEMapInfo(maps[0], &m) && std::string(m.EMapName) == "Dock"; }));
    ASSERT_TRUE(PumpUntil([&] { return AllLoaded() && View(0).MapName() == "Dock"; }));
}

TEST(EMapFitRect, KeepsThePicturesProportionsWithBarsOnTwoSides) {
    const struct {
        RECT rc;
        int w, h;
        RECT want;
    } cases[] = {
        {{0, 0, 300, 300}, 400, 200, {0, 75, 300, 225}},
        {{0, 0, 300, 300}, 200, 400, {75, 0, 225, 300}},
        {{10, 20, 310, 320}, 300, 300, {10, 20, 310, 320}},
        // An odd remainder: the extra pixel falls to the bottom bar.
        {{0, 0, 100, 101}, 100, 50, {0, 25, 100, 76}},
        // No picture size: the rectangle as it is.
        {{0, 0, 100, 100}, 0, 50, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) EXPECT_EQ(Sides(EMapFitRect(c.rc, c.w, c.h)), Sides(c.want)) << c.w << "x" << c.h;
}

TEST(EMapPictureShortName, IsTheFileNameCutBeforeItsLastUnderscore) {
    const struct {
        const char *path, *want;
    } cases[] = {
        {"C:\\emap\\Plant_Gate_123456.vxml", "Plant_Gate"},
        {"/var/emap/Plant_Gate_123456.vxml", "Plant_Gate"},
        {"Yard_9.vxml", "Yard"},
        {"plain.vxml", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EMapPictureShortName(c.path), c.want) << c.path;
}

}  // namespace
