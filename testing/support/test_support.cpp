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
// packets without an error. The claim's socket, or -1 when another test program holds it.
int ClaimPort(int type, uint16_t port) {
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -2;  // nothing to claim with: as before
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const int n = std::snprintf(a.sun_path + 1, sizeof a.sun_path - 1, "corvane-test-%s-port-%u",
                                type == SOCK_STREAM ? "tcp" : "udp", unsigned(port));
    const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(n));
    if (bind(s, reinterpret_cast<sockaddr*>(&a), len) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// Claims held open until the process ends.
void KeepClaims(const std::vector<int>& fds) {
    static std::mutex lock;
    static std::vector<int> claims;
    std::lock_guard<std::mutex> g(lock);
    for (int fd : fds)
        if (fd >= 0) claims.push_back(fd);
}

// Ports are handed out from a range that neither the kernel's ephemeral ports nor the
// products' own port ranges reach (the stream ports from 13000 and from 20400 on, the SDK's and
// the client's receive ranges from 21000 on): a socket bound to port 0 or to a product's stream
// port never gets one, so a port handed out stays free until the test binds it. Where the
// ephemeral range starts inside it, the kernel picks.
struct TPortPool {
    uint16_t low = 0, high = 0;  // both 0: let the kernel pick
};

TPortPool PortPool() {
    static const TPortPool pool = [] {
        constexpr unsigned kLow = 10000, kHigh = 12899;
        TPortPool p;
        unsigned ephemeralLow = 32768, ephemeralHigh = 60999;
        if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
            if (std::fscanf(f, "%u %u", &ephemeralLow, &ephemeralHigh) != 2) ephemeralLow = 32768;
            std::fclose(f);
        }
        if (ephemeralLow > kHigh || ephemeralHigh < kLow) {
            p.low = kLow;
            p.high = kHigh;
        }
        return p;
    }();
    return pool;
}

// A port of the pool not bound on loopback and claimed for this process; 0 when none is found.
uint16_t PickPort(int type, int count) {
    const TPortPool pool = PortPool();
    static std::mutex lock;
    static uint64_t state = static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15ull ^
                            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 256; attempt++) {
        uint16_t port = 0;
        if (pool.low) {
            std::lock_guard<std::mutex> g(lock);
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const unsigned span = pool.high - pool.low + 1u - unsigned(count - 1);
            port = static_cast<uint16_t>(pool.low + (state >> 33) % span);
            if (count == 2 && port % 2 != 0) port--;
            if (port < pool.low) continue;
        }
        // From the pool a port is claimed before it is tried: a trial bind of a port another
        // test program holds would make that program's own bind fail if it came at that moment.
        std::vector<int> claims;
        bool mine = true;
        for (int i = 0; i < count && mine && port; i++) {
            const int c = ClaimPort(type, uint16_t(port + i));
            mine = c != -1;
            claims.push_back(c);
        }
        std::vector<int> held;
        bool bound = mine;
        for (int i = 0; i < count && bound; i++) {
            uint16_t got = 0;
            const int s = BindLoopback(type, port ? uint16_t(port + i) : 0, &got);
            bound = s >= 0;
            if (bound) held.push_back(s);
            if (bound && !port) port = got;
            if (bound && count == 2 && i == 0 && (port % 2 != 0 || port == 65534)) bound = false;
        }
        // A port the kernel picked is claimed once it is known.
        for (int i = 0; i < count && bound && !pool.low; i++) {
            const int c = ClaimPort(type, uint16_t(port + i));
            bound = c != -1;
            claims.push_back(c);
        }
        for (int s : held) close(s);
        if (bound) {
            KeepClaims(claims);
            return port;
        }
        for (int c : claims)
            if (c >= 0) close(c);
    }
    return 0;
}

}  // namespace

uint16_t FreeTcpPort() { return PickPort(SOCK_STREAM, 1); }
uint16_t FreeUdpPort() { return PickPort(SOCK_DGRAM, 1); }
uint16_t FreeUdpPortPair() { return PickPort(SOCK_DGRAM, 2); }

namespace {
sockaddr_in UdpAddr(uint16_t port, uint32_t addr) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = addr;
    return a;
}
}  // namespace

bool UdpPortIsFree(uint16_t port) {
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in a = UdpAddr(port, htonl(INADDR_ANY));
    bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

CForeignUdpPort::CForeignUdpPort(uint16_t port, uint32_t addr) {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return;
    int one = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = UdpAddr(port, addr);
    m_bBound = bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

void CForeignUdpPort::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_bBound = false;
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
