// SIGTERM and SIGINT (a desktop's logout, `kill`, Ctrl+C in a terminal) end a program
// through its main window's close sequence, as its own close request does. A watcher thread
// takes the signals; a second signal, or a close sequence that has not ended the process
// after a bounded time, ends it.
#pragma once

#include "compat/win32/win32.h"

// One line of what the watcher does, for the program's own log.
using StopSignalLog = void (*)(const char* line);
// Run on the watcher's thread as soon as a signal is taken, before the close is asked for:
// what lets the window thread, perhaps waiting on something, get to the close at once.
using StopSignalHook = void (*)();

// Holds the two signals back in the calling thread and in every thread started after it.
// Called first thing at start-up, before any other thread runs.
void HoldStopSignals();
// Starts the watcher that posts `closeMsg` to `mainWnd` on a held signal (after `onStop`).
void StartStopSignalWatch(HWND mainWnd, UINT closeMsg, StopSignalLog log, StopSignalHook onStop = nullptr);
// Ends the watcher (the close sequence is over).
void StopStopSignalWatch();
