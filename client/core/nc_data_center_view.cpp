// The view table, layout styles, screen schemes and patrol cycles of the logged-in user.
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "client/core/nc_local_data_center.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

struct TStyle {
    uint8_t id;
    uint32_t panes;
    uint8_t variant;
    uint8_t dim1, dim2;
};

const TStyle kStyles[30] = {
    {3, 4, 0, 3, 3},   {5, 6, 0, 3, 3},   {7, 8, 0, 4, 4},    {9, 10, 0, 5, 5},   {11, 12, 0, 6, 6}, {15, 16, 0, 8, 8},
    {16, 1, 1, 1, 1},  {19, 4, 1, 2, 2},  {24, 9, 1, 3, 3},   {31, 16, 1, 4, 4},  {32, 25, 1, 5, 5}, {33, 36, 1, 6, 6},
    {34, 49, 1, 7, 7}, {35, 64, 1, 8, 8}, {13, 14, 0, 4, 12}, {14, 13, 0, 4, 12}, {36, 17, 0, 5, 5}, {37, 34, 0, 7, 7},
    {38, 49, 0, 8, 8}, {39, 12, 1, 3, 4}, {40, 20, 1, 4, 5},  {41, 30, 1, 5, 6},  {42, 42, 1, 6, 7}, {43, 56, 1, 7, 8},
    {44, 63, 1, 7, 9}, {45, 9, 2, 3, 4},  {46, 17, 2, 4, 5},  {47, 34, 2, 6, 7},  {48, 48, 2, 7, 9}, {49, 3, 4, 1, 3}};

// The five screen styles of a scheme.
uint8_t* ScreenStyle(TSchemeInfo* s, int screen) {
    switch (screen) {
        case 0: return &s->SchemeStyle;
        case 1: return &s->SchemeStyle5;
        case 2: return &s->SchemeStyle6;
        case 3: return &s->SchemeStyle7;
        case 4: return &s->SchemeStyle8;
        default: return nullptr;
    }
}

bool InUse(const TSchemeInfo& s) { return s.SchemeStyle != 0; }

}  // namespace

std::string CNcLocalDataCenter::WebKey() const {
    if (m_dwWebIp) {
        in_addr a{};
        a.s_addr = m_dwWebIp;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &a, text, sizeof text);
        return text;
    }
    return m_strWebAddr;
}

// ---- view table ----

bool CNcLocalDataCenter::GetPaneViewInfo(TPaneViewInfo* entry, bool* support2) {
    if (!entry || entry->byPaneNo >= NCDATA_PANE_NUM) return false;
    TPaneViewInfo& t = m_atScheme[0].atPane[entry->byPaneNo];
    t.byPaneNo = entry->byPaneNo;
    *entry = t;
    if (support2) *support2 = false;
    if (!entry->byNvrId || !entry->byDevId) return false;
    CNcNvrData* nvr = FindNvrDataById(entry->byNvrId);
    if (!nvr) {
        entry->byNvrId = entry->byDevId = entry->byChnId = 0;
        t.byNvrId = t.byDevId = t.byChnId = 0;
        return false;
    }
    if (entry->IsChnMain == 1) return true;
    if (CNCLibData* data = nvr->GetLibData()) {
        TDevFullInfo dev;
        if (data->GetDvsInfo(entry->byDevId, &dev) == 1 && support2) *support2 = dev.tInfo.bySupport2Stream == 1;
    }
    return true;
}

int CNcLocalDataCenter::CountDeviceViews(uint8_t nvrId, uint8_t devId) const {
    int n = 0;
    for (const TPaneViewInfo& p : m_atScheme[0].atPane) n += p.byNvrId == nvrId && p.byDevId == devId;
    return n;
}

int CNcLocalDataCenter::SetPaneViewInfo(const TPaneViewInfo& e, bool force) {
    if (e.byPaneNo >= NCDATA_PANE_NUM || e.byNvrId == 255 || e.byDevId > 128 || e.byChnId >= 16) return -2;
    TPaneViewInfo& t = m_atScheme[0].atPane[e.byPaneNo];
    if (e.byNvrId != 0) {
        if (CountDeviceViews(e.byNvrId, e.byDevId) >= 16) return -1;
        bool same = t.byPaneNo == e.byPaneNo && t.byNvrId == e.byNvrId && t.byDevId == e.byDevId &&
                    t.byChnId == e.byChnId && t.IsChnMain == e.IsChnMain;
        if (same && !force) return -2;
    }
    t = e;
    return 1;
}

void CNcLocalDataCenter::RemoveNvrFromScheme(TSchemeInfo* s, uint8_t nvrId) {
    for (TPaneViewInfo& p : s->atPane) {
        if (p.byNvrId != nvrId) continue;
        p.byNvrId = p.byDevId = p.byChnId = 0;
        p.szChnName[0] = '\0';
    }
}

// ---- layout styles ----

uint8_t CNcLocalDataCenter::StyleIdFor(uint32_t panes) {
    for (const TStyle& s : kStyles)
        if (s.panes == panes && s.variant == 1) return s.id;
    return 0;
}

bool CNcLocalDataCenter::GetStyleInfo(uint8_t styleId, uint8_t* variant, uint32_t* panes) {
    for (const TStyle& s : kStyles) {
        if (s.id != styleId) continue;
        if (variant) *variant = s.variant;
        if (panes) *panes = s.panes;
        return true;
    }
    return false;
}

bool CNcLocalDataCenter::SetSchemeStyle(uint8_t schemeId, uint32_t panes, int screen, uint8_t variant) {
    TSchemeInfo* s = schemeId <= 64 ? GetViewScheme(schemeId) : nullptr;
    uint8_t* style = s ? ScreenStyle(s, screen) : nullptr;
    if (!style) return false;
    *style = 0;
    for (const TStyle& t : kStyles) {
        if (t.panes != panes || t.variant != variant) continue;
        *style = t.id;
        break;
    }
    return true;
}

bool CNcLocalDataCenter::GetSchemeStyle(int screen, uint8_t schemeId, uint8_t* variant, uint32_t* panes) {
    TSchemeInfo* s = schemeId <= 64 ? GetViewScheme(schemeId) : nullptr;
    uint8_t* style = s ? ScreenStyle(s, screen) : nullptr;
    if (!style) return false;
    GetStyleInfo(*style, variant, panes);
    return true;
}

// ---- schemes ----

bool CNcLocalDataCenter::SchemeLoadData(uint8_t userId) {
    if (!m_pData) return true;
    std::memset(m_atScheme.get(), 0, sizeof(TSchemeInfo) * NCDATA_SCHEME_NUM);
    uint8_t count = 0;
    if (m_byWebMode) {
        std::string key = WebKey();
        if (!key.empty() && NcDataGetWebSchemes(key.c_str(), m_atScheme.get(), &count) != NCDATA_OK) return false;
    } else if (NcDataGetSchemes(m_atScheme.get(), &count, userId) != NCDATA_OK) {
        return false;
    }
    int kept = 0;
    for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) {
        if (!InUse(m_atScheme[i]) || m_atScheme[i].SchemeName[0] == '\0') continue;
        if (kept != i) m_atScheme[kept] = m_atScheme[i];
        ++kept;
    }
    for (int i = kept; i < NCDATA_SCHEME_NUM; ++i) std::memset(&m_atScheme[i], 0, sizeof(TSchemeInfo));
    for (int i = 0; i < NCDATA_SCHEME_NUM; ++i) m_atScheme[i].SchemeId = static_cast<uint8_t>(i);
    if (!InUse(m_atScheme[0])) {
        TSchemeInfo& s = m_atScheme[0];
        std::memset(&s, 0, sizeof s);
        s.SchemeStyle = StyleIdFor(4);
        s.NcUserId = m_tCurUser.NcUserId;
        s.IsDefault = 1;
        s.SchemeName[0] = static_cast<char>(0xA1);
        s.SchemeName[1] = static_cast<char>(0xF4);
    }
    return true;
}

bool CNcLocalDataCenter::SchemeSaveData() {
    if (m_tCurUser.NcUserId < 1 || m_tCurUser.NcUserId > NCDATA_MAX_USERS || !m_pData) return false;
    int rc;
    if (!m_byWebMode) {
        rc = NcDataSaveSchemes(m_atScheme.get(), m_tCurUser.NcUserId);
    } else {
        std::string key = WebKey();
        if (key.empty()) return false;
        rc = NcDataSaveWebSchemes(key.c_str(), m_atScheme.get());
    }
    if (rc != NCDATA_OK) {
        NcLogError("SchemeSaveData failed! code = %d\n", rc);
        return false;
    }
    return true;
}

TSchemeInfo* CNcLocalDataCenter::GetViewScheme(uint8_t id) {
    if (id == 0) return &m_atScheme[0];
    if (id > 64) return nullptr;
    for (int i = 1; i < NCDATA_SCHEME_NUM; ++i)
        if (m_atScheme[i].SchemeId == id) return &m_atScheme[i];
    return nullptr;
}

TSchemeInfo* CNcLocalDataCenter::GetViewSchemeByIndex(int index) {
    return index >= 0 && index < NCDATA_SCHEME_NUM ? &m_atScheme[index] : nullptr;
}

bool CNcLocalDataCenter::NewViewScheme(uint8_t* id, const char* name) {
    if (!name) return false;
    for (int i = 1; i < NCDATA_SCHEME_NUM; ++i) {
        TSchemeInfo& s = m_atScheme[i];
        if (InUse(s)) continue;
        uint8_t keep = s.SchemeId;
        s = m_atScheme[0];
        s.SchemeId = keep;
        s.IsDefault = 0;
        std::snprintf(s.SchemeName, sizeof s.SchemeName, "%s", name);
        if (id) *id = keep;
        return true;
    }
    return false;
}

bool CNcLocalDataCenter::RenameViewScheme(const char* name, uint8_t id) {
    TSchemeInfo* s = id && name ? GetViewScheme(id) : nullptr;
    if (!s) return false;
    std::snprintf(s->SchemeName, sizeof s->SchemeName, "%s", name);
    return true;
}

bool CNcLocalDataCenter::UpdateViewScheme(uint8_t id) {
    TSchemeInfo* s = id >= 1 && id <= 64 ? GetViewScheme(id) : nullptr;
    if (!s) return false;
    const uint8_t ownId = s->SchemeId;
    char name[sizeof s->SchemeName];
    std::memcpy(name, s->SchemeName, sizeof name);
    *s = m_atScheme[0];
    s->SchemeId = ownId;
    std::memcpy(s->SchemeName, name, sizeof name);
    return true;
}

bool CNcLocalDataCenter::MoveViewSchemeUp(uint8_t id) {
    TSchemeInfo* s = id >= 1 && id <= 64 ? GetViewScheme(id) : nullptr;
    if (!s || !InUse(*s)) return false;
    for (TSchemeInfo* p = s - 1; p > &m_atScheme[0]; --p) {
        if (!InUse(*p)) continue;
        std::swap(*p, *s);
        return true;
    }
    return false;
}

bool CNcLocalDataCenter::MoveViewSchemeDown(uint8_t id) {
    TSchemeInfo* s = id >= 1 && id <= 63 ? GetViewScheme(id) : nullptr;
    if (!s || !InUse(*s)) return false;
    for (TSchemeInfo* p = s + 1; p < &m_atScheme[NCDATA_SCHEME_NUM]; ++p) {
        if (!InUse(*p)) continue;
        std::swap(*p, *s);
        return true;
    }
    return false;
}

bool CNcLocalDataCenter::SelectViewScheme(uint8_t id) {
    TSchemeInfo* s = id >= 1 && id <= 64 ? GetViewScheme(id) : nullptr;
    if (!s) return false;
    m_atScheme[0] = *s;
    m_atScheme[0].SchemeId = 0;
    return true;
}

bool CNcLocalDataCenter::SaveCurrentToScheme(uint8_t id) {
    TSchemeInfo* s = id >= 1 && id <= 64 ? GetViewScheme(id) : nullptr;
    if (!s) return false;
    char name[sizeof s->SchemeName];
    std::memcpy(name, s->SchemeName, sizeof name);
    *s = m_atScheme[0];
    s->SchemeId = id;
    std::memcpy(s->SchemeName, name, sizeof name);
    return true;
}

void CNcLocalDataCenter::ClearViewSchemes() {
    for (int i = 1; i < NCDATA_SCHEME_NUM; ++i) {
        TSchemeInfo& s = m_atScheme[i];
        for (int screen = 0; screen < 5; ++screen) *ScreenStyle(&s, screen) = 0;
        s.SchemeName[0] = '\0';
        s.IsDefault = 0;
    }
}

// ---- patrol cycles ----

bool CNcLocalDataCenter::GetCycleChnList(TCycleInfo** out, int* count, bool reload) {
    if (!out || !m_pData) return false;
    if (reload) {
        std::memset(m_atCycle, 0, sizeof m_atCycle);
        uint16_t n = 64;
        int rc = NCDATA_OK;
        if (m_byWebMode) {
            std::string key = WebKey();
            if (key.empty())
                n = 0;
            else
                rc = NcDataGetWebCycles(key.c_str(), m_atCycle, &n);
        } else {
            rc = NcDataGetCycles(m_tCurUser.NcUserId, m_atCycle, &n);
        }
        if (rc != NCDATA_OK) return false;
        for (uint16_t i = 0; i < n; ++i) m_atCycle[i].CycleId = static_cast<uint8_t>(i + 1);
    }
    int n = 0;
    for (TCycleInfo& c : m_atCycle)
        if (c.CycleId) out[n++] = &c;
    if (count) *count = n;
    return true;
}

TCycleInfo* CNcLocalDataCenter::GetCycle(uint8_t id) {
    if (!id) return nullptr;
    for (TCycleInfo& c : m_atCycle)
        if (c.CycleId == id) return &c;
    return nullptr;
}

uint8_t CNcLocalDataCenter::AddCycle(const TCycleInfo& cycle) {
    for (const TCycleInfo& c : m_atCycle)
        if (c.CycleId && std::strcmp(c.CycleName, cycle.CycleName) == 0) return 0;
    for (int k = 0; k < 64; ++k) {
        if (m_atCycle[k].CycleId) continue;
        m_atCycle[k] = cycle;
        m_atCycle[k].CycleId = static_cast<uint8_t>(k + 1);
        return SchSaveAllCycleChn() ? static_cast<uint8_t>(k + 1) : 0;
    }
    return 0;
}

bool CNcLocalDataCenter::SaveCycle(const TCycleInfo* cycle) {
    if (!cycle) return false;
    TCycleInfo* c = GetCycle(cycle->CycleId);
    if (!c) return true;
    // A caller that edited the stored record itself passes that record: there is nothing to
    // compare against, so it is always written.
    if (c == cycle) return SchSaveAllCycleChn();
    if (std::memcmp(c, cycle, sizeof *c) == 0) return true;
    *c = *cycle;
    return SchSaveAllCycleChn();
}

bool CNcLocalDataCenter::DelCycle(const TCycleInfo* cycle) {
    if (!cycle) return false;
    TCycleInfo* c = GetCycle(cycle->CycleId);
    if (!c) return true;
    std::memset(c, 0, sizeof *c);
    return SchSaveAllCycleChn();
}

bool CNcLocalDataCenter::SchSaveAllCycleChn() {
    if (!m_pData) return false;
    auto packed = std::make_unique<TCycleInfo[]>(64);
    // The number each cycle in use gets in the database, by its id in memory.
    uint8_t newId[256] = {};
    uint16_t n = 0;
    for (const TCycleInfo& c : m_atCycle) {
        if (!c.CycleId) continue;
        packed[n] = c;
        packed[n].CycleId = static_cast<uint8_t>(n + 1);
        packed[n].NcUserId = m_tCurUser.NcUserId;
        newId[c.CycleId] = static_cast<uint8_t>(n + 1);
        ++n;
    }
    char scheme[32];
    std::snprintf(scheme, sizeof scheme, "%d,%d", static_cast<int>(m_dwCycleRunning & 0xFF),
                  static_cast<int>(m_dwCycleInterval));
    // Pane cycle ids are written as the cycles are numbered in the database, so that they
    // name the same cycles after the next load; ids of deleted cycles become 0.
    std::string chn;
    for (uint8_t& pane : m_abyPaneCycle) {
        if (!newId[pane]) pane = 0;
        char piece[8];
        std::snprintf(piece, sizeof piece, "%2x,", newId[pane]);
        chn += piece;
    }
    bool ok = true;
    int rc;
    if (m_byWebMode) {
        std::string key = WebKey();
        if (key.empty()) return true;
        if ((rc = NcDataSaveWebCycles(key.c_str(), packed.get(), n)) != NCDATA_OK) {
            NcLogError("SaveAllLocalCycleChn failed, code = %d\n", rc);
            ok = false;
        }
        if ((rc = NcDataSetWebUserSysCfg(key.c_str(), "cycle_scheme_state", scheme)) != NCDATA_OK) {
            NcLogError("SetUserSysCfg USERCFG_CYCLESCHEME failed, code = %d\n", rc);
            ok = false;
        }
        if ((rc = NcDataSetWebUserSysCfg(key.c_str(), "cycle_chn_state", chn.c_str())) != NCDATA_OK) {
            NcLogError("SetUserSysCfg USERCFG_CYCLECHN failed, code = %d\n", rc);
            ok = false;
        }
        return ok;
    }
    if ((rc = NcDataSaveCycles(packed.get(), m_tCurUser.NcUserId, n)) != NCDATA_OK) {
        NcLogError("SaveAllLocalCycleChn failed, code = %d\n", rc);
        ok = false;
    }
    if ((rc = NcDataSetUserSysCfg(m_tCurUser.NcUserId, "cycle_scheme_state", scheme)) != NCDATA_OK) {
        NcLogError("SetUserSysCfg USERCFG_CYCLESCHEME failed, code = %d\n", rc);
        ok = false;
    }
    if ((rc = NcDataSetUserSysCfg(m_tCurUser.NcUserId, "cycle_chn_state", chn.c_str())) != NCDATA_OK) {
        NcLogError("SetUserSysCfg USERCFG_CYCLECHN failed, code = %d\n", rc);
        ok = false;
    }
    return ok;
}
