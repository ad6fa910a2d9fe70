#include "client/core/nc_connect_property.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdlib>

#include "nvrlink/core/debug/nclib_log.h"

namespace {

TNcHttpClient g_tHttp;

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A URL without a path names its host directly: the first IPv4 address and the URL's port.
std::string ResolveHost(const std::string& url, uint16_t* port) {
    std::string rest = url.substr(url.find("://") + 3);
    rest = rest.substr(0, rest.find('/'));
    std::string host = rest.substr(0, rest.find(':'));
    uint16_t p = 80;
    if (size_t colon = rest.find(':'); colon != std::string::npos) {
        long v = std::strtol(rest.c_str() + colon + 1, nullptr, 10);
        if (v > 0 && v < 65536) p = static_cast<uint16_t>(v);
    }
    if (port) *port = p;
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

}  // namespace

void CNvrConnectProperty::SetHttpClient(const TNcHttpClient& client) { g_tHttp = client; }

std::string CNvrConnectProperty::ResolveUrl(const char* url, uint16_t* port) {
    if (!url) return {};
    std::string text(url);
    if (text.find("http://") == std::string::npos) text = "http://" + text;
    if (!g_tHttp.pfnHttpGet) return ResolveHost(text, port);
    std::string host;
    uint16_t p = port ? *port : 0;
    if (!g_tHttp.pfnHttpGet(text.c_str(), &host, &p)) return {};
    if (port) *port = p;
    return host;
}

void CNvrConnectProperty::QueryCfgTag(const char* url, const char* startTag, const char* endTag, std::string* value) {
    if (!url || !startTag || !endTag || !value || !g_tHttp.pfnGetPage) return;
    uint16_t port = 0;
    const std::string bare = ResolveUrl(url, &port);
    // An address that cannot be resolved has no page to ask for.
    if (bare.empty()) return;
    std::string addr = bare;
    if (port != 80) {
        addr += ":" + std::to_string(port);
        NcLogDebug("strURL %s \n", addr.c_str());
    }
    std::string body;
    if (!g_tHttp.pfnGetPage(("http://" + addr + "/cfg.htm").c_str(), &body)) return;
    // The page names the very address the client reached: no mapping lies between them.
    std::string start = startTag, end = endTag;
    if (body.find(bare) != std::string::npos) {
        start = "<NcConnectLocalPort>";
        end = "</NcConnectLocalPort>";
    }
    size_t at = body.find(start);
    if (at == std::string::npos) return;
    std::string rest = body.substr(at + start.size());
    // The page's last character never belongs to a value.
    if (at + start.size() < body.size()) rest.pop_back();
    if (size_t stop = rest.find(end); stop != std::string::npos) rest.resize(stop);
    *value = rest;
}

uint16_t CNvrConnectProperty::GetDdnsMapPort(const char* addr) {
    if (!addr || !g_tHttp.pfnServiceHost) return 0;
    const char* service = g_tHttp.pfnServiceHost();
    if (!service || !*service || Lower(addr).find(Lower(service)) == std::string::npos) return 0;
    std::string text;
    QueryCfgTag(addr, "<NcConnectMAPPort>", "</NcConnectMAPPort>", &text);
    // The leading digits, as a 16-bit value; anything else counts as 0.
    uint32_t n = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<uint16_t>(n);
}
