/*
 * Works out button and tick-all states from the ticked rows alone, without touching a control.
 */
#include "client/nvrmgmt/admin/devices/dev_tick_rules.h"

#include <cstring>

namespace {
constexpr uint8_t kTypeDecoder = 5;
}

TAddTickButtons AddPageTicks(const std::vector<TDevInfo>& ticked, size_t rows, bool checkAll) {
    TAddTickButtons b;
    const bool one = ticked.size() == 1;
    b.bModifyIp = b.bReplace = one;
    // Only the first five characters are compared, so longer type names that begin this way also
    // match.
    b.bAddById = one && strncmp(ticked[0].achTypeName, "ONVIF", 5) == 0;
    b.bAddDvs = !ticked.empty();
    // A decoder cannot stand in for another device.
    if (one && ticked[0].tDevNo.byDevType == kTypeDecoder) b.bReplace = false;
    // Ticking the last row does not turn the box on; it can only stay on.
    b.bCheckAll = checkAll && ticked.size() >= rows;
    return b;
}

TDelTickButtons DelPageTicks(size_t ticked, size_t rows, bool busy) { return {ticked > 0 && !busy, ticked == rows}; }
