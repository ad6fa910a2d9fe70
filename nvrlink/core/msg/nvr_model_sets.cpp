#include "nvrlink/core/msg/nvr_model_sets.h"

#include "nvrlink/core/msg/nvr_type_tests.h"

namespace {

struct TModelSets {
    TNvrCodeSet sets[kNvrModelSetCount];
    TModelSets() {
        const char* lists[] = {
#define NVR_MODEL_SET_LIST(name, codes) codes,
            NVR_MODEL_SETS(NVR_MODEL_SET_LIST)
#undef NVR_MODEL_SET_LIST
        };
        for (int i = 0; i < kNvrModelSetCount; i++) sets[i] = NvrParseCodeList(lists[i]);
    }
};

const TModelSets& Sets() {
    static const TModelSets t;
    return t;
}

}  // namespace

bool InNvrModelSet(ENvrModelSet set, int32_t typeCode) {
    if (set >= kNvrModelSetCount) return false;
    if (typeCode < 0 || typeCode > kNvrMaxTypeCode) return set == kNvrSet_IsModelSetZR;
    return Sets().sets[set].test((size_t)typeCode);
}
