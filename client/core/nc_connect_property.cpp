#include "client/core/nc_connect_property.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

std::string CNvrConnectProperty::ResolveUrl(const char* url, uint16_t* port) {
    if (port) *port = 80;
    if (!url) return {};
    std::string rest(url);
    size_t scheme = rest.find("://");
    if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find('/'));
    std::string host = rest.substr(0, rest.find(':'));
    if (size_t colon = rest.find(':'); colon != std::string::npos && port) {
        long p = std::strtol(rest.c_str() + colon + 1, nullptr, 10);
        if (p > 0 && p < 65536) *port = static_cast<uint16_t>(p);
    }
    if (host.empty()) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(res);
    return text;
}

uint16_t CNvrConnectProperty::GetDdnsMapPort(const char*) { return 0; }
