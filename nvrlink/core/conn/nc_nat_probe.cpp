#include "nvrlink/core/conn/nc_nat_probe.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "nvrlink/core/conn/nc_ins_cfg.h"
#include "nvrlink/core/msg/nclib_defs.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/debug/nclib_text.h"

namespace {

constexpr uint32_t kChannelGapMs = 10;   // between the channels of a pass
constexpr uint32_t kOnDemandGapMs = 50;  // after the packets of one stream port

bool UseProxy(const CNCInsCfg* cfg) { return cfg->m_ptConInfo && cfg->m_ptConInfo->tSock5.dwUseProxy; }

// A pass stops between two channels once the connection has left the login: its packets
// would go to an NVR that no longer expects them.
bool StillLoggedIn(const CNCInsCfg* cfg) { return !cfg->IsClosing() && cfg->GetState() >= NCSTATE_LOGIN; }

// Relay port of the proxy for a local port (0 when the port is outside the table).
uint16_t RelayPort(const CNCInsCfg* cfg, uint16_t localPort) {
    uint32_t i = (uint32_t)localPort - cfg->m_dwPortBase;
    if (localPort < cfg->m_dwPortBase || i >= (uint32_t)CSock5Proxy::kPorts) return 0;
    return cfg->m_cSock5.PortMap((int)i).wRelayPort;
}

// Channel whose first receive port is `port`, or -1.
int ChannelOfPort(const CNCInsCfg* cfg, uint16_t port) {
    for (int c = 0; c < NC_NAT_CHANNELS; c++)
        if (cfg->m_atChnPort[c].wFirstPort == port) return c;
    return -1;
}

// Sends the direct packet with index word `index` from `srcPort`.
void SendDirect(CNCInsCfg* cfg, uint16_t srcPort, uint16_t index, uint16_t dstPort) {
    const TNcConnect& conn = cfg->m_tNcConnect;
    uint8_t payload[NC_DETECT_LEN];
    BuildDetectPayload(conn.dwLocalIp, srcPort, conn.byConnByte, index, payload);
    cfg->m_cRawSocket.SendTo(conn.dwLocalIp, srcPort, cfg->m_ptConInfo->dwNVRIP, dstPort, payload, sizeof(payload));
}

// Sends the SOCKS5 form with index word `index` from `srcPort` to that port's relay.
void SendProxy(CNCInsCfg* cfg, uint16_t srcPort, uint16_t index) {
    const TNcConnect& conn = cfg->m_tNcConnect;
    uint8_t payload[NC_DETECT_LEN];
    uint8_t packet[NC_DETECT_SOCKS5_LEN];
    BuildDetectPayload(conn.dwLocalIp, srcPort, conn.byConnByte, index, payload);
    BuildDetectSocks5(cfg->m_ptConInfo->dwNVRIP, conn.wRemotePort, payload, packet);
    cfg->m_cRawSocket.SendTo(conn.dwLocalIp, srcPort, cfg->m_cSock5.Proxy().m_dwProxyIP, RelayPort(cfg, srcPort),
                             packet, sizeof(packet));
}

bool PassCanStart(CNCInsCfg* cfg, const char* name) {
    if (!cfg->m_bUserLogin || !cfg->m_pcLibData) return false;
    NcLogDebug("(%s) m_ptConInfo->dwNVRIP = %x\n", name, cfg->m_ptConInfo->dwNVRIP);
    return cfg->m_cRawSocket.IsValidSocket();
}

void EndPass(CNCInsCfg* cfg, int full) {
    if (full) {
        cfg->m_wNatPos = 0;
        return;
    }
    cfg->m_wNatPos = (uint16_t)(cfg->m_wNatPos + NC_NAT_PASS_CHANNELS);
    if (cfg->m_wNatPos >= NC_NAT_CHANNELS) cfg->m_wNatPos = 0;
}

}  // namespace

void BuildDetectPayload(uint32_t localIp, uint16_t srcPort, uint8_t connByte, uint16_t index,
                        uint8_t out[NC_DETECT_LEN]) {
    memcpy(out, &localIp, 4);
    out[4] = (uint8_t)srcPort;
    out[5] = (uint8_t)(srcPort >> 8);
    out[6] = connByte;
    out[7] = (uint8_t)index;
    out[8] = (uint8_t)(index >> 8);
}

void BuildDetectSocks5(uint32_t nvrIp, uint16_t remotePort, const uint8_t payload[NC_DETECT_LEN],
                       uint8_t out[NC_DETECT_SOCKS5_LEN]) {
    out[0] = 0;  // reserved
    out[1] = 0;
    out[2] = 0;  // fragment
    out[3] = 1;  // IPv4 address
    memcpy(out + 4, &nvrIp, 4);
    out[8] = (uint8_t)(remotePort >> 8);
    out[9] = (uint8_t)remotePort;
    memcpy(out + 10, payload, NC_DETECT_LEN);
}

void NatPassRange(uint16_t pos, int full, uint16_t* from, uint16_t* to) {
    if (full) {
        *from = 0;
        *to = NC_NAT_CHANNELS;
        return;
    }
    *from = pos < NC_NAT_CHANNELS ? pos : NC_NAT_CHANNELS;
    uint32_t end = (uint32_t)*from + NC_NAT_PASS_CHANNELS;
    *to = (uint16_t)(end < NC_NAT_CHANNELS ? end : NC_NAT_CHANNELS);
}

namespace {

// One pass over the channels of the pass's range; `send(c, port)` sends channel c's two
// detect packets from its first receive port.
template <class Send>
void NatPass(CNCInsCfg* cfg, int full, const char* who, Send send) {
    if (!PassCanStart(cfg, who)) return;
    uint16_t from, to;
    NatPassRange(cfg->m_wNatPos, full, &from, &to);
    for (uint16_t c = from; c < to; c++) {
        if (!StillLoggedIn(cfg)) return;
        NcLogDebug("trynat: %d\n", c);
        send(c, cfg->m_atChnPort[c].wFirstPort);
        OspTaskDelay(kChannelGapMs);
    }
    EndPass(cfg, full);
}

}  // namespace

void TryNatSendDetectPack(CNCInsCfg* cfg, int full) {
    NatPass(cfg, full, "TryNatSendDetectPack", [cfg](uint16_t c, uint16_t p) {
        uint16_t remote = cfg->m_tNcConnect.wRemotePort;  // a packed field: read by value
        uint16_t dst = c == 1 ? NC_NAT_FTP_PORT : remote;
        NcLogDebug("trynat[%d]: wRcvPort = %d, wRemotePort = %d\n", c, p, dst);
        SendDirect(cfg, p, (uint16_t)(4 * c), dst);
        SendDirect(cfg, (uint16_t)(p + 2), (uint16_t)(4 * c + 2), dst);
    });
}

void TryNatSendDetectPackProxy(CNCInsCfg* cfg, int full) {
    NatPass(cfg, full, "TryNatSendDetectPackProxy", [cfg](uint16_t c, uint16_t p) {
        uint16_t remote = cfg->m_tNcConnect.wRemotePort;
        NcLogDebug("trynat[%d]: wRcvPort = %d, wRemotePort = %d\n", c, p, remote);
        SendProxy(cfg, p, (uint16_t)(4 * c));
        SendProxy(cfg, (uint16_t)(p + 2), (uint16_t)(4 * c + 2));
    });
}

void CNCInsCfg::StartNatProbe() {
    if (!m_bUserLogin || !m_ptConInfo || m_ptConInfo->dwP2P) return;
    if (!m_cRawSocket.IsValidSocket() && m_cRawSocket.Create()) m_cRawSocket.SetHeaderIncluded();
    if (UseProxy(this))
        TryNatSendDetectPackProxy(this, 1);
    else
        TryNatSendDetectPack(this, 1);
    PostToOwn(EV_NCLIB_NATMSG_TIMER, nullptr, 0);
}

int CNCInsCfg::StreamPortTryNat(uint16_t port) {
    if (!m_tNcConnect.byThroughNat) {
        NcLogInfo("StreamPortTryNat m_tNcConnect.m_byThroughNat is false\n");
        return 0;
    }
    if (!m_bUserLogin || !m_pcLibData) {
        NcLogInfo("StreamPortTryNat m_bUserLogin && m_pcLibData != NULL failed\n");
        return 0;
    }
    bool proxy = UseProxy(this);
    NcLogInfo("StreamPortTryNat InsID = %d, Proxy = %s\n", GetInsId(), proxy ? "TRUE" : "FALSE");
    const char* const kNames[4] = {"视频RTP", "视频RTCP", "音频RTP", "音频RTCP"};
    std::string local = IpToStr(m_tNcConnect.dwLocalIp);
    if (proxy) {
        if (!m_cRawSocket.IsValidSocket()) {
            NcLogInfo("StreamPortTryNat Proxy m_cRawSocket.IsValidSocket() failed\n");
            return 0;
        }
        int c = ChannelOfPort(this, port);
        if (c < 0) {
            NcLogInfo("StreamPortTryNat Proxy Chn HitTest failed\n");
            return 0;
        }
        SendProxy(this, port, (uint16_t)(4 * c));
        SendProxy(this, (uint16_t)(port + 2), (uint16_t)(4 * c + 2));
        std::string proxyIp = IpToStr(m_cSock5.Proxy().m_dwProxyIP);
        for (int i = 0; i < 4; i++)
            NcLogInfo("StreamPortTryNat %s: Chn = %d, Proxy Local IP = %s, Port = %d, Proxy IP = %s, Port = %d\n",
                      kNames[i], c, local.c_str(), port + i, proxyIp.c_str(), RelayPort(this, (uint16_t)(port + i)));
        OspTaskDelay(kOnDemandGapMs);
        return 1;
    }
    if (!m_cRawSocket.IsValidSocket()) {
        NcLogInfo("StreamPortTryNat m_cRawSocket.IsValidSocket() failed\n");
        return 0;
    }
    int c = ChannelOfPort(this, port);
    if (c < 0) c = NC_NAT_CHANNELS;
    bool ftp = c == 1;
    uint16_t remote = m_tNcConnect.wRemotePort;  // a packed field: read by value
    uint16_t dst = ftp ? NC_NAT_FTP_PORT : remote;
    SendDirect(this, port, (uint16_t)(4 * c), dst);
    SendDirect(this, (uint16_t)(port + 2), (uint16_t)(4 * c + 2), dst);
    std::string nvr = IpToStr(m_ptConInfo->dwNVRIP);
    for (int i = 0; i < 4; i++)
        NcLogInfo("StreamPortTryNat %s: Chn = %d, Local IP = %s, Port = %d, IP = %s, Port = %d, bFtpService = %s\n",
                  kNames[i], c, local.c_str(), port + i, nvr.c_str(), dst, ftp ? "TRUE" : "FALSE");
    OspTaskDelay(kOnDemandGapMs);
    return 1;
}
