// Conversion streams: open on a given driver or the first that accepts the pair of formats,
// size, prepare, convert, unprepare and close, with the caller's records checked first.
#include <algorithm>
#include <cstring>
#include <memory>

#include "compat/acm/acm.h"
#include "compat/acm/acm_registry.h"

using acm::OpenDriver;
using acm::Registry;
using acm::Stream;

namespace {

constexpr DWORD kOpenFlags = ACM_STREAMOPENF_QUERY | ACM_STREAMOPENF_ASYNC | ACM_STREAMOPENF_NONREALTIME;
constexpr DWORD kConvertFlags = ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END;

// The manager's state kept in the caller's header words.
enum PreparedWord { kPrepSrc, kPrepSrcLen, kPrepDst, kPrepDstLen, kPrepStream };

std::vector<uint8_t> CopyFormat(const WAVEFORMATEX* pwfx) {
    // PCM formats are read as their 16 bytes; the copy always carries a cbSize field.
    const DWORD size = acm::FormatSize(pwfx);
    std::vector<uint8_t> copy(std::max<size_t>(size, sizeof(WAVEFORMATEX)), 0);
    std::memcpy(copy.data(), pwfx, size);
    return copy;
}

WAVEFORMATEX* Wfx(std::vector<uint8_t>& v) { return reinterpret_cast<WAVEFORMATEX*>(v.data()); }

Stream* StreamOf(HACMSTREAM has) {
    return Registry::Instance().IsStream(has) ? reinterpret_cast<Stream*>(has) : nullptr;
}

// Offers the stream to one driver instance; the instance keeps the stream on success.
LRESULT TryOpen(Stream& s, const OpenDriver& d) {
    s.instance.dwDriver = 0;
    s.instance.fdwDriver = 0;
    return acm::Send(d, ACMDM_STREAM_OPEN, reinterpret_cast<LPARAM>(&s.instance), 0);
}

bool IsPrepared(const ACMSTREAMHEADER* pash) { return (pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) != 0; }

ACMDRVSTREAMHEADER DriverHeader(const ACMSTREAMHEADER* pash, DWORD fdwConvert) {
    ACMDRVSTREAMHEADER h{};
    h.cbStruct = sizeof(h);
    h.fdwStatus = pash->fdwStatus;
    h.dwUser = pash->dwUser;
    h.pbSrc = pash->pbSrc;
    h.cbSrcLength = pash->cbSrcLength;
    h.dwSrcUser = pash->dwSrcUser;
    h.pbDst = pash->pbDst;
    h.cbDstLength = pash->cbDstLength;
    h.dwDstUser = pash->dwDstUser;
    h.fdwConvert = fdwConvert;
    h.pbPreparedSrc = reinterpret_cast<BYTE*>(pash->dwReservedDriver[kPrepSrc]);
    h.cbPreparedSrcLength = static_cast<DWORD>(pash->dwReservedDriver[kPrepSrcLen]);
    h.pbPreparedDst = reinterpret_cast<BYTE*>(pash->dwReservedDriver[kPrepDst]);
    h.cbPreparedDstLength = static_cast<DWORD>(pash->dwReservedDriver[kPrepDstLen]);
    return h;
}

// The stream, the header and the call's flags (only those of `allowed` may be set).
MMRESULT CheckHeader(Stream* s, const ACMSTREAMHEADER* pash, DWORD flags, DWORD allowed) {
    if (s == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    if (pash == nullptr || pash->cbStruct < sizeof(ACMSTREAMHEADER)) {
        return MMSYSERR_INVALPARAM;
    }
    if (flags & ~allowed) {
        return MMSYSERR_INVALFLAG;
    }
    return MMSYSERR_NOERROR;
}

bool PreparedFor(const ACMSTREAMHEADER* pash, const Stream* s) {
    return IsPrepared(pash) && pash->dwReservedDriver[kPrepStream] == reinterpret_cast<DWORD_PTR>(s);
}

// Hands the header to the driver for a prepare or unprepare; a driver without the message
// has nothing to do for it.
MMRESULT SendPreparation(Stream* s, const ACMSTREAMHEADER* pash, UINT msg) {
    ACMDRVSTREAMHEADER h = DriverHeader(pash, 0);
    auto rc = static_cast<MMRESULT>(
        acm::Send(s->driver, msg, reinterpret_cast<LPARAM>(&s->instance), reinterpret_cast<LPARAM>(&h)));
    return rc == MMSYSERR_NOTSUPPORTED ? MMSYSERR_NOERROR : rc;
}

}  // namespace

MMRESULT acmStreamOpen(HACMSTREAM* phas, HACMDRIVER had, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst,
                       WAVEFILTER* pwfltr, DWORD_PTR /*dwCallback*/, DWORD_PTR dwInstance, DWORD fdwOpen) {
    const bool query = (fdwOpen & ACM_STREAMOPENF_QUERY) != 0;
    if (phas != nullptr) {
        *phas = nullptr;
    }
    if ((phas == nullptr && !query) || pwfxSrc == nullptr || pwfxDst == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if (fdwOpen & ~kOpenFlags) {
        return MMSYSERR_INVALFLAG;
    }
    if (pwfltr != nullptr || (fdwOpen & ACM_STREAMOPENF_ASYNC)) {
        return MMSYSERR_NOTSUPPORTED;  // no filters, and conversions are synchronous only
    }
    if (had != nullptr && !Registry::Instance().IsOpenDriver(had)) {
        return MMSYSERR_INVALHANDLE;
    }
    auto s = std::make_unique<Stream>();
    s->src = CopyFormat(pwfxSrc);
    s->dst = CopyFormat(pwfxDst);
    s->instance.cbStruct = sizeof(s->instance);
    s->instance.pwfxSrc = Wfx(s->src);
    s->instance.pwfxDst = Wfx(s->dst);
    s->instance.dwInstance = dwInstance;
    s->instance.fdwOpen = fdwOpen;
    s->instance.has = reinterpret_cast<HACMSTREAM>(s.get());

    MMRESULT rc = ACMERR_NOTPOSSIBLE;
    if (had != nullptr) {
        s->driver = *reinterpret_cast<OpenDriver*>(had);
        s->ownsDriver = false;
        rc = static_cast<MMRESULT>(TryOpen(*s, s->driver));
    } else {
        // The first driver that accepts the pair converts it; when none does, the answer
        // of the first driver that knew the formats but refused them is reported.
        for (acm::DriverEntry* e : Registry::Instance().Drivers()) {
            OpenDriver d{};
            if (!acm::OpenInstance(e, &d)) {
                continue;
            }
            auto r = static_cast<MMRESULT>(TryOpen(*s, d));
            if (r == MMSYSERR_NOERROR) {
                s->driver = d;
                s->ownsDriver = true;
                rc = r;
                break;
            }
            acm::CloseInstance(d);
            if (rc == ACMERR_NOTPOSSIBLE && r != ACMERR_NOTPOSSIBLE) {
                rc = r;
            }
        }
    }
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    if (query) {
        if (s->ownsDriver) {
            acm::CloseInstance(s->driver);
        }
        return MMSYSERR_NOERROR;
    }
    Registry::Instance().AddStream(s.get());
    *phas = reinterpret_cast<HACMSTREAM>(s.release());
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM has, DWORD fdwClose) {
    Stream* s = StreamOf(has);
    if (s == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    if (fdwClose != 0) {
        return MMSYSERR_INVALFLAG;
    }
    auto rc =
        static_cast<MMRESULT>(acm::Send(s->driver, ACMDM_STREAM_CLOSE, reinterpret_cast<LPARAM>(&s->instance), 0));
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    Registry::Instance().RemoveStream(s);
    if (s->ownsDriver) {
        acm::CloseInstance(s->driver);
    }
    delete s;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, DWORD* pdwOutputBytes, DWORD fdwSize) {
    Stream* s = StreamOf(has);
    if (s == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    if (pdwOutputBytes == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    const DWORD kind = fdwSize & ACM_STREAMSIZEF_QUERYMASK;
    if ((fdwSize & ~ACM_STREAMSIZEF_QUERYMASK) != 0 || kind > ACM_STREAMSIZEF_DESTINATION) {
        return MMSYSERR_INVALFLAG;
    }
    ACMDRVSTREAMSIZE size{};
    size.cbStruct = sizeof(size);
    size.fdwSize = fdwSize;
    (kind == ACM_STREAMSIZEF_SOURCE ? size.cbSrcLength : size.cbDstLength) = cbInput;
    auto rc = static_cast<MMRESULT>(acm::Send(s->driver, ACMDM_STREAM_SIZE, reinterpret_cast<LPARAM>(&s->instance),
                                              reinterpret_cast<LPARAM>(&size)));
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    DWORD out = (kind == ACM_STREAMSIZEF_SOURCE) ? size.cbDstLength : size.cbSrcLength;
    if (out == 0) {
        return ACMERR_NOTPOSSIBLE;
    }
    *pdwOutputBytes = out;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwPrepare) {
    Stream* s = StreamOf(has);
    MMRESULT rc = CheckHeader(s, pash, fdwPrepare, 0);
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    if (IsPrepared(pash)) {
        return MMSYSERR_NOERROR;
    }
    if (pash->pbSrc == nullptr || pash->pbDst == nullptr || pash->cbDstLength == 0) {
        return MMSYSERR_INVALPARAM;
    }
    pash->dwReservedDriver[kPrepSrc] = reinterpret_cast<DWORD_PTR>(pash->pbSrc);
    pash->dwReservedDriver[kPrepSrcLen] = pash->cbSrcLength;
    pash->dwReservedDriver[kPrepDst] = reinterpret_cast<DWORD_PTR>(pash->pbDst);
    pash->dwReservedDriver[kPrepDstLen] = pash->cbDstLength;
    pash->dwReservedDriver[kPrepStream] = reinterpret_cast<DWORD_PTR>(s);
    rc = SendPreparation(s, pash, ACMDM_STREAM_PREPARE);
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    pash->fdwStatus = (pash->fdwStatus & ~ACMSTREAMHEADER_STATUSF_DONE) | ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwUnprepare) {
    Stream* s = StreamOf(has);
    MMRESULT rc = CheckHeader(s, pash, fdwUnprepare, 0);
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    if (!PreparedFor(pash, s)) {
        return ACMERR_UNPREPARED;
    }
    // The buffers must be given back as they were prepared.
    if (reinterpret_cast<DWORD_PTR>(pash->pbSrc) != pash->dwReservedDriver[kPrepSrc] ||
        reinterpret_cast<DWORD_PTR>(pash->pbDst) != pash->dwReservedDriver[kPrepDst] ||
        pash->cbDstLength != pash->dwReservedDriver[kPrepDstLen]) {
        return MMSYSERR_INVALPARAM;
    }
    rc = SendPreparation(s, pash, ACMDM_STREAM_UNPREPARE);
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
    for (auto& w : pash->dwReservedDriver) {
        w = 0;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM has, ACMSTREAMHEADER* pash, DWORD fdwConvert) {
    Stream* s = StreamOf(has);
    MMRESULT rc = CheckHeader(s, pash, fdwConvert, kConvertFlags);
    if (rc != MMSYSERR_NOERROR) {
        return rc;
    }
    if (!PreparedFor(pash, s)) {
        return ACMERR_UNPREPARED;
    }
    if (pash->fdwStatus & ACMSTREAMHEADER_STATUSF_INQUEUE) {
        return ACMERR_BUSY;
    }
    // The lengths may shrink after preparation, never grow, and the buffers stay the same.
    if (reinterpret_cast<DWORD_PTR>(pash->pbSrc) != pash->dwReservedDriver[kPrepSrc] ||
        reinterpret_cast<DWORD_PTR>(pash->pbDst) != pash->dwReservedDriver[kPrepDst] ||
        pash->cbSrcLength > pash->dwReservedDriver[kPrepSrcLen] ||
        pash->cbDstLength > pash->dwReservedDriver[kPrepDstLen]) {
        return MMSYSERR_INVALPARAM;
    }
    pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_DONE;
    ACMDRVSTREAMHEADER h = DriverHeader(pash, fdwConvert);
    rc = static_cast<MMRESULT>(acm::Send(s->driver, ACMDM_STREAM_CONVERT, reinterpret_cast<LPARAM>(&s->instance),
                                         reinterpret_cast<LPARAM>(&h)));
    if (rc != MMSYSERR_NOERROR) {
        pash->cbSrcLengthUsed = 0;
        pash->cbDstLengthUsed = 0;
        return rc;
    }
    // A driver never reports more than it was given.
    pash->cbSrcLengthUsed = std::min(h.cbSrcLengthUsed, pash->cbSrcLength);
    pash->cbDstLengthUsed = std::min(h.cbDstLengthUsed, pash->cbDstLength);
    pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
}
