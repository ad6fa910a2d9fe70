// Fuzz target: the device-list file reader, fed the input as the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/app/device_list_xml.h"

// Stores the input in a file named by process id, reads it back as a device list and traps when
// the areas or records exceed their limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_device_list_" + std::to_string(getpid()) + ".xml";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    std::vector<std::string> areas;
    std::vector<TNvrInfo> recs;
    ReadDeviceListFile(path.c_str(), &areas, &recs);
    if (areas.size() > DEVLIST_MAX_AREAS || recs.size() > DEVLIST_MAX_NVRS) __builtin_trap();
    // A name with no terminator makes strnlen return the full array size, which traps.
    for (const TNvrInfo& r : recs)
        if (strnlen(r.NvrName, sizeof r.NvrName) >= sizeof r.NvrName) __builtin_trap();
    return 0;
}
