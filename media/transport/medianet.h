// Public face of the media transport: library start and stop, the process-wide switches, and
// the sender and receiver API objects.
#pragma once

#include "media/transport/media_rcv.h"
#include "media/transport/media_snd.h"
#include "media/transport/medianet_types.h"

extern "C" {
u16 VxvSocketStartup();
u16 VxvSocketCleanup();
void VxvGetMedianetVer(char** ppchVer);

s32 vxvSetMediaTOS(s32 nTOS, s32 nType);
s32 vxvGetMediaTOS(s32 nType);
s32 SetMarkRelyMode(s32 nMode);
s32 SetForceH263Plus(s32 bForce);

// Shell commands.
void pdinfo(s32 nLevel, u16 wPort);
void rsopen(BOOL32 bRcvCallback, BOOL32 bSelfSnd);
void setrepeatsend(BOOL32 bRepeat);
void setdiscardspan(s32 nSpan);
void setrcvdiscardspan(s32 nSpan);
void setsleepbyte(s32 nBytes);
void seth263dsend(s32 nSend);
void setrawsend(BOOL32 bRaw);
void setUseRawSend(BOOL32 bRaw);
void setttl(u8 byTtl);
void setchecksum(u8 byChecksum);
s32 vxvmedianetver();
void vxvmedianethelp();
void printsock();
void pbinfo(BOOL32 bShowRcv, BOOL32 bShowSnd);
void pssinfo(s32 nSndId);
void mediasocketinfo();
s32 pdbginfo(s32 n);
void mediarecvframerate(s32 nRecvId, s32 nSecond);
void mediasndframerate(s32 nSndId, s32 nSecond);
void mediarelaystart(s32 nRecvId, const char* pchIpStr, u16 wPort);
void mediarelaystop();
void mediasendadd(s32 nSendId, const char* pchIpStr, u16 wPort);
void mediasenddel(s32 nSendId, const char* pchIpStr, u16 wPort);
void setsendrate(s32 nSendId, s32 nNetBand);
void stest(s32 nSndObjIndex, s32 nFrameLen, s32 nSndNum, s32 nSpan);
void showsmoothsnd();
void disablesmoothsnd();
void medianetrcvtest();
void medianetsndtest();
void sendaddsock();
void senddelsock();
// UDP test tasks, independent of the library's own sockets.
void startrcvtask(s32 nPort);
void showrcvresult();
void startsndtask(s32 nPackNum, s32 nPackLen, s32 nRaw, s32 nDstPort, u32 dwDstIP);
void showsimresult();
}

// The folder of the running program's settings file ("NetDebugCfg.ini" beside the executable);
// tests point it elsewhere before the first start-up.
void MedianetSetConfigPath(const char* pchPath);
