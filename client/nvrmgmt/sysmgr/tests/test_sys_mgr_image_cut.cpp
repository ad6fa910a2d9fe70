// The image page in a window of its own skin, driven by clicks and typing, with the NVR's
// requests recorded by the owner's hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/nvrmgmt/sysmgr/tests/image_cut_host.h"
#include "compat/uitk/uitk_automation.h"
#include "compat/win32/win32_automation.h"
#include "testing/support/test_support.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = corvane::uitk;

using namespace image_cut_test;

class ImageCutPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        corvane::win32::SelectBackend("headless");
        corvane::win32::UseTestClock();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
    }
    void SetUp() override {
        host = new CImageCutHost(nvr);
        h = host->Create(nullptr, "ImageCut", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ua::PumpMessages();
        ASSERT_NE(host->page, nullptr);
    }
    void TearDown() override {
        if (h) DestroyWindow(h);
        ua::PumpMessages();
    }
    // The edit cleared and typed into with the keyboard.
    void Type(const char* edit, const std::string& text) {
        ASSERT_TRUE(ua::Click(h, edit)) << edit;
        ua::PressKey(VK_END);
        for (int i = 0; i < 4; ++i) ua::PressKey(VK_BACK);
        ua::TypeText(text);
        ua::PumpMessages();
    }
    void Click(const char* name) {
        ASSERT_TRUE(ua::Click(h, name)) << name;
        ua::PumpMessages();
    }
    // The page read again, its sharpness answered away from the window thread.
    void Load() {
        EXPECT_TRUE(host->page->LoadData(nullptr));
        ASSERT_TRUE(corvane_test::WaitUntil([&] {
            ua::PumpMessages();
            return !host->page->Loading();
        }));
    }
    TFakeNvr nvr;
    CImageCutHost* host = nullptr;
    HWND h = nullptr;
};

TEST_F(ImageCutPage, LoadingShowsTheNvrsCutLinesAndSharpness) {
    Load();
    EXPECT_EQ(ua::GetText(h, "imageup"), "8");
    EXPECT_EQ(ua::GetText(h, "imagedown"), "12");
    EXPECT_EQ(ua::GetText(h, "imageright"), "32");
    EXPECT_EQ(ua::GetText(h, "imagelabelsharpness"), "200");
    // An older NVR has no sharpness: the label keeps what it showed.
    nvr.version = 10240;
    nvr.cached.dwTop = 4;
    Load();
    EXPECT_EQ(ua::GetText(h, "imageup"), "4");
    EXPECT_EQ(ua::GetText(h, "imagelabelsharpness"), "200");
}

TEST_F(ImageCutPage, ACutValueIsCorrectedToAStepOfFourWhenItsEditLosesTheFocus) {
    const struct {
        const char* typed;
        const char* shown;
        uint32_t kept;
    } rows[] = {{"0", "0", 0},    {"3", "0", 0},    {"5", "4", 4},   {"30", "28", 28},
                {"32", "32", 32}, {"33", "32", 32}, {"99", "32", 32}};
    for (const auto& r : rows) {
        Type("imageleft", r.typed);
        EXPECT_EQ(ua::GetText(h, "imageleft"), r.typed) << "typed";
        Click("imageright");  // the focus leaves the edit
        EXPECT_EQ(ua::GetText(h, "imageleft"), r.shown) << r.typed;
        EXPECT_EQ(host->page->CutLine().dwLeft, r.kept) << r.typed;
    }
}

TEST_F(ImageCutPage, TheDefaultButtonSetsTheSharpnessTo128AndMarksThePageChanged) {
    EXPECT_EQ(host->page->GetChannel(), 0);
    Click("imagedefault");
    EXPECT_EQ(ua::GetText(h, "imagelabelsharpness"), "128");
    EXPECT_EQ(host->page->Sharpness(), 128u);
    EXPECT_EQ(host->page->GetChannel(), 1);
}

TEST_F(ImageCutPage, SavingSendsOnlyChangedStepsOfFourAndStopsAtARefusedSharpness) {
    Load();
    // Nothing edited: nothing sent, whatever the edits show.
    EXPECT_TRUE(host->page->SaveData(nullptr));
    EXPECT_TRUE(nvr.sent.empty());
    EXPECT_TRUE(nvr.sharpSaved.empty());

    // A value typed but not yet corrected is refused with text 29054.
    Type("imagedown", "6");
    EXPECT_EQ(host->page->GetChannel(), 1);
    EXPECT_FALSE(host->page->SaveData(nullptr));
    EXPECT_EQ(nvr.errors, std::vector<std::string>{CPaintManagerUI::GetLangString(29054)});
    EXPECT_TRUE(nvr.sent.empty());

    // Corrected at the loss of focus, but the sharpness is refused: text 29055, no cut lines.
    Click("imageup");
    nvr.saveResult = 5;
    EXPECT_FALSE(host->page->SaveData(nullptr));
    EXPECT_EQ(nvr.errors.back(), CPaintManagerUI::GetLangString(29055));
    EXPECT_TRUE(nvr.sent.empty());
    EXPECT_EQ(host->page->GetChannel(), 1);

    // Accepted: the sharpness, then the cut lines; the page is no longer changed.
    nvr.saveResult = 0;
    EXPECT_TRUE(host->page->SaveData(nullptr));
    ASSERT_EQ(nvr.sent.size(), 1u);
    EXPECT_EQ(nvr.sent[0].dwBottom, 4u);
    EXPECT_EQ(nvr.sent[0].dwTop, 8u);
    EXPECT_EQ(nvr.sharpSaved.back(), 200u);
    EXPECT_EQ(host->page->GetChannel(), 0);
}

// The dialog asks before leaving a changed page: an edit or the sharpness changed counts
// until the page is saved or read again.
TEST_F(ImageCutPage, AChangedEdgeOrSharpnessCountsUntilSavedOrReadAgain) {
    Load();
    EXPECT_FALSE(host->page->IsModified(nullptr));
    Type("imagedown", "16");
    EXPECT_TRUE(host->page->IsModified(nullptr));
    Load();
    EXPECT_FALSE(host->page->IsModified(nullptr));
    Click("imagedefault");
    EXPECT_TRUE(host->page->IsModified(nullptr));
    EXPECT_TRUE(host->page->SaveData(nullptr));
    EXPECT_FALSE(host->page->IsModified(nullptr));
}

}  // namespace
