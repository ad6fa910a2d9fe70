// CPU time of this process, of the calling thread or of a child process, for the benchmarks
// that compare the cost of our code with a peer program's.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

// User and system seconds of RUSAGE_SELF or RUSAGE_THREAD.
inline double CpuSeconds(int who) {
    rusage ru{};
    getrusage(who, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// User and system seconds of a running child so far, all its threads (/proc/<pid>/stat, the
// accounting getrusage gives for a child once it has ended), in clock ticks.
inline double ChildCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = s.rfind(')');
    if (at == std::string::npos) return 0;
    // Fields after the command name: state is the first, utime the 12th and stime the 13th.
    std::vector<std::string> f;
    for (size_t i = at + 2; i < s.size();) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        f.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    if (f.size() < 13) return 0;
    return (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace bench
