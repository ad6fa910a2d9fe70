// The display parameter page of a newer NVR (version 50.26) against nvrsim: two screens on
// VGA and HDMI with their lists, a new main mode written as the whole block and kept, a
// restore that sends back exactly the block that arrived, and two screens on one connector
// refused.
#include <cctype>

#include "client/nvrmgmt/sysmgr/sys_mgr_vid_output5024.h"
#include "client/nvrmgmt/sysmgr/tests/sys_mgr_vid_output_fixture.h"
#include "compat/uitk/container.h"
#include "compat/uitk/label.h"

namespace {

using namespace sysmgr_test;
using vidout::TDisplayParam;

const auto* g_env =
    ::testing::AddGlobalTestEnvironment(new corvane_test::CNvrSimEnv({.args = {"--nvr-version", "12826"}}));

class DisplayParamNvrsim : public VidOutputNvrsim {
protected:
    void SetUp() override {
        SysMgrNvrsim::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ua::Click(h, "screenmgrfunc"));
        page = static_cast<CNcSysMgrVidOutput5024*>(dlg->Page("screenparam1"));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(WaitFor([&] { return page->Loaded(); }));
        arrived = page->Current();
    }
    std::vector<std::string> SentParams(size_t mark) {
        std::vector<std::string> out;
        for (const auto& r : SentSince(mark, NC_NVR_SET_DISPLAY_PARAMTER_REQ)) out.push_back(Hex(r.body));
        return out;
    }
    static std::string Request(const TDisplayParam& p) {
        std::vector<uint8_t> b(reinterpret_cast<const uint8_t*>(&p), reinterpret_cast<const uint8_t*>(&p) + sizeof p);
        b.push_back(0);
        return Hex(b);
    }

    CNcSysMgrVidOutput5024* page = nullptr;
    TDisplayParam arrived;
};

TEST_F(DisplayParamNvrsim, TwoScreensShowTheirConnectorsListsAndMarks) {
    EXPECT_TRUE(ua::IsVisible(h, "horminor1screentype"));
    EXPECT_FALSE(ua::IsVisible(h, "horminor2screentype"));
    EXPECT_EQ(Shown("mainscreentype"), "VGA");
    EXPECT_EQ(Shown("minorscreentype"), "HDMI");
    ASSERT_EQ(Items("mainscreensolution"), 5);
    EXPECT_NE(Shown("mainscreensolution").find("1920 * 1080"), std::string::npos);
    EXPECT_NE(Item("mainscreensolution", 4).find("sysmgr_screen_off.png}{x 1}{c #00FF0000}3840 * 2160 "),
              std::string::npos);
    EXPECT_EQ(Shown("mainscreenfresh"), "{x 1}{x 1}{c #0000FF00}60Hz ");
    EXPECT_NE(Shown("minorscreensolution").find("1280 * 720"), std::string::npos);
    EXPECT_FALSE(page->IsModified(nullptr));
    Shot("sys_mgr_display_param_page");
}

// Each caption stands above its combo: the resolution captions take their language's width
// (the skin's own in a language without one) and no combo leaves the page.
TEST_F(DisplayParamNvrsim, TheResolutionCaptionsTakeTheirLanguagesWidthAndTheCombosStayOnThePage) {
    const struct {
        int language;
        const char* stem;
        int width, width1;
    } kCases[] = {
        {3, "en", 420, 400}, {1, "cn", 100, 130}, {9, "rus", 540, 600}, {4, "he", 310, 400}, {10, "fran", 0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.stem);
        ASSERT_TRUE(corvane_test::UseBuiltSkins(c.language));
        ASSERT_NO_FATAL_FAILURE(Recreate(720, 640));
        ASSERT_TRUE(ua::Click(h, "screenmgrfunc"));
        page = static_cast<CNcSysMgrVidOutput5024*>(dlg->Page("screenparam1"));
        ASSERT_TRUE(WaitFor([&] { return page->Loaded(); }));
        ua::ManagerOf(h)->PaintNow();
        EXPECT_EQ(ua::FindControl(h, "ResolutionStr")->GetFixedWidth(), c.width);
        EXPECT_EQ(ua::FindControl(h, "ResolutionStr1")->GetFixedWidth(), c.width1);
        // Found within the page: the other output page has controls of the same names.
        CControlUI* container = ua::FindControl(h, "screenparam1");
        const RECT pageRc = container->GetPos();
        for (const char* name : {"mainscreentype", "mainscreensolution", "mainscreenfresh", "minorscreentype",
                                 "minorscreensolution", "minorscreenfresh", "SupportResolution"}) {
            CControlUI* control = ua::ManagerOf(h)->FindSubControlByName(container, name);
            ASSERT_NE(control, nullptr) << name;
            const RECT rc = control->GetPos();
            EXPECT_TRUE(rc.left >= pageRc.left && rc.right <= pageRc.right && rc.bottom <= pageRc.bottom) << name;
        }
        // Hebrew reads each caption from the right: it ends where its combo ends.
        const bool rtl = c.language == 4;
        for (const char* name : {"mainscreentype", "mainscreensolution", "minorscreenfresh"}) {
            CControlUI* combo = ua::ManagerOf(h)->FindSubControlByName(container, name);
            auto* caption = static_cast<CLabelUI*>(
                static_cast<IContainerUI*>(combo->GetParent()->GetInterface(DUI_CTR_ICONTAINER))->GetItemAt(0));
            EXPECT_EQ((caption->GetTextStyle() & DT_RIGHT) != 0, rtl) << name;
            if (rtl) {
                EXPECT_EQ(caption->GetPos().right - caption->GetTextPadding().right, combo->GetPos().right) << name;
            }
        }
        Shot((std::string("sys_mgr_display_param_") + c.stem).c_str());
    }
}

TEST_F(DisplayParamNvrsim, ANewMainModeIsSentWholeAndARestoreSendsTheBlockThatArrived) {
    Pick("mainscreensolution", 1);  // 1280 x 720: the rate before, 60 Hz, is offered
    TDisplayParam wanted = arrived;
    wanted.inter[0].x = 1280, wanted.inter[0].y = 720, wanted.inter[0].rate = 60;
    size_t mark = env->Requests().size();
    SaveWithCountdown([](HWND box) { uikittest::QueueClick(box, "idok"); });
    EXPECT_EQ(SentParams(mark), std::vector<std::string>{Request(wanted)});
    EXPECT_FALSE(page->IsModified(nullptr));

    // Then 1024 x 768, restored: exactly the block that arrived last goes back.
    Pick("mainscreensolution", 0);
    TDisplayParam second = wanted;
    second.inter[0].x = 1024, second.inter[0].y = 768;
    mark = env->Requests().size();
    SaveWithCountdown([](HWND box) { uikittest::QueueClick(box, "idcancel"); });
    EXPECT_EQ(SentParams(mark), (std::vector<std::string>{Request(second), Request(wanted)}));
    EXPECT_NE(Bare(ua::GetText(h, "Animate_success_tip")).find(Bare(LangStr(61246))), std::string::npos)
        << ua::GetText(h, "Animate_success_tip");
    EXPECT_NE(Shown("mainscreensolution").find("1280 * 720"), std::string::npos);
}

// Save with nothing changed sends nothing and says so, as the other pages do.
TEST_F(DisplayParamNvrsim, ASaveWithNoChangeSendsNothingAndSaysSo) {
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SentParams(mark).empty());
    EXPECT_TRUE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_NE(Bare(ua::GetText(h, "Animate_success_tip")).find(Bare(LangStr(65191))), std::string::npos)
        << ua::GetText(h, "Animate_success_tip");
}

// The NVR is gone when the save comes: nothing is sent, the page says it could not save and
// stays changed.
TEST_F(DisplayParamNvrsim, ASaveWhoseNvrIsGoneIsAnErrorAndThePageStaysChanged) {
    Pick("mainscreensolution", 1);
    LoseTheNvr();
    const size_t mark = env->Requests().size();
    Save();
    EXPECT_TRUE(SentParams(mark).empty());
    EXPECT_TRUE(ErrorSays("refused 56")) << ua::GetText(h, "Animate_tip");
    EXPECT_FALSE(ua::IsVisible(h, "Animate_success_tip"));
    EXPECT_TRUE(page->IsModified(nullptr));
}

TEST_F(DisplayParamNvrsim, TwoScreensOnOneConnectorAreRefused) {
    Pick("minorscreentype", 0);  // VGA, the main screen's connector
    EXPECT_TRUE(page->IsModified(nullptr));
    const size_t mark = env->Requests().size();
    ASSERT_TRUE(ua::Click(h, "sysmgrsave"));
    ua::PumpMessages();
    EXPECT_TRUE(SentParams(mark).empty());
    EXPECT_TRUE(ua::IsVisible(h, "Animate_tip"));
    std::string tip = ua::GetText(h, "Animate_tip"), want = LangStr(28058);
    for (std::string* t : {&tip, &want}) std::erase_if(*t, [](unsigned char ch) { return std::isspace(ch); });
    EXPECT_NE(tip.find(want), std::string::npos) << tip;
    Shot("sys_mgr_display_param_refused");
}

}  // namespace
