// Model and firmware tests of an NVR: which type codes have which features, in one table.
// Each row names a test and the type codes it holds for ("a-b" ranges and single codes).
#ifndef NVRLINK_CORE_NVR_TYPE_TESTS_H
#define NVRLINK_CORE_NVR_TYPE_TESTS_H

#include <bitset>
#include <cstdint>

#define NVR_TYPE_TESTS(X)                                                             \
    X(IsNvrClass01, "0-2")                                                            \
    X(IsNvrClass02, "3-5")                                                            \
    X(IsSupportedNvr, "6-19,21-66,69-205")                                            \
    X(IsNvrClass04, "10-19,21-28,34-36,38-42,46")                                     \
    X(IsChnNoByDevId, "12-19,21-28")                                                  \
    X(IsNvrClass06, "20,33")                                                          \
    X(IsNvrClass07, "21-28")                                                          \
    X(IsNvrClass08, "29-32,84-85")                                                    \
    X(IsNvrClass09, "37,43-45")                                                       \
    X(IsNvrClass10, "33")                                                             \
    X(IsNvrClass11, "34-35")                                                          \
    X(IsNvrClass12, "35")                                                             \
    X(IsNvrClass13, "36,40,46")                                                       \
    X(IsNvrClass14, "46")                                                             \
    X(IsNvrClass15, "38,41")                                                          \
    X(IsNvrClass16, "39,42")                                                          \
    X(IsNvrClass17, "6-9,36-39,43-64,81,96-114,118-130,135-180,188-193")              \
    X(IsNvrClass18, "10-12,34")                                                       \
    X(IsNvrClass19, "47-49,67")                                                       \
    X(IsNvrClass20, "59-64,81,103-110,112-114,118-124,169-174")                       \
    X(IsNvrClass21, "50-58,68,95-102,111,125-130,135-168,175-180,185-205")            \
    X(IsLargeNvrA, "95-102,111,125-130,135-168,175-180,185-205")                      \
    X(IsNvrClass23, "99")                                                             \
    X(IsNvrClass24, "100,125")                                                        \
    X(IsNvrClass25, "101,126")                                                        \
    X(IsNvrClass26, "102,111,127")                                                    \
    X(IsNvrClass27, "96,128,135,139,142,145,149-150,160,162,175,178,188,190")         \
    X(IsNvrClass28, "97,129,136,140,143,146,151,153,157,161,163,166,176,179,189,191") \
    X(IsNvrClass29, "98,130,137,141,144,147,152,154,158,164,167,177,180,192")         \
    X(IsLargeNvrB, "103-110,112-114,118-124,169-174")                                 \
    X(IsNvrClass31, "106,118,169")                                                    \
    X(IsNvrClass32, "107,119,170")                                                    \
    X(IsNvrClass33, "108,120")                                                        \
    X(IsNvrClass34, "103,112,121,172")                                                \
    X(IsNvrClass35, "104,113,122,173")                                                \
    X(IsNvrClass36, "105,114,123")                                                    \
    X(IsNvrClass37, "109,124")                                                        \
    X(IsNvrClass38, "110")                                                            \
    X(IsNvrClass39, "51")                                                             \
    X(IsNvrClass40, "63-64,106-108,118-120")                                          \
    X(IsNvrClass41, "56-58,99-102,111,125-127")                                       \
    X(IsNvrClass42, "71-80,82-83")                                                    \
    X(IsNvrClass43, "77-80,82-83")                                                    \
    X(IsNvrClass44, "61-62,64")                                                       \
    X(IsNvrClass45, "89-92")                                                          \
    X(IsNvrClass46, "86-88,115-117")                                                  \
    X(IsNvrClass47, "115-117")                                                        \
    X(IsNvrClass48, "93-94")                                                          \
    X(IsNvrClass49, "111-114")                                                        \
    X(IsNvrClass50, "135-168,175-180,185-205")                                        \
    X(IsNvrClass51, "157-159")                                                        \
    X(IsNvrClass52, "139-144,160-161,175-177,188-189")                                \
    X(IsNvrClass53, "157-159,166-168")                                                \
    X(IsNvrClass54, "138,148,155-156,159,165,168,193")                                \
    X(IsNvrClass55, "157-159,166-168")                                                \
    X(IsNvrClass56, "169-180,185-205")                                                \
    X(IsNvrClass57, "169-170,172-173")                                                \
    X(IsNvrClass58, "171,174")                                                        \
    X(IsNvrClass59, "175-180,185-205")                                                \
    X(IsNvrClass60, "185-187,194-205")                                                \
    X(IsNvrClass61, "185-187,194-205")                                                \
    X(IsNvrClass62, "135-168,175-180,185-205")                                        \
    X(IsNvrClass63, "86-88,115-117")                                                  \
    X(IsNvrClass64, "95-102,105,108-111,114,120,123-130,135-168,175-180,185-205")     \
    X(IsNvrClass65, "149-159")                                                        \
    X(IsNvrClass66, "0-64,67,68,71-92,115-117,131-180,188-193")                       \
    X(IsNvrClass67, "131-134")                                                        \
    X(IsNvrClass68, "0-193")

enum ENvrTypeTest : uint8_t {
#define NVR_TYPE_TEST_ENUM(name, codes) kNvrTest_##name,
    NVR_TYPE_TESTS(NVR_TYPE_TEST_ENUM)
#undef NVR_TYPE_TEST_ENUM
        kNvrTestCount
};

// The type codes of a code list ("a-b" ranges and single codes, comma-separated); codes
// above the largest type code are left out.
constexpr int kNvrMaxTypeCode = 255;
using TNvrCodeSet = std::bitset<kNvrMaxTypeCode + 1>;
TNvrCodeSet NvrParseCodeList(const char* list);

// 1 when the type code is in the test's set. The combined tests (64 and 66) also check
// their version condition. Class 68 holds for every code except 194 to 205, also for codes
// outside the family.
int NvrTypeTest(ENvrTypeTest test, int32_t typeCode, uint16_t version);
// Channels of the model (16 for every code the table does not name).
int NvrMaxChnNum(int32_t typeCode);

#endif
