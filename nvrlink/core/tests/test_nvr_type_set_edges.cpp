// The NVR type sets against their code lists, typed here by hand: each window family names
// the sets it tells models apart by, and each name is checked through the test that the
// family's code really asks (the type-test table, the model sets or the cache). Every code of
// the type byte is tried, so the first and last member of each range, the codes just outside
// it and the gaps between the ranges are all covered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/msg/nvr_model_sets.h"
#include "nvrlink/core/msg/nvr_type_tests.h"

namespace {

using TIn = std::function<bool(int code)>;
using TRanges = std::vector<std::pair<int, int>>;

// A version above every firmware condition of the combined tests.
constexpr uint16_t kNewest = 0xFFFF;

TIn T(ENvrTypeTest t) {
    return [t](int c) { return NvrTypeTest(t, c, kNewest) != 0; };
}
TIn S(ENvrModelSet s) {
    return [s](int c) { return InNvrModelSet(s, c); };
}
// A test of the cache itself, asked after login stored the code.
TIn Cache(bool (CNCLibData::*test)() const) {
    return [test](int c) {
        static CNCLibData d(nullptr);
        d.SetTypeCode(uint8_t(c));
        return (d.*test)();
    };
}

struct TSetRow {
    const char* name;
    TIn in;
    TRanges codes;
};

// The codes (0 to 255) where the test and the typed list disagree, as "12+ 13-" (+: the test
// holds but the list does not have it; -: the other way round).
std::string Differences(const TSetRow& row) {
    std::string out;
    for (int c = 0; c <= kNvrMaxTypeCode; c++) {
        bool listed = false;
        for (const auto& [lo, hi] : row.codes) listed = listed || (c >= lo && c <= hi);
        const bool in = row.in(c);
        if (in != listed) out += std::to_string(c) + (in ? "+ " : "- ");
    }
    return out;
}

const TRanges kLargeA = {{95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 205}};
const TRanges kLargeB = {{103, 110}, {112, 114}, {118, 124}, {169, 174}};
const TRanges kSetA = {{6, 19}, {21, 66}, {69, 205}};
const TRanges kNewLargeA = {{135, 168}, {175, 180}, {185, 205}};

TRanges Join(TRanges a, const TRanges& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(NvrTypeSetEdges, EveryNamedSetHoldsForItsCodesOnly) {
    const TSetRow rows[] = {
        // Dispatchers and the main window.
        {"IsTvWall64Model", T(kNvrTest_IsSupportedNvr), kSetA},
        {"IsFourChannelModel", T(kNvrTest_IsNvrClass06), {{20, 20}, {33, 33}}},
        {"IsLargeChannelModel", T(kNvrTest_IsSupportedNvr), kSetA},
        {"HasChannelNumbers", T(kNvrTest_IsChnNoByDevId), {{12, 19}, {21, 28}}},
        // Monitor window, device tree and live view.
        {"IsTypeCodeBelow3", T(kNvrTest_IsNvrClass01), {{0, 2}}},
        {"IsTypeCode20Or33", T(kNvrTest_IsNvrClass06), {{20, 20}, {33, 33}}},
        {"IsTypeCode35", T(kNvrTest_IsNvrClass12), {{35, 35}}},
        {"IsModelGroup1", Cache(&CNCLibData::IsModelGroup1), kLargeA},
        {"IsModelGroup2", Cache(&CNCLibData::IsModelGroup2), kLargeB},
        {"IsModelGroup3", T(kNvrTest_IsNvrClass49), {{111, 114}}},
        {"IsModelGroup4", T(kNvrTest_IsNvrClass50), kNewLargeA},
        {"IsModelGroup5", T(kNvrTest_IsNvrClass67), {{131, 134}}},
        // Playback.
        {"playback IsTypeGroupA", T(kNvrTest_IsNvrClass20), Join({{59, 64}, {81, 81}}, kLargeB)},
        {"playback IsTypeGroupB", T(kNvrTest_IsNvrClass21), Join({{50, 58}, {68, 68}}, kLargeA)},
        {"playback IsTypeGroupC", T(kNvrTest_IsLargeNvrA), kLargeA},
        {"playback IsTypeGroupD", T(kNvrTest_IsLargeNvrB), kLargeB},
        {"playback IsTypeGroupE", T(kNvrTest_IsNvrClass50), kNewLargeA},
        {"playback IsTypeGroupF", T(kNvrTest_IsNvrClass48), {{93, 94}}},
        {"playback IsTypeGroupG", T(kNvrTest_IsSupportedNvr), kSetA},
        {"playback IsTypeGroupH", T(kNvrTest_IsNvrClass47), {{115, 117}}},
        // E-map and front-end device configuration; sets D and E together are the large NVRs
        // of the firmware upgrade dialog.
        {"IsNvrTypeBelow3", T(kNvrTest_IsNvrClass01), {{0, 2}}},
        {"IsNvrTypeSetA", T(kNvrTest_IsSupportedNvr), kSetA},
        {"IsNvrType20Or33", T(kNvrTest_IsNvrClass06), {{20, 20}, {33, 33}}},
        {"IsNvrType33", T(kNvrTest_IsNvrClass10), {{33, 33}}},
        {"IsNvrType35", T(kNvrTest_IsNvrClass12), {{35, 35}}},
        {"IsNvrType46", T(kNvrTest_IsNvrClass14), {{46, 46}}},
        {"IsNvrTypeSetD", T(kNvrTest_IsLargeNvrA), kLargeA},
        {"IsNvrTypeSetE", T(kNvrTest_IsLargeNvrB), kLargeB},
        {"IsNvrTypeSetD or IsNvrTypeSetE", Cache(&CNCLibData::IsLargeNvr), Join(kLargeA, kLargeB)},
        // System management pages (by the letters their tables give).
        {"system IsTypeGroupA", S(kNvrSet_IsModelSetA), kLargeA},
        {"system IsTypeGroupA2", S(kNvrSet_IsModelSetC), kNewLargeA},
        {"system IsTypeGroupB", S(kNvrSet_IsModelSetB), kLargeB},
        {"system IsTypeGroupC", S(kNvrSet_IsModelSetY), {{93, 94}}},
        {"system IsTypeGroupD", T(kNvrTest_IsNvrClass10), {{33, 33}}},
        {"system IsTypeGroupE", S(kNvrSet_IsModelSetZL), {{46, 46}}},
        {"system IsTypeGroupF", S(kNvrSet_IsModelSetH), {{47, 49}, {67, 67}}},
        {"system IsTypeGroupG", S(kNvrSet_IsModelSetJ), Join({{50, 58}, {68, 68}}, kLargeA)},
        {"system IsTypeGroupH", S(kNvrSet_IsModelSetZK), {{71, 80}, {82, 83}}},
        {"system IsTypeGroupI", S(kNvrSet_IsModelSetZA), {{89, 92}}},
        {"system IsTypeGroupJ", S(kNvrSet_IsModelSetD), {{86, 88}, {115, 117}}},
        {"system IsTypeGroupK", T(kNvrTest_IsNvrClass49), {{111, 114}}},
        {"system IsTypeGroupL", S(kNvrSet_IsModelSetZQ), {{185, 187}, {194, 205}}},
        {"system IsTypeGroupM (new firmware)",
         T(kNvrTest_IsNvrClass66),
         {{0, 64}, {67, 68}, {71, 92}, {115, 117}, {131, 180}, {188, 193}}},
        {"system IsTypeGroupN", S(kNvrSet_IsModelSetZC), {{131, 134}}},
        {"system IsTypeGroupP", S(kNvrSet_IsModelSetZM), {{20, 20}, {33, 33}}},
        {"system IsTypeGroupQ", T(kNvrTest_IsNvrClass39), {{51, 51}}},
        {"system IsTypeGroupR", S(kNvrSet_IsModelSetI), Join({{59, 64}, {81, 81}}, kLargeB)},
        {"system IsTypeGroupS", S(kNvrSet_IsModelSetW), {{77, 80}, {82, 83}}},
        {"system IsTypeGroupT", T(kNvrTest_IsNvrClass56), {{169, 180}, {185, 205}}},
        {"system IsTypeGroupU", S(kNvrSet_IsModelSetF), kSetA},
        {"system IsTypeGroupV", S(kNvrSet_IsModelSetG), {{10, 19}, {21, 28}, {34, 36}, {38, 42}, {46, 46}}},
        {"system IsTypeGroupW", S(kNvrSet_IsModelSetZ), {{29, 32}, {84, 85}}},
        {"system IsTypeGroupX", S(kNvrSet_IsModelSetZN), {{37, 37}, {43, 45}}},
        {"system IsTypeGroupY", T(kNvrTest_IsNvrClass13), {{36, 36}, {40, 40}, {46, 46}}},
        {"system IsTypeGroupZ", T(kNvrTest_IsNvrClass15), {{38, 38}, {41, 41}}},
        {"system IsTypeGroupAA", T(kNvrTest_IsNvrClass16), {{39, 39}, {42, 42}}},
        {"system IsTypeGroupAB", S(kNvrSet_IsModelSetK), {{100, 100}, {125, 125}}},
        {"system IsTypeGroupAC", S(kNvrSet_IsModelSetL), {{101, 101}, {126, 126}}},
        {"system IsTypeGroupAD", S(kNvrSet_IsModelSetM), {{102, 102}, {111, 111}, {127, 127}}},
        {"system IsTypeGroupAE",
         S(kNvrSet_IsModelSetN),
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
        {"system IsTypeGroupAF",
         S(kNvrSet_IsModelSetO),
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
        {"system IsTypeGroupAG",
         S(kNvrSet_IsModelSetP),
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
        {"system IsTypeGroupAH", S(kNvrSet_IsModelSetQ), {{108, 108}, {120, 120}}},
        {"system IsTypeGroupAI", S(kNvrSet_IsModelSetR), {{105, 105}, {114, 114}, {123, 123}}},
        {"system IsTypeGroupAJ", S(kNvrSet_IsModelSetS), {{109, 109}, {124, 124}}},
        {"system IsTypeGroupAK", S(kNvrSet_IsModelSetT), {{110, 110}}},
        {"system IsTypeGroupAL",
         S(kNvrSet_IsModelSetU),
         {{138, 138}, {148, 148}, {155, 156}, {159, 159}, {165, 165}, {168, 168}, {193, 193}}},
        {"system IsTypeGroupAM", S(kNvrSet_IsModelSetE), {{175, 180}, {185, 205}}},
        // Group AN holds only inside groups A and B, so its list is its whole condition.
        {"system IsTypeGroupAN (new firmware)",
         T(kNvrTest_IsNvrClass64),
         {{95, 102}, {105, 105}, {108, 111}, {114, 114}, {120, 120}, {123, 130}, {135, 168}, {175, 180}, {185, 205}}},
        {"system IsTypeGroupAO", S(kNvrSet_IsModelSetZP), {{157, 159}, {166, 168}}},
        {"system IsTypeGroupAP", T(kNvrTest_IsChnNoByDevId), {{12, 19}, {21, 28}}},
        {"system IsTypeGroupAQ", T(kNvrTest_IsNvrClass44), {{61, 62}, {64, 64}}},
        // Alarm, picture, disk, output and device windows.
        {"IsModelSetA", S(kNvrSet_IsModelSetA), kLargeA},
        {"IsModelSetB", S(kNvrSet_IsModelSetB), kLargeB},
        {"IsModelSetC", S(kNvrSet_IsModelSetC), kNewLargeA},
        {"IsModelSetD", S(kNvrSet_IsModelSetD), {{86, 88}, {115, 117}}},
        {"IsModelSetE", S(kNvrSet_IsModelSetE), {{175, 180}, {185, 205}}},
        {"IsModelSetF", S(kNvrSet_IsModelSetF), kSetA},
        {"IsModelSetG", S(kNvrSet_IsModelSetG), {{10, 19}, {21, 28}, {34, 36}, {38, 42}, {46, 46}}},
        {"IsModelSetH", S(kNvrSet_IsModelSetH), {{47, 49}, {67, 67}}},
        {"IsModelSetI", S(kNvrSet_IsModelSetI), Join({{59, 64}, {81, 81}}, kLargeB)},
        {"IsModelSetJ", S(kNvrSet_IsModelSetJ), Join({{50, 58}, {68, 68}}, kLargeA)},
        {"IsModelSetK", S(kNvrSet_IsModelSetK), {{100, 100}, {125, 125}}},
        {"IsModelSetL", S(kNvrSet_IsModelSetL), {{101, 101}, {126, 126}}},
        {"IsModelSetM", S(kNvrSet_IsModelSetM), {{102, 102}, {111, 111}, {127, 127}}},
        {"IsModelSetN",
         S(kNvrSet_IsModelSetN),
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
        {"IsModelSetO",
         S(kNvrSet_IsModelSetO),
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
        {"IsModelSetP",
         S(kNvrSet_IsModelSetP),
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
        {"IsModelSetQ", S(kNvrSet_IsModelSetQ), {{108, 108}, {120, 120}}},
        {"IsModelSetR", S(kNvrSet_IsModelSetR), {{105, 105}, {114, 114}, {123, 123}}},
        {"IsModelSetS", S(kNvrSet_IsModelSetS), {{109, 109}, {124, 124}}},
        {"IsModelSetT", S(kNvrSet_IsModelSetT), {{110, 110}}},
        {"IsModelSetU",
         S(kNvrSet_IsModelSetU),
         {{138, 138}, {148, 148}, {155, 156}, {159, 159}, {165, 165}, {168, 168}, {193, 193}}},
        {"IsModelSetV", S(kNvrSet_IsModelSetV), {{149, 159}}},
        {"IsModelSetW", S(kNvrSet_IsModelSetW), {{77, 80}, {82, 83}}},
        {"IsModelSetX", S(kNvrSet_IsModelSetX), {{115, 117}}},
        {"IsModelSetY", S(kNvrSet_IsModelSetY), {{93, 94}}},
        {"IsModelSetZ", S(kNvrSet_IsModelSetZ), {{29, 32}, {84, 85}}},
        {"IsModelSetZA", S(kNvrSet_IsModelSetZA), {{89, 92}}},
        {"IsModelSetZB", S(kNvrSet_IsModelSetZB), {{157, 159}}},
        {"IsModelSetZC", S(kNvrSet_IsModelSetZC), {{131, 134}}},
        {"IsModelSetZD", S(kNvrSet_IsModelSetZD), {{56, 58}, {99, 102}, {111, 111}, {125, 127}}},
        {"IsModelSetZE", S(kNvrSet_IsModelSetZE), {{99, 99}}},
        {"IsModelSetZF", S(kNvrSet_IsModelSetZF), {{106, 106}, {118, 118}, {169, 169}}},
        {"IsModelSetZG", S(kNvrSet_IsModelSetZG), {{107, 107}, {119, 119}, {170, 170}}},
        {"IsModelSetZH", S(kNvrSet_IsModelSetZH), {{103, 103}, {112, 112}, {121, 121}, {172, 172}}},
        {"IsModelSetZI", S(kNvrSet_IsModelSetZI), {{104, 104}, {113, 113}, {122, 122}, {173, 173}}},
        {"IsModelSetZJ", S(kNvrSet_IsModelSetZJ), {{63, 64}, {106, 108}, {118, 120}}},
        {"IsModelSetZK", S(kNvrSet_IsModelSetZK), {{71, 80}, {82, 83}}},
        {"IsModelSetZL", S(kNvrSet_IsModelSetZL), {{46, 46}}},
        {"IsModelSetZM", S(kNvrSet_IsModelSetZM), {{20, 20}, {33, 33}}},
        {"IsModelSetZN", S(kNvrSet_IsModelSetZN), {{37, 37}, {43, 45}}},
        {"IsModelSetZO", S(kNvrSet_IsModelSetZO), {{139, 144}, {160, 161}, {175, 177}, {188, 189}}},
        {"IsModelSetZP", S(kNvrSet_IsModelSetZP), {{157, 159}, {166, 168}}},
        {"IsModelSetZQ", S(kNvrSet_IsModelSetZQ), {{185, 187}, {194, 205}}},
        {"IsModelSetZR", S(kNvrSet_IsModelSetZR), {{0, 193}, {206, 255}}},
        // Administration dialogs: sets C and D are the HiSilicon NVRs.
        {"IsTypeSetA", T(kNvrTest_IsSupportedNvr), kSetA},
        {"IsTypeSetB", T(kNvrTest_IsNvrClass04), {{10, 19}, {21, 28}, {34, 36}, {38, 42}, {46, 46}}},
        {"IsTypeSetC", T(kNvrTest_IsLargeNvrA), kLargeA},
        {"IsTypeSetD", T(kNvrTest_IsLargeNvrB), kLargeB},
        {"IsTypeSetE", T(kNvrTest_IsNvrClass49), {{111, 114}}},
        {"IsTypeSetF", T(kNvrTest_IsNvrClass50), kNewLargeA},
        {"IsTypeSetK", T(kNvrTest_IsNvrClass19), {{47, 49}, {67, 67}}},
        {"IsTypeSetL", T(kNvrTest_IsNvrClass20), Join({{59, 64}, {81, 81}}, kLargeB)},
        {"IsTypeSetM", T(kNvrTest_IsNvrClass21), Join({{50, 58}, {68, 68}}, kLargeA)},
        {"IsTypeSetQ", T(kNvrTest_IsNvrClass42), {{71, 80}, {82, 83}}},
        {"IsTypeSetR", T(kNvrTest_IsNvrClass43), {{77, 80}, {82, 83}}},
        {"IsTypeSetS", T(kNvrTest_IsNvrClass45), {{89, 92}}},
        {"IsTypeSetT", T(kNvrTest_IsNvrClass48), {{93, 94}}},
        {"IsTypeSetU", T(kNvrTest_IsNvrClass56), {{169, 180}, {185, 205}}},
        {"IsTypeSetV", T(kNvrTest_IsNvrClass10), {{33, 33}}},
        {"IsTypeSetW", T(kNvrTest_IsNvrClass06), {{20, 20}, {33, 33}}},
        // TV wall, face views, synopsis and virtual channels.
        {"HasEthExPortsB", T(kNvrTest_IsNvrClass46), {{86, 88}, {115, 117}}},
        {"IsFaceNvrType", T(kNvrTest_IsNvrClass47), {{115, 117}}},
        {"IsSmartNvrType", T(kNvrTest_IsNvrClass67), {{131, 134}}},
        {"IsSynopsisNvr", T(kNvrTest_IsNvrClass47), {{115, 117}}},
        {"IsPipModel", T(kNvrTest_IsNvrClass50), kNewLargeA},
    };
    for (const TSetRow& row : rows) EXPECT_EQ(Differences(row), "") << row.name;
}

}  // namespace
