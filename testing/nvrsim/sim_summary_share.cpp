// The synopsis folders of the task book's finished tasks in the NVR's share, where the client
// opens and exports them: the first task's copied in, the others' their own or a link to it.
#include <filesystem>
#include <vector>
#include <fstream>
#include <mutex>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "testing/nvrsim/sim_face.h"
#include "testing/nvrsim/sim_summary.h"

namespace nvrsim {

namespace {

namespace fs = std::filesystem;

// The part of a task's folder that lies before the share on the NVR's disk.
constexpr char kDiskPart[] = "/MTQ6142/disk/";
// The disk part of the folders of the motion objects' snapshots, and their folder in the share.
constexpr char kObjectDiskPart[] = "/RECBASE/disk/";
constexpr char kObjectFolder[] = "objects";
constexpr int kSnapshotWidth = 160, kSnapshotHeight = 120;
// Folders below a synopsis folder that a copy follows.
constexpr int kMaxDepth = 8;

std::mutex g_mutex;
uint32_t g_dwObjects = 0;

// Copies folders and regular files only; false on the first that fails.
bool CopyTree(const fs::path& from, const fs::path& to, int depth, std::string* error) {
    std::error_code ec;
    if (depth > kMaxDepth) return (*error = "folder '" + from.string() + "' lies too deep", false);
    fs::create_directories(to, ec);
    if (ec) return (*error = "cannot make '" + to.string() + "': " + ec.message(), false);
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        const fs::file_status st = e.symlink_status(ec);
        if (fs::is_directory(st)) {
            if (!CopyTree(e.path(), to / e.path().filename(), depth + 1, error)) return false;
        } else if (fs::is_regular_file(st)) {
            fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing, ec);
            if (ec) return (*error = "cannot copy '" + e.path().string() + "': " + ec.message(), false);
        }
    }
    if (ec) return (*error = "cannot read '" + from.string() + "': " + ec.message(), false);
    return true;
}

}  // namespace

std::string SimSummaryShareFolder(const TSimSummaryTask& task) {
    std::string folder = task.strFolder;
    if (folder.compare(0, sizeof kDiskPart - 1, kDiskPart) != 0) return {};
    folder.erase(0, sizeof kDiskPart - 1);
    return folder + task.strFile;
}

bool PutSimSummaryFolder(const std::string& dir, std::string* error) {
    const std::string share = SimShareDir();
    if (share.empty()) return (*error = "option '--summary-task' needs '--share'", false);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return (*error = "no synopsis folder '" + dir + "'", false);
    std::vector<std::string> rels;
    for (const TSimSummaryTask& t : DefaultSimSummaryTasks())
        if (t.dwState == 2) rels.push_back(SimSummaryShareFolder(t));
    if (rels.empty() || rels[0].empty()) return (*error = "the task book has no finished task in the share", false);
    const fs::path target = fs::path(share) / rels[0];
    fs::remove_all(target, ec);
    if (!CopyTree(dir, target, 0, error)) return false;
    // Every other finished task keeps a folder of its own that the share already holds (its
    // objects then carry its own times); without one it opens the first task's synopsis
    // through a link.
    for (size_t i = 1; i < rels.size(); ++i) {
        if (rels[i].empty()) continue;
        const fs::path link = fs::path(share) / rels[i];
        if (fs::is_directory(fs::symlink_status(link, ec))) continue;
        fs::remove_all(link, ec);
        fs::create_directories(link.parent_path(), ec);
        fs::create_directory_symlink(fs::absolute(target), link, ec);
        if (ec) return (*error = "cannot link '" + link.string() + "': " + ec.message(), false);
    }
    // What the extraction counted, when it left its count beside the folder.
    uint32_t objects = 0;
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::ifstream(path + ".objects") >> objects;
    {
        std::lock_guard<std::mutex> g(g_mutex);
        g_dwObjects = objects;
    }
    SetSimSummaryTasks(DefaultSimSummaryTasks());
    return true;
}

std::string SimObjectSnapshotFolder(uint32_t task) {
    return std::string(kObjectDiskPart) + kObjectFolder + "/" + std::to_string(task);
}

void PutSimObjectSnapshot(uint32_t task, uint32_t number) {
    const std::string share = SimShareDir();
    if (share.empty()) return;
    const fs::path dir = fs::path(share) / kObjectFolder / std::to_string(task);
    const fs::path file = dir / (std::to_string(number) + ".jpg");
    std::lock_guard<std::mutex> g(g_mutex);
    std::error_code ec;
    if (fs::exists(file, ec)) return;
    fs::create_directories(dir, ec);
    std::vector<uint8_t> rgb(size_t(kSnapshotWidth) * kSnapshotHeight * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = uint8_t(kSimObjectSnapshotColour >> 16);
        rgb[i + 1] = uint8_t(kSimObjectSnapshotColour >> 8);
        rgb[i + 2] = uint8_t(kSimObjectSnapshotColour);
    }
    // Written beside and renamed, so that a reader never finds half a picture.
    const fs::path part = dir / (std::to_string(number) + ".part");
    if (stbi_write_jpg(part.c_str(), kSnapshotWidth, kSnapshotHeight, 3, rgb.data(), 90)) fs::rename(part, file, ec);
}

uint32_t SimSummaryFolderObjects() {
    std::lock_guard<std::mutex> g(g_mutex);
    return g_dwObjects;
}

}  // namespace nvrsim
