// A save's request to its NVR, made away from the window thread. A page's save goes step by
// step (a write, its answer, the next write or the refusal shown), so each request of it is
// handed to a question in the NVR's lane while the window thread goes on with its messages:
// every other window keeps painting and live video plays, and the dialog shows its busy sign
// and takes no input until the answer, or the library's time-out, comes back. The step after
// it then runs where it was, on the window thread.
#pragma once

#include <cstdint>
#include <functional>

#include "compat/win32/win32.h"

class INvrDataPage;
struct TSysMgrTips;

// Runs `request` in the lane of the NVR of that index and returns its result. On the thread
// that runs the windows it runs on a question of its own, the dialog of `tips` being busy
// meanwhile; on any other thread (a load's question) it runs at once, in the lane.
int SysMgrAwait(int nvrIndex, const TSysMgrTips* tips, const std::function<int()>& request);
// The same for a small window of a page with no busy sign of its own: `wnd` takes no input
// while the request is out.
int SysMgrAwaitIn(int nvrIndex, HWND wnd, const std::function<int()>& request);

// The window `ended` (a dialog of that NVR, or an owner of it) is ending: the requests made
// for it that wait their turn in the lane are dropped, never sent (they return 56, not
// connected), as what they would reach may go with the window. A request already out is
// waited for first. Window thread only.
void SysMgrDropAwaitsOf(int nvrIndex, HWND ended);
