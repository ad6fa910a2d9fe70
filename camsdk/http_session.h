// CHttpSession: one TCP connection per camera request. Four synchronous exchanges: one-shot
// and looped (reply into a receive block), download (reply body into a file) and upload
// (request head, then a whole file).
#ifndef CAMSDK_HTTP_SESSION_H
#define CAMSDK_HTTP_SESSION_H

#include <cstddef>
#include <cstdint>

namespace camsdk {

class CHttpSession {
public:
    CHttpSession();
    ~CHttpSession();
    CHttpSession(const CHttpSession&) = delete;
    CHttpSession& operator=(const CHttpSession&) = delete;

    bool OpenSocket();
    void Close();
    // IPv4 address and port in host order; at most four attempts of up to 3 s each.
    bool Connect(uint32_t dwIp, uint16_t wPort);

    // The request up to its NUL in one send; each wait for reply data up to 2 s; the whole
    // exchange within 10 s of its start. A null receive block succeeds after sending and
    // leaves the socket open.
    bool OneShot(const char* szReq, uint32_t dwIp, uint16_t wPort, char* pRcv, size_t rcvCap);
    // The request (length 0: up to its NUL) sent in pieces; waits up to 3 s; 10 s from the
    // connection.
    bool Looped(const char* szReq, uint32_t dwIp, uint16_t wPort, size_t reqLen, char* pRcv, size_t rcvCap);
    // The body of a 2xx reply into a new file (replacing one that exists), complete by its
    // Content-Length or, without one, by the connection's end; false (and no file) for any
    // other status, a time-out, a reply cut short or a failed write.
    bool RcvResponse(const char* szReq, uint32_t dwIp, uint16_t wPort, char* pRcv, size_t rcvCap, const char* szPath);
    // The head, then the file in chunks of 30,720 bytes, then the closing boundary.
    bool Upload(uint32_t dwIp, uint16_t wPort, const char* szHead, size_t headLen, const char* szPath);

    int Socket() const { return m_sock; }

    // Time limits, shortened only by tests.
    static void SetTimingsForTest(uint32_t exchangeMs, uint32_t waitMs);

private:
    // Collects a reply into the block until its Content-Length is complete.
    bool Receive(char* pRcv, size_t rcvCap, uint64_t startMs, uint32_t waitMs, bool emptyOnTimeout, bool emptyOnClose);
    bool WaitWritable(uint32_t ms);

    uint16_t m_wSendBufSize = 4096;
    uint16_t m_wRcvBufSize = 4096;
    int m_sock = -1;
};

}  // namespace camsdk

#endif
