// The folders Windows programs ask for, mapped to the program's data folders, and the
// file helpers the profile and the registry share.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "compat/win32/core.h"

namespace corvane::win32 {
namespace {

// Guards g_dataFolder, which SetDataFolder replaces and DataFolder fills in on first use. Callers
// get a copy of the path, so no disk work happens under this lock.
std::mutex g_folderMutex;
std::string g_dataFolder;

std::string Home() {
    const char* h = getenv("HOME");
    return h && *h ? h : "/tmp";
}

// A folder of the user's desktop (XDG_PICTURES_DIR, XDG_VIDEOS_DIR...): the line of
// user-dirs.dirs in the configuration folder ("$HOME/..." or an absolute path), else the
// variable of that name, else the usual folder under the home folder.
std::string UserDir(const char* key, const char* fallback, const std::string& config) {
    std::string file;
    if (detail::ReadWholeFile(config + "/user-dirs.dirs", &file)) {
        const std::string lead = std::string(key) + "=\"";
        size_t at = 0;
        while (at < file.size()) {
            size_t end = file.find('\n', at);
            if (end == std::string::npos) end = file.size();
            std::string line = file.substr(at, end - at);
            // Moves on before the checks below can skip the line. A last line without a newline
            // sets this past the end of the file, which ends the loop.
            at = end + 1;
            // The extra character in the size test keeps the opening quote from also passing as
            // the closing one.
            if (line.rfind(lead, 0) != 0 || line.size() < lead.size() + 1 || line.back() != '"') continue;
            std::string v = line.substr(lead.size(), line.size() - lead.size() - 1);
            // The home folder replaces only a whole first component: with HOME=/home/me,
            // "$HOME/Pics" gives /home/me/Pics, while "$HOMEWORK" is not expanded.
            if (v.rfind("$HOME", 0) == 0 && (v.size() == 5 || v[5] == '/')) return Home() + v.substr(5);
            if (!v.empty() && v[0] == '/') return v;
        }
    }
    const char* env = getenv(key);
    if (env && env[0] == '/') return env;
    return Home() + "/" + fallback;
}

// For "/tmp/" (5 characters) a size of 6 copies the text with its zero and returns 5; a size of 5
// leaves the buffer alone and returns 6. A result below the given size therefore means success.
UINT CopyOut(const std::string& s, LPSTR buffer, UINT size) {
    // Returns the length copied, or the size needed (with its zero) when it does not fit.
    if (!buffer || size <= s.size()) return UINT(s.size() + 1);
    memcpy(buffer, s.c_str(), s.size() + 1);
    return UINT(s.size());
}

}  // namespace

void SetDataFolder(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    // Stored as given, with no "/corvane" added. An empty path makes the next DataFolder call work
    // out the default again.
    g_dataFolder = path;
}

namespace detail {

std::string DataFolder() {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    if (g_dataFolder.empty()) {
        const char* x = getenv("XDG_DATA_HOME");
        // The result is kept, so later changes to XDG_DATA_HOME or HOME have no effect on it.
        g_dataFolder = (x && *x ? std::string(x) : Home() + "/.local/share") + "/corvane";
    }
    return g_dataFolder;
}

std::string NativePath(const char* path) {
    std::string p = path ? path : "";
    // Share paths must leave before the loop below, while their leading backslashes still tell
    // them apart.
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') return MapSharePath(p);
    for (auto& c : p)
        if (c == '\\') c = '/';
    return p;
}

std::string ProfilePath(const char* name) {
    std::string p = NativePath(name);
    // A bare "app.ini" lands in the data folder. "sub\app.ini" holds a slash once converted, so it
    // stays relative to the current directory.
    if (p.find('/') == std::string::npos) return DataFolder() + "/" + p;
    return p;
}

bool MakeDirs(const std::string& dir) {
    if (dir.empty()) return true;
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a", then "/a/b" when
        // no further slash is found.
        pos = dir.find('/', pos + 1);
        cur = dir.substr(0, pos);
        if (cur.empty()) continue;
        // Parents usually exist already, so EEXIST counts as success and repeated calls do no
        // harm.
        if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// When the file cannot be opened, *out keeps its old content. After a read error it holds the part
// read so far and the result is false.
bool ReadWholeFile(const std::string& path, std::string* out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// The data goes to a temporary file in the same folder, is flushed to disk and then renamed over
// the target. Readers see the old content or the new, not a half-written file, and a failure
// leaves the old file in place.
bool WriteFileAtomically(const std::string& path, const std::string& data) {
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !MakeDirs(path.substr(0, slash))) return false;
    // Process and thread ids keep two simultaneous writers of one path out of each other's
    // temporary file.
    std::string tmp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(GetCurrentThreadId());
    mode_t mode = 0644;
    struct stat st {};
    // The rename puts a new file in place of the old one, so its permission bits are carried over
    // here.
    if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 0777;
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t w = write(fd, data.data() + done, data.size() - done);
        // An interrupted write is retried, and a short one continues from the bytes already
        // written.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    bool ok = done == data.size() && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when ok is already false.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace detail
}  // namespace corvane::win32

using namespace corvane::win32;

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    std::string d = detail::DataFolder();
    detail::MakeDirs(d);
    return CopyOut(d, buffer, size);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    std::string d = detail::DataFolder() + "/system";
    detail::MakeDirs(d);
    return CopyOut(d, buffer, size);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    const char* t = getenv("TMPDIR");
    // d is not empty on either branch, which the call to back() below relies on.
    std::string d = t && *t ? t : "/tmp";
    if (d.back() != '/') d += '/';  // ends in a separator, as on Windows
    return CopyOut(d, buffer, size);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 0;
    return CopyOut(cwd, buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    // The current directory belongs to the whole process, so this moves every thread's relative
    // paths.
    if (!path || chdir(detail::NativePath(path).c_str()) != 0) {
        detail::SetLastErrorCode(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
    if (!path) return HRESULT(0x80070057);  // E_INVALIDARG
    std::string d;
    const char* xdgConfig = getenv("XDG_CONFIG_HOME");
    std::string config = xdgConfig && *xdgConfig ? xdgConfig : Home() + "/.config";
    // The mask drops flag bits above the folder number, such as CSIDL_FLAG_CREATE; the folder is
    // created below with or without it.
    switch (folder & 0xFF) {
        case CSIDL_APPDATA: d = config; break;
        case CSIDL_LOCAL_APPDATA: d = detail::DataFolder() + "/local"; break;
        case CSIDL_COMMON_APPDATA: d = detail::DataFolder() + "/common"; break;
        case CSIDL_PERSONAL: d = Home() + "/Documents"; break;
        case CSIDL_DESKTOPDIRECTORY: d = Home() + "/Desktop"; break;
        case CSIDL_MYPICTURES: d = UserDir("XDG_PICTURES_DIR", "Pictures", config); break;
        case CSIDL_MYVIDEO: d = UserDir("XDG_VIDEOS_DIR", "Videos", config); break;
        case CSIDL_PROGRAM_FILES: d = detail::DataFolder() + "/programs"; break;
        case CSIDL_SYSTEM: d = detail::DataFolder() + "/system"; break;
        case CSIDL_WINDOWS: d = detail::DataFolder(); break;
        default: return HRESULT(0x80070057);
    }
    // The caller's buffer is taken to hold MAX_PATH characters, zero included, so 259 characters
    // is the longest path that passes.
    if (d.size() >= MAX_PATH) return HRESULT(0x8007007A);  // the name does not fit
    detail::MakeDirs(d);
    memcpy(path, d.c_str(), d.size() + 1);
    return 0;
}

BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL) {
    return SHGetFolderPathA(owner, folder, nullptr, 0, path) == 0;
}
