// One conversion stream of the built-in drivers: a libavcodec decoder or encoder between a
// coded format and 16-bit PCM of the same rate and channel count. Output that does not fit
// the caller's buffer is kept for the next conversion, so nothing is lost.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compat/acm/acm_types.h"

namespace acm {

// How a coded format tag is served.
struct FfmpegFormat {
    WORD wFormatTag;
    const char* decoder;  // libavcodec decoder name, or null
    const char* encoder;  // libavcodec encoder name, or null
    bool adts;            // AAC carried as ADTS frames (otherwise raw access units)
};

class FfmpegCodec {
public:
    // Null with *result set when the codec cannot be set up (ACMERR_NOTPOSSIBLE or NOMEM).
    static std::unique_ptr<FfmpegCodec> Create(const FfmpegFormat& format, const WAVEFORMATEX& coded,
                                               const WAVEFORMATEX& pcm, bool encode, MMRESULT* result);
    ~FfmpegCodec();
    FfmpegCodec(const FfmpegCodec&) = delete;
    FfmpegCodec& operator=(const FfmpegCodec&) = delete;

    // Converts the whole source (it is taken in full) and writes as much output as fits.
    MMRESULT Convert(const uint8_t* src, DWORD srcLen, uint8_t* dst, DWORD dstLen, DWORD* srcUsed, DWORD* dstUsed);

private:
    struct Impl;
    explicit FfmpegCodec(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace acm
