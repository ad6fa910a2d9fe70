// Every export that names an NVR refuses an NvrID outside 1..128 with the code of its row,
// before its own argument checks and before anything is queued (no start-up here, so a
// queued task would answer 60154), and gives a frame it was handed back.
#include <gtest/gtest.h>

#include "sdk/rec_sdk_errors.h"
#include "sdk/recsdk.h"
#include "sdk/serial_frame.h"

namespace {

// Runs a table of calls, kCases, through one test. Each row wraps an export in a function that
// passes on the NvrID and, where the export takes one, a serialised frame, with its other
// arguments fixed. The test calls every row with several ids outside 1..128 and compares the
// result, the thread's last error for rows that return -1, and whether the frame was released. No
// login and no start-up come first, so the results depend on the id check alone. An export that
// gains an NvrID needs a row here to be covered.
constexpr int E1 = SDK_ERR_BAD_ARG;        // 60001
// The answer of exports that look the NVR up and do not find it, such as GetLoginIP,
// GetDeviceSetting and GetTrackeItemCount. Related exports can differ: GetDeviceCapability answers
// 60001 for the same id, so the code has to be taken row by row.
constexpr int E158 = SDK_ERR_NO_INSTANCE;  // 60158
// The answer of the two broadcast volume exports and SendAudioFrame, which report a bad id as an
// NVR that is not logged in. StartCallorBroadcast and StopCallorBroadcast answer 60001 instead.
constexpr int E176 = SDK_ERR_NOT_LOGIN;    // 60176

// A callback that does nothing, for rows such as QueryRecordAsync and DownloadRecord, where a
// valid function pointer is passed. With it in place a missing callback cannot be the reason for
// the refusal. Nothing should call it, since a refused request queues no task.
void OnMsg(NORV_RECSDK::TSDK_CallBackInfo*, intptr_t, intptr_t, uintptr_t) {}

// One export and what it must answer to a bad id. The rows are plain aggregates, so the order of
// the fields is the order of the values in kCases, and a new field has to be added at the end or
// filled in for every row.
struct TBadIdCase {
    // The export's name without its NET_NVR_ prefix, which the trace message puts back. It only
    // labels failures and does not select the function.
    const char* name;
    // A plain function pointer, which works because the lambdas in the table capture nothing. It
    // gives exports with different parameter lists one shape, so that the loop varies only the id
    // and the frame. Rows that leave the frame parameter unnamed do not pass it on, and the frame
    // then stays with the test.
    int (*call)(int id, const char* frame);  // frame: a live serialised record, or unused
    // Either the error code itself or -1. ApplyVideoStream, GetRecordItemCount and
    // SingleRecordPlaybackSync return -1 and leave the reason in the last error. The kind of
    // export does not tell which form applies: GetRecordItemCount gives -1, while
    // GetRecordAlarmCount gives 60001 directly.
    int code;                                // the result for a bad NvrID
    // Rows with another result hold 0 here, which is a filler and not an expectation: the test
    // does not compare it for them.
    int lastError;                           // when the result is -1: the thread's last error
    // True exactly where the lambda hands its frame to the export. The export then owns the frame
    // and has to release it even though it refuses the call. Setting it for a row that ignores the
    // frame would fail the test, since nobody would have released it by the time of the check.
    bool takesFrame;
};

// Arguments are null or out of range wherever the export checks them, so that the bad id
// has to be the first thing it looks at.
const TBadIdCase kCases[] = {
    {"Logout", [](int id, const char*) { return NET_NVR_Logout(id); }, E1, 0, false},
    {"GetLoginIP", [](int id, const char*) { return NET_NVR_GetLoginIP(id, nullptr); }, E158, 0, false},
    {"ShutDown", [](int id, const char*) { return NET_NVR_ShutDown(id); }, E1, 0, false},
    {"Reboot", [](int id, const char*) { return NET_NVR_Reboot(id); }, E1, 0, false},
    {"RestoreFactory", [](int id, const char* f) { return NET_NVR_RestoreFactory(id, f); }, E1, 0, true},
    {"NetTest", [](int id, const char* f) { return NET_NVR_NetTest(id, f, nullptr, 0); }, E1, 0, true},
    {"GetLog", [](int id, const char* f) { return NET_NVR_GetLog(id, f, nullptr, nullptr, nullptr); }, E1, 0, true},
    {"GetAllUserSync", [](int id, const char*) { return NET_NVR_GetAllUserSync(id, nullptr, nullptr); }, E1, 0, false},
    {"GetAllUserASync", [](int id, const char*) { return NET_NVR_GetAllUserASync(id, nullptr, 0); }, E1, 0, false},
    {"AddUser", [](int id, const char* f) { return NET_NVR_AddUser(id, f); }, E1, 0, true},
    {"ModifyUser", [](int id, const char* f) { return NET_NVR_ModifyUser(id, f); }, E1, 0, true},
    {"DeleteUser", [](int id, const char*) { return NET_NVR_DeleteUser(id, 1); }, E1, 0, false},
    {"GetVersion", [](int id, const char*) { return NET_NVR_GetVersion(id, nullptr); }, E1, 0, false},
    {"GetStatus", [](int id, const char*) { return NET_NVR_GetStatus(id, nullptr); }, E1, 0, false},
    {"GetBasicSetting", [](int id, const char*) { return NET_NVR_GetBasicSetting(id, nullptr); }, E1, 0, false},
    {"SetBasicSetting", [](int id, const char* f) { return NET_NVR_SetBasicSetting(id, f); }, E1, 0, true},
    {"GetSerialPort", [](int id, const char*) { return NET_NVR_GetSerialPort(id, nullptr); }, E1, 0, false},
    {"SetSerialPort", [](int id, const char* f) { return NET_NVR_SetSerialPort(id, f); }, E1, 0, true},
    {"GetSystemTime", [](int id, const char*) { return NET_NVR_GetSystemTime(id, nullptr); }, E1, 0, false},
    {"SetSystemTime", [](int id, const char* f) { return NET_NVR_SetSystemTime(id, f); }, E1, 0, true},
    {"GetRecordGrabSetting", [](int id, const char*) { return NET_NVR_GetRecordGrabSetting(id, nullptr); }, E1, 0,
     false},
    {"SetRecordGrabSetting", [](int id, const char* f) { return NET_NVR_SetRecordGrabSetting(id, f); }, E1, 0, true},
    {"GetNetSetting", [](int id, const char*) { return NET_NVR_GetNetSetting(id, nullptr); }, E1, 0, false},
    {"SetNetSetting", [](int id, const char* f) { return NET_NVR_SetNetSetting(id, f); }, E1, 0, true},
    {"GetNatSetting", [](int id, const char*) { return NET_NVR_GetNatSetting(id, nullptr); }, E1, 0, false},
    {"SetNatSetting", [](int id, const char* f) { return NET_NVR_SetNatSetting(id, f); }, E1, 0, true},
    {"GetPlatfromSetting", [](int id, const char*) { return NET_NVR_GetPlatfromSetting(id, nullptr); }, E1, 0, false},
    {"SetPlatfromSetting", [](int id, const char* f) { return NET_NVR_SetPlatfromSetting(id, f); }, E1, 0, true},
    {"GetLocalIp", [](int id, const char*) { return NET_NVR_GetLocalIp(id, nullptr, nullptr); }, E1, 0, false},
    {"GetEmailServer", [](int id, const char*) { return NET_NVR_GetEmailServer(id, nullptr); }, E1, 0, false},
    {"SetEmailServer", [](int id, const char* f) { return NET_NVR_SetEmailServer(id, f); }, E1, 0, true},
    {"CheckEmailServer", [](int id, const char* f) { return NET_NVR_CheckEmailServer(id, f); }, E1, 0, true},
    {"GetGbEncCfg", [](int id, const char*) { return NET_NVR_GetGbEncCfg(id, nullptr); }, E1, 0, false},
    {"GetGbCfg", [](int id, const char*) { return NET_NVR_GetGbCfg(id, nullptr); }, E1, 0, false},
    {"GetAllSystemAlarmSetting",
     [](int id, const char*) { return NET_NVR_GetAllSystemAlarmSetting(id, nullptr, nullptr); }, E1, 0, false},
    {"SetAllSystemAlarmSetting",
     [](int id, const char*) { return NET_NVR_SetAllSystemAlarmSetting(id, nullptr, nullptr); }, E1, 0, false},
    {"GetAlarmInputSetting", [](int id, const char*) { return NET_NVR_GetAlarmInputSetting(id, nullptr); }, E1, 0,
     false},
    {"SetAlarmInputSetting", [](int id, const char*) { return NET_NVR_SetAlarmInputSetting(id, nullptr); }, E1, 0,
     false},
    {"GetServiceAlarmSetting", [](int id, const char*) { return NET_NVR_GetServiceAlarmSetting(id, nullptr); }, E1, 0,
     false},
    {"SetServiceAlarmSetting", [](int id, const char* f) { return NET_NVR_SetServiceAlarmSetting(id, f); }, E1, 0,
     true},
    {"QueryAlarmData", [](int id, const char* f) { return NET_NVR_QueryAlarmData(id, f, nullptr, 0); }, E1, 0, true},
    {"SearchDeviceSync", [](int id, const char*) { return NET_NVR_SearchDeviceSync(id, nullptr, nullptr); }, E1, 0,
     false},
    {"SearchDeviceAsync", [](int id, const char*) { return NET_NVR_SearchDeviceAsync(id, nullptr, 0); }, E1, 0, false},
    {"AddDevice", [](int id, const char* f) { return NET_NVR_AddDevice(id, f); }, E1, 0, true},
    {"GetAllDevice", [](int id, const char*) { return NET_NVR_GetAllDevice(id, nullptr, nullptr); }, E1, 0, false},
    {"DeleteDevice", [](int id, const char*) { return NET_NVR_DeleteDevice(id, 1); }, E1, 0, false},
    {"GetAllDeviceBasicInfo", [](int id, const char*) { return NET_NVR_GetAllDeviceBasicInfo(id, nullptr, nullptr); },
     E158, 0, false},
    {"GetSingleDeviceInfo", [](int id, const char*) { return NET_NVR_GetSingleDeviceInfo(id, 1, nullptr); }, E1, 0,
     false},
    {"GetDeviceCapability", [](int id, const char*) { return NET_NVR_GetDeviceCapability(id, 1, nullptr); }, E1, 0,
     false},
    {"GetDeviceSetting", [](int id, const char*) { return NET_NVR_GetDeviceSetting(id, 1, 2, nullptr); }, E158, 0,
     false},
    {"SetDeviceSetting", [](int id, const char* f) { return NET_NVR_SetDeviceSetting(id, 1, 2, f); }, E158, 0, true},
    {"GetAllDeviceChannel", [](int id, const char*) { return NET_NVR_GetAllDeviceChannel(id, nullptr, nullptr); }, E1,
     0, false},
    {"GetDvsStatus", [](int id, const char*) { return NET_NVR_GetDvsStatus(id, 300, 5, nullptr); }, E1, 0, false},
    {"GetGPSCapality", [](int id, const char*) { return NET_NVR_GetGPSCapality(id, nullptr); }, E1, 0, false},
    {"GetGPSParams", [](int id, const char*) { return NET_NVR_GetGPSParams(id, 1, nullptr); }, E1, 0, false},
    // No bad-id check of its own: an NvrID outside 1..128 is an NVR not found.
    {"GetDeviceRecordMode", [](int id, const char*) { return NET_NVR_GetDeviceRecordMode(id, nullptr); }, E158, 0,
     false},
    {"SetEncoderRecordMode", [](int id, const char* f) { return NET_NVR_SetEncoderRecordMode(id, f); }, E1, 0, true},
    {"ApplyVideoStream", [](int id, const char* f) { return NET_NVR_ApplyVideoStream(id, f, nullptr, 0); }, -1, E1,
     true},
    {"DevicePtzControl", [](int id, const char* f) { return NET_NVR_DevicePtzControl(id, 0, 0, f); }, E1, 0, true},
    {"SendPtzCommand", [](int id, const char*) { return NET_NVR_SendPtzCommand(id, 0, nullptr); }, E1, 0, false},
    {"QueryRecordAsync", [](int id, const char* f) { return NET_NVR_QueryRecordAsync(id, 0, f, &OnMsg, 0); }, E1, 0,
     true},
    {"QueryRecordSync", [](int id, const char* f) { return NET_NVR_QueryRecordSync(id, 0, f); }, E1, 0, true},
    {"GetRecordItemCount", [](int id, const char*) { return NET_NVR_GetRecordItemCount(id); }, -1, E1, false},
    {"GetRecordItem", [](int id, const char*) { return NET_NVR_GetRecordItem(id, -1, nullptr); }, E1, 0, false},
    {"GetRecordAlarmCount", [](int id, const char*) { return NET_NVR_GetRecordAlarmCount(id); }, E1, 0, false},
    {"GetRecordAlarm", [](int id, const char*) { return NET_NVR_GetRecordAlarm(id, -1, nullptr); }, E1, 0, false},
    {"GetRecordTagCount", [](int id, const char*) { return NET_NVR_GetRecordTagCount(id); }, E1, 0, false},
    {"GetRecordTag", [](int id, const char*) { return NET_NVR_GetRecordTag(id, -1, nullptr); }, E1, 0, false},
    {"MonthQueryRecord", [](int id, const char* f) { return NET_NVR_MonthQueryRecord(id, 0, f, nullptr); }, E1, 0,
     true},
    {"AddRecordPlaybackTag", [](int id, const char* f) { return NET_NVR_AddRecordPlaybackTag(id, f); }, E1, 0, true},
    {"DownloadRecord", [](int id, const char* f) { return NET_NVR_DownloadRecord(id, 1, f, nullptr, &OnMsg, 0); }, E1,
     0, true},
    {"StopDownloadRecord", [](int id, const char*) { return NET_NVR_StopDownloadRecord(id); }, E1, 0, false},
    {"RecordBackUp", [](int id, const char* f) { return NET_NVR_RecordBackUp(id, 0, f, &OnMsg, 0); }, E1, 0, true},
    {"SingleRecordPlaybackAsync",
     [](int id, const char* f) { return NET_NVR_SingleRecordPlaybackAsync(id, f, &OnMsg, 0); }, E1, 0, true},
    {"SingleRecordPlaybackSync", [](int id, const char* f) { return NET_NVR_SingleRecordPlaybackSync(id, f, nullptr); },
     -1, E1, true},
    {"GroupRecordPlayback", [](int id, const char* f) { return NET_NVR_GroupRecordPlayback(id, f, &OnMsg, 0); }, E1, 0,
     true},
    {"RecordPlaybackControl", [](int id, const char* f) { return NET_NVR_RecordPlaybackControl(id, f); }, E1, 0, true},
    {"GetDiskTable", [](int id, const char*) { return NET_NVR_GetDiskTable(id, nullptr); }, E1, 0, false},
    {"GetDiskGroupTable", [](int id, const char*) { return NET_NVR_GetDiskGroupTable(id, nullptr); }, E1, 0, false},
    {"SetDiskGroupTable", [](int id, const char* f) { return NET_NVR_SetDiskGroupTable(id, f); }, E1, 0, true},
    {"GetDiskQuotaTable", [](int id, const char*) { return NET_NVR_GetDiskQuotaTable(id, nullptr); }, E1, 0, false},
    {"SetDiskQuotaTable", [](int id, const char* f) { return NET_NVR_SetDiskQuotaTable(id, f); }, E1, 0, true},
    {"GetDiskRunningTime", [](int id, const char*) { return NET_NVR_GetDiskRunningTime(id, 1, nullptr); }, E1, 0,
     false},
    {"GetDiskSmartInfo", [](int id, const char*) { return NET_NVR_GetDiskSmartInfo(id, 1, nullptr); }, E1, 0, false},
    {"CreateDiskPartition", [](int id, const char* f) { return NET_NVR_CreateDiskPartition(id, 1, f, nullptr, 0); }, E1,
     0, true},
    {"GetPartitionTable", [](int id, const char*) { return NET_NVR_GetPartitionTable(id, nullptr); }, E1, 0, false},
    {"FormatPatition", [](int id, const char*) { return NET_NVR_FormatPatition(id, 1, 0, nullptr, 0); }, E1, 0, false},
    {"ModifyPartitionSetting", [](int id, const char* f) { return NET_NVR_ModifyPartitionSetting(id, f); }, E1, 0,
     true},
    {"StartCallorBroadcast", [](int id, const char*) { return NET_NVR_StartCallorBroadcast(id, 300, 0); }, E1, 0,
     false},
    {"StopCallorBroadcast", [](int id, const char*) { return NET_NVR_StopCallorBroadcast(id, 300); }, E1, 0, false},
    {"GetCallorBroadcastVolumn", [](int id, const char*) { return NET_NVR_GetCallorBroadcastVolumn(id, nullptr); },
     E176, 0, false},
    {"SetCallorBroadcastVolumn", [](int id, const char*) { return NET_NVR_SetCallorBroadcastVolumn(id, 10); }, E176, 0,
     false},
    {"SendAudioFrame", [](int id, const char*) { return NET_NVR_SendAudioFrame(id, nullptr, 0, 0); }, E176, 0, false},
    {"LoadTvwall", [](int id, const char* f) { return NET_NVR_LoadTvwall(id, f); }, E1, 0, true},
    {"StopTvwall", [](int id, const char*) { return NET_NVR_StopTvwall(id); }, E1, 0, false},
    {"QueryTracke", [](int id, const char* f) { return NET_NVR_QueryTracke(id, f); }, E1, 0, true},
    {"GetTrackeItemCount", [](int id, const char*) { return NET_NVR_GetTrackeItemCount(id); }, E158, 0, false},
    {"GetTrackeItemInfo", [](int id, const char*) { return NET_NVR_GetTrackeItemInfo(id, -1, nullptr); }, E158, 0,
     false},
    {"StartStatistics", [](int id, const char*) { return NET_NVR_StartStatistics(id); }, E1, 0, false},
    {"StopStatistics", [](int id, const char*) { return NET_NVR_StopStatistics(id); }, E1, 0, false},
    {"GetStatisticsCount", [](int id, const char*) { return NET_NVR_GetStatisticsCount(id, -1, nullptr); }, E158, 0,
     false},
    {"CreatePictureDir", [](int id, const char*) { return NET_NVR_CreatePictureDir(id, nullptr); }, E1, 0, false},
};

}  // namespace

// One test walks the whole table instead of one test per export, so the checks on the call use
// EXPECT and a wrong row does not hide the rows after it. Because the SDK is not started, a code
// of 60154 in a failure means that the export went past its id check and tried to queue a task.
TEST(ExportTable, EveryExportRefusesABadNvrIdWithItsCode) {
    // By reference, as the rows are constant and nothing here changes them. The order of the rows
    // does not matter: each pass makes its own frame and reads the last error away.
    for (const TBadIdCase& c : kCases) {
        // 0 and 129 bound the table; 257 and -1 wrap to a valid id in a byte.
        for (int id : {0, 129, 257, -1}) {
            // All rows fail on the same source lines, so the trace is what tells them apart. For
            // the first row and id 0 it reads "NET_NVR_Logout id 0". It lasts until the end of the
            // pass, and so covers the frame check too.
            SCOPED_TRACE(testing::Message() << "NET_NVR_" << c.name << " id " << id);
            // The same record serves every row, whatever record the export really expects. That is
            // enough because the id has to be refused before the content of the frame counts.
            NORV_RECSDK::TSDK_Init init;
            // A new frame for every call, since an export that takes one gives it back and it
            // cannot be passed a second time.
            const char* frame = init.SerializeParam();
            // ASSERT and not EXPECT, because the first byte of the frame is read below. A failure
            // here ends the whole test and not just this row.
            ASSERT_NE(frame, nullptr);
            // For id 257 this also catches an export that cuts the id to a byte before checking
            // it: 257 would become 1, a valid id, and the call would go on to a different answer.
            EXPECT_EQ(c.call(id, frame), c.code);
            // Read after every call and not just for the rows that return -1. Reading clears the
            // value, so an error left by one row cannot pass for the error of a later one. With id
            // 0, ApplyVideoStream must set 60001 itself for its row to succeed.
            const int lastError = NET_NVR_SDKGetLastError();
            // Rows that return their code directly make no promise about the last error, so it is
            // dropped for them.
            if (c.code == -1) {
                EXPECT_EQ(lastError, c.lastError);
            }
            // For the other rows the export never saw the frame, which is still live here.
            if (c.takesFrame) {
                // A released frame has 0 as its first byte. The check reads the frame after the
                // export gave it back, so it relies on the memory staying readable after the
                // release. It must come before the release below, which would otherwise hide a
                // frame that the export kept.
                EXPECT_EQ(frame[0], 0) << "the frame was not given back";
            }
            // Runs for every row, so that the frames of exports without a frame argument are given
            // back too. Where the export has already released the frame this is a second release,
            // which ReleaseSerialFrame therefore has to accept.
            recsdk::ReleaseSerialFrame(frame);
        }
    }
}
