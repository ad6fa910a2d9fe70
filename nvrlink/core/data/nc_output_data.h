// The output part of an NVR's data cache: output (MPU) and secondary status, the screens,
// the addressed channels, the TV-wall styles with a saved copy, the TV-wall cycle plans,
// the TV-wall state, and a few values windows read later (audio, ping, tracking picture).
#ifndef NVRLINK_CORE_NC_OUTPUT_DATA_H
#define NVRLINK_CORE_NC_OUTPUT_DATA_H

#include <cstdint>
#include <memory>
#include <mutex>

#include "nvrlink/core/msg/dev_records.h"

constexpr uint32_t NCLIB_MPUSTATUS_LEN = 4626;
constexpr uint32_t NCLIB_SECSTATUS_LEN = 11;
constexpr uint32_t NCLIB_SCREEN_LEN = 26;
constexpr uint32_t NCLIB_SCREEN_MODES = 32;
constexpr uint32_t NCLIB_MAX_TVWALL = 16;
constexpr uint32_t NCLIB_TWSTYLE_LEN = 2346;
constexpr uint32_t NCLIB_TWPANE_LEN = 512;
constexpr uint32_t NCLIB_TWDETAIL_LEN = 9216;
constexpr uint32_t NCLIB_MAX_TWPLAN = 16;
constexpr uint32_t NCLIB_TWPLAN_LEN = 1323;
constexpr uint32_t NCLIB_TWPLAN_OLD_LEN = 683;
constexpr uint32_t NCLIB_TRACK_PATH_LEN = 300;
constexpr uint8_t NCLIB_MPU_STYLE_DEFAULT = 17;
constexpr uint32_t NCLIB_NETPARAM_LEN = 971;
constexpr uint32_t NCLIB_NETETHEX_LEN = 60;
constexpr uint32_t NCLIB_MAX_TWSCHEME = 16;
constexpr uint32_t NCLIB_TWSCHEME_LEN = 85;
constexpr uint32_t NCLIB_TRACK_RESULT_LEN = 512 + 5 * 1024;

#pragma pack(push, 1)
struct TNcScreenInfo {  // main screen and its modes (26 bytes)
    uint8_t abyHead[20];
    uint16_t wWidth;
    uint16_t wHeight;
    uint16_t wRate;
};
struct TNcAuxScreenInfo {
    uint32_t dwResolution;  // width low 16 bits, height high 16 bits
    uint16_t wRate;
};
struct TNcTvWallState {
    uint32_t dwStyle;  // low byte: the current style number
    uint8_t byFlag;
};
#pragma pack(pop)
static_assert(sizeof(TNcScreenInfo) == 26 && sizeof(TNcAuxScreenInfo) == 6 && sizeof(TNcTvWallState) == 5,
              "screen records");

struct TNcTvWallTables {
    uint8_t abyStyle[NCLIB_TWSTYLE_LEN];
    uint8_t abyPane[NCLIB_TWPANE_LEN];
    uint8_t abyDetail[NCLIB_TWDETAIL_LEN];
};

class CNcOutputData {
public:
    CNcOutputData();
    void ClearAll();

    // Output status: cleared, then the first 4,626 bytes of the body; the style word
    // becomes the body's first byte.
    void UpdateMpuStatus(const uint8_t* body, uint32_t len);
    void GetMpuStatus(uint8_t out[NCLIB_MPUSTATUS_LEN]) const;
    uint32_t GetMpuStyle() const;
    void SetMpuStyle(uint32_t style);
    void UpdateSecStatus(const uint8_t* body, uint32_t len);
    void GetSecStatus(uint8_t out[NCLIB_SECSTATUS_LEN]) const;
    // 1 when a poll-plan message carries the channel poll plan.
    int IsChnCyclePlanMsg(const uint8_t* body, uint32_t len) const;
    void SetPollPlanReqKind(uint32_t kind) { m_dwPollPlanKind = kind; }
    // Newer poll-plan replies: 1 when the channel poll plan was updated (second byte 1).
    int IsChnCyclePlanUpdate(const uint8_t* body, uint32_t len) const;

    // The TV-wall scheme table: nothing fills it, so it stays empty.
    uint32_t GetTwSchemeCount() const { return 0; }
    int GetTwSchemeList(uint8_t* out, uint32_t n) const;
    int GetTwScheme(uint8_t out[NCLIB_TWSCHEME_LEN], uint32_t key) const;

    // Network settings (971 and 60 bytes); a null pointer is skipped.
    void GetNetParam(uint8_t* net, uint8_t* ethEx) const;
    void SetNetParam(const uint8_t* net);
    void SetNetEthExParam(const uint8_t* ethEx);
    void SetEncVolume(uint32_t dwValue, uint8_t byValue);
    void GetEncVolume(uint32_t* dwValue, uint8_t* byValue) const;
    void SetDecVolume(uint32_t dwValue, uint8_t byValue);
    void GetDecVolume(uint32_t* dwValue, uint8_t* byValue) const;
    // Refuses null; keeps the first 512 bytes and five blocks of 1,024 bytes of the body.
    bool SetTrackMonitorResult(const uint8_t* body, uint32_t len);

    void SetAuxPicChn(const TDevChnNo& c);
    void SetAuxPicChn2(const TDevChnNo& c);
    void SetTvWallBrowseChn(const TDevChnNo& c);
    TDevChnNo GetAuxPicChn() const { return m_tAuxPic; }
    TDevChnNo GetAuxPicChn2() const { return m_tAuxPic2; }
    TDevChnNo GetTvWallBrowseChn() const { return m_tTwBrowse; }

    // Stores the main screen and, when given, its modes, clearing the modes the NVR's
    // screen cannot show (`limitTo1440` for the models limited to 1,440 by 1,050).
    int SetMainScreenInfo(const TNcScreenInfo& rec, const TNcScreenInfo* modes, const uint8_t* second,
                          bool limitTo1440);
    int GetMainScreenInfo(TNcScreenInfo* rec, TNcScreenInfo* modes, uint8_t* second) const;
    int SetAuxScreenInfo(int which, const TNcAuxScreenInfo& rec, const uint8_t* block192, const uint8_t* block320);
    int GetAuxScreenInfo(int which, TNcAuxScreenInfo* rec, uint8_t* block192, uint8_t* block320) const;

    // TV wall. Tables given as arrays of 16 entries.
    void SetTvWallStyles(const uint8_t* styles, const uint8_t* panes, const uint8_t* details);
    int GetTvWallStyle(uint8_t out[NCLIB_TWSTYLE_LEN], uint32_t wallNo) const;
    TNcTvWallTables* GetTvWallStylePtrs(uint32_t index);
    int SaveTvWallStyle(uint32_t wallNo);
    int RestoreTvWallStyle(uint32_t wallNo);
    // 1 when the layout byte of that wall changed; 0 otherwise or when no wall matches.
    int UpdateTvWallCfg(const uint8_t* style, const uint8_t* pane, const uint8_t* detail, uint32_t* index);
    void UpdateTvWallState(const uint8_t* body, uint32_t len);
    TNcTvWallState GetTvWallState() const;
    TDevChnNo GetTvWallPaneSrc(uint32_t pane) const;

    // 0 when the body holds more than 16 plans (table unchanged).
    int UpdateTwCyclePlans(const uint8_t* body, uint32_t len, bool oldProtocol);
    uint32_t GetTwCyclePlanCount() const;
    int GetTwCyclePlan(uint8_t out[NCLIB_TWPLAN_LEN], uint32_t planNo) const;
    // Every plan, one after another (out holds NCLIB_MAX_TWPLAN plans), and their count.
    int GetTwCyclePlans(uint8_t* out, uint32_t* count) const;

    bool SetTrackJpegPath(const char* text, uint32_t len);
    const char* GetTrackJpegPath() const { return m_achTrackPath; }
    void SetPingResult(uint32_t reachable, uint32_t timeouts) { m_adwPing[0] = reachable, m_adwPing[1] = timeouts; }
    void GetPingResult(uint32_t* reachable, uint32_t* timeouts) const;
    void SetAudioCfgWord(uint16_t w) { m_wAudioCfg = w; }
    uint16_t GetAudioCfgWord() const { return m_wAudioCfg; }
    void SetAudioMode(uint8_t m) { m_byAudioMode = m; }
    uint8_t GetAudioMode() const { return m_byAudioMode; }

private:
    int FindWall(const TNcTvWallTables* tables, uint32_t wallNo, bool low16) const;
    // The TV-wall tables (16 entries each, 193 KB) are made on their first write; until then
    // reads see a shared all-zero table. Callers hold m_mutex.
    const TNcTvWallTables* Walls() const;
    const TNcTvWallTables* SavedWalls() const;
    TNcTvWallTables* WritableWalls();
    TNcTvWallTables* WritableSavedWalls();

    mutable std::mutex m_mutex;
    uint8_t m_abyMpu[NCLIB_MPUSTATUS_LEN] = {};
    uint32_t m_dwMpuStyle = NCLIB_MPU_STYLE_DEFAULT;
    // Three state bytes, the shown device (TDevNo, unset before the first status) and four more.
    uint8_t m_abySec[NCLIB_SECSTATUS_LEN] = {0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0};
    uint32_t m_dwPollPlanKind = 0;
    TDevChnNo m_tAuxPic, m_tAuxPic2, m_tTwBrowse;
    TNcScreenInfo m_tMain = {};
    TNcScreenInfo m_atModes[NCLIB_SCREEN_MODES] = {};
    uint8_t m_abySecondList[NCLIB_SCREEN_MODES * 10] = {};
    TNcAuxScreenInfo m_atAux[2] = {};
    uint8_t m_aby192[2][192] = {};
    uint8_t m_aby320[2][320] = {};
    std::unique_ptr<TNcTvWallTables[]> m_pWall;       // current styles, or none yet
    std::unique_ptr<TNcTvWallTables[]> m_pWallSaved;  // the saved copy, or none yet
    TNcTvWallState m_tTwState = {};
    uint8_t m_abyPlans[NCLIB_MAX_TWPLAN][NCLIB_TWPLAN_LEN] = {};
    uint32_t m_dwPlanNum = 0;
    char m_achTrackPath[NCLIB_TRACK_PATH_LEN] = {};
    uint32_t m_adwPing[2] = {};
    uint16_t m_wAudioCfg = 0;
    uint8_t m_byAudioMode = 0;
    uint8_t m_abyNet[NCLIB_NETPARAM_LEN] = {};
    uint8_t m_abyNetEthEx[NCLIB_NETETHEX_LEN] = {};
    uint32_t m_dwEncVolume = 0, m_dwDecVolume = 0;
    uint8_t m_byEncVolume = 0, m_byDecVolume = 0;
    uint8_t m_abyTrackResult[NCLIB_TRACK_RESULT_LEN] = {};
};

#endif
