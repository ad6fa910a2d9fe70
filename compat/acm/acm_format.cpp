// Format-tag details, format details and format suggestion. Each query goes to the given
// driver, or with no driver to every driver in turn until one answers it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

#include "compat/acm/acm.h"
#include "compat/acm/acm_registry.h"

using acm::OpenDriver;
using acm::Registry;

namespace {

// Runs `ask` on the given open driver, or on a temporary instance of each driver until one
// answers MMSYSERR_NOERROR; ACMERR_NOTPOSSIBLE when none does.
MMRESULT AskDrivers(HACMDRIVER had, const std::function<LRESULT(const OpenDriver&)>& ask) {
    if (had != nullptr) {
        if (!Registry::Instance().IsOpenDriver(had)) {
            return MMSYSERR_INVALHANDLE;
        }
        return static_cast<MMRESULT>(ask(*reinterpret_cast<OpenDriver*>(had)));
    }
    for (acm::DriverEntry* e : Registry::Instance().Drivers()) {
        OpenDriver d{};
        if (!acm::OpenInstance(e, &d)) {
            continue;
        }
        auto rc = static_cast<MMRESULT>(ask(d));
        acm::CloseInstance(d);
        if (rc == MMSYSERR_NOERROR) {
            return rc;
        }
    }
    return ACMERR_NOTPOSSIBLE;
}

}  // namespace

MMRESULT acmFormatTagDetailsW(HACMDRIVER had, ACMFORMATTAGDETAILSW* paftd, DWORD fdwDetails) {
    if (paftd == nullptr || paftd->cbStruct < offsetof(ACMFORMATTAGDETAILSW, cbFormatSize)) {
        return MMSYSERR_INVALPARAM;
    }
    const DWORD query = fdwDetails & ACM_FORMATTAGDETAILSF_QUERYMASK;
    if ((fdwDetails & ~ACM_FORMATTAGDETAILSF_QUERYMASK) != 0 || query > ACM_FORMATTAGDETAILSF_LARGESTSIZE) {
        return MMSYSERR_INVALFLAG;
    }
    if (had == nullptr && query == ACM_FORMATTAGDETAILSF_INDEX) {
        return MMSYSERR_INVALPARAM;  // an index means something only within one driver
    }
    const DWORD cb = std::min<DWORD>(paftd->cbStruct, sizeof(ACMFORMATTAGDETAILSW));
    ACMFORMATTAGDETAILSW answer{};
    MMRESULT rc = AskDrivers(had, [&](const OpenDriver& d) {
        ACMFORMATTAGDETAILSW t{};
        std::memcpy(&t, paftd, cb);
        t.cbStruct = sizeof(t);
        LRESULT r = acm::Send(d, ACMDM_FORMATTAG_DETAILS, reinterpret_cast<LPARAM>(&t), fdwDetails);
        if (r == MMSYSERR_NOERROR) {
            answer = t;
        }
        return r;
    });
    if (rc == MMSYSERR_NOERROR) {
        answer.cbStruct = cb;
        std::memcpy(paftd, &answer, cb);
    }
    return rc;
}

MMRESULT acmFormatDetailsW(HACMDRIVER had, ACMFORMATDETAILSW* pafd, DWORD fdwDetails) {
    if (pafd == nullptr || pafd->cbStruct < offsetof(ACMFORMATDETAILSW, cbwfx) + sizeof(DWORD) ||
        pafd->pwfx == nullptr || pafd->cbwfx < ACM_PCM_FORMAT_SIZE) {
        return MMSYSERR_INVALPARAM;
    }
    const DWORD query = fdwDetails & ACM_FORMATDETAILSF_QUERYMASK;
    if ((fdwDetails & ~ACM_FORMATDETAILSF_QUERYMASK) != 0 || query > ACM_FORMATDETAILSF_FORMAT) {
        return MMSYSERR_INVALFLAG;
    }
    // A format that is not PCM carries its cbSize after the first 16 bytes: a buffer too short
    // to hold that field is refused before the field is read.
    if (query == ACM_FORMATDETAILSF_FORMAT &&
        (pafd->pwfx->wFormatTag != pafd->dwFormatTag ||
         (pafd->pwfx->wFormatTag != WAVE_FORMAT_PCM && pafd->cbwfx < sizeof(WAVEFORMATEX)) ||
         pafd->cbwfx < acm::FormatSize(pafd->pwfx))) {
        return MMSYSERR_INVALPARAM;
    }
    if (had == nullptr && query == ACM_FORMATDETAILSF_INDEX) {
        return MMSYSERR_INVALPARAM;
    }
    const DWORD cb = std::min<DWORD>(pafd->cbStruct, sizeof(ACMFORMATDETAILSW));
    ACMFORMATDETAILSW answer{};
    MMRESULT rc = AskDrivers(had, [&](const OpenDriver& d) {
        ACMFORMATDETAILSW f{};
        std::memcpy(&f, pafd, cb);
        f.cbStruct = sizeof(f);
        LRESULT r = acm::Send(d, ACMDM_FORMAT_DETAILS, reinterpret_cast<LPARAM>(&f), fdwDetails);
        if (r == MMSYSERR_NOERROR) {
            answer = f;
        }
        return r;
    });
    if (rc == MMSYSERR_NOERROR) {
        answer.cbStruct = cb;
        std::memcpy(pafd, &answer, cb);
    }
    return rc;
}

MMRESULT acmFormatSuggest(HACMDRIVER had, const WAVEFORMATEX* pwfxSrc, WAVEFORMATEX* pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest) {
    if (pwfxSrc == nullptr || pwfxDst == nullptr || cbwfxDst < ACM_PCM_FORMAT_SIZE) {
        return MMSYSERR_INVALPARAM;
    }
    if (fdwSuggest & ~ACM_FORMATSUGGESTF_TYPEMASK) {
        return MMSYSERR_INVALFLAG;
    }
    return AskDrivers(had, [&](const OpenDriver& d) {
        ACMDRVFORMATSUGGEST s{};
        s.cbStruct = sizeof(s);
        s.fdwSuggest = fdwSuggest;
        s.pwfxSrc = const_cast<WAVEFORMATEX*>(pwfxSrc);
        s.cbwfxSrc = acm::FormatSize(pwfxSrc);
        s.pwfxDst = pwfxDst;
        s.cbwfxDst = cbwfxDst;
        return acm::Send(d, ACMDM_FORMAT_SUGGEST, reinterpret_cast<LPARAM>(&s), 0);
    });
}
