// Test switches and statistics of the recorder library: the not-record switch, the memory
// and tick prints, the incoming frame rate and the statistics print task "rppfmshow".
#pragma once

#include "media/recorder/rp_types.h"

// The not-record switch: 1 drops every received frame, 6 writes no frames, 9 drops the
// audio of recordings and of RTP packet downloads; returns n.
int notrec(int n);
bool RpDebugLevel(int level);
// The memory- and tick-print switches: on for n > 0; the new state.
int rpmem(int n);
int rptick(int n);
bool RpMemPrintOn();
bool RpTickPrintOn();
// The recorder callback running now, by the writer's callback code (1 to 12), 0 when none;
// process-wide. cbstat prints it.
u8 RpRecCallbackState();
void RpSetRecCallbackState(u8 code);
void cbstat();
void rptaskshow();
// Logs the milliseconds since prevTick and returns the current tick.
u32 RpTrace(u32 prevTick, const char* text);

// Statistics: the longest file write, the frames lost before and by full buffers, and the
// incoming frame rate (Mbit/s, computed every 3 s from the received frame bytes).
void RpNoteDiskDelay(u32 ms);
u32 RpTakeMaxDiskDelay();
void RpCountLost(u32 inLost, u32 fullLost);
void RpCountFrameIn(u32 bytes);
double RpFrameInRate();
// The statistics print every 2 s while the rppfm switch is on; rppfm toggles the switch and
// returns its new state.
int rppfm();
void RpPfmTaskStart();
void RpPfmTaskStop();
// One print of the statistics task (resets the maxima and counters).
void RpPfmShow();
