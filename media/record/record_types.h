// Records shared by the record-file writers and readers and their callers: stream
// descriptions, file and content properties, the frame record and the ZRT head.
#pragma once

#include <cstdint>

#include "base/base_types.h"

// Results of the record-file layer (0 is success).
enum : u16 {
    VXMFILE_OK = 0,
    ASF_ERR_OPEN = 1,
    ASF_ERR_INVALID_FILE = 2,
    ASF_ERR_NO_OBJECT = 3,
    ASF_ERR_WRONG_INDEX = 4,
    ASF_ERR_NO_VALUE = 5,
    ASF_ERR_PARAM = 6,
    ASF_ERR_READ_ONLY = 7,
    ASF_ERR_NO_SPACE = 8,
    ASF_ERR_NO_MEMORY = 9,
    ASF_ERR_READ = 10,
    ASF_ERR_WRITE = 11,
    ASF_ERR_SEEK = 12,
    ASF_ERR_CREATE = 13,
    ASF_ERR_THREAD = 14,
    ASF_ERR_NULL_POINTER = 15,
    ASF_ERR_TOO_MANY_STREAMS = 16,
    ASF_ERR_CODEC = 17,
    ASF_ERR_FILE_END = 18,
    ASF_ERR_UNKNOWN = 19,
    ASF_ERR_ZRT_HEAD = 20,
    ASF_ERR_PACKET_WRITE = 21,
    VXMFILE_ERR_NO_IMPLEMENTATION = 0xFFFF,
};

// Reader play states.
enum : u16 {
    VXMFILE_STATE_PAUSED = 0,
    VXMFILE_STATE_PLAYING = 1,
    VXMFILE_STATE_END = 2,
    VXMFILE_STATE_CLOSED = 3,
    VXMFILE_STATE_PULLED = 4,
};

struct TAudioStreamProperty {
    u16 wCodecID_FormatTag;
    u16 wNumberOfChannels;
    u32 dwSamplesPerSecond;
    u32 dwAverageNumberOfBytesPerSecond;
    u16 wBlockAlignment;
    u16 wBitsPerSample;
    u16 wCodecSpecificDataSize;
    u8* pbyCodecSpecificData;
};

struct TVideoStreamProperty {
    u32 dwEncodedImageWidth;
    u32 dwEncodedImageHeight;
    u16 wFormatDataSize;
    u32 dwFormatDataSize;  // 40 plus the codec-specific bytes
    u32 dwImageWidth;
    u32 dwImageHeight;
    u16 wReserved;
    u16 wBitsPerPixelCount;
    u32 dwCompressionID;  // FourCC
    u32 dwImageSize;
    u32 dwHorizontalPixelsPerMeter;
    u32 dwVerticalPixelsPerMeter;
    u32 dwColorsUsedCount;
    u32 dwImportantColorsCount;
    u8* pbyCodecSpecificData;
};

struct TOtherStreamProperty {
    u32 dwTypeSpecificDataLen;
    u8* pbyTypeSpecificData;
};

// One stream; the caller owns it and the buffers it points to.
struct TStreamProperty {
    u16 wStreamType;  // 0 audio, 1 video, 7 other (reader)
    u8 byStreamNumber;
    u16 wErrorCorrectType;  // 0 none, 1 audio spread, 2 other
    u32 dwErrorCorrectDataLen;
    u8* pbyErrorCorrectData;
    u16 wEncryptedContentFlag;
    u32 dwAverageBitrate;
    u32 dwFrameRate;
    union {
        TAudioStreamProperty tAudio;
        TVideoStreamProperty tVideo;
        TOtherStreamProperty tOther;
    };
};

struct TAsfFileProperty {
    u64 qwFileSize;
    u64 qwCreationDate;  // 100 ns since 1601
    u64 qwDataPacketsCount;
    u64 qwPlayDuration;  // 100 ns
    u64 qwSendDuration;  // 100 ns
    u64 qwPreroll;       // ms
    u32 dwBroadcastFlag;
    u32 dwMaxDataPacketSize;
    u32 dwMaxBitrate;
    u32 dwReserved;
};

// Byte lengths, then the four UTF-16 strings.
struct TContentDescriptionProperty {
    u16 wTitleLength;
    u16 wAuthorLength;
    u16 wCopyrightLength;
    u16 wDescriptionLength;
    u8* pbyTitle;
    u8* pbyAuthor;
    u8* pbyCopyright;
    u8* pbyDescription;
};

#pragma pack(push, 1)
// The frame a reader hands out; it and its data stay valid until the next frame.
struct TStreamDataPayload {
    u8 byStreamNumber;
    u32 dwFrameId;
    u32 dwKeyFrame;
    u32 dwTimeStamp;
    u32 dwFrameSize;
    u8* pbyData;
};
#pragma pack(pop)

// Where each track of a file stands after a key-frame seek (GetStreamSeekInfo): packed
// entries of 11 bytes.
#pragma pack(push, 1)
struct TStreamSeekEntry {
    u16 wIsVideo;
    u8 byTrackId;
    u64 qwTimeMs;
};
#pragma pack(pop)
static_assert(sizeof(TStreamSeekEntry) == 11);
struct TStreamSeekInfo {
    u16 wTrackCount;
    TStreamSeekEntry* pEntries;  // the reader's own, valid until its next seek or close
};

struct TZrtFileHead {
    u32 dwMagic;  // "ZRTF"
    u16 wVersion;
    u16 wHeadLen;
    u32 dwDecoderId;  // upper 16 bits: the decoder id, 3
    u16 wExtLen;
    u8 abyExtData[1024];
};

typedef void (*VxmFrameCallBack)(uintptr_t context, u16 state, u32 timeStamp, TStreamDataPayload* frame);
