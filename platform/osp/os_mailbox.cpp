// Mailboxes of the OS layer: one pipe carrying fixed-size records. Closing a mailbox
// closes the write end first, so a reader blocked on it wakes with a failed read.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/osp/osp_internal.h"

extern "C" {

BOOL32 OspCreateMailbox(const char* name, u32 msgnum, u32 msgsize, MAILBOXID* rcvid, MAILBOXID* sndid) {
    (void)name;
    if (!rcvid || !sndid) return 0;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return 0;
    // Room for msgnum records; the system may round it or refuse a size above its limit.
    u64 want = static_cast<u64>(msgnum) * (msgsize + 24);
    if (want > 0 && want < (1u << 30)) (void)fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(want));
    // The writer never blocks without limit: a full mailbox waits only for the time-out.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    *rcvid = fds[0];
    *sndid = fds[1];
    return 1;
}

BOOL32 OspCloseMailbox(MAILBOXID rcvid, MAILBOXID sndid) {
    if (sndid > 0) close(sndid);
    if (rcvid <= 0) return 0;
    return close(rcvid) == 0;
}

BOOL32 OspSndMsg(MAILBOXID sndid, const void* data, u32 len, int timeout) {
    if (sndid <= 0 || !data) return 0;
    // The time-out runs from the first write that found the mailbox full; a write that goes
    // through at once reads no clock.
    u32 tick0 = 0;
    bool waiting = false;
    for (;;) {
        ssize_t n = write(sndid, data, len);
        if (n == static_cast<ssize_t>(len)) return 1;
        if (n >= 0) return 0;  // records up to the pipe's atomic size never split
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return 0;
        if (!waiting) {
            tick0 = OspTickGet();
            waiting = true;
        }
        int left = timeout - static_cast<int>(OspTickGet() - tick0);
        if (left <= 0) return 0;
        struct pollfd p {
            sndid, POLLOUT, 0
        };
        poll(&p, 1, left);
    }
}

BOOL32 OspRcvMsg(MAILBOXID rcvid, u32 timeout, void* buf, u32 len, u32* lenrcv) {
    (void)timeout;
    if (rcvid <= 0 || !buf) return 0;
    ssize_t n;
    do {
        n = read(rcvid, buf, len);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (lenrcv) *lenrcv = 0;
        return 0;
    }
    if (lenrcv) *lenrcv = static_cast<u32>(n);
    return 1;
}

u32 OspMBAvailMsgs(MAILBOXID rcvid, u32 msgsize) {
    if (rcvid <= 0 || msgsize == 0) return 0;
    int bytes = 0;
    if (ioctl(rcvid, FIONREAD, &bytes) != 0) return 0;
    return static_cast<u32>(bytes) / (msgsize + 24);
}

}  // extern "C"
