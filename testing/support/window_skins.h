// What a window test sets up before it makes a window: the skins and language tables of this
// build, and for a test on an X screen the SDL back end on that screen.
#pragma once

#include <string>

namespace corvane_test {

// The skin folder of this build (bin/skin below $CORVANE_BINARY_DIR, no archive) with its
// language tables read afresh, texts in `language` (3 is English). False when the tables
// cannot be read.
bool UseBuiltSkins(int language = 3);

// Windows drawn on the X screen `display` through the SDL back end, timers on the real clock.
// False when the back end cannot start.
bool UseXDisplay(const std::string& display);

}  // namespace corvane_test
