/*
 * Writes a user's maps into one package file and reads such a package back into the map manager. A
 * package holds a map count, the index (the user's sections of the map configuration as INI text)
 * and one entry per map with its data; companion INI files travel in a folder beside it. An import
 * runs in three steps: PrepareEMapImport checks the package and reads the index,
 * ExtractEMapPackage writes the data files, and FinishEMapImport gives the maps free IDs and adds
 * them. The steps share a table of map records keyed by the ID used in the package.
 */
#include "client/emap/emap_package.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "base/byte_order.h"
#include "client/emap/emap_ini_file.h"
#include "client/emap/emap_map_file.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/core.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kMaxShowIndex = 128;

std::string Native(const std::string& path) { return corvane::win32::detail::NativePath(path.c_str()); }

// False only when the file cannot be opened, and `bytes` then stays as it was; an empty file reads
// as empty text.
bool ReadFile(const std::string& path, std::string* bytes) {
    std::ifstream f(Native(path), std::ios::binary);
    if (!f) return false;
    std::stringstream s;
    s << f.rdbuf();
    *bytes = s.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(Native(path), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

// True for regular files only: a folder of that name does not count.
bool FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(Native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file name of a path written on this or another system: after its last separator.
std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool IsSafeFileName(const std::string& name) { return !name.empty() && IsSafeEMapName(name.c_str()); }

// `file`, or, when it or its INI is taken in the folder (or among `reserved`), the first of
// "stem_1.ext", "stem_2.ext"... whose data file and INI are both free.
std::string FreeFileName(const std::string& folder, const std::string& file,
                         const std::set<std::string>& reserved = {}) {
    // With "site.jpg" and "site_1.jpg" taken, the result is "site_2.jpg". A name without a dot
    // gets its number at the end.
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot),
                      ext = dot == std::string::npos ? std::string() : file.substr(dot);
    auto taken = [&](const std::string& name) {
        const std::string path = folder + "/" + name;
        return reserved.count(name) || FileExists(path) || FileExists(EMapCompanionOf(path));
    };
    std::string name = file;
    for (unsigned n = 1; taken(name) && n < 100000; ++n) name = stem + "_" + std::to_string(n) + ext;
    return name;
}

// A companion is optional: one that cannot be read is passed over silently, one that cannot be
// written is only logged, and the caller goes on either way.
void CopyCompanion(const std::string& from, const std::string& to) {
    std::string bytes;
    if (ReadFile(from, &bytes) && !WriteFile(to, bytes)) NcLogError("EMapPackage: could not copy %s", from.c_str());
}

std::string RowText(const char* name, const char* text) {
    char row[EMAP_NAME_LEN + 128];
    snprintf(row, sizeof row, "'%s' %s", name, text);
    return row;
}

}  // namespace

// False only when the head is too short or the index runs past the end. A package cut within its
// entries still succeeds with the entries before the cut. The count from the head is stored but
// does not bound the reading.
bool ParseEMapPackage(const std::string& bytes, TEMapPackage* out) {
    *out = TEMapPackage{};
    if (bytes.size() < EMAP_PKG_INDEX_POS) return false;
    out->count = LoadLe32(bytes.data());
    const size_t indexLen = LoadLe32(bytes.data() + EMAP_PKG_INDEX_LEN_POS);
    // Compared with the bytes that remain, not by adding to the position, so a huge length cannot
    // overflow the sum.
    if (indexLen > bytes.size() - EMAP_PKG_INDEX_POS) return false;
    out->index = bytes.substr(EMAP_PKG_INDEX_POS, indexLen);
    for (size_t pos = EMAP_PKG_INDEX_POS + indexLen; pos < bytes.size();) {
        // A short head or data ends the reading: the package was cut.
        if (bytes.size() - pos < EMAP_PKG_ENTRY_HEAD) break;
        TEMapPackageEntry e;
        e.length = LoadLe32(bytes.data() + pos);
        e.mapId = LoadLe32(bytes.data() + pos + 4);
        const char* name = bytes.data() + pos + 8;
        // A name that fills its field has no closing zero, so the length is bounded by the field.
        e.name.assign(name, strnlen(name, EMAP_PKG_NAME_LEN));
        e.dataPos = pos + EMAP_PKG_ENTRY_HEAD;
        if (e.length == 0 || e.mapId == 0 || e.name.empty() || e.length > bytes.size() - e.dataPos) break;
        // The head and the nonzero length always move the position forward, so the loop ends.
        pos = e.dataPos + e.length;
        out->entries.push_back(std::move(e));
    }
    return true;
}

// "out/site.pkg" gives "out/site". In "a.b/site" the dot belongs to the folder, so the path is
// returned unchanged.
std::string EMapPackageFolder(const std::string& packagePath) {
    const size_t dot = packagePath.rfind('.');
    const size_t sep = packagePath.find_last_of("/\\");
    return dot == std::string::npos || (sep != std::string::npos && dot < sep) ? packagePath
                                                                               : packagePath.substr(0, dot);
}

// A file without a companion of its own gets its own name back; ExtractEMapPackage compares the
// two to tell that there is nothing to copy.
std::string EMapCompanionOf(const std::string& dataFile) {
    const std::string ini = CompanionIniPath(dataFile);
    return ini.empty() ? dataFile : ini;
}

// Filters a temporary copy of the configuration down to the user's sections, puts that text behind
// the head and appends the data of each map. The package is built in memory and written in one go
// at the end.
int ExportEMapPackage(const std::string& mapConfigPath, uint8_t userId, const std::string& packagePath,
                      const std::string& tempIndexPath, const TEMapPackageProgress& progress, int* counted) {
    // Creates or empties the target first, so a path that cannot be written is reported before any
    // other work.
    if (!WriteFile(packagePath, {})) return EMAP_PKG_CANNOT_OPEN;
    // The index is the user's part of the map configuration.
    std::string config;
    // The result is not tested: a configuration that cannot be opened gives an empty index.
    ReadFile(mapConfigPath, &config);
    if (!WriteFile(tempIndexPath, config)) return EMAP_PKG_FAILED;
    CEMapIniFile index(tempIndexPath);
    const std::string folder = EMapPackageFolder(packagePath);
    int count = 0;
    for (const std::string& s : index.SectionNames()) {
        if (index.GetInt(s, "UserID") != userId) {
            index.RemoveSection(s);
            continue;
        }
        const std::string dataFile = index.GetText(s, "EMapConfigFile");
        // Counts the maps whose data file exists; this number goes into the head and to `counted`.
        if (FileExists(dataFile)) ++count;
        if (dataFile.empty()) continue;
        const std::string companion = EMapCompanionOf(dataFile);
        if (FileExists(companion) && (EnsureFolderOfPath(folder + "/") || FileExists(folder)))
            CopyCompanion(companion, folder + "/" + FileNameOf(companion));
    }
    // The other users' sections must be gone from the file before it is read back as the package's
    // index.
    index.Save();
    if (counted) *counted = count;
    std::string indexBytes;
    const bool haveIndex = ReadFile(tempIndexPath, &indexBytes);
    std::remove(Native(tempIndexPath).c_str());
    if (!haveIndex) return EMAP_PKG_FAILED;

    std::string pkg;
    AppendLe32(pkg, uint32_t(count));
    // Zeros fill the head between the count and the index length, so that the length lands where
    // ParseEMapPackage looks for it.
    pkg.append(EMAP_PKG_INDEX_LEN_POS - 4, '\0');
    AppendLe32(pkg, uint32_t(indexBytes.size()));
    pkg += indexBytes;
    // Indexed by show index, with slot 0 unused. This sorts the maps by show index whatever the
    // order of their sections.
    std::string slots[kMaxShowIndex + 1];
    for (const std::string& s : index.SectionNames()) {
        const int show = index.GetInt(s, "ShowIndex") & 0xFF;
        // One map outside 1 to 128 fails the whole export, and the package file already created is
        // removed.
        if (show < 1 || show > kMaxShowIndex) {
            NcLogError("EMapPackage: map [%s] has the show index %d", s.c_str(), show);
            std::remove(Native(packagePath).c_str());
            return EMAP_PKG_BAD_SHOWINDEX;
        }
        slots[show] = s;
    }
    int written = 0;
    // Entries are written from the highest show index down to the lowest.
    for (int show = kMaxShowIndex; show >= 1; --show) {
        const std::string& s = slots[show];
        if (s.empty()) continue;
        std::string data;
        // A map whose data cannot be read gets no entry but stays in the index; on import it
        // arrives as a map without data.
        if (!ReadFile(index.GetText(s, "EMapConfigFile"), &data)) continue;
        const std::string name = index.GetText(s, "EMapName");
        AppendLe32(pkg, uint32_t(data.size()));
        AppendLe32(pkg, uint32_t(index.GetInt(s, "EMapID") & 0xFF));
        // Cut to one byte less than the field, so that at least one zero closes the name.
        std::string field = name.substr(0, EMAP_PKG_NAME_LEN - 1);
        field.resize(EMAP_PKG_NAME_LEN, '\0');
        pkg += field;
        pkg += data;
        // A false answer from the progress callback cancels the export, and the package file goes
        // with it.
        if (progress && !progress(RowText(name.c_str(), LangStr(41125)), ++written)) {
            std::remove(Native(packagePath).c_str());
            return EMAP_PKG_FAILED;
        }
    }
    if (!WriteFile(packagePath, pkg)) {
        std::remove(Native(packagePath).c_str());
        return EMAP_PKG_FAILED;
    }
    return EMAP_PKG_OK;
}

// Goes through a temporary file because the INI reader takes a path. The result is empty when that
// file cannot be written. Of two sections with the same map ID, the later one stays.
std::map<uint32_t, TEMapInfo> ReadEMapPackageIndex(const std::string& indexText, const std::string& tempIndexPath,
                                                   uint8_t userId) {
    std::map<uint32_t, TEMapInfo> maps;
    if (!WriteFile(tempIndexPath, indexText)) return maps;
    CEMapIniFile ini(tempIndexPath);
    // The sections are read after the file is gone, so this relies on CEMapIniFile having loaded
    // it on construction.
    std::remove(Native(tempIndexPath).c_str());
    for (const std::string& s : ini.SectionNames()) {
        TEMapInfo r = ReadEMapRecord(ini, s);
        // The maps become the importing user's; what the package cannot carry starts anew.
        r.UserID = userId;
        r.EMapPRI = 255;
        r.EMapPassword[0] = '\0';
        maps[r.EMapID] = r;
    }
    return maps;
}

// Writes the data of each entry under a free name in the data folder and changes the records in
// `maps` to point at the new files. An entry with no record, or with a file name that is not
// accepted, is logged and skipped without failing the import.
int ExtractEMapPackage(const std::string& packagePath, const std::string& dataFolder,
                       std::map<uint32_t, TEMapInfo>* maps, const TEMapPackageProgress& progress) {
    std::string bytes;
    TEMapPackage pkg;
    if (!ReadFile(packagePath, &bytes) || !ParseEMapPackage(bytes, &pkg)) return EMAP_PKG_CANNOT_OPEN;
    const std::string companions = EMapPackageFolder(packagePath);
    int done = 0;
    std::set<uint32_t> extracted;
    std::vector<std::string> written;  // what this import wrote into the data folder
    for (const TEMapPackageEntry& e : pkg.entries) {
        auto it = maps->find(e.mapId);
        if (it == maps->end()) {
            NcLogError("EMapPackage: entry '%s' names map %u, which the index lacks", e.name.c_str(), e.mapId);
            continue;
        }
        TEMapInfo& r = it->second;
        // Only the last part of the index's path counts: the folder it names belongs to the
        // exporting system.
        const std::string file = FileNameOf(r.EMapConfigFile);
        if (!IsSafeFileName(file)) {
            NcLogError("EMapPackage: map %u has no file name of the data folder", e.mapId);
            continue;
        }
        // A name another map of the folder has (of this or another user) is not overwritten.
        const std::string dest = dataFolder + "/" + FreeFileName(dataFolder, file);
        if (!WriteFile(dest, bytes.substr(e.dataPos, e.length))) {
            // A map whose data cannot be kept fails the import: none of its maps is added,
            // and the files it wrote go again.
            NcLogError("EMapPackage: the data of map '%s' could not be written to %s", r.EMapName, dest.c_str());
            if (FileExists(dest)) written.push_back(dest);  // its name was free: the part is this import's
            for (const std::string& w : written) std::remove(Native(w).c_str());
            return EMAP_PKG_FAILED;
        }
        written.push_back(dest);
        const std::string companion = FileNameOf(EMapCompanionOf(file));
        if (companion != file && FileExists(companions + "/" + companion)) {
            // The copy is named after `dest`, so a data file that was given a number keeps its
            // companion beside it.
            CopyCompanion(companions + "/" + companion, EMapCompanionOf(dest));
            written.push_back(EMapCompanionOf(dest));
        }
        CopyEMapText(r.EMapConfigFile, dest.c_str());
        extracted.insert(e.mapId);
        if (progress && !progress(RowText(r.EMapName, LangStr(41120)), ++done)) return EMAP_PKG_FAILED;
    }
    // The maps whose entries were not read keep the file name of the index, in the data folder,
    // under a name no file of the folder has: they start without data of their own and never
    // take another map's file.
    std::set<std::string> reserved;
    for (auto& [id, r] : *maps) {
        if (extracted.count(id)) continue;
        const std::string file = FileNameOf(r.EMapConfigFile);
        if (!IsSafeFileName(file)) {
            r.EMapConfigFile[0] = '\0';
            continue;
        }
        const std::string name = FreeFileName(dataFolder, file, reserved);
        // These names have no file on disk yet, so the folder check alone would miss them, and two
        // maps that both name "site.jpg" would share one file.
        reserved.insert(name);
        CopyEMapText(r.EMapConfigFile, (dataFolder + "/" + name).c_str());
    }
    return EMAP_PKG_OK;
}

// Gives the maps read in free IDs and places them behind the existing ones. With IDs 1 and 2
// present at show indexes 1 and 2, imported maps 1 and 2, the second a child of the first, become
// 3 and 4 at show indexes 3 and 4, and the parent of 4 becomes 3.
std::vector<TEMapInfo> MergeImportedMaps(const std::map<uint32_t, TEMapInfo>& readIn,
                                         const std::vector<TEMapInfo>& existing) {
    int top = 0;
    bool used[EMAP_MAX_MAPS + 1] = {};
    for (const TEMapInfo& m : existing) {
        top = std::max(top, int(m.ShowIndex));
        if (m.EMapID >= 1 && m.EMapID <= EMAP_MAX_MAPS) used[m.EMapID] = true;
    }
    uint32_t byShow[256] = {};
    bool held[256] = {};
    // IDs are walked upwards, so of maps that share a show index the one with the highest ID holds
    // the place.
    for (auto& [id, m] : readIn) byShow[m.ShowIndex] = id, held[m.ShowIndex] = true;
    std::map<uint32_t, uint8_t> newId, newParent;
    for (int p = 0; p < 256; ++p) {
        if (!held[p]) continue;
        const uint32_t old = byShow[p];
        // Stays 0 when no ID is free.
        uint8_t id = 0;
        for (int n = 1; n <= EMAP_MAX_MAPS && !id; ++n)
            if (!used[n]) used[n] = true, id = uint8_t(n);
        newId[old] = id;
        // Children are matched by the parent's old ID before any record changes, so a child may
        // come before its parent in the show order.
        for (auto& [child, m] : readIn)
            if (m.ParentEMapID == old && !newParent.count(child)) newParent[child] = id;
    }
    std::vector<TEMapInfo> out;
    for (int p = 0; p < 256; ++p) {
        if (!held[p]) continue;
        const uint32_t old = byShow[p];
        // IDs were handed out in this same order, so after the first map without one no later map
        // has one either.
        if (newId[old] == 0) break;
        TEMapInfo m = readIn.at(old);
        m.ShowIndex = uint8_t(++top);
        // A parent that was not read in has no new ID, and its child moves to the top level.
        m.ParentEMapID = newParent.count(old) ? newParent[old] : 0;
        m.EMapID = newId[old];
        out.push_back(m);
    }
    return out;
}

// Checks everything that can refuse the import before any data file is written; the only file it
// makes is the temporary index.
int PrepareEMapImport(CNCDataEMapManagerEx* manager, const std::string& packagePath,
                      std::map<uint32_t, TEMapInfo>* maps) {
    std::string bytes;
    TEMapPackage pkg;
    if (!manager || !ReadFile(packagePath, &bytes) || !ParseEMapPackage(bytes, &pkg)) return EMAP_PKG_CANNOT_OPEN;
    // Read as signed, so a count with its top bit set is treated as empty too.
    if (int32_t(pkg.count) < 1) return EMAP_PKG_EMPTY;
    // The path has to be read first: the temporary index is placed under it, and ImportEMapPackage
    // later uses it as the data folder.
    manager->ReadConfigPath();
    char temp[64];
    snprintf(temp, sizeof temp, "/%uemaptmp.vxm", unsigned(GetTickCount()));
    *maps = ReadEMapPackageIndex(pkg.index, manager->GetConfigPath() + temp, manager->m_byCurUserId);
    // A map ID outside 1..128 names no map here.
    for (auto it = maps->begin(); it != maps->end();)
        it = it->first == 0 || it->first > EMAP_MAX_MAPS ? maps->erase(it) : std::next(it);
    // With 120 maps present, 9 more make 129 and are refused, so MergeImportedMaps has an ID for
    // each map.
    if (manager->MapIds().size() + maps->size() > EMAP_MAX_MAPS) return EMAP_PKG_TOO_MANY;
    return EMAP_PKG_OK;
}

// Expects records whose file names ExtractEMapPackage has already settled, as they are added to
// the manager as they stand.
void FinishEMapImport(CNCDataEMapManagerEx* manager, const std::map<uint32_t, TEMapInfo>& maps) {
    std::vector<TEMapInfo> existing;
    for (uint8_t id : manager->MapIds()) {
        TEMapInfo r;
        if (manager->GetEMapInfo(id, &r)) existing.push_back(r);
    }
    for (const TEMapInfo& m : MergeImportedMaps(maps, existing)) {
        TEMapInfo have;
        if (manager->GetEMapInfo(m.EMapID, &have)) continue;
        // Area points are loaded only for picture maps, and only once the manager has taken the
        // map.
        if (manager->AddEMap(m) && m.Type == EMAP_TYPE_PICTURE) manager->LoadAreaPoints(m.EMapID);
    }
    TEMapInfo current;
    // The current map is kept if there is one; otherwise the search starts from a blank record.
    if (!manager->GetCurrentMap(&current)) manager->SelectMap(manager->GetNextMapByShowIndex(TEMapInfo{}));
    // Runs before the save, so that the stored maps carry its result.
    manager->ResetShowIndex();
    manager->SaveMaps();
}

// The manager's maps are touched only in the last step, so an import refused or failed earlier
// adds none.
int ImportEMapPackage(CNCDataEMapManagerEx* manager, const std::string& packagePath,
                      const TEMapPackageProgress& progress) {
    std::map<uint32_t, TEMapInfo> maps;
    const int prepared = PrepareEMapImport(manager, packagePath, &maps);
    if (prepared != EMAP_PKG_OK) return prepared;
    const int extracted = ExtractEMapPackage(packagePath, manager->GetConfigPath(), &maps, progress);
    if (extracted != EMAP_PKG_OK) return extracted;
    FinishEMapImport(manager, maps);
    return EMAP_PKG_OK;
}
