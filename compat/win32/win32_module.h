// Module loading over dlopen, and the folders a Windows program asks for, mapped to the
// program's data folders.
#pragma once

#include "compat/win32/win32_types.h"

// Loads libraries, looks up their functions and reports folder paths into buffers that the caller
// owns.
HMODULE LoadLibraryA(LPCSTR fileName);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
HMODULE GetModuleHandleA(LPCSTR name);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
// Takes the size before the buffer, the reverse of GetSystemDirectoryA.
DWORD GetTempPathA(DWORD size, LPSTR buffer);
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_PERSONAL 0x0005
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_SYSTEM 0x0025
#define CSIDL_WINDOWS 0x0024
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_MYVIDEO 0x000e
// No size is passed, so the buffer must hold MAX_PATH characters. Success is S_OK, which is 0:
// test with SUCCEEDED, not as a BOOL like the next function, whose path and folder arguments are
// also swapped.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int folder, BOOL create);
