// Resident memory of the benchmark process, for the figures per connection, decoder or
// window that the benchmarks print.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

inline double RssMiB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

}  // namespace bench
