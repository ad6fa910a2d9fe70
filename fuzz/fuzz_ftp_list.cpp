// Fuzz target: the FTP LIST reply parser, fed the input as one reply.
#include <cstdint>
#include <cstring>
#include <string>

#include "compat/wininet/ftp_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const WIN32_FIND_DATAA& e : corvane::wininet::ParseFtpListing(text, 1766800000)) {
        volatile size_t n = strnlen(e.cFileName, sizeof e.cFileName);
        if (n >= sizeof e.cFileName) __builtin_trap();
    }
    return 0;
}
