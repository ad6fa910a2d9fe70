// Start of the P2P transport at the end of the library start-up: the identity under which
// this client registers with the signalling service, and the transport's entry points,
// which the transport installs (this build has none until it does).
#pragma once

#include <cstddef>
#include <cstdint>

struct TP2pDeviceIdentity {
    char szModel[64];
    char szVendor[64];
    char szMac[64];
};
static_assert(sizeof(TP2pDeviceIdentity) == 192);
static_assert(offsetof(TP2pDeviceIdentity, szMac) == 128);

// What the module's start gives when it runs but cannot carry NVR links (its ICE proxy did
// not start): it is stopped at the end as usual, and the start counts as failed.
constexpr int kP2pStartedWithoutNvrLinks = -1007;

struct TP2pModuleOps {
    int (*init)() = nullptr;  // 0 started (now or before), or kP2pStartedWithoutNvrLinks
    void (*updateServerList)() = nullptr;
    void (*setDeviceIdentity)(const TP2pDeviceIdentity&) = nullptr;
    void (*proxyInit)(uint32_t mode, uint16_t port) = nullptr;
    void (*uninit)() = nullptr;
    void (*setMsgCallback)(void (*callback)(int msg, int error)) = nullptr;
};
void SetP2pModuleOps(const TP2pModuleOps& ops);
// Installs the P2P transport of this build: its entry points here and its account connect
// in the data centre (a build without the transport installs nothing).
void InstallP2pTransport();

// The model code of the identity (a setting; default "NCD").
void SetP2pModelCode(const char* model);

bool GetFirstAdapterMac(char* out, size_t size);
void BuildP2pDeviceIdentity(TP2pDeviceIdentity* id);
// True when the P2P module runs and can carry NVR links; false when it could not start (or
// only without its ICE proxy) or is not installed.
bool StartP2pModule();
void StopP2pModule();
// The module's message callback, given to the module at its start: it prints the message.
void P2pMsgCallback(int msg, int error);
