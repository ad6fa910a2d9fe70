// Fuzz target: the VXS reader opening a file (head block, data head and index) and reading
// its packets one by one, then positioning at the seconds its index names.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "media/record/vxs_lib.h"
#include "media/record/vxs_lib_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_vxs_" + std::to_string(getpid()) + ".vxs";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    CVxsLib lib;
    lib.Create();
    if (lib.BeginRead(path.c_str(), nullptr, 0) == 0) {
        std::vector<u8> buf(kVxsMaxPacketData);
        TVxsPacket p{};
        volatile u32 sum = 0;
        for (u32 second = 0; second < 3; ++second) {
            for (int i = 0; i < 10000; ++i) {
                p.pbyData = buf.data();
                p.dwDataLen = u32(buf.size());
                if (lib.File()->ReadPacket(&p) != 0) break;
                for (u32 j = 0; j < p.dwDataLen; j += 61) sum = sum + p.pbyData[j];
            }
            if (lib.SetReadPos(second) != 0) break;
        }
    }
    lib.Release();
    unlink(path.c_str());
    return 0;
}
