// A map package from outside: every entry the reader keeps lies inside the bytes, and the
// import takes no file name that leaves the data folder.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "client/emap/emap_package.h"

// Parses the package in memory, then stores the same bytes in a file for extraction by path; the
// parsed index supplies the maps to extract.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TEMapPackage pkg;
    if (ParseEMapPackage(bytes, &pkg)) {
        // Subtracting after the position test cannot wrap: with 100 bytes and position 90, length
        // 11 exceeds the 10 left and traps.
        for (const TEMapPackageEntry& e : pkg.entries)
            if (e.dataPos > bytes.size() || e.length > bytes.size() - e.dataPos) __builtin_trap();
        if (pkg.index.size() > bytes.size()) __builtin_trap();
    }
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fuzz_emap_package_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "data");
    const std::string package = (dir / "p.vxm").string();
    if (FILE* f = fopen(package.c_str(), "wb")) {
        fwrite(data, 1, size, f);
        fclose(f);
    }
    std::map<uint32_t, TEMapInfo> maps = ReadEMapPackageIndex(pkg.index, (dir / "index.tmp").string(), 1);
    ExtractEMapPackage(package, (dir / "data").string(), &maps);
    for (auto& [id, m] : maps) {
        const std::string path = m.EMapConfigFile;
        // An empty path passes; the slash after the folder name keeps a sibling such as data2 from
        // matching.
        if (!path.empty() && path.rfind((dir / "data").string() + "/", 0) != 0) __builtin_trap();
    }
    // Files extracted from this input must not be there for the next.
    std::filesystem::remove_all(dir / "data");
    return 0;
}
