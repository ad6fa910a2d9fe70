// One libcurl easy handle driven through its own multi handle from the caller's thread, so
// that a transfer can stop in the middle (a streamed FTP file, an HTTP body read piece by
// piece) and go on when the caller reads or writes again. The multi handle keeps the
// connection cache: an FTP connection's calls reuse one control connection.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "compat/win32/win32_types.h"

namespace corvane::wininet {

struct TInetOptions {
    DWORD connectTimeoutMs = 60000;
    DWORD connectRetries = 0;
    DWORD connectBackoffMs = 0;
    DWORD sendTimeoutMs = 60000;
    DWORD receiveTimeoutMs = 60000;
    DWORD dataSendTimeoutMs = 60000;
    DWORD dataReceiveTimeoutMs = 60000;
    const std::atomic<LONG>* cancelFlag = nullptr;  // INTERNET_OPTION_CANCEL_FLAG
};

// The last reply of a server: its code and text (FTP replies, the HTTP status line).
struct TServerReply {
    long code = 0;
    std::string text;
};

class CCurlLink {
public:
    CCurlLink();
    ~CCurlLink();
    CCurlLink(const CCurlLink&) = delete;
    CCurlLink& operator=(const CCurlLink&) = delete;

    bool Valid() const { return m_easy && m_multi; }
    // Clears the easy handle's options (its connections stay cached) and sets the ones every
    // transfer has: time-outs, reply capture, no signals.
    CURL* Prepare(const TInetOptions& options);

    // Where the data goes and comes from. With no sink, received data is kept for Take();
    // with no source, data to send is given by Give() and ended by EndOfData().
    void SetSink(FILE* file) { m_sink = file; }
    void SetSource(FILE* file) { m_source = file; }
    void StreamUpload();

    // Runs the prepared transfer to its end; connect failures are retried as the options say.
    CURLcode Run();
    // Starts a transfer that the calls below drive.
    bool Start();
    // Drives until the predicate holds or the transfer ends; returns false once it has ended.
    bool DriveUntil(const std::function<bool()>& enough);
    bool Done() const { return m_done; }
    CURLcode Result() const { return m_result; }
    void Stop();

    // Received data kept in memory.
    size_t Buffered() const { return m_recv.size() - m_recvPos; }
    size_t Take(void* buffer, size_t size);
    std::string TakeAll();
    // Data for a streamed upload.
    void Give(const void* data, size_t size);
    size_t Pending() const { return m_send.size() - m_sendPos; }
    void EndOfData();

    const TServerReply& Reply() const { return m_reply; }
    // Whether an FTP server has given a preliminary (1xx) reply: a transfer is under way.
    bool SawPreliminary() const { return m_sawPreliminary; }
    // The header lines of the last HTTP response, without line ends, status line first.
    const std::vector<std::string>& Headers() const { return m_headers; }
    std::string ErrorText() const { return m_errorBuffer; }

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    static size_t OnRead(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    bool Cancelled() const { return m_options.cancelFlag && m_options.cancelFlag->load() != 0; }
    void Resume();

    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    bool m_added = false;
    bool m_done = true;
    CURLcode m_result = CURLE_OK;
    FILE* m_sink = nullptr;
    FILE* m_source = nullptr;
    bool m_streamUpload = false;
    std::string m_recv;
    size_t m_recvPos = 0;
    bool m_recvPaused = false;
    std::string m_send;
    size_t m_sendPos = 0;
    bool m_sendEnded = false;
    bool m_sendPaused = false;
    TServerReply m_reply;
    bool m_inMultiLine = false;
    bool m_sawPreliminary = false;
    std::vector<std::string> m_headers;
    TInetOptions m_options;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

// The platform error code for a failed transfer.
DWORD ErrorForCurl(CURLcode code);

}  // namespace corvane::wininet
