// The e-map page and its map body in a window, driven by real input on the headless back
// end: showing a map, dropping, moving and deleting a camera, moving and resizing a child
// map's zone, and the blinking of an alarmed camera.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "client/emap/emap_body_area.h"
#include "client/emap/emap_dynamic_ui.h"
#include "client/emap/emap_little_map.h"
#include "client/emap/emap_tree_ui.h"
#include "client/emap/emap_map_tree_ui.h"
#include "client/emap/tests/emap_host_wnd.h"
#include "client/emap/tests/emap_test_support.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"

namespace {

namespace ua = corvane::uitk;

// Runs the window's messages until cond holds or thirty seconds have gone (flights run on
// their own frame clock).
bool PumpUntil(const std::function<bool()>& cond) {
    // The deadline runs on real time, not on the clock that AdvanceClock moves, so it also holds
    // for work that keeps its own frame clock. The condition is tested before the deadline: one
    // that already holds returns true without a message being pumped, and one met by the last pump
    // still counts even if the thirty seconds ended meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ua::PumpMessages();
        std::this_thread::yield();
    }
    return true;
}

// Fixture for the tests below: a temporary folder, a recording manager working in it, and a host
// window with the page on top of that manager. Every test starts with an area map and, below it, a
// picture map without cameras or child zones, in view mode, with the window open and its first
// messages handled.
class EMapBodyTest : public uikittest::UikitTest {
protected:
    // Must stay declared before mgr: members are built in declaration order, and the manager is
    // given this folder's path. They go in the reverse order, so the folder outlives the manager.
    CTempDir dir{"emapbody"};
    CRecordingEMapManager mgr{dir.Path().string()};
    std::unique_ptr<CEMapHostWnd> host;
    // Ids of the two maps SetUp makes. 0 is not the id of a map here: it is the parent passed for
    // the area, and HoveredZone() gives it for "no zone".
    uint8_t area = 0, map = 0;

    // The order matters. The picture file has to exist before MakeMap names it, and the maps and
    // the edit mode are set before the window opens, so that the page first shows a finished tree.
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(UseEMapSkinsInEnglish());
        WriteBytes(dir.File("plan.bmp"), RampBmp(400, 300));
        mgr.ReloadForUser(1);
        area = MakeMap(EMAP_TYPE_AREA, "Plant", 0, {});
        map = MakeMap(EMAP_TYPE_PICTURE, "Gate", area, {});
        mgr.SetEditMode(0);
        // The drag code names the camera by 1, 1, 0, the same numbers Camera() looks up. Every
        // drag from the "dragsrc" control therefore drops this one camera, and a second drop is a
        // duplicate.
        host = std::make_unique<CEMapHostWnd>(&mgr, EMapDragCode(EMAP_DRAG_CAMERA, 1, 1, 0));
        ASSERT_TRUE(host->Open());
        ua::PumpMessages();
    }
    void TearDown() override {
        // The window holds a pointer to mgr, so it is destroyed here, while the manager still
        // lives and before the base class takes down the toolkit's test set-up.
        host.reset();
        UikitTest::TearDown();
    }
    // Adds a map below parent and returns its id. The zone is given in fractions of the parent's
    // picture: {0.1f, 0.3f, 0.1f, 0.3f} spans 0.1 to 0.3 both across and down, and {} leaves it
    // empty. The id is read as the last entry of MapIds(), so a creation that fails is reported by
    // the EXPECT, but the caller still gets the id of the map that was last before.
    uint8_t MakeMap(uint8_t type, const char* name, uint8_t parent, TEMapRect zone) {
        TEMapAddInfo a;
        a.Type = type;
        a.LeftPos = zone.left, a.RightPos = zone.right, a.TopPos = zone.top, a.BottomPos = zone.bottom;
        CopyEMapText(a.szName, name);
        CopyEMapText(a.szPicPath, dir.File("plan.bmp").c_str());
        EXPECT_EQ(mgr.CreateMap(a, parent), 1);
        return mgr.MapIds().back();
    }
    CEMapBodyUI* Body() { return host->Page()->Body(); }
    // Selects the map and lets the body load its picture (a few of its 10 ms timer steps).
    void Show(uint8_t id) {
        // The wait is bounded: at most 20 steps of 10 ms, 200 ms on the test clock. Running out is
        // not an error, because an area map never makes the body visible and a damaged picture
        // never loads; the caller checks what it expects afterwards.
        mgr.SelectMap(id);
        for (int i = 0; i < 20 && !(Body()->IsVisible() && Body()->PictureLoaded()); ++i) {
            // Messages are pumped on both sides of the clock step: first what is already queued,
            // then what the 10 ms made due.
            ua::PumpMessages();
            ua::AdvanceClock(10);
            ua::PumpMessages();
        }
    }
    POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Reads the fixture's camera on the picture map. The result is a snapshot returned by value,
    // so a test can keep it and compare it with a later call to see whether the camera has moved.
    TEMapCameraInfoEx Camera() {
        TEMapCameraInfoEx c;
        EXPECT_EQ(mgr.GetMonitorPoint(EMapPointKey(map, 1, 1, 0), &c), 1);
        return c;
    }
    // Captures the whole window. Positions from GetPos() and CameraBox() are used directly as
    // pixel positions in this picture, without converting them.
    corvane::win32::Image Shot() {
        corvane::win32::Image img;
        EXPECT_TRUE(ua::Capture(host->GetHWND(), &img));
        return img;
    }
    // The picture with a box blanked out, or with everything but the box blanked out.
    static corvane::win32::Image Masked(corvane::win32::Image img, const RECT& box, bool inside) {
        // With inside true the box is zeroed, with false all the rest. Two pictures masked with
        // the same box are equal in the zeroed part, so Difference then looks at the remainder
        // alone. The right and bottom edges are exclusive, and a box reaching past the picture
        // does no harm because the loops run over the picture's own pixels. The picture is taken
        // by value, so the caller's stays whole.
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                if (in == inside) img.pixels[size_t(y) * img.width + x] = 0;
            }
        return img;
    }
    static corvane::win32::Image Blanked(const corvane::win32::Image& img, const RECT& box) {
        return Masked(img, box, true);
    }
    static corvane::win32::Image Cut(const corvane::win32::Image& img, const RECT& box) {
        return Masked(img, box, false);
    }
    // The box holding every pixel that differs between two pictures; empty when none.
    RECT Difference(const corvane::win32::Image& a, const corvane::win32::Image& b) {
        // The box starts inside out, so the first differing pixel sets all four sides. Right and
        // bottom are one past the last such pixel: a single difference at (5, 7) gives {5, 7, 6,
        // 8}. A right edge still at -1 means nothing differed and yields the empty rectangle,
        // which is why callers test right > 0. Both pictures must have the same size, since the
        // loops and the index use the first one's.
        RECT d{INT32_MAX, INT32_MAX, -1, -1};
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.pixels[size_t(y) * a.width + x] != b.pixels[size_t(y) * a.width + x])
                    d = {std::min<LONG>(d.left, x), std::min<LONG>(d.top, y), std::max<LONG>(d.right, x + 1),
                         std::max<LONG>(d.bottom, y + 1)};
        return d.right < 0 ? RECT{} : d;
    }
};

TEST_F(EMapBodyTest, ThePageShowsTheAreaViewOrThePictureOfTheCurrentMap) {
    EXPECT_TRUE(host->Page()->AreaView()->IsVisible());
    EXPECT_FALSE(Body()->IsVisible());
    Show(map);
    EXPECT_TRUE(Body()->IsVisible());
    EXPECT_FALSE(host->Page()->RootView()->IsVisible());
    EXPECT_TRUE(Body()->PictureLoaded());
    // The width of the bitmap SetUp wrote, 400 by 300, which shows that the picture was really
    // read and not just the view switched.
    EXPECT_EQ(mgr.m_nPicWidth, 400);
    Show(area);
    EXPECT_FALSE(Body()->IsVisible());
    EXPECT_TRUE(host->Page()->AreaView()->IsVisible());

    // A data file whose picture is damaged leaves an empty view.
    TEMapInfo r;
    mgr.GetEMapInfo(map, &r);
    std::string bytes = ReadBytes(r.EMapConfigFile);
    // The picture map has been left for the area view by now, so selecting it again makes the body
    // load from the shortened file. PictureLoaded() then stays false and Show runs through all of
    // its steps.
    bytes.resize(10240 + 100);
    WriteBytes(r.EMapConfigFile, bytes);
    Show(map);
    EXPECT_TRUE(Body()->IsVisible());
    EXPECT_FALSE(Body()->PictureLoaded());
    // Captured for its own check: painting the view without a picture has to succeed.
    Shot();
}

// A map of the map tree dropped on the body opens that map; nothing is refused.
TEST_F(EMapBodyTest, AMapDraggedFromTheTreeOntoTheBodyOpensIt) {
    const uint8_t yard = MakeMap(EMAP_TYPE_PICTURE, "Yard", area, {});
    Show(map);
    ASSERT_TRUE(Body()->IsVisible());
    // The tree has a node for the map even while its parent is folded, so the lookup works before
    // the row can be seen. Its position is read further down, once the row is visible.
    CTreeUI::Node* row = host->Page()->TreeMenu()->Tree()->FindNode(yard);
    ASSERT_NE(row, nullptr);
    // The area unfolds by its expander (12 to 36 pixels from its row's left edge).
    CTreeUI::Node* parent = host->Page()->TreeMenu()->Tree()->FindNode(area);
    ASSERT_NE(parent, nullptr);
    if (!parent->expanded) {
        const RECT a = parent->element->GetPos();
        ASSERT_TRUE(ua::ClickAt(host->GetHWND(), POINT{a.left + 20, (a.top + a.bottom) / 2}));
        ua::PumpMessages();
    }
    ASSERT_TRUE(row->element->IsVisible());
    const RECT r = row->element->GetPos();
    ASSERT_TRUE(ua::DragBetween(host->GetHWND(), POINT{r.left + 40, (r.top + r.bottom) / 2}, host->GetHWND(),
                                Centre(Body()->GetPos())));
    ua::PumpMessages();
    EXPECT_EQ(mgr.m_byCurMapId, yard);
    EXPECT_TRUE(host->messages.empty());
}

TEST_F(EMapBodyTest, DropMoveAndDeleteACamera) {
    Show(map);
    const RECT body = Body()->GetPos();
    const POINT target{body.left + 300, body.top + 200};
    // The drop is made in view mode, in which SetUp leaves the manager, so the edit mode checked
    // below can have come from the drop alone.
    ASSERT_TRUE(ua::DragBetween(host->GetHWND(), Centre(ua::FindControl(host->GetHWND(), "dragsrc")->GetPos()),
                                host->GetHWND(), target));
    ua::PumpMessages();
    ASSERT_EQ(mgr.MapPointCount(map), 1);
    EXPECT_EQ(mgr.m_byEditMode, 1) << "a drop switches editing on";
    TEMapCameraInfoEx c = Camera();
    EXPECT_STREQ(c.abyEleName, "Gate camera");
    // The camera is stored as a fraction of the picture and turned back into pixels for its box,
    // so rounding may shift it slightly; hence the tolerance of 2 pixels here and after the move.
    const POINT placed = Centre(Body()->CameraBox(c.Key()));
    EXPECT_LE(std::abs(placed.x - target.x), 2);
    EXPECT_LE(std::abs(placed.y - target.y), 2);
    TEMapPointList back;
    TEMapInfo r;
    mgr.GetEMapInfo(map, &r);
    // Read back from the file instead of asking the manager, whose list in memory would show the
    // camera even if nothing had been saved.
    ReadMapPoints(r.EMapConfigFile, map, 0, nullptr, back);
    EXPECT_EQ(back.size(), 1u) << "the new camera is in the map's file";

    // The same camera again is refused with the text of the camera already on this map.
    ua::DragBetween(host->GetHWND(), Centre(ua::FindControl(host->GetHWND(), "dragsrc")->GetPos()), host->GetHWND(),
                    {target.x + 100, target.y});
    ua::PumpMessages();
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(mgr.MapPointCount(map), 1);

    // Dragging the icon moves the camera because the earlier drop left edit mode on. The refused
    // second drop did not shift it, so the position taken before is still where the press must
    // land.
    ASSERT_TRUE(ua::Drag(host->GetHWND(), placed, {placed.x + 120, placed.y + 60}));
    ua::PumpMessages();
    const POINT moved = Centre(Body()->CameraBox(c.Key()));
    EXPECT_LE(std::abs(moved.x - (placed.x + 120)), 2);
    EXPECT_LE(std::abs(moved.y - (placed.y + 60)), 2);

    // The delete box above the icon's right side asks first; "no" keeps the camera.
    const POINT del{moved.x + 20 - 1, moved.y - 19 - 1};
    // The host answers the question itself from this flag, so it has to be set before the click
    // that brings the question up. After the "no" the camera is where it was, and the same point
    // can be clicked again.
    host->answerYes = false;
    ua::ClickAt(host->GetHWND(), del);
    ua::PumpMessages();
    EXPECT_EQ(mgr.MapPointCount(map), 1);
    host->answerYes = true;
    ua::ClickAt(host->GetHWND(), del);
    ua::PumpMessages();
    EXPECT_EQ(mgr.MapPointCount(map), 0);
}

TEST_F(EMapBodyTest, PlacingAndMovingACameraKeepsTheZoomedViewAndDroppingItAgainCentresOnIt) {
    Show(map);
    mgr.SetView(0.4f, 0.4f, 3.0f);
    ua::PumpMessages();
    // The reference centre is read back after the messages have run, not taken from the 0.4 passed
    // in, so the comparisons below hold against the view as it really settled.
    const float cx = mgr.m_fCenterX, cy = mgr.m_fCenterY;
    const RECT body = Body()->GetPos();
    // Placed off the view's centre, far enough from the picture's edges for the view to reach it.
    const POINT target{Centre(body).x + 60, Centre(body).y + 40};
    ASSERT_TRUE(ua::DragBetween(host->GetHWND(), Centre(ua::FindControl(host->GetHWND(), "dragsrc")->GetPos()),
                                host->GetHWND(), target));
    ua::PumpMessages();
    ASSERT_EQ(mgr.MapPointCount(map), 1);
    EXPECT_FLOAT_EQ(mgr.m_fCenterX, cx) << "a placed camera leaves the view where it is";
    EXPECT_FLOAT_EQ(mgr.m_fCenterY, cy);
    const TEMapCameraInfoEx c0 = Camera();
    const POINT placed = Centre(Body()->CameraBox(c0.Key()));
    ASSERT_TRUE(ua::Drag(host->GetHWND(), placed, {placed.x + 40, placed.y + 30}));
    ua::PumpMessages();
    // Guards the two checks that follow: if the drag had not moved the camera, an unchanged view
    // would prove nothing.
    ASSERT_NE(Camera().fXPos, c0.fXPos) << "the camera moved";
    EXPECT_FLOAT_EQ(mgr.m_fCenterX, cx) << "a moved camera leaves the view where it is";
    EXPECT_FLOAT_EQ(mgr.m_fCenterY, cy);
    // The same camera dropped again: refused, and the view goes to it.
    const TEMapCameraInfoEx c = Camera();
    // Dropped well away from both the camera and the first target, so that a view centred on the
    // drop point could not pass for one centred on the camera. The camera's position was read
    // after its move, since that is where the view has to go.
    ua::DragBetween(host->GetHWND(), Centre(ua::FindControl(host->GetHWND(), "dragsrc")->GetPos()), host->GetHWND(),
                    {target.x - 200, target.y - 100});
    ua::PumpMessages();
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_NEAR(mgr.m_fCenterX, c.fXPos, 1e-4f);
    EXPECT_NEAR(mgr.m_fCenterY, c.fYPos, 1e-4f);
    EXPECT_FLOAT_EQ(mgr.m_fZoom, 3.0f);
}

TEST_F(EMapBodyTest, ChildZonesMoveAndResize) {
    const uint8_t child = MakeMap(EMAP_TYPE_PICTURE, "Hall", map, {0.1f, 0.3f, 0.1f, 0.3f});
    Show(map);
    // Moving and resizing zones belongs to edit mode; in view mode a zone under the mouse is
    // highlighted and a double click opens it.
    mgr.SetEditMode(1);
    ua::PumpMessages();
    const RECT body = Body()->GetPos();
    const TEMapPixRect p = mgr.GetPictureRect();
    const float w = float(p.right - p.left), h = float(p.bottom - p.top);
    // Turns fractions of the picture into a point in the window. The picture's rectangle is
    // relative to the body, so the body's own corner is added. The rectangle is read once, so the
    // points are good only while zoom and centre stay as they are.
    auto at = [&](float fx, float fy) {
        return POINT{body.left + p.left + int(w * fx), body.top + p.top + int(h * fy)};
    };
    // The middle of the zone, away from its edges and corners, so the drag moves it as a whole.
    // Shifting by 0.2 across and 0.1 down turns 0.1..0.3 into 0.3..0.5 across and 0.2..0.4 down.
    // Whole pixels make the result inexact, hence the tolerance of 0.01.
    const POINT from = at(0.2f, 0.2f);
    ASSERT_TRUE(ua::Drag(host->GetHWND(), from, {from.x + int(w * 0.2f), from.y + int(h * 0.1f)}));
    ua::PumpMessages();
    TEMapInfo r;
    mgr.GetEMapInfo(child, &r);
    EXPECT_NEAR(r.LeftPos, 0.3f, 0.01f);
    EXPECT_NEAR(r.RightPos, 0.5f, 0.01f);
    EXPECT_NEAR(r.TopPos, 0.2f, 0.01f);
    EXPECT_NEAR(r.BottomPos, 0.4f, 0.01f);

    // The bottom-right handle resizes.
    const POINT corner = at(r.RightPos, r.BottomPos);
    ASSERT_TRUE(ua::Drag(host->GetHWND(), corner, at(0.7f, 0.6f)));
    ua::PumpMessages();
    mgr.GetEMapInfo(child, &r);
    EXPECT_NEAR(r.LeftPos, 0.3f, 0.01f);
    EXPECT_NEAR(r.RightPos, 0.7f, 0.01f);
    EXPECT_NEAR(r.BottomPos, 0.6f, 0.01f);
}

TEST_F(EMapBodyTest, ADoubleClickOnAChildZoneFliesTheChildsPictureInAndThenShowsTheChild) {
    const uint8_t child = MakeMap(EMAP_TYPE_PICTURE, "Hall", map, {0.1f, 0.3f, 0.1f, 0.3f});
    Show(map);
    const RECT body = Body()->GetPos();
    const TEMapPixRect p = mgr.GetPictureRect();
    // The middle of the child's zone, which spans 0.1 to 0.3 both ways.
    const POINT zone{body.left + 1 + p.left + int(float(p.right - p.left) * 0.2f),
                     body.top + 1 + p.top + int(float(p.bottom - p.top) * 0.2f)};
    ASSERT_TRUE(ua::DoubleClickAt(host->GetHWND(), zone));
    // The picture flies first (on a slow machine the flight may be over when the click returns).
    EXPECT_TRUE(CEMapDynamicUI::IsRunning() || CEMapDynamicUI::Current()) << "the child's picture flies";
    // These checks apply only while the flight lasts. If it has ended by the time the double click
    // returns, the map may already have changed and there is nothing to look at in between.
    if (CEMapDynamicUI::IsRunning()) {
        EXPECT_FALSE(Body()->IsVisible());
        EXPECT_EQ(mgr.m_byCurMapId, map) << "the map changes only when the flight has ended";
    }
    // The flight is waited for in real time; Show's steps of the test clock would not carry it to
    // its end. The lambda is tried again after each round of messages.
    ASSERT_TRUE(PumpUntil([&] { return mgr.m_byCurMapId == child; })) << "the child map does not show";
    Show(child);
    EXPECT_TRUE(Body()->IsVisible());
    EXPECT_EQ(Body()->MapShown(), child);
    EXPECT_EQ(CEMapDynamicUI::Current(), nullptr) << "the flight is gone once the child shows";
}

TEST_F(EMapBodyTest, AZoneResizedPastItsOppositeEdgeTurnsOverAndOneTooSmallIsRefused) {
    const uint8_t child = MakeMap(EMAP_TYPE_PICTURE, "Hall", map, {0.3f, 0.5f, 0.3f, 0.5f});
    Show(map);
    mgr.SetEditMode(1);
    ua::PumpMessages();
    // The press at 0.4 down is halfway along the right edge of the zone, between its corners at
    // 0.3 and 0.5, so this drag changes the width and leaves top and bottom alone.
    const RECT body = Body()->GetPos();
    const TEMapPixRect p = mgr.GetPictureRect();
    const float w = float(p.right - p.left), h = float(p.bottom - p.top);
    auto at = [&](float fx, float fy) {
        return POINT{body.left + 1 + p.left + int(w * fx), body.top + 1 + p.top + int(h * fy)};
    };
    // The right edge dragged left of the left edge: the zone now runs from there to the old left.
    ASSERT_TRUE(ua::Drag(host->GetHWND(), at(0.5f, 0.4f), at(0.2f, 0.4f)));
    ua::PumpMessages();
    TEMapInfo r;
    mgr.GetEMapInfo(child, &r);
    // The dragged edge becomes the left side at 0.2 and the old left edge the right side at 0.3,
    // so left stays smaller than right in what is stored.
    EXPECT_NEAR(r.LeftPos, 0.2f, 0.01f);
    EXPECT_NEAR(r.RightPos, 0.3f, 0.01f);
    EXPECT_NEAR(r.TopPos, 0.3f, 0.01f);
    EXPECT_NEAR(r.BottomPos, 0.5f, 0.01f);
    // The bottom-right corner brought up to its top-left corner: too small, kept as it was.
    host->messages.clear();
    // After the turn-over the bottom-right corner is at 0.3, 0.5. Taking it to 0.205, 0.305 would
    // leave a zone of 0.005 of the picture each way, which is refused with one message.
    ASSERT_TRUE(ua::Drag(host->GetHWND(), at(r.RightPos, r.BottomPos), at(r.LeftPos + 0.005f, r.TopPos + 0.005f)));
    ua::PumpMessages();
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0], LangStr(41129));
    TEMapInfo kept;
    mgr.GetEMapInfo(child, &kept);
    // Compared exactly, with no tolerance: a refused resize must leave the stored value as it was.
    EXPECT_FLOAT_EQ(kept.RightPos, r.RightPos);
}

TEST_F(EMapBodyTest, InViewModeTheChildZoneUnderTheMouseIsHighlighted) {
    const uint8_t child = MakeMap(EMAP_TYPE_PICTURE, "Hall", map, {0.1f, 0.3f, 0.1f, 0.3f});
    Show(map);
    // Lets the page settle before the first picture is taken. Otherwise the tree catching up with
    // the map shown would count as a change caused by the highlight.
    ua::AdvanceClock(200);
    ua::PumpMessages();
    const RECT body = Body()->GetPos();
    const TEMapPixRect p = mgr.GetPictureRect();
    const POINT inside{body.left + 1 + p.left + int(float(p.right - p.left) * 0.2f),
                       body.top + 1 + p.top + int(float(p.bottom - p.top) * 0.2f)};
    const corvane::win32::Image before = Shot();
    // Injected mouse input takes screen positions, while the body and picture rectangles are in
    // the window's own coordinates, so each point is converted first.
    POINT screen = inside;
    ::ClientToScreen(host->GetHWND(), &screen);
    corvane::win32::InjectMouseMove(screen.x, screen.y);
    ua::PumpMessages();
    EXPECT_EQ(Body()->HoveredZone(), child);
    const RECT d = Difference(before, Shot());
    ASSERT_GT(d.right, 0) << "the hovered zone is drawn";
    // The zone ends at 0.3 of the picture's width; 4 pixels are allowed beyond that for its frame.
    EXPECT_LE(d.right, body.left + 1 + p.left + int(float(p.right - p.left) * 0.3f) + 4) << "only the zone changes";
    // Away from it, the highlight goes.
    POINT away{body.left + 1 + p.left + int(float(p.right - p.left) * 0.7f), inside.y};
    ::ClientToScreen(host->GetHWND(), &away);
    corvane::win32::InjectMouseMove(away.x, away.y);
    ua::PumpMessages();
    EXPECT_EQ(Body()->HoveredZone(), 0);
}

// The pointer over the map is the open hand, and the closed one while the map is dragged.
TEST_F(EMapBodyTest, ThePointerIsTheOpenHandOverTheMapAndTheClosedOneWhileItIsDragged) {
    Show(map);
    // Windows hands out one shared handle for each system cursor, so loading them here gives
    // handles that can be compared with GetCursor(). The size-all cursor serves as the closed
    // hand.
    const HCURSOR open = ::LoadCursorA(nullptr, IDC_HAND), closed = ::LoadCursorA(nullptr, IDC_SIZEALL);
    POINT at = Centre(Body()->GetPos());
    ::ClientToScreen(host->GetHWND(), &at);
    corvane::win32::InjectMouseMove(at.x, at.y);
    ua::PumpMessages();
    EXPECT_EQ(::GetCursor(), open);
    corvane::win32::InjectMouseButton(at.x, at.y, 0, true);
    ua::PumpMessages();
    EXPECT_EQ(::GetCursor(), closed);
    corvane::win32::InjectMouseMove(at.x + 30, at.y + 20);
    corvane::win32::InjectMouseButton(at.x + 30, at.y + 20, 0, false);
    ua::PumpMessages();
    EXPECT_EQ(::GetCursor(), open);
}

// In edit mode the child zones are filled, not only framed; while a new zone is drawn the
// pointer cannot leave the view.
TEST_F(EMapBodyTest, EditModeFillsTheZonesAndANewZoneHoldsThePointerInTheView) {
    const uint8_t child = MakeMap(EMAP_TYPE_PICTURE, "Hall", map, {0.1f, 0.3f, 0.1f, 0.3f});
    Show(map);
    mgr.SetEditMode(1);
    mgr.SetChildMode(1);
    ua::PumpMessages();
    const RECT body = Body()->GetPos();
    const TEMapPixRect p = mgr.GetPictureRect();
    auto at = [&](float fx, float fy) {
        return POINT{body.left + 1 + p.left + int(float(p.right - p.left) * fx),
                     body.top + 1 + p.top + int(float(p.bottom - p.top) * fy)};
    };
    // The first of two pictures: here the zone is at 0.1 to 0.3, in the next it has gone to 0.6 to
    // 0.8. The point 0.14, 0.14 is inside the old place but clear of its frame, so a zone that was
    // merely framed would leave that pixel the same in both.
    const corvane::win32::Image filled = Shot();
    TEMapInfo r;
    ASSERT_TRUE(mgr.GetEMapInfo(child, &r));
    r.LeftPos = 0.6f, r.RightPos = 0.8f, r.TopPos = 0.6f, r.BottomPos = 0.8f;
    mgr.UpdateMap(child, r);
    ua::PumpMessages();
    const corvane::win32::Image moved = Shot();
    const POINT inner = at(0.14f, 0.14f);
    const size_t i = size_t(inner.y) * filled.width + inner.x;
    EXPECT_NE(filled.pixels[i], moved.pixels[i]) << "the zone's inside is not filled";

    // The clip rectangle before the press, kept to check that releasing the button restores
    // exactly this one.
    RECT free{};
    ::GetClipCursor(&free);
    // Free ground: the child's zone is now at 0.6 to 0.8, so a press here starts a new zone
    // instead of taking hold of that one.
    POINT press = at(0.4f, 0.4f);
    ::ClientToScreen(host->GetHWND(), &press);
    corvane::win32::InjectMouseMove(press.x, press.y);
    corvane::win32::InjectMouseButton(press.x, press.y, 0, true);
    ua::PumpMessages();
    ASSERT_TRUE(Body()->DrawingNewZone());
    RECT held{};
    ::GetClipCursor(&held);
    // GetClipCursor reports screen coordinates, so the body's corners are converted before they
    // are compared.
    POINT tl{body.left, body.top}, br{body.right, body.bottom};
    ::ClientToScreen(host->GetHWND(), &tl);
    ::ClientToScreen(host->GetHWND(), &br);
    EXPECT_EQ((std::vector<LONG>{held.left, held.top, held.right, held.bottom}),
              (std::vector<LONG>{tl.x, tl.y, br.x, br.y}));
    corvane::win32::InjectMouseButton(press.x, press.y, 0, false);
    ua::PumpMessages();
    RECT after{};
    ::GetClipCursor(&after);
    EXPECT_TRUE(::EqualRect(&after, &free)) << "the pointer is let go with the button";
}

// On a map with 8 levels above it no child zone is hovered.
TEST_F(EMapBodyTest, NoZoneIsHoveredOnAMapEightLevelsDeep) {
    // The area is 1 level below the root, its map 2; six more maps below make 8.
    uint8_t deep = map;
    // Each round hangs the new map below the one before, so the last one made is level 8. These
    // zones lie at 0.6 to 0.9, clear of the point at 0.2 that is hovered below.
    for (int level = 3; level <= 8; ++level)
        deep = MakeMap(EMAP_TYPE_PICTURE, ("Level" + std::to_string(level)).c_str(), deep, {0.6f, 0.9f, 0.6f, 0.9f});
    const uint8_t child = MakeMap(EMAP_TYPE_PICTURE, "Inner", deep, {0.1f, 0.3f, 0.1f, 0.3f});
    // MakeMap gives back the last id in the list, so a refused creation would return the deep
    // map's own id. This makes sure the child exists; without it, no hovered zone would prove
    // nothing.
    ASSERT_NE(child, deep);
    const uint8_t shallow = MakeMap(EMAP_TYPE_PICTURE, "Side", map, {0.1f, 0.3f, 0.1f, 0.3f});
    // The shallow map goes first as the counter-check: the same zone and the same mouse position
    // do hover there, so the 0 on the deep map comes from its depth.
    for (const uint8_t shown : {map, deep}) {
        Show(shown);
        ua::AdvanceClock(200);
        ua::PumpMessages();
        const RECT body = Body()->GetPos();
        const TEMapPixRect p = mgr.GetPictureRect();
        POINT inside{body.left + 1 + p.left + int(float(p.right - p.left) * 0.2f),
                     body.top + 1 + p.top + int(float(p.bottom - p.top) * 0.2f)};
        ::ClientToScreen(host->GetHWND(), &inside);
        corvane::win32::InjectMouseMove(inside.x, inside.y);
        ua::PumpMessages();
        EXPECT_EQ(Body()->HoveredZone(), shown == map ? shallow : 0) << int(shown);
        // Moves the pointer off the zone, so that the next round enters it with a real movement.
        corvane::win32::InjectMouseMove(inside.x + 300, inside.y + 200);
        ua::PumpMessages();
    }
}

TEST_F(EMapBodyTest, ANewZoneIsDrawnOnlyWithChildZonesOnAndOpensTheAddMapDialogForItsRectangle) {
    MakeMap(EMAP_TYPE_PICTURE, "Hall", map, {0.1f, 0.3f, 0.1f, 0.3f});
    Show(map);
    // The mode bar: zones can be drawn only in edit mode on a picture map.
    HWND wnd = host->GetHWND();
    // Clicks a second apart, so that none makes a double click of the one before.
    auto press = [&](const char* name) {
        ua::AdvanceClock(1000);
        const bool clicked = ua::Click(wnd, name);
        ua::PumpMessages();
        return clicked;
    };
    // The button that turns zone drawing on is disabled in view mode, enabled by edit mode and
    // disabled again on leaving it. The presses end in edit mode with zone drawing off, which is
    // what the first case below needs.
    EXPECT_FALSE(ua::FindControl(wnd, "emapex_btn_setchild")->IsEnabled());
    ASSERT_TRUE(press("emapex_btn_edit"));
    EXPECT_EQ(mgr.m_byEditMode, 1);
    EXPECT_TRUE(ua::FindControl(wnd, "emapex_btn_setchild")->IsEnabled());
    ASSERT_TRUE(press("emapex_btn_setchild"));
    EXPECT_EQ(mgr.m_bChildMode, 1u);
    ASSERT_TRUE(press("emapex_btn_browser"));
    EXPECT_EQ(mgr.m_byEditMode, 0);
    EXPECT_EQ(mgr.m_bChildMode, 0u) << "leaving edit mode ends the drawing of zones";
    EXPECT_FALSE(ua::FindControl(wnd, "emapex_btn_setchild")->IsEnabled());
    ASSERT_TRUE(press("emapex_btn_edit"));
    const RECT body = Body()->GetPos();
    const TEMapPixRect p = mgr.GetPictureRect();
    const float w = float(p.right - p.left), h = float(p.bottom - p.top);
    auto at = [&](float fx, float fy) {
        return POINT{body.left + p.left + int(w * fx), body.top + p.top + int(h * fy)};
    };
    const std::string tooSmall = LangStr(41129), overlap = LangStr(41130);
    // One row per drag: the drawing mode, the two ends, the messages expected and whether the
    // dialog opens. In the second row 15 pixels across are enough for a refusal although the
    // height is 40. In the third the drag runs up and to the left and ends inside the other
    // child's zone, which spans 0.1 to 0.3.
    struct {
        const char* what;
        bool childMode;
        POINT from, to;
        std::vector<std::string> messages;
        bool dialog;
    } cases[] = {
        {"child zones off: nothing is drawn", false, at(0.5f, 0.5f), at(0.7f, 0.7f), {}, false},
        {"a zone of 20 pixels or less",
         true,
         at(0.5f, 0.5f),
         {at(0.5f, 0.5f).x + 15, at(0.5f, 0.5f).y + 40},
         {tooSmall},
         false},
        {"over the zone of another child", true, at(0.5f, 0.5f), at(0.2f, 0.2f), {overlap}, false},
        {"a free rectangle", true, at(0.5f, 0.4f), at(0.8f, 0.7f), {}, true},
    };
    for (const auto& c : cases) {
        host->messages.clear();
        host->addMaps.clear();
        // The button is a toggle, so it is pressed only when the mode differs from what the row
        // wants: once, before the second row.
        if ((mgr.m_bChildMode != 0) != c.childMode) {
            ASSERT_TRUE(press("emapex_btn_setchild"));
        }
        // The rows' points were worked out once, before the loop, so the view is put back to the
        // middle in case the drag before has shifted it.
        mgr.SetCentre(0.5f, 0.5f);
        ua::PumpMessages();
        ASSERT_TRUE(ua::Drag(host->GetHWND(), c.from, c.to)) << c.what;
        ua::PumpMessages();
        EXPECT_FALSE(Body()->DrawingNewZone()) << c.what;
        EXPECT_EQ(host->messages, c.messages) << c.what;
        // Being an ASSERT, this also protects the access after the loop: the list is cleared for
        // every row, and the last row must leave exactly one entry in it.
        ASSERT_EQ(host->addMaps.size(), c.dialog ? 1u : 0u) << c.what;
    }
    const auto& [parent, zone] = host->addMaps[0];
    EXPECT_EQ(parent, map);
    EXPECT_NEAR(zone.left, 0.5f, 0.01f);
    EXPECT_NEAR(zone.right, 0.8f, 0.01f);
    EXPECT_NEAR(zone.top, 0.4f, 0.01f);
    EXPECT_NEAR(zone.bottom, 0.7f, 0.01f);
}

TEST_F(EMapBodyTest, TheZoomPanelZoomsPansFitsAndShowsTheZoom) {
    Show(map);
    HWND wnd = host->GetHWND();
    const float fit = mgr.m_fZoom;
    // The button steps below are 0.5, which holds above a zoom of 1; below 1 they are 0.1. The
    // table therefore needs a fitted zoom greater than 1 to start from.
    ASSERT_GT(fit, 1.0f);
    auto press = [&](const char* name) {
        ua::AdvanceClock(1000);
        ASSERT_TRUE(ua::Click(wnd, name)) << name;
        ua::PumpMessages();
    };
    // The rows build on each other: each gives the zoom and centre after all the presses so far.
    // By these values "Out" raises the zoom and "In" lowers it, a pan button shifts the centre by
    // 0.05, and "Center" brings back both the fitted zoom and the middle.
    struct {
        const char* button;
        float zoom, cx, cy;
    } steps[] = {
        {"emapex_zoomctrl_Out", fit + 0.5f, 0.5f, 0.5f},    {"emapex_zoomctrl_Out", fit + 1.0f, 0.5f, 0.5f},
        {"emapex_zoomctrl_Right", fit + 1.0f, 0.55f, 0.5f}, {"emapex_zoomctrl_Bottom", fit + 1.0f, 0.55f, 0.55f},
        {"emapex_zoomctrl_Left", fit + 1.0f, 0.5f, 0.55f},  {"emapex_zoomctrl_Top", fit + 1.0f, 0.5f, 0.5f},
        {"emapex_zoomctrl_In", fit + 0.5f, 0.5f, 0.5f},     {"emapex_zoomctrl_Center", fit, 0.5f, 0.5f},
    };
    for (const auto& st : steps) {
        press(st.button);
        EXPECT_NEAR(mgr.m_fZoom, st.zoom, 0.001f) << st.button;
        EXPECT_NEAR(mgr.m_fCenterX, st.cx, 0.001f) << st.button;
        EXPECT_NEAR(mgr.m_fCenterY, st.cy, 0.001f) << st.button;
        char per[16];
        // The percentage is cut off, not rounded, so the expected text is made with the same
        // conversion to int.
        snprintf(per, sizeof per, "%d%%", int(mgr.m_fZoom * 100.0f));
        EXPECT_EQ(ua::GetText(wnd, "emapex_zoomctrl_Per"), per) << st.button;
    }
    // Below 1 the buttons step by 0.1 and stop at 0.1.
    mgr.SetView(0.5f, 0.5f, 0.25f);
    // From 0.25 the first press gives 0.15. The second would pass the lower limit and stops at
    // 0.1, the third changes nothing, and one press the other way then gives 0.2.
    press("emapex_zoomctrl_In");
    EXPECT_NEAR(mgr.m_fZoom, 0.15f, 0.001f);
    press("emapex_zoomctrl_In");
    press("emapex_zoomctrl_In");
    EXPECT_NEAR(mgr.m_fZoom, 0.1f, 0.001f);
    press("emapex_zoomctrl_Out");
    EXPECT_NEAR(mgr.m_fZoom, 0.2f, 0.001f);
    // The slider: 0 to 100 for 0.1 to 5.
    const int got = ua::SlideTo(wnd, "emapex_zoomctrl_Slider", 50);
    ua::PumpMessages();
    // Computed from the value the slider really reached, which need not be the 50 asked for. At
    // exactly 50 the zoom would be 0.5 * 4.9 + 0.1 = 2.55.
    EXPECT_NEAR(mgr.m_fZoom, float(got) / 100.0f * 4.9f + 0.1f, 0.001f);

    // The wheel zooms about the point under the cursor, which keeps its place.
    press("emapex_zoomctrl_Center");
    const RECT body = Body()->GetPos();
    const POINT at{(body.left + body.right) / 2, (body.top + body.bottom) / 2};
    TEMapPixRect p = mgr.GetPictureRect();
    // The fraction of the picture's width that lies under the cursor. It is taken again from the
    // new rectangle after the zoom and must come out the same.
    const float fx = float(at.x - body.left - p.left) / float(p.right - p.left);
    // 240 is two wheel notches of 120, and each adds 0.1 to the zoom.
    ASSERT_TRUE(ua::Wheel(wnd, "emapbody", 240));
    ua::PumpMessages();
    EXPECT_NEAR(mgr.m_fZoom, fit + 0.2f, 0.001f);
    p = mgr.GetPictureRect();
    EXPECT_NEAR(float(at.x - body.left - p.left) / float(p.right - p.left), fx, 0.01f);
}

TEST_F(EMapBodyTest, BackGoesUpOneLevelAtATime) {
    const uint8_t hall = MakeMap(EMAP_TYPE_PICTURE, "Hall", map, {0.1f, 0.3f, 0.1f, 0.3f});
    Show(hall);
    ASSERT_EQ(Body()->MapShown(), hall);
    HWND wnd = host->GetHWND();
    // Selecting the map in Show counts as a jump too, so the first press has to come more than 600
    // ms after it.
    ua::AdvanceClock(700);
    ASSERT_TRUE(ua::Click(wnd, "emapex_up"));
    ua::PumpMessages();
    EXPECT_EQ(mgr.m_byCurMapId, map);
    // A second press within 600 ms of the jump does nothing; a later one goes on up.
    ua::AdvanceClock(300);
    ASSERT_TRUE(ua::Click(wnd, "emapex_up"));
    ua::PumpMessages();
    EXPECT_EQ(mgr.m_byCurMapId, map);
    // Now 700 ms have passed since the jump but only 400 since the ignored press. That this press
    // works shows that an ignored one does not start the wait again.
    ua::AdvanceClock(400);
    ASSERT_TRUE(ua::Click(wnd, "emapex_up"));
    ua::PumpMessages();
    EXPECT_EQ(mgr.m_byCurMapId, area);
    EXPECT_TRUE(host->Page()->AreaView()->IsVisible());
}

TEST_F(EMapBodyTest, CameraLabelsFollowTheFontSettings) {
    TEMapCameraInfoEx c;
    c.byEMapId = map, c.byNvrId = 1, c.byDevId = 1, c.bShow = 1, c.fXPos = 0.3f, c.fYPos = 0.5f;
    CopyEMapText(c.abyEleName, "Gate camera");
    mgr.AddMonitorPoint(c);
    mgr.SetEditMode(0);
    // With the NVR's name switched off, the text beside the icon is the camera's own name.
    mgr.m_bShowNvrName = 0;
    Show(map);
    ua::AdvanceClock(200);
    ua::PumpMessages();
    const RECT icon = Body()->CameraBox(c.Key());
    // The labels lie right of the icon box.
    const RECT labels{icon.right, icon.top - 20, icon.right + 400, icon.bottom + 20};
    // Keeps just the strip beside the icon, so changes elsewhere in the window do not enter the
    // comparisons. Each later picture is compared with the one before it, so every setting is
    // judged on its own.
    auto labelShot = [&] {
        ua::PumpMessages();
        return Cut(Shot(), labels);
    };
    const corvane::win32::Image small = labelShot();
    mgr.SetCameraFontHeight(24);
    const corvane::win32::Image large = labelShot();
    const RECT grown = Difference(small, large);
    ASSERT_GT(grown.right, 0) << "a larger height redraws the name";
    mgr.SetCameraFontSet("DejaVu Serif");
    const corvane::win32::Image serif = labelShot();
    EXPECT_GT(Difference(large, serif).right, 0) << "another face redraws the name";
    // The colour is kept as 0xRRGGBB: red draws red.
    mgr.SetCameraFontColorSet(0xFF0000);
    const corvane::win32::Image red = labelShot();
    int reddish = 0, bluish = 0;
    // Only pixels that differ from the picture before the colour change are counted, which leaves
    // out the map behind the text. Pixels hold red in bits 16 to 23 and blue in the lowest byte.
    // With red and blue swapped the text would come out blue, which the second counter catches.
    // The margin of 60 passes over the weakly tinted edges of the letters.
    for (size_t i = 0; i < red.pixels.size(); ++i) {
        if (red.pixels[i] == serif.pixels[i]) continue;
        const int r = red.pixels[i] >> 16 & 0xFF, g = red.pixels[i] >> 8 & 0xFF, b = red.pixels[i] & 0xFF;
        reddish += r > g + 60 && r > b + 60;
        bluish += b > r + 60;
    }
    EXPECT_GT(reddish, 20);
    EXPECT_EQ(bluish, 0);
}

// The camera's label is the name the NVR gives the channel now: a rename shows at the next
// paint (the page shown again); while the NVR does not report the channel, the name kept
// when the camera was placed shows.
TEST_F(EMapBodyTest, ACamerasLabelFollowsTheChannelsNameAtTheNvr) {
    TEMapCameraInfoEx c;
    c.byEMapId = map, c.byNvrId = 1, c.byDevId = 1, c.bShow = 1, c.fXPos = 0.3f, c.fYPos = 0.5f;
    CopyEMapText(c.abyEleName, "Gate");
    mgr.AddMonitorPoint(c);
    mgr.SetEditMode(0);
    mgr.m_bShowNvrName = 0;
    // The host gives this text as the channel's name at the NVR; empty stands for a channel that
    // is not reported, so the test begins with the name kept at placing.
    host->dragName = "";
    Show(map);
    ua::AdvanceClock(200);
    ua::PumpMessages();
    const RECT icon = Body()->CameraBox(c.Key());
    const RECT labels{icon.right, icon.top - 20, icon.right + 400, icon.bottom + 20};
    // The width of what is drawn right of the icon, after a repaint of the whole window.
    auto labelWidth = [&] {
        ::InvalidateRect(host->GetHWND(), nullptr, FALSE);
        ua::PumpMessages();
        const corvane::win32::Image bare = Cut(Shot(), labels);
        mgr.m_bShowCameraName = 0;
        ::InvalidateRect(host->GetHWND(), nullptr, FALSE);
        ua::PumpMessages();
        const corvane::win32::Image none = Cut(Shot(), labels);
        mgr.m_bShowCameraName = 1;
        const RECT d = Difference(bare, none);
        return d.right > 0 ? int(d.right - d.left) : 0;
    };
    const int kept = labelWidth();
    ASSERT_GT(kept, 0) << "no name is drawn";
    host->dragName = "Gate camera at the north fence";
    const int renamed = labelWidth();
    // The new name is much longer, so a margin of 40 pixels tells it apart from a small change in
    // drawing.
    EXPECT_GT(renamed, kept + 40) << "the label keeps the name of the placing";
    host->dragName = "";
    EXPECT_EQ(labelWidth(), kept) << "without the NVR's name the kept name does not come back";
}

TEST_F(EMapBodyTest, AnAlarmedCameraBlinksInsideItsIconOnly) {
    TEMapCameraInfoEx c;
    c.byEMapId = map, c.byNvrId = 1, c.byDevId = 1, c.bShow = 1, c.fXPos = 0.5f, c.fYPos = 0.5f;
    CopyEMapText(c.abyEleName, "Gate camera");
    mgr.AddMonitorPoint(c);
    mgr.SetEditMode(0);
    Show(map);
    // The page settles: the tree follows the map shown (its 100 ms step).
    ua::AdvanceClock(200);
    ua::PumpMessages();
    TEMapAlarmInfo alarm;
    alarm.dwAlarmType = 2, alarm.byDevId = 1;
    // The alarm's id is made of 1 and 1, the same NVR and device numbers the camera above was
    // given; that is how the alarm finds its icon.
    mgr.AddAlarmData(EMapAlarmId(1, 1), alarm);
    ua::PumpMessages();
    const corvane::win32::Image a = Shot();
    // Half a second takes the blinking into its other state, so the two pictures show the icon
    // differently.
    ua::AdvanceClock(500);
    ua::PumpMessages();
    const corvane::win32::Image b = Shot();
    RECT icon = Body()->CameraBox(c.Key());
    // The overview in the corner shows the alarm its own way; the rest of the view changes
    // inside the icon only.
    ASSERT_NE(Body()->LittleMap(), nullptr);
    const RECT little = Body()->LittleMap()->GetPos();
    EXPECT_GT(Difference(Cut(a, little), Cut(b, little)).right, 0) << "the overview shows the alarm";
    // The overview is blanked in both pictures first, since it would otherwise stretch the box of
    // changes out to its corner. What remains must lie within the icon's box on all four sides.
    const RECT d = Difference(Blanked(a, little), Blanked(b, little));
    ASSERT_GT(d.right, 0) << "the icon changed";
    EXPECT_GE(d.left, icon.left);
    EXPECT_GE(d.top, icon.top);
    EXPECT_LE(d.right, icon.right);
    EXPECT_LE(d.bottom, icon.bottom);

    mgr.DisposeAlarmData(EMapAlarmId(1, 1), alarm);
    ua::PumpMessages();
    // Taken after the alarm is disposed of and the messages have run, so the return to the normal
    // icon is already in it. Another 500 ms, enough to change the icon before, must now change
    // nothing in the whole window, the overview included.
    const corvane::win32::Image still = Shot();
    ua::AdvanceClock(500);
    ua::PumpMessages();
    EXPECT_EQ(Difference(still, Shot()).right, 0) << "the blinking ended";
}

}  // namespace
