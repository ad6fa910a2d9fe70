// The player library of the other vendor's record files (the PlayM4 interface), over
// libavformat and libavcodec: a port opens one file, plays it into a window at its own
// pace (paused, faster or slower by steps), seeks, tells the played and total time and the
// picture's size, writes a JPEG of the shown picture and reports the end of the file.
// Calls return nonzero on success; PlayM4_GetLastError tells why a call of a port failed.
// Sound is not played by this build: the sound calls fail with PLAYM4_NOT_SUPPORT.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

constexpr LONG PLAYM4_MAX_PORTS = 16;

enum : DWORD {
    PLAYM4_NOERROR = 0,
    PLAYM4_PARA_OVER = 1,    // a bad argument or port
    PLAYM4_ORDER_ERROR = 2,  // the call does not fit the port's state
    PLAYM4_ALLOC_MEMORY_ERROR = 4,
    PLAYM4_OPEN_FILE_ERROR = 5,  // the file is missing or holds no stream this library plays
    PLAYM4_DEC_VIDEO_ERROR = 6,
    PLAYM4_BUF_OVER = 11,  // the caller's buffer is too small
    PLAYM4_NOT_SUPPORT = 28,
};

using PlayM4FileEndCallback = void (*)(LONG port, void* user);

BOOL PlayM4_GetPort(LONG* port);
BOOL PlayM4_FreePort(LONG port);
DWORD PlayM4_GetLastError(LONG port);
BOOL PlayM4_SetFileEndCallback(LONG port, PlayM4FileEndCallback fn, void* user);
BOOL PlayM4_OpenFile(LONG port, const char* path);
BOOL PlayM4_CloseFile(LONG port);
// Total length of the open file in seconds.
DWORD PlayM4_GetFileTime(LONG port);
// The window is sent `msg` when the picture's size changes (and with the first picture).
BOOL PlayM4_SetEncChangeMsg(LONG port, HWND wnd, UINT msg);
// Starts playing into the window, or brings a playing port back to normal speed.
BOOL PlayM4_Play(LONG port, HWND wnd);
BOOL PlayM4_Stop(LONG port);
BOOL PlayM4_Pause(LONG port, DWORD pause);
// One rate step faster or slower (down to 1/16, up to 16 times).
BOOL PlayM4_Fast(LONG port);
BOOL PlayM4_Slow(LONG port);
BOOL PlayM4_SetPlayedTimeEx(LONG port, DWORD ms);
// Played time in seconds and in milliseconds.
DWORD PlayM4_GetPlayedTime(LONG port);
DWORD PlayM4_GetPlayedTimeEx(LONG port);
BOOL PlayM4_GetPictureSize(LONG port, LONG* width, LONG* height);
// A JPEG of the shown picture into `buf`; its size in `jpegSize`.
BOOL PlayM4_GetJPEG(LONG port, BYTE* buf, DWORD size, DWORD* jpegSize);
BOOL PlayM4_PlaySoundShare(LONG port);
BOOL PlayM4_StopSoundShare(LONG port);
BOOL PlayM4_SetVolume(LONG port, WORD volume);
WORD PlayM4_GetVolume(LONG port);
