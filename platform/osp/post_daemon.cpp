// The post daemon: the one reader of every node socket, the server listen socket and the
// wake pair. It waits with poll, accepts nodes and assembles the messages they send.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/osp/node_table.h"

namespace osp {

std::atomic<u32> g_maxRecvInterval{0};

namespace {
SOCKHANDLE g_inSock = -1, g_outSock = -1;
std::mutex g_wakeLock;
TASKHANDLE g_task = nullptr;

// A receive buffer of N bytes of the calling thread (the post daemon), made on its first use,
// or null without memory. Thread-local arrays of this size would be part of every thread's
// start: the system clears a new thread's thread-local block when it makes the thread, and
// a connect task is made for every connect attempt.
template <size_t N>
u8* ReceiveBuffer() {
    static thread_local std::unique_ptr<u8[]> buf;
    if (!buf) buf.reset(new (std::nothrow) u8[N]);
    return buf.get();
}

// Hands one record of the wake pair on: a 39-byte header in host order, then its body and
// alias. Destination node 0 is a wake-up and carries nothing; a message for a node that has a
// socket goes to the dispatch task, the one writer of node sockets, so it never interleaves
// with another message on the stream.
void WakeRelay(const u8* rec, size_t n) {
    if (n < OSP_MSG_HEAD_LEN) return;
    CMessage h;
    OspMsgHeadFromWire(rec, &h);
    MsgNtoh(&h);  // the record is in host order
    if (h.dstnode == 0) return;
    if (h.length > MAX_MSG_LEN || n != OSP_MSG_HEAD_LEN + static_cast<size_t>(h.length) + h.alias_length) return;
    if (NodeSocket(h.dstnode) < 0) {
        u32 b[4];
        IpBytes(OspNodeLastIpGet(h.dstnode), b);
        OspLog(255, "Osp: dstNode %d (%u.%u.%u.%u) not exists.\n", h.dstnode, b[0], b[1], b[2], b[3]);
        g_gloFailDispNode++;
        return;
    }
    CMessage* m = OspMsgAlloc(h.length, h.alias_length);
    if (!m) return;
    u8* body = m->content;
    u8* alias = m->alias;
    *m = h;
    m->content = body;
    m->alias = alias;
    memcpy(m + 1, rec + OSP_MSG_HEAD_LEN, n - OSP_MSG_HEAD_LEN);
    NodeMsgPost(h.dstnode, m, static_cast<u32>(n));
}

// Reads every record waiting on the wake pair; a closed or broken pair is closed for good.
void WakeRead() {
    constexpr size_t kRecLen = OSP_MSG_HEAD_LEN + MAX_MSG_LEN + 255;
    u8* rec = ReceiveBuffer<kRecLen>();
    if (!rec) return;  // no memory: the records wait for the next pass
    for (;;) {
        ssize_t n = recv(g_inSock, rec, kRecLen, MSG_DONTWAIT);
        if (n > 0) {
            WakeRelay(rec, static_cast<size_t>(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            close(g_inSock);
            g_inSock = -1;
        }
        return;
    }
}

void Accept() {
    sockaddr_in a{};
    socklen_t al = sizeof a;
    SOCKHANDLE c = accept4(ServerSock(), reinterpret_cast<sockaddr*>(&a), &al, SOCK_CLOEXEC);
    if (c < 0) {
        OspLog(1, "Osp : PostDaemon accept sock connect fail\n");
        return;
    }
    SetNodeSockOptions(c, "PostDaemon");
    char ip[16];
    IpText(a.sin_addr.s_addr, ip);
    u32 node = NodeRegister(c, a.sin_addr.s_addr, 10, 3);
    if (node) {
        OspLog(1, "Osp: client %s accepted on port %d, the nodeid = %d\n", ip, ServerPort(), node);
    } else {
        OspLog(1, "Osp: client %s accepted but regist to node pool failed, will be closed.\n", ip);
        close(c);
    }
}

// Accepts the connections that wait on the listen socket, up to a round's share: a burst of
// peers connecting at once does not overflow its short backlog (a peer whose connection is
// dropped there tries again only after a second).
void AcceptPending() {
    constexpr int kPerRound = 64;
    for (int n = 0; n < kPerRound; n++) {
        if (n > 0) {
            struct pollfd p {
                ServerSock(), POLLIN, 0
            };
            if (p.fd < 0 || poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return;
        }
        Accept();
    }
}

// One socket the daemon reads: what it is (0 the server, kWakeId the wake pair, else a node
// id) and the serial of the socket under that number, so a number closed and used again for
// another socket is registered anew.
constexpr u32 kWakeId = 0xffffffff;
struct TWatched {
    SOCKHANDLE fd;
    u32 id;
    u32 serial;
    bool operator==(const TWatched& o) const { return fd == o.fd && id == o.id && serial == o.serial; }
};
std::atomic<u32> g_wakeSerial{0};

// The sockets to read, in the order a round serves them: the server, the wake pair, then
// the nodes by id.
void WantedSockets(std::vector<TWatched>* want) {
    want->clear();
    const SOCKHANDLE server = ServerSock();
    if (server >= 0) want->push_back({server, 0, ServerSockSerial()});
    if (g_inSock >= 0) want->push_back({g_inSock, kWakeId, g_wakeSerial.load()});
    std::lock_guard<std::recursive_mutex> lk(Pool().lock);
    for (u32 id = 1; id <= Pool().nodes.size(); id++) {
        TNodeEntry& e = Pool().nodes[id - 1];
        if (e.inUse && e.registered && e.sock >= 0) want->push_back({e.sock, id, e.serial});
    }
}

// The daemon's wait set: an epoll instance kept in step with the wanted sockets, so a round
// costs the system only the sockets that are ready and the ones that came or went, not
// every socket (level-triggered, as poll). Without an instance the round polls them all.
class CWaitSet {
public:
    CWaitSet() : ep_(epoll_create1(EPOLL_CLOEXEC)) {
        if (ep_ < 0) OspLog(1, "Osp: PostDaemon epoll_create1 failed, errno %d; polling instead\n", errno);
    }
    ~CWaitSet() {
        if (ep_ >= 0) close(ep_);
    }
    CWaitSet(const CWaitSet&) = delete;
    CWaitSet& operator=(const CWaitSet&) = delete;

    // Forgets sockets that were closed (which took them out of the instance): their numbers
    // may already belong to other files, which the instance must not be asked about.
    void Forget(const std::vector<SOCKHANDLE>& closed) {
        if (closed.empty()) return;
        cur_.erase(std::remove_if(cur_.begin(), cur_.end(),
                                  [&](const TWatched& w) {
                                      return std::find(closed.begin(), closed.end(), w.fd) != closed.end();
                                  }),
                   cur_.end());
        stale_ = true;  // the places in `want` move: the map is made again
    }

    // Waits for the wanted sockets; `ready` gets the index (into `want`) of each ready one,
    // in ascending order. The result is that of the wait call.
    int Wait(const std::vector<TWatched>& want, std::vector<size_t>* ready) {
        ready->clear();
        if (ep_ < 0) return PollAll(want, ready);
        Sync(want);
        events_.resize(want.empty() ? 1 : want.size());
        int r = epoll_wait(ep_, events_.data(), static_cast<int>(events_.size()), -1);
        for (int i = 0; i < r; i++) {
            const int fd = events_[i].data.fd;
            if (fd >= 0 && static_cast<size_t>(fd) < at_.size() && at_[fd] < want.size()) ready->push_back(at_[fd]);
        }
        std::sort(ready->begin(), ready->end());
        return r;
    }

private:
    static constexpr size_t kNone = ~size_t{0};

    // Brings the instance in step: a socket gone is removed, one new or changed (another
    // socket under the same number) is added; `at_` maps a number to its index in `want`.
    void Sync(const std::vector<TWatched>& want) {
        if (want == cur_ && !stale_) return;
        stale_ = false;
        std::vector<const TWatched*> old(at_.size(), nullptr);
        for (const TWatched& w : cur_) old[w.fd] = &w;
        size_t top = 0;
        for (const TWatched& w : want) top = std::max(top, static_cast<size_t>(w.fd) + 1);
        std::vector<size_t> at(std::max(top, at_.size()), kNone);
        std::vector<TWatched> added;  // what the instance now holds; one it refused is tried again
        for (size_t i = 0; i < want.size(); i++) {
            const TWatched& w = want[i];
            at[w.fd] = i;
            const TWatched* o = static_cast<size_t>(w.fd) < old.size() ? old[w.fd] : nullptr;
            if (o && *o == w) {
                old[w.fd] = nullptr;  // kept
                added.push_back(w);
                continue;
            }
            // Another socket under a number still held: the one before was closed, which took
            // it out of the instance.
            if (o) old[w.fd] = nullptr;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = w.fd;
            bool ok = epoll_ctl(ep_, EPOLL_CTL_ADD, w.fd, &ev) == 0 ||
                      (errno == EEXIST && epoll_ctl(ep_, EPOLL_CTL_MOD, w.fd, &ev) == 0);
            if (ok)
                added.push_back(w);
            else
                OspLog(1, "Osp: PostDaemon cannot wait for socket %d, errno %d\n", w.fd, errno);
        }
        // A node's socket that left the set is still open (only the daemon closes them, and
        // forgets them then); the server socket and the wake pair leave the set only closed.
        for (const TWatched* o : old)
            if (o && o->id != 0 && o->id != kWakeId) epoll_ctl(ep_, EPOLL_CTL_DEL, o->fd, nullptr);
        cur_.swap(added);
        at_.swap(at);
    }

    int PollAll(const std::vector<TWatched>& want, std::vector<size_t>* ready) {
        fds_.clear();
        for (const TWatched& w : want) fds_.push_back({w.fd, POLLIN, 0});
        int r = poll(fds_.data(), fds_.size(), -1);
        for (size_t i = 0; r > 0 && i < fds_.size(); i++)
            if (fds_[i].revents) ready->push_back(i);
        return r;
    }

    int ep_;
    std::vector<TWatched> cur_;
    std::vector<size_t> at_;
    bool stale_ = false;
    std::vector<epoll_event> events_;
    std::vector<struct pollfd> fds_;
};

void* PostDaemon(void*) {
    std::vector<TWatched> want;
    std::vector<size_t> ready;
    CWaitSet waitSet;
    std::vector<SOCKHANDLE> closed;
    while (!g_quitting) {
        closed.clear();
        NodeCloseAllSockets(&closed);
        waitSet.Forget(closed);
        WantedSockets(&want);
        int r = waitSet.Wait(want, &ready);
        if (r <= 0) {
            if (r < 0 && errno != EINTR) OspTaskDelay(100);
            continue;
        }
        if (g_quitting) break;
        for (size_t i : ready) {
            if (want[i].id == 0)
                AcceptPending();
            else if (want[i].id == kWakeId)
                WakeRead();
            else
                NodeReceive(want[i].id);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lk(Pool().lock);
        for (auto& e : Pool().nodes)
            if (e.sock >= 0) {
                close(e.sock);
                e.sock = -1;
            }
    }
    NodeCloseAllSockets();
    if (g_inSock >= 0) close(g_inSock);
    g_inSock = -1;
    return nullptr;
}

}  // namespace

SOCKHANDLE LocalInSock() { return g_inSock; }
SOCKHANDLE LocalOutSock() { return g_outSock; }

// The wake pair is a connected pair of local sockets: no loopback port is taken, so any
// number of processes on one host can run the platform, and no other process can connect in
// its place. Each record written to it arrives whole.
BOOL32 WakePairCreate() {
    if (g_inSock >= 0 && g_outSock >= 0) return 1;
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) {
        OspLog(1, "Osp: create internal listen sock fail\n");
        return 0;
    }
    g_outSock = sv[0];
    g_inSock = sv[1];
    g_wakeSerial++;
    OspLog(1, "internal listen sock %d\n", g_inSock);
    return 1;
}

void WakePairClose() {
    std::lock_guard<std::mutex> lk(g_wakeLock);
    if (g_outSock >= 0) close(g_outSock);  // the post daemon wakes on the closed pair
    g_outSock = -1;
}

BOOL32 PostDaemonStart() {
    u32 id = 0;
    g_task = OspTaskCreate(PostDaemon, "OspPostDaemon", 70, 262144, 0, 0, &id);
    if (!g_task) return 0;
    TaskRegistryAdd(id, g_task, "OspPostDaemon");
    OspTaskHandleClose(g_task);
    return 1;
}

void DeliverFromNode(u32 node, CMessage* m) {
    u32 b[4];
    IpBytes(OspNodeLastIpGet(node), b);
    if (m->type == MSG_TYPE_GSYNCACK) {
        // The reply of an OspSend: expanded like any message, and taken only by the
        // request that waits for it on this node.
        u32 tot = 0;
        if (OspUnCompressMessagePack(&m, &tot)) SyncReplyOffer(m->reserved, node, m->content, m->length);
        FreeMsg(m);
        return;
    }
    if (m->event == OSP_QUIT) {
        // Only this process's own shut-down makes an application quit.
        OspLog(1, "Osp: node %d (%u.%u.%u.%u) sent OSP_QUIT, dropped.\n", node, b[0], b[1], b[2], b[3]);
        FreeMsg(m);
        return;
    }
    u16 appid = GETAPP(m->dstid);
    CApp* app = AppGet(appid);
    if (!app) {
        char text[MAX_LOG_MSG_LEN];
        int n = snprintf(text, sizeof text, "\nOsp: node %d (%u.%u.%u.%u) recv msg to unexist app%d\n", node, b[0],
                         b[1], b[2], b[3], appid);
        n += static_cast<int>(MsgDump2Buf(text + n, sizeof text - n - 1, m));
        OspMsgTrace(1, 1, text, static_cast<u32>(n));
        g_gloFailPostApp++;
        FreeMsg(m);
        return;
    }
    if (app->GetMsgWaitingNum() >= app->maxWaiting) {
        OspLog(1, "Osp: node%d (%u.%u.%u.%u) recv msg to app%d dropped\n", node, b[0], b[1], b[2], b[3], appid);
        app->msgdropped++;
        FreeMsg(m);
        return;
    }
    app->MsgIncomeNumInc();
    if (!AppMailboxSend(app, m, 2000)) {
        app->msgdropped++;
        app->MsgIncomeNumDec();
        FreeMsg(m);
        OspPrintf(1, 0, "Osp: NodeMsgRcv, message from node%d (%u.%u.%u.%u) send to app%d failed, discard it.\n", node,
                  b[0], b[1], b[2], b[3], appid);
    }
}

// The longest time a message took to arrive whole, from the receive that began it to the
// one that completed it (under the node lock).
void NoteReceiveTime(TNodeEntry& e, COspMsgReader::Result r) {
    const u32 now = OspTickGet();
    if (r == COspMsgReader::kNeedMore) {
        if (e.rcvStart == 0 && e.reader->InBody()) e.rcvStart = now ? now : 1;
        return;
    }
    if (e.rcvStart == 0) return;
    const u32 dt = now - e.rcvStart;
    e.rcvStart = 0;
    if (r == COspMsgReader::kMessage && dt > g_maxRecvInterval) g_maxRecvInterval = dt;
}

// One receive step of a node: one receive of what the socket has, then every message
// completed by it is delivered.
void NodeReceive(u32 node) {
    constexpr size_t kBufLen = 65536;
    u8* buf = ReceiveBuffer<kBufLen>();
    if (!buf) return;  // no memory: the socket stays readable for the next pass
    std::unique_lock<std::recursive_mutex> lk(Pool().lock);
    if (node < 1 || node > Pool().nodes.size()) return;
    TNodeEntry& e = Pool().nodes[node - 1];
    u32 b[4];
    IpBytes(e.peerIp, b);
    if (!e.inUse || !e.reader) {
        OspLog(255, "Osp: Node %d (%u.%u.%u.%u) not exist but message received.\n", node, b[0], b[1], b[2], b[3]);
        g_gloFailPostApp++;
        return;
    }
    SOCKHANDLE s = e.sock;
    lk.unlock();
    ssize_t n = recv(s, buf, kBufLen, MSG_DONTWAIT);
    if (n <= 0) {
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        int err = n == 0 ? 0 : errno;
        lk.lock();
        bool inBody = e.reader && e.reader->InBody();
        lk.unlock();
        if (inBody)
            OspPrintf(1, 1, "Osp: node %d (%u.%u.%u.%u) recv msg failed, will be deleted. SockErr=%d\n", node, b[0],
                      b[1], b[2], b[3], err);
        else
            OspPrintf(1, 1, "Osp: node %d (%u.%u.%u.%u) recv msg fail, will be deleted. SockErr=%d\n", node, b[0], b[1],
                      b[2], b[3], err);
        NodeDelete(node, 3);
        return;
    }
    size_t pos = 0;
    while (pos < static_cast<size_t>(n)) {
        CMessage* m = nullptr;
        CMessage h{};
        size_t used = 0;
        lk.lock();
        if (!e.inUse || e.sock != s) return;  // deleted meanwhile
        COspMsgReader::Result r = e.reader->Feed(buf + pos, static_cast<size_t>(n) - pos, &used, &m, &h);
        if (r == COspMsgReader::kMessage) e.msgRecv++;
        NoteReceiveTime(e, r);
        lk.unlock();
        pos += used;
        if (r == COspMsgReader::kNeedMore) break;
        if (r == COspMsgReader::kLengthError) {
            // The stream cannot be resynchronised after a false length: drop the node.
            OspPrintf(1, 1,
                      "Osp: NodeMsgRcv() encountered length error, message from node%d (%u.%u.%u.%u), length=%d, alias "
                      "length=%d.\n",
                      node, b[0], b[1], b[2], b[3], h.length, h.alias_length);
            NodeDelete(node, 3);
            return;
        }
        if (r == COspMsgReader::kNoMemory) {
            // The message is passed over; the node stays and its next message is read.
            OspPrintf(1, 0, "Osp: Node %d (%u.%u.%u.%u) alloc memory failed.\n", node, b[0], b[1], b[2], b[3]);
            continue;
        }
        MsgIdChange(m, node);
        if (g_rcvTrace) TraceMsg(1, 1, m, "\nOsp: message received from node %d\n", node);
        DeliverFromNode(node, m);
    }
}

}  // namespace osp

extern "C" void SockChangeNotify() {
    std::lock_guard<std::mutex> lk(osp::g_wakeLock);
    if (osp::g_outSock < 0) return;
    u8 zero[OSP_MSG_HEAD_LEN] = {};
    (void)send(osp::g_outSock, zero, sizeof zero, MSG_NOSIGNAL | MSG_DONTWAIT);
}
