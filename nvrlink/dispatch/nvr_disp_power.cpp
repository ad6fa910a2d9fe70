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

std::span<const CNVRDisp::Row> CNVRDisp::SystemEvents() {
    static const Row rows[] = {
        {NVR_NC_CTRL_PRIMALSETTING_ACK, DISP_EV_ACK, WM_NCLIB_REC_NVR_SET_RES, nullptr},
        {NVR_NC_CTRL_PRIMALSETTING_NACK, DISP_EV_NACK, WM_NCLIB_REC_NVR_SET_RES, nullptr},
        {NVR_NC_CTRL_PRIMALSETTING_NTY, DISP_EV_NTY, WM_NCLIB_REC_NVR_SET_NTY, nullptr},
        {NVR_NC_SHUTDOWN_ACK, DISP_EV_ACK, WM_NCLIB_SHU_NVR_RES, &CNVRDisp::OnPosted3},
        {NVR_NC_SHUTDOWN_NACK, DISP_EV_NACK, WM_NCLIB_SHU_NVR_RES, &CNVRDisp::OnPosted3},
        {NVR_NC_SHUTDOWN_NTY, DISP_EV_NTY, WM_NCLIB_SHU_NVR_NTY, &CNVRDisp::OnSent51},
        {NVR_NC_RECOVER_FACTORY_SET_ACK, DISP_EV_ACK, WM_NCLIB_REC_NVR_SET_RES, &CNVRDisp::OnAckToWindows},
        {NVR_NC_RECOVER_FACTORY_SET_NACK, DISP_EV_NACK, WM_NCLIB_REC_NVR_SET_RES, &CNVRDisp::OnAckToWindows},
        {NVR_NC_RECOVER_FACTORY_SET_NTY, DISP_EV_NTY, WM_NCLIB_REC_NVR_SET_NTY, nullptr},
        {NVR_NC_RESTORE_MAIN_DB_ACK, DISP_EV_ACK, WM_NCLIB_RESTORE_MAIN_DB_RES, &CNVRDisp::OnAckToWindows},
        {NVR_NC_RESTORE_MAIN_DB_NACK, DISP_EV_NACK, WM_NCLIB_RESTORE_MAIN_DB_RES, &CNVRDisp::OnAckToWindows},
        {NVR_NC_FIND_UPPKG_ACK, DISP_EV_ACK, WM_NCLIB_SEARCH_UPGRADE_PACK_RES, &CNVRDisp::OnAckToWindows},
        {NVR_NC_FIND_UPPKG_NACK, DISP_EV_NACK, WM_NCLIB_SEARCH_UPGRADE_PACK_RES, &CNVRDisp::OnAckToWindows},
        {NVR_NC_FIND_UPPKG_NTY, DISP_EV_NTY, WM_NCLIB_SEARCH_UPGRADE_PACK_NTY, nullptr},
        {NVR_NC_GET_VERSION_ACK, DISP_EV_ACK, WM_NCLIB_GET_VERSION_RES, nullptr},
        {NVR_NC_GET_VERSION_NACK, DISP_EV_NACK, WM_NCLIB_GET_VERSION_RES, nullptr},
        {NVR_NC_GET_VERSION_NTY, DISP_EV_NTY, WM_NCLIB_GET_VERSION_NTY, nullptr},
        {NVR_NC_SYS_UPGRATE_ACK, DISP_EV_ACK, WM_NCLIB_START_UPGRADE_RES, nullptr},
        {NVR_NC_SYS_UPGRATE_NACK, DISP_EV_NACK, WM_NCLIB_START_UPGRADE_RES, nullptr},
        {NVR_NC_MSP_UPGRATE_NTY, DISP_EV_NTY, WM_NCLIB_UPGRATE_NTY, &CNVRDisp::OnMspUpgrade},
        {NVR_NC_REBOOT_ACK, DISP_EV_ACK, WM_NCLIB_RES_NVR_RES, &CNVRDisp::OnPosted3},
        {NVR_NC_REBOOT_NACK, DISP_EV_NACK, WM_NCLIB_RES_NVR_RES, &CNVRDisp::OnPosted3},
        {NC_NVR_REBOOT_NTY, DISP_EV_NTY, WM_NCLIB_RES_NVR_NTY, &CNVRDisp::OnSent51},
        {NVR_NC_SLEEP_ACK, DISP_EV_ACK, WM_NCLIB_NVR_SLEEP_RES, &CNVRDisp::OnPosted3},
        {NVR_NC_SLEEP_NACK, DISP_EV_NACK, WM_NCLIB_NVR_SLEEP_RES, &CNVRDisp::OnPosted3},
        {NVR_NC_SLEEP_NTY, DISP_EV_NTY, WM_NCLIB_NVR_SLEEP_NTY, &CNVRDisp::OnPostedNty},
        {NVR_NC_WAKEUP_ACK, DISP_EV_ACK, WM_NCLIB_NVR_WAKEUP_RES, &CNVRDisp::OnPosted3},
        {NVR_NC_WAKEUP_NACK, DISP_EV_NACK, WM_NCLIB_NVR_WAKEUP_RES, &CNVRDisp::OnPosted3},
        {NVR_NC_WAKEUP_NTY, DISP_EV_NTY, WM_NCLIB_NVR_WAKEUP_NTY, &CNVRDisp::OnPostedNty},
        {NVR_NC_BEGIN_UPLOAD_PKG_ACK, DISP_EV_ACK, WM_NCLIB_UPDATE_BEGIN_RES, &CNVRDisp::OnBeginUpload},
        {NVR_NC_BEGIN_UPLOAD_PKG_NACK, DISP_EV_NACK, WM_NCLIB_UPDATE_BEGIN_RES, &CNVRDisp::OnBeginUpload},
        {NVR_NC_BEGIN_UPLOAD_PKG_NTY, DISP_EV_NTY, WM_NCLIB_UPDATE_HISI_UPLOAD_NTY, &CNVRDisp::OnUploadNty},
        {NVR_NC_UPDATE_STATE_NTY, DISP_EV_NTY, WM_NCLIB_UPDATE_HISI_UPDATE_FAILED_NTY, &CNVRDisp::OnUpdateState},
        {NVR_NC_DOWNPKG_ACK, DISP_EV_ACK, WM_NCLIB_UPDATE_THROUGHT_URL_RES, &CNVRDisp::OnDownPkg},
        {NVR_NC_DOWNPKG_NACK, DISP_EV_NACK, WM_NCLIB_UPDATE_THROUGHT_URL_RES, &CNVRDisp::OnDownPkg},
        {NVR_NC_DOWNPKG_PROGGRESS_NTY, DISP_EV_NTY, WM_NCLIB_UPDATE_THROUGHT_URL_RES, &CNVRDisp::OnDownPkgProgress},
        {NVR_NC_DOWNPKG_NTY, DISP_EV_NTY, 0, &CNVRDisp::OnIgnore},
        {NVR_NC_DOWNLOAD_DB_ACK, DISP_EV_ACK, WM_NCLIB_DOWNLOAD_NVR_DB_RES, nullptr},
        {NVR_NC_DOWNLOAD_DB_NACK, DISP_EV_NACK, WM_NCLIB_DOWNLOAD_NVR_DB_RES, nullptr},
        {NVR_NC_UPLOAD_DB_ACK, DISP_EV_ACK, WM_NCLIB_UPLOAD_NVR_DB_RES, nullptr},
        {NVR_NC_UPLOAD_DB_NACK, DISP_EV_NACK, WM_NCLIB_UPLOAD_NVR_DB_RES, nullptr},
        {NVR_NC_GET_PTMOUNT_DBPATH_ACK, DISP_EV_ACK, 0, &CNVRDisp::OnDbPath},
        {NVR_NC_GET_PTMOUNT_DBPATH_NACK, DISP_EV_NACK, 0, &CNVRDisp::OnDbPath},
        {NVR_NC_MEMALARM_NTY, DISP_EV_NTY, WM_NCLIB_NVR_MEMORY_DEFICENCY, &CNVRDisp::OnPostedNty},
        {NVR_NC_REBOOT_CMD_NTY, DISP_EV_NTY, WM_NCLIB_NC_REBOOT_NTY, &CNVRDisp::OnPostedNty},
        {NVR_NC_SYS_UPDATE_NTY, DISP_EV_NTY, WM_NCLIB_NC_SYSUPDATE_NTY, &CNVRDisp::OnPostedNty},
        {NVR30_NC_SERVICE_INITFINISH_NTY, DISP_EV_NTY, WM_NCLIB30_NVR_INTI_FINISHED_NTY, &CNVRDisp::OnServiceInit},
        {NVR40_NC_MSGQUEUE_IDLE_NTY, DISP_EV_NTY, WM_NCLIB_MSGQUEUE_IDLE_NTY, nullptr},
    };
    return rows;
}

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
    if (msg.IsTimeout())
        m_cCore.Post(row.wWm, NCLIB_TIMEOUT, 0, msg);
    else if (row.eKind == DISP_EV_NACK)
        m_cCore.Post(row.wWm, NCLIB_FAIL, msg.wResult, msg);
    else
        m_cCore.Post(row.wWm, NCLIB_OK, 0, msg);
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
    if (!wm) return;
    if (msg.IsTimeout())
        m_cCore.Post(wm, NCLIB_TIMEOUT, 0, msg);
    else if (row.eKind == DISP_EV_NACK)
        m_cCore.Post(wm, NCLIB_ERROR, msg.wResult, msg);
    else
        m_cCore.Send(wm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}

void CNVRDisp::OnServiceInit(const Row& row, const TDispMsg& msg) {
    if (m_cCore.Data()) m_cCore.Data()->SetServiceReady(1);
    m_cCore.Send(row.wWm, NCLIB_OK, msg.pBody, msg.dwLen, msg);
}
