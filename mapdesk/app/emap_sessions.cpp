/*
 * Turns login, logout, polling and placement into JSON calls of the control and updates the tree
 * and map page through the environment's hooks. Login fills an NVR's devices and puts its id on
 * the poll list; each PollNextNvr then starts at most one reading, whose result OnPollResult
 * applies if the id is still listed. The set of outstanding polls keeps an NVR from being read
 * twice at once. No lock guards the list, cursor or set, so results have to come back on the
 * thread that runs the other methods.
 */
#include "mapdesk/app/emap_sessions.h"

#include <algorithm>
#include <cstring>

#include "mapdesk/app/emap_control_ids.h"

namespace mapdesk {
namespace {

// A text that held a password is overwritten before its memory goes.
void Wipe(std::string* s) {
    if (!s->empty()) memset(s->data(), 0, s->size());
    s->clear();
}

int IntOf(const Json::Value& o, const char* member) {
    const Json::Value& v = o[member];
    return v.isInt() ? v.asInt() : 0;
}

}  // namespace

std::string EmapMessageText(int number, const std::string& text) {
    return text.empty() ? std::to_string(number) : text;
}

// Returns true for a readable reply even when its retCode is not 0, so callers check both. The
// table is cleared first and therefore holds defined values, all 0, when the reading fails.
bool EmapReadGpsCapability(const TEmapControl& control, int nvrId, uint8_t (&table)[kGpsCapabilityEntries],
                           int* retCode) {
    memset(table, 0, sizeof table);
    if (!control.callNumber) return false;
    Json::Value v;
    if (!EmapReadText(control.callNumber(kOcxGetDvsGpsCapability, nvrId), &v) || !v.isObject() ||
        !v.isMember("retCode"))
        return false;
    *retCode = IntOf(v, "retCode");
    if (*retCode != 0) return true;
    const Json::Value& all = v["allDevGps"];
    if (all.isArray())
        for (Json::ArrayIndex i = 0; i < all.size() && i < kGpsCapabilityEntries; i++)
            table[i] = static_cast<uint8_t>(all[i].isInt() ? all[i].asInt() : 0);
    return true;
}

bool EmapReadDeviceList(const TEmapControl& control, int nvrId, const uint8_t (&table)[kGpsCapabilityEntries],
                        std::vector<TEmapDevice>* out) {
    out->clear();
    if (!control.callNumber) return false;
    Json::Value v;
    // False differs from true with an empty list: on false the callers leave the known devices
    // alone.
    if (!EmapReadText(control.callNumber(kOcxGetAllDevice, nvrId), &v) || !EmapIsZero(v, "retcode")) return false;
    for (const Json::Value& d : v["AllDev"]) {
        if (!d.isObject()) continue;
        TEmapDevice dev;
        dev.nId = IntOf(d, "devID");
        dev.nOnline = IntOf(d, "devOnline");
        if (d["devName"].isString()) dev.strName = d["devName"].asString();
        if (d["devIP"].isString()) dev.strIp = d["devIP"].asString();
        // The id indexes the table, so one outside it gets 0 instead of a read past the end.
        dev.byGps = dev.nId >= 0 && dev.nId < kGpsCapabilityEntries ? table[dev.nId] : 0;
        out->push_back(dev);
    }
    return true;
}

void CEmapSessions::ToggleNvrConnection(TEmapNvr& nvr) {
    // Login and Logout call these two hooks without testing them again.
    if (!m_env.control.callText || !m_env.control.callNumber) return;
    if (nvr.nLoginState == kLoginNone)
        Login(nvr);
    else if (nvr.nLoginState == kLoginDone)
        Logout(nvr);
}

void CEmapSessions::Login(TEmapNvr& nvr) {
    std::string password = m_env.password ? m_env.password(nvr) : std::string();
    std::string text = EmapLoginText(nvr.strAddress, nvr.nPort, nvr.strUser, password);
    Wipe(&password);
    // An over-long login text comes back empty; the control is then not called and the empty reply
    // ends the login below, with the state unchanged.
    const std::string reply = text.empty() ? std::string() : m_env.control.callText(kOcxLogin, text);
    Wipe(&text);
    Json::Value v;
    if (!EmapReadText(reply, &v) || !EmapIsZero(v, "retcode")) return;
    nvr.nId = IntOf(v, "nvrid");
    nvr.nLoginState = kLoginDone;
    uint8_t table[kGpsCapabilityEntries];
    int rc = 0;
    if (EmapReadGpsCapability(m_env.control, nvr.nId, table, &rc) && rc != 0) {
        memset(table, 0, sizeof table);
        if (m_env.message) m_env.message(rc);
    }
    std::vector<TEmapDevice> devices;
    if (!EmapReadDeviceList(m_env.control, nvr.nId, table, &devices)) return;
    if (m_env.fillDevices) m_env.fillDevices(nvr, devices);
    // A repeated id would get two turns in each round of polls.
    if (nvr.nId > 0 && std::find(m_vecPoll.begin(), m_vecPoll.end(), nvr.nId) == m_vecPoll.end())
        m_vecPoll.push_back(nvr.nId);
}

void CEmapSessions::Logout(TEmapNvr& nvr) {
    Json::Value v;
    if (!EmapReadText(m_env.control.callNumber(kOcxLogout, nvr.nId), &v) || !EmapIsZero(v, "retcode")) return;
    // Copied first because the reset may clear the id in nvr, and the page call still needs it.
    const int id = nvr.nId;
    ForgetNvr(id);
    if (m_env.resetNvr) m_env.resetNvr(nvr);
    // The NVR's icons go from the map as they do when its link is lost.
    if (m_env.callPage) m_env.callPage("deleteIpcInNvr", EmapNvrText(id));
}

void CEmapSessions::ForgetNvr(int nvrId) {
    m_vecPoll.erase(std::remove(m_vecPoll.begin(), m_vecPoll.end(), nvrId), m_vecPoll.end());
}

TEmapPollResult EmapReadPoll(const TEmapControl& control, int nvrId) {
    TEmapPollResult r;
    r.nNvrId = nvrId;
    uint8_t table[kGpsCapabilityEntries];
    int rc = 0;
    if (EmapReadGpsCapability(control, nvrId, table, &rc) && rc != 0) memset(table, 0, sizeof table);
    r.bRead = EmapReadDeviceList(control, nvrId, table, &r.devices);
    return r;
}

void CEmapSessions::PollNextNvr() {
    if (m_vecPoll.empty() || !m_env.control.callNumber) return;
    // An NVR whose last poll is still out waits for it; the next one is polled instead.
    for (size_t tried = 0; tried < m_vecPoll.size(); tried++) {
        // The list may have shrunk since the last call. With ids 3 and 5, cursor 1 and 5 still
        // out, the cursor wraps to 0, 3 is polled and the cursor ends at 1.
        if (m_nCursor >= m_vecPoll.size()) m_nCursor = 0;
        const int id = m_vecPoll[m_nCursor];
        m_nCursor = (m_nCursor + 1) % m_vecPoll.size();
        if (IsPollOut(id)) continue;
        // Marked before the reading starts, since without startPoll OnPollResult runs inside this
        // call and has to clear the mark.
        m_setPollOut.insert(id);
        if (!m_env.startPoll)
            OnPollResult(EmapReadPoll(m_env.control, id));
        else if (!m_env.startPoll(id))
            m_setPollOut.erase(id);
        return;
    }
}

void CEmapSessions::OnPollResult(const TEmapPollResult& result) {
    // Cleared before the checks: a failed reading, or one of an NVR logged out meanwhile, would
    // otherwise bar that id from polling for good.
    m_setPollOut.erase(result.nNvrId);
    if (!result.bRead || std::find(m_vecPoll.begin(), m_vecPoll.end(), result.nNvrId) == m_vecPoll.end()) return;
    TEmapNvr* nvr = m_env.findNvr ? m_env.findNvr(result.nNvrId) : nullptr;
    if (nvr && m_env.refreshDevices) m_env.refreshDevices(*nvr, result.devices);
}

void CEmapSessions::PlaceDeviceOnMap(int nvrId, int devId) {
    TEmapNvr* nvr = m_env.findNvr ? m_env.findNvr(nvrId) : nullptr;
    if (!nvr || !m_env.control.callText) return;
    auto dev =
        std::find_if(nvr->devices.begin(), nvr->devices.end(), [&](const TEmapDevice& d) { return d.nId == devId; });
    if (dev == nvr->devices.end() || dev->nOnline == 0) return;
    Json::Value v;
    TEmapPosition p;  // a reply that cannot be read, or one without "retCode", gives none
    if (EmapReadText(m_env.control.callText(kOcxGetDvsGpsParams, EmapGpsQueryText(nvrId, devId)), &v) && v.isObject() &&
        v.isMember("retCode"))
        p = IntOf(v, "retCode") == 0 ? EmapPositionOfFix(v["devGpsInfo"]) : TEmapPosition{};
    if (!p.bValid) {
        if (m_env.message) m_env.message(kStrNoGpsInfo);
        return;
    }
    // The device is recorded only when the page call reports success, so a failed call leaves it
    // unplaced.
    if (m_env.callPage && m_env.callPage("createIpc", EmapPlacementText(nvrId, devId, p.dLng, p.dLat)))
        nvr->placed.insert(devId);
}

}  // namespace mapdesk
