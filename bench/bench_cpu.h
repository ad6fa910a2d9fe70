// CPU time of this process, of the calling thread, or of a child process and its threads, for the benchmarks
// that compare the cost of our code with a peer program's.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// User and system seconds of a process or thread so far, from its stat file (/proc/<pid>/stat
// or /proc/<pid>/task/<tid>/stat), in clock ticks; 0 when it cannot be read.
inline double StatCpuSeconds(const std::string& statPath) {
    std::ifstream in(statPath);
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

// User and system seconds of a running child so far, all its threads (the accounting
// getrusage gives for a child once it has ended).
inline double ChildCpuSeconds(pid_t pid) { return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat"); }

struct TThreadCpu {
    std::string name;  // the thread's name (comm)
    double seconds;
};

// CPU seconds of every thread of a running process so far, by thread id.
inline std::map<int, TThreadCpu> ThreadCpuSeconds(pid_t pid) {
    std::map<int, TThreadCpu> out;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string task = e.path().string();
        std::ifstream in(task + "/comm");
        std::string comm;
        std::getline(in, comm);
        out[std::atoi(e.path().filename().c_str())] = {comm, StatCpuSeconds(task + "/stat")};
    }
    return out;
}

}  // namespace bench
