// The P2P connector: how the library reaches an NVR that is known by its P2P account. The
// P2P transport module fills it in (as the dispatcher module fills in the dispatcher
// factory); without it a P2P connect fails with reason 24.
#ifndef NVRLINK_CORE_NC_P2P_HOOK_H
#define NVRLINK_CORE_NC_P2P_HOOK_H

#include <cstdint>

struct TNcP2PConnector {
    // The stream proxy of one NVR connection: made with the connection's first P2P connect,
    // deleted with the connection.
    void* (*pfnProxyNew)();
    void (*pfnProxyDelete)(void* proxy);
    // Opens the proxy's channel to the NVR (first and second P2P id); non-zero on success.
    int (*pfnProxyConnect)(void* proxy, const char* id1, const char* id2);
    // Closes the proxy's channel and local socket.
    void (*pfnProxyClose)(void* proxy);
    // Opens the NVR's node over the P2P transport; the node id, 0 on failure.
    uint32_t (*pfnConnectNode)(uint16_t port, uint16_t hbInterval, uint8_t hbCount, const char* id1, const char* id2);
    // The client's own signalling id (64 bytes); non-zero when there is one.
    int (*pfnGetLocalId)(char id[64]);
    // Opens the proxy's delivery of one stream of a device to a local UDP port (audio: 1
    // audio, 0 video); non-zero on success.
    int (*pfnProxyAddStream)(void* proxy, uint16_t stream, uint16_t device, uint16_t port, int audio);
    // Ends the delivery of a device's stream (video: non-zero the video entry, 0 the audio entry).
    int (*pfnProxyDelStream)(void* proxy, uint16_t stream, uint16_t device, int video);
};

// Installs the connector (null removes it). The table must live as long as the library.
void NcLibSetP2PConnector(const TNcP2PConnector* connector);
const TNcP2PConnector* NcLibGetP2PConnector();

#endif
