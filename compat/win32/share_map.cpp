// Network paths "\\host\share\rest" of the file calls, taken to local folders. Each host and
// share is mapped to one folder by the user: lines "host/share=/local/folder" in the file
// "shares.ini" of the user's config folder, or ';'-separated entries of the same form in
// CORVANE_SHARES (tests). Nothing else of Windows networking is imitated: an unmapped share,
// a ".." or an empty part of the path gives an empty path, on which every file call fails.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "compat/win32/core.h"

namespace corvane::win32::detail {
namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The folder of "host/share" in one entry list (lines or ';'-separated), empty when absent.
std::string FindIn(std::istream& in, char sep, const std::string& key) {
    std::string entry;
    while (std::getline(in, entry, sep)) {
        entry = Trim(entry);
        if (entry.empty() || entry[0] == '#') continue;
        const size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        if (Lower(Trim(entry.substr(0, eq))) == key) return Trim(entry.substr(eq + 1));
    }
    return {};
}

std::string ShareFolder(const std::string& host, const std::string& share) {
    const std::string key = Lower(host + "/" + share);
    if (const char* env = getenv("CORVANE_SHARES"); env && *env) {
        std::istringstream in(env);
        return FindIn(in, ';', key);
    }
    const char* xdg = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    const std::string config = xdg && *xdg ? std::string(xdg) : std::string(home ? home : "") + "/.config";
    std::ifstream file(config + "/corvane/shares.ini");
    return file ? FindIn(file, '\n', key) : std::string();
}

}  // namespace

std::string MapSharePath(const std::string& unc) {
    // unc starts with two separators; split the rest at either separator.
    std::string host, share, rest;
    size_t pos = 2;
    int part = 0;
    while (pos <= unc.size()) {
        size_t next = unc.find_first_of("\\/", pos);
        if (next == std::string::npos) next = unc.size();
        const std::string piece = unc.substr(pos, next - pos);
        const bool last = next == unc.size();
        if (piece.empty() && !(last && part >= 2)) return {};  // only a final separator may end a folder
        if (piece == "..") return {};
        if (part == 0)
            host = piece;
        else if (part == 1)
            share = piece;
        else
            rest += "/" + piece;
        ++part;
        pos = next + 1;
    }
    if (part < 2) return {};
    const std::string folder = ShareFolder(host, share);
    if (folder.empty()) return {};
    std::string out = folder;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out + rest;
}

}  // namespace corvane::win32::detail
