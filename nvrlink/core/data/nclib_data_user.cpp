// Users, rights, groups, disks, partitions and the two alarm blocks of the NVR data cache.
// Every update checks the body's length before it copies; a body too short for its count
// or record changes nothing.
#include <cstring>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/nvr_msg.h"

namespace {
constexpr uint32_t kBaseLen = sizeof(TNcUserBase);
constexpr uint16_t kLastOldAlarmVersion = 5119;
constexpr uint32_t kAreaOffset[3] = {0, 121, 534};
constexpr uint32_t kAreaLen[3] = {121, 413, 797};
constexpr uint32_t kOldLinkLen = 413;
constexpr uint32_t kNewLinkLen = 797;

TNcUserBase TakeBase(const uint8_t* p) {
    TNcUserBase b;
    memcpy(&b, p, kBaseLen);
    ScrambleUserBasePwd(&b);
    return b;
}
}  // namespace

void CNCLibData::UpdateUserList(const uint8_t* body, uint32_t len) {
    if (!body || len < 4) return;
    uint32_t count = LoadLe32(body);
    if (count > (len - 4) / kBaseLen) {
        NcLogWarning("UpdateUserList: %u users do not fit a body of %u bytes.\n", count, len);
        return;
    }
    std::lock_guard<std::mutex> g(m_mutex);
    memset(m_atUser, 0, sizeof(m_atUser));
    uint32_t n = count < NCLIB_MAX_USER ? count : NCLIB_MAX_USER;
    for (uint32_t i = 0; i < n; i++) m_atUser[i].tBase = TakeBase(body + 4 + i * kBaseLen);
    m_dwUserNum = n;
}

void CNCLibData::UpdateUserInfoChanged(const uint8_t* body, uint32_t len) {
    if (!body || len < 1 + kBaseLen) return;
    uint8_t type = body[0];
    TNcUserBase rec = TakeBase(body + 1);
    std::lock_guard<std::mutex> g(m_mutex);
    uint32_t first = m_dwUserNum;
    for (uint32_t i = 0; i < m_dwUserNum; i++)
        if (m_atUser[i].tBase.UserId == rec.UserId) {
            first = i;
            break;
        }
    bool found = first < m_dwUserNum;
    switch (type) {
        case USER_INFO_CHG_TYPE_ADD:
            if (m_dwUserNum >= NCLIB_MAX_USER) {
                NcLogError("UpdateUserInfoChanged: USER_INFO_CHG_TYPE_ADD 不能再增加新的用户了.\n");
                return;
            }
            m_atUser[m_dwUserNum++].tBase = rec;
            break;
        case 2:
            if (!found) return;
            memmove(&m_atUser[first], &m_atUser[first + 1], (m_dwUserNum - first - 1) * sizeof(TNcUserRec));
            memset(&m_atUser[--m_dwUserNum], 0, sizeof(TNcUserRec));
            break;
        case 3:
        case 4:
            if (!found) return;
            m_atUser[first].tBase.byChgByte = rec.byChgByte;
            m_atUser[first].tBase.dwChgWord = rec.dwChgWord;
            break;
        case 5:
        case 6:
            for (uint32_t i = 0; i < m_dwUserNum; i++)
                if (m_atUser[i].tBase.UserId == rec.UserId) m_atUser[i].tBase.byUserState = rec.byUserState;
            break;
        case 7:
            if (found) m_atUser[first].tBase = rec;
            break;
        default: break;
    }
}

int CNCLibData::UpdateUserPri(uint8_t* body, uint32_t len) {
    if (!body || len < sizeof(TNcUserRec)) return 0;
    ScrambleUserBasePwd(body);
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint32_t i = 0; i < m_dwUserNum; i++)
        if (m_atUser[i].tBase.UserId == body[0]) {
            memcpy(&m_atUser[i], body, sizeof(TNcUserRec));
            return 1;
        }
    return 0;
}

uint32_t CNCLibData::GetUserCount() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_dwUserNum;
}

void CNCLibData::GetUserList(TNcUserRec out[NCLIB_MAX_USER], uint32_t* count) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (out) memcpy(out, m_atUser, sizeof(m_atUser));
    if (count) *count = m_dwUserNum;
}

int CNCLibData::GetUserBaseByIndex(uint32_t index, TNcUserBase* out) const {
    if (index >= NCLIB_MAX_USER || !out) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    *out = m_atUser[index].tBase;
    return 1;
}

int CNCLibData::GetUserById(TNcUserRec* inout) const {
    if (!inout) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint32_t i = 0; i < m_dwUserNum; i++)
        if (m_atUser[i].tBase.UserId == inout->tBase.UserId) {
            *inout = m_atUser[i];
            return 1;
        }
    return 0;
}

TNvrUserInfo CNCLibData::GetLoginUserInfo() const {
    static_assert(sizeof(TNvrUserInfo) == NVR_USERINFO_LEN, "login user record");
    TNvrUserInfo info;
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(&info, m_abyLoginUser, sizeof(info));
    return info;
}

void CNCLibData::SetLoginUserInfo(const TNvrUserInfo& info) {
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(m_abyLoginUser, &info, sizeof(info));
}

int CNCLibData::IsDvsVisible(uint8_t devId, uint32_t) const {
    TNvrUserInfo user = GetLoginUserInfo();
    for (int i = 127; i >= 0; i--) {
        const TNvrChnPri& pri = user.aChnPri[i];
        if (pri.DevId != devId) continue;
        TDevInfo dev;
        uint8_t chnNum = GetDvsInfo(devId, &dev) ? dev.abyCap[0] : 0;
        return (pri.ChnIdx < chnNum && !(pri.byPri & 2)) ? 0 : 1;
    }
    return 0;
}

int CNCLibData::GetGroupTable(uint8_t out[NCLIB_GROUP_TABLE_LEN]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_vGroup.size() != NCLIB_GROUP_TABLE_LEN) return 0;
    memcpy(out, m_vGroup.data(), NCLIB_GROUP_TABLE_LEN);
    return 1;
}

int CNCLibData::UpdateDiskInfo(const uint8_t entry[NCLIB_DISK_ENTRY_LEN]) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (m_vDisk.size() >= NCLIB_DISK_TABLE_LEN)
        for (uint32_t i = 0; i < NCLIB_MAX_DISK; i++) {
            uint8_t* d = &m_vDisk[1 + i * NCLIB_DISK_ENTRY_LEN];
            if (d[0] == entry[0]) {
                memcpy(d, entry, NCLIB_DISK_ENTRY_LEN);
                return 1;
            }
        }
    NcLogWarning("CNCLibData::UpdateDiskInfo, NOT found diskid: %d\n", entry[0]);
    return 0;
}

namespace {
// Position of the first of the table's first `count` partitions with that number.
uint32_t FindPartition(const std::vector<uint8_t>& t, uint8_t partId, uint32_t* count) {
    *count = 0;
    if (t.size() < NCLIB_PART_TABLE_LEN) return 0;
    *count = t[0] < NCLIB_MAX_PART ? t[0] : NCLIB_MAX_PART;
    for (uint32_t i = 0; i < *count; i++)
        if (t[2 + i * NCLIB_PART_ENTRY_LEN] == partId) return i;
    return *count;
}
}  // namespace

int CNCLibData::GetPartitionInfo(uint8_t partId, uint8_t out[NCLIB_PART_ENTRY_LEN]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    uint32_t count;
    uint32_t i = FindPartition(m_vPartition, partId, &count);
    if (i >= count) return 0;
    memcpy(out, &m_vPartition[2 + i * NCLIB_PART_ENTRY_LEN], NCLIB_PART_ENTRY_LEN);
    return 1;
}

uint32_t CNCLibData::UpdatePartitionInfo(const uint8_t entry[NCLIB_PART_ENTRY_LEN]) {
    std::lock_guard<std::mutex> g(m_mutex);
    uint32_t count;
    uint32_t i = FindPartition(m_vPartition, entry[0], &count);
    if (i < count) memcpy(&m_vPartition[2 + i * NCLIB_PART_ENTRY_LEN], entry, NCLIB_PART_ENTRY_LEN);
    return i;
}

int CNCLibData::UpdatePartitionCapacity(const uint8_t* body, uint32_t len) {
    if (!body || len < 9) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    uint32_t count;
    uint32_t i = FindPartition(m_vPartition, body[0], &count);
    if (i >= count) return 0;
    uint8_t* p = &m_vPartition[2 + i * NCLIB_PART_ENTRY_LEN];
    memcpy(p + 133, body + 1, 8);  // size and free size
    return 1;
}

void CNCLibData::UpdateAllAlarm(const uint8_t* body, uint32_t len) {
    int area = 0;
    if (GetVersion() > kLastOldAlarmVersion) area = IsOldProtocol() ? 1 : 2;
    if (!body || len < kAreaLen[area]) return;
    std::lock_guard<std::mutex> g(m_alarmMutex);
    memcpy(m_abyAllAlarm + kAreaOffset[area], body, kAreaLen[area]);
}

void CNCLibData::UpdateAlarmLinkInfo(const uint8_t* body, uint32_t len) {
    bool old = IsOldProtocol();
    uint32_t head = old ? kOldLinkLen : kNewLinkLen;
    if (!body || len < head + 1) return;
    uint32_t pairs = body[head];
    uint32_t maxPairs = old ? 64 : 128;
    uint32_t stored = pairs < maxPairs ? pairs : maxPairs;
    if (len < head + 1 + 2 * stored) return;  // pairs beyond the stored ones are skipped

    TNvrAlarmInfo rec;
    auto* r = reinterpret_cast<uint8_t*>(&rec);
    if (old) {
        memcpy(r, body, 21 + 64 * sizeof(TNvrAlarmLink));
        memcpy(r + 789, body + 405, 8);
    } else {
        memcpy(r, body, kNewLinkLen);
    }
    rec.byPairNum = (uint8_t)pairs;
    rec.byInsId = m_pOwner ? (uint8_t)m_pOwner->GetInsId() : 0;
    for (uint32_t i = 0; i < stored; i++) {
        rec.abyPairFirst[i] = body[head + 1 + 2 * i];
        rec.abyPairSecond[i] = body[head + 2 + 2 * i];
    }
    std::lock_guard<std::mutex> g(m_alarmLinkMutex);
    m_tAlarmLink = rec;
}

void CNCLibData::GetAllAlarmStatus(uint8_t out[NCLIB_ALLALARM_LEN]) const {
    std::lock_guard<std::mutex> g(m_alarmMutex);
    memcpy(out, m_abyAllAlarm, NCLIB_ALLALARM_LEN);
}

TNvrAlarmInfo CNCLibData::GetAlarmLinkInfo() const {
    std::lock_guard<std::mutex> g(m_alarmLinkMutex);
    return m_tAlarmLink;
}

int CNCLibData::ScramblePwdList(void* list, uint32_t len) { return ::ScramblePwdList(list, len); }
