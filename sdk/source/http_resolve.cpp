#include "sdk/source/http_resolve.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdlib>
#include <cstring>

#include "compat/wininet/wininet.h"
#include "sdk/rec_sdk_errors.h"
#include "sdk/sdk_log.h"

namespace recsdk {
namespace {

constexpr DWORD kTimeoutMs = 5000;

// The first IPv4 address of a host name or dotted address (network order), or 0.
uint32_t HostAddress(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return 0;
    const uint32_t ip = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(res);
    return ip;
}

// One GET of the URL without following redirects: the status, the Location header and the body.
struct TReply {
    DWORD status = 0;
    std::string location, body;
};

class CInternet {
public:
    explicit CInternet(HINTERNET h) : m_h(h) {}
    ~CInternet() {
        if (m_h) InternetCloseHandle(m_h);
    }
    CInternet(const CInternet&) = delete;
    CInternet& operator=(const CInternet&) = delete;
    HINTERNET Get() const { return m_h; }

private:
    HINTERNET m_h;
};

bool Fetch(const THttpUrl& url, TReply* out) {
    CInternet session(InternetOpenA("recsdk", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!session.Get()) return false;
    DWORD timeout = kTimeoutMs;
    InternetSetOptionA(session.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
    InternetSetOptionA(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
    CInternet conn(
        InternetConnectA(session.Get(), url.host.c_str(), url.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!conn.Get()) return false;
    const std::string path = url.path.empty() ? "/" : url.path;
    CInternet req(HttpOpenRequestA(conn.Get(), "GET", path.c_str(), nullptr, nullptr, nullptr,
                                   INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD, 0));
    if (!req.Get() || !HttpSendRequestA(req.Get(), nullptr, 0, nullptr, 0)) return false;
    DWORD len = sizeof(out->status);
    HttpQueryInfoA(req.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &out->status, &len, nullptr);
    char location[1024] = {};
    len = sizeof(location) - 1;
    if (HttpQueryInfoA(req.Get(), HTTP_QUERY_LOCATION, location, &len, nullptr)) out->location.assign(location, len);
    char buf[4096];
    DWORD read = 0;
    while (InternetReadFile(req.Get(), buf, sizeof(buf), &read) && read > 0) out->body.append(buf, read);
    return true;
}

}  // namespace

bool ParseLoginUrl(const std::string& text, THttpUrl* out) {
    std::string url = text.find("http://") == std::string::npos ? "http://" + text : text;
    std::string rest = url.substr(url.find("http://") + 7);
    const size_t slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    out->path = slash == std::string::npos ? "" : rest.substr(slash);
    if (out->path == "/") out->path.clear();
    out->port = 80;
    if (size_t colon = hostPort.find(':'); colon != std::string::npos) {
        const std::string port = hostPort.substr(colon + 1);
        char* end = nullptr;
        const long p = strtol(port.c_str(), &end, 10);
        if (port.empty() || *end || p < 1 || p > 65535) return false;
        out->port = static_cast<uint16_t>(p);
        hostPort.resize(colon);
    }
    out->host = hostPort;
    return !out->host.empty();
}

int ResolveLoginAddress(const char* domain, uint32_t* ip, uint16_t* port) {
    const std::string text(domain, strnlen(domain, 250));
    THttpUrl url;
    if (!ParseLoginUrl(text, &url)) return SDK_ERR_INVALID_PARAM;
    THttpUrl nvr;
    if (url.path.empty()) {
        nvr.host = url.host;
        nvr.port = url.port;
    } else {
        // The service answers with a redirect to the NVR.
        TReply reply;
        if (!Fetch(url, &reply) || reply.location.empty() || !ParseLoginUrl(reply.location, &nvr)) {
            LogError("address of %s not resolved\n", url.host.c_str());
            return SDK_ERR_INVALID_PARAM;
        }
    }
    const uint32_t addr = HostAddress(nvr.host);
    if (addr == 0) return SDK_ERR_INVALID_PARAM;
    // The NVR must answer with its configuration page.
    char text2[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = addr;
    inet_ntop(AF_INET, &a, text2, sizeof(text2));
    THttpUrl cfg{text2, nvr.port, "/cfg.htm"};
    TReply page;
    if (!Fetch(cfg, &page) || page.status != 200 || page.body.empty()) {
        LogError("no configuration page at %s:%u\n", text2, (unsigned)nvr.port);
        return SDK_ERR_INVALID_PARAM;
    }
    *ip = addr;
    *port = nvr.port;
    return 0;
}

}  // namespace recsdk
