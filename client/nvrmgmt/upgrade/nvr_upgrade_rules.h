// The firmware package rules of the NVR upgrade: which package type an NVR takes, whether a
// chosen file belongs to it (by file name only: the NVR itself makes the final check), the
// package's folder on the NVR, the FTP port questions and the version thresholds. The model
// keys and the older-package patterns are product data read from a table file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the rules know of one NVR: its device-type code and protocol version from login.
struct TUpgradeNvr {
    int32_t typeCode = 0;
    uint16_t version = 0;
    int chnCapacity = 0;
    bool Hisi() const;  // device-type sets C or D; every other NVR is an x86 NVR
    bool SetA() const;
    bool SetK() const;
    bool SetL() const;
    bool SetM() const;
    bool SetQ() const;
    bool SetR() const;
    bool SetS() const;
    bool SetT() const;
    bool SetU() const;
    bool SetV() const;
    bool SetC() const;
    bool SetD() const;
};

// Version thresholds of the upgrade.
constexpr uint16_t kUpgSwitchedPortAbove = 12838;  // HiSilicon: FTP port 2221, parameter 64
constexpr uint16_t kUpgUrlModeFrom = 12812;
constexpr uint16_t kUpgBeginRequestFrom = 12811;
constexpr uint16_t kUpgMappedPortHisiFrom = 12818, kUpgMappedPortX86From = 12820;
constexpr uint16_t kUpgFourFieldsFrom = 12824;
constexpr uint16_t kUpgMappedPort21Below = 12821;
constexpr uint16_t kUpgSwitchedFtpPort = 2221;

// One row of the model-key table: device codes [first, last], the key (and the key of the
// special edition when the row has two), and the text a package path must contain ("" for
// the key itself; two complete names separated by "|" for a key that takes either).
struct TModelKeyRow {
    uint32_t first = 0, last = 0;
    std::string key, specialKey, match;
};

struct TModelKeyTable {
    std::vector<TModelKeyRow> rows;
    std::string familyR, familyQ, familyS;  // wildcard patterns of older packages
};

// Rows "FIRST[-LAST] KEY SPECIALKEY MATCH" separated by tabs, "-" for an empty field; lines
// "family R|Q|S PATTERN"; "#" comments. Bad lines are skipped and counted in *bad.
TModelKeyTable ParseModelKeyTable(const std::string& text, int* bad = nullptr);
// The table of the program ("nvrupgrade_models.tsv" in the skin folder), read once.
const TModelKeyTable& ModelKeyTable();
void SetModelKeyTable(TModelKeyTable table);

constexpr char kUnknownModelKey[] = "UNKNOWN";
std::string GetModelKey(const TModelKeyTable& table, uint32_t deviceCode, const TUpgradeNvr& nvr, bool special);

// The dialog filter's package type: ".gz", ".bz2" or ".pkg".
const char* PackageType(const TUpgradeNvr& nvr, bool pkgDevice);
// 1 the package belongs to the NVR, -1 not. `packageName` is the model record's package
// name ("" when the NVR reported none).
int MatchPackage(const TModelKeyTable& table, const std::string& path, uint32_t deviceCode, const TUpgradeNvr& nvr,
                 const std::string& packageName, bool special);
// The package's folder on the NVR followed by its file name.
std::string RemotePkgPath(const TUpgradeNvr& nvr, const std::string& fileName);
bool UseMappedFtpPort(const TUpgradeNvr& nvr);
// The older packages' pattern in the remote folder for the sets R, Q and S; "" otherwise.
std::string OlderPackagesPattern(const TModelKeyTable& table, const TUpgradeNvr& nvr, const std::string& remotePath);
// The part of a path after its last "\" or "/".
std::string PackageFileName(const std::string& path);
// A YYYYMMDD date from the first 8 characters of a text; false when they are not one
// (years from 1900, months 1 to 12, days that the month has).
bool ReadPackageDate(const std::string& text, uint32_t* date);
// An address the NVR may download from: plain http only (https is refused), at most 256
// characters, no control characters or blanks.
bool IsHttpUrl(const std::string& url);
constexpr size_t kUpgUrlMax = 256;
