// Records of the decoder's file-play mode: the open request, the file information, the
// stream table entries and the result codes of the file-play operations.
#pragma once

#include <cstdint>

#include "base/base_types.h"

// Report function of a played file: type 1 = play time (value in seconds), type 0 with
// value 0xFFFFFFFF = end of the file.
typedef void (*PFILEPLAYCALLBACK)(u32 dwType, u32 dwValue, uintptr_t dwContext);

enum : u8 {
    DEC_FILE_ASF = 0,
    DEC_FILE_ZRT = 1,
    DEC_FILE_VXS = 2,
};

enum : u32 {
    DEC_FILE_REPORT_END = 0,
    DEC_FILE_REPORT_TIME = 1,
    DEC_FILE_END_VALUE = 0xFFFFFFFF,
};

// Play states of a file.
enum : u8 {
    DEC_FILE_STOPPED = 0,
    DEC_FILE_PLAYING = 1,
    DEC_FILE_PAUSED = 2,
};

// Results of the file-play operations besides the pass-through codes of the sources.
enum : u16 {
    DEC_ERR_NOT_CREATED = 10037,
    DEC_ERR_WRONG_STATE = 10038,
};

constexpr u32 kDecFilePathSize = 512;
constexpr u8 kDecFileMaxStreams = 3;
constexpr u8 kDecMediaUnsupported = 255;

struct TDecFileParam {
    u32 dwStatInterval;  // seconds between play-time reports; 0 is taken as 1
    uintptr_t dwContext;
    PFILEPLAYCALLBACK pfnFileCallBack;  // may be null
    u8 byFileType;                      // DEC_FILE_*
    char szFileName[kDecFilePathSize];  // at most 511 characters
};

struct TDecFileInfo {
    u32 adwProperty[4];  // the first four 32-bit fields of the file property record
    u32 dwDuration;      // whole seconds
    u32 dwReserved;      // always 0
};
static_assert(sizeof(TDecFileInfo) == 24, "six 32-bit values");

struct TFileStreamInfo {
    u32 bAudio;
    u16 wWidthOrMode;  // video width or audio mode
    u16 wHeight;       // video height, 0 for audio
    u8 byStreamNumber;
    u8 byMediaType;  // kDecMediaUnsupported when the stream cannot be played
    u8 byFrameAudioMode;
};
