// Serial ports of the OS layer on termios. Port n ("COM<n>") is the device /dev/ttyS<n-1>.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/osp/osp_internal.h"

namespace {
// Maps serial-port calls onto termios, with the file descriptor itself as the handle, so the
// port's settings live in the kernel and not here. The calls that set something read the current
// attributes, change their own fields and write them back with immediate effect. Line rates pass
// through SpeedOf and BaudOf, where anything unlisted counts as 9600.
speed_t SpeedOf(u32 baud) {
    switch (baud) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B9600;
    }
}
u32 BaudOf(speed_t s) {
    switch (s) {
        case B1200: return 1200;
        case B2400: return 2400;
        case B4800: return 4800;
        case B19200: return 19200;
        case B38400: return 38400;
        case B57600: return 57600;
        case B115200: return 115200;
        // Covers B9600 itself as well as rates outside the table, such as B230400.
        default: return 9600;
    }
}
}  // namespace

extern "C" {

SERIALHANDLE OspSerialOpen(u8 port) {
    if (port == 0) return INVALID_SERIALHANDLE;
    char dev[32];
    snprintf(dev, sizeof dev, "/dev/ttyS%d", port - 1);
    int fd = open(dev, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return INVALID_SERIALHANDLE;
    // The lock is advisory, so it keeps out only openers that also use flock. LOCK_NB makes a
    // second open fail at once instead of waiting; closing the descriptor gives the lock up.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {  // exclusive, as the port is on other systems
        close(fd);
        return INVALID_SERIALHANDLE;
    }
    return fd;
}

BOOL32 OspSerialClose(SERIALHANDLE h) {
    if (h < 0) return 0;
    return close(h) == 0;
}

BOOL32 OspSerialRead(SERIALHANDLE h, void* buf, u32 count, u32* nread) {
    if (h < 0 || !buf || count == 0) return 0;
    ssize_t n = read(h, buf, count);
    if (n < 0) return 0;
    // Zero bytes is still a success: with a time-out set, a quiet line ends that way, so callers
    // must look at *nread.
    if (nread) *nread = static_cast<u32>(n);
    return 1;
}

BOOL32 OspSerialWrite(SERIALHANDLE h, const void* buf, u32 count, u32* written) {
    if (h < 0 || !buf) return 0;
    ssize_t n = write(h, buf, count);
    if (n < 0) return 0;
    // May be less than count; sending the rest is up to the caller.
    if (written) *written = static_cast<u32>(n);
    return 1;
}

BOOL32 OspGetCommTimeouts(SERIALHANDLE h, TOspCommTimeouts* t) {
    if (h < 0 || !t) return 0;
    struct termios tio;
    if (tcgetattr(h, &tio) != 0) return 0;
    *t = {};
    // VTIME holds tenths of a second, so 5 is reported as 500 ms.
    t->ReadTotalTimeoutConstant = tio.c_cc[VTIME] * 100u;
    return 1;
}

BOOL32 OspSetCommTimeouts(SERIALHANDLE h, const TOspCommTimeouts* t) {
    if (h < 0 || !t) return 0;
    struct termios tio;
    if (tcgetattr(h, &tio) != 0) return 0;
    // Rounds up, so a short time-out does not become 0, which means no time-out: 250 ms gives 3
    // tenths, 1 ms gives 1. The cap of 255 tenths is 25.5 seconds.
    u32 ds = (t->ReadTotalTimeoutConstant + 99) / 100;  // termios counts tenths of a second
    tio.c_cc[VTIME] = static_cast<cc_t>(ds > 255 ? 255 : ds);
    // With VMIN 0 a read returns on the first data or when VTIME runs out; with VMIN 1 and VTIME 0
    // it blocks until a byte arrives. Both count only in non-canonical mode, which OspSetCommState
    // selects.
    tio.c_cc[VMIN] = ds ? 0 : 1;
    return tcsetattr(h, TCSANOW, &tio) == 0;
}

BOOL32 OspGetCommState(SERIALHANDLE h, TOspCommState* s) {
    if (h < 0 || !s) return 0;
    struct termios tio;
    if (tcgetattr(h, &tio) != 0) return 0;
    s->BaudRate = BaudOf(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
        case CS5: s->ByteSize = 5; break;
        case CS6: s->ByteSize = 6; break;
        case CS7: s->ByteSize = 7; break;
        default: s->ByteSize = 8;
    }
    // PARENB decides whether there is parity at all, PARODD only which kind: 1 is odd, 2 is even.
    s->Parity = (tio.c_cflag & PARENB) ? ((tio.c_cflag & PARODD) ? 1 : 2) : 0;
    s->StopBits = (tio.c_cflag & CSTOPB) ? 2 : 0;
    s->fRtsCts = (tio.c_cflag & CRTSCTS) ? 1 : 0;
    return 1;
}

BOOL32 OspSetCommState(SERIALHANDLE h, const TOspCommState* s) {
    if (h < 0 || !s) return 0;
    struct termios tio;
    if (tcgetattr(h, &tio) != 0) return 0;
    // Besides turning off line editing and character translation, this sets VMIN to 1 and VTIME to
    // 0 in glibc, so time-outs have to be set after the state.
    cfmakeraw(&tio);
    cfsetispeed(&tio, SpeedOf(s->BaudRate));
    cfsetospeed(&tio, SpeedOf(s->BaudRate));
    // Cleared first because the size is a multi-bit field: or-ing a new size onto the old one
    // would mix the two.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // A ByteSize of 7 picks sizes[2], CS7; values outside 5 to 8 fall back to 8 bits.
    tio.c_cflag |= (s->ByteSize >= 5 && s->ByteSize <= 8) ? sizes[s->ByteSize - 5] : CS8;
    if (s->Parity == 1) tio.c_cflag |= PARENB | PARODD;
    if (s->Parity == 2) tio.c_cflag |= PARENB;
    if (s->StopBits == 2) tio.c_cflag |= CSTOPB;
    if (s->fRtsCts) tio.c_cflag |= CRTSCTS;
    // CLOCAL ignores the modem status lines, so a missing carrier does not block the port; CREAD
    // enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    return tcsetattr(h, TCSANOW, &tio) == 0;
}

BOOL32 OspClearCommError(SERIALHANDLE h, u32* errors, TOspCommStat* stat) {
    if (h < 0 || !errors || !stat) return 0;
    // Preset so that a queue whose query fails is reported as empty.
    int in = 0, out = 0;
    ioctl(h, FIONREAD, &in);
    ioctl(h, TIOCOUTQ, &out);
    *errors = 0;
    stat->cbInQue = static_cast<u32>(in);
    stat->cbOutQue = static_cast<u32>(out);
    return 1;
}

void OspEscapeCommFunction(SERIALHANDLE h, u32 func) {
    if (h < 0) return;
    int bits;
    switch (func) {  // 3/4 RTS on/off, 5/6 DTR on/off
        case 3:
            bits = TIOCM_RTS;
            // TIOCMBIS and TIOCMBIC change just the lines in the mask, so switching RTS leaves DTR
            // as it was.
            ioctl(h, TIOCMBIS, &bits);
            break;
        case 4:
            bits = TIOCM_RTS;
            ioctl(h, TIOCMBIC, &bits);
            break;
        case 5:
            bits = TIOCM_DTR;
            ioctl(h, TIOCMBIS, &bits);
            break;
        case 6:
            bits = TIOCM_DTR;
            ioctl(h, TIOCMBIC, &bits);
            break;
        default: break;
    }
}

void OspPurgeComm(SERIALHANDLE h, u32 flags) {
    if (h < 0) return;
    bool rx = flags & 0x0a, tx = flags & 0x05;  // purge rx abort/clear, tx abort/clear
    tcflush(h, rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH);
}

}  // extern "C"
