// The package that carries one client user's maps to another PC or user: a ".vxm" file
// (a count, the user's sections of "ncemap.map" and the map data files) and, beside it, a
// folder named after it that holds the maps' camera files.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/emap/emap_records.h"

class CNCDataEMapManagerEx;

constexpr size_t EMAP_PKG_INDEX_LEN_POS = 128, EMAP_PKG_INDEX_POS = 132;
constexpr size_t EMAP_PKG_ENTRY_HEAD = 268, EMAP_PKG_NAME_LEN = 260;

enum EEMapPackageResult : int {
    EMAP_PKG_OK = 1,
    EMAP_PKG_FAILED = 0,          // a file could not be read or written, or the run was stopped
    EMAP_PKG_CANNOT_OPEN = -1,    // the package could not be created or opened
    EMAP_PKG_BAD_SHOWINDEX = -2,  // a map of the user has no show index in 1..128
    EMAP_PKG_TOO_MANY = -3,       // the user's maps and the package's would be more than 128
    EMAP_PKG_EMPTY = -4,          // the package counts no map
};

struct TEMapPackageEntry {
    uint32_t mapId = 0;
    std::string name;
    size_t dataPos = 0, length = 0;
};

struct TEMapPackage {
    uint32_t count = 0;
    std::string index;
    std::vector<TEMapPackageEntry> entries;
};

// Reads a package's bytes: false when its head or index does not fit. The entries end at
// the first one that is empty (length, ID or name) or longer than the bytes left.
bool ParseEMapPackage(const std::string& bytes, TEMapPackage* out);

// The companion folder of a package: its path without the extension.
std::string EMapPackageFolder(const std::string& packagePath);
// The camera file that goes with a data file: the ".ini" of a ".vxml", else the file itself.
std::string EMapCompanionOf(const std::string& dataFile);

// Called with each map's row text and the running count while a package is written or read;
// returns false to stop.
using TEMapPackageProgress = std::function<bool(const std::string& name, int count)>;

// Writes the package of the user's maps from the map configuration, with its companion
// folder; the maps go in descending show index. `counted` is the number of the user's maps
// whose data file exists (the package's count).
int ExportEMapPackage(const std::string& mapConfigPath, uint8_t userId, const std::string& packagePath,
                      const std::string& tempIndexPath, const TEMapPackageProgress& progress = {},
                      int* counted = nullptr);

// The maps of a package's index, for the user, by their map IDs.
std::map<uint32_t, TEMapInfo> ReadEMapPackageIndex(const std::string& indexText, const std::string& tempIndexPath,
                                                   uint8_t userId);

// Writes the data file of each entry into the data folder under the file name its map has in
// the index (an entry whose map is not in the index, or whose name would leave the folder, is
// skipped) and copies its camera file from the companion folder; the maps take the new paths.
int ExtractEMapPackage(const std::string& packagePath, const std::string& dataFolder,
                       std::map<uint32_t, TEMapInfo>* maps, const TEMapPackageProgress& progress = {});

// New IDs and show indexes for the read-in maps beside the user's maps, parents following;
// in show order. A map whose parent is not among them becomes a top-level map.
std::vector<TEMapInfo> MergeImportedMaps(const std::map<uint32_t, TEMapInfo>& readIn,
                                         const std::vector<TEMapInfo>& existing);

// The first half of an import, on the UI thread: the package's count and its index read for
// the current user, and the room for its maps checked.
int PrepareEMapImport(CNCDataEMapManagerEx* manager, const std::string& packagePath,
                      std::map<uint32_t, TEMapInfo>* maps);
// The last half, on the UI thread once the data files are extracted: the maps merged in
// under new IDs, the current map chosen when there is none, everything saved.
void FinishEMapImport(CNCDataEMapManagerEx* manager, const std::map<uint32_t, TEMapInfo>& maps);

// The whole import of a package into the data manager's current user.
int ImportEMapPackage(CNCDataEMapManagerEx* manager, const std::string& packagePath,
                      const TEMapPackageProgress& progress = {});
