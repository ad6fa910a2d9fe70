// Fuzz target: the first background of a data directory from outside files. The first
// byte chooses a version-201 background file (even) or a version-300 index file with its
// data file (odd, the next four bytes giving the index file's length).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "synopsis/condenser/condenser.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path root = fs::temp_directory_path() / ("fuzz_condenser_dirinfo_" + std::to_string(getpid()));
    char dirs[2 * OA_DATA_DIR_LEN] = {};
    void* h = nullptr;
    Fixture() {
        fs::create_directories(root / "v201");
        fs::create_directories(root / "v300" / "bf1");
        snprintf(dirs, OA_DATA_DIR_LEN, "%s", (root / "v201").c_str());
        snprintf(dirs + OA_DATA_DIR_LEN, OA_DATA_DIR_LEN, "%s", (root / "v300").c_str());
        setenv("TMPDIR", root.c_str(), 1);
        TOASynopOpenIn in{sizeof(TOASynopOpenIn), 2, dirs, {}};
        if (OASynopOpen(&h, &in) != 0) h = nullptr;
    }
    ~Fixture() {
        if (h) OASynopClose(h);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void Write(const fs::path& path, const uint8_t* data, size_t size) {
    if (FILE* f = fopen(path.c_str(), "wb")) {
        if (size) fwrite(data, 1, size, f);
        fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fx;
    if (!fx.h || size < 1) return 0;
    const bool v300 = data[0] & 1;
    ++data;
    --size;
    TOASynopGetDirInfoIn in{sizeof in, v300 ? 1 : 0};
    TOASynopGetDirInfoOut out{};
    out.u32StructSize = sizeof out;
    if (!v300) {
        Write(fx.root / "v201" / "a.bg", data, size);
    } else {
        uint32_t idxLen = 0;
        if (size >= 4) memcpy(&idxLen, data, 4);
        data += size >= 4 ? 4 : size;
        size -= size >= 4 ? 4 : size;
        if (idxLen > size) idxLen = static_cast<uint32_t>(size);
        Write(fx.root / "v300" / "bf1" / "fn1.idx", data, idxLen);
        Write(fx.root / "v300" / "bf1" / "fn1.dat", data + idxLen, size - idxLen);
    }
    OASynopGetInfo(fx.h, &in, &out);
    return 0;
}
