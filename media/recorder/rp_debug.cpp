#include "media/recorder/rp_debug.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "media/recorder/rec_asf_mgr.h"
#include "media/recorder/rp_print.h"
#include "platform/osp/osp.h"

namespace {
std::atomic<int> g_nNotRecord{0};
std::atomic<bool> g_bMemPrint{false};
std::atomic<bool> g_bTickPrint{false};
std::atomic<u32> g_dwMaxDiskDelay{0};
std::atomic<u32> g_dwInLost{0}, g_dwFullLost{0};

std::mutex g_rateLock;
u64 g_qwRateBytes = 0;
u64 g_qwRateStart = 0;
double g_dFrameInRate = 0;

std::atomic<bool> g_bPfm{false};
std::mutex g_taskLock;
std::condition_variable g_taskCv;
bool g_bTaskStop = false;
std::thread g_pfmTask;

u64 NowMs() {
    using namespace std::chrono;
    return static_cast<u64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

int notrec(int n) {
    g_nNotRecord = n;
    RpPrintf("[notrec]level=%d\n", n);
    return n;
}

bool RpDebugLevel(int level) { return g_nNotRecord.load() == level; }

int rpmem(int n) {
    g_bMemPrint = n > 0;
    return g_bMemPrint;
}

int rptick(int n) {
    g_bTickPrint = n > 0;
    return g_bTickPrint;
}

bool RpMemPrintOn() { return g_bMemPrint; }
bool RpTickPrintOn() { return g_bTickPrint; }

namespace {
std::atomic<u8> g_byRecCbState{0};
}  // namespace

u8 RpRecCallbackState() { return g_byRecCbState.load(); }
void RpSetRecCallbackState(u8 code) { g_byRecCbState.store(code); }

void cbstat() {
    RpPrintf("rec cb state:%d\n", RpRecCallbackState());
    // No player of this library reports through a callback.
    RpPrintf("ply cb state:%d\n", 0);
}

void rptaskshow() {
    // The library's tasks are not entered in a task table.
    RpPrintf("\n");
    RpPrintf("\n");
}

u32 RpTrace(u32 prevTick, const char* text) {
    const u32 now = OspTickGet();
    if (text)
        RpPrintf("-----%s--diff:%u,cur:%u---\n", text, now - prevTick, now);
    else
        RpPrintf("-------diff:%u,cur:%u---\n", now - prevTick, now);
    return now;
}

void RpNoteDiskDelay(u32 ms) {
    u32 cur = g_dwMaxDiskDelay.load();
    while (ms > cur && !g_dwMaxDiskDelay.compare_exchange_weak(cur, ms)) {
    }
}

u32 RpTakeMaxDiskDelay() { return g_dwMaxDiskDelay.exchange(0); }

void RpCountLost(u32 inLost, u32 fullLost) {
    g_dwInLost += inLost;
    g_dwFullLost += fullLost;
}

void RpCountFrameIn(u32 bytes) {
    std::lock_guard<std::mutex> g(g_rateLock);
    const u64 now = NowMs();
    if (!g_qwRateStart) g_qwRateStart = now;
    g_qwRateBytes += bytes;
    if (now - g_qwRateStart > 3000) {
        g_dFrameInRate = static_cast<double>(g_qwRateBytes) / ((now - g_qwRateStart) / 1000.0) / 1024 / 1024 * 8;
        g_qwRateBytes = 0;
        g_qwRateStart = now;
    }
}

double RpFrameInRate() {
    std::lock_guard<std::mutex> g(g_rateLock);
    return g_dFrameInRate;
}

int rppfm() {
    g_bPfm = !g_bPfm;
    return g_bPfm;
}

void RpPfmShow() {
    // Nothing of this library receives raw UDP outside the transport: its rate stays 0.
    RpPrintf("FrameIn:%4.1lfMbps UdpIn:%4.1lfMbps MaxDiskDelay:%4dms MaxTaskDelay:%4dms InLost:%4d FullLost:%4d\n",
             RpFrameInRate(), 0.0, static_cast<int>(RpTakeMaxDiskDelay()), static_cast<int>(RpMaxTaskDelay()),
             static_cast<int>(g_dwInLost.exchange(0)), static_cast<int>(g_dwFullLost.exchange(0)));
}

void RpPfmTaskStart() {
    std::lock_guard<std::mutex> g(g_taskLock);
    if (g_pfmTask.joinable()) return;
    g_bTaskStop = false;
    g_pfmTask = std::thread([] {
        std::unique_lock<std::mutex> l(g_taskLock);
        while (!g_taskCv.wait_for(l, std::chrono::milliseconds(2000), [] { return g_bTaskStop; })) {
            if (!g_bPfm) continue;
            l.unlock();
            RpPfmShow();
            l.lock();
        }
    });
}

void RpPfmTaskStop() {
    {
        std::lock_guard<std::mutex> g(g_taskLock);
        g_bTaskStop = true;
    }
    g_taskCv.notify_all();
    if (g_pfmTask.joinable()) g_pfmTask.join();
}
