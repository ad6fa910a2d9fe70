// Debug commands of the decoder library for OSP's shell: state prints of the decoders in
// the registry, debug logging, and decoder calls for one decoder chosen by its slot.
#pragma once

#include <cstdint>

#include "media/codec/decoder_types.h"

// Registers every command with the shell (safe to call twice).
void VxvDecRegDebugCmds();

void decshowall();
int32_t decodershow(uint32_t dwId);
void decodershowOld();
void decgettimer(uint32_t dwId);
void decsettimer(uint32_t dwId, uint32_t dwMode, double dbPeriod);
void decsetadjtimer(uint32_t dwId, BOOL32 bAdj);
void vxvdeccheck(uint32_t dwId, BOOL32 bCheck);
void getadpcmdis(uint32_t dwId);
void setadpcmdis(uint32_t dwId, BOOL32 bDiscard);
void setsam(uint32_t dwId, BOOL32 bEnable, uint32_t dwRate);
void getsam(uint32_t dwId);
void geterror(uint32_t dwId);
void setmute(uint32_t dwId, BOOL32 bMute);
void setwnd(uint16_t wId, HWND hPlayWnd, BOOL32 bSaveLastFrame);
void getwnd(uint16_t wId);
void decmul(uint32_t dwId, BOOL32 bEnable);
void d1frame(uint32_t dwId, BOOL32 bEnable);
void sharpen(uint32_t dwId, BOOL32 bEnable);
void resetauddecbuff(int32_t nId, int32_t nBuffLen);
void getvolume(uint32_t dwId);
void getref(uint32_t dwId);
void savedecyuv(uint32_t dwId, int32_t nValue);
void declogon(int32_t nLevel);
void declogoff();
void vxvdecoderver();
void vxvdecoderhelp();
void setframe(int32_t nMode, int32_t nDivisor);
void setrever(uint32_t dwId, BOOL32 bOn);
void setangle(uint32_t dwId, int32_t nAngle);
void testthread(uint32_t dwId, uint32_t dwMask);
void checkdeccap();
void chgyuv(uint32_t dwId, BOOL32 bYuv420ConvertType);
void setrect(uint32_t dwId);
void setcolor(uint32_t dwId);
void setvb(uint32_t dwId, BOOL32 bEnable);
void setdrawmode(uint32_t dwId, int32_t nMode);
void setmargins(uint32_t dwId, BOOL32 bOn);
void setzoom(uint32_t dwId, uint8_t byLevel);

// The value `decsetadjtimer` stored (decoding does not read it).
BOOL32 VxvDecAdjTimer();
