// Steps of the video synopsis page that its scenarios share: the page's tab and the finished
// page's search, the export button and its dialog's start button, the share the client reads
// task folders from, and the start of today, where the search looks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {

// The page's tab in the title bar; the finished page's search button, the tree of its answer
// and the first task's row; the synopsis display above the play controls.
inline constexpr int kSynopsisTabX = 756, kSearchX = 396, kSearchY = 313;
inline const TRect kFinishedTree{300, 380, 200, 640};
inline constexpr int kFirstTaskX = 362, kFirstTaskY = 429;
inline const TRect kSynopsisDisplay{520, 60, 815, 900};
// The page's export button below the synopsis display, and the dialog's start button in it.
inline constexpr int kExportX = 1247, kExportY = 1027;
inline constexpr int kDialogStartDx = 348, kDialogStartDy = 142;

inline bool WaitChange(CDeskSession& s, const TShot& before, const TRect& r, double share) {
    return corvane_test::WaitUntil([&] { return s.Screen().Shot().Changed(before, r) > share; }, 30000, 50);
}

// The start of today on the client's clock.
inline uint32_t TodayStart() {
    const time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return uint32_t(mktime(&tm));
}

// The client reads the NVR's "share1" from a local folder while this lives.
class CShareMapping {
public:
    explicit CShareMapping(const std::filesystem::path& folder) {
        setenv("CORVANE_SHARES", ("127.0.0.1/share1=" + folder.string()).c_str(), 1);
    }
    ~CShareMapping() { unsetenv("CORVANE_SHARES"); }
    CShareMapping(const CShareMapping&) = delete;
    CShareMapping& operator=(const CShareMapping&) = delete;
};

// The operator opens the synopsis page from the title bar and searches the finished tasks.
inline testing::AssertionResult SearchFinishedTasks(CDeskSession& s) {
    const TShot live = s.Screen().Shot();
    s.Screen().Click(kSynopsisTabX, kTitleY);
    if (!WaitChange(s, live, TRect{300, 40, 1600, 900}, 0.2))
        return testing::AssertionFailure() << "the synopsis page does not show";
    const TShot page = s.Screen().Shot();
    s.Screen().Click(kSearchX, kSearchY);
    if (!WaitChange(s, page, kFinishedTree, 0.02))
        return testing::AssertionFailure() << "the tree shows no finished tasks";
    return testing::AssertionSuccess();
}

}  // namespace acceptance
