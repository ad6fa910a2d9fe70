// The mosaic host windows headless: the name strip on the chosen side (drawn top to bottom on
// the right), the hosted mosaic window fitted to the play control, the container identifiers
// in their cycle, and the preview's close button and NVR loss closing it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/liveview/mosaic_host_wnds.h"
#include "client/liveview/play_control.h"
#include "client/liveview/tests/headless_skin.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

namespace ua = corvane::uitk;

// A mosaic window of the set-up as the hosts see it: a plain child window.
struct FakeMosaic : IMosaicVideoWnd {
    // The list keeps raw pointers while the factory hands the object out as a unique_ptr, so
    // made.back() is the mosaic of the latest host and may be read only as long as that host still
    // holds it.
    explicit FakeMosaic(std::vector<FakeMosaic*>* made) { made->push_back(this); }
    void SetMosaicId(uint8_t v) override { id = v; }
    void SetPreview(bool p) override { preview = p; }
    HWND CreateMosaic(HWND parent) override {
        // Window class names are unique within a process, so a second registration would fail. The
        // static runs the registration once and keeps its result for later mosaics.
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "FakeMosaic";
            return RegisterClassA(&wc) != 0;
        }();
        if (!registered) return nullptr;
        // The window starts at 10 x 10 in the corner of its parent, so the position and size
        // checks of the container test see the host's fitting and not this initial rectangle.
        wnd = CreateWindowExA(0, "FakeMosaic", "mosaic", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr, nullptr,
                              nullptr);
        return wnd;
    }
    // The counter goes up even when there is no window left, so a count of 1 proves that the host
    // made exactly one call. Clearing the handle keeps a repeated call from destroying it twice.
    void DestroyMosaic() override {
        if (wnd) DestroyWindow(wnd);
        wnd = nullptr;
        ++destroyed;
    }
    uint8_t id = 0;
    bool preview = false;
    HWND wnd = nullptr;
    int destroyed = 0;
};

class MosaicHosts : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessSkin();
        // The factory captures the fixture, so it must not outlive the test; TearDown takes it out
        // again.
        SetMosaicFactory([this](uintptr_t) { return std::make_unique<FakeMosaic>(&made); });
    }
    void TearDown() override {
        SetMosaicFactory(nullptr);
        // Messages still queued run before the language strings are freed.
        ua::PumpMessages();
        CPaintManagerUI::FreeLangStrings();
    }
    std::vector<FakeMosaic*> made;
};

TEST_F(MosaicHosts, ContainerShowsTheNameStripOnItsSideAndFitsTheMosaic) {
    // The expected insets are signed: a strip at the left or top gives +25, one at the right or
    // bottom gives -25, and the other three stay 0.
    struct {
        int side;
        const char* shown;
        int left, top, right, bottom;
    } cases[] = {{0, "showleft", 25, 0, 0, 0},
                 {1, "showright", 0, 0, -25, 0},
                 {2, "showup", 0, 25, 0, 0},
                 {3, "showdown", 0, 0, 0, -25}};
    const char* all[] = {"showleft", "showright", "showup", "showdown"};
    for (const auto& c : cases) {
        // The creator owns the window object (the set-up deletes it after the window is gone).
        auto wnd = std::make_unique<CPlayinfoContainerWnd>(0, nullptr);
        // The side has to be set before Create, so that the window is built with it.
        wnd->m_nSide = c.side;
        ASSERT_TRUE(wnd->Create(nullptr, "playinfo", WS_POPUP | WS_VISIBLE, 0, 0, 0, 240, 180)) << c.side;
        HWND h = wnd->GetHWND();
        ua::PumpMessages();
        // Comparing visibility with the name match checks both halves at once: the wanted strip is
        // shown and the other three are hidden.
        for (const char* name : all) EXPECT_EQ(ua::IsVisible(h, name), std::string(name) == c.shown) << c.side;
        EXPECT_EQ(wnd->m_nLeft, c.left);
        EXPECT_EQ(wnd->m_nTop, c.top);
        EXPECT_EQ(wnd->m_nRight, c.right);
        EXPECT_EQ(wnd->m_nBottom, c.bottom);
        ASSERT_NE(wnd->NameLabel(), nullptr);
        EXPECT_EQ(wnd->NameLabel()->Side(), c.side);
        // The mosaic window is a child of the container, over the play control.
        FakeMosaic* mosaic = made.back();
        ASSERT_NE(mosaic->wnd, nullptr);
        EXPECT_EQ(GetParent(mosaic->wnd), h);
        RECT r{};
        GetWindowRect(mosaic->wnd, &r);
        POINT tl{r.left, r.top};
        // GetWindowRect answers in screen coordinates, the play control in those of the container.
        // Only the corner needs converting, as width and height are the same in both.
        ScreenToClient(h, &tl);
        const RECT play = wnd->PlayControl()->GetPos();
        EXPECT_EQ(tl.x, play.left) << c.side;
        EXPECT_EQ(tl.y, play.top) << c.side;
        EXPECT_EQ(r.right - r.left, play.right - play.left) << c.side;
        EXPECT_EQ(r.bottom - r.top, play.bottom - play.top) << c.side;
        // An optional picture for the eye: it is written only for the right-hand strip, and only
        // when the environment variable gives a path.
        if (c.side == 1 && getenv("MOSAIC_SNAPSHOT")) {
            wnd->NameLabel()->SetText("Cam 12");
            ua::Snapshot(h, getenv("MOSAIC_SNAPSHOT"));
        }
        // This ends the window but not the C++ object, which wnd still owns, so the mosaic's
        // counter can be read afterwards.
        DestroyWindow(h);
        EXPECT_EQ(mosaic->destroyed, 1);
        EXPECT_EQ(CShowDevNameControl::SharedVerticalFont(), nullptr);
        // Messages left by the destruction are handled while the container object still exists.
        ua::PumpMessages();
    }
}

TEST_F(MosaicHosts, ContainerIdentifiersRunFrom101To120AndAgain) {
    std::vector<int> ids;
    // There are 20 identifiers, so 22 windows pass the wrap from 120 to 101 at least once,
    // whatever the first one is.
    for (int i = 0; i < 22; ++i) {
        CPlayinfoContainerWnd wnd(0, nullptr);
        ids.push_back(wnd.MosaicId());
        // No Create is called here: the constructor alone picks the identifier and passes it to
        // the mosaic.
        EXPECT_EQ(made.back()->id, wnd.MosaicId());
    }
    // Wherever the cycle stood, consecutive windows count up by one and 120 is followed by 101.
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] == 120 ? 101 : ids[i - 1] + 1) << i;
    for (int id : ids) EXPECT_TRUE(id >= 101 && id <= 120) << id;
}

TEST_F(MosaicHosts, RightStripDrawsTheNameTopToBottom) {
    CShowDevNameControl label;
    label.SetAttribute("showpos", "right");
    label.SetTextColor(0xFFFFFFFF);
    label.DoInit();
    ASSERT_NE(CShowDevNameControl::SharedVerticalFont(), nullptr);
    label.SetText("Camera 12");
    label.SetPos(RECT{0, 0, 25, 160});
    // The buffer starts fully transparent, so a pixel with non-zero alpha is one that the label
    // has drawn.
    std::vector<uint32_t> px(25 * 160, 0);
    CUiCanvas canvas;
    canvas.pixels = px.data();
    canvas.width = 25;
    canvas.height = 160;
    // The pitch counts pixels, not bytes.
    canvas.pitch = 25;
    canvas.clip = {0, 0, 25, 160};
    label.PaintText(&canvas);
    // The bounds start inverted, so maxX stays at -1 when nothing is drawn.
    int minX = 25, maxX = -1, minY = 160, maxY = -1;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 25; ++x)
            if (px[size_t(y) * 25 + x] >> 24) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0) << "nothing drawn";
    EXPECT_GT(maxY - minY, 3 * (maxX - minX));  // a tall, narrow run of text
    EXPECT_GE(minY, 4);                         // below the top padding
    // The "above"/"down" strips are single-line labels.
    CShowDevNameControl above;
    above.SetAttribute("showpos", "above");
    EXPECT_EQ(above.GetTextStyle(), UINT(DT_SINGLELINE | DT_VCENTER));
    // No container window is destroyed in this test, so the static font is freed by hand;
    // otherwise it would last into later tests.
    CShowDevNameControl::FreeSharedVerticalFont();
}

TEST_F(MosaicHosts, PreviewHostsAMarkedMosaicAndClosesOnItsButtonOrNvrLoss) {
    for (bool byButton : {true, false}) {
        auto wnd = std::make_unique<CPreViewMosaicWnd>(0, nullptr);
        ASSERT_TRUE(wnd->Create(nullptr, "preview", WS_POPUP | WS_VISIBLE, 0, 0, 0, 480, 330));
        HWND h = wnd->GetHWND();
        ua::PumpMessages();
        FakeMosaic* mosaic = made.back();
        // The preview has a fixed identifier, outside the 101 to 120 cycle of the containers.
        EXPECT_EQ(mosaic->id, 127);
        EXPECT_TRUE(mosaic->preview);
        ASSERT_NE(wnd->PlayControl(), nullptr);
        EXPECT_EQ(wnd->PlayControl()->HostedWnd(), mosaic->wnd);
        EXPECT_EQ(GetParent(mosaic->wnd), h);
        if (byButton)
            ASSERT_TRUE(ua::Click(h, "close11"));
        else
            SendMessageA(h, WM_NCLIB_DISC_OSP_NTY, 0, 0);
        ua::PumpMessages();
        // The handle was copied before the close, so the check does not depend on what the window
        // object keeps afterwards.
        EXPECT_FALSE(IsWindow(h)) << byButton;
    }
}

}  // namespace
