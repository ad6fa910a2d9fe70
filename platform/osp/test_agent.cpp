// The test agent: two applications ("OspTestServer" 120, "OspTestClient" 121) that a
// remote test controller connected as a node drives through the agent protocol to
// exercise messaging throughput, the log system and the timers.
#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/byte_order.h"
#include "platform/osp/osp_internal.h"

namespace osp {
namespace {

constexpr u16 kServerApp = 120, kClientApp = 121;
enum : u16 {
    kEvStart = 16,
    kEvParams = 18,
    kEvQuery = 19,
    kEvTest = 20,
    kEvEcho = 21,
    kEvEnd = 22,
    kEvRef = 23,
};
enum : u32 { kKindTimer = 7, kKindMsg = 8, kKindLog = 9 };

class COspAgtIns : public CInstance {
public:
    void InstanceEntry(CMessage* m) override { Handle(m); }
    void DaemonInstanceEntry(CMessage* m, CApp*) override { Handle(m); }

private:
    // Message test.
    u32 peerIid = 0, peerNode = 0, bursts = 0, burstsSent = 0, attempted = 0, sentOk = 0, timeouts = 0;
    u32 bytesSent = 0, lastBurstMs = 0, received = 0, lenMismatch = 0, contentMismatch = 0, bytesRecv = 0;
    u32 firstEchoTick = 0, checkLen = 0, checkContent = 0, nextLen = 0;
    u16 pause = 0, perBurst = 0, minLen = 0, maxLen = 0, sendLen = 0;
    u8 ref[MAX_MSG_LEN] = {};
    u16 refLen = 0;
    // Timer test.
    u32 tCount = 0, tMode = 0, tInterval = 0, tFired = 0, tStart = 0, tElapsed = 0;
    // Log test.
    u32 logFile0 = 0, logScrn0 = 0;

    void Handle(CMessage* m) {
        const u8* b = m->content;
        switch (m->event) {
            case kEvStart: Start(m); break;
            case kEvQuery: Query(m); break;
            case kEvParams:
                if (CurState() == 1 && m->length == 68)
                    MsgParams(b);
                else if (CurState() == 3 && m->length >= 12)
                    TimerParams(b, m->length);
                else if (CurState() == 2 && m->length >= 12)
                    LogParams(b, m->length);
                break;
            case kEvTest:
                received++;
                bytesRecv += m->length;
                post(m->srcid, kEvEcho, m->content, m->length, m->srcnode);
                break;
            case kEvEcho: Echo(m); break;
            case kEvRef:
                refLen = m->length;
                if (refLen) memcpy(ref, b, refLen);
                break;
            case kEvEnd:
                if (peerNode) OspDisconnectTcpNode(peerNode);
                peerNode = 0;
                NextState(0);
                break;
            case 1: Burst(); break;
            case OSP_DISCONNECT: NextState(0); break;
            default:
                if (m->event == 2 || m->event >= 1000) TimerFired(m->event);
                break;
        }
    }

    void Start(CMessage* m) {
        u8 rep[28] = {};
        u32 iid = htonl(MAKEIID(GetAppID(), GetInsID()));
        u32 al = GetAliasLen();
        memcpy(rep, &iid, 4);
        memcpy(rep + 4, &al, 4);
        memcpy(rep + 8, m_alias, al > 20 ? 20 : al);
        SetSyncAck(rep, sizeof rep);
        if (m->srcnode) OspNodeDiscCBRegQ(m->srcnode, GetAppID(), GetInsID());
        u32 kind = m->length >= 4 ? LoadBe32(m->content) : 0;
        if (kind == kKindTimer) {
            tFired = tElapsed = 0;
            tStart = OspTickGet();
            NextState(3);
        } else if (kind == kKindMsg) {
            burstsSent = attempted = sentOk = timeouts = bytesSent = lastBurstMs = 0;
            received = lenMismatch = contentMismatch = bytesRecv = firstEchoTick = 0;
            NextState(1);
        } else if (kind == kKindLog) {
            logFile0 = OspFileLogNum();
            logScrn0 = OspScrnLogNum();
            NextState(2);
        }
    }

    void Query(CMessage* m) {
        u32 kind = m->length >= 4 ? LoadBe32(m->content) : 0;
        if (kind == kKindTimer) {
            u32 r[2] = {tFired, tElapsed};
            SetSyncAck(r, sizeof r);
        } else if (kind == kKindMsg) {
            u32 r[11] = {burstsSent,
                         attempted,
                         sentOk,
                         timeouts,
                         bytesSent,
                         lastBurstMs,
                         received,
                         lenMismatch,
                         contentMismatch,
                         bytesRecv,
                         firstEchoTick ? OspTickGet() - firstEchoTick : 0};
            SetSyncAck(r, sizeof r);
        } else if (kind == kKindLog) {
            u32 r[2] = {(OspFileLogNum() > logFile0 || OspScrnLogNum() > logScrn0) ? 1u : 0u, 1};
            SetSyncAck(r, sizeof r);
        }
    }

    void MsgParams(const u8* b) {
        peerIid = LoadBe32(b + 4);
        if (LoadBe32(b + 32) == 0) return;
        u32 ip;
        memcpy(&ip, b + 36, 4);
        u16 port = LoadBe16(b + 40);
        bursts = LoadBe32(b + 44);
        pause = LoadBe16(b + 48);
        perBurst = LoadBe16(b + 50);
        minLen = LoadBe16(b + 52);
        maxLen = LoadBe16(b + 54);
        if (maxLen > MAX_MSG_LEN) maxLen = MAX_MSG_LEN;
        if (minLen > maxLen) minLen = maxLen;
        checkLen = LoadBe32(b + 56);
        checkContent = LoadBe32(b + 60);
        refLen = LoadBe16(b + 64);
        if (refLen > MAX_MSG_LEN) refLen = MAX_MSG_LEN;
        if (peerNode) OspDisconnectTcpNode(peerNode);
        peerNode = 0;
        if (port) {
            peerNode = OspConnectTcpNode(ip, port, 0, 3, 0);
            if (!peerNode) {
                log(1, "OspAgent: connect to server failed.\n");
                return;
            }
        }
        srand(static_cast<unsigned>(time(nullptr)));
        for (u32 i = 0; i + 1 < refLen; i += 2) {
            u16 v = static_cast<u16>(rand());
            memcpy(ref + i, &v, 2);
        }
        post(peerIid, kEvRef, ref, refLen, peerNode);
        sendLen = minLen;
        nextLen = minLen;
        Burst();
    }

    void Burst() {
        if (burstsSent >= bursts) return;
        u32 t0 = OspTickGet();
        for (u16 i = 0; i < perBurst; i++) {
            u16 len = sendLen;
            sendLen = sendLen >= maxLen ? minLen : static_cast<u16>(sendLen + 1);
            attempted++;
            int r = SendTest(attempted - 1, len);
            if (r == 0) {
                sentOk++;
                bytesSent += len;
            } else if (r == 3) {
                timeouts++;
            }
        }
        burstsSent++;
        lastBurstMs = OspTickGet() - t0;
        if (burstsSent < bursts)
            SetTimer(1, lastBurstMs < pause ? pause - lastBurstMs : 10);
        else
            post(MAKEIID(GetAppID(), GetInsID()), kEvEnd);
    }

    // The peer agent's alias, known from the two agents' naming; 0 for another peer.
    u8 PeerAlias(char* al) const {
        u16 app = GETAPP(peerIid), ins = GETINS(peerIid);
        if ((app != kServerApp && app != kClientApp) || ins < 1 || ins > 10) return 0;
        return static_cast<u8>(snprintf(al, 21, app == kServerApp ? "svrInst%d" : "cltInst%d", ins));
    }

    // The eight ways a test message goes out, in turn: posted or sent with a reply
    // awaited for 1000 ms, by instance id or by alias, through the platform call or the
    // instance's own. 0 sent, 3 timed out, else failed.
    int SendTest(u32 way, u16 len) {
        char al[21];
        u8 alen = PeerAlias(al);
        const bool sync = way & 4, byAlias = (way & 2) && alen, own = !(way & 1);
        const u32 self = MAKEIID(GetAppID(), GetInsID());
        const u16 app = GETAPP(peerIid);
        u8 ack[MAX_MSG_LEN];
        u16 acklen = 0;
        if (!sync && own && !byAlias) return post(peerIid, kEvTest, ref, len, peerNode);
        if (!sync && own) return post(al, alen, app, kEvTest, ref, len, peerNode);
        if (!sync && !byAlias) return OspPost(peerIid, kEvTest, ref, len, peerNode, self);
        if (!sync) return OspPost(al, alen, app, kEvTest, ref, len, peerNode, self);
        if (own && !byAlias) return send(peerIid, kEvTest, ref, len, peerNode, ack, sizeof ack, &acklen, 1000);
        if (own) return send(al, alen, app, kEvTest, ref, len, peerNode, ack, sizeof ack, &acklen, 1000);
        if (!byAlias) return OspSend(peerIid, kEvTest, ref, len, peerNode, self, 0, ack, sizeof ack, &acklen, 1000);
        return OspSend(al, alen, app, kEvTest, ref, len, peerNode, self, 0, ack, sizeof ack, &acklen, 1000);
    }

    void Echo(CMessage* m) {
        if (!firstEchoTick) firstEchoTick = OspTickGet();
        received++;
        bytesRecv += m->length;
        if (checkLen && m->length != nextLen) lenMismatch++;
        nextLen = nextLen >= maxLen ? minLen : nextLen + 1;
        if (checkContent && (m->length > refLen || memcmp(m->content, ref, m->length) != 0)) contentMismatch++;
    }

    void TimerParams(const u8* b, u16 len) {
        tCount = LoadBe32(b);
        tMode = LoadBe32(b + 4) >> 24;
        tInterval = LoadBe32(b + 8);
        tFired = 0;
        tStart = OspTickGet();
        if (tMode == 1) {
            SetTimer(2, static_cast<s32>(tInterval));
        } else if (tMode == 2) {
            for (u32 i = 0; i < tCount; i++) {
                SetTimer(2, static_cast<s32>(tInterval));
                OspTaskDelay(tInterval / 2);
                KillTimer(2);
            }
        } else if (tMode == 3) {
            for (u32 i = 0; i < tCount; i++) {
                SetTimer(1000 + tCount - i, static_cast<s32>(tCount * 5 + tInterval - i * 5));
                OspTaskDelay(1);
            }
        } else if (tMode == 0 && len >= 24) {
            SetAbsTimer(2, LoadBe16(b + 12), static_cast<u8>(LoadBe16(b + 14)), static_cast<u8>(LoadBe16(b + 16)),
                        static_cast<u8>(LoadBe16(b + 18)), static_cast<u8>(LoadBe16(b + 20)),
                        static_cast<u8>(LoadBe16(b + 22)));
        }
    }

    void TimerFired(u16 timer) {
        tFired++;
        if (timer == 2 && tFired < tCount) SetTimer(2, static_cast<s32>(tInterval));
        if (tFired >= tCount && !tElapsed) tElapsed = OspTickGet() - tStart;
    }

    // Log-test parameters: u32 target (0 file, 1 screen), u32 scope (0 the global levels
    // and OspLog, 1 the application's levels and the instance log), u32 lines, all three in
    // network order; then u8 level to set, u8 level of each line; for the file target u32
    // maximum size in KB and u32 number of files (network order, 0 = 1024 KB and 3 files).
    void LogParams(const u8* b, u16 len) {
        u32 target = LoadBe32(b), scope = LoadBe32(b + 4), lines = LoadBe32(b + 8);
        u8 level = len >= 13 ? b[12] : 1;
        u8 lineLevel = len >= 14 ? b[13] : level;
        u32 maxKb = len >= 20 ? LoadBe32(b + 16) : 0, files = len >= 24 ? LoadBe32(b + 20) : 0;
        OspTrcAllOff();
        OspSetLogLevel(0, 0, 0);
        OspSetLogLevel(GetAppID(), 0, 0);
        u16 who = scope == 0 ? 0 : GetAppID();
        if (target == 0) {
            OspSetFileLogLevel(who, level);
            OspOpenLogFile("OspAgent.log", maxKb ? maxKb : 1024, files ? files : 3);
        } else {
            OspSetScrnLogLevel(who, level);
        }
        for (u32 i = 0; i < lines && i < 100000; i++) {
            if (scope == 0)
                OspLog(lineLevel, "Hello, world\n");
            else
                log(lineLevel, "Hello, world\n");
        }
    }
};

using CAgentApp = zTemplate<COspAgtIns, 10, CAppNoData, 20>;
CAgentApp* g_server = nullptr;
CAgentApp* g_client = nullptr;

void CreateAgent(CAgentApp*& app, const char* name, u16 id, const char* daemonAlias, const char* insFmt) {
    if (AppGet(id)) return;
    if (!app) app = new CAgentApp();
    if (app->CreateApp(name, id, 100, 100, 204800) != 0) return;
    app->SetInstAlias(CInstance::DAEMON, daemonAlias, static_cast<u8>(strlen(daemonAlias)));
    for (u16 i = 1; i <= 10; i++) {
        char al[21];
        snprintf(al, sizeof al, insFmt, i);
        app->SetInstAlias(i, al, static_cast<u8>(strlen(al)));
    }
}

}  // namespace
}  // namespace osp

extern "C" u16 OspAgentStart(u16 port) {
    using namespace osp;
    if (!IsOspInitd()) OspInit(1, 0, nullptr, 512, 1024);
    u16 p = OspGetServerPort();
    if (!p) {
        if (OspCreateTcpNode(0, port, 1) >= 0) p = OspGetServerPort();
    }
    CreateAgent(g_server, "OspTestServer", kServerApp, "OspServerDaemon", "svrInst%d");
    CreateAgent(g_client, "OspTestClient", kClientApp, "OspClientDaemon", "cltInst%d");
    return p;
}
