#include "compat/webview/devtools_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "compat/json/json_read.h"

extern char** environ;

namespace corvane::webview {
namespace {

bool IsExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Writes all of `data` without being killed when the reader has gone: SIGPIPE is held back
// for this thread and a pending one is taken before it is let through again.
bool WriteAll(int fd, const char* data, size_t size) {
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    bool ok = true;
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    if (!ok) {
        struct timespec zero {
            0, 0
        };
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

bool WaitForExit(pid_t pid, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) return true;
        usleep(10000);
    }
    return false;
}

std::string TempRoot() {
    const char* t = getenv("TMPDIR");
    return (t && *t) ? t : "/tmp";
}

}  // namespace

std::string FindBrowserProgram(const std::string& wanted) {
    if (!wanted.empty()) return IsExecutable(wanted) ? wanted : std::string();
    // Debian's browser program itself, without the start script that adds its own flags and
    // tidies a crash folder in the user's home.
    if (IsExecutable("/usr/lib/chromium/chromium")) return "/usr/lib/chromium/chromium";
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (const char* name : {"chromium", "chromium-browser", "chromium-headless-shell"}) {
        std::stringstream ss(dirs);
        std::string dir;
        while (std::getline(ss, dir, ':')) {
            if (dir.empty()) continue;
            std::string full = dir + "/" + name;
            if (IsExecutable(full)) return full;
        }
    }
    return {};
}

CDevToolsPipe::~CDevToolsPipe() { Stop(); }

void CDevToolsPipe::SetEventHandler(EventHandler handler) {
    std::lock_guard<std::mutex> lk(m_handlerLock);
    m_handler = std::move(handler);
}

bool CDevToolsPipe::Start(const TBrowserOptions& options) {
    if (m_browserPid > 0) return false;
    const std::string program = FindBrowserProgram(options.program);
    if (program.empty()) return false;
    std::string profile = TempRoot() + "/corvane-webview-XXXXXX";
    if (!mkdtemp(profile.data())) return false;
    m_profile = profile;

    // Everything the children need is made before they are forked: after the fork they may
    // only call what is safe in a copy of a process with many threads.
    std::vector<std::string> args = {
        program,
        "--headless",
        "--remote-debugging-pipe",
        "--user-data-dir=" + profile,
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-gpu",
        "--disable-crash-reporter",
        "--disable-breakpad",
        "--disable-extensions",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--mute-audio",
        "--hide-scrollbars",
        "--window-size=" + std::to_string(options.width) + "," + std::to_string(options.height)};
    // The browser's own sandbox cannot start for the super-user; it then runs without it.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    args.push_back("about:blank");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The headless browser needs no display, and everything it writes (its crash folder
    // too) stays in the private profile: home and configuration folder point there.
    std::string home = "HOME=" + profile, config = "XDG_CONFIG_HOME=" + profile, cache = "XDG_CACHE_HOME=" + profile;
    std::vector<char*> envp = {home.data(), config.data(), cache.data()};
    for (char** e = environ; e && *e; ++e) {
        static const char* const kDropped[] = {
            "DISPLAY=", "WAYLAND_DISPLAY=", "XAUTHORITY=", "HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME="};
        bool drop = false;
        for (const char* d : kDropped) drop = drop || strncmp(*e, d, strlen(d)) == 0;
        if (!drop) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    std::string rm = "/bin/rm", rmFlag = "-rf", rmEnd = "--";
    char* rmArgv[] = {rm.data(), rmFlag.data(), rmEnd.data(), profile.data(), nullptr};

    int cmd[2], resp[2], dog[2], pidp[2];
    if (pipe2(cmd, O_CLOEXEC) || pipe2(resp, O_CLOEXEC) || pipe2(dog, O_CLOEXEC) || pipe2(pidp, O_CLOEXEC))
        return false;
    const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = getpid();
    pid_t dogPid = fork();
    if (dogPid < 0) return false;
    if (dogPid == 0) {
        // The watchdog: starts the browser, then waits for the end of its pipe (this object
        // stopping, or its process dying), ends the browser and removes the profile.
        close(dog[1]);
        close(cmd[1]);
        close(resp[0]);
        close(pidp[0]);
        pid_t browser = fork();
        if (browser == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setpgid(0, 0);  // the browser and its helper processes end together
            if (getppid() == 1) _exit(126);
            // The pipe ends move out of the way first: either may already be 3 or 4, and a
            // descriptor duplicated onto itself would keep its close-on-exec flag.
            const int in = fcntl(cmd[0], F_DUPFD, 10), out = fcntl(resp[1], F_DUPFD, 10);
            dup2(in, 3);
            dup2(out, 4);
            fcntl(3, F_SETFD, 0);
            fcntl(4, F_SETFD, 0);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(cmd[0]);
        close(resp[1]);
        ssize_t ignored = write(pidp[1], &browser, sizeof browser);
        (void)ignored;
        close(pidp[1]);
        if (getppid() != parent) close(dog[0]);  // the owner is already gone
        char c;
        while (read(dog[0], &c, 1) < 0 && errno == EINTR) {
        }
        if (browser > 0) {
            kill(-browser, SIGKILL);
            kill(browser, SIGKILL);
            waitpid(browser, nullptr, 0);
        }
        execv(rmArgv[0], rmArgv);
        _exit(127);
    }
    if (devnull >= 0) close(devnull);
    close(cmd[0]);
    close(resp[1]);
    close(dog[0]);
    close(pidp[1]);
    m_watchdogPid = dogPid;
    m_watchdogPipe = dog[1];
    m_toBrowser = cmd[1];
    m_fromBrowser = resp[0];
    pid_t browser = -1;
    struct pollfd p {
        pidp[0], POLLIN, 0
    };
    if (poll(&p, 1, 5000) == 1 && read(pidp[0], &browser, sizeof browser) == static_cast<ssize_t>(sizeof browser))
        m_browserPid = browser;
    close(pidp[0]);
    m_gone = false;
    m_reader = std::thread([this] { ReadLoop(); });
    Json::Value targets;
    if (m_browserPid <= 0 || !Call("Target.getTargets", Json::Value(Json::objectValue), "", &targets, nullptr, 20000)) {
        Stop();
        return false;
    }
    return true;
}

void CDevToolsPipe::ReadLoop() {
    std::string pending;
    char buf[65536];
    for (;;) {
        ssize_t n = read(m_fromBrowser, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t start = 0, end;
        while ((end = pending.find('\0', start)) != std::string::npos) {
            Dispatch(pending.substr(start, end - start));
            start = end + 1;
        }
        pending.erase(0, start);
    }
    {
        std::lock_guard<std::mutex> lk(m_lock);
        m_gone = true;
    }
    m_answered.notify_all();
}

void CDevToolsPipe::Dispatch(const std::string& text) {
    Json::Value msg;
    if (!json::JsonRead(text, &msg) || !msg.isObject()) return;
    std::string method, session;
    Json::Value params;
    if (msg.isMember("id") && msg["id"].isInt()) {
        // Only answers somebody waits for are kept: those of Send are dropped, those of
        // SendForEvent become events.
        const int id = msg["id"].asInt();
        {
            std::lock_guard<std::mutex> lk(m_lock);
            auto ev = m_forEvent.find(id);
            if (ev != m_forEvent.end()) {
                method = ev->second.first;
                session = ev->second.second;
                m_forEvent.erase(ev);
            } else if (m_waiting.count(id)) {
                m_answers[id] = std::move(msg);
            }
        }
        if (method.empty()) {
            m_answered.notify_all();
            return;
        }
        if (msg.isMember("error")) return;
        params = msg["result"];
    } else {
        if (!msg.isMember("method")) return;
        method = msg["method"].asString();
        params = msg["params"];
        session = msg.get("sessionId", "").asString();
    }
    EventHandler handler;
    {
        std::lock_guard<std::mutex> lk(m_handlerLock);
        handler = m_handler;
    }
    if (handler) handler(method, params, session);
}

bool CDevToolsPipe::Write(const Json::Value& message) {
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    std::string text = Json::writeString(w, message);
    text.push_back('\0');
    std::lock_guard<std::mutex> lk(m_writeLock);
    return m_toBrowser >= 0 && WriteAll(m_toBrowser, text.data(), text.size());
}

// One command to the browser: its number, method and parameters (an empty object for none),
// and the session it is for when it is not for the browser itself.
Json::Value CDevToolsPipe::Request(int id, const std::string& method, const Json::Value& params,
                                   const std::string& session) {
    Json::Value msg;
    msg["id"] = id;
    msg["method"] = method;
    msg["params"] = params.isNull() ? Json::Value(Json::objectValue) : params;
    if (!session.empty()) msg["sessionId"] = session;
    return msg;
}

bool CDevToolsPipe::Send(const std::string& method, const Json::Value& params, const std::string& session) {
    int id;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        if (m_gone) return false;
        id = m_nextId++;
    }
    const Json::Value msg = Request(id, method, params, session);
    return Write(msg);
}

bool CDevToolsPipe::SendForEvent(const std::string& method, const Json::Value& params, const std::string& session) {
    int id;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        if (m_gone) return false;
        id = m_nextId++;
        m_forEvent[id] = {method, session};
    }
    if (Write(Request(id, method, params, session))) return true;
    std::lock_guard<std::mutex> lk(m_lock);
    m_forEvent.erase(id);
    return false;
}

bool CDevToolsPipe::Call(const std::string& method, const Json::Value& params, const std::string& session,
                         Json::Value* result, std::string* error, int timeoutMs) {
    int id;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        if (m_gone || m_toBrowser < 0) {
            if (error) *error = "browser gone";
            return false;
        }
        id = m_nextId++;
        m_waiting.insert(id);
    }
    const Json::Value msg = Request(id, method, params, session);
    if (!Write(msg)) {
        std::lock_guard<std::mutex> lk(m_lock);
        m_waiting.erase(id);
        if (error) *error = "browser gone";
        return false;
    }
    std::unique_lock<std::mutex> lk(m_lock);
    const bool got = m_answered.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                                         [&] { return m_answers.count(id) != 0 || m_gone; });
    m_waiting.erase(id);
    auto it = m_answers.find(id);
    if (!got || it == m_answers.end()) {
        if (error) *error = m_gone ? "browser gone" : "time-out";
        return false;
    }
    Json::Value answer = std::move(it->second);
    m_answers.erase(it);
    lk.unlock();
    if (answer.isMember("error")) {
        if (error) *error = answer["error"].get("message", "error").asString();
        return false;
    }
    if (result) *result = answer["result"];
    return true;
}

void CDevToolsPipe::Stop() {
    if (m_watchdogPipe >= 0) {
        close(m_watchdogPipe);  // the watchdog ends the browser and removes the profile
        m_watchdogPipe = -1;
    }
    if (m_toBrowser >= 0) {
        std::lock_guard<std::mutex> lk(m_writeLock);
        close(m_toBrowser);
        m_toBrowser = -1;
    }
    if (m_watchdogPid > 0) {
        if (!WaitForExit(m_watchdogPid, 10000)) {
            kill(m_watchdogPid, SIGKILL);
            if (m_browserPid > 0) kill(m_browserPid, SIGKILL);
            waitpid(m_watchdogPid, nullptr, 0);
        }
        m_watchdogPid = -1;
    }
    if (m_reader.joinable()) m_reader.join();
    if (m_fromBrowser >= 0) {
        close(m_fromBrowser);
        m_fromBrowser = -1;
    }
    m_gone = true;
    m_answered.notify_all();
    m_browserPid = -1;
}

}  // namespace corvane::webview
