#include "testing/nvrsim/sim_host.h"

#include <algorithm>
#include <thread>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/sim_talkback.h"

namespace nvrsim {

namespace {

constexpr uint32_t kHead = 24;

class CSimIns : public CInstance {
public:
    void InstanceEntry(CMessage* msg) override { CSimHost::Get().OnMessage(GetInsID(), msg); }
    void DaemonInstanceEntry(CMessage* msg, CApp*) override { CSimHost::Get().OnMessage(0, msg); }
    // A busy instance is not handed to the next client that connects.
    void Busy(bool on) { NextState(on ? 1 : 0); }
};

zTemplate<CSimIns, kSessions>* g_pApp = nullptr;

void SetBusy(uint16_t insId, bool on) {
    if (g_pApp) static_cast<CSimIns*>(g_pApp->GetInstance(insId))->Busy(on);
}

// The NVR takes talk-back audio over UDP at its own TCP port number. A port the system picks
// is free for TCP only, and another program's UDP socket may hold the same number (a
// client's claimed receive range reaches into the system's range): the listen port is
// therefore one whose UDP number the talk-back socket already holds.
int ListenWithTalkbackPort() {
    constexpr int kTries = 64;
    for (int i = 0; i < kTries; ++i) {
        uint16_t port = 0;
        const int fd = CSimTalkback::BindLoopback(0, &port);
        if (fd < 0) return OspCreateTcpNode(0, 0, 1);
        if (OspCreateTcpNode(0, port, 1) >= 0) {
            CSimTalkback::Instance().Reserve(fd, port);
            return 0;
        }
        CSimTalkback::CloseSocket(fd);
    }
    return -1;
}

}  // namespace

CSimHost& CSimHost::Get() {
    static CSimHost* host = new CSimHost();
    return *host;
}

uint16_t CSimHost::Start(uint16_t port) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (!IsOspInitd()) OspInit(0, 0, nullptr, 512, 1024);
    // A program under test that quits OSP on its clean-up ends the simulator application
    // with it (the listen node stays): the application is then made again, and the sessions
    // of the ended platform are forgotten.
    u8 prio = 0;
    const bool appUp = g_pApp && OspGetAppPriority(kSimAppId, &prio);
    if (m_bStarted && appUp && OspGetServerPort() != 0) return m_wPort;
    if (!g_pApp) g_pApp = new zTemplate<CSimIns, kSessions>();
    if (!appUp && g_pApp->CreateApp("NVRSIM", kSimAppId, 80, 2000) != OSP_OK) return 0;
    if (OspGetServerPort() == 0 && (port ? OspCreateTcpNode(0, port, 1) : ListenWithTalkbackPort()) < 0) return 0;
    m_wPort = OspGetServerPort();
    for (int i = 0; i <= kSessions; i++) {
        m_atSessions[i] = TSimSession{};
        m_atSessions[i].nIndex = i;
        m_apOwner[i] = nullptr;
    }
    m_vDelayed.clear();
    if (!m_bStarted) {
        OspSemBCreate(&m_hDelaySem);
        OspSemTake(m_hDelaySem);
        std::thread([this] { DelayLoop(); }).detach();
    }
    m_bStarted = true;
    return m_wPort;
}

uint16_t CSimHost::Port() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_wPort;
}

void CSimHost::Add(CNvrSim* sim) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_vSims.push_back(sim);
}

void CSimHost::Remove(CNvrSim* sim) {
    DropSessionsOf(sim);
    std::unique_lock<std::mutex> g(m_mutex);
    m_vSims.erase(std::remove(m_vSims.begin(), m_vSims.end(), sim), m_vSims.end());
    for (CNvrSim*& owner : m_apOwner)
        if (owner == sim) owner = nullptr;
    m_cvIdle.wait(g, [&] { return std::find(m_vBusy.begin(), m_vBusy.end(), sim) == m_vBusy.end(); });
}

CNvrSim* CSimHost::OwnerFor(const TSimRequest& req) {
    if (m_vSims.empty()) return nullptr;
    const std::string user = RegisterUserName(req.body);
    for (CNvrSim* sim : m_vSims)
        if (!user.empty() && sim->HasUser(user)) return sim;
    return m_vSims.front();
}

void CSimHost::OnMessage(uint16_t insId, CMessage* msg) {
    if (msg->event == OSP_DISCONNECT) {
        std::lock_guard<std::mutex> g(m_mutex);
        if (insId >= 1 && insId <= kSessions) {
            m_atSessions[insId] = TSimSession{};
            m_atSessions[insId].nIndex = insId;
            m_apOwner[insId] = nullptr;
            SetBusy(insId, false);
        }
        return;
    }
    if (insId < 1 || insId > kSessions || msg->length < kHead || !msg->content) return;
    const uint8_t* w = msg->content;
    TSimRequest req;
    req.wEvent = LoadLe16(w + 12);
    req.wValue = LoadLe16(w + 2);
    req.wConnByte = LoadLe16(w + 4);
    req.body.assign(w + kHead, w + msg->length);
    req.nSession = insId;
    TSimSession session;
    CNvrSim* owner = nullptr;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        TSimSession& s = m_atSessions[insId];
        if (s.dwNode != msg->srcnode) {
            s = TSimSession{};
            s.nIndex = insId;
            s.dwNode = msg->srcnode;
            m_apOwner[insId] = nullptr;
            OspNodeDiscCBRegQ(msg->srcnode, kSimAppId, insId);
        }
        s.dwClientIid = msg->srcid;
        // Each register request picks the simulated NVR by its user name.
        if (!m_apOwner[insId] || req.wEvent == NC_NVR_REGISTER_REQ) m_apOwner[insId] = OwnerFor(req);
        owner = m_apOwner[insId];
        session = s;
        if (owner) m_vBusy.push_back(owner);
    }
    SetBusy(insId, true);
    if (!owner) return;
    owner->Handle(session, req);
    std::lock_guard<std::mutex> g(m_mutex);
    m_vBusy.erase(std::find(m_vBusy.begin(), m_vBusy.end(), owner));
    m_cvIdle.notify_all();
}

void CSimHost::Deliver(const TSimSession& s, uint16_t event, std::vector<uint8_t> wire, uint32_t delayMs) {
    uint32_t src = MAKEIID(kSimAppId, s.nIndex);
    std::lock_guard<std::mutex> g(m_mutex);
    // Replies to one client keep their order, as on a real NVR's single connection: a reply
    // never overtakes one that is held back.
    uint64_t at = OspTickGet64() + delayMs;
    bool queued = false;
    for (const TDelayed& d : m_vDelayed)
        if (d.dwNode == s.dwNode) {
            queued = true;
            if (d.qwAt > at) at = d.qwAt;
        }
    if (delayMs == 0 && !queued) {
        OspPost(s.dwClientIid, event, wire.data(), (u16)wire.size(), s.dwNode, src, 0, 2000);
        return;
    }
    m_vDelayed.push_back({at, s.dwNode, s.dwClientIid, src, event, std::move(wire)});
    OspSemGive(m_hDelaySem);
}

// Sleeps until the earliest held-back reply is due, or without end while none is held back;
// a reply held back meanwhile wakes it early (Deliver gives the semaphore).
void CSimHost::DelayLoop() {
    for (;;) {
        uint64_t wait = 0;
        bool none = false;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            none = m_vDelayed.empty();
            if (!none) {
                uint64_t first = m_vDelayed.front().qwAt;
                for (const TDelayed& d : m_vDelayed) first = std::min(first, d.qwAt);
                uint64_t now = OspTickGet64();
                wait = first > now ? first - now : 0;
            }
        }
        if (none)
            OspSemTake(m_hDelaySem);
        else if (wait > 0)
            OspSemTakeByTime(m_hDelaySem, (u32)std::min<uint64_t>(wait, 60000));
        std::vector<TDelayed> due;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            uint64_t now = OspTickGet64();
            for (size_t i = 0; i < m_vDelayed.size();) {
                bool blocked = false;
                for (size_t j = 0; j < i; j++)
                    if (m_vDelayed[j].dwNode == m_vDelayed[i].dwNode) blocked = true;
                if (!blocked && m_vDelayed[i].qwAt <= now) {
                    due.push_back(std::move(m_vDelayed[i]));
                    m_vDelayed.erase(m_vDelayed.begin() + (long)i);
                } else {
                    i++;
                }
            }
        }
        for (TDelayed& d : due)
            OspPost(d.dwDst, d.wEvent, d.wire.data(), (u16)d.wire.size(), d.dwNode, d.dwSrc, 0, 2000);
    }
}

bool CSimHost::Session(int index, TSimSession* out) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (index < 1 || index > kSessions) return false;
    *out = m_atSessions[index];
    return true;
}

void CSimHost::SetLoggedIn(int index, bool on) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (index >= 1 && index <= kSessions) m_atSessions[index].bLoggedIn = on;
}

int CSimHost::LoggedIn(const CNvrSim* sim) {
    std::lock_guard<std::mutex> g(m_mutex);
    int n = 0;
    for (int i = 1; i <= kSessions; i++)
        if (m_apOwner[i] == sim && m_atSessions[i].bLoggedIn) n++;
    return n;
}

std::vector<TSimSession> CSimHost::LoggedInSessions(const CNvrSim* sim) {
    std::lock_guard<std::mutex> g(m_mutex);
    std::vector<TSimSession> v;
    for (int i = 1; i <= kSessions; i++)
        if (m_apOwner[i] == sim && m_atSessions[i].bLoggedIn) v.push_back(m_atSessions[i]);
    return v;
}

void CSimHost::DropNode(int index) {
    uint32_t node = 0;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (index >= 1 && index <= kSessions) node = m_atSessions[index].dwNode;
    }
    if (node) OspDisconnectTcpNode(node);
}

void CSimHost::DropSessionsOf(const CNvrSim* sim) {
    std::vector<uint32_t> nodes;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        for (int i = 1; i <= kSessions; i++)
            if (m_apOwner[i] == sim && m_atSessions[i].dwNode) nodes.push_back(m_atSessions[i].dwNode);
    }
    for (uint32_t node : nodes) OspDisconnectTcpNode(node);
}

}  // namespace nvrsim
