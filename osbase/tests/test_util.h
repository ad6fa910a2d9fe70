// Small test utilities shared by the tests of osbase and of the libraries over it:
// temporary folders, whole-file reads and writes, and the dynamic symbols a library defines.
#ifndef OSBASE_TESTS_TEST_UTIL_H
#define OSBASE_TESTS_TEST_UTIL_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "testing/support/test_support.h"

namespace corvane_test {

// A fresh folder under the system's temporary folder, removed with its contents.
using TempDir = CTempDir;

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Names of the dynamic symbols the shared library defines, as `nm -D --defined-only` lists
// them; `ok` is false when nm could not be run.
inline std::set<std::string> DefinedDynamicSymbols(const std::string& library, bool& ok) {
    std::string command = "nm -D --defined-only '" + library + "'";
    std::set<std::string> names;
    FILE* pipe = popen(command.c_str(), "r");
    ok = pipe != nullptr;
    if (pipe == nullptr) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char address[64], type[8], name[512];
        if (std::sscanf(line, "%63s %7s %511s", address, type, name) == 3) names.insert(name);
    }
    ok = pclose(pipe) == 0;
    return names;
}

}  // namespace corvane_test

#endif  // OSBASE_TESTS_TEST_UTIL_H
