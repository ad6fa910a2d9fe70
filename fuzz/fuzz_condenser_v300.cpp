// Fuzz target: version-300 extraction data from outside. The input is an index file
// followed by an object list: its first four bytes give the index file's length. The groups
// read go on through the long-group split, the play length and the placement.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "synopsis/condenser/oa_pass.h"
#include "synopsis/condenser/oa_records.h"

namespace {

std::string TempPath(const char* ext) {
    return std::string("/tmp/fuzz_condenser_v300_") + std::to_string(getpid()) + ext;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = fopen(path.c_str(), "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
}

struct Files {
    std::string idx = TempPath(".idx"), xml = TempPath(".xml");
    ~Files() {
        unlink(idx.c_str());
        unlink(xml.c_str());
    }
};

// Every group read stands for a filtered group of the segment.
void BuildMap(condenser::TOAFilterData* d) {
    using namespace condenser;
    const TOACurSegInfo& seg = d->tCurSegInfo;
    // The occupancy map follows the background size; the fuzzer keeps it small.
    if (int64_t{seg.l32BgWidth} * seg.l32BgHeight > (1 << 20)) return;
    OASplitLongGroup(d->ptAllGroupsList, d->ptPool);
    TOAPass pass{};
    if (OAPassInit(&pass, d) != 0) return;
    TOAList* ptOwn = pass.pt3DFilterGroupsList;
    pass.pt3DFilterGroupsList = d->ptAllGroupsList;
    pass.l32FilterGroupCnt = OAListGetLength(d->ptAllGroupsList);
    if (pass.l32FilterGroupCnt > 0) BuildmapProcess(&pass);
    pass.pt3DFilterGroupsList = ptOwn;
    if (pass.l32OccOwned) delete[] pass.pu8OccBuf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t idxLen = 0;
    if (size >= 4) memcpy(&idxLen, data, 4);
    data += size >= 4 ? 4 : size;
    size -= size >= 4 ? 4 : size;
    if (idxLen > size) idxLen = static_cast<uint32_t>(size);
    static Files files;
    const std::string& idx = files.idx;
    const std::string& xml = files.xml;
    Write(idx, data, idxLen);
    Write(xml, data + idxLen, size - idxLen);
    using namespace condenser;
    TOAMemPool* pool = OACreateMemPool(4 * MIN_MEMPOOL_SIZE, 8);
    if (!pool) return 0;
    TOAFilterData filter{};
    if (OAFilterDataInit(&filter, pool) == 0) {
        int32_t n = 0;
        // Twice, so that the second file merges with the first one's groups.
        OAReadIdx300(&filter, idx.c_str(), xml.c_str(), 0, &n);
        OAReadIdx300(&filter, idx.c_str(), xml.c_str(), 1, &n);
        GetNextCrossObj(&filter, idx.c_str(), 2);
        BuildMap(&filter);
        OADestroyGroups(filter.ptAllGroupsList);
    }
    OADestroyMemPool(pool);
    return 0;
}
