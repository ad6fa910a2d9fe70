// The P2P transport behind the client: the module's entry points for the start-up and the
// shut-down, and the P2P connect of the data centre.
#include <cstring>

#include "client/app/p2p_startup.h"
#include "client/core/nc_local_data_center.h"
#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_proxy.h"

static_assert(sizeof(TP2pDeviceIdentity) == sizeof(TP2PDeviceInfo));
static_assert(kP2pStartedWithoutNvrLinks == P2P_ERR_ICE_PROXY);

void InstallP2pTransport() {
    TP2pModuleOps ops;
    ops.init = &P2PModuleInit;
    ops.updateServerList = &P2PUpdateServerList;
    ops.setDeviceIdentity = [](const TP2pDeviceIdentity& id) {
        // Model, vendor and MAC are the module's model, manufacturer and id token.
        TP2PDeviceInfo info{};
        memcpy(&info, &id, sizeof info);
        P2PSetDeviceInfo(&info);
    };
    ops.proxyInit = [](uint32_t mode, uint16_t port) { P2PProxyInit(static_cast<int>(mode), port); };
    ops.setMsgCallback = &P2PSetMsgCallback;
    ops.uninit = [] {
        P2PProxyStop();
        P2PModuleUninit();
    };
    SetP2pModuleOps(ops);
    NcSetP2PAccountConnect(&P2PAccountConnect);
}
