// The width-and-sign scalar names every module of the suite uses, in one place. C and C++.
// l32 is a 32-bit integer on every platform (it was `long` on 32-bit Windows); BOOL32 is the
// 32-bit truth value of the platform's interfaces.
#ifndef CORVANE_BASE_TYPES_H
#define CORVANE_BASE_TYPES_H

#include <stdint.h>

typedef uint8_t u8;
typedef int8_t s8;
typedef uint16_t u16;
typedef int16_t s16;
typedef uint32_t u32;
typedef int32_t s32;
typedef int32_t l32;
typedef uint64_t u64;
typedef int64_t s64;
typedef float f32;
typedef double f64;
typedef int32_t BOOL32;

#endif
