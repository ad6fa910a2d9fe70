/*
 * Serves the UDP downloads of all receivers in this process from one thread, which waits in select
 * on a loopback watch socket and on the sockets of the receivers in its list. The list is local to
 * that thread, so API calls change it by sending a datagram to the watch socket and waiting for
 * the confirmation. g_lock guards g_receivers and is held while the task works on a receiver.
 * FtpRcvTaskStartUp must succeed before RpFtpRcvCreate can, and removal takes a receiver off the
 * task's list before destroying it.
 */
#include <arpa/inet.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "media/recorder/ftp_rcv_api.h"
#include "media/recorder/rp_print.h"

namespace {

constexpr u32 kMaxReceivers = 32;
constexpr u16 kWatchPortFirst = 20600;
constexpr u16 kWatchPortLast = 20799;
constexpr u32 kCtlAdd = 1, kCtlRemove = 2;

// The receivers of this process, owned here; the task serves those in its list. Control
// messages name a receiver by its handle, never by its address in memory.
struct TEntry {
    u32 handle;
    std::unique_ptr<CRpFtpRcv> rcv;
};
std::mutex g_lock;
std::vector<TEntry> g_receivers;
// Starts at 1 because handle 0 stands for none: the task neither lists nor confirms it, and
// RpFtpStopRcv reads it as no match.
u32 g_nextHandle = 1;

int g_hRpRcvWatchSocket = -1;
u16 g_wRpWatchSockPort = kWatchPortFirst;
std::thread g_task;
std::atomic<bool> g_bRpFtpRcvExitTask{false};
std::mutex g_ctlLock;
std::condition_variable g_ctlCv;
// Either 0 or 1. It holds a confirmation that arrives before WaitCtl begins to wait, which the
// condition variable alone would lose.
u32 g_ctlGiven = 0;

u32 NewSsid() {
    static std::mt19937 rng{std::random_device{}()};
    u32 id;
    // The mask keeps the id within 31 bits. A draw such as 0x80000000 masks to 0 and is drawn
    // again.
    do id = rng() & 0x7FFFFFFF;
    while (id == 0);
    return id;
}

// The watch socket sends to its own port, so the task can recognise the message by its source
// address. The two numbers travel in host byte order, since sender and reader are the same
// process. True means the datagram was handed over, not that the task acted on it; that takes
// WaitCtl.
bool SendCtlMsg(u32 mode, u32 handle) {
    if (g_hRpRcvWatchSocket < 0) return false;
    u8 msg[8];
    memcpy(msg, &mode, 4);
    memcpy(msg + 4, &handle, 4);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(g_wRpWatchSockPort);
    return sendto(g_hRpRcvWatchSocket, msg, 8, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 8;
}

// Waits for the task to confirm a control message.
bool WaitCtl(u32 timeoutMs) {
    std::unique_lock<std::mutex> g(g_ctlLock);
    if (!g_ctlCv.wait_for(g, std::chrono::milliseconds(timeoutMs), [] { return g_ctlGiven > 0; })) return false;
    g_ctlGiven = 0;
    return true;
}

void GiveCtl() {
    std::lock_guard<std::mutex> g(g_ctlLock);
    g_ctlGiven = 1;
    g_ctlCv.notify_all();
}

// The caller must hold g_lock for as long as it uses the result. The pointer survives growth of
// the vector, because the entries own their receivers through unique_ptr, but not the erasure of
// its entry.
CRpFtpRcv* Find(u32 handle) {
    for (TEntry& e : g_receivers)
        if (e.handle == handle) return e.rcv.get();
    return nullptr;
}

void RpFtpRcvTask() {
    std::vector<u32> list;
    std::vector<u8> buf(2049);
    u32 pass = 0;
    while (!g_bRpFtpRcvExitTask) {
        ++pass;
        fd_set set;
        // select overwrites the set with its result, so it is built anew on each pass.
        FD_ZERO(&set);
        int maxFd = g_hRpRcvWatchSocket;
        FD_SET(g_hRpRcvWatchSocket, &set);
        {
            // Released before select, so that API calls need not wait out the timeout to reach the
            // receivers.
            std::lock_guard<std::mutex> g(g_lock);
            for (u32 h : list)
                if (CRpFtpRcv* r = Find(h); r && r->Socket() >= 0 && r->Status() != Rcv_STATUS_RCV_END) {
                    FD_SET(r->Socket(), &set);
                    maxFd = std::max(maxFd, r->Socket());
                }
        }
        // Milliseconds become microseconds: 20 gives 20000. This also bounds how long
        // CheckRepeatSend is put off when nothing arrives.
        timeval tv{0, static_cast<suseconds_t>(g_dwRpDownRcvTimeout * 1000)};
        const int n = select(maxFd + 1, &set, nullptr, nullptr, &tv);
        if (n < 0) break;
        if (n > 0 && FD_ISSET(g_hRpRcvWatchSocket, &set)) {
            sockaddr_in from{};
            socklen_t fl = sizeof from;
            u8 msg[8];
            const ssize_t got =
                recvfrom(g_hRpRcvWatchSocket, msg, sizeof msg, 0, reinterpret_cast<sockaddr*>(&from), &fl);
            // Control messages come only from the watch socket itself.
            if (got == 8 && from.sin_addr.s_addr == htonl(INADDR_LOOPBACK) &&
                from.sin_port == htons(g_wRpWatchSockPort)) {
                u32 mode, handle;
                memcpy(&mode, msg, 4);
                memcpy(&handle, msg + 4, 4);
                // A handle already listed is not added twice, as it would then be served twice per
                // pass; the request is still confirmed.
                if (handle && mode == kCtlAdd && std::find(list.begin(), list.end(), handle) == list.end())
                    list.push_back(handle);
                // The list changes before the confirmation goes out, so the requester may then
                // destroy the receiver without the task looking it up again.
                if (handle && mode == kCtlRemove) list.erase(std::remove(list.begin(), list.end(), handle), list.end());
                // Handle 0 is just the wake-up from FtpRcvTaskExit. Nobody waits for it, and a
                // confirmation left behind would satisfy a later WaitCtl too early.
                if (handle) GiveCtl();
            }
        }
        // Held through MsgDeal and CheckRepeatSend. The mutex is not recursive, so code reached
        // from them must not call the functions here that lock it.
        std::lock_guard<std::mutex> g(g_lock);
        for (u32 h : list) {
            CRpFtpRcv* r = Find(h);
            // A listed handle can lack a receiver, for instance when RpFtpRcvCreate gave up
            // waiting and erased its entry before the task read the add message.
            if (!r) continue;
            if (n > 0 && r->Socket() >= 0 && r->Status() != Rcv_STATUS_RCV_END && FD_ISSET(r->Socket(), &set)) {
                sockaddr_in from{};
                socklen_t fl = sizeof from;
                // A datagram longer than 2048 bytes is cut to that length; the rest is discarded.
                const ssize_t got = recvfrom(r->Socket(), buf.data(), 2048, 0, reinterpret_cast<sockaddr*>(&from), &fl);
                if (got > 0) r->MsgDeal(buf.data(), static_cast<u32>(got), from);
            }
            // Runs for each listed receiver on every pass, with or without data, so steady traffic
            // on one socket does not hold up the others' repeats.
            r->CheckRepeatSend();
            if (n == 0 && g_n_rpftp_debug == 100) r->PrintRcvtaskInfo(pass);
        }
    }
}

}  // namespace

// Returns 1 when the task was started or already had been, 0 when no socket or port could be had.
// The search begins at the port held from before: with 20600 taken and 20601 free it settles on
// 20601, which SendCtlMsg then uses as destination.
int FtpRcvTaskStartUp() {
    if (g_task.joinable()) return 1;
    if (g_hRpRcvWatchSocket >= 0) close(g_hRpRcvWatchSocket);
    g_hRpRcvWatchSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (g_hRpRcvWatchSocket < 0) return 0;
    for (;; ++g_wRpWatchSockPort) {
        // Port 20799 is still tried; reaching 20800 ends the search and resets it to 20600 for the
        // next start.
        if (g_wRpWatchSockPort > kWatchPortLast) {
            close(g_hRpRcvWatchSocket);
            g_hRpRcvWatchSocket = -1;
            g_wRpWatchSockPort = kWatchPortFirst;
            return 0;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // the watch socket serves this process only
        a.sin_port = htons(g_wRpWatchSockPort);
        if (bind(g_hRpRcvWatchSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
    }
    // FtpRcvTaskExit leaves the flag set, so it must be cleared before the thread starts or the
    // loop would end at once.
    g_bRpFtpRcvExitTask = false;
    g_task = std::thread(RpFtpRcvTask);
    return 1;
}

int FtpRcvTaskExit() {
    // The flag is set before the datagram wakes select, so the woken task sees it. The join comes
    // before the socket is closed and the receivers are cleared, because the task uses both.
    g_bRpFtpRcvExitTask = true;
    if (g_task.joinable()) {
        SendCtlMsg(kCtlRemove, 0);
        g_task.join();
    }
    if (g_hRpRcvWatchSocket >= 0) close(g_hRpRcvWatchSocket);
    g_hRpRcvWatchSocket = -1;
    std::lock_guard<std::mutex> g(g_lock);
    g_receivers.clear();
    return 1;
}

u16 RpFtpRcvCreate(const TNetAddr* local, u32* ssid) {
    if (!local || !ssid || local->m_dwIp == 0 || local->m_wPort == 0) return RPFTP_ERR_NULL;
    {
        std::lock_guard<std::mutex> g(g_lock);
        for (TEntry& e : g_receivers)
            if (e.rcv->Local().m_dwIp == local->m_dwIp && e.rcv->Local().m_wPort == local->m_wPort) {
                // One receiver serves each local address. Creating it again hands back the
                // existing one under a new ssid, and the earlier ssid no longer finds it.
                e.rcv->SetSsid(NewSsid());
                *ssid = e.rcv->Ssid();
                return 0;
            }
        if (g_receivers.size() >= kMaxReceivers) return 2105;
    }
    auto rcv = std::make_unique<CRpFtpRcv>();
    const u32 id = NewSsid();
    // On failure the receiver has not yet entered g_receivers, so the unique_ptr destroys it here.
    if (const u16 ret = rcv->Create(*local, id)) return ret;
    u32 handle;
    {
        std::lock_guard<std::mutex> g(g_lock);
        handle = g_nextHandle++;
        g_receivers.push_back({handle, std::move(rcv)});
    }
    // g_lock must be free during this wait: the task takes it on its way to the message and would
    // otherwise stall until the timeout.
    if (!SendCtlMsg(kCtlAdd, handle) || !WaitCtl(6000)) {
        std::lock_guard<std::mutex> g(g_lock);
        g_receivers.erase(
            std::remove_if(g_receivers.begin(), g_receivers.end(), [&](const TEntry& e) { return e.handle == handle; }),
            g_receivers.end());
        return RPFTP_ERR_SEND;
    }
    std::lock_guard<std::mutex> g(g_lock);
    CRpFtpRcv* r = Find(handle);
    r->StartAckTask();
    *ssid = id;
    return 0;
}

namespace {

// Takes a receiver out of the task and destroys it; false when the task did not confirm.
bool RemoveAndDestroy(u32 handle, bool stop) {
    if (!SendCtlMsg(kCtlRemove, handle) || !WaitCtl(6000)) return false;
    // Takes ownership out of the table, so stopping and destroying happen after g_lock is released
    // and do not hold up the task. It stays null if another call removed the entry first, and the
    // result is still true.
    std::unique_ptr<CRpFtpRcv> rcv;
    {
        std::lock_guard<std::mutex> g(g_lock);
        for (auto it = g_receivers.begin(); it != g_receivers.end(); ++it)
            if (it->handle == handle) {
                rcv = std::move(it->rcv);
                g_receivers.erase(it);
                break;
            }
    }
    if (rcv && stop) {
        rcv->StopFtpRcv();
        if (!rcv->Closed()) {
            rcv->EndWrite();
            rcv->CloseRcv();
        }
    }
    return true;
}

}  // namespace

u16 RpFtpStartRcv(TFtpUdpRcvParam* p, u32 ssid, u32 probeInterval) {
    if (!p) return RPFTP_ERR_NULL;
    const size_t fn = strnlen(p->m_abyLocalFileName, sizeof p->m_abyLocalFileName);
    // Only the local file name must be non-empty. The start time must lie strictly before the stop
    // time, and a start of 0 is refused for a small file.
    if (strnlen(p->m_abyLocalFilePath, sizeof p->m_abyLocalFilePath) > 255 || fn < 1 || fn > 255 ||
        strnlen(p->m_abyRequestFilePath, sizeof p->m_abyRequestFilePath) > 255 ||
        strnlen(p->m_abyRequestFileName, sizeof p->m_abyRequestFileName) > 255 ||
        (p->m_dwStartTime == 0 && p->m_bSmallFile) || !p->m_tLocalAddr.m_dwIp || !p->m_tLocalAddr.m_wPort ||
        !p->m_tRemoteAddr.m_dwIp || !p->m_tRemoteAddr.m_wPort || p->m_dwStartTime >= p->m_dwStopTime)
        return RPFTP_ERR_NULL;
    static const char kForbidden[] = "\\/:*?\"<>|";
    // Nine characters, leaving out the string's terminator. The index is what gets logged: a colon
    // is reported as 2.
    for (int i = 0; i < 9; ++i)
        if (memchr(p->m_abyLocalFileName, kForbidden[i], fn)) {
            RpPrintf("[RpFtpStartRcv]file name holds character %d\n", i);
            return RPERR_BAD_NAME;
        }
    u32 handle = 0;
    u16 ret = 0;
    {
        std::lock_guard<std::mutex> g(g_lock);
        CRpFtpRcv* r = nullptr;
        for (TEntry& e : g_receivers)
            if (e.rcv->Ssid() == ssid && e.rcv->Local().m_dwIp == p->m_tLocalAddr.m_dwIp &&
                e.rcv->Local().m_wPort == p->m_tLocalAddr.m_wPort) {
                handle = e.handle;
                r = e.rcv.get();
            }
        if (!r) return RPFTP_ERR_NULL;
        // Under the receivers' lock: the receive task reads what the start writes.
        ret = r->StartFtpRcv(p, probeInterval);
    }
    if (ret) {
        RpPrintf("[RpFtpStartRcv]start failed:%d\n", ret);
        // A failed start removes the receiver, so the caller has to create it again before
        // retrying. The original code appears only in the log. If the task does not confirm, the
        // receiver stays in the table.
        return RemoveAndDestroy(handle, false) ? 2105 : RPFTP_ERR_SEND;
    }
    return 0;
}

void setudpdatadropratio(u32 percent) {
    g_dwRpUdpDataDropRatio = percent;
    RpPrintf("set udp data drop ratio :%d\n", percent);
}

void setudpcmddropratio(u32 percent) {
    g_dwRpUdpCmdDropRatio = percent;
    RpPrintf("set udp cmd drop ratio :%d\n", percent);
}

void rpset2a(int value) {
    g_n_rpftp_debug_2a = value;
    RpPrintf("[%s]g_n_rpftp_debug_2a=%d.\n", "rpset2a", value);
}

void rpftprcv() {
    size_t count;
    {
        std::lock_guard<std::mutex> g(g_lock);
        count = g_receivers.size();
    }
    RpPrintf("[rpctrl]ftprcv: m_dwRpFtpRcvNum[%d]\n", static_cast<int>(count));
    // This line and the exited line below come from the same joinable test, so they always show
    // opposite values.
    RpPrintf("[rpctrl]ftprcv: g_hRpFtpRcvTask[%d]\n", g_task.joinable() ? 1 : 0);
    RpPrintf("[rpctrl]ftprcv: g_bRpFtpRcvExitTask[%d]\n", g_bRpFtpRcvExitTask.load() ? 1 : 0);
    RpPrintf("[rpctrl]ftprcv: g_bRpFtpRcvTaskExited[%d]\n", g_task.joinable() ? 0 : 1);
    RpPrintf("[rpctrl]ftprcv: g_hRpRcvWatchSocket[%d]\n", g_hRpRcvWatchSocket);
    RpPrintf("[rpctrl]ftprcv: g_wRpWatchSockPort[%d] max[%d]\n", g_wRpWatchSockPort, kWatchPortLast);
    RpPrintf("[rpctrl]ftprcv: g_dwRpDownRcvTimeout[%d]\n", g_dwRpDownRcvTimeout.load());
    RpPrintf("[rpctrl]ftprcv: g_dwRpDownSndTimeout[%d]\n", g_dwRpDownSndTimeout.load());
    RpPrintf("[rpctrl]ftprcv: MAX_NUM_RP_FTP_LOOP_SEND[%d]\n", MAX_NUM_RP_FTP_LOOP_SEND);
    RpPrintf("[rpctrl]ftprcv: g_dwRpUdpDataDropRatio[%d]\n", g_dwRpUdpDataDropRatio.load());
    RpPrintf("[rpctrl]ftprcv: g_dwRpUdpCmdDropRatio[%d]\n", g_dwRpUdpCmdDropRatio.load());
    RpPrintf("[rpctrl]ftprcv: g_nSndSpeedLimit[%d]\n", g_nSndSpeedLimit.load());
    RpPrintf("[rpctrl]ftprcv: g_n_rpftp_debug[%d]\n", g_n_rpftp_debug.load());
    RpPrintf("[rpctrl]ftprcv: g_n_rpftp_debug_2a[%d]\n", g_n_rpftp_debug_2a.load());
}

u16 RpFtpSetSndSpeedLimit(s32 bytesPerSecond) {
    if (bytesPerSecond <= 0) {
        g_nSndSpeedLimit = -1;
        RpPrintf("server speed: unlimited\n");
        return 0;
    }
    // Stores a tenth of the rate, with a floor of 20480: 1000000 is kept as 100000, and 5000 as
    // 2048. Zero or less was stored as -1 above, for unlimited.
    g_nSndSpeedLimit = std::max<s32>(bytesPerSecond, 20480) / 10;
    RpPrintf("server speed limit:%d\n", g_nSndSpeedLimit.load() * 10);
    return 0;
}

// Stores nothing and still returns 0; the log line is the only sign that no limit applies.
u16 RpFtpSetRcvSpeedLimit(u32 ssid, s32 speed) {
    RpPrintf("[%s]dwSsid=%d,nSpeed=%d,WARNING: not support.\n", "RpFtpSetRcvSpeedLimit", ssid, speed);
    return 0;
}

u16 RpFtpStopRcv(u32 ssid) {
    u32 handle = 0;
    {
        std::lock_guard<std::mutex> g(g_lock);
        for (TEntry& e : g_receivers)
            if (e.rcv->Ssid() == ssid) handle = e.handle;
    }
    // Matching is by ssid alone, while RpFtpStartRcv also compares the local address. g_lock is
    // already released, as RemoveAndDestroy needs it and waits for the task.
    if (!handle) return RPFTP_ERR_NULL;
    // Bounded: a task that does not confirm leaves the receiver in place.
    return RemoveAndDestroy(handle, true) ? 0 : RPFTP_ERR_SEND;
}
