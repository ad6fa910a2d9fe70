// The face NVR's answers to the monitor requests: a start (flag 1) or stop (flag 0) per
// camera, acknowledged; the captures follow only when pictures are announced (sim_face.h).
// Without a share folder the NVR answers a start with one announcement of filler bytes,
// as the plain simulator always did.
#include <algorithm>
#include <filesystem>
#include <mutex>

#include "nvrlink/core/nvr_events.h"
#include "testing/nvrsim/nvr_sim.h"
#include "testing/nvrsim/sim_face.h"

namespace nvrsim {

namespace {

constexpr size_t kFolderBytes = 512, kEntryBytes = 1024, kEntries = 5;
constexpr size_t kFlagAt = 0, kCameraAt = 4 + 18;  // the 58-byte record follows the flag
constexpr const char* kCaptureFolder = "capture";

std::mutex g_mutex;
std::string g_shareDir;
std::vector<uint32_t> g_cameras;

uint32_t LeU32(const std::vector<uint8_t>& b, size_t at) {
    if (b.size() < at + 4) return 0;
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void OnMonitor(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    const bool start = LeU32(r.body, kFlagAt) != 0;
    const uint32_t camera = LeU32(r.body, kCameraAt);
    bool share = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        share = !g_shareDir.empty();
        auto it = std::find(g_cameras.begin(), g_cameras.end(), camera);
        if (start && it == g_cameras.end()) g_cameras.push_back(camera);
        if (!start && it != g_cameras.end()) g_cameras.erase(it);
    }
    sim.Reply(s, NVR_NC_MONITOR_IPCINTELLE_JPEGS_ACK, nullptr, 0, r.wValue);
    if (start && !share) {
        std::vector<uint8_t> filler(kFolderBytes + kEntries * kEntryBytes);
        for (size_t i = 0; i < filler.size(); ++i) filler[i] = uint8_t(9 + i);
        sim.Reply(s, NVR_NC_MONITOR_IPCINTELLE_JPEGS_RESULT_NTY, filler.data(), uint32_t(filler.size()), r.wValue);
    }
}

// The share partition: with a share folder, its name and a separator (the client puts the
// pictures it enrols below it); "/pt1" otherwise.
void OnSambaPath(CNvrSim& sim, TSimSession& s, const TSimRequest& r) {
    std::string path = "/pt1";
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_shareDir.empty()) path = std::filesystem::path(g_shareDir).filename().string() + "\\";
    }
    sim.Reply(s, NVR_NC_GET_SAMBA_PT_PATH_ACK, reinterpret_cast<const uint8_t*>(path.c_str()),
              uint32_t(path.size() + 1), r.wValue);
}

const CSimReplyTable kFaceReplies{{NC_NVR_MONITOR_IPCINTELLE_JPEGS_REQ, OnMonitor},
                                  {NC_NVR_GET_SAMBA_PT_PATH_REQ, OnSambaPath}};

}  // namespace

void SetSimShareDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_shareDir = dir;
    while (g_shareDir.size() > 1 && g_shareDir.back() == '/') g_shareDir.pop_back();
    // The share exists from the start, as an NVR's does: the client writes into it too.
    std::error_code ec;
    if (!g_shareDir.empty()) std::filesystem::create_directories(g_shareDir, ec);
}

std::string SimShareDir() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_shareDir;
}

void ResetSimFaceMonitor() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cameras.clear();
}

std::vector<uint32_t> SimMonitoredCameras() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cameras;
}

std::string SimFaceCapture(CNvrSim& sim, const std::vector<std::string>& files) {
    namespace fs = std::filesystem;
    std::string dir;
    uint32_t camera = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_shareDir.empty()) return "error no share folder (--share DIR)";
        if (g_cameras.empty()) return "error no camera is monitored";
        dir = g_shareDir;
        camera = g_cameras.front();
    }
    if (files.empty() || files.size() > kEntries) return "error one to five pictures";
    std::error_code ec;
    fs::create_directories(fs::path(dir) / kCaptureFolder, ec);
    std::vector<uint8_t> body(kFolderBytes + kEntries * kEntryBytes, 0);
    const std::string folder = "\\" + fs::path(dir).filename().string() + "\\" + kCaptureFolder + "\\";
    std::copy(folder.begin(), folder.end(), body.begin());
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = fs::path(files[i]).filename().string();
        if (name.empty() || name.size() + 16 >= kEntryBytes) return "error bad picture name '" + files[i] + "'";
        fs::copy_file(files[i], fs::path(dir) / kCaptureFolder / name, fs::copy_options::overwrite_existing, ec);
        if (ec) return "error cannot copy '" + files[i] + "'";
        const std::string entry = name + "#" + std::to_string(camera);
        std::copy(entry.begin(), entry.end(), body.begin() + long(kFolderBytes + i * kEntryBytes));
    }
    const int reached = sim.Notify(NVR_NC_MONITOR_IPCINTELLE_JPEGS_RESULT_NTY, body.data(), uint32_t(body.size()));
    return "ok " + std::to_string(reached);
}

}  // namespace nvrsim
