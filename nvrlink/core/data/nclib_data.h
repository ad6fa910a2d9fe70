// Data cache of one NVR: its identity from the login, its device and channel lists,
// states, record parameters, disks, partitions, groups and crop values from the data
// synchronisation. Update operations take the received body and check its lengths
// against the table limits; a list that does not fit leaves the cache as it was.
#ifndef NVRLINK_CORE_NCLIB_DATA_H
#define NVRLINK_CORE_NCLIB_DATA_H

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "nvrlink/core/msg/dev_records.h"
#include "nvrlink/core/data/nc_dec_output.h"
#include "nvrlink/core/data/nc_output_data.h"
#include "nvrlink/core/msg/nc_records.h"
#include "nvrlink/core/data/nclib_data_if.h"
#include "nvrlink/core/data/nclib_data_owner.h"
#include "nvrlink/core/msg/nvr_model_sets.h"
#include "nvrlink/core/msg/nvr_type_tests.h"
#include "nvrlink/core/msg/user_records.h"

// Fetches a record-parameter entry from the NVR; 0 on success. Without one installed the
// entry is asked of the owning connection (its manager's record dispatcher, GetRecordParamEx).
typedef int (*TNcRecParamFetch)(INcDataOwner* owner, uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]);
void NcLibSetRecParamFetch(TNcRecParamFetch fetch);

// Decoder models by their model-name text: a device whose type name equals one of the
// names or begins with one of the prefixes is a decoder. The maker's product names are
// configuration; without any, only the device number tells decoders apart.
void NcLibSetDecoderModels(const std::vector<std::string>& names, const std::vector<std::string>& prefixes);
bool NcLibIsDecoderModel(const char* typeName, size_t len);
// The decoder model names and name prefixes are the maker's: they come from the settings
// file, sections "DecoderModel" and "DecoderModelPrefix" ("EntryNum", "Entry0", ...). A file
// or section that is missing leaves that list empty.
// The program's settings file in its own folder.
constexpr const char* NCLIB_SETTINGS_FILE = "cfg.ini";
constexpr const char* NCLIB_DECODER_MODEL_SECTION = "DecoderModel";
constexpr const char* NCLIB_DECODER_PREFIX_SECTION = "DecoderModelPrefix";
void NcLibLoadDecoderModels(const char* iniPath);

// For an instance 1 to 254 whose connection exists and is not closing, sets its user-login
// value; otherwise does nothing. Defined with the connection object, which holds the value.
void SetInsConnValue(uint16_t insId, uint32_t value);

class CNCLibData : public INCLibData {
public:
    explicit CNCLibData(INcDataOwner* owner) : m_pOwner(owner) {}
    ~CNCLibData() override;
    CNCLibData(const CNCLibData&) = delete;
    CNCLibData& operator=(const CNCLibData&) = delete;

    int ClearAll() override;

    // Section hooks around the operations on each section's tables (ENcSection). An
    // operation whose hook refuses returns its failure value at once. This cache guards
    // its tables with its own lock, so the hooks grant at once.
    int LockSection(int section) const override;
    int UnlockSection(int section) const override;
    int IsSectionLocked(int section) const override;
    int IsCacheValid() const override { return 1; }
    void OnReserved1() override {}
    void OnReserved2() override {}
    int OnReserved3(uint32_t, uint32_t) override { return 1; }
    int OnReserved4(uint32_t) override { return 0; }

    // Connection values of the owning connection object (nclib_data_conn.cpp).
    uint16_t GetInsId() const override;
    // 0 idle, 1 conn, 2 logout, 3 login, 4 normal; any other stored value reads 0.
    uint16_t GetConnState() const override;
    uint16_t GetConnState() override { return std::as_const(*this).GetConnState(); }
    // Stores 1 to 4 unchanged and anything else as 0 (before storing 2 the connection's
    // local address goes into its connection block); returns the stored state. The state
    // lives in the connection object, so the const form stores it as well.
    uint16_t SetConnState(uint16_t state) const override;
    uint16_t SetConnState(uint16_t state) override { return std::as_const(*this).SetConnState(state); }
    // From the library's table by instance number; 0 when absent or closing.
    uint32_t GetNvrIp() const override;
    uint16_t GetNvrPort() const override;
    uint32_t GetConnLocalIp() const override;
    int GetConnInfo(TNcConInfo* out) const override;
    int GetConnProxyBlock(TNcSock5Block* out) const override;
    uint32_t GetP2pFlag() const override;
    uint8_t GetThroughNat() const override;
    uint8_t GetConnByte() const override;
    uint8_t GetNatAddrFlag() const override;
    uint16_t GetConnReservedWord() const override;
    void SetConnValue(uint32_t value) override;
    // The login user record and the 104-byte login block that NVRs below version 5120 fill
    // at login; the login refuses those NVRs, so both read as zeros.
    const TNcUserBase* GetLoginUserBase() const override { return &m_tLoginUserBase; }
    const uint8_t* GetLoginExtInfo() const override { return m_abyLoginExt; }
    // The channel's media receive entry; refused for channel 24 or more below version 5120.
    int GetChnMediaAddr(uint32_t chn, TNcChnPort* out) const override;
    int GetChnMediaAddr(uint32_t chn, TNcChnPort* out) override {
        return std::as_const(*this).GetChnMediaAddr(chn, out);
    }
    int GetChnRelayPorts(uint32_t chn, uint16_t out[4]) const override;
    // The view entry of a view index in the destination layout of a view request (16 bytes:
    // connection byte and the kinds 4 and 3 as the device, byte 4 = 1, the entry's channel
    // at 5, the receive address at 8, the first receive port at 12); 0 where
    // GetChnMediaAddr refuses the index.
    int GetMonitorDst(uint32_t index, uint8_t out[16]) const;
    // The same entry by address, so that a stream's owner can write its port into it.
    int GetMonitorDstPtr(uint32_t index, TNcChnPort** out);
    // Values of the NVR's instance record that the snapshot reads: the byte its grab request
    // carries, and the word that is non-zero when the NVR is reached through a mapped
    // address. Nothing in the library fills them; both stay 0 unless set.
    uint8_t GetGrabRequestByte() const { return m_byGrabRequest.load(); }
    void SetGrabRequestByte(uint8_t value) { m_byGrabRequest = value; }
    uint32_t IsPortMapped() const { return m_dwPortMapped.load(); }
    void SetPortMapped(uint32_t value) { m_dwPortMapped = value; }
    // Hours between local time and UTC (truncated), or 0 once the NVR is a supported one.
    int GetTimeZoneBias() const override;
    uint16_t GetSeqNo() const override { return m_wSeqNo; }
    uint16_t NextSeqNo() override { return ++m_wSeqNo; }
    // A heap block (malloc) the caller hands over; FreeUserBuffer frees it and forgets it.
    void SetUserBuffer(void* p) override { m_pUserBuffer = p; }
    void* GetUserBuffer() const override { return m_pUserBuffer; }
    void FreeUserBuffer() override;
    void SetAttachedPtr(void* p) override { m_pAttached = p; }
    void* GetAttachedPtr() const override { return m_pAttached; }

    // Identity from the login.
    void SetHwRev(bool on) { m_bHwRev = on; }
    bool GetHwRev() const { return m_bHwRev; }
    // The register acknowledgement of the login named connection kind 16 (kept as the flag above).
    bool IsRegisterKind16() const { return m_bHwRev; }
    bool GetRegFlag16() const { return m_bHwRev; }
    void SetHwRevFlag(uint32_t f) override { m_bHwRev = f != 0; }
    uint32_t GetHwRevFlag() const override { return m_bHwRev ? 1 : 0; }
    void SetVersion(uint16_t v) { m_wVersion = v; }
    uint16_t GetVersion() const { return m_wVersion; }
    void SetMaxDevNum(uint16_t n) { m_wMaxDevNum = n; }
    uint16_t GetMaxDevNum() const { return m_wMaxDevNum; }
    uint16_t GetMaxDvsNum() const override { return m_wMaxDevNum; }
    // The NVR information record from its notification (zeros before one came).
    int GetNvrInfo(uint8_t out[NCLIB_NVRINFO_LEN]) const override;
    // The model record: the NVR information record of the notification, model text from
    // byte 0, zero-ended (all zeros before one came); nothing when out is null.
    void GetDevModelRecord(uint8_t out[NCLIB_DEV_MODEL_RECORD_LEN]) const;
    // 1 when the type code is one the library supports.
    int SetTypeCode(uint8_t code);
    uint8_t GetTypeCode() const { return m_byTypeCode; }
    static bool IsSupportedType(uint8_t code);
    void SetLoginFlag(uint8_t f) { m_byLoginFlag = f; }
    uint8_t GetLoginFlag() const override { return m_byLoginFlag; }
    // The NVR's plan capability from the login reply (non-zero: the NVR keeps area plans).
    void SetPlanFunction(uint32_t w) { m_dwPlanFunction = w; }
    bool HasPlanFunction() const { return m_dwPlanFunction != 0; }
    void SetLoginUser(const uint8_t user[NVR_USERINFO_LEN]);
    void GetLoginUser(uint8_t user[NVR_USERINFO_LEN]) const;
    bool IsLargeNvr() const { return IsLargeNvrA() || IsLargeNvrB(); }
    // The two model groups of the large NVRs, by the model code stored at login.
    bool IsModelGroup1() const { return IsLargeNvrA() != 0; }
    bool IsModelGroup2() const { return IsLargeNvrB() != 0; }
    // The newer models (whose record senders keep UTC+8 and which manage 128 devices from
    // version 7680) and the four-device models, by the model code stored at login.
    bool IsNewModel() const;
    bool IsFourDeviceModel() const;

    // Model and firmware tests (nvr_type_tests.h).
    int32_t GetNvrType() const override { return m_byTypeCode; }
    uint16_t GetNvrVersion() const override { return m_wVersion; }
    int GetMaxChnNum() const override { return NvrMaxChnNum(m_byTypeCode); }
#define NVR_TYPE_TEST_METHOD(name, codes) \
    int name() const override { return NvrTypeTest(kNvrTest_##name, m_byTypeCode, m_wVersion); }
    NVR_TYPE_TESTS(NVR_TYPE_TEST_METHOD)
#undef NVR_TYPE_TEST_METHOD
    // The model sets of the management windows (nvr_model_sets.h).
#define NVR_MODEL_SET_METHOD(name, codes) \
    bool name() const { return InNvrModelSet(kNvrSet_##name, m_byTypeCode); }
    NVR_MODEL_SETS(NVR_MODEL_SET_METHOD)
#undef NVR_MODEL_SET_METHOD
    int IsOldProtocol() const override { return m_wVersion < 12820; }
    int IsVersion2560() const override { return m_wVersion == 2560; }
    int IsVersion2565() const override { return m_wVersion == 2565; }
    int IsVersion5120() const override { return m_wVersion == 5120; }
    int IsVersion7680() const override { return m_wVersion == 7680; }
    bool IsDevListPb() const { return m_wVersion >= 12820 && !IsLargeNvr(); }

    // Updates from the NVR's messages; 1 taken, 0 refused (cache unchanged).
    int GetEncBaseInfo(const uint8_t* body, uint32_t len);
    int UpdateDecoderList(const uint8_t* body, uint32_t len);
    int UpdateEncChnList(const uint8_t* body, uint32_t len);
    // Whether the encoder channel list names a device (1..128) the device list lacks, as after
    // a device list that came cut short.
    bool EncChnListNamesUnlistedDevice() const;
    int UpdateDecChnList(const uint8_t* body, uint32_t len);
    int UpdateAllStatus(const uint8_t* body, uint32_t len);
    int UpdateAllStatusExt(const uint8_t* body, uint32_t len);
    // One device's channel table (a TDevChnList body); isDecoder tells which list.
    int UpdateStatus(const uint8_t* body, uint32_t len, int* isDecoder);
    // A device record the NVR announces (a TDevInfo body): fills the first free entry
    // (device number 0) within the list's count; the count never grows here.
    int UpdateDevInfo(const uint8_t* body, uint32_t len, int* isDecoder);
    // Blocks of 32 bytes, each the extended capabilities of the encoder numbered by byte 0.
    int UpdateDvsExtCap(const uint8_t* body, uint32_t len);
    // The NVR information record; a body shorter than the record changes nothing.
    int UpdateNvrInfo(const uint8_t* body, uint32_t len);
    // Found devices of a network search: 123-byte records, at most 256 taken.
    int SetFindDevList(const uint8_t* body, uint32_t len);
    int SetFindDevListFromArray(int count, const TDevInfo* array);
    void ClearFindDevList();
    // The NVR's registration list: the whole 42-byte records of the body, at most 50; returns
    // how many were taken (the list before is replaced).
    uint32_t SetRegIpInfo(const uint8_t* body, uint32_t len);
    // Copies `count` records of the registration list (at most 50; records the NVR has not
    // sent read as zeros); answers 0.
    int GetRegIpInfo(TRegIpInfo* out, uint32_t count) const;
    int UpdateRecParamList(const uint8_t* body, uint32_t len);
    int UpdateRecParam(const uint8_t* body, uint32_t len);
    int SetMpuStatus(const uint8_t* body, uint32_t len);
    int SetDiskTable(const uint8_t* body, uint32_t len) override;
    int SetPartitionTable(const uint8_t* body, uint32_t len) override;
    int UpdateGroupTable(const uint8_t* body, uint32_t len);
    int SetCropParam(const uint8_t* body, uint32_t len) override;

    // Found devices (section 0).
    uint16_t GetFindDevCount() const override;
    int GetFindDevByIndex(uint16_t index, TDevInfo* out) const override;
    int GetFindDevById(uint8_t devId, TDevInfo* out) const override;
    int FindFindDevIndex(uint8_t devId, uint16_t* index) const override;
    // Copies all found devices only when the capacity holds them.
    int GetFindDevList(TDevInfo* out, uint32_t capacity) const override;
    // Copies n (at most 50) entries of the never-filled extension table; returns 0.
    int GetFindDevExtList(uint8_t* out, uint32_t n) const override;

    // Encoders (section 1) and decoders (section 2). Lookups by number scan the list up
    // to its count; number 0 names no device.
    uint16_t GetEncCount() const override;
    uint16_t GetDecCount() const override;
    uint32_t GetEncNum() const { return GetEncCount(); }
    uint32_t GetDecNum() const { return GetDecCount(); }
    int GetEncIdByIndex(uint8_t* devId, uint16_t index) const override;
    int GetDecIdByIndex(uint8_t* devId, uint16_t index) const override;
    int GetDvsInfo(uint8_t devId, TDevFullInfo* out) const override;
    int GetDecInfo(uint8_t devId, TDevFullInfo* out) const override;
    int GetDvsInfo(uint8_t devId, TDevInfo* out, uint32_t* online = nullptr) const;
    int GetDecInfo(uint8_t devId, TDevInfo* out, uint32_t* online = nullptr) const;
    int GetDvsBaseInfo(uint8_t devId, TDevInfo* out) const override;
    int GetDecBaseInfo(uint8_t devId, TDevInfo* out) const override;
    int GetDvsOnline(uint8_t devId, uint32_t* online) const override;
    // Copy the whole list only when the capacity holds it.
    int GetAllDvsInfo(TDevFullInfo* out, uint32_t capacity) const override;
    int GetAllDecInfo(TDevFullInfo* out, uint32_t capacity) const override;
    std::vector<TNcDevEntry> GetAllDvsInfo() const;
    std::vector<TNcDevEntry> GetAllDecInfo() const;
    int IsEncIdExist(uint8_t devId) const override;
    int IsDecIdExist(uint8_t devId) const override;
    // Existence with conditions (flag 1 online, 4 has alarm inputs, 16 visible to the
    // login user; 2 answers 0); notFound tells an absent device from a failed condition.
    int IsDvsExist(uint8_t devId, uint32_t flags, int* notFound) const override;
    int IsDecExist(uint8_t devId, uint32_t flags, int* notFound) const override;
    std::vector<uint8_t> GetDiskTable() const override;
    std::vector<uint8_t> GetPartitionTable() const override;
    uint32_t GetEncChnNum() const;
    uint32_t GetDecChnNum() const;
    uint32_t GetRecParamNum() const;
    uint32_t GetRecParamCount() const override { return GetRecParamNum(); }
    void SetRecParamWord(uint32_t w) override { m_dwRecParamWord = w; }
    uint32_t GetRecParamWord() const override { return m_dwRecParamWord; }
    // Refused (0) when the index is not below the count.
    int GetRecParamByIndex(uint32_t index, uint8_t out[NCLIB_RECPARAM_ITEM]) const override;
    int FindRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]) const;
    // Looks up a record-parameter entry and fetches it from the NVR on a miss. Called in the
    // library's own task it never waits for the NVR (the reply would arrive in that task).
    int GetRecParam(uint8_t dvsId, uint8_t chnId, uint8_t out[NCLIB_RECPARAM_ITEM]) override;
    uint32_t GetDiskTableLen() const;
    uint32_t GetPartitionTableLen() const;
    uint32_t GetGroupTableLen() const;
    void GetCropParam(uint32_t out[4]) const override;

    // Channel lookups. A channel is named by its device number (byte 0 of the record) and
    // its channel index (byte 5); an index argument at or above the count is refused.
    uint16_t GetEncChnCount() const override;
    uint16_t GetDecChnCount() const override;
    int GetEncChnIdByIndex(uint8_t* chnIdx, uint8_t* devId, uint16_t index) const override;
    int GetDecChnIdByIndex(uint8_t* chnIdx, uint8_t* devId, uint16_t index) const override;
    int GetEncChnIndex(uint16_t* index, uint8_t devId, uint8_t chnIdx) const override;
    int GetEncChnAttr(uint8_t* attr, uint8_t devId, uint8_t chnIdx) const override;  // byte 25
    int GetEncChnInfo(uint8_t chnIdx, uint8_t devId, uint8_t out[NCLIB_ENCCHN_ITEM]) const override;
    int GetDecChnInfo(uint8_t chnIdx, uint8_t devId, uint8_t out[NCLIB_DECCHN_ITEM]) const override;
    int GetEncChnInfoByIndex(uint16_t index, uint8_t out[NCLIB_ENCCHN_ITEM]) const override;
    int GetDecChnInfoByIndex(uint16_t index, uint8_t out[NCLIB_DECCHN_ITEM]) const override;
    // Whole lists at the cache's slot strides (72 and 80 bytes), copied only when the
    // capacity (in slots) holds them. The encoder form answers 1 either way.
    int GetAllEncChn(uint8_t* out, uint32_t capacity) const override;
    int GetAllDecChn(uint8_t* out, uint32_t capacity) const override;
    // Channel slots of a device, over all 128 slots of the list (empty slots count as 0).
    int CountEncChnOfDev(uint8_t devId) const override;
    int CountDecChnOfDev(uint8_t devId) const override;
    // The device's first encoder channel with channel index 0, 1 or 2.
    int GetFirstEncChnOfDev(uint8_t devId, uint8_t out[NCLIB_ENCCHN_ITEM]) const override;
    // The client's own value kept beside each decoder channel.
    int SetDecChnValue(uint8_t chnIdx, uint8_t devId, uint32_t value) override;
    int ClearDecChnValue(uint8_t chnIdx, uint8_t devId) override;
    int GetEncChnByNo(uint8_t chnNo, uint8_t out[NCLIB_ENCCHN_ITEM]) const override;
    int GetDecChnByNo(uint8_t decChnNo, uint8_t out[NCLIB_DECCHN_ITEM]) const override;
    std::vector<uint8_t> GetAllEncChn() const;  // the records one after another
    std::vector<uint8_t> GetAllDecChn() const;
    // Entry chnIdx of the device's channel table: 1 also when the device is absent (the
    // output is then untouched); 0 only for a channel index of 16 or more.
    int GetEncChnState(uint8_t chnIdx, uint8_t devId, TChnInfo* out) const override;
    int GetDecChnState(uint8_t chnIdx, uint8_t devId, TChnInfo* out) const override;
    int GetEncChnStateByIndex(uint32_t index, TChnInfo* out) const override;
    int GetDecChnStateByIndex(uint32_t index, TChnInfo* out) const override;
    int GetDvsChnList(uint8_t devId, TDevChnList* out) const override;
    int GetDecChnList(uint8_t devId, TDevChnList* out) const override;
    // Device number and type of the device with that guid (out[0], out[1]).
    int FindDevByGuid(uint8_t out[2], const char guid[NCLIB_GUID_LEN], uint32_t ip) const override;

    // Users, rights, groups, disks, partitions and alarms (nclib_data_user.cpp).
    void UpdateUserList(const uint8_t* body, uint32_t len);
    void UpdateUserInfoChanged(const uint8_t* body, uint32_t len);
    int UpdateUserPri(uint8_t* body, uint32_t len);  // unscrambles the body's user name in place
    uint32_t GetUserCount() const override;
    void GetUserList(TNcUserRec out[NCLIB_MAX_USER], uint32_t* count) const override;
    int GetUserBaseByIndex(uint32_t index, TNcUserBase* out) const override;
    int GetUserById(TNcUserRec* inout) const override;
    TNvrUserInfo GetLoginUserInfo() const override;
    TNvrUserInfo GetLoginUserInfo() override { return std::as_const(*this).GetLoginUserInfo(); }
    void SetLoginUserInfo(const TNvrUserInfo& info) override;
    uint8_t GetLoginUserFlag() const override { return m_byLoginUserFlag; }
    void SetLoginUserFlag(uint8_t f) override { m_byLoginUserFlag = f; }
    int IsDvsVisible(uint8_t devId, uint32_t ignored = 0) const override;
    int GetGroupTable(uint8_t out[NCLIB_GROUP_TABLE_LEN]) const override;
    int UpdateDiskInfo(const uint8_t entry[NCLIB_DISK_ENTRY_LEN]) override;
    int GetPartitionInfo(uint8_t partId, uint8_t out[NCLIB_PART_ENTRY_LEN]) const override;
    uint32_t UpdatePartitionInfo(const uint8_t entry[NCLIB_PART_ENTRY_LEN]) override;
    int UpdatePartitionCapacity(const uint8_t* body, uint32_t len);
    void UpdateAllAlarm(const uint8_t* body, uint32_t len);
    void UpdateAlarmLinkInfo(const uint8_t* body, uint32_t len);
    void GetAllAlarmStatus(uint8_t out[NCLIB_ALLALARM_LEN]) const override;
    TNvrAlarmInfo GetAlarmLinkInfo() const override;
    int ScramblePwdList(void* list, uint32_t len) override;

    // Outputs, screens, TV wall and other settings (nclib_data_output.cpp).
    CNcOutputData& Outputs() { return m_cOutput; }
    const CNcOutputData& Outputs() const { return m_cOutput; }
    // Audio state configuration word and the last month's day map, kept for the windows.
    void SetAudioStateConfig(uint16_t word) { m_wAudioStateConfig = word; }
    uint16_t GetAudioStateConfig() const { return m_wAudioStateConfig; }
    void SetMonthMap(uint32_t map) { m_dwMonthMap = map; }
    uint32_t GetMonthMap() const { return m_dwMonthMap; }
    int SetMainScreenInfo(const TNcScreenInfo& rec, const TNcScreenInfo* modes, const uint8_t* second) override;
    int GetMainScreenInfo(TNcScreenInfo* rec, TNcScreenInfo* modes, uint8_t* second) const override;
    int SetAuxScreenInfo(const TNcAuxScreenInfo& rec, const uint8_t* block192, const uint8_t* block320) override;
    int GetAuxScreenInfo(TNcAuxScreenInfo* rec, uint8_t* block192, uint8_t* block320) const override;
    int SetAuxScreen2Info(const TNcAuxScreenInfo& rec, const uint8_t* block192, const uint8_t* block320) override;
    int GetAuxScreen2Info(TNcAuxScreenInfo* rec, uint8_t* block192, uint8_t* block320) const override;
    // Decoder-output blocks, sized by this NVR's type code.
    int SetDecOutputCfg(const uint8_t rec[NCLIB_DECOUT_REC_LEN], const uint8_t* block) override {
        return m_cDecOutput.SetDecOutputCfg(m_byTypeCode, rec, block);
    }
    int GetDecOutputCfg(uint8_t rec[NCLIB_DECOUT_REC_LEN], uint8_t* block) const override {
        return m_cDecOutput.GetDecOutputCfg(m_byTypeCode, rec, block);
    }
    int SetDecOutputMap(const uint8_t* map) override { return m_cDecOutput.SetDecOutputMap(m_byTypeCode, map); }
    int GetDecOutputMap(uint8_t* map) const override { return m_cDecOutput.GetDecOutputMap(m_byTypeCode, map); }
    int SetDecOutputAttr(const uint8_t* attr) override { return m_cDecOutput.SetDecOutputAttr(m_byTypeCode, attr); }
    int GetDecOutputAttr(uint8_t* attr) const override { return m_cDecOutput.GetDecOutputAttr(m_byTypeCode, attr); }
    uint32_t GetMpuStyle() const override;
    void SetMpuStyle(uint32_t style) override;
    void GetMpuStatus(uint8_t out[NCLIB_MPUSTATUS_LEN]) const override;
    void GetSecStatus(uint8_t out[NCLIB_SECSTATUS_LEN]) const override;
    TDevChnNo GetAuxPicChn() const override;
    TDevChnNo GetAuxPicChn2() const override;
    TDevChnNo GetTvWallBrowseChn() const override;
    void SetAuxPicChn(const TDevChnNo& c) override;
    void SetAuxPicChn2(const TDevChnNo& c) override;
    void SetTvWallBrowseChn(const TDevChnNo& c) override;
    void GetNetParam(uint8_t* net, uint8_t* ethEx) const override;
    void SetNetParam(const uint8_t* net) override;
    void SetNetEthExParam(const uint8_t* ethEx) override;
    void SetAudioCfgWord(uint16_t w) override;
    uint16_t GetAudioCfgWord() const override;
    void SetEncVolume(uint32_t dwValue, uint8_t byValue) override;
    void GetEncVolume(uint32_t* dwValue, uint8_t* byValue) const override;
    void SetDecVolume(uint32_t dwValue, uint8_t byValue) override;
    void GetDecVolume(uint32_t* dwValue, uint8_t* byValue) const override;
    void SetAudioMode(uint8_t m) override;
    // An audio configuration answer: its first 16 bits become the configuration word, and its
    // second byte sets the audio mode (2: mode 255, 0: mode 0, else the mode stays).
    void StoreAudioConfig(const uint8_t* body, uint32_t len);
    uint8_t GetAudioMode() const override;
    void GetPingResult(uint32_t* reachable, uint32_t* timeouts) const override;
    // The counts of the NVR's last ping statistics (0 before any came); either may be null.
    void GetPingStat(uint32_t* reachable, uint32_t* timeouts) const;
    bool SetTrackJpegPath(const char* text, uint32_t len) override;
    const char* GetTrackJpegPath() const override;
    bool SetTrackMonitorResult(const uint8_t* body, uint32_t len) override;
    // Under section 5, with all three outputs given: the 16 working entries of each table
    // and a count of 16 (1); otherwise 0.
    int GetTvWallStyles(uint8_t* styles, uint8_t* panes, uint8_t* details, uint32_t* count) const override;
    int RestoreTvWallStyle(uint32_t wallNo) override;
    int SaveTvWallStyle(uint32_t wallNo) override;
    int GetTvWallStyle(uint8_t out[NCLIB_TWSTYLE_LEN], uint32_t wallNo) const override;
    TNcTvWallTables* GetTvWallStylePtrs(uint32_t index) override;
    void SetTvWallStyles(const uint8_t* styles, const uint8_t* panes, const uint8_t* details) override;
    TDevChnNo GetTvWallPaneSrc(uint32_t pane) const override;
    TNcTvWallState GetTvWallState() const override;
    // Nothing sets this word; it reads 0.
    uint32_t GetTwCyclePlanWord() const override { return 0; }
    int GetTwCyclePlans(uint8_t* out, uint32_t* count) const override;
    int GetTwCyclePlan(uint8_t out[NCLIB_TWPLAN_LEN], uint32_t planNo) const override;
    uint32_t GetTwCyclePlanCount() const override;
    int GetTwSchemeList(uint8_t* out, uint32_t n) const override;
    int GetTwScheme(uint8_t out[NCLIB_TWSCHEME_LEN], uint32_t key) const override;
    uint32_t GetTwSchemeCount() const override;
    // Records the dispatchers keep for the windows (nclib_data_stores.cpp).
    void SetCutLine(const uint8_t rec[NCLIB_CUTLINE_LEN]);
    void GetCutLine(uint8_t out[NCLIB_CUTLINE_LEN]) const override;
    // The NVR's display margins: the cut line's four values, top, bottom, left, right.
    void GetShowMargins(uint32_t out[4]) const;
    void SetSecShow(const uint8_t rec[NCLIB_SECSHOW_LEN]);
    void GetSecShow(uint8_t out[NCLIB_SECSHOW_LEN]) const override;
    // Configuration items 2 and 18 as the NVR last sent them (zeros beyond a short item).
    void SetNvrBaseCfg(const uint8_t* item, uint32_t len = NCLIB_BASECFG_LEN);
    std::vector<uint8_t> GetNvrBaseCfg() const;
    void SetNvrNetExCfg(const uint8_t* item, uint32_t len = NCLIB_NETEXCFG_LEN);
    std::vector<uint8_t> GetNvrNetExCfg() const;
    // The QR-code bitmap: the cache owns it from here on.
    void SetQRCodeBmp(std::vector<uint8_t> bitmap);
    std::vector<uint8_t> GetQRCodeBmp() const;
    void SetServiceReady(uint32_t flag);
    uint32_t GetServiceReady() const;
    // Not 0: the status window names the models of its fixed table by the device block's code.
    void SetModelFlag(uint32_t flag);
    uint32_t GetModelFlag() const;
    // The NVR's user count, read back by GetUserCount (at most the records the cache holds).
    void SetUserCount(const uint8_t* count);
    void SetTvWallStyleCount(uint32_t count);
    uint32_t GetTvWallStyleCount() const;
    // Stores the bit rate of the first encoder channel of that device and index; false when
    // the table has none.
    bool SetEncChnBitRate(uint8_t devId, uint8_t chnIdx, uint16_t rate);

private:
    int GetEncBaseInfoPb(const uint8_t* body, uint32_t len);
    int GetEncBaseInfoBin(const uint8_t* body, uint32_t len);
    void RepairChnLists(TNcDevEntry* list, uint32_t count, uint32_t limit);
    // The entry a status record of device `d` updates (the encoders' up to id 128, else the
    // decoders'); null, logged with the place `at`, when the device has none. Lock held.
    TNcDevEntry* StatusEntry(uint8_t d, int at);
    int GetChnState(const TNcDevEntry* list, uint32_t count, uint8_t chnIdx, uint8_t devId, TChnInfo* out) const;
    int UpdateAllStatusAny(const uint8_t* body, uint32_t len, bool ext);
    int UpdateAllStatusFull(const uint8_t* body, uint32_t len, bool ext);
    const TDevFullInfo* FindEnc(uint8_t devId) const;  // callers hold m_mutex
    const TDevFullInfo* FindDec(uint8_t devId) const;
    const uint8_t* FindEncChn(uint8_t devId, uint8_t chnIdx, uint32_t* index) const;
    const uint8_t* FindDecChn(uint8_t devId, uint8_t chnIdx, uint32_t* index) const;

    INcDataOwner* m_pOwner;      // the owning connection, or none
    mutable std::mutex m_mutex;  // windows read while the library's task updates
    bool m_bHwRev = false;
    uint16_t m_wVersion = 2560;  // before the first login
    uint16_t m_wMaxDevNum = 64;
    uint8_t m_byTypeCode = 2;
    uint8_t m_byLoginFlag = 0;
    uint32_t m_dwPlanFunction = 0;
    uint8_t m_abyLoginUser[NVR_USERINFO_LEN] = {};
    TNcDevEntry m_atEnc[NCLIB_MAX_ENC] = {};
    uint32_t m_dwEncNum = 0;
    // The decoder table (127 entries, 113 KB) is made when the first decoder list that holds
    // a decoder is stored; m_dwDecNum stays 0 until then, so every read of it, bounded by
    // m_dwDecNum, finds none.
    std::unique_ptr<TNcDevEntry[]> m_pDec;
    uint32_t m_dwDecNum = 0;
    std::vector<uint8_t> m_vEncChn;
    std::map<uint8_t, uint32_t> m_mapChnNo;  // channel number (byte 62) -> encoder channel slot
    std::vector<uint8_t> m_vDecChn;
    std::vector<uint8_t> m_vRecParam;  // NCLIB_MAX_RECPARAM slots
    uint32_t m_dwRecParamNum = 0;
    std::vector<uint8_t> m_vDisk;
    std::vector<uint8_t> m_vPartition;
    std::vector<uint8_t> m_vGroup;
    uint32_t m_adwCrop[4] = {};
    uint32_t m_dwRecParamWord = 0;
    uint32_t m_adwDecChnValue[NCLIB_MAX_CHN] = {};
    TDevInfo m_atFindDev[NCLIB_MAX_FINDDEV];
    uint16_t m_wFindDevNum = 0;
    uint8_t m_abyNvrInfo[NCLIB_NVRINFO_LEN] = {};
    TRegIpInfo m_atRegIp[NCLIB_MAX_REGIP] = {};
    uint32_t m_dwRegIpNum = 0;
    uint16_t m_wSeqNo = 0;
    TNcUserBase m_tLoginUserBase{};
    uint8_t m_abyLoginExt[104] = {};
    void* m_pUserBuffer = nullptr;
    void* m_pAttached = nullptr;

    TNcUserRec m_atUser[NCLIB_MAX_USER] = {};
    uint32_t m_dwUserNum = 0;
    uint8_t m_byLoginUserFlag = 0;
    mutable std::mutex m_alarmMutex;      // the all-alarm block
    mutable std::mutex m_alarmLinkMutex;  // the alarm linkage record
    uint8_t m_abyAllAlarm[NCLIB_ALLALARM_LEN] = {};
    TNvrAlarmInfo m_tAlarmLink;
    CNcOutputData m_cOutput;
    std::atomic<uint16_t> m_wAudioStateConfig{0};
    std::atomic<uint32_t> m_dwMonthMap{0};
    CNcDecOutputData m_cDecOutput;
    uint8_t m_abyCutLine[NCLIB_CUTLINE_LEN] = {};
    uint8_t m_abySecShow[NCLIB_SECSHOW_LEN] = {};
    std::vector<uint8_t> m_vBaseCfg = std::vector<uint8_t>(NCLIB_BASECFG_LEN);
    std::vector<uint8_t> m_vNetExCfg = std::vector<uint8_t>(NCLIB_NETEXCFG_LEN);
    std::vector<uint8_t> m_vQRCodeBmp;
    uint32_t m_dwServiceReady = 0;
    uint32_t m_dwModelFlag = 0;
    uint32_t m_dwTvWallStyleCount = 0;
    std::atomic<uint8_t> m_byGrabRequest{0};
    std::atomic<uint32_t> m_dwPortMapped{0};
};

#endif
