#include "camsdk/connect_mgr.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "camsdk/auc_manager.h"
#include "camsdk/cgi/cgi_normal.h"
#include "camsdk/http_session.h"
#include "camsdk/mem_manager.h"
#include "camsdk/trace.h"

namespace camsdk {

namespace {

std::atomic<uint32_t> g_probeAfterMs{2000};
std::atomic<uint32_t> g_loopSleepMs{100};
// A camera that answers the probe but refuses the login is tried this often per pass.
constexpr int kReturnLoginTries = 10;

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

uint32_t TickMs() {
    return uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void CConnectMgr::SetTimingsForTest(uint32_t probeAfterMs, uint32_t loopSleepMs) {
    g_probeAfterMs = probeAfterMs ? probeAfterMs : 2000;
    g_loopSleepMs = loopSleepMs ? loopSleepMs : 100;
}

CConnectMgr::CConnectMgr(CAucManager* pAuc) : m_pAuc(pAuc) {}

CConnectMgr::~CConnectMgr() { Stop(); }

void CConnectMgr::Stop() {
    m_threadDetect.Exit();
    std::lock_guard<std::mutex> lk(m_lock);
    mapConnect.clear();
}

int CConnectMgr::Add(TIpcHandle h, uint32_t dwOfflineTime, int32_t nOfflineLimit, TIpcConnectCB cb, uintptr_t ctx) {
    TIpcDevInfo dev{};
    if (!m_pAuc || !m_pAuc->FindDev(h, &dev)) {
        TraceError("根据句柄获取设备信息失败");
        return 0;
    }
    {
        std::lock_guard<std::mutex> lk(m_lock);
        if (!mapConnect.count(dev.dwIp)) {
            TConnectInfo rec;
            rec.dwHandle = h;
            rec.dwIp = dev.dwIp;
            rec.wPort = dev.wPort;
            rec.dwOfflineTime = dwOfflineTime;
            rec.nOfflineLimit = nOfflineLimit;
            rec.pfCallback = cb;
            rec.dwContext = ctx;
            mapConnect[dev.dwIp] = rec;
        }
    }
    if (!m_threadDetect.Started()) {
        m_threadDetect.BeginThread([this](CBaseThread& t) { Run(t); });
        TraceError("m_threadDetect start");
    } else if (m_threadDetect.Paused()) {
        m_threadDetect.Resume();
        TraceInfo("CBaseThread::Resume() Handle == %d", int(m_threadDetect.Handle()));
        TraceError("m_threadDetect Resume");
    }
    return 1;
}

int CConnectMgr::Del(TIpcHandle h) {
    TIpcDevInfo dev{};
    if (!m_pAuc || !m_pAuc->FindDev(h, &dev)) {
        TraceError("根据句柄获取设备信息失败\n");
        return 0;
    }
    if (dev.dwIp == 0) {
        TraceError("dwip = 0\n");
        return 0;
    }
    bool empty;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        TraceError("_DeleteConnect delete dwip\n");
        mapConnect.erase(dev.dwIp);
        TraceError("_DeleteConnect mapConnect size id %d\n", int(mapConnect.size()));
        empty = mapConnect.empty();
    }
    if (empty && m_threadDetect.Started()) {
        TraceError("_DeleteConnect m_threadDetect suspend\n");
        m_threadDetect.Pause();
        TraceInfo("CBaseThread::Pause() Handle == %d", int(m_threadDetect.Handle()));
    }
    SleepMs(100);
    return 1;
}

int CConnectMgr::IsConnect(TIpcHandle h, uint8_t* pState) {
    TIpcDevInfo dev{};
    if (!m_pAuc || !m_pAuc->FindDev(h, &dev)) {
        TraceError("根据句柄获取设备信息失败");
        return 0;
    }
    std::lock_guard<std::mutex> lk(m_lock);
    auto it = mapConnect.find(dev.dwIp);
    if (it == mapConnect.end()) return 0;
    if (pState) *pState = it->second.byState;
    return 1;
}

bool CConnectMgr::Probe(uint32_t dwIp, uint16_t wPort) {
    CBlockPairGuard blocks(3, 3);
    char* send = blocks.Send();
    char* rcv = blocks.Rcv();
    if (!rcv || !send) {
        TraceError("CMemeryManager::GetRcvMem() == NULL");
        return false;
    }
    cginormal::Build_HttpHeader("//vxsapi//link//authenticationid", send, blocks.SendCap(), "GET", 0);
    CHttpSession session;
    if (!session.OneShot(send, dwIp, wPort, rcv, blocks.RcvCap())) {
        TraceError("CAucManager::Analvze_AucId failed");
        return false;
    }
    return true;
}

void CConnectMgr::StateStep(uint32_t dwIp, bool bReachable) {
    TConnectInfo rec;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        auto it = mapConnect.find(dwIp);
        if (it == mapConnect.end()) return;
        rec = it->second;
    }
    uint32_t now = TickMs();
    rec.dwLastCheck = now;
    if (bReachable) {
        rec.dwOfflineCount = 0;
        rec.dwLastOnline = now;
    } else {
        rec.dwOfflineCount++;
    }
    bool callback = false;
    uint32_t change = 0;
    if (!rec.byStarted) {
        rec.byState = bReachable ? 1 : 0;
        rec.byStarted = 1;
    } else if ((rec.byState != 0) != bReachable) {
        if (!bReachable) {
            if (now - rec.dwLastOnline > rec.dwOfflineTime || rec.dwOfflineCount > uint32_t(rec.nOfflineLimit)) {
                // Lost: a few reconnect tries, then the report.
                rec.byState = 0;
                TIpcDevInfo dev{};
                if (m_pAuc && m_pAuc->FindDev(rec.dwHandle, &dev) && rec.nOfflineLimit >= 0) {
                    for (int32_t i = 0; i <= rec.nOfflineLimit && !m_threadDetect.StopRequested(); ++i) {
                        SleepMs(300);
                        int32_t err = 0;
                        if (m_pAuc->Login(rec.dwHandle, dev.szUser, dev.szPwd, &err, true)) {
                            rec.byState = 1;
                            break;
                        }
                        TraceError("连接失败，错误码%d\n", err);
                    }
                    memset(dev.szPwd, 0, sizeof dev.szPwd);
                }
                callback = true;
                change = 1;
            }
        } else {
            // Back: log in again with the stored credentials, then report.
            TIpcDevInfo dev{};
            if (m_pAuc && m_pAuc->FindDev(rec.dwHandle, &dev)) {
                for (int i = 0; i < kReturnLoginTries && !m_threadDetect.StopRequested(); ++i) {
                    int32_t err = 0;
                    if (m_pAuc->Login(rec.dwHandle, dev.szUser, dev.szPwd, &err, true)) {
                        SleepMs(500);
                        rec.byStarted = 0;
                        callback = true;
                        change = 0;
                        break;
                    }
                    TraceError("正在连接...\n");
                    SleepMs(300);
                }
                memset(dev.szPwd, 0, sizeof dev.szPwd);
            }
        }
    }
    {
        std::lock_guard<std::mutex> lk(m_lock);
        auto it = mapConnect.find(dwIp);
        if (it != mapConnect.end()) it->second = rec;
    }
    if (callback && rec.pfCallback) rec.pfCallback(rec.dwIp, rec.wPort, rec.dwHandle, change, 0, 0, rec.dwContext);
}

void CConnectMgr::Run(CBaseThread& self) {
    uint64_t position = 0;  // address of the entry visited next
    while (!self.WaitStop(10)) {
        TConnectInfo rec;
        {
            std::lock_guard<std::mutex> lk(m_lock);
            if (mapConnect.empty()) {
                rec.dwIp = 0;
            } else {
                auto it = mapConnect.lower_bound(uint32_t(position > 0xFFFFFFFFull ? 0 : position));
                if (position > 0xFFFFFFFFull || it == mapConnect.end()) it = mapConnect.begin();
                rec = it->second;
                position = uint64_t(it->first) + 1;
            }
        }
        if (rec.dwIp == 0 && rec.dwHandle == 0) {
            if (self.WaitStop(g_loopSleepMs)) break;
            continue;
        }
        if (TickMs() - rec.dwLastCheck > g_probeAfterMs) StateStep(rec.dwIp, Probe(rec.dwIp, rec.wPort));
        if (self.WaitStop(g_loopSleepMs)) break;
    }
}

}  // namespace camsdk
