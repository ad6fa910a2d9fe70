/*
 * Takes an NVR instance from connect through login to logout, with the client library's
 * notifications finishing the steps that wait for the NVR. A login creates its connect as a
 * sub-task, sends its own request, and after acceptance waits for the data synchronisation to
 * complete. CNvrData holds what the logins of one NVR share: user name, password and a login
 * count. A further login with the same credentials therefore joins the existing session, and only
 * the logout that takes the count from 1 to 0 disconnects.
 */
#include "sdk/source/task_login.h"

#include <cstring>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/rec_sdk_global.h"
#include "sdk/sdk_log.h"

namespace recsdk {
namespace {
constexpr uint32_t kSyncComplete = 22;
constexpr uint64_t kDisconnectWaitMs = 3000;

CNCInsCfg* InsCfg(int nvrId) { return BadNvrId(nvrId) ? nullptr : NcLibGetInsCfg(static_cast<uint16_t>(nvrId)); }
}  // namespace

void CTaskConnect::DoTask() {
    CNvrData* d = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    CNCInsCfg* cfg = InsCfg(m_nNvrId);
    if (!d || !cfg || !cfg->m_pcLibData) {
        SetError(SDK_ERR_NO_INSTANCE, TASK_FAILED);
        return;
    }
    // Any state other than idle ends the task at once, so no second connection is started on the
    // instance.
    if (cfg->GetState() != NCSTATE_IDLE) {
        SetState(TASK_DONE);
        return;
    }
    // Set before the call, so that a notice arriving early is not overwritten by this state.
    SetState(TASK_SENT);
    if (!NcLibConnectNvr(d->m_dwIp, static_cast<uint16_t>(m_nNvrId), d->m_wPort, 1, nullptr))
        SetError(SDK_ERR_DISCONNECTED, TASK_FAILED);
}

int CTaskConnect::OnMessage(const TNclibResult& rec) {
    if (!IsMine(rec)) return 0;
    if (rec.wMsgCode == WM_NCLIB_DISC_OSP_NTY) {
        SetError(static_cast<uint16_t>(rec.dwValue), TASK_FAILED);
        // The task fails but does not take the notice, so it can still reach others that depend on
        // the connection.
        return 0;
    }
    if (rec.wMsgCode != WM_NCLIB_CONNECTNVR_NTY) return 0;
    m_nMsgCode = rec.wMsgCode;
    uint32_t value = static_cast<uint32_t>(rec.dwValue);
    if (rec.wResult == 0) {
        SetState(TASK_DONE);
    } else if (rec.wResult == NCLIB_TIMEOUT) {
        // Time-out values 14 to 23 are moved into the SDK's error range, so 14 becomes 60014.
        // Other values, such as 30, pass unchanged.
        SetError(static_cast<uint16_t>(value >= 14 && value <= 23 ? 60000 + value : value), TASK_FAILED);
    } else if (rec.wResult == NCLIB_ERROR) {
        SetError(static_cast<uint16_t>(value), TASK_FAILED);
    }
    return 1;
}

int CTaskLogin::SetParam(const char*, int, uintptr_t param, uintptr_t) {
    if (!param) {
        SetError(SDK_ERR_BAD_ARG, TASK_FAILED);
        return 0;
    }
    // The login data is copied into the task, because DoTask and DoLast read it after this call
    // has returned.
    memcpy(&m_tLogin, reinterpret_cast<const void*>(param), sizeof(m_tLogin));
    TTaskRequest req{};
    req.nType = 2;
    req.bAsync = 1;
    req.nNvrId = m_nNvrId;
    AddSubTask(CreateTask(&req), -1);
    return 1;
}

void CTaskLogin::DoTask() {
    CNCInsCfg* cfg = InsCfg(m_nNvrId);
    if (!cfg) {
        SetError(SDK_ERR_NO_INSTANCE, TASK_FAILED);
        return;
    }
    uint32_t state = cfg->GetState();
    // A session already exists, so no request is sent. The same user and password join it and
    // report 100 percent, while different ones are refused.
    if (state == NCSTATE_LOGIN || state == NCSTATE_NORMAL) {
        CNvrData* d = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
        if (!d || strcmp(d->m_achLoginUser, m_tLogin.achUserName) != 0 ||
            strcmp(d->m_achLoginPassword, m_tLogin.achPassword) != 0) {
            SetError(SDK_ERR_LOGIN_REFUSED, TASK_FAILED);
            return;
        }
        m_nResultWord1 = m_nNvrId;
        m_nResultWord2 = 100;
        SetState(TASK_DONE);
        return;
    }
    SetState(TASK_SENT);
    if (NcLibTryNat(static_cast<uint16_t>(m_nNvrId), m_tLogin) != 0) SetError(SDK_ERR_LOGIN_REFUSED, TASK_FAILED);
}

int CTaskLogin::OnMessage(const TNclibResult& rec) {
    // The base class sees each record first, and whatever it takes never reaches the switch below.
    if (CTaskInfo::OnMessage(rec)) return 1;
    if (!IsMine(rec)) return 0;
    uint32_t value = static_cast<uint32_t>(rec.dwValue);
    switch (rec.wMsgCode) {
        case WM_NCLIB_LOGIN_RES:
            if (rec.wResult == 0) {
                // An accepted login is not complete yet. The task waits while the library data is
                // synchronised, and the state is set before that request.
                SetState(TASK_WAITING);
                NcLibSyncLibData(static_cast<uint16_t>(m_nNvrId));
            } else if (rec.wResult == NCLIB_ERROR) {
                SetError(SDK_ERR_LOGIN_REFUSED, TASK_FAILED);
            } else if (rec.wResult == NCLIB_TIMEOUT) {
                SetError(static_cast<uint16_t>(value), TASK_FAILED);
            }
            return 1;
        case WM_NCLIB_SYNCDATA_STATE_NTY:
            // A value of 0 means failure here, even when the result word reports no error.
            if (rec.wResult == NCLIB_ERROR || value == 0) {
                SetError(SDK_ERR_SYNC_DATA, TASK_FAILED);
            } else if (value == kSyncComplete) {
                SetState(TASK_DONE);
            } else if (value < kSyncComplete && m_bAsync) {
                m_nResultWord1 = m_nNvrId;
                // The step becomes a percentage: 11 * 100 / 22 = 50, and step 21 gives 95. Only
                // asynchronous logins report progress.
                m_nResultWord2 = static_cast<int32_t>(value * 100 / kSyncComplete);
                SetState(TASK_PROGRESS);
            }
            return 1;
        case WM_NCLIB_DISC_OSP_NTY: SetError(SDK_ERR_DISCONNECTED, TASK_FAILED); return 1;
        default: return 0;
    }
}

void CTaskLogin::DoLast() {
    if (m_nState == TASK_PROGRESS) {
        // A progress report is not the end of the task. Going back to waiting lets later
        // synchronisation notices move it on.
        SetState(TASK_WAITING);
    } else if (m_nState == TASK_DONE) {
        CNvrData* d = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
        if (d) {
            // The credentials are kept for comparison with later logins. A login that joined an
            // existing session is counted here too, so each one needs its own logout.
            memcpy(d->m_achLoginUser, m_tLogin.achUserName, sizeof(d->m_achLoginUser));
            memcpy(d->m_achLoginPassword, m_tLogin.achPassword, sizeof(d->m_achLoginPassword));
            d->m_nLoginCount++;
            LogDebug("nvrid:%d Login %d\n", m_nNvrId, d->m_nLoginCount.load());
        }
    }
}

void CTaskLogOut::DoTask() {
    CNvrData* d = CRecSdkGlobal::Get()->GetNvrData(m_nNvrId);
    if (!d) {
        SetError(SDK_ERR_NO_INSTANCE, TASK_FAILED);
        return;
    }
    // One login less, unless the connection's loss has already set the count to 0.
    int32_t count = d->m_nLoginCount.load();
    // A failed exchange reloads count, so the loop ends with the value before the decrement. A
    // result of 1 means this was the last login, and 0 means there was none left to take.
    while (count > 0 && !d->m_nLoginCount.compare_exchange_weak(count, count - 1)) {
    }
    if (count == 1) {
        memset(d->m_achLoginUser, 0, sizeof(d->m_achLoginUser));
        memset(d->m_achLoginPassword, 0, sizeof(d->m_achLoginPassword));
        // The connection's end is reported later, from the platform's thread: wait for it.
        m_qwDisconnectTick = OspTickGet64();
        // The tick is stored before this state, because CheckTimeOut uses it as soon as the task
        // is in the sent state.
        SetState(TASK_SENT);
        NcLibDisconnectNvr(static_cast<uint16_t>(m_nNvrId));
        return;
    }
    SetState(TASK_DONE);
}

int CTaskLogOut::OnMessage(const TNclibResult& rec) {
    // The end of the connection this logout closed: the logout is complete. The notice is
    // not taken, so that it still reaches the callers as before.
    if (rec.wMsgCode == WM_NCLIB_DISC_OSP_NTY && rec.wNvrId == m_nNvrId) {
        // Only a logout that has itself asked for the disconnect is completed by this notice.
        if (m_nState == TASK_SENT) SetState(TASK_DONE);
        return 0;
    }
    return CTaskInfo::OnMessage(rec);
}

bool CTaskLogOut::CheckTimeOut() {
    // A connection whose end is never reported (its node was already gone) is closed all
    // the same: the logout finishes after the wait.
    if (m_nState == TASK_SENT && OspTickGet64() - m_qwDisconnectTick >= kDisconnectWaitMs) SetState(TASK_DONE);
    return CTaskInfo::CheckTimeOut();
}

}  // namespace recsdk
