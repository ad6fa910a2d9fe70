#include "client/ftp/ftp_cmd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/osp/osp.h"

namespace {

constexpr int kSocketBuffer = 65536;
constexpr size_t kLineBuffer = 128;
constexpr size_t kDeleteLineBuffer = 256;
constexpr size_t kMaxReply = 8192;  // a reply longer than this is not an FTP server's
constexpr DWORD kFullBlock = 4096;

void CopyText(char (&dst)[260], const char* src) {
    dst[0] = 0;
    if (!src || strlen(src) > NC_FTP_MAX_TEXT) return;  // an over-long text stays empty: the call is refused
    memcpy(dst, src, strlen(src) + 1);
}

// A name that cannot end a command early or start a second one.
bool SafeCommandText(const char* text) { return text && !strpbrk(text, "\r\n"); }

void SetTimeouts(int sock, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

int ReplyCode(const std::string& line) {
    if (line.size() < 3) return -1;
    for (int i = 0; i < 3; ++i)
        if (line[i] < '0' || line[i] > '9') return -1;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

}  // namespace

CNcFtpCmd::CNcFtpCmd(const char* host, const char* user, const char* password, unsigned short port) : m_wPort(port) {
    CopyText(m_szHost, host);
    CopyText(m_szUser, user);
    CopyText(m_szPassword, password);
}

void CNcFtpCmd::CloseSocket(int* sock) {
    if (*sock >= 0) close(*sock);
    *sock = -1;
}

bool CNcFtpCmd::EndStore() {
    CloseSocket(&m_sockData);
    const int code = ReadReply();
    if (code >= 200 && code <= 299) return true;
    OspPrintf(1, 0, "CNcFtpCmd::EndStore the server did not keep the file, reply %d\n", code);
    return false;
}

int CNcFtpCmd::CloseFile() {
    // A file whose last block was a whole one is still open: its end is the end of the data
    // connection, and the server stores it only if the control connection waits for the
    // confirmation.
    if (m_sockData < 0 || m_sockCtrl < 0) return 1;
    return EndStore() ? 1 : 0;
}

int CNcFtpCmd::Close() {
    CloseFile();
    CloseSocket(&m_sockData);
    CloseSocket(&m_sockListen);
    CloseSocket(&m_sockCtrl);
    m_strReplyRest.clear();
    return 1;
}

bool CNcFtpCmd::SendAll(int sock, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = send(sock, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        if (size > 0) OspTaskDelay(10);  // the peer's window is full: give it time
    }
    return true;
}

int CNcFtpCmd::ReadReply() {
    // A reply ends with the line "ddd text" of its own code; "ddd-" starts a multi-line one.
    std::string& buf = m_strReplyRest;
    int code = -1;
    size_t start = 0;
    for (;;) {
        const size_t eol = buf.find("\r\n", start);
        if (eol != std::string::npos) {
            const std::string line = buf.substr(start, eol - start);
            start = eol + 2;
            const int lineCode = ReplyCode(line);
            if (code < 0) {
                if (lineCode < 0) {
                    buf.erase(0, start);
                    return -1;
                }
                code = lineCode;
            }
            if (lineCode == code && (line.size() == 3 || line[3] == ' ')) {
                buf.erase(0, start);
                return code;
            }
            continue;
        }
        if (buf.size() > kMaxReply) {
            buf.clear();
            return -1;
        }
        char chunk[512];
        const ssize_t n = recv(m_sockCtrl, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            OspPrintf(1, 0, "CNcFtpCmd::ftp_sendcmd_re recv error:%d\n", n < 0 ? errno : 0);
            buf.clear();
            return -1;
        }
        buf.append(chunk, static_cast<size_t>(n));
    }
}

int CNcFtpCmd::ftp_sendcmd_re(const char* line, size_t bufferSize) {
    if (m_sockCtrl < 0 || !line) {
        OspPrintf(1, 0, "CNcFtpCmd::ftp_sendcmd_re param error\n");
        return -1;
    }
    char text[kDeleteLineBuffer];
    const int len = snprintf(text, sizeof text, "%s\r\n", line);
    if (len < 0 || static_cast<size_t>(len) >= bufferSize || !SafeCommandText(line)) {
        OspPrintf(1, 0, "CNcFtpCmd::ftp_sendcmd_re param error\n");
        return -1;
    }
    if (!SendAll(m_sockCtrl, text, static_cast<size_t>(len))) {
        // The password never goes to a log.
        const bool pass = strncmp(line, "PASS ", 5) == 0;
        OspPrintf(1, 0, "CNcFtpCmd::ftp_sendcmd_re send [%s] error:%d\n", pass ? "PASS ***" : line, errno);
        return -1;
    }
    return ReadReply();
}

bool CNcFtpCmd::connectFtpS() {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_wPort);
    if (!m_szHost[0] || inet_pton(AF_INET, m_szHost, &addr.sin_addr) != 1) {
        OspPrintf(1, 0, "CNcFtpCmd::connectFtpS param error\n");
        return false;
    }
    m_sockCtrl = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_sockCtrl < 0) return false;
    SetTimeouts(m_sockCtrl, kSocketTimeoutMs);
    const int on = 1;
    setsockopt(m_sockCtrl, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(m_sockCtrl, SOL_SOCKET, SO_SNDBUF, &kSocketBuffer, sizeof kSocketBuffer);
    setsockopt(m_sockCtrl, SOL_SOCKET, SO_RCVBUF, &kSocketBuffer, sizeof kSocketBuffer);
    if (connect(m_sockCtrl, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        OspPrintf(1, 0, "CNcFtpCmd::connectFtpS connect error:%d\n", errno);
        return false;
    }
    const int code = ReadReply();
    if (code != 220) {
        OspPrintf(1, 0, "CNcFtpCmd::connectFtpS recv error:%d\n", code);
        return false;
    }
    return true;
}

bool CNcFtpCmd::login_server() {
    if (m_sockCtrl < 0 || !m_szUser[0]) {
        OspPrintf(1, 0, "CNcFtpCmd::login_server param error\n");
        return false;
    }
    const std::string user = std::string("USER ") + m_szUser;
    int code = ftp_sendcmd_re(user.c_str(), kLineBuffer);
    if (code != 331) {
        OspPrintf(1, 0, "CNcFtpCmd::ftp send user error:%d\n", code);
        return false;
    }
    std::string pass = std::string("PASS ") + m_szPassword;
    code = ftp_sendcmd_re(pass.c_str(), kLineBuffer);
    std::fill(pass.begin(), pass.end(), '\0');
    if (code != 230) {
        OspPrintf(1, 0, "CNcFtpCmd::ftp send pass error:%d\n", code);
        return false;
    }
    return true;
}

bool CNcFtpCmd::Connect(DWORD, DWORD) {
    Close();
    if (connectFtpS() && login_server()) return true;
    Close();
    return false;
}

bool CNcFtpCmd::ftp_cwd(const char* folder) {
    const std::string line = std::string("CWD ") + folder;
    return ftp_sendcmd_re(line.c_str(), kLineBuffer) == 250;
}

bool CNcFtpCmd::ftp_settype(char type) {
    const char line[] = {'T', 'Y', 'P', 'E', ' ', type, 0};
    ftp_sendcmd_re(line, kLineBuffer);
    return true;
}

bool CNcFtpCmd::ftp_port() {
    if (m_sockCtrl < 0) {
        OspPrintf(1, 0, "CNcFtpCmd::ftp_port param error\n");
        return false;
    }
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (getsockname(m_sockCtrl, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
        OspPrintf(1, 0, "CNcFtpCmd::ftp_port getsockname error\n");
        return false;
    }
    m_sockListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_sockListen < 0) return false;
    sockaddr_in bindAddr = local;
    bindAddr.sin_port = htons(static_cast<uint16_t>(ntohs(local.sin_port) - 1));
    if (bind(m_sockListen, reinterpret_cast<sockaddr*>(&bindAddr), sizeof bindAddr) != 0) {
        bindAddr.sin_port = 0;
        if (bind(m_sockListen, reinterpret_cast<sockaddr*>(&bindAddr), sizeof bindAddr) != 0) {
            OspPrintf(1, 0, "CNcFtpCmd::ftp_port bind error:%d\n", errno);
            CloseSocket(&m_sockListen);
            return false;
        }
        len = sizeof bindAddr;
        if (getsockname(m_sockListen, reinterpret_cast<sockaddr*>(&bindAddr), &len) != 0) {
            OspPrintf(1, 0, "CNcFtpCmd::ftp_port getsockname2 error\n");
            CloseSocket(&m_sockListen);
            return false;
        }
    }
    if (listen(m_sockListen, 2) != 0) {
        OspPrintf(1, 0, "CNcFtpCmd::ftp_port listen error:%d\n", errno);
        CloseSocket(&m_sockListen);
        return false;
    }
    const auto* ip = reinterpret_cast<const unsigned char*>(&local.sin_addr.s_addr);
    const unsigned port = ntohs(bindAddr.sin_port);
    char line[kLineBuffer];
    snprintf(line, sizeof line, "PORT %d,%d,%d,%d,%d,%d", ip[0], ip[1], ip[2], ip[3], port >> 8, port & 0xFF);
    if (ftp_sendcmd_re(line, kLineBuffer) != 200) {
        CloseSocket(&m_sockCtrl);
        CloseSocket(&m_sockListen);
        return false;
    }
    return true;
}

bool CNcFtpCmd::ftp_storfile(const char* name) {
    if (m_sockCtrl < 0 || m_sockListen < 0 || !name) {
        OspPrintf(1, 0, "CNcFtpCmd::ftp_storfile param error\n");
        return false;
    }
    const std::string line = std::string("STOR ") + name;
    const int code = ftp_sendcmd_re(line.c_str(), kLineBuffer);
    bool ok = code >= 100 && code <= 299;
    if (ok) {
        // Only the server of the control connection may connect, and only for a while.
        sockaddr_in server{};
        socklen_t len = sizeof server;
        getpeername(m_sockCtrl, reinterpret_cast<sockaddr*>(&server), &len);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptTimeoutMs);
        ok = false;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd pfd{m_sockListen, POLLIN, 0};
            const int ready = poll(&pfd, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            sockaddr_in peer{};
            len = sizeof peer;
            const int sock = accept4(m_sockListen, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
            if (sock < 0) continue;
            if (peer.sin_addr.s_addr != server.sin_addr.s_addr) {
                close(sock);  // not the server
                continue;
            }
            SetTimeouts(sock, kSocketTimeoutMs);
            m_sockData = sock;
            ok = true;
            break;
        }
        if (!ok) OspPrintf(1, 0, "CNcFtpCmd::ftp_storfile accept error:%d\n", errno);
    }
    if (!ok) {
        CloseSocket(&m_sockCtrl);
        CloseSocket(&m_sockListen);
    }
    return ok;
}

int CNcFtpCmd::OpenFileEx(const char* remote, DWORD, DWORD, DWORD_PTR) {
    if (!remote || !SafeCommandText(remote)) return 0;
    const char* slash = strrchr(remote, '/');
    if (!slash) return 0;
    const std::string folder(remote, static_cast<size_t>(slash - remote));
    const std::string name(slash + 1);
    if (folder.size() > NC_FTP_MAX_NAME || name.size() > NC_FTP_MAX_NAME) return 0;
    // The root folder is "/" itself.
    if (!ftp_cwd(folder.empty() ? "/" : folder.c_str())) return 0;
    ftp_settype('I');
    if (!ftp_port()) return 0;
    return ftp_storfile(name.c_str()) ? 1 : 0;
}

DWORD CNcFtpCmd::WriteFile(const void* buffer, DWORD size) {
    if (!buffer || size == 0 || m_sockData < 0) return 0;
    if (!SendAll(m_sockData, static_cast<const char*>(buffer), size)) return 0;
    // The last block: the end of the data connection ends the file, and the server then
    // confirms the transfer on the control connection; a refusal fails the write.
    if (size != kFullBlock && !EndStore()) return 0;
    return size;
}

bool CNcFtpCmd::ftp_deletefile(const char* path) {
    if (m_sockCtrl < 0 || !path || !*path) {
        OspPrintf(1, 0, "CNcFtpCmd::ftp_deletefile param error\n");
        return false;
    }
    const std::string line = std::string("DELE ") + path;
    return ftp_sendcmd_re(line.c_str(), kDeleteLineBuffer) == 250;
}

int CNcFtpCmd::DeleteFile(const char* remote) { return ftp_deletefile(remote) ? 1 : 0; }
