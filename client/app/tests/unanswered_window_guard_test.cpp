// The main-window tests' guard against a box nobody answers: a warning box opened inside the
// test stays open only until the guard's time, and the test then fails naming it.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <chrono>

#include "client/app/tests/frame_test_support.h"
#include "client/app/tests/unanswered_window_guard.h"
#include "client/core/nc_global.h"

namespace {

using UnansweredWindowGuard = frametest::HeadlessFrameTest;

constexpr uint8_t kAllNvrs = 255;
HWND g_main = nullptr;

TEST_F(UnansweredWindowGuard, ABoxNobodyAnswersIsClosedAndTheTestFailsNamingIt) {
    g_main = hwnd_;
    EXPECT_NONFATAL_FAILURE(
        {
            frametest::CUnansweredWindowGuard guard(g_main, std::chrono::seconds(1));
            g_pNcGlobal->NvrMessageBox(g_main, kAllNvrs, "The disk is full.", "Warning", MB_OK | MB_TASKMODAL, false,
                                       -1, false);
        },
        "nobody to answer");
    // The window the test works in is never closed by the guard.
    EXPECT_TRUE(IsWindow(hwnd_));
}

}  // namespace
