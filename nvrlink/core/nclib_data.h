// Data cache of one NVR: its identity from the login, its device and channel lists,
// states, record parameters, disks, partitions, groups and crop values from the data
// synchronisation. Update operations take the received body and check its lengths
// against the table limits; a list that does not fit leaves the cache as it was.
#ifndef NVRLINK_CORE_NCLIB_DATA_H
#define NVRLINK_CORE_NCLIB_DATA_H

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "nvrlink/core/dev_records.h"
#include "nvrlink/core/nc_dec_output.h"
#include "nvrlink/core/nc_output_data.h"
#include "nvrlink/core/nc_records.h"
#include "nvrlink/core/nvr_type_tests.h"
#include "nvrlink/core/user_records.h"

class CNCInsCfg;

constexpr uint32_t NCLIB_MAX_ENC = 128;
constexpr uint32_t NCLIB_MAX_DEC = 127;
constexpr uint32_t NCLIB_ENCCHN_ITEM = 68;
constexpr uint32_t NCLIB_DECCHN_ITEM = 75;
constexpr uint32_t NCLIB_RECPARAM_ITEM = 145;
constexpr uint32_t NCLIB_MAX_RECPARAM = 129;
constexpr uint32_t NCLIB_STATUS_ITEM = 140;

struct TNcDevEntry {
    TDevInfo tInfo;
    uint32_t dwOnline;
    TDevChnList tChnList;       // channels and states from the status notifications
};

constexpr uint32_t NCLIB_CHNLIST_LEN = sizeof(TDevChnList);
constexpr uint32_t NCLIB_MAX_CHN_STATE = 16;
constexpr uint32_t NCLIB_GUID_LEN = 33;

// Fetches a record-parameter entry from the NVR (installed by the record dispatcher).
typedef int (*TNcRecParamFetch)(CNCInsCfg* cfg, uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]);
void NcLibSetRecParamFetch(TNcRecParamFetch fetch);

class CNCLibData {
public:
    explicit CNCLibData(CNCInsCfg* cfg) : m_pInsCfg(cfg) {}
    virtual ~CNCLibData() = default;
    virtual void SetConnState(uint32_t state);

    void ClearAll();

    // Identity from the login.
    void SetHwRev(bool on) { m_bHwRev = on; }
    bool GetHwRev() const { return m_bHwRev; }
    void SetVersion(uint16_t v) { m_wVersion = v; }
    uint16_t GetVersion() const { return m_wVersion; }
    void SetMaxDevNum(uint16_t n) { m_wMaxDevNum = n; }
    uint16_t GetMaxDevNum() const { return m_wMaxDevNum; }
    // 1 when the type code is one the library supports.
    int SetTypeCode(uint8_t code);
    uint8_t GetTypeCode() const { return m_byTypeCode; }
    static bool IsSupportedType(uint8_t code);
    void SetLoginFlag(uint8_t f) { m_byLoginFlag = f; }
    uint8_t GetLoginFlag() const { return m_byLoginFlag; }
    void SetLoginUser(const uint8_t user[NVR_USERINFO_LEN]);
    void GetLoginUser(uint8_t user[NVR_USERINFO_LEN]) const;
    bool IsLargeNvr() const { return IsLargeNvrA() || IsLargeNvrB(); }

    // Model and firmware tests (nvr_type_tests.h).
    int32_t GetNvrType() const { return m_byTypeCode; }
    uint16_t GetNvrVersion() const { return m_wVersion; }
    int GetMaxChnNum() const { return NvrMaxChnNum(m_byTypeCode); }
#define NVR_TYPE_TEST_METHOD(name, codes) \
    int name() const { return NvrTypeTest(kNvrTest_##name, m_byTypeCode, m_wVersion); }
    NVR_TYPE_TESTS(NVR_TYPE_TEST_METHOD)
#undef NVR_TYPE_TEST_METHOD
    int IsOldProtocol() const { return m_wVersion < 12820; }
    int IsVersion2560() const { return m_wVersion == 2560; }
    int IsVersion2565() const { return m_wVersion == 2565; }
    int IsVersion5120() const { return m_wVersion == 5120; }
    int IsVersion7680() const { return m_wVersion == 7680; }
    bool IsDevListPb() const { return m_wVersion >= 12820 && !IsLargeNvr(); }

    // Updates from the NVR's messages; 1 taken, 0 refused (cache unchanged).
    int GetEncBaseInfo(const uint8_t* body, uint32_t len);
    int UpdateDecoderList(const uint8_t* body, uint32_t len);
    int UpdateEncChnList(const uint8_t* body, uint32_t len);
    int UpdateDecChnList(const uint8_t* body, uint32_t len);
    int UpdateAllStatus(const uint8_t* body, uint32_t len);
    int UpdateRecParamList(const uint8_t* body, uint32_t len);
    int UpdateRecParam(const uint8_t* body, uint32_t len);
    int SetMpuStatus(const uint8_t* body, uint32_t len);
    int SetDiskTable(const uint8_t* body, uint32_t len);
    int SetPartitionTable(const uint8_t* body, uint32_t len);
    int UpdateGroupTable(const uint8_t* body, uint32_t len);
    int SetCropParam(const uint8_t* body, uint32_t len);

    // Lookups.
    uint32_t GetEncNum() const;
    uint32_t GetDecNum() const;
    int GetDvsInfo(uint8_t devId, TDevInfo* out, uint32_t* online = nullptr) const;
    int GetDecInfo(uint8_t devId, TDevInfo* out, uint32_t* online = nullptr) const;
    std::vector<TNcDevEntry> GetAllDvsInfo() const;
    std::vector<TNcDevEntry> GetAllDecInfo() const;
    std::vector<uint8_t> GetDiskTable() const;
    std::vector<uint8_t> GetPartitionTable() const;
    uint32_t GetEncChnNum() const;
    uint32_t GetDecChnNum() const;
    uint32_t GetRecParamNum() const;
    // Refused (0) when the index is not below the count.
    int GetRecParamByIndex(uint32_t index, uint8_t out[NCLIB_RECPARAM_ITEM]) const;
    int FindRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]) const;
    // Looks up a record-parameter entry and fetches it from the NVR on a miss. Called in the
    // library's own task it never waits for the NVR (the reply would arrive in that task).
    int GetRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]);
    uint32_t GetDiskTableLen() const;
    uint32_t GetPartitionTableLen() const;
    uint32_t GetGroupTableLen() const;
    void GetCropParam(uint32_t out[4]) const;

    // Channel lookups. A channel is named by its device number (byte 0 of the record) and
    // its channel index (byte 5); an index argument at or above the count is refused.
    int GetEncChnByNo(uint8_t chnNo, uint8_t out[NCLIB_ENCCHN_ITEM]) const;
    int GetDecChnByNo(uint8_t decChnNo, uint8_t out[NCLIB_DECCHN_ITEM]) const;
    std::vector<uint8_t> GetAllEncChn() const;   // the records one after another
    std::vector<uint8_t> GetAllDecChn() const;
    // Entry chnIdx of the device's channel table: 1 also when the device is absent (the
    // output is then untouched); 0 only for a channel index of 16 or more.
    int GetEncChnState(uint8_t chnIdx, uint8_t devId, TChnInfo* out) const;
    int GetDecChnState(uint8_t chnIdx, uint8_t devId, TChnInfo* out) const;
    int GetEncChnStateByIndex(uint32_t index, TChnInfo* out) const;
    int GetDecChnStateByIndex(uint32_t index, TChnInfo* out) const;
    int GetDvsChnList(uint8_t devId, TDevChnList* out) const;
    int GetDecChnList(uint8_t devId, TDevChnList* out) const;
    // Device number and type of the device with that guid (out[0], out[1]).
    int FindDevByGuid(uint8_t out[2], const char guid[NCLIB_GUID_LEN], uint32_t ip) const;

    // Users, rights, groups, disks, partitions and alarms (nclib_data_user.cpp).
    void UpdateUserList(const uint8_t* body, uint32_t len);
    void UpdateUserInfoChanged(const uint8_t* body, uint32_t len);
    int UpdateUserPri(uint8_t* body, uint32_t len);   // unscrambles the body's user name in place
    uint32_t GetUserCount() const;
    void GetUserList(TNcUserRec out[NCLIB_MAX_USER], uint32_t* count) const;
    int GetUserBaseByIndex(uint32_t index, TNcUserBase* out) const;
    int GetUserById(TNcUserRec* inout) const;
    TNvrUserInfo GetLoginUserInfo() const;
    void SetLoginUserInfo(const TNvrUserInfo& info);
    uint8_t GetLoginUserFlag() const { return m_byLoginUserFlag; }
    void SetLoginUserFlag(uint8_t f) { m_byLoginUserFlag = f; }
    int IsDvsVisible(uint8_t devId, uint32_t ignored = 0) const;
    int GetGroupTable(uint8_t out[NCLIB_GROUP_TABLE_LEN]) const;
    int UpdateDiskInfo(const uint8_t entry[NCLIB_DISK_ENTRY_LEN]);
    int GetPartitionInfo(uint8_t partId, uint8_t out[NCLIB_PART_ENTRY_LEN]) const;
    uint32_t UpdatePartitionInfo(const uint8_t entry[NCLIB_PART_ENTRY_LEN]);
    int UpdatePartitionCapacity(const uint8_t* body, uint32_t len);
    void UpdateAllAlarm(const uint8_t* body, uint32_t len);
    void UpdateAlarmLinkInfo(const uint8_t* body, uint32_t len);
    void GetAllAlarmStatus(uint8_t out[NCLIB_ALLALARM_LEN]) const;
    TNvrAlarmInfo GetAlarmLinkInfo() const;

    // Outputs, screens, TV wall and other settings.
    CNcOutputData& Outputs() { return m_cOutput; }
    const CNcOutputData& Outputs() const { return m_cOutput; }
    int SetMainScreenInfo(const TNcScreenInfo& rec, const TNcScreenInfo* modes, const uint8_t* second);
    // Decoder-output blocks, sized by this NVR's type code.
    int SetDecOutputCfg(const uint8_t rec[NCLIB_DECOUT_REC_LEN], const uint8_t* block) {
        return m_cDecOutput.SetDecOutputCfg(m_byTypeCode, rec, block);
    }
    int GetDecOutputCfg(uint8_t rec[NCLIB_DECOUT_REC_LEN], uint8_t* block) const {
        return m_cDecOutput.GetDecOutputCfg(m_byTypeCode, rec, block);
    }
    int SetDecOutputMap(const uint8_t* map) { return m_cDecOutput.SetDecOutputMap(m_byTypeCode, map); }
    int GetDecOutputMap(uint8_t* map) const { return m_cDecOutput.GetDecOutputMap(m_byTypeCode, map); }
    int SetDecOutputAttr(const uint8_t* attr) { return m_cDecOutput.SetDecOutputAttr(m_byTypeCode, attr); }
    int GetDecOutputAttr(uint8_t* attr) const { return m_cDecOutput.GetDecOutputAttr(m_byTypeCode, attr); }

private:
    int GetEncBaseInfoPb(const uint8_t* body, uint32_t len);
    int GetEncBaseInfoBin(const uint8_t* body, uint32_t len);
    void RepairChnLists(TNcDevEntry* list, uint32_t count, uint32_t limit);
    int GetChnState(const TNcDevEntry* list, uint32_t count, uint8_t chnIdx, uint8_t devId, TChnInfo* out) const;
    int UpdateAllStatusFull(const uint8_t* body, uint32_t len);

    CNCInsCfg* m_pInsCfg;
    mutable std::mutex m_mutex;   // windows read while the library's task updates
    bool m_bHwRev = false;
    uint16_t m_wVersion = 2560;   // before the first login
    uint16_t m_wMaxDevNum = 64;
    uint8_t m_byTypeCode = 2;
    uint8_t m_byLoginFlag = 0;
    uint8_t m_abyLoginUser[NVR_USERINFO_LEN] = {};
    TNcDevEntry m_atEnc[NCLIB_MAX_ENC] = {};
    uint32_t m_dwEncNum = 0;
    TNcDevEntry m_atDec[NCLIB_MAX_DEC] = {};
    uint32_t m_dwDecNum = 0;
    std::vector<uint8_t> m_vEncChn;
    std::map<uint8_t, uint32_t> m_mapChnNo;   // channel number (byte 62) -> encoder channel slot
    std::vector<uint8_t> m_vDecChn;
    std::vector<uint8_t> m_vRecParam;       // NCLIB_MAX_RECPARAM slots
    uint32_t m_dwRecParamNum = 0;
    std::vector<uint8_t> m_vDisk;
    std::vector<uint8_t> m_vPartition;
    std::vector<uint8_t> m_vGroup;
    uint32_t m_adwCrop[4] = {};

    TNcUserRec m_atUser[NCLIB_MAX_USER] = {};
    uint32_t m_dwUserNum = 0;
    uint8_t m_byLoginUserFlag = 0;
    mutable std::mutex m_alarmMutex;      // the all-alarm block
    mutable std::mutex m_alarmLinkMutex;  // the alarm linkage record
    uint8_t m_abyAllAlarm[NCLIB_ALLALARM_LEN] = {};
    TNvrAlarmInfo m_tAlarmLink;
    CNcOutputData m_cOutput;
    CNcDecOutputData m_cDecOutput;
};

#endif
