// The node table: registration, deletion with disconnect notices, the heartbeat check,
// connect and listen, and the node show.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/osp/node_table.h"

namespace osp {

namespace {
std::atomic<SOCKHANDLE> g_serverSock{-1};  // read by the post daemon
std::atomic<u16> g_serverPort{0};
std::atomic<u32> g_serverSerial{0};

TNodeEntry* Entry(u32 node) {
    if (node < 1 || node > Pool().nodes.size()) return nullptr;
    return &Pool().nodes[node - 1];
}

void ResetEntry(TNodeEntry& e) {
    e.sock = -1;
    e.inUse = 0;
    e.registered = 0;
    e.cbNum = 0;
    for (auto& i : e.cbIns) i = CInstance::BY_ALIAS;
    for (auto& a : e.cbApp) a = 0;
    e.hbInterval = 1;
    e.hbTick = 0;
    e.hbCount = 3;
    e.missed = 0;
    e.echoAnswered = 0;
    e.compress = 0;
    e.maxSendTime = 0;
    e.maxSendEvent = 0;
    e.maxSendLen = 0;
    e.rcvStart = 0;
}

void PostDisconnect(u32 node, u16 app, u16 ins, u32 src) {
    u32 body = node;
    OspPostMsg(MAKEIID(app, ins), OSP_DISCONNECT, &body, 4, 0, src, 0, 1, MSG_TYPE_ASYNC, 2000);
}

// Tells every receiver registered for a deleted node (called without the node lock).
void NodeDiscCallBack(u32 node, const u16* apps, const u16* inss, u8 num) {
    for (u8 i = 0; i < num; i++) {
        OspPrintf(1, 0, "Osp: post OSP_DISCONNECT message to apps: %d,%d for node: %d\n", apps[i], inss[i], node);
        PostDisconnect(node, apps[i], inss[i], 0);
    }
}
}  // namespace

// The table outlives static destruction: the node manager's task may still check it while
// a program that never stopped the platform exits.
CNodePool& Pool() {
    static CNodePool* pool = new CNodePool;
    return *pool;
}

SOCKHANDLE ServerSock() { return g_serverSock; }
u32 ServerSockSerial() { return g_serverSerial; }

void ServerSockClose() {
    SOCKHANDLE s = g_serverSock.exchange(-1);
    if (s >= 0) close(s);
    SockChangeNotify();
}
u16 ServerPort() { return g_serverPort; }

BOOL32 NodePoolAlloc(u32 nodes, u32 queue) {
    if (nodes < 1 || nodes > OSP_MAX_NODE_NUM || queue < 1 || queue > OSP_MAX_NODE_NUM) return 0;
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    if (Pool().nodes.empty()) {  // the table of the first start stays in force
        Pool().nodes.resize(nodes);
        for (auto& e : Pool().nodes) ResetEntry(e);
    }
    return 1;
}

u32 NodeCount() { return static_cast<u32>(Pool().nodes.size()); }

u32 NodeRegister(SOCKHANDLE sock, u32 peerip, u16 hbinterval, u8 hbcount) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    u32 n = NodeCount();
    for (u32 k = 1; k <= n; k++) {
        u32 id = (Pool().lastId + k - 1) % n + 1;
        TNodeEntry& e = Pool().nodes[id - 1];
        if (e.inUse) continue;
        if (e.reader && e.reader->Busy()) {
            OspLog(1, "Osp: Found an corrupted node!\n");
            e.reader->Reset();
        }
        if (!e.reader) e.reader = new COspMsgReader();
        ResetEntry(e);
        e.inUse = 1;
        e.registered = 1;
        e.peerIp = peerip;
        e.sock = sock;
        e.msgRecv = e.msgSend = 0;
        e.hbInterval = hbinterval;
        e.hbCount = hbcount;
        e.checkEnabled = 1;
        e.echoAnswered = 1;
        e.serial = ++Pool().lastSerial;
        Pool().lastId = id;
        return id;
    }
    return 0;
}

void NodeDelete(u32 node, u32 reason) {
    std::unique_lock<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    if (!e || !e->inUse) return;
    // Out of use first: exactly one deletion sends the notices.
    e->inUse = 0;
    e->registered = 0;
    u16 apps[32], inss[32];
    u8 num = e->cbNum;
    memcpy(apps, e->cbApp, sizeof apps);
    memcpy(inss, e->cbIns, sizeof inss);
    SOCKHANDLE s = e->sock;
    e->sock = -1;
    if (s >= 0) {
        shutdown(s, SHUT_RDWR);
        Pool().toClose.push_back(s);
    }
    if (e->reader) e->reader->Reset();
    Pool().discTotal++;
    if (reason < 5) Pool().discByReason[reason]++;
    ResetEntry(*e);
    lk.unlock();
    NodeDiscCallBack(node, apps, inss, num);
    OspPrintf(1, 0, "[osp]: node(%u) discon.reason is %u.\n", node, reason);
    SockChangeNotify();
}

void NodeManResetCounters() {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    Pool().discTotal = 0;
    for (auto& c : Pool().discByReason) c = 0;
}

void NodeCloseAllSockets(std::vector<SOCKHANDLE>* closed) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    std::vector<SOCKHANDLE> held;
    for (auto s : Pool().toClose) {
        if (std::count(Pool().sending.begin(), Pool().sending.end(), s)) {
            held.push_back(s);  // a later round
        } else {
            close(s);
            if (closed) closed->push_back(s);
        }
    }
    Pool().toClose.swap(held);
}

bool NodeInUse(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    return e && e->inUse;
}
bool NodeCompress(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    return e && e->inUse && e->compress == 1;
}
bool NodeCheckEnabled(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    return e && e->inUse && e->checkEnabled;
}
SOCKHANDLE NodeSocket(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    return e && e->inUse ? e->sock : -1;
}
SOCKHANDLE NodeSocketLease(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    if (!e || !e->inUse || e->sock < 0) return -1;
    Pool().sending.push_back(e->sock);
    return e->sock;
}
void NodeSocketRelease(SOCKHANDLE s) {
    std::unique_lock<std::recursive_mutex> lk(Pool().lock);
    auto& v = Pool().sending;
    auto it = std::find(v.begin(), v.end(), s);
    if (it != v.end()) v.erase(it);
    bool waiting = std::count(Pool().toClose.begin(), Pool().toClose.end(), s) != 0;
    lk.unlock();
    if (waiting) SockChangeNotify();  // the post daemon closes it on its next round
}
void NodeFlagEchoAnswered(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    if (TNodeEntry* e = Entry(node)) e->echoAnswered = 1;
}
bool NodeSetCompress(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    if (!e || e->compress) return false;
    e->compress = 1;
    return true;
}
void NodeSendStat(u32 node, u32 ms, u16 event, u32 len) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    if (e && e->inUse && ms >= e->maxSendTime) {
        e->maxSendTime = ms;
        e->maxSendEvent = event;
        e->maxSendLen = static_cast<u16>(len);
    }
}

void NodePostCompressSupport(u32 node) {
    OspPostMsg(MAKEIID(OSP_NODEMAN_APPID, 1), OSP_COMPRESS_SUPPORT, nullptr, 0, node, MAKEIID(0, CInstance::BY_ALIAS),
               0, 1, MSG_TYPE_ASYNC, 2000);
}

void NodeCheck() {
    u32 n = NodeCount();
    for (u32 id = 1; id <= n; id++) {
        std::unique_lock<std::recursive_mutex> lk(Pool().lock);
        TNodeEntry& e = Pool().nodes[id - 1];
        if (!e.inUse || e.hbInterval == 0) continue;
        u32 b[4];
        IpBytes(e.peerIp, b);
        if (e.sock < 0) {
            lk.unlock();
            OspLog(1, "Osp: connection with node %d (%u.%u.%u.%u) had errors, delete it.\n", id, b[0], b[1], b[2],
                   b[3]);
            NodeDelete(id, 2);
            continue;
        }
        if (++e.hbTick < e.hbInterval) continue;
        e.hbTick = 0;
        bool post = false, drop = false;
        if (e.echoAnswered) {
            e.echoAnswered = 0;
            e.missed = 0;
            post = true;
        } else {
            e.missed++;
            if (e.missed < e.hbCount) {
                post = true;
            } else {
                e.missed = 0;
                drop = true;
            }
        }
        lk.unlock();
        if (post)
            OspPostMsg(MAKEIID(OSP_NODEMAN_APPID, 1), OSP_NETBRAECHO, nullptr, 0, id, MAKEIID(OSP_NODEMAN_APPID, 1), 0,
                       1, MSG_TYPE_ASYNC, 2000);
        if (drop) {
            OspLog(1, "Osp: connection daemon checked node %d (%u.%u.%u.%u) disconnect, delete it.\n", id, b[0], b[1],
                   b[2], b[3]);
            NodeDelete(id, 1);
        }
    }
}

void SetNodeSockOptions(SOCKHANDLE s, const char* who) {
    int one = 1, buf = 262144;
    if (setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0)
        OspLog(1, "\nOsp: %s set sock option fail  %d\n", who, errno);
    if (setsockopt(s, SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf) != 0)
        OspLog(1, "\nOsp: %s set sock option fail  %d\n", who, errno);
    if (setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf) != 0)
        OspLog(1, "\nOsp: %s set sock option fail  %d\n", who, errno);
    if (setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one) != 0)
        OspLog(1, "\nOsp: %s set sock option fail, errno %d\n", who, errno);
}

// The listen step of the server node, without remembering the socket (the telnet listener
// uses it as well).
SOCKHANDLE CreateTcpNodeNoRegist(u32 ip, u16 port, BOOL32 reuse, int backlog) {
    SOCKHANDLE s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        OspLog(1, "\nOsp: Tcp server can't create socket!\n");
        return -1;
    }
    int one = 1;
    if (reuse) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = ip;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        OspLog(1, "\nOsp: PassiveTcp: bind error!\n");
        close(s);
        return -1;
    }
    if (listen(s, backlog) != 0) {
        OspLog(1, "\nOsp: PassiveTcp can't listen on port = %d!\n", port);
        close(s);
        return -1;
    }
    return s;
}

void StoreLocalIp(SOCKHANDLE s, u32* localip) {
    if (!localip) return;
    sockaddr_in l{};
    socklen_t ll = sizeof l;
    getsockname(s, reinterpret_cast<sockaddr*>(&l), &ll);
    *localip = l.sin_addr.s_addr;
}

}  // namespace osp

using namespace osp;

extern "C" {

int OspCreateTcpNode(u32 addr, u16 port, BOOL32 reuse) {
    // The address argument is not used: the server node listens on all local addresses
    // unless CORVANE_OSP_LISTEN_ADDR names one (the tests and the simulators keep their
    // servers on 127.0.0.1 that way).
    (void)addr;
    u32 listenIp = htonl(INADDR_ANY);
    if (const char* text = getenv("CORVANE_OSP_LISTEN_ADDR")) {
        in_addr a{};
        if (*text && inet_pton(AF_INET, text, &a) == 1) listenIp = a.s_addr;
    }
    if (g_serverSock >= 0) {
        OspLog(1, "Osp: OspCreateTcpNode() failed: create server node twice NOT allowed.\n");
        return -1;
    }
    SOCKHANDLE s = CreateTcpNodeNoRegist(listenIp, port, reuse, 15);
    if (s < 0) return -1;
    sockaddr_in a{};
    socklen_t al = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &al);
    g_serverPort = ntohs(a.sin_port);
    g_serverSerial++;
    g_serverSock = s;
    SockChangeNotify();
    return s;
}

u16 OspGetServerPort() { return g_serverSock >= 0 ? g_serverPort.load() : u16(0); }

u32 OspConnectTcpNode(u32 ip, u16 port, u16 hbinterval, u8 hbcount, u32 timeoutms, u32* localip) {
    char ipt[16];
    IpText(ip, ipt);
    SOCKHANDLE s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        OspLog(1, "Osp: OspConnectTcpNode() create socket failed!\n");
        return 0;
    }
    OspLog(1, "Osp: connecting to %s@%d, please wait...\n", ipt, port);
    int fl = fcntl(s, F_GETFL);
    if (fcntl(s, F_SETFL, fl | O_NONBLOCK) != 0) {
        OspLog(1, "\nOsp: OspConnectTcpNode() Set Socket NonBlock Failed!\n");
        close(s);
        return 0;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = ip;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (errno != EINPROGRESS) {
            OspLog(1, "\nOsp: OspConnectTcpNode() Connecting Failed!\n");
            close(s);
            return 0;
        }
        struct pollfd p {
            s, POLLOUT, 0
        };
        int r = poll(&p, 1, timeoutms ? static_cast<int>(timeoutms) : -1);
        if (r <= 0) {
            OspLog(1, "\nOsp: OspConnectTcpNode() Connect TimeOut!\n");
            close(s);
            return 0;
        }
        int err = 0;
        socklen_t el = sizeof err;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &el) != 0) {
            OspLog(1, "\nOsp: OspConnectTcpNode() Get Socket Error !\n");
            close(s);
            return 0;
        }
        if (err != 0) {
            OspLog(1, "\nOsp: OspConnectTcpNode() Socket Error %d !\n", err);
            close(s);
            return 0;
        }
    }
    if (fcntl(s, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        OspLog(1, "\nOsp: OspConnectTcpNode() Set Socket NonBlock Failed!\n");
        close(s);
        return 0;
    }
    StoreLocalIp(s, localip);
    SetNodeSockOptions(s, "OspConnectTcpNode()");
    u32 node = NodeRegister(s, ip, hbinterval, hbcount);
    if (node == 0) {
        OspLog(1, "\nOsp: OspConnectTcpNode() regist socket failed, close it.\n");
        close(s);
        return 0;
    }
    OspLog(1, "Osp: connect to %s@%d OK, the nodeid = %d!\n", ipt, port, node);
    NodePostCompressSupport(node);
    SockChangeNotify();
    return node;
}

BOOL32 OspDisconnectTcpNode(u32 node) {
    if (!NodeInUse(node)) return 0;
    NodeDelete(node, 4);
    return 1;
}

BOOL32 OspIsValidTcpNode(u32 node) { return NodeInUse(node) ? 1 : 0; }

BOOL32 OspSetHBParam(u32 node, u16 interval, u8 count) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = node >= 1 && node <= NodeCount() ? &Pool().nodes[node - 1] : nullptr;
    if (!e || !e->inUse) return 0;
    e->hbInterval = interval;
    e->hbCount = count;
    e->hbTick = 0;
    e->missed = 0;
    return 1;
}

namespace {
TNodeEntry* CheckedEntry(u32 node) {
    if (node < 1 || node > NodeCount()) {
        OspPrintf(1, 0, "Osp: Node ID %d invalid.\n", node);
        return nullptr;
    }
    return &Pool().nodes[node - 1];
}
}  // namespace

void OspEnableNodeCheck(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    if (TNodeEntry* e = CheckedEntry(node)) e->checkEnabled = 1;
}
void OspDisableNodeCheck(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    if (TNodeEntry* e = CheckedEntry(node)) e->checkEnabled = 0;
}
BOOL32 OspIsNodeCheckEnable(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = CheckedEntry(node);
    return e && e->inUse ? e->checkEnabled : 0;
}

void OspNodeConnTest(u32 node) {
    if (node == 0) return;
    auto test = [](u32 id) {
        OspPostMsg(MAKEIID(OSP_NODEMAN_APPID, 1), OSP_NETSTATEST, nullptr, 0, id, MAKEIID(0, CInstance::BY_ALIAS), 0, 1,
                   MSG_TYPE_ASYNC, 2000);
    };
    if (node > NodeCount()) {
        OspPrintf(1, 0, "Osp: this node is not exist, test all!\n");
        for (u32 i = 1; i <= NodeCount(); i++)
            if (NodeInUse(i)) {
                test(i);
                OspTaskDelay(50);
            }
        return;
    }
    if (!NodeInUse(node)) {
        OspPrintf(1, 0, "Osp: this node is not an actived node!\n");
        return;
    }
    test(node);
}

u32 OspNodeIpGet(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    return e && e->inUse ? e->peerIp : 0;
}
u32 OspNodeLastIpGet(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    return e ? e->peerIp : 0;
}
u32 OspNodeLocalIpGet(u32 node) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    TNodeEntry* e = Entry(node);
    if (!e || !e->inUse || e->sock < 0) return 0;
    sockaddr_in l{};
    socklen_t ll = sizeof l;
    if (getsockname(e->sock, reinterpret_cast<sockaddr*>(&l), &ll) != 0) return static_cast<u32>(-1);
    return l.sin_addr.s_addr;
}

BOOL32 OspGetNodeAddr(u32 node, TOspNodeAddr* addr) {
    SOCKHANDLE s = NodeSocket(node);
    if (!addr || s < 0) return 0;
    sockaddr_in l{}, p{};
    socklen_t ll = sizeof l, pl = sizeof p;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&l), &ll) != 0) return 0;
    if (getpeername(s, reinterpret_cast<sockaddr*>(&p), &pl) != 0) return 0;
    addr->dwLocalIP = l.sin_addr.s_addr;
    addr->wLocalPort = ntohs(l.sin_port);
    addr->dwPeerIP = p.sin_addr.s_addr;
    addr->wPeerPort = ntohs(p.sin_port);
    return 1;
}

namespace {
// The checks both registrations share: 8 for bad ids, 7 (and the notice at once) for a
// node that does not exist, 0 with the node lock held otherwise.
int DiscCBCheck(u32 node, u16 appid, u16 insid, std::unique_lock<std::recursive_mutex>& lk) {
    if (node < 1 || node > NodeCount() || appid < 1 || appid > MAX_APP_NUM) return 8;
    lk.lock();
    if (!Pool().nodes[node - 1].inUse) {
        lk.unlock();
        PostDisconnect(node, appid, insid, MAKEIID(0, CInstance::BY_ALIAS));
        return 7;
    }
    return 0;
}
}  // namespace

int OspNodeDiscCBReg(u32 node, u16 appid, u16 insid) {
    std::unique_lock<std::recursive_mutex> lk(Pool().lock, std::defer_lock);
    if (int r = DiscCBCheck(node, appid, insid, lk)) return r;
    TNodeEntry& e = Pool().nodes[node - 1];
    e.cbApp[0] = appid;
    e.cbIns[0] = insid;
    e.cbNum = 1;
    return 0;
}

int OspNodeDiscCBRegQ(u32 node, u16 appid, u16 insid) {
    std::unique_lock<std::recursive_mutex> lk(Pool().lock, std::defer_lock);
    if (int r = DiscCBCheck(node, appid, insid, lk)) return r;
    TNodeEntry& e = Pool().nodes[node - 1];
    if (e.cbNum >= 31) {
        OspPrintf(1, 0, "Osp: Callback instance number has reached maximum.\n");
        return 1;
    }
    for (u8 i = 0; i < e.cbNum; i++)
        if (e.cbApp[i] == appid && e.cbIns[i] == insid) {
            OspPrintf(1, 0, "Osp: curr inst(%d:%d) has already been registered.\n", appid, insid);
            return 1;
        }
    e.cbApp[e.cbNum] = appid;
    e.cbIns[e.cbNum] = insid;
    e.cbNum++;
    return 0;
}

u32 OspNodeDisconnectCount(u32 reason) {
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    if (reason == 0) return Pool().discTotal;
    return reason < 5 ? Pool().discByReason[reason] : 0;
}

void OspNodeShow() {
    OspPrintf(1, 0, "print CNodePool info:\n");
    OspPrintf(1, 0, "-----------------------\n");
    OspPrintf(1, 0, "Osp MSG compression supported\n");
    OspPrintf(1, 0, "current max message waiting %d\n", g_maxMsgWaiting.load());
    OspPrintf(1, 0, "current max send interval %d\n", g_maxSendInterval.load());
    OspPrintf(1, 0, "current max recv interval %d\n", g_maxRecvInterval.load());
    OspPrintf(1, 0, "current max instance interval %d\n", g_maxInstInterval.load());
    OspPrintf(1, 0, "current max node num = %d\n", NodeCount());
    OspPrintf(1, 0, "current max fdset size = %d\n", 512);
    OspPrintf(1, 0, "node server listen Sock = %d\n", g_serverSock.load());
    OspPrintf(1, 0, "node server listen Port = %d\n", g_serverPort.load());
    OspPrintf(1, 0, "node server localInSock = %d\n", LocalInSock());
    OspPrintf(1, 0, "node server localOutSock = %d\n", LocalOutSock());
    OspPrintf(1, 0, "telnetserver sock = %d\n", TelnetListenSock());
    OspPrintf(1, 0, "telnetserver Port = %d\n", OspTelnetPort());
    OspPrintf(1, 0, "telnetserver client sock = %d\n", TelnetClientSock());
    u32 listed = 0, lines = 0;
    for (u32 id = 1; id <= NodeCount(); id++) {
        TNodeEntry e;
        {
            std::lock_guard<std::recursive_mutex> lk(Pool().lock);
            if (!Pool().nodes[id - 1].inUse) continue;
            e = Pool().nodes[id - 1];
        }
        listed++;
        OspPrintf(1, 0, "node=%d,sock=%d,", id, e.sock);
        OspPrintf(1, 0, "msg compression=%s,", e.compress ? "TRUE" : "FALSE");
        TOspNodeAddr ad;
        if (OspGetNodeAddr(id, &ad)) {
            char l[16], p[16];
            OspPrintf(1, 0, "localAddr(%s@%d),", IpText(ad.dwLocalIP, l), ad.wLocalPort);
            OspPrintf(1, 0, "peerAddr(%s@%d)\n", IpText(ad.dwPeerIP, p), ad.wPeerPort);
            lines += 2;
        } else {
            OspPrintf(1, 0, "\n");
        }
        OspPrintf(1, 0, "\tmsgSend=%d,msgRecv=%d,discCBNum=%d,discTime=%d,discHBs=%d\n", e.msgSend, e.msgRecv, e.cbNum,
                  e.hbInterval, e.hbCount);
        const char* en = OspEventDesc(e.maxSendEvent);
        OspPrintf(1, 0, "\tMaxSendTime=%dms(%luticks), MaxSendEvent=%d(%s), MaxSendMsgLength=%d\n", e.maxSendTime,
                  static_cast<unsigned long>(e.maxSendTime), e.maxSendEvent, en ? en : "", e.maxSendLen);
        lines += 2;
        if (e.cbNum) {
            OspPrintf(1, 0, "Disconnect inform apps: ");
            for (u8 i = 0; i < e.cbNum; i++) OspPrintf(1, 0, "%d,%d ", e.cbApp[i], e.cbIns[i]);
            OspPrintf(1, 0, "\n");
            lines += e.cbNum + 2;
        }
        if (lines > 20) {
            OspTaskDelay(20);
            lines = 0;
        }
    }
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    OspPrintf(1, 0,
              "Total node num listed is %d\nTotal node disconnect times is %d\nnode disconnect by ConnEcho is %d\nnode "
              "disconnect by app is %d\nnode disconnect by send fail is %d\nnode disconnect by recv fail is %d\n",
              listed, Pool().discTotal, Pool().discByReason[1], Pool().discByReason[4], Pool().discByReason[2],
              Pool().discByReason[3]);
}

}  // extern "C"
