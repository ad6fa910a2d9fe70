// Address look-ups for NVRs given by a host name or by a URL on the dynamic-DNS service.
#pragma once

#include <cstdint>
#include <string>

// The HTTP client the look-ups talk through. It lives beside the main window, which installs
// it at start; until then a plain host is still resolved by name and no page is fetched.
struct TNcHttpClient {
    // The address and port behind a URL: the service's redirect for a URL with a path, the
    // host's first IPv4 address and the URL's port otherwise. False when nothing resolved.
    bool (*pfnHttpGet)(const char* url, std::string* host, uint16_t* port) = nullptr;
    // The body of the page at the URL; false when no reply came.
    bool (*pfnGetPage)(const char* url, std::string* body) = nullptr;
    // The dynamic-DNS service's host name; an address is on the service when its lower-case
    // text contains it.
    const char* (*pfnServiceHost)() = nullptr;
};

class CNvrConnectProperty {
public:
    static void SetHttpClient(const TNcHttpClient& client);

    // "http://" is put in front when the text holds none; the NVR's address text and port,
    // or an empty text when the URL cannot be resolved.
    static std::string ResolveUrl(const char* url, uint16_t* port);
    static std::string ResolveDdnsUrl(const char* url, uint16_t* port) { return ResolveUrl(url, port); }
    // One value of the NVR's "cfg.htm" page between the two tags; the value is left as it was
    // when the page cannot be fetched or holds no start tag.
    static void QueryCfgTag(const char* url, const char* startTag, const char* endTag, std::string* value);
    // The port the router maps to an NVR on the dynamic-DNS service; 0 (keep the caller's
    // port) for any other address, an unreachable page or a value that is not a number.
    static uint16_t GetDdnsMapPort(const char* addr);
};
