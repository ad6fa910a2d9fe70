// The map list of the data manager: lifecycle, queries and the map operations.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/emap/nc_data_emap_manager_ex.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/core/nc_nvr_data.h"
#include "client/emap/emap_ini_file.h"
#include "client/uikit/lang_str.h"
#include "compat/win32/core.h"
#include "compat/win32/win32.h"
#include "nvrlink/core/debug/nclib_log.h"

// Keeps the e-map's records in m_mapMaps, keyed by map ID, and carries changes on to the map
// configuration, the data tree and the observers. ReloadForUser fills the records, the tree and
// the points; ReleaseUserData saves them before it clears them. Creating and deleting renumber the
// show indexes, and selecting a map settles the view type and which record carries DefaultShow.
// Point edits are written to a map's data file only while its bModified flag is set.
CNCDataEMapManagerEx* g_pEMapManager = nullptr;

namespace {

// A fresh record of the current user.
TEMapInfo NewRecord(uint8_t user, uint8_t id, uint8_t type, uint8_t parent, const char* name) {
    TEMapInfo r;
    r.UserID = user;
    r.EMapID = id;
    r.Type = type;
    r.ParentEMapID = parent;
    // Provisional: CreateMap calls ResetShowIndex after the insert, which numbers the records from
    // 1.
    r.ShowIndex = 255;
    CopyEMapText(r.EMapName, name);
    return r;
}

bool FileThere(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Moves a map's data file and its INI to a new name: false with both left as they were when
// either cannot move, or when another file has the new name.
bool MoveMapFiles(const char* from, const char* to) {
    using corvane::win32::detail::NativePath;
    const std::string data = NativePath(from), newData = NativePath(to);
    // The target is checked first because rename() silently replaces an existing file.
    if (FileThere(newData) || std::rename(data.c_str(), newData.c_str()) != 0) return false;
    const std::string oldIni = CompanionIniPath(from), newIni = CompanionIniPath(to);
    if (oldIni.empty() || newIni.empty()) return true;
    const std::string ini = NativePath(oldIni.c_str()), movedIni = NativePath(newIni.c_str());
    if (!FileThere(ini)) return true;  // a map without points has none
    if (!FileThere(movedIni) && std::rename(ini.c_str(), movedIni.c_str()) == 0) return true;
    // The data file has already moved, so it goes back to its old name to keep the pair together.
    std::rename(newData.c_str(), data.c_str());
    return false;
}

}  // namespace

bool IsSafeEMapName(const char* name) {
    if (!name) return true;
    // The ".." is refused anywhere in the name, so "a..b" fails too, while null and the empty
    // string pass.
    return !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..");
}

CNCDataEMapManagerEx::CNCDataEMapManagerEx(HWND mainWnd, CNcLocalDataCenter* dataCenter, const std::string& configDir)
    : m_hMainWnd(mainWnd), m_pDataCenter(dataCenter), m_tProfile([&] {
          if (!configDir.empty()) return configDir + "/dovivo.ini";
          char dir[1024] = {};
          GetWindowsDirectoryA(dir, sizeof dir);
          return std::string(dir) + "/dovivo.ini";
      }()) {
    const std::string& p = m_tProfile.Path();
    // For a profile at "/cfg/dovivo.ini" the cut keeps "/cfg/" and gives "/cfg/ncemap.map".
    // Without a slash, npos + 1 wraps to 0 and the prefix is empty.
    m_strMapConfigPath = p.substr(0, p.rfind('/') + 1) + "ncemap.map";
    InitSettings();
}

CNCDataEMapManagerEx::~CNCDataEMapManagerEx() {
    ReleaseData();
    // Another manager may have been made the global one; its pointer must survive this destructor.
    if (g_pEMapManager == this) g_pEMapManager = nullptr;
}

void CNCDataEMapManagerEx::ShowMessage(CTextNo text, CTextNo caption) {
    NcLogWarning("%s", LangStrOf(text));
    // Without the global object the log line above is the only output.
    if (g_pNcGlobal)
        g_pNcGlobal->NvrMessageBox(m_hMainWnd, 255, LangStrOf(text), LangStrOf(caption), 0x2000, false, -1, false);
}

void CNCDataEMapManagerEx::ShowMessageText(int textId, const std::string& text) {
    NcLogWarning("message %d: %s", textId, text.c_str());
    if (g_pNcGlobal) g_pNcGlobal->NvrMessageBox(m_hMainWnd, 255, text.c_str(), "", 0x2000, false, -1, false);
}

bool IsStoredMapPath(const char* path) {
    if (!path || !path[0]) return false;
    const std::string p = corvane::win32::detail::NativePath(path);
    if (p[0] != '/') return false;
    // No "." or ".." step anywhere along the path.
    for (size_t at = 0; at < p.size();) {
        // Here at stands on a slash in each round, which the check of p[0] guarantees for the
        // first. For "/a/../b" the ends are 2 and 5, the steps "a" and "..", and the second
        // refuses the path. min() closes the last step at the end of the string.
        const size_t end = std::min(p.find('/', at + 1), p.size());
        const std::string step = p.substr(at + 1, end - at - 1);
        if (step == "." || step == "..") return false;
        at = end;
    }
    return IsSafeEMapName(p.substr(p.rfind('/') + 1).c_str());
}

bool CNCDataEMapManagerEx::IsPathInDataFolder(const char* path) const {
    const std::string p = corvane::win32::detail::NativePath(path);
    const std::string folder = corvane::win32::detail::NativePath(m_strConfigPath.c_str()) + "/";
    // The folder is compared with its trailing slash, so that with "/data" as the folder
    // "/data2/x" does not pass. What remains must be a plain file name, which keeps subfolders out
    // as well.
    if (p.size() <= folder.size() || p.compare(0, folder.size(), folder) != 0) return false;
    const std::string file = p.substr(folder.size());
    return IsSafeEMapName(file.c_str());
}

int CNCDataEMapManagerEx::NotifyNvrChanged(uint16_t insId) {
    if (insId < 1 || insId > 128 || !m_pDataCenter) return 1;
    const CNcNvrData* nvr = m_pDataCenter->GetNvrData(insId);
    if (!nvr) return 1;
    // The event carries the NVR's NcNvrId, not the insId passed in.
    Notify(HINT_EMAP_CAMERA_DEVSTATE, nvr->NcNvrId);
    return 0;
}

int CNCDataEMapManagerEx::ReloadForUser(uint8_t userId) {
    // MoveToNextAreaLoadPic starts nothing while this is 0, so it is set before an observer can
    // ask for a picture.
    m_bLoaded = 1;
    MarkAllAreaPics();
    LoadMapConfig(userId);
    m_tDataTree.ResetAsRoot();
    BuildDataTree(0, &m_tDataTree);
    LoadAllPoints();
    Notify(HINT_EMAP_RELOAD, 0);
    return 0;
}

void CNCDataEMapManagerEx::ReleaseUserData() {
    if (!m_bLoaded) return;
    // Saving has to come first: ReleaseData empties the records and points that the save reads.
    SaveMaps();
    ReleaseData();
    ClearAlarmData();
    m_bLoaded = 0;
    SetEditMode(0);
    m_byViewType = 0;
    NcLogInfo("byViewType == %d", m_byViewType);
    EMapDataTree::Clear(&m_tDataTree);
    Notify(HINT_EMAP_RELEASE, 0);
}

void CNCDataEMapManagerEx::ReleaseData() {
    m_byCurMapId = 0;
    m_mapMaps.clear();
    {
        // The inner block releases the point lock before the alarm lock is taken, so this method
        // holds just one of them at a time.
        CCriticalLock lock(&m_csPoint);
        m_mapPoints.clear();
    }
    CCriticalLock lock(&m_csAlarm);
    m_mapAlarms.clear();
}

int CNCDataEMapManagerEx::GetEMapInfo(uint32_t id, TEMapInfo* out) const {
    // ID 0 and IDs above the limit count as not found. On failure out is left untouched; a null
    // out turns the call into a plain existence check.
    auto it = id == 0 || id > EMAP_MAX_MAPS ? m_mapMaps.end() : m_mapMaps.find(id);
    if (it == m_mapMaps.end()) {
        NcLogDebug("GetEMapInfo return FALSE, Map ID = %d", int(id));
        for (auto& [mapId, r] : m_mapMaps) NcLogDebug("  map %u: %s", mapId, r.EMapName);
        return 0;
    }
    if (out) *out = it->second;
    return 1;
}

int CNCDataEMapManagerEx::GetCurrentMap(TEMapInfo* out) const {
    auto it = m_mapMaps.find(m_byCurMapId);
    if (m_byCurMapId == 0 || m_byCurMapId > EMAP_MAX_MAPS || it == m_mapMaps.end()) return 0;
    if (out) *out = it->second;
    return 1;
}

uint8_t CNCDataEMapManagerEx::GetTopMapId(uint8_t id) const {
    if (id == 0) id = m_byCurMapId;
    auto it = m_mapMaps.find(id);
    if (it == m_mapMaps.end() || it->second.Type == EMAP_TYPE_AREA) return 0;
    // Climbs the parent links until the parent is an area and returns the map just below it. With
    // area 1, picture 2 in it and picture 5 in picture 2, ID 5 starts with m = 5, p = 2, moves to
    // m = 2, p = 1 and returns 2. An area itself, or a chain that reaches no area, gives 0.
    uint8_t m = id, p = it->second.ParentEMapID;
    for (int guard = 0; guard <= EMAP_MAX_MAPS; ++guard) {
        auto pit = m_mapMaps.find(p);
        if (pit == m_mapMaps.end()) return 0;
        if (pit->second.Type == EMAP_TYPE_AREA) return m;
        m = p;
        p = pit->second.ParentEMapID;
    }
    return 0;  // a loop of parent links in a damaged configuration
}

// Lists the top map, then each of its children followed directly by that child's own children;
// deeper levels are left out. The caller's array must have room for EMAP_MAX_MAPS IDs, the cap
// that the count is held to.
void CNCDataEMapManagerEx::GetAreaFamily(uint8_t id, uint8_t* ids, int* count) const {
    *count = 0;
    const uint8_t top = GetTopMapId(id);
    if (top == 0) return;
    ids[(*count)++] = top;
    for (auto& [childId, child] : m_mapMaps) {
        if (child.ParentEMapID != top || *count >= EMAP_MAX_MAPS) continue;
        ids[(*count)++] = uint8_t(childId);
        for (auto& [grandId, grand] : m_mapMaps)
            if (grand.ParentEMapID == childId && *count < EMAP_MAX_MAPS) ids[(*count)++] = uint8_t(grandId);
    }
}

int CNCDataEMapManagerEx::MapNameExists(uint8_t parentId, const char* name) const {
    for (auto& [id, r] : m_mapMaps)
        if (r.ParentEMapID == parentId && strcmp(r.EMapName, name) == 0) return 1;
    return 0;
}

uint8_t CNCDataEMapManagerEx::FindFreeMapId() const {
    // The lowest unused ID wins, so the ID of a deleted map is given out again. 0 means that the
    // list is full.
    for (uint32_t id = 1; id <= EMAP_MAX_MAPS; ++id)
        if (!m_mapMaps.count(id)) return uint8_t(id);
    return 0;
}

int CNCDataEMapManagerEx::IsMultiScreenSet() const {
    for (const char* key : {"MonitorLayout1", "MonitorLayout2", "MonitorLayout3"})
        if (m_tProfile.GetInt(key, "MultiScreen", -1) > 0) return 1;
    return 0;
}

std::vector<uint8_t> CNCDataEMapManagerEx::MapIds() const {
    std::vector<uint8_t> ids;
    for (auto& [id, r] : m_mapMaps) ids.push_back(uint8_t(id));
    return ids;
}

std::string CNCDataEMapManagerEx::MakeMapDataFileName(uint8_t parentId, const char* name) const {
    auto it = m_mapMaps.find(parentId);
    if (it == m_mapMaps.end()) return {};
    char tick[16];
    snprintf(tick, sizeof tick, "%08u", unsigned(GetTickCount()));
    // Parent "Hall", name "Door" and tick 123456 give "Hall_Door_00123456.vxml" in the data
    // folder. The tick keeps apart files of maps that have the same names at different times.
    return m_strConfigPath + "/" + it->second.EMapName + "_" + (name ? name : "") + "_" + tick + ".vxml";
}

int CNCDataEMapManagerEx::CreateMap(const TEMapAddInfo& info, uint8_t parentId) {
    // SelectMap below can reach UpdateMap, which takes m_csMap again on this thread, so the lock
    // must be one that its owner can re-enter.
    CCriticalLock lock(&m_csMap);
    const uint8_t id = FindFreeMapId();
    if (id == 0) {
        ShowMessage(TextNo(41107), TextNo(168));
        return 0;
    }
    if (!IsSafeEMapName(info.szName)) {
        NcLogError("CNCDataEMapManagerEx: refused map name '%s'", info.szName);
        return 0;
    }
    if (info.Type == EMAP_TYPE_AREA) {
        InsertMap(id, NewRecord(m_byCurUserId, id, EMAP_TYPE_AREA, parentId, info.szName));
        SaveMapConfig(0);
        ResetShowIndex();
        AddMapToDataTree(id);
        EMapDataTree::Dump(&m_tDataTree);
        // The parent sits in the high word and the map in the low one: parent 3 and map 7 give
        // 0x00030007.
        Notify(HINT_EMAP_ADD, uint32_t(parentId) << 16 | id);
        SelectMap(id);
        return 1;
    }
    if (info.Type != EMAP_TYPE_PICTURE) return 0;
    TEMapAddInfo a = info;
    if (!a.szFilePath[0]) CopyEMapText(a.szFilePath, MakeMapDataFileName(parentId, a.szName).c_str());
    if (!IsPathInDataFolder(a.szFilePath)) {
        NcLogError("创建电子地图文件失败");
        return 0;
    }
    // The data file is written before any record exists, so a failure here leaves the map list as
    // it was.
    const int written = WriteMapDataFile(a);
    if (written == EMAP_FILE_NOT_PICTURE) ShowMessage(TextNo(40130), TextNo(41106));
    if (written != EMAP_FILE_OK) {
        NcLogError("创建电子地图文件失败");
        return 0;
    }
    TEMapInfo r = NewRecord(m_byCurUserId, id, a.Type, parentId, a.szName);
    CopyEMapText(r.EMapConfigFile, a.szFilePath);
    r.LeftPos = a.LeftPos, r.RightPos = a.RightPos, r.TopPos = a.TopPos, r.BottomPos = a.BottomPos;
    r.DefaultShow = 1;
    InsertMap(id, r);
    SaveMapConfig(id);
    ResetShowIndex();
    AddMapToDataTree(id);
    EMapDataTree::Dump(&m_tDataTree);
    Notify(HINT_EMAP_ADD, uint32_t(parentId) << 16 | id);
    // Unlike a new area, a new picture map is not selected here; the e-map goes into edit mode
    // instead.
    if (m_byEditMode != 1) SetEditMode(1);
    return 1;
}

int CNCDataEMapManagerEx::AddEMap(const TEMapInfo& record) {
    CCriticalLock lock(&m_csMap);
    if (FindFreeMapId() == 0) {
        ShowMessage(TextNo(41107), TextNo(168));
        return 0;
    }
    if (record.EMapID == 0 || record.EMapID > EMAP_MAX_MAPS || !IsSafeEMapName(record.EMapName)) return 0;
    TEMapInfo m = record;
    if (MapNameExists(m.ParentEMapID, m.EMapName)) {
        // If "Hall" is taken under this parent, "Hall(1)" is tried, then "Hall(2)" and so on. When
        // all 127 are taken the record goes in under its own name.
        for (int n = 1; n <= 127; ++n) {
            char name[EMAP_NAME_LEN + 8];
            snprintf(name, sizeof name, "%s(%d)", record.EMapName, n);
            if (!MapNameExists(m.ParentEMapID, name)) {
                CopyEMapText(m.EMapName, name);
                break;
            }
        }
    }
    InsertMap(m.EMapID, m);
    SaveMapConfig(m.EMapID);
    ResetShowIndex();
    Notify(HINT_EMAP_ADD, m.Key());
    EMapDataTree::AddNode(&m_tDataTree, nullptr, {m.EMapID, m.ParentEMapID, GetTopMapId(m.EMapID), m.Type});
    return 1;
}

int CNCDataEMapManagerEx::ModifyMap(uint8_t id, const TEMapAddInfo& info) {
    CCriticalLock lock(&m_csMap);
    auto it = m_mapMaps.find(id);
    if (it == m_mapMaps.end()) return 0;
    TEMapInfo r = it->second;
    if (!IsSafeEMapName(info.szName)) return 0;
    if (r.Type == EMAP_TYPE_AREA) {
        if (info.szName[0] && strcmp(info.szName, r.EMapName) != 0) {
            CopyEMapText(r.EMapName, info.szName);
            it->second = r;
            SaveMapConfig(id);
            // The high word is 1, the same kind that a change without a new picture gets below.
            Notify(HINT_EMAP_MODIFY, id | 0x10000u);
        }
        return 1;
    }
    if (!info.szFilePath[0]) return 1;
    if (!IsPathInDataFolder(info.szFilePath)) return 0;
    int replaced = 0;
    // A picture path asks for a new picture; without one only the map's name and file path can
    // change.
    if (info.szPicPath[0]) {
        // A source that is no picture is refused before the map loses its points.
        if (!IsPictureFile(info.szPicPath)) {
            ShowMessage(TextNo(40130), TextNo(41106));
            NcLogError("创建电子地图文件失败");
            return 0;
        }
        replaced = 1;
        // The points go with the old picture only once the new file is written: a failed
        // write leaves the map as it was.
        if (WriteMapDataFile(info) != EMAP_FILE_OK) {
            NcLogError("创建电子地图文件失败");
            return 0;
        }
        DeleteMapPoints(id);
    }
    // The kind tells observers what changed: 0 for a new picture in a new file, 1 for no new
    // picture, 2 for a new picture in the same file.
    uint32_t kind;
    if (strcmp(r.EMapConfigFile, info.szFilePath) != 0) {
        // With a new picture WriteMapDataFile has already made the file at the new path, so there
        // is nothing to move.
        if (!replaced && !MoveMapFiles(r.EMapConfigFile, info.szFilePath)) {
            NcLogError("ModifyMap: the map's files were not moved to %s, the map keeps its name", info.szFilePath);
            return 0;
        }
        CopyEMapText(r.EMapName, info.szName);
        CopyEMapText(r.EMapConfigFile, info.szFilePath);
        UpdateMap(id, r);
        kind = replaced ? 0 : 1;
    } else {
        kind = replaced ? 2 : 1;
    }
    Notify(HINT_EMAP_MODIFY, kind << 16 | id);
    return 1;
}

void CNCDataEMapManagerEx::UpdateMap(uint8_t id, const TEMapInfo& record) {
    CCriticalLock lock(&m_csMap);
    // The size test lets a list of exactly EMAP_MAX_MAPS through, so records of a full list can
    // still be updated.
    if (id > EMAP_MAX_MAPS || m_mapMaps.size() > EMAP_MAX_MAPS) return;
    m_mapMaps[id] = record;
    SaveMapConfig(id);
    Notify(HINT_EMAP_MODIFY, record.EMapID | 0x10000u);
}

// Neither locks, saves nor notifies; CreateMap and AddEMap do that around it.
void CNCDataEMapManagerEx::InsertMap(uint8_t id, const TEMapInfo& record) {
    if (id > EMAP_MAX_MAPS || m_mapMaps.size() > EMAP_MAX_MAPS) return;
    m_mapMaps[id] = record;
}

void CNCDataEMapManagerEx::DeleteMap(uint8_t id) {
    CCriticalLock lock(&m_csMap);
    // ID 0 stands for the whole e-map: all maps, points and alarm records go, and the selection is
    // reported as empty.
    if (id == 0) {
        EMapDataTree::Clear(&m_tDataTree);
        DeleteMapTree(0);
        ReleaseData();
        ClearAlarmData();
        SaveModifiedMapData();
        SaveMapConfig(0);
        Notify(HINT_EMAP_DELETE, 0);
        Notify(HINT_EMAP_SELECT, 0);
        return;
    }
    uint8_t parent = 0;
    int next = -1;
    auto it = m_mapMaps.find(id);
    if (it != m_mapMaps.end()) {
        // A copy is needed because DeleteMapTree erases the entry, while its parent and show index
        // are still used to choose the next map.
        const TEMapInfo r = it->second;
        parent = r.ParentEMapID;
        EMapDataTree::Clear(EMapDataTree::Find(&m_tDataTree, id));
        DeleteMapTree(id);
        // A new selection is sought only when the current map went with the deleted tree. This
        // must come before ResetShowIndex, which renumbers the siblings so that r's old index no
        // longer fits them.
        if (!m_mapMaps.count(m_byCurMapId)) next = GetNextMapByShowIndex(r);
        ResetShowIndex();
    }
    EMapDataTree::Clear(EMapDataTree::Find(&m_tDataTree, id));
    Notify(HINT_EMAP_DELETE, uint32_t(parent) << 16 | id);
    if (next >= 0) SelectMap(uint8_t(next));
}

void CNCDataEMapManagerEx::DeleteMapTree(uint8_t id) {
    // Children go before their parent. The recursion erases records, which would break a running
    // iteration, so the scan starts afresh after each child. The test cid != id keeps a record
    // that names itself as parent from recursing without end.
    for (;;) {
        uint8_t child = 0;
        for (auto& [cid, r] : m_mapMaps)
            if (r.ParentEMapID == id && cid != id) {
                child = uint8_t(cid);
                break;
            }
        if (child == 0) break;
        DeleteMapTree(child);
    }
    auto it = m_mapMaps.find(id);
    if (it == m_mapMaps.end()) return;
    const std::string name = it->second.EMapName;
    DeleteMapPoints(id);
    DeleteMapConfig(id);
    EraseMapRecords(id);
    NcLogInfo("删除的电子地图数据%s", name.c_str());
}

void CNCDataEMapManagerEx::EraseMapRecords(uint8_t id) {
    m_mapMaps.erase(id);
    for (auto it = m_mapMaps.begin(); it != m_mapMaps.end();)
        it = it->second.ParentEMapID == id ? m_mapMaps.erase(it) : std::next(it);
    NcLogInfo("删除本地数据");
}

void CNCDataEMapManagerEx::ResetShowIndex() {
    memset(m_abyAreaOrder, 0, sizeof m_abyAreaOrder);
    uint8_t c = 1;
    CEMapIniFile ini(m_strMapConfigPath);
    bool changed = false;
    // The records are numbered in ID order without gaps. With maps 1, 2 and 4 the indexes are 1, 2
    // and 3; adding map 3 gives it index 3 and moves map 4 to index 4. Only changed indexes are
    // written.
    for (auto& [id, r] : m_mapMaps) {
        m_abyAreaOrder[id] = uint8_t(id);
        if (r.ShowIndex != c) {
            r.ShowIndex = c;
            // The section name is the user in the high bits and the map in the low ones, in
            // decimal: user 2 and map 5 give "131077".
            ini.SetInt(std::to_string(uint32_t(r.UserID) << 16 | r.EMapID), "ShowIndex", c);
            changed = true;
        }
        ++c;
    }
    if (changed) ini.Save();
    NcLogDebug("CNCDataEMapManagerEx: 重新设置EMap的显示索引!");
}

void CNCDataEMapManagerEx::SelectMap(uint8_t id) {
    if (id == m_byCurMapId) return;
    TEMapInfo cur;
    // Unsaved edits of the map being left are written while it is still the current one.
    if (GetCurrentMap(&cur) && cur.bModified) {
        SaveModifiedMapData();
        SaveMapConfig(0);
    }
    const uint8_t oldViewType = m_byViewType;
    m_nPicWidth = m_nPicHeight = 0;
    m_bAlarmShow = 0;
    Notify(HINT_EMAP_ALARM_SHOW, 0);
    NcLogDebug("CNCDataEMapManagerEx:告警显示激活 %d", 0);
    m_byCurMapId = id;
    const uint8_t top = GetTopMapId(id);
    TEMapInfo r;
    auto it = m_mapMaps.find(id);
    if (it != m_mapMaps.end()) r = it->second;
    if (it == m_mapMaps.end()) {
        m_byViewType = 0;
    } else if (r.Type == EMAP_TYPE_AREA) {
        m_byViewType = 1;
    } else {
        if (top != m_byTopMapId) m_byTopMapId = top;
        // In fit mode each picture map opens whole and centred; otherwise the last zoom and centre
        // carry over.
        if (m_bFitView) m_fZoom = 1.0f, m_fCenterX = 0.5f, m_fCenterY = 0.5f;
        m_byViewType = 2;
    }
    NcLogDebug("byViewType == %d", m_byViewType);
    for (auto& [mid, m] : m_mapMaps) {
        // Leaves DefaultShow on the selected map alone. UpdateMap assigns to an existing key,
        // which does not invalidate the iteration over the std::map.
        if (mid == id || m.DefaultShow != 1) continue;
        TEMapInfo copy = m;
        copy.DefaultShow = 0;
        UpdateMap(uint8_t(mid), copy);
    }
    it = m_mapMaps.find(id);
    if (it != m_mapMaps.end() && it->second.DefaultShow == 0) {
        TEMapInfo copy = it->second;
        copy.DefaultShow = 1;
        UpdateMap(id, copy);
    }
    // Observers get the plain select event if the view type stays, for example from one picture to
    // another, and the view type change event if it differs. Both carry parent and map ID.
    if (m_byViewType == oldViewType)
        NotifyCurrentMap();
    else
        Notify(HINT_EMAP_VIEWTYPE_CHANGE, uint32_t(r.ParentEMapID) << 16 | id);
    NcLogInfo("CNCDataEMapManagerEx: 选中地图[%s] ", r.EMapName);
}

void CNCDataEMapManagerEx::NotifyCurrentMap() {
    TEMapInfo r;
    const uint32_t parent = GetCurrentMap(&r) ? r.ParentEMapID : 0;
    Notify(HINT_EMAP_SELECT, parent << 16 | m_byCurMapId);
}

void CNCDataEMapManagerEx::NotifyViewType() {
    TEMapInfo r;
    if (!GetCurrentMap(&r)) return;
    m_byViewType = r.Type;
    Notify(HINT_EMAP_VIEWTYPE, r.Type == EMAP_TYPE_AREA ? 1 : 0);
}

int CNCDataEMapManagerEx::NotifyMapListChanged() {
    Notify(HINT_EMAP_MAPLIST, 0);
    return 1;
}

uint8_t CNCDataEMapManagerEx::GetNextMapByShowIndex(const TEMapInfo& record) const {
    std::map<uint8_t, uint8_t> siblings;  // show index -> ID
    for (auto& [id, r] : m_mapMaps)
        if (r.ParentEMapID == record.ParentEMapID && r.ShowIndex >= 1 && r.ShowIndex <= EMAP_MAX_MAPS)
            siblings[r.ShowIndex] = uint8_t(id);
    if (siblings.empty()) return record.ParentEMapID;
    // Takes the nearest sibling with a higher index, else the nearest lower one, else the parent.
    // With siblings at 2 and 5, a record with index 3 leads to the one at 5, and so does a record
    // with index 6.
    auto above = siblings.upper_bound(record.ShowIndex);
    if (above != siblings.end()) return above->second;
    auto below = siblings.upper_bound(record.ShowIndex);
    if (below != siblings.begin()) return std::prev(below)->second;
    return record.ParentEMapID;
}

void CNCDataEMapManagerEx::SaveMaps() {
    CCriticalLock lock(&m_csMap);
    SaveModifiedMapData();
    SaveMapConfig(0);
}

int CNCDataEMapManagerEx::WritePointsOf(const TEMapInfo& map) {
    // SaveMaps gets here with m_csMap held, so code that holds m_csPoint must not wait for
    // m_csMap, or the two could deadlock.
    CCriticalLock lock(&m_csPoint);
    return WriteMapPoints(map.EMapConfigFile, m_mapPoints, map.EMapID);
}

void CNCDataEMapManagerEx::SaveModifiedMapData() {
    for (auto& [id, r] : m_mapMaps) {
        if (!r.bModified) continue;
        // The flag stays set when the write fails, so that the edits are written again.
        if (WritePointsOf(r) == EMAP_FILE_OK) {
            r.bModified = 0;
        } else {
            char text[600];
            // Text 41108 serves as the format string, so in each language it has to fit exactly
            // one string argument.
            snprintf(text, sizeof text, LangStr(41108), r.EMapName);
            NcLogError("%s", text);
        }
    }
}

void CNCDataEMapManagerEx::SetEditMode(uint8_t mode) {
    // Edits are saved while the old mode is still 1, before observers hear of the change.
    if (m_byEditMode == 1) {
        SaveModifiedMapData();
        SaveMapConfig(0);
    }
    m_byEditMode = mode;
    // Child mode lives only within edit mode 1, so any other mode ends it and says so first.
    if (mode != 1 && m_bChildMode) {
        m_bChildMode = 0;
        Notify(HINT_EMAP_SETCHILD, 0);
    }
    Notify(HINT_EMAP_EDITMODE, mode);
    Notify(HINT_EMAP_VIEW, mode);
}

void CNCDataEMapManagerEx::SetChildMode(uint32_t flag) {
    if (flag == m_bChildMode) return;
    m_bChildMode = flag;
    Notify(HINT_EMAP_SETCHILD, flag);
}

void CNCDataEMapManagerEx::SetActivePlayWindow(void* window, int32_t number) {
    if (number == m_nActivePlayWnd) return;
    const int32_t old = m_nActivePlayWnd;
    m_nActivePlayWnd = number;
    m_pActivePlayWnd = number == -1 ? nullptr : window;
    // The old window is in the high word, the new one in the low: from 2 to 5 gives 0x00020005.
    // Without the mask a new number of -1 would set all bits and wipe out the old one.
    Notify(HINT_EMAP_PLAYWND_ACTIVE, uint32_t(old) << 16 | (uint32_t(number) & 0xFFFF));
}

int CNCDataEMapManagerEx::NotifyCallState(int32_t number) {
    Notify(HINT_EMAP_CALLSTATE, uint32_t(number));
    return 0;
}
