#include "client/nvrmgmt/alarm/nvr_alarm_models.h"

#include <iterator>

namespace {

using S = EAlarmModelSet;

struct TCodeRange {
    int lo, hi;
};
struct TModelSet {
    S set;
    TCodeRange ranges[16];
};

// Each set as ranges of codes; a range of {0, 0} ends the row (code 0 is in no set).
const TModelSet kSets[] = {
    {S::A, {{95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 205}}},
    {S::B, {{103, 110}, {112, 114}, {118, 124}, {169, 174}}},
    {S::C, {{135, 168}, {175, 180}, {185, 205}}},
    {S::D, {{86, 88}, {115, 117}}},
    {S::E, {{175, 180}, {185, 205}}},
    {S::F, {{6, 19}, {21, 66}, {69, 205}}},
    {S::G, {{10, 19}, {21, 28}, {34, 36}, {38, 42}, {46, 46}}},
    {S::H, {{47, 49}, {67, 67}}},
    {S::I, {{59, 64}, {81, 81}, {103, 110}, {112, 114}, {118, 124}, {169, 174}}},
    {S::J, {{50, 58}, {68, 68}, {95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 205}}},
    {S::K, {{100, 100}, {125, 125}}},
    {S::L, {{101, 101}, {126, 126}}},
    {S::M, {{102, 102}, {111, 111}, {127, 127}}},
    {S::N,
     {{96, 96},
      {128, 128},
      {135, 135},
      {139, 139},
      {142, 142},
      {145, 145},
      {149, 150},
      {160, 160},
      {162, 162},
      {175, 175},
      {178, 178},
      {188, 188},
      {190, 190}}},
    {S::O,
     {{97, 97},
      {129, 129},
      {136, 136},
      {140, 140},
      {143, 143},
      {146, 146},
      {151, 151},
      {153, 153},
      {157, 157},
      {161, 161},
      {163, 163},
      {166, 166},
      {176, 176},
      {179, 179},
      {189, 189},
      {191, 191}}},
    {S::P,
     {{98, 98},
      {130, 130},
      {137, 137},
      {141, 141},
      {144, 144},
      {147, 147},
      {152, 152},
      {154, 154},
      {158, 158},
      {164, 164},
      {167, 167},
      {177, 177},
      {180, 180},
      {192, 192}}},
    {S::Q, {{108, 108}, {120, 120}}},
    {S::R, {{105, 105}, {114, 114}, {123, 123}}},
    {S::S, {{109, 109}, {124, 124}}},
    {S::T, {{110, 110}}},
    {S::U, {{138, 138}, {148, 148}, {155, 156}, {159, 159}, {165, 165}, {168, 168}, {193, 193}}},
    {S::V, {{149, 159}}},
    {S::W, {{77, 80}, {82, 83}}},
    {S::X, {{115, 117}}},
    {S::Y, {{93, 94}}},
};

bool Any(const TAlarmNvrModel& m, std::initializer_list<S> sets) {
    for (S s : sets)
        if (InModelSet(s, m.nTypeCode)) return true;
    return false;
}

constexpr uint16_t kFurtherTypesAbove = 12828;
constexpr uint16_t kEighteenInputsAbove = 12812;
constexpr uint16_t kLegacySnapBelow = 12831;
constexpr uint16_t kOneScreenFrom = 12832;
constexpr uint16_t kOneScreenSetCAbove = 12830;

}  // namespace

bool InModelSet(EAlarmModelSet set, int code) {
    for (const TModelSet& row : kSets) {
        if (row.set != set) continue;
        for (const TCodeRange& r : row.ranges)
            if (r.lo && code >= r.lo && code <= r.hi) return true;
        return false;
    }
    return false;
}

bool InSet(const TAlarmNvrModel& m, EAlarmModelSet set) { return m.bFound && InModelSet(set, m.nTypeCode); }

namespace {
bool AuxOutput(const TAlarmNvrModel& m, bool firstBranch) {
    if (firstBranch) return InModelSet(S::F, m.nTypeCode) && !Any(m, {S::G, S::H, S::J, S::I});
    return Any(m, {S::K, S::L, S::M, S::N, S::O, S::P, S::Q, S::R, S::S, S::T, S::U});
}
}  // namespace

bool HasAuxOutput(const TAlarmNvrModel& m) { return m.bFound && AuxOutput(m, !Any(m, {S::A, S::B})); }

bool ShowAuxOutputRow(const TAlarmNvrModel& m) { return m.bFound && AuxOutput(m, !Any(m, {S::A, S::B, S::U})); }

bool ShowAuxHdmiRow(const TAlarmNvrModel& m) {
    if (!m.bFound || Any(m, {S::A, S::B, S::U})) return false;
    return InModelSet(S::F, m.nTypeCode) && !Any(m, {S::G, S::H, S::J, S::I}) && InModelSet(S::D, m.nTypeCode);
}

bool HasAlarmLed(const TAlarmNvrModel& m) {
    if (!m.bFound || !Any(m, {S::H, S::J, S::I})) return true;
    return InModelSet(S::V, m.nTypeCode);
}

bool ShowOneScreenRow(const TAlarmNvrModel& m) {
    if (!m.bFound || m.wVersion >= kOneScreenFrom || !Any(m, {S::A, S::B})) return true;
    return InModelSet(S::C, m.nTypeCode) && m.wVersion > kOneScreenSetCAbove;
}

bool HasEighteenInputs(const TAlarmNvrModel& m) { return m.bFound && m.wVersion > kEighteenInputsAbove; }
bool IsIo12Locked(const TAlarmNvrModel& m) { return InSet(m, S::E); }
bool IsNoAlarmIoModel(const TAlarmNvrModel& m) {
    return m.bFound && Any(m, {S::A, S::B}) && !InModelSet(S::C, m.nTypeCode);
}
bool IsVlNoOutputModel(const TAlarmNvrModel& m) { return m.bFound && Any(m, {S::A, S::B}); }
bool IsLegacySnapModel(const TAlarmNvrModel& m) { return IsVlNoOutputModel(m) && m.wVersion < kLegacySnapBelow; }
bool HasAuxHdmiOutput(const TAlarmNvrModel& m) { return InSet(m, S::D); }
bool IsCompactModel(const TAlarmNvrModel& m) { return InSet(m, S::Y); }
bool HasFurtherAlarmTypes(const TAlarmNvrModel& m) { return m.bFound && m.wVersion > kFurtherTypesAbove; }
