#include "testing/nvrsim/sim_upgrade.h"

#include <sys/stat.h>

#include <cstring>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

struct TUpgrade {
    bool on = false;
    std::string dir;
    uint32_t date = 0;
    uint32_t version = 0;
};

std::mutex g_mutex;
TUpgrade g_upgrade, g_start;

constexpr size_t kDownLen = 1041, kUrlLen = 1024, kCmdAt = 1024, kTotalAt = 1032, kDoneAt = 1036;
constexpr uint32_t kCancel = 0xFFFFFFFF;
constexpr uint16_t kFourFieldsFrom = 12824;
constexpr size_t kPathMax = 1000;
constexpr int kRestartAfterMs = 300;
constexpr int kDownloadRestMs = 1500;
std::atomic<unsigned> g_downloads{0};

TUpgrade Current() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_upgrade;
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) {
    if (b.size() < at + 4) return 0;
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

bool ParseNumber(const std::string& s, uint32_t* out) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    *out = uint32_t(std::stoul(s));
    return true;
}

std::string BaseName(const std::string& path) {
    const size_t at = path.find_last_of('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

// The package date of a name: its first 8 digits, 0 when it has none.
uint32_t NameDate(const std::string& name) {
    uint32_t d = 0;
    return name.size() >= 8 && ParseNumber(name.substr(0, 8), &d) ? d : 0;
}

std::vector<uint8_t> VersionRecord(const TUpgrade& u, const std::string& name, uint16_t protocol) {
    const uint32_t pkgDate = NameDate(name);
    const uint32_t pkgVersion = pkgDate > u.date ? u.version + 1 : u.version;
    if (protocol < kFourFieldsFrom) {
        std::vector<uint8_t> b(8);
        PutU32(b, 0, u.version);
        PutU32(b, 4, pkgVersion);
        return b;
    }
    std::vector<uint8_t> b(16);
    PutU32(b, 0, u.date);
    PutU32(b, 4, pkgDate);
    PutU32(b, 8, u.version);
    PutU32(b, 12, pkgVersion);
    return b;
}

void OnVersion(CNvrSim& sim, TSimSession& s, const TSimRequest& r, const TUpgrade& u) {
    const size_t n = std::min(r.body.size(), kPathMax);
    const std::string path(reinterpret_cast<const char*>(r.body.data()), strnlen((const char*)r.body.data(), n));
    struct stat st {};
    const bool found = !path.empty() && path[0] == '/' && path.find("..") == std::string::npos &&
                       ::stat((u.dir + path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    if (!found) {
        sim.Reply(s, NVR_NC_GET_VERSION_NACK, nullptr, 0, r.wValue, kSimUpgradeMissing);
        return;
    }
    const std::vector<uint8_t> rec = VersionRecord(u, BaseName(path), sim.Config().wVersion);
    sim.Reply(s, NVR_NC_GET_VERSION_ACK, rec.data(), uint32_t(rec.size()), r.wValue);
}

std::vector<uint8_t> Progress(const std::string& url, uint32_t done) {
    std::vector<uint8_t> rec(kDownLen, 0);
    std::memcpy(rec.data(), url.data(), url.size());
    PutU32(rec, kTotalAt, kSimDownloadBytes);
    PutU32(rec, kDoneAt, done);
    return rec;
}

// Half the package at once; the rest a moment later unless a cancel came first.
void OnDownload(CNvrSim& sim, TSimSession& s, const TSimRequest& r, const TUpgrade& u) {
    sim.Reply(s, NVR_NC_DOWNPKG_ACK, nullptr, 0, r.wValue);
    const unsigned generation = ++g_downloads;
    if (r.body.size() < kDownLen || GetU32(r.body, kCmdAt) == kCancel) return;
    const std::string url(reinterpret_cast<const char*>(r.body.data()), strnlen((const char*)r.body.data(), kUrlLen));
    const std::vector<uint8_t> half = Progress(url, kSimDownloadBytes / 2);
    sim.Reply(s, NVR_NC_DOWNPKG_PROGGRESS_NTY, half.data(), uint32_t(half.size()), r.wValue);
    const uint16_t protocol = sim.Config().wVersion;
    std::thread([&sim, url, u, protocol, generation] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kDownloadRestMs));
        if (g_downloads != generation) return;
        const std::vector<uint8_t> all = Progress(url, kSimDownloadBytes);
        sim.Notify(NVR_NC_DOWNPKG_PROGGRESS_NTY, all.data(), uint32_t(all.size()));
        const std::vector<uint8_t> rec = VersionRecord(u, BaseName(url), protocol);
        sim.Notify(NVR_NC_GET_VERSION_NTY, rec.data(), uint32_t(rec.size()));
    }).detach();
}

// The NVR restarts a moment after its answer went out: the sessions drop.
void RestartSoon(CNvrSim& sim, int session) {
    std::thread([&sim, session] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kRestartAfterMs));
        sim.DropNode(session);
    }).detach();
}

}  // namespace

std::string SetSimUpgrade(const std::vector<std::string>& args) {
    TUpgrade u;
    if (args.size() == 1 && args[0] == "off") {
        // the default: off
    } else if (args.size() == 3 && !args[0].empty() && ParseNumber(args[1], &u.date) &&
               ParseNumber(args[2], &u.version)) {
        u.on = true;
        u.dir = args[0];
        while (u.dir.size() > 1 && u.dir.back() == '/') u.dir.pop_back();
    } else {
        return "error usage: upgrade DIR DATE VERSION | upgrade off";
    }
    std::lock_guard<std::mutex> g(g_mutex);
    g_upgrade = u;
    return "ok";
}

void SetSimUpgradeStart(const std::string& dir, uint32_t date, uint32_t version) {
    TUpgrade u;
    if (!dir.empty()) {
        u.on = true;
        u.dir = dir;
        while (u.dir.size() > 1 && u.dir.back() == '/') u.dir.pop_back();
        u.date = date;
        u.version = version;
    }
    std::lock_guard<std::mutex> g(g_mutex);
    g_start = g_upgrade = u;
}

void ResetSimUpgrade() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_upgrade = g_start;
}

bool SimUpgradeOn() { return Current().on; }

bool SimUpgradeReply(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const TUpgrade u = Current();
    if (!u.on) return false;
    switch (r.wEvent) {
        case NC_NVR_BEGIN_UPLOAD_PKG_REQ: sim.Reply(s, NVR_NC_BEGIN_UPLOAD_PKG_ACK, nullptr, 0, r.wValue); return true;
        case NC_NVR_GET_VERSION_REQ: OnVersion(sim, s, r, u); return true;
        case NC_NVR_SYS_UPGRATE_REQ:
            sim.Reply(s, NVR_NC_SYS_UPGRATE_ACK, nullptr, 0, r.wValue);
            RestartSoon(sim, s.nIndex);
            return true;
        case NC_NVR_DOWNPKG_REQ: OnDownload(sim, s, r, u); return true;
        default: return false;
    }
}

}  // namespace nvrsim
