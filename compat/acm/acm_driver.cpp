// Driver enumeration, details and open.
#include <algorithm>
#include <cstring>

#include "compat/acm/acm.h"
#include "compat/acm/acm_registry.h"

using acm::DriverEntry;
using acm::OpenDriver;
using acm::Registry;

namespace {

// Any bit outside these two makes acmDriverEnum fail with MMSYSERR_INVALFLAG.
constexpr DWORD kEnumFlags = ACM_DRIVERENUMF_NOLOCAL | ACM_DRIVERENUMF_DISABLED;

// Asks a driver for its details into a full-size record. Drivers that are not open are
// asked through a temporary instance.
// The checks of both forms of acmDriverDetails before the driver is asked: a known driver,
// a structure that has room for at least its size field, no flags.
template <typename Details>
MMRESULT CheckDetailsCall(HACMDRIVERID hadid, const Details* padd, DWORD fdwDetails) {
    // The handle is checked first because both callers cast it to a DriverEntry pointer
    // afterwards. The order also decides the result when several arguments are bad: an unknown
    // driver wins over a bad structure, and that over flags.
    if (!Registry::Instance().IsDriverId(hadid)) {
        return MMSYSERR_INVALHANDLE;
    }
    if (padd == nullptr || padd->cbStruct < sizeof(DWORD)) {
        return MMSYSERR_INVALPARAM;
    }
    if (fdwDetails != 0) {
        return MMSYSERR_INVALFLAG;
    }
    return MMSYSERR_NOERROR;
}

// The instance is local to this call and is not added to the registry as an open driver. It is
// closed right after the one message, whatever the driver answered, and the driver's own result
// code goes back to the caller.
MMRESULT QueryDetails(DriverEntry* e, ACMDRIVERDETAILSW* full) {
    std::memset(full, 0, sizeof(*full));
    full->cbStruct = sizeof(*full);
    OpenDriver d{};
    if (!acm::OpenInstance(e, &d)) {
        return MMSYSERR_NODRIVER;
    }
    LRESULT rc = acm::Send(d, ACMDM_DRIVER_DETAILS, reinterpret_cast<LPARAM>(full), 0);
    acm::CloseInstance(d);
    // The driver had write access to the record, so the size is set again after the call.
    full->cbStruct = sizeof(*full);
    return static_cast<MMRESULT>(rc);
}

// Both array sizes come from the argument types. Since N may not exceed M, the index stays inside
// src even when the source has no terminator.
template <size_t N, size_t M>
void Narrow(char (&dst)[N], const WCHAR (&src)[M]) {
    static_assert(N <= M);
    // The drivers' names are ASCII; anything else becomes '?'.
    size_t i = 0;
    // Stops one short of N to leave room for the terminator: a 32-character target takes at most
    // 31 characters. A code such as 0xE9 is above the ASCII range and turns into '?'.
    for (; i + 1 < N && src[i] != 0; ++i) {
        dst[i] = src[i] < 0x80 ? static_cast<char>(src[i]) : '?';
    }
    dst[i] = 0;
}

}  // namespace

// The id passed to the callback is the address of the registry's entry. A callback that returns 0
// ends the walk early, and the result is still MMSYSERR_NOERROR, so the caller must learn through
// dwInstance whether anything was found.
MMRESULT acmDriverEnum(ACMDRIVERENUMCB fnCallback, DWORD_PTR dwInstance, DWORD fdwEnum) {
    if (fnCallback == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if (fdwEnum & ~kEnumFlags) {
        return MMSYSERR_INVALFLAG;
    }
    // No driver here is local to a task and none is disabled, so both flags change nothing.
    for (DriverEntry* e : Registry::Instance().Drivers()) {
        if (!fnCallback(reinterpret_cast<HACMDRIVERID>(e), dwInstance, e->fdwSupport)) {
            break;
        }
    }
    return MMSYSERR_NOERROR;
}

MMRESULT acmDriverDetailsW(HACMDRIVERID hadid, ACMDRIVERDETAILSW* padd, DWORD fdwDetails) {
    if (MMRESULT rc = CheckDetailsCall(hadid, padd, fdwDetails)) return rc;
    ACMDRIVERDETAILSW full;
    MMRESULT rc = QueryDetails(reinterpret_cast<DriverEntry*>(hadid), &full);
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    // Copies no more than the caller has room for and no more than the record holds. A caller that
    // passes 4 gets 4 bytes written; one that passes more than the full size finds the real size
    // in cbStruct afterwards.
    const DWORD cb = std::min<DWORD>(padd->cbStruct, sizeof(full));
    full.cbStruct = cb;
    std::memcpy(padd, &full, cb);
    return MMSYSERR_NOERROR;
}

// The driver is asked for the wide record only; the numbers are then copied over and the texts
// narrowed one by one. On failure the caller's structure is left untouched.
MMRESULT acmDriverDetailsA(HACMDRIVERID hadid, ACMDRIVERDETAILSA* padd, DWORD fdwDetails) {
    if (MMRESULT rc = CheckDetailsCall(hadid, padd, fdwDetails)) return rc;
    ACMDRIVERDETAILSW w;
    MMRESULT rc = QueryDetails(reinterpret_cast<DriverEntry*>(hadid), &w);
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    // Zeroing matters because the memcpy below copies whole text arrays, including the bytes
    // behind each terminator.
    ACMDRIVERDETAILSA a{};
    a.fccType = w.fccType;
    a.fccComp = w.fccComp;
    a.wMid = w.wMid;
    a.wPid = w.wPid;
    a.vdwACM = w.vdwACM;
    a.vdwDriver = w.vdwDriver;
    a.fdwSupport = w.fdwSupport;
    a.cFormatTags = w.cFormatTags;
    a.cFilterTags = w.cFilterTags;
    a.hicon = w.hicon;
    Narrow(a.szShortName, w.szShortName);
    Narrow(a.szLongName, w.szLongName);
    Narrow(a.szCopyright, w.szCopyright);
    Narrow(a.szLicensing, w.szLicensing);
    Narrow(a.szFeatures, w.szFeatures);
    // The limit is the size of the narrow structure here, which is smaller than the wide one.
    const DWORD cb = std::min<DWORD>(padd->cbStruct, sizeof(a));
    a.cbStruct = cb;
    std::memcpy(padd, &a, cb);
    return MMSYSERR_NOERROR;
}

// The handle is the address of an OpenDriver on the heap, which lives until acmDriverClose deletes
// it. Once phad itself is known to be valid, every failure leaves a null handle behind.
MMRESULT acmDriverOpen(HACMDRIVER* phad, HACMDRIVERID hadid, DWORD fdwOpen) {
    if (phad == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    *phad = nullptr;
    if (fdwOpen != 0) {
        return MMSYSERR_INVALFLAG;
    }
    if (!Registry::Instance().IsDriverId(hadid)) {
        return MMSYSERR_INVALHANDLE;
    }
    auto* d = new OpenDriver{};
    if (!acm::OpenInstance(reinterpret_cast<DriverEntry*>(hadid), d)) {
        delete d;
        return MMSYSERR_NODRIVER;
    }
    // Registered only after the instance has opened, so the registry holds no entry for a failed
    // open.
    Registry::Instance().AddOpenDriver(d);
    *phad = reinterpret_cast<HACMDRIVER>(d);
    return MMSYSERR_NOERROR;
}

MMRESULT acmDriverClose(HACMDRIVER had, DWORD fdwClose) {
    if (fdwClose != 0) {
        return MMSYSERR_INVALFLAG;
    }
    if (!Registry::Instance().IsOpenDriver(had)) {
        return MMSYSERR_INVALHANDLE;
    }
    auto* d = reinterpret_cast<OpenDriver*>(had);
    // Leaves the registry before the instance is closed and deleted, so that the registry does not
    // keep a pointer to freed memory.
    Registry::Instance().RemoveOpenDriver(d);
    acm::CloseInstance(*d);
    delete d;
    return MMSYSERR_NOERROR;
}

MMRESULT acmDriverID(HACMOBJ hao, HACMDRIVERID* phadid, DWORD fdwDriverID) {
    if (phadid == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if (fdwDriverID != 0) {
        return MMSYSERR_INVALFLAG;
    }
    // The handle carries no type, so the registry's three checks decide which cast applies. An
    // open driver leads to its entry directly, a stream through the driver it holds. An unknown
    // handle leaves *phadid unchanged.
    Registry& r = Registry::Instance();
    if (r.IsDriverId(hao)) {
        *phadid = reinterpret_cast<HACMDRIVERID>(hao);
    } else if (r.IsOpenDriver(hao)) {
        *phadid = reinterpret_cast<HACMDRIVERID>(reinterpret_cast<OpenDriver*>(hao)->entry);
    } else if (r.IsStream(hao)) {
        *phadid = reinterpret_cast<HACMDRIVERID>(reinterpret_cast<acm::Stream*>(hao)->driver.entry);
    } else {
        return MMSYSERR_INVALHANDLE;
    }
    return MMSYSERR_NOERROR;
}
