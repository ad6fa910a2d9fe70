// The audio compression manager calls of the suite: driver registration, enumeration,
// details and open; format-tag and format details and suggestion; conversion streams.
//
// Drivers come from two places: installable drivers registered by alias and file name
// (loaded with dlopen, driven through their DriverProc), tried first in registration
// order, and the built-in drivers on FFmpeg's libavcodec ("FFmpeg", and "LAME MP3" for
// MP3 encoding through libmp3lame).
#pragma once

#include "compat/acm/acm_types.h"

// Registers an installable driver: `pszAlias` as written under "drivers32" (for example
// "msacm.vxg726"), `pszFileName` the driver's file. A relative file name is looked for in
// the program's folder first, then on the library search path. Registering an alias again
// replaces its file while the driver is not loaded yet. Returns 1, or 0 for a bad argument.
BOOL AcmRegisterDriver(const char* pszAlias, const char* pszFileName, const char* pszDescription);

MMRESULT acmDriverEnum(ACMDRIVERENUMCB fnCallback, DWORD_PTR dwInstance, DWORD fdwEnum);
MMRESULT acmDriverDetailsW(HACMDRIVERID hadid, ACMDRIVERDETAILSW* padd, DWORD fdwDetails);
MMRESULT acmDriverDetailsA(HACMDRIVERID hadid, ACMDRIVERDETAILSA* padd, DWORD fdwDetails);
MMRESULT acmDriverOpen(HACMDRIVER* phad, HACMDRIVERID hadid, DWORD fdwOpen);
MMRESULT acmDriverClose(HACMDRIVER had, DWORD fdwClose);
// The driver id of an open driver, a stream or a driver id itself.
MMRESULT acmDriverID(HACMOBJ hao, HACMDRIVERID* phadid, DWORD fdwDriverID);

MMRESULT acmFormatTagDetailsW(HACMDRIVER had, ACMFORMATTAGDETAILSW* paftd, DWORD fdwDetails);
MMRESULT acmFormatDetailsW(HACMDRIVER had, ACMFORMATDETAILSW* pafd, DWORD fdwDetails);
MMRESULT acmFormatSuggest(HACMDRIVER had, const WAVEFORMATEX* pwfxSrc, WAVEFORMATEX* pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest);

MMRESULT acmStreamOpen(HACMSTREAM* phas, HACMDRIVER had, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst,
                       WAVEFILTER* pwfltr, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT acmStreamClose(HACMSTREAM has, DWORD fdwClose);
MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, DWORD* pdwOutputBytes, DWORD fdwSize);
MMRESULT acmStreamPrepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwPrepare);
MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwUnprepare);
MMRESULT acmStreamConvert(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwConvert);
