/*
 * Plays the operator of the mosaic editor on a headless desktop: the tests click, drag and press
 * keys, then compare the model, the container windows and the calls logged by a faked environment.
 * Open has to come first; it makes the editor, moves the test clock on so that the sources are
 * handed over, and waits until their markers and containers exist. Effects may arrive through
 * later messages, so many checks poll with Until instead of reading once. Positions come in
 * composite units from the model and in pixels from the windows, and the model's scale links the
 * two.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/liveview/mosaic_host_wnds.h"
#include "client/settings/virtual/tests/golden.h"
#include "client/settings/virtual/video_pixel_mosaic.h"
#include "client/settings/virtual/video_window_drag_area.h"
#include "client/settings/virtual/window_composite.h"
#include "client/uikit/lang_str.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

// Position in the top byte, NVR index 1, the device, and channel 0 in the low byte: Key(2, 2) is
// 0x02010200.
uint32_t Key(int position, int dev) { return uint32_t(position) << 24 | 1u << 16 | dev << 8; }

class MosaicEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        // Lets Open run the editor's one second wait through AdvanceClock instead of sitting it
        // out.
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    // The preview test also calls this between its cases, so it must leave no editor behind and
    // cope with there being none.
    void TearDown() override {
        if (m_pEditor && ::IsWindow(m_pEditor->GetHWND())) ::DestroyWindow(m_pEditor->GetHWND());
        ua::PumpMessages();
        m_pEditor.reset();
    }
    // The editor over the sources, shown, with the sources handed over a second later.
    void Open(uint8_t type, int n, uint16_t w, uint16_t h, uint16_t tw = 1920, uint16_t th = 1080) {
        TMosaicEditorEnv env;
        env.byNvrIndex = 1;
        env.connected = [] { return true; };
        env.devInfo = [](uint8_t dev, TDevInfo* out) {
            out->tDevNo.byDevId = dev;
            out->tDevNo.byDevType = 2;
            return true;
        };
        // The bytes are copied, so a test can compare the whole write after the click has
        // returned. m_areaResult is read at the call, so a test can set a refusal after Open.
        env.setVideoArea = [this](const void* rec, uint32_t size) {
            auto* b = static_cast<const uint8_t*>(rec);
            m_areas.emplace_back(b, b + size);
            return m_areaResult;
        };
        env.messageBox = [this](HWND, const char* text, const char*, UINT) {
            m_boxes.push_back(text);
            return 6;
        };
        env.errorText = [](int code) { return "error " + std::to_string(code); };
        env.virtualDevice = [this] { return m_virtualDev; };
        // Logs the key, then makes and destroys the preview at once; a modal loop here would keep
        // the click from returning.
        env.runPreview = [this](CPreViewMosaicWnd& preview, uintptr_t key, HWND owner) {
            m_previews.push_back(key);
            // Made as the editor makes it, not run modally.
            EXPECT_TRUE(preview.Create(owner, "PreViewMosaicWnd", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
            EXPECT_TRUE(::IsWindowVisible(preview.GetHWND()));
            ::DestroyWindow(preview.GetHWND());
        };
        m_pEditor = std::make_unique<CVideoPixelMosaic>(tw, th, env);
        m_pEditor->m_byMosaicType = type;
        for (int i = 1; i <= n; ++i) m_pEditor->m_vSources.push_back({Key(i, i), w, h});
        ASSERT_TRUE(m_pEditor->Create(nullptr, "VideoPixelMosaic", WS_POPUP | WS_VISIBLE, 0, 0, 1222, 790));
        ::ShowWindow(m_pEditor->GetHWND(), SW_SHOW);
        ua::PumpMessages();
        ua::AdvanceClock(1000);
        // The marker of the last source shows that the map is filled; the containers are waited
        // for separately, since BoxOf needs them.
        ASSERT_TRUE(
            Until([&] { return ua::FindControl(Wnd(), ("DragCtrl_" + std::to_string(n)).c_str()) != nullptr; }));
        ASSERT_TRUE(
            Until([&] { return m_pEditor->DragArea() && m_pEditor->DragArea()->ContainerCount() == size_t(n); }));
    }
    HWND Wnd() const { return m_pEditor->GetHWND(); }
    // A source's container window, its rectangle in the editor's client area.
    RECT BoxOf(uint32_t key) {
        RECT r{};
        HWND box = m_pEditor->DragArea()->ContainerOf(key);
        EXPECT_TRUE(box);
        ::GetWindowRect(box, &r);
        ::MapWindowPoints(nullptr, Wnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The operator presses a source's container.
    void SelectBox(uint32_t key) {
        const RECT r = BoxOf(key);
        ASSERT_TRUE(ua::ClickAt(Wnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        ASSERT_TRUE(Until([&] { return uint32_t(m_pEditor->GetCurrentItem()) == key; }));
    }
    // A fill mode option, clicked on its mark.
    void ChooseFill(const char* name) {
        CControlUI* c = ua::FindControl(Wnd(), name);
        ASSERT_TRUE(c);
        const RECT r = c->GetPos();
        ASSERT_TRUE(ua::ClickAt(Wnd(), POINT{r.left + 8, (r.top + r.bottom) / 2}));
    }
    // Pumps the window's messages until `cond` holds, for at most five seconds.
    template <class F>
    bool Until(F cond) {
        // Real time, not the test clock, which would never reach the limit while it stands still.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            ua::PumpMessages();
            if (cond()) return true;
            std::this_thread::yield();
        }
        return false;
    }
    TDragWindowInfo At(uint32_t key) {
        TDragWindowInfo w;
        EXPECT_TRUE(m_pEditor->Model()->FindByKey(key, &w));
        return w;
    }
    std::unique_ptr<CVideoPixelMosaic> m_pEditor;
    std::vector<std::vector<uint8_t>> m_areas;
    std::vector<std::string> m_boxes;
    int m_areaResult = 0;
    uint8_t m_virtualDev = 0;
    std::vector<uintptr_t> m_previews;
};

}  // namespace

TEST_F(MosaicEditor, AutomaticCuttingAppliedSendsTheFourGoldenRecords) {
    Open(34, 4, 704, 576);
    ChooseFill("Radio_AutoCutting");
    EXPECT_TRUE(ua::IsSelected(Wnd(), "Radio_AutoCutting"));
    EXPECT_EQ(m_pEditor->Model()->byFillMode, kFillAutoCut);
    ASSERT_TRUE(ua::Click(Wnd(), "BUTTON_MOSAIC"));
    ASSERT_EQ(m_areas.size(), 1u);
    // One write carries the records of all four sources, compared byte for byte.
    EXPECT_EQ(m_areas[0], vctest::RowOfFourCutRecords());
    EXPECT_TRUE(m_pEditor->m_bApplied);
}

TEST_F(MosaicEditor, ARefusedApplyIsShownAndClearsTheAppliedFlag) {
    Open(34, 4, 704, 576);
    m_areaResult = 10;
    ASSERT_TRUE(ua::Click(Wnd(), "BUTTON_MOSAIC"));
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"error 10"}));
    EXPECT_FALSE(m_pEditor->m_bApplied);
}

TEST_F(MosaicEditor, ArrowsMoveTheSelectedSourceOneAreaPixel) {
    Open(32, 2, 704, 576);
    // The container made last is selected; the operator presses the first.
    EXPECT_EQ(uint32_t(m_pEditor->GetCurrentItem()), Key(2, 2));
    SelectBox(Key(1, 1));
    // Canvas factor 4, scale 0.25: one area pixel is four composite units.
    const RECT before = BoxOf(Key(1, 1));
    const TDragWindowInfo other = At(Key(2, 2));
    ASSERT_TRUE(ua::Click(Wnd(), "BTN_RIGHT"));
    // From 0 to 4: one area pixel divided by the scale of 0.25.
    EXPECT_TRUE(Until([&] { return At(Key(1, 1)).nX == 4; }));
    EXPECT_EQ(BoxOf(Key(1, 1)).left, before.left + 1);
    ::SetFocus(Wnd());
    // The focus set above sends the key to the editor; down adds 4 to the starting 500.
    ua::PressKey(VK_DOWN);
    EXPECT_TRUE(Until([&] { return At(Key(1, 1)).nY == 504; }));
    EXPECT_EQ(At(Key(2, 2)).nX, other.nX) << "the other source stays";
    EXPECT_EQ(At(Key(2, 2)).nY, other.nY);
}

TEST_F(MosaicEditor, ContainersCarryTheirBarOnTheSideOfTheirType) {
    // Type 7: the top row's bars above the video, the bottom row's below; a container's
    // window is the video extended by 25 pixels on that side.
    Open(7, 4, 704, 576);
    RECT area{};
    ::GetWindowRect(m_pEditor->DragArea()->GetHWND(), &area);
    ::MapWindowPoints(nullptr, Wnd(), reinterpret_cast<POINT*>(&area), 2);
    const float s = m_pEditor->Model()->Scale();
    for (int pos = 1; pos <= 4; ++pos) {
        const TDragWindowInfo w = At(Key(pos, pos));
        const RECT r = BoxOf(Key(pos, pos));
        // nY is in the source's own pixels: wShowHeight / nHeight turns it into shown size and s
        // into area pixels. A source shown at its own 576 lines with nY 500 would lie 125 pixels
        // down at scale 0.25.
        const int videoTop = area.top + int(float(w.wShowHeight) * w.nY * s / w.nHeight);
        const bool top = pos <= 2;
        EXPECT_EQ(ContainerBarSide(7, pos), top ? 2 : 3);
        // A bar above pushes the window's top up by kBar; a bar below leaves it at the video's
        // top. The height grows by kBar in both cases and the width not at all.
        EXPECT_EQ(r.top, top ? videoTop - CVideoWindowDragArea::kBar : videoTop) << pos;
        EXPECT_EQ(r.bottom - r.top, int(w.wShowHeight * s) + CVideoWindowDragArea::kBar) << pos;
        EXPECT_EQ(r.right - r.left, int(w.wShowWidth * s)) << pos;
    }
}

TEST_F(MosaicEditor, ADraggedSourceLandsWhereItWasDropped) {
    Open(32, 2, 704, 576);
    SelectBox(Key(1, 1));
    const RECT r = BoxOf(Key(1, 1));
    // Ten pixels right and five down, pressed on the picture.
    const POINT from{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ASSERT_TRUE(ua::Drag(Wnd(), from, POINT{from.x + 10, from.y + 5}));
    // At scale 0.25, 10 pixels right are 40 units, and 5 down are 20, from 500 to 520.
    EXPECT_TRUE(Until([&] { return At(Key(1, 1)).nX == 40; })) << At(Key(1, 1)).nX;
    EXPECT_EQ(At(Key(1, 1)).nY, 520);
    EXPECT_EQ(BoxOf(Key(1, 1)).left, r.left + 10);
}

TEST_F(MosaicEditor, TheScalingSliderSetsTheScaleAndItsLabel) {
    Open(32, 2, 704, 576);
    EXPECT_TRUE(Until([&] { return ua::GetText(Wnd(), "LABEL_SHOWSCALING_DRAGAREA") == "25%"; }));
    ASSERT_EQ(ua::SlideTo(Wnd(), "Slider_Windowscaling", 2), 2);
    EXPECT_TRUE(Until([&] { return ua::GetText(Wnd(), "LABEL_SHOWSCALING_DRAGAREA") == "50%"; }));
    EXPECT_FLOAT_EQ(m_pEditor->Model()->Scale(), 0.5f);
    // Scale 0.5 on a canvas four times the view: the viewport box is half the map each way.
    CControlUI* map = ua::FindControl(Wnd(), "Ver_NavArea");
    CControlUI* box = ua::FindControl(Wnd(), "NavDragSubArea_name");
    ASSERT_TRUE(map && box);
    // The view covers 1 / (4 * 0.5) of the canvas each way, so half the map; at the first 25% it
    // would cover the whole.
    EXPECT_TRUE(Until([&] {
        const RECT m = map->GetPos(), b = box->GetPos();
        return b.right - b.left == (m.right - m.left) / 2 && b.bottom - b.top == (m.bottom - m.top) / 2;
    }));
}

TEST_F(MosaicEditor, TheResolutionSliderStepsInAspectUnits) {
    Open(32, 2, 1920, 1080);
    SelectBox(Key(1, 1));
    auto* slider = dynamic_cast<CSliderUI*>(ua::FindControl(Wnd(), "Slider_ChangeResolution"));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->GetMaxValue(), 25);
    // 12 stands for the unchanged 1920 x 1080. One step adds 16 by 9, giving 1936 x 1089.
    EXPECT_EQ(slider->GetValue(), 12);
    ASSERT_TRUE(ua::Click(Wnd(), "BUTTON_RESOLUTION_ADD"));
    EXPECT_TRUE(Until([&] { return At(Key(1, 1)).wShowWidth == 1936; }));
    EXPECT_EQ(At(Key(1, 1)).wShowHeight, 1089);
    // Two steps up, another source, the first again: the slider shows 14.
    ASSERT_TRUE(ua::Click(Wnd(), "BUTTON_RESOLUTION_ADD"));
    EXPECT_TRUE(Until([&] { return At(Key(1, 1)).wShowWidth == 1952; }));
    // The slider serves whichever source is selected, so coming back must set it again for that
    // source: 1952 is two steps of 16 above 1920, hence 12 + 2.
    SelectBox(Key(2, 2));
    SelectBox(Key(1, 1));
    EXPECT_EQ(slider->GetValue(), 14);
}

TEST_F(MosaicEditor, TheCropFrameIsTheCompositeOuterRectangle) {
    Open(34, 4, 704, 576);
    ChooseFill("Radio_AutoCutting");
    ASSERT_TRUE(ua::Click(Wnd(), "BTN_Cropped_picture"));
    EXPECT_TRUE(m_pEditor->IsCropShown());
    int l, t, r, b;
    // Without the view's scale, in composite units. Four sources of 704 make a row of 2816;
    // 1920:1080 at a height of 576 keeps 1024, so (2816 - 1024) / 2 = 896 is cut off at the left
    // and the frame ends at 1920.
    ASSERT_TRUE(m_pEditor->Model()->GetMosaicOuterRect(false, &l, &t, &r, &b));
    // The 1024 units kept in the middle of the row, its full height.
    EXPECT_EQ(l, 896);
    EXPECT_EQ(r, 1920);
    EXPECT_EQ(t, 500);
    EXPECT_EQ(b, 1076);
    // The overlay lies on the drag area and frames that rectangle at the view's scale.
    CWindowComposite* overlay = m_pEditor->DragArea()->Composite();
    ASSERT_TRUE(overlay && ::IsWindowVisible(overlay->GetHWND()));
    int sl, st, sr, sb;
    ASSERT_TRUE(m_pEditor->Model()->GetMosaicOuterRect(true, &sl, &st, &sr, &sb));
    const RECT shown = overlay->CompositeRect();
    EXPECT_EQ(shown.left, sl);
    EXPECT_EQ(shown.top, st);
    EXPECT_EQ(shown.right, sr);
    EXPECT_EQ(shown.bottom, sb);
    RECT area{}, over{};
    ::GetWindowRect(m_pEditor->DragArea()->GetHWND(), &area);
    ::GetWindowRect(overlay->GetHWND(), &over);
    // Both windows share their top left corner, so sl and st can serve as pixel positions in the
    // overlay's picture below.
    EXPECT_EQ(over.left, area.left);
    EXPECT_EQ(over.top, area.top);
    EXPECT_EQ(over.right - over.left, CWindowComposite::kClientWidth);
    // Drawn with the key colour around the frame: the frame's corner handle is black, the
    // background see-through.
    corvane::win32::Image shot;
    ASSERT_TRUE(corvane::win32::CaptureWindow(overlay->GetHWND(), &shot));
    // Pixels are stored row by row with the alpha in the top byte. The mask leaves the colour; the
    // shift in the next check leaves the alpha, 20 pixels inside the corner.
    EXPECT_EQ(shot.pixels[size_t(st) * shot.width + sl] & 0xFFFFFFu, 0u);
    EXPECT_EQ(shot.pixels[size_t(st + 20) * shot.width + sl + 20] >> 24, 0u);
    ASSERT_TRUE(ua::Click(Wnd(), "BTN_Cropped_picture_Close"));
    EXPECT_FALSE(m_pEditor->IsCropShown());
    EXPECT_FALSE(::IsWindowVisible(overlay->GetHWND()));
}

TEST_F(MosaicEditor, TheOverlayIsMovedAndClosedByTheMouse) {
    Open(34, 4, 704, 576);
    ChooseFill("Radio_AutoCutting");
    ASSERT_TRUE(ua::Click(Wnd(), "BTN_Cropped_picture"));
    CWindowComposite* overlay = m_pEditor->DragArea()->Composite();
    ASSERT_TRUE(overlay);
    // The handle is kept by itself, so the checks after the close need not go through the overlay
    // object.
    HWND o = overlay->GetHWND();
    const RECT before = overlay->CompositeRect();
    // Pressed inside the frame and moved 30 left and 10 down.
    const POINT in{(before.left + before.right) / 2, (before.top + before.bottom) / 2};
    ASSERT_TRUE(ua::Drag(o, in, POINT{in.x - 30, in.y + 10}));
    RECT moved = before;
    ::OffsetRect(&moved, -30, 10);
    const RECT now = overlay->CompositeRect();
    EXPECT_TRUE(::EqualRect(&now, &moved));
    // A double click closes it; the next crop button makes a new one.
    POINT at = in;
    ::ClientToScreen(o, &at);
    // Injected presses take screen coordinates. Windows reports a double click as press, release,
    // double click press, release, and the last argument marks the third one.
    corvane::win32::InjectMouseButton(at.x, at.y, 0, true);
    corvane::win32::InjectMouseButton(at.x, at.y, 0, false);
    corvane::win32::InjectMouseButton(at.x, at.y, 0, true, true);
    corvane::win32::InjectMouseButton(at.x, at.y, 0, false);
    ua::PumpMessages();
    EXPECT_FALSE(::IsWindowVisible(o));
    ::DestroyWindow(o);  // as the operator's close would
    ASSERT_TRUE(ua::Click(Wnd(), "BTN_Cropped_picture"));
    // Asked for anew, because the earlier pointer belongs to the destroyed window.
    ASSERT_TRUE(m_pEditor->DragArea()->Composite());
    EXPECT_TRUE(::IsWindowVisible(m_pEditor->DragArea()->Composite()->GetHWND()));
}

// With the switch off there is a message and no write. Otherwise the regions are written, and a
// refusal shows its error and opens nothing. After an accepted write, device 0 ends quietly, while
// 7 opens the preview with key 1 << 16 | 7 << 8 = 0x010700, whose position byte is 0.
TEST_F(MosaicEditor, ThePreviewAppliesFirstAndOpensTheVirtualDevice) {
    struct Case {
        const char* what;
        bool switchOn;
        uint8_t virtualDev;
        int areaResult;
        size_t writes;
        std::vector<std::string> boxes;
        std::vector<uintptr_t> previews;
    };
    const Case cases[] = {
        {"switch off", false, 7, 0, 0, {LangStr(11736)}, {}},
        {"virtual device 7", true, 7, 0, 1, {}, {uintptr_t(1) << 16 | uintptr_t(7) << 8}},
        {"no virtual device", true, 0, 0, 1, {}, {}},
        {"regions refused", true, 7, 10, 1, {"error 10"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The logs outlive the editor, so they are emptied for each case.
        m_areas.clear();
        m_boxes.clear();
        m_previews.clear();
        m_virtualDev = c.virtualDev;
        m_areaResult = c.areaResult;
        Open(34, 4, 704, 576);
        m_pEditor->m_bPreview = c.switchOn;
        ASSERT_TRUE(ua::Click(Wnd(), "BTN_PREVIEW"));
        ua::PumpMessages();
        EXPECT_EQ(m_areas.size(), c.writes);
        EXPECT_EQ(m_boxes, c.boxes);
        EXPECT_EQ(m_previews, c.previews);
        // Open replaces m_pEditor, so the old window is closed first.
        TearDown();
    }
}

TEST_F(MosaicEditor, TheMapsMarkersStayWhereTheSourcesAreWhenTheMapIsLaidOutAgain) {
    Open(34, 4, 704, 576);
    auto* map = dynamic_cast<CContainerUI*>(ua::FindControl(Wnd(), "Ver_NavArea"));
    ASSERT_TRUE(map);
    std::vector<RECT> placed;
    for (int n = 1; n <= 4; ++n) {
        CControlUI* marker = ua::FindControl(Wnd(), ("DragCtrl_" + std::to_string(n)).c_str());
        ASSERT_TRUE(marker);
        placed.push_back(marker->GetPos());
    }
    // The row lies left to right: each marker right of the one before, none empty.
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_GT(placed[i].right, placed[i].left) << i;
        EXPECT_GT(placed[i].bottom, placed[i].top) << i;
        if (i) {
            // Neighbours may overlap by one pixel, which leaves room for rounding to map pixels.
            EXPECT_GE(placed[i].left, placed[i - 1].right - 1) << i;
        }
    }
    // Setting the unchanged rectangle makes the map lay out its children again, which must leave
    // the markers where they were.
    map->SetPos(map->GetPos());
    for (int n = 1; n <= 4; ++n) {
        const RECT now = ua::FindControl(Wnd(), ("DragCtrl_" + std::to_string(n)).c_str())->GetPos();
        EXPECT_TRUE(::EqualRect(&now, &placed[size_t(n - 1)])) << n;
    }
}
