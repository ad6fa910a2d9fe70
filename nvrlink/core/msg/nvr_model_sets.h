// The NVR model sets the management windows tell models apart by: each set is a fixed list of
// device-type codes ("a-b" ranges and single codes). Set ZR holds for every code below 194 and
// above 205, also for codes outside the type-code byte.
#ifndef NVRLINK_CORE_NVR_MODEL_SETS_H
#define NVRLINK_CORE_NVR_MODEL_SETS_H

#include <cstdint>

#define NVR_MODEL_SETS(X)                                                            \
    X(IsModelSetA, "95-102,111,125-130,135-168,175-180,185-205")                     \
    X(IsModelSetB, "103-110,112-114,118-124,169-174")                                \
    X(IsModelSetC, "135-168,175-180,185-205")                                        \
    X(IsModelSetD, "86-88,115-117")                                                  \
    X(IsModelSetE, "175-180,185-205")                                                \
    X(IsModelSetF, "6-19,21-66,69-205")                                              \
    X(IsModelSetG, "10-19,21-28,34-36,38-42,46")                                     \
    X(IsModelSetH, "47-49,67")                                                       \
    X(IsModelSetI, "59-64,81,103-110,112-114,118-124,169-174")                       \
    X(IsModelSetJ, "50-58,68,95-102,111,125-130,135-168,175-180,185-205")            \
    X(IsModelSetK, "100,125")                                                        \
    X(IsModelSetL, "101,126")                                                        \
    X(IsModelSetM, "102,111,127")                                                    \
    X(IsModelSetN, "96,128,135,139,142,145,149,150,160,162,175,178,188,190")         \
    X(IsModelSetO, "97,129,136,140,143,146,151,153,157,161,163,166,176,179,189,191") \
    X(IsModelSetP, "98,130,137,141,144,147,152,154,158,164,167,177,180,192")         \
    X(IsModelSetQ, "108,120")                                                        \
    X(IsModelSetR, "105,114,123")                                                    \
    X(IsModelSetS, "109,124")                                                        \
    X(IsModelSetT, "110")                                                            \
    X(IsModelSetU, "138,148,155,156,159,165,168,193")                                \
    X(IsModelSetV, "149-159")                                                        \
    X(IsModelSetW, "77-80,82,83")                                                    \
    X(IsModelSetX, "115-117")                                                        \
    X(IsModelSetY, "93,94")                                                          \
    X(IsModelSetZ, "29-32,84,85")                                                    \
    X(IsModelSetZA, "89-92")                                                         \
    X(IsModelSetZB, "157-159")                                                       \
    X(IsModelSetZC, "131-134")                                                       \
    X(IsModelSetZD, "56-58,99-102,111,125-127")                                      \
    X(IsModelSetZE, "99")                                                            \
    X(IsModelSetZF, "106,118,169")                                                   \
    X(IsModelSetZG, "107,119,170")                                                   \
    X(IsModelSetZH, "103,112,121,172")                                               \
    X(IsModelSetZI, "104,113,122,173")                                               \
    X(IsModelSetZJ, "63,64,106-108,118-120")                                         \
    X(IsModelSetZK, "71-80,82,83")                                                   \
    X(IsModelSetZL, "46")                                                            \
    X(IsModelSetZM, "20,33")                                                         \
    X(IsModelSetZN, "37,43-45")                                                      \
    X(IsModelSetZO, "139-144,160,161,175-177,188,189")                               \
    X(IsModelSetZP, "157-159,166-168")                                               \
    X(IsModelSetZQ, "185-187,194-205")                                               \
    X(IsModelSetZR, "0-193,206-255")

enum ENvrModelSet : uint8_t {
#define NVR_MODEL_SET_ENUM(name, codes) kNvrSet_##name,
    NVR_MODEL_SETS(NVR_MODEL_SET_ENUM)
#undef NVR_MODEL_SET_ENUM
        kNvrModelSetCount
};

// True when the device-type code is in the set.
bool InNvrModelSet(ENvrModelSet set, int32_t typeCode);

#endif
