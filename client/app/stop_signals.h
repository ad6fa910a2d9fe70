// SIGTERM and SIGINT (a desktop's logout, `kill`, Ctrl+C in a terminal) end the client
// through the main window's close sequence, as its host's close request does, without the
// exit question. A watcher thread takes the signals; when the close sequence has not ended
// the process after a bounded time, the watcher ends it.
#pragma once

#include "compat/win32/win32.h"

// Holds the two signals back in the calling thread and in every thread started after it.
// Called first thing at start-up, before any other thread runs.
void HoldStopSignals();
// Starts the watcher that asks `mainWnd` to close on a held signal.
void StartStopSignalWatch(HWND mainWnd);
// Ends the watcher (the close sequence is over).
void StopStopSignalWatch();
