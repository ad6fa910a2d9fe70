#include "nvrlink/core/data/nc_output_data.h"

#include <cstring>

#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/msg/nvr_msg.h"

namespace {
constexpr uint32_t kPollPlanLen = 1110;
constexpr uint32_t kLayoutOffset = 8;  // wall number, a word, then the layout byte
constexpr uint32_t kBrowseOffset = 8 + 1 + 33;
constexpr uint32_t kPlanHead = 43;
const char kDashes[] = "---------------------------------------\n";
const TNcTvWallTables kNoWalls[NCLIB_MAX_TVWALL] = {};

TNcTvWallTables* MakeWalls(std::unique_ptr<TNcTvWallTables[]>& p) {
    if (!p) p = std::make_unique<TNcTvWallTables[]>(NCLIB_MAX_TVWALL);  // zeroed
    return p.get();
}

void LogChn(const char* what, const TDevChnNo& c) {
    NcLogDebug("%s", kDashes);
    NcLogDebug(what, c.ChnIdx, c.tDevNo.byDevId);
    NcLogDebug("%s", kDashes);
}
}  // namespace

CNcOutputData::CNcOutputData() = default;

void CNcOutputData::ClearAll() {
    std::lock_guard<std::mutex> g(m_mutex);
    memset(m_abyMpu, 0, sizeof(m_abyMpu));
    m_dwMpuStyle = 0;
    memset(m_abySec, 0, sizeof(m_abySec));
    // Tables already made stay where they are (a window may hold a pointer into them).
    if (m_pWall) memset(m_pWall.get(), 0, NCLIB_MAX_TVWALL * sizeof(TNcTvWallTables));
    if (m_pWallSaved) memset(m_pWallSaved.get(), 0, NCLIB_MAX_TVWALL * sizeof(TNcTvWallTables));
    memset(m_abyPlans, 0, sizeof(m_abyPlans));
    m_dwPlanNum = 0;
    m_tTwState = {};
}

void CNcOutputData::UpdateMpuStatus(const uint8_t* body, uint32_t len) {
    if (!body || !len) return;
    std::lock_guard<std::mutex> g(m_mutex);
    memset(m_abyMpu, 0, sizeof(m_abyMpu));
    memcpy(m_abyMpu, body, len < NCLIB_MPUSTATUS_LEN ? len : NCLIB_MPUSTATUS_LEN);
    m_dwMpuStyle = body[0];
}

void CNcOutputData::GetMpuStatus(uint8_t out[NCLIB_MPUSTATUS_LEN]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(out, m_abyMpu, sizeof(m_abyMpu));
}

uint32_t CNcOutputData::GetMpuStyle() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_dwMpuStyle;
}

void CNcOutputData::SetMpuStyle(uint32_t style) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_dwMpuStyle = style;
}

void CNcOutputData::UpdateSecStatus(const uint8_t* body, uint32_t len) {
    if (!body) return;
    std::lock_guard<std::mutex> g(m_mutex);
    memset(m_abySec, 0, sizeof(m_abySec));
    memcpy(m_abySec, body, len < NCLIB_SECSTATUS_LEN ? len : NCLIB_SECSTATUS_LEN);
}

void CNcOutputData::GetSecStatus(uint8_t out[NCLIB_SECSTATUS_LEN]) const {
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(out, m_abySec, sizeof(m_abySec));
}

int CNcOutputData::IsChnCyclePlanMsg(const uint8_t* body, uint32_t len) const {
    if (len < kPollPlanLen || !body) return m_dwPollPlanKind == 0 ? 1 : 0;
    std::lock_guard<std::mutex> g(m_mutex);
    return body[1] == 1 ? 1 : 0;
}

void CNcOutputData::SetAuxPicChn(const TDevChnNo& c) {
    m_tAuxPic = c;
    LogChn("[CNCLibData]当前辅画面显示的chnid=%d,devid=%d.\n", c);
}
void CNcOutputData::SetAuxPicChn2(const TDevChnNo& c) {
    m_tAuxPic2 = c;
    LogChn("[CNCLibData]当前辅画面显示的chnid=%d,devid=%d.\n", c);
}
void CNcOutputData::SetTvWallBrowseChn(const TDevChnNo& c) {
    m_tTwBrowse = c;
    LogChn("[CNCLibData]当前电视墙浏览的chnid=%d,devid=%d.\n", c);
}

int CNcOutputData::SetMainScreenInfo(const TNcScreenInfo& rec, const TNcScreenInfo* modes, const uint8_t* second,
                                     bool limitTo1440) {
    m_tMain = rec;
    if (modes) {
        memcpy(m_atModes, modes, sizeof(m_atModes));
        for (TNcScreenInfo& m : m_atModes) {
            bool drop = m.wWidth < 800 || m.wHeight > 2160 || (limitTo1440 && (m.wWidth > 1440 || m.wHeight > 1050));
            if (drop) m = TNcScreenInfo{};
        }
        if (second) memcpy(m_abySecondList, second, sizeof(m_abySecondList));
    }
    NcLogDebug("%s", kDashes);
    NcLogDebug("[CNCLibData]当前主屏分辨率为:%d*%d,刷新频率为:%dHz.\n", m_tMain.wWidth, m_tMain.wHeight, m_tMain.wRate);
    NcLogDebug("%s", kDashes);
    return 1;
}

int CNcOutputData::GetMainScreenInfo(TNcScreenInfo* rec, TNcScreenInfo* modes, uint8_t* second) const {
    if (rec) *rec = m_tMain;
    if (modes) memcpy(modes, m_atModes, sizeof(m_atModes));
    if (second) memcpy(second, m_abySecondList, sizeof(m_abySecondList));
    return 1;
}

int CNcOutputData::SetAuxScreenInfo(int which, const TNcAuxScreenInfo& rec, const uint8_t* block192,
                                    const uint8_t* block320) {
    if (which < 0 || which > 1) return 0;
    m_atAux[which] = rec;
    NcLogDebug("[CNCLibData]当前辅屏分辨率为:%d*%d,刷新频率为:%dHz.\n", (int)(rec.dwResolution & 0xFFFF),
               (int)(rec.dwResolution >> 16), rec.wRate);
    if (block192) {
        memcpy(m_aby192[which], block192, 192);
        if (block320) memcpy(m_aby320[which], block320, 320);
    }
    return 1;
}

int CNcOutputData::GetAuxScreenInfo(int which, TNcAuxScreenInfo* rec, uint8_t* block192, uint8_t* block320) const {
    if (which < 0 || which > 1) return 0;
    if (rec) *rec = m_atAux[which];
    if (block192) memcpy(block192, m_aby192[which], 192);
    if (block320) memcpy(block320, m_aby320[which], 320);
    return 1;
}

int CNcOutputData::FindWall(const TNcTvWallTables* tables, uint32_t wallNo, bool low16) const {
    for (uint32_t i = 0; i < NCLIB_MAX_TVWALL; i++) {
        uint32_t no = LoadLe32(tables[i].abyStyle);
        if (low16 ? (no & 0xFFFF) == (wallNo & 0xFFFF) : no == wallNo) return (int)i;
    }
    return -1;
}

const TNcTvWallTables* CNcOutputData::Walls() const { return m_pWall ? m_pWall.get() : kNoWalls; }
const TNcTvWallTables* CNcOutputData::SavedWalls() const { return m_pWallSaved ? m_pWallSaved.get() : kNoWalls; }
TNcTvWallTables* CNcOutputData::WritableWalls() { return MakeWalls(m_pWall); }
TNcTvWallTables* CNcOutputData::WritableSavedWalls() { return MakeWalls(m_pWallSaved); }

void CNcOutputData::SetTvWallStyles(const uint8_t* styles, const uint8_t* panes, const uint8_t* details) {
    if (!styles && !panes && !details) return;
    std::lock_guard<std::mutex> g(m_mutex);
    TNcTvWallTables* walls = WritableWalls();
    TNcTvWallTables* saved = WritableSavedWalls();
    for (uint32_t i = 0; i < NCLIB_MAX_TVWALL; i++)
        for (TNcTvWallTables* t : {&walls[i], &saved[i]}) {
            if (styles) memcpy(t->abyStyle, styles + i * NCLIB_TWSTYLE_LEN, NCLIB_TWSTYLE_LEN);
            if (panes) memcpy(t->abyPane, panes + i * NCLIB_TWPANE_LEN, NCLIB_TWPANE_LEN);
            if (details) memcpy(t->abyDetail, details + i * NCLIB_TWDETAIL_LEN, NCLIB_TWDETAIL_LEN);
        }
}

int CNcOutputData::GetTvWallStyle(uint8_t out[NCLIB_TWSTYLE_LEN], uint32_t wallNo) const {
    std::lock_guard<std::mutex> g(m_mutex);
    const TNcTvWallTables* walls = Walls();
    int i = FindWall(walls, wallNo, false);
    if (i < 0) return 0;
    memcpy(out, walls[i].abyStyle, NCLIB_TWSTYLE_LEN);
    return 1;
}

TNcTvWallTables* CNcOutputData::GetTvWallStylePtrs(uint32_t index) {
    if (index >= NCLIB_MAX_TVWALL) return nullptr;
    std::lock_guard<std::mutex> g(m_mutex);  // the caller may write through the pointer
    return &WritableWalls()[index];
}

int CNcOutputData::SaveTvWallStyle(uint32_t wallNo) {
    std::lock_guard<std::mutex> g(m_mutex);
    int i = FindWall(Walls(), wallNo, true);
    if (i < 0) return 0;
    WritableSavedWalls()[i] = Walls()[i];
    return 1;
}

int CNcOutputData::RestoreTvWallStyle(uint32_t wallNo) {
    std::lock_guard<std::mutex> g(m_mutex);
    int i = FindWall(Walls(), wallNo, true);
    if (i < 0) return 0;
    WritableWalls()[i] = SavedWalls()[i];
    return 1;
}

int CNcOutputData::UpdateTvWallCfg(const uint8_t* style, const uint8_t* pane, const uint8_t* detail, uint32_t* index) {
    if (!style || !pane || !detail) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    int i = FindWall(Walls(), LoadLe32(style), false);
    if (i < 0) return 0;
    if (index) *index = (uint32_t)i;
    bool changed = Walls()[i].abyStyle[kLayoutOffset] != style[kLayoutOffset];
    for (TNcTvWallTables* t : {&WritableWalls()[i], &WritableSavedWalls()[i]}) {
        memcpy(t->abyStyle, style, NCLIB_TWSTYLE_LEN);
        memcpy(t->abyPane, pane, NCLIB_TWPANE_LEN);
        memcpy(t->abyDetail, detail, NCLIB_TWDETAIL_LEN);
    }
    return changed ? 1 : 0;
}

void CNcOutputData::UpdateTvWallState(const uint8_t* body, uint32_t len) {
    if (!body || len < sizeof(TNcTvWallState)) return;
    std::lock_guard<std::mutex> g(m_mutex);
    m_tTwState.dwStyle = LoadLe32(body);
    m_tTwState.byFlag = body[4];
}

TNcTvWallState CNcOutputData::GetTvWallState() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_tTwState;
}

TDevChnNo CNcOutputData::GetTvWallPaneSrc(uint32_t pane) const {
    uint32_t styleNo = GetTvWallState().dwStyle & 0xFF;
    NcLogInfo("Proj ID = %d\n", (int)styleNo);
    uint8_t style[NCLIB_TWSTYLE_LEN] = {};
    GetTvWallStyle(style, styleNo);
    // A missing style leaves the record all zero, so the address is all zero too.
    static const uint8_t kZero[sizeof(TDevChnNo)] = {};
    TDevChnNo out;
    memcpy(&out, pane < 64 ? style + kBrowseOffset + pane * sizeof(TBrowseParam) : kZero, sizeof(out));
    return out;
}

int CNcOutputData::UpdateTwCyclePlans(const uint8_t* body, uint32_t len, bool oldProtocol) {
    uint32_t planLen = oldProtocol ? NCLIB_TWPLAN_OLD_LEN : NCLIB_TWPLAN_LEN;
    uint32_t n = body ? len / planLen : 0;
    if (n > NCLIB_MAX_TWPLAN) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    memset(m_abyPlans, 0, sizeof(m_abyPlans));
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* p = body + i * planLen;
        uint8_t* q = m_abyPlans[i];
        if (!oldProtocol) {
            memcpy(q, p, NCLIB_TWPLAN_LEN);
            continue;
        }
        memcpy(q, p, kPlanHead);                                   // head fields
        memcpy(q + kPlanHead, p + kPlanHead, 128);                 // first half of the 256-byte block
        memcpy(q + kPlanHead + 256, p + kPlanHead + 128, 64 * 8);  // first 64 cycle entries
    }
    m_dwPlanNum = n;
    return 1;
}

uint32_t CNcOutputData::GetTwCyclePlanCount() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_dwPlanNum;
}

int CNcOutputData::GetTwCyclePlan(uint8_t out[NCLIB_TWPLAN_LEN], uint32_t planNo) const {
    std::lock_guard<std::mutex> g(m_mutex);
    for (uint32_t i = 0; i < m_dwPlanNum; i++)
        if (LoadLe32(m_abyPlans[i]) == planNo) {
            memcpy(out, m_abyPlans[i], NCLIB_TWPLAN_LEN);
            return 1;
        }
    return 0;
}

int CNcOutputData::GetTwCyclePlans(uint8_t* out, uint32_t* count) const {
    if (!out || !count) return 0;
    std::lock_guard<std::mutex> g(m_mutex);
    memcpy(out, m_abyPlans, size_t(m_dwPlanNum) * NCLIB_TWPLAN_LEN);
    *count = m_dwPlanNum;
    return 1;
}

bool CNcOutputData::SetTrackJpegPath(const char* text, uint32_t len) {
    if (!text || len > 259) return false;
    memset(m_achTrackPath, 0, sizeof(m_achTrackPath));
    memcpy(m_achTrackPath, text, len);
    return true;
}

void CNcOutputData::GetPingResult(uint32_t* reachable, uint32_t* timeouts) const {
    if (reachable) *reachable = m_adwPing[0];
    if (timeouts) *timeouts = m_adwPing[1];
}

int CNcOutputData::IsChnCyclePlanUpdate(const uint8_t* body, uint32_t len) const {
    if (!body || len < 2) return 0;
    if (body[1] == 1) {
        NcLogDebug("[CNCLibData]已更新通道轮巡方案\n.");
        return 1;
    }
    if (body[1] == 2) NcLogDebug("[CNCLibData]已更新预案轮巡方案\n.");
    return 0;
}

int CNcOutputData::GetTwSchemeList(uint8_t*, uint32_t n) const { return n <= GetTwSchemeCount() ? 1 : 0; }
int CNcOutputData::GetTwScheme(uint8_t*, uint32_t) const { return 0; }

void CNcOutputData::GetNetParam(uint8_t* net, uint8_t* ethEx) const {
    std::lock_guard<std::mutex> g(m_mutex);
    if (net) memcpy(net, m_abyNet, NCLIB_NETPARAM_LEN);
    if (ethEx) memcpy(ethEx, m_abyNetEthEx, NCLIB_NETETHEX_LEN);
}
void CNcOutputData::SetNetParam(const uint8_t* net) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (net) memcpy(m_abyNet, net, NCLIB_NETPARAM_LEN);
}
void CNcOutputData::SetNetEthExParam(const uint8_t* ethEx) {
    std::lock_guard<std::mutex> g(m_mutex);
    if (ethEx) memcpy(m_abyNetEthEx, ethEx, NCLIB_NETETHEX_LEN);
}

void CNcOutputData::SetEncVolume(uint32_t dwValue, uint8_t byValue) {
    m_dwEncVolume = dwValue, m_byEncVolume = byValue;
}
void CNcOutputData::GetEncVolume(uint32_t* dwValue, uint8_t* byValue) const {
    if (dwValue) *dwValue = m_dwEncVolume;
    if (byValue) *byValue = m_byEncVolume;
}
void CNcOutputData::SetDecVolume(uint32_t dwValue, uint8_t byValue) {
    m_dwDecVolume = dwValue, m_byDecVolume = byValue;
}
void CNcOutputData::GetDecVolume(uint32_t* dwValue, uint8_t* byValue) const {
    if (dwValue) *dwValue = m_dwDecVolume;
    if (byValue) *byValue = m_byDecVolume;
}

bool CNcOutputData::SetTrackMonitorResult(const uint8_t* body, uint32_t len) {
    if (!body) return false;
    std::lock_guard<std::mutex> g(m_mutex);
    memset(m_abyTrackResult, 0, sizeof(m_abyTrackResult));
    memcpy(m_abyTrackResult, body, len < NCLIB_TRACK_RESULT_LEN ? len : NCLIB_TRACK_RESULT_LEN);
    return true;
}
