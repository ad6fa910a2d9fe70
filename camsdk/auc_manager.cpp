#include "camsdk/auc_manager.h"

#include <cstring>

#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/cgi/cgi_security.h"
#include "camsdk/http_session.h"
#include "camsdk/mem_manager.h"
#include "camsdk/trace.h"

namespace camsdk {

namespace {

TIpcHandle g_nextHandle = 1;  // guarded by the manager's lock

void CopyText(char (&dst)[64], const char* src) {
    memset(dst, 0, sizeof dst);
    if (src) strncpy(dst, src, sizeof dst - 1);
}

void SetErr(int32_t* pErr, int32_t v) {
    if (pErr) *pErr = v;
}

}  // namespace

CAucManager::CAucManager() {
    TraceDebug("CAucManager Init!");
    TraceDebug("CAucManager::CAucManage!");
    Removeall();
}

CAucManager::~CAucManager() {
    Removeall();
    TraceDebug("CAucManager::~CAucManage!");
    {
        std::lock_guard<std::mutex> lk(m_lock);
        m_handles.clear();
    }
    TraceDebug("CAucManager Release!");
}

TIpcHandle CAucManager::CreateHandle(uint32_t dwIp, uint16_t wPort, const char* szUser, const char* szPwd) {
    std::lock_guard<std::mutex> lk(m_lock);
    for (const auto& [h, dev] : m_handles) {
        if (dev->dwIp == dwIp) return h;
    }
    auto dev = std::make_unique<TIpcDevInfo>();
    memset(dev.get(), 0, sizeof(TIpcDevInfo));
    dev->dwIp = dwIp;
    dev->wPort = wPort;
    CopyText(dev->szUser, szUser);
    CopyText(dev->szPwd, szPwd);
    TIpcHandle h = g_nextHandle++;
    m_handles[h] = std::move(dev);
    return h;
}

bool CAucManager::FindDev(TIpcHandle h, TIpcDevInfo* pOut) const {
    std::lock_guard<std::mutex> lk(m_lock);
    auto it = m_handles.find(h);
    if (it == m_handles.end()) return false;
    if (pOut) memcpy(pOut, it->second.get(), sizeof(TIpcDevInfo));
    return true;
}

bool CAucManager::FindLogin(uint32_t dwIp, std::string* pDoc) const {
    std::lock_guard<std::mutex> lk(m_lock);
    auto it = m_logins.find(dwIp);
    if (it == m_logins.end()) return false;
    if (pDoc) *pDoc = it->second;
    return true;
}

void CAucManager::DestroyAll() {
    std::lock_guard<std::mutex> lk(m_lock);
    for (auto& [h, dev] : m_handles) memset(dev.get(), 0, sizeof(TIpcDevInfo));
    m_handles.clear();
    g_nextHandle = 1;
}

void CAucManager::RemoveHandle(TIpcHandle h) {
    std::lock_guard<std::mutex> lk(m_lock);
    auto it = m_handles.find(h);
    if (it == m_handles.end()) return;
    memset(it->second.get(), 0, sizeof(TIpcDevInfo));
    m_handles.erase(it);
}

void CAucManager::Removeall() {
    std::lock_guard<std::mutex> lk(m_lock);
    TraceDebug("CAucManager::Removeall!");
    m_logins.clear();
}

int CAucManager::Login(TIpcHandle h, const char* szUser, const char* szPwd, int32_t* pErr, bool bReconnect) {
    TraceDebug("CAucManager::Login user %s\n", szUser ? szUser : "");
    TIpcDevInfo dev{};
    if (!FindDev(h, &dev)) return 0;
    CBlockPairGuard blocks(2, 2);
    char* send = blocks.Send();
    char* rcv = blocks.Rcv();
    if (!rcv || !send) {
        TraceError("CMemeryManager::GetRcvMem() == NULL");
        SetErr(pErr, 7);
        return 0;
    }
    CHttpSession session;
    cginormal::Build_HttpHeader("//vxsapi//link//authenticationid", send, blocks.SendCap(), "GET", 0);
    if (!session.OneShot(send, dev.dwIp, dev.wPort, rcv, blocks.RcvCap())) {
        TraceError("CAucManager::Analvze_AucId failed");
        SetErr(pErr, 9);
        if (!bReconnect) RemoveHandle(h);
        return 0;
    }
    int status = cginormal::Check_ResponseStatus(rcv);
    if (status != 1) {
        TraceError("CAucManager::analyze AucId failed");
        SetErr(pErr, status);
        return 0;
    }
    char aucId[64];
    cgisecurity::Analvze_AucId(rcv, aucId);  // login goes on with an empty id as well
    std::string value = cgisecurity::DeriveLoginValue(szUser, szPwd, aucId);
    std::string aucDoc;
    if (!cgisecurity::CreateAucInfo(aucId, szUser, value.c_str(), &aucDoc, send, blocks.SendCap())) {
        TraceError("CAucManager::CreateAucInfo failed");
        SetErr(pErr, 8);
        return 0;
    }
    if (!session.Looped(send, dev.dwIp, dev.wPort, 0, rcv, blocks.RcvCap())) {
        SetErr(pErr, 9);
        return 0;
    }
    status = cginormal::Check_ResponseStatus(rcv);
    std::lock_guard<std::mutex> lk(m_lock);
    if (status == 1) {
        m_logins[dev.dwIp] = aucDoc;
        return 1;
    }
    TraceError("CAucManager::Analyze Auc Info failed");
    SetErr(pErr, status);
    m_logins[dev.dwIp] = std::string(1, ' ');
    return 0;
}

int CAucManager::Logout(TIpcHandle h, int32_t* pErr) {
    TIpcDevInfo dev{};
    if (!FindDev(h, &dev)) return 0;
    if (!FindLogin(dev.dwIp, nullptr)) {
        RemoveHandle(h);
        SetErr(pErr, 12);
        return 0;
    }
    TraceDebug("CAucManager::Logout handle %u\n", h);
    return 1;
}

}  // namespace camsdk
