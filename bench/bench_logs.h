// Benchmarks keep the logs of the libraries they run in a folder of their own: the one
// CORVANE_LOG_DIR names, else "bench-logs/<name>" beside the program's folder.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline void UseOwnLogFolder(const char* name) {
    if (const char* dir = getenv("CORVANE_LOG_DIR"); dir && *dir) return;
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    exe[n] = 0;
    const std::filesystem::path folder = std::filesystem::path(exe).parent_path().parent_path() / "bench-logs" / name;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec) setenv("CORVANE_LOG_DIR", folder.c_str(), 1);
}
