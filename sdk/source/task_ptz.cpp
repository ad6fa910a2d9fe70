#include "sdk/source/task_ptz.h"

#include <algorithm>
#include <cstring>

#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/msg/disp_records.h"
#include "nvrlink/core/dispatch/manager_disp.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/data/nclib_data.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

constexpr uint8_t kUnknownCode = 255;
constexpr uint8_t kAreaZoom = 46;
constexpr uintptr_t kNoFrame = 1;  // the request's frame word when the caller gave none

// Codes the NVR knows; any other is sent as 255.
bool KnownCode(uint8_t c) {
    static constexpr uint8_t kRanges[][2] = {{1, 15},  {17, 19}, {24, 27},   {43, 51},  {59, 59},
                                             {85, 86}, {92, 94}, {105, 108}, {131, 134}};
    for (const auto& r : kRanges)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

// Codes that an ONVIF camera takes with byte 3 set to 3.
bool OnvifMove(uint8_t c) {
    static constexpr uint8_t kCodes[] = {1, 2, 3, 4, 7, 8, 131, 132, 133, 134};
    for (uint8_t k : kCodes)
        if (c == k) return true;
    return false;
}

// The centre and size of the selection inside the window, in 254ths of the window.
// The eight values lie in the caller's packed record, so they are copied out, not loaded in place.
bool AreaZoom(const uint32_t* in, std::array<uint8_t, 7>* cmd) {
    uint32_t p[8];
    std::memcpy(p, in, sizeof p);
    const uint32_t x0 = p[0], y0 = p[1], x1 = p[2], y1 = p[3], X0 = p[4], Y0 = p[5], X1 = p[6], Y1 = p[7];
    if (X0 >= X1 || Y0 >= Y1 || X1 - X0 > x1 - x0 || Y1 - Y0 > y1 - y0) return false;
    const uint32_t w = x1 - x0, h = y1 - y0;  // non-zero: the selection is not empty and fits
    (*cmd)[1] = static_cast<uint8_t>((((X0 + X1) >> 1) - ((x0 + x1) >> 1)) * 254 / w);
    (*cmd)[2] = static_cast<uint8_t>((((Y0 + Y1) >> 1) - ((y0 + y1) >> 1)) * 254 / h);
    (*cmd)[3] = std::max<uint8_t>(static_cast<uint8_t>((X1 - X0) * 254 / w), 11);
    (*cmd)[4] = std::max<uint8_t>(static_cast<uint8_t>((Y1 - Y0) * 254 / h), 11);
    return true;
}

// The device header of both commands.
TNcCamAddr CamAddr(int device, int channel) {
    TNcCamAddr a;
    a.abyData[0] = static_cast<uint8_t>(device);
    a.abyData[1] = 2;
    a.abyData[4] = 1;
    a.abyData[5] = static_cast<uint8_t>(channel);
    return a;
}

ICameraDisp* CameraDisp(int nvrId) {
    IManagerDisp* m = NcLibGetManagerDisp(static_cast<uint16_t>(nvrId));
    return m ? m->GetCameraDisp() : nullptr;
}

bool HasNvrData(int nvrId) { return !BadNvrId(nvrId) && CRecSdkGlobal::Get()->GetNvrData(nvrId); }

}  // namespace

bool BuildPtzCommand(uint8_t code, const NORV_RECSDK::TSDK_DevicePtzParam& args, std::array<uint8_t, 7>* out) {
    std::array<uint8_t, 7> cmd{};
    cmd[0] = KnownCode(code) ? code : kUnknownCode;
    switch (code) {
        case 9:
        case 13:
        case 19:
        case 47: break;
        case 14:
        case 15: cmd[1] = args.byPreset; break;
        case 45:
            cmd[1] = static_cast<uint8_t>(args.adwParam[8]);
            cmd[2] = static_cast<uint8_t>(args.adwParam[9]);
            break;
        case kAreaZoom:
            if (!AreaZoom(args.adwParam, &cmd)) return false;
            break;
        case 59: cmd[1] = cmd[2] = args.byPreset; break;
        default: cmd[1] = cmd[2] = args.byStep; break;
    }
    *out = cmd;
    return true;
}

int CTaskPtzCtrl::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!frame) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    if (reinterpret_cast<uintptr_t>(frame) == kNoFrame) return 1;
    if (CheckSerialFrame(frame, sizeof(m_tArgs), &m_tArgs) != 0) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskPtzCtrl::DoTask() {
    SetState(TASK_SENT);
    if (!HasNvrData(m_nNvrId)) {
        SetError(SDK_ERR_TASK_CREATE, TASK_FAILED);
        return;
    }
    ICameraDisp* camera = CameraDisp(m_nNvrId);
    if (!camera) {
        SetState(TASK_DONE);
        return;
    }
    const uint8_t code = static_cast<uint8_t>(m_pParam);
    std::array<uint8_t, 7> cmd;
    if (!BuildPtzCommand(code, m_tArgs, &cmd)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    TDevInfo dev;
    CNCLibData* lib = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId)->GetLibData();
    if (lib && lib->GetDvsBaseInfo(static_cast<uint8_t>(m_nDeviceId), &dev) &&
        std::strcmp(dev.achTypeName, "ONVIF") == 0 && OnvifMove(code))
        cmd[3] = 3;
    TNcPtzCmd wire;
    static_assert(sizeof(wire) == 7, "the PTZ command is 7 bytes on the wire");
    std::memcpy(&wire, cmd.data(), cmd.size());
    int rc = camera->CamCtrl(CamAddr(m_nDeviceId, m_nChannel), wire);
    if (rc != 0)
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    else
        SetState(TASK_DONE);
}

int CTaskTransPtzControl::SetParam(const char* frame, int flag, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!frame) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    if (!flag) return 1;
    std::memset(m_abyData, 0, sizeof(m_abyData));
    const size_t n = strnlen(frame, kMaxData + 1);
    if (n > kMaxData) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return 0;
    }
    std::memcpy(m_abyData, frame, n);
    m_dwLength = static_cast<uint32_t>(n);
    return 1;
}

void CTaskTransPtzControl::DoTask() {
    SetState(TASK_SENT);
    ICameraDisp* camera = HasNvrData(m_nNvrId) ? CameraDisp(m_nNvrId) : nullptr;
    if (!camera) {
        SetError(SDK_ERR_TASK_CREATE, TASK_FAILED);
        return;
    }
    const TNcCamAddr a = CamAddr(m_nDeviceId, m_nChannel);
    uint32_t head1 = 0, head2 = 0;
    std::memcpy(&head1, a.abyData, 4);
    std::memcpy(&head2, a.abyData + 4, 4);
    int rc = camera->DvsSendSerialData(head1, head2, static_cast<uint16_t>(m_dwLength), m_abyData, 0, 0);
    if (rc != 0)
        SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    else
        SetState(TASK_DONE);
}

}  // namespace recsdk
