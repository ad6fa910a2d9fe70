#include "sdk/source/task_init_osp.h"

#include "media/recorder/rp_api.h"
#include "media/transport/medianet.h"
#include "nvrlink/core/dispatch/msg_queue.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_factory.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"
#include "sdk/task_manager.h"

namespace recsdk {

int CTaskInitOsp::SetParam(const char* frame, int flag, uintptr_t, uintptr_t) {
    if (!flag) return 1;
    if (!frame) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    NORV_RECSDK::TSDK_Init init;
    if (CheckSerialFrame(frame, sizeof(init), &init) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    m_pfnNotify = init.pfnMsgCallBack;
    return 1;
}

void CTaskInitOsp::DoTask() {
    CRecSdkGlobal* g = CRecSdkGlobal::Get();
    if (g->m_bInited) {
        SetState(TASK_DONE);
        return;
    }
    CTaskManager* manager = CTaskManager::Get();
    // The flag is set once start-up has succeeded: a failed start leaves the SDK
    // uninitialised, so that a later start-up tries again.
    g->SetNotifyCallBack(m_pfnNotify);
    // An earlier start-up that failed after this point left the libraries running (the
    // clean-up releases them): they are not started twice.
    if (!g->m_bLibsStarted) {
        VxvSocketStartup();
        TRPInitParam init{};
        init.m_dwInitRecNum = 64;
        init.m_dwInitPlyNum = 64;
        TRPSysParam sys;
        sys.m_dwBuffSize = 262144;
        if (RPInit(&init, &sys) != 0) {
            SetError(SDK_ERR_LIB_START, TASK_FAILED);
            return;
        }
        g->m_bLibsStarted = true;
        if (VxvSocketStartup() != 0) {
            SetError(SDK_ERR_NOT_INIT, TASK_FAILED);
            return;
        }
    }
    OspRegistModule("librecsdk.so");
    NcDispInstall();
    if (NcLibInit(0) != 0) {
        NcLogError("初始化nclib 失败\n");
        SetError(SDK_ERR_LIB_START, TASK_FAILED);
        return;
    }
    NcLibMsgSink = &OnNclibMsgItem;
    SetState(TASK_DONE);
    int rc = manager->StartThreads();
    if (rc != 0) {
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
        return;
    }
    g->m_bInited = true;
}

}  // namespace recsdk
