// The checks of a front-end firmware package before it is sent: its name against the device
// type chosen, its date against the device's software version, and the record that tells the
// NVR which devices to upgrade with which file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The notice of an upgrade: 128 device entries of 4 bytes (byte 0 the device number), the
// remote path, the device type and 1 to start or 0 to cancel.
constexpr size_t kDvsUpdateDevices = 128, kDvsUpdateEntryLen = 4;
constexpr size_t kDvsUpdatePathAt = 512, kDvsUpdatePathLen = 65;
constexpr size_t kDvsUpdateTypeAt = 577, kDvsUpdateTypeLen = 33;
constexpr size_t kDvsUpdateStartAt = 610, kDvsUpdateLen = 611;

struct TDvsUpdateNty {
    uint8_t abyData[kDvsUpdateLen] = {};

    void ClearDevices();
    // Appends a device to the first free entry; false when the table is full or dev is 0.
    bool AddDevice(uint8_t dev);
    uint8_t Device(size_t i) const { return abyData[i * kDvsUpdateEntryLen]; }
    bool HasDevice(uint8_t dev) const;
    size_t DeviceCount() const;
    void SetPath(const std::string& path);
    void SetType(const std::string& type);
    std::string Type() const;
    void SetStart(bool start) { abyData[kDvsUpdateStartAt] = start ? 1 : 0; }
};

// The folder of the NVR the package goes to.
inline constexpr char kDvsUpdateRemoteDir[] = "/ramdisk/";

// The file name of a local path (after its last '/' or '\').
std::string DvsPackageFileName(const std::string& path);
// Whether a package's name fits the device type: names that do not end in ".img" or ".tar"
// pass; otherwise the package key of the type's model group must be in the lower-cased base
// name. An empty type fails.
bool CheckPackageName(const std::string& path, const std::string& type);
// The same rule against the fuller table of the device check (0 fits, 2 does not).
bool PackageFitsDevice(const std::string& path, const std::string& type);
// "YYMMDD" of the file's modification day in local time; empty when it cannot be read.
std::string GetFileDate(const std::string& path);
// The part of a software version text after its last '.', the whole text without one.
std::string DvsVersionTail(const std::string& version);
// The type text put in place of the "other" entry of the type list.
inline constexpr char kDvsOtherModelType[] = "IPC";
