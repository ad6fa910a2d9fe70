// The cache's operations on its output part: output status, screens, addressed channels,
// TV wall, cycle plans and the settings windows read later.
#include <cstring>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/data/nclib_section_hook.h"

int CNCLibData::GetMainScreenInfo(TNcScreenInfo* rec, TNcScreenInfo* modes, uint8_t* second) const {
    return m_cOutput.GetMainScreenInfo(rec, modes, second);
}
int CNCLibData::SetAuxScreenInfo(const TNcAuxScreenInfo& rec, const uint8_t* block192, const uint8_t* block320) {
    return m_cOutput.SetAuxScreenInfo(0, rec, block192, block320);
}
int CNCLibData::GetAuxScreenInfo(TNcAuxScreenInfo* rec, uint8_t* block192, uint8_t* block320) const {
    return m_cOutput.GetAuxScreenInfo(0, rec, block192, block320);
}
int CNCLibData::SetAuxScreen2Info(const TNcAuxScreenInfo& rec, const uint8_t* block192, const uint8_t* block320) {
    return m_cOutput.SetAuxScreenInfo(1, rec, block192, block320);
}
int CNCLibData::GetAuxScreen2Info(TNcAuxScreenInfo* rec, uint8_t* block192, uint8_t* block320) const {
    return m_cOutput.GetAuxScreenInfo(1, rec, block192, block320);
}

uint32_t CNCLibData::GetMpuStyle() const { return m_cOutput.GetMpuStyle(); }
void CNCLibData::SetMpuStyle(uint32_t style) { m_cOutput.SetMpuStyle(style); }
void CNCLibData::GetMpuStatus(uint8_t out[NCLIB_MPUSTATUS_LEN]) const { m_cOutput.GetMpuStatus(out); }
void CNCLibData::GetSecStatus(uint8_t out[NCLIB_SECSTATUS_LEN]) const { m_cOutput.GetSecStatus(out); }

TDevChnNo CNCLibData::GetAuxPicChn() const { return m_cOutput.GetAuxPicChn(); }
TDevChnNo CNCLibData::GetAuxPicChn2() const { return m_cOutput.GetAuxPicChn2(); }
TDevChnNo CNCLibData::GetTvWallBrowseChn() const { return m_cOutput.GetTvWallBrowseChn(); }
void CNCLibData::SetAuxPicChn(const TDevChnNo& c) { m_cOutput.SetAuxPicChn(c); }
void CNCLibData::SetAuxPicChn2(const TDevChnNo& c) { m_cOutput.SetAuxPicChn2(c); }
void CNCLibData::SetTvWallBrowseChn(const TDevChnNo& c) { m_cOutput.SetTvWallBrowseChn(c); }

void CNCLibData::GetNetParam(uint8_t* net, uint8_t* ethEx) const { m_cOutput.GetNetParam(net, ethEx); }
void CNCLibData::SetNetParam(const uint8_t* net) { m_cOutput.SetNetParam(net); }
void CNCLibData::SetNetEthExParam(const uint8_t* ethEx) { m_cOutput.SetNetEthExParam(ethEx); }
void CNCLibData::SetAudioCfgWord(uint16_t w) { m_cOutput.SetAudioCfgWord(w); }
uint16_t CNCLibData::GetAudioCfgWord() const { return m_cOutput.GetAudioCfgWord(); }
void CNCLibData::SetEncVolume(uint32_t dwValue, uint8_t byValue) { m_cOutput.SetEncVolume(dwValue, byValue); }
void CNCLibData::GetEncVolume(uint32_t* dwValue, uint8_t* byValue) const { m_cOutput.GetEncVolume(dwValue, byValue); }
void CNCLibData::SetDecVolume(uint32_t dwValue, uint8_t byValue) { m_cOutput.SetDecVolume(dwValue, byValue); }
void CNCLibData::GetDecVolume(uint32_t* dwValue, uint8_t* byValue) const { m_cOutput.GetDecVolume(dwValue, byValue); }
void CNCLibData::SetAudioMode(uint8_t m) { m_cOutput.SetAudioMode(m); }
uint8_t CNCLibData::GetAudioMode() const { return m_cOutput.GetAudioMode(); }
void CNCLibData::StoreAudioConfig(const uint8_t* body, uint32_t len) {
    constexpr uint8_t kModeOfKind2 = 255;
    if (!body || len < 2) return;
    SetAudioCfgWord((uint16_t)(body[0] | body[1] << 8));
    if (body[1] == 2)
        SetAudioMode(kModeOfKind2);
    else if (body[1] == 0)
        SetAudioMode(0);
}
void CNCLibData::GetPingResult(uint32_t* reachable, uint32_t* timeouts) const {
    m_cOutput.GetPingResult(reachable, timeouts);
}
void CNCLibData::GetPingStat(uint32_t* reachable, uint32_t* timeouts) const {
    m_cOutput.GetPingResult(reachable, timeouts);
}
bool CNCLibData::SetTrackJpegPath(const char* text, uint32_t len) { return m_cOutput.SetTrackJpegPath(text, len); }
const char* CNCLibData::GetTrackJpegPath() const { return m_cOutput.GetTrackJpegPath(); }
bool CNCLibData::SetTrackMonitorResult(const uint8_t* body, uint32_t len) {
    return m_cOutput.SetTrackMonitorResult(body, len);
}

int CNCLibData::GetTvWallStyles(uint8_t* styles, uint8_t* panes, uint8_t* details, uint32_t* count) const {
    CNcSectionHook hook(*this, NCSEC_OTHER);
    if (!hook || !styles || !panes || !details) return 0;
    // The working tables are only read here.
    CNcOutputData& output = const_cast<CNcOutputData&>(m_cOutput);
    for (uint32_t i = 0; i < NCLIB_MAX_TVWALL; i++) {
        const TNcTvWallTables* wall = output.GetTvWallStylePtrs(i);
        memcpy(styles + i * NCLIB_TWSTYLE_LEN, wall->abyStyle, NCLIB_TWSTYLE_LEN);
        memcpy(panes + i * NCLIB_TWPANE_LEN, wall->abyPane, NCLIB_TWPANE_LEN);
        memcpy(details + i * NCLIB_TWDETAIL_LEN, wall->abyDetail, NCLIB_TWDETAIL_LEN);
    }
    if (count) *count = NCLIB_MAX_TVWALL;
    return 1;
}
int CNCLibData::RestoreTvWallStyle(uint32_t wallNo) {
    CNcSectionHook hook(*this, NCSEC_OTHER);
    return hook ? m_cOutput.RestoreTvWallStyle(wallNo) : 0;
}
int CNCLibData::SaveTvWallStyle(uint32_t wallNo) {
    CNcSectionHook hook(*this, NCSEC_OTHER);
    return hook ? m_cOutput.SaveTvWallStyle(wallNo) : 0;
}
int CNCLibData::GetTvWallStyle(uint8_t out[NCLIB_TWSTYLE_LEN], uint32_t wallNo) const {
    return m_cOutput.GetTvWallStyle(out, wallNo);
}
TNcTvWallTables* CNCLibData::GetTvWallStylePtrs(uint32_t index) { return m_cOutput.GetTvWallStylePtrs(index); }
void CNCLibData::SetTvWallStyles(const uint8_t* styles, const uint8_t* panes, const uint8_t* details) {
    m_cOutput.SetTvWallStyles(styles, panes, details);
}
TDevChnNo CNCLibData::GetTvWallPaneSrc(uint32_t pane) const { return m_cOutput.GetTvWallPaneSrc(pane); }
TNcTvWallState CNCLibData::GetTvWallState() const { return m_cOutput.GetTvWallState(); }

int CNCLibData::GetTwCyclePlans(uint8_t* out, uint32_t* count) const {
    CNcSectionHook hook(*this, NCSEC_OTHER);
    if (!hook) return 0;
    return m_cOutput.GetTwCyclePlans(out, count);
}
int CNCLibData::GetTwCyclePlan(uint8_t out[NCLIB_TWPLAN_LEN], uint32_t planNo) const {
    return m_cOutput.GetTwCyclePlan(out, planNo);
}
uint32_t CNCLibData::GetTwCyclePlanCount() const { return m_cOutput.GetTwCyclePlanCount(); }
int CNCLibData::GetTwSchemeList(uint8_t* out, uint32_t n) const { return m_cOutput.GetTwSchemeList(out, n); }
int CNCLibData::GetTwScheme(uint8_t out[NCLIB_TWSCHEME_LEN], uint32_t key) const {
    return m_cOutput.GetTwScheme(out, key);
}
uint32_t CNCLibData::GetTwSchemeCount() const { return m_cOutput.GetTwSchemeCount(); }
