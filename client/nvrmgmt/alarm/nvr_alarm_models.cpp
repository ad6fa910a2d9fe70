/*
 * These tests answer which alarm features a recorder has by looking up its type code in named
 * model sets and, for some features, comparing its firmware version with a fixed limit. They hold
 * no state and may be called in any order. When the recorder was not found, HasAlarmLed and
 * ShowOneScreenRow answer true and every other test answers false.
 */
#include "client/nvrmgmt/alarm/nvr_alarm_models.h"

#include <initializer_list>

namespace {

bool Any(const TAlarmNvrModel& m, std::initializer_list<ENvrModelSet> sets) {
    for (ENvrModelSet s : sets)
        if (InNvrModelSet(s, m.nTypeCode)) return true;
    return false;
}

// The names carry the comparison: Above and Below exclude the number itself, From includes it.
// Version 12828 therefore has no further alarm types, while 12829 does.
constexpr uint16_t kFurtherTypesAbove = 12828;
constexpr uint16_t kEighteenInputsAbove = 12812;
constexpr uint16_t kLegacySnapBelow = 12831;
constexpr uint16_t kOneScreenFrom = 12832;
constexpr uint16_t kOneScreenSetCAbove = 12830;

}  // namespace

bool InSet(const TAlarmNvrModel& m, ENvrModelSet set) { return m.bFound && InNvrModelSet(set, m.nTypeCode); }

namespace {
// Does not look at bFound, so callers must check it first. The caller's exclusion sets pick the
// branch: the first needs set F and none of G to J, the second needs just one set of K to U.
bool AuxOutput(const TAlarmNvrModel& m, bool firstBranch) {
    if (firstBranch)
        return InNvrModelSet(kNvrSet_IsModelSetF, m.nTypeCode) &&
               !Any(m, {kNvrSet_IsModelSetG, kNvrSet_IsModelSetH, kNvrSet_IsModelSetJ, kNvrSet_IsModelSetI});
    return Any(m, {kNvrSet_IsModelSetK, kNvrSet_IsModelSetL, kNvrSet_IsModelSetM, kNvrSet_IsModelSetN,
                   kNvrSet_IsModelSetO, kNvrSet_IsModelSetP, kNvrSet_IsModelSetQ, kNvrSet_IsModelSetR,
                   kNvrSet_IsModelSetS, kNvrSet_IsModelSetT, kNvrSet_IsModelSetU});
}
}  // namespace

bool HasAuxOutput(const TAlarmNvrModel& m) {
    return m.bFound && AuxOutput(m, !Any(m, {kNvrSet_IsModelSetA, kNvrSet_IsModelSetB}));
}

// Differs from HasAuxOutput for set U alone: such a model takes the second branch, where U itself
// qualifies, so the row shows even without set F.
bool ShowAuxOutputRow(const TAlarmNvrModel& m) {
    return m.bFound && AuxOutput(m, !Any(m, {kNvrSet_IsModelSetA, kNvrSet_IsModelSetB, kNvrSet_IsModelSetU}));
}

// Repeats the first branch of ShowAuxOutputRow and adds set D, so this row never shows without the
// output row.
bool ShowAuxHdmiRow(const TAlarmNvrModel& m) {
    if (!m.bFound || Any(m, {kNvrSet_IsModelSetA, kNvrSet_IsModelSetB, kNvrSet_IsModelSetU})) return false;
    return InNvrModelSet(kNvrSet_IsModelSetF, m.nTypeCode) &&
           !Any(m, {kNvrSet_IsModelSetG, kNvrSet_IsModelSetH, kNvrSet_IsModelSetJ, kNvrSet_IsModelSetI}) &&
           InNvrModelSet(kNvrSet_IsModelSetD, m.nTypeCode);
}

bool HasAlarmLed(const TAlarmNvrModel& m) {
    if (!m.bFound || !Any(m, {kNvrSet_IsModelSetH, kNvrSet_IsModelSetJ, kNvrSet_IsModelSetI})) return true;
    return InNvrModelSet(kNvrSet_IsModelSetV, m.nTypeCode);
}

bool ShowOneScreenRow(const TAlarmNvrModel& m) {
    if (!m.bFound || m.wVersion >= kOneScreenFrom || !Any(m, {kNvrSet_IsModelSetA, kNvrSet_IsModelSetB})) return true;
    // Reached only below 12832, so with the lower limit of 12830 a set C model passes on exactly
    // version 12831.
    return InNvrModelSet(kNvrSet_IsModelSetC, m.nTypeCode) && m.wVersion > kOneScreenSetCAbove;
}

bool HasEighteenInputs(const TAlarmNvrModel& m) { return m.bFound && m.wVersion > kEighteenInputsAbove; }
bool IsIo12Locked(const TAlarmNvrModel& m) { return InSet(m, kNvrSet_IsModelSetE); }
bool IsNoAlarmIoModel(const TAlarmNvrModel& m) {
    return m.bFound && Any(m, {kNvrSet_IsModelSetA, kNvrSet_IsModelSetB}) &&
           !InNvrModelSet(kNvrSet_IsModelSetC, m.nTypeCode);
}
bool IsVlNoOutputModel(const TAlarmNvrModel& m) {
    return m.bFound && Any(m, {kNvrSet_IsModelSetA, kNvrSet_IsModelSetB});
}
bool IsLegacySnapModel(const TAlarmNvrModel& m) { return IsVlNoOutputModel(m) && m.wVersion < kLegacySnapBelow; }
bool HasAuxHdmiOutput(const TAlarmNvrModel& m) { return InSet(m, kNvrSet_IsModelSetD); }
bool IsCompactModel(const TAlarmNvrModel& m) { return InSet(m, kNvrSet_IsModelSetY); }
bool HasFurtherAlarmTypes(const TAlarmNvrModel& m) { return m.bFound && m.wVersion > kFurtherTypesAbove; }
