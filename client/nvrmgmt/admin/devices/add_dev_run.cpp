#include "client/nvrmgmt/admin/devices/add_dev_run.h"

#include <cstring>

namespace {

constexpr uint8_t kTypeEncoder = 2;
constexpr uint8_t kTypeDecoder = 5;
constexpr uint8_t kTypeUnset = 255;

bool IsOnvif(const TDevInfo& dev) { return strncmp(dev.achTypeName, "ONVIF", 5) == 0; }

}  // namespace

int CAddDevRun::FindFirstCheckDev() const {
    for (size_t i = 0; i < m_vecRows.size(); i++)
        if (m_vecRows[i].bChecked) return int(i);
    return -1;
}

void CAddDevRun::OnBtnAddDvs() {
    m_bAdding = !m_bAdding;
    m_host.Lock(m_bAdding);
    if (m_bAdding) AddNext();
}

// A cancelled login ends the run without a message.
void CAddDevRun::StopQuietly() {
    m_bAdding = false;
    m_host.Lock(false);
}

// The reply wait, when armed, does not run while the operator answers a dialog of the run.
template <class Ask>
bool CAddDevRun::AskHoldingWait(Ask ask) {
    if (m_bTimeoutArmed) m_host.KillTimer(ID_TIMER_ADD_TIMEOUT);
    const bool given = ask();
    if (given && m_bTimeoutArmed) m_host.SetTimer(ID_TIMER_ADD_TIMEOUT, kAddReplyWaitMs);
    return given;
}

bool CAddDevRun::AddNext() {
    if (!m_bAdding) {
        m_host.KillTimer(ID_TIMER_ADD_TIMEOUT);
        m_host.KillTimer(ID_TIMER_ADD_NEXT);
        return false;
    }
    const int row = FindFirstCheckDev();
    if (row < 0) {
        m_bAdding = m_bKeepOnvifAuth = m_bTimeoutArmed = false;
        m_host.KillTimer(ID_TIMER_ADD_NEXT);
        m_host.KillTimer(ID_TIMER_ADD_TIMEOUT);
        m_host.Lock(false);
        return false;
    }
    return AddNextOf(m_vecRows[size_t(row)].tDev);
}

bool CAddDevRun::AddNextOf(TDevInfo dev) {
    bool sent = false;
    if (strcmp(dev.achTypeName, kTypeNameVtcp) == 0) {
        m_bWaitReply = true;
        sent = m_host.SendVtcp(dev);
    } else if (strcmp(dev.achTypeName, kTypeNameRtsp) == 0) {
        std::string url;
        if (!AskHoldingWait([&] { return m_host.AskRtspUrl(dev, &url); })) {
            StopQuietly();
            return false;
        }
        m_bWaitReply = true;
        sent = m_host.SendRtsp(dev, url);
        if (!url.empty()) explicit_bzero(url.data(), url.size());  // it may hold the device's login
    } else {
        if (dev.tDevNo.byDevType == kTypeUnset) {
            bool decoder = false;
            if (!AskHoldingWait([&] { return m_host.AskKind(dev, &decoder); })) {
                StopQuietly();
                return false;
            }
            dev.tDevNo.byDevType = decoder ? kTypeDecoder : kTypeEncoder;
        }
        TOnvifLogin login;
        const bool onvif = IsOnvif(dev);
        if (onvif) {
            if (m_bKeepOnvifAuth) {
                login = m_tOnvifLogin;
                if (m_bTimeoutArmed) {
                    m_host.KillTimer(ID_TIMER_ADD_TIMEOUT);
                    m_host.SetTimer(ID_TIMER_ADD_TIMEOUT, kAddReplyWaitMs);
                }
            } else if (!AskHoldingWait([&] { return m_host.AskOnvifLogin(dev, &login); })) {
                StopQuietly();
                return false;
            } else {
                m_bKeepOnvifAuth = login.bSamePwd;
                m_tOnvifLogin = login;
            }
        }
        m_bWaitReply = true;
        sent = m_host.SendAdd(dev, onvif ? &login : nullptr);
        if (!login.strPwd.empty()) explicit_bzero(login.strPwd.data(), login.strPwd.size());
    }
    if (sent) return true;
    // Not sent: the run ends as after a refusal, without a message.
    m_bWaitReply = false;
    OnBtnAddDvs();
    return false;
}

void CAddDevRun::OnTimer(int id) {
    m_host.KillTimer(id);
    if (id == ID_TIMER_ADD_NEXT) {
        m_host.SetTimer(ID_TIMER_ADD_TIMEOUT, kAddReplyWaitMs);
        m_bTimeoutArmed = true;
        AddNext();
    } else if (id == ID_TIMER_ADD_TIMEOUT) {
        m_host.Tell(kAddTxtNoReply, 0);
        if (m_bWaitReply) {
            m_bWaitReply = false;
            OnBtnAddDvs();
        }
    }
}

void CAddDevRun::DelAddedDev() {
    const int row = FindFirstCheckDev();
    if (row >= 0) m_vecRows.erase(m_vecRows.begin() + row);
}

void CAddDevRun::OnNvrAddDvsRes30(uint16_t result, uint32_t code) {
    m_host.KillTimer(ID_TIMER_ADD_TIMEOUT);
    if (result == kAddResAdded) {
        // An RTSP source added by its address is no row of the run.
        if (!m_bWaitReply) return;
        m_bWaitReply = false;
        DelAddedDev();
        m_host.SetTimer(ID_TIMER_ADD_NEXT, kAddPauseMs);
        return;
    }
    if (result == kAddResTimeout)
        m_host.Tell(kAddTxtNoReply, 0);
    else if (result == kAddResRefused)
        m_host.Tell(kAddTxtCodeOnly, code);
    else
        m_host.Tell(kAddTxtCodeOnly, result);
    if (!m_bWaitReply) return;
    m_bWaitReply = false;
    if (m_bAdding) OnBtnAddDvs();
}

void CAddDevRun::OnNvrAddDvsRes(uint16_t result, uint32_t code) {
    m_host.KillTimer(ID_TIMER_ADD_TIMEOUT);
    if (!m_bAdding) return;
    if (result == kAddResAdded) {
        DelAddedDev();
        m_bWaitReply = false;
        m_host.SetTimer(ID_TIMER_ADD_NEXT, kAddPauseMs);
    } else if (result == kAddResTimeout) {
        m_bWaitReply = false;
        OnBtnAddDvs();
    } else if (result == kAddResRefused) {
        m_host.Tell(code == kAddCodeOwnText ? kAddTxtRefusedAs : kAddTxtCodeOnly, code);
        m_bWaitReply = false;
        OnBtnAddDvs();
    } else {
        // Any other answer is the NVR's own code for this device: the device is not added,
        // its row is left unticked with the code's text, and the run goes on.
        m_host.Tell(kAddTxtCodeOnly, result);
        const int row = FindFirstCheckDev();
        if (row >= 0) m_vecRows[size_t(row)].bChecked = false;
        m_bWaitReply = false;
        m_host.SetTimer(ID_TIMER_ADD_NEXT, kAddPauseMs);
    }
}
