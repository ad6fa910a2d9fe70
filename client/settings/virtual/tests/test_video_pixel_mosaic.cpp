#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/settings/virtual/tests/golden.h"
#include "client/settings/virtual/video_pixel_mosaic.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

uint32_t Key(int position, int dev) { return uint32_t(position) << 24 | 1u << 16 | dev << 8; }

class MosaicEditor : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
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
        m_pEditor = std::make_unique<CVideoPixelMosaic>(tw, th, env);
        m_pEditor->m_byMosaicType = type;
        for (int i = 1; i <= n; ++i) m_pEditor->m_vSources.push_back({Key(i, i), w, h});
        ASSERT_TRUE(m_pEditor->Create(nullptr, "VideoPixelMosaic", WS_POPUP | WS_VISIBLE, 0, 0, 1222, 790));
        ::ShowWindow(m_pEditor->GetHWND(), SW_SHOW);
        ua::PumpMessages();
        ua::AdvanceClock(1000);
        ASSERT_TRUE(
            Until([&] { return ua::FindControl(Wnd(), ("DragCtrl_" + std::to_string(n)).c_str()) != nullptr; }));
    }
    HWND Wnd() const { return m_pEditor->GetHWND(); }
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
};

}  // namespace

TEST_F(MosaicEditor, AutomaticCuttingAppliedSendsTheFourGoldenRecords) {
    Open(34, 4, 704, 576);
    ChooseFill("Radio_AutoCutting");
    EXPECT_TRUE(ua::IsSelected(Wnd(), "Radio_AutoCutting"));
    EXPECT_EQ(m_pEditor->Model()->byFillMode, kFillAutoCut);
    ASSERT_TRUE(ua::Click(Wnd(), "BUTTON_MOSAIC"));
    ASSERT_EQ(m_areas.size(), 1u);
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
    // Canvas factor 4, scale 0.25: one area pixel is four composite units.
    ASSERT_TRUE(ua::Click(Wnd(), "BTN_RIGHT"));
    EXPECT_EQ(At(Key(1, 1)).nX, 4);
    ua::PressKey(VK_DOWN);
    EXPECT_EQ(At(Key(1, 1)).nY, 504);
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
    EXPECT_TRUE(Until([&] {
        const RECT m = map->GetPos(), b = box->GetPos();
        return b.right - b.left == (m.right - m.left) / 2 && b.bottom - b.top == (m.bottom - m.top) / 2;
    }));
}

TEST_F(MosaicEditor, TheResolutionSliderStepsInAspectUnits) {
    Open(32, 2, 1920, 1080);
    auto* slider = dynamic_cast<CSliderUI*>(ua::FindControl(Wnd(), "Slider_ChangeResolution"));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->GetMaxValue(), 25);
    EXPECT_EQ(slider->GetValue(), 12);
    ASSERT_TRUE(ua::Click(Wnd(), "BUTTON_RESOLUTION_ADD"));
    EXPECT_EQ(At(Key(1, 1)).wShowWidth, 1936);
    EXPECT_EQ(At(Key(1, 1)).wShowHeight, 1089);
}

TEST_F(MosaicEditor, TheCropFrameIsTheCompositeOuterRectangle) {
    Open(34, 4, 704, 576);
    ChooseFill("Radio_AutoCutting");
    ASSERT_TRUE(ua::Click(Wnd(), "BTN_Cropped_picture"));
    EXPECT_TRUE(m_pEditor->IsCropShown());
    int l, t, r, b;
    ASSERT_TRUE(m_pEditor->Model()->GetMosaicOuterRect(false, &l, &t, &r, &b));
    // The 1024 units kept in the middle of the row, its full height.
    EXPECT_EQ(l, 896);
    EXPECT_EQ(r, 1920);
    EXPECT_EQ(t, 500);
    EXPECT_EQ(b, 1076);
    ASSERT_TRUE(ua::Click(Wnd(), "BTN_Cropped_picture_Close"));
    EXPECT_FALSE(m_pEditor->IsCropShown());
}
