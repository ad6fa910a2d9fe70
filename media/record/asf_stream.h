// One stream of an ASF record file: a copy of its description with its own data, the
// codec-code translation between callers and files, and its Stream Properties Object.
#pragma once

#include <vector>

#include "media/record/asf_guid.h"
#include "media/record/le_buffer.h"
#include "media/record/record_types.h"

struct TAsfStream {
    TStreamProperty prop{};
    std::vector<u8> codecData;  // audio codec data, video codec data after the bitmap header, or other data
    std::vector<u8> errorCorrectData;

    // Copies the caller's record and the buffers it points to; false for lengths the
    // record cannot carry.
    bool CopyFrom(const TStreamProperty& p);
    // Points the record at this object's own buffers.
    void Fix();
    u32 TypeSpecificLength() const;
    u32 CodecDataLength() const { return static_cast<u32>(codecData.size()); }
};

// The FourCC or format tag stored in a file for a caller's, and back.
void TranslateCodecForWrite(TStreamProperty* p);
void TranslateCodecForRead(TStreamProperty* p);
constexpr u32 FourCC(char a, char b, char c, char d) {
    return static_cast<u32>(static_cast<u8>(a)) | static_cast<u32>(static_cast<u8>(b)) << 8 |
           static_cast<u32>(static_cast<u8>(c)) << 16 | static_cast<u32>(static_cast<u8>(d)) << 24;
}

// The whole Stream Properties Object.
void WriteStreamProperties(CLeWriter& w, const TAsfStream& s);
// Parses the object's fields after its 24-byte start; false when its lengths do not hold.
bool ParseStreamProperties(CLeReader& r, u64 objectSize, TAsfStream* s);
// The error correction kind of a type GUID: 0 none, 1 audio spread, 2 any other.
u16 AsfErrorCorrectionType(const TAsfGuid& type);
