// Feeds arbitrary bytes to the reader of an NVR's stored GB28181 attribute block: it never
// reads past the text given, every value it leaves after the clamp is within its
// attribute's range, and the block written from them reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/nvrmgmt/admin/gb_attrs/gb_attr_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t block = data[0] % (kGbBlocks + 2);  // 0 and 17 are no blocks
    TGbAttrTable table{};
    ParseGbBlock(reinterpret_cast<const char*>(data + 1), size - 1, block, &table);
    ClampGbAttrs(&table);
    for (size_t i = 0; i < table.size(); i++)
        if (table[i] < 1 || table[i] > kGbAttrMax[i % kGbAttrs]) std::abort();
    if (block < 1 || block > kGbBlocks) return 0;
    const std::string text = FormatGbBlock(table, block);
    if (text.size() != kGbBlockChars) std::abort();
    TGbAttrTable back{};
    ParseGbBlock(text.data(), text.size(), block, &back);
    ClampGbAttrs(&back);
    if (back != table) std::abort();
    return 0;
}
