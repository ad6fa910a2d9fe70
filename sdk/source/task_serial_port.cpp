/*
 * Reads or writes the NVR's serial port settings, with task type 28 writing and the others
 * reading. The NVR's type code decides whether one or two port records are exchanged, and together
 * with its version whether a separate mode byte is too. Both directions finish inside DoTask, and
 * m_atPort carries the settings between the caller's memory and the NVR's records.
 */
#include "sdk/source/task_serial_port.h"

#include <cstring>

#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/data/nclib_data.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/serial_frame.h"

namespace recsdk {
namespace {

using NORV_RECSDK::TSDK_NVRSerialPort;

// Size of one port record at the NVR. Only its first 10 bytes are exchanged with the SDK's
// structure, and a second record starts at byte 23.
constexpr size_t kPortRec = 23;

struct TRange {
    uint8_t lo, hi;
};
// Both ends of a range count as inside.
bool InRanges(int code, std::initializer_list<TRange> ranges) {
    for (const TRange& r : ranges)
        if (code >= r.lo && code <= r.hi) return true;
    return false;
}

// The port record of the NVR and the SDK's: bytes 0 to 9 in the same places.
void FromRecord(const uint8_t* r, TSDK_NVRSerialPort* p) { std::memcpy(static_cast<void*>(p), r, 10); }
// The other 13 bytes of the record are not touched, so the caller must have zeroed them.
void ToRecord(const TSDK_NVRSerialPort& p, uint8_t* r) { std::memcpy(r, &p, 10); }

}  // namespace

// Type 80 has two ports, through the range 71 to 83; 81 is taken out of that range, and 84 is in
// none.
bool HasTwoSerialPorts(int c) {
    const bool f = InRanges(c, {{47, 49}, {67, 67}});
    const bool h =
        InRanges(c, {{50, 58}, {68, 68}, {95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 187}});
    const bool i = InRanges(c, {{71, 83}}) && c != 81;
    const bool k = InRanges(c, {{89, 92}});
    const bool l = InRanges(c, {{86, 88}, {115, 117}});
    return f || h || i || k || l;
}

// Version 12812 itself is included; types 33 and 46 have no mode at any version.
bool HasSerialMode(int c, uint16_t version) { return version >= 12812 && c != 33 && c != 46; }

int CTaskSysMgrSerialParam::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    // A read brings no frame, only the buffer for its result.
    if (m_nTaskType != 28) return 1;
    // The two port records travel as one frame of 24 bytes (the frame's own bytes are not
    // settings).
    if (!frame) {
        SetError(SDK_ERR_BAD_ARG, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, sizeof(m_atPort), m_atPort) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskSysMgrSerialParam::DoTask() {
    if (m_nTaskType == 28)
        Write();
    else
        Read();
}

void CTaskSysMgrSerialParam::Read() {
    CNvrData* nvr = BadNvrId(m_nNvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    if (!disp || !lib) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    const int code = lib->GetNvrType();
    const bool two = HasTwoSerialPorts(code);
    uint8_t item[2 * kPortRec] = {};
    // Parameter 26 carries both records in 46 bytes, parameter 3 a single one in 23.
    int rc = two ? disp->GetSystemParam(26, item, sizeof(item)) : disp->GetSystemParam(3, item, kPortRec);
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    // Both are reset first, so that a port the NVR lacks keeps its defaults and is not marked
    // present.
    m_atPort[0] = TSDK_NVRSerialPort();
    m_atPort[1] = TSDK_NVRSerialPort();
    FromRecord(item, &m_atPort[0]);
    m_atPort[0].byPresent = 1;
    if (two) {
        FromRecord(item + kPortRec, &m_atPort[1]);
        m_atPort[1].byPresent = 1;
    }
    // The value reported when the NVR has no mode to ask for.
    uint8_t mode = 2;
    if (HasSerialMode(code, lib->GetNvrVersion()) && (rc = disp->GetSystemParam(25, &mode, 1)) != 0)
        return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    // One mode is read and given to both entries, even when the second port is absent.
    m_atPort[0].byMode = m_atPort[1].byMode = mode;
    SetState(TASK_DONE);
}

void CTaskSysMgrSerialParam::Write() {
    CNvrData* nvr = BadNvrId(m_nNvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = m ? m->GetNVRDisp() : nullptr;
    if (!disp || !lib) return SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    const int code = lib->GetNvrType();
    const bool two = HasTwoSerialPorts(code);
    uint8_t item[2 * kPortRec] = {};
    ToRecord(m_atPort[0], item);
    if (two) ToRecord(m_atPort[1], item + kPortRec);
    int rc = two ? disp->SetSystemParam(26, item, sizeof(item)) : disp->SetSystemParam(3, item, kPortRec);
    // The mode is sent only after the port records were accepted.
    if (rc == 0 && HasSerialMode(code, lib->GetNvrVersion())) {
        rc = disp->SetSystemParam(25, &m_atPort[0].byMode, 1);
        if (rc == 0 && two) rc = disp->SetSystemParam(25, &m_atPort[1].byMode, 1);
    }
    if (rc != 0) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
    SetState(TASK_DONE);
}

void CTaskSysMgrSerialParam::DoReadySend() {
    // The caller's buffer must have room for both ports, as both are copied even for an NVR with
    // one.
    if (m_nTaskType == 27 && m_nState == TASK_DONE && m_pParam)
        std::memcpy(reinterpret_cast<void*>(m_pParam), m_atPort, sizeof(m_atPort));
}

}  // namespace recsdk
