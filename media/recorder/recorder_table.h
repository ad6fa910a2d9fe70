// The library's recorder table, for the library's own parts and its debug commands.
#pragma once

#include "media/recorder/recorder.h"

// The recorder at an index, or null when the library is not started or the index is outside the table.
CRecorder* RpGetRecorder(u32 recorderId);
u32 RpRecorderCount();
