/*
 * Expands a compact row table into full coded and PCM wave formats, and maps a media type and mode
 * to a row of it. The path has two steps: AudioFormatIndex picks a format index, then
 * AudioPairOfIndex turns it into the pair number that the two format getters take. The expanded
 * tables are built once on first use and are read-only afterwards.
 */
#include "media/codec/audio_formats.h"

#include "base/byte_order.h"
#include "media/transport/medianet_types.h"

namespace {

struct TPairRow {
    WORD wTag;
    WORD wCh;
    DWORD dwRate;
    DWORD dwBytes;
    WORD wAlign;
    WORD wBits;
    int nExtra;  // > 0: layer-3 block size; < 0: ten bytes holding -nExtra; 0: none
    WORD wPcmCh;
};

// Rows 0 to 25 stand in format index order; row 26 is an extra pair reached through
// AudioPairOfIndex.
constexpr TPairRow kRows[kAudioFormatPairs] = {
    {0x0055, 1, 11025, 2500, 1, 0, 260, 1},  {0x0055, 2, 11025, 4000, 1, 0, 208, 2},
    {0x0055, 2, 22050, 5000, 1, 0, 130, 2},  {0x0055, 1, 32000, 8000, 1, 0, 288, 1},
    {0x0055, 2, 32000, 12000, 1, 0, 432, 2}, {0x0006, 1, 8000, 8000, 1, 8, 0, 1},
    {0x0007, 1, 8000, 8000, 1, 8, 0, 1},     {0x0042, 1, 8000, 800, 24, 0, -2, 1},
    {0x0042, 1, 8000, 666, 20, 0, -3, 1},    {0x0041, 1, 8000, 2000, 5, 0, 0, 1},
    {0x0065, 1, 16000, 8000, 2, 16, 0, 1},   {0x0044, 1, 8000, 1000, 10, 0, -3, 1},
    {0x0070, 1, 32000, 3000, 2, 16, 0, 1},   {0x0011, 1, 8000, 1000, 2, 16, 0, 1},
    {0xA106, 1, 16000, 48000, 2, 16, 0, 1},  {0xA106, 1, 32000, 72000, 2, 16, 0, 1},
    {0xA106, 1, 48000, 128000, 2, 16, 0, 1}, {0x7A22, 1, 8000, 1600, 1, 8, 0, 1},
    {0x00FF, 2, 44100, 128000, 2, 16, 0, 2}, {0x0045, 1, 8000, 2000, 2, 16, 0, 1},
    {0x0045, 1, 8000, 3000, 2, 16, 0, 1},    {0x0045, 1, 8000, 4000, 2, 16, 0, 1},
    {0x0045, 1, 8000, 5000, 2, 16, 0, 1},    {0xA106, 2, 16000, 48000, 2, 16, 0, 2},
    {0xA106, 2, 32000, 72000, 2, 16, 0, 2},  {0xA106, 2, 48000, 128000, 2, 16, 0, 2},
    {0x0055, 1, 32000, 6000, 1, 0, 432, 1},
};

struct TTables {
    TAudioWaveFormat atCoded[kAudioFormatPairs];
    TAudioWaveFormat atPcm[kAudioFormatPairs];

    TTables() {
        for (int i = 0; i < kAudioFormatPairs; ++i) {
            const TPairRow& r = kRows[i];
            TAudioWaveFormat& c = atCoded[i];
            c = TAudioWaveFormat{};
            c.tFmt = WAVEFORMATEX{r.wTag, r.wCh, r.dwRate, r.dwBytes, r.wAlign, r.wBits, 0};
            if (r.nExtra > 0) {
                // MPEG layer-3 tail: wID, fdwFlags, block size, frames per block, codec delay.
                c.tFmt.cbSize = 12;
                StoreLe16(c.abyExtra + 0, 1);
                StoreLe16(c.abyExtra + 2, 2);
                StoreLe16(c.abyExtra + 6, uint16_t(r.nExtra));
                // Pair 0 alone carries two frames per block.
                StoreLe16(c.abyExtra + 8, i == 0 ? 2 : 1);
                StoreLe16(c.abyExtra + 10, 1393);
            } else if (r.nExtra < 0) {
                c.tFmt.cbSize = 10;
                StoreLe16(c.abyExtra, uint16_t(-r.nExtra));
            }
            // The PCM side keeps the coded rate but uses its own channel count: pair 18 gets an
            // align of 4 and 44100 * 4 = 176400 bytes per second.
            const WORD align = WORD(2 * r.wPcmCh);
            atPcm[i] = TAudioWaveFormat{};
            atPcm[i].tFmt = WAVEFORMATEX{WAVE_FORMAT_PCM, r.wPcmCh, r.dwRate, r.dwRate * align, align, 16, 0};
        }
    }
};

const TTables& Tables() {
    // A function-local static is initialised once even with several threads calling, and
    // references into it stay valid while the program runs.
    static const TTables t;
    return t;
}

}  // namespace

// nPair is used unchecked, so kAudioNoFormat must be filtered out before this call.
const TAudioWaveFormat& AudioCodedFormat(int nPair) { return Tables().atCoded[nPair]; }
const TAudioWaveFormat& AudioPcmFormat(int nPair) { return Tables().atPcm[nPair]; }

// Every path returns 0, so the result does not tell whether the outputs were set.
int32_t AacModeToSampleRate(uint32_t* pdwRate, uint32_t* pdwChannels, uint8_t byMode, int32_t nMediaType) {
    if (nMediaType != 102 || !pdwRate || !pdwChannels) return 0;
    // Mode 0 is handled apart because the bit fields would read it as 64000 Hz with 0 channels.
    if (byMode == 0) {
        *pdwRate = 16000;
        *pdwChannels = 1;
        return 0;
    }
    // The low four bits select the rate and bits 4 and 5 the channels: 0x13 is 32000 Hz mono, 0x22
    // is 44100 Hz stereo. Rate codes 6 to 15 give 0.
    static constexpr uint32_t kRates[16] = {64000, 48000, 44100, 32000, 16000, 8000};
    *pdwRate = kRates[byMode & 0x0F];
    *pdwChannels = (byMode >> 4) & 0x03;
    return 0;
}

uint8_t AudioFormatIndex(int32_t nMediaType, uint8_t byMode, uint8_t byMaxMode99) {
    switch (nMediaType) {
        case MEDIA_TYPE_PCMU: return 6;
        case MEDIA_TYPE_G7231: return byMode == 8 ? 8 : 7;
        case MEDIA_TYPE_ADPCM: return 13;
        case MEDIA_TYPE_PCMA: return 5;
        case MEDIA_TYPE_G722: return 10;
        case MEDIA_TYPE_G728: return 9;
        case MEDIA_TYPE_G729: return 11;
        case MEDIA_TYPE_G7221C: return 12;
        // For this type the mode is itself the index; a caller passing 25 can reach every index
        // from 0 to 25.
        case MEDIA_TYPE_MP3: return byMode <= byMaxMode99 ? byMode : kAudioNoFormat;
        case MEDIA_TYPE_AACLC: {
            uint32_t rate = 0, ch = 0;
            AacModeToSampleRate(&rate, &ch, byMode, nMediaType);
            // Mono rates without an index of their own fall back to 14, as do unknown stereo rates
            // and channel codes 0 and 3. Mode 0x13 gives 15 and 0x21 gives 25.
            if (ch == 1) return rate == 32000 ? 15 : rate == 48000 ? 16 : 14;
            if (ch == 2) {
                switch (rate) {
                    case 16000: return 23;
                    case 32000: return 24;
                    case 48000: return 25;
                    case 44100: return 18;
                    default: return 14;
                }
            }
            return 14;
        }
        case MEDIA_TYPE_AMR: return 17;
        case MEDIA_TYPE_AACLC_32K: return 15;
        case MEDIA_TYPE_AACLC_48K: return 16;
        case MEDIA_TYPE_AACLC_44K: return 18;
        case MEDIA_TYPE_G726_16: return 19;
        case MEDIA_TYPE_G726_24: return 20;
        case MEDIA_TYPE_G726_32: return 21;
        case MEDIA_TYPE_G726_40: return 22;
        default: return kAudioNoFormat;
    }
}

int AudioPairOfIndex(uint8_t byIndex) {
    // Index 4 converts with the mono 32000 Hz row at 6000 bytes per second instead of its own
    // stereo row. Other values pass through unchanged, 255 included.
    if (byIndex == 4) return 26;
    if (byIndex == 8) return 7;
    return byIndex;
}
