// The two UDP test tasks of the debug shell: one counts the datagrams arriving at a port, the
// other sends a given number of datagrams (plain or as raw IPv4/UDP) once per millisecond.
// They use sockets of their own, apart from the library's.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "media/transport/medianet.h"
#include "media/transport/net_debug.h"
#include "media/transport/vxv_socket.h"

namespace {

constexpr s32 kDefaultSockBuf = 64000;
constexpr u16 kSndTestPort = 20599;
constexpr u32 kMaxTestPackLen = 8192;

struct TUdpTestState {
    std::atomic<s32> nRcvPort{0};
    std::atomic<s32> nRcvNum{0};
    std::atomic<bool> bRcvRunning{false};
    std::atomic<u32> dwDstAddr{0};
    std::atomic<s32> nDstPort{0};
    std::atomic<s32> nRaw{0};
    std::atomic<s32> nPackLeft{0};
    std::atomic<u32> dwPackLen{4};
    std::atomic<s32> nSndNum{0};
    std::atomic<bool> bSndRunning{false};
    u32 dwRawSrcAddr = 0;
    mnos::Task hRcvTask = nullptr;
    mnos::Task hSndTask = nullptr;
};
TUdpTestState g_tUdpTest;

// A socket closed when it goes out of scope.
struct TFd {
    int fd = -1;
    ~TFd() {
        if (fd >= 0) close(fd);
    }
};

// Asks for the wanted buffer size, halving while the value read back differs and at least
// 64,000 remain.
void SetBuf(int fd, int opt, s32 wanted) {
    for (s32 size = wanted; size >= kDefaultSockBuf; size /= 2) {
        setsockopt(fd, SOL_SOCKET, opt, &size, sizeof size);
        s32 got = 0;
        socklen_t len = sizeof got;
        getsockopt(fd, SOL_SOCKET, opt, &got, &len);
        // Linux reports twice the size asked for (it counts its own bookkeeping).
        if (got == size || got == 2 * size) return;
    }
}

bool BindUdp(int fd, u16 port) {
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    return bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

void NewRcvTaskProc(void*) {
    TFd sock;
    sock.fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock.fd < 0 || !BindUdp(sock.fd, static_cast<u16>(g_tUdpTest.nRcvPort.load()))) {
        mnos::Print("[NewRcvTaskProc] CreateSocket Error  \n");
        g_tUdpTest.bRcvRunning = false;
        return;
    }
    SetBuf(sock.fd, SO_SNDBUF, kDefaultSockBuf);
    SetBuf(sock.fd, SO_RCVBUF, 4 * 1024 * 1024);
    std::unique_ptr<u8[]> buf(new (std::nothrow) u8[8205]);
    if (!buf) {
        mnos::Print("[medianet]NewRcvTaskProc new pbuf fail ####2 \n");
        g_tUdpTest.bRcvRunning = false;
        return;
    }
    while (true) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(sock.fd, &set);
        if (select(sock.fd + 1, &set, nullptr, nullptr, nullptr) < 0) break;
        ssize_t n = recvfrom(sock.fd, buf.get(), 8204, 0, nullptr, nullptr);
        if (n > 0) {
            s32 count = ++g_tUdpTest.nRcvNum;
            MN_TRACE2(10, 255, "[NewRcvTaskProc] recvfrom data packet: nRcvNum = %d   \n", count);
        } else {
            mnos::Print("[NewRcvTaskProc] recvfrom Exception: nRcvNum = %d   \n", g_tUdpTest.nRcvNum.load());
        }
    }
    mnos::Print("[NewRcvTaskProc]  is running over.....   \n");
    g_tUdpTest.bRcvRunning = false;
}

void NewSndTaskProc(void*) {
    TFd udp, raw;
    udp.fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (udp.fd < 0 || !BindUdp(udp.fd, kSndTestPort)) {
        mnos::Print("[NewSndTaskProc] CreateSocket udp sock Error  \n");
        g_tUdpTest.bSndRunning = false;
        return;
    }
    SetBuf(udp.fd, SO_SNDBUF, 2 * 1024 * 1024);
    SetBuf(udp.fd, SO_RCVBUF, kDefaultSockBuf);
    // Raw sending needs the right to open raw sockets; without it only plain packets go out.
    raw.fd = socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
    if (raw.fd < 0) {
        mnos::Print("[NewSndTaskProc] CreateSocket raw sock Error  \n");
    } else {
        SetBuf(raw.fd, SO_SNDBUF, 2 * 1024 * 1024);
        g_tUdpTest.dwRawSrcAddr = FirstLocalAddr();
    }
    std::unique_ptr<u8[]> rawBuf(new (std::nothrow) u8[8236]);
    if (!rawBuf) {
        mnos::Print("[medianet]NewSndTaskProc new prawbuf fail #####3\n");
        g_tUdpTest.bSndRunning = false;
        return;
    }
    std::unique_ptr<u8[]> data(new (std::nothrow) u8[8208]());
    if (!data) {
        mnos::Print("[medianet]NewSndTaskProc new pdatabuf fail ####4 \n");
        g_tUdpTest.bSndRunning = false;
        return;
    }
    while (true) {
        if (g_tUdpTest.nPackLeft.load() <= 0) {
            mnos::SleepMs(1000);
            continue;
        }
        --g_tUdpTest.nPackLeft;
        u32 len = g_tUdpTest.dwPackLen.load();
        u32 dst = g_tUdpTest.dwDstAddr.load();
        u16 port = static_cast<u16>(g_tUdpTest.nDstPort.load());
        s32 rawFlag = g_tUdpTest.nRaw.load();
        u32 sent = static_cast<u32>(g_tUdpTest.nSndNum.load());
        memcpy(data.get(), &sent, sizeof sent);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = dst;
        ssize_t n = -1;
        if (rawFlag && raw.fd >= 0) {
            u32 total = BuildRawDatagram(rawBuf.get(), data.get(), len, g_tUdpTest.dwRawSrcAddr, kSndTestPort, dst,
                                         port, g_tMnSwitch.byTosAudio, g_tMnSwitch.byTtl);
            if (total) n = sendto(raw.fd, rawBuf.get(), total, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        } else if (!rawFlag) {
            n = sendto(udp.fd, data.get(), len, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        if (n > 0)
            ++g_tUdpTest.nSndNum;
        else
            mnos::Print("[NewSndTaskProc] SendData Err-- Raw=%d, dwDataLen=%d, DstIP=%d, DstPort=%d \n", rawFlag, len,
                        dst, port);
        mnos::SleepMs(1);
    }
}

}  // namespace

extern "C" {

void startrcvtask(s32 nPort) {
    if (g_tUdpTest.bRcvRunning.load()) {
        mnos::Print(" [startrcvtask]  tNewRcvTask is running...  \n");
        return;
    }
    g_tUdpTest.nRcvPort = nPort;
    g_tUdpTest.bRcvRunning = true;
    g_tUdpTest.hRcvTask = mnos::TaskCreate(&NewRcvTaskProc, "tNewRcvTask", 60, 512 * 1024, nullptr);
    if (!g_tUdpTest.hRcvTask) {
        g_tUdpTest.nRcvPort = 0;
        g_tUdpTest.bRcvRunning = false;
        mnos::Print(" [startrcvtask] OspTaskCreate tNewRcvTask Error...  \n");
    }
}

void showrcvresult() {
    mnos::Print("[showrcvresult] Current Port:%d, Recived Packet Num:%d   \n", g_tUdpTest.nRcvPort.load(),
                g_tUdpTest.nRcvNum.load());
}

void startsndtask(s32 nPackNum, s32 nPackLen, s32 nRaw, s32 nDstPort, u32 dwDstIP) {
    g_tUdpTest.nRaw = nRaw;
    g_tUdpTest.nDstPort = nDstPort;
    g_tUdpTest.dwDstAddr = dwDstIP ? dwDstIP : htonl(INADDR_LOOPBACK);
    u32 len = nPackLen <= 0
                  ? 4
                  : (static_cast<u32>(nPackLen) > kMaxTestPackLen ? kMaxTestPackLen : static_cast<u32>(nPackLen));
    g_tUdpTest.dwPackLen = len;
    g_tUdpTest.nPackLeft = nPackNum;
    if (g_tUdpTest.bSndRunning.load()) {
        mnos::Print(" [startsndtask]  tNewSndTask is running...  \n");
        return;
    }
    g_tUdpTest.bSndRunning = true;
    g_tUdpTest.hSndTask = mnos::TaskCreate(&NewSndTaskProc, "tNewSndTask", 60, 512 * 1024, nullptr);
    if (!g_tUdpTest.hSndTask) {
        g_tUdpTest.nDstPort = 0;
        g_tUdpTest.bSndRunning = false;
        mnos::Print(" [startsndtask] OspTaskCreate tNewSndTask Error...  \n");
    }
}

void showsimresult() {
    mnos::Print("[showsimresult] Current RcvPort:%d, Current SndPort:%d, Received PackNum:%d, Sended PackNum:%d   \n",
                g_tUdpTest.nRcvPort.load(), g_tUdpTest.nDstPort.load(), g_tUdpTest.nRcvNum.load(),
                g_tUdpTest.nSndNum.load());
}

}  // extern "C"
