// Event and window-message numbers by their protocol names, looked up once in the
// library's name tables, so that the dispatchers' tables carry names, not numbers.
#ifndef NVRLINK_DISPATCH_DISP_NAMES_H
#define NVRLINK_DISPATCH_DISP_NAMES_H

#include <cstdint>

// Number of an NVR event name, 0 when the table has no such name.
uint16_t NcDispEventNo(const char* name);
// Number of a WM_NCLIB_* name, 0 when the table has no such name.
uint16_t NcDispWmNo(const char* name);
// Names that were asked for and not found since the start (for the table tests).
unsigned NcDispUnknownNames();

#define NCEV(name) NcDispEventNo(#name)
#define NCWM(name) NcDispWmNo(#name)

#endif
