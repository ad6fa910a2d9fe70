// What the P2P module installs elsewhere: the channel services of the platform's ICE
// proxy and the P2P connector of the NVR library.
#include <cstring>
#include <vector>

#include "nvrlink/core/conn/nc_p2p_hook.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_proxy.h"
#include "platform/osp/osp_ice.h"

namespace {

int IceConnect(int channel, u32 ip, u16 port, const char* id1, const char* id2) {
    TP2PConnectDesc d{};
    snprintf(d.achRemoteId, sizeof(d.achRemoteId), "%s", id1 ? id1 : "");
    snprintf(d.achPassword, sizeof(d.achPassword), "%s", id2 ? id2 : "");
    d.dwServiceIp = ip;
    d.wServicePort = port;
    strcpy(d.achDesc, "OspApp");
    int rc = P2PChannelConnect(channel, &d);
    memset(&d, 0, sizeof(d));
    return rc;
}

void* PollCreate(int owner) { return CreateIcePollObj(owner); }
int PollDestroy(void* p) { return DestroyIcePollObj(static_cast<CIcePollObj*>(p)); }
int PollAdd(void* p, int channel, u32 events) {
    TP2PPollItem item{channel, events, 0};
    return static_cast<CIcePollObj*>(p)->AddChannel(&item);
}
int PollDel(void* p, int channel) { return static_cast<CIcePollObj*>(p)->DelChannel(&channel); }
int PollWait(void* p, int* channels, u32* events, int max, int ms) {
    std::vector<TP2PPollItem> items((size_t)max);
    int n = static_cast<CIcePollObj*>(p)->Poll(items.data(), max, ms / 1000, (ms % 1000) * 1000);
    for (int i = 0; i < n; i++) {
        channels[i] = items[(size_t)i].nChannel;
        events[i] = items[(size_t)i].dwRevents;
    }
    return n;
}

const TOspIceChannelOps kIceOps = {&P2PChannelCreate, &IceConnect,     &P2PChannelBind, &P2PChannelListen,
                                   &P2PChannelAccept, &P2PChannelRecv, &P2PChannelSend, &P2PChannelDestroy,
                                   &PollCreate,       &PollDestroy,    &PollAdd,        &PollDel,
                                   &PollWait};

void* ProxyNew() { return new (std::nothrow) p2p_nc_proxy(); }
void ProxyDelete(void* p) { delete static_cast<p2p_nc_proxy*>(p); }
int ProxyConnect(void* p, const char* id1, const char* id2) { return static_cast<p2p_nc_proxy*>(p)->Connect(id1, id2); }
void ProxyClose(void* p) { static_cast<p2p_nc_proxy*>(p)->Close(); }
uint32_t ConnectNode(uint16_t port, uint16_t hb, uint8_t hbCount, const char* id1, const char* id2) {
    // A proxy that could not start at the module's start is tried again (its port may be free now).
    if (!OspIceProxyStart()) {
        NcLogError("[P2NVR] P2P connect to %s failed: the ICE proxy does not run (127.0.0.1:%u is taken)\n",
                   id1 ? id1 : "", OspIceProxyPort());
        return 0;
    }
    return OspConnectIceNode(0, port, hb, hbCount, id1, id2);
}

int ProxyAddStream(void* p, uint16_t stream, uint16_t device, uint16_t port, int audio) {
    return P2PProxyAddStream(stream, static_cast<p2p_nc_proxy*>(p), device, port, audio) ? 1 : 0;
}
int ProxyDelStream(void* p, uint16_t stream, uint16_t device, int video) {
    return P2PProxyDelStream(stream, static_cast<p2p_nc_proxy*>(p), device, video) ? 1 : 0;
}

const TNcP2PConnector kConnector = {&ProxyNew,    &ProxyDelete, &ProxyConnect,   &ProxyClose,
                                    &ConnectNode, &GetLocalId,  &ProxyAddStream, &ProxyDelStream};

}  // namespace

bool P2PInstallServices() {
    NcLibSetP2PConnector(&kConnector);
    return OspSetIceChannelOps(&kIceOps) != 0;
}
