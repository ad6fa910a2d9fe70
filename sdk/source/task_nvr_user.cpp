#include "sdk/source/task_nvr_user.h"

#include <algorithm>
#include <cstring>

#include "nvrlink/core/conn/nc_scramble.h"
#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/msg/user_records.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"
#include "sdk/serial_frame.h"
#include "sdk/source/user_record.h"

namespace recsdk {
namespace {

constexpr int kMsgListDone = 1010;
constexpr size_t kMaxUsers = 65;
constexpr uint16_t kUserMgrRight = 1u << 5;  // of the NVR rights word

IUserDisp* UserDisp(int nvrId) {
    CNvrData* nvr = BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetUserDisp() : nullptr;
}

// The common opening: a usable NvrID with its NVR data and user dispatcher.
IUserDisp* Open(CTaskInfo* task, int nvrId) {
    task->SetState(TASK_SENT);
    IUserDisp* users = UserDisp(nvrId);
    if (!users) task->SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    return users;
}

// Puts the password the NVR holds for the record's user into the record (in the clear, as
// the dispatcher sends it); false when the NVR does not give the user's record.
bool KeepNvrPassword(IUserDisp* users, TNvrUserInfo* rec) {
    TNvrUserInfo current;
    current.UserId = rec->UserId;
    if (users->GetUserInf(current) != 0) {
        LogError("CTaskSaveNvrUser: no record of user %u on the NVR\n", rec->UserId);
        return false;
    }
    uint8_t clear[32] = {};
    uint16_t cap = sizeof(clear);
    const bool ok = NcScramblePwd(current.szPwd, sizeof(clear), clear, &cap) != 0;
    if (ok) std::memcpy(rec->szPwd, clear, sizeof(clear));
    std::memset(clear, 0, sizeof(clear));
    std::memset(current.szPwd, 0, sizeof(current.szPwd));
    return ok;
}

}  // namespace

int CTaskSaveNvrUser::SetParam(const char* frame, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    if (CheckSerialFrame(frame, sizeof(m_tUser), &m_tUser) != 0) {
        SetError(SDK_ERR_SERIAL_FRAME, TASK_FAILED);
        return 0;
    }
    return 1;
}

void CTaskSaveNvrUser::DoTask() {
    IUserDisp* users = Open(this, m_nNvrId);
    if (!users) return;
    TNvrUserInfo rec;
    UserToRecord(m_tUser, m_bModify, &rec);
    // Lists carry no passwords: a modified user given without one keeps the password the
    // NVR holds for it, never an empty one.
    if (m_bModify && !m_tUser.achLoginPwd[0] && !KeepNvrPassword(users, &rec)) {
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
        return;
    }
    const int rc = m_bModify ? users->ModifyUserInf20(rec) : users->AddUserInfo20(rec);
    // The password is wiped from the task's copies once it has been sent.
    std::memset(rec.szPwd, 0, sizeof(rec.szPwd));
    std::memset(m_tUser.achLoginPwd, 0, sizeof(m_tUser.achLoginPwd));
    if (rc != 0)
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    else
        SetState(TASK_DONE);
}

int CTaskDeleteNvrUser::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskDeleteNvrUser::DoTask() {
    IUserDisp* users = Open(this, m_nNvrId);
    if (!users) return;
    // Only an account with the user-management right deletes users; without it nothing is
    // sent and the engine's time-out fails the task.
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    if (!lib || !(lib->GetLoginUserInfo().wNvrPri & kUserMgrRight)) {
        LogError("CTaskDeleteNvrUser: the NVR account may not delete users\n");
        SetState(TASK_SENT);
        return;
    }
    TNvrUserInfo rec;
    rec.UserId = static_cast<uint8_t>(m_pOutBuffer);
    if (users->DelUserInfo20(rec) != 0)
        SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
    else
        SetState(TASK_DONE);
}

int CTaskGetAllUserInfo::SetParam(const char*, int, uintptr_t param, uintptr_t len) {
    SetParamBuffer(param, len);
    return 1;
}

void CTaskGetAllUserInfo::DoTask() {
    IUserDisp* users = Open(this, m_nNvrId);
    if (!users) return;
    CNvrData* nvr = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCLibData* lib = nvr ? nvr->GetLibData() : nullptr;
    m_wVersion = lib ? lib->GetNvrVersion() : 0;
    if (m_wVersion < 5120) {
        users->GetAllUser();  // no list of this kind comes back: the time-out ends the task
        return;
    }
    if (users->GetAllUserBaseInfo20() != 0) SetError(SDK_ERR_INVALID_PARAM, TASK_FAILED);
}

int CTaskGetAllUserInfo::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec) || m_nState == TASK_DONE || m_nState == TASK_FAILED || m_wVersion < 5120 ||
        (rec.wMsgCode != WM_NCLIB_GET_ALL_USER_BASEINFO_RES && rec.wMsgCode != WM_NCLIB_GET_ALL_USER_BASEINFO_NTY))
        return CTaskInfo::OnMessage(rec);
    const uint8_t* d = reinterpret_cast<const uint8_t*>(rec.dwValue);
    if (rec.wMsgCode == WM_NCLIB_GET_ALL_USER_BASEINFO_RES) {
        if (rec.wResult == 0 && d && rec.wLength >= 1) {
            m_dwAnnounced = d[0];
            m_vecUsers.assign(kMaxUsers, NORV_RECSDK::TSDK_NvrUserInfo());
        }
        return 1;
    }
    if (rec.wResult == NCLIB_TIMEOUT || rec.wResult == NCLIB_ERROR) {
        SetError(static_cast<uint16_t>(rec.dwValue), TASK_FAILED);
        return 1;
    }
    if (rec.wResult != 0 || !d || rec.wLength < 1) return 1;
    size_t slot = 0;
    while (slot < kMaxUsers && m_vecUsers[slot].byUserId != 0) slot++;
    if (slot == kMaxUsers) slot = 0;
    // Entries beyond the record's bytes or the 65 places are dropped.
    const size_t count =
        std::min<size_t>({d[0], (rec.wLength - 1u) / kNvrUserLen, static_cast<size_t>(kMaxUsers - slot)});
    for (size_t i = 0; i < count; i++) UserFromEntry(d + 1 + i * kNvrUserLen, &m_vecUsers[slot + i]);
    if (slot + count >= std::min<size_t>(m_dwAnnounced, kMaxUsers)) {
        m_nMsgCode = kMsgListDone;
        SetState(TASK_DONE);
    }
    return 1;
}

void CTaskGetAllUserInfo::DoReadySend() {
    const uint32_t n = std::min<uint32_t>(m_dwAnnounced, kMaxUsers);
    if (m_bAsync) {
        m_nResultWord1 = reinterpret_cast<intptr_t>(m_vecUsers.data());
        m_nResultWord2 = n;
    } else if (m_nState == TASK_DONE && m_pParam && m_nParamLen) {
        std::copy_n(m_vecUsers.begin(), n, reinterpret_cast<NORV_RECSDK::TSDK_NvrUserInfo*>(m_pParam));
        *reinterpret_cast<int32_t*>(m_nParamLen) = static_cast<int32_t>(n);
    }
}

}  // namespace recsdk
