/*
 * Wraps the G.726 core as an encoder object with a fixed frame length, allocated from a caller's
 * memory pool and reached through a table of function pointers. Open validates the whole format,
 * derives the code-word size and resets the adaptive state. Each Process call encodes exactly one
 * frame, compressing linear input to A-law first, and leaves the state ready for the frame that
 * follows. The frames of one signal must therefore pass through the same object in order.
 */
#include <cstdio>
#include <cstring>

#include "codecs/g726/g711.h"
#include "codecs/g726/g726_codec.h"
#include "base/build_stamp.h"

namespace vxg726 {

static const char kEncSource[] = "g726_enc_codec";

struct G726Encoder {
    int32_t l32Mode;
    int32_t l32Channels;
    int32_t l32BitsPerSample;
    int32_t l32SampleRate;
    // Samples in a frame, not bytes. Process takes this many on each call, however much more
    // source it is offered.
    int32_t l32FrameLength;
    int32_t l32BitRate;
    int32_t l32CodeBits;
    uint8_t abyWork[kG726MaxSamples];  // the frame's G.711 samples
    VideoManager* ptPool;
    // Carried from frame to frame and reset only at open.
    G726State tState;
};

uint32_t G726EncoderOpen(G726Encoder** pptEnc, const TG726EncParam* ptParam, VideoManager* ptPool) {
    if (pptEnc == nullptr || ptParam == nullptr) {
        return ERR_G726ENC_NO_PLACE;
    }
    const TG726EncParam& p = *ptParam;
    if (p.l32Mode != kG726ModeLinear16 && p.l32Mode != kG726ModeAlaw && p.l32Mode != kG726ModeUlaw) {
        return ERR_G726ENC_MODE;
    }
    if (p.l32Channels != 1) {
        return ERR_G726ENC_CHANNELS;
    }
    if (p.l32BitsPerSample != 16) {
        return ERR_G726ENC_BITS;
    }
    if (p.l32SampleRate != 8000) {
        return ERR_G726ENC_SAMPLE_RATE;
    }
    // The upper bound keeps a frame inside abyWork. The multiple of 8 makes each frame end on a
    // byte boundary at any code size: 240 samples of 3 bits are 720 bits, exactly 90 bytes.
    if (p.l32FrameLength <= 0 || p.l32FrameLength > kG726MaxSamples || p.l32FrameLength % 8 != 0) {
        return ERR_G726ENC_FRAME_LENGTH;
    }
    auto* ptEnc =
        static_cast<G726Encoder*>(VideoManagerAlloc(ptPool, sizeof(G726Encoder), 64, 0xDC, kEncSource, __LINE__));
    if (ptEnc == nullptr) {
        return ERR_G726ENC_NO_ROOM;
    }
    std::memset(static_cast<void*>(ptEnc), 0, sizeof(*ptEnc));
    ptEnc->l32Mode = p.l32Mode;
    ptEnc->l32Channels = p.l32Channels;
    ptEnc->l32BitsPerSample = p.l32BitsPerSample;
    ptEnc->l32SampleRate = p.l32SampleRate;
    ptEnc->l32FrameLength = p.l32FrameLength;
    ptEnc->l32BitRate = p.l32BitRate;
    ptEnc->ptPool = ptPool;
    ptEnc->l32CodeBits = G726BitsForRate(p.l32BitRate);
    if (ptEnc->l32CodeBits == 0) {
        return ERR_G726ENC_BIT_RATE;  // the allocation stays in the pool until it is destroyed
    }
    // The caller's pointer is written only after this reset, so no failure above changes it.
    G726Reset(&ptEnc->tState);
    *pptEnc = ptEnc;
    return 0;
}

uint32_t G726EncoderProcess(G726Encoder* ptEnc, const uint8_t* pbySrc, uint32_t u32SrcLen, uint8_t* pbyDst,
                            uint32_t u32DstLen, TG726Output* ptOut) {
    if (ptEnc == nullptr || pbySrc == nullptr || pbyDst == nullptr || ptOut == nullptr) {
        return ERR_G726ENC_NULL_ARG;
    }
    const uint32_t n = static_cast<uint32_t>(ptEnc->l32FrameLength);
    if (u32SrcLen < 2 * n) {  // checked as 2 bytes per sample in every mode

        return ERR_G726ENC_SHORT_SOURCE;
    }
    // The division is exact because open accepts only frame lengths that are multiples of 8.
    const uint32_t outBytes = n * static_cast<uint32_t>(ptEnc->l32CodeBits) / 8;
    // Both length checks come before the adaptive state is touched, so a refused frame can be
    // offered again without disturbing the signal.
    if (u32DstLen < outBytes) {
        return ERR_G726ENC_SHORT_DESTINATION;
    }
    // The companded modes encode straight from the source and read n bytes of it; linear mode
    // redirects this pointer to the work buffer.
    const uint8_t* pbyG711 = pbySrc;
    if (ptEnc->l32Mode == kG726ModeLinear16) {
        for (uint32_t i = 0; i < n; ++i) {
            int16_t x;
            // Copied bytewise because the source pointer need not be aligned for 16-bit access.
            std::memcpy(&x, pbySrc + 2 * i, 2);
            ptEnc->abyWork[i] = LinearToAlaw(x);
        }
        pbyG711 = ptEnc->abyWork;
    }
    // The core expects a zeroed destination for its packed code words. Only this frame's bytes are
    // cleared, so whatever follows them in the buffer survives.
    std::memset(pbyDst, 0, outBytes);
    // Counted in bytes, unlike the decoder's count of 16-bit units.
    ptOut->u32Count = outBytes;
    // Linear input was compressed to A-law above, so it shares that law with the A-law mode.
    G711Law law = (ptEnc->l32Mode == kG726ModeUlaw) ? G711Law::Ulaw : G711Law::Alaw;
    if (G726Encode(&ptEnc->tState, ptEnc->l32CodeBits, pbyG711, pbyDst, static_cast<int>(n), law) != 0) {
        return ERR_G726ENC_NULL_STATE;
    }
    return 0;
}

uint32_t G726EncoderGetStatus(const G726Encoder* ptEnc, TG726EncStatus* ptStatus) {
    if (ptEnc == nullptr || ptStatus == nullptr) {
        return ERR_G726ENC_STATUS_NULL;
    }
    *ptStatus = TG726EncStatus{0,
                               ptEnc->l32Mode,
                               ptEnc->l32Channels,
                               ptEnc->l32BitsPerSample,
                               ptEnc->l32SampleRate,
                               ptEnc->l32BitRate,
                               ptEnc->l32FrameLength};
    return 0;
}

uint32_t G726EncoderClose(G726Encoder* ptEnc) {
    if (ptEnc == nullptr) {
        return ERR_G726ENC_CLOSE_NULL;
    }
    // Only the encoder's block is released; the pool stays usable until its owner destroys it.
    if (VideoManagerFree(ptEnc->ptPool, ptEnc, kEncSource, __LINE__) != 0) {
        return ERR_G726ENC_CLOSE_POOL;
    }
    return 0;
}

uint32_t G726EncoderGetVersion(char* pchText, int32_t l32Len, int32_t* pl32TextLen) {
    if (pchText == nullptr || l32Len < kG726VersionBufferMin) {
        return ERR_G726ENC_VERSION_BUFFER;
    }
    int n = std::snprintf(pchText, static_cast<size_t>(l32Len),
                          "G726Encoder Version: audio.g726enc_v100.001, Compile time: %s %s.\n", BuildStampDate(),
                          BuildStampTime());
    // The length is optional. It excludes the terminator and is the full text length even if the
    // buffer cut it short.
    if (pl32TextLen != nullptr) {
        *pl32TextLen = n;
    }
    return 0;
}

const TG726EncoderFuncs g_tG726EncoderFuncs = {G726EncoderOpen, G726EncoderProcess, G726EncoderGetStatus,
                                               G726EncoderClose, G726EncoderGetVersion};

}  // namespace vxg726
