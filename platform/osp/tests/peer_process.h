// Starts a helper program as a child process with pipes, and ends it by its id.
#ifndef PLATFORM_OSP_TESTS_PEER_PROCESS_H
#define PLATFORM_OSP_TESTS_PEER_PROCESS_H

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace osptest {

class ChildProcess {
public:
    // argv[0] is the program path; extra environment entries are added to ours.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<char*> a;
        for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        std::vector<std::string> envs;
        for (char** e = environ; *e; e++) envs.push_back(*e);
        for (auto& e : env) envs.push_back(e);
        std::vector<char*> ev;
        for (auto& s : envs) ev.push_back(const_cast<char*>(s.c_str()));
        ev.push_back(nullptr);
        int rc = posix_spawn(&pid_, argv[0].c_str(), &fa, nullptr, a.data(), ev.data());
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        return rc == 0;
    }
    // Reads one line of the child's output (without the newline); empty on time-out.
    std::string ReadLine(int ms = 20000) {
        std::string line;
        for (;;) {
            struct pollfd p {
                out_, POLLIN, 0
            };
            if (poll(&p, 1, ms) <= 0) return line;
            char c;
            if (read(out_, &c, 1) != 1) return line;
            if (c == '\n') return line;
            line += c;
        }
    }
    // Reads lines until one starts with the prefix (the platform echoes its log to
    // standard output too); returns the rest of that line, empty on time-out.
    std::string ReadTagged(const std::string& prefix, int ms = 20000) {
        for (int i = 0; i < 1000; i++) {
            std::string l = ReadLine(ms);
            if (l.empty() && i > 0 && !alive()) return "";
            if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
        }
        return "";
    }
    bool alive() { return pid_ > 0 && kill(pid_, 0) == 0; }
    void Stop() {
        if (in_ >= 0) close(in_);  // the peer quits when its input closes
        in_ = -1;
        if (pid_ > 0) {
            for (int i = 0; i < 100; i++) {
                int st;
                if (waitpid(pid_, &st, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                usleep(50000);
            }
            if (pid_ > 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                pid_ = -1;
            }
        }
        if (out_ >= 0) close(out_);
        out_ = -1;
    }
    ~ChildProcess() { Stop(); }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
};

inline std::string BinDir() {
    const char* b = getenv("CORVANE_BINARY_DIR");
    return b ? std::string(b) + "/bin" : std::string("bin");
}

}  // namespace osptest

#endif
