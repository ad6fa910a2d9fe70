// Record download: receivers on a local address, started towards an NVR's record sender,
// all served by one receive task.
#pragma once

#include "media/recorder/ftp_rcv.h"

u16 RpFtpRcvCreate(const TNetAddr* local, u32* ssid);
u16 RpFtpStartRcv(TFtpUdpRcvParam* param, u32 ssid, u32 probeInterval);
u16 RpFtpStopRcv(u32 ssid);
// The receive task, started and ended with the library; 1 when it runs.
int FtpRcvTaskStartUp();
int FtpRcvTaskExit();

// Debug commands of the download.
void setudpdatadropratio(u32 percent);
void setudpcmddropratio(u32 percent);
void rpset2a(int value);
void rpftprcv();
u16 RpFtpSetSndSpeedLimit(s32 bytesPerSecond);
u16 RpFtpSetRcvSpeedLimit(u32 ssid, s32 speed);
