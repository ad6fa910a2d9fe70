/*
 * Keeps a camera's saved presets in a profile file, through the Win32 profile calls. Section "PTZ"
 * holds the camera key and a comma-separated list of preset numbers, and each preset has a section
 * named by its number with the path of its picture. Nothing is cached: each operation reads the
 * file again. Pictures are deleted only by a path that PicturePath has accepted.
 */
#include "client/liveview/ptz_preset_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "compat/win32/win32_profile.h"

namespace fs = std::filesystem;

// Instance 1, device 2, channel 3 give 0x15010203; the largest key, 0x15FFFFFF, still fits a
// signed 32-bit number.
int32_t PtzCameraKey(uint8_t ins, uint8_t dev, uint8_t chn) { return 0x15000000 + ins * 65536 + dev * 256 + chn; }

std::string PtzPresetFilePath(const std::string& folder, int32_t key) {
    return (fs::path(folder) / (std::to_string(key) + ".ini")).string();
}

std::string CPtzPresetFile::Get(const char* section, const char* key, const char* dflt) const {
    char buf[1024] = {};
    GetPrivateProfileStringA(section, key, dflt, buf, sizeof buf, m_strFile.c_str());
    return buf;
}

void CPtzPresetFile::Put(const char* section, const char* key, const char* value) {
    WritePrivateProfileStringA(section, key, value, m_strFile.c_str());
}

std::vector<int> CPtzPresetFile::Presets() const {
    std::vector<int> out;
    const std::string list = Get("PTZ", "Preset", "0");
    if (list == "0") return out;
    size_t pos = 0;
    // Items that are empty, not numeric or not positive are skipped: "3,,x,7" gives 3 and 7.
    while (pos <= list.size() && out.size() < 12) {
        const size_t comma = list.find(',', pos);
        const std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        const int n = atoi(item.c_str());
        if (n > 0) out.push_back(n);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

bool CPtzPresetFile::InsideFolder(const std::string& path) const {
    if (path.empty() || path == "0") return false;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(m_strFolder, ec);
    if (ec) return false;
    const fs::path file = fs::weakly_canonical(path, ec);
    // The file must lie directly in the folder; one in a subfolder is refused.
    if (ec || file.parent_path() != folder) return false;
    return fs::is_regular_file(file, ec);
}

std::string CPtzPresetFile::PicturePath(int n) const {
    const std::string path = Get(std::to_string(n).c_str(), "ImageName", "0");
    return InsideFolder(path) ? path : std::string();
}

void CPtzPresetFile::WriteList(const std::vector<int>& list) {
    std::string text;
    for (int n : list) text += (text.empty() ? "" : ",") + std::to_string(n);
    // A null value removes the key, so an empty list leaves no "Preset" entry.
    Put("PTZ", "Preset", text.empty() ? nullptr : text.c_str());
}

void CPtzPresetFile::WriteEntry(int32_t key, int n, const std::string& picture) {
    Put("PTZ", "CameraID", std::to_string(key).c_str());
    std::vector<int> list = Presets();
    bool listed = false;
    for (int v : list) listed = listed || v == n;
    if (listed) {
        const std::string old = PicturePath(n);
        std::error_code ec;
        // Saving again under the same path must not delete the new picture.
        if (!old.empty() && old != picture) fs::remove(old, ec);
    } else {
        list.push_back(n);
        WriteList(list);
    }
    Put(std::to_string(n).c_str(), "ImageName", picture.c_str());
}

void CPtzPresetFile::DeleteEntry(int n) {
    const std::string section = std::to_string(n);
    // Read before the section is removed, as the path is stored there.
    const std::string old = PicturePath(n);
    std::error_code ec;
    if (!old.empty()) fs::remove(old, ec);
    Put(section.c_str(), "ImageName", nullptr);
    Put(section.c_str(), nullptr, nullptr);
    std::vector<int> list = Presets(), rest;
    for (int v : list)
        if (v != n) rest.push_back(v);
    if (rest.size() != list.size()) WriteList(rest);
}
