#include "nvrlink/dispatch/disp_factory.h"

#include <atomic>

#include "nvrlink/dispatch/audio_disp.h"
#include "nvrlink/dispatch/camera_disp.h"
#include "nvrlink/dispatch/log_disp.h"
#include "nvrlink/dispatch/nvr_disp.h"
#include "nvrlink/dispatch/nvr_record.h"
#include "nvrlink/dispatch/pic_disp.h"
#include "nvrlink/dispatch/pu_disp.h"
#include "nvrlink/dispatch/tv_disp.h"
#include "nvrlink/dispatch/user_disp.h"
#include "nvrlink/dispatch/video_disp.h"

namespace {

std::atomic<TNcDispCreator> g_apCreator[DISP_COUNT];

IDispEvent* CreateSlot(int slot, IManagerDisp* manager) {
    if (slot < 0 || slot >= DISP_COUNT) return nullptr;
    TNcDispCreator creator = g_apCreator[slot].load();
    return creator ? creator(manager) : nullptr;
}

template <class T>
IDispEvent* Create(IManagerDisp*) {
    return new T();
}

}  // namespace

void NcDispRegisterSlot(int slot, TNcDispCreator creator) {
    if (slot >= 0 && slot < DISP_COUNT) g_apCreator[slot] = creator;
}

void NcDispInstall() {
    NcDispRegisterSlot(DISP_AUDIO, &Create<CAudioDisp>);
    NcDispRegisterSlot(DISP_CAMERA, &Create<CCameraDisp>);
    NcDispRegisterSlot(DISP_LOG, &Create<CLogDisp>);
    NcDispRegisterSlot(DISP_NVR, &Create<CNVRDisp>);
    NcDispRegisterSlot(DISP_NVRRECORD, &Create<CNVRRecord>);
    NcDispRegisterSlot(DISP_PIC, &Create<CPicDisp>);
    NcDispRegisterSlot(DISP_PU, &Create<CPUDisp>);
    NcDispRegisterSlot(DISP_TV, &Create<CTVDisp>);
    NcDispRegisterSlot(DISP_USER, &Create<CUserDisp>);
    NcDispRegisterSlot(DISP_VIDEO, &Create<CVideoDisp>);
    NcLibSetDomainDispFactory(&CreateSlot);
}
