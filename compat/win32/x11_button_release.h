// A mouse button released in SDL without the X server's event: the release of a button
// pressed in a window that closes before the release comes in is sent to that window, which
// SDL no longer knows; SDL would then hold the button and drop its next press as no change
// (a click right after a menu or pop-up closed on the press did nothing).
#pragma once

#include <SDL.h>

namespace corvane::win32::detail {

// Puts a release of SDL button `button` over `window` in front of the events SDL reads next,
// so SDL lets the button go as if the server had sent it; false when `window` is not on X.
bool X11PutBackRelease(SDL_Window* window, int button);

}  // namespace corvane::win32::detail
