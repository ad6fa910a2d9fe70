#include "platform/osapi/osapi_io.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {

int OsApi_SockInit() { return 1; }
int OsApi_SockCleanup() { return 1; }

OSAPI_SOCKET OsApi_TcpOpen(uint32_t dwIp, uint16_t wPort) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        OsApi_Printf(1, 0, "\nOsp: Tcp server can't create socket!\n");
        return OSAPI_INVALID_SOCKET;
    }
    linger lg{1, 0};
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    int nonBlocking = 1;
    if (ioctl(s, FIONBIO, &nonBlocking) != 0) {
        OsApi_Printf(1, 0, "ioctl FIONBIO error\n");
        close(s);
        return OSAPI_INVALID_SOCKET;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = dwIp;
    a.sin_port = htons(wPort);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return OSAPI_INVALID_SOCKET;
    }
    return s;
}

int OsApi_TcpListen(OSAPI_SOCKET hSock, int nBacklog) {
    if (listen(hSock, nBacklog) == 0) return 0;
    OsApi_Printf(1, 0, "LISTEN: %s\n", strerror(errno));
    return OSAPI_ERR_LISTEN;
}

int OsApi_sockBytesAvailable(OSAPI_SOCKET hSock) {
    int n = 0;
    if (ioctl(hSock, FIONREAD, &n) != 0) return -errno;
    return n;
}
}
