// The application loop: takes messages out of the mailboxes, expands compressed ones,
// resolves aliases, dispatches by destination instance and returns synchronous replies.
#include <cstring>

#include "platform/osp/osp_internal.h"

using namespace osp;

namespace {

// The clock on one message's way through the loop, read as few times as the records need:
// the reading before the dispatch serves as the first handler's start, and the reading after
// a handler as the next one's start and, when nothing else ran after it, as the end of the
// message.
struct TickCursor {
    u32 now;
    bool afterHandler = false;
};

// Runs one handler and files its records around it. The start time is tick.now as it stands, and
// the single reading taken afterwards becomes both this handler's end and the next one's start.
// The record flag is read once into rec, so a handler that switches recording on or off can't
// leave a start without its end.
void Deliver(CApp* app, CInstance* ins, CMessage* m, bool daemon, TickCursor& tick) {
    app->InstInfoAdd(ins->GetInsID(), ins->CurState(), m->event, app->curEvtSnd);
    const char* fn = daemon ? "DaemonInstanceEntry" : "InstanceEntry";
    bool rec = app->GetCallBackInfoRecordFlag() != 0;
    if (rec) app->CallBackInfoAddStart(tick.now, ins->GetInsID(), m->event, m->type, fn);
    if (daemon)
        ins->DaemonInstanceEntry(m, app);
    else
        ins->InstanceEntry(m);
    tick.now = OspTickGet();
    tick.afterHandler = true;
    if (rec) app->CallBackInfoAddEnd(tick.now);
}

// Hands the same message object to the instances 1..n in turn, skipping those in state 0. The
// state is read when an instance's turn comes, so one that an earlier handler moved out of state 0
// still gets the message.
void Broadcast(CApp* app, CMessage* m, u32 n, TickCursor& tick) {
    for (u32 i = 1; i <= n; i++) {
        CInstance* ins = app->GetInstance(static_cast<u16>(i));
        if (ins && ins->CurState() != 0) Deliver(app, ins, m, false, tick);
    }
}

void Dispatch(CApp* app, CMessage* m, u32 n, TickCursor& tick) {
    u16 ins = GETINS(m->dstid);
    switch (ins) {
        case CInstance::ANY_IDLE: {
            // The search starts just behind the instance chosen last and ends with that one, so
            // idle instances take turns. With n = 4 and wLastIdleInstID = 3, the ids tried are 4,
            // 1, 2, 3; with wLastIdleInstID = 4, cur is 0 and they are 1, 2, 3, 4.
            u32 cur = app->wLastIdleInstID % n;
            for (u32 k = 1; k <= n; k++) {
                u32 id = (cur + k - 1) % n + 1;
                CInstance* p = app->GetInstance(static_cast<u16>(id));
                if (p && p->CurState() == 0) {
                    app->wLastIdleInstID = static_cast<u16>(id);
                    Deliver(app, p, m, false, tick);
                    return;
                }
            }
            OspPostMsg(m->srcid, OSP_OVERFLOW, m->content, m->length, m->srcnode, 0, 0, 1, MSG_TYPE_ASYNC, 2000);
            return;
        }
        case CInstance::DAEMON:
            if (CInstance* d = app->GetInstance(CInstance::DAEMON)) Deliver(app, d, m, true, tick);
            return;
        case CInstance::ECHO:
            OspPostMsg(MAKEIID(app->appId, 0), OSP_APPCONN_ACK, nullptr, 0, 0, MAKEIID(0, CInstance::BY_ALIAS), 0, 1,
                       MSG_TYPE_ASYNC, 2000);
            return;
        case CInstance::BROADCAST_ACK:
            Broadcast(app, m, n, tick);
            tick.afterHandler = false;  // the acknowledgement follows
            OspPostMsg(m->srcid, OSP_BROADCASTACK, m->content, m->length, m->srcnode, m->dstid, m->dstnode, 1,
                       MSG_TYPE_ASYNC, 2000);
            return;
        case CInstance::BROADCAST: Broadcast(app, m, n, tick); return;
        default: break;
    }
    if (ins > n) {
        OspLog(1, "Osp: illegal instance appid %d instid %d instmax %d\n", app->appId, ins, n);
        OspLog(1, "pMsg srcnode(%d) dstnode(%d) dstid(%d) srcid(%d) type(%d) event(%d) length(%d)\n", m->srcnode,
               m->dstnode, m->dstid, m->srcid, m->type, m->event, m->length);
        return;
    }
    CInstance* p = app->GetInstance(ins);
    if (!p) {
        OspLog(1, "Osp: pIns is null, appid =%d, instId=%d\n", app->appId, ins);
        return;
    }
    Deliver(app, p, m, false, tick);
}

// Returns the reply of a synchronous request to whoever waits for it.
void ReturnReply(CMessage* m) {
    // Source and destination swap for the reply, and m->reserved goes back with it on each path. A
    // MSG_TYPE_GSYNC request from node 0 gets no message: its reply goes straight to
    // SyncReplyOffer.
    if (m->type == MSG_TYPE_SYNC) {
        PostMsgTagged(m->srcid, OSP_SYNC_ACK_EVENT, m->reply_content, m->reply_length, m->srcnode, m->dstid, m->dstnode,
                      0, MSG_TYPE_SYNCACK, 2000, nullptr, 0, m->reserved);
    } else if (m->type == MSG_TYPE_GSYNC) {
        if (m->srcnode != 0)
            PostMsgTagged(m->srcid, OSP_SYNC_ACK_EVENT, m->reply_content, m->reply_length, m->srcnode, m->dstid,
                          m->dstnode, 0, MSG_TYPE_GSYNCACK, 2000, nullptr, 0, m->reserved);
        else
            SyncReplyOffer(m->reserved, 0, m->reply_content, m->reply_length);
    } else {
        return;
    }
    // The reply buffer ends here whatever became of the post. Clearing the fields keeps a stale
    // pointer out of the message, which the loop still has to free.
    if (m->reply_content) OspFreeMem(m->reply_content);
    m->reply_content = nullptr;
    m->reply_length = 0;
}

}  // namespace

namespace {
// However the application's task ends (its loop, a quit inside a synchronous send, or a
// termination at shut-down while a handler hung), the message in hand is freed and the
// application quits, which frees everything still queued for it.
struct AppTaskEnd {
    CApp* app;
    CMessage*& inHand;
    ~AppTaskEnd() {
        app->curMsgRcv = nullptr;
        FreeMsg(inHand);
        inHand = nullptr;
        // Only while the application is still this task's (not quit and created anew).
        if (app->queRcvId > 0 && app->taskID == OspTaskSelfID()) app->QuitApp();
    }
};
}  // namespace

extern "C" void* OspAppEntry(void* param) {
    CApp* app = static_cast<CApp*>(param);
    const u32 n = app->GetInstanceNumber();
    CMessage* m = nullptr;
    AppTaskEnd end{app, m};
    auto drop = [&] {
        // The pointer is nulled after the free because AppTaskEnd frees whatever it still finds
        // there; without that, leaving the loop would free the message twice.
        app->curMsgRcv = nullptr;
        FreeMsg(m);
        m = nullptr;
    };
    for (;;) {
        u32 got = 0;
        // While bakmsg is above zero, messages come from the second mailbox, and the main one
        // waits until that count is used up.
        if (app->bakmsg > 0) {
            if (!OspRcvMsg(app->bakQueRcvId, 0xffffffff, &m, sizeof m, &got)) {
                m = nullptr;
                OspPrintf(1, 0, "osprcvbakmsg fail, quit app[%d]\n", app->appId);
                return nullptr;
            }
            app->BakMsgNumDec();
        } else {
            if (!OspRcvMsg(app->queRcvId, 0xffffffff, &m, sizeof m, &got)) {
                m = nullptr;
                OspPrintf(1, 0, "osprcvmsg fail, quit app[%d]\n", app->appId);
                return nullptr;
            }
            app->MsgProcessedNumInc();
        }
        if (!m) {
            OspLog(1, "Osp: OspAppEntry OspRcvMsg fail, addr=%d.\n", 0);
            continue;
        }
        // Expansion comes first, since the checks below need the original event and length. On
        // success the call frees the packed message and puts a new one in m; on failure m is
        // untouched and can still be logged and dropped.
        if (m->event == OSP_COMPRESS_MSG) {
            u32 tot = 0;
            if (!OspUnCompressMessagePack(&m, &tot)) {
                OspLog(1,
                       "Osp: Message uncompress failed.\n \tsrcnode(%lu) dstnode(%lu) dstid(%lu) srcid(%lu) type(%lu) "
                       "event(%lu) length(%lu)\n",
                       static_cast<unsigned long>(m->srcnode), static_cast<unsigned long>(m->dstnode),
                       static_cast<unsigned long>(m->dstid), static_cast<unsigned long>(m->srcid),
                       static_cast<unsigned long>(m->type), static_cast<unsigned long>(m->event),
                       static_cast<unsigned long>(m->length));
                drop();
                continue;
            }
        }
        // Set only after expansion, which may have replaced the block m pointed to.
        app->curMsgRcv = m;
        if (m->content && m->length == 0) {
            OspLog(1, "Osp: OspAppEntry invalid msg conten!=0 but length==0\n");
            drop();
            continue;
        }
        if (m->event == OSP_QUIT) {
            drop();
            app->QuitApp();
            return nullptr;
        }
        BOOL32 scr = app->scrnTraceFlag & TRCEVENT, fil = app->fileTraceFlag & TRCEVENT;
        const char* nm = app->name ? app->name : "";
        if (GETINS(m->dstid) == CInstance::BY_ALIAS) {
            CInstance* ins = app->FindInstByAlias(reinterpret_cast<const char*>(m->alias), m->alias_length);
            if (!ins) {
                TraceMsg(scr, fil, m, "alias message recved but instance not found, app: %s = %d\n", nm, app->appId);
                drop();
                continue;
            }
            // From here the message looks like one addressed by number: Dispatch finds the
            // instance, and a reply names it as its source.
            m->dstid = MAKEIID(app->appId, ins->GetInsID());
        }
        if (m->type == MSG_TYPE_SYNCACK || m->type == MSG_TYPE_GSYNCACK) {
            TraceMsg(scr, fil, m, "Osp: unexpected syncack message recved in app: %s = %d\n", nm, app->appId);
            drop();
            continue;
        }
        TraceMsg(scr, fil, m, "message recved app: %s = %d\n", nm, app->appId);
        const u32 t0 = OspTickGet();
        TickCursor tick{t0};
        Dispatch(app, m, n, tick);
        const bool reply = m->type == MSG_TYPE_SYNC || m->type == MSG_TYPE_GSYNC;
        ReturnReply(m);
        // An asynchronous message whose last step was a handler ends at that handler's reading: t0
        // = 1000 and tick.now = 1030 give 30. Otherwise the clock is read again, so that posting a
        // reply or an acknowledgement counts too. The unsigned difference stays right when the
        // tick counter wraps.
        u32 dt = (tick.afterHandler && !reply ? tick.now : OspTickGet()) - t0;
        if (dt > g_maxInstInterval) g_maxInstInterval = dt;
        drop();
    }
}

// Posts event 0 to the ECHO destination of an application. Its loop answers in Dispatch without
// running a handler, by posting OSP_APPCONN_ACK to instance 0 of the same application. Ids outside
// 1..MAX_APP_NUM are ignored.
extern "C" void OspAppEchoTest(u16 appid) {
    if (appid < 1 || appid > MAX_APP_NUM) return;
    OspPostMsg(MAKEIID(appid, CInstance::ECHO), 0, nullptr, 0, 0, MAKEIID(0, CInstance::BY_ALIAS), 0, 1, MSG_TYPE_ASYNC,
               2000);
}
