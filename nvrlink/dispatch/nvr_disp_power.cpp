// Power, factory restore, firmware upgrade and database transfer of the NVR dispatcher.
// Every request here reports to the windows; none waits on the caller's thread.
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/dispatch/disp_names.h"
#include "nvrlink/dispatch/nvr_disp.h"

namespace {

constexpr uint32_t kShutdownAuth = 74;
constexpr uint32_t kFactoryRec = 8;
constexpr uint32_t kDownPkgRec = 1041;
// NVR code of a package download refused for its URL, and the result the windows get for it.
constexpr uint16_t kDownPkgUrlRefused = 55363;
constexpr uint32_t kDownPkgUrlResult = 55371;
constexpr uint32_t kDownPkgProgress = 152;
constexpr uint8_t kUpdateFailedState = 2;

// The u32 list as it travels.
std::vector<uint8_t> ListBody(const uint32_t* list, uint32_t count) {
    std::vector<uint8_t> body(4u * count);
    for (uint32_t i = 0; i < count; i++) StoreLe32(&body[4 * i], list[i]);
    return body;
}

}  // namespace

int CNVRDisp::CtrlPrimalSetting() { return Request(kOpCtrlPrimalSetting, nullptr, 0); }

int CNVRDisp::ScrambleShutdownAuth(uint8_t rec[74]) {
    if (!rec) return NCLIB_FAIL;
    ScrambleUserPwdRec(rec);
    return NCLIB_OK;
}

int CNVRDisp::Shutdown(const uint8_t rec[74]) {
    if (!rec) return NCLIB_FAIL;
    // The account travels scrambled; the caller's record stays as given, so that a retry
    // sends the same bytes (scrambling twice would give the clear text back).
    uint8_t body[kShutdownAuth];
    std::memcpy(body, rec, kShutdownAuth);
    ScrambleUserPwdRec(body);
    return Request(kOpShutdown, body, kShutdownAuth);
}

int CNVRDisp::LoadFinish() { return Request(kOpLoadFinish, nullptr, 0); }

int CNVRDisp::RecoverFactorySet(const uint8_t rec[8]) {
    if (!rec) return NCLIB_FAIL;
    return Request(kOpRecoverFactorySet, rec, kFactoryRec);
}

int CNVRDisp::RestoreMainDb() { return Request(kOpRestoreMainDb, nullptr, 0); }
int CNVRDisp::FindUppkg() { return Request(kOpFindUppkg, nullptr, 0); }

int CNVRDisp::GetVersion(const uint32_t* list, uint32_t count) {
    if (!list && count) return NCLIB_FAIL;
    const std::vector<uint8_t> body = ListBody(list, count);
    return Request(kOpGetVersion, body.data(), (uint32_t)body.size());
}

int CNVRDisp::SysUpgRate(const uint32_t* list, uint32_t count) {
    if (!list && count) return NCLIB_FAIL;
    const std::vector<uint8_t> body = ListBody(list, count);
    return Request(kOpSysUpgRate, body.data(), (uint32_t)body.size());
}

int CNVRDisp::CancelUp20(const uint32_t* list, uint32_t count) {
    if (!list && count) return NCLIB_FAIL;
    const std::vector<uint8_t> body = ListBody(list, count);
    return Request(kOpCancelUp20, body.data(), (uint32_t)body.size());
}

void CNVRDisp::OnMspUpgrade(const Row& row, const TDispMsg& msg) {
    NcLogInfo("nclib 收到NVR_NC_MSP_UPGRATE_NTY\n");
    m_cCore.Post(row.wWm, NCLIB_OK, msg.Byte(0), msg);
}

int CNVRDisp::Reboot() { return Request(kOpReboot, nullptr, 0); }
int CNVRDisp::Sleep() { return Request(kOpSleep, nullptr, 0); }
int CNVRDisp::WakeUp() { return Request(kOpWakeUp, nullptr, 0); }

int CNVRDisp::DvsUpdateFinsih20(const uint8_t rec[2]) {
    if (!rec) return NCLIB_FAIL;
    return Request(kOpDvsUpdateFinsih20, rec, 2);
}

int CNVRDisp::BeginUploadPkg() { return Request(kOpBeginUploadPkg, nullptr, 0); }

int CNVRDisp::BeginUploadPkg(uint32_t value) {
    uint8_t body[4];
    StoreLe32(body, value);
    return Request(kOpBeginUploadPkgEx, body, 4);
}

int CNVRDisp::BeginUploadPkgWait() { return Request(kOpBeginUploadPkgEx2, nullptr, 0); }

void CNVRDisp::OnBeginUpload(const Row& row, const TDispMsg& msg) {
    m_cCore.Outcome(row.eKind, row.wWm, msg, NCLIB_FAIL);
}

void CNVRDisp::OnUploadNty(const Row& row, const TDispMsg& msg) { m_cCore.Post(row.wWm, NCLIB_OK, msg.U32(0), msg); }

void CNVRDisp::OnUpdateState(const Row& row, const TDispMsg& msg) {
    // Only a failed update (state 2 with the value 0) reaches the windows.
    if (msg.dwLen >= 5 && msg.Byte(0) == kUpdateFailedState && msg.U32(1) == 0)
        m_cCore.Post(row.wWm, NCLIB_FAIL, 0, msg);
}

int CNVRDisp::UploadProgress(uint32_t value) {
    uint8_t body[4];
    StoreLe32(body, value);
    return Request(kOpUploadProgress, body, 4);
}

int CNVRDisp::DownPkg(const uint8_t* rec) {
    if (!rec) return NCLIB_ERROR;
    return Request(kOpDownPkg, rec, kDownPkgRec);
}

void CNVRDisp::OnDownPkg(const Row& row, const TDispMsg& msg) {
    if (msg.IsTimeout())
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    else if (row.eKind == DISP_EV_ACK)
        m_cCore.Post(row.wWm, NCLIB_OK, msg.wResult, msg);
    else if (msg.wResult == kDownPkgUrlRefused)
        m_cCore.Send(row.wWm, kDownPkgUrlResult, msg.pBody, msg.dwLen, msg);
    else
        m_cCore.Post(row.wWm, NCLIB_FAIL, msg.wResult, msg);
}

void CNVRDisp::OnDownPkgProgress(const Row& row, const TDispMsg& msg) {
    m_cCore.Send(row.wWm, kDownPkgProgress, msg.pBody, msg.dwLen, msg);
}

int CNVRDisp::DownloadDb(const void* rec, uint32_t size) {
    if (!rec && size) return NCLIB_FAIL;
    return Request(kOpDownloadDb, rec, size);
}

int CNVRDisp::DelAllBakDb() { return Request(kOpDelAllBakDb, nullptr, 0); }

int CNVRDisp::UploadDb(const void* rec, uint32_t size) {
    if (!rec && size) return NCLIB_FAIL;
    return Request(kOpUploadDb, rec, size);
}

int CNVRDisp::GetPtmountDbPath(const void* rec, uint32_t size, uint16_t purpose) {
    if (!rec && size) return NCLIB_FAIL;
    return Request(kOpGetPtmountDbPath, rec, size, purpose);
}

void CNVRDisp::OnDbPath(const Row& row, const TDispMsg& msg) {
    // The purpose travels as the caller value: 1 an import, 2 an export.
    const uint16_t wm = msg.wValue == 1   ? WM_NCLIB_GET_PTMOUNT_DBPATH_RES_IMPORT
                        : msg.wValue == 2 ? WM_NCLIB_GET_PTMOUNT_DBPATH_RES
                                          : 0;
    if (wm) m_cCore.Result(row.eKind, wm, msg);
}

void CNVRDisp::OnServiceInit(const Row& row, const TDispMsg& msg) {
    if (m_cCore.Data()) m_cCore.Data()->SetServiceReady(1);
    m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}
