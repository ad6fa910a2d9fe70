#include "compat/wininet/curl_link.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "compat/wininet/wininet.h"

namespace corvane::wininet {
namespace {

// Received data kept in memory beyond this pauses the transfer until the caller reads.
constexpr size_t kMaxBuffered = 1 << 20;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long Seconds(DWORD ms) { return std::max<long>(1, static_cast<long>((ms + 999) / 1000)); }

struct TErrorMap {
    CURLcode curl;
    DWORD error;
};
constexpr TErrorMap kErrors[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, ERROR_INTERNET_INVALID_URL},
    {CURLE_URL_MALFORMAT, ERROR_INTERNET_INVALID_URL},
    {CURLE_COULDNT_RESOLVE_HOST, ERROR_INTERNET_NAME_NOT_RESOLVED},
    {CURLE_COULDNT_RESOLVE_PROXY, ERROR_INTERNET_NAME_NOT_RESOLVED},
    {CURLE_COULDNT_CONNECT, ERROR_INTERNET_CANNOT_CONNECT},
    {CURLE_LOGIN_DENIED, ERROR_INTERNET_LOGIN_FAILURE},
    {CURLE_OPERATION_TIMEDOUT, ERROR_INTERNET_TIMEOUT},
    {CURLE_FTP_ACCEPT_TIMEOUT, ERROR_INTERNET_TIMEOUT},
    {CURLE_PARTIAL_FILE, ERROR_INTERNET_CONNECTION_ABORTED},
    {CURLE_RECV_ERROR, ERROR_INTERNET_CONNECTION_ABORTED},
    {CURLE_SEND_ERROR, ERROR_INTERNET_CONNECTION_ABORTED},
    {CURLE_GOT_NOTHING, ERROR_HTTP_INVALID_SERVER_RESPONSE},
    {CURLE_WEIRD_SERVER_REPLY, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_REMOTE_ACCESS_DENIED, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_REMOTE_FILE_NOT_FOUND, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_FTP_COULDNT_RETR_FILE, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_FTP_WEIRD_PASV_REPLY, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_FTP_WEIRD_227_FORMAT, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_FTP_CANT_GET_HOST, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_FTP_PORT_FAILED, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_FTP_ACCEPT_FAILED, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_FTP_COULDNT_SET_TYPE, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_QUOTE_ERROR, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_UPLOAD_FAILED, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_REMOTE_DISK_FULL, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_TOO_MANY_REDIRECTS, ERROR_INTERNET_EXTENDED_ERROR},
    {CURLE_ABORTED_BY_CALLBACK, ERROR_INTERNET_OPERATION_CANCELLED},
    {CURLE_SSL_CONNECT_ERROR, ERROR_INTERNET_CANNOT_CONNECT},
};

}  // namespace

DWORD ErrorForCurl(CURLcode code) {
    for (const TErrorMap& e : kErrors)
        if (e.curl == code) return e.error;
    return ERROR_INTERNET_INTERNAL_ERROR;
}

CCurlLink::CCurlLink() {
    GlobalInit();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
}

CCurlLink::~CCurlLink() {
    Stop();
    if (m_easy) curl_easy_cleanup(m_easy);
    if (m_multi) curl_multi_cleanup(m_multi);
}

CURL* CCurlLink::Prepare(const TInetOptions& options) {
    Stop();
    curl_easy_reset(m_easy);
    m_options = options;
    m_sink = nullptr;
    m_source = nullptr;
    m_streamUpload = false;
    m_recv.clear();
    m_recvPos = 0;
    m_recvPaused = false;
    m_send.clear();
    m_sendPos = 0;
    m_sendEnded = false;
    m_sendPaused = false;
    m_inMultiLine = false;
    m_reply = {};
    m_sawPreliminary = false;
    m_headers.clear();
    m_errorBuffer[0] = 0;
    m_result = CURLE_OK;
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    curl_easy_setopt(m_easy, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    curl_easy_setopt(m_easy, CURLOPT_FTP_RESPONSE_TIMEOUT, Seconds(options.receiveTimeoutMs));
    // A data connection that moves nothing for the data time-out ends the transfer.
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME,
                     Seconds(std::max(options.dataReceiveTimeoutMs, options.dataSendTimeoutMs)));
    curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &CCurlLink::OnHeader);
    curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CCurlLink::OnWrite);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &CCurlLink::OnRead);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, this);
    if (options.cancelFlag) {
        curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CCurlLink::OnProgress);
        curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    }
    return m_easy;
}

void CCurlLink::StreamUpload() { m_streamUpload = true; }

CURLcode CCurlLink::Run() {
    for (DWORD attempt = 0;; ++attempt) {
        if (!Start()) return CURLE_OUT_OF_MEMORY;
        DriveUntil([] { return false; });
        Stop();
        if (m_result != CURLE_COULDNT_CONNECT || attempt >= m_options.connectRetries) return m_result;
        if (Cancelled()) return CURLE_ABORTED_BY_CALLBACK;
        if (m_options.connectBackoffMs) usleep(m_options.connectBackoffMs * 1000u);
    }
}

bool CCurlLink::Start() {
    Stop();
    if (curl_multi_add_handle(m_multi, m_easy) != CURLM_OK) return false;
    m_added = true;
    m_done = false;
    m_result = CURLE_OK;
    return true;
}

void CCurlLink::Resume() {
    bool changed = false;
    if (m_recvPaused && Buffered() < kMaxBuffered) {
        m_recvPaused = false;
        changed = true;
    }
    if (m_sendPaused && (Pending() > 0 || m_sendEnded)) {
        m_sendPaused = false;
        changed = true;
    }
    if (changed) curl_easy_pause(m_easy, (m_recvPaused ? CURLPAUSE_RECV : 0) | (m_sendPaused ? CURLPAUSE_SEND : 0));
}

bool CCurlLink::DriveUntil(const std::function<bool()>& enough) {
    while (!m_done) {
        if (enough()) return true;
        // A stop asked by another thread ends the transfer here as well as in the progress
        // callback, which libcurl calls only while the transfer is running.
        if (Cancelled()) {
            curl_multi_remove_handle(m_multi, m_easy);
            m_added = false;
            m_result = CURLE_ABORTED_BY_CALLBACK;
            m_done = true;
            break;
        }
        Resume();
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            m_result = CURLE_OUT_OF_MEMORY;
            m_done = true;
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                m_result = msg->data.result;
                m_done = true;
            }
        }
        if (m_done || enough()) break;
        curl_multi_poll(m_multi, nullptr, 0, 100, nullptr);
    }
    return enough();
}

void CCurlLink::Stop() {
    if (m_added) curl_multi_remove_handle(m_multi, m_easy);
    m_added = false;
    m_done = true;
}

size_t CCurlLink::Take(void* buffer, size_t size) {
    const size_t n = std::min(size, Buffered());
    memcpy(buffer, m_recv.data() + m_recvPos, n);
    m_recvPos += n;
    if (m_recvPos == m_recv.size()) {
        m_recv.clear();
        m_recvPos = 0;
    }
    return n;
}

std::string CCurlLink::TakeAll() {
    std::string all = m_recv.substr(m_recvPos);
    m_recv.clear();
    m_recvPos = 0;
    return all;
}

void CCurlLink::Give(const void* data, size_t size) {
    if (m_sendPos == m_send.size()) {
        m_send.clear();
        m_sendPos = 0;
    }
    m_send.append(static_cast<const char*>(data), size);
}

void CCurlLink::EndOfData() { m_sendEnded = true; }

size_t CCurlLink::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* link = static_cast<CCurlLink*>(self);
    const size_t total = size * count;
    std::string line(data, total);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const bool digits = line.size() >= 3 && isdigit(static_cast<unsigned char>(line[0])) &&
                        isdigit(static_cast<unsigned char>(line[1])) && isdigit(static_cast<unsigned char>(line[2]));
    if (line.compare(0, 5, "HTTP/") == 0) {
        // A new response (after a redirect or an interim reply) replaces the headers.
        link->m_headers.assign(1, line);
        const size_t sp = line.find(' ');
        link->m_reply.code = sp == std::string::npos ? 0 : strtol(line.c_str() + sp + 1, nullptr, 10);
        link->m_reply.text = line;
    } else if (!link->m_headers.empty()) {
        if (!line.empty()) link->m_headers.push_back(line);
    } else if (!link->m_inMultiLine) {
        if (!digits) return total;
        link->m_reply.code = strtol(line.substr(0, 3).c_str(), nullptr, 10);
        link->m_reply.text = line + "\r\n";
        link->m_inMultiLine = line.size() > 3 && line[3] == '-';
        if (link->m_reply.code >= 100 && link->m_reply.code < 200) link->m_sawPreliminary = true;
    } else {
        link->m_reply.text += line + "\r\n";
        if (digits && line.size() >= 4 && line[3] == ' ' &&
            strtol(line.substr(0, 3).c_str(), nullptr, 10) == link->m_reply.code)
            link->m_inMultiLine = false;
    }
    return total;
}

size_t CCurlLink::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* link = static_cast<CCurlLink*>(self);
    const size_t total = size * count;
    if (link->m_sink) return fwrite(data, 1, total, link->m_sink);
    if (link->Buffered() >= kMaxBuffered) {
        link->m_recvPaused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    link->m_recv.append(data, total);
    return total;
}

int CCurlLink::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CCurlLink*>(self)->Cancelled() ? 1 : 0;
}

size_t CCurlLink::OnRead(char* data, size_t size, size_t count, void* self) {
    auto* link = static_cast<CCurlLink*>(self);
    const size_t room = size * count;
    if (link->m_source) {
        const size_t n = fread(data, 1, room, link->m_source);
        return ferror(link->m_source) ? CURL_READFUNC_ABORT : n;
    }
    if (!link->m_streamUpload) return 0;
    if (link->Pending() == 0) {
        if (link->m_sendEnded) return 0;
        link->m_sendPaused = true;
        return CURL_READFUNC_PAUSE;
    }
    const size_t n = std::min(room, link->Pending());
    memcpy(data, link->m_send.data() + link->m_sendPos, n);
    link->m_sendPos += n;
    return n;
}

}  // namespace corvane::wininet
