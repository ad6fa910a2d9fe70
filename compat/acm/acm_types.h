// Types, records and constants of the audio compression manager (ACM) and of installable
// drivers, as the suite's audio paths and its codec drivers use them.
//
// Records that pass between the host and a driver in one process keep the field order the
// drivers expect; fields that hold a pointer, handle or context are native width here.
// The basic Windows word types are repeated here with exactly the underlying types of
// compat/win32/win32_types.h (an identical typedef may be repeated), so that drivers need not
// include the Windows layer and both headers can be included in any order.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef int32_t BOOL;
typedef intptr_t LPARAM;
typedef uintptr_t WPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t DWORD_PTR;
typedef char16_t WCHAR;
typedef struct HMODULE__* HMODULE;
typedef struct HICON__* HICON;

#ifndef CORVANE_ACM_TYPES
#define CORVANE_ACM_TYPES

typedef UINT MMRESULT;
typedef DWORD FOURCC;
typedef struct HDRVR__* HDRVR;
typedef struct HACMDRIVERID__* HACMDRIVERID;
typedef struct HACMDRIVER__* HACMDRIVER;
typedef struct HACMSTREAM__* HACMSTREAM;
typedef struct HACMOBJ__* HACMOBJ;

// The entry point of an installable driver.
typedef LRESULT (*DRIVERPROC)(DWORD_PTR dwDriverId, HDRVR hdrvr, UINT uMsg, LPARAM lParam1, LPARAM lParam2);

constexpr FOURCC MakeFourCC(char a, char b, char c, char d) {
    return static_cast<FOURCC>(static_cast<uint8_t>(a)) | (static_cast<FOURCC>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<uint8_t>(c)) << 16) | (static_cast<FOURCC>(static_cast<uint8_t>(d)) << 24);
}

// ---- result codes -------------------------------------------------------------------------
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT ACMERR_BASE = 512;
constexpr MMRESULT ACMERR_NOTPOSSIBLE = ACMERR_BASE + 0;
constexpr MMRESULT ACMERR_BUSY = ACMERR_BASE + 1;
constexpr MMRESULT ACMERR_UNPREPARED = ACMERR_BASE + 2;
constexpr MMRESULT ACMERR_CANCELED = ACMERR_BASE + 3;

// ---- driver messages ----------------------------------------------------------------------
constexpr UINT DRV_LOAD = 1;
constexpr UINT DRV_ENABLE = 2;
constexpr UINT DRV_OPEN = 3;
constexpr UINT DRV_CLOSE = 4;
constexpr UINT DRV_DISABLE = 5;
constexpr UINT DRV_FREE = 6;
constexpr UINT DRV_QUERYCONFIGURE = 7;
constexpr UINT DRV_CONFIGURE = 8;
constexpr UINT DRV_INSTALL = 9;
constexpr UINT DRV_REMOVE = 10;
constexpr UINT DRV_USER = 0x4000;
constexpr LRESULT DRVCNF_CANCEL = 0;
constexpr LRESULT DRVCNF_OK = 1;
constexpr LRESULT DRVCNF_RESTART = 2;

constexpr UINT ACMDM_USER = DRV_USER + 0;
constexpr UINT ACMDM_BASE = ACMDM_USER + 0x2000;
constexpr UINT ACMDM_DRIVER_NOTIFY = ACMDM_BASE + 1;
constexpr UINT ACMDM_DRIVER_DETAILS = ACMDM_BASE + 10;
constexpr UINT ACMDM_DRIVER_ABOUT = ACMDM_BASE + 11;
constexpr UINT ACMDM_HARDWARE_WAVE_CAPS_INPUT = ACMDM_BASE + 20;
constexpr UINT ACMDM_HARDWARE_WAVE_CAPS_OUTPUT = ACMDM_BASE + 21;
constexpr UINT ACMDM_FORMATTAG_DETAILS = ACMDM_BASE + 25;
constexpr UINT ACMDM_FORMAT_DETAILS = ACMDM_BASE + 26;
constexpr UINT ACMDM_FORMAT_SUGGEST = ACMDM_BASE + 27;
constexpr UINT ACMDM_FILTERTAG_DETAILS = ACMDM_BASE + 50;
constexpr UINT ACMDM_FILTER_DETAILS = ACMDM_BASE + 51;
constexpr UINT ACMDM_STREAM_OPEN = ACMDM_BASE + 76;
constexpr UINT ACMDM_STREAM_CLOSE = ACMDM_BASE + 77;
constexpr UINT ACMDM_STREAM_SIZE = ACMDM_BASE + 78;
constexpr UINT ACMDM_STREAM_CONVERT = ACMDM_BASE + 79;
constexpr UINT ACMDM_STREAM_RESET = ACMDM_BASE + 80;
constexpr UINT ACMDM_STREAM_PREPARE = ACMDM_BASE + 81;
constexpr UINT ACMDM_STREAM_UNPREPARE = ACMDM_BASE + 82;
constexpr UINT ACMDM_STREAM_UPDATE = ACMDM_BASE + 83;

// ---- wave formats -------------------------------------------------------------------------
constexpr WORD WAVE_FORMAT_UNKNOWN = 0x0000;
constexpr WORD WAVE_FORMAT_PCM = 0x0001;
constexpr WORD WAVE_FORMAT_ALAW = 0x0006;
constexpr WORD WAVE_FORMAT_MULAW = 0x0007;
constexpr WORD WAVE_FORMAT_IMA_ADPCM = 0x0011;
constexpr WORD WAVE_FORMAT_G723_ADPCM = 0x0042;
constexpr WORD WAVE_FORMAT_G728_CELP = 0x0041;
constexpr WORD WAVE_FORMAT_G729A = 0x0044;
constexpr WORD WAVE_FORMAT_G726_ADPCM = 0x0045;
constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x0055;
constexpr WORD WAVE_FORMAT_G722_ADPCM = 0x0065;
constexpr WORD WAVE_FORMAT_G7221_C = 0x0070;
constexpr WORD WAVE_FORMAT_RAW_AAC = 0x00FF;
constexpr WORD WAVE_FORMAT_PRIVATE_AAC = 0xA106;

#pragma pack(push, 1)
// The 18-byte wave format record; cbSize extra bytes may follow it.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is 18 bytes");
// A PCM format may be given as the 16 bytes before cbSize.
constexpr DWORD ACM_PCM_FORMAT_SIZE = 16;

// ---- driver details -----------------------------------------------------------------------
constexpr FOURCC ACMDRIVERDETAILS_FCCTYPE_AUDIOCODEC = MakeFourCC('a', 'u', 'd', 'c');
constexpr FOURCC ACMDRIVERDETAILS_FCCCOMP_UNDEFINED = 0;
constexpr DWORD ACMDRIVERDETAILS_SUPPORTF_CODEC = 0x00000001;
constexpr DWORD ACMDRIVERDETAILS_SUPPORTF_CONVERTER = 0x00000002;
constexpr DWORD ACMDRIVERDETAILS_SUPPORTF_FILTER = 0x00000004;
constexpr DWORD ACMDRIVERDETAILS_SUPPORTF_LOCAL = 0x40000000;
constexpr DWORD ACMDRIVERDETAILS_SUPPORTF_DISABLED = 0x80000000;

constexpr size_t ACMDRIVERDETAILS_SHORTNAME_CHARS = 32;
constexpr size_t ACMDRIVERDETAILS_LONGNAME_CHARS = 128;
constexpr size_t ACMDRIVERDETAILS_COPYRIGHT_CHARS = 80;
constexpr size_t ACMDRIVERDETAILS_LICENSING_CHARS = 128;
constexpr size_t ACMDRIVERDETAILS_FEATURES_CHARS = 512;

struct ACMDRIVERDETAILSW {
    DWORD cbStruct;
    FOURCC fccType;
    FOURCC fccComp;
    WORD wMid;
    WORD wPid;
    DWORD vdwACM;
    DWORD vdwDriver;
    DWORD fdwSupport;
    DWORD cFormatTags;
    DWORD cFilterTags;
    HICON hicon;
    WCHAR szShortName[ACMDRIVERDETAILS_SHORTNAME_CHARS];
    WCHAR szLongName[ACMDRIVERDETAILS_LONGNAME_CHARS];
    WCHAR szCopyright[ACMDRIVERDETAILS_COPYRIGHT_CHARS];
    WCHAR szLicensing[ACMDRIVERDETAILS_LICENSING_CHARS];
    WCHAR szFeatures[ACMDRIVERDETAILS_FEATURES_CHARS];
};

// The narrow form the audio paths read names from (texts converted from the wide form).
struct ACMDRIVERDETAILSA {
    DWORD cbStruct;
    FOURCC fccType;
    FOURCC fccComp;
    WORD wMid;
    WORD wPid;
    DWORD vdwACM;
    DWORD vdwDriver;
    DWORD fdwSupport;
    DWORD cFormatTags;
    DWORD cFilterTags;
    HICON hicon;
    char szShortName[ACMDRIVERDETAILS_SHORTNAME_CHARS];
    char szLongName[ACMDRIVERDETAILS_LONGNAME_CHARS];
    char szCopyright[ACMDRIVERDETAILS_COPYRIGHT_CHARS];
    char szLicensing[ACMDRIVERDETAILS_LICENSING_CHARS];
    char szFeatures[ACMDRIVERDETAILS_FEATURES_CHARS];
};

// ---- driver open description ----------------------------------------------------------------
struct ACMDRVOPENDESCW {
    DWORD cbStruct;
    FOURCC fccType;
    FOURCC fccComp;
    DWORD dwVersion;
    DWORD dwFlags;
    DWORD dwError;
    const WCHAR* pszSectionName;
    const WCHAR* pszAliasName;
    DWORD dnDevNode;
};

// ---- format tags and formats ------------------------------------------------------------
constexpr DWORD ACM_FORMATTAGDETAILSF_INDEX = 0x00000000;
constexpr DWORD ACM_FORMATTAGDETAILSF_FORMATTAG = 0x00000001;
constexpr DWORD ACM_FORMATTAGDETAILSF_LARGESTSIZE = 0x00000002;
constexpr DWORD ACM_FORMATTAGDETAILSF_QUERYMASK = 0x0000000F;
constexpr size_t ACMFORMATTAGDETAILS_FORMATTAG_CHARS = 48;

struct ACMFORMATTAGDETAILSW {
    DWORD cbStruct;
    DWORD dwFormatTagIndex;
    DWORD dwFormatTag;
    DWORD cbFormatSize;
    DWORD fdwSupport;
    DWORD cStandardFormats;
    WCHAR szFormatTag[ACMFORMATTAGDETAILS_FORMATTAG_CHARS];
};
static_assert(sizeof(ACMFORMATTAGDETAILSW) == 120, "format-tag details are 120 bytes");

constexpr DWORD ACM_FORMATDETAILSF_INDEX = 0x00000000;
constexpr DWORD ACM_FORMATDETAILSF_FORMAT = 0x00000001;
constexpr DWORD ACM_FORMATDETAILSF_QUERYMASK = 0x0000000F;
constexpr size_t ACMFORMATDETAILS_FORMAT_CHARS = 128;

struct ACMFORMATDETAILSW {
    DWORD cbStruct;
    DWORD dwFormatIndex;
    DWORD dwFormatTag;
    DWORD fdwSupport;
    WAVEFORMATEX* pwfx;
    DWORD cbwfx;
    WCHAR szFormat[ACMFORMATDETAILS_FORMAT_CHARS];
};

constexpr DWORD ACM_FORMATSUGGESTF_WFORMATTAG = 0x00010000;
constexpr DWORD ACM_FORMATSUGGESTF_NCHANNELS = 0x00020000;
constexpr DWORD ACM_FORMATSUGGESTF_NSAMPLESPERSEC = 0x00040000;
constexpr DWORD ACM_FORMATSUGGESTF_WBITSPERSAMPLE = 0x00080000;
constexpr DWORD ACM_FORMATSUGGESTF_TYPEMASK = 0x00FF0000;

struct ACMDRVFORMATSUGGEST {
    DWORD cbStruct;
    DWORD fdwSuggest;
    WAVEFORMATEX* pwfxSrc;
    DWORD cbwfxSrc;
    WAVEFORMATEX* pwfxDst;
    DWORD cbwfxDst;
};

// ---- streams ------------------------------------------------------------------------------
constexpr DWORD ACM_STREAMOPENF_QUERY = 0x00000001;
constexpr DWORD ACM_STREAMOPENF_ASYNC = 0x00000002;
constexpr DWORD ACM_STREAMOPENF_NONREALTIME = 0x00000004;
constexpr DWORD ACM_STREAMSIZEF_SOURCE = 0x00000000;
constexpr DWORD ACM_STREAMSIZEF_DESTINATION = 0x00000001;
constexpr DWORD ACM_STREAMSIZEF_QUERYMASK = 0x0000000F;
constexpr DWORD ACM_STREAMCONVERTF_BLOCKALIGN = 0x00000004;
constexpr DWORD ACM_STREAMCONVERTF_START = 0x00000010;
constexpr DWORD ACM_STREAMCONVERTF_END = 0x00000020;
constexpr DWORD ACMSTREAMHEADER_STATUSF_DONE = 0x00010000;
constexpr DWORD ACMSTREAMHEADER_STATUSF_PREPARED = 0x00020000;
constexpr DWORD ACMSTREAMHEADER_STATUSF_INQUEUE = 0x00100000;

struct WAVEFILTER;  // the suite opens no filters

struct ACMDRVSTREAMINSTANCE {
    DWORD cbStruct;
    WAVEFORMATEX* pwfxSrc;
    WAVEFORMATEX* pwfxDst;
    WAVEFILTER* pwfltr;
    DWORD_PTR dwCallback;
    DWORD_PTR dwInstance;
    DWORD fdwOpen;
    DWORD fdwDriver;
    DWORD_PTR dwDriver;
    HACMSTREAM has;
};

struct ACMDRVSTREAMSIZE {
    DWORD cbStruct;
    DWORD fdwSize;
    DWORD cbSrcLength;
    DWORD cbDstLength;
};

struct ACMDRVSTREAMHEADER {
    DWORD cbStruct;
    DWORD fdwStatus;
    DWORD_PTR dwUser;
    BYTE* pbSrc;
    DWORD cbSrcLength;
    DWORD cbSrcLengthUsed;
    DWORD_PTR dwSrcUser;
    BYTE* pbDst;
    DWORD cbDstLength;
    DWORD cbDstLengthUsed;
    DWORD_PTR dwDstUser;
    DWORD fdwConvert;
    ACMDRVSTREAMHEADER* padshNext;
    DWORD fdwDriver;
    DWORD_PTR dwDriver;
    DWORD fdwPrepared;
    DWORD_PTR dwPrepared;
    BYTE* pbPreparedSrc;
    DWORD cbPreparedSrcLength;
    BYTE* pbPreparedDst;
    DWORD cbPreparedDstLength;
};

// The caller's stream header; the manager keeps its own state in the reserved words.
struct ACMSTREAMHEADER {
    DWORD cbStruct;
    DWORD fdwStatus;
    DWORD_PTR dwUser;
    BYTE* pbSrc;
    DWORD cbSrcLength;
    DWORD cbSrcLengthUsed;
    DWORD_PTR dwSrcUser;
    BYTE* pbDst;
    DWORD cbDstLength;
    DWORD cbDstLengthUsed;
    DWORD_PTR dwDstUser;
    DWORD_PTR dwReservedDriver[10];
};

// ---- driver enumeration -------------------------------------------------------------------
constexpr DWORD ACM_DRIVERENUMF_NOLOCAL = 0x40000000;
constexpr DWORD ACM_DRIVERENUMF_DISABLED = 0x80000000;
typedef BOOL (*ACMDRIVERENUMCB)(HACMDRIVERID hadid, DWORD_PTR dwInstance, DWORD fdwSupport);

#endif  // CORVANE_ACM_TYPES
