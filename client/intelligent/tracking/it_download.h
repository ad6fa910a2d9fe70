// Copying result pictures of the tracking view to the PC: the two copy jobs (all pictures of
// the last query, the checked ones), their folders under the snapshot folder and the copy.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

struct TITDownloadJob {
    std::atomic<uint8_t> cancel{0};
    std::atomic<uint8_t> busy{0};
    // Written by the UI thread before the job is posted, read by the download thread.
    std::vector<std::string> files;
    std::string dest;
    // Written by the download thread, read by the UI thread after the job ended.
    int failed = 0;
    int copied = 0;
};
extern TITDownloadJob g_ITDownloadAll;
extern TITDownloadJob g_ITDownloadSel;

constexpr int kITJobAll = 1, kITJobSelected = 2;

// The job's folder under `base`: the date and time digits ("s" before them and "_" with the
// milliseconds since start-up after them for the checked pictures), ending with a separator.
std::string ITJobFolder(const std::string& base, const std::tm& t, bool selected, uint64_t msSinceStart);
// Copies one picture into `folder` under the part of its path after the last "\\"; false
// when the name is unusable (empty, "." or "..", or holding "/"), or the copy fails.
bool ITCopyFileToFolder(const std::string& path, const std::string& folder);
// Copies the pictures in order until `stop` says so before a file; counts the copied and
// the failed files.
void ITCopyFilesToFolder(const std::vector<std::string>& files, const std::string& folder,
                         const std::atomic<uint8_t>& cancel, const std::atomic<bool>* quit, int* copied, int* failed);
