// CAucManager: the table of cameras by handle and of authentication documents by camera
// address; the login and logout of a camera.
#ifndef CAMSDK_AUC_MANAGER_H
#define CAMSDK_AUC_MANAGER_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "camsdk/ipc_types.h"

namespace camsdk {

class CAucManager {
public:
    CAucManager();
    ~CAucManager();
    CAucManager(const CAucManager&) = delete;
    CAucManager& operator=(const CAucManager&) = delete;

    // The same address gives the existing handle; the port is not compared.
    TIpcHandle CreateHandle(uint32_t dwIp, uint16_t wPort, const char* szUser, const char* szPwd);
    bool FindDev(TIpcHandle h, TIpcDevInfo* pOut) const;
    bool FindLogin(uint32_t dwIp, std::string* pDoc) const;
    void DestroyAll();
    void RemoveHandle(TIpcHandle h);
    void Removeall();

    // 1, or 0 with the error code written (none for an unknown handle). The reconnect form
    // keeps the handle when the camera does not answer.
    int Login(TIpcHandle h, const char* szUser, const char* szPwd, int32_t* pErr, bool bReconnect = false);
    int Logout(TIpcHandle h, int32_t* pErr);

private:
    mutable std::mutex m_lock;
    std::map<uint32_t, std::string> m_logins;
    std::map<TIpcHandle, std::unique_ptr<TIpcDevInfo>> m_handles;
};

}  // namespace camsdk

#endif
