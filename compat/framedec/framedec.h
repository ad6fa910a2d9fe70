// The frame decoding library of the browser control: a decoder per video window receives a
// device's RTP stream on a local UDP port and draws it into the window; it also writes JPEG
// snapshots of the last picture, records the received stream to an ASF file and paces
// playback (speed, key frames only). Every call
// returns 0 on success and an error code otherwise (the handle for a create, -1 on failure);
// FrameDec_GetLastError gives the code of the last failure of the calling thread.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

#pragma pack(push, 1)
// Receive parameters: the local port and address, the sender's video and audio relay ports
// and its address. Addresses in network byte order.
struct TDecNetParam {
    uint16_t wLocalPort;
    uint16_t wReserved1;
    uint32_t dwLocalIp;
    uint16_t wRemoteVideoPort;
    uint16_t wRemoteAudioPort;
    uint32_t dwRemoteIp;
    uint32_t dwReserved2;
    uint16_t wReserved3;
    uint16_t wPadding1;
    uint32_t dwReserved4;
    uint16_t wReserved5;
    uint16_t wPadding2;
};
#pragma pack(pop)
static_assert(sizeof(TDecNetParam) == 32, "receive parameters are 32 bytes");
static_assert(__builtin_offsetof(TDecNetParam, dwRemoteIp) == 12, "receive parameter layout");

// Error codes of the library's own.
enum : int {
    FRAMEDEC_E_NOTINIT = 30001,  // FrameDec_Init was not called
    FRAMEDEC_E_PARAM = 30002,    // a null or bad argument
    FRAMEDEC_E_HANDLE = 30003,   // no such decoder
    FRAMEDEC_E_FULL = 30004,     // every decoder slot is taken
    FRAMEDEC_E_STATE = 30005     // the call does not fit the decoder's state
};

#define FRAMEDEC_API extern "C" __attribute__((visibility("default")))

FRAMEDEC_API int FrameDec_Init(void);
FRAMEDEC_API int FrameDec_Cleanup(void);
FRAMEDEC_API int FrameDec_GetLastError(void);
FRAMEDEC_API int FrameDec_Create(const HWND* window, int reserved);
FRAMEDEC_API int FrameDec_Delete(int handle);
FRAMEDEC_API int FrameDec_SetNetParam(int handle, const TDecNetParam* param);
FRAMEDEC_API int FrameDec_Start(int handle, int video, int audio);
FRAMEDEC_API int FrameDec_Snapshot(int handle, const char* file, int flag);
// Records what the decoder receives to `file` in `folder` (".asf" added), from the next key
// frame on; FRAMEDEC_E_PARAM for a folder that is not one or a name with a separator,
// FRAMEDEC_E_STATE while a recording runs. The stop (also by a delete) ends the file.
FRAMEDEC_API int FrameDec_StartLocalRecord(int handle, const char* folder, const char* file);
FRAMEDEC_API int FrameDec_StopLocalRecord(int handle);
FRAMEDEC_API int FrameDec_SetKeyFrameOnly(int handle, int on);
FRAMEDEC_API int FrameDec_SetSpeed(int handle, int mode, float factor);
