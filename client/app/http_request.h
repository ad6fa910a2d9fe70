// A small blocking HTTP/1.1 client for two look-ups: a device's web page, and a device's
// current address through the dynamic-DNS service, whose answer redirects to the device.
#pragma once

#include <cstdint>
#include <string>

// The dynamic-DNS service's host name (the setting CNcGlobal::GetDynPointHost, taken at the
// start): only a look-up sent to it may set the device's address from a redirect.
void SetDynPointHost(const char* host);
const char* GetDynPointHost();

void ParseHttpUrl(const char* url, char* scheme, char* host, char* path, int* port, int maxScheme, int maxHost,
                  int maxPath);

struct THttpResponse {
    std::string request, header, body;
    size_t bodyLength = 0;
};

class Request {
public:
    virtual ~Request() = default;
    // 0 when a response was received to the end, 1 otherwise (also a settled redirect).
    int SendHttp(const char* url, THttpResponse* out);
    bool SendRequest(const char* url, std::string* request, std::string* header, std::string* body);
    // True when the text settles the look-up: the service's status page (host emptied,
    // port 0) or a redirect whose location line is complete.
    bool CheckRedirect(const std::string& text);
    bool HttpGet(const char* url, std::string* host, uint16_t* port);

    std::string m_strHost;
    uint32_t m_dwPort = 0;
    // Header bytes the redirect check has looked at; the check runs again only when a byte
    // arrives that can complete one of its patterns (see SendHttp).
    size_t m_nChecks = 0;
};

// Lets the client core's address look-ups (dynamic-DNS ports, NVR URLs) talk through this client.
void InstallNcHttpClient();
