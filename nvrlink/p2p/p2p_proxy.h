// The NVR stream proxy: one reliable channel per NVR carries the NVR's media as frames,
// and each media frame is re-sent as a UDP datagram to 127.0.0.1, where the client's media
// receivers listen. Keep-alives hold the channel open; silence closes it.
#ifndef NVRLINK_P2P_P2P_PROXY_H
#define NVRLINK_P2P_P2P_PROXY_H

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t P2P_FRAME_HEAD = 8;

// The send ring of a proxy.
struct TP2PRingBuf {
    uint8_t* pBuf = nullptr;
    int32_t nSize = 0;
    int32_t nFree = 0;
    int32_t nRead = 0;
    int32_t nWrite = 0;
    int32_t nLastRead = 0;

    bool Init(int32_t size);
    void Free();
    int32_t Write(const void* data, int32_t n);
    int32_t Read(int32_t n, void* out);
    void Unread(int32_t n);
    int32_t Held() const { return nSize - nFree; }
};

struct TP2PStreamEntry {
    uint32_t dwKey;  // device << 16 | channel | 0x1000 for audio
    uint32_t dwIp;   // 127.0.0.1, host order
    uint16_t wPort;
};

class p2p_proxy_chnbase {
public:
    p2p_proxy_chnbase() = default;
    virtual ~p2p_proxy_chnbase();
    p2p_proxy_chnbase(const p2p_proxy_chnbase&) = delete;
    p2p_proxy_chnbase& operator=(const p2p_proxy_chnbase&) = delete;
    virtual void Receive() = 0;
    virtual void Send() = 0;

    int Open(const char* remoteId, const char* password, uint16_t servicePort);
    virtual void Close();
    void KeepAlive(uint32_t now);

    int32_t m_nChannel = -1;
    int32_t m_nStatus = 0;
    TP2PRingBuf m_tRing;
    uint8_t* m_pRecv = nullptr;
    int32_t m_nRecvCap = 0;
    int32_t m_nRecvLen = 0;
    std::string m_strRemoteId;
    uint16_t m_wTransaction = 0;
    uint32_t m_dwLastRecv = 0;
    uint32_t m_dwLastKeepAlive = 0;
    uint32_t m_dwTimeout = 40000;
    uint32_t m_dwInterval = 10000;
};

class p2p_nc_proxy : public p2p_proxy_chnbase {
public:
    p2p_nc_proxy() = default;
    ~p2p_nc_proxy() override;
    int Connect(const char* remoteId, const char* password);
    // Unregisters, closes the channel and the local socket and empties the stream table.
    void Close() override;
    void Receive() override;
    void Send() override;
    // Parses the frames at the start of the receive buffer; keeps an incomplete one.
    void ParseFrames();
    int SendUdp(uint16_t port, const uint8_t* data, uint32_t len);
    bool HasStreamPort(uint16_t port) const;

    int m_nUdp = -1;
    std::vector<TP2PStreamEntry> m_vStreams;
};

int P2PProxyInit(int side, int port);
void P2PProxyStop();
bool P2PProxyAddStream(uint16_t channel, p2p_nc_proxy* proxy, uint16_t device, uint16_t port, int audio);
bool P2PProxyDelStream(uint16_t channel, p2p_nc_proxy* proxy, uint16_t device, int video);
int P2PProxyDebug(int type, int value);
int SetRtpLog(int value);
// True while the proxy is driven by the proxy task.
bool P2PProxyRegistered(const p2p_nc_proxy* proxy);
// Writes one frame (head and payload) into a buffer: 8 + len bytes.
void P2PProxyPutFrame(uint8_t* out, uint32_t ctrl, uint16_t len, uint16_t trans, const void* payload);

#endif
