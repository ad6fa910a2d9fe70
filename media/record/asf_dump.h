// Dumps of the ASF objects of record files: a print level chosen with SetPrintLevel switches
// on the field-by-field print of one object kind (or all of them) as a writer builds it or a
// reader parses it.
#pragma once

#include <cstddef>

#include "media/record/record_types.h"

// The object kinds of the print levels.
enum : u32 {
    ASF_DUMP_HEADER = 100,
    ASF_DUMP_FILE_PROPERTIES = 101,
    ASF_DUMP_STREAM_PROPERTIES = 102,
    ASF_DUMP_HEADER_EXTENSION = 103,
    ASF_DUMP_ERROR_CORRECTION = 108,
    ASF_DUMP_CONTENT_DESCRIPTION = 109,
    ASF_DUMP_STREAM_BITRATE = 112,
    ASF_DUMP_PADDING = 117,
    ASF_DUMP_DATA = 200,
    ASF_DUMP_PACKETS = 201,
    ASF_DUMP_SIMPLE_INDEX = 300,
    ASF_DUMP_ALL = 400,
    ASF_DUMP_ALL_HEADER = 401,
    ASF_DUMP_FILE = 402,
};

// Whether a print level switches on the dump of one object kind.
bool AsfDumpOn(u32 level, u32 kind);
// One dump line: at most 255 characters, ended by a carriage return and a line feed.
void AsfDumpLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A GUID on the standard output, "%8X-%4X-%4X-%2X%2X-%2X%2X%2X%2X%2X%2X".
void AsfDumpGuid(const u8* guid);
// The Header Object (from its GUID on) and the objects in it, as the level selects.
void AsfDumpHeader(u32 level, const u8* header, size_t size);
// The 50-byte head of the Data Object, one written packet, and one Simple Index Object.
void AsfDumpData(u32 level, const u8* head, size_t size);
void AsfDumpPacket(u32 level, u32 number, u32 length);
void AsfDumpSimpleIndex(u32 level, const u8* index, size_t size);
