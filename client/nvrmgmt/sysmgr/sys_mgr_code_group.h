// A device-type group of the system management pages: either one of the NVR cache's model
// sets or one of its type tests, so a group table names whichever list the cache already has.
#pragma once

#include <cstdint>

#include "nvrlink/core/data/nclib_data.h"  // the model sets and type tests of the NVR cache

struct TSysMgrCodeGroup {
    enum EKind : uint8_t { ModelSet, TypeTest };
    EKind kind;
    uint8_t id;

    // The type tests named by the group tables are plain code lists: no version condition.
    bool Holds(int typeCode) const {
        return kind == ModelSet ? InNvrModelSet(ENvrModelSet(id), typeCode)
                                : NvrTypeTest(ENvrTypeTest(id), typeCode, 0) != 0;
    }
};

constexpr TSysMgrCodeGroup BySet(ENvrModelSet set) { return {TSysMgrCodeGroup::ModelSet, set}; }
constexpr TSysMgrCodeGroup ByTest(ENvrTypeTest test) { return {TSysMgrCodeGroup::TypeTest, test}; }
