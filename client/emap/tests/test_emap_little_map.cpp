// The overview map of the map body, driven by real input: its layout in the body's lower right
// third, folding and unfolding by its button, double clicks that open a sub-map or centre the
// map body, dragged boxes that zoom the map body, and the ripple of an alarmed camera.
#include <gtest/gtest.h>

#include "client/emap/emap_little_map.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/button.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;

class EMapLittleMapTest : public uikittest::UikitTest {
protected:
    CTempDir dir{"emaplittle"};
    CRecordingEMapManager mgr{dir.Path().string()};
    std::unique_ptr<CEMapHostWnd> host;
    uint8_t area = 0;

    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        mgr.ReloadForUser(1);
        area = MakeMap(EMAP_TYPE_AREA, "Plant", 0, {}, 400, 300);
        mgr.SetEditMode(0);
        mgr.m_bAnimation = 0;
        host = std::make_unique<CEMapHostWnd>(&mgr, EMapDragCode(EMAP_DRAG_CAMERA, 1, 1, 0));
        ASSERT_TRUE(host->Open());
        ua::PumpMessages();
    }
    void TearDown() override {
        host.reset();
        UikitTest::TearDown();
    }
    uint8_t MakeMap(uint8_t type, const char* name, uint8_t parent, TEMapRect zone, int w = 400, int h = 300) {
        WriteBytes(dir.File("plan.bmp"), RampBmp(w, h));
        TEMapAddInfo a;
        a.Type = type;
        a.LeftPos = zone.left, a.RightPos = zone.right, a.TopPos = zone.top, a.BottomPos = zone.bottom;
        CopyEMapText(a.szName, name);
        CopyEMapText(a.szPicPath, dir.File("plan.bmp").c_str());
        EXPECT_EQ(mgr.CreateMap(a, parent), 1);
        return mgr.MapIds().back();
    }
    CEMapBodyUI* Body() { return host->Page()->Body(); }
    CEMapLittleMapUI* Little() { return Body()->LittleMap(); }
    void Tick(int ms) {
        ua::PumpMessages();
        ua::AdvanceClock(ms);
        ua::PumpMessages();
    }
    // Selects the map and lets the body and the overview load their pictures.
    void Show(uint8_t id) {
        mgr.SelectMap(id);
        for (int i = 0; i < 20 && !(Body()->PictureLoaded() && Little()->IsVisible()); ++i) Tick(10);
    }
    // A point of the overview at fractions of its picture (its 3-pixel margin inside).
    POINT At(float fx, float fy) { return Little()->ToPixel(fx, fy); }
    void DoubleClickAt(POINT client) {
        ClientToScreen(host->GetHWND(), &client);
        corvane::win32::InjectMouseMove(client.x, client.y);
        ua::PumpMessages();
        corvane::win32::InjectMouseButton(client.x, client.y, 0, true);
        corvane::win32::InjectMouseButton(client.x, client.y, 0, false);
        corvane::win32::InjectMouseButton(client.x, client.y, 0, true, true);
        corvane::win32::InjectMouseButton(client.x, client.y, 0, false);
        ua::PumpMessages();
    }
    static void ExpectRect(const TEMapRect& r, TEMapRect want, float tol = 0.02f) {
        EXPECT_NEAR(r.left, want.left, tol);
        EXPECT_NEAR(r.right, want.right, tol);
        EXPECT_NEAR(r.top, want.top, tol);
        EXPECT_NEAR(r.bottom, want.bottom, tol);
    }
};

TEST_F(EMapLittleMapTest, KeepsThePictureProportionsInItsBoxCorner) {
    struct Case {
        int w, h;
        RECT want;  // relative to a 300 x 300 box at (100, 100)
    };
    const Case cases[] = {
        {1200, 600, {100, 250, 400, 400}},  // wide: the box's bottom edge
        {300, 900, {300, 100, 400, 400}},   // tall: the box's right edge
        {4000, 10, {100, 400, 400, 424}},   // never lower than 24 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const uint8_t map = MakeMap(EMAP_TYPE_PICTURE, ("Plan" + std::to_string(c.w)).c_str(), area, {}, c.w, c.h);
        Show(map);
        ASSERT_TRUE(Little()->PictureLoaded());
        EXPECT_EQ(Little()->MapShown(), map);
        Little()->SetBounds(100, 100, 400, 400);
        const RECT r = Little()->GetPos();
        EXPECT_EQ(r.left, c.want.left);
        EXPECT_EQ(r.top, c.want.top);
        EXPECT_EQ(r.right, c.want.right);
        EXPECT_EQ(r.bottom, c.want.bottom);
    }
}

TEST_F(EMapLittleMapTest, HideButtonFoldsToACornerSquareAndBack) {
    const uint8_t map = MakeMap(EMAP_TYPE_PICTURE, "Gate", area, {});
    Show(map);
    ASSERT_TRUE(Little()->IsVisible());
    // The overview lies in the body's lower right corner.
    const RECT open = Little()->GetPos(), body = Body()->GetPos();
    EXPECT_EQ(open.right, body.right);
    EXPECT_EQ(open.bottom, body.bottom);
    EXPECT_GE(open.left, body.right - (body.right - body.left) / 3);
    auto* button = static_cast<CButtonUI*>(ua::FindControl(host->GetHWND(), "emapex_little_body_hide"));
    ASSERT_NE(button, nullptr);
    const std::string normal = button->GetNormalImage(), hot = button->GetHotImage();
    EXPECT_STREQ(button->GetToolTip().GetData(), LangStr(41204));

    ASSERT_TRUE(ua::Click(host->GetHWND(), "emapex_little_body_hide"));
    EXPECT_TRUE(Little()->Collapsed());
    const RECT folded = Little()->GetPos();
    EXPECT_EQ(folded.right, open.right);
    EXPECT_EQ(folded.bottom, open.bottom);
    EXPECT_EQ(folded.right - folded.left, CEMapLittleMapUI::kCollapsedSize);
    EXPECT_EQ(folded.bottom - folded.top, CEMapLittleMapUI::kCollapsedSize);
    EXPECT_STREQ(button->GetNormalImage(), "emapex_little_body_btn_hide.png");
    EXPECT_STREQ(button->GetHotImage(), "emapex_little_body_btn_hide_over.png");
    EXPECT_STREQ(button->GetPushedImage(), "emapex_little_body_btn_hide_over.png");
    EXPECT_STREQ(button->GetToolTip().GetData(), LangStr(41205)) << "folded, the tip offers to show it";

    // Folded survives a change of map; unfolding gives the skin's images back.
    const uint8_t other = MakeMap(EMAP_TYPE_PICTURE, "Yard", area, {});
    Show(other);
    EXPECT_TRUE(Little()->Collapsed());
    ASSERT_TRUE(ua::Click(host->GetHWND(), "emapex_little_body_hide"));
    EXPECT_FALSE(Little()->Collapsed());
    EXPECT_EQ(Little()->GetPos().left, open.left);
    EXPECT_EQ(Little()->GetPos().top, open.top);
    EXPECT_EQ(button->GetNormalImage(), normal);
    EXPECT_EQ(button->GetHotImage(), hot);
    EXPECT_STREQ(button->GetToolTip().GetData(), LangStr(41204));
}

TEST_F(EMapLittleMapTest, DoubleClickOpensASubMapOrCentresTheView) {
    const uint8_t map = MakeMap(EMAP_TYPE_PICTURE, "Gate", area, {});
    const uint8_t hall = MakeMap(EMAP_TYPE_PICTURE, "Hall", map, {0.1f, 0.3f, 0.1f, 0.3f});
    Show(map);
    // The whole picture is in view: a double click beside the zone changes nothing.
    const TEMapRect whole = mgr.GetViewRect();
    DoubleClickAt(At(0.7f, 0.7f));
    EXPECT_EQ(mgr.m_byCurMapId, map);
    ExpectRect(mgr.GetViewRect(), whole, 0.001f);

    // Zoomed in, a double click centres the view on the point, the zoom kept.
    mgr.ZoomToRect(0.25f, 0.5f, 0.25f, 0.5f);
    ua::PumpMessages();
    const float zoom = mgr.m_fZoom;
    DoubleClickAt(At(0.6f, 0.6f));
    const TEMapRect v = mgr.GetViewRect();
    EXPECT_NEAR((v.left + v.right) / 2, 0.6f, 0.02f);
    EXPECT_NEAR((v.top + v.bottom) / 2, 0.6f, 0.02f);
    EXPECT_NEAR(mgr.m_fZoom, zoom, 0.01f);

    // A double click in the sub-map's zone opens it; the overview keeps its top map.
    DoubleClickAt(At(0.2f, 0.2f));
    EXPECT_EQ(mgr.m_byCurMapId, hall);
    Tick(10);
    EXPECT_EQ(Little()->MapShown(), map);
}

TEST_F(EMapLittleMapTest, DraggedBoxZoomsOpensOrFits) {
    const uint8_t map = MakeMap(EMAP_TYPE_PICTURE, "Gate", area, {});
    const uint8_t hall = MakeMap(EMAP_TYPE_PICTURE, "Hall", map, {0.5f, 0.9f, 0.5f, 0.9f});
    const uint8_t dock = MakeMap(EMAP_TYPE_PICTURE, "Dock", map, {0.05f, 0.45f, 0.05f, 0.45f});
    Show(map);
    const HWND w = host->GetHWND();
    const TEMapRect whole = mgr.GetViewRect();

    // With the top map shown the box zooms the map body, here through the animation's steps.
    mgr.m_bAnimation = 1;
    ASSERT_TRUE(ua::Drag(w, At(0.55f, 0.55f), At(0.85f, 0.85f)));
    for (int i = 0; i < 6; ++i) Tick(10);
    const TEMapRect zoomed = mgr.GetViewRect();
    EXPECT_NEAR((zoomed.left + zoomed.right) / 2, 0.7f, 0.03f);
    EXPECT_NEAR((zoomed.top + zoomed.bottom) / 2, 0.7f, 0.03f);
    EXPECT_LT(zoomed.right - zoomed.left, 0.5f);
    EXPECT_EQ(mgr.m_byCurMapId, map);
    mgr.m_bAnimation = 0;

    // A box of 10 pixels or less changes nothing; one dragged up and to the left fits the view.
    const POINT p = At(0.6f, 0.6f);
    ASSERT_TRUE(ua::Drag(w, p, {p.x + 8, p.y + 30}));
    ExpectRect(mgr.GetViewRect(), zoomed, 0.001f);
    ASSERT_TRUE(ua::Drag(w, p, {p.x - 10, p.y - 30}));
    ExpectRect(mgr.GetViewRect(), zoomed, 0.001f);
    ASSERT_TRUE(ua::Drag(w, p, {p.x - 40, p.y - 30}));
    ExpectRect(mgr.GetViewRect(), whole, 0.01f);

    // From the sub-map Hall, a box inside Dock opens Dock showing that part.
    mgr.SelectMap(hall);
    Tick(10);
    ASSERT_TRUE(Little()->IsVisible());
    EXPECT_EQ(Little()->MapShown(), map);
    ASSERT_TRUE(ua::Drag(w, At(0.2f, 0.2f), At(0.4f, 0.4f)));
    EXPECT_EQ(mgr.m_byCurMapId, dock);
    const TEMapRect seen = mgr.m_tVisibleRect;
    EXPECT_NEAR(seen.left, 0.375f, 0.05f);
    EXPECT_NEAR(seen.right, 0.875f, 0.05f);
}

TEST_F(EMapLittleMapTest, AlarmedCameraRipplesAndItsMarkerBlinks) {
    const uint8_t map = MakeMap(EMAP_TYPE_PICTURE, "Gate", area, {});
    TEMapCameraInfoEx c;
    c.byEMapId = map, c.byRootEMapId = map, c.byNvrId = 1, c.byDevId = 2, c.byChnId = 0;
    c.fXPos = 0.5f, c.fYPos = 0.5f, c.bShow = 1;
    ASSERT_EQ(mgr.AddMonitorPoint(c), 1);
    Show(map);
    const uint32_t key = c.Key();
    EXPECT_EQ(Little()->MarkerImage(c), "emap_lm_camera_normal.png");
    c.dwImgID = 1;
    EXPECT_EQ(Little()->MarkerImage(c), "emap_lm_camera_offline.png");

    TEMapAlarmInfo alarm;
    const uint32_t alarmId = EMapAlarmId(1, 2);
    ASSERT_EQ(mgr.AddAlarmData(alarmId, alarm), 1);
    ASSERT_EQ(mgr.GetAlarmMapId(alarmId), map);
    EXPECT_EQ(Little()->RippleSteps(key), 5);
    // The squares shrink to none every 200 ms and start again while the alarm lasts.
    const int want[] = {4, 3, 2, 1, 0, 5, 4};
    for (int n : want) {
        Tick(200);
        EXPECT_EQ(Little()->RippleSteps(key), n);
    }
    mgr.NotifyObservers(nullptr, HINT_EMAP_ALARM_SHOW, 1, 0);
    TEMapCameraInfoEx alarmed;
    ASSERT_EQ(mgr.GetMonitorPoint(key, &alarmed), 1);
    const std::string first = Little()->MarkerImage(alarmed);
    Tick(40);
    EXPECT_NE(Little()->MarkerImage(alarmed), first);

    // Once the alarm is dealt with the ripple ends.
    ASSERT_EQ(mgr.DisposeAlarmData(alarmId, alarm), 1);
    Tick(200);
    EXPECT_EQ(Little()->RippleSteps(key), -1);
}

}  // namespace
