// Mapping and unmapping a native window on X with a wait that the loss of the display ends.
// SDL shows a window by mapping it and then waiting for the server's MapNotify, and hides
// (or destroys) one by unmapping it and waiting for its UnmapNotify, in waits without an end:
// a server that goes away inside such a wait leaves the calling thread spinning in Xlib for
// good. The back end does that step itself first; SDL then finds the window as it wants it
// and does not wait.
#pragma once

#include <SDL.h>

namespace corvane::win32::detail {

// Maps `window` unless it is mapped already and waits for the server's MapNotify. False when
// the display was lost meanwhile (no further call on it may be made). True, with nothing
// done, for a window of another window system.
bool X11MapWindow(SDL_Window* window);
// The same for unmapping (withdrawing) a mapped window, with its UnmapNotify.
bool X11UnmapWindow(SDL_Window* window);
// Raises a mapped window over its siblings without asking for the input focus (SDL's own
// raise off X).
void X11RaiseWindow(SDL_Window* window);

}  // namespace corvane::win32::detail
