#include "nvrlink/core/msg/nvr_type_tests.h"

#include <array>
#include <bitset>
#include <cstdlib>

namespace {
constexpr int kMaxCode = kNvrMaxTypeCode;
using TCodeSet = TNvrCodeSet;

struct TTables {
    TCodeSet tests[kNvrTestCount];
    TCodeSet otherCodes;  // codes beyond the table: class 68 holds for them
    TTables() {
        const char* lists[] = {
#define NVR_TYPE_TEST_LIST(name, codes) codes,
            NVR_TYPE_TESTS(NVR_TYPE_TEST_LIST)
#undef NVR_TYPE_TEST_LIST
        };
        for (int i = 0; i < kNvrTestCount; i++) tests[i] = NvrParseCodeList(lists[i]);
        for (int c = 206; c <= kMaxCode; c++) tests[kNvrTest_IsNvrClass68].set((size_t)c);
    }
};
const TTables& Tables() {
    static const TTables t;
    return t;
}

struct TChnRow {
    int channels;
    const char* codes;
};
const TChnRow kChannels[] = {
    {4,
     "0,3,13,21,33-35,39,42,56,59,61,63,64,67,68,72,77,94,95,99,103,106,112,118,121,149,169,172,185,194,197,200,203"},
    {8, "14,20,22,93"},
    {9,
     "1,4,10,38,41,47,50,53,57,60,62,73,78,96,100,104,107,113,119,122,125,128,135,139,142,145,150,160,162,170,173,175,"
     "178,186,188,190,195,198,201,204"},
    {12, "15,23"},
    {20, "17,25"},
    {24, "18,26"},
    {28, "19,27"},
    {32,
     "7,12,28,30,44,49,52,55,75,80,86,91,98,102,109-111,115,124,127,130,131,137,141,144,147,152,154,158,164,167,177,"
     "180,192"},
    {48, "8,31,45,76,82,90,155"},
    {64, "9,32,37,71,83,87,89,116,132,138,148,156,159,165,168,193"},
    {96, "85"},
    {128, "84,88,117,133"},
};
}  // namespace

TNvrCodeSet NvrParseCodeList(const char* list) {
    TCodeSet set;
    const char* p = list;
    while (*p) {
        char* end;
        long lo = strtol(p, &end, 10);
        long hi = lo;
        if (*end == '-') hi = strtol(end + 1, &end, 10);
        for (long c = lo < 0 ? 0 : lo; c <= hi && c <= kMaxCode; c++) set.set((size_t)c);
        p = *end == ',' ? end + 1 : end;
    }
    return set;
}

int NvrTypeTest(ENvrTypeTest test, int32_t typeCode, uint16_t version) {
    if (test >= kNvrTestCount) return 0;
    if (typeCode < 0 || typeCode > kMaxCode) return test == kNvrTest_IsNvrClass68 ? 1 : 0;
    if (test == kNvrTest_IsNvrClass64 && (version <= 12817 || !(NvrTypeTest(kNvrTest_IsLargeNvrA, typeCode, version) ||
                                                                NvrTypeTest(kNvrTest_IsLargeNvrB, typeCode, version))))
        return 0;
    if (test == kNvrTest_IsNvrClass66 && version <= 12829) return 0;
    return Tables().tests[test].test((size_t)typeCode) ? 1 : 0;
}

int NvrMaxChnNum(int32_t typeCode) {
    static const auto sets = [] {
        std::bitset<kMaxCode + 1> s[sizeof(kChannels) / sizeof(kChannels[0])];
        for (size_t i = 0; i < sizeof(kChannels) / sizeof(kChannels[0]); i++)
            s[i] = NvrParseCodeList(kChannels[i].codes);
        return std::to_array(s);
    }();
    if (typeCode < 0 || typeCode > kMaxCode) return 16;
    for (size_t i = 0; i < sets.size(); i++)
        if (sets[i].test((size_t)typeCode)) return kChannels[i].channels;
    return 16;
}
