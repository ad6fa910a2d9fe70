// The cameras placed on the maps and the cameras' alarm records. Where both locks are
// needed the alarm lock is taken first, so the two are always nested in one order.
#include <cstring>
#include <set>

#include "client/emap/nc_data_emap_manager_ex.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

// 1 and the record kept under `key` copied to `out` (when given), 0 when there is none.
template <class Map>
int CopyFound(const Map& records, typename Map::key_type key, typename Map::mapped_type* out) {
    auto it = records.find(key);
    if (it == records.end()) return 0;
    if (out) *out = it->second;
    return 1;
}

}  // namespace

// Adds a camera to its map, or replaces the point already stored under the same key, then writes
// the map's file and sends the hints. Both locks are held throughout, so an alarm record cannot
// come or go between the lookup in m_mapAlarms and the storing of the point. MapPointCount takes
// m_csPoint again on the same thread, so that lock has to be re-entrant.
int CNCDataEMapManagerEx::AddMonitorPoint(const TEMapCameraInfoEx& point) {
    CCriticalLock alarmLock(&m_csAlarm);
    CCriticalLock lock(&m_csPoint);
    TEMapCameraInfoEx p = point;
    const uint32_t key = p.Key();
    // The head of a data file indexes at most 270 points: a further one is refused.
    if (!m_mapPoints.count(key) && MapPointCount(p.byEMapId) >= EMAP_MAX_POINTS) {
        ShowMessage(TextNo(41114), TextNo(41106));
        return 0;
    }
    // A key holds map, NVR, device and channel, one byte each from the top; the alarm ID is the
    // same value without the map byte. Map 3, NVR 1, device 5, channel 0 gives the key 0x03010500
    // and the alarm ID 0x010500.
    const uint32_t alarmId = key & 0xFFFFFF;
    const bool alarmed = m_mapAlarms.count(alarmId) != 0;
    if (alarmed) p.nAlarmState = 1;
    m_mapPoints[key] = p;
    auto it = m_mapMaps.find(p.byEMapId);
    if (it != m_mapMaps.end() && WriteMapPoints(it->second.EMapConfigFile, m_mapPoints, p.byEMapId) != EMAP_FILE_OK)
        it->second.bModified = 1;  // written again at the next save
    if (alarmed) {
        Notify(HINT_EMAP_ALARM_ADD, alarmId);
    }
    Notify(HINT_EMAP_CAMERA_ADD, key);
    NcLogInfo("添加监控点[%s]", p.abyEleName);
    return 1;
}

// Replaces or creates the point under `key`. Unlike AddMonitorPoint it writes no file, but marks
// the map modified for a later save.
int CNCDataEMapManagerEx::SetMonitorPoint(uint32_t key, const TEMapCameraInfoEx& point) {
    CCriticalLock lock(&m_csPoint);
    m_mapPoints[key] = point;
    auto it = m_mapMaps.find(point.byEMapId);
    if (it != m_mapMaps.end() && !it->second.bModified) it->second.bModified = 1;
    Notify(HINT_EMAP_CAMERA_MODIFY, key);
    return 1;
}

int CNCDataEMapManagerEx::DeleteMonitorPoint(uint32_t key) {
    CCriticalLock alarmLock(&m_csAlarm);
    CCriticalLock lock(&m_csPoint);
    TEMapCameraInfoEx p;
    // Read before the erase, because the map, the alarm ID and the name in the log come from this
    // record.
    GetMonitorPoint(key, &p);
    bool removed = false;
    auto it = m_mapMaps.find(p.byEMapId);
    if (it != m_mapMaps.end()) {
        // The mark and the erase both come before SaveModifiedMapData, which then finds the map
        // marked and the point gone.
        it->second.bModified = 1;
        removed = m_mapPoints.erase(key) != 0;
        SaveModifiedMapData();
    }
    DelAlarmData(uint32_t(p.byNvrId) << 16 | uint32_t(p.byDevId) << 8 | p.byChnId);
    if (removed) Notify(HINT_EMAP_CAMERA_DEL, key);
    NcLogInfo("删除监控点[%s]", p.abyEleName);
    return removed ? 1 : 0;
}

// Works in three passes: rename the points, write the files, send the hints. The files come after
// all renames, and `maps` is a set, so a map with ten renamed cameras is written once. Returns the
// number of points renamed; a camera on two maps counts twice.
int CNCDataEMapManagerEx::FollowChannelNames(uint8_t nvr,
                                             const std::function<std::string(uint8_t dev, uint8_t chn)>& nameOf) {
    if (!nameOf) return 0;
    CCriticalLock lock(&m_csPoint);
    std::vector<uint32_t> changed;
    std::set<uint8_t> maps;
    for (auto& [key, p] : m_mapPoints) {
        if (p.byNvrId != nvr) continue;
        const std::string name = nameOf(p.byDevId, p.byChnId);
        // The new name goes through CopyEMapText like the stored one, so the comparison is between
        // two names in their stored form and not with the raw text from `nameOf`.
        TEMapCameraInfoEx renamed = p;
        CopyEMapText(renamed.abyEleName, name.c_str());
        // An empty name leaves the present one in place.
        if (name.empty() || std::strcmp(renamed.abyEleName, p.abyEleName) == 0) continue;
        NcLogInfo("the camera %s on the map takes the name %s\n", p.abyEleName, renamed.abyEleName);
        CopyEMapText(p.abyEleName, renamed.abyEleName);
        changed.push_back(key);
        maps.insert(p.byEMapId);
    }
    for (uint8_t id : maps) {
        auto it = m_mapMaps.find(id);
        if (it != m_mapMaps.end() && WriteMapPoints(it->second.EMapConfigFile, m_mapPoints, id) != EMAP_FILE_OK)
            it->second.bModified = 1;  // written again at the next save
    }
    for (uint32_t key : changed) Notify(HINT_EMAP_CAMERA_MODIFY, key);
    return int(changed.size());
}

// `out` may be null; the call then only tells whether the point exists, as LocateCamera and
// GetPointMapName use it.
int CNCDataEMapManagerEx::GetMonitorPoint(uint32_t key, TEMapCameraInfoEx* out) const {
    CCriticalLock lock(&m_csPoint);
    return CopyFound(m_mapPoints, key, out);
}

// Ignores the map byte of `cameraKey` and tries the camera under each map's ID in turn. The first
// hit wins; 0 means the camera is on no map.
uint8_t CNCDataEMapManagerEx::FindPointMap(uint32_t cameraKey) const {
    CCriticalLock lock(&m_csPoint);
    for (auto& [id, r] : m_mapMaps)
        if (m_mapPoints.count(id << 24 | (cameraKey & 0xFFFFFF))) return uint8_t(id);
    return 0;
}

std::string CNCDataEMapManagerEx::GetPointMapName(uint32_t key) const {
    TEMapInfo r;
    if (!GetMonitorPoint(key, nullptr) || !GetEMapInfo(EMapOfPointKey(key), &r)) return {};
    return r.EMapName;
}

std::vector<TEMapCameraInfoEx> CNCDataEMapManagerEx::MapPoints(uint8_t id) const {
    CCriticalLock lock(&m_csPoint);
    std::vector<TEMapCameraInfoEx> out;
    // The map byte is the highest in the key, so a map's points are neighbours in m_mapPoints: map
    // 3 covers 0x03000000 to 0x03FFFFFF. The end is found by comparing the map byte, since a bound
    // of (id + 1) << 24 would wrap to 0 for map 255.
    for (auto it = m_mapPoints.lower_bound(uint32_t(id) << 24);
         it != m_mapPoints.end() && EMapOfPointKey(it->first) == id; ++it)
        out.push_back(it->second);
    return out;
}

// Updates the display state of a stored point without marking its map modified or sending a hint.
// An unknown key is ignored and creates no point.
void CNCDataEMapManagerEx::RefreshPointState(uint32_t key, int32_t offline, int32_t shown, int32_t alarm) {
    CCriticalLock lock(&m_csPoint);
    auto it = m_mapPoints.find(key);
    if (it == m_mapPoints.end()) return;
    it->second.dwImgID = offline;
    it->second.bShow = shown;
    it->second.nAlarmState = alarm;
}

int CNCDataEMapManagerEx::MapPointCount(uint8_t id) const {
    CCriticalLock lock(&m_csPoint);
    int n = 0;
    for (auto it = m_mapPoints.lower_bound(uint32_t(id) << 24);
         it != m_mapPoints.end() && EMapOfPointKey(it->first) == id; ++it)
        ++n;
    return n;
}

// Drops a map's points and their alarm records from memory; it does not write the map's file or
// send camera hints. The alarm lock is taken up front because DelAlarmData needs it while
// m_csPoint is held.
void CNCDataEMapManagerEx::DeleteMapPoints(uint8_t id) {
    if (id == 0) return;
    CCriticalLock alarmLock(&m_csAlarm);
    CCriticalLock lock(&m_csPoint);
    for (auto it = m_mapPoints.lower_bound(uint32_t(id) << 24);
         it != m_mapPoints.end() && EMapOfPointKey(it->first) == id;) {
        // Copied out because the erase ends the life of the entry that `it` points to.
        const uint32_t key = it->first;
        it = m_mapPoints.erase(it);
        DelAlarmData(key & 0xFFFFFF);
    }
}

void CNCDataEMapManagerEx::LoadAllPoints() {
    CCriticalLock lock(&m_csPoint);
    m_mapPoints.clear();
    for (auto& [id, r] : m_mapMaps) {
        const uint8_t top = GetTopMapId(uint8_t(id));
        // The check passed in asks FindPointMap, which searches m_mapPoints, the container being
        // filled here. Its answer therefore depends on the points already read, and clearing the
        // container first keeps those of an earlier load out of it.
        ReadMapPoints(
            r.EMapConfigFile, uint8_t(id), top, [this](uint32_t key) { return FindPointMap(key) == 0; }, m_mapPoints);
    }
}

// Adds to the points already loaded and, unlike LoadAllPoints, clears nothing first.
void CNCDataEMapManagerEx::LoadAreaPoints(uint8_t id) {
    uint8_t ids[EMAP_MAX_MAPS];
    int n = 0;
    GetAreaFamily(id, ids, &n);
    CCriticalLock lock(&m_csPoint);
    for (int i = 0; i < n; ++i) {
        auto it = m_mapMaps.find(ids[i]);
        if (it == m_mapMaps.end()) continue;
        ReadMapPoints(
            it->second.EMapConfigFile, ids[i], GetTopMapId(ids[i]),
            [this](uint32_t key) { return FindPointMap(key) == 0; }, m_mapPoints);
    }
}

// A camera on another map only causes that map to be selected; the locate hint is sent just for a
// camera on the current map.
void CNCDataEMapManagerEx::LocateCamera(uint32_t key) {
    const uint8_t map = EMapOfPointKey(key);
    if (map != m_byCurMapId) {
        SelectMap(map);
        return;
    }
    if (GetMonitorPoint(key, nullptr)) Notify(HINT_EMAP_CAMERA_LOCATE, key);
}

void CNCDataEMapManagerEx::LocateCameraParts(uint8_t map, uint8_t nvr, uint8_t dev, uint8_t chn) {
    LocateCamera(EMapPointKey(map, nvr, dev, chn));
}

// Stores or replaces the record and marks the camera's points. A point placed later gets its mark
// from AddMonitorPoint, which looks in m_mapAlarms.
int CNCDataEMapManagerEx::AddAlarmData(uint32_t alarmId, const TEMapAlarmInfo& info) {
    CCriticalLock lock(&m_csAlarm);
    m_mapAlarms[alarmId] = info;
    SetPointsAlarmState(alarmId, 1);
    Notify(HINT_EMAP_ALARM_ADD, alarmId);
    NcLogInfo("CNCDataEMapManagerEx:添加告警数据 AlarmId = %d", int(alarmId));
    return 1;
}

int CNCDataEMapManagerEx::DisposeAlarmData(uint32_t alarmId, const TEMapAlarmInfo& info) {
    CCriticalLock lock(&m_csAlarm);
    auto it = m_mapAlarms.find(alarmId);
    if (it == m_mapAlarms.end()) return 0;
    SetPointsAlarmState(alarmId, 0);
    // The record goes only when both alarm type and device agree with `info`. A result of 1 means
    // that a record was found, not that it was erased.
    if (it->second.dwAlarmType == info.dwAlarmType && it->second.byDevId == info.byDevId) {
        m_mapAlarms.erase(it);
        Notify(HINT_EMAP_ALARM_DEL, alarmId);
    }
    NcLogInfo("CNCDataEMapManagerEx:删除告警数据 AlarmId = %d", int(alarmId));
    return 1;
}

std::vector<uint32_t> CNCDataEMapManagerEx::AlarmIds() const {
    CCriticalLock lock(&m_csAlarm);
    std::vector<uint32_t> ids;
    for (const auto& [id, info] : m_mapAlarms) ids.push_back(id);
    return ids;
}

// Removes the record alone and leaves nAlarmState of the points as it is. An unknown ID sends no
// hint, so callers need not check first.
int CNCDataEMapManagerEx::DelAlarmData(uint32_t alarmId) {
    CCriticalLock lock(&m_csAlarm);
    if (m_mapAlarms.erase(alarmId)) Notify(HINT_EMAP_ALARM_DEL, alarmId);
    return 1;
}

int CNCDataEMapManagerEx::GetAlarmData(uint32_t alarmId, TEMapAlarmInfo* out) const {
    CCriticalLock lock(&m_csAlarm);
    return CopyFound(m_mapAlarms, alarmId, out);
}

uint8_t CNCDataEMapManagerEx::GetAlarmMapId(uint32_t cameraKey) const {
    CCriticalLock alarmLock(&m_csAlarm);
    CCriticalLock lock(&m_csPoint);
    uint8_t ids[EMAP_MAX_MAPS];
    int n = 0;
    // The maps of the current map's family are tried first, so an alarm of a camera placed on
    // several maps leads to one near the map in view; the other maps serve only as a fallback.
    GetAreaFamily(m_byCurMapId, ids, &n);
    for (int i = 0; i < n; ++i)
        if (m_mapPoints.count(uint32_t(ids[i]) << 24 | (cameraKey & 0xFFFFFF))) return ids[i];
    for (auto& [id, r] : m_mapMaps)
        if (m_mapPoints.count(id << 24 | (cameraKey & 0xFFFFFF))) return uint8_t(id);
    return 0;
}

// One camera may stand on several maps, so the alarm ID is combined with each map's ID: 0x010500
// reaches 0x03010500 on map 3 and 0x07010500 on map 7. Callers that hold the alarm lock keep the
// lock order, as only m_csPoint is taken here.
int CNCDataEMapManagerEx::SetPointsAlarmState(uint32_t alarmId, int state) {
    CCriticalLock lock(&m_csPoint);
    for (auto& [id, r] : m_mapMaps) {
        auto it = m_mapPoints.find(id << 24 | (alarmId & 0xFFFFFF));
        if (it != m_mapPoints.end()) it->second.nAlarmState = state ? 1 : 0;
    }
    return 0;
}

int CNCDataEMapManagerEx::ClearAlarmData() {
    CCriticalLock lock(&m_csAlarm);
    // The points are reset while the records still exist, since their IDs say which points to
    // reset. One clear hint stands for all records.
    for (auto& [id, info] : m_mapAlarms) SetPointsAlarmState(id, 0);
    m_mapAlarms.clear();
    Notify(HINT_EMAP_ALARM_CLEAR, 0);
    return 1;
}

int CNCDataEMapManagerEx::ClearNvrAlarms(uint8_t nvrId) {
    CCriticalLock lock(&m_csAlarm);
    for (auto it = m_mapAlarms.begin(); it != m_mapAlarms.end();) {
        // The NVR is the third byte from the bottom: 0x020301 >> 16 is 2. The cast drops anything
        // above that byte.
        if (uint8_t(it->first >> 16) == nvrId) {
            SetPointsAlarmState(it->first, 0);
            it = m_mapAlarms.erase(it);
        } else {
            ++it;
        }
    }
    Notify(HINT_EMAP_ALARM_NVRCLEAR, nvrId);
    return 0;
}
