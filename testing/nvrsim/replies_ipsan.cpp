// The simulated NVR's iSCSI storage: two target portals, the first connected with its two
// targets, the second not; portals are added and deleted, targets logged on and off, each
// change answered and then announced as the NVR does. A reset brings the start state back.
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_disks.h"

namespace nvrsim {

namespace {

constexpr size_t kPortalLen = 1072, kTargetLen = 174, kNameLen = 100;
// Portal: address (network order) at 0, port at 4, state at 6, code at 7, ten target names
// from 8; target: name at 0, logged in at 100, automatic login at 101, portal address at
// 104 and port at 108, user at 110 and password at 142.
constexpr size_t kPortalState = 6, kPortalCode = 7, kPortalNames = 8, kTargetLogged = 100, kTargetAuto = 101,
                 kTargetAddr = 104, kTargetPort = 108;

using Portal = std::array<uint8_t, kPortalLen>;
using Target = std::array<uint8_t, kTargetLen>;

void PutAddr(uint8_t* p, uint8_t a, uint8_t b, uint8_t c, uint8_t d) { p[0] = a, p[1] = b, p[2] = c, p[3] = d; }

Portal MakePortal(uint8_t last, uint8_t state, std::initializer_list<const char*> names) {
    Portal p{};
    PutAddr(p.data(), 192, 168, 10, last);
    StoreLe16(&p[4], 3260);
    p[kPortalState] = state;
    size_t k = 0;
    for (const char* n : names) std::memcpy(&p[kPortalNames + kNameLen * k++], n, std::strlen(n));
    return p;
}

Target MakeTarget(const char* name, uint8_t logged, uint8_t autoLogin) {
    Target t{};
    std::memcpy(t.data(), name, std::strlen(name));
    t[kTargetLogged] = logged;
    t[kTargetAuto] = autoLogin;
    PutAddr(&t[kTargetAddr], 192, 168, 10, 20);
    StoreLe16(&t[kTargetPort], 3260);
    return t;
}

struct TIpSan {
    std::vector<Portal> portals;
    std::vector<Target> targets;
};

TIpSan StartState() {
    return {{MakePortal(20, 1, {"iqn.2026-01.lan.san:store1", "iqn.2026-01.lan.san:store2"}), MakePortal(21, 0, {})},
            {MakeTarget("iqn.2026-01.lan.san:store1", 1, 1), MakeTarget("iqn.2026-01.lan.san:store2", 0, 0)}};
}

std::mutex g_mutex;
TIpSan g_san = StartState();

// A table as the NVR sends it: the records one after the other (the client counts them).
template <class T>
std::vector<uint8_t> Table(const std::vector<T>& rows) {
    std::vector<uint8_t> out;
    for (const T& r : rows) out.insert(out.end(), r.begin(), r.end());
    return out;
}

bool SamePortal(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 6) == 0; }

void OnPortalTable(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::lock_guard<std::mutex> g(g_mutex);
    const std::vector<uint8_t> t = Table(g_san.portals);
    sim.Reply(s, NVR30_NC_GET_PORTALTABLE_ACK, t.data(), (uint32_t)t.size(), r.wValue);
}

void OnRefreshPortals(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> t;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        t = Table(g_san.portals);
    }
    sim.Reply(s, NVR30_NC_REFRESH_PORTALTABLE_ACK, nullptr, 0, r.wValue);
    sim.Reply(s, NVR30_NC_REFRESH_PORTALTABLE_NTY, t.data(), (uint32_t)t.size(), r.wValue);
}

void OnTargetTable(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::lock_guard<std::mutex> g(g_mutex);
    const std::vector<uint8_t> t = Table(g_san.targets);
    sim.Reply(s, NVR30_NC_GET_TARGETSTABLE_ACK, t.data(), (uint32_t)t.size(), r.wValue);
}

void OnRefreshTargets(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> t;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        t = Table(g_san.targets);
    }
    sim.Reply(s, NVR30_NC_REFRESH_TARGETSTABLE_ACK, nullptr, 0, r.wValue);
    sim.Reply(s, NVR30_NC_REFRESH_TARGETSTABLE_NTY, t.data(), (uint32_t)t.size(), r.wValue);
}

// A new portal is answered as connected with no targets and announced as connected. A portal
// in the documentation network 192.0.2.0/24 is never reached: it is kept not connected and
// announced with code 6 (unusable), after which the client deletes it.
void OnAddPortal(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    if (r.body.size() < kPortalLen) return sim.Reply(s, NVR30_NC_ADD_TARGETPORTAL_NACK, nullptr, 0, r.wValue, 1);
    Portal p{};
    std::memcpy(p.data(), r.body.data(), kPortalLen);
    constexpr uint8_t kUnreachableNet[3] = {192, 0, 2}, kCodeUnusable = 6;
    const bool unreachable = std::memcmp(p.data(), kUnreachableNet, sizeof kUnreachableNet) == 0;
    p[kPortalState] = unreachable ? 0 : 1;
    if (unreachable) {
        {
            std::lock_guard<std::mutex> g(g_mutex);
            g_san.portals.push_back(p);
        }
        sim.Reply(s, NVR30_NC_ADD_TARGETPORTAL_ACK, p.data(), kPortalLen, r.wValue);
        p[kPortalCode] = kCodeUnusable;
        sim.Notify(NVR30_NC_PORTAL_CONNECT_NTY, p.data(), kPortalLen);
        return;
    }
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_san.portals.push_back(p);
    }
    sim.Reply(s, NVR30_NC_ADD_TARGETPORTAL_ACK, p.data(), kPortalLen, r.wValue);
    sim.Notify(NVR30_NC_PORTAL_CONNECT_NTY, p.data(), kPortalLen);
}

void OnDeletePortal(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    bool found = false;
    if (r.body.size() >= kPortalLen) {
        std::lock_guard<std::mutex> g(g_mutex);
        auto& v = g_san.portals;
        const auto it =
            std::find_if(v.begin(), v.end(), [&](const Portal& p) { return SamePortal(p.data(), r.body.data()); });
        if ((found = it != v.end())) v.erase(it);
    }
    const uint8_t code[4] = {};
    if (found)
        sim.Reply(s, NVR30_NC_DEL_TARGETPORTAL_ACK, code, sizeof code, r.wValue);
    else
        sim.Reply(s, NVR30_NC_DEL_TARGETPORTAL_NACK, code, sizeof code, r.wValue, kSimNoSuchPartition);
}

// Logging on or off: the target by its name, its new state answered and announced.
TSimHandler OnLog(uint8_t logged, uint16_t ack, uint16_t nack, uint16_t nty) {
    return [=](CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
        Target t{};
        bool found = false;
        if (r.body.size() >= kTargetLen) {
            std::lock_guard<std::mutex> g(g_mutex);
            for (Target& stored : g_san.targets)
                if (std::memcmp(stored.data(), r.body.data(), kNameLen) == 0) {
                    std::memcpy(stored.data(), r.body.data(), kTargetLen);
                    stored[kTargetLogged] = logged;
                    t = stored;
                    found = true;
                }
        }
        if (!found) return sim.Reply(s, nack, nullptr, 0, r.wValue, 1);
        sim.Reply(s, ack, t.data(), kTargetLen, r.wValue);
        sim.Notify(nty, t.data(), kTargetLen);
    };
}

// A target's details: its name, the device the NVR attached it as, its identifier and
// state, the login byte, the disk it serves as (5) and its portal.
void OnTargetDetail(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::vector<uint8_t> d(206, 0);
    if (r.body.size() >= kTargetLen) {
        std::memcpy(d.data(), r.body.data(), kNameLen);
        std::memcpy(&d[200], &r.body[kTargetAddr], 6);
    }
    const char dev[] = "sdb", ident[] = "6001405e5d9a0c1f";
    std::memcpy(&d[100], dev, sizeof dev - 1);
    std::memcpy(&d[132], ident, sizeof ident - 1);
    d[196] = 1;
    d[198] = 5;
    sim.Reply(s, NVR30_NC_GET_TARGETSDETAIL_ACK, d.data(), (uint32_t)d.size(), r.wValue);
}

const CSimReplyTable kIpSanReplies{
    {NC_NVR30_GET_TARGETSDETAIL_REQ, OnTargetDetail},
    {NC_NVR30_GET_PORTALTABLE_REQ, OnPortalTable},
    {NC_NVR30_REFRESH_PORTALTABLE_REQ, OnRefreshPortals},
    {NC_NVR30_ADD_TARGETPORTAL_REQ, OnAddPortal},
    {NC_NVR30_DEL_TARGETPORTAL_REQ, OnDeletePortal},
    {NC_NVR30_GET_TARGETSTABLE_REQ, OnTargetTable},
    {NC_NVR30_REFRESH_TARGETSTABLE_REQ, OnRefreshTargets},
    {NC_NVR30_TARGETS_LOGON_REQ,
     OnLog(1, NVR30_NC_TARGETS_LOGON_ACK, NVR30_NC_TARGETS_LOGON_NACK, NVR30_NC_TARGET_LOGON_NTY)},
    {NC_NVR30_TARGETS_LOGOUT_REQ,
     OnLog(0, NVR30_NC_TARGETS_LOGOUT_ACK, NVR30_NC_TARGETS_LOGOUT_NACK, NVR30_NC_TARGET_LOGOUT_NTY)},
};

}  // namespace

void ResetSimIpSan() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_san = StartState();
}

}  // namespace nvrsim
