#include "client/devicecfg/dvs_upgrade_rules.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// A model group: fragments of the device type texts and the package keys one of which the
// package's base name must hold.
struct TModelGroup {
    std::vector<const char*> fragments;
    std::vector<const char*> keys;
};

// The groups of the name check, tried in order; the first one with a fragment in the type
// decides.
const std::vector<TModelGroup> kNameGroups = {
    {{"NVS", "ENC"}, {"nvs", "enc"}},
    {{"IPC", "IPCAM"}, {"ipc"}},
    {{"DVS"}, {"dvs"}},
    {{"SPEED", "DOME"}, {"dome"}},
};
// The row checked after the groups in any case.
const TModelGroup kNameExtra = {{"HD"}, {"hd"}};

// The device check's table.
const std::vector<TModelGroup> kDeviceGroups = {
    {{"NVS", "ENC"}, {"nvs", "enc"}}, {{"IPC", "IPCAM"}, {"ipc"}}, {{"DVS"}, {"dvs"}},
    {{"SPEED", "DOME"}, {"dome"}},    {{"DEC"}, {"dec"}},
};

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Only the disk images and archives are named after their models.
bool IsNamedPackage(const std::string& path) { return EndsWith(path, ".img") || EndsWith(path, ".tar"); }

std::string LowerBaseName(const std::string& path) {
    std::string name = DvsPackageFileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

bool HasFragment(const TModelGroup& g, const std::string& type) {
    return std::any_of(g.fragments.begin(), g.fragments.end(),
                       [&](const char* f) { return type.find(f) != std::string::npos; });
}

bool HasKey(const TModelGroup& g, const std::string& base) {
    return std::any_of(g.keys.begin(), g.keys.end(), [&](const char* k) { return base.find(k) != std::string::npos; });
}

// The first group naming the type decides; a type in no group passes.
bool FitsGroups(const std::vector<TModelGroup>& groups, const std::string& type, const std::string& base) {
    for (const TModelGroup& g : groups)
        if (HasFragment(g, type)) return HasKey(g, base);
    return true;
}

}  // namespace

void TDvsUpdateNty::ClearDevices() { std::memset(abyData, 0, kDvsUpdateDevices * kDvsUpdateEntryLen); }

bool TDvsUpdateNty::AddDevice(uint8_t dev) {
    if (dev == 0) return false;
    for (size_t i = 0; i < kDvsUpdateDevices; ++i)
        if (Device(i) == 0) {
            abyData[i * kDvsUpdateEntryLen] = dev;
            return true;
        }
    return false;
}

bool TDvsUpdateNty::HasDevice(uint8_t dev) const {
    for (size_t i = 0; i < kDvsUpdateDevices; ++i)
        if (dev && Device(i) == dev) return true;
    return false;
}

size_t TDvsUpdateNty::DeviceCount() const {
    size_t n = 0;
    for (size_t i = 0; i < kDvsUpdateDevices; ++i) n += Device(i) != 0;
    return n;
}

void TDvsUpdateNty::SetPath(const std::string& path) {
    std::memset(abyData + kDvsUpdatePathAt, 0, kDvsUpdatePathLen);
    std::memcpy(abyData + kDvsUpdatePathAt, path.data(), std::min(path.size(), kDvsUpdatePathLen - 1));
}

void TDvsUpdateNty::SetType(const std::string& type) {
    std::memset(abyData + kDvsUpdateTypeAt, 0, kDvsUpdateTypeLen);
    std::memcpy(abyData + kDvsUpdateTypeAt, type.data(), std::min(type.size(), kDvsUpdateTypeLen - 1));
}

std::string TDvsUpdateNty::Type() const {
    const char* p = reinterpret_cast<const char*>(abyData + kDvsUpdateTypeAt);
    return std::string(p, strnlen(p, kDvsUpdateTypeLen));
}

std::string DvsPackageFileName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool CheckPackageName(const std::string& path, const std::string& type) {
    if (!IsNamedPackage(path)) return true;
    if (type.empty()) return false;
    const std::string base = LowerBaseName(path);
    if (!FitsGroups(kNameGroups, type, base)) return false;
    return !HasFragment(kNameExtra, type) || HasKey(kNameExtra, base);
}

bool PackageFitsDevice(const std::string& path, const std::string& type) {
    return !IsNamedPackage(path) || FitsGroups(kDeviceGroups, type, LowerBaseName(path));
}

std::string GetFileDate(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    struct tm local {};
    if (!::localtime_r(&st.st_mtime, &local)) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.4d%.2d%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const std::string all(text);
    return all.size() > 6 ? all.substr(all.size() - 6) : all;
}

std::string DvsVersionTail(const std::string& version) {
    const size_t dot = version.rfind('.');
    return dot == std::string::npos ? version : version.substr(dot + 1);
}
