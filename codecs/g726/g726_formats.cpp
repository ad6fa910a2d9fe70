/*
 * Answers the compression manager's questions about formats from one fixed table holding a PCM row
 * and four G.726 rows. The detail queries work on a local copy of the caller's structure and copy
 * back only as many bytes as the caller declared, so shorter structures are accepted. Recognizing
 * a G.726 format also records its row in a process-wide atomic, and later index and suggestion
 * queries report that row. The result of those queries thus depends on which format was examined
 * last.
 */
#include "codecs/g726/g726_formats.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vxg726 {

// Row order matters: IsG726Format returns to these rows by number. For G.726 the bytes per second
// are 1000 times the code bits, since 8000 samples of 3 bits make 24000 bits or 3000 bytes; the
// other fields repeat the PCM row.
const WAVEFORMATEX FormatTable[kFormatCount] = {
    {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0},       {WAVE_FORMAT_G726_ADPCM, 1, 8000, 2000, 2, 16, 0},
    {WAVE_FORMAT_G726_ADPCM, 1, 8000, 3000, 2, 16, 0}, {WAVE_FORMAT_G726_ADPCM, 1, 8000, 4000, 2, 16, 0},
    {WAVE_FORMAT_G726_ADPCM, 1, 8000, 5000, 2, 16, 0},
};

std::atomic<uint16_t> CurrentG726Entry{kFirstG726Entry};

namespace {

constexpr DWORD kFormatTagDetailsSize = sizeof(ACMFORMATTAGDETAILSW);
constexpr DWORD kFormatDetailsSize = sizeof(ACMFORMATDETAILSW);
// The smallest tag structure accepted: it must reach through dwFormatTag, the last field a query
// reads.
constexpr DWORD kFormatTagQueryFields = offsetof(ACMFORMATTAGDETAILSW, cbFormatSize);
// The smallest format structure accepted: it must include cbwfx, which bounds each access to the
// caller's format record.
constexpr DWORD kFormatQueryFields = offsetof(ACMFORMATDETAILSW, cbwfx) + sizeof(DWORD);

const char16_t kG726TagName[] = u"VAZ G726";

// Bytes of a format record that must be readable or writable for its tag: 16 for PCM
// (its cbSize is never looked at), the whole 18 otherwise.
DWORD NeededFormatBytes(WORD wTag) { return wTag == WAVE_FORMAT_PCM ? ACM_PCM_FORMAT_SIZE : sizeof(WAVEFORMATEX); }

// The 16-byte test has to come first, because the second size test already reads the tag from the
// record.
bool FormatReadable(const WAVEFORMATEX* pwfx, DWORD cb) {
    return pwfx != nullptr && cb >= ACM_PCM_FORMAT_SIZE && cb >= NeededFormatBytes(pwfx->wFormatTag);
}

// Copies a table entry into a caller's record of cb bytes: all 18 bytes when they fit, the 16
// bytes of a PCM format otherwise. False when the record is too small.
bool WriteEntry(WAVEFORMATEX* pwfx, DWORD cb, uint16_t index) {
    const WAVEFORMATEX& entry = FormatTable[index];
    // The size is judged by the tag of the row to be written, not by what the record holds now. A
    // 16-byte record can take the PCM row but no G.726 row.
    if (pwfx == nullptr || cb < NeededFormatBytes(entry.wFormatTag)) {
        return false;
    }
    std::memcpy(pwfx, &entry, std::min<DWORD>(cb, sizeof(WAVEFORMATEX)));
    return true;
}

// Overwrites the query fields as well, so a caller who asked by index gets the tag and one who
// asked by tag gets the index.
void FillTagAnswer(ACMFORMATTAGDETAILSW& t, bool g726) {
    t.dwFormatTagIndex = g726 ? 1 : 0;
    t.dwFormatTag = g726 ? WAVE_FORMAT_G726_ADPCM : WAVE_FORMAT_PCM;
    t.cbFormatSize = g726 ? sizeof(WAVEFORMATEX) : ACM_PCM_FORMAT_SIZE;
    t.fdwSupport = ACMDRIVERDETAILS_SUPPORTF_CODEC;
    t.cStandardFormats = g726 ? 4 : 1;
    std::memset(t.szFormatTag, 0, sizeof(t.szFormatTag));
    if (g726) {
        // The size of the array includes the terminator.
        std::memcpy(t.szFormatTag, kG726TagName, sizeof(kG726TagName));
    }
}

}  // namespace

// cbSize is not read, so this works on a 16-byte PCM record. A null pointer is simply no match.
bool IsPcmFormat(const WAVEFORMATEX* pwfx) {
    return pwfx != nullptr && pwfx->wFormatTag == WAVE_FORMAT_PCM && pwfx->nChannels == 1 &&
           pwfx->wBitsPerSample == 16 && pwfx->nBlockAlign == 2 && pwfx->nAvgBytesPerSec == 16000;
}

bool IsG726Format(const WAVEFORMATEX* pwfx) {
    if (pwfx == nullptr || pwfx->wFormatTag != WAVE_FORMAT_G726_ADPCM || pwfx->nChannels != 1 ||
        pwfx->wBitsPerSample != 16 || pwfx->nBlockAlign != 2) {
        return false;
    }
    uint16_t entry = 0;
    switch (pwfx->nAvgBytesPerSec) {
        case 2000: entry = 1; break;
        case 3000: entry = 2; break;
        case 4000: entry = 3; break;
        case 5000: entry = 4; break;
        default: return false;
    }
    // The row is recorded before cbSize is examined. A record with 3000 bytes per second and a
    // nonzero cbSize makes row 2 current and still returns false.
    CurrentG726Entry.store(entry, std::memory_order_relaxed);
    return pwfx->cbSize == 0;
}

// Reads the record without any check, so the pointer must be valid and the format one that
// IsG726Format accepts; 5000 bytes per second give 5 bits.
int G726BitsOfFormat(const WAVEFORMATEX* pwfx) { return static_cast<int>(pwfx->nAvgBytesPerSec / 1000); }

LRESULT GetFormatTagDetails(ACMFORMATTAGDETAILSW* paftd, DWORD fdwDetails) {
    if (paftd == nullptr || paftd->cbStruct < kFormatTagQueryFields) {
        return MMSYSERR_INVALPARAM;
    }
    // Bytes to read and to write back, limited to the structure known here even if the caller
    // declares a larger one.
    const DWORD cb = std::min(paftd->cbStruct, kFormatTagDetailsSize);
    ACMFORMATTAGDETAILSW t{};
    std::memcpy(&t, paftd, cb);
    bool g726 = false;
    switch (fdwDetails & ACM_FORMATTAGDETAILSF_QUERYMASK) {
        case ACM_FORMATTAGDETAILSF_INDEX:
            // The index is taken as a table row: 0 answers PCM, 1 to 4 all answer G.726, and 5 or
            // more is refused.
            if (t.dwFormatTagIndex >= kFormatCount) {
                return ACMERR_NOTPOSSIBLE;
            }
            g726 = FormatTable[t.dwFormatTagIndex].wFormatTag == WAVE_FORMAT_G726_ADPCM;
            break;
        case ACM_FORMATTAGDETAILSF_FORMATTAG:
            if (t.dwFormatTag != WAVE_FORMAT_G726_ADPCM && t.dwFormatTag != WAVE_FORMAT_PCM) {
                return ACMERR_NOTPOSSIBLE;
            }
            g726 = t.dwFormatTag == WAVE_FORMAT_G726_ADPCM;
            break;
        case ACM_FORMATTAGDETAILSF_LARGESTSIZE:
            if (t.dwFormatTag != WAVE_FORMAT_UNKNOWN && t.dwFormatTag != WAVE_FORMAT_G726_ADPCM &&
                t.dwFormatTag != WAVE_FORMAT_PCM) {
                return ACMERR_NOTPOSSIBLE;
            }
            // An unknown tag asks for the largest format of the whole driver, which is G.726 with
            // 18 bytes against 16 for PCM.
            g726 = t.dwFormatTag != WAVE_FORMAT_PCM;
            break;
        default: return MMSYSERR_NOTSUPPORTED;
    }
    FillTagAnswer(t, g726);
    // Tells the caller how many bytes of the answer were filled in.
    t.cbStruct = cb;
    std::memcpy(paftd, &t, cb);
    return MMSYSERR_NOERROR;
}

LRESULT GetFormatDetails(ACMFORMATDETAILSW* pafd, DWORD fdwDetails) {
    if (pafd == nullptr || pafd->cbStruct < kFormatQueryFields || pafd->pwfx == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    const DWORD cb = std::min(pafd->cbStruct, kFormatDetailsSize);
    ACMFORMATDETAILSW d{};
    std::memcpy(&d, pafd, cb);
    switch (fdwDetails & ACM_FORMATDETAILSF_QUERYMASK) {
        case ACM_FORMATDETAILSF_INDEX: {
            uint16_t entry;
            if (d.dwFormatTag == WAVE_FORMAT_PCM) {
                if (d.dwFormatIndex != 0) {
                    return ACMERR_NOTPOSSIBLE;
                }
                entry = kPcmEntry;
            } else if (d.dwFormatTag == WAVE_FORMAT_G726_ADPCM) {
                // G.726 answers to the single index 1, and the row behind it is the one last
                // matched. After a 5000 bytes per second format was recognized, this reports row
                // 4.
                if (d.dwFormatIndex != 1) {
                    return ACMERR_NOTPOSSIBLE;
                }
                entry = CurrentG726Entry.load(std::memory_order_relaxed);
            } else {
                return ACMERR_NOTPOSSIBLE;
            }
            // The copy d still holds the caller's own record pointer, so the row lands directly in
            // the caller's memory.
            if (!WriteEntry(d.pwfx, d.cbwfx, entry)) {
                return MMSYSERR_INVALPARAM;
            }
            break;
        }
        case ACM_FORMATDETAILSF_FORMAT:
            if (!FormatReadable(d.pwfx, d.cbwfx)) {
                return MMSYSERR_INVALPARAM;
            }
            break;
        default: return MMSYSERR_NOTSUPPORTED;
    }
    // Both queries end in this test. A row just written by the index query passes through it too,
    // which for G.726 records the same row again.
    const WAVEFORMATEX* pwfx = d.pwfx;
    const bool ok = (pwfx->wFormatTag == WAVE_FORMAT_PCM)          ? IsPcmFormat(pwfx)
                    : (pwfx->wFormatTag == WAVE_FORMAT_G726_ADPCM) ? IsG726Format(pwfx)
                                                                   : false;
    if (!ok) {
        return ACMERR_NOTPOSSIBLE;
    }
    d.fdwSupport = ACMDRIVERDETAILS_SUPPORTF_CODEC;
    d.szFormat[0] = 0;
    d.cbStruct = cb;
    std::memcpy(pafd, &d, cb);
    return MMSYSERR_NOERROR;
}

LRESULT SuggestFormat(ACMDRVFORMATSUGGEST* padfs) {
    if (padfs == nullptr || padfs->cbStruct < sizeof(ACMDRVFORMATSUGGEST)) {
        return MMSYSERR_INVALPARAM;
    }
    const DWORD restrict = padfs->fdwSuggest & ACM_FORMATSUGGESTF_TYPEMASK;
    // The four restrictions handled below lie outside these bits, so an unknown restriction is
    // refused instead of being ignored.
    if (restrict & 0x00F00000) {
        return MMSYSERR_NOTSUPPORTED;
    }
    const WAVEFORMATEX* src = padfs->pwfxSrc;
    WAVEFORMATEX* dst = padfs->pwfxDst;
    // The restrictions are read from the destination, so its first 16 bytes must be there.
    if (!FormatReadable(src, padfs->cbwfxSrc) || dst == nullptr || padfs->cbwfxDst < ACM_PCM_FORMAT_SIZE) {
        return MMSYSERR_INVALPARAM;
    }
    WORD requiredTag;
    uint16_t entry;
    // The suggestion is always the opposite side: PCM leads to the current G.726 row, G.726 leads
    // to PCM. Testing a G.726 source also makes its rate the one suggested for PCM from then on.
    if (IsPcmFormat(src)) {
        requiredTag = WAVE_FORMAT_G726_ADPCM;
        entry = CurrentG726Entry.load(std::memory_order_relaxed);
    } else if (IsG726Format(src)) {
        requiredTag = WAVE_FORMAT_PCM;
        entry = kPcmEntry;
    } else {
        return ACMERR_NOTPOSSIBLE;
    }
    // The destination is both input and output, so the restrictions must be compared before the
    // row overwrites it. Each field counts only if its flag is set; both sides of the table use 16
    // bits per sample.
    if (((restrict & ACM_FORMATSUGGESTF_WFORMATTAG) && dst->wFormatTag != requiredTag) ||
        ((restrict & ACM_FORMATSUGGESTF_NCHANNELS) && dst->nChannels != src->nChannels) ||
        ((restrict & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) && dst->nSamplesPerSec != src->nSamplesPerSec) ||
        ((restrict & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) && dst->wBitsPerSample != 16)) {
        return ACMERR_NOTPOSSIBLE;
    }
    if (!WriteEntry(dst, padfs->cbwfxDst, entry)) {
        return MMSYSERR_INVALPARAM;
    }
    return MMSYSERR_NOERROR;
}

}  // namespace vxg726
