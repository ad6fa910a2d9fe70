// The client side of SOCKS5 (RFC 1928 with the user/password method of RFC 1929):
// authenticate, CONNECT into an OSP node, UDP ASSOCIATE. IPv4 addresses only.
// The password is sent only in the sub-negotiation and is never logged.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "platform/osp/osp_internal.h"

using namespace osp;

namespace {

// Waits for readability; >0 ready, 0 time-out, <0 failure. timeout < 0 waits without limit.
int WaitReadable(SOCKHANDLE s, int timeout) {
    struct pollfd p {
        s, POLLIN, 0
    };
    int r;
    do {
        r = poll(&p, 1, timeout);
    } while (r < 0 && errno == EINTR);
    return r;
}

ssize_t RecvOnce(SOCKHANDLE s, u8* buf, size_t n) {
    ssize_t r;
    do {
        r = recv(s, buf, n, 0);
    } while (r < 0 && errno == EINTR);
    return r;
}

bool SendAll(SOCKHANDLE s, const u8* p, size_t n) { return SockSend(s, p, static_cast<u32>(n)) != 0; }

// One 10-byte reply 5, 0, 0, 1, address, port to a CONNECT or UDP ASSOCIATE. A reply that
// does not come says so here; one that is not a success is logged with badReply.
bool ReadReply(SOCKHANDLE s, int timeout, const char* who, const char* badReply, u8 out[10]) {
    int w = WaitReadable(s, timeout);
    if (w <= 0) {
        OspLog(1, "Osp: %s() recv %s reply failed! nRet =%d\n", who,
               strcmp(who, "OspUdpAssociateThroughSock5Proxy") == 0 ? "udp associate" : "connect", w);
        if (w < 0) OspLog(1, "Osp: %s select failed! WSAGetLastError = %d\n", who, errno);
        return false;
    }
    u8 buf[255];
    ssize_t n = RecvOnce(s, buf, sizeof buf);
    if (n != 10 || buf[0] != 5 || buf[1] != 0 || buf[2] != 0 || buf[3] != 1) {
        OspLog(1, "%s", badReply);
        return false;
    }
    memcpy(out, buf, 10);
    return true;
}

// A request for an IPv4 address: version 5, the command (1 connect, 3 UDP associate), a
// reserved byte, address type 1, the address (already in network order) and the port.
void MakeRequest(u8 (&req)[10], u8 command, u32 ip, u16 port) {
    req[0] = 5;
    req[1] = command;
    req[2] = 0;
    req[3] = 1;
    memcpy(req + 4, &ip, 4);
    StoreBe16(req + 8, port);
}
}  // namespace

extern "C" {

SOCKHANDLE OspConnectToSock5Proxy(const TOspSock5Proxy* px, u32 timeoutms, u32 reserved) {
    (void)reserved;
    if (!px) return -1;
    if (px->m_byAuthenNum == 0) {
        OspLog(1, "Osp: OspConnectToSock5Proxy() authenticate method Num incorrect!\n");
        return -1;
    }
    bool userpass = memchr(px->m_abyAuthenMethod, 2, px->m_byAuthenNum) != nullptr;
    size_t ulen = strnlen(px->m_achUseName, sizeof px->m_achUseName);
    size_t plen = strnlen(px->m_achPassword, sizeof px->m_achPassword);
    if (userpass && (ulen > 64 || plen > 64)) {
        OspLog(1, "Osp: OspConnectToSock5Proxy() UserName or Password length incorrect!\n");
        return -1;
    }
    SOCKHANDLE s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        OspLog(1, "Osp: OspConnectToSock5Proxy() create socket failed!\n");
        return -1;
    }
    char ip[16];
    IpText(px->m_dwProxyIP, ip);
    OspLog(21, "Osp: OspConnectToSock5Proxy %s@%d, please wait...\n", ip, px->m_wProxyPort);
    auto fail = [&](const char* text) {
        if (text) OspLog(1, "%s", text);
        close(s);
        return -1;
    };
    int fl = fcntl(s, F_GETFL);
    if (fcntl(s, F_SETFL, fl | O_NONBLOCK) != 0) fprintf(stderr, "Osp: fcntl regist nonblock failed.\n");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(px->m_wProxyPort);
    a.sin_addr.s_addr = px->m_dwProxyIP;
    int timeout = timeoutms ? static_cast<int>(timeoutms) : -1;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (errno != EINPROGRESS) return fail("Osp: OspConnectToSock5Proxy() connecting failed!\n");
        if (timeout >= 0 && timeout < 1000) timeout = 1000;  // at least one second for the connection
        if (timeout < 0) timeout = 1000;
        struct pollfd p {
            s, POLLOUT, 0
        };
        int err = 0;
        socklen_t el = sizeof err;
        if (poll(&p, 1, timeout) <= 0 || getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &el) != 0 || err != 0)
            return fail("Osp: OspConnectToSock5Proxy() connecting failed!\n");
    }
    if (fcntl(s, F_SETFL, fl & ~O_NONBLOCK) != 0) fprintf(stderr, "Osp: fcntl unregist nonblock failed.\n");
    SetNodeSockOptions(s, "OspConnectToSock5Proxy()");
    OspLog(21, "Osp: OspConnectToSock5Proxy %s@%d OK!\n", ip, px->m_wProxyPort);

    u8 offer[257];
    offer[0] = 5;
    offer[1] = px->m_byAuthenNum;
    memcpy(offer + 2, px->m_abyAuthenMethod, px->m_byAuthenNum);
    if (!SendAll(s, offer, 2u + px->m_byAuthenNum))
        return fail("Osp: OspConnectToSock5Proxy() send authenticate request failed!\n");
    int w = WaitReadable(s, timeout);
    if (w <= 0) {
        OspLog(1, "Osp: OspConnectToSock5Proxy() recv authenticate reply failed! nRet =%d\n", w);
        if (w < 0) OspLog(1, "Osp: OspConnectToSock5Proxy select failed! WSAGetLastError = %d\n", errno);
        return fail(nullptr);
    }
    u8 buf[255];
    ssize_t n = RecvOnce(s, buf, sizeof buf);
    if (n != 2 || buf[0] != 5) return fail("Osp: OspConnectToSock5Proxy() authenticate reply message unknown!\n");
    if (buf[1] == 0) {
        OspLog(21, "Osp: OspConnectToSock5Proxy() authenticate success!\n\n");
        return s;
    }
    if (buf[1] != 2) return fail("Osp: OspConnectToSock5Proxy() authenticate be denied!\n");
    // A proxy may choose the user name method though it was not offered, and then the fields
    // were not checked above: they never take more than their wire room.
    if (ulen > 64 || plen > 64) return fail("Osp: OspConnectToSock5Proxy() UserName or Password length incorrect!\n");
    u8 req[3 + 64 + 64];
    size_t k = 0;
    req[k++] = 1;
    req[k++] = static_cast<u8>(ulen);
    memcpy(req + k, px->m_achUseName, ulen);
    k += ulen;
    req[k++] = static_cast<u8>(plen);
    memcpy(req + k, px->m_achPassword, plen);
    k += plen;
    bool sent = SendAll(s, req, k);
    memset(req, 0, sizeof req);  // the password does not stay on the stack
    if (!sent) return fail("Osp: OspConnectToSock5Proxy() send detailed authenticate request failed!\n");
    w = WaitReadable(s, timeout);
    if (w <= 0) {
        OspLog(1, "Osp: OspConnectToSock5Proxy() recv detailed authenticate reply failed! nRet =%d\n", w);
        if (w < 0) OspLog(1, "Osp: OspConnectToSock5Proxy select again failed! WSAGetLastError = %d\n", errno);
        return fail(nullptr);
    }
    n = RecvOnce(s, buf, sizeof buf);
    if (n == 2 && buf[0] == 1 && buf[1] == 0) {
        OspLog(21, "Osp: OspConnectToSock5Proxy() authenticate success!\n\n");
        return s;
    }
    return fail("Osp: OspConnectToSock5Proxy() detailed authenticate UserName or Password incorrect!\n");
}

u32 OspConnectTcpNodeThroughSock5Proxy(const TOspSock5Proxy* px, u32 ip, u16 port, u16 hbinterval, u8 hbcount,
                                       u32 timeoutms, u32* localip, u32 reserved) {
    if (!px) return 0;
    SOCKHANDLE s = OspConnectToSock5Proxy(px, timeoutms, reserved);
    if (s < 0) return 0;
    char ipt[16];
    IpText(ip, ipt);
    OspLog(1, "Osp: OspConnectTcpNodeThroughSock5Proxy to %s@%d, please wait...\n", ipt, port);
    u8 req[10];
    MakeRequest(req, 1, ip, port);
    if (!SendAll(s, req, sizeof req)) {
        OspLog(1, "Osp: OspConnectTcpNodeThroughSock5Proxy() send connect request failed!\n");
        close(s);
        return static_cast<u32>(-1);
    }
    u8 rep[10];
    if (!ReadReply(s, timeoutms ? static_cast<int>(timeoutms) : -1, "OspConnectTcpNodeThroughSock5Proxy",
                   "Osp: OspConnectTcpNodeThroughSock5Proxy() connect failed!\n", rep)) {
        close(s);
        return static_cast<u32>(-1);
    }
    u32 node = NodeRegister(s, 0, hbinterval, hbcount);
    if (node == 0) {
        OspLog(1, "Osp: OspConnectTcpNodeThroughSock5Proxy() regist socket failed, close it.\n");
        close(s);
        return 0;
    }
    StoreLocalIp(s, localip);
    OspLog(1, "Osp: OspConnectTcpNodeThroughSock5Proxy to %s@%d OK, the nodeid = %d!\n\n", ipt, port, node);
    NodePostCompressSupport(node);
    SockChangeNotify();
    return node;
}

BOOL32 OspUdpAssociateThroughSock5Proxy(SOCKHANDLE s, u32 clientip, u16 clientport, u32* relayip, u16* relayport,
                                        u32 timeoutms) {
    if (s < 0) return 0;
    char ipt[16];
    IpText(clientip, ipt);
    OspLog(1, "Osp: OspUdpAssociateThroughSock5Proxy from local %s@%d, please wait...\n", ipt, clientport);
    u8 req[10];
    MakeRequest(req, 3, clientip, clientport);
    if (!SendAll(s, req, sizeof req)) {
        OspLog(1, "Osp: OspUdpAssociateThroughSock5Proxy() send udp associate request failed!\n");
        return 0;
    }
    u8 rep[10];
    if (!ReadReply(s, timeoutms ? static_cast<int>(timeoutms) : -1, "OspUdpAssociateThroughSock5Proxy",
                   "Osp: OspUdpAssociateThroughSock5Proxy() udp associate failed!\n", rep))
        return 0;
    u32 rip;
    u16 rport;
    memcpy(&rip, rep + 4, 4);
    memcpy(&rport, rep + 8, 2);
    rport = ntohs(rport);
    char rt[16];
    OspLog(1, "Osp: OspUdpAssociateThroughSock5Proxy to %s@%d OK!\n\n", IpText(rip, rt), rport);
    if (relayip) *relayip = rip;
    if (relayport) *relayport = rport;
    return 1;
}

BOOL32 OspDisConnectFromSock5Proxy(SOCKHANDLE s) {
    if (s < 0) return 0;
    close(s);
    return 1;
}

}  // extern "C"
