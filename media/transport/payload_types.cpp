/*
 * Answers what the library does with a payload type number from one constant table, one row per
 * type. PayloadTypeFind reaches a row through an index built on the first lookup, and the other
 * functions call it and return one column, or a neutral value when the number has no row. The
 * columns are independent of each other, so a new type needs each of them chosen on its own.
 * Nothing changes after the index is built, and returned pointers stay valid for the life of the
 * program.
 */
#include "media/transport/payload_types.h"

namespace {
// Short names that keep a table row readable; they stand for the flags, kinds and audio mode used
// in the columns below.
constexpr u16 S = PT_SEND, SM = PT_SEND_SMOOTH, OC = PT_SEND_OWN_CLOCK, RA = PT_RCV_ALWAYS, WK = PT_WAITS_KEY,
              PS = PT_PS_NEEDS_SIZE;
constexpr EPayloadKind A = PT_KIND_AUDIO, V = PT_KIND_VIDEO, N = PT_KIND_NONE;
constexpr u8 NO = AUDIO_MODE_REFUSED;

// The first character lands in the lowest byte: "VXH4" gives 0x34485856. The cast to u8 keeps a
// character above 0x7F from sign-extending over the other bytes. The string needs at least four
// characters.
constexpr u32 FourCC(const char* s) {
    return u32(u8(s[0])) | u32(u8(s[1])) << 8 | u32(u8(s[2])) << 16 | u32(u8(s[3])) << 24;
}
constexpr TFileCodec NF{};  // not written to files
// Leaves the tag 0, as Aud leaves fourCC 0. PayloadFileCodec relies on this to tell video rows
// from audio rows.
constexpr TFileCodec Vid(const char* fourCC) { return {FourCC(fourCC), 0, 0, 0, 0, 0, 0, nullptr, 0}; }
constexpr TFileCodec Aud(u16 tag, u16 channels, u32 rate, u32 bytes, u16 align, u16 bits, const u8* extra = nullptr,
                         u8 extraLen = 0) {
    return {0, tag, channels, rate, bytes, align, bits, extra, extraLen};
}
// The bytes not listed are zero and still count: the row passes the full length of 10. The lengths
// in the rows are written by hand, so a change to one of these arrays must be made there too.
constexpr u8 kExtraG7231[10] = {2, 0};
constexpr u8 kExtraG729[10] = {3, 0};
constexpr u8 kExtraMp3[12] = {1, 0, 2, 0, 0, 0, 0xB0, 1, 1, 0, 0x71, 5};
constexpr u8 kExtraAac[2] = {0x14, 0x08};

// number, name, kind, clock, receive path, assembler, packetiser, audio mode, flags, ASF kind,
// backup unwrap, file codec
const TPayloadType kTypes[] = {
    {MEDIA_TYPE_PCMU, "PCMU", A, 8000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, 6, S | OC | RA, A, UNWRAP_COPY,
     Aud(7, 1, 8000, 8000, 1, 8)},
    {MEDIA_TYPE_G721, "G721", N, 90000, RCV_NONE, ASM_NONE, PKT_NONE, NO, OC, N, UNWRAP_DROP, NF},
    {MEDIA_TYPE_G7231, "G7231", A, 90000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, 7, S | RA, A, UNWRAP_COPY,
     Aud(0x1014, 1, 8000, 800, 24, 0, kExtraG7231, 10)},
    {MEDIA_TYPE_ADPCM, "ADPCM", A, 8000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, 5, S | OC | RA, A, UNWRAP_COPY,
     Aud(0xA110, 1, 8000, 5000, 2, 16)},
    {MEDIA_TYPE_PCMA, "PCMA", A, 8000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, 5, S | OC | RA, A, UNWRAP_COPY,
     Aud(6, 1, 8000, 8000, 1, 8)},
    {MEDIA_TYPE_G722, "G722", A, 16000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, 10, S | OC | RA, A, UNWRAP_COPY,
     Aud(0x65, 1, 16000, 8000, 2, 16)},
    {MEDIA_TYPE_G7221, "G7221", N, 90000, RCV_NONE, ASM_NONE, PKT_NONE, NO, 0, N, UNWRAP_DROP, NF},
    {MEDIA_TYPE_G728, "G728", A, 90000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, 9, S | RA, A, UNWRAP_COPY,
     Aud(0x41, 1, 8000, 2000, 5, 0)},
    {MEDIA_TYPE_G729, "G729", A, 90000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, 11, S | RA, A, UNWRAP_COPY,
     Aud(0x44, 1, 8000, 1000, 10, 0, kExtraG729, 10)},
    {MEDIA_TYPE_JPEG, "JPEG", V, 90000, RCV_JPEG, ASM_JPEG, PKT_NONE, NO, RA | WK, N, UNWRAP_DROP, NF},
    {MEDIA_TYPE_H261, "H261", V, 90000, RCV_H261, ASM_H261, PKT_H261, NO, S | SM | RA, V, UNWRAP_DROP, Vid("VXH1")},
    {MEDIA_TYPE_H262, "H262", V, 90000, RCV_MPEG, ASM_MPEG4, PKT_MPEG, NO, S | SM | WK, V, UNWRAP_DROP, Vid("VXM2")},
    {MEDIA_TYPE_H263, "H263", V, 90000, RCV_H263, ASM_H263, PKT_H263, NO, S | SM | RA | WK, V, UNWRAP_DROP,
     Vid("VXH3")},
    {MEDIA_TYPE_PS, "PS", N, 90000, RCV_PS, ASM_PS, PKT_NONE, NO, S | SM, N, UNWRAP_COPY, NF},
    {MEDIA_TYPE_MP4, "MP4", V, 90000, RCV_MPEG, ASM_MPEG4, PKT_MPEG, NO, S | SM | WK | PS, V, UNWRAP_COPY, Vid("VXM4")},
    {MEDIA_TYPE_G7221C, "G7221C", A, 32000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, 98, S | OC, A, UNWRAP_COPY,
     Aud(0x70, 1, 32000, 3000, 2, 16)},
    {MEDIA_TYPE_MP3, "MP3", A, 90000, RCV_MP3, ASM_AUDIO, PKT_MP3, NO, S, A, UNWRAP_COPY,
     Aud(0x55, 2, 32000, 12000, 1, 0, kExtraMp3, 12)},
    {MEDIA_TYPE_DATA, "DATA", N, 90000, RCV_DATA, ASM_NONE, PKT_DATA, NO, S, N, UNWRAP_DROP, NF},
    {MEDIA_TYPE_H263PLUS, "H263PLUS", V, 90000, RCV_H263P, ASM_H263PLUS, PKT_H263, NO, S | SM | WK, V, UNWRAP_DROP, NF},
    {MEDIA_TYPE_AACLC, "AACLC", A, 0, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, AUDIO_MODE_FROM_EXT, S | OC, A, UNWRAP_AAC,
     Aud(0xA106, 1, 16000, 48000, 2, 16, kExtraAac, 2)},
    {MEDIA_TYPE_AUDIO103, "AUDIO103", N, 90000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, MEDIA_TYPE_AUDIO103, S, A, UNWRAP_COPY,
     NF},
    {MEDIA_TYPE_AUDIO104, "AUDIO104", A, 90000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, MEDIA_TYPE_AUDIO104, S, N, UNWRAP_DROP,
     NF},
    {MEDIA_TYPE_AMR, "AMR", N, 8000, RCV_AUDIO, ASM_AMR, PKT_AUDIO, MEDIA_TYPE_AMR, S, N, UNWRAP_DROP, NF},
    {MEDIA_TYPE_H264, "H264", V, 90000, RCV_H264, ASM_H264, PKT_H264, NO, S | SM | WK | PS, V, UNWRAP_NAL, Vid("VXH4")},
    {MEDIA_TYPE_SVAC, "SVAC", V, 90000, RCV_SVAC, ASM_SVAC, PKT_SVAC, NO, S | SM | WK | PS, N, UNWRAP_NAL, Vid("SVAC")},
    // Received as AAC-LC with a 32 kHz mode byte (frame assembly re-labels it).
    {MEDIA_TYPE_AACLC_32K, "AACLC_32K", A, 90000, RCV_AUDIO, ASM_NONE, PKT_NONE, 0x13, 0, A, UNWRAP_AAC,
     Aud(0xA106, 1, 32000, 72000, 2, 16)},
    {MEDIA_TYPE_AACLC_48K, "AACLC_48K", A, 90000, RCV_NONE, ASM_NONE, PKT_NONE, NO, 0, A, UNWRAP_AAC,
     Aud(0xA106, 1, 48000, 128000, 2, 16)},
    {MEDIA_TYPE_AACLC_44K, "AACLC_44K", N, 90000, RCV_NONE, ASM_NONE, PKT_NONE, NO, 0, N, UNWRAP_DROP, NF},
    {MEDIA_TYPE_H265, "H265", V, 90000, RCV_H265, ASM_H265, PKT_H265, NO, S | SM | WK | PS, V, UNWRAP_NAL, Vid("VXH5")},
    {MEDIA_TYPE_G726_16, "G726_16", A, 8000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, MEDIA_TYPE_G726_16, S | OC | RA, N,
     UNWRAP_COPY, Aud(0x45, 1, 8000, 2000, 2, 16)},
    {MEDIA_TYPE_G726_24, "G726_24", A, 8000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, MEDIA_TYPE_G726_24, S | OC | RA, N,
     UNWRAP_COPY, Aud(0x45, 1, 8000, 3000, 2, 16)},
    {MEDIA_TYPE_G726_32, "G726_32", A, 8000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, MEDIA_TYPE_G726_32, S | OC | RA, N,
     UNWRAP_COPY, Aud(0x45, 1, 8000, 4000, 2, 16)},
    {MEDIA_TYPE_G726_40, "G726_40", A, 8000, RCV_AUDIO, ASM_AUDIO, PKT_AUDIO, MEDIA_TYPE_G726_40, S | OC | RA, N,
     UNWRAP_COPY, Aud(0x45, 1, 8000, 5000, 2, 16)},
};

// A number's row by index: built once from the table.
struct CIndex {
    // A number without a row stays null, which is how an unknown type is recognised. RTP payload
    // types have 7 bits, hence 128 entries.
    const TPayloadType* rows[128] = {};
    CIndex() {
        // The number is used as the index unchecked, so each row's number must be below 128. If
        // two rows had the same number, the later one would win.
        for (const auto& t : kTypes) rows[t.number] = &t;
    }
};
const CIndex& Index() {
    // Built once, on the first call; the language makes that initialisation safe when several
    // threads arrive together.
    static const CIndex index;
    return index;
}
}  // namespace

// A u8 can hold up to 255, so the range test has to come before the array access; 200, for
// example, gives null.
const TPayloadType* PayloadTypeFind(u8 number) { return number < 128 ? Index().rows[number] : nullptr; }

// With several flags combined, one match is enough: PT_SEND | PT_SEND_SMOOTH is true for AMR,
// which has only PT_SEND. An unknown number has no flags.
bool PayloadTypeHas(u8 number, u16 flag) {
    const TPayloadType* t = PayloadTypeFind(number);
    return t && (t->flags & flag) != 0;
}

// ASM_NONE does not prove the number unknown: the DATA row holds it too.
EAssembler PayloadAssembler(u8 number) {
    const TPayloadType* t = PayloadTypeFind(number);
    return t ? t->assemble : ASM_NONE;
}

// PKT_NONE can come from a type that carries PT_SEND, as PS does, so the flag alone does not
// promise a packetiser.
EPacketiser PayloadPacketiser(u8 number) {
    const TPayloadType* t = PayloadTypeFind(number);
    return t ? t->send : PKT_NONE;
}

// A receive path does not imply an assembler: AACLC_32K has RCV_AUDIO with ASM_NONE.
ERcvPath PayloadRcvPath(u8 number) {
    const TPayloadType* t = PayloadTypeFind(number);
    return t ? t->rcv : RCV_NONE;
}

// Not interchangeable with MediaTypeIsAudio: AUDIO103 is audio here but not there, and G726_16 the
// other way round.
EPayloadKind PayloadAsfKind(u8 number) {
    const TPayloadType* t = PayloadTypeFind(number);
    return t ? t->asf : PT_KIND_NONE;
}

// An unknown number falls back to UNWRAP_DROP, so its payload adds nothing to the stream.
EStreamUnwrap PayloadUnwrap(u8 number) {
    const TPayloadType* t = PayloadTypeFind(number);
    return t ? t->unwrap : UNWRAP_DROP;
}

const TFileCodec* PayloadFileCodec(u8 number, bool video) {
    const TPayloadType* t = PayloadTypeFind(number);
    if (!t) return nullptr;
    // The caller's choice of kind must match the row: H264 asked for as audio has tag 0 and gives
    // null, and a row with NF gives null both ways.
    return (video ? t->file.fourCC != 0 : t->file.tag != 0) ? &t->file : nullptr;
}

// False does not mean video. AMR and PS have kind PT_KIND_NONE, so both this and MediaTypeIsVideo
// refuse them, even though AMR is received on the audio path.
bool MediaTypeIsAudio(u8 t) {
    const TPayloadType* p = PayloadTypeFind(t);
    return p && p->kind == PT_KIND_AUDIO;
}

// Goes by the kind column alone, so JPEG counts as video although it has no packetiser and no file
// codec.
bool MediaTypeIsVideo(u8 t) {
    const TPayloadType* p = PayloadTypeFind(t);
    return p && p->kind == PT_KIND_VIDEO;
}
