// Fuzz target: the log window's readers of a log result and of the user list, fed the
// input as the record and its length, and the export lines of what they kept.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "client/nvrmgmt/log/nvr_log_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t total = 0;
    std::vector<TNvrLogEntry> rows;
    if (ParseLogRows(data, size, &total, &rows)) {
        if (rows.size() > kLogPageSize) __builtin_trap();
        const TLogText text = [](CTextNo n) { return std::to_string(n.Number()); };
        for (const TNvrLogEntry& e : rows) {
            if (e.content.size() > 256 || e.user.size() > 32) __builtin_trap();
            std::tm t{};
            (void)LogExportEntry(e, t, text, 950);
        }
    }
    for (const TNvrUser& u : ParseNvrUsers(data, size))
        if (u.name.size() > 32) __builtin_trap();
    return 0;
}
