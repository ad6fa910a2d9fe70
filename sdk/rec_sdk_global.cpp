#include "sdk/rec_sdk_global.h"

#include <arpa/inet.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/nclib_app.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "sdk/port_manager.h"
#include "sdk/sdk_log.h"

namespace recsdk {
namespace {
CRecSdkGlobal* g_pGlobal = nullptr;

// The client-library messages whose notifications reach the callback of the start-up record.
constexpr uint16_t kNotifyCodes[] = {5121, 5115, 5107, 5055, 5726, 5181, 5182, 5177, 5178,
                                     5179, 5557, 5188, 5520, 5110, 5293, 5113, 5296, 5074};
}  // namespace

uint32_t CallerThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

CRecSdkGlobal* CRecSdkGlobal::Get() {
    if (!g_pGlobal) g_pGlobal = new CRecSdkGlobal();
    return g_pGlobal;
}

CRecSdkGlobal* CRecSdkGlobal::Peek() { return g_pGlobal; }

void CRecSdkGlobal::Destroy() {
    delete g_pGlobal;
    g_pGlobal = nullptr;
}

CRecSdkGlobal::CRecSdkGlobal() = default;

CRecSdkGlobal::~CRecSdkGlobal() {
    for (auto& kv : m_mapInst) delete kv.second;
    for (CNvrData*& d : m_apNvr) {
        delete d;
        d = nullptr;
    }
}

void CRecSdkGlobal::SetLastError(uint32_t threadId, int code) {
    std::lock_guard<std::mutex> g(m_errLock);
    m_threadErrors[threadId] = code;
}

int CRecSdkGlobal::PopLastError(uint32_t threadId) {
    std::lock_guard<std::mutex> g(m_errLock);
    auto it = m_threadErrors.find(threadId);
    if (it == m_threadErrors.end()) return 0;
    int code = it->second;
    m_threadErrors.erase(it);
    return code;
}

void CRecSdkGlobal::SetTaskResult(uint32_t taskId, int code) {
    std::lock_guard<std::mutex> g(m_errLock);
    m_taskResults[taskId] = code;
}

int CRecSdkGlobal::PopTaskResult(uint32_t taskId) {
    std::lock_guard<std::mutex> g(m_errLock);
    auto it = m_taskResults.find(taskId);
    if (it == m_taskResults.end()) return 0;
    int code = it->second;
    m_taskResults.erase(it);
    return code;
}

uint32_t CRecSdkGlobal::NextTaskId() {
    std::lock_guard<std::mutex> g(m_idLock);
    return ++m_wTaskId;  // 16 bits: 0 follows 65535
}

CNvrData* CRecSdkGlobal::GetNvrData(int nvrId) {
    if (BadNvrId(nvrId)) return nullptr;
    std::lock_guard<std::mutex> g(m_nvrLock);
    return m_apNvr[nvrId];
}

void CRecSdkGlobal::SetNvrData(CNvrData* d, const NORV_RECSDK::TSDK_NVRLogin& login) {
    memcpy(d->m_achUserName, login.achUserName, sizeof(login.achUserName));
    d->m_achUserName[sizeof(d->m_achUserName) - 1] = 0;
    memcpy(d->m_achPassword, login.achPassword, sizeof(login.achPassword));
    d->m_achPassword[sizeof(login.achPassword)] = 0;
    d->m_byUseDomain = login.byUseDomain;
    in_addr a;
    a.s_addr = login.dwIp;
    snprintf(d->m_achIp, sizeof(d->m_achIp), "%s", inet_ntoa(a));
    d->m_wPort = login.wPort;
    d->m_dwIp = login.dwIp;
    LogDebug("CRecSdkGlobal::setNvrData NvrID:%d,IP:%s,PORT:%d\n", d->m_byNvrId, d->m_achIp, d->m_wPort);
}

CNvrData* CRecSdkGlobal::FindOrCreateNvrData(const NORV_RECSDK::TSDK_NVRLogin& login) {
    std::lock_guard<std::mutex> g(m_nvrLock);
    for (int i = 1; i <= kMaxNvr; i++) {
        CNvrData* d = m_apNvr[i];
        if (d && d->m_byUseDomain == 0 && d->m_dwIp == login.dwIp) {
            SetNvrData(d, login);
            return d;
        }
    }
    uint16_t ins = g_cNcLibApp.NewNvrInstance();
    LogDebug("CNCLib::NewNvrInstance return %d\n", ins);
    if (ins < 1 || ins > kMaxNvr) {
        if (ins != NCLIB_INVALID_INS) NcLibReleaseInstance(ins);  // a number the table cannot hold
        return nullptr;
    }
    // The instance map keeps the data it was made with; a replaced slot updates its entry.
    delete m_apNvr[ins];
    CNvrData* d = new CNvrData(static_cast<uint8_t>(ins));
    m_apNvr[ins] = d;
    {
        std::lock_guard<std::mutex> gi(m_instLock);
        auto it = m_mapInst.find(ins);
        if (it != m_mapInst.end()) it->second->m_pNvrData = d;
    }
    SetNvrData(d, login);
    return d;
}

TNVRInstID* CRecSdkGlobal::GetOrCreateInstID(int nvrId) {
    if (BadNvrId(nvrId)) return nullptr;
    CNvrData* d = GetNvrData(nvrId);
    std::lock_guard<std::mutex> g(m_instLock);
    auto it = m_mapInst.find(nvrId);
    if (it != m_mapInst.end()) return it->second;
    TNVRInstID* inst = new TNVRInstID(nvrId, d);
    m_mapInst[nvrId] = inst;
    return inst;
}

TNVRInstID* CRecSdkGlobal::GetNVR(int nvrId) {
    std::lock_guard<std::mutex> g(m_instLock);
    auto it = m_mapInst.find(nvrId);
    if (it == m_mapInst.end()) {
        NcLogError("GetNVR not find,nvrid=%d\n", nvrId);
        return nullptr;
    }
    CNCInsCfg* cfg = NcLibGetInsCfg(static_cast<uint16_t>(nvrId));
    if (!cfg || cfg->GetState() != NCSTATE_NORMAL) {
        NcLogError("GetNVR GetNvrState != NVRSTATE_NORMAL,nvrid=%d\n", nvrId);
        return nullptr;
    }
    return it->second;
}

int CRecSdkGlobal::AllocStreamIndex() {
    std::lock_guard<std::mutex> g(m_streamLock);
    for (int i = 1; i <= kMaxStream; i++) {
        if (m_aStream[i].m_dwIP == 0 && m_aStream[i].m_wStartPort == 0) {
            m_aStream[i].m_dwIP = 1;  // reserved until its owner fills it
            return i;
        }
    }
    return -1;
}

int CRecSdkGlobal::CountFreeStreamIndex() {
    std::lock_guard<std::mutex> g(m_streamLock);
    int n = 0;
    for (int i = 1; i <= kMaxStream; i++) n += m_aStream[i].m_dwIP == 0 && m_aStream[i].m_wStartPort == 0;
    return n;
}

void CRecSdkGlobal::FreeStreamIndex(int index) {
    if (index < 1 || index > kMaxStream) return;
    {
        std::lock_guard<std::mutex> g(m_streamLock);
        m_aStream[index] = TStreamInfo{};
    }
    m_rtpForward.DropStream(static_cast<uint32_t>(index));
    if (CPortManager* ports = CPortManager::Peek()) ports->ReleasePortByValue(static_cast<uint32_t>(index));
}

int CRecSdkGlobal::GetStreamInfo(int index, TStreamInfo* out) {
    if (index < 1 || index > kMaxStream || !out) return 0;
    std::lock_guard<std::mutex> g(m_streamLock);
    *out = m_aStream[index];
    return 1;
}

int CRecSdkGlobal::FindStreamByTaskId(uint32_t taskId) {
    std::lock_guard<std::mutex> g(m_streamLock);
    for (int i = 1; i <= kMaxStream; i++)
        if (m_aStream[i].m_dwTaskId == taskId) return i;
    return -1;
}

int CRecSdkGlobal::SetStreamInfo(int index, const TStreamInfo& info) {
    LogDebug("SetStreamInfo byStreamIndex=%u,m_dwTaskId=%d,m_nNvrId=%d,m_nDeviceId=%d,m_wStartPort=%u,m_dwIP=%u\n",
             (unsigned)index, (int)info.m_dwTaskId, (int)info.m_nNvrId, (int)info.m_nDeviceId,
             (unsigned)info.m_wStartPort, (unsigned)info.m_dwIP);
    if (index < 1 || index > kMaxStream) return 0;
    std::lock_guard<std::mutex> g(m_streamLock);
    m_aStream[index] = info;
    return 1;
}

void CRecSdkGlobal::SetNotifyCallBack(NET_NVR_MsgCallBack cb) {
    std::lock_guard<std::mutex> g(m_ntyLock);
    m_mapNtyCallBack.clear();
    for (uint16_t code : kNotifyCodes) m_mapNtyCallBack[code] = cb;
}

NET_NVR_MsgCallBack CRecSdkGlobal::NotifyCallBack(uint16_t msgCode) {
    std::lock_guard<std::mutex> g(m_ntyLock);
    return m_mapNtyCallBack[msgCode];  // an unknown code enters with no callback
}

}  // namespace recsdk

namespace recsdk {

void CRecSdkGlobal::SetPlayBlock(uint32_t playId, const std::array<uint8_t, 60>& block) {
    std::lock_guard<std::mutex> g(m_playLock);
    m_mapPlay[playId] = block;
}

bool CRecSdkGlobal::GetPlayBlock(uint32_t playId, std::array<uint8_t, 60>* out) {
    std::lock_guard<std::mutex> g(m_playLock);
    auto it = m_mapPlay.find(playId);
    if (it == m_mapPlay.end()) return false;
    *out = it->second;
    return true;
}

void CRecSdkGlobal::RemovePlayBlock(uint32_t playId) {
    std::lock_guard<std::mutex> g(m_playLock);
    m_mapPlay.erase(playId);
    m_mapGroup.erase(playId);
}

void CRecSdkGlobal::SetGroupBlock(uint32_t playId, const std::array<uint8_t, 161>& block) {
    std::lock_guard<std::mutex> g(m_playLock);
    m_mapGroup[playId] = block;
}

bool CRecSdkGlobal::GetGroupBlock(uint32_t playId, std::array<uint8_t, 161>* out) {
    std::lock_guard<std::mutex> g(m_playLock);
    auto it = m_mapGroup.find(playId);
    if (it == m_mapGroup.end()) return false;
    *out = it->second;
    return true;
}

}  // namespace recsdk
