// The main window's factory-password prompt and forced password change, run modally over it:
// each is answered by a click from inside its loop and gives the result the client core
// acts on (2 lets the NVR go).
#include <gtest/gtest.h>

#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/uitk_automation.h"

namespace {

namespace ua = corvane::uitk;

class DefaultPwdFrameTest : public frametest::HeadlessFrameTest {
protected:
    // From inside the next modal loop: the window of that class, whether `control` is
    // visible in it, then a click on `button`.
    void AnswerSoon(const char* cls, const char* control, const char* button) {
        tries = 0;
        Step(cls, control, button);
    }
    void Step(const char* cls, const char* control, const char* button) {
        uikittest::RunSoon(hwnd_, [=, this] {
            HWND d = ua::FindWindowByClassOrTitle(cls, nullptr);
            if (!d) {
                if (++tries < 200) Step(cls, control, button);
                return;
            }
            shown = ua::IsVisible(d, control);
            uikittest::QueueClick(d, button);
        });
    }
    int tries = 0;
    bool shown = false;
};

TEST_F(DefaultPwdFrameTest, DecliningThePromptOrTheForcedChangeGivesTwo) {
    const struct {
        const char* button;
        int result;
    } prompt[] = {{"Btn_DefaultPasswordOK", 1}, {"Btn_DefaultPasswordCancel", 2}};
    for (const auto& p : prompt) {
        AnswerSoon("DlgDefaultPasswordTips", "Label_DefaultPasswordShowTips", p.button);
        EXPECT_EQ(f_->RunDefaultPwdTips(7, nullptr), p.result) << p.button;
        EXPECT_TRUE(shown) << p.button;
    }
    AnswerSoon("DlgUserInfoModPwd", "close11", "IDCANCEL");
    EXPECT_EQ(f_->RunDefaultPwdModify(7, "admin", nullptr), 2);
    EXPECT_FALSE(shown) << "the forced change offers the title-bar close";
    EXPECT_TRUE(::IsWindowEnabled(hwnd_)) << "the main window stays disabled";
}

}  // namespace
