// The P2P transport: channels to peers behind NAT, negotiated through the signalling
// server and carried by ICE agents. Every call returns an integer result; channel numbers
// are 0 to 255.
#ifndef NVRLINK_P2P_P2P_API_H
#define NVRLINK_P2P_P2P_API_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/osp/osp.h"

// Result codes of the channel API.
constexpr int P2P_ERR = -1;
constexpr int P2P_ERR_NOT_STARTED = -1001;
constexpr int P2P_ERR_NO_ICE_SERVERS = -1002;
constexpr int P2P_ERR_ACCOUNT_REFUSED = -1004;
constexpr int P2P_ERR_BAD_ARG = -1005;
constexpr int P2P_ERR_UNREACHABLE = -1006;
constexpr int P2P_ERR_ACCOUNT = -1003;
// The module runs, but the platform's ICE proxy does not (its loopback port is taken): NVRs
// cannot be reached through P2P until a later start or connect finds the port free.
constexpr int P2P_ERR_ICE_PROXY = -1007;

constexpr int P2P_MAX_CHANNELS = 256;

// The description of a peer service to connect to.
struct TP2PConnectDesc {
    char achRemoteId[64];   // the peer's signalling id (the NVR's P2P account)
    char achPassword[128];  // its MD5 is the peer's token
    uint32_t dwServiceIp;
    uint16_t wServicePort;
    char achDesc[64];
};

// The identity the module sends with its requests: Model, Manufacturer, IdToken.
struct TP2PDeviceInfo {
    char achModel[64];
    char achManufacturer[64];
    char achIdToken[64];
};
static_assert(sizeof(TP2PDeviceInfo) == 192, "device information block");

// One channel of a poll object.
struct TP2PPollItem {
    int32_t nChannel;
    uint32_t dwEvents;   // wanted: bit 0 readable, bit 1 writable
    uint32_t dwRevents;  // ready: bit 0 readable, bit 1 writable, bit 2 error
};
constexpr uint32_t P2P_POLL_IN = 1;
constexpr uint32_t P2P_POLL_OUT = 2;
constexpr uint32_t P2P_POLL_ERR = 4;

class CIcePollObj {
public:
    explicit CIcePollObj(int owner);
    ~CIcePollObj();
    CIcePollObj(const CIcePollObj&) = delete;
    CIcePollObj& operator=(const CIcePollObj&) = delete;

    int AddChannel(const TP2PPollItem* item);
    int DelChannel(const int* channel);
    // Waits up to sec/usec for a ready channel; copies the ready items (at most max).
    int Poll(TP2PPollItem* out, int max, int sec, int usec);
    // Recomputes the ready events (the module's poll task, every 20 ms).
    void Update();

private:
    int m_nOwner;
    SEMHANDLE m_hReady = nullptr;
    SEMHANDLE m_hLock = nullptr;
    std::vector<TP2PPollItem> m_vItems;
};

CIcePollObj* CreateIcePollObj(int owner);
int DestroyIcePollObj(CIcePollObj* obj);

// The module tells its messages (message and error number) to the callback set before its
// start; without one it tells nobody.
using TP2PMsgCallback = void (*)(int msg, int error);
void P2PSetMsgCallback(TP2PMsgCallback callback);
// Module start and stop: 0, P2P_ERR_NOT_STARTED, or P2P_ERR_ICE_PROXY (started without the
// ICE proxy; a later call tries the proxy again).
int P2PModuleInit();
void P2PModuleUninit();
void p2psessionshw(int flag);

// Channels.
int P2PChannelCreate(int reliable);
int P2PChannelConnect(int channel, const TP2PConnectDesc* desc);
int P2PChannelBind(int channel, uint32_t ip, uint16_t port, const char* desc);
int P2PChannelListen(int channel);
int P2PChannelAccept(int channel);
int P2PChannelRecv(int channel, void* buf, int len);
int P2PChannelSend(int channel, const void* data, int len);
int P2PChannelDestroy(int channel);
// The channel's state (0 free ... 7 closing), -1 for an unknown channel.
int P2PChannelState(int channel);
// 1 when the channel's selected pair runs through the TURN relay.
int P2PChannelIsRelayed(int channel);

// Signalling server and identity.
void P2PUpdateServerList();
void P2PSetDeviceInfo(const TP2PDeviceInfo* info);
int P2PAccountConnect(const char* credentials, const char* account);
int GetLocalId(char id[64]);
int P2PFetchIceServers();

// Settings of the module (set before P2PModuleInit; the defaults are the product's).
struct TP2PSettings {
    char achDefaultHost[128];     // the signalling server's host name ("host" or "host:port")
    char achFixedHost[128];       // its fixed address, used by P2PUpdateServerList
    char achCaFile[256];          // CA bundle for the HTTPS requests; empty = the system's
    uint32_t dwConnectWaitMs;     // negotiation wait of connect and listen (10,000)
    char achLogFile[256];         // the P2P log file
    char achLocalAddress[64];     // the one address ICE agents gather on; empty = every interface
    uint32_t dwProxyKeepAliveMs;  // stream proxy: keep-alive interval (10,000)
    uint32_t dwProxyTimeoutMs;    // stream proxy: silence that closes it (40,000)
    uint32_t dwHttpTimeoutMs;     // signalling: overall time-out of a request without one of its own (30,000)
};
void P2PGetSettings(TP2PSettings* out);
void P2PSetSettings(const TP2PSettings* in);

// Logs in with the given signalling identity directly (an NVR's own account and token).
int P2PUserLogin(const char* user, const char* token);
struct TIceServerInfo;
// Reads the STUN and TURN servers of a getice reply; false without STUN or TURN element.
bool ParseIceServerList(const std::string& doc, TIceServerInfo* info);
// The 32 lower-case hex digits of the MD5 of text.
void Md5Hex(const char* text, char out[33]);

#endif
