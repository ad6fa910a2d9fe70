// Code-page conversions over iconv, with the Windows default-character behaviour.
#pragma once

#include "compat/win32/win32_types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar);
BOOL IsDBCSLeadByte(BYTE c);
// Compares two texts character by character in the current code page: a lead byte and its
// trail byte as one unit (lead * 256 + trail), every other byte by its unsigned value, no case
// folding. Below 0, 0 or above 0 as `a` sorts before, with or after `b`.
int MbcsCompare(const char* a, const char* b);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c);
UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT codePage);
