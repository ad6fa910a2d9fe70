// Message blocks and the 39-byte wire form of their header.
//
// In memory a block is the CMessage record (with native pointers), the body and the
// alias. On a node the header is 39 packed bytes in network order; the three pointer
// fields there have no meaning and are sent as zeros.
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "platform/osp/osp_internal.h"

namespace osp {
void FreeMsg(CMessage* msg) {
    if (!msg) return;
    if (msg->reply_content) OspFreeMem(msg->reply_content);
    OspFreeMem(msg);
}
// Another thread (the application's task) may read the same mailbox at the same time, so a
// record seen waiting can be gone before this read: the drain takes records without
// waiting and stops at the first take that finds nothing.
void DrainMailboxWith(MAILBOXID rcv, void (*release)(void*)) {
    void* p = nullptr;
    u32 got = 0;
    while (MailboxTryRead(rcv, &p, sizeof p, &got) && got == sizeof p) {
        MailboxTakeOver(p);
        release(p);
    }
}
void DrainMailbox(MAILBOXID rcv) {
    DrainMailboxWith(rcv, [](void* p) { FreeMsg(static_cast<CMessage*>(p)); });
}
}  // namespace osp

extern "C" {

CMessage* OspMsgAlloc(u16 length, u8 aliaslen) {
    auto* m = static_cast<CMessage*>(OspAllocMem(sizeof(CMessage) + length + aliaslen));
    if (!m) return nullptr;
    memset(m, 0, sizeof(CMessage));
    m->length = length;
    m->alias_length = aliaslen;
    u8* body = reinterpret_cast<u8*>(m + 1);
    m->content = length ? body : nullptr;
    m->alias = aliaslen ? body + length : nullptr;
    return m;
}

u32 OspMsgTotalLen(const CMessage* msg) { return msg ? OSP_MSG_HEAD_LEN + msg->length + msg->alias_length : 0; }

void OspMsgHeadToWire(const CMessage* m, u8 w[OSP_MSG_HEAD_LEN]) {
    memset(w, 0, OSP_MSG_HEAD_LEN);
    StoreBe32(w + 0, m->srcnode);
    StoreBe32(w + 4, m->dstnode);
    StoreBe32(w + 8, m->dstid);
    StoreBe32(w + 12, m->srcid);
    StoreBe16(w + 16, m->type);
    StoreBe16(w + 18, m->event);
    StoreBe16(w + 20, m->length);
    StoreBe16(w + 30, m->reply_length);
    memcpy(w + 32, &m->reserved, 2);  // carried as it is
    w[38] = m->alias_length;
}

void OspMsgHeadFromWire(const u8 w[OSP_MSG_HEAD_LEN], CMessage* m) {
    memset(m, 0, sizeof *m);
    m->srcnode = LoadBe32(w + 0);
    m->dstnode = LoadBe32(w + 4);
    m->dstid = LoadBe32(w + 8);
    m->srcid = LoadBe32(w + 12);
    m->type = LoadBe16(w + 16);
    m->event = LoadBe16(w + 18);
    m->length = LoadBe16(w + 20);
    m->reply_length = LoadBe16(w + 30);
    memcpy(&m->reserved, w + 32, 2);
    m->alias_length = w[38];
}

void MsgHton(CMessage* m) {
    if (!m) return;
    m->srcnode = htonl(m->srcnode);
    m->dstnode = htonl(m->dstnode);
    m->dstid = htonl(m->dstid);
    m->srcid = htonl(m->srcid);
    m->type = htons(m->type);
    m->event = htons(m->event);
    m->length = htons(m->length);
    m->reply_length = htons(m->reply_length);
}

void MsgNtoh(CMessage* m) { MsgHton(m); }

void MsgIdChange(CMessage* m, u32 node) {
    if (!m) return;
    m->srcnode = node;
    m->dstnode = 0;
}

}  // extern "C"
