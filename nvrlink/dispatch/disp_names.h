// Event and window-message numbers by their protocol names: events are the generated
// constants, window messages are looked up once in the library's name table.
#ifndef NVRLINK_DISPATCH_DISP_NAMES_H
#define NVRLINK_DISPATCH_DISP_NAMES_H

#include <cstdint>

#include "nvrlink/core/nvr_events.h"

// Number of a WM_NCLIB_* name, 0 when the table has no such name.
uint16_t NcDispWmNo(const char* name);
// Names that were asked for and not found since the start (for the table tests).
unsigned NcDispUnknownNames();

#define NCEV(name) (name)
#define NCWM(name) NcDispWmNo(#name)

#endif
