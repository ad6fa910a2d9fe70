// libcondenser: the synopsis composer's exported interface. Every record crosses by
// pointer and starts with u32StructSize, which must equal sizeof of the record here.
#pragma once

#include <cstdint>

extern "C" {

#define OASYNOP_API __attribute__((visibility("default")))

// Result codes.
constexpr int32_t OA_ERR_PARAM = static_cast<int32_t>(0x85200002);
constexpr int32_t OA_ERR_NOMEM = static_cast<int32_t>(0x85200003);
constexpr int32_t OA_ERR_NO_OBJECT_IN_FRAME = static_cast<int32_t>(0x85200004);
constexpr int32_t OA_ERR_PICTURE_TOO_SMALL = static_cast<int32_t>(0x85200005);
constexpr int32_t OA_ERR_ORDER = static_cast<int32_t>(0x85200006);
constexpr int32_t OA_ERR_INTERNAL = static_cast<int32_t>(0x85200007);
constexpr int32_t OA_ERR_NO_INDEX = static_cast<int32_t>(0x85200008);

OASYNOP_API int32_t OASynopGetVersion(void* pvBuffer, int32_t l32BufLen, int32_t* pl32VerLen);
OASYNOP_API void OASynopReload(void);

}  // extern "C"
