/*
 * Answers each question by testing the type code against model sets, which may overlap, so one
 * code can be in a limited set and in set C.
 */
#include "client/nvrmgmt/disk/disk_models.h"

#include <initializer_list>

#include "nvrlink/core/data/nclib_data.h"

namespace {

bool InAny(std::initializer_list<ENvrModelSet> sets, int32_t code) {
    for (ENvrModelSet s : sets)
        if (InNvrModelSet(s, code)) return true;
    return false;
}

}  // namespace

bool OffersRaidRecovery(int32_t code) {
    return InAny({kNvrSet_IsModelSetD, kNvrSet_IsModelSetZ, kNvrSet_IsModelSetZA, kNvrSet_IsModelSetC}, code);
}

bool OffersIpSan(int32_t code, uint16_t version) {
    constexpr uint16_t kVerIpSanOnC = 12834;
    const bool limited = InAny({kNvrSet_IsModelSetH, kNvrSet_IsModelSetI, kNvrSet_IsModelSetJ}, code);
    // The version matters only to a limited code that is also in set C: 12833 is refused, 12834
    // accepted.
    return !limited || (InNvrModelSet(kNvrSet_IsModelSetC, code) && version >= kVerIpSanOnC);
}
