// The ICE agent pool: 256 libnice agents addressed by handle (the slot index), living in
// one GLib main loop ("gMainthread"), with the module's STUN and TURN servers.
#ifndef NVRLINK_P2P_ICE_AGENT_POOL_H
#define NVRLINK_P2P_ICE_AGENT_POOL_H

#include <cstdint>

struct TIceServerInfo {
    uint32_t dwStunIp;  // network byte order
    uint16_t wStunPort;
    uint32_t dwTurnIp;  // network byte order
    uint16_t wTurnPort;
    char achTurnUser[32];
    char achTurnPassword[32];
};

// Agent events handed to the hook: 0 gathering, 1 connected, 2 disconnected, 3 gathering
// done, 4 ready, 5 failed, 6 new selected pair, 7 reliable transport writable.
typedef void (*TIceEventHook)(int type, int body, int handle);

constexpr int ICE_MAX_AGENTS = 256;

int IceAgentPoolInit(TIceEventHook hook);
// The one local address the agents gather host candidates on (empty: every interface).
void IceSetLocalAddress(const char* address);
int IceAgentPoolStop();
int IceSetServerInfo(const TIceServerInfo* info);
int IceCreateChannel(int controlling, int reliable);
int IceStartGather(int handle);
int IceSetRemoteCandidate(int handle, const char* sdp);
int IceGetLocalSdp(int handle, char sdp[1024]);
int IceGetSelectedPair(int handle, char* buf, int len);
int IceIsRelayed(int handle);
int IceSend(int handle, const void* data, int len);
int IceRecv(int handle, void* buf, int len);
int IsReadable(int handle, int* error);
int IceIsWritable(int handle, int* error);
int IceIsComplete(int handle);
int IceDestroyChannel(int handle);

#endif
