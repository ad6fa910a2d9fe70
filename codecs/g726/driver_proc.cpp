/*
 * Serves the messages sent to an installable audio codec driver. DriverProc picks a handler by
 * message number and turns the two message parameters into the record pointers or flags that
 * handler takes. Opening returns the address of a heap instance as the driver identifier; the
 * system hands it back as dwDriverId with later messages, and closing frees it. Format and stream
 * messages are passed on with their records and make no use of that instance.
 */
#include "codecs/g726/driver_proc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "codecs/g726/g726_formats.h"
#include "codecs/g726/g726_stream.h"
#include "compat/acm/driver_api.h"

namespace vxg726 {
namespace {

// The array reference lets the compiler supply N, so the bound cannot disagree with the
// destination. Longer text is cut to N - 1 units and still terminated: with N = 4, "VAZ G726"
// becomes "VAZ" and a zero.
template <size_t N>
void CopyText(WCHAR (&dst)[N], const char16_t* text) {
    size_t i = 0;
    for (; i + 1 < N && text[i] != 0; ++i) {
        dst[i] = text[i];
    }
    dst[i] = 0;
}

const char16_t kNotice[] = u"Copyright (C) Corvane. G.726 codec driver for the audio compression manager.";

// Nothing here checks the type; the message number alone decides which record the parameter points
// to.
template <typename T>
T* As(LPARAM lParam) {
    return reinterpret_cast<T*>(lParam);
}

}  // namespace

// Zero tells the caller that the open failed; any other result is the instance pointer that
// DriverClose must later receive.
LRESULT DriverOpen(HDRVR hdrvr, ACMDRVOPENDESCW* paod) {
    if (paod != nullptr && paod->fccType != ACMDRIVERDETAILS_FCCTYPE_AUDIOCODEC) {
        return 0;
    }
    // Zeroed memory leaves the type, version and flags at 0 when paod is null. It comes from
    // calloc, so it has to be released with free.
    auto* inst = static_cast<DriverInstance*>(std::calloc(1, sizeof(DriverInstance)));
    if (inst == nullptr) {
        if (paod != nullptr) {
            paod->dwError = MMSYSERR_NOMEM;
        }
        return 0;
    }
    inst->hdrvr = hdrvr;
    inst->hModule = GetDriverModuleHandle(hdrvr);
    if (paod == nullptr) {
        return reinterpret_cast<LRESULT>(inst);  // opened for configuration
    }
    inst->fccType = paod->fccType;
    inst->dwVersion = paod->dwVersion;
    inst->dwFlags = paod->dwFlags;
    paod->dwError = MMSYSERR_NOERROR;
    return reinterpret_cast<LRESULT>(inst);
}

LRESULT DriverClose(DWORD_PTR dwDriverId) {
    if (dwDriverId != 0) {
        std::free(reinterpret_cast<DriverInstance*>(dwDriverId));
    }
    return 1;
}

// Fills the part of the caller's record that its cbStruct declares, never more; cbStruct
// itself is left as the caller set it.
LRESULT GetDriverDetails(ACMDRIVERDETAILSW* padd) {
    if (padd == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    ACMDRIVERDETAILSW d{};
    // The copy at the end starts with this field, so without this line it would overwrite the
    // caller's size with 0.
    d.cbStruct = padd->cbStruct;
    d.fccType = ACMDRIVERDETAILS_FCCTYPE_AUDIOCODEC;
    d.fccComp = ACMDRIVERDETAILS_FCCCOMP_UNDEFINED;
    d.wMid = 0;
    d.wPid = 0;
    d.vdwACM = 0x03320000;
    d.vdwDriver = 0x04000000;
    d.fdwSupport = ACMDRIVERDETAILS_SUPPORTF_CODEC;
    d.cFormatTags = kFormatCount;
    d.cFilterTags = 0;
    d.hicon = nullptr;
    CopyText(d.szShortName, u"VAZ G726");
    CopyText(d.szLongName, u"VAZ G726 Audio Codec for MSACM");
    CopyText(d.szCopyright, kNotice);
    CopyText(d.szLicensing, kNotice);
    CopyText(d.szFeatures, u"Compresses and decompresses audio data conforming to the VAZ G726");
    // The smaller size wins: a cbStruct of 0 copies nothing and still succeeds, and bytes beyond
    // sizeof(d) stay untouched.
    std::memcpy(padd, &d, std::min<size_t>(padd->cbStruct, sizeof(d)));
    return MMSYSERR_NOERROR;
}

}  // namespace vxg726

using namespace vxg726;

VXG726_API LRESULT DriverProc(DWORD_PTR dwDriverId, HDRVR hdrvr, UINT uMsg, LPARAM lParam1, LPARAM lParam2) {
    switch (uMsg) {
        case DRV_LOAD:
        case DRV_ENABLE:
        case DRV_DISABLE:
        case DRV_FREE:
        case DRV_QUERYCONFIGURE: return 1;
        case DRV_OPEN: return DriverOpen(hdrvr, As<ACMDRVOPENDESCW>(lParam2));
        case DRV_CLOSE: return DriverClose(dwDriverId);
        case DRV_CONFIGURE: return DRVCNF_OK;  // there is no configuration dialog
        case DRV_INSTALL:
        case DRV_REMOVE: return DRVCNF_RESTART;
        case ACMDM_DRIVER_DETAILS: return GetDriverDetails(As<ACMDRIVERDETAILSW>(lParam1));
        case ACMDM_DRIVER_ABOUT: return MMSYSERR_ERROR;  // no about box, for the query form and the show form alike
        case ACMDM_FORMATTAG_DETAILS:
            return GetFormatTagDetails(As<ACMFORMATTAGDETAILSW>(lParam1), static_cast<DWORD>(lParam2));
        case ACMDM_FORMAT_DETAILS: return GetFormatDetails(As<ACMFORMATDETAILSW>(lParam1), static_cast<DWORD>(lParam2));
        case ACMDM_FORMAT_SUGGEST: return SuggestFormat(As<ACMDRVFORMATSUGGEST>(lParam1));
        case ACMDM_STREAM_OPEN: return StreamOpen(As<ACMDRVSTREAMINSTANCE>(lParam1));
        case ACMDM_STREAM_CLOSE: return StreamClose(As<ACMDRVSTREAMINSTANCE>(lParam1));
        case ACMDM_STREAM_SIZE: return GetStreamSize(As<ACMDRVSTREAMINSTANCE>(lParam1), As<ACMDRVSTREAMSIZE>(lParam2));
        case ACMDM_STREAM_CONVERT:
            return StreamConvert(As<ACMDRVSTREAMINSTANCE>(lParam1), As<ACMDRVSTREAMHEADER>(lParam2));
        case ACMDM_STREAM_PREPARE: return StreamPrepare(As<ACMDRVSTREAMINSTANCE>(lParam1));
        case ACMDM_STREAM_UNPREPARE: return MMSYSERR_NOERROR;
        default:
            // Numbers below DRV_USER belong to the general driver protocol and get the system's
            // default handling; unhandled codec messages from there up are reported as
            // unsupported.
            if (uMsg < DRV_USER) {
                return DefDriverProc(dwDriverId, hdrvr, uMsg, lParam1, lParam2);
            }
            return MMSYSERR_NOTSUPPORTED;
    }
}
