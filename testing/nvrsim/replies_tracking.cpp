// The tracking NVR's query results written into its share folder: a result file of folder
// and picture lines, and the pictures it lists beside it, one folder per query.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "testing/nvrsim/sim_face.h"
#include "testing/nvrsim/sim_tracking.h"

namespace nvrsim {

namespace {

// Plays the part of an NVR answering a tracking query. A picture and a count are set first; each
// query then writes that many copies into a new folder of the share, lists them in a text file and
// returns that file's path. It also notes a time for each picture key, which a later sighting
// request looks up, so a key is known only once a query has written it. One mutex guards all of
// this state.
constexpr const char* kFixedResult = "/ramdisk/track/1";
constexpr const char* kTrackFolder = "track";
constexpr unsigned kMaxPictures = 1000;
constexpr uint32_t kFirstKey = 1001;
constexpr int64_t kPictureStep = 60;  // seconds between two sightings

std::mutex g_mutex;
std::string g_picture;  // the JPEG's bytes
unsigned g_count = 0;
unsigned g_query = 0;
std::map<uint32_t, uint32_t> g_sightings;  // picture key -> time of the last query's pictures

}  // namespace

// The file is read before the lock and the state is replaced only at the end, so a failed call
// leaves the earlier picture and count in force. A count of 0 opens no file and turns the pictures
// off.
std::string SetSimTrackPictures(const std::string& file, unsigned count) {
    if (count > kMaxPictures) return "error at most " + std::to_string(kMaxPictures) + " pictures";
    std::string bytes;
    if (count > 0) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return "error cannot read '" + file + "'";
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes.empty()) return "error '" + file + "' is empty";
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_picture = std::move(bytes);
    g_count = count;
    return "ok";
}

// The query number keeps counting, so a query after a reset does not write over the folders of
// earlier ones in the same run.
void ResetSimTracking() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_picture.clear();
    g_count = 0;
    g_sightings.clear();
}

std::string SimWriteTrackResult() {
    namespace fs = std::filesystem;
    const std::string share = SimShareDir();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (share.empty() || g_count == 0) return kFixedResult;
    const std::string shareName = fs::path(share).filename().string();
    const std::string query = "q" + std::to_string(++g_query);
    const fs::path dir = fs::path(share) / kTrackFolder / query;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return kFixedResult;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string lines = "path=/" + shareName + "/" + kTrackFolder + "/" + query + "\n";
    for (unsigned i = 0; i < g_count; ++i) {
        const char* kind = i % 2 ? "car" : "person";
        // The newest sighting is a minute old: with 3 pictures they lie 180, 120 and 60 seconds
        // back, in the order of their keys.
        const int64_t taken = now - int64_t(g_count - i) * kPictureStep;
        const std::string name = std::to_string(kFirstKey + i) + "_" + kind + "_" + std::to_string(taken) + ".jpg";
        g_sightings[kFirstKey + i] = uint32_t(taken);
        // Each picture differs from the others by its trailer, which decoders pass over.
        std::ofstream(dir / name, std::ios::binary) << g_picture << "picture " << i + 1;
        lines += std::to_string(i + 1) + " " + name + "\n";
    }
    const std::string file = "result_" + std::to_string(g_query) + ".txt";
    std::ofstream(fs::path(share) / kTrackFolder / file, std::ios::binary) << lines;
    return "/" + shareName + "/" + kTrackFolder + "/" + file;
}

std::vector<uint8_t> SimTrackSighting(uint32_t key, const std::vector<uint8_t>& cameras) {
    // The camera bytes land at 13, 17, 21 and 25; a fifth camera is dropped. The time goes in low
    // byte first.
    constexpr size_t kReply = 29, kTimeAt = 4, kCamerasAt = 13, kCameraStride = 4, kCameras = 4;
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_sightings.find(key);
    if (it == g_sightings.end()) return {};
    std::vector<uint8_t> b(kReply, 0);
    for (size_t i = 0; i < 4; ++i) b[kTimeAt + i] = uint8_t(it->second >> (8 * i));
    for (size_t i = 0; i < cameras.size() && i < kCameras; ++i) b[kCamerasAt + i * kCameraStride] = cameras[i];
    return b;
}

}  // namespace nvrsim
