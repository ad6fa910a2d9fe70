#include "client/settings/local_folder.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "client/uikit/file_chooser.h"

namespace fs = std::filesystem;

namespace {

bool Writable(const fs::path& dir) { return access(dir.c_str(), W_OK | X_OK) == 0; }

// The user folder of a kind ("PICTURES", "VIDEOS") from the user's folder list, else the
// home folder and the usual name.
std::string UserFolder(const char* kind, const char* fallback) {
    std::string home = UserHomeFolder();
    const char* config = getenv("XDG_CONFIG_HOME");
    fs::path list = config && *config ? fs::path(config) / "user-dirs.dirs" : fs::path(home) / ".config/user-dirs.dirs";
    std::ifstream in(list);
    std::string line, key = std::string("XDG_") + kind + "_DIR=\"";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return home + "/" + fallback;
}

}  // namespace

int IsUsableLocalFolder(const std::string& path) {
    std::string utf8 = AcpTextToUtf8(path);
    if (utf8.empty() || utf8[0] != '/' || IsSystemFolder(utf8)) return 0;
    std::error_code ec;
    fs::path p = fs::path(utf8).lexically_normal();
    // The folder itself when it is there, else the nearest level that is.
    while (!fs::exists(p, ec)) {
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
    return fs::is_directory(utf8, ec);
}

std::string WithFolderSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string DefaultPicFolder() { return Utf8ToAcpText(UserFolder("PICTURES", "Pictures") + "/NVRPicPath/"); }
std::string DefaultRecFolder() { return Utf8ToAcpText(UserFolder("VIDEOS", "Videos") + "/NVRRecord/"); }
