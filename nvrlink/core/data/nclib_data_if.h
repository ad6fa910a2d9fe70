// The abstract data cache of one NVR: every operation that windows and dispatchers call on
// the cache, in the order of the interface's slots. The updates that take a received message
// are not part of it; they belong to the cache class itself (nclib_data.h).
//
// An operation that occupies two slots is declared as a pair of overloads, a const one and a
// non-const one with the same arguments; both behave the same.
#ifndef NVRLINK_CORE_NCLIB_DATA_IF_H
#define NVRLINK_CORE_NCLIB_DATA_IF_H

#include <cstdint>
#include <vector>

#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nc_dec_output.h"
#include "nvrlink/core/data/nc_output_data.h"
#include "nvrlink/core/msg/nc_records.h"
#include "nvrlink/core/msg/nvr_type_tests.h"
#include "nvrlink/core/msg/user_records.h"

constexpr uint32_t NCLIB_MAX_ENC = 128;
constexpr uint32_t NCLIB_MAX_DEC = 127;
constexpr uint32_t NCLIB_ENCCHN_ITEM = 68;
constexpr uint32_t NCLIB_DECCHN_ITEM = 75;
constexpr uint32_t NCLIB_RECPARAM_ITEM = 145;
constexpr uint32_t NCLIB_MAX_RECPARAM = 129;
constexpr uint32_t NCLIB_STATUS_ITEM = 140;

using TNcDevEntry = TDevFullInfo;
constexpr uint32_t NCLIB_MAX_FINDDEV = 256;
constexpr uint32_t NCLIB_FINDDEV_EXT_NUM = 50;
constexpr uint32_t NCLIB_FINDDEV_EXT_LEN = 42;
constexpr uint32_t NCLIB_MAX_REGIP = 50;    // registration records the cache keeps
constexpr uint32_t NCLIB_MAX_CHN = 128;     // slots of each channel list
constexpr uint32_t NCLIB_ENCCHN_SLOT = 72;  // whole-list copies: record and 4 spare bytes
constexpr uint32_t NCLIB_DECCHN_SLOT = 80;  // record, a spare byte, the client value
constexpr uint32_t NCLIB_NVRINFO_LEN = 649;
constexpr uint32_t NCLIB_NVRINFO_PACKAGE = 65;        // offset of the package name text
constexpr uint32_t NCLIB_DEV_MODEL_RECORD_LEN = 650;  // the NVR information record and an end zero
constexpr uint32_t NCLIB_RECPARAM_REQ_LEN = 153;      // 8 leading bytes and one entry

// Sections of the cache named to the section hooks.
enum ENcSection : int {
    NCSEC_FINDDEV = 0,
    NCSEC_ENC = 1,
    NCSEC_DEC = 2,
    NCSEC_ENCCHN = 3,
    NCSEC_DECCHN = 4,
    NCSEC_OTHER = 5
};

constexpr uint32_t NCLIB_CHNLIST_LEN = sizeof(TDevChnList);
constexpr uint32_t NCLIB_MAX_CHN_STATE = 16;
constexpr uint32_t NCLIB_GUID_LEN = 33;
constexpr uint32_t NCLIB_CUTLINE_LEN = 16;
constexpr uint32_t NCLIB_SECSHOW_LEN = 16;
constexpr uint32_t NCLIB_BASECFG_LEN = 968;    // configuration item 2
constexpr uint32_t NCLIB_NETEXCFG_LEN = 60;    // configuration item 18
constexpr uint32_t NCLIB_ENCCHN_BITRATE = 20;  // u16 in an encoder channel entry

class INCLibData {
public:
    INCLibData() = default;
    INCLibData(const INCLibData&) = delete;
    INCLibData& operator=(const INCLibData&) = delete;

    virtual uint16_t GetConnState() const = 0;
    virtual uint16_t SetConnState(uint16_t state) = 0;
    virtual uint16_t GetConnState() = 0;
    virtual uint16_t SetConnState(uint16_t state) const = 0;
    virtual uint16_t GetInsId() const = 0;
    virtual int GetPartitionInfo(uint8_t partId, uint8_t out[NCLIB_PART_ENTRY_LEN]) const = 0;
    virtual int IsDvsExist(uint8_t devId, uint32_t flags, int* notFound) const = 0;
    virtual int IsDecExist(uint8_t devId, uint32_t flags, int* notFound) const = 0;
    virtual int GetEncChnByNo(uint8_t chnNo, uint8_t out[NCLIB_ENCCHN_ITEM]) const = 0;
    virtual int GetDecChnByNo(uint8_t decChnNo, uint8_t out[NCLIB_DECCHN_ITEM]) const = 0;
    virtual int GetFirstEncChnOfDev(uint8_t devId, uint8_t out[NCLIB_ENCCHN_ITEM]) const = 0;
    virtual int IsCacheValid() const = 0;
    virtual int ClearAll() = 0;
    virtual uint32_t GetNvrIp() const = 0;
    virtual uint16_t GetNvrPort() const = 0;
    virtual uint32_t GetConnLocalIp() const = 0;
    virtual uint8_t GetLoginFlag() const = 0;
    virtual uint16_t GetMaxDvsNum() const = 0;
    virtual uint8_t GetConnByte() const = 0;
    virtual uint16_t GetConnReservedWord() const = 0;
    virtual uint8_t GetThroughNat() const = 0;
    virtual uint8_t GetNatAddrFlag() const = 0;
    virtual void SetUserBuffer(void* p) = 0;
    virtual void FreeUserBuffer() = 0;
    virtual void* GetUserBuffer() const = 0;
    virtual int LockSection(int section) const = 0;
    virtual int UnlockSection(int section) const = 0;
    virtual int IsSectionLocked(int section) const = 0;
    virtual void GetAllAlarmStatus(uint8_t out[NCLIB_ALLALARM_LEN]) const = 0;
    virtual TNvrAlarmInfo GetAlarmLinkInfo() const = 0;

    virtual const char* GetTrackJpegPath() const = 0;
    virtual uint16_t GetFindDevCount() const = 0;
    virtual int FindFindDevIndex(uint8_t devId, uint16_t* index) const = 0;
    virtual int GetFindDevById(uint8_t devId, TDevInfo* out) const = 0;
    virtual int GetFindDevByIndex(uint16_t index, TDevInfo* out) const = 0;
    virtual int GetFindDevList(TDevInfo* out, uint32_t capacity) const = 0;
    virtual int GetFindDevExtList(uint8_t* out, uint32_t n) const = 0;
    virtual uint16_t GetEncCount() const = 0;
    virtual int GetEncIdByIndex(uint8_t* devId, uint16_t index) const = 0;
    virtual int GetDvsInfo(uint8_t devId, TDevFullInfo* out) const = 0;
    virtual int GetDvsBaseInfo(uint8_t devId, TDevInfo* out) const = 0;
    virtual int GetDvsChnList(uint8_t devId, TDevChnList* out) const = 0;
    virtual int GetDvsOnline(uint8_t devId, uint32_t* online) const = 0;
    virtual int GetAllDvsInfo(TDevFullInfo* out, uint32_t capacity) const = 0;
    virtual int IsEncIdExist(uint8_t devId) const = 0;
    virtual uint16_t GetDecCount() const = 0;
    virtual int GetDecIdByIndex(uint8_t* devId, uint16_t index) const = 0;
    virtual int GetDecInfo(uint8_t devId, TDevFullInfo* out) const = 0;
    virtual int GetDecBaseInfo(uint8_t devId, TDevInfo* out) const = 0;
    virtual int GetDecChnList(uint8_t devId, TDevChnList* out) const = 0;

    virtual int GetAllDecInfo(TDevFullInfo* out, uint32_t capacity) const = 0;
    virtual int IsDecIdExist(uint8_t devId) const = 0;
    virtual uint16_t GetEncChnCount() const = 0;
    virtual int CountEncChnOfDev(uint8_t devId) const = 0;
    virtual int CountDecChnOfDev(uint8_t devId) const = 0;
    virtual int GetEncChnIdByIndex(uint8_t* chnIdx, uint8_t* devId, uint16_t index) const = 0;
    virtual int GetEncChnIndex(uint16_t* index, uint8_t devId, uint8_t chnIdx) const = 0;
    virtual int GetEncChnAttr(uint8_t* attr, uint8_t devId, uint8_t chnIdx) const = 0;
    virtual int GetEncChnInfo(uint8_t chnIdx, uint8_t devId, uint8_t out[NCLIB_ENCCHN_ITEM]) const = 0;
    virtual int GetEncChnInfoByIndex(uint16_t index, uint8_t out[NCLIB_ENCCHN_ITEM]) const = 0;
    virtual int GetEncChnState(uint8_t chnIdx, uint8_t devId, TChnInfo* out) const = 0;
    virtual int GetEncChnStateByIndex(uint32_t index, TChnInfo* out) const = 0;
    virtual void GetNetParam(uint8_t* net, uint8_t* ethEx) const = 0;
    virtual void SetNetParam(const uint8_t* net) = 0;
    virtual void SetNetEthExParam(const uint8_t* ethEx) = 0;
    virtual TDevChnNo GetAuxPicChn() const = 0;
    virtual TDevChnNo GetAuxPicChn2() const = 0;
    virtual TDevChnNo GetTvWallBrowseChn() const = 0;
    virtual void SetTvWallBrowseChn(const TDevChnNo& c) = 0;
    virtual int SetMainScreenInfo(const TNcScreenInfo& rec, const TNcScreenInfo* modes, const uint8_t* second) = 0;

    virtual int GetMainScreenInfo(TNcScreenInfo* rec, TNcScreenInfo* modes, uint8_t* second) const = 0;
    virtual int SetDecOutputCfg(const uint8_t rec[NCLIB_DECOUT_REC_LEN], const uint8_t* block) = 0;
    virtual int GetDecOutputCfg(uint8_t rec[NCLIB_DECOUT_REC_LEN], uint8_t* block) const = 0;
    virtual int GetDecOutputMap(uint8_t* map) const = 0;
    virtual int GetDecOutputAttr(uint8_t* attr) const = 0;
    virtual int SetAuxScreenInfo(const TNcAuxScreenInfo& rec, const uint8_t* block192, const uint8_t* block320) = 0;
    virtual int GetAuxScreenInfo(TNcAuxScreenInfo* rec, uint8_t* block192, uint8_t* block320) const = 0;
    virtual int SetAuxScreen2Info(const TNcAuxScreenInfo& rec, const uint8_t* block192, const uint8_t* block320) = 0;
    virtual int GetAuxScreen2Info(TNcAuxScreenInfo* rec, uint8_t* block192, uint8_t* block320) const = 0;
    virtual void GetCropParam(uint32_t out[4]) const = 0;
    // The NVR's cut lines as last read or confirmed (top, bottom, left, right); zero when
    // the cache keeps none.
    virtual void GetCutLine(uint8_t out[NCLIB_CUTLINE_LEN]) const {
        for (uint32_t i = 0; i < NCLIB_CUTLINE_LEN; ++i) out[i] = 0;
    }
    // The channel the NVR shows on its minor screen (four 32-bit words); zero for none.
    virtual void GetSecShow(uint8_t out[NCLIB_SECSHOW_LEN]) const {
        for (uint32_t i = 0; i < NCLIB_SECSHOW_LEN; ++i) out[i] = 0;
    }

    virtual int SetCropParam(const uint8_t* body, uint32_t len) = 0;
    virtual void SetAudioCfgWord(uint16_t w) = 0;
    virtual void SetEncVolume(uint32_t dwValue, uint8_t byValue) = 0;
    virtual void SetDecVolume(uint32_t dwValue, uint8_t byValue) = 0;
    virtual void SetAudioMode(uint8_t m) = 0;
    virtual uint16_t GetAudioCfgWord() const = 0;
    virtual void GetEncVolume(uint32_t* dwValue, uint8_t* byValue) const = 0;
    virtual void GetDecVolume(uint32_t* dwValue, uint8_t* byValue) const = 0;
    virtual uint8_t GetAudioMode() const = 0;
    virtual int GetAllEncChn(uint8_t* out, uint32_t capacity) const = 0;

    virtual uint16_t GetDecChnCount() const = 0;
    virtual int GetDecChnIdByIndex(uint8_t* chnIdx, uint8_t* devId, uint16_t index) const = 0;
    virtual int GetDecChnInfo(uint8_t chnIdx, uint8_t devId, uint8_t out[NCLIB_DECCHN_ITEM]) const = 0;
    virtual int GetDecChnInfoByIndex(uint16_t index, uint8_t out[NCLIB_DECCHN_ITEM]) const = 0;
    virtual int GetAllDecChn(uint8_t* out, uint32_t capacity) const = 0;
    virtual int GetDecChnState(uint8_t chnIdx, uint8_t devId, TChnInfo* out) const = 0;
    virtual int GetDecChnStateByIndex(uint32_t index, TChnInfo* out) const = 0;
    virtual uint32_t GetMpuStyle() const = 0;
    virtual void GetMpuStatus(uint8_t out[NCLIB_MPUSTATUS_LEN]) const = 0;
    virtual void GetSecStatus(uint8_t out[NCLIB_SECSTATUS_LEN]) const = 0;

    virtual TDevChnNo GetTvWallPaneSrc(uint32_t pane) const = 0;
    virtual const TNcUserBase* GetLoginUserBase() const = 0;
    virtual TNvrUserInfo GetLoginUserInfo() const = 0;
    virtual TNvrUserInfo GetLoginUserInfo() = 0;
    virtual void SetLoginUserInfo(const TNvrUserInfo& info) = 0;
    virtual void GetUserList(TNcUserRec out[NCLIB_MAX_USER], uint32_t* count) const = 0;
    // The cached user at `index` (0 to 64): user id in byte 0, name from byte 8; 0 past 64.
    virtual int GetUserBaseByIndex(uint32_t index, TNcUserBase* out) const = 0;
    virtual int GetUserById(TNcUserRec* inout) const = 0;
    virtual uint32_t GetUserCount() const = 0;
    virtual const uint8_t* GetLoginExtInfo() const = 0;

    virtual uint8_t GetLoginUserFlag() const = 0;
    virtual void SetLoginUserFlag(uint8_t f) = 0;
    // Arrays of 16 entries of each table.
    virtual int GetTvWallStyles(uint8_t* styles, uint8_t* panes, uint8_t* details, uint32_t* count) const = 0;
    virtual int RestoreTvWallStyle(uint32_t wallNo) = 0;
    virtual int SaveTvWallStyle(uint32_t wallNo) = 0;
    virtual int GetTvWallStyle(uint8_t out[NCLIB_TWSTYLE_LEN], uint32_t wallNo) const = 0;
    virtual TNcTvWallTables* GetTvWallStylePtrs(uint32_t index) = 0;
    virtual void SetTvWallStyles(const uint8_t* styles, const uint8_t* panes, const uint8_t* details) = 0;
    virtual uint32_t GetTwCyclePlanWord() const = 0;
    // An array of 16 plans of NCLIB_TWPLAN_LEN bytes.
    virtual int GetTwCyclePlans(uint8_t* out, uint32_t* count) const = 0;

    virtual int GetTwCyclePlan(uint8_t out[NCLIB_TWPLAN_LEN], uint32_t planNo) const = 0;
    virtual uint32_t GetTwCyclePlanCount() const = 0;
    virtual int GetTwSchemeList(uint8_t* out, uint32_t n) const = 0;
    virtual int GetTwScheme(uint8_t out[NCLIB_TWSCHEME_LEN], uint32_t key) const = 0;
    virtual uint32_t GetTwSchemeCount() const = 0;
    virtual TNcTvWallState GetTvWallState() const = 0;
    virtual int GetChnMediaAddr(uint32_t chn, TNcChnPort* out) const = 0;
    virtual int GetChnMediaAddr(uint32_t chn, TNcChnPort* out) = 0;
    virtual int GetConnProxyBlock(TNcSock5Block* out) const = 0;
    virtual int GetChnRelayPorts(uint32_t chn, uint16_t out[4]) const = 0;

    virtual int GetConnInfo(TNcConInfo* out) const = 0;
    virtual uint32_t GetP2pFlag() const = 0;
    virtual std::vector<uint8_t> GetDiskTable() const = 0;
    virtual std::vector<uint8_t> GetPartitionTable() const = 0;
    virtual int FindDevByGuid(uint8_t out[2], const char guid[NCLIB_GUID_LEN], uint32_t ip) const = 0;
    virtual int GetRecParamByIndex(uint32_t index, uint8_t out[NCLIB_RECPARAM_ITEM]) const = 0;
    virtual int GetRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]) = 0;
    virtual void SetRecParamWord(uint32_t w) = 0;
    virtual uint32_t GetRecParamWord() const = 0;
    virtual uint32_t GetRecParamCount() const = 0;

    virtual int GetMaxChnNum() const = 0;
#define NCLIB_TYPE_TEST_SLOT(name, codes) virtual int name() const = 0;
    NVR_TYPE_TESTS(NCLIB_TYPE_TEST_SLOT)
#undef NCLIB_TYPE_TEST_SLOT
    virtual int32_t GetNvrType() const = 0;

    virtual uint32_t GetHwRevFlag() const = 0;
    virtual void SetHwRevFlag(uint32_t f) = 0;
    virtual int GetTimeZoneBias() const = 0;
    virtual int GetGroupTable(uint8_t out[NCLIB_GROUP_TABLE_LEN]) const = 0;
    virtual uint16_t GetNvrVersion() const = 0;
    virtual int GetNvrInfo(uint8_t out[NCLIB_NVRINFO_LEN]) const = 0;
    virtual int IsOldProtocol() const = 0;
    virtual int IsVersion2560() const = 0;
    virtual int IsVersion2565() const = 0;
    virtual int IsVersion5120() const = 0;

    virtual void* GetAttachedPtr() const = 0;
    virtual void SetAttachedPtr(void* p) = 0;
    virtual void SetConnValue(uint32_t value) = 0;
    virtual void GetPingResult(uint32_t* reachable, uint32_t* timeouts) const = 0;
    virtual uint16_t GetSeqNo() const = 0;
    virtual uint16_t NextSeqNo() = 0;
    virtual bool SetTrackJpegPath(const char* text, uint32_t len) = 0;
    virtual bool SetTrackMonitorResult(const uint8_t* body, uint32_t len) = 0;
    virtual ~INCLibData() = default;
    virtual void OnReserved1() = 0;

    virtual int ClearDecChnValue(uint8_t chnIdx, uint8_t devId) = 0;
    virtual int SetDecChnValue(uint8_t chnIdx, uint8_t devId, uint32_t value) = 0;
    virtual void OnReserved2() = 0;
    virtual void SetMpuStyle(uint32_t style) = 0;
    virtual void SetAuxPicChn(const TDevChnNo& c) = 0;
    virtual void SetAuxPicChn2(const TDevChnNo& c) = 0;
    virtual int SetDecOutputMap(const uint8_t* map) = 0;
    virtual int SetDecOutputAttr(const uint8_t* attr) = 0;
    // The second argument is not used.
    virtual int IsDvsVisible(uint8_t devId, uint32_t ignored = 0) const = 0;
    virtual int SetDiskTable(const uint8_t* body, uint32_t len) = 0;

    virtual int UpdateDiskInfo(const uint8_t entry[NCLIB_DISK_ENTRY_LEN]) = 0;
    virtual int SetPartitionTable(const uint8_t* body, uint32_t len) = 0;
    virtual uint32_t UpdatePartitionInfo(const uint8_t entry[NCLIB_PART_ENTRY_LEN]) = 0;
    // A uint32 count at offset 4, then 300-byte items from offset 8; len bounds the list.
    virtual int ScramblePwdList(void* list, uint32_t len) = 0;
    virtual int OnReserved3(uint32_t a, uint32_t b) = 0;
    virtual int OnReserved4(uint32_t a) = 0;
    virtual int IsVersion7680() const = 0;
};

static_assert(kNvrTestCount == 68, "the interface carries 68 type tests");

#endif
