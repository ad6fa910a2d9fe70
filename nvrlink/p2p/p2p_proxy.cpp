#include "nvrlink/p2p/p2p_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "base/byte_order.h"
#include "nvrlink/p2p/p2p_api.h"
#include "nvrlink/p2p/p2p_log.h"
#include "nvrlink/p2p/p2p_task.h"

namespace {

constexpr int32_t kRecvCap = 2097152;
constexpr int32_t kRingSize = 524288;
constexpr int kSendChunk = 512;

struct TP2PProxyMgr {
    std::atomic<uint16_t> wServicePort{5556};
    std::atomic<int> nSide{1};
    std::recursive_mutex lock;
    std::vector<p2p_nc_proxy*> proxies;
    std::vector<p2p_nc_proxy*> nvrProxies;
    std::atomic<int> nLogLevel{2};
    std::atomic<bool> bRunning{false};
    TASKHANDLE hTask = nullptr;
};

TP2PProxyMgr& g_mgr = *new TP2PProxyMgr();  // never destroyed: its task runs to the end
std::atomic<int> g_nRtpLog{2};

void P2PProxy(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void P2PProxy(int level, const char* format, ...) {
    if (level < g_mgr.nLogLevel) return;
    char text[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    OspPrintf(1, 0, "[P2PProxy]%s\n", text);
}

void Unregister(p2p_nc_proxy* p) {
    std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
    g_mgr.proxies.erase(std::remove(g_mgr.proxies.begin(), g_mgr.proxies.end(), p), g_mgr.proxies.end());
}

void Register(p2p_nc_proxy* p) {
    std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
    g_mgr.proxies.erase(std::remove(g_mgr.proxies.begin(), g_mgr.proxies.end(), p), g_mgr.proxies.end());
    g_mgr.proxies.push_back(p);
}

void* ProxyTask(void*) {
    while (g_mgr.bRunning) {
        {
            std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
            for (size_t i = 0; i < g_mgr.proxies.size();) {
                p2p_nc_proxy* p = g_mgr.proxies[i];
                if (p->m_nStatus == 0) {
                    p->Receive();
                    if (p->m_nStatus == 0) p->Send();
                }
                if (p->m_nStatus != 0)
                    g_mgr.proxies.erase(g_mgr.proxies.begin() + (long)i);
                else
                    i++;
            }
        }
        OspTaskDelay(10);
    }
    return nullptr;
}

}  // namespace

void P2PProxyPutFrame(uint8_t* out, uint32_t ctrl, uint16_t len, uint16_t trans, const void* payload) {
    StoreBe32(out, ctrl);
    StoreBe16(out + 4, len);
    StoreBe16(out + 6, trans);
    if (len && payload) memcpy(out + 8, payload, len);
}

// ---- send ring ----

bool TP2PRingBuf::Init(int32_t size) {
    pBuf = new (std::nothrow) uint8_t[(size_t)size];
    if (!pBuf) return false;
    nSize = nFree = size;
    nRead = nWrite = nLastRead = 0;
    return true;
}

void TP2PRingBuf::Free() {
    delete[] pBuf;
    pBuf = nullptr;
    nSize = nFree = nRead = nWrite = nLastRead = 0;
}

int32_t TP2PRingBuf::Write(const void* data, int32_t n) {
    if (!data || n <= 0 || !pBuf || nFree < n) return 0;
    if (nRead < 0 || nRead > nSize || nWrite < 0 || nWrite > nSize || nFree > nSize) {
        P2PProxy(2, "Err R:%d W:%d I:%d T:%d L:%d", nRead, nWrite, nFree, nSize, nLastRead);
        return 0;
    }
    const uint8_t* src = static_cast<const uint8_t*>(data);
    int32_t first = std::min(n, nSize - nWrite);
    memcpy(pBuf + nWrite, src, (size_t)first);
    if (first < n) memcpy(pBuf, src + first, (size_t)(n - first));
    nFree -= n;
    nWrite = (nWrite + n) % nSize;
    return n;
}

int32_t TP2PRingBuf::Read(int32_t n, void* out) {
    n = std::min(n, Held());
    if (n <= 0 || !pBuf) return 0;
    uint8_t* dst = static_cast<uint8_t*>(out);
    int32_t first = std::min(n, nSize - nRead);
    memcpy(dst, pBuf + nRead, (size_t)first);
    if (first < n) memcpy(dst + first, pBuf, (size_t)(n - first));
    nFree += n;
    nLastRead = n;
    nRead = (nRead + n) % nSize;
    return n;
}

void TP2PRingBuf::Unread(int32_t n) {
    if (n > nLastRead || n < 0) {
        P2PProxy(2, "UnRead1 R=%d W=%d I=%d L=%d L2=%d", nRead, nWrite, nFree, n, nLastRead);
        return;
    }
    nFree -= n;
    nRead = (nRead - n + nSize) % nSize;
    nLastRead -= n;
}

// ---- channel base ----

p2p_proxy_chnbase::~p2p_proxy_chnbase() { p2p_proxy_chnbase::Close(); }

int p2p_proxy_chnbase::Open(const char* remoteId, const char* password, uint16_t servicePort) {
    int ch = P2PChannelCreate(1);
    if (ch < 0) {
        m_nStatus = ch;
        return -1;
    }
    m_nChannel = ch;
    TP2PConnectDesc d{};
    strncpy(d.achRemoteId, remoteId, sizeof(d.achRemoteId) - 1);
    strncpy(d.achPassword, password, sizeof(d.achPassword) - 1);
    d.dwServiceIp = 0;
    d.wServicePort = servicePort;
    strcpy(d.achDesc, "nc_stream_proxy");
    int rc = P2PChannelConnect(ch, &d);
    if (rc != 0) {
        p2p_proxy_chnbase::Close();
        m_nStatus = rc;
        return -1;
    }
    m_strRemoteId = remoteId;
    uint32_t now = OspTickGet();
    m_dwLastRecv = m_dwLastKeepAlive = now;
    TP2PSettings s = P2PSettings();
    m_dwTimeout = s.dwProxyTimeoutMs;
    m_dwInterval = s.dwProxyKeepAliveMs;
    OspPrintf(1, 0, "nc timeout:%u interval:%u\n", m_dwTimeout, m_dwInterval);
    m_pRecv = new (std::nothrow) uint8_t[kRecvCap];
    if (!m_pRecv || !m_tRing.Init(kRingSize)) {
        p2p_proxy_chnbase::Close();
        return -1;
    }
    m_nRecvCap = kRecvCap;
    m_nRecvLen = 0;
    m_nStatus = 0;
    return 0;
}

void p2p_proxy_chnbase::Close() {
    if (m_nChannel >= 0) {
        P2PChannelDestroy(m_nChannel);
        m_nChannel = -1;
    }
    delete[] m_pRecv;
    m_pRecv = nullptr;
    m_nRecvCap = m_nRecvLen = 0;
    m_tRing.Free();
    m_nStatus = -1;
}

void p2p_proxy_chnbase::KeepAlive(uint32_t now) {
    if (m_tRing.Held() == 0 && now - m_dwLastKeepAlive > m_dwInterval && now >= m_dwLastKeepAlive) {
        uint8_t frame[P2P_FRAME_HEAD];
        P2PProxyPutFrame(frame, 0, 0, m_wTransaction++, nullptr);
        m_tRing.Write(frame, sizeof(frame));
        m_dwLastKeepAlive = now;
        OspPrintf(1, 0, "time: %u write keep alive.\n", now / 1000);
    } else if (m_tRing.Held() != 0 || now < m_dwLastKeepAlive) {
        m_dwLastKeepAlive = now;
    }
}

// ---- client-side proxy ----

p2p_nc_proxy::~p2p_nc_proxy() {
    Unregister(this);
    if (m_nUdp >= 0) close(m_nUdp);
    m_nUdp = -1;
}

int p2p_nc_proxy::Connect(const char* remoteId, const char* password) {
    if (!remoteId || !password) return 0;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
        if (fd >= 0) close(fd);
        return 0;
    }
    {
        std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
        if (m_nUdp >= 0) close(m_nUdp);
        m_nUdp = fd;
    }
    if (Open(remoteId, password, g_mgr.wServicePort) != 0) {
        P2PProxy(2, "fail to connect %s,error:%d", remoteId, m_nStatus);
        std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
        close(m_nUdp);
        m_nUdp = -1;
        return 0;
    }
    P2PProxy(1, "create a new ice channel,remote id :%s", remoteId);
    Register(this);
    return 1;
}

void p2p_nc_proxy::Close() {
    std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
    Unregister(this);
    p2p_proxy_chnbase::Close();
    if (m_nUdp >= 0) close(m_nUdp);
    m_nUdp = -1;
    m_vStreams.clear();
}

bool p2p_nc_proxy::HasStreamPort(uint16_t port) const {
    for (const TP2PStreamEntry& e : m_vStreams)
        if (e.wPort == port) return true;
    return false;
}

int p2p_nc_proxy::SendUdp(uint16_t port, const uint8_t* data, uint32_t len) {
    if (m_nUdp < 0) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ssize_t n = sendto(m_nUdp, data, len, 0, (sockaddr*)&to, sizeof(to));
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        n = sendto(m_nUdp, data, len, 0, (sockaddr*)&to, sizeof(to));
    if (n < 0) P2PProxy(0, "fail to sendstream ,nRet = %d error:%d", (int)n, errno);
    return (int)n;
}

void p2p_nc_proxy::ParseFrames() {
    int32_t at = 0;
    while (m_nRecvLen - at >= (int32_t)P2P_FRAME_HEAD) {
        const uint8_t* h = m_pRecv + at;
        uint32_t ctrl = LoadBe32(h);
        uint16_t len = LoadBe16(h + 4);
        uint16_t trans = LoadBe16(h + 6);
        if (m_nRecvLen - at < (int32_t)(len + P2P_FRAME_HEAD)) break;
        P2PProxy(0, "one pkt,Len=%d,ctrlcode=0x%x transaction=%u,left:%d", len, ctrl, trans, m_nRecvLen - at);
        if (ctrl >> 16) {
            uint16_t port = (uint16_t)(ctrl >> 16);
            if (ctrl & 0xFFFF) {
                P2PProxy(2, "unsupport stream ,dwctrlcode=0x%x", ctrl);
            } else if (!HasStreamPort(port)) {
                // Only the ports of the streams the panes opened through this proxy.
                P2PProxy(2, "ice chn[%d] stream to port %u not opened, dropped", m_nChannel, port);
            } else {
                SendUdp(port, h + P2P_FRAME_HEAD, len);
            }
        } else if (ctrl > 1) {
            P2PProxy(2, "ice chn[%d] recv invalid cmd:0x%x,trans=%u", m_nChannel, ctrl, trans);
        }
        at += (int32_t)(len + P2P_FRAME_HEAD);
    }
    if (at > 0) {
        memmove(m_pRecv, m_pRecv + at, (size_t)(m_nRecvLen - at));
        m_nRecvLen -= at;
    }
    if (m_nRecvLen > 0) P2PProxy(0, "Left %d bytes.", m_nRecvLen);
}

void p2p_nc_proxy::Receive() {
    if (P2PChannelState(m_nChannel) < 0 || !m_pRecv) {
        p2p_proxy_chnbase::Close();
        return;
    }
    int n = P2PChannelRecv(m_nChannel, m_pRecv + m_nRecvLen, m_nRecvCap - m_nRecvLen);
    uint32_t now = OspTickGet();
    if (n < 0) {
        p2p_proxy_chnbase::Close();
        return;
    }
    if (n == 0) {
        if (now < m_dwLastRecv)
            m_dwLastRecv = now;
        else if (now - m_dwLastRecv > m_dwTimeout) {
            P2PProxy(2, "NC time:%u keep alive timeout.", now / 1000);
            p2p_proxy_chnbase::Close();
        }
        return;
    }
    m_dwLastRecv = now;
    m_nRecvLen += n;
    ParseFrames();
}

void p2p_nc_proxy::Send() {
    KeepAlive(OspTickGet());
    uint8_t buf[kSendChunk];
    int32_t total = m_tRing.Read(kSendChunk, buf);
    if (total <= 0) return;
    int32_t sent = 0;
    int zeros = 0;
    while (sent < total && zeros < 7) {
        int n = P2PChannelSend(m_nChannel, buf + sent, total - sent);
        if (n < 0) {
            P2PProxy(2, "P2PChannelSend()=%d,close all stream.", n);
            p2p_proxy_chnbase::Close();
            m_nStatus = n;
            return;
        }
        if (n == 0)
            zeros++;
        else {
            zeros = 0;
            sent += n;
        }
    }
    if (sent < total) {
        P2PProxy(0, "nTotal :%d HasSend:%d,unread:%d", total, sent, total - sent);
        m_tRing.Unread(total - sent);
    }
}

// ---- manager ----

int P2PProxyInit(int side, int port) {
    g_mgr.nSide = side;
    g_mgr.wServicePort = (uint16_t)port;
    g_mgr.nLogLevel = 1;
    if (g_mgr.bRunning.exchange(true)) return 0;
    g_mgr.hTask = OspTaskCreate(&ProxyTask, "proxy_nc", 80, 0x100000, 0, 0);
    if (!g_mgr.hTask) {
        g_mgr.bRunning = false;
        return -1;
    }
    return 0;
}

void P2PProxyStop() {
    g_mgr.bRunning = false;
    P2PJoinTask(&g_mgr.hTask, "proxy_nc");
}

bool P2PProxyRegistered(const p2p_nc_proxy* proxy) {
    std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
    return std::find(g_mgr.proxies.begin(), g_mgr.proxies.end(), proxy) != g_mgr.proxies.end();
}

namespace {
uint32_t StreamKey(uint16_t device, uint16_t channel, bool audio) {
    return (uint32_t)device << 16 | channel | (audio ? 0x1000u : 0u);
}
void RemoveKey(p2p_nc_proxy* proxy, uint32_t key) {
    auto& v = proxy->m_vStreams;
    v.erase(std::remove_if(v.begin(), v.end(), [key](const TP2PStreamEntry& e) { return e.dwKey == key; }), v.end());
}
}  // namespace

bool P2PProxyAddStream(uint16_t channel, p2p_nc_proxy* proxy, uint16_t device, uint16_t port, int audio) {
    if (!proxy) return false;
    std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
    uint32_t key = StreamKey(device, channel, audio != 0);
    RemoveKey(proxy, key);
    if (!P2PProxyRegistered(proxy)) return false;
    proxy->m_vStreams.push_back({key, INADDR_LOOPBACK, port});
    return true;
}

bool P2PProxyDelStream(uint16_t channel, p2p_nc_proxy* proxy, uint16_t device, int video) {
    if (!proxy) return false;
    std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
    if (!P2PProxyRegistered(proxy)) return false;
    RemoveKey(proxy, StreamKey(device, channel, video == 0));
    return true;
}

int SetRtpLog(int value) {
    g_nRtpLog = value;
    return value;
}

int P2PProxyDebug(int type, int value) {
    if (type == 1) {
        g_mgr.nLogLevel = value > 2 ? 2 : value;
        return value;
    }
    if (type == 2) return SetRtpLog(value);
    std::lock_guard<std::recursive_mutex> g(g_mgr.lock);
    if (g_mgr.nSide == 1) {
        for (p2p_nc_proxy* p : g_mgr.nvrProxies)
            OspPrintf(1, 0, "NVR Chn:IceChn:%d RemoteId:%s,TotalStream:%u\n", p->m_nChannel,
                      p->m_strRemoteId.empty() ? "NULL" : p->m_strRemoteId.c_str(), (unsigned)p->m_vStreams.size());
        return value;
    }
    for (p2p_nc_proxy* p : g_mgr.proxies) {
        OspPrintf(1, 0, "NC Chn,IceChn:%d UdpFd:%u,RemoteId:%s,TotalStream:%u\n", p->m_nChannel, (unsigned)p->m_nUdp,
                  p->m_strRemoteId.empty() ? "NULL" : p->m_strRemoteId.c_str(), (unsigned)p->m_vStreams.size());
        for (const TP2PStreamEntry& e : p->m_vStreams)
            OspPrintf(1, 0, "\t Dev-Chn-Audio:%4u-%4u-%u \t TO  UDP 0x%x:%u\n", e.dwKey >> 16, e.dwKey & 0xFFF,
                      (e.dwKey >> 12) & 0xF, e.dwIp, e.wPort);
    }
    return value;
}
