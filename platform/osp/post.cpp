// Posting and sending: OspPostMsg builds every message block and hands it to the
// destination application's mailbox (node 0) or to the node layer.
#include <cstring>

#include "platform/osp/osp_internal.h"

namespace osp {
std::atomic<u32> g_gloFailPostApp{0}, g_gloFailPostNode{0}, g_gloFailDispNode{0};

int MailboxPut(CApp* app, CMessage* msg, u32 limit, u32 timeout, bool aliasForm) {
    u16 appid = app->appId;
    const u32 waiting = app->MsgIncomeNumInc();
    if (limit && waiting > app->maxWaiting) {
        FreeMsg(msg);
        app->msgdropped++;
        OspPrintf(1, 0,
                  aliasForm ? "Osp: postmsg, App%d's message dropped\n" : "Osp: postmsg, app %d's message dropped\n",
                  appid);
        app->MsgIncomeNumDec();
        return 1;
    }
    if (AppMailboxSend(app, msg, timeout)) return 0;
    app->msgdropped++;
    FreeMsg(msg);
    OspPrintf(1, 0, "Osp: postmsg, send message to app%d failed, discard it.\n", appid);
    app->MsgIncomeNumDec();
    return 1;
}

int PostMsgTagged(u32 dstid, u16 event, const void* content, u16 length, u32 dstnode, u32 srcid, u32 srcnode, u32 limit,
                  u8 type, u32 timeout, const char* alias, u8 aliaslen, u16 tag) {
    if (length > MAX_MSG_LEN) return 1;
    if (!content || length == 0) {
        content = nullptr;
        length = 0;
    }
    if (CApp* src = AppGet(GETAPP(srcid))) src->curEvtSnd = event;
    if (event == OSP_APPCONN_ACK) {
        OspPrintf(1, 0, "Osp: AppId %d received APP_CONNECT_ACK messaeg\n", GETAPP(dstid));
        return 0;
    }
    CMessage* m = OspMsgAlloc(length, aliaslen);
    if (!m) return 1;
    m->srcnode = srcnode;
    m->dstnode = dstnode;
    m->dstid = dstid;
    m->srcid = srcid;
    m->type = type;
    m->event = event;
    m->reserved = tag;
    if (length) memcpy(m->content, content, length);
    if (aliaslen) memcpy(m->alias, alias, aliaslen);

    if (dstnode != 0) {
        if (!NodeInUse(dstnode)) {
            u32 b[4];
            IpBytes(OspNodeLastIpGet(dstnode), b);
            FreeMsg(m);
            OspLog(255, "Osp: postmsg failed due to dstNode %d (%u.%u.%u.%u) not exist.\n", dstnode, b[0], b[1], b[2],
                   b[3]);
            g_gloFailPostNode++;
            return 1;
        }
        u32 total = OspMsgTotalLen(m);
        if (length && event != OSP_NETBRAECHO && event != OSP_NETBRAECHOACK) {
            if (NodeCompress(dstnode)) {
                if (!OspCompressMessagePack(&m, &total))
                    OspLog(21, "Osp: compress msg fail or the compressed msg size is even large. use origin msg\n");
            } else {
                OspLog(21, "Node %u compress not supported\n", dstnode);
            }
        }
        return NodeMsgPost(dstnode, m, total);
    }

    CApp* app = AppGet(GETAPP(dstid));
    if (!app) {
        FreeMsg(m);
        OspLog(255, "Osp: postmsg, app%d not exists\n", GETAPP(dstid));
        g_gloFailPostApp++;
        return 1;
    }
    return MailboxPut(app, m, limit, timeout, alias != nullptr);
}
}  // namespace osp

using namespace osp;

extern "C" {

int OspPostMsg(u32 dstid, u16 event, const void* content, u16 length, u32 dstnode, u32 srcid, u32 srcnode, u32 limit,
               u8 type, u32 timeout) {
    return PostMsgTagged(dstid, event, content, length, dstnode, srcid, srcnode, limit, type, timeout, nullptr, 0, 0);
}

int OspPost(u32 dstid, u16 event, const void* content, u16 length, u32 dstnode, u32 srcid, u32 srcnode, u32 timeout) {
    if (g_globScrnTrc & TRCEVENT || g_globFileTrc & TRCEVENT)
        TraceMsg(g_globScrnTrc & TRCEVENT, g_globFileTrc & TRCEVENT, nullptr, "message post app: %s = %d\n", "", 0);
    return OspPostMsg(dstid, event, content, length, dstnode, srcid, srcnode, 1, MSG_TYPE_ASYNC, timeout);
}

int OspSend(u32 dstid, u16 event, const void* content, u16 length, u32 dstnode, u32 srcid, u32 srcnode, void* ackbuf,
            u16 ackbuflen, u16* realacklen, u16 timeout) {
    if (g_globScrnTrc & TRCEVENT || g_globFileTrc & TRCEVENT)
        TraceMsg(g_globScrnTrc & TRCEVENT, g_globFileTrc & TRCEVENT, nullptr, "\nmessage send app %s = %d\n", "", 0);
    SEMHANDLE lock = InitLock();
    OspSemTake(lock);
    u16 tag = SyncTagNext();
    SyncReplyBegin(tag, dstnode);
    int r =
        PostMsgTagged(dstid, event, content, length, dstnode, srcid, srcnode, 1, MSG_TYPE_GSYNC, 2000, nullptr, 0, tag);
    if (r == 0) {
        bool toolarge = false;
        r = SyncReplyWait(timeout, ackbuf, ackbuflen, realacklen, &toolarge);
        if (r == 0 && toolarge) r = OSP_REPLY_TOO_LARGE;
    } else {
        r = 1;
    }
    SyncReplyEnd();
    OspSemGive(lock);
    return r;
}

}  // extern "C"

int OspPostMsg(const char* alias, u8 aliaslen, u16 dstapp, u32 dstnode, u16 event, const void* content, u16 length,
               u32 srcid, u32 srcnode, u32 limit, u8 type) {
    if (!alias || aliaslen == 0) return 1;
    return PostMsgTagged(MAKEIID(dstapp, CInstance::BY_ALIAS), event, content, length, dstnode, srcid, srcnode, limit,
                         type, 2000, alias, aliaslen, 0);
}

int OspPost(const char* alias, u8 aliaslen, u16 dstapp, u16 event, const void* content, u16 length, u32 dstnode,
            u32 srcid, u32 srcnode) {
    return OspPostMsg(alias, aliaslen, dstapp, dstnode, event, content, length, srcid, srcnode, 1, MSG_TYPE_ASYNC);
}

int OspSend(const char* alias, u8 aliaslen, u16 dstapp, u16 event, const void* content, u16 length, u32 dstnode,
            u32 srcid, u32 srcnode, void* ackbuf, u16 ackbuflen, u16* realacklen, u16 timeout) {
    if (!alias || aliaslen == 0) return 1;
    SEMHANDLE lock = InitLock();
    OspSemTake(lock);
    u16 tag = SyncTagNext();
    SyncReplyBegin(tag, dstnode);
    int r = PostMsgTagged(MAKEIID(dstapp, CInstance::BY_ALIAS), event, content, length, dstnode, srcid, srcnode, 1,
                          MSG_TYPE_GSYNC, 2000, alias, aliaslen, tag);
    if (r == 0) {
        // The alias form copies the reply and its length only when it fits.
        u8 tmp[MAX_MSG_LEN];
        u16 len = 0;
        bool toolarge = false;
        r = SyncReplyWait(timeout, tmp, sizeof tmp, &len, &toolarge);
        if (r == 0 && len <= ackbuflen) {
            if (ackbuf && len) memcpy(ackbuf, tmp, len);
            if (realacklen) *realacklen = len;
        }
    } else {
        r = 1;
    }
    SyncReplyEnd();
    OspSemGive(lock);
    return r;
}

// ---- instance side ----

int CInstance::post(u32 dstiid, u16 event, const void* content, u16 length, u32 dstnode) {
    CApp* app = AppGet(m_appId);
    if (!app) {
        OspLog(1, "Osp: instance's appId=%d error.\n", m_appId);
        return 1;
    }
    BOOL32 scr = app->scrnTraceFlag & TRCEVENT, fil = app->fileTraceFlag & TRCEVENT;
    if (scr || fil) TraceMsg(scr, fil, nullptr, "message post app: %s = %d\n", app->name ? app->name : "", m_appId);
    return OspPostMsg(dstiid, event, content, length, dstnode, MAKEIID(m_appId, m_insId), 0, 1, MSG_TYPE_ASYNC, 2000);
}

int CInstance::post(const char* alias, u8 aliaslen, u16 dstapp, u16 event, const void* content, u16 length,
                    u32 dstnode) {
    CApp* app = AppGet(m_appId);
    if (!app) {
        OspLog(1, "Osp: instance's appId=%d error.\n", m_appId);
        return 1;
    }
    return OspPostMsg(alias, aliaslen, dstapp, dstnode, event, content, length, MAKEIID(m_appId, m_insId), 0, 1,
                      MSG_TYPE_ASYNC);
}

int CInstance::SetSyncAck(const void* content, u16 length) {
    if (!content || length < 1 || length > MAX_MSG_LEN) return 1;
    CApp* app = AppGet(m_appId);
    if (!app || !app->curMsgRcv) return 1;
    u8* p = static_cast<u8*>(OspAllocMem(length));
    if (!p) return 1;
    memcpy(p, content, length);
    if (app->curMsgRcv->reply_content) OspFreeMem(app->curMsgRcv->reply_content);
    app->curMsgRcv->reply_content = p;
    app->curMsgRcv->reply_length = length;
    return 0;
}

int CInstance::send(u32 dstiid, u16 event, const void* content, u16 length, u32 dstnode, void* ackbuf, u16 ackbuflen,
                    u16* realacklen, u16 timeout) {
    CApp* app = AppGet(m_appId);
    if (!app) {
        OspPrintf(1, 0, "Osp: fatal error in CInstance::send(): pcApp is NULL.\n");
        return 1;
    }
    BOOL32 scr = app->scrnTraceFlag & TRCEVENT, fil = app->fileTraceFlag & TRCEVENT;
    if (scr || fil) TraceMsg(scr, fil, nullptr, "message send app %s = %d\n", app->name ? app->name : "", m_appId);
    u16 tag = SyncTagNext();
    if (PostMsgTagged(dstiid, event, content, length, dstnode, MAKEIID(m_appId, m_insId), 0, 1, MSG_TYPE_SYNC, 2000,
                      nullptr, 0, tag))
        return 1;
    return waitSyncAck(tag, dstnode, ackbuf, ackbuflen, realacklen, timeout);
}

int CInstance::send(const char* alias, u8 aliaslen, u16 dstapp, u16 event, const void* content, u16 length, u32 dstnode,
                    void* ackbuf, u16 ackbuflen, u16* realacklen, u16 timeout) {
    CApp* app = AppGet(m_appId);
    if (!app) {
        OspPrintf(1, 0, "Osp: fatal error in CInstance::send(): pcApp is NULL.\n");
        return 1;
    }
    if (!alias || aliaslen == 0) return 1;
    BOOL32 scr = app->scrnTraceFlag & TRCEVENT, fil = app->fileTraceFlag & TRCEVENT;
    if (scr || fil) TraceMsg(scr, fil, nullptr, "\nmessage send app %s =%d\n", app->name ? app->name : "", m_appId);
    u16 tag = SyncTagNext();
    if (PostMsgTagged(MAKEIID(dstapp, CInstance::BY_ALIAS), event, content, length, dstnode, MAKEIID(m_appId, m_insId),
                      0, 1, MSG_TYPE_SYNC, 2000, alias, aliaslen, tag))
        return 1;
    return waitSyncAck(tag, dstnode, ackbuf, ackbuflen, realacklen, timeout);
}

// Waits inside the instance's own task: other messages are set aside in the backup
// mailbox; an acknowledgement counts only when it carries this request's tag (or the
// tag 0 of a peer that echoes none) and comes from the node the request went to.
int CInstance::waitSyncAck(u16 tag, u32 dstnode, void* ackbuf, u16 ackbuflen, u16* realacklen, u16 timeout) {
    CApp* app = AppGet(m_appId);
    if (!app) return 1;
    if (timeout) SetTimer(OSP_SEND_TIMER, timeout, 0);
    for (;;) {
        CMessage* m = nullptr;
        u32 got = 0;
        if (!OspRcvMsg(app->queRcvId, 0xffffffff, &m, sizeof m, &got)) {
            // The mailbox was closed under us: the application is quitting.
            KillTimer(OSP_SEND_TIMER);
            return 1;
        }
        if (!m) {
            OspLog(1, "Osp: CInstance::send OspRcvMsg fail, addr=%d.\n", 0);
            continue;
        }
        // The message in hand is freed or set aside before any termination takes effect.
        NoCancelScope hold;
        app->MsgProcessedNumInc();
        if (m->event == OSP_QUIT) {
            FreeMsg(m);
            app->QuitApp();
            OspTaskExit();
        }
        if (m->type == MSG_TYPE_SYNCACK) {
            u32 tot = 0;
            if (!OspUnCompressMessagePack(&m, &tot)) {
                FreeMsg(m);
                continue;
            }
            if (m->srcnode != dstnode || (m->reserved != 0 && m->reserved != tag)) {
                FreeMsg(m);  // a late acknowledgement of an earlier request
                continue;
            }
            KillTimer(OSP_SEND_TIMER);
            if (realacklen) *realacklen = m->length;
            if (m->length > ackbuflen) {
                FreeMsg(m);
                return 4;
            }
            if (ackbuf && m->length) memcpy(ackbuf, m->content, m->length);
            FreeMsg(m);
            return 0;
        }
        if (m->type == MSG_TYPE_TIMEOUT && m->event == OSP_SEND_TIMER) {
            FreeMsg(m);
            return 3;
        }
        if (m->type == MSG_TYPE_ASYNC || m->type == MSG_TYPE_SYNC || m->type == MSG_TYPE_GSYNC ||
            m->type == MSG_TYPE_TIMEOUT) {
            MailboxHandOver(m);
            if (!OspSndMsg(app->bakQueSendId, &m, sizeof m, 2000)) {
                FreeMsg(m);
                OspLog(1, "Osp: send message to mailbox failed in CInstance::send().\n");
                KillTimer(OSP_SEND_TIMER);
                return 1;
            }
            app->BakMsgNumInc();
            continue;
        }
        FreeMsg(m);
        KillTimer(OSP_SEND_TIMER);
        OspLog(1, "Osp: unknown message type encountered in CInstance::send.\n");
        return 1;
    }
}
