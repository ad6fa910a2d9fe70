// The media (payload) type numbers in one table: the codec's name, the kind consumers
// classify it as, the RTP clock the sender uses, how the receive engine takes and assembles
// its packets, how the sender packetises its frames, and how the stream-to-ASF converter and
// the record backup writer take it. The receiver, the sender, frame assembly, the decoder
// and those two look types up here instead of keeping number lists of their own.
#pragma once

#include "media/transport/medianet_types.h"

enum EPayloadKind : u8 { PT_KIND_NONE, PT_KIND_AUDIO, PT_KIND_VIDEO };  // NONE: not classified

// The receive engine's path for a packet of the type.
enum ERcvPath : u8 {
    RCV_NONE,
    RCV_AUDIO,
    RCV_JPEG,
    RCV_H261,
    RCV_H263,
    RCV_H263P,
    RCV_MPEG,
    RCV_PS,
    RCV_MP3,
    RCV_DATA,
    RCV_H264,
    RCV_SVAC,
    RCV_H265,
};

// How frame assembly builds a frame of the type from its packets.
enum EAssembler : u8 {
    ASM_NONE,
    ASM_AUDIO,
    ASM_JPEG,
    ASM_H261,
    ASM_MPEG4,
    ASM_H263,
    ASM_PS,
    ASM_H263PLUS,
    ASM_AMR,
    ASM_H264,
    ASM_SVAC,
    ASM_H265,
};

// How the sender cuts a frame of the type into packets.
enum EPacketiser : u8 {
    PKT_NONE,
    PKT_AUDIO,
    PKT_DATA,
    PKT_MPEG,
    PKT_MP3,
    PKT_H261,
    PKT_H263,
    PKT_H264,
    PKT_SVAC,
    PKT_H265,
};

// How the record backup writer turns a packet's payload into the frame's stream.
enum EStreamUnwrap : u8 {
    UNWRAP_DROP,  // adds nothing
    UNWRAP_COPY,  // the payload as it is
    UNWRAP_AAC,   // the payload without its 4-byte AU header, when it has one
    UNWRAP_NAL,   // NAL units with start codes, fragmented units joined again
};

// The audio mode byte the receive engine gives a frame of the type.
constexpr u8 AUDIO_MODE_REFUSED = 0xFF;   // not taken as audio
constexpr u8 AUDIO_MODE_FROM_EXT = 0xFE;  // the sample-rate index the sender put in the extension

enum : u16 {
    PT_SEND = 1 << 0,            // a sender accepts the type at creation
    PT_SEND_SMOOTH = 1 << 1,     // sent through smooth (paced) sending
    PT_SEND_OWN_CLOCK = 1 << 2,  // the frame's time stamp is sent as given, not cut to 90 kHz steps
    PT_RCV_ALWAYS = 1 << 3,      // received even while the receiver expects a remote active type
    PT_WAITS_KEY = 1 << 4,       // the decoder waits for a key frame of it after a reset
    PT_PS_NEEDS_SIZE = 1 << 5,   // taken out of a program stream only with a picture size
};

// How the record backup writer describes a stream of the type in a record file: a video
// type by its FourCC, an audio type by its format tag and wave format with its codec bytes.
// A type with neither (all zero) is not written to files.
struct TFileCodec {
    u32 fourCC;
    u16 tag, channels;
    u32 rate, bytesPerSecond;
    u16 align, bits;
    const u8* extra;  // `extraLen` codec bytes after the wave format
    u8 extraLen;
};

struct TPayloadType {
    u8 number;
    const char* name;
    EPayloadKind kind;
    u32 clock;  // RTP time-stamp rate in Hz; 0: from the audio mode byte
    ERcvPath rcv;
    EAssembler assemble;
    EPacketiser send;
    u8 audioMode;  // AUDIO_MODE_* or the mode byte itself
    u16 flags;     // PT_*
    // The kind the stream-to-ASF converter takes the type as (NONE: refused). It differs
    // from `kind` for a few types: the converter takes the opaque audio 103 as audio and
    // neither the G.726 family, audio 104, JPEG nor SVAC.
    EPayloadKind asf;
    EStreamUnwrap unwrap;
    TFileCodec file;
};

// The row of a type number, or null for a number the library does not know.
const TPayloadType* PayloadTypeFind(u8 number);
// Whether a known type carries the flag.
bool PayloadTypeHas(u8 number, u16 flag);
EAssembler PayloadAssembler(u8 number);
EPacketiser PayloadPacketiser(u8 number);
ERcvPath PayloadRcvPath(u8 number);
EPayloadKind PayloadAsfKind(u8 number);
EStreamUnwrap PayloadUnwrap(u8 number);
// The file codec of a video (FourCC) or audio (format tag) type, or null when the type is
// not written as that kind.
const TFileCodec* PayloadFileCodec(u8 number, bool video);
