#include "media/transport/vxv_socket.h"

#include "base/byte_order.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "media/transport/bit_stream.h"
#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"

namespace {

// The control message the application threads post to the receive task over loopback. The
// context names the socket by its control handle, looked up in the table below.
struct TCtlMsg {
    u32 dwMode;
    u32 dwNumber;
    u32 dwSendTime;
    u32 dwReserved;
    uint64_t qwContext;
};
static_assert(sizeof(TCtlMsg) == 24, "control message layout");

// The live sockets by control handle. A handle is never given twice in a process, so a
// message naming a socket that has gone finds nothing.
class CCtlSocketTable {
public:
    u32 Add(CVxvSocket* s) {
        std::lock_guard<std::mutex> g(m_lock);
        u32 h = ++m_dwLast;
        if (h == 0) h = ++m_dwLast;
        m_map[h] = s;
        return h;
    }
    void Remove(u32 h) {
        std::lock_guard<std::mutex> g(m_lock);
        m_map.erase(h);
    }
    CVxvSocket* Find(u32 h) {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_map.find(h);
        return it == m_map.end() ? nullptr : it->second;
    }

private:
    std::mutex m_lock;
    std::unordered_map<u32, CVxvSocket*> m_map;
    u32 m_dwLast = 0;
};

CCtlSocketTable& CtlSockets() {
    static CCtlSocketTable* t = new CCtlSocketTable;
    return *t;
}

enum : u32 { CTL_SOCK_CREATE = 0, CTL_SOCK_DEL = 3, CTL_TASK_EXIT = 4 };

constexpr u32 kCopyBufSize = 24576;
u8 g_abyCopyBuf[kCopyBufSize];
std::mutex g_copyLock;

void SockError(const char* step, const CVxvSocket* s, u32 local, u32 multi, u16 port, BOOL32 rcv) {
    (void)s;
    mnos::Print("\n CVxvSocket::szErrMsg: %s,errno:%d\n", step, errno);
    mnos::Print("Print Argument List   \n");
    mnos::Print("LocalAddr     MultiAddr    Port    bRcv\n");
    mnos::Print("%x     %x     %d     %d \n", local, multi, port, rcv);
}

u32 NowMs() { return mnos::TickMs(); }

u16 InternetChecksum(const u8* data, u32 len, u32 sum) {
    for (u32 i = 0; i + 1 < len; i += 2) sum += (u32(data[i]) << 8) | data[i + 1];
    if (len & 1) sum += u32(data[len - 1]) << 8;
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<u16>(~sum);
}

}  // namespace

bool IsMulticastAddr(u32 a) {
    u8 first = reinterpret_cast<const u8*>(&a)[0];
    return first >= 224 && first <= 239;
}
bool IsBroadcastAddr(u32 a) { return reinterpret_cast<const u8*>(&a)[3] == 255; }
bool IsUsableLocalAddr(u32 a) {
    return a != 0 && a != htonl(INADDR_LOOPBACK) && !IsBroadcastAddr(a) && !IsMulticastAddr(a);
}

u32 FirstLocalAddr() {
    u32 list[16];
    u16 n = mnos::AddrListGet(list, 16);
    for (u16 i = 0; i < n; ++i)
        if (list[i] != htonl(INADDR_LOOPBACK)) return list[i];
    return 0;
}

CVxvSocket::CVxvSocket() {
    mnos::SemCCreate(&m_hCloseSem, 0, 1);
    mnos::SemCCreate(&m_hCreateSem, 0, 1);
    m_dwCtlHandle = CtlSockets().Add(this);
}

CVxvSocket::~CVxvSocket() {
    Close(1);
    CtlSockets().Remove(m_dwCtlHandle);
    mnos::SemDelete(m_hCloseSem);
    mnos::SemDelete(m_hCreateSem);
}

CVxvSocket* CVxvSocket::FromCtlHandle(u32 dwHandle) { return dwHandle ? CtlSockets().Find(dwHandle) : nullptr; }

void CVxvSocket::SetCallBack(PSOCKCALLBACK pfCallback, void* pContext) {
    m_pfCallback = pfCallback;
    m_pCallbackCtx = pContext;
}

BOOL32 CVxvSocket::SetUserData(u32 dwLen, const u8* pData) {
    if (dwLen > MAX_USERDATA_LEN) return 0;
    m_dwUserDataLen = dwLen;
    if (dwLen && pData) memcpy(m_abyUserData, pData, dwLen);
    return 1;
}

void CVxvSocket::SetSender(u32 dwAddr, u16 wPort) {
    m_qwSender.store((uint64_t(dwAddr) << 16) | wPort, std::memory_order_release);
}

bool CVxvSocket::AcceptsSender(u32 dwAddr, u16 wPort) const {
    uint64_t v = m_qwSender.load(std::memory_order_acquire);
    u32 addr = static_cast<u32>(v >> 16);
    u16 port = static_cast<u16>(v & 0xFFFF);
    if (addr == 0) return true;
    return addr == dwAddr && (port == 0 || port == wPort);
}

void CVxvSocket::GetRawInfo(u32* pbRaw, u32* pdwRawAddr, u32* pdwRawPort) const {
    if (pbRaw) *pbRaw = m_bRaw;
    if (pdwRawAddr) *pdwRawAddr = m_dwRawSrcAddr;
    if (pdwRawPort) *pdwRawPort = m_wRawSrcPort;
}

BOOL32 CVxvSocket::Create(s32 nSocketType, u16 wPort, u32 dwLocalAddr, u32 dwMultiAddr, BOOL32 bRcv, u32 dwFlag,
                          PEXTREGFUNC pfReg, PEXTUNREGFUNC pfUnreg) {
    if (!MedianetStarted() || !m_hCloseSem || !m_hCreateSem) return 0;
    Close(1);
    m_nSocketType = nSocketType;
    m_wSocketPort = wPort;
    m_dwLocalAddr = dwLocalAddr;
    m_dwMultiAddr = dwMultiAddr;
    m_bRcv = bRcv;
    m_dwFlag = dwFlag ? dwFlag : SOCK_FLAG_OWN;
    m_pfReg = pfReg;
    m_pfUnreg = pfUnreg;
    MN_TRACE2(25, 255,
              "CVxvSocket::Create m_dwLocalAddr:[%x], m_dwMultiAddr:[%x],m_nSocketType:[%d], m_wSocketPort:[%d], "
              "m_bRcv:[%d], m_dwRegFunc:[%p], m_dwUnregFunc:[%p], m_dwFlag:[%x]\n",
              m_dwLocalAddr, m_dwMultiAddr, m_nSocketType, m_wSocketPort, m_bRcv, (void*)m_pfReg, (void*)m_pfUnreg,
              m_dwFlag);
    BOOL32 ok = 0;
    if (bRcv != 1) {
        ok = OpenSnd();
        if (ok) {
            mnos::SemTake(g_tMn.hSndSockSem);
            bool present = false;
            for (s32 i = 0; i < g_tMn.nSndSockCount; ++i) present = present || g_tMn.apSndSock[i] == this;
            if (!present && g_tMn.nSndSockCount < 1024) g_tMn.apSndSock[g_tMn.nSndSockCount++] = this;
            mnos::SemGive(g_tMn.hSndSockSem);
        }
    } else if (m_dwFlag & SOCK_FLAG_OWN) {
        m_nCreateResult = 0;
        while (mnos::SemTakeByTime(m_hCreateSem, 0)) {
        }
        MN_TRACE2(25, 255, "CVxvSocket::Create msg:[%d], context:[%d]\n", static_cast<int>(CTL_SOCK_CREATE),
                  static_cast<int>(CtlHandle()));
        if (SendCtlMsg(CTL_SOCK_CREATE, this)) {
            if (mnos::SemTakeByTime(m_hCreateSem, 2000))
                ok = m_nCreateResult;
            else
                mnos::Print("Socket Create OspSemTakeByTime Error!\n");
        }
    } else {
        // External transport: registered at once on the caller's thread.
        bool multi = IsMulticastAddr(m_dwMultiAddr) || (m_dwMultiAddr && IsBroadcastAddr(m_dwMultiAddr));
        m_tExtEndPoint.m_dwAddr = multi ? m_dwMultiAddr : m_dwLocalAddr;
        m_tExtEndPoint.m_wPort = m_wSocketPort;
        if (!m_pfReg) {
            mnos::Print("dwregfunc is 0, error param\n");
        } else if (m_dwFlag & SOCK_FLAG_EXT_PACKET) {
            m_pfReg(&m_tExtEndPoint, &CVxvSocket::ExtPacketInput, this);
            ok = 1;
        } else {
            ok = m_pfReg(&m_tExtEndPoint, &CVxvSocket::ExtCopyInput, this) == 0;
        }
    }
    if (!ok) {
        mnos::Print("Socket Create Error");
        SockError("Create", this, m_dwLocalAddr, m_dwMultiAddr, m_wSocketPort, m_bRcv);
    }
    return ok;
}

void CVxvSocket::SetBufferSizes(bool bRcv) {
    struct Want {
        int opt;
        s32 start;
        s32* stored;
        const char* err;
    } wants[2] = {
        {SO_SNDBUF, bRcv ? 64000 : 2097152, &m_nSndBufSize, "Socket setsockopt SO_SNDBUF Error"},
        {SO_RCVBUF, bRcv ? 4194304 : 64000, &m_nRcvBufSize, "Socket setsockopt SO_RCVBUF Error"},
    };
    for (auto& w : wants) {
        s32 req = w.start;
        *w.stored = 0;
        while (true) {
            int val = req;
            int got = 0;
            socklen_t len = sizeof got;
            bool set = setsockopt(m_hSocket, SOL_SOCKET, w.opt, &val, sizeof val) == 0;
            getsockopt(m_hSocket, SOL_SOCKET, w.opt, &got, &len);
            // Linux doubles the value it reports; what was granted in full is at least req.
            if (set && got >= req) {
                *w.stored = req;
                break;
            }
            req /= 2;
            if (req < 64000) {
                mnos::Print("%s", w.err);
                *w.stored = got;
                break;
            }
        }
    }
}

BOOL32 CVxvSocket::FailOpen(const char* pchStep) {
    SockError(pchStep, this, m_dwLocalAddr, m_dwMultiAddr, m_wSocketPort, m_bRcv);
    close(m_hSocket);
    m_hSocket = -1;
    return 0;
}

BOOL32 CVxvSocket::BindDatagram(u32 dwAddr) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(m_wSocketPort);
    a.sin_addr.s_addr = dwAddr;
    if (bind(m_hSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return FailOpen("Socket bind Error");
    if (m_wSocketPort == 0) {
        socklen_t len = sizeof a;
        getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&a), &len);
        m_wSocketPort = ntohs(a.sin_port);
    }
    return 1;
}

BOOL32 CVxvSocket::OpenRcv() {
    // An object that Create never set up (the shell's control-path test socket) has nothing to open.
    if (m_nSocketType != SOCK_DGRAM) return 0;
    m_hSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_hSocket < 0) {
        SockError("Socket socket() Error", this, m_dwLocalAddr, m_dwMultiAddr, m_wSocketPort, m_bRcv);
        return 0;
    }
    int one = 1;
    // Only a group's receivers share their port. A unicast receive port is this socket's alone:
    // a second receiver, in this process or another, fails to bind it instead of quietly taking
    // the stream meant for the first.
    const bool group = IsMulticastAddr(m_dwMultiAddr) || (m_dwMultiAddr && IsBroadcastAddr(m_dwMultiAddr));
    if (group && setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        return FailOpen("Socket setsockopt SO_REUSEADDR Error");
    if (!BindDatagram(m_dwLocalAddr)) return 0;
    if (IsMulticastAddr(m_dwMultiAddr)) {
        // One membership, on the interface the system chooses.
        m_adwMcastIf[0] = 0;
        m_wMcastIfNum = 1;
        int ttl = g_tMnSwitch.byTtl;
        setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
        ip_mreq mreq{};
        mreq.imr_multiaddr.s_addr = m_dwMultiAddr;
        mreq.imr_interface.s_addr = 0;
        if (setsockopt(m_hSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0) {
            mnos::Print("Socket setsockopt IP_ADD_MEMBERSHIP: SetMCastOpt Error,ip:%x, dwAdapter:%d  \n", m_dwMultiAddr,
                        0);
            close(m_hSocket);
            m_hSocket = -1;
            m_wMcastIfNum = 0;
            return 0;
        }
        MN_TRACE2(3, 255, "Socket setsockopt IP_ADD_MEMBERSHIP: SetMCastOpt OK,ip:%x, dwAdapter:%d  \n", m_dwMultiAddr,
                  0);
        m_bJoined = 1;
    } else if (m_dwMultiAddr && IsBroadcastAddr(m_dwMultiAddr)) {
        if (setsockopt(m_hSocket, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0)
            return FailOpen("Socket setsockopt SO_BROADCAST Error");
    }
    SetBufferSizes(true);
    m_bRaw = 0;
    fcntl(m_hSocket, F_SETFL, fcntl(m_hSocket, F_GETFL) | O_NONBLOCK);
    return 1;
}

BOOL32 CVxvSocket::OpenSnd() {
    if (g_tMnSwitch.bRawSend) {
        m_hSocket = socket(AF_INET, SOCK_RAW, IPPROTO_UDP);
        int one = 1;
        if (m_hSocket < 0 || setsockopt(m_hSocket, IPPROTO_IP, IP_HDRINCL, &one, sizeof one) != 0) {
            SockError(m_hSocket < 0 ? "Socket socket() Error" : "setsockopt(IP_HDRINCL) Error", this, m_dwLocalAddr,
                      m_dwMultiAddr, m_wSocketPort, m_bRcv);
            if (m_hSocket >= 0) close(m_hSocket);
            m_hSocket = -1;
            return 0;
        }
        if (!IsUsableLocalAddr(m_dwLocalAddr)) {
            u32 old = m_dwLocalAddr;
            m_dwLocalAddr = FirstLocalAddr();
            if (m_dwLocalAddr)
                MN_TRACE2(4, 255, "[Create] ResetLocalIP OK. OldLocalAddr=%d, NewLocalAddr=%d \n", old, m_dwLocalAddr);
            else
                MN_TRACE2(4, 255, "[Create] ResetLocalIP Err. LocalAddr=%d \n", old);
        }
        SetBufferSizes(false);
        m_bRaw = 1;
    } else {
        m_hSocket = socket(AF_INET, SOCK_DGRAM, 0);
        if (m_hSocket < 0) {
            SockError("Socket socket() Error", this, m_dwLocalAddr, m_dwMultiAddr, m_wSocketPort, m_bRcv);
            return 0;
        }
        int one = 1;
        setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (!BindDatagram(IsMulticastAddr(m_dwLocalAddr) ? 0 : m_dwLocalAddr)) return 0;
        SetBufferSizes(false);
        m_bRaw = 0;
    }
    fcntl(m_hSocket, F_SETFL, fcntl(m_hSocket, F_GETFL) | O_NONBLOCK);
    return 1;
}

void CVxvSocket::Close(BOOL32 bNotify) {
    if (!m_hCloseSem || !m_hCreateSem) return;
    bool own = (m_dwFlag & SOCK_FLAG_OWN) != 0;
    if (own && m_hSocket < 0) return;
    if (!own) {
        if (!m_pfUnreg) {
            mnos::Print("dwUnregFunc is 0, error param\n");
            return;
        }
        m_pfUnreg(&m_tExtEndPoint, (m_dwFlag & SOCK_FLAG_EXT_PACKET) ? &CVxvSocket::ExtPacketInput : nullptr, this);
        m_dwFlag = SOCK_FLAG_OWN;
        m_pfUnreg = nullptr;
        m_pfReg = nullptr;
        return;
    }
    bool closedByTask = false;
    if (bNotify) {
        if (m_bRcv == 1) {
            while (mnos::SemTakeByTime(m_hCloseSem, 0)) {
            }
            MN_TRACE2(25, 255, "In CVxvSocket::Close %d\n", m_hSocket);
            if (SendCtlMsg(CTL_SOCK_DEL, this)) {
                if (mnos::SemTakeByTime(m_hCloseSem, 2000))
                    closedByTask = true;
                else
                    mnos::Print("Socket Close OspSemTakeByTime Error\n");
            } else {
                mnos::Print("Socket Close SendCtlMsg Error, Print Argument");
                mnos::Print("g_hWatchSocket:%d  \n", g_tMn.hWatchSocket);
            }
            MN_TRACE2(25, 255, "Out CVxvSocket::Close %d\n\n", m_hSocket);
        } else if (g_tMn.hSndSockSem) {
            mnos::SemTake(g_tMn.hSndSockSem);
            for (s32 i = 0; i < g_tMn.nSndSockCount; ++i) {
                if (g_tMn.apSndSock[i] == this) {
                    memmove(&g_tMn.apSndSock[i], &g_tMn.apSndSock[i + 1],
                            sizeof(void*) * (g_tMn.nSndSockCount - i - 1));
                    --g_tMn.nSndSockCount;
                    break;
                }
            }
            mnos::SemGive(g_tMn.hSndSockSem);
        }
    }
    if (m_bJoined && m_hSocket >= 0) {
        for (u16 i = 0; i < m_wMcastIfNum; ++i) {
            if (m_adwMcastIf[i] == htonl(INADDR_LOOPBACK)) continue;
            ip_mreq mreq{};
            mreq.imr_multiaddr.s_addr = m_dwMultiAddr;
            mreq.imr_interface.s_addr = m_adwMcastIf[i];
            setsockopt(m_hSocket, IPPROTO_IP, IP_DROP_MEMBERSHIP, &mreq, sizeof mreq);
        }
    }
    m_bJoined = 0;
    m_wMcastIfNum = 0;
    if (!closedByTask && m_hSocket >= 0) close(m_hSocket);
    m_hSocket = -1;
    memset(&m_tDstAddr, 0, sizeof m_tDstAddr);
    m_bRaw = 0;
    m_dwRawSrcAddr = 0;
    m_wRawSrcPort = 0;
    m_dwFlag = SOCK_FLAG_OWN;
}

u32 BuildRawDatagram(u8* out, const u8* pData, u32 dwLen, u32 dwSrc, u16 wSrcPort, u32 dwDst, u16 wDstPort, u8 byTos,
                     u8 byTtl) {
    if (dwLen > 8192) return 0;
    u8* b = out;
    memset(b, 0, 28);
    b[0] = 0x45;
    b[1] = byTos;
    u16 total = htons(static_cast<u16>(dwLen + 28));
    memcpy(b + 2, &total, 2);
    b[8] = byTtl;
    b[9] = 17;
    memcpy(b + 12, &dwSrc, 4);
    memcpy(b + 16, &dwDst, 4);
    u16 sp = htons(wSrcPort), dp = htons(wDstPort), ul = htons(static_cast<u16>(dwLen + 8));
    memcpy(b + 20, &sp, 2);
    memcpy(b + 22, &dp, 2);
    memcpy(b + 24, &ul, 2);
    memcpy(b + 28, pData, dwLen);
    u16 sum = 0;
    if (g_tMnSwitch.byChecksum && dwSrc != 0) {
        // Pseudo header, then the UDP header with checksum 0 and the data.
        u32 acc = 0;
        const u8* s = reinterpret_cast<const u8*>(&dwSrc);
        const u8* d = reinterpret_cast<const u8*>(&dwDst);
        acc += u32(LoadBe16(s)) + LoadBe16(s + 2) + LoadBe16(d) + LoadBe16(d + 2);
        acc += 17 + dwLen + 8;
        sum = InternetChecksum(b + 20, dwLen + 8, acc);
        if (sum == 0) sum = 0xFFFF;
    }
    u16 ns = htons(sum);
    memcpy(b + 26, &ns, 2);
    return dwLen + 28;
}

u16 CVxvSocket::RawSend(int fd, const u8* pData, u32 dwLen, u32 dwSrc, u16 wSrcPort, u32 dwDst, u16 wDstPort, u8 byTos,
                        u8 byTtl) {
    if (BuildRawDatagram(m_abyRawBuf, pData, dwLen, dwSrc, wSrcPort, dwDst, wDstPort, byTos, byTtl) == 0)
        return ERROR_SND_SEND_UDP;
    const u8* b = m_abyRawBuf;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(wDstPort);
    to.sin_addr.s_addr = dwDst;
    ssize_t n = sendto(fd, b, dwLen + 28, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    return n <= 0 ? ERROR_SND_SEND_UDP : 0;
}

u16 CVxvSocket::Send(const u8* pData, u32 dwLen, u32 dwDstAddr, u16 wDstPort) {
    if (!(m_dwFlag & SOCK_FLAG_OWN)) {
        if (m_dwFlag & SOCK_FLAG_EXT_PACKET) {
            mnos::SemTake(g_tMn.hRawSocketSem);
            u16 rc = g_tMn.hRawSocket < 0 ? static_cast<u16>(ERROR_SND_SEND_UDP)
                                          : RawSend(g_tMn.hRawSocket, pData, dwLen, m_tExtEndPoint.m_dwAddr,
                                                    m_tExtEndPoint.m_wPort, dwDstAddr, wDstPort, 0, 128);
            mnos::SemGive(g_tMn.hRawSocketSem);
            return rc;
        }
        return 0;
    }
    // The application's thread and the receive task (answering resend requests) send on
    // one socket: the destination and the raw buffer are the socket's, so one at a time.
    std::lock_guard<std::mutex> lk(m_sendLock);
    if (m_hSocket < 0) return ERROR_NET_RCV_NOCREATE;
    m_tDstAddr.sin_family = AF_INET;
    m_tDstAddr.sin_port = htons(wDstPort);
    m_tDstAddr.sin_addr.s_addr = dwDstAddr;
    if (m_bRaw) {
        u8 tos = g_tMnSwitch.byTosAudio;
        if (m_nMediaKind == MEDIA_KIND_VIDEO) tos = g_tMnSwitch.byTosVideo;
        if (m_nMediaKind == MEDIA_KIND_DATA) tos = g_tMnSwitch.byTosData;
        return RawSend(m_hSocket, pData, dwLen, m_dwRawSrcAddr ? m_dwRawSrcAddr : m_dwLocalAddr,
                       m_wRawSrcPort ? m_wRawSrcPort : m_wSocketPort, dwDstAddr, wDstPort, tos, g_tMnSwitch.byTtl);
    }
    ssize_t n = sendto(m_hSocket, pData, dwLen, 0, reinterpret_cast<sockaddr*>(&m_tDstAddr), sizeof m_tDstAddr);
    if (n <= 0) {
        MN_TRACE2(2, 255, "medianet sendto error:  %d.\n", errno);
        return ERROR_SND_SEND_UDP;
    }
    return 0;
}

BOOL32 CVxvSocket::SetMCastOpt(u32 dwAddr, u32 dwGroup, BOOL32 bJoin) {
    if (m_hSocket < 0) return 0;
    int ttl = g_tMnSwitch.byTtl;
    if (setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0) return 0;
    m_dwMultiAddr = dwGroup;
    if (bJoin) {
        ip_mreq mreq{};
        mreq.imr_multiaddr.s_addr = dwGroup;
        mreq.imr_interface.s_addr = dwAddr;
        if (setsockopt(m_hSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0) return 0;
        m_dwLocalAddr = dwAddr;
        m_adwMcastIf[0] = dwAddr;
        m_wMcastIfNum = 1;
        m_bJoined = 1;
        MN_TRACE2(3, 255, "Socket setsockopt IP_MULTICAST_IF: SetMCastOpt OK,ip:%x \n", dwAddr);
        return 1;
    }
    if (IsUsableLocalAddr(dwAddr)) {
        m_dwLocalAddr = dwAddr;
    } else {
        u32 old = m_dwLocalAddr;
        m_dwLocalAddr = FirstLocalAddr();
        if (m_dwLocalAddr)
            MN_TRACE2(4, 255, "[SetMCastOpt] ResetLocalIP OK. OldLocalAddr=%d, NewLocalAddr=%d \n", old, m_dwLocalAddr);
        else
            MN_TRACE2(4, 255, "[SetMCastOpt] ResetLocalIP Err. LocalAddr=%d \n", old);
    }
    in_addr ifa{};
    ifa.s_addr = m_dwLocalAddr;
    if (setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_IF, &ifa, sizeof ifa) != 0) return 0;
    u8 loop = 0;
    if (setsockopt(m_hSocket, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0) return 0;
    MN_TRACE2(4, 255, "Socket setsockopt IP_MULTICAST_IF: SetMCastOpt OK,ip:%x \n", m_dwLocalAddr);
    return 1;
}

BOOL32 CVxvSocket::SetBroadcast() {
    int one = 1;
    return m_hSocket >= 0 && setsockopt(m_hSocket, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) == 0;
}

void CVxvSocket::Deliver(u8* pData, u32 dwLen) {
    if (!m_pfCallback) {
        MN_TRACE2(1, 255, "[CVxvSocket::CallBack] m_tCallBack.m_pCallBack == NULL   \n");
        return;
    }
    g_tMn.dwPackCbStart = NowMs();
    g_tMn.dwPackCbFlag = 1;
    m_pfCallback(pData, dwLen, m_pCallbackCtx);
    u32 spent = NowMs() - g_tMn.dwPackCbStart;
    g_tMn.dwPackCbFlag = 2;
    if (spent > g_tMn.dwPackCbMax) g_tMn.dwPackCbMax = spent;
}

void CVxvSocket::AckCreate(s32 nResult) {
    m_nCreateResult = nResult;
    mnos::SemGive(m_hCreateSem);
}

void CVxvSocket::AckClose() { mnos::SemGive(m_hCloseSem); }

void CVxvSocket::ExtPacketInput(u8* pData, u32 dwLen, TExtEndPoint* ptDst, u32, u32, u32, void* pSocket) {
    auto* s = static_cast<CVxvSocket*>(pSocket);
    if (!s || !pData || dwLen == 0 || dwLen > 8192) return;
    if (ptDst && ptDst->m_wPort != s->m_wSocketPort) {
        MN_TRACE(25, "[medianet]dst port:[%d] != wsocketport:[%d]\n", ptDst->m_wPort, s->m_wSocketPort);
        return;
    }
    MN_TRACE(56, "before [DS] CB hand\n");
    s->Deliver(pData, dwLen);
    MN_TRACE(56, "after [DS] CB hand\n");
}

void CVxvSocket::ExtCopyInput(u8* pData, u32 dwLen, TExtEndPoint* ptDst, u32, u32, u32, void* pSocket) {
    auto* s = static_cast<CVxvSocket*>(pSocket);
    if (!s || !pData || dwLen == 0) return;
    if (ptDst && ptDst->m_wPort != s->m_wSocketPort) {
        MN_TRACE2(25, 255, "[medianet]dst port:[%d] != wsocketport:[%d]\n", ptDst->m_wPort, s->m_wSocketPort);
        return;
    }
    // A datagram longer than the copy buffer cannot be a packet the engines accept: drop it.
    if (dwLen > kCopyBufSize) return;
    std::lock_guard<std::mutex> g(g_copyLock);
    memcpy(g_abyCopyBuf, pData, dwLen);
    s->Deliver(g_abyCopyBuf, dwLen);
}

u16 OpenControlSocket() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return ERROR_SOCKET_CALL;
    u16 first = g_tMn.wWatchPort ? g_tMn.wWatchPort : 20400;
    u16 chosen = 0;
    auto tryBind = [fd](u16 port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // the control socket serves this process only
        return bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    };
    if (tryBind(first)) chosen = first;
    for (u16 p = 20400; !chosen && p <= 20599; ++p)
        if (p != first && tryBind(p)) chosen = p;
    if (!chosen) {
        close(fd);
        return ERROR_BIND_SOCKET;
    }
    g_tMn.hWatchSocket = fd;
    g_tMn.wWatchPort = chosen;
    return 0;
}

void CloseControlSocket() {
    if (g_tMn.hWatchSocket >= 0) close(g_tMn.hWatchSocket);
    g_tMn.hWatchSocket = -1;
}

BOOL32 SendCtlMsg(u32 dwMode, CVxvSocket* pSocket) {
    if (g_tMn.hWatchSocket < 0 || !g_tMn.hCtlMsgSem) return 0;
    if (pSocket) pSocket->HandToTask();
    mnos::SemTake(g_tMn.hCtlMsgSem);
    TCtlMsg m{};
    m.dwMode = dwMode;
    m.dwNumber = ++g_tMn.dwCtlMsgNum;
    m.dwSendTime = NowMs();
    m.qwContext = pSocket ? pSocket->CtlHandle() : 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(g_tMn.wWatchPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    MN_TRACE2(25, 255, "sendctlmsg nmode:[%d], dwcontext:[%p], index:[%d],time:[%u]\n", dwMode, (void*)pSocket,
              m.dwNumber, m.dwSendTime);
    ssize_t n = sendto(g_tMn.hWatchSocket, &m, sizeof m, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    mnos::SemGive(g_tMn.hCtlMsgSem);
    return n == static_cast<ssize_t>(sizeof m);
}

namespace {

// Control messages come only from the control socket itself, that is from this process.
bool FromOwnControlSocket(const sockaddr_in& from) {
    return from.sin_family == AF_INET && from.sin_addr.s_addr == htonl(INADDR_LOOPBACK) &&
           ntohs(from.sin_port) == g_tMn.wWatchPort;
}

// Carries out one control message on the receive task; true when it asks the task to end.
bool HandleCtlMsg(const TCtlMsg& m, fd_set& master, int& maxFd) {
    if (m.dwMode == CTL_TASK_EXIT) return true;
    if (m.dwMode != CTL_SOCK_CREATE && m.dwMode != CTL_SOCK_DEL) {
        mnos::Print("[SocketRcvTaskProc] control message of unknown mode %u refused\n", m.dwMode);
        return false;
    }
    const u64 handle = m.qwContext;
    CVxvSocket* s = handle <= 0xFFFFFFFFu ? CVxvSocket::FromCtlHandle(static_cast<u32>(handle)) : nullptr;
    if (!s) {
        mnos::Print("[SocketRcvTaskProc] control message for unknown socket %llu refused\n",
                    static_cast<unsigned long long>(handle));
        return false;
    }
    u32 age = NowMs() - m.dwSendTime;
    s->TakeFromCaller();
    if (m.dwMode == CTL_SOCK_CREATE) {
        s32 result = 0;
        if (g_tMn.nRcvSockCount >= 512) {
            mnos::Print("g_tRcvSockList.m_nSockCount >= FD_SETSIZE");
        } else if (s->OpenRcv()) {
            std::lock_guard<std::mutex> lk(g_tMn.rcvSockLock);
            bool present = false;
            for (s32 i = 0; i < g_tMn.nRcvSockCount; ++i) present = present || g_tMn.apRcvSock[i] == s;
            if (!present) g_tMn.apRcvSock[g_tMn.nRcvSockCount++] = s;
            if (s->Handle() < FD_SETSIZE) {
                FD_SET(s->Handle(), &master);
                if (s->Handle() > maxFd) maxFd = s->Handle();
            }
            MN_TRACE2(25, 255, "Out SocketRcvTaskProc SOCK_CREATE %d %d\n", g_tMn.nRcvSockCount, NowMs());
            result = 1;
        }
        if (age < 2000) s->AckCreate(result);
        return false;
    }
    std::lock_guard<std::mutex> lk(g_tMn.rcvSockLock);
    for (s32 i = 0; i < g_tMn.nRcvSockCount; ++i) {
        if (g_tMn.apRcvSock[i] == s) {
            memmove(&g_tMn.apRcvSock[i], &g_tMn.apRcvSock[i + 1], sizeof(void*) * (g_tMn.nRcvSockCount - i - 1));
            --g_tMn.nRcvSockCount;
            break;
        }
    }
    if (s->Handle() >= 0) {
        FD_CLR(s->Handle(), &master);
        close(s->Handle());
        s->ForgetHandle();
    }
    MN_TRACE2(25, 255, "Out SocketRcvTaskProc SOCK_DEL %d\n", g_tMn.nRcvSockCount);
    if (age < 2000) s->AckClose();
    return false;
}

}  // namespace

void RcvDataTaskProc(void*) {
    if (g_tMn.hWatchSocket < 0 || !g_tMn.hTaskExitSem) return;
    static thread_local u8 buf[8205];
    mnos::SemTake(g_tMn.hTaskExitSem);
    fd_set master;
    FD_ZERO(&master);
    FD_SET(g_tMn.hWatchSocket, &master);
    int maxFd = g_tMn.hWatchSocket;
    while (!g_tMn.bExitRcvTask.load()) {
        fd_set ready = master;
        timeval tv{0, 30000};
        MN_TRACE(5, "[SocketRcvTaskProc] select is running   \n");
        if (MnLevel(29, 30)) {
            timeval now{};
            gettimeofday(&now, nullptr);
            mnos::Print("select time %d.%d\n", static_cast<int>(now.tv_sec), static_cast<int>(now.tv_usec / 1000));
        }
        int n = select(maxFd + 1, &ready, nullptr, nullptr, &tv);
        if (n < 0) {
            MN_TRACE(25, "[SocketRcvTaskProc] select error %d.\n", errno);
            mnos::SleepMs(10);
            continue;
        }
        if (n == 0) continue;
        bool skipData = false;
        if (g_tMn.hWatchSocket >= 0 && FD_ISSET(g_tMn.hWatchSocket, &ready)) {
            if (MnLevel(25, 30) || MnLevel(255)) mnos::Print("In SocketRcvTaskProc %d\n", static_cast<int>(NowMs()));
            while (true) {
                TCtlMsg m{};
                sockaddr_in from{};
                socklen_t fromLen = sizeof from;
                ssize_t got =
                    recvfrom(g_tMn.hWatchSocket, &m, sizeof m, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
                if (got <= 0) {
                    MN_TRACE2(5, 255, "[SocketRcvTaskProc] recvfrom g_hWatchSocket Exception: dwRcvNum = %d \n",
                              (int)got);
                    break;
                }
                if (!FromOwnControlSocket(from)) {
                    mnos::Print("[SocketRcvTaskProc] control socket refuses a datagram from %x:%d\n",
                                ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
                } else if (got == sizeof m) {
                    MN_TRACE2(25, 255, "[createsocket] recv msg mode:[%d], pmain:[%x]=u32[%d], index:[%d]\n",
                              static_cast<int>(m.dwMode), static_cast<unsigned>(m.qwContext),
                              static_cast<int>(m.qwContext), static_cast<int>(m.dwNumber));
                    skipData = HandleCtlMsg(m, master, maxFd) || skipData;
                }
                int waiting = 0;
                if (ioctl(g_tMn.hWatchSocket, FIONREAD, &waiting) != 0 || waiting == 0) break;
                MN_TRACE(255, "ioctlsocket FIONREAD dwLength : %d\n", waiting);
            }
        }
        if (skipData) continue;
        for (s32 i = 0; i < g_tMn.nRcvSockCount; ++i) {
            CVxvSocket* s = g_tMn.apRcvSock[i];
            int fd = s->Handle();
            if (fd < 0 || fd >= FD_SETSIZE || !FD_ISSET(fd, &ready)) continue;
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            ssize_t got = recvfrom(fd, buf, 8204, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (got > 0 && !s->AcceptsSender(from.sin_addr.s_addr, ntohs(from.sin_port))) {
                // Another sender: drop it, count it, and leave the stream as it is.
                s->CountForeignDrop();
                MN_TRACE2(5, 255, "[SocketRcvTaskProc] port %d drops a datagram from %x:%d\n", s->Port(),
                          ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
            } else if (got > 0)
                s->Deliver(buf, static_cast<u32>(got));
            else
                MN_TRACE2(5, 255, "[SocketRcvTaskProc] recvfrom Exception: nRcvNum = %d   \n", (int)got);
        }
        if (g_tMn.hWatchSocket < 0)
            mnos::Print("\n Warning: g_hWatchSocket == INVALID_SOCKET, Ctl Thread Exception..... \n");
    }
    mnos::Print("[medianet]SocketRcvTaskProc g_bExitTask == TRUE\n");
    mnos::SemGive(g_tMn.hTaskExitSem);
    mnos::Print("[SocketRcvTaskProc]  is running over.....   \n");
}

void SndRtcpTaskProc(void*) {
    u32 last = NowMs();
    while (!g_tMn.bExitRtcpTask.load()) {
        MN_TRACE2(6, 255, "[RtcpSndTaskProc] is running   \n");
        if (g_tMnSwitch.bRtcpTaskOn && NowMs() - last >= g_tMnSwitch.dwRtcpPeriodMs) {
            MedianetRtcpReportPass();
            last = NowMs();
        }
        for (int i = 0; i < 10 && !g_tMn.bExitRtcpTask.load(); ++i) mnos::SleepMs(100);
    }
    mnos::Print("RtcpSndTaskProc is over ...... \n");
    g_tMn.bRtcpTaskRunning = false;
}
