/*
 * Writes compressed frames, decoded pictures and audio conversions to files in one folder, each
 * kind limited by its own countdown. The command functions set the countdowns; the dump calls open
 * their files at the first record, flush after each write and close them when the countdown runs
 * out. One mutex guards the folder name, the countdowns and the file handles, and the helpers
 * ending in Locked expect it to be held already.
 */
#include "media/codec/codec_dump.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "compat/win32/win32.h"
#include "media/codec/codec_log.h"

namespace {

std::mutex g_dumpLock;  // the dumps are shared by all wrappers of the process
std::string g_dumpDir;

// Compressed frames: remaining count (-1 = off), base name, the two files.
int32_t g_nRawRemaining = -1;
char g_achRawBase[256] = {};
FILE* g_fRawData = nullptr;
FILE* g_fRawLens = nullptr;

// Decoded pictures.
int32_t g_nDecRemaining = -1;
FILE* g_fDecoded = nullptr;
constexpr const char* kDecodedName = "decdump.yuv";

// Audio conversion.
int32_t g_nAudioRemaining = 500;
// Files 0 and 1 take the source bytes and their lengths, 2 and 3 the PCM and its lengths, and 4
// the PCM again without lengths.
FILE* g_afAudio[5] = {};
constexpr const char* kAudioNames[5] = {"encaudio.dat", "encaudio.txt", "encaftcover.dat", "encaftcover.txt",
                                        "decaudio.dat"};
int32_t g_nMix = 0;

// Creates each parent in turn: "/a/b" makes "/a", then "/a/b". Results are ignored because
// existing folders also make mkdir fail; a folder that is really missing shows up when fopen
// fails.
void MakeDirs(const std::string& dir) {
    for (size_t pos = 1; pos <= dir.size(); ++pos)
        if (pos == dir.size() || dir[pos] == '/') ::mkdir(dir.substr(0, pos).c_str(), 0700);
}

// The dump folder and the paths inside it; the dump lock is held.
std::string DirLocked() {
    // Empty means not resolved yet, so DecSetDumpDir with null or "" brings the default back at
    // the next use.
    if (g_dumpDir.empty()) {
        char dir[MAX_PATH] = {};
        if (GetWindowsDirectoryA(dir, sizeof dir) == 0) std::strcpy(dir, ".");
        g_dumpDir = std::string(dir) + "/decoder_dumps";
    }
    return g_dumpDir;
}

std::string PathLocked(const char* pszName) {
    if (!pszName) return {};
    std::string name(pszName);
    // Both slash kinds and the colon count as separators, so "c:\YUV\Framerp" becomes "Framerp"
    // and "c:" leaves nothing.
    const size_t cut = name.find_last_of("/\\:");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    if (name.empty() || name == "." || name == "..") return {};
    return DirLocked() + "/" + name;
}

FILE* OpenDump(const std::string& path, const char* mode) {
    if (path.empty()) return nullptr;
    MakeDirs(DirLocked());
    return std::fopen(path.c_str(), mode);
}

// Takes the pointer by reference to null it: a second close does nothing, and the next dump sees
// that it must open the file again.
void CloseFile(FILE*& f) {
    if (f) std::fclose(f);
    f = nullptr;
}

}  // namespace

void DecSetDumpDir(const char* pszDir) {
    std::lock_guard<std::mutex> g(g_dumpLock);
    g_dumpDir = pszDir ? pszDir : "";
}

std::string DecDumpDir() {
    std::lock_guard<std::mutex> g(g_dumpLock);
    return DirLocked();
}

std::string DecDumpPath(const char* pszName) {
    std::lock_guard<std::mutex> g(g_dumpLock);
    return PathLocked(pszName);
}

void VxvDumpRawFrame(const uint8_t* pbyData, int32_t nLen) {
    std::lock_guard<std::mutex> g(g_dumpLock);
    // Zero still allows one frame here. rpset(3) stores 2, frames are written at 2, 1 and 0, and
    // the step to -1 closes the files.
    if (g_nRawRemaining < 0 || !pbyData || nLen < 0) return;
    if (!g_fRawData && !g_fRawLens) {
        // An empty base is passed on unchanged, because adding ".dat" to it would turn an unusable
        // name into a path that OpenDump accepts.
        const std::string base = PathLocked(g_achRawBase);
        g_fRawData = OpenDump(base.empty() ? base : base + ".dat", "wb");
        g_fRawLens = OpenDump(base.empty() ? base : base + ".txt", "w+");
    }
    if (g_fRawData) {
        std::fwrite(pbyData, 1, size_t(nLen), g_fRawData);
        std::fflush(g_fRawData);
    }
    if (g_fRawLens) {
        std::fprintf(g_fRawLens, "%d\n", nLen);
        std::fflush(g_fRawLens);
    }
    if (--g_nRawRemaining < 0) {
        CloseFile(g_fRawData);
        CloseFile(g_fRawLens);
    }
}

bool VxvDumpingDecodedPictures() {
    std::lock_guard<std::mutex> g(g_dumpLock);
    return g_nDecRemaining > 0;
}

void VxvDumpDecodedPicture(const uint8_t* pbyPic, int32_t nLen) {
    std::lock_guard<std::mutex> g(g_dumpLock);
    // Unlike the raw countdown, zero already means off here: a value of 25 writes 25 pictures.
    if (g_nDecRemaining <= 0 || !pbyPic || nLen < 0) return;
    if (!g_fDecoded) g_fDecoded = OpenDump(PathLocked(kDecodedName), "wb");
    if (g_fDecoded) {
        std::fwrite(pbyPic, 1, size_t(nLen), g_fDecoded);
        std::fflush(g_fDecoded);
    }
    // Counts down even when the file could not be opened, so the dump ends in any case.
    --g_nDecRemaining;
    DecPrintf(0, "record: %d, pos: %ld\n", g_nDecRemaining, g_fDecoded ? std::ftell(g_fDecoded) : 0L);
    if (g_nDecRemaining <= 0) CloseFile(g_fDecoded);
}

void VxvDumpAudioConvert(const uint8_t* pbySrc, int32_t nSrcLen, const uint8_t* pbyPcm, int32_t nPcmLen) {
    std::lock_guard<std::mutex> g(g_dumpLock);
    // Conversions at another debug level return before the countdown and do not use it up.
    if (g_nDecDebugLevel != 20 || g_nAudioRemaining < 0) return;
    for (int i = 0; i < 5; ++i)
        if (!g_afAudio[i]) g_afAudio[i] = OpenDump(PathLocked(kAudioNames[i]), (i == 1 || i == 3) ? "w+" : "wb");
    // A null buffer or negative length skips both files, which keeps the lengths in step with the
    // data.
    auto put = [](FILE* data, FILE* lens, const uint8_t* p, int32_t n) {
        if (!p || n < 0) return;
        if (data) {
            std::fwrite(p, 1, size_t(n), data);
            std::fflush(data);
        }
        if (lens) {
            std::fprintf(lens, "%d\n", n);
            std::fflush(lens);
        }
    };
    put(g_afAudio[0], g_afAudio[1], pbySrc, nSrcLen);
    put(g_afAudio[2], g_afAudio[3], pbyPcm, nPcmLen);
    put(g_afAudio[4], nullptr, pbyPcm, nPcmLen);
    if (--g_nAudioRemaining < 0)
        for (auto& f : g_afAudio) CloseFile(f);
}

void rpset(int32_t nCount, const char* pszBasePath) {
    std::lock_guard<std::mutex> g(g_dumpLock);
    // The base name and its ".dat" ending must fit the 256-byte buffer; a longer name, or
    // one that leaves nothing inside the dump folder, does not arm the dump.
    if (!pszBasePath || std::strlen(pszBasePath) + 4 >= sizeof g_achRawBase || PathLocked(pszBasePath).empty()) {
        DecPrintf(0, "rpset: no usable base name\n");
        return;
    }
    // The old files must be closed here, since the next frame opens files only when both handles
    // are null and would otherwise go on under the old name.
    CloseFile(g_fRawData);
    CloseFile(g_fRawLens);
    std::strcpy(g_achRawBase, pszBasePath);
    g_nRawRemaining = nCount - 1;
}

void rpopen() { rpset(500, "c:\\YUV\\Framerp"); }

void rpclose() {
    std::lock_guard<std::mutex> g(g_dumpLock);
    // Leaves the closing to VxvDumpRawFrame: at 0 the next frame is still written, then the files
    // close.
    if (g_nRawRemaining > 0) g_nRawRemaining = 0;
}

void rdopen(int32_t nCount) {
    std::lock_guard<std::mutex> g(g_dumpLock);
    // Keeps the count within 25 to 500: 10 becomes 25 and 900 becomes 500.
    g_nDecRemaining = nCount < 25 ? 25 : nCount > 500 ? 500 : nCount;
}

void rdclose() {
    std::lock_guard<std::mutex> g(g_dumpLock);
    // One more picture is written, and that call closes the file.
    if (g_nDecRemaining > 1) g_nDecRemaining = 1;
}

void savebit(int32_t nCount) {
    std::lock_guard<std::mutex> g(g_dumpLock);
    g_nAudioRemaining = nCount;
}

void setmix(int32_t nValue) { g_nMix = nValue; }

int32_t VxvMixValue() { return g_nMix; }
