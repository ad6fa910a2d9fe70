// Exports of the life cycle: start-up, clean-up, last error, versions, serialising, log.
#include "media/recorder/rp_api.h"
#include "media/transport/medianet.h"
#include "nvrlink/core/dispatch/msg_queue.h"
#include "nvrlink/core/nclib_app.h"
#include "sdk/port_manager.h"
#include "sdk/crash_dump.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/recsdk.h"
#include "sdk/serial_frame.h"
#include "sdk/sdk_log.h"
#include "sdk/task_manager.h"

using namespace recsdk;

RECSDK_API int NET_NVR_SDKGetLastError(void) {
    CRecSdkGlobal* g = CRecSdkGlobal::Peek();
    return g ? g->PopLastError(CallerThreadId()) : 0;
}

RECSDK_API int NET_NVR_SDKInit(const char* frame, int flag) {
    if (!frame) return SDK_ERR_BAD_ARG;
    if ((flag & 0xFF) != 0) InstallSdkCrashFilter();
    TTaskRequest req{};
    req.nType = 1;
    ITaskInfo* task = CreateTask(&req);
    if (!task) {
        ReleaseSerialFrame(frame);
        return SDK_ERR_INIT_TASK;
    }
    if (!task->SetParam(frame, 1, 0, 0)) {
        int rc = task->GetErrorCode();
        delete task;
        ReleaseSerialFrame(frame);
        return rc;
    }
    task->DoTask();
    int rc = task->GetErrorCode();
    delete task;
    ReleaseSerialFrame(frame);
    if (rc == 0) LogDebug("recsdk初始化成功\n");
    return rc;
}

RECSDK_API int NET_NVR_SDKCleanup(void) {
    LogDebug("recsdk反初始化成功\n");
    if (CTaskManager* m = CTaskManager::Peek()) m->StopThreads();
    // Results still delivered meanwhile find no task manager (the sink checks it under the
    // manager's lock); the sink itself is cleared once the client library has stopped.
    CTaskManager::Destroy();
    bool started = CRecSdkGlobal::Peek() && CRecSdkGlobal::Peek()->m_bLibsStarted;
    CRecSdkGlobal::Destroy();
    CPortManager::Destroy();
    if (started) {
        VxvSocketCleanup();
        RPRelease();
        VxvSocketCleanup();
    }
    ReleaseAllSerialFrames();
    const int rc = started ? NcLibQuit() : 0;
    NcLibMsgSink = nullptr;
    return rc;
}

RECSDK_API const char* NET_NVR_GetSdkVersion(void) { return "2.7.5.15"; }

RECSDK_API const char* NET_NVR_GetSdkBuildTime(void) { return "Jul 17 2019  04:07:24"; }

RECSDK_API const char* NET_NVR_StructSerialize(uint32_t typeId, const void* record, uint32_t length) {
    const char* frame = nullptr;
    return SerializeStruct(record, length, typeId, &frame) == 0 ? frame : nullptr;
}

RECSDK_API void NET_NVR_SetLogPath(uint8_t on, const char* folder) {
    SetLogSwitch(on != 0);
    SetLogFolder(folder);
}
