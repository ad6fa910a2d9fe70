// SOCKS5 connector of one NVR: the proxy record for the node connect and the UDP
// associations that map the client's media ports to relay ports of the proxy.
#ifndef NVRLINK_CORE_SOCK5_PROXY_H
#define NVRLINK_CORE_SOCK5_PROXY_H

#include <cstdint>

#include "nvrlink/core/msg/nc_records.h"
#include "platform/osp/osp.h"

struct TSock5PortMap {
    uint16_t wLocalPort;
    uint16_t wRelayPort;
    uint32_t dwLocalIp;
    uint32_t dwRelayIp;
    uint32_t dwValid;
};

class CSock5Proxy {
public:
    static constexpr int kPorts = 592;

    CSock5Proxy();
    virtual ~CSock5Proxy() { Release(); }
    CSock5Proxy(const CSock5Proxy&) = delete;
    CSock5Proxy& operator=(const CSock5Proxy&) = delete;

    void SetProxy(const TNcSock5Block& block);
    // Count of associated ports (592 all), the index of the first port whose control
    // connection failed, 255 when an association was refused, -1 when not in use or done.
    int UdpAssociate(uint32_t portBase, uint32_t localIp);
    void Release();
    void Clear();

    const TOspSock5Proxy& Proxy() const { return m_tProxy; }
    const TSock5PortMap& PortMap(int i) const { return m_atPortMap[i]; }
    bool InUse() const { return m_dwInUse != 0; }
    bool Associated() const { return m_dwAssociated != 0; }

private:
    uint32_t m_dwInUse = 0;
    uint32_t m_dwAssociated = 0;
    TOspSock5Proxy m_tProxy{};
    TSock5PortMap m_atPortMap[kPorts]{};
    SOCKHANDLE m_ahCtrl[kPorts];
};

// Relay ports of a channel's four local media ports from a SOCKS5 connector's port map:
// 1 with the ports, 0 (four zeros) when the map marks the channel as not valid or the
// channel lies past the map.
int ReadChnRelayPorts(uint32_t chn, const CSock5Proxy& proxy, uint16_t out[4]);

#endif
