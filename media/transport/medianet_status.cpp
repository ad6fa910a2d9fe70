// Status dumps of the debug shell: every sender and receiver (pbinfo), the library's sockets
// (printsock, mediasocketinfo), a sender's raw-socket state (pssinfo) and the callback timing
// (pdbginfo). Each value is printed on a line of its own as "label:[value]".
#include "media/transport/medianet.h"
#include "media/transport/net_debug.h"
#include "media/transport/net_globals.h"
#include "media/transport/vxv_socket.h"

namespace {

constexpr s32 kFdSetSize = 512;
constexpr s32 kMaxRcvSockBuf = 4194304;
constexpr s32 kMaxSndSockBuf = 2097152;
constexpr s32 kDefaultSockBuf = 64000;

void Field(const char* label, u32 value) { mnos::Print("    %s:[%u]\n", label, value); }
void FieldHex(const char* label, u32 value) { mnos::Print("    %s:[0x%x]\n", label, value); }
void FieldPtr(const char* label, const void* value) { mnos::Print("    %s:[%p]\n", label, value); }

void UserData(const char* label, u32 len, const u8* data) {
    Field(label, len);
    if (len < 1 || len > 32) return;
    mnos::Print("    %s:[", label);
    for (u32 i = 0; i < len && i < MAX_USERDATA_LEN; ++i) mnos::Print("%x ", data[i]);
    mnos::Print("]\n");
}

void ShowSnd(s32 index, CVxvMediaSnd* snd) {
    TSndStatus st{};
    TAdvancedSndInfo adv{};
    TSndStatistics stats{};
    snd->GetStatus(&st);
    snd->GetAdvancedSndInfo(&adv);
    snd->GetStatistics(&stats);
    mnos::Print("\n CVxvMediaSnd Object [%d] Status -------------\n", index);
    FieldPtr("this", snd);
    Field("m_dwMaxFrameSize", st.m_dwMaxFrameSize);
    Field("m_b4K", static_cast<u32>(st.m_b4K));
    Field("m_dwNetBand", st.m_dwNetBand);
    Field("m_byMediaType", st.m_byMediaType);
    Field("m_byLocalActivePT", adv.m_byLocalActivePT);
    Field("m_byFrameRate", st.m_byFrameRate);
    const TNetSession& l = st.m_tSendAddr.m_tLocalNet;
    FieldHex("m_tLocalNet.m_dwRTPAddr", l.m_dwRTPAddr);
    Field("m_tLocalNet.m_wRTPPort", l.m_wRTPPort);
    FieldHex("m_tLocalNet.m_dwRTCPAddr", l.m_dwRTCPAddr);
    Field("m_tLocalNet.m_wRTCPPort", l.m_wRTCPPort);
    Field("m_byNum", st.m_tSendAddr.m_byNum);
    for (u8 i = 0; i < st.m_tSendAddr.m_byNum && i < MAX_NETSND_DEST_NUM; ++i) {
        const TNetSession& r = st.m_tSendAddr.m_tRemoteNet[i];
        mnos::Print("    m_tRemoteNet[%d]\n", i);
        FieldHex("m_dwRTPAddr", r.m_dwRTPAddr);
        Field("m_wRTPPort", r.m_wRTPPort);
        UserData("m_dwRtpUserDataLen", r.m_dwRtpUserDataLen, r.m_dwRtpUserData);
    }
    mnos::Print("\n CVxvMediaSnd Object [%d] Advanced Setting Param-------------\n", index);
    Field("m_bEncryption", static_cast<u32>(adv.m_bEncryption));
    if (adv.m_bEncryption == 1) {
        Field("m_byEncryptMode", adv.m_byEncryptMode);
        Field("m_wKeySize", adv.m_wKeySize);
    }
    Field("m_bRepeatSend", static_cast<u32>(adv.m_bRepeatSend));
    Field("m_dwMaxPackNum", adv.m_dwMaxPackNum);
    Field("m_wBufTimeSpan", adv.m_wBufTimeSpan);
    mnos::Print("\n CVxvMediaSnd Object [%d] Statistics -------------\n", index);
    Field("m_dwFrameID", st.m_dwFrameID);
    Field("m_dwFrameNum", stats.m_dwFrameNum);
    Field("m_dwFrameLoseNum", stats.m_dwFrameLoseNum);
    Field("m_dwPackSendNum", stats.m_dwPackSendNum);
}

void ShowRcv(s32 index, CVxvMediaRcv* rcv) {
    TRcvStatus st{};
    TAdvancedRcvInfo adv{};
    TRcvStatistics stats{};
    u8 pt = 0;
    rcv->GetStatus(&st);
    rcv->GetAdvancedRcvInfo(&adv);
    rcv->GetStatistics(&stats);
    rcv->GetPayloadType(&pt);
    mnos::Print("\n CVxvMediaRcv Object [%d] Status -------------\n", index);
    FieldPtr("this", rcv);
    Field("m_b4KActive", static_cast<u32>(st.m_b4KActive));
    Field("m_b4KEnabled", static_cast<u32>(st.m_b4KEnabled));
    Field("m_bRcvStart", static_cast<u32>(st.m_bRcvStart));
    Field("m_dwFlag", st.m_dwFlag);
    FieldPtr("m_pfReg", reinterpret_cast<void*>(st.m_pfReg));
    FieldPtr("m_pfUnreg", reinterpret_cast<void*>(st.m_pfUnreg));
    Field("m_dwPacketBuffNum", st.m_dwPacketBuffNum);
    const TLocalNetParam& a = st.m_tRcvAddr;
    FieldHex("m_tLocalNet.m_dwRTPAddr", a.m_tLocalNet.m_dwRTPAddr);
    Field("m_tLocalNet.m_wRTPPort", a.m_tLocalNet.m_wRTPPort);
    FieldHex("m_tLocalNet.m_dwRTCPAddr", a.m_tLocalNet.m_dwRTCPAddr);
    Field("m_tLocalNet.m_wRTCPPort", a.m_tLocalNet.m_wRTCPPort);
    FieldHex("m_dwRtcpBackAddr", a.m_dwRtcpBackAddr);
    Field("m_wRtcpBackPort", a.m_wRtcpBackPort);
    Field("m_dwRtpUserDataLen", a.m_tLocalNet.m_dwRtpUserDataLen);
    UserData("m_dwRtcpUserDataLen", a.m_tLocalNet.m_dwRtcpUserDataLen, a.m_tLocalNet.m_dwRtcpUserData);
    mnos::Print("\n CVxvMediaRcv Object [%d] Advanced Setting Param-------------\n", index);
    Field("m_byRmtActivePT", adv.m_byRmtActivePT);
    Field("m_byRealPT", adv.m_byRealPT);
    Field("m_bDecryption", static_cast<u32>(adv.m_bDecryption));
    if (adv.m_bDecryption == 1) {
        Field("m_byDecryptMode", adv.m_byDecryptMode);
        Field("m_wKeySize", adv.m_wKeySize);
    }
    Field("m_bConfuedAdjust", 0);
    Field("m_bRepeatSnd", static_cast<u32>(adv.m_bRepeatSnd));
    Field("m_wFirstTimeSpan", adv.m_tRSParam.m_wFirstTimeSpan);
    Field("m_wSecondTimeSpan", adv.m_tRSParam.m_wSecondTimeSpan);
    Field("m_wThirdTimeSpan", adv.m_tRSParam.m_wThirdTimeSpan);
    Field("m_wRejectTimeSpan", adv.m_tRSParam.m_wRejectTimeSpan);
    mnos::Print("\n CVxvMediaRcv Object [%d] Statistics -------------\n", index);
    Field("m_dwMaxFrameSize", st.m_dwMaxFrameSize);
    Field("m_byMediaType", pt);
    Field("m_dwFrameID", st.m_dwFrameID);
    Field("m_dwFrameNum", stats.m_dwFrameNum);
    Field("m_dwPackNum", stats.m_dwPackNum);
    Field("m_dwPackLose", stats.m_dwPackLose);
    Field("m_dwPackIndexError", stats.m_dwPackIndexError);
}

void SocketList(CVxvSocket* const* list, s32 count) {
    mnos::Print("HANDLE   LocalIP     MultiIP    PROT    SndBufSize    RcvBufSize\n");
    for (s32 i = 0; i < count; ++i) {
        const CVxvSocket* s = list[i];
        if (!s) continue;
        mnos::Print("%d     %x        %x        %d       %d       %d\n", s->Handle(), s->LocalAddr(), s->MultiAddr(),
                    s->Port(), s->SndBufSize(), s->RcvBufSize());
    }
}

}  // namespace

extern "C" {

void pbinfo(BOOL32 bShowRcv, BOOL32 bShowSnd) {
    if (bShowSnd == 1) {
        if (!g_tMn.hMediaSndSem) {
            mnos::Print("\n NULL == g_hMediaSndSem \n");
            return;
        }
        MedianetTableLock(true);
        mnos::Print("\n CVxvMediaSnd Object Num: %d \n", MedianetSndCount());
        for (s32 i = 0; i < MedianetSndCount(); ++i)
            if (CVxvMediaSnd* s = MedianetSndAt(i)) ShowSnd(i + 1, s);
        MedianetTableUnlock(true);
    }
    if (bShowRcv == 1) {
        bool locked = g_tMn.hMediaRcvSem != nullptr;
        if (!locked) mnos::Print("\n NULL == g_hMediaRcvSem \n");
        if (locked) MedianetTableLock(false);
        mnos::Print("\n CVxvMediaRcv Object Num: %d \n", MedianetRcvCount());
        for (s32 i = 0; i < MedianetRcvCount(); ++i)
            if (CVxvMediaRcv* r = MedianetRcvAt(i)) ShowRcv(i + 1, r);
        if (locked) MedianetTableUnlock(false);
    }
}

void printsock() {
    mnos::Print("tRecvDataTask status is g_nRefCount=%d \n", g_tMn.nRefCount.load());
    mnos::Print("Prinf vxvMediaNet Lib Valid Socket \n");
    mnos::Print("Max Rcv Socket BufSize:%d Bytes  \n", kMaxRcvSockBuf);
    mnos::Print("Max Snd Socket BufSize:%d Bytes  \n", kMaxSndSockBuf);
    mnos::Print("Default Rcv&Snd Socket BufSize:%d Bytes  \n", kDefaultSockBuf);
    {
        std::lock_guard<std::mutex> lk(g_tMn.rcvSockLock);
        mnos::Print("Valid Rcv Socket Total Num:%d   \n", g_tMn.nRcvSockCount);
        mnos::Print("Valid Rcv Socket List   \n");
        SocketList(g_tMn.apRcvSock, g_tMn.nRcvSockCount);
    }
    mnos::SemTake(g_tMn.hSndSockSem);
    mnos::Print("Valid Snd Socket Total Num:%d   \n", g_tMn.nSndSockCount);
    mnos::Print("Valid Snd Socket List   \n");
    SocketList(g_tMn.apSndSock, g_tMn.nSndSockCount);
    mnos::SemGive(g_tMn.hSndSockSem);
}

void pssinfo(s32 nSndId) {
    CVxvMediaSnd* snd = nSndId >= 1 && nSndId <= MedianetSndCount() ? MedianetSndAt(nSndId - 1) : nullptr;
    if (!snd) {
        mnos::Print("Send object %d is invalid!\n", nSndId);
        return;
    }
    TSockRawInfo rtp{}, rtcp{};
    snd->GetSndSocketInfo(&rtp, &rtcp);
    mnos::Print("Send object %d  socket info:\n", nSndId);
    mnos::Print("     RTP  UseRawSocket:%d IP:0x%x(%d)\n", rtp.m_bRaw, rtp.m_dwRawAddr, rtp.m_dwRawPort);
    mnos::Print("     RTCP UseRawSocket:%d IP:0x%x(%d)\n", rtcp.m_bRaw, rtcp.m_dwRawAddr, rtcp.m_dwRawPort);
}

void mediasocketinfo() {
    mnos::Print("FD_SETSIZE:%d\n", kFdSetSize);
    mnos::Print("Cur Rcv object count:%d Total:%d\n", MedianetRcvCount(), static_cast<s32>(MAX_RCV_OBJ_NUM));
    mnos::Print("Cur Snd object count:%d Total:%d\n", MedianetSndCount(), static_cast<s32>(MAX_SND_OBJ_NUM));
    s32 rcv = 0, snd = 0;
    {
        std::lock_guard<std::mutex> lk(g_tMn.rcvSockLock);
        rcv = g_tMn.nRcvSockCount;
    }
    mnos::SemTake(g_tMn.hSndSockSem);
    snd = g_tMn.nSndSockCount;
    mnos::SemGive(g_tMn.hSndSockSem);
    mnos::Print("Cur Rcv socket count:%d Total:%d\n", rcv, static_cast<s32>(MAX_RCV_SOCK_NUM));
    mnos::Print("Cur Snd socket count:%d Total:%d\n", snd, static_cast<s32>(MAX_SND_SOCK_NUM));
}

s32 pdbginfo(s32 n) {
    if (n == 0) {
        g_tMn.dwPackCbMax = 0;
        g_tMn.dwFrameCbMax = 0;
        return 0;
    }
    if (n != 1) return n - 1;
    // Values of the original task bookkeeping that nothing else reads any more.
    const s32 exitTask = 0, threadPos = -1;
    const intptr_t sockHandle = -1;
    mnos::Print("current udp datagram call back flag:%d\n", g_tMn.dwPackCbFlag.load());
    mnos::Print("max udp datagram call back time(ms):%d\n", g_tMn.dwPackCbMax.load());
    mnos::Print("current frame call back flag:%d\n", g_tMn.dwFrameCbFlag.load());
    mnos::Print("max frame call back time(ms):%d\n", g_tMn.dwFrameCbMax.load());
    mnos::Print("the value of g_bExitTask is:%d\n", exitTask);
    mnos::Print("thread position is:%d\n", threadPos);
    mnos::Print("current socket handle is(d):%d\n", static_cast<s32>(sockHandle));
    mnos::Print("current socket handle is(p):%p\n", reinterpret_cast<void*>(sockHandle));
    return 0;
}

}  // extern "C"
