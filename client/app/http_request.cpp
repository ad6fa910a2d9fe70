#include "client/app/http_request.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "client/core/nc_connect_property.h"
#include "client/core/nc_global.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

std::string g_dynPointHost = kDefaultDynPointHost;

std::string Lower(std::string s) {
    for (auto& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

void CopyCut(char* out, const std::string& s, int max) {
    if (!out || max <= 0) return;
    size_t n = std::min(s.size(), size_t(max));
    memcpy(out, s.data(), n);
    out[n] = 0;
}

struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) close(fd);
    }
};

bool Resolve(const std::string& host, in_addr* out) {
    addrinfo hints{}, *res = nullptr;
    hints.ai_family = AF_INET;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    *out = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    freeaddrinfo(res);
    return true;
}

}  // namespace

void SetDynPointHost(const char* host) { g_dynPointHost = host ? host : ""; }
const char* GetDynPointHost() { return g_dynPointHost.c_str(); }

void ParseHttpUrl(const char* url, char* scheme, char* host, char* path, int* port, int maxScheme, int maxHost,
                  int maxPath) {
    if (scheme) scheme[0] = 0;
    if (host) host[0] = 0;
    if (path) path[0] = 0;
    if (port) *port = 80;
    std::string orig = url ? url : "";
    std::string up = orig;
    for (auto& c : up) c = char(toupper(static_cast<unsigned char>(c)));
    size_t colon = up.find(':');
    std::string sch = "HTTP";
    size_t pos = 0;
    if (colon != std::string::npos) {
        sch = up.substr(0, colon);
        pos = colon + 1;
    }
    if (up.compare(pos, 2, "//") == 0) pos += 2;
    size_t end = pos;
    while (end < up.size() && (isalnum(static_cast<unsigned char>(up[end])) || strchr("-.:_", up[end]))) ++end;
    std::string h = up.substr(pos, end - pos);
    std::string p = orig.substr(end);
    size_t hc = h.find(':');
    if (hc != std::string::npos) {
        if (port) *port = atoi(h.c_str() + hc + 1);
        h.resize(hc);
    }
    CopyCut(scheme, sch, maxScheme);
    CopyCut(host, h, maxHost);
    CopyCut(path, p, maxPath);
}

bool Request::CheckRedirect(const std::string& text) {
    ++m_nChecks;
    std::string t = Lower(text);
    if (!g_dynPointHost.empty() && t.find(Lower(g_dynPointHost) + "/status/") != std::string::npos) {
        m_strHost.clear();
        m_dwPort = 0;
        return true;
    }
    if (t.find("content-type") == std::string::npos) return false;
    size_t loc = t.find("location: http://");
    if (loc == std::string::npos) return false;
    std::string rest = t.substr(loc + 17);
    if (!rest.empty()) rest.pop_back();
    size_t crlf = rest.find("\r\n");
    if (crlf == std::string::npos) return false;
    size_t colon = rest.find(':');
    if (colon == std::string::npos || colon > crlf) {
        // No port on the line: the host runs to the end of the line, the port is the default.
        m_strHost = rest.substr(0, crlf);
        m_dwPort = 80;
        return true;
    }
    m_strHost = rest.substr(0, colon);
    size_t lineEnd = rest.find("\r\n", colon);
    m_dwPort = lineEnd == std::string::npos ? 80 : uint32_t(atoi(rest.substr(colon + 1, lineEnd - colon - 1).c_str()));
    return true;
}

int Request::SendHttp(const char* url, THttpResponse* out) {
    char scheme[20], host[256], path[1024];
    int port = 80;
    ParseHttpUrl(url, scheme, host, path, &port, 19, 255, 1023);
    if (strcmp(scheme, "HTTP") != 0) return 1;
    in_addr addr{};
    if (!Resolve(host, &addr)) return 1;
    Socket s;
    s.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.fd < 0) return 1;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    sa.sin_addr = addr;
    if (connect(s.fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return 1;
    char req[1024];
    int n = snprintf(req, sizeof req,
                     "GET %s HTTP/1.1\r\n"
                     "Accept: image/jpeg, application/x-ms-application, image/gif, application/xaml+xml, image/pjpeg, "
                     "application/x-ms-xbap, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
                     "application/msword, */*\r\n"
                     "Accept-Language: zh-CN\r\n"
                     "Accept-Encoding: default\r\n"
                     "User-Agent: Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.1; Trident/5.0; SLCC2; .NET CLR "
                     "2.0.50727; .NET CLR 3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0; InfoPath.2; .NET4.0C; "
                     ".NET4.0E)\r\n"
                     "Host: %s\r\n"
                     "Connection: Keep-Alive\r\n\r\n",
                     path[0] ? path : "/", host);
    if (n < 0 || n >= int(sizeof req)) return 1;  // a request that does not fit is not sent cut
    ssize_t sent = send(s.fd, req, size_t(n), MSG_NOSIGNAL);
    printf("%d \n", int(sent));
    if (out) out->request.assign(req, size_t(n));
    timeval tv{5, 0};
    setsockopt(s.fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);

    // The header, one byte per receive. The redirect check can change its answer only when
    // a byte completes one of its patterns: the last letter of "Content-Type" or of the
    // status marker, or the first byte after a line end (the location line counts as
    // complete once a byte follows its CR LF); it runs then, not after every byte.
    std::string header;
    size_t lineChars = 0;
    const std::string marker = Lower(g_dynPointHost) + "/status/";
    for (;;) {
        char c;
        if (recv(s.fd, &c, 1, 0) <= 0) break;
        header.push_back(c);
        char lc = char(tolower(static_cast<unsigned char>(c)));
        bool afterLf = header.size() >= 2 && header[header.size() - 2] == '\n';
        if (afterLf || lc == 'e' || (!marker.empty() && lc == marker.back())) {
            if (CheckRedirect(header)) {
                NcLogError("bufferdone = %s \n", header.c_str());
                return 1;
            }
        }
        if (c == '\n') {
            if (lineChars == 0) break;
            lineChars = 0;
        } else if (c != '\r') {
            ++lineChars;
        }
    }
    NcLogError("req->header %s\n", header.c_str());
    std::string body;
    char block[511];
    for (;;) {
        ssize_t r = recv(s.fd, block, sizeof block, 0);
        if (r <= 0) break;
        body.append(block, size_t(r));
    }
    CheckRedirect(body);
    if (out) {
        out->header = header;
        out->body = body;
        out->bodyLength = body.size();
    }
    return 0;
}

bool Request::SendRequest(const char* url, std::string* request, std::string* header, std::string* body) {
    THttpResponse r;
    if (SendHttp(url, &r) != 0) return false;
    if (request) *request = r.request;
    if (header) *header = r.header;
    if (body) *body = r.body;
    return true;
}

bool Request::HttpGet(const char* url, std::string* host, uint16_t* port) {
    m_strHost.clear();
    if (port) *port = 0;
    char scheme[20], h[256], path[1024];
    int p = 80;
    ParseHttpUrl(url, scheme, h, path, &p, 19, 255, 1023);
    in_addr addr{};
    if (!Resolve(h, &addr)) return false;
    if (!path[0]) {
        if (host) *host = inet_ntoa(addr);
        if (port) *port = uint16_t(p);
        return true;
    }
    // A redirect names the device only when the service itself answered.
    if (Lower(h) != Lower(g_dynPointHost)) return false;
    SendRequest(url, nullptr, nullptr, nullptr);
    if (host) *host = m_strHost;
    if (port) *port = uint16_t(m_dwPort);
    return !m_strHost.empty();
}

void InstallNcHttpClient() {
    TNcHttpClient client;
    client.pfnHttpGet = [](const char* url, std::string* host, uint16_t* port) {
        Request r;
        return r.HttpGet(url, host, port);
    };
    client.pfnGetPage = [](const char* url, std::string* body) {
        Request r;
        return r.SendRequest(url, nullptr, nullptr, body);
    };
    client.pfnServiceHost = [] { return GetDynPointHost(); };
    CNvrConnectProperty::SetHttpClient(client);
}
