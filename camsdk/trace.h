// The library's four trace levels, switched by the debug commands sdklogon and sdklogoff.
#ifndef CAMSDK_TRACE_H
#define CAMSDK_TRACE_H

#include <cstdint>
#include <string>

#include "camsdk/camsdk_export.h"

CAMSDK_API int TraceError(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
CAMSDK_API int TraceDebug(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
CAMSDK_API int TraceInfo(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// Prints a camera request or reply unchanged (never as a format), password elements masked.
CAMSDK_API int TraceCgiInfo(const char* szText);

CAMSDK_API void sdkver();
CAMSDK_API void sdkhelp();
CAMSDK_API void sdklogon(intptr_t nLevel, intptr_t nType);
CAMSDK_API void sdklogoff();

namespace camsdk {
// The text with the content of every element whose name holds "password" or "passwd"
// replaced by asterisks of the same length.
std::string MaskPasswords(const std::string& text);
uint8_t TraceLevel();
}  // namespace camsdk

#endif
