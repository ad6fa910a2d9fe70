// Feeds arbitrary network paths (as an NVR's folder and file names make them) to the share
// mapping: nothing may crash, and a mapped path never leaves its share's folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compat/win32/core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        setenv("CORVANE_SHARES", "127.0.0.1/faces=/srv/faces;nvr/share=/srv/share/", 1);
        return true;
    }();
    (void)configured;
    const std::string path = "\\\\" + std::string(reinterpret_cast<const char*>(data), size);
    const std::string local = corvane::win32::detail::MapSharePath(path);
    if (local.empty()) return 0;
    if (local.rfind("/srv/faces", 0) != 0 && local.rfind("/srv/share", 0) != 0) abort();
    if (local.find("/../") != std::string::npos || local.find("//") != std::string::npos) abort();
    if (local.size() >= 3 && local.compare(local.size() - 3, 3, "/..") == 0) abort();
    return 0;
}
