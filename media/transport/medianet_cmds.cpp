// Operator commands of the debug shell that steer the library: help and version, frame-rate
// measurement, the packet relay, destinations added and removed by hand, the self-test sender,
// the smooth-send display and the objects and control messages that exercise creation paths.
#include <arpa/inet.h>

#include <vector>

#include "media/transport/medianet.h"
#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"
#include "media/transport/vxv_socket.h"
#include "platform/osp/osp.h"
#include "base/build_stamp.h"

namespace {

CVxvMediaSnd* ValidSnd(s32 n) { return n >= 1 && n <= MedianetSndCount() ? MedianetSndAt(n - 1) : nullptr; }
CVxvMediaRcv* ValidRcv(s32 n) { return n >= 1 && n <= MedianetRcvCount() ? MedianetRcvAt(n - 1) : nullptr; }

// Converts a dotted IPv4 address text (network order); 0 for any other text.
u32 UsableAddr(const char* pchIpStr) {
    in_addr a{};
    return pchIpStr && inet_pton(AF_INET, pchIpStr, &a) == 1 ? a.s_addr : 0;
}

void PrintSession(const char* head, u32 rtp, u16 rtpPort, u32 rtcp, u16 rtcpPort) {
    const u8* a = reinterpret_cast<const u8*>(&rtp);
    const u8* b = reinterpret_cast<const u8*>(&rtcp);
    mnos::Print("      %s: RTP:%d.%d.%d.%d(%d) RTCP:%d.%d.%d.%d(%d)\n", head, a[0], a[1], a[2], a[3], rtpPort, b[0],
                b[1], b[2], b[3], rtcpPort);
}

// Prints the sender's binding and destinations under the given heading; false when the
// parameter set cannot be read.
bool ListSendInfo(CVxvMediaSnd* snd, const char* heading, s32 nSendId, TNetSndParam* out) {
    u16 rc = snd->GetNetSndParam(out);
    if (rc) {
        mnos::Print("GetNetSndParam return:%d\n", rc);
        return false;
    }
    mnos::Print(heading, nSendId);
    const TNetSession& l = out->m_tLocalNet;
    PrintSession("Local", l.m_dwRTPAddr, l.m_wRTPPort, l.m_dwRTCPAddr, l.m_wRTCPPort);
    for (u8 i = 0; i < out->m_byNum && i < MAX_NETSND_DEST_NUM; ++i) {
        const TNetSession& r = out->m_tRemoteNet[i];
        PrintSession("Remote", r.m_dwRTPAddr, r.m_wRTPPort, r.m_dwRTCPAddr, r.m_wRTCPPort);
    }
    return true;
}

// Common checks of mediasendadd and mediasenddel.
CVxvMediaSnd* DestCommandTarget(s32 nSendId, const char* pchIpStr, u16 wPort, u32* pdwAddr) {
    CVxvMediaSnd* snd = ValidSnd(nSendId);
    if (!snd) {
        mnos::Print("Send object %d is invalid!\n", nSendId);
        return nullptr;
    }
    *pdwAddr = UsableAddr(pchIpStr);
    if (*pdwAddr == 0 || wPort == 0) {
        mnos::Print("IP or Port is invalid!\n");
        return nullptr;
    }
    return snd;
}

void ApplySendParam(CVxvMediaSnd* snd, const TNetSndParam& t) {
    u16 rc = snd->SetNetSndParam(t);
    if (rc) mnos::Print("SetNetSndParam return:%d\n", rc);
}

void PrintNotFound(const char* fmt, u32 addr, u16 port) {
    const u8* a = reinterpret_cast<const u8*>(&addr);
    mnos::Print(fmt, a[0], a[1], a[2], a[3], port);
}

// Reads an object's frame count, sleeps the given seconds (0 counts as 1) and prints the rate.
template <class Stats, class Obj>
void MeasureFrameRate(Obj* obj, s32 id, s32 nSecond, const char* invalid, const char* result) {
    if (!obj) {
        mnos::Print(invalid, id);
        return;
    }
    s32 secs = nSecond ? nSecond : 1;
    Stats a{}, b{};
    obj->GetStatistics(&a);
    mnos::SleepMs(static_cast<u32>(secs) * 1000);
    obj->GetStatistics(&b);
    s32 frames = static_cast<s32>(b.m_dwFrameNum - a.m_dwFrameNum);
    mnos::Print(result, id, frames / secs, frames, secs);
}

// Values shown by showsmoothsnd; they steer nothing else.
BOOL32 g_bSmoothSndUse = 1;
BOOL32 g_bSmoothSndBrdEnable = 0;
constexpr s32 kSmoothMinBitrate = 2048;
constexpr s32 kSmoothMaxBitrate = 10240;

// Objects made by the creation tests; kept so that they stay reachable (they are never bound).
std::vector<CVxvMediaRcv*> g_vTestRcv;
std::vector<CVxvMediaSnd*> g_vTestSnd;
void TestFrameProc(TFrameHdr*, uintptr_t) {}

// The control-path test socket: never set up, so the receive task's open of it fails.
CVxvSocket& TestSocket() {
    static CVxvSocket* s = new CVxvSocket;
    return *s;
}

const char* const kLevelLines[] = {
    "        0: hide all debug output",
    "        1: receive-side packet loss, live",
    "        2: sent packets, resend requests and answers",
    "        3: receiver creation",
    "        4: sender creation",
    "        5: liveness of the receive task",
    "        6: liveness of the RTCP task",
    "        7: received data packets",
    "        8: received video frames handed to callbacks",
    "        9: frame assembly",
    "       10: UDP reception test",
    "       11: sender start/end-bit checks",
    "       12: receiver start/end-bit checks",
    "       13: received audio frames handed to callbacks",
    "       14: encryption errors",
    "       15: decryption errors",
    "       16: buffer full",
    "       17: packets not inserted because too old",
    "      255: everything but 5",
};

struct THelpLine {
    const char* signature;
    const char* meaning;
};
const THelpLine kHelpLines[] = {
    {"rsopen(BOOL32 bRcvCallback, BOOL32 bSelfSnd)", "receive and send control switches"},
    {"stest(s32 nSndObjIndex, s32 nFrameLen, s32 nSndNum, s32 nSpan)",
     "send self-test packets with an existing object"},
    {"setconfuedadjust(int nbConfuedAdjust)", "reordering adjustment switch for MP3/G.7xx audio"},
    {"setrepeatsend(s32 nRepeatSnd)", "resend control switch"},
    {"seth263dsend(s32 nRtpDSend)", "send H.263 as received RTP packets"},
    {"setdiscardspan(s32 nDiscardSpan)", "sender: interval of simulated packet drops"},
    {"setrcvdiscardspan(s32 nRcvDiscardSpan)", "receiver: interval of simulated packet drops"},
    {"setconfuedspan(s32 nConfuedSpan)", "sender: interval of simulated H.263 reordering"},
    {"startrcvtask(int nCurRcvPort)", "(disabled) UDP reception test on a port"},
    {"showrcvresult( )", "(disabled) result of the reception test"},
    {"startsndtask(int nPackNum, int nPackLen, int nRaw, int nCurSndPort, int nAddrIP=0)", "(disabled) UDP send test"},
    {"showsimresult( )", "(disabled) result of the UDP tests"},
    {"showsmoothsnd( )", "(disabled) show the smooth-sending setting"},
    {"disablesmoothsnd( )", "(disabled) switch smooth sending off"},
    {"setrawsend(s32 nRawSend)", "(disabled) send through raw sockets"},
    {"settos(s32 nTOS)", "(disabled) TOS of sent packets, EF by default"},
    {"setttl(s32 nTTL)", "(disabled) TTL of sent packets"},
    {"setchecksum(s32 nchecksum)", "(disabled) UDP checksum switch"},
    {"mediarelaystart(s32 nRecvId, s8* pchIpStr, u16 wPort)", "start relaying a receiver's RTP packets"},
    {"mediarelaystop()", "stop the relay"},
    {"mediarecvframerate(s32 nRecvId, s32 nSecond)", "receive frame-rate measurement"},
    {"mediasndframerate(s32 nSndId, s32 nSecond)", "send frame-rate measurement"},
    {"pssinfo(s32 nSndId)", "socket information of a sender"},
    {"mediasendadd(s32 nSendId, s8* pchIpStr, u16 wPort)", "add a send destination by hand"},
    {"mediasenddel(s32 nSendId, s8* pchIpStr, u16 wPort)", "remove a send destination by hand"},
};

}  // namespace

extern "C" {

s32 vxvmedianetver() {
    mnos::Print(" vxvmedianet version: %s   ", g_achMedianetVersion);
    mnos::Print(" compile time: %s,%s \n", BuildStampTime(), BuildStampDate());
    ospver();
    return 0;
}

void vxvmedianethelp() {
    vxvmedianetver();
    mnos::Print("printsock()  : basic state of the send and receive sockets\n");
    mnos::Print("pbinfo(BOOL32 bShowRcv, BOOL32 bShowSnd)  : state and statistics of receive and send objects\n");
    mnos::Print("pdinfo(s32 nShowDebugInfo)  : show hidden debug state\n");
    for (const char* l : kLevelLines) mnos::Print("%s\n", l);
    s32 n = 1;
    for (const auto& l : kHelpLines) mnos::Print("%2d. %s  : %s\n", n++, l.signature, l.meaning);
    mnos::Print("4K frame numbers:%d\n", g_dw4KFrameNum);
}

void mediarecvframerate(s32 nRecvId, s32 nSecond) {
    MeasureFrameRate<TRcvStatistics>(ValidRcv(nRecvId), nRecvId, nSecond, "Receive object %d is invalid!\n",
                                     "Recv Object [%d] Frame Rate: %d [%d/%d]\n");
}

void mediasndframerate(s32 nSndId, s32 nSecond) {
    MeasureFrameRate<TSndStatistics>(ValidSnd(nSndId), nSndId, nSecond, "Send object %d is invalid!\n",
                                     "Snd Object [%d] Frame Rate: %d [%d/%d]\n");
}

void mediarelaystart(s32 nRecvId, const char* pchIpStr, u16 wPort) {
    CVxvMediaRcv* rcv = ValidRcv(nRecvId);
    if (!rcv) {
        mnos::Print("Receive object %d is invalid!\n", nRecvId);
        return;
    }
    u32 a = UsableAddr(pchIpStr);
    if (a == 0 || wPort == 0) {
        mnos::Print("IP or Port is invalid!\n");
        return;
    }
    rcv->RelayStart(a, wPort);
}

void mediarelaystop() {
    for (s32 i = 0; i < MedianetRcvCount(); ++i)
        if (CVxvMediaRcv* r = MedianetRcvAt(i)) r->RelayStop();
}

void mediasendadd(s32 nSendId, const char* pchIpStr, u16 wPort) {
    u32 addr = 0;
    CVxvMediaSnd* snd = DestCommandTarget(nSendId, pchIpStr, wPort, &addr);
    if (!snd) return;
    TNetSndParam t{};
    if (!ListSendInfo(snd, " Before Add, Send info of Object:%d\n", nSendId, &t)) return;
    for (u8 i = 0; i < t.m_byNum && i < MAX_NETSND_DEST_NUM; ++i) {
        if (t.m_tRemoteNet[i].m_dwRTPAddr == addr && t.m_tRemoteNet[i].m_wRTPPort == wPort) {
            PrintNotFound("RTP:%d.%d.%d.%d(%d) is already existed.\n", addr, wPort);
            return;
        }
    }
    if (t.m_byNum >= 4) {
        mnos::Print("Send Addrnum:%d is max.\n", t.m_byNum);
    } else {
        TNetSession& d = t.m_tRemoteNet[t.m_byNum++];
        d = TNetSession{};
        d.m_dwRTPAddr = addr;
        d.m_wRTPPort = wPort;
        ApplySendParam(snd, t);
    }
    ListSendInfo(snd, " After Add, Send info of Object:%d\n", nSendId, &t);
}

void mediasenddel(s32 nSendId, const char* pchIpStr, u16 wPort) {
    u32 addr = 0;
    CVxvMediaSnd* snd = DestCommandTarget(nSendId, pchIpStr, wPort, &addr);
    if (!snd) return;
    TNetSndParam t{};
    if (!ListSendInfo(snd, " Before Delete, Send info of Object:%d\n", nSendId, &t)) return;
    s32 found = -1;
    for (u8 i = 0; i < t.m_byNum && i < MAX_NETSND_DEST_NUM && found < 0; ++i)
        if (t.m_tRemoteNet[i].m_dwRTPAddr == addr && t.m_tRemoteNet[i].m_wRTPPort == wPort) found = i;
    if (found < 0) {
        PrintNotFound("Not Find: RTP:%d.%d.%d.%d(%d)\n", addr, wPort);
    } else {
        for (s32 i = found; i + 1 < static_cast<s32>(MAX_NETSND_DEST_NUM); ++i)
            t.m_tRemoteNet[i] = t.m_tRemoteNet[i + 1];
        t.m_tRemoteNet[MAX_NETSND_DEST_NUM - 1] = TNetSession{};
        --t.m_byNum;
        ApplySendParam(snd, t);
    }
    ListSendInfo(snd, " After Delete, Send info of Object:%d\n", nSendId, &t);
}

void setsendrate(s32 nSendId, s32 nNetBand) {
    CVxvMediaSnd* snd = ValidSnd(nSendId);
    if (!snd) {
        mnos::Print("Send object %d is invalid!\n", nSendId);
        return;
    }
    snd->SetSndInfo(static_cast<u32>(nNetBand), 25);
}

void stest(s32 nSndObjIndex, s32 nFrameLen, s32 nSndNum, s32 nSpan) {
    g_tMnSwitch.bSelfTestSend = 1;
    if (!g_tMn.hMediaSndSem) {
        mnos::Print("\n NULL == g_hMediaSndSem \n");
        return;
    }
    MedianetTableLock(true);
    s32 count = MedianetSndCount();
    if (count > 0) {
        s32 index = nSndObjIndex < 1 ? 1 : (nSndObjIndex > count ? count : nSndObjIndex);
        if (nSndNum < 1) nSndNum = 1;
        if (nSpan < 0) nSpan = 0;
        u32 before = mnos::TickMs();
        if (CVxvMediaSnd* snd = MedianetSndAt(index - 1)) snd->SelfTestSend(nFrameLen, nSndNum, nSpan);
        u32 spent = mnos::TickMs() - before;
        int64_t elapsed = static_cast<s32>(spent) > 0 ? static_cast<s32>(spent) : nSpan;
        int64_t bits = static_cast<int64_t>(nFrameLen) * 8;
        int64_t rate = elapsed > 0 ? bits * nSndNum / elapsed : (nSpan > 0 ? bits / nSpan : 0);
        mnos::Print("\n CVxvMediaSnd stest OK, bitrate:%dkbps, nFrameLen: %d, nSndNum: %d, nSpan: %d \n",
                    static_cast<s32>(rate), nFrameLen, nSndNum, nSpan);
    }
    MedianetTableUnlock(true);
}

void showsmoothsnd() {
    mnos::Print("[showsmoothsnd] UseFlag.%d, BrdEnable.%d MinSendBitrate.%d MaxSendBitrate.%d \n", g_bSmoothSndUse,
                g_bSmoothSndBrdEnable, kSmoothMinBitrate, kSmoothMaxBitrate);
}

void disablesmoothsnd() {
    g_bSmoothSndUse = 0;
    mnos::Print("[disablesmoothsnd] UseFlag=%d, BrdEnable=%d \n", g_bSmoothSndUse, g_bSmoothSndBrdEnable);
}

void medianetrcvtest() {
    auto* rcv = new CVxvMediaRcv;
    rcv->CreateBufList(1000, &TestFrameProc, 0, 74548, MedianetRandom(), 0);
    g_vTestRcv.push_back(rcv);
}

void medianetsndtest() {
    auto* snd = new CVxvMediaSnd;
    snd->Create(1000, 65536, 30, 0, 4660);
    g_vTestSnd.push_back(snd);
}

void sendaddsock() { SendCtlMsg(0, &TestSocket()); }
void senddelsock() { SendCtlMsg(3, &TestSocket()); }

}  // extern "C"
