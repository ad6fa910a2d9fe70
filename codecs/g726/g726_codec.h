// The G.726 codec modules: the encoder "audio.g726enc_v100.001" and the decoder
// "audio.g726dec_v100.001", each with open, process, get status, close and get version.
#pragma once

#include <cstdint>

#include "codecs/g726/g726_core.h"
#include "codecs/g726/video_manager.h"

namespace vxg726 {

// Modes: the form of the PCM side.
constexpr int32_t kG726ModeLinear16 = 16;  // 16-bit linear, companded through A-law
constexpr int32_t kG726ModeAlaw = 17;      // G.711 A-law bytes
constexpr int32_t kG726ModeUlaw = 18;      // G.711 µ-law bytes

// Whole bytes result at each code width: 512 samples pack into 128, 192, 256 or 320 bytes at 2, 3,
// 4 or 5 bits.
constexpr int kG726MaxSamples = 512;

// The upper half of a code names the module, 0x01D0 for the encoder and 0x01E0 for the decoder.
constexpr uint32_t ERR_G726ENC_NO_PLACE = 0x01D00002;
constexpr uint32_t ERR_G726ENC_NO_ROOM = 0x01D00003;
constexpr uint32_t ERR_G726ENC_MODE = 0x01D00004;
constexpr uint32_t ERR_G726ENC_CHANNELS = 0x01D00005;
constexpr uint32_t ERR_G726ENC_BITS = 0x01D00006;
constexpr uint32_t ERR_G726ENC_SAMPLE_RATE = 0x01D00007;
constexpr uint32_t ERR_G726ENC_FRAME_LENGTH = 0x01D00008;
constexpr uint32_t ERR_G726ENC_BIT_RATE = 0x01D00009;
constexpr uint32_t ERR_G726ENC_NULL_ARG = 0x01D0000A;
constexpr uint32_t ERR_G726ENC_SHORT_SOURCE = 0x01D0000B;
constexpr uint32_t ERR_G726ENC_SHORT_DESTINATION = 0x01D0000C;
constexpr uint32_t ERR_G726ENC_NULL_STATE = 0x01D0000D;
constexpr uint32_t ERR_G726ENC_STATUS_NULL = 0x01D0000E;
constexpr uint32_t ERR_G726ENC_VERSION_BUFFER = 0x01D0000F;
constexpr uint32_t ERR_G726ENC_CLOSE_NULL = 0x01D00010;
constexpr uint32_t ERR_G726ENC_CLOSE_POOL = 0x01D00011;

// The low halves do not run parallel to the encoder's: a bad bit rate is 5 here but 9 there.
// Compare with the named constants instead of swapping the upper half.
constexpr uint32_t ERR_G726DEC_NO_PLACE = 0x01E00002;
constexpr uint32_t ERR_G726DEC_NO_ROOM = 0x01E00003;
constexpr uint32_t ERR_G726DEC_MODE = 0x01E00004;
constexpr uint32_t ERR_G726DEC_BIT_RATE = 0x01E00005;
constexpr uint32_t ERR_G726DEC_NULL_ARG = 0x01E00006;
constexpr uint32_t ERR_G726DEC_SOURCE_LENGTH = 0x01E00008;
constexpr uint32_t ERR_G726DEC_SHORT_DESTINATION = 0x01E00009;
constexpr uint32_t ERR_G726DEC_NULL_STATE = 0x01E0000D;
constexpr uint32_t ERR_G726DEC_STATUS_NULL = 0x01E0000F;
constexpr uint32_t ERR_G726DEC_VERSION_BUFFER = 0x01E00010;
constexpr uint32_t ERR_G726DEC_CLOSE_NULL = 0x01E00011;
constexpr uint32_t ERR_G726DEC_CLOSE_POOL = 0x01E00012;

constexpr int kG726VersionBufferMin = 128;

// The status type is an alias of this one, so a field added here also appears in what
// G726EncoderGetStatus takes.
struct TG726EncParam {
    int32_t l32Reserved;
    int32_t l32Mode;
    int32_t l32Channels;
    int32_t l32BitsPerSample;
    int32_t l32SampleRate;
    // G726BitsForRate knows 16000, 24000, 32000 and 40000, giving 2 to 5 bits per sample, and
    // returns 0 for other values.
    int32_t l32BitRate;
    int32_t l32FrameLength;
};
using TG726EncStatus = TG726EncParam;

struct TG726DecParam {
    int32_t l32Reserved;
    int32_t l32Mode;
    int32_t l32BitRate;
};
using TG726DecStatus = TG726DecParam;

struct TG726Output {
    // A decoder caller doubles the count to get bytes: 160 samples of linear output are 160 units,
    // or 320 bytes, while 160 G.711 bytes are 80 units.
    uint32_t u32Count;  // encoder: bytes written; decoder: output in 16-bit units
};

// Only declared here, so users of this header can hold pointers to the states but cannot create,
// copy or measure them.
struct G726Encoder;
struct G726Decoder;

// The return value carries the error code, so the new state comes back through pptEnc.
// G726EncoderClose takes no pool argument and has to work from the state alone.
uint32_t G726EncoderOpen(G726Encoder** pptEnc, const TG726EncParam* ptParam, VideoManager* ptPool);
uint32_t G726EncoderProcess(G726Encoder* ptEnc, const uint8_t* pbySrc, uint32_t u32SrcLen, uint8_t* pbyDst,
                            uint32_t u32DstLen, TG726Output* ptOut);
uint32_t G726EncoderGetStatus(const G726Encoder* ptEnc, TG726EncStatus* ptStatus);
uint32_t G726EncoderClose(G726Encoder* ptEnc);
// Needs no state, so it can be called without opening an encoder.
uint32_t G726EncoderGetVersion(char* pchText, int32_t l32Len, int32_t* pl32TextLen);

uint32_t G726DecoderOpen(G726Decoder** pptDec, const TG726DecParam* ptParam, VideoManager* ptPool);
uint32_t G726DecoderProcess(G726Decoder* ptDec, const uint8_t* pbySrc, uint32_t u32SrcLen, uint8_t* pbyDst,
                            uint32_t u32DstLen, TG726Output* ptOut);
uint32_t G726DecoderGetStatus(const G726Decoder* ptDec, TG726DecStatus* ptStatus);
uint32_t G726DecoderClose(G726Decoder* ptDec);
uint32_t G726DecoderGetVersion(char* pchText, int32_t l32Len, int32_t* pl32TextLen);

// Each module's operations as a table, in the order open, process, get status, close,
// get version.
struct TG726EncoderFuncs {
    // Taking the type from the prototype keeps the table in step when a signature changes.
    decltype(&G726EncoderOpen) Open;
    decltype(&G726EncoderProcess) Process;
    decltype(&G726EncoderGetStatus) GetStatus;
    decltype(&G726EncoderClose) Close;
    // The one member whose type names nothing of the encoder: the decoder's version function has
    // the same signature and would be accepted here without a compile error.
    decltype(&G726EncoderGetVersion) GetVersion;
};
struct TG726DecoderFuncs {
    decltype(&G726DecoderOpen) Open;
    decltype(&G726DecoderProcess) Process;
    decltype(&G726DecoderGetStatus) GetStatus;
    decltype(&G726DecoderClose) Close;
    decltype(&G726DecoderGetVersion) GetVersion;
};
// A namespace-scope const is private to its source file by default; extern makes these tables
// single objects shared by the whole program.
extern const TG726EncoderFuncs g_tG726EncoderFuncs;
extern const TG726DecoderFuncs g_tG726DecoderFuncs;

}  // namespace vxg726
