// What a program does when its X server goes away under it (the server ended, or the
// connection broke).
#pragma once

#include <SDL.h>

#include <string>

namespace corvane::win32::detail {

// From the first window on: the loss of the window's X display asks the process to end as
// SIGTERM does (a program that watches its stop signals runs its close sequence), instead of
// Xlib ending it from inside the failed call while its threads still run. Nothing happens
// for a window of another window system. A write to a connection whose other end has gone
// then fails instead of ending the process.
void WatchDisplayLoss(SDL_Window* window);
// Once the display is lost no call of the window system may wait for its answer (SDL waits
// for the server's events when it shows, hides or destroys a window): the back end makes none
// (and makes those waits itself, x11_window_map.h).
bool DisplayLost();
// Whether the program itself can open a new connection to $DISPLAY at this moment ("opens",
// or "does not open" with the system's error), for the report of a failed start.
std::string ProbeDisplayOpen();

}  // namespace corvane::win32::detail
