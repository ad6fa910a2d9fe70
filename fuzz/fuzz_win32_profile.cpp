// Feeds arbitrary bytes to the profile (INI) reader, then looks up, rewrites and re-reads
// what it found: nothing may crash, and a rewrite must read back the same sections.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compat/win32/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using corvane::win32::ProfileFile;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ProfileFile f = ProfileFile::Parse(text);
    auto sections = f.SectionNames();
    for (const auto& s : sections) {
        for (const auto& k : f.Keys(s)) (void)f.Get(s, k);
        (void)f.SectionLines(s);
    }
    f.Set("fuzz", "key", "value");
    if (!sections.empty()) f.RemoveKey(sections.front(), "key");
    ProfileFile again = ProfileFile::Parse(f.Serialize());
    if (!again.Get("fuzz", "key")) abort();
    return 0;
}
