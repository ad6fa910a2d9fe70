// A map data file from outside: the picture reader checks the head's entry and its bounds,
// and the point writer rewrites the points after whatever picture entry the head holds.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "client/emap/emap_map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string picture;
    if (ParsePictureItem(bytes, &picture) && picture.size() > bytes.size()) __builtin_trap();
    static const std::string path = "/tmp/fuzz_emap_vxml_" + std::to_string(getpid()) + ".bin";
    if (FILE* f = fopen(path.c_str(), "wb")) {
        fwrite(data, 1, size, f);
        fclose(f);
    }
    TEMapPointList points;
    for (uint8_t chn = 0; chn < 3; ++chn) {
        TEMapCameraInfoEx p;
        p.byEMapId = 7;
        p.byChnId = chn;
        points[p.Key()] = p;
    }
    WriteMapPoints(path, points, 7);
    // A point item never lands inside the head.
    std::string after;
    FILE* f = fopen(path.c_str(), "rb");
    if (f) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) after.append(buf, n);
        fclose(f);
    }
    if (after.size() >= 10240 && bytes.size() >= 10240 && after.compare(4, 124, bytes, 4, 124) != 0) __builtin_trap();
    unlink(path.c_str());
    return 0;
}
