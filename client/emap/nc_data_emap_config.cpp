// The per-user map configuration "ncemap.map": one section per map of every client user.
#include <cstring>

#include "client/emap/emap_ini_file.h"
#include "client/emap/nc_data_emap_manager_ex.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// The user number goes above the low 16 bits, so equal map IDs of different users get different
// sections: user 2 with map 5 gives 131072 + 5 = "131077".
std::string SectionOf(const TEMapInfo& r) { return std::to_string(uint32_t(r.UserID) << 16 | r.EMapID); }

void StoreRecord(CEMapIniFile& ini, const TEMapInfo& r) {
    const std::string s = SectionOf(r);
    ini.SetInt(s, "EMapID", r.EMapID);
    ini.SetInt(s, "UserID", r.UserID);
    ini.SetInt(s, "ParentEMapID", r.ParentEMapID);
    ini.SetInt(s, "Type", r.Type);
    ini.SetInt(s, "DefaultShow", r.DefaultShow);
    ini.SetInt(s, "ShowIndex", r.ShowIndex);
    ini.SetFloat(s, "LeftPos", r.LeftPos);
    ini.SetFloat(s, "TopPos", r.TopPos);
    ini.SetFloat(s, "RightPos", r.RightPos);
    ini.SetFloat(s, "BottomPos", r.BottomPos);
    ini.SetText(s, "EMapName", r.EMapName);
    ini.SetText(s, "EMapConfigFile", r.EMapConfigFile);
    ini.SetInt(s, "SrcPointX", r.SrcPointX);
    ini.SetInt(s, "SrcPointY", r.SrcPointY);
    ini.SetFloat(s, "ZoomFactor", r.ZoomFactor);
    NcLogDebug("CNCDataEMapManagerEx: 保存地图'%s'信息到地图配置文件!", r.EMapName);
}

}  // namespace

// Builds a record from one section without judging it; LoadMapConfig does the checks on the map
// ID, name and path.
TEMapInfo ReadEMapRecord(const CEMapIniFile& ini, const std::string& s) {
    TEMapInfo r;
    r.EMapID = uint8_t(ini.GetInt(s, "EMapID"));
    r.UserID = uint8_t(ini.GetInt(s, "UserID"));
    r.ParentEMapID = uint8_t(ini.GetInt(s, "ParentEMapID"));
    r.Type = uint8_t(ini.GetInt(s, "Type"));
    r.DefaultShow = uint8_t(ini.GetInt(s, "DefaultShow"));
    r.ShowIndex = uint8_t(ini.GetInt(s, "ShowIndex"));
    auto pos = [&](const char* key) {
        // A missing position is read as the text "0", so the converter does not get an empty
        // string for the four edges.
        std::string t = ini.GetText(s, key);
        return EMapTextToFloat(t.empty() ? "0" : t);
    };
    r.LeftPos = pos("LeftPos");
    r.TopPos = pos("TopPos");
    r.RightPos = pos("RightPos");
    r.BottomPos = pos("BottomPos");
    CopyEMapText(r.EMapName, ini.GetText(s, "EMapName").c_str());
    CopyEMapText(r.EMapConfigFile, ini.GetText(s, "EMapConfigFile").c_str());
    r.SrcPointX = uint8_t(ini.GetInt(s, "SrcPointX"));
    r.SrcPointY = uint8_t(ini.GetInt(s, "SrcPointY"));
    r.ZoomFactor = EMapTextToFloat(ini.GetText(s, "ZoomFactor"));
    r.EMapPRI = uint8_t(ini.GetInt(s, "EMapPRI"));
    CopyEMapText(r.EMapPassword, ini.GetText(s, "EMapPassword").c_str());
    // The record now equals what the file holds, so it starts as unmodified.
    r.bModified = 0;
    return r;
}

// The file is loaded, one section is replaced and the whole is written back, which keeps the
// sections of other maps and users.
void CNCDataEMapManagerEx::SaveMapRecord(const TEMapInfo& record) {
    CEMapIniFile ini(m_strMapConfigPath);
    StoreRecord(ini, record);
    ini.Save();
}

void CNCDataEMapManagerEx::DeleteForeignUserSections(CEMapIniFile& ini) {
    constexpr int kNoUser = -1;  // no user number of this program
    for (const std::string& s : ini.SectionNames())
        // A section without the key belongs to no user here (the map sections carry none).
        if (ini.GetInt(s, "NCUserID", kNoUser) == m_byCurUserId) ini.RemoveSection(s);
}

// A known nonzero id saves that map alone. Zero, and also an id that is not loaded, falls through
// to storing every loaded map.
void CNCDataEMapManagerEx::SaveMapConfig(uint8_t id) {
    auto it = m_mapMaps.find(id);
    if (id != 0 && it != m_mapMaps.end()) {
        SaveMapRecord(it->second);
        return;
    }
    CEMapIniFile ini(m_strMapConfigPath);
    DeleteForeignUserSections(ini);
    for (auto& [mid, r] : m_mapMaps) StoreRecord(ini, r);
    ini.Save();
}

void CNCDataEMapManagerEx::DeleteMapConfig(uint8_t id) {
    CEMapIniFile ini(m_strMapConfigPath);
    if (id != 0) {
        // The section name needs the record's user number, so this must run while the map is still
        // in m_mapMaps. An unknown id returns without touching the file.
        auto it = m_mapMaps.find(id);
        if (it == m_mapMaps.end()) return;
        ini.RemoveSection(SectionOf(it->second));
    } else {
        DeleteForeignUserSections(ini);
    }
    ini.Save();
}

// Replaces the loaded maps with those of the given user, drops unusable records and orphans, then
// picks the start map. It returns 1 even when no map was found.
int CNCDataEMapManagerEx::LoadMapConfig(uint8_t userId) {
    m_byCurUserId = userId;
    m_mapMaps.clear();
    CEMapIniFile ini(m_strMapConfigPath);
    // Every section is read, however many the file holds.
    for (const std::string& s : ini.SectionNames()) {
        if (ini.GetInt(s, "UserID") != userId || m_mapMaps.size() >= EMAP_MAX_MAPS) continue;
        TEMapInfo r = ReadEMapRecord(ini, s);
        // ID 0 cannot be a map, since the start map uses 0 for none.
        if (r.EMapID == 0 || r.EMapID > EMAP_MAX_MAPS) {
            NcLogError("CNCDataEMapManagerEx: section [%s] has no valid map ID", s.c_str());
            continue;
        }
        // A picture map keeps the data file path it was stored with, also after the data
        // folder changed; a path that climbs out of its folders is refused.
        if (!IsSafeEMapName(r.EMapName) || (r.Type == EMAP_TYPE_PICTURE && !IsStoredMapPath(r.EMapConfigFile))) {
            NcLogError("CNCDataEMapManagerEx: section [%s] names no usable map data file", s.c_str());
            continue;
        }
        // If two sections carry the same map ID, the one read later replaces the earlier.
        m_mapMaps[r.EMapID] = r;
    }
    // Removes picture maps whose parent is not loaded, until a pass finds none. With map 3 under
    // map 2 and map 2 under an absent map 7, one pass erases 2 and the next erases 3. The scan
    // restarts after each erase because the iterator is no longer valid.
    for (bool removed = true; removed;) {
        removed = false;
        for (auto it = m_mapMaps.begin(); it != m_mapMaps.end(); ++it)
            if (it->second.Type == EMAP_TYPE_PICTURE && !m_mapMaps.count(it->second.ParentEMapID)) {
                m_mapMaps.erase(it);
                removed = true;
                break;
            }
    }
    ResetShowIndex();
    Notify(HINT_EMAP_MAPLIST, 0);
    // The first map marked DefaultShow becomes the start map; without a mark it is the first map
    // in the list, and with no maps it stays 0.
    m_byStartMapId = 0;
    for (auto& [id, r] : m_mapMaps)
        if (r.DefaultShow) {
            m_byStartMapId = uint8_t(id);
            break;
        }
    if (!m_byStartMapId && !m_mapMaps.empty()) m_byStartMapId = uint8_t(m_mapMaps.begin()->first);
    SelectMap(0);
    return 1;
}
