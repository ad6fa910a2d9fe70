// The ten domain interfaces through which windows make requests of an NVR. Each begins
// with the seven operations of IDispEvent and is implemented by its dispatcher class.
// Declared here are the operations whose form the library core itself relies on; the
// full list of each interface, with the request event and mode of every operation, is
// the generated operation table (disp_ops.h).
#ifndef NVRLINK_CORE_DISP_INTERFACES_H
#define NVRLINK_CORE_DISP_INTERFACES_H

#include <cstdint>

#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/msg/disp_records.h"
#include "nvrlink/core/msg/user_records.h"

// Talk and broadcast audio with front-end devices.
class IAudioDisp : public IDispEvent {
public:
    virtual int SetAudioConfig20(uint32_t config) = 0;
    virtual int DecVolumeCtrl20(TNcVolume volume) = 0;
    virtual int EncVolumeCtrl20(TNcVolume volume) = 0;
    virtual int GetAudioConfig20(uint32_t query) = 0;
    // Second entries of the two volume operations: the same requests.
    virtual int DecVolumeCtrl20Ex(TNcVolume volume) = 0;
    virtual int EncVolumeCtrl20Ex(TNcVolume volume) = 0;
    virtual int StartSendAudioToDvs(const TNcCallRec& call, uint16_t value) = 0;
    virtual int StopSendAudioToDvs(const TNcCallRec& call, uint16_t value) = 0;
};

// Camera selection, PTZ control and locks, serial data of front-end devices.
class ICameraDisp : public IDispEvent {
public:
    virtual int DvsSelectCamera(const TNcCamAddr& cam, uint32_t select) = 0;
    virtual int GetCameraCap(const TNcCamAddr& cam) = 0;
    virtual int CamCtrl(const TNcCamAddr& cam, const TNcPtzCmd& cmd) = 0;
    virtual int GetCamParam(const TNcCamAddr& cam) = 0;
    virtual int LockCamera(const TNcCamAddr& cam) = 0;
    virtual int UnlockCamera(const TNcCamAddr& cam) = 0;
    // Synchronous: save the 400-byte default command set; load it into `set`.
    virtual int SavePtzDefCmd(const uint8_t set[400]) = 0;
    virtual int LoadPtzDefCmd(uint8_t set[400]) = 0;
    // Form 2 sends 11 + len bytes with caller value 2; any other form the fixed 139 bytes.
    virtual int DvsSendSerialData(uint32_t head1, uint32_t head2, uint16_t len, const uint8_t* data, uint8_t flag,
                                  uint8_t form) = 0;
};

// The NVR log.
class ILogDisp : public IDispEvent {
public:
    // The 53-byte query record is sent unchanged; the entries arrive as notifications.
    virtual int QueryLog(const uint8_t query[53]) = 0;
    // Deletes the entries named by the first `count` values.
    virtual int DelLog(const uint32_t* values, uint32_t count) = 0;
};

// Settings, disks, RAID, alarms, upgrade, outputs and the other NVR-wide settings.
class INVRDisp : public IDispEvent {
public:
    // Tracked requests with no body; each returns the post's result without waiting.
    virtual int GetHdStatus() = 0;
    virtual int GetPartitionTb() = 0;
    virtual int GetAllRecordConfig() = 0;
    virtual int GetCutLine30() = 0;
    // General configuration items, network, ports and console settings. Records are
    // passed byte for byte; "Get" operations wait and fill the caller's record.
    virtual int GetEthPrama(uint8_t rec[6]) = 0;
    virtual int SetEthPrama(const uint8_t rec[6]) = 0;
    virtual int GetNvrRxFlowStatus(uint8_t item, uint8_t* state) = 0;
    virtual int SetNvrRxFlowStatus(uint8_t item, uint8_t state) = 0;
    virtual int GetSysMaxChnNum(uint32_t item, void* buf, uint32_t size) = 0;
    virtual int GetDDnsState() = 0;
    virtual int ChangePlyBand(const uint8_t rec[19]) = 0;
    virtual int ChangePlyBandExt(const uint8_t rec[26]) = 0;
    virtual int GetSystemParam(uint32_t type, void* buf, uint32_t size) = 0;
    virtual int Get4GParam(uint32_t item, void* buf, uint32_t size) = 0;
    virtual int Set4GParam(uint16_t item, const void* data, uint16_t len) = 0;
    virtual int Get4GStateInfo(uint8_t rec[155]) = 0;
    virtual int GetSystemOnvifWmsCfg(void* buf, uint32_t size) = 0;
    virtual int SetSystemOnvifWmsCfg(const void* rec, uint32_t size) = 0;
    virtual int SetSystemParam(uint8_t type, const void* data, uint16_t len) = 0;
    virtual int SetSystemParam(const void* rec, uint16_t size) = 0;
    virtual int GetFtpPort(uint8_t rec[2]) = 0;
    virtual int ReservedRequest() = 0;
    virtual int GetMouseSensitivity(uint8_t rec[4]) = 0;
    virtual int SetMouseSensitivity(uint32_t value) = 0;
    virtual int GetRetransport(uint8_t rec[4]) = 0;
    virtual int SetRetransport(uint32_t value) = 0;
    virtual int GetConfigGuide(uint8_t rec[4]) = 0;
    virtual int SetConfigGuide(uint32_t value) = 0;
    virtual int GetNcConPortInfo(uint8_t rec[4]) = 0;
    virtual int GetNcConPortInfo30(uint8_t rec[6]) = 0;
    virtual int GetNcConPortInfo30Ex(uint8_t rec[6]) = 0;
    virtual int SetNcConPortInfo(uint32_t value) = 0;
    virtual int SetNcConPortInfo30(const uint8_t value[6]) = 0;
    virtual int GetMobilePhonePortInfo30(uint8_t rec[2]) = 0;
    virtual int SetMobilePhonePortInfo30(uint8_t rec[2]) = 0;
    virtual int StartNvrTimer(uint16_t tag, uint16_t delayMs, uint16_t value) = 0;
    virtual int GetDecEmailAddress(void* buf, uint32_t size) = 0;
    virtual int SetDecEmailAddress(void* rec, uint32_t size) = 0;
    virtual int SetUserLockInfoConfig(const uint8_t rec[9]) = 0;
    virtual int SetCmsiExtparam(uint8_t rec[4]) = 0;
    virtual int GetCmsiExtparam(uint8_t rec[4]) = 0;
    virtual int SmtpVerify(const void* rec, uint32_t size) = 0;
    // Server alarm handling of the second generation: the 1,040-byte record with its
    // optional 28,952-byte schedule (compact forms to older NVRs); mode 1 waits.
    virtual int SetSvrAlarm20(const uint8_t rec[1040], const uint8_t* schedule, uint32_t mode) = 0;
    virtual int GetSvrAlarm20(uint8_t rec[1040], uint8_t* schedule, uint8_t alias[41]) = 0;
    // Alarm configuration: device alarm handling (10 bytes per device), first-generation
    // server alarms (144-byte record, 3,864-byte schedule), alarm inputs (145 bytes), the
    // extended inputs (4 bytes), alarm limits (12 bytes), alarm data queries (30 bytes) and
    // alarms sent to the NVR (121-byte raw record or the 797-byte alarm record).
    virtual int SetDevAlarm(uint8_t rec[10]) = 0;
    virtual int GetDevAlarm(uint8_t rec[10]) = 0;
    virtual int SetSvrAlarm(const uint8_t rec[144], const uint8_t* schedule) = 0;
    virtual int GetSvrAlarm(uint8_t rec[144], uint8_t* schedule) = 0;
    virtual int SetSrvAlarmAlias(uint8_t alias[41], uint32_t mode) = 0;
    virtual int GetAllDevAlarm(uint8_t* buf, uint32_t count) = 0;
    virtual int SetAllDevAlarmHandle(const uint8_t* buf, uint32_t count) = 0;
    virtual int SetAlarm(uint8_t rec[145]) = 0;
    virtual int GetAlarm(uint8_t rec[145]) = 0;
    virtual int GetAlarm1to18(uint8_t rec[4]) = 0;
    virtual int SetAlarm1to18(const uint8_t rec[4]) = 0;
    virtual int QueryAlarmData(const uint8_t rec[30]) = 0;
    virtual int QueryAlarmData20(const uint8_t rec[30], uint16_t value) = 0;
    virtual int SendNvrAlarmNtyRaw(const uint8_t rec[121]) = 0;
    virtual int SendNvrAlarmNty(const uint8_t rec[797]) = 0;
    virtual int GetAlarmLimit20(uint8_t rec[12]) = 0;
    virtual int SetAlarmLimit20(const uint8_t rec[12]) = 0;
    // Storage: RAID, disk groups and quotas, partitioning, unmounting, partition repair,
    // running hours and SMART data; most report to the windows.
    virtual int RaidPrepare(uint8_t value) = 0;
    virtual int RaidRecover() = 0;
    virtual int GetNvrDiskGroupTable(uint8_t buf[6484]) = 0;
    virtual int SetNvrDiskGroupTable(const uint8_t rec[6484]) = 0;
    virtual int GetNvrDiskQuotaTable(uint8_t buf[2952]) = 0;
    virtual int SetNvrDiskQuotaTable(const uint8_t rec[2952]) = 0;
    virtual int GetSambaPartitionPath(void* buf, uint16_t size) = 0;
    virtual int FdiskPartition(uint8_t disk, uint8_t mode, uint16_t value) = 0;
    virtual int UnmountDisk(const uint8_t rec[108], uint16_t value) = 0;
    virtual int CreatePartition(uint8_t mode, uint8_t count, const uint32_t* values) = 0;
    virtual int SyncPt() = 0;
    virtual int ModelCreatePt() = 0;
    virtual int StartPtFix(uint32_t value) = 0;
    virtual int StopPtFix(uint32_t value) = 0;
    virtual int GetPtIsBusy(uint32_t value, uint32_t* busy) = 0;
    virtual int QueryRaidInit(uint8_t* state) = 0;
    virtual int GetNvrDiskUseTime(uint8_t disk, uint32_t* hours) = 0;
    virtual int GetSmartInfo(uint8_t disk, uint16_t value) = 0;
    // Daylight saving (12-byte record), SNTP interval (minutes), ONVIF time synchronisation.
    virtual int SetDstParam(const uint8_t rec[12]) = 0;
    virtual int GetDstParam(uint8_t rec[12]) = 0;
    virtual int SetSntpSynIntervalmin(uint32_t minutes) = 0;
    virtual int GetSntpSynIntervalmin(uint32_t* minutes) = 0;
    virtual int SetOnvifTimeSync(uint8_t on) = 0;
    virtual int GetOnvifTimeSync(uint8_t* on) = 0;
    // SNTP server name (256-byte record); mode 1 waits, mode 0 reports to the windows.
    virtual int SetSntpDns(uint8_t rec[256], uint32_t mode) = 0;
    virtual int GetSntpDns(uint8_t rec[256], uint32_t mode) = 0;
    virtual int GetKWTPcfg(uint8_t rec[88]) = 0;
    virtual int SetKWTPcfg(const uint8_t rec[88]) = 0;
    // Storage records of the disk manager: RAID partition removal, partition capacity,
    // space policies, disk and partition records (108 and 151 bytes), the backup query of
    // the lite model (1,072 bytes sent, 2 bytes read back into the record).
    virtual int RaidDelPtPrepare(const void* rec, uint32_t size) = 0;
    virtual int GetPtCapacity(uint8_t partition) = 0;
    virtual int SetSpacepolicy(uint32_t value) = 0;
    virtual int ModifyDiskInfo(const uint8_t rec[108]) = 0;
    virtual int ModifyPartition(const uint8_t rec[151], uint16_t value) = 0;
    virtual int ModifyDiskSpacepolicy(uint8_t value) = 0;
    virtual int QueryLiteBakup(uint8_t rec[1072]) = 0;
    // The alarm-linkage notice handed over by the NVR's instance.
    virtual int HandleAlarmLinkageNty(CNvrMsg* msg) = 0;
    // Power, factory restore, upgrade and database transfer; all report to the windows.
    virtual int CtrlPrimalSetting() = 0;
    virtual int Shutdown(const uint8_t rec[74]) = 0;
    virtual int ScrambleShutdownAuth(uint8_t rec[74]) = 0;
    virtual int LoadFinish() = 0;
    virtual int RecoverFactorySet(const uint8_t rec[8]) = 0;
    virtual int RestoreMainDb() = 0;
    virtual int FindUppkg() = 0;
    virtual int GetVersion(const uint32_t* list, uint32_t count) = 0;
    virtual int SysUpgRate(const uint32_t* list, uint32_t count) = 0;
    virtual int CancelUp20(const uint32_t* list, uint32_t count) = 0;
    virtual int Reboot() = 0;
    virtual int Sleep() = 0;
    virtual int WakeUp() = 0;
    virtual int DvsUpdateFinsih20(const uint8_t rec[2]) = 0;
    virtual int BeginUploadPkg() = 0;
    virtual int BeginUploadPkg(uint32_t value) = 0;
    virtual int BeginUploadPkgWait() = 0;
    virtual int UploadProgress(uint32_t value) = 0;
    virtual int DownPkg(const uint8_t* rec) = 0;  // 1,041 bytes
    virtual int DownloadDb(const void* rec, uint32_t size) = 0;
    virtual int DelAllBakDb() = 0;
    virtual int UploadDb(const void* rec, uint32_t size) = 0;
    virtual int GetPtmountDbPath(const void* rec, uint32_t size, uint16_t purpose) = 0;
    // Status, hardware version, ping test, P2P status and QR code, tracking pictures.
    virtual int IntelligentTrackingQuery(const uint8_t query[58], const uint32_t second[5]) = 0;
    // Flow counting: posted subscribe and cancel (no body), answered as records 5291 / 5292;
    // while subscribed every counting event arrives as record 5293.
    virtual int SubscribeFlowCount() = 0;
    virtual int CancelFlowCount() = 0;
    // GPS of front-end devices: waited requests, the answer copied into the caller's buffer.
    virtual int GetGPSCapality(uint8_t* buf, uint32_t len) = 0;
    virtual int GetGPSParams(const uint8_t req[8], uint8_t* buf, uint32_t len) = 0;
    virtual int IntelligentTrackingMonitor(const uint8_t rec[58], uint8_t value) = 0;
    virtual int IntelligentTrackingQueryImageDuery(uint32_t value, const char* text, uint8_t out[29]) = 0;
    virtual int GetNvrStatus(uint8_t rec[42]) = 0;
    virtual int GetNvrQRCode(void* buf, uint32_t size) = 0;
    virtual int GetNvrQRCode(uint8_t rec[326]) = 0;
    virtual int GetNvrQRCodeBMP(const uint8_t rec[4]) = 0;
    virtual int GetNvrQRCodeBMP() = 0;
    virtual int GetHardwareVersion(void* buf, uint16_t size) = 0;
    virtual int PingDecet(const void* rec, uint32_t size) = 0;
    virtual int StopPingDecet(const void* rec, uint32_t size) = 0;
    virtual int Ping() = 0;
    virtual int GetMonitorConnstat() = 0;
    // iSCSI initiator, portals (1,072-byte entries) and targets (174-byte entries).
    virtual int GetInitiatorName(uint8_t rec[64]) = 0;
    virtual int ModifyInitiatorName(const uint8_t rec[64]) = 0;
    virtual int GetPortalTable30() = 0;
    virtual int RefreshPortalTable30() = 0;
    virtual int AddTargetPortal(uint8_t rec[1072]) = 0;
    virtual int DeleteTargetPortal(const uint8_t rec[1072]) = 0;
    virtual int GetTargetsTable30() = 0;
    virtual int RefreshTargetsTable30() = 0;
    virtual int GetTargetsDetail(const uint8_t target[174], uint8_t out[206]) = 0;
    virtual int TargetLogon(uint8_t rec[174]) = 0;
    virtual int TargetLogout(uint8_t rec[174]) = 0;
    // Local display outputs and the decoder models' outputs and codec parameters.
    virtual int SetFullScreen30(uint8_t state) = 0;
    virtual int SetSecshow30(uint8_t mode, const uint32_t values[4]) = 0;
    virtual int GetOutputModeInfo30() = 0;
    virtual int GetDisplayParamter() = 0;
    virtual int SetDisplayParamter(void* rec, uint32_t size) = 0;
    virtual int GetQ7XFDisplayEffect(uint8_t rec[26]) = 0;
    virtual int SetQ7XFDisplayEffect(uint8_t rec[26]) = 0;
    virtual int Q7XfGetOutputModeInfo() = 0;
    virtual int GetQ7XFMpuChnStatus(uint8_t* buf) = 0;  // 1,155 bytes, 595 for older NVRs
    virtual int SetQ7XFMpuStyle(uint32_t style) = 0;
    virtual int GetQ8XFMpuStyle(uint8_t rec[2]) = 0;
    virtual int SetQ8XFMpuStyle(uint8_t rec[2]) = 0;
    virtual int StartRTSPDvs(uint8_t rec[327]) = 0;
    virtual int StopRTSPDvs(uint8_t rec[327]) = 0;
    virtual int GetHISIQ7XFDecFrame(uint8_t out[2]) = 0;
    virtual int WaitQ7XFMpuStyle(uint8_t out[2]) = 0;
    virtual int Q8XfGetOutputModeInfo(uint8_t output) = 0;
    virtual int GetQ7XFSdDis(uint8_t* out) = 0;
    virtual int SetQ7XFSdDis(uint8_t* rec) = 0;
    virtual int SwitchChannel(const uint8_t rec[10]) = 0;
    virtual int GetQ7XRetransParams() = 0;
    virtual int SetQ7XRetransParams(const uint8_t* rec, uint32_t count) = 0;
    virtual int GetQ7XAudioEncChnParams(uint8_t rec[6]) = 0;
    virtual int GetQ7XAudioEncChnParamsEx(uint8_t rec[9]) = 0;
    virtual int GetQ7XEncodecChnParams() = 0;
    virtual int GetQ7XP2PStatus(uint8_t rec[1]) = 0;
    virtual int SetQ7XEncodecChnParams(const uint8_t* rec, uint32_t count) = 0;
    virtual int SetQ7XAudioEncChnParams(const uint8_t rec[6]) = 0;
    virtual int SetQ7XAudioEncChnParamsEx(const uint8_t rec[9]) = 0;
    virtual int GetQ7XAudioDecChnParams(uint8_t rec[2]) = 0;
    virtual int GetQ8XFAudioDecChnParams(uint8_t rec[3]) = 0;
    virtual int SetQ7XAudioDecChnParams(const uint8_t rec[2]) = 0;
    virtual int SetQ8XFAudioDecChnParams(const uint8_t rec[3]) = 0;
    virtual int GetQ7XFAudioChnStatus(void* buf, uint32_t size) = 0;
    virtual int GetSecResAdaptive(uint8_t* out) = 0;
    virtual int SetSecResAdaptive(uint8_t value) = 0;
    // `buf` holds 64 entries of 65 bytes (16 for the 16-output decoders).
    virtual int Q7XfGetVideoChnStatus(uint8_t* buf, uint32_t* count) = 0;
    virtual int Q7XfGetVideoChnCount(uint32_t* count) = 0;
    virtual int SetQ7XFVirtualChnCfg(uint8_t type, const void* data, uint16_t len, uint32_t* out) = 0;
    virtual int GetQ7XF4KVirtualChnCfg(void* rec, uint16_t size) = 0;
    // Channels, user-defined data (291-byte records), sensors, cut lines, frame rates,
    // keyboard, mosaic area, virtual channels, the resource list and custom cycles.
    virtual int GetEncChannelInfo() = 0;
    virtual int SetEncChannelBaseInfo() = 0;
    virtual int StopSerialPort() = 0;
    virtual int GetUserDefineData(uint8_t rec[291]) = 0;
    virtual int SaveUserDefineData(uint8_t rec[291]) = 0;
    virtual int DeleteUserDefineData(uint8_t rec[291]) = 0;
    virtual int GetSharpParam(uint8_t rec[291]) = 0;
    virtual int GetSensorIOList(uint8_t rec[9292]) = 0;
    virtual int GetCutLineParamSyn30(uint8_t rec[16]) = 0;
    virtual int SetCutLine30(const uint8_t rec[16]) = 0;
    virtual int ReduceVideoRate(const uint32_t rec[2]) = 0;
    virtual int KeyBoardMsg(const void* data, uint32_t size) = 0;
    virtual int SetVideoMosaicArea(const void* rec, uint32_t size) = 0;
    virtual int SetVirtualChnCfg(uint8_t type, const void* data, uint16_t len, uint32_t* out, uint8_t* outByte) = 0;
    // The data part goes into `data` (at most `size` bytes).
    virtual int GetVirtualChnCfg(uint8_t* kind, void* data, uint32_t size, uint16_t* len) = 0;
    virtual int GetVirtualChnCapability(void* buf, uint32_t size) = 0;
    // `count` holds the room of `buf` in 14-byte entries and gets the entries copied.
    virtual int GetPuResList(void* buf, uint16_t* count) = 0;
    virtual int GetCustomCycCfg(uint8_t rec[562]) = 0;
    virtual int SetCustomCycCfg(const uint8_t rec[562]) = 0;
};

// Record control, query, playback, download, backup, tags and synopsis tasks.
class INVRRecord : public IDispEvent {
public:
    // Search, month lists, events and tags. QueryRecord sets the page size in `cond` to 20.
    virtual int QueryRecord(TNvrRecQueryCond& cond) = 0;
    virtual int StopQueryRecord() = 0;
    virtual int QueryDetailRecord(const uint32_t* taskIds, uint32_t count) = 0;
    virtual int GetRecTagContent(const uint8_t req[99]) = 0;
    virtual int SetRecTagContent(const uint8_t req[99]) = 0;
    virtual int TagRecTag(const void* req, uint32_t size) = 0;
    virtual int GetRecMonthList30(const uint8_t req[8], uint16_t value) = 0;
    virtual int QueryDvsEvent30(const uint8_t req[15], uint16_t value) = 0;
    virtual int QueryDvsEventExt(const uint8_t req[30], uint16_t value) = 0;
    virtual int GetSingleMontionObj(const uint8_t req[531]) = 0;
    virtual int IntelligentQueryRecord(const uint8_t req[1624], uint16_t value) = 0;
    virtual int SetRecTagContent30(const TRecTagInfo& tag, uint16_t value) = 0;
    virtual int DelRecTagContent30(const TRecTagInfo& tag) = 0;
    // Playback, VCR control and synchronised play.
    virtual int StartPlay(const TNvrRecPlayReq& req) = 0;
    virtual int StopPlay(const TNvrRecPlayReq& req) = 0;
    virtual int StartMultiPlay(const void* rec, uint32_t size) = 0;
    virtual int StopMultiPlay(const void* rec, uint32_t size) = 0;
    virtual int StartSyncMultiPlay(const void* rec, uint32_t size) = 0;
    virtual int BeginSyncMultiPlay(const void* rec, uint32_t size) = 0;
    virtual int StopSyncMultiPlay(const void* rec, uint32_t size) = 0;
    virtual int PlayVcrCtrl(const TNcPtzCmd& cmd, uint16_t param = 0) = 0;
    virtual int SyncPlyVcr20(const uint8_t rec[7]) = 0;
    virtual int StartPlayRec30(const void* rec, uint32_t size, uint16_t value) = 0;
    virtual int StartInstantPlay(const void* rec, uint32_t size, uint16_t value) = 0;
    virtual int StartPlayKf(const void* rec, uint32_t size, uint16_t value) = 0;
    virtual int StopPlayRec30(uint32_t taskId, uint16_t value) = 0;
    virtual int PlayRecVcrCtrl30(const uint8_t cmd[11], uint32_t mode) = 0;
    virtual int BeginPlayRec(uint32_t value) = 0;
    // Downloads and backups; the account fields of the head are scrambled in a copy.
    virtual int StartDownload(const TNvrDownloadHead& head, const TNvrRecFile& file) = 0;
    virtual int StopDownloadNty(const TNvrDownloadHead& head, const TNvrRecFile& file) = 0;
    virtual int StopDownload(const TNvrDownloadHead& head) = 0;
    virtual int StartDownload30(const TNvrDownloadHead& head, const TNvrRecItem* item, uint16_t value) = 0;
    virtual int StopDownload30(const TNvrDownloadHead& head, const TNvrRecItem* item) = 0;
    virtual int StartBackUp30(uint8_t kind, const TNvrRecItem* item, uint8_t b1, uint8_t b2) = 0;
    virtual int StartBackUp(const TNvrRecFile& file) = 0;
    virtual int StartBackUpMulti(const TNvrRecFile* files, uint32_t count) = 0;
    virtual int StopBackUp(const uint8_t rec[519]) = 0;
    // Posted, then a pause of 100 ms before returning.
    virtual int DelRecord(const TNvrRecFile& file) = 0;
    // Synchronous, without output: the NVR's answer is the result.
    virtual int StartRecFileLock(const uint8_t rec[15]) = 0;
    virtual int StopRecFileLock(const uint8_t rec[15]) = 0;
    virtual int StartBakRec30(const uint8_t rec[177]) = 0;
    virtual int StartDvdBurn30(const TNvrRecItem* item) = 0;
    virtual int DvdStateChange(uint8_t state) = 0;
    virtual int StopBakRec30(const uint8_t rec[177]) = 0;
    virtual int StopBackUp30(uint32_t value) = 0;
    virtual int ClearRecList30(uint32_t value) = 0;
    virtual int GetRestoreState30() = 0;
    virtual int GetRestoreTask30() = 0;
    virtual int RemoveUnlinkTask() = 0;
    virtual int GetBakPath30(uint8_t value) = 0;
    virtual int AddBakPtRpData30(uint8_t value, const uint8_t rec[100]) = 0;
    virtual int RemoveBakPtRpData30(uint8_t value, const uint8_t rec[100]) = 0;
    virtual int StarRecord30(const TNvrRecFile* files, uint32_t count) = 0;
    virtual int StarClearRecord30(const TNvrRecFile* files, uint32_t count) = 0;
    // Recording control and record parameters. The buffer of the two reads is the request
    // body and receives the reply; SetRecordParam waits only with `wait`.
    virtual int StartRecord(const uint8_t rec[16]) = 0;
    virtual int StopRecord(const uint8_t rec[16]) = 0;
    virtual int PauseRecord(const TNvrRecPlayReq& req) = 0;
    virtual int ResumeRecord(const TNvrRecPlayReq& req) = 0;
    virtual int GetRecordParam(uint8_t* buf, uint32_t size) = 0;
    virtual int SetGlobalRecParam30(const void* rec, uint32_t size) = 0;
    virtual int SetRecordParam(const void* rec, uint32_t size, bool wait) = 0;
    virtual int SetChnRecMode(TNcChnRecMode mode) = 0;
    virtual int SetChnRecMode30(uint32_t a, uint32_t b, uint32_t c) = 0;
    // Records kept by front-end devices.
    virtual int StartDvsRec(const TNvrRecPlayReq& req) = 0;
    virtual int StopDvsRec(const TNvrRecPlayReq& req) = 0;
    virtual int PauseDvsRec(const TNvrRecPlayReq& req) = 0;
    virtual int ResumeDvsRec(const TNvrRecPlayReq& req) = 0;
    virtual int QueryDvsRec(uint16_t dev, const TNvrRecQueryCond& cond) = 0;
    virtual int StopDvsQueryRecord(const TNvrRecQueryCond& cond) = 0;
    virtual int StartDvsPly(const TNvrRecPlayReq& req) = 0;
    virtual int StopDvsPly(const TNvrRecPlayReq& req) = 0;
    virtual int DvsPlyVcrCtrl(const TNvrRecPlayReq& req, const TNcPtzCmd& cmd) = 0;
    virtual int StartDvsDLoad(const uint32_t head[4], const TNvrRecFile& file) = 0;
    virtual int StopDvsDLoad(const uint32_t head[4], const TNvrRecFile& file) = 0;
    virtual int DelDvsRec(const uint32_t head[4], const TNvrRecFile& file) = 0;
    // Video-synopsis tasks, all synchronous without output: the NVR's answer is the result.
    virtual int CreateSummaryTask(const void* rec, uint32_t size) = 0;
    virtual int RestartSummaryTask(const TSummaryTaskInfo& task) = 0;
    virtual int QueryExtractTask(const uint8_t query[38]) = 0;
    virtual int StopSummaryTask(const TSummaryTaskInfo& task) = 0;
    virtual int DeleteSummaryTask(const TSummaryTaskInfo& task) = 0;
    virtual int ChangeSummaryTaskSeq(const void* rec, uint32_t size) = 0;
    virtual int ChangeSummaryTaskAliasName(const TSummaryTaskInfo& task) = 0;
    virtual int GetSingleSummaryTask(const TSummaryTaskInfo& task) = 0;
    virtual int StopAllSummaryTask(uint8_t value) = 0;
    virtual int BatOperExtRaTask(const void* rec, uint32_t size) = 0;

    // Sends the buffer as the body of the record-configuration request and waits; the reply
    // is copied into the same buffer. 0 on success, 13 when the wait fails, 51 while another
    // synchronous request of the dispatcher is outstanding, or the reply's error code.
    virtual int GetRecordParamEx(uint8_t* buf, uint32_t size) = 0;
};

// Snapshots and stored pictures.
class IPicDisp : public IDispEvent {
public:
    // Operations named ...Syn (and GetSnapParam, SetGrabPicConfig, GetGrapPicPathByVerC)
    // wait for the reply; the others return once the request is posted.
    virtual int GetSnapParam(uint8_t rec[12]) = 0;
    virtual int SetGrabPicConfig(const uint8_t rec[8]) = 0;
    virtual int StartGrabPic(const TNvrPicRec& pic) = 0;
    virtual int SnapSyn(TNvrPicRec& pic) = 0;
    virtual int QueryGrabPic(TNvrPicQuery query) = 0;
    virtual int QueryPictureSyn(TNvrPicQuery query) = 0;
    // Two 520-byte records become two 518-byte download records.
    virtual int DownloadGrabPic(const uint8_t first[520], const uint8_t second[520]) = 0;
    virtual int PicDownloadSuc20(uint32_t success) = 0;
    virtual int BakGrabPic(const uint8_t rec[518]) = 0;
    virtual int DelGrabPic(const TNvrPicRec* pics, uint32_t count, bool all) = 0;
    virtual int DelPictureSyn(TNvrPicRec* pics, uint32_t count, bool all) = 0;
    virtual int GetFtpInfo(const uint8_t rec[66]) = 0;
    virtual int GetFtpInfoSyn(uint8_t rec[66]) = 0;
    virtual int GrabPicTimeOut(const TNvrPicRec& pic) = 0;
    virtual int SaveGrabPic(const TNvrPicRec& pic) = 0;
    virtual int DelPic(const TNvrPicRec& pic) = 0;
    // The picture record and the first 365 bytes of the backup record.
    virtual int StartGrpBackUp20(const TNvrPicRec& pic, const uint8_t backup[365]) = 0;
    virtual int GetGrapPicPathByVerC(TNvrPicRec& pic) = 0;
    virtual int StopGrpBackUp20() = 0;
    virtual int GetGrabPicTagContent20(const uint8_t tag[99]) = 0;
    virtual int GetPicTagContentSyn(uint8_t tag[99]) = 0;
    virtual int SetGrabPicTagContent20(const uint8_t tag[99]) = 0;
    virtual int SetPicTagContentSyn(uint8_t tag[99]) = 0;
    virtual int SetPicTag20(const void* rec, uint32_t size) = 0;
    virtual int AddPicTagSyn(void* rec, uint32_t size) = 0;
};

// Front-end devices of the NVR: discovery, adding, groups, configuration.
class IPUDisp : public IDispEvent {
public:
    // Tracked requests with no body; each returns the post's result without waiting.
    virtual int AllDvsRefreshStatus() = 0;
    virtual int GetDevInfo() = 0;
    virtual int GetChhGroupList20() = 0;
    // Discovery and adding. Records pass unchanged; the 66-byte login record (user name
    // and password, 33 bytes each) is sent as the NVR expects it and never logged.
    virtual int SetDvsIp(const uint8_t rec[22]) = 0;
    virtual int SetDvsIpEx(const uint8_t rec[22], const uint8_t reg[42]) = 0;
    virtual int DiscovDev(uint32_t a, uint16_t b, uint32_t searching) = 0;
    virtual int DiscovDevOnvif(uint32_t a, uint16_t b, uint32_t filter, uint32_t searching) = 0;
    virtual int SetRegisterIp(const uint8_t rec[42]) = 0;
    virtual int AddWorkingDevice(const TDevInfo& dev, uint32_t wait) = 0;
    virtual int AddDev(const TDevInfo& dev, const uint8_t login[66]) = 0;
    virtual int AddDevNoAuth(const TDevInfo& dev, const uint8_t login[66]) = 0;
    virtual int AddVtcpDev30(const uint8_t rec[253]) = 0;
    virtual int AutoAddDev() = 0;
    virtual int AddDevId(const TDevInfo& dev, const uint8_t login[66], uint8_t extra) = 0;
    virtual int AddRtspDvs40(uint8_t kind, const uint8_t rec[509]) = 0;
    virtual int AddDevReqBatch(const void* body, uint32_t len) = 0;
    // Channel groups (34-byte records; add and delete read the NVR's record back), moving
    // a channel (its 8-byte entry) and its count.
    virtual int AddGroup(uint8_t rec[34]) = 0;
    virtual int DelGroup(uint8_t rec[34]) = 0;
    virtual int ModGroup(const uint8_t rec[34]) = 0;
    virtual int MoveChnToGroup(const uint8_t chn[8], uint8_t group) = 0;
    virtual int SetChnNum(const uint8_t chn[8], uint8_t count, uint32_t flag) = 0;
    // Device list upkeep: deletion (with `wait` the NVR's record comes back into `dev`),
    // batch deletion, extended information, recovery, changes, state, registration
    // address, capability, channel names and replacement.
    virtual int DeleteWorkingDevice(TDevInfo& dev, uint32_t wait) = 0;
    virtual int DelDevReqBatch() = 0;
    virtual int GetDevInfoExt() = 0;
    virtual int RecoveryAllDev() = 0;
    virtual int ModifyDev(const TDevInfo& dev) = 0;
    virtual int DvsRefreshStatus(const uint8_t rec[4]) = 0;
    virtual int SetRegIp(const TDevInfo& dev) = 0;
    virtual int GetDevCapability(const TDevInfo& dev) = 0;
    virtual int RenameChn(const void* body, uint32_t len) = 0;
    virtual int RenameChnAlias(uint32_t a, uint32_t b, const char* alias, uint32_t len) = 0;
    virtual int ReplaceDev30(const TDevInfo& oldDev, const TDevInfo& newDev) = 0;
    // A device's configuration through the NVR: items read and written by channel (the
    // 8-byte channel entry), raw bodies, save, reboot, defaults, disk format, bit rates,
    // OSD bitmaps and the firmware upgrade of generation 30.
    virtual int GetDvsConfiguration(const uint8_t chn[8], uint8_t item, void* buf, uint32_t size) = 0;
    virtual int GetDvsWebConfiguration(const uint8_t chn[8], uint8_t value, void* buf, uint32_t size) = 0;
    virtual int SetDvsConfiguration(const uint8_t chn[8], uint8_t item, uint16_t len, const void* data) = 0;
    virtual int DvsSetConfig(const void* body, uint32_t len) = 0;
    virtual int DvsSetConfigEx(const void* body, uint32_t len, uint32_t wait) = 0;
    virtual int DvsSaveConfig(const uint8_t chn[8]) = 0;
    virtual int DvsSaveConfigEx(const void* body, uint32_t len) = 0;
    virtual int DvsReboot(const uint8_t chn[8]) = 0;
    virtual int DvsRebootEx(const uint8_t chn[8]) = 0;
    virtual int DvsLoadDefaultSettings20(const uint8_t chn[8]) = 0;
    virtual int DvsFormatDisk(const uint8_t rec[4]) = 0;
    virtual int DvsGetAllBitRate(const uint32_t* list, uint32_t count) = 0;
    virtual int DvsSetBmpOsd(const uint8_t chn[8], const uint8_t bmp[1054]) = 0;
    virtual int DvsSetBmpOsdEx(const uint8_t chn[8], const uint8_t bmp[1055]) = 0;
    virtual int DvsUpdate30() = 0;
    virtual int DvsUpdateNty30(uint8_t value, const uint8_t rec[69]) = 0;
    virtual int DvsUpdateNtyEx30(const uint8_t rec[611]) = 0;
};

// TV wall.
class ITVDisp : public IDispEvent {
public:
    // One wall output switched: the 36-byte view record, unchanged.
    virtual int StartTwSwitch(const uint8_t rec[36]) = 0;
    virtual int StopTwSwitch(const uint8_t rec[36]) = 0;
    // Synchronous: the style set in four parts (generation 20) or sixteen (generation 40,
    // stored in the cache).
    virtual int GetTvWallStyleSet() = 0;
    virtual int GetTvWallStyleSet40() = 0;
    // The 12,074-byte style body from the style record and its two per-pane tables.
    virtual int SaveTvWallStyle40(const uint8_t* style, const uint8_t* panes, const uint8_t* details) = 0;
    // The wall's run state (into the cache), loading and stopping a style (618-byte short
    // or 2,346-byte record), saving a style of generation 20, changing the current style's
    // channels (the generation-40 body), the channel cycle plans (1,323 bytes) and the
    // project cycle plans of generation 40 (85 bytes). The synchronous ones return the
    // NVR's code; after 55309 GetTvWallState hands over the panes the NVR refused.
    virtual int GetTvWallStatus() = 0;
    virtual int LoadTvWallScheme16(const uint8_t rec[618]) = 0;
    virtual int LoadTvWallScheme(const uint8_t rec[2346]) = 0;
    virtual int StopTvWallScheme() = 0;
    virtual int SaveTvWallStyle16(const uint8_t rec[618]) = 0;
    virtual int SaveTvWallStyle(const uint8_t rec[2346]) = 0;
    virtual int ChangeTvWallChn(const uint8_t* style, const uint8_t* panes, const uint8_t* details) = 0;
    virtual int GetTwChnCyclePlan() = 0;
    virtual int CtrlTwChnCyclePlan(const uint8_t plan[1323], uint8_t control) = 0;
    virtual int SaveTwChnCyclePlan(const uint8_t plan[1323]) = 0;
    // Shows encoder channel `chnNo` on pane 0..63 of the current style: 1 done, 0 not.
    virtual int SetTvWallPaneChn(uint8_t pane, uint8_t chnNo) = 0;
    virtual int CtrlTwProjCyclePlan40(const uint8_t plan[85], uint8_t control) = 0;
    virtual int GetTwProjCyclePlan40() = 0;
    virtual int SaveTvWallProCyclePlan40(uint8_t plan[85]) = 0;
    virtual int GetTvWallState(uint8_t out[2666]) = 0;
};

// NVR users and rights.
class IUserDisp : public IDispEvent {
public:
    // Older user protocol: 675-byte user records, 74-byte short records, 104-byte rights.
    virtual int AddUser(const TNcUserRec& user) = 0;
    virtual int AddUserEx(const TNcUserRec& user, const uint8_t rights[104]) = 0;
    virtual int DelUser(const TNcUserBase& user) = 0;
    virtual int GetAllUser() = 0;
    virtual int GetUserFullInf(TNcUserRec& user) = 0;
    virtual int ModifyUserInf(const TNcUserRec& user) = 0;
    virtual int ModifyUserPassword(uint32_t len, const uint8_t* rec) = 0;
    virtual int RecoverUser(const TNcUserBase& user) = 0;
    virtual int StopUser(const TNcUserBase& user, uint32_t value) = 0;
    virtual int GetBlockUserState(const TNcUserBase& user) = 0;
    virtual int GetDefUserChnPri() = 0;
    virtual int SetDefaultUserPri(const void* body, uint32_t len) = 0;
    // Up to 65 entries of 34 bytes into a 2,210-byte list.
    virtual int GetUserList(uint8_t list[2210]) = 0;
    virtual int ReSetPwd(TNcUserBase& user) = 0;
    virtual int GetUserPri(uint8_t rights[104]) = 0;
    virtual int SetUserPri(const uint8_t rights[104]) = 0;
    virtual int Login(const void* body, uint32_t len) = 0;
    virtual int GuiLogout(const void* body, uint32_t len) = 0;
    virtual void SetUserInfoSync(uint32_t on) = 0;
    virtual void SetUserPriSync(uint32_t on) = 0;
    virtual int GetResetInfo(uint8_t rec[82]) = 0;
    virtual int RecoverAdminPwd(const uint8_t rec[82]) = 0;
    // Generation 20: TNvrUserInfo records, sent compact (589 bytes) to older NVRs.
    virtual int GetAllUserBaseInfo20() = 0;
    virtual int AddUserInfo20(const TNvrUserInfo& user) = 0;
    virtual int DelUserInfo20(const TNvrUserInfo& user) = 0;
    virtual int ModifyUserInf20(const TNvrUserInfo& user) = 0;
    virtual int GetUserInf(TNvrUserInfo& user) = 0;
    virtual int StopUserInfo20(const TNvrUserInfo& user) = 0;
    virtual int ModUserPwd20(const TNvrUserInfo& user, const char* newPwd) = 0;
    virtual int ResetUserPwd20(const TNvrUserInfo& user) = 0;
    virtual int SetDefaultUser20(const TNvrUserInfo& user) = 0;
};

// Live view, output styles, cycle plans and schemes.
class IVideoDisp : public IDispEvent {
public:
    virtual int SendKeyFrameCmd(const TNcChnEntry& chn) = 0;
    virtual int StartMonitor(const TBrowseParam& view, uint16_t value) = 0;
    // The view record followed by `extraLen` bytes; the body is at most 200 bytes.
    virtual int StartMonitorEx(const TBrowseParam& view, const void* extra, uint32_t extraLen, uint16_t value) = 0;
    virtual int StopMonitor(const TBrowseParam& view, uint16_t value) = 0;
    virtual int SwitchMonitor(const TBrowseParam& view, uint16_t value) = 0;
    virtual int ChangeMpuStyle(uint32_t style) = 0;
    virtual int Start3mPlayBack(uint8_t chn, uint32_t value) = 0;
    virtual int Stop3mPlayBack(uint8_t chn) = 0;
    virtual int StartMpuChnSwitch(uint8_t b, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4) = 0;
    virtual int StopMpuChnSwitch(uint8_t b, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4) = 0;
    // Tracked requests; the kind (0 channel poll plans, other values scheme poll plans) is
    // recorded in the cache before asking. The Ex form awaits the table's fourth part.
    virtual int GetMpuCyclePlan(uint32_t kind) = 0;
    virtual int GetMpuCyclePlanEx(uint32_t kind) = 0;
    virtual int CtrlMpuCyclePlan(const TMpuCyclePlan& plan, uint8_t ctrl) = 0;
    virtual int CtrlMpuCyclePlanEx(const TMpuCyclePlanExt& plan, uint8_t ctrl) = 0;
    virtual int CtrlSecCyclePlan(const TMpuCyclePlanExt& plan, uint8_t b, uint32_t v) = 0;
    virtual int AddMpuCyclePlan(const TMpuCyclePlan& plan) = 0;
    virtual int AddMpuCyclePlanEx(const TMpuCyclePlanExt& plan) = 0;
    virtual int SaveMpuCyclePlan(const TMpuCyclePlan& plan) = 0;
    virtual int SaveMpuCyclePlanEx(const TMpuCyclePlanExt& plan) = 0;
    virtual int ModifyMpuCyclePlan(const TMpuCyclePlan& plan) = 0;
    virtual int ModifyMpuCyclePlanEx(const TMpuCyclePlanExt& plan) = 0;
    virtual int DelMpuCyclePlan(const TMpuCyclePlan& plan) = 0;
    virtual int DelMpuCyclePlanEx(const TMpuCyclePlanExt& plan) = 0;
    virtual int GetMpuScheme() = 0;
    virtual int GetMpuSchemeEx() = 0;
    virtual int AddMpuScheme(const TMpuScheme& scheme) = 0;
    virtual int LoadMpuScheme(const TMpuScheme& scheme) = 0;
    virtual int DelMpuScheme(const TMpuScheme& scheme) = 0;
    virtual int ModifyMpuScheme(const TMpuScheme& scheme) = 0;
    virtual int SaveMpuScheme(const TMpuScheme& scheme) = 0;
    virtual int GetMpuStatus() = 0;
    virtual int FocusChannel(const TNcChnEntry& chn) = 0;
    virtual int LockMpuStyle() = 0;
    virtual int UnlockMpuStyle() = 0;
    virtual int PicZoom40(const uint8_t zoom[21]) = 0;
};

#endif
