// Poll objects: sets of channels whose readiness the module's poll task ("P2PPollThread")
// recomputes every 20 ms, waking the object's waiter when one is ready.
#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>

#include "nvrlink/p2p/p2p_channel.h"
#include "nvrlink/p2p/p2p_task.h"

namespace {

// Never destroyed: the poll task runs to the end of the process.
std::mutex& g_listLock = *new std::mutex();
std::list<CIcePollObj*>& g_polls = *new std::list<CIcePollObj*>();
std::atomic<bool> g_bPollRunning{false};
TASKHANDLE g_hPollTask = nullptr;

void* PollThread(void*) {
    while (g_bPollRunning) {
        {
            std::lock_guard<std::mutex> g(g_listLock);
            for (CIcePollObj* p : g_polls) p->Update();
        }
        OspTaskDelay(20);
    }
    return nullptr;
}

}  // namespace

bool StartPollTask() {
    if (g_bPollRunning.exchange(true)) return true;
    g_hPollTask = OspTaskCreate(&PollThread, "P2PPollThread", 70, 0x100000, 0, 0);
    if (!g_hPollTask) {
        printf("fail to create task for P2PPollThread\n");
        g_bPollRunning = false;
        return false;
    }
    return true;
}

void StopPollTask() {
    g_bPollRunning = false;
    P2PJoinTask(&g_hPollTask, "P2PPollThread");
}

CIcePollObj::CIcePollObj(int owner) : m_nOwner(owner) {
    OspSemCCreate(&m_hReady, 0, 1);
    OspSemBCreate(&m_hLock);
}

CIcePollObj::~CIcePollObj() {
    if (m_hReady) OspSemDelete(m_hReady);
    if (m_hLock) OspSemDelete(m_hLock);
}

int CIcePollObj::AddChannel(const TP2PPollItem* item) {
    if (!item) return 0;
    OspSemTake(m_hLock);
    m_vItems.push_back(*item);
    m_vItems.back().dwRevents = 0;
    OspSemGive(m_hLock);
    return 0;
}

int CIcePollObj::DelChannel(const int* channel) {
    if (!channel) return 0;
    OspSemTake(m_hLock);
    auto it =
        std::find_if(m_vItems.begin(), m_vItems.end(), [&](const TP2PPollItem& i) { return i.nChannel == *channel; });
    if (it != m_vItems.end()) m_vItems.erase(it);
    OspSemGive(m_hLock);
    return 0;
}

void CIcePollObj::Update() {
    bool ready = false;
    OspSemTake(m_hLock);
    for (TP2PPollItem& item : m_vItems) {
        item.dwRevents = 0;
        CIceChannelInfo* c = P2PChannel(item.nChannel);
        if (!c) continue;
        int h = c->m_nIceHandle;
        if (h < 0 || h >= ICE_MAX_AGENTS) {
            item.dwRevents = P2P_POLL_ERR;
        } else {
            int err = 0;
            if ((item.dwEvents & P2P_POLL_IN) && IsReadable(h, &err)) item.dwRevents |= P2P_POLL_IN;
            if ((item.dwEvents & P2P_POLL_OUT) && IceIsWritable(h, &err)) item.dwRevents |= P2P_POLL_OUT;
            // A call the peer stopped or that failed can no longer carry data.
            u32 state = c->CurState();
            if (err || state == CHN_FAILED || state == CHN_CLOSING || state == CHN_FREE) item.dwRevents |= P2P_POLL_ERR;
        }
        if (item.dwRevents) ready = true;
    }
    OspSemGive(m_hLock);
    if (ready) OspSemGive(m_hReady);
}

int CIcePollObj::Poll(TP2PPollItem* out, int max, int sec, int usec) {
    if (!OspSemTakeByTime(m_hReady, (u32)(sec * 1000 + usec / 1000))) return 0;
    int n = 0;
    OspSemTake(m_hLock);
    for (const TP2PPollItem& item : m_vItems) {
        if (!item.dwRevents) continue;
        if (out && n < max) out[n++] = item;
    }
    OspSemGive(m_hLock);
    return n;
}

CIcePollObj* CreateIcePollObj(int owner) {
    auto* p = new (std::nothrow) CIcePollObj(owner);
    if (!p) return nullptr;
    std::lock_guard<std::mutex> g(g_listLock);
    g_polls.push_back(p);
    return p;
}

int DestroyIcePollObj(CIcePollObj* obj) {
    {
        std::lock_guard<std::mutex> g(g_listLock);
        g_polls.remove(obj);
    }
    delete obj;
    return 0;
}
