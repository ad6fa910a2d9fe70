#include "nvrlink/core/conn/sock5_proxy.h"

#include <cstring>

CSock5Proxy::CSock5Proxy() {
    for (SOCKHANDLE& h : m_ahCtrl) h = INVALID_SOCKET_OSP;
}

void CSock5Proxy::Clear() {
    m_dwInUse = 0;
    m_dwAssociated = 0;
    memset(m_atPortMap, 0, sizeof(m_atPortMap));
    for (SOCKHANDLE& h : m_ahCtrl) h = INVALID_SOCKET_OSP;
}

void CSock5Proxy::SetProxy(const TNcSock5Block& block) {
    // The control connections of an earlier association are closed, not forgotten.
    Release();
    m_dwInUse = 1;
    memset(&m_tProxy, 0, sizeof(m_tProxy));
    m_tProxy.m_byAuthenNum = 2;
    m_tProxy.m_abyAuthenMethod[0] = 2;  // user name and password
    m_tProxy.m_abyAuthenMethod[1] = 0;  // none
    memcpy(m_tProxy.m_achUseName, block.achUser, strnlen(block.achUser, 64));
    memcpy(m_tProxy.m_achPassword, block.achPassword, strnlen(block.achPassword, 64));
    m_tProxy.m_dwProxyIP = block.dwProxyIp;
    m_tProxy.m_wProxyPort = block.wProxyPort;
}

int CSock5Proxy::UdpAssociate(uint32_t portBase, uint32_t localIp) {
    if (!m_dwInUse) {
        for (int i = 0; i < kPorts; i++) m_atPortMap[i] = {(uint16_t)(portBase + i), 0, localIp, 0, 1};
        return -1;
    }
    if (m_dwAssociated) return -1;
    for (int i = 0; i < kPorts; i++) {
        uint16_t port = (uint16_t)(portBase + i);
        SOCKHANDLE s = OspConnectToSock5Proxy(&m_tProxy, 150000, 5);
        if (s == INVALID_SOCKET_OSP) s = OspConnectToSock5Proxy(&m_tProxy, 150000, 5);
        if (s == INVALID_SOCKET_OSP) return i;
        m_ahCtrl[i] = s;
        u32 relayIp = 0;
        u16 relayPort = 0;
        if (!OspUdpAssociateThroughSock5Proxy(s, localIp, port, &relayIp, &relayPort, 5000)) return 255;
        m_atPortMap[i] = {port, relayPort, localIp, relayIp, 1};
    }
    m_dwAssociated = 1;
    return kPorts;
}

void CSock5Proxy::Release() {
    // Control connections opened by a stopped association are closed as well.
    for (SOCKHANDLE& h : m_ahCtrl) {
        if (h != INVALID_SOCKET_OSP) OspDisConnectFromSock5Proxy(h);
        h = INVALID_SOCKET_OSP;
    }
    m_dwAssociated = 0;
}

int ReadChnRelayPorts(uint32_t chn, const CSock5Proxy& proxy, uint16_t out[4]) {
    if (!out) return 0;
    memset(out, 0, 4 * sizeof(uint16_t));
    // Four media ports per channel; a channel past the map has none. The valid flag read
    // is that of entry chn, as the connector marks it (entries are associated in order).
    if (4 * (uint64_t)chn + 3 >= (uint64_t)CSock5Proxy::kPorts) return 0;
    if (!proxy.PortMap((int)chn).dwValid) return 0;
    for (int i = 0; i < 4; i++) out[i] = proxy.PortMap((int)(4 * chn + i)).wRelayPort;
    return 1;
}
