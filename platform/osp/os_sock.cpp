// Sockets and local addresses of the OS layer.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/osp/osp_internal.h"

namespace {
// Wraps blocking socket calls with retries and gathers the host's IPv4 addresses. SockSend and
// SockRecv report plain success or failure, and SockRecv also keeps the longest receive time for
// OspSocketInfoShow. OspIsLocalHost builds on OspAddrListGet, which resolves the host name anew on
// each call. Addresses stay in network byte order throughout.
std::atomic<u32> g_sockInit{0};
std::atomic<u32> g_topRecvInterval{0};
}  // namespace

namespace osp {
const char* IpText(u32 ip, char buf[16]) {
    struct in_addr a;
    a.s_addr = ip;
    inet_ntop(AF_INET, &a, buf, 16);
    return buf;
}
void IpBytes(u32 ip, u32 out[4]) {
    const u8* b = reinterpret_cast<const u8*>(&ip);
    // Memory order is network order, so out[0] is the first octet on any host.
    for (int i = 0; i < 4; i++) out[i] = b[i];
}
}  // namespace osp

extern "C" {

BOOL32 SockInit() {
    g_sockInit = 1;
    return 1;
}

BOOL32 SockCleanup() { return 1; }

BOOL32 SockClose(SOCKHANDLE sock) {
    if (sock < 0) return 0;
    return close(sock) == 0;
}

BOOL32 SockSend(SOCKHANDLE sock, const void* data, u32 len) {
    if (sock < 0 || !data) return 0;
    const u8* p = static_cast<const u8*>(data);
    u32 sent = 0;
    int attempts = 0;
    while (sent < len) {
        // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a broken
        // connection into an error return instead of a SIGPIPE that could end the process.
        ssize_t n = send(sock, p + sent, len - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<u32>(n);
            // Progress clears the count, so only refusals without progress between them add up:
            // two are waited out, the third fails.
            attempts = 0;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == ENOBUFS || errno == EAGAIN || errno == EWOULDBLOCK) && ++attempts < 3) {
            OspTaskDelay(50);
            continue;
        }
        // The third refusal for lack of buffer space fails the send like any other error.
        OspPrintf(1, 0, "Osp: SockSend error : %d\n", errno);
        return 0;
    }
    return 1;
}

BOOL32 SockRecv(SOCKHANDLE sock, void* buf, u32 size, u32* received) {
    if (sock < 0 || !buf) return 0;
    // Answered here because a recv of 0 bytes returns 0, which below counts as a failure.
    if (size == 0) {
        if (received) *received = 0;
        return 1;
    }
    u32 t0 = OspTickGet();
    ssize_t n;
    do {
        n = recv(sock, buf, size, 0);
    } while (n < 0 && errno == EINTR);
    // Unsigned subtraction stays right when the tick counter wraps between the two readings.
    u32 dt = OspTickGet() - t0;
    if (dt > g_topRecvInterval) g_topRecvInterval = dt;
    // On a stream socket 0 means the peer has closed; it fails too, logged with errno 0.
    if (n <= 0) {
        OspPrintf(1, 0, "Osp: sock receive error, errno %d\n", n == 0 ? 0 : errno);
        return 0;
    }
    if (received) *received = static_cast<u32>(n);
    return 1;
}

void OspSocketInfoShow() {
    OspPrintf(1, 0, "print socket info:\n");
    OspPrintf(1, 0, "-----------------------\n");
    OspPrintf(1, 0, "top recv interval=%d\n", g_topRecvInterval.load());
}

u16 OspAddrListGet(u32* addrs, u16 capacity) {
    if (!addrs || capacity == 0) return 0;
    char host[256];
    if (gethostname(host, sizeof host) != 0) return 0;
    // A truncated name may come back without a terminator.
    host[sizeof host - 1] = 0;
    struct addrinfo hints {
    }, *res = nullptr;
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host, nullptr, &hints, &res) != 0) return 0;
    u16 n = 0;
    for (auto* ai = res; ai && n < capacity; ai = ai->ai_next) {
        u32 a = reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
        bool dup = false;
        // Aliases can resolve to one address several times; each is stored once, and duplicates
        // use up no capacity.
        for (u16 i = 0; i < n; i++) dup = dup || addrs[i] == a;
        if (!dup) addrs[n++] = a;
    }
    freeaddrinfo(res);
    return n;
}

BOOL32 OspIsLocalHost(u32 ip) {
    if (ip == htonl(INADDR_LOOPBACK)) return 1;
    u32 list[32];
    u16 n = OspAddrListGet(list, 32);
    for (u16 i = 0; i < n; i++)
        if (list[i] == ip) return 1;
    return 0;
}

BOOL32 OspGetEthernetAdapterInfoAll(TOspEthernetAdapterInfoAll* all) {
    if (!all) return 0;
    all->dwNum = 0;  // adapter enumeration reports no adapters, as on the original platform
    return 0;
}

BOOL32 OspGetEthernetAdapterInfo(u32 index, TOspEthernetAdapterInfo* info) {
    (void)index;
    (void)info;
    return 0;
}

}  // extern "C"
