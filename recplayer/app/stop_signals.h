// SIGTERM and SIGINT end the player through its window's close sequence (the window place
// and the play list are saved), as the close button does. A watcher thread takes the
// signals; a second signal, or a close sequence that has not ended in time, ends the process.
#pragma once

#include "compat/win32/win32_types.h"

// Holds the two signals back in this thread and every thread started after it; called
// first at start-up, before any other thread runs.
void HoldPlayerStopSignals();
void StartPlayerStopWatch(HWND mainWnd);
void StopPlayerStopWatch();
