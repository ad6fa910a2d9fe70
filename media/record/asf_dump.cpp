/*
 * Prints the fields of ASF objects held in memory, for the object kinds a print level selects.
 * AsfDumpHeader walks the objects inside a header by their stored sizes, and DumpObject picks a
 * printer by GUID; the data head, packets and the simple index have entry points of their own.
 * Fields are read one after another from a sequential reader, so the order of the statements is
 * the byte layout and must not change. Text lines go to OspPrintf, while GUIDs go to standard
 * output.
 */
#include "media/record/asf_dump.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "media/record/asf_guid.h"
#include "media/record/le_buffer.h"
#include "platform/osp/osp.h"

namespace {

bool Is(const u8* p, const TAsfGuid& g) { return memcmp(p, g.b, 16) == 0; }

void DumpFileProperties(CLeReader& r) {
    const char* c = "CVxvASFFilePropertiesObject::DumpObject - ";
    u8 id[16];
    for (u8& b : id) b = r.U8();
    AsfDumpLine("%sFileID:", c);
    AsfDumpGuid(id);
    AsfDumpLine("%sFileSize: %llu", c, static_cast<unsigned long long>(r.U64()));
    AsfDumpLine("%sCreationDate: %llu", c, static_cast<unsigned long long>(r.U64()));
    AsfDumpLine("%sDataPacketsCount: %llu", c, static_cast<unsigned long long>(r.U64()));
    AsfDumpLine("%sPlayDuration: %llu", c, static_cast<unsigned long long>(r.U64()));
    AsfDumpLine("%sSendDuration: %llu", c, static_cast<unsigned long long>(r.U64()));
    AsfDumpLine("%sPreroll: %llu", c, static_cast<unsigned long long>(r.U64()));
    AsfDumpLine("%sFlags: %u", c, r.U32());
    AsfDumpLine("%sMinimumDataPacketSize: %u", c, r.U32());
    AsfDumpLine("%sMaximumDataPacketSize: %u", c, r.U32());
    AsfDumpLine("%sMaximumBitrate: %d", c, static_cast<int>(r.U32()));
}

void DumpStreamProperties(CLeReader& r) {
    const char* c = "CVxvASFStreamPropertiesObject::DumpObject - ";
    u8 type[16];
    for (u8& b : type) b = r.U8();
    // Every type GUID other than the audio one is treated as video, which also picks the layout
    // read below.
    const bool audio = memcmp(type, asfguid::kAudioMedia.b, 16) == 0;
    AsfDumpLine("%sStreamType: %s", c, audio ? "audio" : "video");
    AsfDumpGuid(type);
    r.Skip(16);
    AsfDumpLine("%sTimeOffset: %llu", c, static_cast<unsigned long long>(r.U64()));
    const u32 typeLen = r.U32();
    AsfDumpLine("%sTypeSpecificDataLength: %u", c, typeLen);
    AsfDumpLine("%sErrorCorrectionDataLength: %u", c, r.U32());
    // The low 7 bits hold the stream number; the upper bits are flags, so 0x8001 prints as 1.
    AsfDumpLine("%sStreamNumber: %u", c, r.U16() & 0x7Fu);
    r.Skip(4);
    if (audio) {
        AsfDumpLine("%sCodecID: %u", c, r.U16());
        AsfDumpLine("%sNumberOfChannels: %u", c, r.U16());
        AsfDumpLine("%sSamplesPerSecond: %u", c, r.U32());
        AsfDumpLine("%sAverageNumberOfBytesPerSecond: %u", c, r.U32());
        AsfDumpLine("%sBlockAlignment: %u", c, r.U16());
        AsfDumpLine("%sBitsPerSample: %u", c, r.U16());
        AsfDumpLine("%sCodecSpecificDataSize: %ld", c, static_cast<long>(r.U16()));
    } else {
        AsfDumpLine("%sEncodedImageWidth: %u", c, r.U32());
        AsfDumpLine("%sEncodedImageHeight: %u", c, r.U32());
        r.Skip(1);
        AsfDumpLine("%sFormatDataSize: %u", c, r.U16());
        // This size counts the 40-byte bitmap header it starts plus the codec data: 52 gives 12
        // bytes of codec data, and a value below 40 gives 0 and not a wrapped unsigned number.
        const u32 formatSize = r.U32();
        AsfDumpLine("%sImageWidth: %u", c, r.U32());
        AsfDumpLine("%sImageHeight: %u", c, r.U32());
        r.Skip(2);
        AsfDumpLine("%sBitsPerPixelCount: %u", c, r.U16());
        AsfDumpLine("%sCompressionID: 0x%08X", c, r.U32());
        AsfDumpLine("%sCodecSpecificDataSize: %ld", c, static_cast<long>(formatSize >= 40 ? formatSize - 40 : 0));
    }
}

// size must be at least 24, or size - 24 wraps; AsfDumpHeader checks this before the call. An
// object whose GUID or kind matches no branch prints nothing.
void DumpObject(u32 level, const u8* p, u64 size) {
    CLeReader r(p + 24, static_cast<size_t>(size - 24));
    if (Is(p, asfguid::kFileProperties) && AsfDumpOn(level, ASF_DUMP_FILE_PROPERTIES)) {
        DumpFileProperties(r);
    } else if (Is(p, asfguid::kStreamProperties) && AsfDumpOn(level, ASF_DUMP_STREAM_PROPERTIES)) {
        DumpStreamProperties(r);
    } else if (Is(p, asfguid::kHeaderExtension) && AsfDumpOn(level, ASF_DUMP_HEADER_EXTENSION)) {
        const char* c = "CVxvASFHeaderExtensionObject::DumpObject - ";
        u8 reserved[16];
        for (u8& b : reserved) b = r.U8();
        AsfDumpLine("%sReservedField1:", c);
        AsfDumpGuid(reserved);
        AsfDumpLine("%sReservedField2: %u", c, r.U16());
        AsfDumpLine("%sHeaderExtensionDataSize: %u", c, r.U32());
    } else if (Is(p, asfguid::kErrorCorrection) && AsfDumpOn(level, ASF_DUMP_ERROR_CORRECTION)) {
        const char* c = "CVxvASFErrorCorrectionObject::DumpObject - ";
        u8 type[16];
        for (u8& b : type) b = r.U8();
        AsfDumpLine("%sErrorCorrectionType:", c);
        AsfDumpGuid(type);
        AsfDumpLine("%sErrorCorrectionDataLength: %u", c, r.U32());
    } else if (Is(p, asfguid::kContentDescription) && AsfDumpOn(level, ASF_DUMP_CONTENT_DESCRIPTION)) {
        const char* c = "CVxvASFContentDescriptionObject::DumpObject - ";
        static const char* const kNames[] = {"TitleLength", "AuthorLength", "CopyrightLength", "DescriptionLength",
                                             "RatingLength"};
        for (const char* n : kNames) AsfDumpLine("%s%s: %u", c, n, r.U16());
    } else if (Is(p, asfguid::kStreamBitrateProperties) && AsfDumpOn(level, ASF_DUMP_STREAM_BITRATE)) {
        const char* c = "CVxvASFStreamBitratePropertiesObject::DumpObject - ";
        const u16 count = r.U16();
        AsfDumpLine("%sBitrateRecordsCount: %u", c, count);
        // A record takes 6 bytes, 2 of flags and 4 of bitrate. If the count says 3 but 14 bytes
        // are left, two are printed and the loop ends.
        for (u16 i = 0; i < count && r.Left() >= 6; ++i) {
            // Read in its own statement because C++ leaves the evaluation order of call arguments
            // open, and the flags come before the bitrate.
            const u16 flags = r.U16();
            AsfDumpLine("%sStreamNumber: %u AverageBitrate: %u", c, flags & 0x7Fu, r.U32());
        }
    } else if (Is(p, asfguid::kPadding) && AsfDumpOn(level, ASF_DUMP_PADDING)) {
        AsfDumpLine("CVxvASFPaddingObject::DumpObject - PaddingSize: %llu", static_cast<unsigned long long>(size));
    }
}

}  // namespace

// The two group levels come first; other than those and the data range, a level selects just the
// kind with its own number.
bool AsfDumpOn(u32 level, u32 kind) {
    if (level == ASF_DUMP_ALL) return kind != ASF_DUMP_FILE;
    if (level == ASF_DUMP_ALL_HEADER) return kind >= ASF_DUMP_HEADER && kind <= ASF_DUMP_PADDING;
    // Level 203 turns on the data head alone, while 201 and 205 turn on both the head and the
    // packet lines.
    if (kind == ASF_DUMP_DATA) return level >= 200 && level <= 205;
    if (kind == ASF_DUMP_PACKETS) return level == 201 || level == 205;
    return level == kind;
}

void AsfDumpLine(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OspPrintf(1, 0, "%s\r\n", line);
}

void AsfDumpGuid(const u8* g) {
    // The first three GUID fields are stored little-endian: bytes 30 26 B2 75 print as 75B22630.
    // The last eight bytes print in stored order.
    const u32 d1 = u32(g[0]) | u32(g[1]) << 8 | u32(g[2]) << 16 | u32(g[3]) << 24;
    const u32 d2 = g[4] | g[5] << 8, d3 = g[6] | g[7] << 8;
    printf("%8X-%4X-%4X-%2X%2X-%2X%2X%2X%2X%2X%2X\n", d1, d2, d3, g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
}

void AsfDumpHeader(u32 level, const u8* header, size_t size) {
    // 30 bytes are the fixed part: GUID 16, size 8, object count 4 and two reserved bytes.
    if (size < 30) return;
    if (AsfDumpOn(level, ASF_DUMP_HEADER)) {
        CLeReader r(header + 16, 14);
        const char* c = "CVxvASFHeaderObject::DumpObject - ";
        AsfDumpLine("%sObjectSize: %llu", c, static_cast<unsigned long long>(r.U64()));
        AsfDumpLine("%sNumberOfHeaderObjects: %u", c, r.U32());
        AsfDumpLine("%sReserved1: %u", c, r.U8());
        AsfDumpLine("%sReserved2: %u", c, r.U8());
    }
    for (size_t pos = 30; pos + 24 <= size;) {
        CLeReader s(header + pos + 16, 8);
        const u64 objectSize = s.U64();
        // A size below 24 could keep the walk from advancing, and one past the end would read
        // outside the buffer. With size 200 and pos 30, 170 is accepted and 171 stops the walk.
        if (objectSize < 24 || objectSize > size - pos) break;
        DumpObject(level, header + pos, objectSize);
        pos += static_cast<size_t>(objectSize);
    }
}

void AsfDumpData(u32 level, const u8* head, size_t size) {
    if (!AsfDumpOn(level, ASF_DUMP_DATA) || size < 50) return;
    CLeReader r(head + 16, size - 16);
    const char* c = "CVxvASFDataObject::DumpObject - ";
    AsfDumpLine("%sObjectSize: %llu", c, static_cast<unsigned long long>(r.U64()));
    AsfDumpLine("%sFileID:", c);
    // Printed straight from the buffer; the reader has consumed only the size and stands at offset
    // 24 as well, so Skip moves it past the GUID.
    AsfDumpGuid(head + 24);
    r.Skip(16);
    AsfDumpLine("%sTotalDataPackets: %llu", c, static_cast<unsigned long long>(r.U64()));
    AsfDumpLine("%sReserved: %u", c, r.U16());
}

void AsfDumpPacket(u32 level, u32 number, u32 length) {
    if (AsfDumpOn(level, ASF_DUMP_PACKETS)) OspPrintf(1, 0, "Packet No. [%d]  ---  Length [%d]\n", number, length);
}

void AsfDumpSimpleIndex(u32 level, const u8* index, size_t size) {
    // 56 bytes reach through the entry count: 16 + 8 + 16 + 8 + 4 + 4. The entries themselves are
    // not printed.
    if (!AsfDumpOn(level, ASF_DUMP_SIMPLE_INDEX) || size < 56) return;
    CLeReader r(index + 16, size - 16);
    const char* c = "CVxvASFSimpleIndexObject::DumpObject - ";
    AsfDumpLine("%sObjectSize: %llu", c, static_cast<unsigned long long>(r.U64()));
    AsfDumpLine("%sFileID:", c);
    AsfDumpGuid(index + 24);
    r.Skip(16);
    AsfDumpLine("%sIndexEntryTimeInterval: %d", c, static_cast<int>(r.U64()));
    AsfDumpLine("%sMaximumPacketCount: %u", c, r.U32());
    AsfDumpLine("%sIndexEntriesCount: %u", c, r.U32());
}
