// The list of active alarms and the alarm linkage scheme built from it.
#include <algorithm>
#include <cstring>

#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr uint16_t kLoggedIn = 4;

uint32_t PaneCountFor(int i) {
    const int steps[] = {1, 4, 9, 16, 25, 36, 49};
    for (int s : steps)
        if (i <= s) return static_cast<uint32_t>(s);
    return 64;
}

}  // namespace

bool CNcLocalDataCenter::NvrLoggedIn(uint16_t insId) const {
    CNcNvrData* nvr = GetNvrData(insId);
    CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
    return data && data->GetConnState() == kLoggedIn;
}

void CNcLocalDataCenter::AddAlarmItem(const TNcAlarmRecord* record, uint32_t key) {
    if (!record) return;
    std::lock_guard<std::recursive_mutex> lock(m_csAlarm);
    m_mapAlarm[key] = *record;
}

int CNcLocalDataCenter::DelAlarmItem(uint32_t key) {
    std::lock_guard<std::recursive_mutex> lock(m_csAlarm);
    m_mapAlarm.erase(key);
    return 0;
}

bool CNcLocalDataCenter::FindAlarmItem(uint32_t key, TNcAlarmRecord* out) {
    std::lock_guard<std::recursive_mutex> lock(m_csAlarm);
    auto it = m_mapAlarm.find(key);
    if (it == m_mapAlarm.end()) return false;
    if (out) *out = it->second;
    return true;
}

bool CNcLocalDataCenter::GetAlarmItem(uint16_t insId, uint8_t devId, TNcAlarmRecord* out) {
    std::lock_guard<std::recursive_mutex> lock(m_csAlarm);
    for (const auto& [key, rec] : m_mapAlarm) {
        if (rec.InsId() != insId || rec.SourceDevId() != devId) continue;
        if (out) *out = rec;
        return true;
    }
    return false;
}

bool CNcLocalDataCenter::HasAlarmItems() {
    std::lock_guard<std::recursive_mutex> lock(m_csAlarm);
    return !m_mapAlarm.empty();
}

void CNcLocalDataCenter::GetAlarmItems(std::vector<uint32_t>* keys) {
    std::lock_guard<std::recursive_mutex> lock(m_csAlarm);
    for (const auto& [key, rec] : m_mapAlarm)
        if (GetNvrData(rec.InsId()) && NvrLoggedIn(rec.InsId())) keys->push_back(key);
}

void CNcLocalDataCenter::ClearAlarmItems() {
    std::lock_guard<std::recursive_mutex> lock(m_csAlarm);
    std::erase_if(m_mapAlarm, [this](const auto& entry) {
        const TNcAlarmRecord& rec = entry.second;
        CNcNvrData* nvr = GetNvrData(rec.InsId());
        if (!nvr) return false;
        if (!NvrLoggedIn(rec.InsId())) return true;
        CNCLibData* data = nvr->GetLibData();
        return rec.SourceDevId() != 0 && (!data || !data->IsDvsExist(rec.SourceDevId(), 1, nullptr));
    });
}

bool CNcLocalDataCenter::IsDevInAlarm(uint16_t insId, uint8_t devId) {
    std::lock_guard<std::recursive_mutex> lock(m_csAlarm);
    for (const auto& [key, rec] : m_mapAlarm) {
        if (rec.InsId() != insId) continue;
        for (int k = 0; k < std::min<int>(rec.LinkCount(), 64); ++k)
            if (rec.LinkDevId(k) == devId) return true;
    }
    return false;
}

bool CNcLocalDataCenter::ADFuncApplyAlarmScheme(const uint32_t* keys) {
    if (!keys) return false;
    auto scheme = std::make_unique<TSchemeInfo>();
    std::memset(scheme.get(), 0, sizeof *scheme);
    const TSchemeInfo& cur = m_atScheme[0];
    scheme->SchemeStyle = cur.SchemeStyle;
    scheme->SchemeStyle5 = cur.SchemeStyle5;
    scheme->SchemeStyle6 = cur.SchemeStyle6;
    scheme->SchemeStyle7 = cur.SchemeStyle7;
    scheme->SchemeStyle8 = cur.SchemeStyle8;
    std::vector<uint16_t> involved;
    int i = 0;
    for (int n = 0; n < 64; ++n) {
        TNcAlarmRecord rec;
        if (!keys[n] || !FindAlarmItem(keys[n], &rec)) continue;
        if (std::find(involved.begin(), involved.end(), rec.InsId()) == involved.end()) involved.push_back(rec.InsId());
        CNcNvrData* nvr = GetNvrData(rec.InsId());
        CNCLibData* data = nvr ? nvr->GetLibData() : nullptr;
        if (!data) continue;
        for (int k = 0; k < std::min<int>(rec.LinkCount(), 64) && i < 64; ++k) {
            uint8_t chn[NCLIB_ENCCHN_ITEM] = {};
            if (data->GetEncChnInfo(rec.LinkChnId(k), rec.LinkDevId(k), chn) != 1) continue;
            TPaneViewInfo& p = scheme->atPane[i];
            p.byPaneNo = static_cast<uint8_t>(i);
            p.byNvrId = nvr->NcNvrId;
            p.byDevId = rec.LinkDevId(k);
            p.byChnId = rec.LinkChnId(k);
            std::snprintf(p.szChnName, sizeof p.szChnName, "%s", CNcGlobal::GetChnName(chn).c_str());
            TDevFullInfo dev;
            int support2 = data->GetDvsInfo(p.byDevId, &dev) == 1 ? dev.tInfo.bySupport2Stream : 0;
            NcLogDebug("ADFuncApplyAlarmScheme, Dev Name = %s, Support2 = %d\n", p.szChnName, support2);
            p.IsChnMain = support2 != 1 ? 1 : 0;
            ++i;
        }
    }
    if (m_tMonitors.stopAllBrowse) m_tMonitors.stopAllBrowse(m_tMonitors.ctx);
    bool browsePage = m_pGlobal && m_pGlobal->GetBrowsePage();
    // The monitor windows as the main window's hook counts them (one without it).
    int w = 1;
    if (m_tMonitors.count) w = m_tMonitors.count(m_tMonitors.ctx);
    if (!browsePage && w >= 1 && w <= 4) {
        auto S = [](uint32_t n) { return CNcLocalDataCenter::StyleIdFor(n); };
        uint8_t* st[4] = {&scheme->SchemeStyle, &scheme->SchemeStyle5, &scheme->SchemeStyle6, &scheme->SchemeStyle7};
        // 0 keeps the current style of that screen; -1 clears it.
        int row[4];
        auto set = [&](int a, int b, int c, int d) { row[0] = a, row[1] = b, row[2] = c, row[3] = d; };
        const int ni = static_cast<int>(S(PaneCountFor(i)));
        if (w == 1)
            set(ni, -1, -1, -1);
        else if (w == 2)
            i <= 36 ? set(ni, 0, -1, -1) : set(S(36), S(25), -1, -1);
        else if (w == 3) {
            if (i <= 25)
                set(ni, 0, 0, -1);
            else if (i <= 36)
                set(S(25), S(16), 0, -1);
            else if (i <= 49)
                set(S(25), S(16), S(9), -1);
            else
                set(S(25), S(16), S(16), -1);
        } else {
            if (i <= 16)
                set(ni, 0, 0, 0);
            else if (i <= 25)
                set(S(16), S(16), 0, 0);
            else if (i <= 36)
                set(S(16), S(16), S(4), 0);
            else if (i <= 49)
                set(S(16), S(16), S(16), S(4));
            else
                set(S(16), S(16), S(16), S(16));
        }
        for (int s = 0; s < 4; ++s)
            if (row[s] != 0) *st[s] = row[s] < 0 ? 0 : static_cast<uint8_t>(row[s]);
        scheme->SchemeStyle8 = 0;
    }
    m_atScheme[0] = *scheme;
    m_atScheme[0].SchemeId = 0;
    if (m_tMonitors.applyAlarmView) m_tMonitors.applyAlarmView(m_tMonitors.ctx, involved);
    return true;
}
