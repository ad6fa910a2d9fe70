// The file-relative time stamp of a frame the writer is about to put into its record file:
// time stamps run from the file start, a gap of more than 3 s is taken out of the file's
// time line, a frame older than the last one is dropped (the audio stream) or written with
// the last time stamp, and the 32-bit millisecond clock may wrap once within a file.
#pragma once

#include "base/base_types.h"

// The time line of the current file: its start (buffer time base, ms), the file-relative
// time of the last frame handled and the milliseconds of gaps taken out.
struct TRecFileTimeLine {
    u64 qwFileStart = 0;
    u32 dwLastTs = 0;
    u32 dwInterval = 0;
};

// What happened to a frame's time, for the writer's log.
enum : u32 {
    RECTS_WRAPPED = 1,       // the clock wrapped since the file start
    RECTS_BEFORE_START = 2,  // older than the file start: written at the start
    RECTS_DROPPED = 4,       // older than the last frame, dropped
    RECTS_ADJUSTED = 8,      // older than the last frame, written with the last time
    RECTS_GAP = 16,          // more than 3 s after the last frame, the gap taken out
};

struct TRecFrameTs {
    bool bWrite = true;  // false: the frame is dropped
    u32 dwFileTs = 0;    // the file-relative time the line moves to
    u32 dwEvents = 0;    // RECTS_* bits
};

// Moves the time line to a frame of the given time; `dropOld` for a stream whose late frames
// are dropped. The stamp to write is dwFileTs - dwInterval + 1000.
TRecFrameTs RecFrameTimeStamp(TRecFileTimeLine& line, u64 frameTime, bool dropOld);
