// One acceptance scenario's world: an X server of its own, standalone NVR simulators on
// loopback, and the main client started the way `make run` starts it (scripts/run_desk
// with NVR=host:port), with a data folder of its own.
#ifndef TESTING_ACCEPTANCE_DESK_SESSION_H
#define TESTING_ACCEPTANCE_DESK_SESSION_H

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/acceptance/sim_watch.h"
#include "testing/acceptance/x_screen.h"
#include "testing/support/test_support.h"
#include "testing/xvfb/xvfb_server.h"

namespace acceptance {

// The local administrator's first password of a new database.
inline constexpr const char* kAdminPassword = "quorl846";

struct TSimSpec {
    std::vector<std::string> devices = {"1:Entrance:online:127.0.0.1:1", "2:Lobby:online:127.0.0.1:1",
                                        "3:Parking:online:127.0.0.1:1", "4:Stairs:online:127.0.0.1:1"};
    std::vector<std::string> records;  // "COUNT:START[:SECONDS]"
    // The cameras' clip (an H.264 file) and its size "WxH"; a moving test picture when empty.
    std::string clip, clipSize;
    // Further simulator options (items, request log).
    std::vector<std::string> args;
    // The NVR's account "USER:PASSWORD", as the simulator has it and the client keeps it.
    std::string account = "admin:admin123";
};

class CDeskSession {
public:
    CDeskSession();
    ~CDeskSession();

    // The X server, one simulator with `sim` and the client against it.
    bool Start(const TSimSpec& sim = {});
    // The same with the client run by a hosting page's stand-in for the simulator's NVR at
    // `address` (web mode), on a fresh data folder.
    bool StartHosted(const TSimSpec& sim, const std::string& address);
    // The simulator alone: stopped, or started again on the port it had.
    bool StopSim();
    // The scenario's X server ends under the client.
    void StopXServer() { m_xvfb.Stop(); }
    bool RestartSim();
    // The client alone, started again the same way, in the same data folder, once the
    // earlier one has ended; its output goes to "desk-<n>.log".
    bool RestartDesk();

    CXScreen& Screen() { return *m_screen; }
    CSimWatch& Sim() { return *m_watch; }
    // The simulator's control channel (testing/nvrsim/sim_control.h).
    uint16_t SimControlPort() const { return m_controlPort; }
    corvane_test::CPeerProcess& Desk() { return m_desk; }
    const std::string& RunDir() const { return m_run; }
    // The process of corvane_desk itself (run_desk hands its process over to it).
    pid_t DeskPid() const { return m_desk.Pid(); }
    // The user's home folder of the client's session (the run command's set-up).
    std::string HomeDir() const { return m_run + "/home"; }
    // What the client asked the desktop to open (its file manager or browser), one line per
    // request, through a stand-in of the desktop's opener on the client's search path.
    std::string DesktopOpened() const;
    // What the client's last start has written to its output so far.
    std::string DeskOutput() const;
    // Saves a screenshot beside the scenario's logs (for a failure's report).
    void Keep(const std::string& name);
    // The stacks of the client's threads, kept beside the logs; returns the file's path.
    std::string KeepThreadStacks(const std::string& why);

    // The local login as an operator does it: the login window, the password, OK. Waits
    // until the login window has gone (or an error shows, when `expectRefusal`).
    bool WaitLoginWindow(TWindow* out = nullptr);
    void EnterPassword(const TWindow& login, const std::string& password);
    // The login window, the administrator's password, and the NVR connected.
    bool LogIn();
    // The local login alone, without waiting for the NVR to be connected.
    bool LogInLocally();
    // Waits until the device tree shows more than it did before the last login (or than in
    // `before`): the NVR's cameras, its row unfolded by its fold mark, as the operator does,
    // once the row comes folded with its cameras listed.
    bool WaitTreeFilled(int timeoutMs = 30000);
    bool WaitTreeFilledSince(const TShot& before, int timeoutMs = 30000);
    // Waits until the first camera row under the NVR shows its name and icon (the NVR logged
    // in and its devices listed; through NAT this comes later than the NVR's own row), the
    // NVR's row unfolded by its fold mark when it is folded.
    bool WaitCameraRows(int timeoutMs = 30000);
    // Until `shown` holds: the NVR row at height `rowY` unfolded by its fold mark once the
    // mark is drawn (the row comes folded with its cameras listed).
    bool UnfoldNvrRowUntil(int rowY, const std::function<bool()>& shown, int timeoutMs = 30000);
    // Started and logged in, then camera `n` of the tree double-clicked (the panes' bars
    // shown fixed first when `fixedBars`) until it plays in the first of the four panes;
    // the step that failed is reported.
    bool StartPlaying(int camera, bool fixedBars);

    // The playback page, with its device list's NVR row opened to its cameras.
    bool OpenPlaybackList();

private:
    // Starts of the simulator on newly chosen ports before the session gives up, and what the
    // simulator prints once it listens on both.
    static constexpr int kSimStartTries = 3;
    static constexpr const char* kSimListening = "nvrsim listening on";

    bool StartSimProcess();
    bool StartScreenAndSim(const TSimSpec& sim);
    bool SimListens();
    bool StartDeskProcess(const std::string& logName);
    bool InstallDesktopOpener();
    std::string Bin(const std::string& name) const;
    std::string NoScreenLine() const;

    corvane_test::CTempDir m_tmp{"acceptance"};
    corvane_test::XvfbServer m_xvfb;
    std::unique_ptr<CXScreen> m_screen;
    std::unique_ptr<CSimWatch> m_watch;
    corvane_test::CPeerProcess m_sim;
    corvane_test::CPeerProcess m_desk;
    std::vector<std::string> m_simArgs;
    uint16_t m_port = 0;
    uint16_t m_controlPort = 0;
    int m_deskStarts = 0;
    std::function<bool()> m_lastStart;  // the client's last start, to make it again
    TShot m_beforeLogin;
    std::string m_run, m_binDir, m_srcDir;
    std::string m_deskLog;      // the output of the client's last start
    size_t m_noScreenFrom = 0;  // the client output before this offset is of an earlier start
};

// Logged in, and the device tree shows the NVR's cameras.
inline testing::AssertionResult LogInWithTree(CDeskSession& s) {
    if (!s.LogIn()) return testing::AssertionFailure() << "the login fails";
    if (!s.WaitTreeFilled()) return testing::AssertionFailure() << "the device tree shows no cameras";
    return testing::AssertionSuccess();
}

// The client ended as the desktop ends it (SIGTERM), and its process reaped: its data folder
// may be changed before it starts again.
inline testing::AssertionResult StopDesk(CDeskSession& s) {
    if (kill(s.DeskPid(), SIGTERM) != 0) return testing::AssertionFailure() << "the client cannot be ended";
    if (!corvane_test::WaitUntil([&] { return !s.Desk().Running(); }, 30000, 20))
        return testing::AssertionFailure() << "the client does not end";
    s.Desk().Stop();
    return testing::AssertionSuccess();
}

// The client started again in its data folder, logged in, and its device tree filled.
inline testing::AssertionResult RestartLoggedIn(CDeskSession& s) {
    if (!s.RestartDesk()) return testing::AssertionFailure() << "the client does not start again";
    if (!s.LogIn()) return testing::AssertionFailure() << "the login after the restart fails";
    if (!s.WaitTreeFilled()) return testing::AssertionFailure() << "the device tree shows no cameras after the restart";
    return testing::AssertionSuccess();
}

}  // namespace acceptance

#endif
