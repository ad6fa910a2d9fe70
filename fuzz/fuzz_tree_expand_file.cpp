// The file of unfolded tree areas as any program may have left it: split into keys, the
// keys joined again must give the same text (up to its first zero byte), and the keys are
// applied to a small tree. Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/monitor/tree_expand_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    std::vector<std::string> keys = SplitExpandKeys(text);
    if (keys.empty() || JoinExpandKeys(keys) != text) std::abort();
    std::vector<TExpandRow> rows = {
        {true, keys.front(), false, true}, {true, "", false, true}, {false, keys.back(), false, true}};
    for (int i : AreasToExpand(rows, keys))
        if (i < 0 || i >= static_cast<int>(rows.size()) || !rows[i].isArea) std::abort();
    return 0;
}
