#include "testing/nvrsim/nvr_sim.h"

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/replies_tv.h"
#include "testing/nvrsim/sim_host.h"
#include "testing/nvrsim/sim_status.h"
#include "testing/nvrsim/sim_db_backup.h"
#include "testing/nvrsim/sim_upgrade.h"

namespace nvrsim {

namespace {

// The request being handled on this thread whose delay, short or garble fault waits for the
// answer: the first reply sent while its handler runs.
thread_local uint16_t t_wAnswerFaultOf = 0;
thread_local const CNvrSim* t_pAnswerFaultSim = nullptr;

bool ActsOnReply(EFault kind) { return kind == EFault::Delay || kind == EFault::Short || kind == EFault::Garble; }

// A refused view request carries the view record back, as the NVR's refusal does: its
// destination names the client's pane.
bool RefusalEchoesBody(uint16_t event) {
    return event == NC_NVR_START_MONITOR_REQ || event == NC_NVR_SWITCH_MONITOR_REQ || event == NC_NVR_STOP_MONITOR_REQ;
}

}  // namespace

CNvrSim& CNvrSim::Instance() {
    static CNvrSim* sim = new CNvrSim();
    return *sim;
}

CNvrSim::CNvrSim() { CSimHost::Get().Add(this); }

CNvrSim::~CNvrSim() { CSimHost::Get().Remove(this); }

uint16_t CNvrSim::Start(uint16_t port) { return CSimHost::Get().Start(port); }

uint16_t CNvrSim::Port() const { return CSimHost::Get().Port(); }

void CNvrSim::Configure(const TSimConfig& config) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_tConfig = config;
}

TSimConfig CNvrSim::Config() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_tConfig;
}

void CNvrSim::Reset() {
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_tConfig = TSimConfig{};
        m_mFaults.clear();
        m_mHandlers.clear();
        m_vRequests.clear();
        m_nLastSession = 0;
    }
    ResetSimWallRun(this);
    CSimHost::Get().DropSessionsOf(this);
}

void CNvrSim::SetRequestObserver(std::function<void(const TSimRequest&)> observer) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_fnObserver = std::move(observer);
}

bool CNvrSim::HasUser(const std::string& name) {
    std::lock_guard<std::mutex> g(m_mutex);
    for (const TSimUser& u : m_tConfig.users)
        if (u.name == name) return true;
    return false;
}

void CNvrSim::SetFault(uint16_t requestEvent, const TSimFault& fault) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_mFaults[requestEvent] = fault;
}

void CNvrSim::ClearFaults() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_mFaults.clear();
}

uint64_t CNvrSim::FaultsApplied(EFault kind) {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_anApplied[size_t(kind)];
}

void CNvrSim::SetHandler(uint16_t requestEvent, TSimHandler handler) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_mHandlers[requestEvent] = std::move(handler);
}

std::vector<TSimRequest> CNvrSim::Requests() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_vRequests;
}

int CNvrSim::WaitRequest(uint16_t event, int timeoutMs, int count) {
    for (int waited = 0;; waited += 10) {
        int n = 0;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            for (const TSimRequest& r : m_vRequests)
                if (r.wEvent == event) n++;
        }
        if (n >= count || waited >= timeoutMs) return n;
        OspTaskDelay(10);
    }
}

int CNvrSim::LastSession() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_nLastSession;
}

int CNvrSim::SessionsLoggedIn() { return CSimHost::Get().LoggedIn(this); }

void CNvrSim::SetLoggedIn(TSimSession& s, bool on) {
    s.bLoggedIn = on;
    CSimHost::Get().SetLoggedIn(s.nIndex, on);
}

void CNvrSim::Reply(TSimSession& s, uint16_t event, const void* body, uint32_t len, uint16_t value, uint16_t result,
                    uint16_t connWord, uint16_t maxDevWord) {
    uint32_t delay = 0;
    EFault mangle = EFault::None;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // A delay set for a reply event holds back that reply; a short or garbled reply
        // goes out cut to half or with its body inverted, so it needs a body to act on: a
        // reply without one leaves it set, neither used up nor counted.
        // A request's own fault of that kind acts on its answer: the first reply its handler
        // sends, or for a short or garble the first of them that has a body.
        const bool hasBody = body != nullptr && len > 0;
        const auto meets = [hasBody](const TSimFault& fault) {
            return fault.nTimes != 0 && ActsOnReply(fault.eKind) && (fault.eKind == EFault::Delay || hasBody);
        };
        auto f = m_mFaults.end();
        if (t_pAnswerFaultSim == this && t_wAnswerFaultOf != 0) {
            f = m_mFaults.find(t_wAnswerFaultOf);
            const bool waits = f != m_mFaults.end() && f->second.nTimes != 0 && ActsOnReply(f->second.eKind);
            if (!waits || meets(f->second)) t_wAnswerFaultOf = 0;
            if (!waits || !meets(f->second)) f = m_mFaults.end();
        }
        if (f == m_mFaults.end()) f = m_mFaults.find(event);
        const EFault kind = f != m_mFaults.end() && meets(f->second) ? f->second.eKind : EFault::None;
        if (kind != EFault::None) {
            delay = kind == EFault::Delay ? f->second.dwDelayMs : 0;
            mangle = kind;
            if (f->second.nTimes > 0) f->second.nTimes--;
            m_anApplied[size_t(kind)]++;
        }
    }
    std::vector<uint8_t> mangled;
    if (mangle == EFault::Short) len /= 2;
    if (mangle == EFault::Garble && body && len) {
        const auto* bytes = static_cast<const uint8_t*>(body);
        mangled.assign(bytes, bytes + len);
        for (uint8_t& b : mangled) b = uint8_t(~b);
        body = mangled.data();
    }
    CSimHost::Get().Deliver(
        s, event, BuildWire((uint16_t)s.nIndex, value, connWord, event, result, maxDevWord, body, len), delay);
}

int CNvrSim::Notify(uint16_t event, const void* body, uint32_t len, uint16_t result) {
    std::vector<TSimSession> sessions = CSimHost::Get().LoggedInSessions(this);
    for (TSimSession& s : sessions) Reply(s, event, body, len, 0, result);
    return (int)sessions.size();
}

void CNvrSim::SendRaw(int session, uint16_t event, const void* bytes, uint32_t len) {
    TSimSession s;
    if (!CSimHost::Get().Session(session, &s)) return;
    OspPost(s.dwClientIid, event, bytes, (u16)len, s.dwNode, MAKEIID(kSimAppId, session), 0, 2000);
}

void CNvrSim::DropNode(int session) { CSimHost::Get().DropNode(session); }

void CNvrSim::Handle(TSimSession& s, const TSimRequest& req) {
    TSimHandler handler;
    TSimFault fault;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_vRequests.push_back(req);
        if (m_fnObserver) m_fnObserver(req);
        m_nLastSession = s.nIndex;
        auto h = m_mHandlers.find(req.wEvent);
        if (h != m_mHandlers.end()) handler = h->second;
        auto f = m_mFaults.find(req.wEvent);
        // Refusal, silence and a dropped node act on the request; the others on its answer,
        // where they are used up and counted.
        if (f != m_mFaults.end() && f->second.nTimes != 0 && !ActsOnReply(f->second.eKind)) {
            fault = f->second;
            if (f->second.nTimes > 0) f->second.nTimes--;
            m_anApplied[size_t(fault.eKind)]++;
        }
    }
    if (!handler) handler = FindTableHandler(req.wEvent);
    // Armed for the answer whatever the fault table holds; Reply reads the table itself.
    struct TAnswerFault {
        TAnswerFault(const CNvrSim* sim, uint16_t event) {
            t_pAnswerFaultSim = sim;
            t_wAnswerFaultOf = event;
        }
        ~TAnswerFault() {
            t_pAnswerFaultSim = nullptr;
            t_wAnswerFaultOf = 0;
        }
    } answer(this, req.wEvent);
    switch (fault.eKind) {
        case EFault::Silent: return;
        case EFault::DropNode: OspDisconnectTcpNode(s.dwNode); return;
        case EFault::Nack:
            // The refusal of a request is the event after its acknowledgement.
            if (RefusalEchoesBody(req.wEvent))
                Reply(s, (uint16_t)(req.wEvent + 2), req.body.data(), (uint32_t)req.body.size(), req.wValue,
                      fault.wCause);
            else
                Reply(s, (uint16_t)(req.wEvent + 2), nullptr, 0, req.wValue, fault.wCause);
            return;
        default: break;
    }
    if (SimUpgradeReply(*this, s, req) || SimStatusReply(*this, s, req) || SimDbBackupReply(*this, s, req)) return;
    if (handler) handler(*this, s, req);
}

}  // namespace nvrsim
