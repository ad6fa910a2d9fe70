// Text dump of a message for the traces.
#include <cstdio>
#include <cstring>

#include "platform/osp/osp_internal.h"

namespace {
std::atomic<u32> g_dumpSeq{0};

struct Out {
    char* buf;
    u32 size;
    u32 n = 0;
    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (n + 1 >= size) return;
        va_list ap;
        va_start(ap, fmt);
        int w = vsnprintf(buf + n, size - n, fmt, ap);
        va_end(ap);
        if (w < 0) return;
        n += static_cast<u32>(w);
        if (n >= size) n = size - 1;  // cut off at the buffer's end
    }
};

char Printable(u8 c) { return (c <= 32 || c >= 127) ? '.' : static_cast<char>(c); }
}  // namespace

extern "C" u32 MsgDump2Buf(char* buf, u32 buflen, const CMessage* m) {
    if (!buf || buflen < 1 || buflen > MAX_LOG_MSG_LEN) {
        OspLog(1, "Osp: MsgDump2Buf bufLen too long.\n");
        return 0;
    }
    if (!m) return 0;
    buf[0] = 0;
    Out o{buf, buflen};
    u32 seq = ++g_dumpSeq;
    if (m->alias && m->alias_length) {
        o.add("Message Seq=%d dst: Node=%d App=%d InstAlias=0x", seq, m->dstnode, GETAPP(m->dstid));
        for (u8 i = 0; i < m->alias_length; i++) o.add("%02x", m->alias[i]);
        o.add("\n");
    } else {
        o.add("Message Seq=%d dst: Node=%d App=%d Ins=%d\n", seq, m->dstnode, GETAPP(m->dstid), GETINS(m->dstid));
    }
    const char* name = OspEventDesc(m->event);
    o.add("event: %s eventid=%d length=%d\n", name ? name : "(unnamed)", m->event, m->length);
    o.add("source: Node=%d App=%d Ins=%d\n", m->srcnode, GETAPP(m->srcid), GETINS(m->srcid));
    u32 limit = osp::g_longMsgTrace ? 1136u : 160u;
    u32 len = m->content ? m->length : 0;
    if (len > limit) len = limit;
    for (u32 line = 0; line < len; line += 16) {
        o.add("%4xh: ", line);
        u32 end = line + 16 < len ? line + 16 : len;
        for (u32 i = line; i < end; i++) o.add("%.2X ", m->content[i]);
        for (u32 i = end; i < line + 16; i++) o.add("   ");
        o.add(";   ");
        for (u32 i = line; i < end; i++) o.add("%c", Printable(m->content[i]));
        o.add("\n");
    }
    o.add(len ? "\n\n" : "\n");
    return o.n;
}
