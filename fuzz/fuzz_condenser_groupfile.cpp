// Fuzz target: the all-groups and filter-groups files of a segment, read back from a
// temporary folder that a damaged or foreign file may have taken over.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "synopsis/condenser/oa_pass.h"

namespace {

// Writes the same input bytes to two files and gives each to its own reader, so one input
// exercises both formats. The readers share a memory pool that lives for a single run, while the
// file names are fixed once per process and the files are removed at normal exit.
struct Files {
    std::string ag = "/tmp/fuzz_condenser_groupfile_" + std::to_string(getpid()) + "_st0_et1.agvm";
    std::string fg = "/tmp/fuzz_condenser_groupfile_" + std::to_string(getpid()) + "_ff10_tf20.fgvm";
    ~Files() {
        unlink(ag.c_str());
        unlink(fg.c_str());
    }
};

void Write(const std::string& path, const uint8_t* data, size_t size) {
    // Mode wb truncates, so a short input keeps no tail of a longer one before it.
    if (FILE* f = fopen(path.c_str(), "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Files files;
    using namespace condenser;
    TOAMemPool* pool = OACreateMemPool(4 * MIN_MEMPOOL_SIZE, 8);
    if (!pool) return 0;
    TOAFilterData d{};
    if (OAFilterDataInit(&d, pool) == 0) {
        Write(files.ag, data, size);
        OAReadAllGroupFile(&d, files.ag.c_str());
        Write(files.fg, data, size);
        // The lists and vectors come from the pool, so destroying it is the only release they get
        // here.
        TOAFilterGroups t{{},
                          0,
                          0,
                          OAListCreate(pool),
                          OAVectorCreate(pool, 1, 4),
                          OAVectorCreate(pool, 1, 28),
                          OAVectorCreate(pool, 1, 4),
                          OAListCreate(pool)};
        OAReadFilterGroupFile(&t, pool, files.fg.c_str());
    }
    OADestroyMemPool(pool);
    return 0;
}
