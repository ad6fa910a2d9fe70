/*
 * Wraps the G.726 core as a decoder object that lives in a caller's memory pool and is reached
 * through a table of function pointers. Open checks the parameters, derives the code-word size and
 * resets the adaptive state. Process then turns one packed buffer into 16-bit linear samples or
 * G.711 bytes and carries that state on to the next call, so the buffers of a stream must come in
 * order. Close gives the block back but leaves the pool itself to its owner.
 */
#include <cstdio>
#include <cstring>

#include "codecs/g726/g711.h"
#include "codecs/g726/g726_codec.h"
#include "base/build_stamp.h"

namespace vxg726 {

static const char kDecSource[] = "g726_dec_codec";

struct G726Decoder {
    int32_t l32Mode;
    int32_t l32BitRate;
    // Derived from the bit rate at open. An opened decoder never holds 0 here, and Process relies
    // on that when it divides by it.
    int32_t l32CodeBits;
    uint8_t abyWork[kG726MaxSamples];  // the call's G.711 samples
    VideoManager* ptPool;
    G726State tState;
};

uint32_t G726DecoderOpen(G726Decoder** pptDec, const TG726DecParam* ptParam, VideoManager* ptPool) {
    if (pptDec == nullptr || ptParam == nullptr) {
        return ERR_G726DEC_NO_PLACE;
    }
    if (ptParam->l32Mode != kG726ModeLinear16 && ptParam->l32Mode != kG726ModeAlaw &&
        ptParam->l32Mode != kG726ModeUlaw) {
        return ERR_G726DEC_MODE;
    }
    auto* ptDec =
        static_cast<G726Decoder*>(VideoManagerAlloc(ptPool, sizeof(G726Decoder), 64, 0xDC, kDecSource, __LINE__));
    if (ptDec == nullptr) {
        return ERR_G726DEC_NO_ROOM;
    }
    std::memset(static_cast<void*>(ptDec), 0, sizeof(*ptDec));
    ptDec->l32Mode = ptParam->l32Mode;
    ptDec->l32BitRate = ptParam->l32BitRate;
    ptDec->ptPool = ptPool;
    ptDec->l32CodeBits = G726BitsForRate(ptParam->l32BitRate);
    if (ptDec->l32CodeBits == 0) {
        return ERR_G726DEC_BIT_RATE;  // the allocation stays in the pool until it is destroyed
    }
    // The caller's pointer is set only after this reset, so a failed open leaves it untouched.
    G726Reset(&ptDec->tState);
    *pptDec = ptDec;
    return 0;
}

uint32_t G726DecoderProcess(G726Decoder* ptDec, const uint8_t* pbySrc, uint32_t u32SrcLen, uint8_t* pbyDst,
                            uint32_t u32DstLen, TG726Output* ptOut) {
    if (ptDec == nullptr || pbySrc == nullptr || pbyDst == nullptr || ptOut == nullptr) {
        return ERR_G726DEC_NULL_ARG;
    }
    // Widened to 64 bits so that a large byte length times 8 cannot wrap.
    const uint64_t bits = static_cast<uint64_t>(u32SrcLen) * 8;
    const auto codeBits = static_cast<uint64_t>(ptDec->l32CodeBits);
    // The source must hold whole code words and fit the work buffer. With 3-bit codes, 60 bytes
    // are 480 bits and give 160 samples; 61 bytes are 488 bits, leave a remainder of 2 and are
    // refused.
    if (bits % codeBits != 0 || bits / codeBits > kG726MaxSamples) {
        return ERR_G726DEC_SOURCE_LENGTH;
    }
    const auto s = static_cast<uint32_t>(bits / codeBits);
    // Room for 16-bit samples is required in the companded modes too, although they write one byte
    // per sample.
    if (u32DstLen < 2 * s) {
        return ERR_G726DEC_SHORT_DESTINATION;
    }
    const int bitsPerCode = ptDec->l32CodeBits;
    if (ptDec->l32Mode == kG726ModeLinear16) {
        // The core yields only G.711, so linear output is decoded to A-law in the work buffer and
        // expanded from there.
        if (G726Decode(&ptDec->tState, bitsPerCode, pbySrc, ptDec->abyWork, static_cast<int>(s), G711Law::Alaw) != 0) {
            return ERR_G726DEC_NULL_STATE;
        }
        for (uint32_t i = 0; i < s; ++i) {
            int16_t v = AlawToLinear(ptDec->abyWork[i]);
            std::memcpy(pbyDst + 2 * i, &v, 2);
        }
        ptOut->u32Count = s;
        return 0;
    }
    G711Law law = (ptDec->l32Mode == kG726ModeUlaw) ? G711Law::Ulaw : G711Law::Alaw;
    if (G726Decode(&ptDec->tState, bitsPerCode, pbySrc, pbyDst, static_cast<int>(s), law) != 0) {
        return ERR_G726DEC_NULL_STATE;
    }
    // The count is in 16-bit units in both branches. Here s samples fill s bytes, hence the half;
    // whole bytes of 2- to 5-bit codes always give an even s.
    ptOut->u32Count = s / 2;
    return 0;
}

uint32_t G726DecoderGetStatus(const G726Decoder* ptDec, TG726DecStatus* ptStatus) {
    if (ptDec == nullptr || ptStatus == nullptr) {
        return ERR_G726DEC_STATUS_NULL;
    }
    *ptStatus = TG726DecStatus{0, ptDec->l32Mode, ptDec->l32BitRate};
    return 0;
}

uint32_t G726DecoderClose(G726Decoder* ptDec) {
    if (ptDec == nullptr) {
        return ERR_G726DEC_CLOSE_NULL;
    }
    // The pool pointer is kept in the object so that the block returns to the pool it came from.
    if (VideoManagerFree(ptDec->ptPool, ptDec, kDecSource, __LINE__) != 0) {
        return ERR_G726DEC_CLOSE_POOL;
    }
    return 0;
}

uint32_t G726DecoderGetVersion(char* pchText, int32_t l32Len, int32_t* pl32TextLen) {
    if (pchText == nullptr || l32Len < kG726VersionBufferMin) {
        return ERR_G726DEC_VERSION_BUFFER;
    }
    // snprintf returns the length without the terminator, and the full length even when the text
    // had to be cut.
    int n = std::snprintf(pchText, static_cast<size_t>(l32Len),
                          "G726Decoder Version: audio.g726dec_v100.001, Compile time: %s %s.\n", BuildStampDate(),
                          BuildStampTime());
    if (pl32TextLen != nullptr) {
        *pl32TextLen = n;
    }
    return 0;
}

const TG726DecoderFuncs g_tG726DecoderFuncs = {G726DecoderOpen, G726DecoderProcess, G726DecoderGetStatus,
                                               G726DecoderClose, G726DecoderGetVersion};

}  // namespace vxg726
