#include "client/uikit/instance_handoff.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "compat/win32/win32.h"

namespace {

constexpr int kAnswerWaitMs = 5000;
constexpr char kTaken = 1;

// An abstract socket address (no file on disk), one per user.
socklen_t Address(const std::string& name, sockaddr_un* a) {
    memset(a, 0, sizeof *a);
    a->sun_family = AF_UNIX;
    const size_t n = std::min(name.size(), sizeof a->sun_path - 2);
    memcpy(a->sun_path + 1, name.data(), n);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
}

bool ReadAll(int fd, char* buf, size_t size, int timeoutMs) {
    size_t got = 0;
    while (got < size) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        ssize_t r = read(fd, buf + got, size - got);
        if (r <= 0) return false;
        got += size_t(r);
    }
    return true;
}

}  // namespace

bool MakeHandoffRecord(const std::string& path, char (&record)[kHandoffRecordSize]) {
    memset(record, 0, sizeof record);
    if (path.size() >= kHandoffRecordSize || path.find('\0') != std::string::npos) return false;
    memcpy(record, path.data(), path.size());
    return true;
}

std::string PlayerInstanceName() {
    const char* display = getenv("DISPLAY");
    return std::string(kPlayerInstanceName) + "@" + (display ? display : "");
}

CInstanceHandoff::CInstanceHandoff(std::string name) : m_strAddress(AddressOf(name)) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_un a{};
    socklen_t len = Address(m_strAddress, &a);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd, 8) != 0) {
        m_bTaken = errno == EADDRINUSE;
        close(fd);
        return;
    }
    m_nListen = fd;
}

CInstanceHandoff::~CInstanceHandoff() {
    if (m_thread.joinable()) {
        char c = 0;
        if (write(m_anWake[1], &c, 1) < 0) {
        }
        m_thread.join();
    }
    for (int fd : {m_nListen, m_anWake[0], m_anWake[1]})
        if (fd >= 0) close(fd);
}

void CInstanceHandoff::Serve(HWND wnd) {
    if (!First() || m_thread.joinable() || pipe2(m_anWake, O_CLOEXEC) != 0) return;
    m_hWnd = wnd;
    m_thread = std::thread([this] { Listen(); });
}

std::string CInstanceHandoff::TakePath() {
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_paths.empty()) return std::string();
    std::string p = std::move(m_paths.front());
    m_paths.pop_front();
    return p;
}

void CInstanceHandoff::Listen() {
    for (;;) {
        pollfd p[2] = {{m_nListen, POLLIN, 0}, {m_anWake[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) continue;
        if (p[1].revents) return;
        int c = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        // Only a process of this user may hand a path over.
        ucred cred{};
        socklen_t len = sizeof cred;
        char record[kHandoffRecordSize];
        if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid() &&
            ReadAll(c, record, sizeof record, kAnswerWaitMs) && record[kHandoffRecordSize - 1] == '\0') {
            {
                std::lock_guard<std::mutex> g(m_mutex);
                m_paths.emplace_back(record);
            }
            // The window takes the path on its own thread; the answer follows once it has.
            DWORD_PTR result = 0;
            SendMessageTimeoutA(m_hWnd, WM_PLAYER_OPENFILE, 0, 0, SMTO_NORMAL, kAnswerWaitMs, &result);
            if (write(c, &kTaken, 1) < 0) {
            }
        }
        close(c);
    }
}

std::string CInstanceHandoff::AddressOf(const std::string& name) {
    return "corvane-" + name + "-" + std::to_string(getuid());
}

bool CInstanceHandoff::HandOver(const std::string& path) const { return HandOverAt(m_strAddress, path); }

bool CInstanceHandoff::HandOverTo(const std::string& name, const std::string& path) {
    return HandOverAt(AddressOf(name), path);
}

bool CInstanceHandoff::HandOverAt(const std::string& address, const std::string& path) {
    char record[kHandoffRecordSize];
    if (!MakeHandoffRecord(path, record)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un a{};
    socklen_t len = Address(address, &a);
    char answer = 0;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), len) == 0 &&
              write(fd, record, sizeof record) == ssize_t(sizeof record) && ReadAll(fd, &answer, 1, kAnswerWaitMs) &&
              answer == kTaken;
    close(fd);
    return ok;
}
