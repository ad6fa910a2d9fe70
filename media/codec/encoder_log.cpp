/*
 * Sends level-tagged traces through CodecVPrintf and appends dump data to file pairs held in one
 * mutex-guarded map. The first append of a name opens its pair, and later appends reuse it.
 * Setting the folder closes them all.
 */
#include "media/codec/encoder_log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "media/codec/codec_log.h"

std::atomic<int32_t> g_nEncLogLevel{0};
int32_t g_nEncPreviewOn = 1;
int32_t g_nEncVideoEncOn = 1;
int32_t g_nEncFrameType = 7;

void EncPrintf(int32_t nLevel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    CodecVPrintf(nLevel, g_nEncLogLevel, format, args);
    va_end(args);
}

namespace {

struct DumpFiles {
    std::mutex lock;
    std::string folder = ".";
    std::map<std::string, std::pair<FILE*, FILE*>> files;
};

DumpFiles& Dumps() {
    static auto* d = new DumpFiles;  // shared by every encoder for the life of the process
    return *d;
}

}  // namespace

void EncSetDumpFolder(const char* pchFolder) {
    DumpFiles& d = Dumps();
    std::lock_guard<std::mutex> g(d.lock);
    // A handle is null where its fopen failed. Once the map is cleared, the next append of a name
    // reopens it in the new folder, and the write mode empties a file already there.
    for (auto& [name, f] : d.files) {
        if (f.first) std::fclose(f.first);
        if (f.second) std::fclose(f.second);
    }
    d.files.clear();
    d.folder = pchFolder && *pchFolder ? pchFolder : ".";
}

void EncDumpAppend(const char* pchName, const void* pData, uint32_t dwLen) {
    DumpFiles& d = Dumps();
    std::lock_guard<std::mutex> g(d.lock);
    auto it = d.files.find(pchName);
    if (it == d.files.end()) {
        const std::string base = d.folder + "/" + pchName;
        it = d.files
                 .emplace(pchName, std::make_pair(std::fopen((base + ".dat").c_str(), "wb"),
                                                  std::fopen((base + ".txt").c_str(), "w")))
                 .first;
    }
    // The two files are handled apart, so one that failed to open does not stop the other. A zero
    // length still adds the line "0".
    if (it->second.first && dwLen) {
        std::fwrite(pData, 1, dwLen, it->second.first);
        std::fflush(it->second.first);
    }
    if (it->second.second) {
        std::fprintf(it->second.second, "%d\n", int(dwLen));
        std::fflush(it->second.second);
    }
}
