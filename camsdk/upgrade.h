// CUpgradeTable: the firmware upgrades that run, one thread per camera address. An upgrade
// announces the package, waits for the camera to take it, uploads it and waits for the end.
#ifndef CAMSDK_UPGRADE_H
#define CAMSDK_UPGRADE_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace camsdk {

class CAucManager;
struct TUpgradeRecord;

class CUpgradeTable {
public:
    static CUpgradeTable& Instance();
    // Starts the camera's upgrade unless one runs for that address already.
    void Start(CAucManager* pMgr, uint32_t dwIp, uint16_t wPort, const std::string& path);
    // Asks every upgrade to stop and waits for their threads (library shut-down).
    void StopAll();
    bool Running(uint32_t dwIp);
    // How long each waiting stage lasts (300 s); shortened only by tests.
    static void SetLimitForTest(uint32_t ms);

private:
    std::mutex m_lock;
    std::map<uint32_t, std::unique_ptr<TUpgradeRecord>> m_records;
};

}  // namespace camsdk

#endif
