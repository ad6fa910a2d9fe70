#include "client/nvrmgmt/disk/disk_models.h"

#include <cstdint>
#include <initializer_list>

namespace {

struct TCodeRange {
    int32_t from, to;
};
// Unused range slots stay {0, 0} and match nothing.
struct TModelSet {
    EDiskModelSet set;
    TCodeRange ranges[8];
};

constexpr TModelSet kSets[] = {
    {EDiskModelSet::A, {{95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 205}}},
    {EDiskModelSet::B, {{103, 110}, {112, 114}, {118, 124}, {169, 174}}},
    {EDiskModelSet::C, {{135, 168}, {175, 180}, {185, 205}}},
    {EDiskModelSet::D, {{86, 88}, {115, 117}}},
    {EDiskModelSet::H, {{47, 49}, {67, 67}}},
    {EDiskModelSet::I, {{59, 64}, {81, 81}, {103, 110}, {112, 114}, {118, 124}, {169, 174}}},
    {EDiskModelSet::J, {{50, 58}, {68, 68}, {95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 205}}},
    {EDiskModelSet::Z, {{29, 32}, {84, 85}}},
    {EDiskModelSet::ZA, {{89, 92}}},
    {EDiskModelSet::ZC, {{131, 134}}},
    {EDiskModelSet::ZR, {{INT32_MIN, 193}, {206, INT32_MAX}}},
};

}  // namespace

bool InDiskModelSet(EDiskModelSet set, int32_t code) {
    for (const TModelSet& s : kSets) {
        if (s.set != set) continue;
        for (const TCodeRange& r : s.ranges)
            if ((r.from || r.to) && code >= r.from && code <= r.to) return true;
    }
    return false;
}

bool OffersRaidRecovery(int32_t code) {
    for (EDiskModelSet s : {EDiskModelSet::D, EDiskModelSet::Z, EDiskModelSet::ZA, EDiskModelSet::C})
        if (InDiskModelSet(s, code)) return true;
    return false;
}

bool OffersIpSan(int32_t code, uint16_t version) {
    constexpr uint16_t kVerIpSanOnC = 12834;
    const bool limited = InDiskModelSet(EDiskModelSet::H, code) || InDiskModelSet(EDiskModelSet::I, code) ||
                         InDiskModelSet(EDiskModelSet::J, code);
    return !limited || (InDiskModelSet(EDiskModelSet::C, code) && version >= kVerIpSanOnC);
}
