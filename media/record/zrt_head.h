// The ZRT head before the ASF body of a ZRT record file: magic "ZRTF", version 1, head
// length, decoder id word (decoder 3 in the upper half) and extra data, little-endian.
#pragma once

#include <cstdio>

#include "media/record/record_types.h"

constexpr u32 kZrtMagic = 0x4654525A;  // "ZRTF" in file order
constexpr u16 kZrtVersion = 1;
constexpr u16 kZrtDecoderId = 3;
constexpr u16 kZrtFixedLength = 12;

// Writes the head at the file's start; 19 on a short write, 6 for a head whose length
// cannot hold its extra data.
u16 WriteZrtHead(FILE* file, const TZrtFileHead& head);
// Reads and checks the head at the file's start into the record; 19 on a short read, 20
// for a head that is not acceptable. The ASF body starts at the head length.
u16 ReadZrtHead(FILE* file, TZrtFileHead* head);
// The same from the first bytes of a file held in memory.
u16 ParseZrtHead(const u8* data, size_t available, TZrtFileHead* head);
