#include "camsdk/http_session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "camsdk/trace.h"

namespace camsdk {

namespace {

std::atomic<uint32_t> g_exchangeMs{10000};
constexpr size_t kDownloadChunk = 40960;
constexpr size_t kMaxHead = 65536;     // a reply head longer than this is no camera's
std::atomic<uint32_t> g_waitScale{0};  // 0: the product's waits; else every reply wait in ms

uint64_t NowMs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

uint32_t Wait(uint32_t productMs) {
    uint32_t w = g_waitScale.load();
    return w ? w : productMs;
}

void SetBlocking(int fd, bool blocking) {
    int fl = fcntl(fd, F_GETFL, 0);
    if (fl < 0) return;
    fcntl(fd, F_SETFL, blocking ? (fl & ~O_NONBLOCK) : (fl | O_NONBLOCK));
}

bool WaitReadable(int fd, uint32_t ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, int(ms)) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

void PutText(char* block, size_t cap, const char* text) {
    if (!block || cap == 0) return;
    snprintf(block, cap, "%s", text);
}

// The total the reply announces: Content-Length + header end + 4, or none (SIZE_MAX).
size_t ExpectedTotal(std::string_view got) {
    size_t end = got.find("\r\n\r\n");
    if (end == std::string_view::npos) return 0;
    size_t cl = got.find("Content-Length:");
    if (cl == std::string_view::npos) return SIZE_MAX;
    const char* p = got.data() + cl + 15;
    while (*p == ' ' || *p == '\t') ++p;
    unsigned long long v = strtoull(p, nullptr, 10);
    return size_t(v) + end + 4;
}

}  // namespace

void CHttpSession::SetTimingsForTest(uint32_t exchangeMs, uint32_t waitMs) {
    g_exchangeMs = exchangeMs ? exchangeMs : 10000;
    g_waitScale = waitMs;
}

CHttpSession::CHttpSession() = default;
CHttpSession::~CHttpSession() { Close(); }

bool CHttpSession::OpenSocket() {
    if (m_sock >= 0) return true;
    m_sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_sock < 0) return false;
    int s = m_wSendBufSize, r = m_wRcvBufSize;
    setsockopt(m_sock, SOL_SOCKET, SO_SNDBUF, &s, sizeof s);
    setsockopt(m_sock, SOL_SOCKET, SO_RCVBUF, &r, sizeof r);
    return true;
}

void CHttpSession::Close() {
    if (m_sock >= 0) close(m_sock);
    m_sock = -1;
}

bool CHttpSession::Connect(uint32_t dwIp, uint16_t wPort) {
    if (m_sock < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(wPort);
    a.sin_addr.s_addr = htonl(dwIp);
    for (int attempt = 1; attempt <= 4; ++attempt) {
        SetBlocking(m_sock, false);
        uint64_t start = NowMs();
        int rc = connect(m_sock, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int err = rc == 0 ? 0 : errno;
        if (err == EINPROGRESS || err == EALREADY) {
            // Still being made: wait for the outcome within the attempt's 3 s.
            pollfd p{m_sock, POLLOUT, 0};
            int left = int(3000 - (NowMs() - start));
            int pr = poll(&p, 1, left > 0 ? left : 0);
            if (pr <= 0) break;  // no outcome within 3 s: no further attempt
            socklen_t len = sizeof err;
            getsockopt(m_sock, SOL_SOCKET, SO_ERROR, &err, &len);
        }
        if (err == 0 || err == EISCONN) {
            SetBlocking(m_sock, true);
            return true;
        }
        if (attempt == 4) break;
        // Any other error: a fresh socket after a short pause, as a refused attempt leaves
        // the old one unusable.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Close();
        if (!OpenSocket()) return false;
    }
    if (m_sock >= 0) SetBlocking(m_sock, true);
    return false;
}

bool CHttpSession::WaitWritable(uint32_t ms) {
    pollfd p{m_sock, POLLOUT, 0};
    return poll(&p, 1, int(ms)) > 0 && (p.revents & POLLOUT);
}

bool CHttpSession::Receive(char* pRcv, size_t rcvCap, uint64_t startMs, uint32_t waitMs, bool emptyOnTimeout,
                           bool emptyOnClose) {
    size_t total = 0, expected = SIZE_MAX;
    bool headerSeen = false;
    for (;;) {
        if (NowMs() - startMs > g_exchangeMs) {
            PutText(pRcv, rcvCap, "ERR_TIMEOUT");
            if (emptyOnTimeout) pRcv[0] = 0;
            return false;
        }
        if (!WaitReadable(m_sock, waitMs)) {
            PutText(pRcv, rcvCap, "WSAGetLastError");
            return false;
        }
        if (total + 1 >= rcvCap) {  // a reply that does not fit its block fails the exchange
            pRcv[0] = 0;
            return false;
        }
        size_t room = rcvCap - 1 - total;
        ssize_t n = recv(m_sock, pRcv + total, room < 4096 ? room : 4096, 0);
        if (n <= 0) {
            if (emptyOnClose) pRcv[0] = 0;
            return false;
        }
        if (!headerSeen) {
            size_t e = ExpectedTotal(std::string_view(pRcv, total + size_t(n)));
            if (e != 0) {
                expected = e;
                headerSeen = true;
            }
        }
        total += size_t(n);
        if (total >= expected) break;
    }
    pRcv[total] = 0;
    TraceCgiInfo(pRcv);
    Close();
    return true;
}

bool CHttpSession::OneShot(const char* szReq, uint32_t dwIp, uint16_t wPort, char* pRcv, size_t rcvCap) {
    uint64_t start = NowMs();
    if (!szReq) {
        PutText(pRcv, rcvCap, "ERR_SENDBUFNULL");
        return false;
    }
    Close();
    if (!OpenSocket() || !Connect(dwIp, wPort)) return false;
    if (!WaitWritable(Wait(2000))) return false;
    TraceCgiInfo(szReq);
    size_t len = strlen(szReq);
    ssize_t n = send(m_sock, szReq, len, MSG_NOSIGNAL);
    if (n <= 0) return false;
    if (!pRcv) return true;
    return Receive(pRcv, rcvCap, start, Wait(2000), true, false);
}

bool CHttpSession::Looped(const char* szReq, uint32_t dwIp, uint16_t wPort, size_t reqLen, char* pRcv, size_t rcvCap) {
    if (!szReq) {
        PutText(pRcv, rcvCap, "ERR_SENDBUFNULL");
        return false;
    }
    Close();
    if (!OpenSocket() || !Connect(dwIp, wPort)) return false;
    uint64_t start = NowMs();
    size_t len = reqLen ? reqLen : strlen(szReq);
    size_t sent = 0;
    bool traced = false;
    while (sent < len) {
        if (NowMs() - start > g_exchangeMs) {
            PutText(pRcv, rcvCap, "ERR_TIMEOUT");
            return false;
        }
        if (!WaitWritable(1)) continue;
        if (!traced) {
            TraceCgiInfo(szReq);
            traced = true;
        }
        ssize_t n = send(m_sock, szReq + sent, len - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    if (!pRcv) return true;
    return Receive(pRcv, rcvCap, start, Wait(3000), false, true);
}

bool CHttpSession::RcvResponse(const char* szReq, uint32_t dwIp, uint16_t wPort, char* pRcv, size_t rcvCap,
                               const char* szPath) {
    Close();
    if (!OpenSocket() || !Connect(dwIp, wPort)) {
        printf("ConnectServer fail\n");
        return false;
    }
    if (!WaitWritable(Wait(2000))) {
        printf("select fail\n");
        return false;
    }
    if (!szReq || send(m_sock, szReq, strlen(szReq), MSG_NOSIGNAL) <= 0) return false;
    if (!szPath || strlen(szPath) > 260 || !pRcv || rcvCap == 0) return false;
    int fd = open(szPath, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const uint64_t start = NowMs();
    // The head is gathered over as many receives as it takes; only the body goes to the file,
    // and only a 2xx reply has one worth keeping.
    std::string head;
    bool headerSeen = false, done = false;
    size_t contentLen = SIZE_MAX, bodyPos = 0;  // SIZE_MAX: the body ends with the connection
    const size_t chunk = rcvCap < kDownloadChunk ? rcvCap : kDownloadChunk;
    while (!done && NowMs() - start <= g_exchangeMs) {
        if (!WaitReadable(m_sock, Wait(1000))) {
            TraceError("CHttpSession::RcvResponse() recv select 错误.nRet(select) = %d; nErr(WSAGetLastError) = %d\n",
                       0, errno);
            continue;
        }
        const ssize_t n = recv(m_sock, pRcv, chunk, 0);
        if (n <= 0) {
            done = n == 0 && headerSeen && contentLen == SIZE_MAX;
            break;
        }
        std::string_view body(pRcv, size_t(n));
        if (!headerSeen) {
            head.append(pRcv, size_t(n));
            const size_t hdrEnd = head.find("\r\n\r\n");
            if (hdrEnd == std::string::npos) {
                if (head.size() > kMaxHead) break;
                continue;
            }
            headerSeen = true;
            int status = 0;
            if (sscanf(head.c_str(), "HTTP/%*d.%*d %d", &status) != 1 || status < 200 || status > 299) {
                TraceError("CHttpSession::RcvResponse() reply status %d\n", status);
                break;
            }
            const size_t total = ExpectedTotal(std::string_view(head).substr(0, hdrEnd + 4));
            if (total != SIZE_MAX) contentLen = total - hdrEnd - 4;
            body = std::string_view(head).substr(hdrEnd + 4);
        }
        const size_t want = body.size() < contentLen - bodyPos ? body.size() : contentLen - bodyPos;
        if (want > 0) {
            const ssize_t w = pwrite(fd, body.data(), want, off_t(bodyPos));
            if (w < 0 || size_t(w) != want) break;
            bodyPos += want;
        }
        done = contentLen != SIZE_MAX && bodyPos >= contentLen;
    }
    close(fd);
    Close();
    // A picture cut short, refused or not written whole is no picture.
    if (!done) unlink(szPath);
    return done;
}

bool CHttpSession::Upload(uint32_t dwIp, uint16_t wPort, const char* szHead, size_t headLen, const char* szPath) {
    uint64_t start = NowMs();
    Close();
    if (!OpenSocket() || !Connect(dwIp, wPort)) return false;
    size_t len = headLen ? headLen : (szHead ? strlen(szHead) : 0);
    size_t sent = 0;
    while (sent < len) {
        if (NowMs() - start > g_exchangeMs) return false;
        if (!WaitWritable(1001)) continue;
        ssize_t n = send(m_sock, szHead + sent, len - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    FILE* f = szPath ? fopen(szPath, "rb") : nullptr;
    if (!f) {
        TraceError("打开升级文件失败");
        return false;
    }
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    long off = 0;
    int failures = 0;
    std::vector<char> chunk(30720);
    uint64_t stallStart = NowMs();
    while (off < size) {
        fseek(f, off, SEEK_SET);
        size_t want = size - off < long(chunk.size()) ? size_t(size - off) : chunk.size();
        size_t got = fread(chunk.data(), 1, want, f);
        if (got == 0) break;
        if (!WaitWritable(1001)) {
            // The camera takes no data: an overall limit of a minute ends the upload.
            if (NowMs() - stallStart > 60000) break;
            continue;
        }
        stallStart = NowMs();
        ssize_t n = send(m_sock, chunk.data(), got, MSG_NOSIGNAL);
        if (n > 0) {
            failures = 0;
            off += n;
        } else if (++failures >= 4) {
            fclose(f);
            return false;
        }
        TraceDebug("系统升级：已发送%d / %d ", int(off), int(size));
    }
    fclose(f);
    if (off < size) return false;
    if (WaitWritable(1001)) {
        static const char kClose[] = "\r\n--LcByLsvTIi7HaPz_A0X54Jkq2x1QQpBKQSZ\r\n";
        if (send(m_sock, kClose, sizeof kClose - 1, MSG_NOSIGNAL) <= 0) return false;
    }
    Close();
    return true;
}

}  // namespace camsdk
