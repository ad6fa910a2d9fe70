/*
 * Decides which folders the client may store into, creates them and builds the default ones. Paths
 * come in and go out in the ANSI code page and are converted to UTF-8 before the file system is
 * asked.
 */
#include "client/settings/local_folder.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "client/uikit/file_chooser.h"
#include "compat/win32/win32.h"

namespace fs = std::filesystem;

namespace {

// Making an entry in a folder needs both the write and the search permission.
bool Writable(const fs::path& dir) { return access(dir.c_str(), W_OK | X_OK) == 0; }

// A folder of `name` below one of the user's folders (pictures, videos), as the data centre
// makes its defaults.
std::string UserSubFolder(int csidl, const char* name) {
    char base[MAX_PATH] = {};
    const std::string root = SHGetFolderPathA(nullptr, csidl, nullptr, 0, base) == 0 ? base : UserHomeFolder();
    return root + "/" + name + "/";
}

}  // namespace

int IsUsableLocalFolder(const std::string& path) {
    std::string utf8 = AcpTextToUtf8(path);
    if (utf8.empty() || utf8[0] != '/' || IsSystemFolder(utf8)) return 0;
    std::error_code ec;
    // Normalising first lets the second system folder check below see through dots: /data/../etc
    // reaches it as /etc.
    fs::path p = fs::path(utf8).lexically_normal();
    // The folder itself when it is there, else the nearest level that is.
    while (!fs::exists(p, ec)) {
        // For /data/rec/day with only /data present, the climb ends at /data, which then has to
        // pass the checks. The root is its own parent, which ends the loop.
        if (!p.has_parent_path() || p.parent_path() == p) return 0;
        p = p.parent_path();
    }
    if (!fs::is_directory(p, ec) || IsSystemFolder(p.string()) || !Writable(p)) return 0;
    return 1;
}

bool IsDriveLetterPath(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && isalpha(static_cast<unsigned char>(path[0]));
}

bool MakeLocalFolder(const std::string& path) {
    std::error_code ec;
    std::string utf8 = AcpTextToUtf8(path);
    fs::create_directories(utf8, ec);
    // Asked afresh because create_directories also returns false when the folder was already
    // there.
    return fs::is_directory(utf8, ec);
}

std::string WithFolderSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string DefaultPicFolder() { return Utf8ToAcpText(UserSubFolder(CSIDL_MYPICTURES, "NVRSnapshot")); }
std::string DefaultRecFolder() { return Utf8ToAcpText(UserSubFolder(CSIDL_MYVIDEO, "NVRRecord")); }
