/* The C interface of librecsdk: life cycle, login, the serialised record frames and the
 * callback through which asynchronous results and notifications arrive. Usable from C and
 * C++; in C++ the records live in namespace NORV_RECSDK and carry their own methods. */
#ifndef SDK_RECSDK_H
#define SDK_RECSDK_H

#include <stdint.h>

#ifdef __cplusplus
#define RECSDK_API extern "C" __attribute__((visibility("default")))
#else
#define RECSDK_API __attribute__((visibility("default")))
#endif

#include "sdk/records/sdk_records.h"
#include "sdk/records/sdk_dev_records.h"
#include "sdk/records/sdk_devset_records.h"
#include "sdk/records/sdk_rec_records.h"
#include "sdk/records/sdk_user_records.h"
#include "sdk/records/sdk_cfg_records.h"
#include "sdk/records/sdk_alarm_records.h"
#include "sdk/records/sdk_disk_records.h"
#include "sdk/records/sdk_sys_records.h"

#ifdef __cplusplus
using NORV_RECSDK::NET_NVR_MsgCallBack;
using NORV_RECSDK::TSDK_CallBackInfo;
#endif

RECSDK_API int NET_NVR_SDKGetLastError(void);
/* The frame carries a TSDK_Init record: the callback pointer at offset 0 and nothing else.
 * On this 64-bit platform the pointer and so the record are 8 bytes (4 on 32-bit builds), and
 * the frame's payload length is 8; a frame of another payload length is refused with 60151.
 * Build the frame with TSDK_Init::SerializeParam (C++) or NET_NVR_StructSerialize(1, &init,
 * sizeof init) (C), never with a length written by hand. */
RECSDK_API int NET_NVR_SDKInit(const char* frame, int flag);
RECSDK_API int NET_NVR_SDKCleanup(void);
RECSDK_API const char* NET_NVR_GetSdkVersion(void);
RECSDK_API const char* NET_NVR_GetSdkBuildTime(void);
RECSDK_API const char* NET_NVR_StructSerialize(uint32_t typeId, const void* record, uint32_t length);
RECSDK_API void NET_NVR_SetLogPath(uint8_t on, const char* folder);

RECSDK_API int NET_NVR_LoginSync(const char* frame);
RECSDK_API int NET_NVR_LoginAsync(const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx);
RECSDK_API int NET_NVR_Logout(int nvrId);
RECSDK_API int NET_NVR_GetLoginIP(int nvrId, uint32_t* ip);

#ifdef __cplusplus
#define RECSDK_NS NORV_RECSDK::
#else
#define RECSDK_NS
#endif
RECSDK_API int NET_NVR_GetAllDevice(int nvrId, RECSDK_NS TSDK_NVRDevice* out, int32_t* count);
/* The two channel lists, NET_NVR_GetAllDeviceChannel and NET_NVR_GetAllDeviceBasicInfo, read
 * *count on entry as the room of the array: 0 means 128 entries (an array of 128 entries always
 * has room), any other value is the number of entries the array has. On return *count holds the
 * number of entries written. A room below the number of channels fails with 60160, writes
 * nothing into the array, sets *count to the room needed and logs why, so that the caller can
 * call again with a larger array. */
RECSDK_API int NET_NVR_GetAllDeviceChannel(int nvrId, RECSDK_NS TSDK_DeviceChannel* out, int32_t* count);
RECSDK_API int NET_NVR_GetSingleDeviceInfo(int nvrId, int deviceId, RECSDK_NS TSDK_NVRDevice* out);
/* Devices found on the NVR's network that it does not have online: *count gives the room of
 * the array on entry (60177 and the number needed when it is too small). The asynchronous
 * form reports message 1013 with the array and the number. */
RECSDK_API int NET_NVR_SearchDeviceSync(int nvrId, RECSDK_NS TSDK_NVRDeviceSearch* out, int32_t* count);
RECSDK_API int NET_NVR_SearchDeviceAsync(int nvrId, NET_NVR_MsgCallBack cb, uintptr_t ctx);
RECSDK_API int NET_NVR_AddDevice(int nvrId, const char* frame);
RECSDK_API int NET_NVR_DeleteDevice(int nvrId, int deviceId);
/* *count as for NET_NVR_GetAllDeviceChannel; without a count pointer the call succeeds and
 * writes nothing. */
RECSDK_API int NET_NVR_GetAllDeviceBasicInfo(int nvrId, RECSDK_NS TSDK_DeviceBasicInfo* out, int32_t* count);
/* Kind 0: the recording state of the device's first channel. */
RECSDK_API int NET_NVR_GetDvsStatus(int nvrId, int deviceId, int kind, uint32_t* out);
/* A device's settings by type 1..9: the output is the type's record (types 8 and 9 a
 * resolution list); a write takes the frame of the type's record (types 8 and 9 one
 * resolution item). The frame is always given back when the call returns. */
RECSDK_API int NET_NVR_GetDeviceCapability(int nvrId, int deviceId, RECSDK_NS TSDK_DeviceCapability* out);
RECSDK_API int NET_NVR_GetDeviceSetting(int nvrId, int deviceId, int type, void* out);
RECSDK_API int NET_NVR_SetDeviceSetting(int nvrId, int deviceId, int type, const char* frame);
/* The NVR's status with its model name; the local and the NVR's address of the connection
 * (the second output may be null). */
RECSDK_API int NET_NVR_GetStatus(int nvrId, RECSDK_NS TSDK_NVRStatus* out);
RECSDK_API int NET_NVR_GetLocalIp(int nvrId, uint32_t* localIp, uint32_t* nvrIp);
/* The caller names the device in the record; the mode is added to it. */
RECSDK_API int NET_NVR_GetDeviceRecordMode(int nvrId, RECSDK_NS TSDK_DeviceRecordMode* rec);
RECSDK_API int NET_NVR_SetEncoderRecordMode(int nvrId, const char* frame);
/* The nine system alarm settings: *count gives the room on entry and is 9 on return (60177
 * when the room was smaller; the settings that fit are written). A write takes all nine. */
RECSDK_API int NET_NVR_GetAllSystemAlarmSetting(int nvrId, RECSDK_NS TSDK_NVRSystemAlarmSetting* out, int32_t* count);
RECSDK_API int NET_NVR_SetAllSystemAlarmSetting(int nvrId, const RECSDK_NS TSDK_NVRSystemAlarmSetting* in,
                                                const int32_t* count);
RECSDK_API int NET_NVR_GetLocalIdleStreamPort(uint32_t* port);
/* Without a callback: the stream index, or -1 with the last error. */
RECSDK_API int NET_NVR_ApplyVideoStream(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx);
RECSDK_API int NET_NVR_StopVideoStream(int streamIndex);
RECSDK_API int NET_NVR_SetStreamKeyFrame(int streamIndex);
/* The NVR's relay (retransmission) ports of a channel's live video (sub-stream when flag is
 * 0) and audio; 60158 for a bad or empty NvrID, 60160 for a null out. */
RECSDK_API int NET_NVR_GetEncoderVideoRetransPort(int nvrId, int channel, int flag, uint32_t* port);
RECSDK_API int NET_NVR_GetEncoderAudioRetransPort(int nvrId, int channel, uint32_t* port);
/* RTP packets of a stream's local ports to callbacks, and relays of a local address. */
RECSDK_API int NET_NVR_SetRtpStreamPackageForwardCallBack(const char* frame);
RECSDK_API int NET_NVR_SetRtpPackageForwardSetting(const char* frame);

/* Maintenance: sent without waiting for the NVR's answer. */
RECSDK_API int NET_NVR_ShutDown(int nvrId);
RECSDK_API int NET_NVR_Reboot(int nvrId);
RECSDK_API int NET_NVR_RestoreFactory(int nvrId, const char* frame);
/* Progress as message 1001 (word 1: four words), the end as 1002 (word 1: TSDK_NvrPingResult). */
RECSDK_API int NET_NVR_NetTest(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx);

/* PTZ: a command code with its arguments (or none), or up to 32 bytes for the serial line. */
RECSDK_API int NET_NVR_DevicePtzControl(int nvrId, int deviceId, int command, const char* frame);
RECSDK_API int NET_NVR_SendPtzCommand(int nvrId, int deviceId, const char* data);

/* TV wall: one encoder channel onto one decoder channel, and the stop of the scheme. */
RECSDK_API int NET_NVR_LoadTvwall(int nvrId, const char* frame);
RECSDK_API int NET_NVR_StopTvwall(int nvrId);

/* Record searches: the result lists stay with the NVR until its next search. */
RECSDK_API int NET_NVR_QueryRecordAsync(int nvrId, int deviceId, const char* frame, NET_NVR_MsgCallBack cb,
                                        uintptr_t ctx);
RECSDK_API int NET_NVR_QueryRecordSync(int nvrId, int deviceId, const char* frame);
RECSDK_API int NET_NVR_GetRecordItemCount(int nvrId);
RECSDK_API int NET_NVR_GetRecordItem(int nvrId, int index, RECSDK_NS TSDK_NVRRecordItemInfo* out);
RECSDK_API int NET_NVR_GetRecordAlarmCount(int nvrId);
RECSDK_API int NET_NVR_GetRecordAlarm(int nvrId, int index, RECSDK_NS TSDK_NVRRecordAlarmInfo* out);
RECSDK_API int NET_NVR_GetRecordTagCount(int nvrId);
RECSDK_API int NET_NVR_GetRecordTag(int nvrId, int index, RECSDK_NS TSDK_NVRRecordTag* out);
RECSDK_API int NET_NVR_MonthQueryRecord(int nvrId, int deviceId, const char* frame, uint32_t* dayMask);
RECSDK_API int NET_NVR_AddRecordPlaybackTag(int nvrId, const char* frame);
/* Progress and end arrive as message 1008: word 1 the status (0 end, 7 progress, 11 one
 * record done, 15 failed), word 2 the percentage or the error code. At the end of a record
 * word 2 is the percentage of the whole download done: 100 at the end of the last record
 * only. */
RECSDK_API int NET_NVR_DownloadRecord(int nvrId, int deviceId, const char* frame, const char* path,
                                      NET_NVR_MsgCallBack cb, uintptr_t ctx);
RECSDK_API int NET_NVR_StopDownloadRecord(int nvrId);
/* A backup by the NVR onto one of its disks; a refusal reports word 1 = 15, word 2 the code. */
RECSDK_API int NET_NVR_RecordBackUp(int nvrId, int deviceId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx);

/* Search of the analysis pictures stored on the NVR; each search appends to the NVR's list. */
RECSDK_API int NET_NVR_QueryTracke(int nvrId, const char* frame);
RECSDK_API int NET_NVR_GetTrackeItemCount(int nvrId);
RECSDK_API int NET_NVR_GetTrackeItemInfo(int nvrId, int index, RECSDK_NS TSDK_TrackeItemInfo* out);
/* Flow-statistics events counted by number: column 0 gives the sum of all. */
RECSDK_API int NET_NVR_GetStatisticsCount(int nvrId, int column, uint32_t* count);

/* NVR settings kept as configuration items. The GB/T 28181 encoder table has 256 entries. */
RECSDK_API int NET_NVR_GetPlatfromSetting(int nvrId, RECSDK_NS TSDK_NVRPlatformSetting* out);
RECSDK_API int NET_NVR_SetPlatfromSetting(int nvrId, const char* frame);
RECSDK_API int NET_NVR_GetGbCfg(int nvrId, RECSDK_NS TSDK_NVRGbCfg* out);
RECSDK_API int NET_NVR_GetGbEncCfg(int nvrId, RECSDK_NS TSDK_NVRGbEncCfg* out);
RECSDK_API int NET_NVR_GetEmailServer(int nvrId, RECSDK_NS TSDK_EMailServer* out);
RECSDK_API int NET_NVR_SetEmailServer(int nvrId, const char* frame);
RECSDK_API int NET_NVR_CheckEmailServer(int nvrId, const char* frame);

/* The two serial ports (24 bytes); the write takes them as one frame of both records. */
RECSDK_API int NET_NVR_GetSerialPort(int nvrId, RECSDK_NS TSDK_NVRSerialPort* out);
RECSDK_API int NET_NVR_SetSerialPort(int nvrId, const char* frame);

/* The NVR's version texts and numbers (132 bytes). */
RECSDK_API int NET_NVR_GetVersion(int nvrId, RECSDK_NS TSDK_NVRVersion* out);

/* The NVR's clock (11 bytes); a field out of its range is written as 0. */
RECSDK_API int NET_NVR_GetSystemTime(int nvrId, RECSDK_NS TSDK_NVRSystemTime* out);
RECSDK_API int NET_NVR_SetSystemTime(int nvrId, const char* frame);

/* The NVR's basic (46 bytes), NAT (1,942), recording and snapshot (18,195) and network-port
 * (233) settings; the writes take the record's frame. */
RECSDK_API int NET_NVR_GetBasicSetting(int nvrId, RECSDK_NS TSDK_NVRBasicSetting* out);
RECSDK_API int NET_NVR_SetBasicSetting(int nvrId, const char* frame);
RECSDK_API int NET_NVR_GetNatSetting(int nvrId, RECSDK_NS TSDK_NVRNatSetting* out);
RECSDK_API int NET_NVR_SetNatSetting(int nvrId, const char* frame);
RECSDK_API int NET_NVR_GetRecordGrabSetting(int nvrId, RECSDK_NS TSDK_NVRRecordGrabSetting* out);
RECSDK_API int NET_NVR_SetRecordGrabSetting(int nvrId, const char* frame);
RECSDK_API int NET_NVR_GetNetSetting(int nvrId, RECSDK_NS TSDK_NVRNetSetting* out);
RECSDK_API int NET_NVR_SetNetSetting(int nvrId, const char* frame);

/* The NVR's alarm inputs 1 to 18. */
RECSDK_API int NET_NVR_GetAlarmInputSetting(int nvrId, RECSDK_NS TSDK_NVRAlarmInput* out);
RECSDK_API int NET_NVR_SetAlarmInputSetting(int nvrId, RECSDK_NS TSDK_NVRAlarmInput* in);

/* User accounts. A listed account carries no password; the array of the synchronous list
 * must hold 65 records. */
RECSDK_API int NET_NVR_AddUser(int nvrId, const char* frame);
RECSDK_API int NET_NVR_ModifyUser(int nvrId, const char* frame);
RECSDK_API int NET_NVR_DeleteUser(int nvrId, int userId);
RECSDK_API int NET_NVR_GetAllUserSync(int nvrId, RECSDK_NS TSDK_NvrUserInfo* out, int32_t* count);
RECSDK_API int NET_NVR_GetAllUserASync(int nvrId, NET_NVR_MsgCallBack cb, uintptr_t ctx);

/* One page of the NVR's log: the page counts, up to *count entries; 60177 and *count set to
 * the page's entries when the array is too small. */
RECSDK_API int NET_NVR_GetLog(int nvrId, const char* frame, RECSDK_NS TSDK_NvrLogStatistic* statistic,
                              RECSDK_NS TSDK_NvrLogDetail* entries, int32_t* count);

/* Audio call or broadcast towards a device of the NVR: mode 0, the caller supplies encoded
 * frames with NET_NVR_SendAudioFrame; any other mode, the local audio input is captured. */
RECSDK_API int NET_NVR_StartCallorBroadcast(int nvrId, int deviceId, int32_t mode);
RECSDK_API int NET_NVR_StopCallorBroadcast(int nvrId, int deviceId);
RECSDK_API int NET_NVR_GetCallorBroadcastVolumn(int nvrId, uint8_t* volume);
RECSDK_API int NET_NVR_SetCallorBroadcastVolumn(int nvrId, uint8_t volume);
RECSDK_API int NET_NVR_SendAudioFrame(int nvrId, const uint8_t* data, uint32_t len, uint32_t frameWord);

/* Playback: the stream index names it. A non-zero *hold prepares it without beginning; the
 * resume call begins it. */
RECSDK_API int NET_NVR_SingleRecordPlaybackAsync(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx);
RECSDK_API int NET_NVR_GroupRecordPlayback(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx);
RECSDK_API int NET_NVR_SingleRecordPlaybackSync(int nvrId, const char* frame, const int32_t* hold);
RECSDK_API int NET_NVR_RecordPlaybackControl(int nvrId, const char* frame);
RECSDK_API int NET_NVR_StopRecordPlayback(int nvrId, int streamIndex);
RECSDK_API int NET_NVR_ResumePlayRec(int nvrId, int streamIndex);
RECSDK_API int NET_NVR_GetRecordRetransPort(int streamIndex, int32_t* ports, int32_t* count);
RECSDK_API void NET_NVR_GetRecItemTime(int streamIndex, uint32_t* start, uint32_t* end);

/* Service alarm handling: the caller's record names the kind (and bytes 8, 9) and receives
 * the kind's linkage, time sections and name. The alarm query reports message 1003 with a
 * TSDK_NVRAlarmQueryResult page (at most 20 alarms) as result word 1. */
RECSDK_API int NET_NVR_GetServiceAlarmSetting(int nvrId, RECSDK_NS TSDK_NVRServiceAlarmSetting* out);
RECSDK_API int NET_NVR_SetServiceAlarmSetting(int nvrId, const char* frame);
RECSDK_API int NET_NVR_QueryAlarmData(int nvrId, const char* frame, NET_NVR_MsgCallBack cb, uintptr_t ctx);

/* Disks and partitions. The disk and partition tables come from what the NVR reported at
 * login. Creating and formatting report message 1011 / 1012 with the disk or partition
 * number as result word 1 (error 60186 / 60187 when the NVR reports a failure). */
RECSDK_API int NET_NVR_GetDiskTable(int nvrId, RECSDK_NS TSDK_NVRDiskTable* out);
RECSDK_API int NET_NVR_GetPartitionTable(int nvrId, RECSDK_NS TSDK_NVRPartitionTable* out);
RECSDK_API int NET_NVR_GetDiskRunningTime(int nvrId, uint32_t disk, uint32_t* out);
RECSDK_API int NET_NVR_GetDiskSmartInfo(int nvrId, uint32_t disk, RECSDK_NS TSDK_NVRDiskSmartInfo* out);
RECSDK_API int NET_NVR_GetDiskGroupTable(int nvrId, RECSDK_NS TSDK_NVRDiskGroupTable* out);
RECSDK_API int NET_NVR_GetDiskQuotaTable(int nvrId, RECSDK_NS TSDK_NVRDiskQuotaTable* out);
RECSDK_API int NET_NVR_SetDiskGroupTable(int nvrId, const char* frame);
RECSDK_API int NET_NVR_SetDiskQuotaTable(int nvrId, const char* frame);
RECSDK_API int NET_NVR_ModifyPartitionSetting(int nvrId, const char* frame);
RECSDK_API int NET_NVR_CreateDiskPartition(int nvrId, uint32_t disk, const char* frame, NET_NVR_MsgCallBack cb,
                                           uintptr_t ctx);
RECSDK_API int NET_NVR_FormatPatition(int nvrId, uint32_t partition, uint32_t second, NET_NVR_MsgCallBack cb,
                                      uintptr_t ctx);

/* Pictures. NET_NVR_CreatePictureDir appends the caller's text to the NVR's picture share
 * path (backslash-backslash-address-backslash-path), creates that folder and writes the whole path back into the
 * caller's 260-byte buffer; the others work on local files and give 0 or the system error
 * code. QueryPictureByDir fills names of 267 bytes; *count is the room on entry. */
RECSDK_API int NET_NVR_CreatePictureDir(int nvrId, char* folder);
RECSDK_API int NET_NVR_DeletePicture(const char* path);
RECSDK_API int NET_NVR_UploadPicture(const char* source, const char* folder);
RECSDK_API int NET_NVR_DownloadPicture(const char* source, const char* folder);
RECSDK_API int NET_NVR_QueryPictureByDir(const char* folder, char* names, int32_t* count);
/* The NVR takes a picture of the device and the picture file is fetched over FTP into the
 * local file (replaced when it exists); a path of 260 characters or more is refused. */
RECSDK_API int NET_NVR_DeviceSnapShot(int nvrId, int deviceId, const char* localFile);

/* Flow counting: the start clears the counters that NET_NVR_GetStatisticsCount reads. */
RECSDK_API int NET_NVR_StartStatistics(int nvrId);
RECSDK_API int NET_NVR_StopStatistics(int nvrId);

/* GPS of front-end devices (NVRs of the GPS models from protocol version 12,836 on; 60197
 * otherwise). */
RECSDK_API int NET_NVR_GetGPSCapality(int nvrId, RECSDK_NS TSDK_DevGPSCapability* out);
RECSDK_API int NET_NVR_GetGPSParams(int nvrId, int deviceId, RECSDK_NS TSDK_DevGpsParams* out);

#endif
