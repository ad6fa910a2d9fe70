#include "platform/osapi/osapi_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The device of port n: the setting's pattern with n, else /dev/ttyS(n-1) (COM1 is ttyS0).
std::string PortDevice(uint8_t port) {
    char path[256];
    const char* pattern = getenv("CORVANE_OSAPI_COM_PATH");
    if (pattern && *pattern && strstr(pattern, "%d") && !strstr(strstr(pattern, "%d") + 2, "%"))
        snprintf(path, sizeof path, pattern, int(port));
    else if (port == 0)
        return {};
    else
        snprintf(path, sizeof path, "/dev/ttyS%d", port - 1);
    return path;
}

int ModemLines(int fd, int request, int bits) { return ioctl(fd, request, &bits) == 0 ? 1 : 0; }

}  // namespace

extern "C" {

OSAPI_SERIAL OsApi_SerialOpen(uint8_t byPort) {
    const std::string dev = PortDevice(byPort);
    if (dev.empty()) return OSAPI_INVALID_SERIAL;
    int fd = open(dev.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return OSAPI_INVALID_SERIAL;
    // Exclusive: a lock every open of the layer takes, and the terminal's own exclusive mode.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return OSAPI_INVALID_SERIAL;
    }
    ioctl(fd, TIOCEXCL);
    return fd;
}

int OsApi_SerialClose(OSAPI_SERIAL hSerial) {
    if (hSerial < 0) return 0;
    ioctl(hSerial, TIOCNXCL);
    return close(hSerial) == 0 ? 1 : 0;
}

int OsApi_EscapeCommFunction(OSAPI_SERIAL hSerial, uint32_t dwFunc) {
    if (hSerial < 0) return 0;
    switch (dwFunc) {
        case OSAPI_COMM_SETRTS: return ModemLines(hSerial, TIOCMBIS, TIOCM_RTS);
        case OSAPI_COMM_CLRRTS: return ModemLines(hSerial, TIOCMBIC, TIOCM_RTS);
        case OSAPI_COMM_SETDTR: return ModemLines(hSerial, TIOCMBIS, TIOCM_DTR);
        case OSAPI_COMM_CLRDTR: return ModemLines(hSerial, TIOCMBIC, TIOCM_DTR);
        case OSAPI_COMM_SETBREAK: return ioctl(hSerial, TIOCSBRK) == 0 ? 1 : 0;
        case OSAPI_COMM_CLRBREAK: return ioctl(hSerial, TIOCCBRK) == 0 ? 1 : 0;
        default: return 0;
    }
}

int OsApi_PurgeComm(OSAPI_SERIAL hSerial, uint32_t dwFlags) {
    if (hSerial < 0) return 0;
    const bool tx = dwFlags & (OSAPI_PURGE_TXABORT | OSAPI_PURGE_TXCLEAR);
    const bool rx = dwFlags & (OSAPI_PURGE_RXABORT | OSAPI_PURGE_RXCLEAR);
    if (!tx && !rx) return 1;
    return tcflush(hSerial, tx && rx ? TCIOFLUSH : tx ? TCOFLUSH : TCIFLUSH) == 0 ? 1 : 0;
}
}
