// NVR-wide settings of one NVR: configuration items, network and ports, console settings,
// alarms, disks, partitions and RAID, time, power, upgrade and database, status and
// tracking pictures, iSCSI, display outputs and decoder models, channel settings, record
// configuration, cut lines, virtual channels and the NVR timer. Each domain keeps its
// handlers in a file of its own (nvr_disp_*.cpp).
#ifndef NVRLINK_DISPATCH_NVR_DISP_H
#define NVRLINK_DISPATCH_NVR_DISP_H

#include <atomic>
#include <span>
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
    int RaidDelPtPrepare(const void* rec, uint32_t size) override;
    int GetPtCapacity(uint8_t partition) override;
    int SetSpacepolicy(uint32_t value) override;
    int ModifyDiskInfo(const uint8_t rec[108]) override;
    int ModifyPartition(const uint8_t rec[151], uint16_t value) override;
    int ModifyDiskSpacepolicy(uint8_t value) override;
    int QueryLiteBakup(uint8_t rec[1072]) override;
    int HandleAlarmLinkageNty(CNvrMsg* msg) override;
    int CtrlPrimalSetting() override;
    int Shutdown(const uint8_t rec[74]) override;
    int ScrambleShutdownAuth(uint8_t rec[74]) override;
    int LoadFinish() override;
    int RecoverFactorySet(const uint8_t rec[8]) override;
    int RestoreMainDb() override;
    int FindUppkg() override;
    int GetVersion(const uint32_t* list, uint32_t count) override;
    int SysUpgRate(const uint32_t* list, uint32_t count) override;
    int CancelUp20(const uint32_t* list, uint32_t count) override;
    int Reboot() override;
    int Sleep() override;
    int WakeUp() override;
    int DvsUpdateFinsih20(const uint8_t rec[2]) override;
    int BeginUploadPkg() override;
    int BeginUploadPkg(uint32_t value) override;
    int BeginUploadPkgWait() override;
    int UploadProgress(uint32_t value) override;
    int DownPkg(const uint8_t* rec) override;
    int DownloadDb(const void* rec, uint32_t size) override;
    int DelAllBakDb() override;
    int UploadDb(const void* rec, uint32_t size) override;
    int GetPtmountDbPath(const void* rec, uint32_t size, uint16_t purpose) override;
    int IntelligentTrackingQuery(const uint8_t query[58], const uint32_t second[5]) override;
    int SubscribeFlowCount() override;
    int CancelFlowCount() override;
    int GetGPSCapality(uint8_t* buf, uint32_t len) override;
    int GetGPSParams(const uint8_t req[8], uint8_t* buf, uint32_t len) override;
    int IntelligentTrackingMonitor(const uint8_t rec[58], uint8_t value) override;
    int IntelligentTrackingQueryImageDuery(uint32_t value, const char* text, uint8_t out[29]) override;
    int GetNvrStatus(uint8_t rec[42]) override;
    int GetNvrQRCode(void* buf, uint32_t size) override;
    int GetNvrQRCode(uint8_t rec[326]) override;
    int GetNvrQRCodeBMP(const uint8_t rec[4]) override;
    int GetNvrQRCodeBMP() override;
    int GetHardwareVersion(void* buf, uint16_t size) override;
    int PingDecet(const void* rec, uint32_t size) override;
    int StopPingDecet(const void* rec, uint32_t size) override;
    int Ping() override;
    int GetMonitorConnstat() override;
    int GetInitiatorName(uint8_t rec[64]) override;
    int ModifyInitiatorName(const uint8_t rec[64]) override;
    int GetPortalTable30() override;
    int RefreshPortalTable30() override;
    int AddTargetPortal(uint8_t rec[1072]) override;
    int DeleteTargetPortal(const uint8_t rec[1072]) override;
    int GetTargetsTable30() override;
    int RefreshTargetsTable30() override;
    int GetTargetsDetail(const uint8_t target[174], uint8_t out[206]) override;
    int TargetLogon(uint8_t rec[174]) override;
    int TargetLogout(uint8_t rec[174]) override;
    int SetFullScreen30(uint8_t state) override;
    int SetSecshow30(uint8_t mode, const uint32_t values[4]) override;
    int GetOutputModeInfo30() override;
    int GetDisplayParamter() override;
    int SetDisplayParamter(void* rec, uint32_t size) override;
    int GetQ7XFDisplayEffect(uint8_t rec[26]) override;
    int SetQ7XFDisplayEffect(uint8_t rec[26]) override;
    int Q7XfGetOutputModeInfo() override;
    int GetQ7XFMpuChnStatus(uint8_t* buf) override;
    int SetQ7XFMpuStyle(uint32_t style) override;
    int GetQ8XFMpuStyle(uint8_t rec[2]) override;
    int SetQ8XFMpuStyle(uint8_t rec[2]) override;
    int StartRTSPDvs(uint8_t rec[327]) override;
    int StopRTSPDvs(uint8_t rec[327]) override;
    int GetHISIQ7XFDecFrame(uint8_t out[2]) override;
    int WaitQ7XFMpuStyle(uint8_t out[2]) override;
    int Q8XfGetOutputModeInfo(uint8_t output) override;
    int GetQ7XFSdDis(uint8_t* out) override;
    int SetQ7XFSdDis(uint8_t* rec) override;
    int SwitchChannel(const uint8_t rec[10]) override;
    int GetQ7XRetransParams() override;
    int SetQ7XRetransParams(const uint8_t* rec, uint32_t count) override;
    int GetQ7XAudioEncChnParams(uint8_t rec[6]) override;
    int GetQ7XAudioEncChnParamsEx(uint8_t rec[9]) override;
    int GetQ7XEncodecChnParams() override;
    int GetQ7XP2PStatus(uint8_t rec[1]) override;
    int SetQ7XEncodecChnParams(const uint8_t* rec, uint32_t count) override;
    int SetQ7XAudioEncChnParams(const uint8_t rec[6]) override;
    int SetQ7XAudioEncChnParamsEx(const uint8_t rec[9]) override;
    int GetQ7XAudioDecChnParams(uint8_t rec[2]) override;
    int GetQ8XFAudioDecChnParams(uint8_t rec[3]) override;
    int SetQ7XAudioDecChnParams(const uint8_t rec[2]) override;
    int SetQ8XFAudioDecChnParams(const uint8_t rec[3]) override;
    int GetQ7XFAudioChnStatus(void* buf, uint32_t size) override;
    int GetSecResAdaptive(uint8_t* out) override;
    int SetSecResAdaptive(uint8_t value) override;
    int Q7XfGetVideoChnStatus(uint8_t* buf, uint32_t* count) override;
    int Q7XfGetVideoChnCount(uint32_t* count) override;
    int SetQ7XFVirtualChnCfg(uint8_t type, const void* data, uint16_t len, uint32_t* out) override;
    int GetQ7XF4KVirtualChnCfg(void* rec, uint16_t size) override;
    int GetEncChannelInfo() override;
    int SetEncChannelBaseInfo() override;
    int StopSerialPort() override;
    int GetUserDefineData(uint8_t rec[291]) override;
    int SaveUserDefineData(uint8_t rec[291]) override;
    int DeleteUserDefineData(uint8_t rec[291]) override;
    int GetSharpParam(uint8_t rec[291]) override;
    int GetSensorIOList(uint8_t rec[9292]) override;
    int GetCutLineParamSyn30(uint8_t rec[16]) override;
    int SetCutLine30(const uint8_t rec[16]) override;
    int ReduceVideoRate(const uint32_t rec[2]) override;
    int KeyBoardMsg(const void* data, uint32_t size) override;
    int SetVideoMosaicArea(const void* rec, uint32_t size) override;
    int SetVirtualChnCfg(uint8_t type, const void* data, uint16_t len, uint32_t* out, uint8_t* outByte) override;
    int GetVirtualChnCfg(uint8_t* kind, void* data, uint32_t size, uint16_t* len) override;
    int GetVirtualChnCapability(void* buf, uint32_t size) override;
    int GetPuResList(void* buf, uint16_t* count) override;
    int GetCustomCycCfg(uint8_t rec[562]) override;
    int SetCustomCycCfg(const uint8_t rec[562]) override;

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
    void StoreCutLine(const TDispMsg& msg);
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
    // The all-alarm states and the alarm linkage: into the cache, then to the windows.
    void OnAlarmStateNty(const Row& row, const TDispMsg& msg);

    // Shared forms: posted with result 0, 51 or 1 and lParam 0; sent with the body and
    // result 0 or 51 (time-out posted with 1); sent with the body and result 51; sent
    // with the body and the notification's result word as result; ACK posted with the
    // caller value as lParam; posted with the result word as lParam.
    void OnPosted3(const Row& row, const TDispMsg& msg);
    void OnSent3(const Row& row, const TDispMsg& msg);
    void OnSent51(const Row& row, const TDispMsg& msg);
    void OnSentWithWord(const Row& row, const TDispMsg& msg);
    void OnAckValue(const Row& row, const TDispMsg& msg);
    void OnPostedWord(const Row& row, const TDispMsg& msg);
    // Storage.
    void OnDelPtPrepare(const Row& row, const TDispMsg& msg);
    void OnPtCapacity(const Row& row, const TDispMsg& msg);
    void OnModifyPartition(const Row& row, const TDispMsg& msg);
    void OnFlowCount(const Row& row, const TDispMsg& msg);
    void OnDiskInfoNty(const Row& row, const TDispMsg& msg);
    void OnHdStatusNty(const Row& row, const TDispMsg& msg);
    void OnPartTableNty(const Row& row, const TDispMsg& msg);
    void OnPartInfoNty(const Row& row, const TDispMsg& msg);
    void OnActiveWait(const Row& row, const TDispMsg& msg);
    // Power, upgrade and database.
    void OnMspUpgrade(const Row& row, const TDispMsg& msg);
    void OnBeginUpload(const Row& row, const TDispMsg& msg);
    void OnUploadNty(const Row& row, const TDispMsg& msg);
    void OnUpdateState(const Row& row, const TDispMsg& msg);
    void OnDownPkg(const Row& row, const TDispMsg& msg);
    void OnDownPkgProgress(const Row& row, const TDispMsg& msg);
    void OnDbPath(const Row& row, const TDispMsg& msg);
    void OnServiceInit(const Row& row, const TDispMsg& msg);
    // Status, ping, P2P and tracking pictures.
    void OnTrackQuery(const Row& row, const TDispMsg& msg);
    void OnTrackProgress(const Row& row, const TDispMsg& msg);
    void OnTrackResult(const Row& row, const TDispMsg& msg);
    void OnTrackMonitor(const Row& row, const TDispMsg& msg);
    void OnTrackMonitorNty(const Row& row, const TDispMsg& msg);
    void OnP2PStatus(const Row& row, const TDispMsg& msg);
    void OnQRCodeBmp(const Row& row, const TDispMsg& msg);
    void OnPingStat(const Row& row, const TDispMsg& msg);
    void OnMonitorConnstat(const Row& row, const TDispMsg& msg);
    void OnMulP2P(const Row& row, const TDispMsg& msg);
    // iSCSI lists.
    void OnPortalList(const Row& row, const TDispMsg& msg);
    void OnTargetList(const Row& row, const TDispMsg& msg);
    // Outputs and decoder models.
    void OnFullScreen(const Row& row, const TDispMsg& msg);
    void OnSecShow(const Row& row, const TDispMsg& msg);
    void OnDisplayParam(const Row& row, const TDispMsg& msg);
    void OnMainScrMode(const Row& row, const TDispMsg& msg);
    void OnAuxScrMode(const Row& row, const TDispMsg& msg);
    void OnQ7xOutputMode(const Row& row, const TDispMsg& msg);
    void OnQ8xOutputMode(const Row& row, const TDispMsg& msg);
    void OnExactTimeoutPost(const Row& row, const TDispMsg& msg);
    void OnFirstTimeoutPost(const Row& row, const TDispMsg& msg);
    void OnSdDisSet(const Row& row, const TDispMsg& msg);
    void OnRetrans(const Row& row, const TDispMsg& msg);
    void OnRetransNty(const Row& row, const TDispMsg& msg);
    void OnEchoSize(const Row& row, const TDispMsg& msg);
    void OnBaseParams(const Row& row, const TDispMsg& msg);
    void OnAudioChnStatus(const Row& row, const TDispMsg& msg);
    void OnSecResGet(const Row& row, const TDispMsg& msg);
    void OnVideoChnStatus(const Row& row, const TDispMsg& msg);
    void OnQ7xVirtualSet(const Row& row, const TDispMsg& msg);
    // Channels, cut lines, virtual channels and the resource list.
    void OnCutLineSet(const Row& row, const TDispMsg& msg);
    void OnNack10(const Row& row, const TDispMsg& msg);
    void OnReduceRate(const Row& row, const TDispMsg& msg);
    void OnVirtualSet(const Row& row, const TDispMsg& msg);
    void OnVirtualGet(const Row& row, const TDispMsg& msg);
    void OnVirtualCap(const Row& row, const TDispMsg& msg);
    void OnPuResList(const Row& row, const TDispMsg& msg);

    static std::span<const TDispOpDef> Ops();
    static std::span<const Row> Events();

    // 1 while a set-configuration request of this dispatcher waits for its reply.
    std::atomic<uint32_t> m_bIsUserReq{0};
    // Wait mode of the last operation that took one (1: the caller waits). Their replies are
    // not told apart by it, as calls with either mode may run at once: a reply goes to the
    // waiting call whose operation awaits it (CDispCore::SynOwns), else to the windows.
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
    // `expect`: the reply length the handler checks (m_dwExpectLen); with `mark`, the call
    // holds that mark while it runs (a call that finds it taken is refused).
    int SyncVal(EDispOpId op, const void* body, uint32_t len, void* out, uint32_t outSize, uint16_t value = 0,
                uint32_t expect = 0, std::atomic<uint32_t>* mark = nullptr, const TSynHooks* hooks = nullptr);
    // A synchronous request whose body is the caller's record, answered into that record.
    int SyncInPlace(EDispOpId op, uint8_t* rec, uint32_t len);

    // 0 for the 16-output decoder family, 1 for the 64-output one, -1 for other NVRs.
    int DecoderFamily() const;
    // A posted request refused while a synchronous call runs (51, with `who`'s log line).
    bool SyncBusy(const char* who) const;
    // A synchronous call that sends nothing and waits for a release.
    int WaitOnly(const char* who, uint8_t out[2]);

    // Sizes of the server-alarm read in progress (record, schedule) and the reply's length.
    std::atomic<uint32_t> m_dwAlarmRec{0}, m_dwAlarmSched{0}, m_dwAlarmGot{0};
    // The video-channel status read in progress: 1 the list form, 2 the count form.
    std::atomic<uint32_t> m_dwVideoChnForm{0};
    // Room of the resource-list read in progress, in entries.
    std::atomic<uint32_t> m_dwStructSize2{0};
};

#endif
