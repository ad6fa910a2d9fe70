#include "sdk/source/task_device_snapshot.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/sdk_log.h"
#include "sdk/source/task_nvr_disp.h"

namespace recsdk {
namespace {

constexpr uint16_t kErrFtp = 60198;
constexpr uint16_t kGroupFtpPort = 2221;
constexpr uint8_t kItemFtpMode = 64;
constexpr size_t kAccountField = 33;

uint16_t CarriedCode(const TNclibResult& rec) {
    return rec.wErrorCode ? rec.wErrorCode : static_cast<uint16_t>(rec.dwValue);
}

// A text field of `len` bytes that may fill it without a terminator.
std::string FieldText(const uint8_t* field, size_t len) {
    const char* p = reinterpret_cast<const char*>(field);
    return std::string(p, strnlen(p, len));
}

void WipeAccount(void* p, size_t len) {
    volatile uint8_t* v = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < len; i++) v[i] = 0;
}

}  // namespace

CTaskDeviceSnapShot::~CTaskDeviceSnapShot() {
    m_pFtp.reset();
    WipeAccount(m_tFtpAccount, sizeof(m_tFtpAccount));
}

void CTaskDeviceSnapShot::DoTask() {
    SetState(TASK_SENT);
    CNvrData* nvr = TaskNvr(m_nNvrId);
    IManagerDisp* manager = nvr ? nvr->GetManagerDisp() : nullptr;
    INVRDisp* disp = manager ? manager->GetNVRDisp() : nullptr;
    IPicDisp* pic = manager ? manager->GetPicDisp() : nullptr;
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!disp || !pic || !lib) return SetError(SDK_ERR_TASK_CREATE, TASK_FAILED);

    const uint16_t version = lib->GetNvrVersion();
    const bool group = lib->IsModelGroup1() || lib->IsModelGroup2();
    if (version > 12838 && group) {
        m_wFtpPort = kGroupFtpPort;
        const uint8_t mode = 2;
        disp->SetSystemParam(kItemFtpMode, &mode, 1);
    }
    if (lib->IsPortMapped() && version >= (group ? 12818 : 12820)) {
        uint8_t port[2] = {};
        if (int rc = disp->GetFtpPort(port)) return SetError(static_cast<uint16_t>(rc), TASK_FAILED);
        std::memcpy(&m_wFtpPort, port, sizeof(m_wFtpPort));
    }
    pic->GetFtpInfoSyn(m_tFtpAccount);

    uint8_t* grab = m_tGrabPic.abyData;
    std::memset(grab, 0, sizeof(m_tGrabPic.abyData));
    grab[4] = lib->GetGrabRequestByte();
    grab[5] = 255;
    grab[8] = static_cast<uint8_t>(m_nDeviceId);
    grab[9] = 255;
    grab[16] = 4;
    // A request that could not be sent gets no answer: the task fails at once.
    if (int rc = pic->StartGrabPic(m_tGrabPic)) SetError(static_cast<uint16_t>(rc), TASK_FAILED);
}

int CTaskDeviceSnapShot::OnMessage(const TNclibResult& rec) {
    const bool ours = rec.wMsgCode == WM_NCLIB_BEG_SNA_PIC_RES || rec.wMsgCode == WM_NCLIB_FIN_SNA_PIC_RES ||
                      rec.wMsgCode == WM_NCLIB_ADD_PICINFO_RES;
    if (!ours || !IsMine(rec) || m_nState != TASK_SENT) return CTaskInfo::OnMessage(rec);
    if (rec.wResult == NCLIB_ERROR) {
        SetError(CarriedCode(rec), TASK_FAILED);
        return 1;
    }
    if (rec.wResult != NCLIB_OK) return 1;
    if (rec.wMsgCode == WM_NCLIB_FIN_SNA_PIC_RES) {
        const auto* data = reinterpret_cast<const uint8_t*>(rec.dwValue);
        std::memset(m_tGrabPic.abyData, 0, sizeof(m_tGrabPic.abyData));
        if (data) std::memcpy(m_tGrabPic.abyData, data, std::min<size_t>(rec.wLength, sizeof(m_tGrabPic.abyData)));
    } else if (rec.wMsgCode == WM_NCLIB_ADD_PICINFO_RES) {
        if (Download())
            SetState(TASK_DONE);
        else
            SetError(kErrFtp, TASK_FAILED);
    }
    return 1;
}

bool CTaskDeviceSnapShot::Download() {
    CNvrData* nvr = TaskNvr(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    const char* local = reinterpret_cast<const char*>(m_pParam);
    if (!lib || !local || strnlen(local, sizeof(m_szLocalFile)) >= sizeof(m_szLocalFile)) return false;
    in_addr addr{};
    addr.s_addr = lib->GetNvrIp();
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr, host, sizeof(host));
    // Each account field holds at most 32 characters, with or without its terminator.
    char user[kAccountField] = {}, password[kAccountField] = {};
    std::memcpy(user, m_tFtpAccount, kAccountField - 1);
    std::memcpy(password, m_tFtpAccount + kAccountField, kAccountField - 1);
    m_pFtp = std::make_unique<CSdkFtpClient>(host, password, user, m_wFtpPort);
    WipeAccount(password, sizeof(password));
    if (!m_pFtp->Connect()) return false;

    const std::string remote =
        FieldText(m_tGrabPic.abyData + kFolderAt, kNameLen) + FieldText(m_tGrabPic.abyData + kFileAt, kNameLen);
    if (!m_pFtp->FindFile(remote.c_str())) return false;
    std::memcpy(m_szLocalFile, local, strnlen(local, sizeof(m_szLocalFile)) + 1);
    unlink(m_szLocalFile);
    if (!m_pFtp->GetFile(remote.c_str(), m_szLocalFile)) return false;
    m_pFtp->CloseTransfer();
    LogDebug("DeviceSnapShot %s -> %s\n", remote.c_str(), m_szLocalFile);
    return true;
}

}  // namespace recsdk
