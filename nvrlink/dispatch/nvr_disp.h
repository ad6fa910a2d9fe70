// NVR-wide settings of one NVR: configuration items, network and ports, console settings,
// the disk and partition tables, record configuration, cut lines and the NVR timer.
#ifndef NVRLINK_DISPATCH_NVR_DISP_H
#define NVRLINK_DISPATCH_NVR_DISP_H

#include <atomic>
#include <vector>

#include "nvrlink/dispatch/disp_base.h"

class CNVRDisp : public CDispBase<INVRDisp, CNVRDisp> {
public:
    // Result of a reply that does not fit the caller's buffer.
    static constexpr uint16_t kNoFit = 10;

    // Disks, partitions, record configuration and cut lines (replies to the windows).
    int GetHdStatus() override;
    int GetPartitionTb() override;
    int GetAllRecordConfig() override;
    int GetCutLine30() override;

    // Configuration items, network, ports and console settings.
    int GetEthPrama(uint8_t rec[6]) override;
    int SetEthPrama(const uint8_t rec[6]) override;
    int GetNvrRxFlowStatus(uint8_t item, uint8_t* state) override;
    int SetNvrRxFlowStatus(uint8_t item, uint8_t state) override;
    int GetSysMaxChnNum(uint32_t item, void* buf, uint32_t size) override;
    int GetDDnsState() override;
    int ChangePlyBand(const uint8_t rec[19]) override;
    int ChangePlyBandExt(const uint8_t rec[26]) override;
    int GetSystemParam(uint32_t type, void* buf, uint32_t size) override;
    int Get4GParam(uint32_t item, void* buf, uint32_t size) override;
    int Set4GParam(uint16_t item, const void* data, uint16_t len) override;
    int Get4GStateInfo(uint8_t rec[155]) override;
    int GetSystemOnvifWmsCfg(void* buf, uint32_t size) override;
    int SetSystemOnvifWmsCfg(const void* rec, uint32_t size) override;
    int SetSystemParam(uint8_t type, const void* data, uint16_t len) override;
    int SetSystemParam(const void* rec, uint16_t size) override;
    int GetFtpPort(uint8_t rec[2]) override;
    int ReservedRequest() override;
    int GetMouseSensitivity(uint8_t rec[4]) override;
    int SetMouseSensitivity(uint32_t value) override;
    int GetRetransport(uint8_t rec[4]) override;
    int SetRetransport(uint32_t value) override;
    int GetConfigGuide(uint8_t rec[4]) override;
    int SetConfigGuide(uint32_t value) override;
    int GetNcConPortInfo(uint8_t rec[4]) override;
    int GetNcConPortInfo30(uint8_t rec[6]) override;
    int GetNcConPortInfo30Ex(uint8_t rec[6]) override;
    int SetNcConPortInfo(uint32_t value) override;
    int SetNcConPortInfo30(const uint8_t value[6]) override;
    int GetMobilePhonePortInfo30(uint8_t rec[2]) override;
    int SetMobilePhonePortInfo30(uint8_t rec[2]) override;
    int StartNvrTimer(uint16_t tag, uint16_t delayMs, uint16_t value) override;
    int GetDecEmailAddress(void* buf, uint32_t size) override;
    int SetDecEmailAddress(void* rec, uint32_t size) override;
    int SetUserLockInfoConfig(const uint8_t rec[9]) override;
    int SetCmsiExtparam(uint8_t rec[4]) override;
    int GetCmsiExtparam(uint8_t rec[4]) override;
    int SmtpVerify(const void* rec, uint32_t size) override;
    int SetSvrAlarm20(const uint8_t rec[1040], const uint8_t* schedule, uint32_t mode) override;
    int GetSvrAlarm20(uint8_t rec[1040], uint8_t* schedule, uint8_t alias[41]) override;
    int SetDevAlarm(uint8_t rec[10]) override;
    int GetDevAlarm(uint8_t rec[10]) override;
    int SetSvrAlarm(const uint8_t rec[144], const uint8_t* schedule) override;
    int GetSvrAlarm(uint8_t rec[144], uint8_t* schedule) override;
    int SetSrvAlarmAlias(uint8_t alias[41], uint32_t mode) override;
    int GetAllDevAlarm(uint8_t* buf, uint32_t count) override;
    int SetAllDevAlarmHandle(const uint8_t* buf, uint32_t count) override;
    int SetAlarm(uint8_t rec[145]) override;
    int GetAlarm(uint8_t rec[145]) override;
    int GetAlarm1to18(uint8_t rec[4]) override;
    int SetAlarm1to18(const uint8_t rec[4]) override;
    int QueryAlarmData(const uint8_t rec[30]) override;
    int QueryAlarmData20(const uint8_t rec[30], uint16_t value) override;
    int SendNvrAlarmNtyRaw(const uint8_t rec[121]) override;
    int SendNvrAlarmNty(const uint8_t rec[797]) override;
    int GetAlarmLimit20(uint8_t rec[12]) override;
    int SetAlarmLimit20(const uint8_t rec[12]) override;
    int RaidPrepare(uint8_t value) override;
    int RaidRecover() override;
    int GetNvrDiskGroupTable(uint8_t buf[6484]) override;
    int SetNvrDiskGroupTable(const uint8_t rec[6484]) override;
    int GetNvrDiskQuotaTable(uint8_t buf[2952]) override;
    int SetNvrDiskQuotaTable(const uint8_t rec[2952]) override;
    int GetSambaPartitionPath(void* buf, uint16_t size) override;
    int FdiskPartition(uint8_t disk, uint8_t mode, uint16_t value) override;
    int UnmountDisk(const uint8_t rec[108], uint16_t value) override;
    int CreatePartition(uint8_t mode, uint8_t count, const uint32_t* values) override;
    int SyncPt() override;
    int ModelCreatePt() override;
    int StartPtFix(uint32_t value) override;
    int StopPtFix(uint32_t value) override;
    int GetPtIsBusy(uint32_t value, uint32_t* busy) override;
    int QueryRaidInit(uint8_t* state) override;
    int GetNvrDiskUseTime(uint8_t disk, uint32_t* hours) override;
    int GetSmartInfo(uint8_t disk, uint16_t value) override;
    int SetDstParam(const uint8_t rec[12]) override;
    int GetDstParam(uint8_t rec[12]) override;
    int SetSntpSynIntervalmin(uint32_t minutes) override;
    int GetSntpSynIntervalmin(uint32_t* minutes) override;
    int SetOnvifTimeSync(uint8_t on) override;
    int GetOnvifTimeSync(uint8_t* on) override;
    int SetSntpDns(uint8_t rec[256], uint32_t mode) override;
    int GetSntpDns(uint8_t rec[256], uint32_t mode) override;
    int GetKWTPcfg(uint8_t rec[88]) override;
    int SetKWTPcfg(const uint8_t rec[88]) override;

    using Row = TDispEvDef<CNVRDisp>;
    // Copy rules of the synchronous replies: exact size, exact size or 10, at most the
    // buffer, the first bytes of the buffer, the result alone.
    void OnExact(const Row& row, const TDispMsg& msg);
    void OnExact10(const Row& row, const TDispMsg& msg);
    void OnFits(const Row& row, const TDispMsg& msg);
    void OnFirst(const Row& row, const TDispMsg& msg);
    void OnStatus(const Row& row, const TDispMsg& msg);
    // Replies with a handling of their own.
    void OnGetConfig(const Row& row, const TDispMsg& msg);
    void OnGet4G(const Row& row, const TDispMsg& msg);
    void OnSet4G(const Row& row, const TDispMsg& msg);
    void OnSetConfig(const Row& row, const TDispMsg& msg);
    void OnSetConfigNty(const Row& row, const TDispMsg& msg);
    void OnRxFlow(const Row& row, const TDispMsg& msg);
    void OnSetEth(const Row& row, const TDispMsg& msg);
    void OnPlyBand(const Row& row, const TDispMsg& msg);
    void OnMailAddr(const Row& row, const TDispMsg& msg);
    void OnSetMailAddr(const Row& row, const TDispMsg& msg);
    void OnLockInfo(const Row& row, const TDispMsg& msg);
    void OnSmtpVerify(const Row& row, const TDispMsg& msg);
    void OnGetKwtp(const Row& row, const TDispMsg& msg);
    void OnPppoe(const Row& row, const TDispMsg& msg);
    void OnRuntime(const Row& row, const TDispMsg& msg);
    void OnGbRegState(const Row& row, const TDispMsg& msg);
    void OnIgnore(const Row& row, const TDispMsg& msg);
    void OnGbSpaceFull(const Row& row, const TDispMsg& msg);
    void OnNvrTimer(const Row& row, const TDispMsg& msg);
    void OnPartitionTb(const Row& row, const TDispMsg& msg);
    void OnHdStatus(const Row& row, const TDispMsg& msg);
    void OnAllRecordConfig(const Row& row, const TDispMsg& msg);
    void OnGetCutLine(const Row& row, const TDispMsg& msg);
    void OnSetSvrAlarm20(const Row& row, const TDispMsg& msg);
    void OnNack51(const Row& row, const TDispMsg& msg);
    void OnRecord16(const Row& row, const TDispMsg& msg);
    void OnGetSvrAlarm20(const Row& row, const TDispMsg& msg);
    void OnGetSvrAlarm(const Row& row, const TDispMsg& msg);
    void OnSetAlarmAlias(const Row& row, const TDispMsg& msg);
    // ACK posted with result 0 and lParam 0; NACK and time-out as the common handler.
    void OnAckToWindows(const Row& row, const TDispMsg& msg);
    void OnSntpDns(const Row& row, const TDispMsg& msg);
    void OnRaidRecover(const Row& row, const TDispMsg& msg);
    void OnRaidRecoverNty(const Row& row, const TDispMsg& msg);
    void OnRaidPrepared(const Row& row, const TDispMsg& msg);
    void OnFdisk(const Row& row, const TDispMsg& msg);
    void OnFdiskFail(const Row& row, const TDispMsg& msg);
    void OnUnmount(const Row& row, const TDispMsg& msg);
    void OnCreatePartition(const Row& row, const TDispMsg& msg);
    void OnSmartInfo(const Row& row, const TDispMsg& msg);
    void OnPtIsBusy(const Row& row, const TDispMsg& msg);
    void OnRaidInit(const Row& row, const TDispMsg& msg);
    void OnPostedNty(const Row& row, const TDispMsg& msg);
    void OnAlarmDataNty(const Row& row, const TDispMsg& msg);
    void OnAlarmData20Nty(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();

    // 1 while a set-configuration request of this dispatcher waits for its reply.
    std::atomic<uint32_t> m_bIsUserReq{0};
    // Wait mode of the operations that take one (1: the caller waits).
    std::atomic<uint32_t> m_bSynMode{1};

private:
    // NACK and time-out of a synchronous reply; false for them, true for an ACK.
    bool TakeAck(const Row& row, const TDispMsg& msg);
    // The configuration-item reply: length at `lenOff`, data behind it.
    void ItemReply(const TDispMsg& msg, uint32_t lenOff, const char* what);
    // The reply of a disk operation that reports a 4-byte result on NACK and time-out.
    void DiskOpReply(const Row& row, const TDispMsg& msg, const std::vector<uint8_t>& ackRec);
    // An NVR before version 12820, which speaks the compact alarm records.
    bool OldLayout() const;
    // The alarm-type check of the server-alarm sets (logs and returns false on a mismatch).
    static bool SvrAlarmTypeFits(const uint8_t* rec, bool schedule);
    int SyncVal(const char* op, const void* body, uint32_t len, void* out, uint32_t outSize, uint16_t value = 0);

    // Sizes of the server-alarm read in progress (record, schedule) and the reply's length.
    std::atomic<uint32_t> m_dwAlarmRec{0}, m_dwAlarmSched{0}, m_dwAlarmGot{0};
    // Length of the body a set request sent, for the ACK's echo check.
    std::atomic<uint32_t> m_dwSetLen{0};
};

#endif
