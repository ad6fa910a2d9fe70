// CConnectMgr: connection detection. One background thread probes the registered cameras
// in turn, decides from two thresholds when a camera was lost or is back, logs in again and
// tells the caller's callback.
#ifndef CAMSDK_CONNECT_MGR_H
#define CAMSDK_CONNECT_MGR_H

#include <cstdint>
#include <map>
#include <mutex>

#include "camsdk/base_thread.h"
#include "camsdk/ipc_types.h"

namespace camsdk {

class CAucManager;

struct TConnectInfo {
    TIpcHandle dwHandle = 0;
    uint32_t dwIp = 0;
    uint16_t wPort = 0;
    uint32_t dwOfflineTime = 0;
    uint8_t byStarted = 0;
    uint8_t byState = 0;
    TIpcConnectCB pfCallback = nullptr;
    uintptr_t dwContext = 0;
    uint32_t dwLastOnline = 0;
    uint32_t dwLastCheck = 0;
    uint32_t dwOfflineCount = 0;
    int32_t nOfflineLimit = 0;
};

class CConnectMgr {
public:
    explicit CConnectMgr(CAucManager* pAuc);
    ~CConnectMgr();
    CConnectMgr(const CConnectMgr&) = delete;
    CConnectMgr& operator=(const CConnectMgr&) = delete;

    int Add(TIpcHandle h, uint32_t dwOfflineTime, int32_t nOfflineLimit, TIpcConnectCB cb, uintptr_t ctx);
    int Del(TIpcHandle h);
    // 1 and the state; 0 when the handle is unknown or not registered.
    int IsConnect(TIpcHandle h, uint8_t* pState);
    void Stop();

    // The probe and the state step, visible for tests.
    bool Probe(uint32_t dwIp, uint16_t wPort);
    void StateStep(uint32_t dwIp, bool bReachable);

    // Test hooks: the time source and the pauses of the detection thread.
    static void SetTimingsForTest(uint32_t probeAfterMs, uint32_t loopSleepMs);

private:
    void Run(CBaseThread& self);

    CAucManager* m_pAuc;
    std::mutex m_lock;  // mapConnect and the position
    std::map<uint32_t, TConnectInfo> mapConnect;
    uint32_t m_dwPosition = 0;  // address of the entry visited next
    CBaseThread m_threadDetect;
};

uint32_t TickMs();

}  // namespace camsdk

#endif
