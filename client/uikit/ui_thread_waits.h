// The requests a window awaits on the thread that runs the windows. Such a wait freezes
// every window of the program, live video included, until the NVR answers or the wait times
// out, so none may be made there. The library reports each wait for an NVR's reply
// (NcLibSetSynWaitHook); the kit counts the ones made on the windows' thread and logs each
// with the name of its operation, which is how they are found in a running program.
#pragma once

#include <string>
#include <vector>

// The calling thread runs the windows (the program's main thread; a test's own thread).
void UikitSetUiThread();
bool UikitOnUiThread();
// Counts a wait when the calling thread runs the windows; the hook the library calls.
void UikitNoteAwaitedRequest(const char* who);
// The waits counted on the windows' thread so far, and the names of the last ones.
unsigned UikitUiThreadWaits();
std::vector<std::string> UikitUiThreadWaitNames();
void UikitResetUiThreadWaits();
