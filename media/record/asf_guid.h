// The ASF object and type identifiers the record files use, as their 16 file bytes.
#pragma once

#include <cstring>

#include "media/record/record_types.h"

// Just the 16 bytes as they lie in the file, so b can be written out or compared directly, without
// regard to the machine's byte order.
struct TAsfGuid {
    u8 b[16];
    bool operator==(const TAsfGuid& o) const { return memcmp(b, o.b, 16) == 0; }
};

// Builds the file bytes of {d1-d2-d3-d4}: the first three fields little-endian.
constexpr TAsfGuid AsfGuid(u32 d1, u16 d2, u16 d3, u64 d4) {
    TAsfGuid g{};
    // The lowest byte goes first: 0x75B22630 becomes 30 26 B2 75.
    for (int i = 0; i < 4; ++i) g.b[i] = static_cast<u8>(d1 >> (8 * i));
    for (int i = 0; i < 2; ++i) g.b[4 + i] = static_cast<u8>(d2 >> (8 * i));
    for (int i = 0; i < 2; ++i) g.b[6 + i] = static_cast<u8>(d3 >> (8 * i));
    // The last eight bytes are stored in reading order, highest byte first: 0xA6D9... begins with
    // A6 D9.
    for (int i = 0; i < 8; ++i) g.b[8 + i] = static_cast<u8>(d4 >> (8 * (7 - i)));
    return g;
}

namespace asfguid {
constexpr TAsfGuid kHeader = AsfGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6Cull);
constexpr TAsfGuid kData = AsfGuid(0x75B22636, 0x668E, 0x11CF, 0xA6D900AA0062CE6Cull);
constexpr TAsfGuid kSimpleIndex = AsfGuid(0x33000890, 0xE5B1, 0x11CF, 0x89F400A0C90349CBull);
constexpr TAsfGuid kFileProperties = AsfGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365ull);
constexpr TAsfGuid kStreamProperties = AsfGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365ull);
constexpr TAsfGuid kHeaderExtension = AsfGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365ull);
constexpr TAsfGuid kContentDescription = AsfGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6Cull);
constexpr TAsfGuid kStreamBitrateProperties = AsfGuid(0x7BF875CE, 0x468D, 0x11D1, 0x8D82006097C9A2B2ull);
constexpr TAsfGuid kPadding = AsfGuid(0x1806D474, 0xCADF, 0x4509, 0xA4BA9AABCB96AAE8ull);
constexpr TAsfGuid kErrorCorrection = AsfGuid(0x75B22635, 0x668E, 0x11CF, 0xA6D900AA0062CE6Cull);
constexpr TAsfGuid kExtendedStreamProperties = AsfGuid(0x14E6A5CB, 0xC672, 0x4332, 0x8399A96952065B5Aull);
constexpr TAsfGuid kIndexParameters = AsfGuid(0xD6E229DF, 0x35DA, 0x11D1, 0x903400A0C90349BEull);
constexpr TAsfGuid kAudioMedia = AsfGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD00805F5C442Bull);
constexpr TAsfGuid kVideoMedia = AsfGuid(0xBC19EFC0, 0x5B4D, 0x11CF, 0xA8FD00805F5C442Bull);
constexpr TAsfGuid kNoErrorCorrection = AsfGuid(0x20FB5700, 0x5B55, 0x11CF, 0xA8FD00805F5C442Bull);
constexpr TAsfGuid kAudioSpread = AsfGuid(0xBFC3CD50, 0x618F, 0x11CF, 0x8BB200AA00B4E220ull);
constexpr TAsfGuid kReserved1 = AsfGuid(0xABD3D211, 0xA9BA, 0x11CF, 0x8EE600C00C205365ull);
// The File ID of a data object while its file is being written.
constexpr TAsfGuid kWritingFileId = AsfGuid(0x3DB64E17, 0x27F1, 0x11D2, 0x8865080036CAD102ull);
}  // namespace asfguid

// Sizes and limits of the record files.
constexpr u32 kAsfPacketSize = 8000;
// 2 MiB; a frame of exactly this size is still accepted.
constexpr u32 kAsfMaxFrameSize = 2097152;
// The size of the first padding object, its 24-byte head included, which leaves 1000 bytes for
// later growth of the header.
constexpr u32 kAsfPaddingReserve = 1024;
// The most that the six count bits of the payload flags byte can hold.
constexpr u32 kAsfMaxPayloads = 63;
// In bytes per stream: 21845 entries of 6 bytes fit, a little over six hours at one per second.
constexpr u32 kAsfIndexBufferSize = 0x20000;
// GUID 16, size 8, File ID 16, packet count 8 and a reserved field of 2. Packets start right
// behind it.
constexpr u32 kAsfDataObjectHeadSize = 50;
