#include "sdk/source/task_sys_settings.h"

#include <cstring>

#include "base/byte_order.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/serial_frame.h"
#include "sdk/source/nvr_model_class.h"
#include "sdk/source/task_nvr_config.h"

namespace recsdk {
namespace {

constexpr size_t kBaseItemLen = 119;
constexpr size_t kNameAt = 9, kNameZone = 34;  // item 0's name: bytes 9 to 42
constexpr size_t kFlagsItemLen = 16;
constexpr size_t kNetItemLen = 971;
constexpr size_t kNatHead = 13, kNatEntry = 21, kNatEntries = 128;
constexpr size_t kRecNatEntry = 15, kRecNatAt = 22;
constexpr size_t kNatExtReadLen = 23, kNatExtWriteLen = 20;
constexpr uint16_t kNcPort30Version = 7680;  // above 7679: the 3.0 form of the port request
constexpr uint16_t kNatExtVersion = 12814;

// NAT entry bytes: record offset, item offset, bytes.
struct TMap {
    uint8_t byRec, byItem, byLen;
};
constexpr TMap kNatEntryMap[] = {{0, 0, 1}, {1, 5, 1}, {2, 8, 1}, {3, 9, 12}};

}  // namespace

int CTaskSysSetting::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (!m_bWrite) return 1;
    if (!frame) {
        SetError(SDK_ERR_BAD_ARG, TASK_FAILED);
        return 0;
    }
    if (CheckSerialFrame(frame, static_cast<uint32_t>(m_vecRec.size()), m_vecRec.data()) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskSysSetting::DoReadySend() {
    if (!m_bWrite && !m_bAsync && m_nState == TASK_DONE && m_pParam)
        std::memcpy(reinterpret_cast<void*>(m_pParam), m_vecRec.data(), m_vecRec.size());
}

// ---- basic settings

void CTaskSysMgrBaseParam::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = SettingsDisp(m_nNvrId);
    if (!disp) return Fail(SDK_ERR_INVALID_PARAM);
    uint8_t* rec = Rec();
    int rc;
    uint8_t base[kBaseItemLen] = {};
    if ((rc = disp->GetSystemParam(0, base, sizeof(base))) != 0) return Fail(rc);
    rec[0] = base[118];
    const size_t n = strnlen(reinterpret_cast<const char*>(base + kNameAt), kNameZone);
    std::memcpy(rec + 1, base + kNameAt, n < 32 ? n : 32);
    rec[34] = base[43];
    std::vector<uint8_t> platform(kPlatformItemLen, 0);
    if ((rc = disp->GetSystemParam(1, platform.data(), kPlatformItemLen)) != 0) return Fail(rc);
    rec[35] = platform[0];
    uint8_t flags[kFlagsItemLen] = {};
    if ((rc = disp->GetSystemParam(13, flags, sizeof(flags))) != 0) return Fail(rc);
    rec[36] = flags[11];
    uint8_t wms[4] = {};
    if ((rc = disp->GetSystemOnvifWmsCfg(wms, sizeof(wms))) != 0) return Fail(rc);
    std::memcpy(rec + 37, wms, 3);
    if ((rc = disp->GetOnvifTimeSync(rec + 45)) != 0) return Fail(rc);
    if ((rc = disp->GetSecResAdaptive(rec + 44)) != 0) return Fail(rc);
    std::vector<uint8_t> net(kNetItemLen, 0);
    if ((rc = disp->GetSystemParam(2, net.data(), kNetItemLen)) != 0) return Fail(rc);
    std::memcpy(rec + 40, &net[967], 4);
    SetState(TASK_DONE);
}

// Items 0 and 1 are read and only the record's fields replaced: the rest of the NVR's base
// parameters and the whole platform item (852 bytes) go back as the NVR holds them.
void CTaskSetSysMgrBaseParam::DoTask() {
    SetState(TASK_SENT);
    INVRDisp* disp = SettingsDisp(m_nNvrId);
    if (!disp) return Fail(SDK_ERR_INVALID_PARAM);
    const uint8_t* rec = Rec();
    int rc;
    std::vector<uint8_t> net(kNetItemLen, 0);
    if ((rc = disp->GetSystemParam(2, net.data(), kNetItemLen)) != 0) return Fail(rc);
    net[968] = rec[41];
    if ((rc = disp->SetSystemParam(2, net.data(), kNetItemLen)) != 0) return Fail(rc);

    uint8_t base[kBaseItemLen] = {};
    if ((rc = disp->GetSystemParam(0, base, sizeof(base))) != 0) return Fail(rc);
    base[118] = rec[0];
    std::memset(base + kNameAt, 0, kNameZone);
    std::memcpy(base + kNameAt, rec + 1, strnlen(reinterpret_cast<const char*>(rec + 1), 32));
    base[43] = rec[34];
    if ((rc = disp->SetSystemParam(0, base, sizeof(base))) != 0) return Fail(rc);

    std::vector<uint8_t> platform(kPlatformItemLen, 0);
    if ((rc = disp->GetSystemParam(1, platform.data(), kPlatformItemLen)) != 0) return Fail(rc);
    platform[0] = rec[35];
    if ((rc = disp->SetSystemParam(1, platform.data(), kPlatformItemLen)) != 0) return Fail(rc);
    SetState(TASK_DONE);
}

// ---- NAT

void NatFromItem(const uint8_t* item, uint8_t* rec) {
    rec[0] = item[0];
    std::memcpy(rec + 3, item + 7, 6);
    for (size_t k = 0; k < kNatEntries; k++) {
        const uint8_t* e = item + kNatHead + k * kNatEntry;
        uint8_t* r = rec + kRecNatAt + k * kRecNatEntry;
        for (const TMap& m : kNatEntryMap) std::memcpy(r + m.byRec, e + m.byItem, m.byLen);
    }
}

void NatToItem(const uint8_t* rec, uint8_t* item) {
    std::memset(item, 0, kNatItemLen);
    item[0] = rec[0];
    std::memcpy(item + 5, rec + 1, 2);
    std::memcpy(item + 7, rec + 3, 6);
    for (size_t k = 0; k < kNatEntries; k++) {
        uint8_t* e = item + kNatHead + k * kNatEntry;
        const uint8_t* r = rec + kRecNatAt + k * kRecNatEntry;
        e[1] = 255;
        for (const TMap& m : kNatEntryMap) std::memcpy(e + m.byItem, r + m.byRec, m.byLen);
    }
}

void CTaskSysMgrNatParam::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = SettingsNvr(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    INVRDisp* disp = SettingsDisp(m_nNvrId);
    if (!disp || !lib) return Fail(SDK_ERR_INVALID_PARAM);
    uint8_t* rec = Rec();
    std::vector<uint8_t> item(kNatItemLen, 0);
    if (disp->GetSystemParam(12, item.data(), kNatItemLen) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    NatFromItem(item.data(), rec);
    const uint16_t version = lib->GetNvrVersion();
    uint8_t port[6] = {};
    const int rc = version >= kNcPort30Version ? disp->GetNcConPortInfo30(port) : disp->GetNcConPortInfo(port);
    if (rc != 0) return Fail(SDK_ERR_INVALID_PARAM);
    std::memcpy(rec + 1, port + 2, 2);
    if (version >= kNatExtVersion) {
        uint8_t ext[kNatExtReadLen] = {};
        if (disp->GetSystemParam(31, ext, sizeof(ext)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
        rec[9] = 1;
        std::memcpy(rec + 10, ext, 12);
    }
    SetState(TASK_DONE);
}

void CTaskSetSysMgrNatParam::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = SettingsNvr(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    INVRDisp* disp = SettingsDisp(m_nNvrId);
    if (!disp || !lib) return Fail(SDK_ERR_INVALID_PARAM);
    const uint8_t* rec = Rec();
    std::vector<uint8_t> item(kNatItemLen);
    NatToItem(rec, item.data());
    int rc = disp->SetSystemParam(12, item.data(), kNatItemLen);
    if (rc != 0) return Fail(rc);
    if (rec[9]) {
        uint8_t ext[kNatExtWriteLen] = {};
        std::memcpy(ext, rec + 10, 12);
        if (disp->SetSystemParam(31, ext, sizeof(ext)) != 0) return Fail(SDK_ERR_INVALID_PARAM);
    }
    uint8_t port[6] = {};
    if (lib->GetNvrVersion() >= kNcPort30Version) {
        if (disp->GetNcConPortInfo30(port) != 0) return Fail(SDK_ERR_INVALID_PARAM);
        std::memcpy(port + 2, rec + 1, 2);
        rc = disp->SetNcConPortInfo30(port);
    } else {
        if (disp->GetNcConPortInfo(port) != 0) return Fail(SDK_ERR_INVALID_PARAM);
        std::memcpy(port + 2, rec + 1, 2);
        rc = disp->SetNcConPortInfo(LoadLe32(port));
    }
    if (rc != 0) return Fail(SDK_ERR_INVALID_PARAM);
    SetState(TASK_DONE);
}

}  // namespace recsdk
