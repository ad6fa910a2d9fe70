// The synopsis export's paths and its copy of a share folder.
#include "client/summary/summary_export.h"

#include <filesystem>
#include <system_error>

#include "compat/win32/core.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace synview {

namespace fs = std::filesystem;

namespace {

// Copies the tree below `source` into `dest`; the number of files copied, or -1.
long CopyTree(const fs::path& source, const fs::path& dest, int depth) {
    // Each level opens its source before making its destination, so a folder that cannot be listed
    // fails without leaving an empty copy of itself behind.
    std::error_code ec;
    fs::directory_iterator it(source, ec);
    if (ec) {
        NcLogDebug("no files found.");
        return -1;
    }
    fs::create_directories(dest, ec);
    // The error code and the folder itself are tested, not the call's result, because
    // create_directories returns false for a folder that already exists.
    if (ec || !fs::is_directory(dest, ec)) return -1;
    long files = 0;
    // A failed increment sets ec and ends the loop, and the return after the loop turns that into
    // -1 so a half-read listing does not count as a success.
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec) return -1;
        const std::string name = it->path().filename().string();
        if (fs::is_symlink(st)) {
            NcLogInfo("synopsis export: link %s left out", name.c_str());
        } else if (fs::is_directory(st)) {
            if (name.empty() || name[0] == '.') continue;
            // The source itself is depth 0, so folders down to level 16 are copied. A folder at
            // level 17 fails the whole copy instead of being skipped, and files copied before it
            // stay in place.
            if (depth >= kMaxExportDepth) {
                NcLogError("synopsis export: %s lies too deep", name.c_str());
                return -1;
            }
            const long below = CopyTree(it->path(), dest / name, depth + 1);
            if (below < 0) return -1;
            // An empty sub-folder adds 0 and is no failure; only the total decides in
            // CopySummaryFolder.
            files += below;
        } else if (fs::is_regular_file(st)) {
            if (!fs::copy_file(it->path(), dest / name, fs::copy_options::overwrite_existing, ec)) {
                NcLogError("synopsis export: %s not copied", name.c_str());
                return -1;
            }
            ++files;
        }
    }
    return ec ? -1 : files;
}

}  // namespace

std::string ExportFullPath(const std::string& folder, const std::string& name) {
    // Both "d:\a" and "d:\a\" with the name "x" give "d:\a\x".
    if (!folder.empty() && folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

bool ExportNameAllowed(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\*?\"><|") == std::string::npos;
}

int CopySummaryFolder(const std::string& source, const std::string& dest) {
    const std::string from = corvane::win32::detail::NativePath(source.c_str());
    const std::string to = corvane::win32::detail::NativePath(dest.c_str());
    if (from.empty() || to.empty()) return -1;
    // A copy that found no file has exported nothing: a failure, not an empty success.
    return CopyTree(from, to, 0) > 0 ? 0 : -1;
}

}  // namespace synview
