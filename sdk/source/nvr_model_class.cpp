#include "sdk/source/nvr_model_class.h"

#include "nvrlink/core/dispatch/disp_event.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"
#include "sdk/nvr_data.h"
#include "sdk/rec_sdk_global.h"

namespace recsdk {
namespace {

struct TRange {
    uint8_t lo, hi;
};
struct TClassRow {
    ENvrClass eClass;
    TRange atRange[12];  // ends at the first empty range
};

// Model codes of each class; codes excluded from a range are split around.
constexpr TClassRow kClasses[] = {
    {ENvrClass::A, {{6, 19}, {21, 66}, {69, 180}, {185, 187}}},
    {ENvrClass::B, {{10, 19}, {21, 28}, {34, 36}, {38, 42}, {46, 46}}},
    {ENvrClass::C, {{29, 32}, {84, 85}}},
    {ENvrClass::D, {{33, 33}}},
    {ENvrClass::E, {{46, 46}}},
    {ENvrClass::F, {{47, 49}, {67, 67}}},
    {ENvrClass::G, {{59, 64}, {81, 81}, {103, 110}, {112, 114}, {118, 124}, {169, 174}}},
    {ENvrClass::H, {{50, 58}, {68, 68}, {95, 102}, {111, 111}, {125, 130}, {135, 168}, {175, 180}, {185, 187}}},
    {ENvrClass::I, {{71, 80}, {82, 83}}},
    {ENvrClass::J, {{61, 62}, {64, 64}}},
    {ENvrClass::K, {{89, 92}}},
    {ENvrClass::L, {{86, 88}, {115, 117}}},
};

}  // namespace

bool InNvrClass(ENvrClass cls, int code) {
    for (const TClassRow& row : kClasses) {
        if (row.eClass != cls) continue;
        for (const TRange& r : row.atRange) {
            if (r.hi == 0) break;
            if (code >= r.lo && code <= r.hi) return true;
        }
    }
    return false;
}

CNvrData* SettingsNvr(int nvrId) { return BadNvrId(nvrId) ? nullptr : CRecSdkGlobal::Get()->GetNvrData(nvrId); }

INVRDisp* SettingsDisp(int nvrId) {
    CNvrData* nvr = SettingsNvr(nvrId);
    IManagerDisp* m = nvr ? nvr->GetManagerDisp() : nullptr;
    return m ? m->GetNVRDisp() : nullptr;
}

}  // namespace recsdk
