// The caption bar of a main window narrower than the page tabs and the caption's buttons
// together: the window's own buttons and the user's controls keep their place at the right
// edge, where the operator clicks them, and the page tabs give way; at 1920 wide every control
// keeps the place the operator (and the acceptance suite) knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_menu_input.h"
#include "client/app/tests/frame_test_support.h"
#include "compat/uitk/render_engine.h"
#include "compat/uitk/uitk_automation.h"

namespace {

namespace ua = corvane::uitk;

using MainFrameCaption = frametest::HeadlessFrameTest;

// The user's controls and the window's buttons, from the right edge leftwards.
const char* const kRightEnd[] = {"closebtn",       "maxbtn",     "minbtn",        "nvrexpandbtn", "nvrloginoutbtn",
                                 "nvrlanguagebtn", "nvrskinbtn", "nvrsettingbtn", "NVRuser",      "UserIcon"};
bool IsRightEnd(const std::string& name) {
    return name == "AlarmBox" || std::find(std::begin(kRightEnd), std::end(kRightEnd), name) != std::end(kRightEnd);
}
// The page tabs, from the left.
const char* const kPageTabs[] = {"livefunc",     "playbackfunc",        "emapfunc",       "tvwallfunc",
                                 "VideoSummary", "IntelligentTracking", "FaceRecognition"};
// The tabs and boxes only a connected NVR shows.
const char* const kNvrShown[] = {"VideoSummary", "FaceRecognitionHor", "AlarmBox"};

// The caption's controls at 1920 x 800 as the window has always laid them out ("nvr:" marks the
// places with an NVR's tabs and the alarm box shown): the acceptance suite clicks these places.
struct TPlace {
    const char* name;
    RECT rc;
};

const TPlace kAt1920[] = {
    {"Corvane_desk_Icon", {8, 6, 24, 22}},
    {"title", {30, 2, 180, 26}},
    {"livefunc", {186, 0, 296, 28}},
    {"playbackfunc_ctrl", {302, 0, 412, 28}},
    {"playbackfunc", {302, 0, 412, 28}},
    {"playbackfunc_seperator", {418, 4, 419, 24}},
    {"emapfunc_ctrl", {425, 0, 565, 28}},
    {"emapfunc", {425, 0, 565, 28}},
    {"emapfunc_seperator", {564, 4, 565, 24}},
    {"tvwallfunc", {571, 0, 681, 28}},
    {"IntelligentTracking", {687, 0, 847, 28}},
    {"UserIcon", {1430, 6, 1446, 22}},
    {"NVRuser", {1452, 3, 1552, 24}},
    {"nvrsettingbtn", {1558, 6, 1574, 22}},
    {"nvrskinbtn", {1580, 6, 1596, 22}},
    {"nvrlanguagebtn", {1602, 2, 1698, 26}},
    {"nvrloginoutbtn", {1704, 2, 1824, 26}},
    {"nvrexpandbtn", {1830, 6, 1846, 22}},
    {"minbtn", {1852, 6, 1868, 22}},
    {"maxbtn", {1874, 6, 1890, 22}},
    {"closebtn", {1896, 6, 1912, 22}},
    {"nvr:Corvane_desk_Icon", {8, 6, 24, 22}},
    {"nvr:title", {30, 2, 180, 26}},
    {"nvr:livefunc", {186, 0, 296, 28}},
    {"nvr:playbackfunc_ctrl", {302, 0, 412, 28}},
    {"nvr:playbackfunc", {302, 0, 412, 28}},
    {"nvr:playbackfunc_seperator", {418, 4, 419, 24}},
    {"nvr:emapfunc_ctrl", {425, 0, 565, 28}},
    {"nvr:emapfunc", {425, 0, 565, 28}},
    {"nvr:emapfunc_seperator", {564, 4, 565, 24}},
    {"nvr:tvwallfunc", {571, 0, 681, 28}},
    {"nvr:VideoSummary", {687, 0, 827, 28}},
    {"nvr:IntelligentTracking", {833, 0, 993, 28}},
    {"nvr:FaceRecognitionHor", {999, 0, 1179, 28}},
    {"nvr:FaceRecognition", {999, 0, 1179, 28}},
    {"nvr:AlarmBox", {1388, 0, 1424, 28}},
    {"nvr:AlarmInfo", {1388, 0, 1424, 28}},
    {"nvr:UserIcon", {1430, 6, 1446, 22}},
    {"nvr:NVRuser", {1452, 3, 1552, 24}},
    {"nvr:nvrsettingbtn", {1558, 6, 1574, 22}},
    {"nvr:nvrskinbtn", {1580, 6, 1596, 22}},
    {"nvr:nvrlanguagebtn", {1602, 2, 1698, 26}},
    {"nvr:nvrloginoutbtn", {1704, 2, 1824, 26}},
    {"nvr:nvrexpandbtn", {1830, 6, 1846, 22}},
    {"nvr:minbtn", {1852, 6, 1868, 22}},
    {"nvr:maxbtn", {1874, 6, 1890, 22}},
    {"nvr:closebtn", {1896, 6, 1912, 22}},
};

void Resize(HWND hwnd, int width) {
    ASSERT_TRUE(MoveWindow(hwnd, 0, 0, width, 800, TRUE));
    ua::PumpMessages();
}

void ShowNvrTabs(HWND hwnd) {
    for (const char* name : kNvrShown) ua::FindControl(hwnd, name)->SetVisible(true);
    ua::PumpMessages();
}

// The right-end controls sit side by side inside the window, none over the one after it.
void ExpectRightEndInPlace(HWND hwnd, int width) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    int right = client.right;
    for (const char* name : kRightEnd) {
        CControlUI* c = ua::FindControl(hwnd, name);
        ASSERT_NE(c, nullptr) << name;
        const RECT r = c->GetPos();
        EXPECT_GT(r.right, r.left) << name << " has no room at " << width;
        EXPECT_LE(r.right, right) << name << " lies past the right edge or over the control after it at " << width;
        EXPECT_GE(r.left, client.left) << name;
        right = r.left;
    }
    // The page tabs end before the right-end controls begin, so a click there reaches them.
    RECT pages = ua::FindControl(hwnd, "caption")->GetPos();
    EXPECT_LE(pages.right, right) << width;
}

TEST_F(MainFrameCaption, TheWindowButtonsStayAtTheRightEdgeOfANarrowWindow) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd_, &client));
    ASSERT_LT(client.right, 1366) << "the window is wide enough for the whole caption";
    ExpectRightEndInPlace(hwnd_, client.right);

    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDCANCEL", &said);
    ASSERT_TRUE(ua::Click(hwnd_, "closebtn"));
    EXPECT_TRUE(frametest::PumpUntil([&] { return !said.empty(); })) << "the close button asks nothing";
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(50059));
    EXPECT_TRUE(IsWindow(hwnd_)) << "No ended the client";
}

// From the window's minimum width up, the right-end controls keep their distance from the
// right edge they have at 1920 wide, and the close button still takes its click.
TEST_F(MainFrameCaption, TheRightEndKeepsItsPlaceAtEveryWidthFromTheMinimum) {
    for (bool nvr : {false, true}) {
        if (nvr) ShowNvrTabs(hwnd_);
        for (int width : {1024, 1100, 1280, 1440, 1600, 1920}) {
            SCOPED_TRACE(testing::Message() << width << (nvr ? " with an NVR" : " before login"));
            Resize(hwnd_, width);
            ExpectRightEndInPlace(hwnd_, width);
            for (const TPlace& p : kAt1920) {
                const std::string name = p.name;
                if ((name.rfind("nvr:", 0) == 0) != nvr) continue;
                const char* control = p.name + (nvr ? 4 : 0);
                const RECT at1920 = p.rc;
                if (!IsRightEnd(control)) continue;
                const RECT r = ua::FindControl(hwnd_, control)->GetPos();
                EXPECT_EQ(r.left, at1920.left - (1920 - width)) << control;
                EXPECT_EQ(r.right, at1920.right - (1920 - width)) << control;
            }
        }
    }
    // The narrowest window with every tab: a click on the close button asks before the end.
    Resize(hwnd_, 1024);
    std::string said;
    frametest::AnswerBoxSoon(hwnd_, "IDCANCEL", &said);
    ASSERT_TRUE(ua::Click(hwnd_, "closebtn"));
    EXPECT_TRUE(frametest::PumpUntil([&] { return !said.empty(); })) << "the close button asks nothing";
    EXPECT_EQ(said, CPaintManagerUI::GetLangString(50059));
}

// At 1280 wide with every tab shown, each tab still shows, with room for its text.
TEST_F(MainFrameCaption, EveryTabKeepsRoomForItsTextAt1280) {
    ShowNvrTabs(hwnd_);
    const RECT pages = ua::FindControl(hwnd_, "caption")->GetPos();
    int left = pages.left;
    for (const char* name : kPageTabs) {
        CControlUI* c = ua::FindControl(hwnd_, name);
        const RECT r = c->GetPos();
        auto* label = dynamic_cast<CLabelUI*>(c);
        ASSERT_NE(label, nullptr) << name;
        const RECT pad = label->GetTextPadding();
        const SIZE text = CRenderEngine::GetTextSize(c->GetManager(), c->GetText().GetData(), -1, DT_SINGLELINE);
        EXPECT_GE(r.left, left) << name;
        EXPECT_LE(r.right, pages.right) << name << " is cut off";
        EXPECT_GE(r.right - r.left, text.cx + pad.left + pad.right) << name << " cuts its text";
        left = r.right;
    }
    ASSERT_TRUE(ua::Click(hwnd_, "FaceRecognition"));
    EXPECT_TRUE(ua::IsSelected(hwnd_, "FaceRecognition"));
}

TEST_F(MainFrameCaption, At1920EveryControlKeepsItsPlace) {
    Resize(hwnd_, 1920);
    for (bool nvr : {false, true}) {
        if (nvr) ShowNvrTabs(hwnd_);
        for (const TPlace& p : kAt1920) {
            const std::string name = p.name;
            const bool nvrOnly = name.rfind("nvr:", 0) == 0;
            if (nvrOnly != nvr) continue;
            const char* control = p.name + (nvrOnly ? 4 : 0);
            CControlUI* c = ua::FindControl(hwnd_, control);
            ASSERT_NE(c, nullptr) << control;
            const RECT r = c->GetPos();
            EXPECT_TRUE(EqualRect(&r, &p.rc)) << control << (nvr ? " with an NVR" : "") << ": " << r.left << ","
                                              << r.top << "," << r.right << "," << r.bottom;
        }
    }
}

}  // namespace
