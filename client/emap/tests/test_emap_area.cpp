// The area view of the e-map page: the maps of the area shown, nine to a page, paged by the
// four page buttons, kept current by the data manager's add and delete events, and its panes
// queued for their picture loads in show order.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/emap/emap_body_area.h"
#include "client/emap/emap_body_map_pane.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/button.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;

class EMapAreaTest : public uikittest::UikitTest {
protected:
    CTempDir dir{"emaparea"};
    CRecordingEMapManager mgr{dir.Path().string()};
    std::unique_ptr<CEMapHostWnd> host;
    uint8_t plant = 0, yard = 0;
    std::vector<uint8_t> maps;

    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        WriteBytes(dir.File("plan.bmp"), RampBmp(60, 40));
        mgr.ReloadForUser(1);
        plant = Make(EMAP_TYPE_AREA, "Plant", 0);
        yard = Make(EMAP_TYPE_AREA, "Yard", 0);
        mgr.SelectMap(0);
        host = std::make_unique<CEMapHostWnd>(&mgr, 0);
        ASSERT_TRUE(host->Open());
        ua::PumpMessages();
        ASSERT_TRUE(Area());
    }
    void TearDown() override {
        host.reset();
        UikitTest::TearDown();
    }
    uint8_t Make(uint8_t type, const std::string& name, uint8_t parent) {
        TEMapAddInfo a;
        a.Type = type;
        CopyEMapText(a.szName, name.c_str());
        CopyEMapText(a.szPicPath, dir.File("plan.bmp").c_str());
        EXPECT_EQ(mgr.CreateMap(a, parent), 1);
        return mgr.MapIds().back();
    }
    // n picture maps in Plant, then Plant shown.
    void Fill(int n) {
        for (int i = 0; i < n; ++i) maps.push_back(Make(EMAP_TYPE_PICTURE, "Map" + std::to_string(i), plant));
        mgr.SelectMap(plant);
        ua::PumpMessages();
    }
    CEMapBodyAreaUI* Area() { return host->Page()->AreaView(); }
    // Runs the window's messages until no pane waits for or loads its picture.
    bool PumpUntilIdle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto idle = [&] {
            for (int i = 0; i < CEMapBodyAreaUI::kPanes; ++i)
                if (Area()->Pane(i)->View().IsLoading()) return false;
            return !mgr.IsAreaPicPending();
        };
        while (!idle()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ua::PumpMessages();
            std::this_thread::yield();
        }
        return true;
    }
    std::vector<uint32_t> Shown() {
        std::vector<uint32_t> out;
        for (int i = 0; i < 9; ++i) out.push_back(Area()->Pane(i)->MapId());
        return out;
    }
    // First, previous, next, last.
    std::vector<bool> Buttons() {
        std::vector<bool> out;
        for (const char* b : {"emap_btn_page_begin", "emap_btn_page_up", "emap_btn_page_down", "emap_btn_page_end"})
            out.push_back(ua::IsEnabled(host->GetHWND(), b));
        return out;
    }
    std::vector<uint32_t> Ids(std::initializer_list<int> ordinals) {
        std::vector<uint32_t> out;
        for (int o : ordinals) out.push_back(o < 0 ? 0u : maps[size_t(o)]);
        return out;
    }
};

TEST_F(EMapAreaTest, AnAreaWithoutMapsShowsOnePageAndNoButtons) {
    mgr.SelectMap(plant);
    ua::PumpMessages();
    EXPECT_TRUE(Area()->IsVisible());
    EXPECT_FALSE(host->Page()->RootView()->IsVisible());
    EXPECT_EQ(Area()->AreaShown(), plant);
    EXPECT_EQ(Area()->TitleText(), "Plant - 1 page(s), page 1");
    EXPECT_EQ(Buttons(), std::vector<bool>(4, false));
    EXPECT_EQ(Shown(), std::vector<uint32_t>(9, 0));
}

TEST_F(EMapAreaTest, NineMapsFillOnePageInTheGridRowByRow) {
    Fill(9);
    EXPECT_EQ(Shown(), Ids({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Buttons(), std::vector<bool>(4, false));
    // The cells below the 24-pixel title band, three by three, sharing their borders.
    const RECT view = Area()->GetPos();
    const int w = (view.right - view.left) / 3, h = (view.bottom - view.top - 24) / 3;
    for (int i = 0; i < 9; ++i) {
        const RECT rc = Area()->Pane(i)->GetPos();
        EXPECT_EQ(Area()->Pane(i)->ShowIndex(), uint32_t(i));
        EXPECT_EQ(rc.left, view.left + (i % 3) * w - (i % 3 ? 1 : 0)) << i;
        EXPECT_EQ(rc.top, view.top + 24 + (i / 3) * h - (i / 3 ? 1 : 0)) << i;
    }
    EXPECT_EQ(Area()->Pane(8)->GetPos().right, view.right);
    EXPECT_EQ(Area()->Pane(8)->GetPos().bottom, view.bottom);
}

TEST_F(EMapAreaTest, TheButtonsPageThroughTenMaps) {
    Fill(10);
    EXPECT_EQ(Area()->TitleText(), "Plant - 2 page(s), page 1");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true, true}));
    ASSERT_TRUE(ua::Click(host->GetHWND(), "emap_btn_page_down"));
    ua::PumpMessages();
    EXPECT_EQ(Area()->Page(), 1);
    EXPECT_EQ(Area()->TitleText(), "Plant - 2 page(s), page 2");
    EXPECT_EQ(Shown(), Ids({9, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false, false}));
    ASSERT_TRUE(ua::Click(host->GetHWND(), "emap_btn_page_begin"));
    ua::PumpMessages();
    EXPECT_EQ(Shown(), Ids({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(ua::Click(host->GetHWND(), "emap_btn_page_end"));
    ua::PumpMessages();
    EXPECT_EQ(Area()->Page(), 1);
    ASSERT_TRUE(ua::Click(host->GetHWND(), "emap_btn_page_up"));
    ua::PumpMessages();
    EXPECT_EQ(Area()->Page(), 0);
}

TEST_F(EMapAreaTest, ThePanesOfANewPageAreQueuedForTheirPicturesInShowOrder) {
    Fill(18);
    // The first page's pictures are in before the page changes.
    ASSERT_TRUE(PumpUntilIdle());
    mgr.Take();
    ASSERT_TRUE(ua::Click(host->GetHWND(), "emap_btn_page_down"));
    ua::PumpMessages();
    EXPECT_EQ(Shown(), Ids({9, 10, 11, 12, 13, 14, 15, 16, 17}));
    // The panes of the new page are asked one after the other, each once, in show order;
    // the loads go on while the window runs its messages.
    ASSERT_TRUE(PumpUntilIdle());
    std::vector<uint32_t> asked;
    for (auto [event, value] : mgr.Take())
        if (event == HINT_EMAP_LOADPIC) asked.push_back(value);
    EXPECT_EQ(asked, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(Area()->Pane(i)->View().HasPicture()) << i;
}

TEST_F(EMapAreaTest, RemovingMapsMovesTheFollowingMapsUpAndLeavesAnEmptiedLastPage) {
    Fill(11);
    // From the first page: the maps after it move up a cell; the last gets the next page's first.
    mgr.DeleteMap(maps[2]);
    ua::PumpMessages();
    EXPECT_EQ(Shown(), Ids({0, 1, 3, 4, 5, 6, 7, 8, 9}));
    // The only map of the last page: the view goes back a page.
    Area()->ShowPage(1);
    EXPECT_EQ(Shown(), Ids({10, -1, -1, -1, -1, -1, -1, -1, -1}));
    mgr.DeleteMap(maps[10]);
    ua::PumpMessages();
    EXPECT_EQ(Area()->Page(), 0);
    EXPECT_EQ(Area()->PageCount(), 1);
    EXPECT_EQ(Shown(), Ids({0, 1, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(EMapAreaTest, ANewMapOfTheAreaShownBringsTheLastPageAndOneElsewhereNothing) {
    Fill(9);
    Make(EMAP_TYPE_PICTURE, "Shed", yard);
    ua::PumpMessages();
    EXPECT_EQ(Area()->Page(), 0);
    EXPECT_EQ(Shown(), Ids({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The new map is found in the list, wherever its ID places it.
    const uint8_t gate = Make(EMAP_TYPE_PICTURE, "Gate", plant);
    ua::PumpMessages();
    EXPECT_EQ(Area()->Page(), 1);
    EXPECT_EQ(Area()->Pane(0)->MapId(), gate);
}

TEST_F(EMapAreaTest, OpeningAPictureMapEmptiesTheView) {
    Fill(10);
    Area()->ShowPage(1);
    mgr.SelectMap(maps[0]);
    ua::PumpMessages();
    EXPECT_FALSE(Area()->IsVisible());
    EXPECT_EQ(Area()->AreaShown(), 0u);
    EXPECT_EQ(Area()->Page(), 0);
    EXPECT_EQ(Shown(), std::vector<uint32_t>(9, 0));
}

TEST_F(EMapAreaTest, ADroppedMapInsideTheViewOpensItAndOtherDropsDoNothing) {
    Fill(2);
    POINT inside{(Area()->GetPos().left + Area()->GetPos().right) / 2, Area()->GetPos().bottom - 5};
    ::ClientToScreen(host->GetHWND(), &inside);
    POINT outside{Area()->GetPos().left - 20, Area()->GetPos().top + 40};
    ::ClientToScreen(host->GetHWND(), &outside);
    struct Case {
        uint32_t code;
        POINT at;
        uint8_t expect;
    } cases[] = {
        {EMapDragCode(EMAP_DRAG_CAMERA, 0, 0, maps[1]), inside, plant},
        {EMapDragCode(EMAP_DRAG_MAP, 0, 0, maps[1]), outside, plant},
        {EMapDragCode(EMAP_DRAG_MAP, 0, 0, 99), inside, plant},
        {EMapDragCode(EMAP_DRAG_MAP, 0, 0, maps[1]), inside, maps[1]},
    };
    for (const Case& c : cases) {
        Area()->OnDrop(c.code, c.at.x, c.at.y);
        EXPECT_EQ(mgr.m_byCurMapId, c.expect) << c.code;
    }
}

}  // namespace
