// HTTP connection and request objects behind the handles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compat/wininet/inet_handle.h"

namespace corvane::wininet {

class CHttpConnection : public CInetObject {
public:
    CHttpConnection() : CInetObject(EHandleKind::HttpConnection) {}
    std::string m_host;
    INTERNET_PORT m_port = INTERNET_DEFAULT_HTTP_PORT;
    std::string m_user;
    std::string m_password;
    std::string m_agent;
    bool m_secure = false;
};

class CHttpRequest : public CInetObject {
public:
    CHttpRequest() : CInetObject(EHandleKind::HttpRequest) {}
    BOOL OnClose() override {
        m_link.Stop();
        return TRUE;
    }
    std::string m_url;
    std::string m_verb = "GET";
    std::string m_referrer;
    std::string m_accept;
    std::string m_agent;
    std::string m_user;
    std::string m_password;
    bool m_http10 = false;
    bool m_followRedirects = true;
    bool m_sent = false;
    // The request's header lines stay with it while the transfer runs.
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> m_headerList{nullptr, curl_slist_free_all};
    CCurlLink m_link;
};

}  // namespace corvane::wininet
