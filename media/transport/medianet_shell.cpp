// Registers the transport's and the TS/PS library's debug commands with the telnet debug shell,
// so that an operator can call them by name.
#include "media/transport/medianet.h"
#include "media/transport/tsps.h"

#include "platform/osp/osp.h"

namespace {
#define MN_ARGS \
    intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t
// A command whose result is its expression's; MN_CMD for the commands that give nothing back.
#define MN_CMD_RESULT(expr)   \
    [](MN_ARGS) -> intptr_t { \
        (void)a;              \
        (void)b;              \
        (void)c;              \
        (void)d;              \
        (void)e;              \
        return (expr);        \
    }
#define MN_CMD(call) MN_CMD_RESULT(((call), intptr_t{0}))

// An address argument is read from the word the operator typed, quoted or not, and parsed as
// text by the command: a number typed there is never taken as a memory address.
struct TCommand {
    const char* name;
    TOspCmdFunc func;
    const char* usage;
};

const TCommand kCommands[] = {
    {"vxvmedianethelp", MN_CMD(vxvmedianethelp()), "medianet commands"},
    {"vxvmedianetver", MN_CMD_RESULT(vxvmedianetver()), "medianet version"},
    {"pdinfo", MN_CMD(pdinfo(static_cast<s32>(a), static_cast<u16>(b))), "pdinfo(s32 nShowDebugInfo, u16 wPort)"},
    {"rsopen", MN_CMD(rsopen(static_cast<BOOL32>(a), static_cast<BOOL32>(b))),
     "rsopen(BOOL32 bRcvCallback, BOOL32 bSelfSnd)"},
    {"setrepeatsend", MN_CMD(setrepeatsend(static_cast<BOOL32>(a))), "setrepeatsend(s32 nRepeatSnd)"},
    {"setdiscardspan", MN_CMD(setdiscardspan(static_cast<s32>(a))), "setdiscardspan(s32 nDiscardSpan)"},
    {"setrcvdiscardspan", MN_CMD(setrcvdiscardspan(static_cast<s32>(a))), "setrcvdiscardspan(s32 nRcvDiscardSpan)"},
    {"setsleepbyte", MN_CMD(setsleepbyte(static_cast<s32>(a))), "setsleepbyte(s32 nBytes)"},
    {"seth263dsend", MN_CMD(seth263dsend(static_cast<s32>(a))), "seth263dsend(s32 nRtpDSend)"},
    {"setrawsend", MN_CMD(setrawsend(static_cast<BOOL32>(a))), "setrawsend(s32 nRawSend)"},
    {"setUseRawSend", MN_CMD(setUseRawSend(static_cast<BOOL32>(a))), "setUseRawSend(s32 nRawSend)"},
    {"setttl", MN_CMD(setttl(static_cast<u8>(a))), "setttl(s32 nTTL)"},
    {"setchecksum", MN_CMD(setchecksum(static_cast<u8>(a))), "setchecksum(s32 nchecksum)"},
    {"printsock", MN_CMD(printsock()), "printsock()"},
    {"pbinfo", MN_CMD(pbinfo(static_cast<BOOL32>(a), static_cast<BOOL32>(b))),
     "pbinfo(BOOL32 bShowRcv, BOOL32 bShowSnd)"},
    {"mediarecvframerate", MN_CMD(mediarecvframerate(static_cast<s32>(a), static_cast<s32>(b))),
     "mediarecvframerate(s32 nRecvId, s32 nSecond)"},
    {"mediasndframerate", MN_CMD(mediasndframerate(static_cast<s32>(a), static_cast<s32>(b))),
     "mediasndframerate(s32 nSndId, s32 nSecond)"},
    {"mediarelaystart", MN_CMD(mediarelaystart(static_cast<s32>(a), OspCmdArgText(1), static_cast<u16>(c))),
     "mediarelaystart(s32 nRecvId, s8* pchIpStr, u16 wPort)"},
    {"mediarelaystop", MN_CMD(mediarelaystop()), "mediarelaystop()"},
    {"stest", MN_CMD(stest(static_cast<s32>(a), static_cast<s32>(b), static_cast<s32>(c), static_cast<s32>(d))),
     "stest(s32 nSndObjIndex, s32 nFrameLen, s32 nSndNum, s32 nSpan)"},
    {"pssinfo", MN_CMD(pssinfo(static_cast<s32>(a))), "pssinfo(s32 nSndId)"},
    {"mediasocketinfo", MN_CMD(mediasocketinfo()), "mediasocketinfo()"},
    {"pdbginfo", MN_CMD_RESULT(pdbginfo(static_cast<s32>(a))), "pdbginfo(s32 n)"},
    {"mediasendadd", MN_CMD(mediasendadd(static_cast<s32>(a), OspCmdArgText(1), static_cast<u16>(c))),
     "mediasendadd(s32 nSendId, s8* pchIpStr, u16 wPort)"},
    {"mediasenddel", MN_CMD(mediasenddel(static_cast<s32>(a), OspCmdArgText(1), static_cast<u16>(c))),
     "mediasenddel(s32 nSendId, s8* pchIpStr, u16 wPort)"},
    {"setsendrate", MN_CMD(setsendrate(static_cast<s32>(a), static_cast<s32>(b))),
     "setsendrate(s32 nSendId, s32 nNetBand)"},
    {"showsmoothsnd", MN_CMD(showsmoothsnd()), "showsmoothsnd( )"},
    {"disablesmoothsnd", MN_CMD(disablesmoothsnd()), "disablesmoothsnd( )"},
    {"medianetrcvtest", MN_CMD(medianetrcvtest()), "medianetrcvtest()"},
    {"medianetsndtest", MN_CMD(medianetsndtest()), "medianetsndtest()"},
    {"sendaddsock", MN_CMD(sendaddsock()), "sendaddsock()"},
    {"senddelsock", MN_CMD(senddelsock()), "senddelsock()"},
    {"startrcvtask", MN_CMD(startrcvtask(static_cast<s32>(a))), "startrcvtask(int nCurRcvPort)"},
    {"showrcvresult", MN_CMD(showrcvresult()), "showrcvresult( )"},
    {"startsndtask",
     MN_CMD(startsndtask(static_cast<s32>(a), static_cast<s32>(b), static_cast<s32>(c), static_cast<s32>(d),
                         static_cast<u32>(e))),
     "startsndtask(int nPackNum, int nPackLen, int nRaw, int nCurSndPort, int nAddrIP=0)"},
    {"showsimresult", MN_CMD(showsimresult()), "showsimresult( )"},
    {"tspsver", MN_CMD(tspsver()), "TS/PS library version"},
    {"tspshelp", MN_CMD(tspshelp()), "TS/PS library commands"},
    {"tspspd", MN_CMD(tspspd(static_cast<s32>(a))), "tspspd(ID)"},
    {"tspslog", MN_CMD(tspslog(static_cast<s32>(a))), "tspslog(switch)"},
    {"tswopen", MN_CMD(tswopen()), "tswopen"},
};
}  // namespace

void MedianetRegisterCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const auto& c : kCommands) OspRegCommand(c.name, c.func, c.usage);
}
