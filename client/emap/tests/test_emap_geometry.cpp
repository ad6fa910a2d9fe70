// The view state of the map body and the zones of child maps, as tables of cases.
#include <gtest/gtest.h>

#include "client/emap/tests/emap_test_support.h"

namespace {

// Fixture with a 1000 x 500 picture in an 800 x 600 view, the sizes behind most numbers expected
// below. Centres, zones and visible parts are fractions of the picture, 0 to 1; picture rectangles
// are in view pixels. Map() puts records into the list and the data tree directly, without
// CreateMap().
class EMapGeometryTest : public ::testing::Test {
protected:
    CTempDir dir{"emapgeo"};
    CRecordingEMapManager mgr{dir.Path().string()};

    void SetUp() override {
        mgr.ReloadForUser(1);
        mgr.SetPictureSize(1000, 500);
        mgr.SetViewSize(800, 600);
        mgr.Take();
    }
    // Records straight into the list, as the loader leaves them.
    void Map(uint8_t id, uint8_t parent, uint8_t type, TEMapRect zone) {
        TEMapInfo r;
        r.UserID = 1, r.EMapID = id, r.ParentEMapID = parent, r.Type = type;
        r.LeftPos = zone.left, r.RightPos = zone.right, r.TopPos = zone.top, r.BottomPos = zone.bottom;
        snprintf(r.EMapName, sizeof r.EMapName, "m%d", id);
        mgr.InsertMap(id, r);
        mgr.AddMapToDataTree(id);
    }
};

void ExpectRect(const TEMapRect& got, const TEMapRect& want, const char* what) {
    EXPECT_FLOAT_EQ(got.left, want.left) << what;
    EXPECT_FLOAT_EQ(got.right, want.right) << what;
    EXPECT_FLOAT_EQ(got.top, want.top) << what;
    EXPECT_FLOAT_EQ(got.bottom, want.bottom) << what;
}

TEST_F(EMapGeometryTest, SetViewClampsAndKeepsThePictureOnTheView) {
    // The centre has to keep half a view away from the picture's edges: at zoom 1 that is 400 /
    // 1000 = 0.4, so x stays within 0.4 to 0.6. A side shorter than the view is centred instead,
    // as the 500 pixel height is at zoom 1.
    struct Case {
        float cx, cy, z;
        float wantCx, wantCy, wantZ;
    } cases[] = {
        {0.5f, 0.5f, 7.0f, 0.5f, 0.5f, 5.0f},   // zoom above 5
        {0.5f, 0.5f, 0.05f, 0.5f, 0.5f, 0.1f},  // below 0.1
        {0.1f, 0.5f, 1.0f, 0.4f, 0.5f, 1.0f},   // left edge would be inside the view
        {0.9f, 0.5f, 1.0f, 0.6f, 0.5f, 1.0f},   // right edge would be inside
        {0.5f, 0.5f, 2.0f, 0.5f, 0.5f, 2.0f},   // large enough both ways
        {0.3f, 0.05f, 2.0f, 0.3f, 0.3f, 2.0f},  // top edge: 600 * 0.5 / 1000
    };
    for (const Case& c : cases) {
        mgr.SetView(c.cx, c.cy, c.z);
        EXPECT_FLOAT_EQ(mgr.m_fCenterX, c.wantCx) << c.cx << "," << c.cy << "," << c.z;
        EXPECT_FLOAT_EQ(mgr.m_fCenterY, c.wantCy) << c.cx << "," << c.cy << "," << c.z;
        EXPECT_FLOAT_EQ(mgr.m_fZoom, c.wantZ);
    }
    mgr.Take();
    // The request clamps to the centre (0.3, 0.3) left by the last case, so the comparison has to
    // use the clamped values, not the ones passed in.
    mgr.SetView(0.3f, 0.05f, 2.0f);
    EXPECT_TRUE(mgr.Take().empty()) << "the same view again sends nothing";
    mgr.SetZoom(1.0f);
    EXPECT_EQ(mgr.Take(), (EMapEvents{{HINT_EMAP_VIEW, 1}}));
}

TEST_F(EMapGeometryTest, FitAndVisibleParts) {
    EXPECT_FLOAT_EQ(CNCDataEMapManagerEx::FitZoom(800, 600, 1000, 500), 0.8f);
    mgr.SetView(0.5f, 0.5f, 1.0f);
    // Across, the view shows 800 of 1000 pixels around 0.5. In view pixels the picture starts at
    // 400 - 500 = -100 and 300 - 250 = 50.
    ExpectRect(mgr.GetViewRect(), {0.1f, 0.9f, 0.0f, 1.0f}, "view rect at zoom 1");
    TEMapPixRect p = mgr.GetPictureRect();
    EXPECT_EQ((std::vector<int>{p.left, p.top, p.right, p.bottom}), (std::vector<int>{-100, 50, 900, 550}));
    mgr.Take();
    mgr.FitToView();
    EXPECT_FLOAT_EQ(mgr.m_fZoom, 0.8f);
    EXPECT_EQ(mgr.Take().size(), 1u);
    mgr.FitToView();
    EXPECT_TRUE(mgr.Take().empty()) << "already fitting";
    // The quarter is 500 x 250 pixels, so the zoom is min(800 / 500, 600 / 250) = 1.6. The picture
    // is then 800 pixels high, the centre cannot go above 300 / 800 = 0.375, and 0 to 0.75 is
    // visible down instead of 0 to 0.5.
    mgr.ZoomToRect(0.0f, 0.5f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(mgr.m_fZoom, 1.6f);
    ExpectRect(mgr.GetVisibleRect(), {0.0f, 0.5f, 0.0f, 0.75f}, "visible part");

    // Without a picture size its rectangle shrinks to the view's middle, (400, 300), and the
    // visible part is the whole picture until SetVisibleRect() stores another.
    mgr.SetPictureSize(0, 0);
    p = mgr.GetPictureRect();
    EXPECT_EQ((std::vector<int>{p.left, p.top, p.right, p.bottom}), (std::vector<int>{400, 300, 400, 300}));
    ExpectRect(mgr.GetViewRect(), {0.0f, 1.0f, 0.0f, 1.0f}, "no picture");
    ExpectRect(mgr.GetVisibleRect(), {0.0f, 1.0f, 0.0f, 1.0f}, "no picture, fit");
    TEMapRect stored{0.2f, 0.4f, 0.1f, 0.3f};
    mgr.SetVisibleRect(&stored);
    ExpectRect(mgr.GetVisibleRect(), stored, "no picture, stored");
}

TEST_F(EMapGeometryTest, ZonesInAncestorsAndHitTests) {
    Map(1, 0, EMAP_TYPE_AREA, {});
    Map(2, 1, EMAP_TYPE_PICTURE, {});
    Map(3, 2, EMAP_TYPE_PICTURE, {0.2f, 0.6f, 0.2f, 0.6f});
    Map(4, 3, EMAP_TYPE_PICTURE, {0.5f, 1.0f, 0.0f, 0.5f});
    Map(5, 2, EMAP_TYPE_PICTURE, {0.7f, 0.9f, 0.7f, 0.9f});
    TEMapRect r;
    // The zone is scaled into its parent's: map 4's right edge becomes 0.2 + 1.0 * 0.4 = 0.6 on
    // map 2, its bottom 0.2 + 0.5 * 0.4 = 0.4.
    ASSERT_EQ(mgr.GetMapRectInAncestor(2, &r, 4), 1);
    ExpectRect(r, {0.4f, 0.6f, 0.2f, 0.4f}, "map 4 on map 2");
    EXPECT_EQ(mgr.GetMapRectInAncestor(2, &r, 99), 0);
    mgr.SelectMap(2);
    // Zones are compared as stored, not translated to map 2: the box 0.6 to 0.7 by 0.1 to 0.2
    // finds map 4 through its stored 0.5 to 1.0 by 0 to 0.5. A miss depends on the map selected
    // above.
    struct Hit {
        float l, r, t, b;
        uint8_t want;
    } hits[] = {
        {0.3f, 0.4f, 0.3f, 0.4f, 3},                                   // inside 3, not inside 4's own stored zone
        {0.6f, 0.7f, 0.1f, 0.2f, 4},                                   // inside 3 and 4 as stored
        {0.75f, 0.8f, 0.75f, 0.8f, 5}, {0.05f, 0.1f, 0.05f, 0.1f, 2},  // nothing: the top map of the current map
        {0.2f, 0.6f, 0.2f, 0.6f, 3},                                   // the bounds count as inside
    };
    for (const Hit& h : hits) EXPECT_EQ(mgr.HitTestArea(2, h.l, h.r, h.t, h.b), h.want) << h.l << "," << h.t;

    struct Zone {
        TEMapRect z;
        int free;
    } zones[] = {
        {{0.6f, 0.7f, 0.2f, 0.3f}, 1},  // touches 3 along its right edge
        {{0.5f, 0.7f, 0.5f, 0.7f}, 0},  // shares a corner area with 3
        {{0.0f, 0.2f, 0.0f, 0.2f}, 1},  // touches at a corner
        {{0.0f, 1.0f, 0.0f, 1.0f}, 0},
    };
    for (const Zone& z : zones)
        EXPECT_EQ(mgr.CheckNewZone(2, z.z.left, z.z.right, z.z.top, z.z.bottom), z.free) << z.z.left << "," << z.z.top;
    EXPECT_EQ(mgr.CheckZone(2, 3, 0.25f, 0.55f, 0.25f, 0.55f), 1) << "the map itself is left out";
    EXPECT_EQ(mgr.CheckNewZone(77, 0, 1, 0, 1), 1);
}

TEST_F(EMapGeometryTest, FitZonePushesOffSiblings) {
    Map(1, 0, EMAP_TYPE_AREA, {});
    Map(2, 1, EMAP_TYPE_PICTURE, {});
    Map(3, 2, EMAP_TYPE_PICTURE, {0.2f, 0.4f, 0.2f, 0.4f});
    Map(4, 2, EMAP_TYPE_PICTURE, {0.3f, 0.6f, 0.3f, 0.6f});
    // Map 3 holds 0.2 to 0.4 both ways, and a push ends 0.001 past it, at 0.401. Map 4's own 0.3
    // to 0.6 is no obstacle: 0.5 to 0.8 overlaps it and comes back unchanged. The zone 0.01 wide
    // fails although it touches no sibling.
    struct Case {
        TEMapRect z;
        int fitted;
        TEMapRect want;
    } cases[] = {
        {{0.3f, 0.6f, 0.3f, 0.6f}, 1, {0.401f, 0.6f, 0.401f, 0.6f}},  // corner overlap: both pushes
        {{0.25f, 0.35f, 0.25f, 0.35f}, 0, {}},                        // wholly inside the sibling
        {{0.1f, 0.5f, 0.3f, 0.35f}, 0, {}},                           // across the sibling within its height
        {{0.1f, 0.5f, 0.35f, 0.6f}, 1, {0.1f, 0.5f, 0.401f, 0.6f}},   // across it, lower: vertical push only
        {{0.41f, 0.42f, 0.1f, 0.5f}, 0, {}},                          // too narrow
        {{0.5f, 0.8f, 0.5f, 0.8f}, 1, {0.5f, 0.8f, 0.5f, 0.8f}},      // free already
    };
    for (const Case& c : cases) {
        TEMapRect out;
        EXPECT_EQ(mgr.FitZone(4, c.z.left, c.z.right, c.z.top, c.z.bottom, &out), c.fitted) << c.z.left;
        if (c.fitted) ExpectRect(out, c.want, "fitted zone");
    }
    TEMapRect out;
    EXPECT_EQ(mgr.FitZone(99, 0, 1, 0, 1, &out), 0);
}

TEST(EMapGeometrySplit, NineCellsOverlapByOnePixel) {
    TEMapPixRect cells[9];
    // The cuts lie at 33 and 66 across, 16 and 32 down. A cell after a cut starts one pixel before
    // it, hence 32 and 15 for the middle cell, and the last cell ends at the rectangle's edge,
    // taking the remainder.
    CNCDataEMapManagerEx::SplitRect3x3({0, 0, 100, 50}, cells);
    auto v = [](const TEMapPixRect& r) { return std::vector<int>{r.left, r.top, r.right, r.bottom}; };
    EXPECT_EQ(v(cells[0]), (std::vector<int>{0, 0, 33, 16}));
    EXPECT_EQ(v(cells[4]), (std::vector<int>{32, 15, 66, 32}));
    EXPECT_EQ(v(cells[8]), (std::vector<int>{65, 31, 100, 50}));
    CNCDataEMapManagerEx::SplitRect3x3({10, 20, 110, 70}, cells);
    EXPECT_EQ(v(cells[8]), (std::vector<int>{75, 51, 110, 70}));
}

}  // namespace
