// Small text helpers of the client library used by the windows and the debug commands.
#ifndef NVRLINK_CORE_NCLIB_TEXT_H
#define NVRLINK_CORE_NCLIB_TEXT_H

#include <cstdint>

// "a.b.c.d" of an IPv4 address in network order, in a buffer of the calling thread that
// the next call overwrites.
const char* IpToStr(uint32_t ip);
// Removes the spaces at both ends of the text in place.
void TrimSpace(char* text);
// Trims like TrimSpace, then replaces every inner space by "_".
void TrimSpaceToUnderline(char* text);
// Removes every space from the text in place.
void RemoveSpace(char* text);

#endif
