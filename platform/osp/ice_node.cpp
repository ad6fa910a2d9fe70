// The ICE proxy of the platform: a loopback listener whose connections are bridged byte
// for byte to P2P channels ("OspIceSocketDaemon" moves socket bytes to channels,
// "OspIceIceSessionDaemon" channel bytes to sockets), the connecting side of ICE nodes
// (OspConnectIceNode) and the accepting side (OspCreateTcpNodeWithIce with one listen
// task per service).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

#include "platform/osp/osp_ice.h"
#include "platform/osp/osp_internal.h"

using namespace osp;

namespace {

constexpr int kPiece = 1400;
constexpr int kMaxSockets = 512;

struct CIceProxyNode {
    u32 addr = 0;
    u16 port = 0;
    SOCKHANDLE sock = -1;
    int chn = -1;
    int forServer = 0;
    int connected = 0;
};

struct TListenRec {
    u32 addr;
    u16 port;
    int chn;
    std::atomic<int> exitFlag{0};
    int lastResult = 0;
};

struct TIceProxy {
    std::atomic<const TOspIceChannelOps*> ops{nullptr};
    std::atomic<u16> port{7777};
    std::atomic<bool> inited{false};
    bool sessionDaemon = false;  // the channel daemon runs (under startLock)
    std::mutex startLock;
    SOCKHANDLE listenSock = -1;
    void* pollObj = nullptr;
    std::recursive_mutex nodeLock;  // the records and the socket set
    std::mutex listenLock;
    std::vector<SOCKHANDLE> sockets;
    std::list<CIceProxyNode> nodes;
    std::list<TListenRec*> listens;
};

TIceProxy& g_ice = *new TIceProxy();  // never destroyed: its daemons run to the end

const TOspIceChannelOps* Ops() { return g_ice.ops.load(); }

// Sends a whole piece into the record's channel.
int IceSend(CIceProxyNode& n, const char* data, int len) {
    int sent = 0, idle = 0;
    while (sent < len && idle < 2000) {
        int r = Ops()->pfnSend(n.chn, data + sent, len - sent);
        if (r < 0) break;
        if (r == 0) {
            idle++;
            OspTaskDelay(1);
            continue;
        }
        idle = 0;
        sent += r;
    }
    if (sent == len) return 0;
    printf("IceSend()=%d,nHasSend=%d,nLen=%d\n", -1, sent, len);
    return -1;
}

bool SendAllSock(SOCKHANDLE s, const void* data, size_t len) {
    const char* p = static_cast<const char*>(data);
    while (len > 0) {
        ssize_t n = send(s, p, len, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        len -= (size_t)n;
    }
    return true;
}

// Ends a bridge: channel out of the poll object and destroyed, socket out of the set and
// closed. The caller removes the record. Under the node lock.
void EndBridge(CIceProxyNode& n) {
    if (n.chn >= 0) {
        Ops()->pfnPollDel(g_ice.pollObj, n.chn);
        Ops()->pfnDestroy(n.chn);
        n.chn = -1;
    }
    if (n.sock >= 0) {
        g_ice.sockets.erase(std::remove(g_ice.sockets.begin(), g_ice.sockets.end(), n.sock), g_ice.sockets.end());
        close(n.sock);
        n.sock = -1;
    }
}

void RemoveRecord(std::list<CIceProxyNode>::iterator it) {
    EndBridge(*it);
    g_ice.nodes.erase(it);
}

// A loopback connection that is not yet bridged: its first piece is the connect request.
int ConnectBridge(CIceProxyNode& n, const char* data, int len) {
    s32 reply = -1;
    int ret = -1;
    if (len == (int)sizeof(TOspIceConnectReq)) {
        TOspIceConnectReq req;
        memcpy(&req, data, sizeof(req));
        req.achId1[127] = req.achId2[127] = 0;
        int chn = Ops()->pfnCreate(1);
        if (chn < 0) {
            printf("fail to create P2PChannel,error=%d\n", chn);
        } else if (Ops()->pfnConnect(chn, req.dwPeerIp, (u16)req.dwPeerPort, req.achId1, req.achId2) != 0) {
            printf("fail to connect peer 0x%x:%u@%s\n", req.dwPeerIp, req.dwPeerPort, req.achId1);
            Ops()->pfnDestroy(chn);
        } else if (Ops()->pfnPollAdd(g_ice.pollObj, chn, 1) != 0) {
            printf("fail to AddChannel(pollItem).\n");
            Ops()->pfnDestroy(chn);
        } else {
            printf("connect peer 0x%x:%u@%s successfully\n", req.dwPeerIp, req.dwPeerPort, req.achId1);
            n.chn = chn;
            n.addr = req.dwPeerIp;
            n.port = (u16)req.dwPeerPort;
            n.connected = 1;
            reply = 0;
            ret = 0;
        }
    }
    if (!SendAllSock(n.sock, &reply, sizeof(reply))) ret = -1;
    return ret;
}

// Data on a proxy socket; -1 ends the bridge.
int SocketProcess(CIceProxyNode& n) {
    char buf[kPiece];
    ssize_t r = recv(n.sock, buf, sizeof(buf), 0);
    printf("SOCKET-->ICE m_nSocket=%d,m_nIceChn=%d,nRecvLen=%d\n", n.sock, n.chn, (int)r);
    int ret;
    if (r <= 0) {
        ret = -1;
    } else if (n.forServer || n.connected) {
        ret = IceSend(n, buf, (int)r);
        printf("SOCKET-->ICE m_bForServer:%d  (%d bytes[nSocket:%d]-->%d bytes [nIceChn:%d])\n", n.forServer, (int)r,
               n.sock, ret == 0 ? (int)r : 0, n.chn);
    } else {
        ret = ConnectBridge(n, buf, (int)r);
    }
    if (ret != 0) printf("%s-error,nRet=%d\n", "CIceProxyNode::SocketProcess", ret);
    return ret;
}

bool AddRecord(const CIceProxyNode& rec) {
    std::lock_guard<std::recursive_mutex> g(g_ice.nodeLock);
    for (const CIceProxyNode& n : g_ice.nodes)
        if (n.sock == rec.sock || (rec.chn >= 0 && n.chn == rec.chn)) return false;
    if ((int)g_ice.sockets.size() >= kMaxSockets) return false;
    g_ice.nodes.push_back(rec);
    g_ice.sockets.push_back(rec.sock);
    return true;
}

void* SocketDaemon(void*) {
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({g_ice.listenSock, POLLIN, 0});
        {
            std::lock_guard<std::recursive_mutex> g(g_ice.nodeLock);
            for (SOCKHANDLE s : g_ice.sockets) fds.push_back({s, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), 20) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            SOCKHANDLE s = accept4(g_ice.listenSock, nullptr, nullptr, SOCK_CLOEXEC);
            if (s < 0) {
                printf("OspIceSocketDaemon,fail to accept new connect.%s\n", strerror(errno));
            } else {
                CIceProxyNode rec;
                rec.sock = s;
                if (!AddRecord(rec)) close(s);
            }
        }
        for (size_t i = 1; i < fds.size(); i++) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            std::lock_guard<std::recursive_mutex> g(g_ice.nodeLock);
            auto it = std::find_if(g_ice.nodes.begin(), g_ice.nodes.end(),
                                   [&](const CIceProxyNode& n) { return n.sock == fds[i].fd; });
            if (it != g_ice.nodes.end() && SocketProcess(*it) != 0) RemoveRecord(it);
        }
    }
    return nullptr;
}

void* SessionDaemon(void*) {
    std::vector<int> chns(kMaxSockets);
    std::vector<u32> events(kMaxSockets);
    char buf[kPiece];
    for (;;) {
        int n = Ops()->pfnPoll(g_ice.pollObj, chns.data(), events.data(), kMaxSockets, 20);
        if (n <= 0) continue;
        for (int i = 0; i < n; i++) {
            std::lock_guard<std::recursive_mutex> g(g_ice.nodeLock);
            auto it = std::find_if(g_ice.nodes.begin(), g_ice.nodes.end(),
                                   [&](const CIceProxyNode& r) { return r.chn == chns[i]; });
            if (it == g_ice.nodes.end()) continue;
            if (events[i] & 4) {
                printf("ICE-->SOCKET: ERROR m_bForServer:%d,m_nSocket=%d,m_nIceChn=%d\n", it->forServer, it->sock,
                       it->chn);
                RemoveRecord(it);
                continue;
            }
            if (it->sock < 0 || it->chn < 0) continue;
            // Everything waiting, piece by piece.
            for (;;) {
                int r = Ops()->pfnRecv(it->chn, buf, sizeof(buf));
                if (r == 0) break;
                if (r < 0 || !SendAllSock(it->sock, buf, (size_t)r)) {
                    RemoveRecord(it);
                    break;
                }
                printf("ICE-->SOCKET:IceProcess(%d) %d bytes[m_nIceChn:%d]-->%d bytes[nSocket:%d]\n", r, r, it->chn, r,
                       it->sock);
            }
        }
    }
    return nullptr;
}

// Bridges a channel accepted by a listen task to the platform's own server node.
void BridgeAccepted(TListenRec* rec, int chn) {
    if (chn < 0) {
        printf("invalid ice channel ,nIceChn=%d\n", chn);
        return;
    }
    SOCKHANDLE s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(rec->port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = s >= 0;
    if (ok) {
        fcntl(s, F_SETFL, O_NONBLOCK);
        if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
            pollfd p{s, POLLOUT, 0};
            int err = 0;
            socklen_t el = sizeof(err);
            ok = errno == EINPROGRESS && poll(&p, 1, 30) == 1 && getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &el) == 0 &&
                 err == 0;
        }
    }
    if (!ok) {
        OspLog(1, "\nOsp: OspConnectTcpNode() Connecting Failed!\n");
        if (s >= 0) close(s);
        Ops()->pfnDestroy(chn);
        return;
    }
    fcntl(s, F_SETFL, 0);
    SetNodeSockOptions(s, "OspConnectTcpNode()");
    std::lock_guard<std::recursive_mutex> g(g_ice.nodeLock);
    CIceProxyNode node;
    node.addr = rec->addr;
    node.port = rec->port;
    node.sock = s;
    node.chn = chn;
    node.forServer = 1;
    node.connected = 1;
    if (Ops()->pfnPollAdd(g_ice.pollObj, chn, 1) != 0 || !AddRecord(node)) {
        close(s);
        Ops()->pfnDestroy(chn);
    }
}

void* ListenTask(void* param) {
    auto* rec = static_cast<TListenRec*>(param);
    if (rec->chn < 0) {
        printf("invalid listen channel id.\n");
        return nullptr;
    }
    while (!rec->exitFlag) {
        int r = Ops()->pfnListen(rec->chn);
        if (r < 0) {
            rec->lastResult = r;
            printf("P2PChannelListen(%d)=%d\n", rec->chn, r);
            Ops()->pfnDestroy(rec->chn);
            return nullptr;
        }
        int chn = Ops()->pfnAccept(rec->chn);
        if (chn < 0)
            printf("fail to accept new connect at channel %d\n", rec->chn);
        else
            BridgeAccepted(rec, chn);
    }
    printf("get exit cmd for listenchn %d\n", rec->chn);
    Ops()->pfnDestroy(rec->chn);
    return nullptr;
}

int IceListen(u32 addr, u16 port) {
    const TOspIceChannelOps* ops = Ops();
    if (!ops || !g_ice.inited) return -1;
    int chn = ops->pfnCreate(1);
    if (chn < 0) {
        printf("fail to create ice channel,error=%d\n", chn);
        return -1;
    }
    if (int bound = ops->pfnBind(chn, addr, port, "OspApp"); bound != 0) {
        printf("fail to bind service on ice channel %d ,error=%d\n", chn, bound);
        ops->pfnDestroy(chn);
        return -1;
    }
    auto* rec = new TListenRec{addr, port, chn};
    {
        std::lock_guard<std::mutex> g(g_ice.listenLock);
        for (TListenRec* l : g_ice.listens) {
            if (l->chn == chn) {
                printf("fail to insert listen node for channel %d \n", chn);
                delete rec;
                ops->pfnDestroy(chn);
                return -1;
            }
        }
        g_ice.listens.push_back(rec);
    }
    char name[32];
    snprintf(name, sizeof(name), "OspIce_%u", port);
    TASKHANDLE t = OspTaskCreate(&ListenTask, name, 70, 1 << 20, (uintptr_t)rec, 0);
    if (!t) {
        printf("fail to create task for listen %d\n", port);
        std::lock_guard<std::mutex> g(g_ice.listenLock);
        g_ice.listens.remove(rec);
        delete rec;
        ops->pfnDestroy(chn);
        return -1;
    }
    OspTaskHandleClose(t);
    return 0;
}

}  // namespace

BOOL32 osp::IceProxySysInit() { return Ops() ? OspIceProxyStart() : 1; }

extern "C" {

BOOL32 OspSetIceChannelOps(const TOspIceChannelOps* ops) {
    g_ice.ops = ops;
    if (!ops) return 0;
    if (!IsOspInitd() || OspIceProxyStart()) return 1;
    OspLog(1, "Osp: the ICE proxy could not start on 127.0.0.1:%u\n", g_ice.port.load());
    return 0;
}

void OspSetIceProxyPort(u16 port) { g_ice.port = port; }
u16 OspIceProxyPort() { return g_ice.port; }

BOOL32 OspIceProxyStart() {
    std::lock_guard<std::mutex> g(g_ice.startLock);
    if (g_ice.inited) return 1;
    const TOspIceChannelOps* ops = Ops();
    if (!ops) return 0;
    SOCKHANDLE s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        printf("\nOsp: Tcp server can't create socket!,error:%s\n", strerror(errno));
        return 0;
    }
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(g_ice.port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        printf("\nOsp: PassiveTcp: bind error!\n");
        close(s);
        return 0;
    }
    if (listen(s, 15) != 0) {
        printf("\nOsp: PassiveTcp can't listen on port = %d!\n", g_ice.port.load());
        close(s);
        return 0;
    }
    socklen_t al = sizeof(a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &al);
    g_ice.port = ntohs(a.sin_port);
    // The channel daemon runs forever once started: a start that failed after it keeps it and
    // its poll object for the next start, but gives the loopback port back.
    if (!g_ice.sessionDaemon) {
        g_ice.pollObj = ops->pfnPollCreate(512);
        if (!g_ice.pollObj) {
            printf("fail to create ice pollObj.\n");
            close(s);
            return 0;
        }
        TASKHANDLE t1 = OspTaskCreate(&SessionDaemon, "OspIceIceSessionDaemon", 70, 1 << 20, 0, 0);
        if (!t1) {
            printf("fail to create task for OspIceIceSessionDaemon\n");
            ops->pfnPollDestroy(g_ice.pollObj);
            g_ice.pollObj = nullptr;
            close(s);
            return 0;
        }
        OspTaskHandleClose(t1);
        g_ice.sessionDaemon = true;
    }
    g_ice.listenSock = s;
    TASKHANDLE t2 = OspTaskCreate(&SocketDaemon, "OspIceSocketDaemon", 70, 1 << 20, 0, 0);
    if (!t2) {
        printf("fail to create task for OspIceSocketDaemon\n");
        close(s);
        g_ice.listenSock = -1;
        return 0;
    }
    OspTaskHandleClose(t2);
    g_ice.inited = true;
    printf("init ice proxy successfully.\n");
    return 1;
}

u32 OspConnectIceNode(u32 ip, u16 port, u16 hbinterval, u8 hbcount, const char* id1, const char* id2) {
    if (!g_ice.inited) return 0;
    SOCKHANDLE s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        OspLog(1, "Osp: OspConnectTcpNode() create socket failed!\n");
        return 0;
    }
    OspLog(1, "Osp: connecting to %s@%d, please wait...\n", "127.0.0.1", g_ice.port.load());
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(g_ice.port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        printf("connect unix socket to %s,error:%s\n", "127.0.0.1", strerror(errno));
        close(s);
        return 0;
    }
    TOspIceConnectReq req{};
    req.dwPeerIp = ip;
    req.dwPeerPort = port;
    snprintf(req.achId1, sizeof(req.achId1), "%s", id1 ? id1 : "");
    snprintf(req.achId2, sizeof(req.achId2), "%s", id2 ? id2 : "");
    s32 reply = -1;
    ssize_t got = 0;
    if (!SendAllSock(s, &req, sizeof(req))) {
        printf("send(fd=%d)=%d,error:%s\n", s, -1, strerror(errno));
    } else {
        got = recv(s, &reply, sizeof(reply), MSG_WAITALL);
        if (got != (ssize_t)sizeof(reply))
            printf("recv(fd=%d)=%d,error:%s\n", s, (int)got, strerror(errno));
        else if (reply != 0)
            printf("ice fail to connect,error=%d\n", reply);
    }
    memset(&req, 0, sizeof(req));
    bool ok = got == (ssize_t)sizeof(reply) && reply == 0;
    printf("ice connect,bSucc=%d ,nErrorCode=%d\n", ok ? 1 : 0, reply);
    if (!ok) {
        close(s);
        return 0;
    }
    SetNodeSockOptions(s, "OspConnectTcpNode()");
    u32 node = NodeRegister(s, 0, hbinterval, hbcount);
    if (node == 0) {
        OspLog(1, "\nOsp: OspConnectTcpNode() regist socket failed, close it.\n");
        close(s);
        return 0;
    }
    OspLog(1, "Osp: connect to %s@%u OK, the nodeid = %d!\n", "ToDo", port, node);
    NodePostCompressSupport(node);
    SockChangeNotify();
    return node;
}

int OspCreateTcpNodeWithIce(u32 addr, u16 port, BOOL32 reuse) {
    int s = OspCreateTcpNode(addr, port, reuse);
    if (s < 0) {
        printf("fail to create tcp node.\n");
        return -1;
    }
    if (IceListen(addr, OspGetServerPort()) != 0) {
        printf("fail to create ice node.\n");
        ServerSockClose();
        return -1;
    }
    return s;
}

}  // extern "C"
