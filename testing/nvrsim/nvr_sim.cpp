#include "testing/nvrsim/nvr_sim.h"

#include <cstring>
#include <thread>

#include "NvrDeviceManage.pb.h"
#include "nvrmsg.pb.h"
#include "nvrlink/core/nc_scramble.h"
#include "nvrlink/core/nvr_events.h"

namespace nvrsim {

namespace {

constexpr uint32_t kHead = 24;

uint16_t Get16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
void Put16(uint8_t* p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

std::string Unscramble(const uint8_t* field) {
    uint8_t out[32];
    uint16_t cap = 32;
    NcScramblePwd(field, 32, out, &cap);
    return std::string(reinterpret_cast<const char*>(out), strnlen(reinterpret_cast<const char*>(out), 32));
}

class CSimIns : public CInstance {
public:
    void InstanceEntry(CMessage* msg) override { CNvrSim::Instance().OnMessage(GetInsID(), msg); }
    void DaemonInstanceEntry(CMessage* msg, CApp*) override { CNvrSim::Instance().OnMessage(0, msg); }
    void Busy(bool on) { NextState(on ? 1 : 0); }
};

zTemplate<CSimIns, kSessions>* g_pApp = nullptr;

}  // namespace

std::vector<uint8_t> BuildWire(uint16_t insId, uint16_t value, uint16_t connWord, uint16_t event, uint16_t result,
                               uint16_t maxDevWord, const void* body, uint32_t len) {
    std::vector<uint8_t> w(kHead + len, 0);
    Put16(&w[0], insId);
    Put16(&w[2], value);
    Put16(&w[4], connWord);
    Put16(&w[12], event);
    Put16(&w[16], result);
    Put16(&w[18], (uint16_t)len);
    Put16(&w[20], maxDevWord);
    if (len) memcpy(&w[kHead], body, len);
    return w;
}

std::vector<uint8_t> BuildDevListPb(const std::vector<TSimDevice>& devs) {
    PBNclib::NvrMsgListDevInfoNotify list;
    for (const TSimDevice& d : devs) {
        PBNclib::TDevInfoDetail* item = list.add_devinfo();
        PBNclib::TDevInfoPB* info = item->mutable_devinfo();
        info->mutable_devno()->set_devid(d.byId);
        info->mutable_devno()->set_devtype(static_cast<PBNclib::TDevNoPB::DvsType>(d.byType));
        info->mutable_devno()->set_chnnum(d.byChannels);
        info->set_ipaddr(d.dwIp);
        info->set_alias(d.alias);
        info->mutable_devcap()->set_videoencnum(d.byChannels);
        item->set_state(d.bOnline ? PBNclib::TDevInfoDetail::PB_ON_LINE : PBNclib::TDevInfoDetail::PB_OFF_LINE);
    }
    std::string s = list.SerializeAsString();
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> BuildDevListBin(const std::vector<TSimDevice>& devs, uint32_t stateBytes) {
    std::vector<uint8_t> b(stateBytes + devs.size() * 123, 0);
    for (size_t k = 0; k < devs.size(); k++) {
        const TSimDevice& d = devs[k];
        if (d.byId >= 1 && d.byId <= stateBytes) b[d.byId - 1] = d.bOnline ? 1 : 2;
        uint8_t* r = &b[stateBytes + k * 123];
        r[0] = d.byId;
        r[1] = d.byType;
        r[3] = d.byChannels;
        Put32(r + 4, d.dwIp);
        memcpy(r + 46, d.alias.data(), d.alias.size() < 32 ? d.alias.size() : 32);
        r[115] = d.byChannels;
    }
    return b;
}

CNvrSim& CNvrSim::Instance() {
    static CNvrSim* sim = new CNvrSim();
    return *sim;
}

CNvrSim::CNvrSim() { InstallDefaults(); }

uint16_t CNvrSim::Start() {
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_bStarted) return m_wPort;
    if (!IsOspInitd()) OspInit(0, 0, nullptr, 512, 1024);
    g_pApp = new zTemplate<CSimIns, kSessions>();
    if (g_pApp->CreateApp("NVRSIM", kSimAppId, 80, 2000) != OSP_OK) return 0;
    if (OspGetServerPort() == 0 && OspCreateTcpNode(0, 0, 1) < 0) return 0;
    m_wPort = OspGetServerPort();
    OspSemBCreate(&m_hDelaySem);
    OspSemTake(m_hDelaySem);
    std::thread([this] { DelayLoop(); }).detach();
    m_bStarted = true;
    return m_wPort;
}

void CNvrSim::Configure(const TSimConfig& config) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_tConfig = config;
}

TSimConfig CNvrSim::Config() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_tConfig;
}

void CNvrSim::SetFault(uint16_t requestEvent, const TSimFault& fault) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_mFaults[requestEvent] = fault;
}

void CNvrSim::ClearFaults() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_mFaults.clear();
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

int CNvrSim::SessionsLoggedIn() {
    std::lock_guard<std::mutex> g(m_mutex);
    int n = 0;
    for (const TSimSession& s : m_atSessions)
        if (s.bLoggedIn) n++;
    return n;
}

void CNvrSim::Deliver(TSimSession& s, uint16_t event, std::vector<uint8_t> wire, uint32_t delayMs) {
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

void CNvrSim::DelayLoop() {
    for (;;) {
        OspSemTakeByTime(m_hDelaySem, 10);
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
        for (TDelayed& d : due) OspPost(d.dwDst, d.wEvent, d.wire.data(), (u16)d.wire.size(), d.dwNode, d.dwSrc, 0, 2000);
    }
}

void CNvrSim::Reply(TSimSession& s, uint16_t event, const void* body, uint32_t len, uint16_t value, uint16_t result,
                    uint16_t connWord, uint16_t maxDevWord) {
    uint32_t delay = 0;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // A delay set for a reply event holds back that reply.
        auto f = m_mFaults.find(event);
        if (f != m_mFaults.end() && f->second.eKind == EFault::Delay && f->second.nTimes != 0) {
            delay = f->second.dwDelayMs;
            if (f->second.nTimes > 0) f->second.nTimes--;
        }
    }
    Deliver(s, event, BuildWire((uint16_t)s.nIndex, value, connWord, event, result, maxDevWord, body, len), delay);
}

void CNvrSim::SendRaw(int session, uint16_t event, const void* bytes, uint32_t len) {
    TSimSession s;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (session < 1 || session > kSessions) return;
        s = m_atSessions[session];
    }
    OspPost(s.dwClientIid, event, bytes, (u16)len, s.dwNode, MAKEIID(kSimAppId, session), 0, 2000);
}

void CNvrSim::DropNode(int session) {
    uint32_t node = 0;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (session >= 1 && session <= kSessions) node = m_atSessions[session].dwNode;
    }
    if (node) OspDisconnectTcpNode(node);
}

void CNvrSim::OnMessage(uint16_t insId, CMessage* msg) {
    if (msg->event == OSP_DISCONNECT) {
        std::lock_guard<std::mutex> g(m_mutex);
        if (insId >= 1 && insId <= kSessions) {
            m_atSessions[insId] = TSimSession{};
            m_atSessions[insId].nIndex = insId;
            if (g_pApp) static_cast<CSimIns*>(g_pApp->GetInstance(insId))->Busy(false);
        }
        return;
    }
    if (insId < 1 || insId > kSessions || msg->length < kHead || !msg->content) return;
    const uint8_t* w = msg->content;
    TSimRequest req;
    req.wEvent = Get16(w + 12);
    req.wValue = Get16(w + 2);
    req.wConnByte = Get16(w + 4);
    req.body.assign(w + kHead, w + msg->length);
    req.nSession = insId;
    TSimHandler handler;
    TSimFault fault;
    TSimSession* s = &m_atSessions[insId];
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_vRequests.push_back(req);
        if (s->dwNode != msg->srcnode) {
            s->nIndex = insId;
            s->dwNode = msg->srcnode;
            OspNodeDiscCBRegQ(msg->srcnode, kSimAppId, insId);
        }
        s->dwClientIid = msg->srcid;
        m_nLastSession = insId;
        auto h = m_mHandlers.find(req.wEvent);
        if (h != m_mHandlers.end()) handler = h->second;
        auto f = m_mFaults.find(req.wEvent);
        if (f != m_mFaults.end() && f->second.nTimes != 0) {
            fault = f->second;
            if (f->second.nTimes > 0) f->second.nTimes--;
        }
    }
    if (g_pApp) static_cast<CSimIns*>(g_pApp->GetInstance(insId))->Busy(true);
    switch (fault.eKind) {
    case EFault::Silent:
        return;
    case EFault::DropNode:
        OspDisconnectTcpNode(msg->srcnode);
        return;
    case EFault::Nack:
        // The refusal of a request is the event after its acknowledgement.
        Reply(*s, (uint16_t)(req.wEvent + 2), nullptr, 0, req.wValue, fault.wCause);
        return;
    default:
        break;
    }
    if (handler) handler(*this, *s, req);
}

void CNvrSim::InstallDefaults() {
    // Register (login).
    m_mHandlers[NC_NVR_REGISTER_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        TSimConfig c = sim.Config();
        uint8_t conn[22] = {};
        if (r.body.size() >= 22) memcpy(conn, r.body.data(), 22);
        conn[10] = c.byThroughNat;
        conn[11] = c.byConnByte;
        conn[17] = (uint8_t)c.wRemotePort;
        conn[18] = (uint8_t)(c.wRemotePort >> 8);
        conn[21] = c.byNvrKind;
        bool ok = false;
        uint8_t userId = 0;
        if (r.body.size() >= 96) {
            std::string name = Unscramble(&r.body[22 + 8]);
            std::string pwd = Unscramble(&r.body[22 + 41]);
            for (const TSimUser& u : c.users)
                if (u.name == name && u.password == pwd) {
                    ok = true;
                    userId = u.byId;
                }
        }
        if (!ok) {
            std::vector<uint8_t> body(104, 0);
            memcpy(body.data(), conn, 22);
            body[96] = c.byRefuse96;
            body[100] = c.byRefuse100;
            sim.Reply(s, NVR_NC_REGISTER_NACK, body.data(), (uint32_t)body.size(), 0, c.wRefuseCause);
            return;
        }
        bool full = c.wVersion >= 12820;
        std::vector<uint8_t> body(22 + (full ? 845 : 589) + 4, 0);
        memcpy(body.data(), conn, 22);
        uint8_t* user = &body[22];
        user[0] = userId;
        // The user name travels scrambled.
        memcpy(user + 1, r.body.data() + 22 + 8, 32);
        size_t trailer = body.size() - 4;
        body[trailer + 1] = 1;
        body[trailer + 2] = c.byTypeCode;
        {
            std::lock_guard<std::mutex> g(sim.m_mutex);
            s.bLoggedIn = true;
        }
        sim.Reply(s, NVR_NC_REGISTER_ACK, body.data(), (uint32_t)body.size(), c.wVersion, 0, c.bHwRev ? 16 : 0, c.wMaxDev);
    };
    m_mHandlers[NC_NVR_LOGOUT_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        {
            std::lock_guard<std::mutex> g(sim.m_mutex);
            s.bLoggedIn = false;
        }
        sim.Reply(s, NVR_NC_LOGOUT_ACK, nullptr, 0, r.wValue);
    };
    // Device list: acknowledgement, then the four lists.
    m_mHandlers[NC_NVR_GET_DEVINFO_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        TSimConfig c = sim.Config();
        sim.Reply(s, NVR_NC_GET_DEVINFO_ACK, nullptr, 0, r.wValue);
        bool large = (c.byTypeCode >= 95 && c.byTypeCode <= 114) || (c.byTypeCode >= 118 && c.byTypeCode <= 130) ||
                     (c.byTypeCode >= 135 && c.byTypeCode <= 180) || (c.byTypeCode >= 185 && c.byTypeCode <= 205);
        std::vector<uint8_t> list = (c.wVersion >= 12820 && !large)
                                        ? BuildDevListPb(c.devices)
                                        : BuildDevListBin(c.devices, (c.wVersion > 12818 && large) ? 128 : 64);
        sim.Reply(s, NVR_NC_LIST_DEVINFO_NTY, list.data(), (uint32_t)list.size());
        uint32_t decStates = c.wVersion >= 12820 ? 127 : 64;
        if (c.wVersion < 5120) decStates = 16;
        std::vector<uint8_t> dec(decStates, 0);
        sim.Reply(s, NVR_NC_LIST_DECODERINFO_NTY, dec.data(), (uint32_t)dec.size());
        std::vector<uint8_t> chn(c.devices.size() * 68, 0);
        for (size_t k = 0; k < c.devices.size(); k++) {
            chn[k * 68] = c.devices[k].byId;
            chn[k * 68 + 62] = (uint8_t)(k + 1);
        }
        sim.Reply(s, NVR_NC_DEV_ENCCHNINF_NTY, chn.data(), (uint32_t)chn.size());
        sim.Reply(s, NVR_NC_DECODER_CHNINFO_NTY, nullptr, 0);
    };
    m_mHandlers[NC_NVR_ALLDVS_REFRESH_STATUS_CMD] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        TSimConfig c = sim.Config();
        sim.Reply(s, NVR_NC_ALLDVS_REFRESH_STATUS_ACK, nullptr, 0, r.wValue);
        std::vector<uint8_t> st(c.devices.size() * 140, 0);
        for (size_t k = 0; k < c.devices.size(); k++) {
            st[k * 140] = c.devices[k].byId;
            st[k * 140 + 1] = c.devices[k].byType;
        }
        sim.Reply(s, NVR_NC_ALLDVS_STATUS_NTY, st.data(), (uint32_t)st.size());
    };
    // Output schemes: four parts.
    m_mHandlers[NC_NVR_GET_MPUSCHEME_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        std::vector<uint8_t> part(64, 0);
        for (uint16_t e = NVR30_NC_GET_MPUSCHEME1_ACK; e <= NVR30_NC_GET_MPUSCHEME4_ACK; e++) sim.Reply(s, e, part.data(), (uint32_t)part.size(), r.wValue);
    };
    // Poll plans: four parts of 16 entries; byte 1 of the first entry is the kind asked for.
    m_mHandlers[NC_NVR_GET_MPUCYCLEPLAN_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        TSimConfig c = sim.Config();
        uint32_t entry = c.wVersion < 0x3000 ? 742 : 1382;
        std::vector<uint8_t> part(16 * entry, 0);
        part[1] = r.body.empty() ? 1 : r.body[0];
        for (uint16_t e : {NVR30_NC_GET_MPUCYCLEPLAN1_ACK, NVR30_NC_GET_MPUCYCLEPLAN2_ACK, NVR30_NC_GET_MPUCYCLEPLAN3_ACK,
                           NVR30_NC_GET_MPUCYCLEPLAN4_ACK}) sim.Reply(s, e, part.data(), (uint32_t)part.size(), r.wValue);
    };
    m_mHandlers[NC_NVR_GET_MPUSTATUS_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        std::vector<uint8_t> st(4626, 0);
        sim.Reply(s, NVR_NC_GET_MPUSTATUS_ACK, st.data(), (uint32_t)st.size(), r.wValue);
    };
    m_mHandlers[NC_NVR_GET_HDSTATUS_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        std::vector<uint8_t> b(sim.Config().dwDiskBytes, 1);
        sim.Reply(s, NVR_NC_GET_HDSTATUS_ACK, b.data(), (uint32_t)b.size(), r.wValue);
    };
    m_mHandlers[NC_NVR_GET_PARTITIONTB_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        std::vector<uint8_t> b(sim.Config().dwPartitionBytes, 2);
        sim.Reply(s, NVR_NC_GET_PARTITIONTB_ACK, b.data(), (uint32_t)b.size(), r.wValue);
    };
    m_mHandlers[NC_NVR_GETALL_RECORD_CONFIG_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        TSimConfig c = sim.Config();
        std::vector<uint8_t> b(c.devices.size() * 145, 0);
        for (size_t k = 0; k < c.devices.size(); k++) b[k * 145] = c.devices[k].byId;
        sim.Reply(s, NVR_NC_GETALL_RECORD_CONFIG_ACK, b.data(), (uint32_t)b.size(), r.wValue);
    };
    m_mHandlers[NC_NVR20_GET_CHHGROUPLIST_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        std::vector<uint8_t> b(sim.Config().dwGroupBytes, 3);
        sim.Reply(s, NVR20_NC_GET_CHHGROUPLIST_ACK, b.data(), (uint32_t)b.size(), r.wValue);
    };
    m_mHandlers[NC_NVR30_GET_CUTLINE_REQ] = [](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        TSimConfig c = sim.Config();
        uint8_t b[16];
        for (int i = 0; i < 4; i++) Put32(b + 4 * i, c.adwCrop[i]);
        sim.Reply(s, NVR30_NC_GET_CUTLINE_ACK, b, sizeof(b), r.wValue);
    };
}

}  // namespace nvrsim
