// Resident memory of the benchmark process, for the figures per connection, decoder or
// window that the benchmarks print.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace bench {

inline double RssMiB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Resident memory of another running process (/proc/<pid>/statm).
inline double ProcessRssMiB(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0, rss = 0;
    f >> pages >> rss;
    return rss * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

}  // namespace bench
