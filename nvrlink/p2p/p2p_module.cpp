// The P2P module: its OSP application of 256 channel instances, start and stop, the
// routing of agent events and signalling results to the channels, and the debug command.
#include <cstring>

#include "nvrlink/p2p/p2p_channel.h"
#include "nvrlink/p2p/p2p_log.h"
#include "nvrlink/p2p/p2p_proxy.h"
#include "nvrlink/p2p/p2p_text.h"
#include "platform/osp/osp_ice.h"
#include "base/build_stamp.h"

bool StartPollTask();
// Installs the ICE proxy's channel services and the NVR library's connector; false when the
// proxy could not start.
bool P2PInstallServices();
void StopPollTask();

namespace {

typedef zTemplate<CIceChannelInfo, P2P_MAX_CHANNELS, CP2PChannelPool, 32> CP2PManagerApp;
CP2PManagerApp* g_pcP2PManagerApp = new CP2PManagerApp();  // lives as long as the process
std::atomic<bool> g_bAppCreated{false};
constexpr u32 kSrcIid = MAKEIID(0, 0xFFFB);

std::atomic<TP2PMsgCallback> g_fnMsgCallback{nullptr};

void P2pMsgCallback(int code, int error) {
    if (TP2PMsgCallback callback = g_fnMsgCallback.load()) callback(code, error);
}

void PostToChannel(int channel, u16 event, const void* body = nullptr, u16 len = 0) {
    OspPost(MAKEIID(P2P_APP_ID, channel + 1), event, body, len, 0, kSrcIid, 0, 2000);
}

// The channel whose call has this peer (name and session id), or -1.
int GetIceChnBySessionSrc(const char* peerSession, const char* peerName) {
    int found = -1;
    CP2PChannelPool& pool = P2PPool();
    for (int i = 0; i < P2P_MAX_CHANNELS && found < 0; i++) {
        std::lock_guard<std::mutex> g(pool.m_tInstanceLock);
        CIceChannelInfo* c = pool.m_aInstance[i];
        if (c && SessionMatches(c->m_ptSession.load(), peerName, peerSession)) found = i;
    }
    P2PPoolLog(1, "GetIceChnBySessionSrc:%s-%s to Chn [%d]", peerName, peerSession, found);
    return found;
}

int CancelCallBySessionSrc(const char* peerSession, const char* peerName) {
    CP2PChannelPool& pool = P2PPool();
    std::lock_guard<std::mutex> g(pool.m_tBindLock);
    for (TP2PServiceBind* b : pool.m_lBindings) {
        printf("ConnectQueueCancel:cancel %s-%s\n", peerName, peerSession);
        bool marked = false;
        std::lock_guard<std::mutex> q(b->queueLock);
        for (TP2PConnectReq& r : b->requests) {
            if (strncmp(r.peer.achName, peerName, 64) == 0 && strncmp(r.peer.achSession, peerSession, 64) == 0) {
                r.valid = 0;
                marked = true;
            }
        }
        if (marked) {
            P2PPoolLog(1, "CancelCallBySessionSrc CANCEL ListenChn=%d", b->listenChannel);
            return b->listenChannel;
        }
    }
    return -1;
}

void P2PSignalCallBackRelayMessage(TP2PSignalMsg* msg) {
    if (!msg->pData || msg->dwDataLen == 0) {
        OspPrintf(1, 0, "P2PSignalCallBackRelayMessage:invalid relay message.\n");
        return;
    }
    std::string data(msg->pData, msg->dwDataLen);
    OspPrintf(1, 0, "RELAY_MESSAGE [%.16s...] from %.63s-%.63s\n", data.c_str(), msg->achPeerName, msg->achPeerSession);
    int channel = -1;
    if (data.rfind("<StartCall>", 0) == 0) {
        std::string service;
        long ip = 0, port = 0;
        if (TextBetweenLast(data, "<Service>", "</Service>", &service)) SplitNumbers(service, &ip, &port);
        CP2PChannelPool& pool = P2PPool();
        std::lock_guard<std::mutex> g(pool.m_tBindLock);
        for (TP2PServiceBind* b : pool.m_lBindings)
            if (b->ip == (uint32_t)ip && b->port == (uint16_t)port) channel = b->listenChannel;
        if (channel < 0) {
            OspPrintf(1, 0, "P2PSignalCallBack:unkown service:0x%x:%u.\n", (uint32_t)ip, (unsigned)(uint16_t)port);
            return;
        }
        OspPrintf(1, 0, "deliver new req to chn:%d.\n", channel);
    } else {
        channel = GetIceChnBySessionSrc(msg->achPeerSession, msg->achPeerName);
        if (channel < 0) {
            if (data.rfind("<StopCall>", 0) == 0) CancelCallBySessionSrc(msg->achPeerSession, msg->achPeerName);
            return;
        }
    }
    constexpr size_t kMaxData = 3884;
    size_t n = data.size() < kMaxData ? data.size() : kMaxData;
    std::string body(sizeof(TP2PSignalMsg) + n, '\0');
    TP2PSignalMsg rec = *msg;
    rec.pData = nullptr;
    rec.dwDataLen = (uint32_t)n;
    memcpy(&body[0], &rec, sizeof(rec));
    memcpy(&body[sizeof(rec)], data.data(), n);
    PostToChannel(channel, EV_RELAY_MESSAGE, body.data(), (u16)body.size());
}

void P2PSignalCallBack(TP2PSignalMsg* msg) {
    if (!msg) {
        OspPrintf(1, 0, "P2PSignalCallBack ptMsg=NULL\n");
        return;
    }
    OspPrintf(1, 0, "[P2P:P2PSignalCallBack]MsgType:%d handle:0x%x errorcode:%d\n", msg->dwType,
              (unsigned)(uintptr_t)msg->ptSession, msg->nError);
    P2PLogWrite("P2PSignalCallBack:MsgType:%d handle:0x%x errorcode:%d", msg->dwType,
                (unsigned)(uintptr_t)msg->ptSession, msg->nError);
    if (msg->dwType == SIGMSG_RELAY) {
        P2PSignalCallBackRelayMessage(msg);
    } else if (msg->dwType == SIGMSG_LOGIN) {
        if (msg->pData && msg->dwDataLen > 0) {
            std::string id(msg->pData, msg->dwDataLen);
            OspPrintf(1, 0, "P2PSignalCallBack setlocalId:%s\n", id.c_str());
            std::lock_guard<std::mutex> g(P2PPool().m_tIdLock);
            P2PPool().m_strLocalId = id.substr(0, 63);
        }
        P2pMsgCallback(22, msg->nError);
    }
}

void P2PIceCallback(int type, int body, int handle) {
    OspPrintf(1, 0, "[P2P:P2PIceCallback]MsgType:%d handle:%d body:%p\n", type, handle, (void*)(intptr_t)body);
    P2PLogWrite("P2PIceCallback:MsgType:%d handle:%d body:%p", type, handle, (void*)(intptr_t)body);
    static const int kEvent[] = {EV_ICE_GATHERING,     EV_ICE_CONNECTED, -1,
                                 EV_ICE_GATHER_DONE,   EV_ICE_READY,     EV_ICE_FAILED,
                                 EV_ICE_SELECTED_PAIR, EV_ICE_WRITABLE};
    if (type < 0 || type > 7 || kEvent[type] < 0) return;
    CP2PChannelPool& pool = P2PPool();
    for (int i = 0; i < P2P_MAX_CHANNELS; i++) {
        std::lock_guard<std::mutex> g(pool.m_tInstanceLock);
        CIceChannelInfo* c = pool.m_aInstance[i];
        if (c && c->m_nIceHandle == handle) {
            PostToChannel(i, (u16)kEvent[type]);
            return;
        }
    }
}

}  // namespace

void P2PSetMsgCallback(TP2PMsgCallback callback) { g_fnMsgCallback = callback; }

CP2PChannelPool& P2PPool() { return *g_pcP2PManagerApp; }

CIceChannelInfo* P2PChannel(int channel) {
    if (channel < 0 || channel >= P2P_MAX_CHANNELS) return nullptr;
    std::lock_guard<std::mutex> g(P2PPool().m_tInstanceLock);
    return P2PPool().m_aInstance[channel];
}

TP2PDeviceInfo P2PDeviceInfo() {
    std::lock_guard<std::mutex> g(P2PPool().m_tIdLock);
    return P2PPool().m_tDevice;
}

void P2PSetDeviceInfo(const TP2PDeviceInfo* info) {
    if (!info) return;
    std::lock_guard<std::mutex> g(P2PPool().m_tIdLock);
    P2PPool().m_tDevice = *info;
    P2PPool().m_tDevice.achModel[63] = P2PPool().m_tDevice.achManufacturer[63] = P2PPool().m_tDevice.achIdToken[63] = 0;
}

int GetLocalId(char id[64]) {
    if (!id) return 0;
    std::string local;
    {
        std::lock_guard<std::mutex> g(P2PPool().m_tIdLock);
        local = P2PPool().m_strLocalId;
    }
    int ok = local.empty() ? 0 : 1;
    if (ok) {
        memset(id, 0, 64);
        memcpy(id, local.data(), local.size() < 64 ? local.size() : 64);
    }
    OspPrintf(1, 0, "GetLocalId:%.64s bRet=%d\n", ok ? id : "", ok);
    return ok;
}

int P2PModuleInit() {
    CP2PChannelPool& pool = P2PPool();
    if (pool.m_dwInited) {
        OspPrintf(1, 0, "P2PModuleInit has inited.\n");
        // A signalling client that could not start with the module is started now.
        if (InitSignalClient(&P2PSignalCallBack) != 0) return P2P_ERR_NOT_STARTED;
        return OspIceProxyStart() ? 0 : P2P_ERR_ICE_PROXY;
    }
    if (!IsOspInitd() && !OspInit(1, 5151, nullptr)) {
        printf("fail to init osp.\n");
        return P2P_ERR_NOT_STARTED;
    }
    if (!g_bAppCreated.exchange(true)) {
        {
            std::lock_guard<std::mutex> g(pool.m_tIdLock);
            strcpy(pool.m_tDevice.achModel, "p2p");
            strcpy(pool.m_tDevice.achManufacturer, "norv");
        }
        int rc = g_pcP2PManagerApp->CreateApp("CP2PManagerApp", P2P_APP_ID, 100, 1048, 0xA00000);
        if (rc != 0) {
            g_bAppCreated = false;
            printf(" g_cP2PManagerApp.CreateApp()=%d\n", rc);
            return P2P_ERR_NOT_STARTED;
        }
        for (int i = 1; i <= P2P_MAX_CHANNELS; i++)
            OspPost(MAKEIID(P2P_APP_ID, i), EV_CHN_START, nullptr, 0, 0, kSrcIid, 0, 2000);
    }
    // Tried again by a later call when it could not start.
    if (!StartPollTask()) return P2P_ERR_NOT_STARTED;
    pool.m_nClient = 0;
    IceAgentPoolInit(&P2PIceCallback);
    TP2PSettings s = P2PSettings();
    IceSetLocalAddress(s.achLocalAddress);
    // The rest of the start still runs: a later start only has to start the client.
    const bool signalling = InitSignalClient(&P2PSignalCallBack) == 0;
    if (!signalling) printf("fail to start the signal client.\n");
    SetServerListUrl(std::string("http://") + s.achDefaultHost + "/download/mnc/server.xml");
    SignalClientDebugLevel(7, 7);
    printf("SignalClientDebugLevel(0x%x,0x%x)\n", 7, 7);
    const bool iceProxy = P2PInstallServices();
    if (!iceProxy) {
        OspPrintf(1, 0, "P2PModuleInit: the ICE proxy could not start on 127.0.0.1:%u: NVRs cannot be reached by P2P\n",
                  OspIceProxyPort());
        P2PLogWrite("P2PModuleInit: the ICE proxy could not start on 127.0.0.1:%u", OspIceProxyPort());
    }
    OspRegCommand(
        "p2psessionshw",
        [](intptr_t flag, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t {
            p2psessionshw((int)flag);
            return 0;
        },
        "p2psessionshw(flag): P2P module, channels and bindings");
    OspRegCommand(
        "P2PProxyDebug",
        [](intptr_t type, intptr_t value, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t { return P2PProxyDebug((int)type, (int)value); },
        "P2PProxyDebug(type, value): 1 sets the stream proxy's log level, 2 its RTP log switch, else lists its "
        "proxies");
    OspRegCommand(
        "SetRtpLog",
        [](intptr_t value, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
           intptr_t) -> intptr_t { return SetRtpLog((int)value); },
        "SetRtpLog(value): the stream proxy's RTP log switch");
    if (!signalling) return P2P_ERR_NOT_STARTED;
    return iceProxy ? 0 : P2P_ERR_ICE_PROXY;
}

void P2PModuleUninit() {
    printf("P2PModuleUninit\n");
    CP2PChannelPool& pool = P2PPool();
    if (!pool.m_dwInited) return;
    // The channel instances go first: no close timer or agent event of theirs runs on into
    // the agent pool and the signalling client stopped below.
    if (g_bAppCreated) g_pcP2PManagerApp->QuitApp();
    StopPollTask();
    IceAgentPoolStop();
    StopSignalClient();
}

void P2PUpdateServerList() {
    SetServerListUrl(std::string("http://") + P2PSettings().achFixedHost + "/download/mnc/server.xml");
}

void p2psessionshw(int flag) {
    CP2PChannelPool& pool = P2PPool();
    std::string local;
    {
        std::lock_guard<std::mutex> g(pool.m_tIdLock);
        local = pool.m_strLocalId;
    }
    OspPrintf(1, 0, "   [vesion]:  %s complie:%s\n", "v1.0.0[ 20160805 base libnice0.1.13.1 glib2.44.1] ",
              BuildStampDate());
    OspPrintf(1, 0, "   [HasInited]:%d\n", (int)pool.m_dwInited.load());
    OspPrintf(1, 0, "   [Isclient]:%d\n", pool.m_nClient.load());
    OspPrintf(1, 0, "   [LocalID]:%s \n", local.empty() ? "null" : local.c_str());
    if (flag) {
        for (int i = 0; i < P2P_MAX_CHANNELS; i++) {
            CIceChannelInfo* c = P2PChannel(i);
            if (!c) continue;
            u32 state = c->CurState();
            if (state == CHN_CONNECTED) {
                std::lock_guard<std::recursive_mutex> g(c->m_tLock);
                char pair[512] = {0};
                bool gotPair = IceGetSelectedPair(c->m_nIceHandle, pair, sizeof(pair)) == 0;
                uint32_t ip = c->m_dwServiceIp;
                OspPrintf(1, 0, "[%d][status]:%u  [IceChannel]:%d [Type]%d [Mode]%d \n", i, state,
                          c->m_nIceHandle.load(), c->m_nReliable.load(), c->m_nRole.load());
                OspPrintf(1, 0, "\t[RemotePeer]:%u.%u.%u.%u:%u@%s:%s\n", ip >> 24, (ip >> 16) & 255, (ip >> 8) & 255,
                          ip & 255, c->m_wServicePort, c->m_strRemoteId.empty() ? "None" : c->m_strRemoteId.c_str(),
                          c->m_strToken.empty() ? "None" : "******");
                OspPrintf(1, 0, "\t[SelecedPair][%s]\n", gotPair ? pair : "fail to get");
            } else if (state != CHN_FREE) {
                OspPrintf(1, 0, "[%d][status]:%u  [IceChannel]:%d \n", i, state, c->m_nIceHandle.load());
            }
        }
    }
    std::lock_guard<std::mutex> g(pool.m_tBindLock);
    for (TP2PServiceBind* b : pool.m_lBindings) {
        OspPrintf(1, 0, "[ListenPort]        [Ip]:%u.%u.%u.%u\n", b->ip >> 24, (b->ip >> 16) & 255, (b->ip >> 8) & 255,
                  b->ip & 255);
        OspPrintf(1, 0, "[ListenPort]\t  [Port]:%d\n", b->port);
        OspPrintf(1, 0, "[ListenPort][P2PChannel]:%d\n", b->listenChannel);
    }
}
