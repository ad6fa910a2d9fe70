#include "testing/acceptance/desk_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/acceptance/desk_view.h"

namespace acceptance {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = getenv(name);
    return v && *v ? v : fallback;
}

}  // namespace

CDeskSession::CDeskSession() : m_binDir(EnvOr("CORVANE_BINARY_DIR", ".")), m_srcDir(EnvOr("CORVANE_SOURCE_DIR", ".")) {}

CDeskSession::~CDeskSession() {
    // What the screen showed when the scenario failed, for its report.
    if (::testing::Test::HasFailure() && m_screen) Keep("failure");
    if (::testing::Test::HasFailure() && !m_run.empty()) {
        // And the logs of the client and of the simulator.
        std::error_code ec;
        const std::string dir = EnvOr("CORVANE_TEST_ROOT", m_tmp.Path().string()) + "/kept";
        std::filesystem::create_directories(dir, ec);
        for (const auto& f : std::filesystem::directory_iterator(m_run + "/data/corvane/log", ec))
            std::filesystem::copy(f.path(), dir, std::filesystem::copy_options::overwrite_existing, ec);
        std::filesystem::copy(m_tmp.File("nvrsim.log"), dir, std::filesystem::copy_options::overwrite_existing, ec);
        std::filesystem::copy(m_tmp.File("desk.log"), dir, std::filesystem::copy_options::overwrite_existing, ec);
        for (int n = 2; n <= m_deskStarts; n++)
            std::filesystem::copy(m_tmp.File("desk-" + std::to_string(n) + ".log"), dir,
                                  std::filesystem::copy_options::overwrite_existing, ec);
    }
    m_desk.Stop(5000);
    m_sim.Stop(3000);
}

std::string CDeskSession::Bin(const std::string& name) const { return m_binDir + "/bin/" + name; }

bool CDeskSession::SimListens() {
    corvane_test::WaitUntil([&] { return m_watch->Printed(kSimListening) || !m_sim.Running(); }, 30000, 20);
    return m_sim.Running() && m_watch->Printed(kSimListening);
}

bool CDeskSession::StartSimProcess() {
    if (!m_sim.Start(m_simArgs, m_tmp.File("nvrsim.log"))) return false;
    return corvane_test::WaitPortAccepts(m_port, 30000);
}

bool CDeskSession::Start(const TSimSpec& sim) { return StartScreenAndSim(sim) && StartDeskProcess("desk.log"); }

bool CDeskSession::StartHosted(const TSimSpec& sim, const std::string& address) {
    if (!StartScreenAndSim(sim)) return false;
    // A fresh data folder, as a page's first start of the client finds it.
    for (const char* sub : {"home", "config", "data"}) std::filesystem::create_directories(m_run + "/" + sub);
    setenv("HOME", (m_run + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_run + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_run + "/data").c_str(), 1);
    m_deskStarts++;
    m_deskLog = m_tmp.File("desk.log");
    const std::string log = m_deskLog;
    const std::string port = std::to_string(m_port);
    m_lastStart = [this, log, address, port] { return m_desk.Start({Bin("desk_web_host"), address, port}, log); };
    return m_lastStart();
}

bool CDeskSession::StartScreenAndSim(const TSimSpec& sim) {
    if (!m_xvfb.Start("1920x1080x24")) return false;
    m_screen = std::make_unique<CXScreen>(m_xvfb.Display());
    // The cameras' clip: two seconds of a moving test picture, looped by the simulator.
    std::string clip = sim.clip.empty() ? m_tmp.File("clip.h264") : sim.clip;
    if (sim.clip.empty() && corvane_test::RunProgram({"ffmpeg",       "-nostdin", "-loglevel",
                                                      "error",        "-y",       "-f",
                                                      "lavfi",        "-i",       "testsrc2=size=352x288:rate=25",
                                                      "-frames:v",    "50",       "-c:v",
                                                      "libx264",      "-preset",  "veryfast",
                                                      "-pix_fmt",     "yuv420p",  "-g",
                                                      "25",           "-bf",      "0",
                                                      "-x264-params", "aud=1",    "-f",
                                                      "h264",         clip}) != 0)
        return false;
    // A port that was free when chosen may be taken by another program (an outgoing connection
    // gets one from the same range) before the simulator binds it, and then another server may
    // answer on it: the simulator's own word that it listens decides, and a refused start takes
    // new ports.
    for (int attempt = 1;; ++attempt) {
        m_port = corvane_test::FreeTcpPort();
        m_controlPort = corvane_test::FreeTcpPort();
        m_simArgs = {Bin("nvrsim"),
                     "--listen",
                     "127.0.0.1",
                     "--port",
                     std::to_string(m_port),
                     "--user",
                     sim.account,
                     "--control",
                     std::to_string(m_controlPort)};
        for (const std::string& d : sim.devices) m_simArgs.insert(m_simArgs.end(), {"--device", d});
        for (const std::string& r : sim.records) m_simArgs.insert(m_simArgs.end(), {"--records", r});
        m_simArgs.insert(m_simArgs.end(), sim.args.begin(), sim.args.end());
        m_simArgs.insert(m_simArgs.end(), {"--clip", clip, sim.clip.empty() ? "352x288" : sim.clipSize});
        m_watch = std::make_unique<CSimWatch>(m_port, m_tmp.File("nvrsim.log"));
        if (StartSimProcess() && SimListens()) break;
        m_sim.Stop(3000);
        if (attempt == kSimStartTries) return false;
    }

    // The run command's set-up with the NVR given, in a data folder of this scenario; the
    // client writes its logs where a user's start would, not where the tests put theirs.
    m_run = m_tmp.File("run");
    setenv("DISPLAY", m_xvfb.Display().c_str(), 1);
    setenv("BUILD", m_binDir.c_str(), 1);
    setenv("RUN_DIR", m_run.c_str(), 1);
    setenv("NVR", ("127.0.0.1:" + std::to_string(m_port)).c_str(), 1);
    setenv("NVR_ACCOUNT", sim.account.c_str(), 1);
    unsetenv("CORVANE_LOG_DIR");
    unsetenv("CORVANE_TEST_LOG_DIR");
    unsetenv("WAYLAND_DISPLAY");
    return InstallDesktopOpener();
}

// The desktop's opener (xdg-open) of this scenario: it notes each request instead of starting
// a file manager, so that a scenario can see what the operator would have been shown.
bool CDeskSession::InstallDesktopOpener() {
    const std::string dir = m_tmp.File("desktop-bin");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string opener = dir + "/xdg-open";
    FILE* f = fopen(opener.c_str(), "w");
    if (!f) return false;
    fprintf(f, "#!/bin/sh\nprintf '%%s\\n' \"$*\" >> '%s'\n", m_tmp.File("desktop-opened.txt").c_str());
    fclose(f);
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all, ec);
    const char* path = getenv("PATH");
    setenv("PATH", (dir + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    return !ec;
}

std::string CDeskSession::DesktopOpened() const {
    std::string text;
    FILE* f = fopen(m_tmp.File("desktop-opened.txt").c_str(), "r");
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
    return text;
}

bool CDeskSession::StartDeskProcess(const std::string& logName) {
    m_deskLog = m_tmp.File(logName);
    m_deskStarts++;
    m_lastStart = [this, logName] { return m_desk.Start({m_srcDir + "/scripts/run_desk"}, m_tmp.File(logName)); };
    return m_lastStart();
}

bool CDeskSession::RestartDesk() {
    if (m_desk.Running()) return false;
    m_desk.Stop();
    // The user's next start: the client itself on the data folder that the run command's
    // set-up made (which a second run of that script would make afresh).
    setenv("HOME", (m_run + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_run + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_run + "/data").c_str(), 1);
    m_deskStarts++;
    const std::string log = m_tmp.File("desk-" + std::to_string(m_deskStarts) + ".log");
    m_deskLog = log;
    m_lastStart = [this, log] { return m_desk.Start({Bin("corvane_desk")}, log); };
    return m_lastStart();
}

bool CDeskSession::StopSim() {
    m_sim.Stop(3000);
    return !m_sim.Running();
}

bool CDeskSession::RestartSim() { return StartSimProcess(); }

void CDeskSession::Keep(const std::string& name) {
    std::string dir = EnvOr("CORVANE_TEST_ROOT", m_tmp.Path().string());
    Screen().Shot().SavePpm(dir + "/" + name + ".ppm");
}

// The stacks of the client's threads, kept beside the scenario's other files when the client
// is running but does not show what it should.
std::string CDeskSession::KeepThreadStacks(const std::string& why) {
    std::error_code ec;
    const std::string dir = EnvOr("CORVANE_TEST_ROOT", m_tmp.Path().string()) + "/kept";
    std::filesystem::create_directories(dir, ec);
    const std::string out = dir + "/stacks-" + why + ".txt";
    corvane_test::RunProgram({"gdb", "-p", std::to_string(m_desk.Pid()), "-batch", "-nx", "-ex",
                              "set logging file " + out, "-ex", "set logging redirect on", "-ex", "set logging on",
                              "-ex", "thread apply all bt"});
    return out;
}

std::string CDeskSession::DeskOutput() const {
    std::string text;
    if (FILE* f = fopen(m_deskLog.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        fclose(f);
    }
    return text;
}

// The line of the client's output that says it has no screen (its windows then stay in
// memory), or an empty text.
std::string CDeskSession::NoScreenLine() const {
    const std::string all = DeskOutput();
    const std::string text = all.substr(std::min(m_noScreenFrom, all.size()));
    for (const char* mark : {"win32: SDL video start failed", "win32: back end"}) {
        const size_t at = text.find(mark);
        if (at != std::string::npos) return text.substr(at, text.find('\n', at) - at);
    }
    return {};
}

bool CDeskSession::WaitLoginWindow(TWindow* out) {
    // A loaded machine may take a while to start the client; one that ended, or that says
    // it has no screen, says so at once.
    std::string noScreen;
    auto wait = [&](int ms) {
        bool shown = false;
        corvane_test::WaitUntil(
            [&] {
                shown = Screen().Find("LocalUserLogInOut").id != 0;
                if (!shown) noScreen = NoScreenLine();
                return shown || !m_desk.Running() || !noScreen.empty();
            },
            ms, 50);
        return shown;
    };
    bool shown = wait(45000);
    // A client that found no screen is started again, up to three times, each time on an X
    // server of its own; one whose login window never showed, once.
    for (int again = 0; again < 3 && !shown && (m_desk.Running() || !noScreen.empty()) && m_lastStart; again++) {
        if (!noScreen.empty()) {
            // SDL could not open a display that accepts connections. Whether a new connection
            // of another program is taken at that moment is kept beside the client's line.
            const int probe = corvane_test::RunProgram({"xdpyinfo", "-display", Screen().Display()});
            fprintf(stderr, "acceptance: the client had no screen on %s (%s; xdpyinfo then: %d); starting it again\n",
                    Screen().Display().c_str(), noScreen.c_str(), probe);
        } else if (again == 0) {
            // Now and then a start runs the login window's loop without its window reaching
            // the X server: its stacks are kept, and the client is started once more.
            KeepThreadStacks("no-login-window");
            fprintf(stderr,
                    "acceptance: no login window within 45 s; the client's stacks are kept; starting it again\n");
        } else {
            break;
        }
        m_desk.Stop(5000);
        if (!noScreen.empty()) {
            m_xvfb.Stop();
            if (!m_xvfb.Start("1920x1080x24")) return false;
            m_screen = std::make_unique<CXScreen>(m_xvfb.Display());
            setenv("DISPLAY", m_xvfb.Display().c_str(), 1);
        }
        noScreen.clear();
        m_noScreenFrom = DeskOutput().size();
        shown = m_lastStart() && wait(60000);
    }
    if (!shown && !noScreen.empty()) {
        ADD_FAILURE() << "the client has no screen on " << Screen().Display() << ": " << noScreen;
        return false;
    }
    if (!shown && !m_desk.Running()) ADD_FAILURE() << "the client ended before its login window showed";
    return shown && Screen().WaitWindow("LocalUserLogInOut", 1000, out);
}

void CDeskSession::EnterPassword(const TWindow& login, const std::string& password) {
    // The password box, then the window's Log In button (the skin's layout).
    Screen().Click(login.rect.x + 253, login.rect.y + 75);
    Screen().Key("ctrl+a");
    Screen().Key("BackSpace");
    Screen().Type(password);
    Screen().Click(login.rect.x + 222, login.rect.y + 209);
}

bool CDeskSession::LogIn() { return LogInLocally() && Sim().WaitClients(1, 30000); }

bool CDeskSession::LogInLocally() {
    TWindow login;
    if (!WaitLoginWindow(&login)) return false;
    m_beforeLogin = Screen().Shot();
    // A window mapped a moment ago may not take the first keys yet: enter it again then.
    bool gone = false;
    for (int attempt = 0; attempt < 4 && !gone; attempt++) {
        EnterPassword(login, kAdminPassword);
        gone = Screen().WaitNoWindow("LocalUserLogInOut", 8000);
    }
    return gone;
}

bool CDeskSession::WaitTreeFilled(int timeoutMs) { return WaitTreeFilledSince(m_beforeLogin, timeoutMs); }

bool CDeskSession::UnfoldNvrRowUntil(int rowY, const std::function<bool()>& shown, int timeoutMs) {
    const TRect foldMark{kTreeFoldX - 6, rowY - 6, 12, 12};
    // A click that unfolds is given time to show the rows before the next.
    return corvane_test::WaitUntil(
        [&] {
            if (shown()) return true;
            if (Screen().Shot().Colours(foldMark, 8) < 2) return false;
            Screen().Click(kTreeFoldX, rowY);
            return corvane_test::WaitUntil(shown, 1500, 100);
        },
        timeoutMs, 100);
}

bool CDeskSession::WaitTreeFilledSince(const TShot& before, int timeoutMs) {
    const bool changed = UnfoldNvrRowUntil(
        kTreeNvrY, [&] { return Screen().Shot().Changed(before, kTreeArea) > 0.01; }, timeoutMs);
    // The NVR's row alone may change the tree enough: its cameras are shown all the same (an
    // NVR without cameras stays as it is).
    constexpr int kCamerasMs = 10000;
    if (changed) WaitCameraRows(kCamerasMs);
    return changed;
}

bool CDeskSession::WaitCameraRows(int timeoutMs) {
    const TRect cameraRow{kTreeX - 40, TreeCameraY(1) - 8, 120, 16};
    return UnfoldNvrRowUntil(
        kTreeNvrY, [&] { return Screen().Shot().Colours(cameraRow, 8) >= 3; }, timeoutMs);
}

bool CDeskSession::StartPlaying(int camera, bool fixedBars) {
    if (!Start() || !LogIn()) return false;
    if (!WaitTreeFilled()) {
        ADD_FAILURE() << "the device tree shows no cameras";
        return false;
    }
    if (fixedBars) Screen().Click(kFixedBarsX, kBarY);
    Screen().DoubleClick(kTreeX, TreeCameraY(camera));
    if (!corvane_test::WaitUntil([&] { return ShowsVideo(Screen().Shot(), PaneInside(2, 0)); }, 30000, 100)) {
        ADD_FAILURE() << "the camera does not play in the first pane";
        return false;
    }
    return true;
}

bool CDeskSession::OpenPlaybackList() {
    Screen().Click(kPlaybackTabX, kTitleY);
    const TRect firstCamera{kPlaybackListX - 20, kPlaybackFirstCameraY - 8, 80, 16};
    return corvane_test::WaitUntil(
        [&] {
            Screen().DoubleClick(kPlaybackListX - 50, kPlaybackNvrY);
            return corvane_test::WaitUntil([&] { return Screen().Shot().Colours(firstCamera, 8) >= 3; }, 2000, 100);
        },
        30000, 100);
}

}  // namespace acceptance
