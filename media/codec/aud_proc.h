// The audio processing calls the audio output resamples through: 16-bit PCM at one rate
// in, 16-bit PCM at a higher rate (a multiple of 8000) out, in fixed blocks; mono, and
// stereo with the same channel count on both sides.
#pragma once

#include <cstdint>

// Open record: the caller fills it; on success u32OutRate holds the rate actually produced.
struct TAudProcOpen {
    uint32_t u32StructSize;  // sizeof(TAudProcOpen)
    uint32_t u32Reserved;
    uint32_t u32InBytes;  // input bytes of one AudProcess call
    uint32_t u32InRate;
    uint32_t u32InBits;      // 16
    uint32_t u32InChannels;  // 1 or 2
    uint32_t u32OutRate;
    uint32_t u32OutBits;      // 16
    uint32_t u32OutChannels;  // as u32InChannels
    uint32_t u32Flags;
};

struct TAudProcOpenExt {
    uint32_t u32Reserved[2];
};

struct TAudProcInput {
    uint32_t u32StructSize;  // sizeof(TAudProcInput)
    const uint8_t* pbySrc;
    uint8_t* pbyDst;
    uint32_t u32SrcBytes;
    uint32_t u32DstBytes;
    uint32_t u32SrcBits;  // 16
    uint32_t u32DstBits;  // 16
    uint32_t u32Reserved;
};

struct TAudProcOutput {
    uint32_t u32StructSize;  // sizeof(TAudProcOutput)
    uint32_t u32Reserved[3];
};

typedef void* HAUDPROC;

// 0 on success; any other value is a failure.
int32_t AudProcOpen(HAUDPROC* phProc, TAudProcOpen* ptOpen, TAudProcOpenExt* ptExt);
// Writes exactly u32DstBytes of output for u32SrcBytes of input; 0 on success.
int32_t AudProcess(HAUDPROC hProc, const TAudProcInput* ptIn, TAudProcOutput* ptOut);
int32_t AudProcClose(HAUDPROC hProc);
