#include "testing/support/test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace corvane_test {

namespace {

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binds a socket of `type` to 127.0.0.1:port (0 = any) and returns it with its port.
int BindLoopback(int type, uint16_t port, uint16_t* bound) {
    int s = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a = Loopback(port);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *bound = ntohs(a.sin_port);
    return s;
}

// A port handed out is claimed for the rest of this process by an abstract socket named
// after it, so that the test programs CTest runs side by side never get the same port: the
// UDP transports bind with SO_REUSEADDR, and a second process bound to a port takes its
// packets without an error. False when another test program holds the claim.
bool ClaimPort(int type, uint16_t port) {
    static std::mutex lock;
    static std::vector<int> claims;  // held open until the process ends
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return true;  // nothing to claim with: as before
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const int n = std::snprintf(a.sun_path + 1, sizeof a.sun_path - 1, "corvane-test-%s-port-%u",
                                type == SOCK_STREAM ? "tcp" : "udp", unsigned(port));
    const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(n));
    if (bind(s, reinterpret_cast<sockaddr*>(&a), len) != 0) {
        close(s);
        return false;
    }
    std::lock_guard<std::mutex> g(lock);
    claims.push_back(s);
    return true;
}

uint16_t FreePort(int type) {
    for (int attempt = 0; attempt < 64; attempt++) {
        uint16_t port = 0;
        int s = BindLoopback(type, 0, &port);
        if (s < 0) return 0;
        const bool mine = ClaimPort(type, port);
        close(s);
        if (mine) return port;
    }
    return 0;
}

}  // namespace

uint16_t FreeTcpPort() { return FreePort(SOCK_STREAM); }
uint16_t FreeUdpPort() { return FreePort(SOCK_DGRAM); }

uint16_t FreeUdpPortPair() {
    for (int attempt = 0; attempt < 64; attempt++) {
        uint16_t port = 0;
        int a = BindLoopback(SOCK_DGRAM, 0, &port);
        if (a < 0) return 0;
        if (port % 2 != 0 || port == 65534) {
            close(a);
            continue;
        }
        uint16_t odd = 0;
        int b = BindLoopback(SOCK_DGRAM, (uint16_t)(port + 1), &odd);
        const bool mine = b >= 0 && ClaimPort(SOCK_DGRAM, port) && ClaimPort(SOCK_DGRAM, uint16_t(port + 1));
        close(a);
        if (b >= 0) close(b);
        if (mine) return port;
    }
    return 0;
}

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs, int stepMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
    return cond();
}

bool WaitPortAccepts(uint16_t port, int timeoutMs) {
    return WaitUntil(
        [port] {
            int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (s < 0) return false;
            sockaddr_in a = Loopback(port);
            bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            close(s);
            return ok;
        },
        timeoutMs, 20);
}

CTempDir::CTempDir(const std::string& prefix) {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + prefix + "_XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        perror("mkdtemp");
        abort();
    }
    m_path = tmpl;
}

CTempDir::~CTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

namespace {

pid_t Spawn(const std::vector<std::string>& argv, const std::string& logFile) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!logFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

}  // namespace

bool CPeerProcess::Start(const std::vector<std::string>& argv, const std::string& logFile) {
    if (m_pid > 0) return false;
    m_status = -1;
    m_pid = Spawn(argv, logFile);
    return m_pid > 0;
}

bool CPeerProcess::Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_status = status;
        m_pid = -1;
        return false;
    }
    return r == 0;
}

int CPeerProcess::Stop(int graceMs) {
    if (m_pid <= 0) return m_status;
    kill(m_pid, SIGTERM);
    int status = 0;
    bool ended = WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, graceMs, 10);
    if (!ended) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    m_status = status;
    m_pid = -1;
    return m_status;
}

int RunProgram(const std::vector<std::string>& argv, const std::string& logFile) {
    pid_t pid = Spawn(argv, logFile);
    if (pid <= 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace corvane_test
