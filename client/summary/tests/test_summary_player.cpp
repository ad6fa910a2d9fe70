// The synopsis player over composer folders written from ground truth: it draws the composed
// frames into its window, pauses, seeks to the last frame and plays again from the first,
// and says so when a pass finds no object.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "client/summary/summary_overlay.h"
#include "client/summary/summary_player.h"
#include "client/summary/summary_show_pane.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/win32/win32_automation.h"
#include "synopsis/condenser/tests/composer_view.h"
#include "synopsis/condenser/tests/fixture_writer.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace fs = std::filesystem;
namespace ua = uikittest::ua;

namespace {

struct CInfoLog : ISummaryPlayInfo {
    std::mutex mu;
    std::vector<TSummaryPlayInfo> infos;
    void OnPlayInfo(const TSummaryPlayInfo* info) override {
        std::lock_guard<std::mutex> g(mu);
        if (info) infos.push_back(*info);
    }
    std::vector<TSummaryPlayInfo> Take() {
        std::lock_guard<std::mutex> g(mu);
        return std::move(infos);
    }
};

bool IsRed(uint32_t c) { return ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90; }

// Pixels of the window whose red is well above green and blue.
int RedPixels(HWND hwnd) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return 0;
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            n += IsRed(s.pixels[y * s.pitch + x]);
        }
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return n;
}

// Pixels whose green is well above red and blue: the scene has none.
int GreenPixels(HWND hwnd) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return 0;
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint32_t c = s.pixels[y * s.pitch + x];
            n += ((c >> 8) & 0xFF) > 150 && ((c >> 16) & 0xFF) < 90 && (c & 0xFF) < 90;
        }
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return n;
}

uint32_t PixelAt(HWND hwnd, int x, int y) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return 0;
    const uint32_t c = x < s.width && y < s.height ? s.pixels[y * s.pitch + x] : 0;
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return c & 0xFFFFFF;
}

// The bounds of the pixels of one colour; false when there is none.
bool ColourBounds(HWND hwnd, uint32_t rgb, RECT* r) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return false;
    *r = RECT{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if ((s.pixels[y * s.pitch + x] & 0xFFFFFF) == rgb)
                *r = RECT{std::min<LONG>(r->left, x), std::min<LONG>(r->top, y), std::max<LONG>(r->right, x),
                          std::max<LONG>(r->bottom, y)};
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return r->right >= 0;
}

constexpr uint32_t kGreen = 0x00FF00, kBoxColour = 0x3BBCC1;

// The box colour, or nearly: the letters' smoothed edges blend it with the picture.
bool NearBoxColour(uint32_t c) { return ((c >> 16) & 0xFF) < 120 && ((c >> 8) & 0xFF) > 140 && (c & 0xFF) > 140; }

class SummaryPlayerTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        root = fs::temp_directory_path() / ("summary_player_" + std::to_string(getpid()));
        fs::remove_all(root);
        // The composer keeps its work files under TMPDIR.
        fs::create_directories(root / "tmp");
        setenv("TMPDIR", (root / "tmp").c_str(), 1);
        condenser_test::Scene scene;
        scene.movers.push_back({1, 5, 60, 20, 100, 4, 0, 48, 40, {81, 90, 240}, 1});
        condenser_test::WriteV300Dir(root / "task", scene);
        player = std::make_unique<CWndVideoSummaryShow>();
        ASSERT_TRUE(player->Create(nullptr, "WndVideoSummaryShow", WS_POPUP | WS_VISIBLE, 0, 0, 0, 352, 288));
        ua::PumpMessages();
    }
    void TearDown() override {
        if (player && ::IsWindow(player->GetHWND())) ::DestroyWindow(player->GetHWND());
        player.reset();
        unsetenv("TMPDIR");
        fs::remove_all(root);
        UikitTest::TearDown();
    }
    bool WaitFor(const std::function<bool()>& cond) {
        return corvane_test::WaitUntil(
            [&] {
                ua::PumpMessages();
                return cond();
            },
            20000);
    }
    fs::path root;
    std::unique_ptr<CWndVideoSummaryShow> player;
};

// Stops the frame loop before the report sink it was given ends (declared after the sink).
struct CStopAtEnd {
    CWndVideoSummaryShow* player;
    ~CStopAtEnd() { player->Stop(); }
};

}  // namespace

TEST_F(SummaryPlayerTest, PlaysTheComposedFramesPausesAndPlaysAgainFromTheFirst) {
    CInfoLog log;
    player->SetPlayInfoSink(&log);
    const CStopAtEnd stopAtEnd{player.get()};
    EXPECT_FALSE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));  // nothing open
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    const int len = player->FrameCount();
    ASSERT_GT(len, 10);
    // The red object reaches the screen.
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() >= 3 && RedPixels(player->GetHWND()) > 100; }));

    player->Pause();
    EXPECT_FALSE(player->Feeding());
    EXPECT_TRUE(player->Paused());
    const int drawn = player->DrawCount(), at = player->CurrentFrame();
    player->Resume();
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() > drawn + 2; }));
    EXPECT_GE(player->CurrentFrame(), at);

    // The slider's last value names the last frame; after it the synopsis starts again.
    log.Take();
    player->SeekTo(len);
    player->SeekTo(len + 1);  // past the end: ignored
    std::vector<TSummaryPlayInfo> seen;
    ASSERT_TRUE(WaitFor([&] {
        for (const TSummaryPlayInfo& i : log.Take()) seen.push_back(i);
        for (size_t k = 1; k < seen.size(); ++k)
            if (seen[k - 1].nFrameNo == len - 1 && seen[k].nFrameNo == 0) return true;
        return false;
    }));
    for (const TSummaryPlayInfo& i : seen) {
        EXPECT_EQ(i.nFrameCount, len);
        EXPECT_LT(i.nFrameNo, len);
    }

    player->SpeedUp();
    player->SpeedUp();
    player->SpeedUp();
    EXPECT_EQ(player->Speed(), 4.0f);
    for (int k = 0; k < 5; ++k) player->SlowDown();
    EXPECT_EQ(player->Speed(), 0.25f);

    // Another density plans again; the level it has and levels outside 1 to 5 are refused.
    EXPECT_FALSE(player->SetPlayLevel(CWndVideoSummaryShow::kLevelStart));
    EXPECT_FALSE(player->SetPlayLevel(6));
    ASSERT_TRUE(player->SetPlayLevel(5));
    EXPECT_TRUE(WaitFor([&] { return player->Feeding(); }));

    player->Stop();
    EXPECT_FALSE(player->Feeding());
    EXPECT_EQ(player->CurrentFrame(), 0);
    EXPECT_EQ(player->PlayLevel(), CWndVideoSummaryShow::kLevelStart);  // stop sets the density back
}

TEST_F(SummaryPlayerTest, FramesScaledToTheWindowKeepTheirColours) {
    // An object moving 3 pixels a frame stands at an odd column every other frame; drawn
    // larger than the picture, no frame shows a colour the scene does not have.
    condenser_test::Scene scene;
    scene.movers.push_back({1, 5, 80, 20, 100, 3, 0, 48, 40, {81, 90, 240}, 1});
    condenser_test::WriteV300Dir(root / "odd", scene);
    ::MoveWindow(player->GetHWND(), 0, 0, 1291, 917, TRUE);
    ua::PumpMessages();
    ASSERT_TRUE(player->OpenSummary((root / "odd").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    int green = 0, seen = -1;
    ASSERT_TRUE(WaitFor([&] {
        if (player->DrawCount() != seen) {
            seen = player->DrawCount();
            green = std::max(green, GreenPixels(player->GetHWND()));
        }
        return seen > 20 && RedPixels(player->GetHWND()) > 1000;
    }));
    player->Stop();
    EXPECT_EQ(green, 0);
}

TEST_F(SummaryPlayerTest, APassWithoutObjectsShowsTheNotice) {
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    TOAFilterTerms cars = CWndVideoSummaryShow::DefaultTerms();
    cars.l32ObjTypeFilter = 2;  // the scene holds a person only
    EXPECT_FALSE(player->PlaySummary(cars));
    CControlUI* notice = ua::FindControl(player->GetHWND(), "SummaryVideoPane");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsVisible());
    // A pass whose reports carried no object is planned at no other density.
    EXPECT_FALSE(player->SetPlayLevel(5));
    // Without the term it plays, and the notice goes.
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    EXPECT_FALSE(notice->IsVisible());
    EXPECT_TRUE(WaitFor([&] { return player->DrawCount() > 0; }));
    // Equal start and end times are no stretch at all.
    TOAFilterTerms none = CWndVideoSummaryShow::DefaultTerms();
    none.s64StartTime = none.s64EndTime = 1700000001000;
    EXPECT_FALSE(player->PlaySummary(none));
}

TEST(SummaryPlayerTime, FramesBecomeTimeAtTheFramePeriod) {
    const struct {
        int frames;
        int32_t h, m, s;
    } cases[] = {{0, 0, 0, 0}, {13, 0, 0, 0}, {14, 0, 0, 1}, {822, 0, 1, 0}, {49316, 1, 0, 0}};
    for (const auto& c : cases) {
        int32_t hms[3];
        CWndVideoSummaryShow::FrameTime(c.frames, hms);
        EXPECT_EQ(hms[0], c.h) << c.frames;
        EXPECT_EQ(hms[1], c.m) << c.frames;
        EXPECT_EQ(hms[2], c.s) << c.frames;
    }
}

// An object's begin time is never cut by its box: the whole text on one line when the box is
// wide, the date above the time when it is narrower, the time of day alone in a small box,
// then the same in small letters, and nothing in a box too small for those. Every letter
// drawn is whole and inside the outline.
TEST(SummaryOverlay, TheBeginTimeFitsItsBoxWhole) {
    synoverlay::CTextStamps usual, small;
    for (auto [stamps, px] : {std::pair{&usual, synoverlay::kFontPx}, std::pair{&small, synoverlay::kSmallFontPx}}) {
        std::unique_ptr<CUiFont> font = CUiFont::Create(synoverlay::kFontFace, px, false, false, false);
        ASSERT_TRUE(font);
        stamps->Make(font.get(), synoverlay::kStampChars);
    }
    const std::string text = "2027.1.1 23:56:46", date = "2027.1.1", time = "23:56:46";
    const int line = std::max(15, usual.Height()), smallLine = std::max(15, small.Height());
    ASSERT_GT(usual.Height(), small.Height());
    ASSERT_LT(small.Width(time), usual.Width(time));
    // Ink a text leaves on an open canvas.
    const auto inkOf = [&](const synoverlay::CTextStamps& stamps, const std::vector<std::string>& lines) {
        std::vector<uint32_t> px(400 * 100, 0);
        corvane::draw::DrawContext dc;
        dc.pixels = px.data(), dc.width = dc.pitch = 400, dc.height = 100;
        for (size_t k = 0; k < lines.size(); ++k) stamps.Draw(&dc, 0, int(k) * 40, lines[k], 0xFFFFFFFF);
        return long(px.size() - size_t(std::count(px.begin(), px.end(), 0u)));
    };
    const int wide = 5 + usual.Width(text) + 1, narrow = 5 + usual.Width(date) + 1;
    const int timeOnly = 5 + usual.Width(time) + 1, smallTime = 5 + small.Width(time) + 1;
    const struct {
        int w, h;
        const synoverlay::CTextStamps* stamps;
        std::vector<std::string> lines;
    } cases[] = {
        {wide, line + 2, &usual, {text}},
        {wide - 2, 2 * line + 2, &usual, {date, time}},
        {narrow, 2 * line + 1, &usual, {date, time}},
        {narrow, 2 * line, &usual, {time}},  // two lines would touch the top edge
        {timeOnly, line + 1, &usual, {time}},
        {timeOnly - 2, 2 * smallLine + 1, &small, {date, time}},
        {timeOnly - 2, line, &small, {time}},
        {smallTime, smallLine + 1, &small, {time}},
        {smallTime - 2, 40, nullptr, {}},
        {wide, smallLine - 1, nullptr, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> px(200 * 120, 0);
        corvane::draw::DrawContext dc;
        dc.pixels = px.data(), dc.width = dc.pitch = 200, dc.height = 120;
        const RECT box{10, 10, 10 + c.w, 10 + c.h};
        synoverlay::DrawObjectTime(&dc, usual, box, text, 0xFFFFFFFF, &small);
        long inside = 0, outside = 0;
        for (int y = 0; y < dc.height; ++y)
            for (int x = 0; x < dc.width; ++x)
                if (px[size_t(y) * 200 + x] != 0)
                    ++(x > box.left && x < box.right && y > box.top && y < box.bottom ? inside : outside);
        EXPECT_EQ(outside, 0) << c.w << "x" << c.h;
        EXPECT_EQ(inside, c.stamps ? inkOf(*c.stamps, c.lines) : 0)
            << c.w << "x" << c.h << ": a letter is cut or the wrong lines are drawn";
    }
}

TEST(SummaryOverlay, ArrowsPointAQuarterTurnClockwiseAndPointsMapBothWays) {
    const struct {
        int x0, y0, x1, y1;
        POINT mid, tip;
    } arrows[] = {
        {100, 100, 200, 100, {150, 100}, {150, 130}},  // to the right: the arrow points down
        {100, 100, 100, 200, {100, 150}, {70, 150}},   // downwards: it points left
        {200, 100, 100, 100, {150, 100}, {150, 71}},   // to the left: up (-29.2 truncated)
    };
    for (const auto& a : arrows) {
        const synoverlay::TLineArrow got = synoverlay::CalcLineArrow(a.x0, a.y0, a.x1, a.y1);
        EXPECT_EQ(got.mid.x, a.mid.x);
        EXPECT_EQ(got.mid.y, a.mid.y);
        EXPECT_EQ(got.tip.x, a.tip.x) << a.x1 << "," << a.y1;
        EXPECT_EQ(got.tip.y, a.tip.y) << a.x1 << "," << a.y1;
        // The barbs lie 10 pixels back from the tip, on both sides of the shaft.
        EXPECT_NEAR(std::hypot(got.barb1.x - got.tip.x, got.barb1.y - got.tip.y), 10, 1.5);
        EXPECT_NEAR(std::hypot(got.barb2.x - got.tip.x, got.barb2.y - got.tip.y), 10, 1.5);
    }
    // A 352 x 288 picture in a 704 x 432 window.
    const POINT c = synoverlay::PictureToClient(100, 100, 352, 288, 704, 432);
    EXPECT_EQ(c.x, 200);
    EXPECT_EQ(c.y, 150);
    const POINT p = synoverlay::ClientToPicture(201, 151, 352, 288, 704, 432);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 100);
    EXPECT_EQ(synoverlay::LocalTimeText(-5), "0.0.0 -1:-1:-1");
}

TEST_F(SummaryPlayerTest, RegionsDrawnWithTheMouseAreShownAndNarrowTheNextPass) {
    HWND hwnd = player->GetHWND();
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    EXPECT_FALSE(player->ToggleRoiEdit());  // nothing plays: no editing
    EXPECT_FALSE(player->EditingRegions());
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    // The object's box and its begin time are drawn in the box colour over the frame.
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() >= 3 && RedPixels(hwnd) > 100; }));
    RECT box;
    ASSERT_TRUE(WaitFor([&] { return ColourBounds(hwnd, kBoxColour, &box); }));

    ASSERT_TRUE(player->ToggleRoiEdit());
    EXPECT_TRUE(player->EditingRegions());
    EXPECT_FALSE(player->Feeding());
    ua::Drag(hwnd, {50, 60}, {20, 10});    // kept as (20, 10, 50, 60)
    ua::Drag(hwnd, {100, 10}, {104, 50});  // 4 wide: dropped
    ASSERT_EQ(player->EditRects().size(), 1u);
    const RECT r = player->EditRects()[0];
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 60);
    EXPECT_EQ(PixelAt(hwnd, 35, 10), kGreen);
    EXPECT_EQ(PixelAt(hwnd, 50, 35), kGreen);
    // A right click on its edge takes it away again.
    corvane::win32::InjectMouseButton(20, 30, 1, true);
    corvane::win32::InjectMouseButton(20, 30, 1, false);
    ua::PumpMessages();
    EXPECT_TRUE(player->EditRects().empty());
    EXPECT_NE(PixelAt(hwnd, 35, 10), kGreen);

    // A region across the object's road: applied, it plays from the start and is shown
    // with its label.
    ua::Drag(hwnd, {150, 80}, {250, 180});
    ASSERT_TRUE(player->ToggleRoiEdit());
    EXPECT_FALSE(player->EditingRegions());
    const TOAFilterTerms t = player->CurrentTerms();
    ASSERT_EQ(t.l32ROIFilterNum, 1);
    EXPECT_EQ(t.atOAROI[0].eRoiType, 0);
    EXPECT_EQ(t.atOAROI[0].l32PointNum, 5);
    const TOAPoint corners[5] = {{150, 80}, {250, 80}, {250, 180}, {150, 180}, {150, 80}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(t.atOAROI[0].atPoint[k].l32X, corners[k].l32X) << k;
        EXPECT_EQ(t.atOAROI[0].atPoint[k].l32Y, corners[k].l32Y) << k;
    }
    RECT green{};
    EXPECT_TRUE(WaitFor([&] {
        return player->Feeding() && PixelAt(hwnd, 200, 80) == kGreen && ColourBounds(hwnd, kGreen, &green) &&
               green.left <= 10 && green.top <= 20;  // "ROI" at (5, 5)
    }));

    // A region where no object goes leaves nothing to play.
    ASSERT_TRUE(player->ToggleRoiEdit());
    ua::Drag(hwnd, {260, 10}, {340, 50});
    EXPECT_FALSE(player->ToggleRoiEdit());
    EXPECT_FALSE(player->Feeding());
    // Clearing the terms plays the whole synopsis again.
    ASSERT_TRUE(player->ClearFilter());
    EXPECT_EQ(player->CurrentTerms().l32ROIFilterNum, 0);
    EXPECT_TRUE(WaitFor([&] { return player->Feeding() && RedPixels(hwnd) > 100; }));
}

TEST_F(SummaryPlayerTest, CrossingLinesAreDrawnWithTheirArrowAndAppliedInPicturePixels) {
    HWND hwnd = player->GetHWND();
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() >= 3; }));
    ASSERT_TRUE(player->ToggleCrossLineEdit());
    EXPECT_TRUE(player->EditingLines());
    ua::Drag(hwnd, {200, 180}, {203, 177});  // squared length 18: dropped
    ua::Drag(hwnd, {200, 180}, {200, 60});
    ASSERT_EQ(player->EditLines().size(), 1u);
    EXPECT_EQ(PixelAt(hwnd, 200, 70), kGreen);
    EXPECT_EQ(PixelAt(hwnd, 215, 120), kGreen);  // the arrow, right of an upward line
    // Drawing regions instead gives the lines up and play goes on.
    ASSERT_TRUE(player->ToggleRoiEdit());
    EXPECT_FALSE(player->EditingLines());
    EXPECT_TRUE(player->EditingRegions());
    ASSERT_TRUE(player->ToggleCrossLineEdit());
    EXPECT_FALSE(player->EditingRegions());
    ua::Drag(hwnd, {200, 180}, {200, 60});
    ASSERT_TRUE(player->ToggleCrossLineEdit());
    const TOAFilterTerms t = player->CurrentTerms();
    ASSERT_EQ(t.l32CrossLineNum, 1);
    EXPECT_EQ(t.atCrossLine[0].tStart.l32X, 200);
    EXPECT_EQ(t.atCrossLine[0].tStart.l32Y, 180);
    EXPECT_EQ(t.atCrossLine[0].tEnd.l32Y, 60);
    EXPECT_TRUE(WaitFor([&] { return player->Feeding() && PixelAt(hwnd, 200, 70) == kGreen; }));
}

// The bounds of the red pixels of the window; false when there is none.
bool RedBounds(HWND hwnd, RECT* r) {
    corvane::win32::SurfaceLock s;
    if (!corvane::win32::LockWindowSurface(hwnd, &s)) return false;
    *r = RECT{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (IsRed(s.pixels[y * s.pitch + x]))
                *r = RECT{std::min<LONG>(r->left, x), std::min<LONG>(r->top, y), std::max<LONG>(r->right, x),
                          std::max<LONG>(r->bottom, y)};
    corvane::win32::UnlockWindowSurface(hwnd, false);
    return r->right >= 0;
}

TEST_F(SummaryPlayerTest, TheBoxOfAnObjectFramesItsPicture) {
    HWND hwnd = player->GetHWND();
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    RECT box;
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() >= 5 && ColourBounds(hwnd, kBoxColour, &box); }));
    player->Pause();
    player->RedrawFrame();
    RECT red;
    ASSERT_TRUE(ColourBounds(hwnd, kBoxColour, &box));
    ASSERT_TRUE(RedBounds(hwnd, &red));
    // The object's picture holds its colour inside a two-pixel ring; the window shows the
    // picture at its own size.
    EXPECT_NEAR(red.left - box.left, 2, 1) << "box " << box.left << " red " << red.left;
    EXPECT_NEAR(red.top - box.top, 2, 1) << "box " << box.top << " red " << red.top;
    // Nothing of the picture is cut off or stretched.
    EXPECT_NEAR(red.right - red.left + 1, 48 - 4, 2);
    EXPECT_NEAR(red.bottom - red.top + 1, 40 - 4, 2);
}

// The object's begin time is wider than its 48 x 40 box: its time of day is shown alone, in
// small letters, so that nothing of the box's colour lies outside the outline, while the text
// is seen inside it.
TEST_F(SummaryPlayerTest, TheBeginTimeOfANarrowObjectStaysInsideItsBox) {
    HWND hwnd = player->GetHWND();
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    RECT box;
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() >= 5 && ColourBounds(hwnd, kBoxColour, &box); }));
    player->Pause();
    player->RedrawFrame();
    ASSERT_TRUE(ColourBounds(hwnd, kBoxColour, &box));
    EXPECT_NEAR(box.right - box.left + 1, 48, 2) << "the time spills past the box's side";
    EXPECT_NEAR(box.bottom - box.top + 1, 40, 2) << "the time spills past the box's top or bottom";
    corvane::win32::SurfaceLock s;
    ASSERT_TRUE(corvane::win32::LockWindowSurface(hwnd, &s));
    int text = 0;
    for (LONG y = box.top + 2; y < box.bottom - 1; ++y)
        for (LONG x = box.left + 2; x < box.right - 1; ++x) text += NearBoxColour(s.pixels[y * s.pitch + x]);
    corvane::win32::UnlockWindowSurface(hwnd, false);
    EXPECT_GT(text, 10) << "no time is seen inside the box";
}

TEST_F(SummaryPlayerTest, PointingAtAnObjectHoldsPlayUnlessTheBoxesAreAway) {
    HWND hwnd = player->GetHWND();
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    RECT box;
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() >= 3 && ColourBounds(hwnd, kBoxColour, &box); }));
    player->Pause();
    ASSERT_TRUE(ColourBounds(hwnd, kBoxColour, &box));
    // Inside the box, clear of its time text.
    const POINT centre{box.left + 10, box.top + 10};
    // Over the object a paused player stays paused; off it, play goes on.
    corvane::win32::InjectMouseMove(centre.x, centre.y);
    ua::PumpMessages();
    EXPECT_FALSE(player->Feeding());
    corvane::win32::InjectMouseMove(340, 280);
    ua::PumpMessages();
    EXPECT_TRUE(player->Feeding());
    // Onto the object again: play holds on it.
    ASSERT_TRUE(WaitFor([&] { return ColourBounds(hwnd, kBoxColour, &box); }));
    corvane::win32::InjectMouseMove(box.left + 10, box.top + 10);
    ua::PumpMessages();
    EXPECT_FALSE(player->Feeding());
    // Without boxes the frame shows none of their colour.
    player->SetShowObjectBoxes(false);
    player->RedrawFrame();
    EXPECT_FALSE(ColourBounds(hwnd, kBoxColour, &box));
    // Paused by the operator, leaving the object does not resume.
    player->SetUserPaused(true);
    corvane::win32::InjectMouseMove(340, 280);
    ua::PumpMessages();
    EXPECT_FALSE(player->Feeding());

    // Paused by the operator, the speed stays; a restart by the filter or the density ends
    // that pause: the object holds play again and leaving it resumes.
    player->SetShowObjectBoxes(true);
    const struct {
        const char* how;
        std::function<bool()> restart;
    } kRestarts[] = {
        {"clearing the filter", [&] { return player->ClearFilter(); }},
        {"another density", [&] { return player->SetPlayLevel(5); }},
    };
    for (const auto& r : kRestarts) {
        SCOPED_TRACE(r.how);
        player->SetUserPaused(true);
        player->Pause();
        ASSERT_TRUE(player->Paused());
        player->SpeedUp();
        EXPECT_EQ(player->Speed(), 1.0f);
        ASSERT_TRUE(r.restart());
        ASSERT_TRUE(WaitFor([&] { return player->Feeding() && ColourBounds(hwnd, kBoxColour, &box); }));
        corvane::win32::InjectMouseMove(box.left + 10, box.top + 10);
        ua::PumpMessages();
        EXPECT_FALSE(player->Feeding());
        corvane::win32::InjectMouseMove(340, 280);
        ua::PumpMessages();
        EXPECT_TRUE(player->Feeding()) << "the operator's pause outlived the restart";
    }
    player->Stop();
}

TEST_F(SummaryPlayerTest, AnObjectOpensTheTagWindowAtItsTimeAndMarksItsStretchForTheRecordPlay) {
    HWND hwnd = player->GetHWND();
    uint32_t taskStart = 0, taskEnd = 0xFFFFFFFFu;
    bool loading = false;
    std::vector<std::pair<uint32_t, int>> tags;
    std::vector<bool> pauses;
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    player->m_fnTaskSpan = [&](uint32_t* s, uint32_t* e) { return *s = taskStart, *e = taskEnd, !loading; };
    player->m_fnOpenTagWindow = [&](uint32_t t, int mode) { tags.emplace_back(t, mode); };
    player->m_fnUserPaused = [&](bool p) { pauses.push_back(p); };
    player->m_fnPlayRecordSpan = [&](uint32_t s, uint32_t e) { spans.emplace_back(s, e); };
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    RECT box;
    ASSERT_TRUE(WaitFor([&] { return player->DrawCount() >= 3 && ColourBounds(hwnd, kBoxColour, &box); }));
    player->Pause();
    ASSERT_TRUE(ColourBounds(hwnd, kBoxColour, &box));
    const POINT at{box.left + 10, box.top + 10};
    auto rightClick = [&](POINT p) {
        corvane::win32::InjectMouseButton(p.x, p.y, 1, true);
        corvane::win32::InjectMouseButton(p.x, p.y, 1, false);
        ua::PumpMessages();
    };
    auto doubleClick = [&](POINT p) {
        corvane::win32::InjectMouseButton(p.x, p.y, 0, true);
        corvane::win32::InjectMouseButton(p.x, p.y, 0, false);
        corvane::win32::InjectMouseButton(p.x, p.y, 0, true, true);
        corvane::win32::InjectMouseButton(p.x, p.y, 0, false);
        ua::PumpMessages();
    };
    // Off every object nothing opens; on one, the operator's pause and the tag window.
    rightClick({340, 280});
    EXPECT_TRUE(tags.empty());
    rightClick(at);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].second, 1);
    EXPECT_EQ(pauses, std::vector<bool>{true});
    const uint32_t begin = tags[0].first;
    ASSERT_GT(begin, 4u);
    // The stretch starts 4 s before the object; a task that starts later holds it there.
    doubleClick(at);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].first, begin - 4);
    EXPECT_GE(spans[0].second, begin + 10);
    taskStart = begin - 2, taskEnd = begin + 3;
    doubleClick(at);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[1].first, begin - 2);
    EXPECT_EQ(spans[1].second, begin + 3);
    // Nothing while a task loads.
    loading = true;
    rightClick(at);
    doubleClick(at);
    EXPECT_EQ(tags.size(), 1u);
    EXPECT_EQ(spans.size(), 2u);
}

TEST(SummaryPictures, I420BecomesBlueGreenRedRowsWithinTheirBounds) {
    const struct {
        uint8_t y, u, v;
        uint8_t r, g, b;
    } cases[] = {{16, 128, 128, 0, 0, 0},
                 {235, 128, 128, 255, 255, 255},
                 {81, 90, 240, 255, 0, 0},
                 {145, 54, 34, 0, 255, 1},
                 {41, 240, 110, 0, 0, 255}};
    for (const auto& c : cases) {
        const uint8_t y[4] = {c.y, c.y, c.y, c.y}, u = c.u, v = c.v;
        uint8_t out[12] = {};
        ASSERT_TRUE(I420ToRGB24(y, &u, &v, 2, 2, out, 1, 1));
        for (int p = 0; p < 4; ++p) {  // both pixels of each pair alike
            EXPECT_EQ(out[p * 3 + 2], c.r) << int(c.y) << " pixel " << p;
            EXPECT_EQ(out[p * 3 + 1], c.g) << int(c.y) << " pixel " << p;
            EXPECT_EQ(out[p * 3 + 0], c.b) << int(c.y) << " pixel " << p;
        }
    }
    // An odd width: the last column is converted and nothing is written past the picture.
    std::vector<uint8_t> y(3 * 2, 235), u(1, 128), v(1, 128), out(3 * 2 * 3 + 8, 7);
    ASSERT_TRUE(I420ToRGB24(y.data(), u.data(), v.data(), 3, 2, out.data(), 1, 1));
    EXPECT_EQ(out[2 * 3], 255);
    for (size_t k = 3 * 2 * 3; k < out.size(); ++k) EXPECT_EQ(out[k], 7) << k;
}

TEST(SummaryPictures, APictureFitsItsPane) {
    const struct {
        int w, h;
        RECT want;
    } cases[] = {
        {64, 48, {68, 51, 132, 99}},    // own size, centred
        {400, 300, {0, 0, 200, 150}},   // as wide as the pane
        {400, 100, {0, 50, 200, 100}},  // wide: centred vertically
        {100, 300, {75, 0, 125, 150}},  // tall: as high as the pane
    };
    for (const auto& c : cases) {
        const RECT r = SummaryPictureFit(RECT{0, 0, 200, 150}, c.w, c.h);
        EXPECT_EQ(r.left, c.want.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.want.top) << c.w << "x" << c.h;
        EXPECT_EQ(r.right, c.want.right) << c.w << "x" << c.h;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.w << "x" << c.h;
    }
}

TEST_F(SummaryPlayerTest, PictureModeShowsNinePicturesAPage) {
    // Ten objects of the scene: two pages, the second with its first pane only.
    condenser_test::Scene scene;
    for (int k = 0; k < 10; ++k)
        scene.movers.push_back(
            {k + 1, 2 + 8 * k, 20, 20 + (k % 3) * 100, 20 + (k / 3) * 60, 3, 0, 32, 32, {81, 90, 240}, 1});
    condenser_test::WriteV300Dir(root / "ten", scene);
    ASSERT_TRUE(player->OpenSummary((root / "ten").string()));
    int pages = -1, current = -1;
    player->GetPageInfo(&pages, &current);
    EXPECT_EQ(pages, 0);
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(player->NextPage());  // not in picture mode
    ASSERT_TRUE(player->SetShowMode(1));
    EXPECT_FALSE(player->Feeding());
    ASSERT_EQ(player->PictureCount(), 10u);
    player->GetPageInfo(&pages, &current);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(current, 1);
    HWND hwnd = player->GetHWND();
    CControlUI* pane1 = ua::FindControl(hwnd, "summary_snapshot_child_pane_1");
    CControlUI* pane2 = ua::FindControl(hwnd, "summary_snapshot_child_pane_2");
    ASSERT_TRUE(pane1 && pane2);
    EXPECT_TRUE(ua::IsVisible(hwnd, "SummarySnapshotPane"));
    EXPECT_TRUE(pane2->IsVisible());
    // The first pane shows the first object's picture, its label the time 4 s before it.
    ASSERT_TRUE(WaitFor([&] { return RedPixels(hwnd) > 50; }));
    const RECT img = ua::FindControl(hwnd, "pane_image_1")->GetPos();
    const uint32_t centre = PixelAt(hwnd, (img.left + img.right) / 2, (img.top + img.bottom) / 2);
    EXPECT_GT((centre >> 16) & 0xFF, 150u) << std::hex << centre;
    EXPECT_LT((centre >> 8) & 0xFF, 90u) << std::hex << centre;
    EXPECT_EQ(ua::GetText(hwnd, "pane_info_1"), synoverlay::LocalTimeText(player->Picture(0).Seconds() - 4));
    // A click selects a picture: its frame is drawn, the other panes lose theirs.
    auto* image1 = static_cast<CSummaryPaneImage*>(ua::FindControl(hwnd, "pane_image_1"));
    auto* image2 = static_cast<CSummaryPaneImage*>(ua::FindControl(hwnd, "pane_image_2"));
    ASSERT_TRUE(ua::Click(hwnd, "pane_image_2"));
    EXPECT_TRUE(image2->Selected());
    ASSERT_TRUE(ua::Click(hwnd, "pane_image_1"));
    EXPECT_TRUE(image1->Selected());
    EXPECT_FALSE(image2->Selected());
    EXPECT_EQ(PixelAt(hwnd, img.left, (img.top + img.bottom) / 2), kGreen);
    EXPECT_FALSE(player->PrevPage());
    ASSERT_TRUE(player->NextPage());
    player->GetPageInfo(&pages, &current);
    EXPECT_EQ(current, 2);
    EXPECT_TRUE(pane1->IsVisible());
    EXPECT_FALSE(pane2->IsVisible());
    EXPECT_FALSE(player->NextPage());
    ASSERT_TRUE(player->PrevPage());
    EXPECT_TRUE(pane2->IsVisible());
    // Back to the video: the pictures go and the synopsis plays.
    ASSERT_TRUE(player->SetShowMode(0));
    EXPECT_EQ(player->PictureCount(), 0u);
    EXPECT_FALSE(ua::IsVisible(hwnd, "SummarySnapshotPane"));
    EXPECT_TRUE(WaitFor([&] { return player->Feeding() && player->DrawCount() > 0; }));
}

TEST_F(SummaryPlayerTest, OpeningRunsThePassOffTheUiThreadAndPlaysWhenItIsDone) {
    std::vector<bool> results;
    const std::thread::id ui = std::this_thread::get_id();
    bool onUiThread = true;
    auto done = [&](bool ok) {
        onUiThread = onUiThread && std::this_thread::get_id() == ui;
        results.push_back(ok);
    };
    ASSERT_TRUE(player->OpenAndPlay((root / "task").string(), done));
    EXPECT_TRUE(player->Opening());
    // Meanwhile nothing else starts on the folder.
    EXPECT_FALSE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    EXPECT_FALSE(player->OpenAndPlay((root / "task").string(), done));
    ASSERT_TRUE(WaitFor([&] { return !results.empty(); }));
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(onUiThread);
    EXPECT_FALSE(player->Opening());
    EXPECT_TRUE(WaitFor([&] { return player->Feeding() && RedPixels(player->GetHWND()) > 100; }));

    // A folder without objects reports a failed start and shows the notice.
    condenser_test::WriteV300Dir(root / "empty", condenser_test::Scene{});
    ASSERT_TRUE(player->OpenAndPlay((root / "empty").string(), done));
    ASSERT_TRUE(WaitFor([&] { return results.size() == 2; }));
    EXPECT_FALSE(results[1]);
    EXPECT_FALSE(player->Feeding());
    EXPECT_TRUE(ua::IsVisible(player->GetHWND(), "SummaryVideoPane"));
}

TEST_F(SummaryPlayerTest, SpeedsStepTheFramesPerDraw) {
    CInfoLog log;
    player->SetPlayInfoSink(&log);
    const CStopAtEnd stopAtEnd{player.get()};
    ASSERT_TRUE(player->OpenSummary((root / "task").string()));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    const int len = player->FrameCount();
    // Consecutive reports at one speed, away from the wrap to frame 0.
    auto steps = [&](float speed) {
        std::vector<int> got;
        std::vector<TSummaryPlayInfo> seen;
        EXPECT_TRUE(WaitFor([&] {
            for (const TSummaryPlayInfo& i : log.Take()) seen.push_back(i);
            return seen.size() >= 12;
        }));
        for (size_t k = 1; k < seen.size(); ++k)
            if (seen[k - 1].fSpeed == speed && seen[k].fSpeed == speed && seen[k].nFrameNo > seen[k - 1].nFrameNo &&
                seen[k].nFrameNo < len - 1)
                got.push_back(seen[k].nFrameNo - seen[k - 1].nFrameNo);
        EXPECT_GE(got.size(), 5u);
        return got;
    };
    player->SpeedUp();
    log.Take();
    player->SeekTo(1);
    for (int step : steps(2.0f)) EXPECT_EQ(step, 2);
    player->SlowDown();
    player->SlowDown();
    player->SlowDown();
    ASSERT_EQ(player->Speed(), 0.25f);
    log.Take();
    player->SeekTo(1);
    // A quarter frame a draw: every fourth draw shows the next frame.
    std::vector<TSummaryPlayInfo> seen;
    ASSERT_TRUE(WaitFor([&] {
        for (const TSummaryPlayInfo& i : log.Take())
            if (i.fSpeed == 0.25f) seen.push_back(i);
        return seen.size() >= 13;
    }));
    for (size_t k = 1; k < seen.size(); ++k) EXPECT_LE(seen[k].nFrameNo - seen[k - 1].nFrameNo, 1);
    std::vector<int> frames;
    for (const TSummaryPlayInfo& i : seen) frames.push_back(i.nFrameNo);
    const size_t distinct = std::set<int>(frames.begin(), frames.end()).size();
    EXPECT_GE(distinct, seen.size() / 4 - 1);
    EXPECT_LE(distinct, seen.size() / 4 + 2);
}

TEST(SummaryShowPane, ThePlayerKeepsTheDisplayRatioInsideItsPane) {
    const struct {
        RECT pane;
        int a, b, w, h;
        RECT want;
    } cases[] = {
        {{0, 0, 1600, 900}, 16, 9, 352, 288, {0, 0, 1600, 900}},
        {{0, 0, 1600, 1000}, 16, 9, 352, 288, {0, 50, 1600, 950}},     // wide: centred vertically
        {{0, 0, 1600, 1000}, 16, 9, 288, 352, {391, 0, 1209, 1000}},   // tall: as high as the pane
        {{10, 20, 1610, 1020}, 0, 0, 352, 288, {10, 20, 1610, 1020}},  // the video's ratio, cut to the pane
    };
    for (const auto& c : cases) {
        const RECT r = CRecordSummaryShowPane::PlayerRect(c.pane, c.a, c.b, c.w, c.h);
        EXPECT_EQ(r.left, c.want.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.want.top) << c.w << "x" << c.h;
        EXPECT_EQ(r.right, c.want.right) << c.w << "x" << c.h;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.w << "x" << c.h;
    }
}

#ifdef CORVANE_SIM_SUMMARY_TASK
// The simulated NVR's finished task (the extraction of a 2-minute recording in which boxes
// keep crossing): every frame of the plan holds objects and is drawn, the play reaches the
// planned length and starts again at frame 0, and picture mode shows the composer's own
// picture of the first object on the first of ceil(objects / 9) pages.
TEST_F(SummaryPlayerTest, TheNvrsFinishedTaskPlaysToItsLengthAndShowsTheComposersPictures) {
    int32_t objects = 0;
    condenser_test::TComposerPicture first;
    ASSERT_TRUE(condenser_test::ComposerFirstPicture(CORVANE_SIM_SUMMARY_TASK, &objects, &first));
    ASSERT_GT(objects, 9) << "the task's objects fill more than one page";

    CInfoLog log;
    player->SetPlayInfoSink(&log);
    const CStopAtEnd stopAtEnd{player.get()};
    ASSERT_TRUE(player->OpenSummary(CORVANE_SIM_SUMMARY_TASK));
    ASSERT_TRUE(player->PlaySummary(CWndVideoSummaryShow::DefaultTerms()));
    const int len = player->FrameCount();
    ASSERT_GT(len, 100);
    // At speed 4 the whole plan goes by in a quarter of its time; a frame without objects
    // would not be drawn and would leave a gap of 8.
    for (int k = 0; k < 3; ++k) player->SpeedUp();
    ASSERT_EQ(player->Speed(), 4.0f);
    log.Take();
    const int drawsBefore = player->DrawCount();
    player->SeekTo(1);
    std::vector<TSummaryPlayInfo> seen;
    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            for (const TSummaryPlayInfo& i : log.Take()) seen.push_back(i);
            for (size_t k = 1; k < seen.size(); ++k)
                if (seen[k - 1].nFrameNo >= len - 4 && seen[k].nFrameNo == 0) return true;
            return false;
        },
        60000))
        << "the play does not come back to frame 0";
    player->Pause();
    size_t wrap = 0;
    for (size_t k = 1; k < seen.size(); ++k)
        if (seen[k].nFrameNo == 0 && seen[k - 1].nFrameNo >= len - 4) wrap = k;
    ASSERT_GT(wrap, size_t(len / 4 - 4));
    for (size_t k = 1; k < wrap; ++k) {
        if (seen[k - 1].fSpeed != 4.0f) continue;
        EXPECT_EQ(seen[k].nFrameNo - seen[k - 1].nFrameNo, 4) << "after frame " << seen[k - 1].nFrameNo;
    }
    EXPECT_EQ(seen[wrap - 1].nFrameCount, len);
    EXPECT_GE(player->DrawCount() - drawsBefore, int(wrap));

    ASSERT_TRUE(player->SetShowMode(1));
    ASSERT_EQ(int(player->PictureCount()), objects);
    int pages = 0, current = 0;
    player->GetPageInfo(&pages, &current);
    EXPECT_EQ(pages, (objects + 8) / 9);
    EXPECT_EQ(current, 1);
    const TImage& mine = player->Picture(0).tFrame.tImg;
    ASSERT_EQ(mine.atPlane[0].l32Width, first.width);
    ASSERT_EQ(mine.atPlane[0].l32Height, first.height);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(player->Picture(0).aPlanes[n], first.planes[n]) << "plane " << n;
    // The first pane shows that picture, pixel for pixel where it is drawn (the page is laid
    // out and painted after the pictures are taken: the screen is read until it does).
    HWND hwnd = player->GetHWND();
    ASSERT_TRUE(WaitFor([&] { return ua::IsVisible(hwnd, "pane_image_1"); }));
    const int w = first.width, h = first.height;
    std::vector<uint8_t> bgr(size_t(w) * h * 3);
    I420ToRGB24(first.planes[0].data(), first.planes[1].data(), first.planes[2].data(), w, h, bgr.data(),
                int(first.planes[1].size()), int(first.planes[2].size()));
    int same = 0, area = 0;
    auto samePixels = [&] {
        const RECT fit = SummaryPictureFit(ua::FindControl(hwnd, "pane_image_1")->GetPos(), w, h);
        const int dw = fit.right - fit.left, dh = fit.bottom - fit.top;
        same = 0, area = dw * dh;
        if (area <= 100) return false;
        for (int y = fit.top; y < fit.bottom; ++y)
            for (int x = fit.left; x < fit.right; ++x) {
                const uint8_t* p =
                    &bgr[(size_t((y - fit.top) * int64_t(h) / dh) * w + size_t((x - fit.left) * int64_t(w) / dw)) * 3];
                same += PixelAt(hwnd, x, y) == (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
            }
        return same > area * 95 / 100;
    };
    EXPECT_TRUE(WaitFor(samePixels)) << same << " of " << area;
}
#endif
