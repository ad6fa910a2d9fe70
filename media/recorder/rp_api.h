// The recorder library's C interface: start-up and shut-down, and the recorders of one
// process-wide table addressed by their index.
#pragma once

#include "media/recorder/rp_types.h"

u16 RPInit(const TRPInitParam* init, const TRPSysParam* sys);
u16 RPRelease();
u16 RPCreateRec(u32* recorderId);
u16 RPReleaseRec(u32 recorderId);
u16 RPSetRecNetRcvParam(u32 recorderId, const TRecNetRcvParam* param);
// The sender receive stream `index` (as in the receive record) accepts: RTP from the address
// and port, RTCP from the port above; datagrams of any other sender are dropped.
u16 RPSetRecNetSender(u32 recorderId, u8 index, TNetAddr sender);
u16 RPSetCutRecFileLength(u32 recorderId, u32 mib, u32 keyFrame);
u16 RPSetRecRsParam(u32 recorderId, const TRecRSParam* param);
u16 RPSetRecStateCallback(u32 recorderId, PFRECSTATECB callback, u32 context);
u16 RPStartRec(u32 recorderId, const TRecStartParam* param);
u16 RPStopRec(u32 recorderId);
u16 RPDeleteCheckPartion(const char* partition);
