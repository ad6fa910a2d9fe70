// One client per display with "SingleProcess" on: another program's window covers the screen
// over the running client, which is either left as it is or minimised first by its caption
// button; a second corvane_desk is started on the same display and data folder. It ends at
// once with 0, and the first one's main window stands in front of the other window again, as
// large as it was before (maximised, its caption buttons on the screen). With the switch at
// any other value than 1 a second client starts beside the first.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "testing/acceptance/desk_session.h"
#include "testing/acceptance/desk_view.h"

namespace acceptance {
namespace {

inline constexpr char kMainTitle[] = "Corvane Desk";
// The caption's minimise button.
inline constexpr int kMinimiseX = 1860, kMinimiseY = 8;

// "SingleProcess" of section "Set" in the client's profile, every other line kept.
bool SetSingleProcess(const std::string& profile, int value) {
    std::ifstream in(profile);
    std::ostringstream out;
    std::string line;
    bool inSet = false, written = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inSet && line.rfind("SingleProcess=", 0) == 0) continue;
        out << line << "\n";
        inSet = line == "[Set]";
        if (inSet && !written) {
            out << "SingleProcess=" << value << "\n";
            written = true;
        }
    }
    if (!written) out << "[Set]\nSingleProcess=" << value << "\n";
    std::ofstream f(profile, std::ios::trunc);
    f << out.str();
    return bool(f);
}

// Another program's window over the whole screen, made and raised by the test itself. It
// leaves the keys where they were, as a notice of another program does: the client stays the
// active window behind it.
class CCoverWindow {
public:
    explicit CCoverWindow(const std::string& display) : m_pDisplay(XOpenDisplay(display.c_str())) {
        if (!m_pDisplay) return;
        const Window root = DefaultRootWindow(m_pDisplay);
        Window focus = None;
        int revert = RevertToParent;
        XGetInputFocus(m_pDisplay, &focus, &revert);
        m_window = XCreateSimpleWindow(m_pDisplay, root, 0, 0, 1920, 1080, 0, 0, 0x404040);
        XStoreName(m_pDisplay, m_window, "cover");
        XMapRaised(m_pDisplay, m_window);
        if (focus != None && focus != PointerRoot) XSetInputFocus(m_pDisplay, focus, revert, CurrentTime);
        XSync(m_pDisplay, False);
    }
    ~CCoverWindow() {
        if (!m_pDisplay) return;
        if (m_window) XDestroyWindow(m_pDisplay, m_window);
        XCloseDisplay(m_pDisplay);
    }
    CCoverWindow(const CCoverWindow&) = delete;
    CCoverWindow& operator=(const CCoverWindow&) = delete;
    bool Made() const { return m_window != 0; }

private:
    Display* m_pDisplay;
    Window m_window = 0;
};

// The session's client, logged in, started with "SingleProcess" at `value` in its profile.
testing::AssertionResult StartWithSwitch(CDeskSession& s, int value) {
    if (!s.Start() || !s.WaitLoginWindow()) return testing::AssertionFailure() << "no first start";
    if (kill(s.DeskPid(), SIGTERM) != 0) return testing::AssertionFailure() << "the client takes no signal";
    if (!corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 30000, 50))
        return testing::AssertionFailure() << "the client does not end";
    s.Desk().Stop();
    if (!SetSingleProcess(s.RunDir() + "/data/corvane/dovivo.ini", value))
        return testing::AssertionFailure() << "the profile cannot be written";
    if (!s.RestartDesk() || !s.LogIn()) return testing::AssertionFailure() << "no login after the restart";
    if (!s.WaitTreeFilled()) return testing::AssertionFailure() << "the device tree shows no cameras";
    return testing::AssertionSuccess();
}

std::string DeskProgram() { return std::string(std::getenv("BUILD")) + "/bin/corvane_desk"; }

// The main window is the uppermost of the screen-sized windows.
bool MainWindowInFront(CDeskSession& s) {
    const std::vector<TWindow> windows = s.Screen().Windows();
    for (auto w = windows.rbegin(); w != windows.rend(); ++w)
        if (w->rect.w > 1000 && w->rect.h > 600) return w->title.find(kMainTitle) != std::string::npos;
    return false;
}

TWindow MainWindow(CDeskSession& s) { return s.Screen().Find(kMainTitle); }

bool SameRect(const TRect& a, const TRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(SingleInstance, ASecondStartBringsTheCoveredClientForwardAndEnds) {
    const struct {
        const char* what;
        bool minimise;
    } cases[] = {{"covered", false}, {"minimised and covered", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDeskSession s;
        ASSERT_TRUE(StartWithSwitch(s, 1));
        const TWindow before = MainWindow(s);

        ASSERT_NE(before.id, 0u);

        // Twice: the second time the main window already stands first among the client's
        // own windows.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("start " + std::to_string(round + 1));
            // Without a window manager a minimised window stays mapped: the client takes it
            // as minimised.
            if (c.minimise) s.Screen().Click(kMinimiseX, kMinimiseY);
            CCoverWindow cover(std::getenv("DISPLAY"));
            ASSERT_TRUE(cover.Made());
            ASSERT_TRUE(corvane_test::WaitUntil([&] { return !MainWindowInFront(s); }, 30000, 50))
                << "the other window does not cover the client";

            corvane_test::CPeerProcess second;
            ASSERT_TRUE(second.Start({DeskProgram()}, s.RunDir() + "/second-start.log"));
            ASSERT_TRUE(corvane_test::WaitUntil([&] { return !second.Running(); }, 30000, 50))
                << "the second start does not end";
            const int status = second.Stop();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;

            EXPECT_TRUE(corvane_test::WaitUntil([&] { return MainWindowInFront(s); }, 30000, 50))
                << "the running client's main window is not in front of the other window";
            TWindow after;
            EXPECT_TRUE(corvane_test::WaitUntil(
                [&] {
                    after = MainWindow(s);
                    return SameRect(after.rect, before.rect);
                },
                30000, 50))
                << "the main window comes back at " << after.rect.x << "," << after.rect.y << " " << after.rect.w << "x"
                << after.rect.h << ", not at " << before.rect.x << "," << before.rect.y << " " << before.rect.w << "x"
                << before.rect.h;
        }
        EXPECT_TRUE(s.Desk().Running()) << "the running client ended";
        s.Keep(c.minimise ? "single_instance_minimised_back" : "single_instance_covered_back");
    }
}

TEST(SingleInstance, WithTheSwitchAtTwoASecondClientStarts) {
    CDeskSession s;
    ASSERT_TRUE(StartWithSwitch(s, 2));
    corvane_test::CPeerProcess second;
    ASSERT_TRUE(second.Start({DeskProgram()}, s.RunDir() + "/second-start.log"));
    EXPECT_TRUE(s.Screen().WaitWindow("LocalUserLogInOut", 60000)) << "the second client shows no login window";
    EXPECT_TRUE(second.Running()) << "the second client ended";
    second.Stop();
}

}  // namespace
}  // namespace acceptance
