// The reply channel of OspSend. One request waits at a time (OspSend holds the init
// lock); a reply is taken only while that request waits, only with its tag (or the
// tag 0 of a peer that does not echo tags) and only from the node the request went to.
// A late reply to an earlier request is dropped instead of answering the next one.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/osp/osp_internal.h"

namespace {
struct Pending {
    std::mutex m;
    std::condition_variable cv;
    bool active = false;
    bool got = false;
    u16 tag = 0;
    u32 node = 0;
    u16 len = 0;
    u8 buf[MAX_MSG_LEN];
} g_pending;
std::atomic<u16> g_tag{0};
}  // namespace

namespace osp {

u16 SyncTagNext() {
    u16 t;
    do {
        t = ++g_tag;
    } while (t == 0);
    return t;
}

void SyncReplyBegin(u16 tag, u32 node) {
    std::lock_guard<std::mutex> lk(g_pending.m);
    g_pending.active = true;
    g_pending.got = false;
    g_pending.tag = tag;
    g_pending.node = node;
    g_pending.len = 0;
}

bool SyncReplyOffer(u16 tag, u32 fromnode, const u8* body, u16 len) {
    {
        std::lock_guard<std::mutex> lk(g_pending.m);
        if (!g_pending.active || g_pending.got) return false;
        if (fromnode != g_pending.node || (tag != 0 && tag != g_pending.tag)) return false;
        if (len > MAX_MSG_LEN) len = MAX_MSG_LEN;
        if (len && body) memcpy(g_pending.buf, body, len);
        g_pending.len = len;
        g_pending.got = true;
    }
    g_pending.cv.notify_all();
    return true;
}

int SyncReplyWait(u32 timeoutms, void* buf, u16 buflen, u16* reallen, bool* toolarge) {
    std::unique_lock<std::mutex> lk(g_pending.m);
    *toolarge = false;
    if (!g_pending.cv.wait_for(lk, std::chrono::milliseconds(timeoutms), [] { return g_pending.got; })) return 3;
    if (reallen) *reallen = g_pending.len;
    if (g_pending.len > 0) {
        if (buf && buflen >= g_pending.len)
            memcpy(buf, g_pending.buf, g_pending.len);
        else
            *toolarge = true;
    }
    return 0;
}

void SyncReplyEnd() {
    std::lock_guard<std::mutex> lk(g_pending.m);
    g_pending.active = false;
    g_pending.got = false;
}

}  // namespace osp
