// Event and window-message numbers by their protocol names: both are constants generated
// from the library's tables, so a misspelt name does not build.
#ifndef NVRLINK_DISPATCH_DISP_NAMES_H
#define NVRLINK_DISPATCH_DISP_NAMES_H

#include <cstdint>

#include "nvrlink/core/nclib_wm.h"
#include "nvrlink/core/nvr_events.h"

#endif
