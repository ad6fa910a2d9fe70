// Feeds the settings-file helpers arbitrary file contents: the readers on an open file, and
// the writers and the list reader on a copy on disk.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/osp/osp.h"

namespace {

const char* const kSections[] = {"Net", "net ", "[x]", "", "S", "List"};
const char* const kKeys[] = {"Port", "key", "EntryNum", "Entry0", "=", ""};

// A file of this process for the writers; created once, rewritten for every input and
// removed at exit. It lies in shared memory where there is some, as the writers flush every
// file they write to its disk.
char g_scratch[64];

const char* ScratchPath() {
    static const bool made = [] {
        const bool shm = ::access("/dev/shm", W_OK) == 0;
        std::snprintf(g_scratch, sizeof g_scratch, "%s/fuzz_osp_ini_XXXXXX", shm ? "/dev/shm" : "/tmp");
        const int fd = ::mkstemp(g_scratch);
        if (fd < 0) return false;
        ::close(fd);
        std::atexit([] { ::unlink(g_scratch); });
        return true;
    }();
    return made ? g_scratch : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string contents = size != 0 ? std::string(reinterpret_cast<const char*>(data), size) : "";
    char buf[64];
    s32 value = 0;

    // Readers on the contents as an open file (a name from the input itself as well).
    std::string readable = contents;
    FILE* file = size != 0 ? ::fmemopen(readable.data(), readable.size(), "rb") : nullptr;
    if (file != nullptr) {
        for (const char* section : kSections) {
            for (const char* key : kKeys) {
                GetRegKeyString2(file, section, key, "default", buf, sizeof buf);
                GetRegKeyInt2(file, section, key, 1, &value);
            }
        }
        const std::string name = contents.substr(0, contents.find('\n')).substr(0, 80);
        GetRegKeyString2(file, name.c_str(), name.c_str(), nullptr, buf, 1);
        std::fclose(file);
    }

    // Writers on a copy of the contents on disk.
    if (size > 4096) return 0;
    const char* path = ScratchPath();
    if (path == nullptr) return 0;
    if (FILE* out = std::fopen(path, "wb")) {
        std::fwrite(contents.data(), 1, contents.size(), out);
        std::fclose(out);
    }
    char storage[4][16];
    char* buffers[4] = {storage[0], storage[1], storage[2], storage[3]};
    u32 count = 4;
    GetRegKeyStringTable(path, "List", "d", buffers, &count, sizeof storage[0]);
    SetRegKeyString(path, "Net", "Port", "2505");
    // A key just written must read back.
    if (SetRegKeyInt(path, "S", "key", -5) && (!GetRegKeyInt(path, "S", "KEY", 0, &value) || value != -5)) {
        std::abort();
    }
    DeleteRegKey(path, "net", "port");
    return 0;
}
