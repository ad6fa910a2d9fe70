/*
 * Plays the database backup, restore and delete requests of the NVR against real files in a
 * folder. SimDbBackupReply takes one copy of the settings and passes it to the handler of the
 * event, so a request sees the same settings from start to end even if a command changes them
 * meanwhile. The control command replaces only the running settings, while the start call replaces
 * both these and the ones a reset brings back. Backup files stay on disk through a reset.
 */
#include "testing/nvrsim/sim_db_backup.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

namespace {

struct TDbBackup {
    bool on = false;
    std::string dir;
    uint8_t mask = 0;
    bool confirm = false;
};

// Guards g_db and g_start. The backup counter is atomic instead, because OnBackup raises it after
// the mutex has been released.
std::mutex g_mutex;
TDbBackup g_db, g_start;
std::atomic<unsigned> g_backups{0};

// The NVR's database files by their bit in the request masks.
constexpr const char* kDbFiles[] = {"Nvr.bak", "NvrAlarm.bak", "NvrAnr.bak", "NvrTag.bak", "Dvs.bak", "NvrGb.bak"};
// Bits 0 to 4, the first five names of kDbFiles; NvrGb.bak at bit 5 is not offered.
constexpr uint8_t kStartMask = 0x1f;
// A restore body is the mask in byte 0, a folder field of 256 bytes, then an optional two-byte
// confirmation code at offset 257, so 259 bytes when confirmed.
constexpr size_t kFolderLen = 256, kRestoreLen = 1 + kFolderLen, kConfirmedLen = kRestoreLen + 2;

TDbBackup Current() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_db;
}

std::filesystem::path Folder(const TDbBackup& d) { return std::filesystem::path(d.dir) / "ramdisk"; }

// The mask comes from the request, not from d.mask, which only shapes the status answer. Mask 0x05
// writes Nvr.bak and NvrAnr.bak, and bits above 5 match no file.
void OnBackup(CNvrSim& sim, TSimSession& s, const TSimRequest& r, const TDbBackup& d) {
    if (r.body.empty()) return sim.Reply(s, NVR_NC_DOWNLOAD_DB_NACK, nullptr, 0, r.wValue, kSimDbMissing);
    std::error_code ec;
    std::filesystem::create_directories(Folder(d), ec);
    const unsigned backup = ++g_backups;
    for (size_t i = 0; i < std::size(kDbFiles); i++) {
        if (!(r.body[0] & (1u << i))) continue;
        std::ofstream out(Folder(d) / kDbFiles[i], std::ios::binary | std::ios::trunc);
        out << "database " << kDbFiles[i] << " backup " << backup << '\n';
        // The length grows by 37 bytes per file index, so Dvs.bak (index 4) gets 2148 bytes after
        // its text line. The backup number shifts the pattern, so a stale file can be told from a
        // new one.
        for (unsigned k = 0; k < 2000 + 37 * i; k++) out.put(char((k * 7 + i + backup) & 0xFF));
    }
    sim.Reply(s, NVR_NC_DOWNLOAD_DB_ACK, nullptr, 0, r.wValue);
}

void OnRestore(CNvrSim& sim, TSimSession& s, const TSimRequest& r, const TDbBackup& d) {
    // The size test comes first, so the two code bytes are read only when present. The code is
    // little-endian: 47035 arrives as 0xBB, 0xB7.
    const bool confirmed =
        r.body.size() >= kConfirmedLen && uint16_t(r.body[kRestoreLen] | r.body[kRestoreLen + 1] << 8) == kSimDbConfirm;
    // Zero means no refusal so far, and the first cause found stays. A missing file is therefore
    // reported before a missing confirmation.
    uint16_t refusal = 0;
    if (r.body.size() < kRestoreLen) refusal = kSimDbMissing;
    for (size_t i = 0; !refusal && i < std::size(kDbFiles); i++)
        if ((r.body[0] & (1u << i)) && !std::filesystem::is_regular_file(Folder(d) / kDbFiles[i]))
            refusal = kSimDbMissing;
    if (!refusal && d.confirm && !confirmed) refusal = kSimDbConfirm;
    if (refusal) return sim.Reply(s, NVR_NC_UPLOAD_DB_NACK, nullptr, 0, r.wValue, refusal);
    sim.Reply(s, NVR_NC_UPLOAD_DB_ACK, nullptr, 0, r.wValue);
}

void OnDeleteAll(const TDbBackup& d) {
    std::error_code ec;
    // The error_code overload does not throw, so a file that is absent does not keep the later
    // ones from being removed.
    for (const char* f : kDbFiles) std::filesystem::remove(Folder(d) / f, ec);
}

}  // namespace

// An empty dir leaves the defaults in place, so both the present state and a later reset are off.
void SetSimDbBackupStart(const std::string& dir) {
    TDbBackup d;
    if (!dir.empty()) {
        d.on = true;
        d.dir = dir;
        d.mask = kStartMask;
        std::error_code ec;
        std::filesystem::create_directories(Folder(d), ec);
    }
    std::lock_guard<std::mutex> g(g_mutex);
    g_start = g_db = d;
}

void ResetSimDbBackup() {
    std::lock_guard<std::mutex> g(g_mutex);
    g_db = g_start;
}

// The mask text is checked for one to three digits before std::stoul, which could throw otherwise;
// 300 passes that check but fails the 0xFF limit. A bad command returns before g_db is touched.
std::string SetSimDbBackup(const std::vector<std::string>& args) {
    TDbBackup d;
    if (args.size() == 1 && args[0] == "off") {
        // the default: off
    } else if (args.size() == 3 && !args[0].empty() && args[1].size() <= 3 &&
               args[1].find_first_not_of("0123456789") == std::string::npos && !args[1].empty() &&
               std::stoul(args[1]) <= 0xFF && (args[2] == "0" || args[2] == "1")) {
        d.on = true;
        d.dir = args[0];
        d.mask = uint8_t(std::stoul(args[1]));
        d.confirm = args[2] == "1";
        std::error_code ec;  // the NVR's folder is always there
        std::filesystem::create_directories(Folder(d), ec);
    } else {
        return "error usage: database DIR MASK CONFIRM | database off";
    }
    std::lock_guard<std::mutex> g(g_mutex);
    g_db = d;
    return "ok";
}

bool SimDbBackupReply(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const TDbBackup d = Current();
    if (!d.on) return false;
    switch (r.wEvent) {
        case NC_NVR_GET_PTMOUNT_DBPATH_REQ: {
            const uint8_t status[2] = {d.mask, 0};
            sim.Reply(s, NVR_NC_GET_PTMOUNT_DBPATH_ACK, status, sizeof status, r.wValue);
            return true;
        }
        case NC_NVR_DOWNLOAD_DB_REQ: OnBackup(sim, s, r, d); return true;
        case NC_NVR_UPLOAD_DB_REQ: OnRestore(sim, s, r, d); return true;
        // Unlike the other handlers, this one sends no reply.
        case NC_NVR_DEL_ALL_BAKDB_CMD: OnDeleteAll(d); return true;
        default: return false;
    }
}

}  // namespace nvrsim
