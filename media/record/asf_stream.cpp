/*
 * Keeps one ASF stream description together with its own copies of the codec and error correction
 * bytes, and converts it to and from the little-endian Stream Properties Object. CopyFrom and
 * ParseStreamProperties fill the two vectors and then call Fix, which makes the record's pointers
 * and lengths agree with them. WriteStreamProperties takes its lengths from the vectors, so a
 * stream has to be filled through one of those two first. The Translate functions change just the
 * codec code of a record and are left to the caller: neither writing nor parsing applies them.
 */
#include "media/record/asf_stream.h"

#include "media/record/asf_guid.h"

namespace {

struct TCodeMap {
    u32 from;
    u32 to;
};
constexpr TCodeMap kWriteFourCC[] = {
    {FourCC('V', 'X', 'H', '4'), FourCC('H', '2', '6', '4')}, {FourCC('v', 'x', 'h', '4'), FourCC('H', '2', '6', '4')},
    {FourCC('V', 'X', 'M', '4'), FourCC('X', 'V', 'I', 'D')}, {FourCC('v', 'x', 'm', '4'), FourCC('X', 'V', 'I', 'D')},
    {FourCC('V', 'X', 'H', '5'), FourCC('H', '2', '6', '5')}, {FourCC('v', 'x', 'h', '5'), FourCC('H', '2', '6', '5')},
    {FourCC('S', 'V', 'A', 'C'), FourCC('S', 'V', 'A', 'C')}, {FourCC('s', 'v', 'a', 'c'), FourCC('S', 'V', 'A', 'C')},
    {FourCC('M', 'J', 'P', 'G'), FourCC('S', 'V', 'A', 'C')}, {FourCC('m', 'j', 'p', 'g'), FourCC('S', 'V', 'A', 'C')},
};
constexpr TCodeMap kReadFourCC[] = {
    {FourCC('H', '2', '6', '4'), FourCC('V', 'X', 'H', '4')}, {FourCC('h', '2', '6', '4'), FourCC('V', 'X', 'H', '4')},
    {FourCC('H', '2', '6', '5'), FourCC('V', 'X', 'H', '5')}, {FourCC('h', '2', '6', '5'), FourCC('V', 'X', 'H', '5')},
    {FourCC('X', 'V', 'I', 'D'), FourCC('V', 'X', 'M', '4')}, {FourCC('x', 'v', 'i', 'd'), FourCC('V', 'X', 'M', '4')},
    {FourCC('S', 'V', 'A', 'C'), FourCC('S', 'V', 'A', 'C')}, {FourCC('s', 'v', 'a', 'c'), FourCC('S', 'V', 'A', 'C')},
    {FourCC('M', 'J', 'P', 'G'), FourCC('S', 'V', 'A', 'C')}, {FourCC('m', 'j', 'p', 'g'), FourCC('S', 'V', 'A', 'C')},
};
// The tag callers see, followed by the tag kept in the file. The two Translate functions exchange
// them and leave other audio tags alone.
constexpr u16 kPrivateAudioTag = 0xA106;
constexpr u16 kStoredPrivateAudioTag = 0x00FF;
// Size of the BITMAPINFOHEADER that precedes video codec data: 4 + 4 + 4 + 2 + 2 + 6 * 4 = 40, the
// fields from dwFormatDataSize to dwImportantColorsCount.
constexpr u32 kBitmapHeaderSize = 40;

// Exact lookup in which the first match wins. A code without an entry comes back unchanged, so a
// mixed-case FourCC such as "Vxh4" passes through untranslated.
template <size_t N>
u32 Map(const TCodeMap (&table)[N], u32 code) {
    for (const TCodeMap& m : table)
        if (m.from == code) return m.to;
    return code;
}

}  // namespace

void TranslateCodecForWrite(TStreamProperty* p) {
    if (p->wStreamType == 1) p->tVideo.dwCompressionID = Map(kWriteFourCC, p->tVideo.dwCompressionID);
    if (p->wStreamType == 0 && p->tAudio.wCodecID_FormatTag == kPrivateAudioTag)
        p->tAudio.wCodecID_FormatTag = kStoredPrivateAudioTag;
}

void TranslateCodecForRead(TStreamProperty* p) {
    if (p->wStreamType == 1) p->tVideo.dwCompressionID = Map(kReadFourCC, p->tVideo.dwCompressionID);
    if (p->wStreamType == 0 && p->tAudio.wCodecID_FormatTag == kStoredPrivateAudioTag)
        p->tAudio.wCodecID_FormatTag = kPrivateAudioTag;
}

// On false Fix has not run, so prop may still hold the caller's pointers and must not be used.
bool TAsfStream::CopyFrom(const TStreamProperty& p) {
    prop = p;
    codecData.clear();
    errorCorrectData.clear();
    if (p.dwErrorCorrectDataLen) {
        // A length without a buffer is refused, while a buffer with length 0 counts as no data.
        if (!p.pbyErrorCorrectData || p.dwErrorCorrectDataLen > 0xFFFF) return false;
        errorCorrectData.assign(p.pbyErrorCorrectData, p.pbyErrorCorrectData + p.dwErrorCorrectDataLen);
    }
    const u8* data = nullptr;
    u32 len = 0;
    if (p.wStreamType == 0) {
        data = p.tAudio.pbyCodecSpecificData;
        len = p.tAudio.wCodecSpecificDataSize;
    } else if (p.wStreamType == 1) {
        // dwFormatDataSize includes the 40 header bytes: 40 means no codec data and 72 means 32
        // bytes of it. A smaller value would wrap round in the subtraction below.
        if (p.tVideo.dwFormatDataSize < kBitmapHeaderSize || p.tVideo.dwFormatDataSize > 0xFFFF) return false;
        data = p.tVideo.pbyCodecSpecificData;
        len = p.tVideo.dwFormatDataSize - kBitmapHeaderSize;
    } else {
        data = p.tOther.pbyTypeSpecificData;
        len = p.tOther.dwTypeSpecificDataLen;
        if (len > 0xFFFF) return false;
    }
    if (len) {
        if (!data) return false;
        codecData.assign(data, data + len);
    }
    Fix();
    return true;
}

// Must run again after either vector changes or the object is copied, since a struct copy takes
// over the raw pointers of its source. Empty codec data gives a null pointer with length 0, or
// with length 40 for video.
void TAsfStream::Fix() {
    prop.pbyErrorCorrectData = errorCorrectData.empty() ? nullptr : errorCorrectData.data();
    prop.dwErrorCorrectDataLen = static_cast<u32>(errorCorrectData.size());
    u8* data = codecData.empty() ? nullptr : codecData.data();
    if (prop.wStreamType == 0) {
        prop.tAudio.pbyCodecSpecificData = data;
        prop.tAudio.wCodecSpecificDataSize = static_cast<u16>(codecData.size());
    } else if (prop.wStreamType == 1) {
        prop.tVideo.pbyCodecSpecificData = data;
        prop.tVideo.dwFormatDataSize = kBitmapHeaderSize + static_cast<u32>(codecData.size());
    } else {
        prop.tOther.pbyTypeSpecificData = data;
        prop.tOther.dwTypeSpecificDataLen = static_cast<u32>(codecData.size());
    }
}

// Audio has 18 fixed bytes (WAVEFORMATEX with its size field). Video has 11 bytes before the
// 40-byte bitmap header, so 32 codec bytes give 11 + 40 + 32 = 83.
u32 TAsfStream::TypeSpecificLength() const {
    if (prop.wStreamType == 0) return 18 + CodecDataLength();
    if (prop.wStreamType == 1) return 11 + kBitmapHeaderSize + CodecDataLength();
    return CodecDataLength();
}

void WriteStreamProperties(CLeWriter& w, const TAsfStream& s) {
    const TStreamProperty& p = s.prop;
    const u32 typeLen = s.TypeSpecificLength();
    w.Bytes(asfguid::kStreamProperties.b, 16);
    // 78 is the 24-byte object start plus 54 bytes of fixed fields. A type-specific part of 83
    // bytes without error correction data makes an object of 161 bytes.
    w.U64(78 + typeLen + s.errorCorrectData.size());
    if (p.wStreamType == 0)
        w.Bytes(asfguid::kAudioMedia.b, 16);
    else if (p.wStreamType == 1)
        w.Bytes(asfguid::kVideoMedia.b, 16);
    else
        w.Zeros(16);
    if (p.wErrorCorrectType == 0)
        w.Bytes(asfguid::kNoErrorCorrection.b, 16);
    else if (p.wErrorCorrectType == 1)
        w.Bytes(asfguid::kAudioSpread.b, 16);
    else
        w.Zeros(16);
    w.U64(0);  // time offset
    w.U32(typeLen);
    w.U32(static_cast<u32>(s.errorCorrectData.size()));
    // Stream number in bits 0 to 6, encryption flag in bit 15: stream 2 encrypted is 0x8002.
    w.U16(static_cast<u16>((p.byStreamNumber & 0x7F) | ((p.wEncryptedContentFlag & 1) << 15)));
    w.U32(0);
    if (p.wStreamType == 0) {
        const TAudioStreamProperty& a = p.tAudio;
        w.U16(a.wCodecID_FormatTag);
        w.U16(a.wNumberOfChannels);
        w.U32(a.dwSamplesPerSecond);
        w.U32(a.dwAverageNumberOfBytesPerSecond);
        w.U16(a.wBlockAlignment);
        w.U16(a.wBitsPerSample);
        w.U16(static_cast<u16>(s.codecData.size()));
    } else if (p.wStreamType == 1) {
        const TVideoStreamProperty& v = p.tVideo;
        w.U32(v.dwEncodedImageWidth);
        w.U32(v.dwEncodedImageHeight);
        w.U8(2);
        w.U16(v.wFormatDataSize);
        w.U32(v.dwFormatDataSize);
        w.U32(v.dwImageWidth);
        w.U32(v.dwImageHeight);
        w.U16(v.wReserved);
        w.U16(v.wBitsPerPixelCount);
        w.U32(v.dwCompressionID);
        w.U32(v.dwImageSize);
        w.U32(v.dwHorizontalPixelsPerMeter);
        w.U32(v.dwVerticalPixelsPerMeter);
        w.U32(v.dwColorsUsedCount);
        w.U32(v.dwImportantColorsCount);
    }
    w.Bytes(s.codecData.data(), s.codecData.size());
    w.Bytes(s.errorCorrectData.data(), s.errorCorrectData.size());
}

// objectSize counts the 24 bytes that r has already passed. On false, *s may be partly filled.
bool ParseStreamProperties(CLeReader& r, u64 objectSize, TAsfStream* s) {
    TAsfGuid type, ec;
    if (objectSize < 78 || !r.Bytes(type.b, 16) || !r.Bytes(ec.b, 16)) return false;
    r.U64();
    const u32 typeLen = r.U32();
    const u32 ecLen = r.U32();
    const u16 flags = r.U16();
    r.U32();
    // The sums are done in 64 bits so that two huge 32-bit lengths cannot wrap and pass. The test
    // against r.Left() is what allows the assigns below to copy straight from the buffer.
    if (!r.Ok() || 78ull + typeLen + ecLen > objectSize || typeLen + static_cast<u64>(ecLen) > r.Left()) return false;
    TStreamProperty& p = s->prop;
    p = TStreamProperty{};
    p.byStreamNumber = flags & 0x7F;
    p.wEncryptedContentFlag = flags >> 15;
    p.wErrorCorrectType = AsfErrorCorrectionType(ec);
    const u8* typeData = r.Here();
    // A separate reader confines the format fields to typeLen bytes, so a short record fails
    // instead of running into the error correction data. r itself has to skip the type data
    // afterwards.
    CLeReader t(typeData, typeLen);
    s->codecData.clear();
    if (type == asfguid::kAudioMedia) {
        p.wStreamType = 0;
        TAudioStreamProperty& a = p.tAudio;
        a.wCodecID_FormatTag = t.U16();
        a.wNumberOfChannels = t.U16();
        a.dwSamplesPerSecond = t.U32();
        a.dwAverageNumberOfBytesPerSecond = t.U32();
        a.wBlockAlignment = t.U16();
        a.wBitsPerSample = t.U16();
        const u16 codecLen = t.U16();
        // Writers may pad the format record to an even length.
        if (!t.Ok() || typeLen < 18u + codecLen || typeLen > 19u + codecLen) return false;
        s->codecData.assign(t.Here(), t.Here() + codecLen);
    } else if (type == asfguid::kVideoMedia) {
        p.wStreamType = 1;
        TVideoStreamProperty& v = p.tVideo;
        v.dwEncodedImageWidth = t.U32();
        v.dwEncodedImageHeight = t.U32();
        t.U8();
        v.wFormatDataSize = t.U16();
        v.dwFormatDataSize = t.U32();
        v.dwImageWidth = t.U32();
        v.dwImageHeight = t.U32();
        v.wReserved = t.U16();
        v.wBitsPerPixelCount = t.U16();
        v.dwCompressionID = t.U32();
        v.dwImageSize = t.U32();
        v.dwHorizontalPixelsPerMeter = t.U32();
        v.dwVerticalPixelsPerMeter = t.U32();
        v.dwColorsUsedCount = t.U32();
        v.dwImportantColorsCount = t.U32();
        // The size field of the bitmap header must account for exactly the bytes after the first
        // 11, and below 40 the codec length would wrap.
        if (!t.Ok() || v.dwFormatDataSize < kBitmapHeaderSize || typeLen != 11ull + v.dwFormatDataSize) return false;
        s->codecData.assign(t.Here(), t.Here() + (v.dwFormatDataSize - kBitmapHeaderSize));
    } else {
        p.wStreamType = 7;
        s->codecData.assign(typeData, typeData + typeLen);
    }
    r.Skip(typeLen);
    s->errorCorrectData.assign(r.Here(), r.Here() + ecLen);
    r.Skip(ecLen);
    // Audio spread data: span, packet and chunk lengths, silence data length, silence data.
    if (p.wErrorCorrectType == 1) {
        // The seven fixed bytes end with a little-endian silence length at 5 and 6: a length of 1
        // needs ecLen 8. The ecLen < 7 test comes first to keep the indexing inside the vector.
        if (ecLen < 7 || ecLen != 7u + (s->errorCorrectData[5] | (s->errorCorrectData[6] << 8))) return false;
    }
    s->Fix();
    return r.Ok();
}

u16 AsfErrorCorrectionType(const TAsfGuid& type) {
    return type == asfguid::kNoErrorCorrection ? 0 : type == asfguid::kAudioSpread ? 1 : 2;
}
