// Records of the camera SDK's exported interface.
#ifndef CAMSDK_IPC_TYPES_H
#define CAMSDK_IPC_TYPES_H

#include <cstdint>

typedef uint32_t TIpcHandle;

#pragma pack(push, 1)
// One camera: address and HTTP port in host order, the credentials given at creation.
struct TIpcDevInfo {
    uint32_t dwIp;
    uint16_t wPort;
    char szUser[64];
    char szPwd[64];
    uint8_t byReserved[4];
};
#pragma pack(pop)
static_assert(sizeof(TIpcDevInfo) == 138, "TIpcDevInfo is part of the interface");

// The connection-change callback of connection detection: address, port, handle, change
// (1 lost, 0 back), 0, 0, the caller's context.
typedef int (*TIpcConnectCB)(uint32_t dwIp, uint32_t dwPort, uint32_t dwHandle, uint32_t dwChange, uint32_t, uint32_t,
                             uintptr_t dwContext);

#endif
