// The address of an NVR known to an HTTP server or a dynamic-DNS service: the login's
// domain text resolved to an IPv4 address and port, and checked by fetching the NVR's
// configuration page.
#pragma once

#include <cstdint>
#include <string>

namespace recsdk {

struct THttpUrl {
    std::string host;
    uint16_t port = 80;
    std::string path;  // empty when the URL names no path
};

// "http://" in front unless the text holds it; host, port (80 without one) and path.
bool ParseLoginUrl(const std::string& text, THttpUrl* out);

// 0 and the address (network order) and port, or 60160.
int ResolveLoginAddress(const char* domain, uint32_t* ip, uint16_t* port);

}  // namespace recsdk
