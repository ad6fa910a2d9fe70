// Test switches and statistics of the recorder library.
#pragma once

#include "media/recorder/rp_types.h"

// The not-record switch: 6 writes no frames, 9 drops the audio of recordings.
void rpnotrec(int level);
bool RpDebugLevel(int level);
// Statistics of the print task: the longest file write and the frames lost.
void RpNoteDiskDelay(u32 ms);
u32 RpTakeMaxDiskDelay();
