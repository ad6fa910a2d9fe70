// Fuzz target: version-201 extraction data from outside. The input holds the background
// file, the index file and the object list; its first eight bytes give the lengths of the
// first two.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "synopsis/condenser/oa_records.h"

namespace {

struct Files {
    std::string stem = "/tmp/fuzz_condenser_v201_" + std::to_string(getpid());
    ~Files() {
        for (const char* ext : {".bg", ".idx", ".xml"}) unlink((stem + ext).c_str());
    }
};

void Write(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = fopen(path.c_str(), "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Files files;
    uint32_t len[2] = {0, 0};
    if (size < sizeof len) return 0;
    memcpy(len, data, sizeof len);
    data += sizeof len;
    size -= sizeof len;
    const size_t bgLen = len[0] > size ? size : len[0];
    const size_t idxLen = len[1] > size - bgLen ? size - bgLen : len[1];
    Write(files.stem + ".bg", data, bgLen);
    Write(files.stem + ".idx", data + bgLen, idxLen);
    Write(files.stem + ".xml", data + bgLen + idxLen, size - bgLen - idxLen);
    using namespace condenser;
    TOAMemPool* pool = OACreateMemPool(4 * MIN_MEMPOOL_SIZE, 8);
    if (!pool) return 0;
    TOAFilterData filter{};
    if (OAFilterDataInit(&filter, pool) == 0) {
        int32_t n = 0;
        ReadBgDir201(&filter, (files.stem + ".bg").c_str(), &n);
    }
    OADestroyMemPool(pool);
    return 0;
}
