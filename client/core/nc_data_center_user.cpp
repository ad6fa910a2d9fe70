// The logged-in local user's data (areas, NVRs, schemes, cycles, settings), the local
// users' areas, and the channel groups.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "client/core/nc_local_data_center.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kMaxGroups = 32;
constexpr size_t kMaxMembers = 2048;

}  // namespace

bool CNcLocalDataCenter::UDFuncLoadCurUserData(const char* name) {
    if (!m_pData || !name || !*name) return false;
    if (NcDataGetUserInfoByName(name, &m_tCurUser) != 1) return false;
    const uint8_t uid = m_tCurUser.NcUserId;
    const std::string key = WebKey();
    const bool web = m_byWebMode != 0;
    auto getCfg = [&](const char* cfgKey, char* text) {
        if (web) return !key.empty() && NcDataGetWebUserSysCfg(key.c_str(), cfgKey, text) == NCDATA_OK;
        return NcDataGetUserSysCfg(uid, cfgKey, text) == NCDATA_OK;
    };
    char text[250] = {};
    bool ptzRead = getCfg("PTZ_step", text);
    if (ptzRead) {
        int step = std::atoi(text);
        m_byPtzStep = static_cast<uint8_t>(step < 1 || step > 15 ? 1 : step);
    }
    bool areaRead = false;
    auto nvrs = std::make_unique<TNvrInfo[]>(128);
    for (const char* area : m_tCurUser.Area) {
        if (!area[0] || (web && std::strcmp(area, "default") != 0)) continue;
        uint8_t n = 0;
        if (NcDataGetNvrByArea(area, nvrs.get(), 128, m_pData.get(), uid, &n) != NCDATA_OK) return false;
        areaRead = true;
        for (uint8_t i = 0; i < n; ++i) NVRAssignData(nvrs[i], nullptr);
    }
    {
        TEncGroupInfo groups[33];
        uint16_t n = 0;
        // The lists are replaced, not appended to: the log-out does not empty them, and the
        // next user's groups must not follow the last user's.
        if (NcDataGetEncGroups(uid, groups, 33, &n) == NCDATA_OK) m_vecGroups.assign(groups, groups + n);
        std::vector<TGroupEncDetail> members(kMaxMembers);
        uint16_t m = kMaxMembers;
        if (NcDataGetGroupEncDetails(members.data(), &m, uid) == NCDATA_OK) {
            members.resize(m);
            m_vecMembers = std::move(members);
        }
    }
    if (m_tEMap.userLoaded && !m_tEMap.userLoaded(m_tEMap.ctx) && m_tEMap.reloadForUser)
        m_tEMap.reloadForUser(m_tEMap.ctx, uid);
    if (!SchemeLoadData(uid)) {
        NcLogError("LoadUserData error SchemeLoadData failed.\n");
        return false;
    }
    TCycleInfo* list[64];
    int count = 0;
    bool cyclesRead = !(web && key.empty()) && GetCycleChnList(list, &count, true);
    if (!cyclesRead) {
        NcLogError("LoadUserData error 载入通道轮巡数据 failed.\n");
        return false;
    }
    m_dwCycleRunning = 0;
    m_dwCycleInterval = 30;
    text[0] = '\0';
    if (!getCfg("cycle_scheme_state", text)) {
        NcLogError("LoadUserData error GetUserSysCfg USERCFG_CYCLESCHEME failed.\n");
        return false;
    }
    if (const char* comma = std::strchr(text, ',')) m_dwCycleInterval = static_cast<uint32_t>(std::atoi(comma + 1));
    std::memset(m_abyPaneCycle, 0, sizeof m_abyPaneCycle);
    text[0] = '\0';
    if (!getCfg("cycle_chn_state", text)) {
        NcLogError("LoadUserData error GetUserSysCfg USERCFG_CYCLECHN failed.\n");
        return false;
    }
    const char* p = text;
    for (int i = 0; i < 64 && *p; ++i) {
        m_abyPaneCycle[i] = static_cast<uint8_t>(std::strtoul(p, nullptr, 16));
        p = std::strchr(p, ',');
        if (!p) break;
        ++p;
    }
    if (!ptzRead || !areaRead) return false;
    m_strCurUserName = name;
    return true;
}

bool CNcLocalDataCenter::UDFuncSaveCurUserData() {
    const uint8_t uid = m_tCurUser.NcUserId;
    if (m_strCurUserName.empty() || uid < 1 || uid > NCDATA_MAX_USERS || !m_pData) return false;
    char step[8];
    std::snprintf(step, sizeof step, "%d", m_byPtzStep);
    int rc;
    if (m_byWebMode) {
        std::string key = WebKey();
        rc = key.empty() ? NCDATA_BAD_ARG : NcDataSetWebUserSysCfg(key.c_str(), "PTZ_step", step);
    } else {
        rc = NcDataSetUserSysCfg(uid, "PTZ_step", step);
    }
    if (rc != NCDATA_OK) NcLogError("UDFuncSaveCurUserData failed code = %d\n", rc);
    bool schemes = SchemeSaveData();
    if (!schemes) NcLogError("SchemeSaveData failed\n");
    if (m_tEMap.userLoaded && !m_tEMap.userLoaded(m_tEMap.ctx) && m_tEMap.reloadForUser)
        m_tEMap.reloadForUser(m_tEMap.ctx, uid);
    bool cycles = SchSaveAllCycleChn();
    if (!cycles) NcLogError("SchSaveAllCycleChn failed\n");
    if (rc != NCDATA_OK || !schemes || !cycles) return false;
    m_strCurUserName.clear();
    return true;
}

int CNcLocalDataCenter::UDFuncGetAllNcUser(TNcUserInfo* users, uint8_t* count) {
    return m_pData ? NcDataGetAllUser(users, count) : NCDATA_NO_TABLE;
}

int CNcLocalDataCenter::UDFuncModifyPwd(uint8_t userId, const char* pwd) {
    if (!m_pData || !pwd) return NCDATA_NO_TABLE;
    int rc = NcDataModifyUserPwd(userId, pwd);
    if (rc == NCDATA_OK && userId == m_tCurUser.NcUserId)
        std::snprintf(m_tCurUser.NcUserPwd, sizeof m_tCurUser.NcUserPwd, "%s", pwd);
    return rc;
}

int CNcLocalDataCenter::UDFuncAddArea(uint8_t userId, const char* area) {
    if (!m_pData) return NCDATA_NO_TABLE;
    int rc = NcDataAddArea(area, userId);
    if (rc != NCDATA_OK) return rc;
    for (char* slot : m_tCurUser.Area) {
        if (slot[0]) continue;
        std::snprintf(slot, 250, "%s", area);
        break;
    }
    return rc;
}

int CNcLocalDataCenter::UDFuncDelArea(uint8_t userId, const char* area) {
    if (!m_pData || !area) return 0;
    int rc = NcDataDelArea(area, userId);
    if (rc != NCDATA_OK) return rc;
    for (int i = 0; i < NCDATA_MAX_AREAS; ++i) {
        if (std::strcmp(m_tCurUser.Area[i], area) != 0) continue;
        for (int j = i; j < NCDATA_MAX_AREAS - 1; ++j) std::memcpy(m_tCurUser.Area[j], m_tCurUser.Area[j + 1], 250);
        m_tCurUser.Area[NCDATA_MAX_AREAS - 1][0] = '\0';
        break;
    }
    return rc;
}

int CNcLocalDataCenter::UDFuncSetUserArea(uint8_t userId, const char* oldName, const char* newName) {
    if (!m_pData) return NCDATA_NO_TABLE;
    int rc = NcDataRenameArea(newName, userId, oldName);
    if (rc != NCDATA_OK) return rc;
    for (char* slot : m_tCurUser.Area) {
        if (std::strcmp(slot, oldName) != 0) continue;
        std::snprintf(slot, 250, "%s", newName);
        break;
    }
    return rc;
}

int CNcLocalDataCenter::UDFuncDelUserData(uint8_t userId) {
    if (!m_pData) return 0;
    int rc = NcDataClearUserData(userId);
    if (rc != NCDATA_OK) return rc;
    for (char* slot : m_tCurUser.Area) slot[0] = '\0';
    for (uint16_t i = 1; i <= NC_MAX_NVR_OBJS; ++i) DeleteNvrObject(i);
    return NCDATA_OK;
}

int CNcLocalDataCenter::UDFuncReadStoredUser(TNcStoredUser* out) const {
    return m_pData ? NcDataReadStoredUser(m_tCurUser.NcUserId, out) : NCDATA_NO_TABLE;
}

// The group import's replacement of the user's own rows, in one transaction: clearing the
// areas and NVRs first (UDFuncDelUserData) and adding the file's areas, NVRs and groups one by
// one afterwards would leave the user without an address book when any later step failed, and
// would have to open and protect again passwords the file keeps in their stored forms.
int CNcLocalDataCenter::UDFuncReplaceStoredUser(const TNcStoredUser& in) {
    if (!m_pData) return NCDATA_NO_TABLE;
    int rc = NcDataReplaceStoredUser(m_tCurUser.NcUserId, in);
    if (rc != NCDATA_OK) return rc;
    std::memcpy(m_tCurUser.Area, in.Area, sizeof m_tCurUser.Area);
    for (uint16_t i = 1; i <= NC_MAX_NVR_OBJS; ++i) DeleteNvrObject(i);
    m_vecGroups = in.groups;
    m_vecMembers = in.members;
    for (TEncGroupInfo& g : m_vecGroups) g.UserID = m_tCurUser.NcUserId;
    for (TGroupEncDetail& m : m_vecMembers) m.UserID = m_tCurUser.NcUserId;
    return NCDATA_OK;
}

// The record read back after the first area was deleted keeps that slot empty (the stored
// row is closed up one step per gap only), so the user's names are looked for in every slot
// and each new name goes into the first empty one: a name the user has after a gap is not
// added twice (which the database refuses, failing the whole merge), and no later name is
// overwritten.
int CNcLocalDataCenter::UDFuncCopyUser(const TNcUserInfo& other) {
    const uint8_t uid = m_tCurUser.NcUserId;
    if (uid < 1 || uid > NCDATA_MAX_USERS) return NCDATA_BAD_ARG;
    auto firstEmpty = [this] {
        int i = 0;
        while (i < NCDATA_MAX_AREAS && m_tCurUser.Area[i][0]) ++i;
        return i;
    };
    auto known = [this](const char* area) {
        for (const char* mine : m_tCurUser.Area)
            if (mine[0] && std::strncmp(mine, area, 250) == 0) return true;
        return false;
    };
    for (const char* area : other.Area) {
        if (!area[0] || known(area)) continue;
        int slot = firstEmpty();
        if (slot >= NCDATA_MAX_AREAS) return NCDATA_AREAS_FULL;
        if (!m_pData || NcDataAddArea(area, uid) != NCDATA_OK) return 0;
        std::snprintf(m_tCurUser.Area[slot], 250, "%s", area);
        if (firstEmpty() >= NCDATA_MAX_AREAS) return NCDATA_AREAS_FULL;
    }
    return 1;
}

int CNcLocalDataCenter::AddEncGroup(const char* name, uint8_t userId, int32_t* groupId, bool newId) {
    if (!m_pData || !name || !groupId) return -1;
    if (IsEncGroupNameExist(name)) return 1;
    if (m_vecGroups.size() >= kMaxGroups) return 2;
    int32_t id = newId ? NextEncGroupId() : *groupId;
    TEncGroupInfo g{};
    g.GroupID = id;
    g.UserID = userId;
    std::snprintf(g.GroupName, sizeof g.GroupName, "%s", name);
    int rc = NcDataAddEncGroup(id, userId, g.GroupName);
    if (rc != NCDATA_OK) return rc;
    *groupId = id;
    m_vecGroups.push_back(g);
    return 0;
}

int CNcLocalDataCenter::RenameEncGroup(uint8_t userId, const char* name, int32_t groupId) {
    if (groupId <= 0 || !name) return -1;
    if (!m_pData) return NCDATA_NO_TABLE;
    int rc = NcDataRenameEncGroup(userId, groupId, name);
    if (rc == NCDATA_OK)
        for (TEncGroupInfo& g : m_vecGroups)
            if (g.GroupID == groupId) std::snprintf(g.GroupName, sizeof g.GroupName, "%s", name);
    return rc;
}

int CNcLocalDataCenter::DelEncGroup(int32_t groupId, uint8_t userId) {
    if (groupId <= 0) return -1;
    if (!m_pData) return NCDATA_NO_TABLE;
    int rc = NcDataDelEncGroup(userId, groupId);
    if (rc != NCDATA_OK) return rc;
    std::erase_if(m_vecGroups, [&](const TEncGroupInfo& g) { return g.GroupID == groupId; });
    std::erase_if(m_vecMembers, [&](const TGroupEncDetail& m) { return m.GroupID == groupId; });
    SaveEncGroupMembers(userId);
    return rc;
}

int CNcLocalDataCenter::DelAllEncGroups(uint8_t userId) {
    if (!m_pData) return NCDATA_NO_TABLE;
    for (const TEncGroupInfo& g : m_vecGroups) NcDataDelEncGroup(userId, g.GroupID);
    m_vecGroups.clear();
    m_vecMembers.clear();
    return SaveEncGroupMembers(userId);
}

int CNcLocalDataCenter::SaveEncGroupMembers(uint8_t userId) {
    if (!m_pData || m_vecMembers.size() > kMaxMembers) return -1;
    return NcDataSaveGroupEncDetails(m_vecMembers.data(), static_cast<int>(m_vecMembers.size()), userId);
}

bool CNcLocalDataCenter::SetEncGroupDetail(const std::vector<TGroupEncDetail>& members) {
    m_vecMembers = members;
    return SaveEncGroupMembers(m_tCurUser.NcUserId) == NCDATA_OK;
}

void CNcLocalDataCenter::GetEncGroupList(std::vector<TEncGroupInfo*>* out) {
    if (!out) return;
    out->clear();
    for (TEncGroupInfo& g : m_vecGroups) out->push_back(&g);
}

TEncGroupInfo* CNcLocalDataCenter::GetEncGroup(int32_t groupId) {
    if (groupId < 0) return nullptr;
    for (TEncGroupInfo& g : m_vecGroups)
        if (g.GroupID == groupId) return &g;
    return nullptr;
}

int32_t CNcLocalDataCenter::NextEncGroupId() const {
    int32_t top = 0;
    for (const TEncGroupInfo& g : m_vecGroups) top = std::max(top, g.GroupID);
    return top + 1;
}

bool CNcLocalDataCenter::IsEncGroupNameExist(const char* name) const {
    if (!name) return false;
    for (const TEncGroupInfo& g : m_vecGroups)
        if (std::strcmp(g.GroupName, name) == 0) return true;
    return false;
}

bool CNcLocalDataCenter::IsChnInEncGroup(TGroupEncDetail* out, int32_t groupId, int32_t nvrId, int32_t devId,
                                         int32_t userId) const {
    for (const TGroupEncDetail& m : m_vecMembers) {
        if (m.GroupID != groupId || m.NvrID != nvrId || m.DevID != devId || m.UserID != userId) continue;
        if (out) *out = m;
        return true;
    }
    return false;
}

bool CNcLocalDataCenter::UpdateEncGroupMemberName(const TGroupEncDetail& key) {
    for (TGroupEncDetail& m : m_vecMembers) {
        if (m.GroupID != key.GroupID || m.NvrID != key.NvrID || m.DevID != key.DevID || m.UserID != key.UserID)
            continue;
        if (std::strcmp(m.m_szDevName, key.m_szDevName) == 0) continue;
        std::memcpy(m.m_szDevName, key.m_szDevName, sizeof m.m_szDevName);
        return true;
    }
    return false;
}
