// The HTTP calls: a request is opened on a connection, sent with its headers and body, and
// its status, headers and body are then read back.
#include <strings.h>

#include <cstring>

#include "compat/wininet/ftp_session.h"
#include "compat/wininet/http_request.h"

using namespace corvane::wininet;

namespace {

// Header lines by query level.
struct THeaderLevel {
    DWORD level;
    const char* name;
};
constexpr THeaderLevel kHeaderLevels[] = {
    {HTTP_QUERY_CONTENT_TYPE, "Content-Type"},
    {HTTP_QUERY_CONTENT_LENGTH, "Content-Length"},
    {HTTP_QUERY_DATE, "Date"},
    {HTTP_QUERY_LOCATION, "Location"},
    {HTTP_QUERY_SERVER, "Server"},
};

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Values of the named header, in the order the server sent them.
std::vector<std::string> HeaderValues(const std::vector<std::string>& headers, const std::string& name) {
    std::vector<std::string> values;
    for (size_t i = 1; i < headers.size(); ++i) {
        const size_t colon = headers[i].find(':');
        if (colon == std::string::npos) continue;
        if (Trim(headers[i].substr(0, colon)).size() == name.size() &&
            strncasecmp(headers[i].c_str(), name.c_str(), name.size()) == 0)
            values.push_back(Trim(headers[i].substr(colon + 1)));
    }
    return values;
}

// The status line's parts: "HTTP/1.1 200 OK".
std::string StatusPart(const std::string& line, int part) {
    const size_t a = line.find(' ');
    if (a == std::string::npos) return part == 0 ? line : "";
    const size_t b = line.find(' ', a + 1);
    if (part == 0) return line.substr(0, a);
    if (part == 1) return line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    return b == std::string::npos ? "" : line.substr(b + 1);
}

BOOL CopyOut(const std::string& value, bool number, LPVOID buffer, LPDWORD length) {
    if (number) {
        char* end = nullptr;
        const unsigned long v = strtoul(value.c_str(), &end, 10);
        if (value.empty() || *end) return Fail(ERROR_HTTP_INVALID_QUERY_REQUEST);
        if (!buffer || *length < sizeof(DWORD)) {
            *length = sizeof(DWORD);
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        }
        const DWORD d = static_cast<DWORD>(v);
        memcpy(buffer, &d, sizeof d);
        *length = sizeof d;
        return TRUE;
    }
    if (!buffer || *length < value.size() + 1) {
        *length = static_cast<DWORD>(value.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    memcpy(buffer, value.data(), value.size());
    static_cast<char*>(buffer)[value.size()] = 0;
    *length = static_cast<DWORD>(value.size());
    return TRUE;
}

}  // namespace

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version, LPCSTR referrer,
                           LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context) {
    auto c = Lookup<CHttpConnection>(connect, {EHandleKind::HttpConnection});
    if (!c) return nullptr;
    auto r = std::make_shared<CHttpRequest>();
    std::string object = objectName && *objectName ? objectName : "/";
    if (object.find_first_of(" \r\n") != std::string::npos || (verb && strpbrk(verb, " \r\n"))) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    if (object[0] != '/') object = "/" + object;
    {
        std::lock_guard<std::mutex> guard(c->m_lock);
        const bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
        const INTERNET_PORT port =
            c->m_port ? c->m_port : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
        const bool v6 = c->m_host.find(':') != std::string::npos;
        r->m_url = std::string(secure ? "https://" : "http://") + (v6 ? "[" + c->m_host + "]" : c->m_host) + ":" +
                   std::to_string(port) + object;
        r->m_options = c->m_options;
        r->m_agent = c->m_agent;
        r->m_user = c->m_user;
        r->m_password = c->m_password;
    }
    r->m_context = context;
    if (verb && *verb) r->m_verb = verb;
    if (referrer) r->m_referrer = referrer;
    for (LPCSTR* a = acceptTypes; a && *a; ++a) r->m_accept += (r->m_accept.empty() ? "" : ", ") + std::string(*a);
    r->m_http10 = version && strcmp(version, "HTTP/1.0") == 0;
    r->m_followRedirects = (flags & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0;
    if (!r->m_link.Valid()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return RegisterHandle(r, connect);
}

BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength) {
    auto r = Lookup<CHttpRequest>(request, {EHandleKind::HttpRequest});
    if (!r) return FALSE;
    std::lock_guard<std::mutex> guard(r->m_lock);
    CCurlLink& link = r->m_link;
    CURL* curl = link.Prepare(r->m_options);
    curl_easy_setopt(curl, CURLOPT_URL, r->m_url.c_str());
    if (!r->m_agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, r->m_agent.c_str());
    if (!r->m_referrer.empty()) curl_easy_setopt(curl, CURLOPT_REFERER, r->m_referrer.c_str());
    if (!r->m_user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, r->m_user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, r->m_password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, r->m_http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, r->m_followRedirects ? 1L : 0L);
    if (strcasecmp(r->m_verb.c_str(), "HEAD") == 0) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (strcasecmp(r->m_verb.c_str(), "GET") != 0 || optionalLength) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r->m_verb.c_str());
    }
    if (optional && optionalLength) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(optionalLength));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, optional);
    }
    // The caller's header lines, CR LF separated; a length of -1 means a terminated text.
    curl_slist* list = nullptr;
    if (!r->m_accept.empty()) list = curl_slist_append(list, ("Accept: " + r->m_accept).c_str());
    if (headers) {
        const std::string all =
            headersLength == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, headersLength);
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find_first_of("\r\n", start);
            if (end == std::string::npos) end = all.size();
            if (end > start) list = curl_slist_append(list, all.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    r->m_headerList.reset(list);
    r->m_sent = false;
    if (!link.Start()) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    // The response's headers are in once body data arrives or the response has ended.
    link.DriveUntil([&] { return link.Buffered() > 0; });
    SetLastResponse(link.Reply());
    if (link.Headers().empty()) {
        const CURLcode rc = link.Done() && link.Result() != CURLE_OK ? link.Result() : CURLE_GOT_NOTHING;
        link.Stop();
        return FailTransfer(link, rc);
    }
    r->m_sent = true;
    return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD length, LPDWORD index) {
    auto r = Lookup<CHttpRequest>(request, {EHandleKind::HttpRequest});
    if (!r) return FALSE;
    if (!length) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> guard(r->m_lock);
    if (!r->m_sent) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    const std::vector<std::string>& headers = r->m_link.Headers();
    const bool number = (infoLevel & HTTP_QUERY_FLAG_NUMBER) != 0;
    const DWORD level = infoLevel & 0xFFFF;
    switch (level) {
        case HTTP_QUERY_VERSION: return CopyOut(StatusPart(headers[0], 0), number, buffer, length);
        case HTTP_QUERY_STATUS_CODE: return CopyOut(StatusPart(headers[0], 1), number, buffer, length);
        case HTTP_QUERY_STATUS_TEXT: return CopyOut(StatusPart(headers[0], 2), number, buffer, length);
        case HTTP_QUERY_RAW_HEADERS:
        case HTTP_QUERY_RAW_HEADERS_CRLF: {
            // One text of all lines: CR LF after each and an empty line at the end, or a
            // terminator after each and a second one at the end.
            const bool crlf = level == HTTP_QUERY_RAW_HEADERS_CRLF;
            std::string all;
            for (const std::string& h : headers) all += h + (crlf ? std::string("\r\n") : std::string(1, '\0'));
            if (crlf) all += "\r\n";
            return CopyOut(all, false, buffer, length);
        }
        default: break;
    }
    std::string name;
    if (level == HTTP_QUERY_CUSTOM) {
        if (!buffer) return Fail(ERROR_INVALID_PARAMETER);
        name.assign(static_cast<const char*>(buffer), strnlen(static_cast<const char*>(buffer), *length));
    } else {
        for (const THeaderLevel& h : kHeaderLevels)
            if (h.level == level) name = h.name;
        if (name.empty()) return Fail(ERROR_HTTP_INVALID_QUERY_REQUEST);
    }
    const std::vector<std::string> values = HeaderValues(headers, name);
    const DWORD which = index ? *index : 0;
    if (which >= values.size()) return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
    if (!CopyOut(values[which], number, buffer, length)) return FALSE;
    if (index) ++*index;
    return TRUE;
}
