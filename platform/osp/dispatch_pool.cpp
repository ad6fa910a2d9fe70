// The dispatch task: the one writer of node sockets. Posts to nodes queue here.
#include <sys/socket.h>
#include <sys/uio.h>

#include <cstdio>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/osp/node_table.h"
#include "platform/osp/post_gate.h"

namespace osp {

std::atomic<u32> g_maxSendInterval{0};

namespace {
struct CDispatchPool {
    TASKHANDLE task = nullptr;
    MAILBOXID rcv = 0, snd = 0;
    u32 maxMsgWaiting = 1024;
    std::atomic<u32> msgIncome{0}, msgProcessed{0}, msgWaitingTop{0};
    std::atomic<u32> curNode{0};
    SEMHANDLE drain = nullptr;
    CPostGate gate;  // in front of rcv/snd, which change only inside its Shut
} g_disp;

bool DispatchPut(CMessage* m) {
    return g_disp.gate.Pass([&] {
        if (g_disp.snd <= 0) return false;
        osp::MailboxHandOver(m);
        return OspSndMsg(g_disp.snd, &m, sizeof m, 2000) != 0;
    });
}

// However the dispatch task ends (its quit, or a termination while a send hung), the
// messages still queued for the nodes are freed and the mailbox is closed.
struct DispatchTaskEnd {
    ~DispatchTaskEnd() {
        g_disp.gate.Shut([] { DrainMailbox(g_disp.rcv); },
                         [] {
                             DrainMailbox(g_disp.rcv);
                             OspCloseMailbox(g_disp.rcv, g_disp.snd);
                             g_disp.rcv = g_disp.snd = 0;
                         });
    }
};

constexpr size_t kRunMax = 32;

void SendFailed(u32 node, int err) {
    u32 b[4];
    IpBytes(OspNodeLastIpGet(node), b);
    OspLog(1, "Osp:  Dispatchtask send message to node %d (%u.%u.%u.%u) fail.\n", node, b[0], b[1], b[2], b[3]);
    OspLog(1, "\nOsp: send errno = %d\n", err);
    if (g_sendTrace) OspPrintf(1, 0, "Osp : End Send a massage to node %d error\r\n", node);
    NodeDelete(node, 2);
}

// Sends one message; the message is freed however the send ends (also a termination
// of the task while the send hangs).
void SendOne(CMessage* m) {
    struct Owner {
        CMessage* m;
        ~Owner() { FreeMsg(m); }
    } own{m};
    u32 node = m->dstnode;
    // The node's address is looked up (under the node lock) only for the lines that show it.
    u32 b[4];
    auto address = [&] { IpBytes(OspNodeLastIpGet(node), b); };
    u32 total = OspMsgTotalLen(m);
    if (m->length > MAX_MSG_LEN) {
        address();
        OspLog(1,
               "Osp: dispatch task to node %d (%u.%u.%u.%u) message length error, message length=%d, alias "
               "length=%d.\n",
               node, b[0], b[1], b[2], b[3], m->length, m->alias_length);
        return;
    }
    if (node == 0 || node > NodeCount()) {
        OspLog(1, "Osp: system error: internal message to out dispatch queue\n");
        OspLog(1, "pMsg srcnode(%d) dstnode(%d) dstid(%d) srcid(%d) type(%d) event(%d) length(%d)\n", m->srcnode,
               m->dstnode, m->dstid, m->srcid, m->type, m->event, m->length);
        return;
    }
    SOCKHANDLE s = NodeSocketLease(node);
    struct Lease {
        SOCKHANDLE s;
        ~Lease() { NodeSocketRelease(s); }
    } lease{s};
    if (s < 0) {
        address();
        OspLog(255, "Osp: dispatch task to node %d (%u.%u.%u.%u) not exists.\n", node, b[0], b[1], b[2], b[3]);
        g_gloFailDispNode++;
        return;
    }
    g_disp.curNode = node;
    if (g_sendTrace) {
        OspPrintf(1, 0, "Osp : Start Send a massage to node %d\r\n", node);
        TraceMsg(1, 1, m, "\nOsp: message send to node %d\n", node);
    }
    u16 event = OspGetOriginEvent(m);
    u8 hdr[OSP_MSG_HEAD_LEN];
    OspMsgHeadToWire(m, hdr);
    u32 t0 = OspTickGet();
    bool ok = s >= 0;
    if (ok) {
        // Header and body in one call, so a message is one contiguous write.
        struct iovec iov[2] = {{hdr, sizeof hdr}, {m + 1, total - OSP_MSG_HEAD_LEN}};
        struct msghdr mh {};
        mh.msg_iov = iov;
        mh.msg_iovlen = total > OSP_MSG_HEAD_LEN ? 2 : 1;
        ssize_t n = sendmsg(s, &mh, MSG_NOSIGNAL);
        if (n < 0)
            ok = false;
        else if (static_cast<u32>(n) < total) {
            u32 sent = static_cast<u32>(n);
            if (sent < sizeof hdr) ok = SockSend(s, hdr + sent, sizeof hdr - sent), sent = sizeof hdr;
            if (ok) ok = SockSend(s, reinterpret_cast<u8*>(m + 1) + (sent - sizeof hdr), total - sent);
        }
    }
    if (ok) {
        u32 dt = OspTickGet() - t0;
        if (g_sendTrace) OspPrintf(1, 0, "Osp : End Send a massage to node %d\r\n", node);
        if (dt > g_maxSendInterval) g_maxSendInterval = dt;
        NodeSendStat(node, dt, event, total);
        return;
    }
    NodeSocketRelease(s);
    lease.s = -1;
    SendFailed(node, errno);
}

// Sends a run of messages to one node that passed the checks of SendOne, gathered into one
// call: the stream carries the same bytes as one call per message. What a short or failed
// call leaves is sent message by message, so each ends as SendOne would end it.
void SendRun(CMessage** ms, size_t n) {
    const u32 node = ms[0]->dstnode;
    SOCKHANDLE s = NodeSocketLease(node);
    if (s < 0) {
        NodeSocketRelease(s);
        for (size_t i = 0; i < n; i++) SendOne(ms[i]);
        return;
    }
    u8 hdr[kRunMax][OSP_MSG_HEAD_LEN];
    struct iovec iov[2 * kRunMax];
    u32 totals[kRunMax];
    size_t nio = 0;
    for (size_t i = 0; i < n; i++) {
        totals[i] = OspMsgTotalLen(ms[i]);
        OspMsgHeadToWire(ms[i], hdr[i]);
        iov[nio++] = {hdr[i], OSP_MSG_HEAD_LEN};
        if (totals[i] > OSP_MSG_HEAD_LEN) iov[nio++] = {ms[i] + 1, totals[i] - OSP_MSG_HEAD_LEN};
    }
    u32 t0 = OspTickGet();
    struct msghdr mh {};
    mh.msg_iov = iov;
    mh.msg_iovlen = nio;
    ssize_t sent = sendmsg(s, &mh, MSG_NOSIGNAL);
    const int err = errno;
    u32 dt = OspTickGet() - t0;
    size_t left = sent > 0 ? static_cast<size_t>(sent) : 0, i = 0;
    // Messages wholly sent.
    for (; i < n && left >= totals[i]; i++) {
        left -= totals[i];
        if (dt > g_maxSendInterval) g_maxSendInterval = dt;
        NodeSendStat(node, dt, OspGetOriginEvent(ms[i]), totals[i]);
        FreeMsg(ms[i]);
    }
    if (i < n && sent >= 0 && left > 0) {
        // The message cut short: the rest of it follows on the stream at once.
        CMessage* m = ms[i];
        bool ok = true;
        if (left < OSP_MSG_HEAD_LEN) ok = SockSend(s, hdr[i] + left, OSP_MSG_HEAD_LEN - left), left = OSP_MSG_HEAD_LEN;
        if (ok) ok = SockSend(s, reinterpret_cast<u8*>(m + 1) + (left - OSP_MSG_HEAD_LEN), totals[i] - left);
        const int err2 = errno;
        const u16 event = OspGetOriginEvent(m);
        dt = OspTickGet() - t0;
        FreeMsg(m);
        i++;
        if (!ok) {
            NodeSocketRelease(s);
            SendFailed(node, err2);
            for (; i < n; i++) SendOne(ms[i]);
            return;
        }
        if (dt > g_maxSendInterval) g_maxSendInterval = dt;
        NodeSendStat(node, dt, event, totals[i - 1]);
    } else if (i < n && sent < 0) {
        // The first message not sent failed; the node is gone for those after it.
        FreeMsg(ms[i++]);
        NodeSocketRelease(s);
        SendFailed(node, err);
        for (; i < n; i++) SendOne(ms[i]);
        return;
    }
    NodeSocketRelease(s);
    for (; i < n; i++) SendOne(ms[i]);
}

// A run is gathered only while no send trace is on (the trace prints around each send).
bool Runnable(const CMessage* m) {
    return !g_sendTrace && m->length <= MAX_MSG_LEN && m->dstnode != 0 && m->dstnode <= NodeCount() &&
           !(m->event == OSP_QUIT && m->dstnode == 0);
}

// Counts one message read from the mailbox; false when the read failed.
bool Counted(u32 got, bool ok) {
    if (!ok || got == 0) return false;
    g_disp.msgProcessed++;
    if (g_disp.msgIncome == g_disp.msgProcessed && g_disp.drain) OspSemGive(g_disp.drain);
    return true;
}

void* DispatchTask(void*) {
    DispatchTaskEnd end;
    CMessage* run[kRunMax];
    size_t nrun = 0;
    auto flush = [&] {
        if (nrun == 1)
            SendOne(run[0]);
        else if (nrun > 1)
            SendRun(run, nrun);
        nrun = 0;
    };
    for (;;) {
        CMessage* m = nullptr;
        u32 got = 0;
        // Waits for the first message; those behind it are taken without waiting, so that
        // a run of them to one node goes out in one call.
        const bool more = nrun > 0;
        bool ok = more ? MailboxTryRead(g_disp.rcv, &m, sizeof m, &got)
                       : OspRcvMsg(g_disp.rcv, 0xffffffff, &m, sizeof m, &got) != 0;
        if (more && !ok) {
            flush();
            continue;
        }
        if (!Counted(got, ok)) {
            if (g_quitting) break;
            OspLog(1, "Osp: dispatch task OspRevMsg fail, ret=%d, lenrcv=%d.\n", 0, got);
            OspTaskDelay(10);
            continue;
        }
        if (!m) continue;
        if (m->event == OSP_QUIT && m->dstnode == 0) {
            flush();
            FreeMsg(m);
            break;
        }
        if (!Runnable(m)) {
            flush();
            SendOne(m);
            continue;
        }
        if (nrun > 0 && run[0]->dstnode != m->dstnode) flush();
        run[nrun++] = m;
        if (nrun == kRunMax) flush();
    }
    return nullptr;
}
}  // namespace

BOOL32 DispatchSysInit() {
    if (!g_disp.drain) OspSemCCreate(&g_disp.drain, 0, 1);
    g_disp.msgIncome = g_disp.msgProcessed = 0;
    if (!OspCreateMailbox("OspDispatchMailBox", g_disp.maxMsgWaiting, sizeof(void*), &g_disp.rcv, &g_disp.snd))
        return 0;
    u32 id = 0;
    g_disp.task = OspTaskCreate(DispatchTask, "OspDispatchTask", 70, 40960, 0, 0, &id);
    if (!g_disp.task) {
        OspCloseMailbox(g_disp.rcv, g_disp.snd);
        g_disp.rcv = g_disp.snd = 0;
        return 0;
    }
    TaskRegistryAdd(id, g_disp.task, "OspDispatchTask");
    OspTaskHandleClose(g_disp.task);
    return IceProxySysInit();
}

void DispatchQueueSize(u32 q) { g_disp.maxMsgWaiting = q; }

void DispatchSysExit() {
    CMessage* m = OspMsgAlloc(0, 0);
    if (m) {
        m->event = OSP_QUIT;
        if (!DispatchPut(m)) {
            printf("Osp: send message to mailbox failed in OspQuit().\n");
            FreeMsg(m);
        }
    }
    // The drain semaphore stays for the program's life: the task may still be giving it.
}

int NodeMsgPost(u32 node, CMessage* m, u32 len) {
    (void)len;
    {
        std::lock_guard<std::recursive_mutex> lk(Pool().lock);
        if (node >= 1 && node <= Pool().nodes.size()) Pool().nodes[node - 1].msgSend++;
    }
    u32 in = ++g_disp.msgIncome;
    u32 waiting = in - g_disp.msgProcessed;
    if (waiting > g_disp.msgWaitingTop) g_disp.msgWaitingTop = waiting;
    g_disp.curNode = node;
    if (!DispatchPut(m)) {
        FreeMsg(m);
        g_disp.msgIncome--;
        OspLog(1, "Osp: send message failed in CDispatchPool::NodeMsgPost().\n");
        return 1;
    }
    return 0;
}

}  // namespace osp

extern "C" {

void OspDispatchShow() {
    OspPrintf(1, 0, "print CDispatchPool state:\n");
    OspPrintf(1, 0, "---------------------------------\n");
    OspPrintf(1, 0, "current dipatchtask id %d\n", 0);
    OspPrintf(1, 0, "current send message to node %d\n", osp::g_disp.curNode.load());
    OspPrintf(1, 0, "maxMsgWaiting %d\n", osp::g_disp.maxMsgWaiting);
    OspPrintf(1, 0, "msgIncome %d\n", osp::g_disp.msgIncome.load());
    OspPrintf(1, 0, "msgProcessed %d\n", osp::g_disp.msgProcessed.load());
    OspPrintf(1, 0, "msgWaitingTop %d\n", osp::g_disp.msgWaitingTop.load());
}

BOOL32 OspSockSend(SOCKHANDLE sock, const void* data, u32 len) {
    if (!SockSend(sock, data, len)) {
        OspLog(1, "Osp: sock send error, errno %d\n", errno);
        return 0;
    }
    return 1;
}

MAILBOXID SendQueIdFind(u16 appid) { return osp::AppQueueId(appid, true); }
MAILBOXID RcvQueIdFind(u16 appid) { return osp::AppQueueId(appid, false); }

}  // extern "C"
