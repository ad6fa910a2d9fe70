/*
 * Converts encoded frames into the form an MP4 sample stores and writes the sample entries that
 * describe each codec. MakeWriteHandler picks a handler from the stream's properties; its
 * WriteSample then runs per frame and its WriteSampleEntry when a moov is built. The two are
 * linked by state: several video handlers pick their configuration out of the frames, so an entry
 * built before those frames arrive has empty configuration data. Handlers for start-code formats
 * use FindStartCodeUnits to replace start codes with lengths, while the others copy frames
 * unchanged.
 */
#include "media/record/mp4_handlers.h"

#include <algorithm>
#include <cstring>

#include "media/record/asf_stream.h"
#include "media/record/record_print.h"

namespace {

// Writes the 78 bytes common to the video entries that use it, without opening or closing a box.
// The caller begins the box first, and adds the codec's own box after this and before End.
void VisualSampleEntry(CBoxWriter& w, u16 dataReference, u32 width, u32 height) {
    w.Zeros(6);
    w.U16(dataReference);
    w.Zeros(16);
    w.U16(static_cast<u16>(width));
    w.U16(static_cast<u16>(height));
    // Resolution in 16.16 fixed point: 0x0048 is 72 dots per inch, once for each direction.
    w.U32(0x00480000);
    w.U32(0x00480000);
    w.Zeros(4);
    w.U16(1);
    w.Zeros(32);
    w.U16(0x0018);
    w.U16(0xFFFF);
}

// The audio counterpart, 28 bytes inside a box the caller has opened.
void AudioSampleEntry(CBoxWriter& w, u16 dataReference, const TAudioStreamProperty& a, u16 compressionId,
                      u32 timeScale) {
    w.Zeros(6);
    w.U16(dataReference);
    w.Zeros(8);
    w.U16(a.wNumberOfChannels);
    w.U16(a.wBitsPerSample);
    w.U16(compressionId);
    w.U16(0);
    // 16.16 fixed point with the rate in the upper half: 8000 becomes 0x1F400000.
    w.U32(timeScale << 16);
}

// esds: the ES descriptor with the decoder configuration and the decoder-specific data.
void WriteEsds(CBoxWriter& w, u32 trackPosition, u8 objectType, u8 streamType, const std::vector<u8>& specific) {
    std::vector<u8> decSpecific, decConfig, sl, es;
    AppendDescriptor(decSpecific, 5, specific);
    decConfig = {objectType, streamType, 0x00, 0x3A, 0x98, 0x00, 0x16, 0xE3, 0x60, 0, 0, 0, 0};
    decConfig.insert(decConfig.end(), decSpecific.begin(), decSpecific.end());
    std::vector<u8> esPayload = {static_cast<u8>(trackPosition >> 8), static_cast<u8>(trackPosition), 0};
    std::vector<u8> dc;
    AppendDescriptor(dc, 4, decConfig);
    esPayload.insert(esPayload.end(), dc.begin(), dc.end());
    AppendDescriptor(sl, 6, {0x02});
    esPayload.insert(esPayload.end(), sl.begin(), sl.end());
    AppendDescriptor(es, 3, esPayload);
    w.FullBegin("esds", 0, 0);
    w.Bytes(es.data(), es.size());
    w.End();
}

// Bits of a unit with its emulation-prevention bytes removed.
class CBitReader {
public:
    // Drops the 3 of each 00 00 03, so 00 00 03 01 becomes 00 00 01. The zero count restarts after
    // a dropped byte, which lets 00 00 03 00 00 03 01 lose both. Callers leave out the unit
    // header, so bit 0 is the first bit of the payload.
    CBitReader(const u8* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            if (i >= 2 && data[i] == 3 && data[i - 1] == 0 && data[i - 2] == 0 && m_zeros >= 2) {
                m_zeros = 0;
                continue;
            }
            m_zeros = data[i] == 0 ? m_zeros + 1 : 0;
            m_bytes.push_back(data[i]);
        }
    }
    // Reads from the highest bit down: from 0x67, Bits(3) gives 3 and then Bits(5) gives 7. Past
    // the end it delivers zeros, so a parameter set cut short yields zeros instead of an error. n
    // may be 32 at most.
    u32 Bits(int n) {
        u64 v = 0;
        for (int i = 0; i < n; ++i) {
            const size_t byte = m_pos >> 3;
            const u32 bit = byte < m_bytes.size() ? (m_bytes[byte] >> (7 - (m_pos & 7))) & 1 : 0;
            v = (v << 1) | bit;
            ++m_pos;
        }
        return n > 32 ? 0 : static_cast<u32>(v);
    }
    void Skip(int n) { m_pos += static_cast<size_t>(n); }
    // Reads an Exp-Golomb number; the loop also consumes the 1 that ends the zeros. For 00101 it
    // counts two zeros, then adds the next two bits to 3: 3 + 1 = 4. A lone 1 is 0. The limit of
    // 32 ends the loop on exhausted data, which reads as endless zeros, and keeps Bits within its
    // range.
    u32 Ue() {
        int zeros = 0;
        while (Bits(1) == 0 && zeros < 32) ++zeros;
        return zeros ? (static_cast<u32>((1ull << zeros) - 1) + Bits(zeros)) : 0;
    }

private:
    std::vector<u8> m_bytes;
    size_t m_pos = 0;
    int m_zeros = 0;
};

// Video handlers that store Annex B units with length prefixes and keep the first
// parameter sets.
class CByteStreamHandler : public IWriteTypeHandler {
public:
    explicit CByteStreamHandler(const TStreamProperty& p) : m_prop(p) {}
    const char* GetHandlerType() const override { return "vide"; }
    bool IsVideo() const override { return true; }
    u32 GetTimeScale() const override { return 90000; }
    u32 GetWidth() const override { return m_prop.tVideo.dwImageWidth; }
    u32 GetHeight() const override { return m_prop.tVideo.dwImageHeight; }
    s64 GetDefaultDuration() const override { return 0; }
    // Writes each unit with a 4-byte length, high byte first, in place of its start code: 00 00 01
    // 65 AA BB becomes 00 00 00 03 65 AA BB. Bytes before the first start code are dropped. A
    // frame without any unit is refused and leaves the output untouched.
    u16 WriteSample(const u8* data, u32 size, std::vector<u8>& out) override {
        const auto units = FindStartCodeUnits(data, size);
        if (units.empty()) {
            OspPrintf(1, 0, "%s", ErrorText());
            return 22;
        }
        for (const auto& [offset, length] : units) {
            const int type = UnitType(data[offset]);
            // Only the first set of each wanted type is kept, as one sample entry serves the whole
            // track. Every set also stays in the sample data, so later changes are still found
            // there.
            for (int& slot : m_wanted)
                if (slot == type && m_sets[type].empty()) m_sets[type].assign(data + offset, data + offset + length);
            const u32 n = static_cast<u32>(length);
            const u8 prefix[4] = {static_cast<u8>(n >> 24), static_cast<u8>(n >> 16), static_cast<u8>(n >> 8),
                                  static_cast<u8>(n)};
            out.insert(out.end(), prefix, prefix + 4);
            out.insert(out.end(), data + offset, data + offset + length);
        }
        return 0;
    }

protected:
    virtual int UnitType(u8 first) const = 0;
    virtual const char* ErrorText() const { return "[mp4lib] h264 frame error.\n"; }
    const std::vector<u8>& Set(int type) const { return m_sets[type]; }
    // A sample entry with one sequence and one picture parameter set (units 7 and 8): the
    // visual sample entry, then its configuration box: version 1, the three profile bytes,
    // 4-byte unit lengths (0xFF), one set of each with its 16-bit length.
    void WriteSingleSetEntry(CBoxWriter& w, const char* pchEntry, const char* pchConfig, u16 dataReference,
                             const u8 (&profile)[3]) const {
        const std::vector<u8>& sps = Set(7);
        const std::vector<u8>& pps = Set(8);
        w.Begin(pchEntry);
        VisualSampleEntry(w, dataReference, GetWidth(), GetHeight());
        w.Begin(pchConfig);
        w.U8(1);
        w.Bytes(profile, 3);
        // The low two bits hold the length size minus one, so 3 means 4 bytes. This must match the
        // prefix WriteSample writes, or readers lose the unit boundaries.
        w.U8(0xFF);
        // The low five bits are the number of sequence sets, here 1; the upper three are reserved
        // ones.
        w.U8(0xE1);
        w.U16(static_cast<u16>(sps.size()));
        w.Bytes(sps.data(), sps.size());
        w.U8(1);
        w.U16(static_cast<u16>(pps.size()));
        w.Bytes(pps.data(), pps.size());
        w.End();
        w.End();
    }
    TStreamProperty m_prop;
    // The unit types worth keeping, filled in by the derived constructors.
    std::vector<int> m_wanted;
    // Indexed by unit type. The UnitType overrides mask their result to six bits or fewer, so 64
    // slots cover every value; a wider mask would need a larger array.
    std::vector<u8> m_sets[64];
};

class CWriteHandlerH264ByteStream : public CByteStreamHandler {
public:
    explicit CWriteHandlerH264ByteStream(const TStreamProperty& p) : CByteStreamHandler(p) { m_wanted = {7, 8}; }
    void WriteSampleEntry(CBoxWriter& w, u32, u16 dataReference, u32) override {
        const std::vector<u8>& sps = Set(7);
        u8 profile[3] = {0, 0, 0};
        if (sps.size() > 1) {
            // The three profile bytes follow the one-byte unit header: 67 42 C0 1E gives 42 C0 1E.
            // Reading through CBitReader drops an emulation-prevention byte that raw indexing
            // would take as data. Without a set they stay 0.
            CBitReader r(sps.data() + 1, sps.size() - 1);
            for (u8& b : profile) b = static_cast<u8>(r.Bits(8));
        }
        WriteSingleSetEntry(w, "avc1", "avcC", dataReference, profile);
    }

protected:
    // The low five bits: 0x67 gives 7 and 0x68 gives 8.
    int UnitType(u8 first) const override { return first & 0x1F; }
};

class CWriteHandlerH265ByteStream : public CByteStreamHandler {
public:
    explicit CWriteHandlerH265ByteStream(const TStreamProperty& p) : CByteStreamHandler(p) { m_wanted = {32, 33, 34}; }
    // Fills the configuration box from the video and sequence parameter sets, both read behind
    // their two-byte unit headers. The defaults (one layer, chroma format 1, depths 0) stand when
    // a set has not arrived.
    void WriteSampleEntry(CBoxWriter& w, u32, u16 dataReference, u32) override {
        TPtl ptl;
        u32 layers = 1, nesting = 0, chroma = 1, lumaDepth = 0, chromaDepth = 0;
        const std::vector<u8>& vps = Set(32);
        const std::vector<u8>& sps = Set(33);
        if (vps.size() > 2) {
            CBitReader r(vps.data() + 2, vps.size() - 2);
            // Skips the fields in front of the sub-layer count; the count is stored minus one, so
            // bits 000 mean one layer. The 17 bits skipped next lead up to the profile, tier and
            // level data that Merge expects.
            r.Skip(12);
            layers = std::max(layers, r.Bits(3) + 1);
            r.Skip(17);
            ptl.Merge(r);
        }
        if (sps.size() > 2) {
            CBitReader r(sps.data() + 2, sps.size() - 2);
            r.Skip(4);
            layers = std::max(layers, r.Bits(3) + 1);
            nesting = r.Bits(1);
            ptl.Merge(r);
            // Values that are not needed must still be read, because their length in bits varies
            // and the reader cannot step over them otherwise. Leaving one out would shift all that
            // follows.
            r.Ue();
            chroma = r.Ue();
            // This one-bit flag is present only for chroma format 3.
            if (chroma == 3) r.Skip(1);
            r.Ue();
            r.Ue();
            if (r.Bits(1))
                for (int i = 0; i < 4; ++i) r.Ue();
            // Both depths are stored minus 8, so 0 stands for 8 bits and 2 for 10; the
            // configuration box uses the same form.
            lumaDepth = r.Ue();
            chromaDepth = r.Ue();
        }
        w.Begin("hev1");
        VisualSampleEntry(w, dataReference, GetWidth(), GetHeight());
        w.Begin("hvcC");
        w.U8(1);
        // Two bits of space, one of tier and five of profile: space 0, tier 1 and profile 2 give
        // 0x22.
        w.U8(static_cast<u8>(ptl.space << 6 | ptl.tier << 5 | ptl.profile));
        w.U32(ptl.compatibility);
        w.Zeros(6);
        w.U8(static_cast<u8>(ptl.level));
        w.U16(0xF000);
        w.U8(0xFC);
        // In this and the next two bytes the unused upper bits are reserved and written as ones.
        w.U8(static_cast<u8>(0xFC | (chroma & 3)));
        w.U8(static_cast<u8>(0xF8 | (lumaDepth & 7)));
        w.U8(static_cast<u8>(0xF8 | (chromaDepth & 7)));
        w.U16(0);
        // One layer with nesting 1 gives 0x0F. The final 3 announces the 4-byte unit lengths that
        // WriteSample produces.
        w.U8(static_cast<u8>((layers & 7) << 3 | (nesting & 1) << 2 | 3));
        // Counts only the sets that have arrived. The loop below skips the same empty ones, and
        // the two must agree or the box cannot be parsed.
        u8 arrays = 0;
        for (int t : {32, 33, 34}) arrays += !Set(t).empty();
        w.U8(arrays);
        for (int t : {32, 33, 34}) {
            const std::vector<u8>& unit = Set(t);
            if (unit.empty()) continue;
            // With the top bit clear the entry does not claim to hold every set of this type. That
            // fits WriteSample, which leaves the sets in the samples, and the box type hev1, which
            // permits it.
            w.U8(static_cast<u8>(t));
            w.U16(1);
            w.U16(static_cast<u16>(unit.size()));
            w.Bytes(unit.data(), unit.size());
        }
        w.End();
        w.End();
    }

protected:
    // The type sits above the lowest bit of the first byte: 0x40 gives 32, 0x42 gives 33 and 0x44
    // gives 34.
    int UnitType(u8 first) const override { return (first >> 1) & 0x3F; }

private:
    // Combines the profile, tier and level of both parameter sets into one statement for the
    // track. Compatibility starts with all bits set because Merge only clears bits.
    struct TPtl {
        u32 space = 0, tier = 0, profile = 0, compatibility = 0xFFFFFFFFu, level = 0;
        void Merge(CBitReader& r) {
            // The initialisers run from left to right, and each takes the next bits of the stream,
            // so their order must follow the bitstream.
            const u32 s = r.Bits(2), t = r.Bits(1), p = r.Bits(5), c = r.Bits(32);
            r.Skip(48);
            const u32 l = r.Bits(8);
            space = s;
            // A higher tier brings its own level, even a lower one: after tier 0 with level 120,
            // tier 1 with level 93 leaves 93. The test needs the old tier, so it must come before
            // the tier is updated.
            if (t > tier || l > level) level = l;
            tier = std::max(tier, t);
            profile = std::max(profile, p);
            compatibility &= c;
        }
    };
};

class CWriteHandlerSVACByteStream : public CByteStreamHandler {
public:
    explicit CWriteHandlerSVACByteStream(const TStreamProperty& p) : CByteStreamHandler(p) { m_wanted = {7, 8}; }
    void WriteSampleEntry(CBoxWriter& w, u32, u16 dataReference, u32) override {
        // Profile and level are not taken from the SVAC parameter sets: 0.
        const u8 profile[3] = {0, 0, 0};
        WriteSingleSetEntry(w, "sva1", "svaC", dataReference, profile);
    }

protected:
    // The type lies in bits 2 to 5: 0x1C gives 7.
    int UnitType(u8 first) const override { return (first >> 2) & 0x0F; }
    const char* ErrorText() const override { return "[mp4lib] svac frame error.\n"; }
};

// MPEG-4 part 2 video: frames unchanged; the video object layer header of the first frame
// that has one is the configuration.
class CWriteHandlerDivx : public IWriteTypeHandler {
public:
    explicit CWriteHandlerDivx(const TStreamProperty& p) : m_prop(p) {}
    const char* GetHandlerType() const override { return "vide"; }
    bool IsVideo() const override { return true; }
    u32 GetTimeScale() const override { return 90000; }
    u32 GetWidth() const override { return m_prop.tVideo.dwImageWidth; }
    u32 GetHeight() const override { return m_prop.tVideo.dwImageHeight; }
    u16 WriteSample(const u8* data, u32 size, std::vector<u8>& out) override {
        if (m_config.empty()) {
            // Looks for 00 00 01 followed by a byte from 0x20 to 0x2F and keeps everything from
            // there up to the next start code. If no start code follows in the same frame,
            // m_config stays empty and the next frame is tried. Once found, it is not replaced.
            for (u32 i = 0; i + 3 < size; ++i) {
                if (data[i] || data[i + 1] || data[i + 2] != 1 || (data[i + 3] & 0xF0) != 0x20) continue;
                for (u32 j = i + 4; j + 2 < size; ++j) {
                    if (data[j] == 0 && data[j + 1] == 0 && data[j + 2] == 1) {
                        m_config.assign(data + i, data + j);
                        break;
                    }
                }
                break;
            }
        }
        // The header is copied, not cut out, so the stored frame stays as it came.
        out.insert(out.end(), data, data + size);
        return 0;
    }
    void WriteSampleEntry(CBoxWriter& w, u32 trackPosition, u16 dataReference, u32) override {
        w.Begin("mp4v");
        VisualSampleEntry(w, dataReference, GetWidth(), GetHeight());
        WriteEsds(w, trackPosition, 0x20, 0x11, m_config);
        w.End();
    }

private:
    TStreamProperty m_prop;
    std::vector<u8> m_config;
};

class CWriteHandlerMJPGByteStream : public IWriteTypeHandler {
public:
    explicit CWriteHandlerMJPGByteStream(const TStreamProperty& p) : m_prop(p) {}
    const char* GetHandlerType() const override { return "vide"; }
    bool IsVideo() const override { return true; }
    u32 GetTimeScale() const override { return 90000; }
    u32 GetWidth() const override { return m_prop.tVideo.dwImageWidth; }
    u32 GetHeight() const override { return m_prop.tVideo.dwImageHeight; }
    void WriteSampleEntry(CBoxWriter& w, u32, u16 dataReference, u32) override {
        w.Begin("jpeg");
        w.Zeros(6);
        w.U16(dataReference);
        // The same 16 zero bytes as in VisualSampleEntry. The entry is written out here because
        // its name field and depth differ from the shared ones.
        w.Zeros(2 + 2 + 4 + 4 + 4);
        w.U16(static_cast<u16>(GetWidth()));
        w.U16(static_cast<u16>(GetHeight()));
        w.U32(0x00480000);
        w.U32(0x00480000);
        w.U32(0);
        w.U16(1);
        // A 32-byte field whose first byte is the text length, 10 for "Photo JPEG"; the rest is
        // zero.
        u8 name[32] = {10, 'P', 'h', 'o', 't', 'o', ' ', 'J', 'P', 'E', 'G'};
        w.Bytes(name, sizeof name);
        w.U16(0);
        w.U16(0xFFFF);
        w.End();
    }
    u16 WriteSample(const u8* data, u32 size, std::vector<u8>& out) override {
        out.insert(out.end(), data, data + size);
        return 0;
    }

private:
    TStreamProperty m_prop;
};

class CAudioHandler : public IWriteTypeHandler {
public:
    // The codec data is copied because the caller's buffer need not outlive AddStream. The pointer
    // inside m_prop may be stale afterwards, so derived handlers must use m_specific.
    explicit CAudioHandler(const TStreamProperty& p) : m_prop(p) {
        if (p.tAudio.pbyCodecSpecificData)
            m_specific.assign(p.tAudio.pbyCodecSpecificData,
                              p.tAudio.pbyCodecSpecificData + p.tAudio.wCodecSpecificDataSize);
    }
    const char* GetHandlerType() const override { return "soun"; }
    bool IsVideo() const override { return false; }
    // With the sampling rate as time scale, one tick is one audio sample. The fallback of 8000
    // keeps the scale from being 0.
    u32 GetTimeScale() const override {
        return m_prop.tAudio.dwSamplesPerSecond ? m_prop.tAudio.dwSamplesPerSecond : 8000;
    }
    u16 WriteSample(const u8* data, u32 size, std::vector<u8>& out) override {
        out.insert(out.end(), data, data + size);
        return 0;
    }

protected:
    TStreamProperty m_prop;
    std::vector<u8> m_specific;
};

class CWriteHandlerAAC : public CAudioHandler {
public:
    using CAudioHandler::CAudioHandler;
    void WriteSampleEntry(CBoxWriter& w, u32 trackPosition, u16 dataReference, u32 timeScale) override {
        w.Begin("mp4a");
        AudioSampleEntry(w, dataReference, m_prop.tAudio, 0, timeScale);
        // The decoder data comes from the stream properties given at the start; unlike in the
        // video handlers, nothing is learned from the frames.
        WriteEsds(w, trackPosition, 0x40, 0x15, m_specific);
        w.End();
    }
};

class CWriteHandlerOPUS : public CAudioHandler {
public:
    using CAudioHandler::CAudioHandler;
    void WriteSampleEntry(CBoxWriter& w, u32, u16 dataReference, u32 timeScale) override {
        w.Begin("Opus");
        AudioSampleEntry(w, dataReference, m_prop.tAudio, 0, timeScale);
        // The channel count is the stream's: a fixed 2 would make decoders of a mono stream
        // produce two channels.
        w.Begin("dOps");
        w.U8(0);
        // A stream that states no channel count is entered as two channels.
        w.U8(static_cast<u8>(m_prop.tAudio.wNumberOfChannels ? m_prop.tAudio.wNumberOfChannels : 2));
        w.U16(0);
        w.U32(0);
        w.U16(0);
        w.U8(0);
        w.End();
        w.End();
    }
};

class CWriteHandlerWave : public CAudioHandler {
public:
    using CAudioHandler::CAudioHandler;
    // Linear PCM, A-law and mu-law have box types of their own that say enough. Any other format
    // tag goes into a wxh1 entry, with the wave header inside the esds so that the codec can still
    // be told.
    void WriteSampleEntry(CBoxWriter& w, u32 trackPosition, u16 dataReference, u32 timeScale) override {
        const u16 tag = m_prop.tAudio.wCodecID_FormatTag;
        const char* type = tag == 1 ? "lpcm" : tag == 7 ? "ulaw" : tag == 6 ? "alaw" : "wxh1";
        w.Begin(type);
        AudioSampleEntry(w, dataReference, m_prop.tAudio, 0xFFFE, timeScale);
        if (strcmp(type, "wxh1") == 0) {
            const TAudioStreamProperty& a = m_prop.tAudio;
            std::vector<u8> wave;
            // The wave header is little-endian, unlike the boxes around it: le(8000, 4) appends 40
            // 1F 00 00.
            auto le = [&](u32 v, int n) {
                for (int i = 0; i < n; ++i) wave.push_back(static_cast<u8>(v >> (8 * i)));
            };
            le(a.wCodecID_FormatTag, 2);
            le(a.wNumberOfChannels, 2);
            le(a.dwSamplesPerSecond, 4);
            le(a.dwAverageNumberOfBytesPerSecond, 4);
            le(a.wBlockAlignment, 2);
            le(a.wBitsPerSample, 2);
            // This length ends the 18-byte fixed part and must equal the number of extra bytes
            // appended after it.
            le(static_cast<u32>(m_specific.size()), 2);
            wave.insert(wave.end(), m_specific.begin(), m_specific.end());
            WriteEsds(w, trackPosition, 0xC0, 0x15, wave);
        }
        w.End();
    }
};

}  // namespace

// Returns the offset and length of each unit without its start code. In 00 00 00 01 67 42 00 00 01
// 68 the codes lie at 0 and 6, which gives the units (4, 2) and (9, 1). The offsets refer to the
// caller's buffer.
std::vector<std::pair<size_t, size_t>> FindStartCodeUnits(const u8* data, size_t size) {
    std::vector<std::pair<size_t, size_t>> units;
    std::vector<std::pair<size_t, size_t>> codes;  // (start code position, unit start)
    for (size_t i = 0; i + 2 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            // A zero right before 00 00 01 belongs to a 4-byte start code. Without this step it
            // would be counted as the last byte of the unit before.
            const size_t at = (i > 0 && data[i - 1] == 0) ? i - 1 : i;
            codes.emplace_back(at, i + 3);
            i += 2;
        }
    }
    for (size_t k = 0; k < codes.size(); ++k) {
        const size_t end = k + 1 < codes.size() ? codes[k + 1].first : size;
        // Two start codes in a row, or one at the very end, enclose nothing and give no unit.
        if (end > codes[k].second) units.emplace_back(codes[k].second, end - codes[k].second);
    }
    return units;
}

// Matches the whole four-character code in the listed spellings only, so a mixed case such as
// "Mjpg" finds no handler. Unknown video gives null, which AddStream reports as an error, while an
// unknown audio tag falls through to the wave handler.
std::unique_ptr<IWriteTypeHandler> MakeWriteHandler(const TStreamProperty& p) {
    if (p.wStreamType == 1) {
        const u32 c = p.tVideo.dwCompressionID;
        if (c == FourCC('H', '2', '6', '4') || c == FourCC('h', '2', '6', '4') || c == FourCC('V', 'X', 'H', '4') ||
            c == FourCC('v', 'x', 'h', '4'))
            return std::make_unique<CWriteHandlerH264ByteStream>(p);
        if (c == FourCC('H', '2', '6', '5') || c == FourCC('h', '2', '6', '5') || c == FourCC('V', 'X', 'H', '5') ||
            c == FourCC('v', 'x', 'h', '5'))
            return std::make_unique<CWriteHandlerH265ByteStream>(p);
        if (c == FourCC('S', 'V', 'A', 'C') || c == FourCC('s', 'v', 'a', 'c'))
            return std::make_unique<CWriteHandlerSVACByteStream>(p);
        if (c == FourCC('M', 'J', 'P', 'G') || c == FourCC('m', 'j', 'p', 'g'))
            return std::make_unique<CWriteHandlerMJPGByteStream>(p);
        if (c == FourCC('V', 'X', 'M', '4') || c == FourCC('v', 'x', 'm', '4') || c == FourCC('X', 'V', 'I', 'D') ||
            c == FourCC('x', 'v', 'i', 'd'))
            return std::make_unique<CWriteHandlerDivx>(p);
        return nullptr;
    }
    if (p.wStreamType == 0) {
        if (p.tAudio.wCodecID_FormatTag == 255 || p.tAudio.wCodecID_FormatTag == 0xA106)
            return std::make_unique<CWriteHandlerAAC>(p);
        if (p.tAudio.wCodecID_FormatTag == 240) return std::make_unique<CWriteHandlerOPUS>(p);
        return std::make_unique<CWriteHandlerWave>(p);
    }
    return nullptr;
}
