// An Xvfb server of one test, stopped by its process id. Its display number is picked from a
// wide range by the process id and the attempt, not the lowest free one. It listens on the
// abstract local socket only: a server that is ending removes its lock before its socket
// file, so a new server given the number just released had its socket file deleted under it,
// and every client started after that (but none connected before) was refused. An abstract
// socket cannot be taken over: a number another server still holds, by its lock or by its
// socket, makes Xvfb end at once, and the next number is tried.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace corvane_test {

class XvfbServer {
public:
    ~XvfbServer();
    // `extra` is appended to the command line (more screens, "+xinerama").
    bool Start(const std::string& screen = "1280x800x24", const std::vector<std::string>& extra = {});
    std::string Display() const { return ":" + std::to_string(display_); }
    // Ends the server now, as a crash or a closed session would end it.
    void Stop();

private:
    pid_t pid_ = -1;
    int display_ = -1;
};

inline bool XvfbServer::Start(const std::string& screen, const std::vector<std::string>& extra) {
    static int s_started = 0;
    constexpr int kFirst = 100, kRange = 800, kAttempts = 24;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int candidate = kFirst + int((unsigned(getpid()) * 37u + unsigned(s_started++) * 101u) % kRange);
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb",       ":" + std::to_string(candidate),
                                         "-displayfd", fd,
                                         "-nolisten",  "tcp",
                                         "-nolisten",  "unix",
                                         "-screen",    "0",
                                         screen,       "-nocursor"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int r = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (r != 0) {
            close(fds[0]);
            pid_ = -1;
            return false;
        }
        // The server writes its display number once it accepts connections; one that finds
        // the number taken ends without writing it.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 30000) > 0) {
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) {
            display_ = atoi(number.c_str());
            return true;
        }
        Stop();
    }
    return false;
}

inline void XvfbServer::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int st;
    while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

inline XvfbServer::~XvfbServer() { Stop(); }

// Writes the whole root window of $DISPLAY as 8-bit RGB bytes (ImageMagick's import).
inline bool GrabRootRgb(const std::string& out) {
    std::vector<std::string> args = {"import", "-window", "root", "-depth", "8", "rgb:" + out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "import", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

}  // namespace corvane_test
