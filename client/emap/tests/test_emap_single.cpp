// The e-map in a window of its own, opened from the page's mode bar: while it is open only
// its own views hear the data manager; closing it gives the page its observers back.
#include <gtest/gtest.h>

#include "client/emap/emap_body_area.h"
#include "client/emap/emap_body_map_pane.h"
#include "client/emap/emap_single_ui.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;

class EMapSingleTest : public uikittest::UikitTest {
protected:
    CTempDir dir{"emapsingle"};
    CRecordingEMapManager mgr{dir.Path().string()};
    std::unique_ptr<CEMapHostWnd> host;

    uint8_t MakeArea(const char* name) {
        TEMapAddInfo a;
        a.Type = EMAP_TYPE_AREA;
        CopyEMapText(a.szName, name);
        EXPECT_EQ(mgr.CreateMap(a, 0), 1);
        return mgr.MapIds().back();
    }
};

TEST_F(EMapSingleTest, TheWindowHoldsTheObserversWhileOpenAndGivesThemBackWhenClosed) {
    ASSERT_TRUE(UseEMapSkinsInEnglish());
    mgr.ReloadForUser(1);
    host = std::make_unique<CEMapHostWnd>(&mgr, 0);
    ASSERT_TRUE(host->Open());
    // As wide as the main window's e-map page, so that the whole mode bar shows.
    ::SetWindowPos(host->GetHWND(), nullptr, 0, 0, 1400, 700, SWP_NOZORDER);
    ua::PumpMessages();
    ASSERT_TRUE(ua::Click(host->GetHWND(), "emapex_btn_single"));
    ua::PumpMessages();
    HWND single = ua::FindWindowByClassOrTitle("NCEMapSingle", nullptr);
    ASSERT_TRUE(single) << "no window of its own";
    EXPECT_FALSE(ua::IsVisible(single, "emapex_btn_single")) << "the window does not open another";
    EXPECT_FALSE(ua::IsVisible(host->GetHWND(), "emappanemode")) << "nor does the page, whose views hear nothing";
    EXPECT_GT(mgr.HeldObserverCount(), 0u);

    // A new area reaches the window's tree only; the page's views (and this test's recorder)
    // hear nothing.
    mgr.Take();
    const uint8_t area = MakeArea("Plant");
    EXPECT_TRUE(mgr.Take().empty());
    ua::PumpMessages();
    EXPECT_EQ(mgr.m_byCurMapId, area);

    // Escape in the window (clicked first, as the operator would) leaves it open; its close
    // button gives the observers back.
    ASSERT_TRUE(ua::ClickAt(single, POINT{100, 300}));
    ua::PumpMessages();
    ua::PressKey(VK_ESCAPE);
    ua::PumpMessages();
    EXPECT_TRUE(IsWindow(single));
    ASSERT_TRUE(IsWindow(host->GetHWND()));
    ASSERT_TRUE(ua::Click(single, "closebtn"));
    ua::PumpMessages();
    EXPECT_FALSE(IsWindow(single));
    EXPECT_EQ(mgr.HeldObserverCount(), 0u);
    EXPECT_TRUE(ua::IsVisible(host->GetHWND(), "emappanemode"));
    MakeArea("Yard");
    EXPECT_FALSE(mgr.Take().empty()) << "the page's views hear the manager again";
}

TEST_F(EMapSingleTest, TheWindowOpensOnTheMapAsThePageShowedItAndOnAnAreaWithItsMaps) {
    ASSERT_TRUE(UseEMapSkinsInEnglish());
    WriteBytes(dir.File("plan.bmp"), RampBmp(400, 300));
    mgr.ReloadForUser(1);
    const uint8_t area = MakeArea("Plant");
    TEMapAddInfo m;
    m.Type = EMAP_TYPE_PICTURE;
    CopyEMapText(m.szName, "Gate");
    CopyEMapText(m.szPicPath, dir.File("plan.bmp").c_str());
    ASSERT_EQ(mgr.CreateMap(m, area), 1);
    const uint8_t gate = mgr.MapIds().back();
    host = std::make_unique<CEMapHostWnd>(&mgr, 0);
    ASSERT_TRUE(host->Open());
    ::SetWindowPos(host->GetHWND(), nullptr, 0, 0, 1400, 700, SWP_NOZORDER);
    auto settle = [] {
        for (int i = 0; i < 10; ++i) {
            ua::PumpMessages();
            ua::AdvanceClock(20);
        }
        ua::PumpMessages();
    };
    mgr.SelectMap(gate);
    settle();
    // The operator zoomed in on a corner of the map.
    mgr.SetView(0.3f, 0.3f, 2.0f);
    const float zoom = mgr.m_fZoom, cx = mgr.m_fCenterX;
    ASSERT_GT(zoom, 1.5f);

    ASSERT_TRUE(ua::Click(host->GetHWND(), "emapex_btn_single"));
    settle();
    HWND single = ua::FindWindowByClassOrTitle("NCEMapSingle", nullptr);
    ASSERT_TRUE(single);
    EXPECT_TRUE(ua::IsVisible(single, "emapbody"));
    EXPECT_FLOAT_EQ(mgr.m_fZoom, zoom) << "the window keeps the page's zoom";
    EXPECT_FLOAT_EQ(mgr.m_fCenterX, cx);
    ASSERT_TRUE(ua::Click(single, "closebtn"));
    settle();

    // On an area the window's area view lists the area's maps.
    mgr.SelectMap(area);
    settle();
    ASSERT_TRUE(ua::Click(host->GetHWND(), "emapex_btn_single"));
    settle();
    single = ua::FindWindowByClassOrTitle("NCEMapSingle", nullptr);
    ASSERT_TRUE(single);
    EXPECT_TRUE(ua::IsVisible(single, "emapbodyarea"));
    auto* view = dynamic_cast<CEMapBodyAreaUI*>(ua::FindControl(single, "emapbodyarea"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->AreaShown(), area);
    ASSERT_NE(view->Pane(0), nullptr);
    EXPECT_EQ(view->Pane(0)->MapId(), gate);
    ASSERT_TRUE(ua::Click(single, "closebtn"));
    settle();
}

}  // namespace
