// OsApi sockets, serial ports and processor load: the rest of the layer's calls to the
// operating system, thin wrappers over POSIX.
//
// Serial ports: port n is the device that CORVANE_OSAPI_COM_PATH names with %d replaced by n
// (for example "/dev/ttyUSB%d"); without the setting, COMn is /dev/ttyS(n-1). A port is
// opened exclusively (a second open of the same device fails while the first is open).
#ifndef PLATFORM_OSAPI_OSAPI_IO_H
#define PLATFORM_OSAPI_OSAPI_IO_H

#include "platform/osapi/osapi.h"

#include <cstdint>

typedef int OSAPI_SOCKET;
typedef int OSAPI_SERIAL;
constexpr OSAPI_SOCKET OSAPI_INVALID_SOCKET = -1;
constexpr OSAPI_SERIAL OSAPI_INVALID_SERIAL = -1;

constexpr int OSAPI_ERR_LISTEN = 25010;  // listening on a socket failed

// The functions of OsApi_EscapeCommFunction and the flags of OsApi_PurgeComm (their numbers
// on the callers' side).
enum : uint32_t {
    OSAPI_COMM_SETRTS = 3,
    OSAPI_COMM_CLRRTS = 4,
    OSAPI_COMM_SETDTR = 5,
    OSAPI_COMM_CLRDTR = 6,
    OSAPI_COMM_SETBREAK = 8,
    OSAPI_COMM_CLRBREAK = 9,
};
enum : uint32_t {
    OSAPI_PURGE_TXABORT = 0x1,
    OSAPI_PURGE_RXABORT = 0x2,
    OSAPI_PURGE_TXCLEAR = 0x4,
    OSAPI_PURGE_RXCLEAR = 0x8,
};

extern "C" {
// The socket layer needs no start-up here: 1.
OSAPI_API int OsApi_SockInit();
OSAPI_API int OsApi_SockCleanup();
// A non-blocking TCP socket bound to the address (network order) and port, with linger 0,
// no delay and keep-alive; -1 on failure.
OSAPI_API OSAPI_SOCKET OsApi_TcpOpen(uint32_t dwIp, uint16_t wPort);
// 0, or OSAPI_ERR_LISTEN after printing the system's error.
OSAPI_API int OsApi_TcpListen(OSAPI_SOCKET hSock, int nBacklog);
// Bytes waiting to be read, or the negative error.
OSAPI_API int OsApi_sockBytesAvailable(OSAPI_SOCKET hSock);

// Opens serial port 0..255 for reading and writing; OSAPI_INVALID_SERIAL when it cannot.
OSAPI_API OSAPI_SERIAL OsApi_SerialOpen(uint8_t byPort);
OSAPI_API int OsApi_SerialClose(OSAPI_SERIAL hSerial);
// Sets or clears a modem line or the break: 1, or 0 when the device refuses.
OSAPI_API int OsApi_EscapeCommFunction(OSAPI_SERIAL hSerial, uint32_t dwFunc);
// Drops what waits to be sent and/or received: 1, or 0 when the device refuses.
OSAPI_API int OsApi_PurgeComm(OSAPI_SERIAL hSerial, uint32_t dwFlags);

// Writes the idle percentage of all processors since the previous call (100 on the first
// call): 1, or 0 without an out pointer or when the system's counters cannot be read.
OSAPI_API int OsApi_GetCpuInfo(uint8_t* pbyIdle);
}

#endif
