// The factory of the task classes by type code.
#include <new>

#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/source/task_alarm_input.h"
#include "sdk/source/task_audio_call.h"
#include "sdk/source/task_device_admin.h"
#include "sdk/source/task_device_state.h"
#include "sdk/source/task_disk.h"
#include "sdk/source/task_download_record.h"
#include "sdk/source/task_dvs_param.h"
#include "sdk/source/task_get_dev_chn.h"
#include "sdk/source/task_get_device_on_nvr.h"
#include "sdk/source/task_device_snapshot.h"
#include "sdk/source/task_get_idle_stream_port.h"
#include "sdk/source/task_gps.h"
#include "sdk/source/task_group_playback.h"
#include "sdk/source/task_init_osp.h"
#include "sdk/source/task_login.h"
#include "sdk/source/task_nclib_msg_nty.h"
#include "sdk/source/task_nvr_get_all_enc.h"
#include "sdk/source/task_nvr_config.h"
#include "sdk/source/task_nvr_log.h"
#include "sdk/source/task_nvr_maintenance.h"
#include "sdk/source/task_nvr_status.h"
#include "sdk/source/task_nvr_user.h"
#include "sdk/source/task_param_container.h"
#include "sdk/source/task_playback.h"
#include "sdk/source/task_ptz.h"
#include "sdk/source/task_query_record.h"
#include "sdk/source/task_query_tracke.h"
#include "sdk/source/task_rec_backup.h"
#include "sdk/source/task_rec_mode_alarm.h"
#include "sdk/source/task_req_stream.h"
#include "sdk/source/task_rtp_forward.h"
#include "sdk/source/task_serial_port.h"
#include "sdk/source/task_statistics.h"
#include "sdk/source/task_srv_alarm.h"
#include "sdk/source/task_sys_time.h"
#include "sdk/source/task_sys_settings.h"
#include "sdk/source/task_user_define.h"
#include "sdk/source/task_tv_proj.h"

namespace recsdk {
namespace {

// Gives each task class a plain function of one signature, so that the table can hold them all as
// pointers. T must have a constructor that takes the request and must derive from CTaskInfo; a
// class that lacks either fails to compile at its table row.
template <class T>
CTaskInfo* Make(const TTaskRequest& req) {
    // When the object's memory cannot be had this yields null instead of an exception, and
    // CreateTask tests for it. It covers only the object itself, not what a constructor allocates,
    // such as the record vector of the settings tasks.
    return new (std::nothrow) T(req);
}

// One table row: a type code and the function that builds its class. Rows are found by code and
// not by position, so their order is free, but the first row wins if a code appears twice. Several
// codes may share a class: 27 and 28 do, and so do 38, 39, 95, 96, 100 and 101. A new task class
// needs its header included above and a row here.
struct TTaskClass {
    int nType;
    CTaskInfo* (*pfnMake)(const TTaskRequest&);
};

// Type codes of the classes built so far; the others are not known to the factory yet.
constexpr TTaskClass kTaskClasses[] = {
    {1, Make<CTaskInitOsp>},
    {2, Make<CTaskConnect>},
    {3, Make<CTaskLogin>},
    {4, Make<CTaskLogOut>},
    {5, Make<CTaskGetAllDevice>},
    {6, Make<CTaskAddDevice>},
    {7, Make<CTaskDelDevice>},
    {8, Make<CTaskGetDeviceOnNVR>},
    {9, Make<CTaskReqStream>},
    {10, Make<CTaskStopStream>},
    {11, Make<CTaskGetParam>},
    {12, Make<CTaskSaveParam>},
    {13, Make<CTaskSaveNvrParam>},
    {14, Make<CTaskNclibMsgNty>},
    {15, Make<CTaskGetNvrStatus>},
    {16, Make<CTaskNvrGetAllEnc>},
    {17, Make<CTaskNvrNetTest>},
    {18, Make<CTaskNvrLogMgr>},
    {19, Make<CTaskGetAllUserInfo>},
    {20, Make<CTaskNvrSleep>},
    {21, Make<CTaskNvrReStart>},
    {22, Make<CTaskNvrRecoverFactory>},
    {23, Make<CTaskSetChnRecModebyId>},
    {24, Make<CTaskSysMgrBaseParam>},
    {25, Make<CTaskSetSysMgrBaseParam>},
    {26, Make<CTaskSysMgrSysParam>},
    {27, Make<CTaskSysMgrSerialParam>},
    {28, Make<CTaskSysMgrSerialParam>},
    {29, Make<CTaskGetSysMgrSystimeParam>},
    {30, Make<CTaskSetSysMgrSystimeParam>},
    {31, Make<CTaskGetSysMgrDevEncBaseParam>},
    {32, Make<CTaskSysMgrNatParam>},
    {33, Make<CTaskSetSysMgrNatParam>},
    {34, Make<CTaskGetSysMgrRecGrabParam>},
    {35, Make<CTaskSetSysMgrRecGrabParam>},
    {36, Make<CTaskSysMgrNetParam>},
    {37, Make<CTaskSetSysMgrNetParam>},
    {38, Make<CTaskNvrConfigItem>},
    {39, Make<CTaskNvrConfigItem>},
    {40, Make<CTaskSetRtpForwardCB>},
    {41, Make<CTaskRtpCB>},
    {42, Make<CTaskPtzCtrl>},
    {43, Make<CTaskTransPtzControl>},
    {44, Make<CTaskAddNvrUser>},
    {45, Make<CTaskModifyNvrUser>},
    {46, Make<CTaskDeleteNvrUser>},
    {47, Make<CTaskGetDiskMgrParam>},
    {48, Make<CTaskGetPtInfoTable>},
    {49, Make<CTaskGetNvrDiskUseTime>},
    {50, Make<CTaskGetDiskSmartInfo>},
    {51, Make<CTaskPlaybackStartPlayRecord>},
    {52, Make<CTaskPlaybackStopPlayRecord>},
    {53, Make<CTaskPlaybackPausePlayRecord>},
    {54, Make<CTaskGetDevChn>},
    {55, Make<CTaskDownloadRecord>},
    {56, Make<CTaskStopDownloadRec>},
    {57, Make<CTaskQueryRecord>},
    {58, Make<CTaskRecBackUp>},
    {59, Make<CTaskDvsGetParam>},
    {60, Make<CTaskDvsCapability>},
    {61, Make<CTaskDvsSetParam>},
    {62, Make<CTaskCreateDiskPartition>},
    {63, Make<CTaskPatitionFormat>},
    {64, Make<CTaskModifyPtInfo>},
    {65, Make<CTaskGetDiskGroupTable>},
    {66, Make<CTaskGetDiskQuotaTable>},
    {67, Make<CTaskSetDiskGroupTable>},
    {68, Make<CTaskSetDiskQuotaTable>},
    {69, Make<CTaskQueryAlarmData>},
    {70, Make<CTaskQueryRecordMonth>},
    {71, Make<CTaskPlaybackRecordSync>},
    {72, Make<CTaskAddTag>},
    {73, Make<CTaskGetLocalIp>},
    {74, Make<CTaskGetDevAlarm>},
    {75, Make<CTaskSetDevAlarm>},
    {76, Make<CTaskGetAlarmOneInput>},
    {77, Make<CTaskSetAlarmOneInput>},
    {78, Make<CTaskGetAlarmSrvHandle>},
    {79, Make<CTaskSetAlarmSrvHandle>},
    {80, Make<CTaskSetKeyFrame>},
    {81, Make<CTaskGetSingleDevInfo>},
    {82, Make<CTaskGetChnRecMode>},
    {83, Make<CTaskGetIdleStreamPort>},
    {84, Make<CTaskStartCallorBroadcast>},
    {85, Make<CTaskStopCallorBroadcast>},
    {86, Make<CTaskGetDvsStatus>},
    {87, Make<CTaskGetUserDefineData>},
    {88, Make<CTaskSetUserDefineData>},
    {89, Make<CTaskLoadTvProj>},
    {90, Make<CTaskStopTvProj>},
    {91, Make<CTaskQueryTracke>},
    {92, Make<CTaskStartStatistics>},
    {93, Make<CTaskStopStatistics>},
    {94, Make<CTaskGetSambaPath>},
    {95, Make<CTaskNvrConfigItem>},
    {96, Make<CTaskNvrConfigItem>},
    {97, Make<CTaskCheckEmailServer>},
    {98, Make<CTaskGetGPSCapability>},
    {99, Make<CTaskGetGPSParams>},
    {100, Make<CTaskNvrConfigItem>},
    {101, Make<CTaskNvrConfigItem>},
    {102, Make<CTaskDeviceSnapShot>},
};

}  // namespace

// Looks the request's type up in the table and builds the matching task. Type 24, for example,
// passes 23 rows, then makes a CTaskSysMgrBaseParam with a 46-byte record for reading; type 25
// makes its writing counterpart. The task is only built here: SetParam and DoTask are left to the
// caller. The new object is returned without being kept here, so releasing it is not this
// function's work.
ITaskInfo* CreateTask(const TTaskRequest* req) {
    if (!req) return nullptr;
    // The result is dropped; the call is made so that the global object has been asked for before
    // a task constructor runs.
    CRecSdkGlobal::Get();
    for (const TTaskClass& c : kTaskClasses) {
        if (c.nType != req->nType) continue;
        // The request is passed by reference and is needed only during this call as far as the
        // factory goes.
        CTaskInfo* t = c.pfnMake(*req);
        if (!t) return nullptr;
        // Set after construction because classes that serve several codes cannot tell from their
        // type which one was asked for.
        t->SetTaskType(req->nType);
        LogDebug("CreateTask %d\n", req->nType);
        return t;
    }
    // An unknown code such as 0 or 103 ends here. The caller gets the same null for a null request
    // and for a failed allocation, so null alone does not tell the reason; the log line above is
    // written only for a task that was built.
    return nullptr;
}

}  // namespace recsdk
