// Feeds arbitrary bytes to what the platform and GB/T 28181 pages take from an NVR's
// blocks: the IDs at the start of the channel entries (their type and the automatic
// numbering that counts from them) and the platform ID's two forms. The entries come at
// their full 40 bytes, cut or padded with zeros as the dispatcher hands them over.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/nvrmgmt/sysmgr/sys_mgr_gb.h"
#include "client/nvrmgmt/sysmgr/sys_mgr_platform.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

constexpr size_t kEntries = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t table[kEntries * sysmgr_gb::kChanEntryLen] = {};
    std::memcpy(table, data, std::min(size, sizeof table));
    for (size_t i = 0; i < kEntries; ++i) {
        const std::string id = sysmgr_gb::EntryId(table + i * sysmgr_gb::kChanEntryLen);
        Check(id.size() <= sysmgr_gb::kIdChars);
        const int kind = sysmgr_gb::IdKind(id);
        Check(kind >= -1 && kind <= 1 && (kind < 0) == (id.size() != sysmgr_gb::kIdChars));
        // A successor fits the 20-character field, or numbering stops.
        const std::string next = sysmgr_gb::NextId(id);
        Check(next.size() <= sysmgr_gb::kIdChars);
    }
    // The platform ID as text of any length: the short form holds at most 18 characters,
    // and an 18-character ID comes back unchanged from its long form.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const std::string longer = sysmgr_platform::ExpandId(text), shorter = sysmgr_platform::ShrinkId(text);
    Check(shorter.size() == std::min<size_t>(text.size(), 18));
    if (text.size() == 18) Check(sysmgr_platform::ShrinkId(longer) == text);
    return 0;
}
