// Host-name resolution for NVR addresses given as a host name or URL.
#pragma once

#include <cstdint>
#include <string>

class CNvrConnectProperty {
public:
    // "http://" is assumed when missing; the host's first IPv4 address in dotted form and
    // the URL's port (80 when none). Empty text when the host cannot be resolved.
    static std::string ResolveUrl(const char* url, uint16_t* port);
    // The port the dynamic-DNS service maps for the address; 0 when there is none. No
    // dynamic-DNS service is configured here, so there is never a mapped port.
    static uint16_t GetDdnsMapPort(const char* addr);
};
