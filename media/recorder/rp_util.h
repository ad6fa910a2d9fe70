// Small file, time and address functions of the recorder library.
#pragma once

#include "media/recorder/rp_types.h"

struct TRpTimeFields {
    u16 year, month, day, hour, minute, second;
};

// 1 when the path names an existing file or folder.
int IsFileExist(const char* path);
// 1 on success; failures are logged with the system error.
int DirCreate(const char* path);
int DirRemove(const char* path);
int FileDelete(const char* path);
// "a.b.c.d" of an IPv4 address in network order, written into buf (16 bytes) and returned.
char* RpIpToStr(u32 ip, char* buf);
// The local calendar fields of a time in seconds (logged); false when it cannot be converted.
bool RpGetTimeFields(u32 seconds, TRpTimeFields* out);
// Calendar seconds and the milliseconds of the local time.
void RpGetCurTime(u32* seconds, u32* ms);
// The smallest power of two above n (1 for 0).
u32 RpPowerOfTwo(u32 n);
