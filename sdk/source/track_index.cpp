/*
 * Turns the index file of a tracking-picture search into full share paths, and share paths into
 * local file names. Folder lines set a state that holds for the picture lines after them until the
 * next folder line, so the order of lines matters. Folder and picture names both pass StaysBelow
 * before a path is given out.
 */
#include "sdk/source/track_index.h"

#include <cstdlib>

#include "sdk/sdk_log.h"

namespace recsdk {
namespace {

constexpr size_t kMaxLine = 260;

std::string Backslashed(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace

// Compares whole components split at either slash, so "a\..\b" is refused even though it would end
// up inside, while "a..b" passes. The empty string passes too.
bool StaysBelow(const std::string& path) {
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find_first_of("/\\", at);
        if (end == std::string::npos) end = path.size();
        if (path.compare(at, end - at, "..") == 0) return false;
        at = end + 1;
    }
    return true;
}

std::vector<std::string> ReadTrackIndex(const std::string& bytes, const std::string& root) {
    std::vector<std::string> out;
    std::string folder;
    bool folderOk = true;
    size_t at = 0;
    for (size_t lf = bytes.find('\n', at); lf != std::string::npos; at = lf + 1, lf = bytes.find('\n', at)) {
        const std::string line = bytes.substr(at, lf - at);
        if (line.size() >= kMaxLine) continue;
        if (size_t eq = line.find("path="); eq != std::string::npos) {
            // Nothing is put between root and text, so the text brings its own leading slash:
            // "/pic/1" gives root + "\pic\1\", and a later line "7 a.jpg" adds "a.jpg".
            const std::string text = line.substr(line.find('=') + 1);
            // A folder that climbs out of the share is refused with the pictures under it.
            folderOk = StaysBelow(text);
            if (!folderOk) LogError("index folder leaves the share: %s\n", line.c_str());
            folder = root + Backslashed(text) + "\\";
        } else if (line.find(".jpg") != std::string::npos) {
            const size_t blank = line.find(' ');
            if (blank == std::string::npos) continue;
            // Only the first blank separates, so a file name may contain blanks itself.
            const std::string name = line.substr(blank + 1);
            if (!folderOk || !StaysBelow(name)) continue;
            out.push_back(folder + name);
        } else {
            LogDebug("Invalid line: %s\n", line.c_str());
        }
    }
    return out;
}

std::string ShareFileName(const std::string& uncName) {
    const char* root = getenv("RECSDK_SHARE_ROOT");
    std::string local = uncName;
    // With the setting "/mnt/nvr", "\\host\a\b.jpg" becomes "/mnt/nvr/host/a/b.jpg"; without it,
    // "//host/a/b.jpg". A name that does not start with two backslashes is not moved below the
    // folder.
    if (root && *root && uncName.compare(0, 2, "\\\\") == 0) local = std::string(root) + "/" + uncName.substr(2);
    for (char& c : local)
        if (c == '\\') c = '/';
    return local;
}

}  // namespace recsdk
