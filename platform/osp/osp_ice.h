// ICE nodes: OSP nodes whose bytes travel over P2P channels. A proxy of the platform on the
// loopback address bridges each node's socket to a channel; the channel services are those
// of the P2P transport, which installs them here.
#ifndef PLATFORM_OSP_OSP_ICE_H
#define PLATFORM_OSP_OSP_ICE_H

#include "platform/osp/osp.h"

// The P2P channel services the ICE proxy uses (results as the P2P transport gives them).
struct TOspIceChannelOps {
    int (*pfnCreate)(int reliable);
    // Connects to the peer's service (address, port) named by its identity and access text.
    int (*pfnConnect)(int channel, u32 ip, u16 port, const char* id1, const char* id2);
    int (*pfnBind)(int channel, u32 ip, u16 port, const char* desc);
    int (*pfnListen)(int channel);
    int (*pfnAccept)(int channel);
    int (*pfnRecv)(int channel, void* buf, int len);
    int (*pfnSend)(int channel, const void* data, int len);
    int (*pfnDestroy)(int channel);
    void* (*pfnPollCreate)(int owner);
    int (*pfnPollDestroy)(void* poll);
    int (*pfnPollAdd)(void* poll, int channel, u32 events);
    int (*pfnPollDel)(void* poll, int channel);
    // Waits up to ms; fills the ready channels and their events (bit 2 = error).
    int (*pfnPoll)(void* poll, int* channels, u32* events, int max, int ms);
};

// The connect request a platform client writes on its loopback connection to the proxy.
struct TOspIceConnectReq {
    u32 dwPeerIp;
    u32 dwPeerPort;
    char achId1[128];
    char achId2[128];
};
static_assert(sizeof(TOspIceConnectReq) == 264, "connect request of the ICE proxy");

extern "C" {
// Installs the channel services and starts the proxy when the platform is up (or with
// the next OspInit). The table must live as long as the process. False when the proxy
// could not start (or no table was given); true when it runs or starts with OspInit.
OSP_API BOOL32 OspSetIceChannelOps(const TOspIceChannelOps* ops);
// The proxy's loopback port (7777 unless set; 0 takes a free port). Set before the start.
OSP_API void OspSetIceProxyPort(u16 port);
OSP_API u16 OspIceProxyPort();
// Starts the proxy; true when it runs (a second start does nothing).
OSP_API BOOL32 OspIceProxyStart();
OSP_API u32 OspConnectIceNode(u32 ip, u16 port, u16 hbinterval, u8 hbcount, const char* id1, const char* id2);
OSP_API int OspCreateTcpNodeWithIce(u32 addr, u16 port, BOOL32 reuse);
}

#endif
