// Front-end devices of one NVR: discovery through the NVR with the collection of its
// results (ONVIF devices de-duplicated), adding devices in their several forms, the device
// list with its states, groups, deletion, changes and replacement (pu_disp_list.cpp), and
// the devices' configuration and maintenance through the NVR (pu_disp_config.cpp).
#ifndef NVRLINK_DISPATCH_PU_DISP_H
#define NVRLINK_DISPATCH_PU_DISP_H

#include <atomic>
#include <mutex>
#include <vector>

#include "nvrlink/dispatch/disp_base.h"

class CPUDisp : public CDispBase<IPUDisp, CPUDisp> {
public:
    static constexpr uint32_t kDevLen = sizeof(TDevInfo);  // 123
    static constexpr uint32_t kLoginLen = 66;
    static constexpr uint32_t kFindMax = 256;
    static constexpr uint32_t kRegIpEntry = 42;
    static constexpr uint32_t kRegIpMax = 50;
    static constexpr uint16_t kAddCodeSent = 42132;  // an add refusal the windows get with its body
    static constexpr uint16_t kFirstCountingVersion = 12811;

    int AllDvsRefreshStatus() override;
    int GetDevInfo() override;
    int GetChhGroupList20() override;
    int SetDvsIp(const uint8_t rec[22]) override;
    int SetDvsIpEx(const uint8_t rec[22], const uint8_t reg[42]) override;
    int DiscovDev(uint32_t a, uint16_t b, uint32_t searching) override;
    int DiscovDevOnvif(uint32_t a, uint16_t b, uint32_t filter, uint32_t searching) override;
    int SetRegisterIp(const uint8_t rec[42]) override;
    int AddWorkingDevice(const TDevInfo& dev, uint32_t wait) override;
    int AddDev(const TDevInfo& dev, const uint8_t login[66]) override;
    int AddDevNoAuth(const TDevInfo& dev, const uint8_t login[66]) override;
    int AddVtcpDev30(const uint8_t rec[253]) override;
    int AutoAddDev() override;
    int AddDevId(const TDevInfo& dev, const uint8_t login[66], uint8_t extra) override;
    int AddRtspDvs40(uint8_t kind, const uint8_t rec[509]) override;
    int AddDevReqBatch(const void* body, uint32_t len) override;
    int AddGroup(uint8_t rec[34]) override;
    int DelGroup(uint8_t rec[34]) override;
    int ModGroup(const uint8_t rec[34]) override;
    int MoveChnToGroup(const uint8_t chn[8], uint8_t group) override;
    int SetChnNum(const uint8_t chn[8], uint8_t count, uint32_t flag) override;
    int DeleteWorkingDevice(TDevInfo& dev, uint32_t wait) override;
    int DelDevReqBatch() override;
    int GetDevInfoExt() override;
    int RecoveryAllDev() override;
    int ModifyDev(const TDevInfo& dev) override;
    int DvsRefreshStatus(const uint8_t rec[4]) override;
    int SetRegIp(const TDevInfo& dev) override;
    int GetDevCapability(const TDevInfo& dev) override;
    int RenameChn(const void* body, uint32_t len) override;
    int RenameChnAlias(uint32_t a, uint32_t b, const char* alias, uint32_t len) override;
    int ReplaceDev30(const TDevInfo& oldDev, const TDevInfo& newDev) override;
    int GetDvsConfiguration(const uint8_t chn[8], uint8_t item, void* buf, uint32_t size) override;
    int GetDvsWebConfiguration(const uint8_t chn[8], uint8_t value, void* buf, uint32_t size) override;
    int SetDvsConfiguration(const uint8_t chn[8], uint8_t item, uint16_t len, const void* data) override;
    int DvsSetConfig(const void* body, uint32_t len) override;
    int DvsSetConfigEx(const void* body, uint32_t len, uint32_t wait) override;
    int DvsSaveConfig(const uint8_t chn[8]) override;
    int DvsSaveConfigEx(const void* body, uint32_t len) override;
    int DvsReboot(const uint8_t chn[8]) override;
    int DvsRebootEx(const uint8_t chn[8]) override;
    int DvsLoadDefaultSettings20(const uint8_t chn[8]) override;
    int DvsFormatDisk(const uint8_t rec[4]) override;
    int DvsGetAllBitRate(const uint32_t* list, uint32_t count) override;
    int DvsSetBmpOsd(const uint8_t chn[8], const uint8_t bmp[1054]) override;
    int DvsSetBmpOsdEx(const uint8_t chn[8], const uint8_t bmp[1055]) override;
    int DvsUpdate30() override;
    int DvsUpdateNty30(uint8_t value, const uint8_t rec[69]) override;
    int DvsUpdateNtyEx30(const uint8_t rec[611]) override;

    using Row = TDispEvDef<CPUDisp>;
    void OnPosted(const Row& row, const TDispMsg& msg);
    void OnDiscovDevRsp(const Row& row, const TDispMsg& msg);
    void OnSetRegisterIpRsp(const Row& row, const TDispMsg& msg);
    void OnAddDevRsp(const Row& row, const TDispMsg& msg);
    void OnAddDevNoAuthRsp(const Row& row, const TDispMsg& msg);
    void OnAutoAddFin(const Row& row, const TDispMsg& msg);
    void OnAddDevIdRsp(const Row& row, const TDispMsg& msg);
    void OnAddDevBatchNty(const Row& row, const TDispMsg& msg);
    void OnUpdateAllDvsStatus(const Row& row, const TDispMsg& msg);
    void OnGroupListRsp(const Row& row, const TDispMsg& msg);
    // Device list upkeep.
    void OnGroupRecordRsp(const Row& row, const TDispMsg& msg);
    void OnSyncStatusRsp(const Row& row, const TDispMsg& msg);
    void OnDeleteDevRsp(const Row& row, const TDispMsg& msg);
    void OnAckOnlyRsp(const Row& row, const TDispMsg& msg);
    void OnPostedNoCode(const Row& row, const TDispMsg& msg);
    void OnDevUpdateNty(const Row& row, const TDispMsg& msg);
    void OnRefreshStatusNty(const Row& row, const TDispMsg& msg);
    void OnListNty(const Row& row, const TDispMsg& msg);
    void OnRenameChnRsp(const Row& row, const TDispMsg& msg);
    void OnReplaceDevNty(const Row& row, const TDispMsg& msg);
    void OnEncBitrateChangeNty(const Row& row, const TDispMsg& msg);
    // Device configuration.
    void OnGetDvsConfigRsp(const Row& row, const TDispMsg& msg);
    void OnDecCfgNty(const Row& row, const TDispMsg& msg);
    void OnGetDvsWebConfigRsp(const Row& row, const TDispMsg& msg);
    void OnSetDvsConfigRsp(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();

    // The search in progress (reset by each search, filled by the result handlers).
    uint32_t FoundCount();

private:
    void ResetSearch(uint32_t searching, uint32_t filterMode, uint32_t filter);
    void EndSearchLocked(const TDispMsg& msg, bool toCache);
    void CollectLocked(const TDevInfo& dev);
    void OnFindDevNum(const Row& row, const TDispMsg& msg);
    void OnFindDev(const Row& row, const TDispMsg& msg);
    void OnRegIpInfo(const Row& row, const TDispMsg& msg);
    int PostAdd(EDispOpId op, const TDevInfo& dev, const uint8_t* login, const uint8_t* extra);

    std::mutex m_searchMutex;
    uint32_t m_bSearching = 0;
    int m_iSearchMsgTotalNum = 0;
    int m_iSearchMsgRecvNum = 0;
    std::vector<TDevInfo> m_atFindDev = std::vector<TDevInfo>(kFindMax);
    uint32_t m_nFindDevNum = 0;
    uint32_t m_bSearchFilter = 0;
    uint32_t m_dwSearchFilter = 0;
    // 1 while a synchronous AddWorkingDevice waits for its reply.
    std::atomic<uint32_t> m_bAddWait{0};
    // 1 while a synchronous DeleteWorkingDevice waits for its reply.
    std::atomic<uint32_t> m_bDelWait{0};
    // 1 while a configuration write waits for its reply.
    std::atomic<uint32_t> m_bWaitSetCfg{0};
    int WaitSet(const void* body, uint32_t len);
    // An NVR of version 12821 or lower, which keeps the older layout of items 8, 10 and 11.
    bool OldItemLayout(uint8_t item) const;
};

#endif
