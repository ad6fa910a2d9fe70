/*
 * Reads MP4 recordings and hands out their samples in time order, either to a callback driven by
 * timers or one by one through GetNextFrame. Open and OpenMemory find the moov box, which
 * OpenIndex and ReadTrack turn into per-track tables of offsets, sizes, times and key flags.
 * Playback alternates two steps: NextFrameTime sets m_position to the earliest pending sample, and
 * NextFrameData reads and prepares the sample at that position. Positions are kept in 100 ns
 * units, while frame times go out in milliseconds. m_lock guards the reader's state, and the
 * methods that cancel timers do so before taking it.
 */
#include "media/record/mp4_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "base/byte_order.h"
#include "media/record/asf_stream.h"
#include "media/record/mp4_file_writer.h"
#include "media/record/mp4_side_file.h"
#include "media/record/record_debug.h"
#include "media/record/record_print.h"
#include "media/record/record_timer.h"

namespace {

// Limits on what a file can make the reader allocate: 2 MiB for a frame, 256 MiB for a moov and
// about 67 million samples per track.
constexpr u32 kMaxFrame = 0x200000;
constexpr u64 kMaxMoov = 256u << 20;
constexpr u64 kMaxSamples = 0x4000000;
// The record's time unit, 100 ns, per second.
constexpr s64 kUnitsPerSecond = 10000000;

// base + time (counted in 1/scale s) as 100 ns units; false when the result does not fit.
bool UnitsOfTime(s64 base, s64 time, u32 scale, s64* out) {
    // The product can exceed 64 bits, so it is formed in 128. At scale 90000 a time of 45000
    // becomes 5000000 units, half a second. scale must not be 0.
    const __int128 units = static_cast<__int128>(base) + static_cast<__int128>(time) * kUnitsPerSecond / scale;
    if (units > INT64_MAX || units < INT64_MIN) return false;
    *out = static_cast<s64>(units);
    return true;
}

// A box inside a buffer: its payload range.
struct TBox {
    // Both are offsets into the whole buffer, not into the parent box. A default TBox has ok false
    // and size 0, and stands for "not found".
    size_t payload = 0;
    size_t end = 0;
    char type[5] = {};
    bool ok = false;
    size_t Size() const { return end - payload; }
};

// The box at pos inside [pos, end); false when its header or size does not fit.
bool ParseBox(const u8* b, size_t pos, size_t end, TBox* box) {
    // The order matters: with end below pos the unsigned difference would be huge and pass.
    if (end < pos || end - pos < 8) return false;
    u64 size = LoadBe32(b + pos);
    size_t header = 8;
    // Size 1 announces a 64-bit size after the type, and size 0 means the box runs to the end of
    // its range.
    if (size == 1) {
        if (end - pos < 16) return false;
        size = LoadBe64(b + pos + 8);
        header = 16;
    } else if (size == 0) {
        size = end - pos;
    }
    memcpy(box->type, b + pos + 4, 4);
    // A uuid box carries 16 more bytes of type before its payload.
    if (memcmp(box->type, "uuid", 4) == 0) header += 16;
    // A box at least as long as its header also guarantees that the loops stepping from box.end to
    // the next box move forward.
    if (size < header || size > end - pos) return false;
    box->payload = pos + header;
    box->end = pos + static_cast<size_t>(size);
    box->ok = true;
    return true;
}

// Looks at direct children and returns the first of the type. A malformed box ends the search, so
// what follows it counts as missing.
TBox Child(const u8* b, size_t begin, size_t end, const char* type) {
    TBox box;
    for (size_t pos = begin; ParseBox(b, pos, end, &box); pos = box.end)
        if (memcmp(box.type, type, 4) == 0) return box;
    return TBox{};
}
TBox Child(const u8* b, const TBox& parent, const char* type, size_t skip = 0) {
    // A missing parent gives a missing child, so lookups can be chained and just the last result
    // tested. skip passes over fixed fields that stand before the child boxes.
    if (!parent.ok || parent.Size() < skip) return TBox{};
    return Child(b, parent.payload + skip, parent.end, type);
}

// esds: the decoder-specific information inside the ES descriptor.
bool DescriptorLength(const u8* b, size_t& pos, size_t end, size_t* length) {
    // One to four bytes with seven bits each, and the top bit says that another follows: 81 48 is
    // 200. On success pos stands on the payload and length bytes are known to be available before
    // end.
    size_t n = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= end) return false;
        const u8 c = b[pos++];
        n = n << 7 | (c & 0x7F);
        if (!(c & 0x80)) break;
    }
    if (n > end - pos) return false;
    *length = n;
    return true;
}

bool ParseEsds(const u8* b, const TBox& esds, std::vector<u8>* config) {
    size_t pos = esds.payload, end = esds.end, n = 0;
    // Four bytes of version and flags, then the ES descriptor tag 3.
    if (end - pos < 5 || b[pos] != 0) return false;
    pos += 4;
    if (b[pos++] != 3 || !DescriptorLength(b, pos, end, &n)) return false;
    end = pos + n;
    if (end - pos < 3) return false;
    const u8 flags = b[pos + 2];
    pos += 3;
    // Optional fields named by the flags: a 2-byte stream dependency, a URL with a length byte,
    // and a 2-byte clock reference. pos may run past end here, which the test after them catches.
    if (flags & 0x80) pos += 2;
    if (flags & 0x40) {
        if (pos >= end) return false;
        pos += 1 + b[pos];
    }
    if (flags & 0x20) pos += 2;
    if (pos >= end) return false;
    ++pos;  // decoder configuration tag
    if (!DescriptorLength(b, pos, end, &n)) return false;
    const size_t dcEnd = pos + n;
    // The decoder configuration has 13 fixed bytes. Exactly 13 means there is no decoder-specific
    // information, which is valid and leaves the config empty.
    if (n < 14) {
        config->clear();
        return n == 13;
    }
    pos += 13;
    ++pos;  // decoder-specific tag
    if (!DescriptorLength(b, pos, dcEnd, &n)) return false;
    config->assign(b + pos, b + pos + n);
    return true;
}

// Copy delivers samples as stored. The other kinds replace the length in front of each unit with a
// start code.
enum class EHandler { Copy, H264, H265, Svac };

}  // namespace

// One track with its sample tables. Tracks are held by pointer, so prop's pointer into config
// stays good while m_tracks grows, but config must not be resized once prop refers to it.
struct CVxmMp4FileReader::TTrack {
    u32 id = 0;
    u32 timeScale = 0;
    s64 duration = 0;  // 100 ns
    TStreamProperty prop{};
    std::vector<u8> config;
    EHandler handler = EHandler::Copy;
    // Bytes in the length before each unit, 1 to 4, or 0 when the configuration is too short to
    // tell.
    u32 lengthSize = 0;
    // firstKey is true until the first key frame after opening or Start has been prepared. That
    // frame decides insertSets: whether later key frames get the parameter sets put in front.
    bool firstKey = true;
    bool insertSets = false;
    // Parallel tables with one entry per sample. ReadTrack refuses a track without samples, so
    // they are not empty in an open reader.
    std::vector<u64> offsets;
    std::vector<u32> sizes;
    std::vector<s64> times;
    std::vector<u8> keys;
    // Index of the sample to deliver next. It equals the table size once the track is used up.
    size_t next = 0;
    std::vector<u8> frame;
    bool Video() const { return prop.wStreamType == 1; }
    // The parameter sets of the configuration as start-code units; false for a bad one.
    bool Sets(std::vector<u8>& out) const;
    // The sample in start-code form (or as stored); -1 for a bad configuration, 0 when it cannot be converted.
    int Prepare(const std::vector<u8>& sample, bool key);
};

bool CVxmMp4FileReader::TTrack::Sets(std::vector<u8>& out) const {
    static const u8 code[4] = {0, 0, 0, 1};
    const std::vector<u8>& c = config;
    size_t pos;
    auto unit = [&](size_t p, size_t n) {
        // Written as a subtraction so that a large length cannot wrap round and pass.
        if (p > c.size() || n > c.size() - p) return false;
        out.insert(out.end(), code, code + 4);
        out.insert(out.end(), c.begin() + static_cast<long>(p), c.begin() + static_cast<long>(p + n));
        return true;
    };
    // avcC layout: byte 5 holds the SPS count in its low 5 bits, the SPS entries follow, then one
    // byte with the PPS count and its entries. An entry is a 16-bit length and the unit, so 0xE1
    // in byte 5 means one SPS.
    if (handler == EHandler::H264 || handler == EHandler::Svac) {
        if (c.size() < 6) return true;
        pos = 6;
        for (int list = 0; list < 2; ++list) {
            const int count = list == 0 ? (c[5] & 0x1F) : (pos < c.size() ? c[pos++] : 0);
            for (int i = 0; i < count; ++i) {
                // A cut-off configuration is no error: the sets found so far are kept.
                if (pos + 2 > c.size()) return true;
                const size_t n = LoadBe16(&c[pos]);
                if (!unit(pos + 2, n)) return true;
                pos += 2 + n;
            }
        }
        return true;
    }
    // hvcC layout: 23 fixed bytes, the last being the number of arrays. An array has a type byte,
    // a 16-bit unit count and the units with 16-bit lengths.
    if (c.size() < 23) return true;
    const int arrays = c[22];
    pos = 23;
    for (int a = 0; a < arrays && pos + 3 <= c.size(); ++a) {
        // Parameter sets, and the SEI units that encoders also keep in the configuration.
        const int type = c[pos] & 0x3F;
        // 32 to 34 are VPS, SPS and PPS, and 39 and 40 the SEI types. Another type is the one case
        // in which Sets returns false, which makes NextFrameData fail with ASF_ERR_READ.
        if ((type < 32 || type > 34) && type != 39 && type != 40) {
            OspPrintf(1, 0, "[mp4lib]invalid nalu type \n");
            return false;
        }
        const int count = LoadBe16(&c[pos + 1]);
        pos += 3;
        for (int i = 0; i < count && pos + 2 <= c.size(); ++i) {
            const size_t n = LoadBe16(&c[pos]);
            if (!unit(pos + 2, n)) return true;
            pos += 2 + n;
        }
    }
    return true;
}

int CVxmMp4FileReader::TTrack::Prepare(const std::vector<u8>& sample, bool key) {
    frame.clear();
    if (handler == EHandler::Copy) {
        frame = sample;
        return static_cast<int>(frame.size());
    }
    if (lengthSize == 0 || lengthSize > 4) return 0;
    // Taken before firstKey is cleared below, since the decision at the end needs to know whether
    // this was the first key frame.
    const bool wasFirst = key && firstKey;
    size_t setsLength = 0;
    if (key && (firstKey || insertSets)) {
        firstKey = false;
        if (!Sets(frame)) return -1;
        // Remembers how much was put in front, so that exactly this much can be taken out again.
        setsLength = frame.size();
    }
    static const u8 code[4] = {0, 0, 0, 1};
    size_t pos = 0;
    int firstType = -1;
    // pos never passes the end of the sample, so the subtraction holds. A tail no longer than the
    // length field is ignored.
    while (sample.size() - pos > lengthSize) {
        u32 n = 0;
        for (u32 i = 0; i < lengthSize; ++i) n = n << 8 | sample[pos + i];
        pos += lengthSize;
        // Checks the unit against the rest of the sample and the growing output against kMaxFrame,
        // counting the 4-byte start code that replaces the length.
        if (n > sample.size() - pos || frame.size() + n + 4 > kMaxFrame) return 0;
        // The first byte of the first unit that is not empty. It stays -1 if there is none, and
        // none of the tests below matches -1.
        if (firstType < 0 && n > 0) firstType = sample[pos];
        frame.insert(frame.end(), code, code + 4);
        frame.insert(frame.end(), sample.begin() + static_cast<long>(pos), sample.begin() + static_cast<long>(pos + n));
        pos += n;
    }
    if (wasFirst) {
        // Does the first key frame bring its own parameter sets? For H264 a first byte of 0x67
        // gives 0x67 & 0x1F = 7, an SPS. For H265 0x40 is the header byte of a VPS.
        const bool own = handler == EHandler::H264   ? (firstType & 0x1F) == 7
                         : handler == EHandler::Svac ? (firstType & 0x3C) == 0x1C
                                                     : (firstType & 0x7E) == 0x40;
        // With its own sets in the stream, the copy in front would be a duplicate and is removed,
        // and later key frames go out as they are. Otherwise the copy stays and later key frames
        // get one too.
        if (own) {
            frame.erase(frame.begin(), frame.begin() + static_cast<long>(setsLength));
            insertSets = false;
        } else {
            insertSets = true;
        }
    }
    return static_cast<int>(frame.size());
}

namespace {

// Maps a sample entry type to the stream kind, the codec code shown to callers (a FourCC for
// video, a format tag for audio) and the way its samples are converted.
struct TEntryType {
    const char* type;
    u16 streamType;
    u32 code;
    EHandler handler;
    const char* configBox;  // null: from esds
};
// Entry types not listed here make ReadTrack refuse the track. "wxh1" and "g71c" share code 112,
// so the wave header test further down has to compare the type itself.
constexpr TEntryType kEntries[] = {
    {"avc1", 1, FourCC('V', 'X', 'H', '4'), EHandler::H264, "avcC"},
    {"hev1", 1, FourCC('V', 'X', 'H', '5'), EHandler::H265, "hvcC"},
    {"sva1", 1, FourCC('S', 'V', 'A', 'C'), EHandler::Svac, "svaC"},
    {"mp4v", 1, FourCC('V', 'X', 'M', '4'), EHandler::Copy, nullptr},
    {"jpeg", 1, FourCC('M', 'J', 'P', 'G'), EHandler::Copy, nullptr},
    {"mjpa", 1, FourCC('M', 'J', 'P', 'G'), EHandler::Copy, nullptr},
    {"mp4a", 0, 0xA106, EHandler::Copy, nullptr},
    {"Opus", 0, 240, EHandler::Copy, nullptr},
    {"kima", 0, 17, EHandler::Copy, nullptr},
    {"alaw", 0, 6, EHandler::Copy, nullptr},
    {"ulaw", 0, 7, EHandler::Copy, nullptr},
    {"wxh1", 0, 112, EHandler::Copy, nullptr},
    {"lpcm", 0, 1, EHandler::Copy, nullptr},
    {"g71c", 0, 112, EHandler::Copy, nullptr},
};

// Reads one trak of the moov bytes; false when the track cannot be read.
bool ReadTrack(const u8* b, const TBox& trak, int index, u32 movieScale, u64 movieDuration, u64 mediaSize,
               CVxmMp4FileReader::TTrack* t) {
    // A box of the media description that is missing or wrong names itself and the track.
    const auto broken = [](const char* why) {
        // Returns false so that a check can log and leave in one statement. An empty text is
        // passed where the details have already been printed.
        OspPrintf(1, 0, "%s", why);
        OspPrintf(1, 0, "[mp4lib] CReaderTrack no mdia or parse error！\n");
        return false;
    };
    const TBox tkhd = Child(b, trak, "tkhd");
    if (!tkhd.ok || tkhd.Size() < 24) {
        OspPrintf(1, 0, "[mp4lib] CReaderTrack inx %d no tkhd atom!!\n", index);
        return false;
    }
    // Bit 0 of the flags marks an enabled track. A track without it is refused, and OpenIndex then
    // refuses the file.
    if (!(b[tkhd.payload + 3] & 1)) return false;
    const bool v1 = b[tkhd.payload] == 1;
    if (v1 && tkhd.Size() < 36) return false;
    // Version 1 has 64-bit creation and modification times: 4 + 8 + 8 = 20 bytes before the id,
    // against 4 + 4 + 4 = 12 in version 0.
    t->id = LoadBe32(b + tkhd.payload + (v1 ? 20 : 12));
    s64 start = 0;
    const TBox elst = Child(b, Child(b, trak, "edts"), "elst");
    // One edit list form is honoured: an empty edit followed by one that starts at media time 0,
    // which delays the track. Other forms leave start at 0.
    if (elst.ok && elst.Size() >= 8 && LoadBe32(b + elst.payload + 4) == 2 && movieScale) {
        const bool e1 = b[elst.payload] == 1;
        const size_t entry = e1 ? 20 : 12;
        if (elst.Size() >= 8 + 2 * entry && b[elst.payload] <= 1) {
            const u8* e = b + elst.payload + 8;
            // The cast through s32 turns a stored 0xFFFFFFFF into -1, the mark of an empty edit.
            const s64 m0 = e1 ? static_cast<s64>(LoadBe64(e + 8)) : static_cast<s32>(LoadBe32(e + 4));
            const s64 m1 = e1 ? static_cast<s64>(LoadBe64(e + entry + 8)) : static_cast<s32>(LoadBe32(e + entry + 4));
            const u64 seg = e1 ? LoadBe64(e) : LoadBe32(e);
            // The segment length is in the movie's time scale, not the track's: 500 at scale 1000
            // gives a start of 5000000 units, half a second.
            if (m0 == -1 && m1 == 0 && seg < (1ull << 40) && !UnitsOfTime(0, static_cast<s64>(seg), movieScale, &start))
                return false;
        }
    }
    const TBox mdia = Child(b, trak, "mdia");
    const TBox mdhd = Child(b, mdia, "mdhd");
    if (!mdhd.ok || mdhd.Size() < 24) return broken("[mp4lib] can not find mdhd atom!!!\n");
    const bool mv1 = b[mdhd.payload] == 1;
    if (mv1 && mdhd.Size() < 32) return false;
    t->timeScale = LoadBe32(b + mdhd.payload + (mv1 ? 20 : 12));
    // The scale is a divisor in UnitsOfTime.
    if (t->timeScale == 0) return false;
    const TBox minf = Child(b, mdia, "minf");
    if (!minf.ok) return broken("[mp4lib] can not find minf atom!!!\n");
    const TBox stbl = Child(b, minf, "stbl");
    if (!stbl.ok) return broken("[mp4lib] can not find stbl atom!!!\n");
    const TBox stsd = Child(b, stbl, "stsd");
    TBox entry;
    // Accepts version 0 with exactly one sample entry, which begins after the version and the
    // count.
    if (!stsd.ok || stsd.Size() < 8 || b[stsd.payload] != 0 || LoadBe32(b + stsd.payload + 4) != 1 ||
        !ParseBox(b, stsd.payload + 8, stsd.end, &entry)) {
        OspPrintf(1, 0, "[mp4lib] can not find stsd or parse error %d\n", ASF_ERR_INVALID_FILE);
        return broken("");
    }
    const TEntryType* type = nullptr;
    for (const TEntryType& e : kEntries)
        if (memcmp(e.type, entry.type, 4) == 0) type = &e;
    if (!type) {
        OspPrintf(1, 0, "[mp4lib] parse elementtype error no this type 0x%08x\n",
                  LoadBe32(reinterpret_cast<const u8*>(entry.type)));
        return false;
    }
    const bool video = type->streamType == 1;
    // Fixed fields of a sample entry before its child boxes: 78 bytes for video, 28 for audio.
    const size_t fixed = video ? 78 : 28;
    if (entry.Size() < fixed) return false;
    if (type->configBox) {
        const TBox c = Child(b, entry, type->configBox, fixed);
        if (c.ok) t->config.assign(b + c.payload, b + c.end);
    } else {
        TBox child;
        // Goes on to the next box when an esds does not parse, and a track may end up without a
        // configuration.
        for (size_t pos = entry.payload + fixed; ParseBox(b, pos, entry.end, &child); pos = child.end)
            if (memcmp(child.type, "esds", 4) == 0 && ParseEsds(b, child, &t->config)) break;
    }
    t->handler = type->handler;
    // The low two bits hold the length size minus one: 0xFF in byte 4 means 4-byte lengths. hvcC
    // keeps the same bits in byte 21.
    if (type->handler == EHandler::H264 || type->handler == EHandler::Svac)
        t->lengthSize = t->config.size() > 4 ? (t->config[4] & 3) + 1 : 0;
    if (type->handler == EHandler::H265) t->lengthSize = t->config.size() > 21 ? (t->config[21] & 3) + 1 : 0;

    // Sample tables.
    const TBox stsz = Child(b, stbl, "stsz"), stsc = Child(b, stbl, "stsc"), stts = Child(b, stbl, "stts");
    TBox stco = Child(b, stbl, "stco");
    // Chunk offsets are 32-bit in stco and 64-bit in co64, which is looked up when there is no
    // stco.
    const bool wide = !stco.ok;
    if (wide) stco = Child(b, stbl, "co64");
    if (!stsz.ok || stsz.Size() < 12) return broken("[mp4lib] can not find stsz atom!!!\n");
    if (b[stsz.payload] != 0) return broken("[mp4lib] stsz first byte must be 0!!!\n");
    if (!stsc.ok || stsc.Size() < 8) return broken("[mp4lib] can not find stsc atom!!!\n");
    if (!stco.ok || stco.Size() < 8) return broken("[mp4lib] can not find stco and c064 atom!!!\n");
    if (!stts.ok || stts.Size() < 8) return broken("[mp4lib] can not find stts atom!!!\n");
    // If not 0, one size holds for the whole track and the box has no size table.
    const u32 constant = LoadBe32(b + stsz.payload + 4);
    const u64 count = LoadBe32(b + stsz.payload + 8);
    if (count == 0 || count > kMaxSamples) {
        OspPrintf(1, 0, "[mp4lib] parse sample size error or no sample frame %d\n", static_cast<int>(count));
        return broken("");
    }
    // Tested before the tables are allocated, so a made-up count cannot claim memory: the samples
    // must fit in the media, or the box must really contain count sizes.
    if (constant ? count > mediaSize / constant : (stsz.Size() - 12) / 4 < count) return false;
    t->sizes.resize(count);
    u32 largest = 0;
    for (u64 i = 0; i < count; ++i) {
        t->sizes[i] = constant ? constant : LoadBe32(b + stsz.payload + 12 + 4 * i);
        largest = std::max(largest, t->sizes[i]);
    }
    // Keeps the largest sample plus twice the configuration within the frame limit.
    if (largest + 2 * t->config.size() > kMaxFrame) {
        OspPrintf(1, 0, "m_nMaxFrameLen = %ld > MAX_VIDEO_FRAME_SIZE\n",
                  static_cast<long>(largest + 2 * t->config.size()));
        return false;
    }
    if (RecordSwitches().layerDebug)
        OspPrintf(1, 0, "[mp4lib] CReaderTrack maxframe %d\n", static_cast<int>(largest + 2 * t->config.size()));
    // The stored counts are cut down to what the boxes can hold, which keeps the reads below
    // inside them. The other tables are treated the same way.
    const u64 chunks = std::min<u64>(LoadBe32(b + stco.payload + 4), (stco.Size() - 8) / (wide ? 8 : 4));
    const u64 mapCount = std::min<u64>(LoadBe32(b + stsc.payload + 4), (stsc.Size() - 8) / 12);
    t->offsets.assign(count, 0);
    u64 sample = 0;
    // Spreads the samples over the chunks. With 4 chunks and the entries (first 1, 3 per chunk)
    // and (first 3, 1 per chunk), chunks 1 and 2 hold three samples, chunks 3 and 4 one, 8 in
    // total.
    for (u64 m = 0; m < mapCount && sample < count; ++m) {
        const u8* e = b + stsc.payload + 8 + 12 * m;
        const u64 first = LoadBe32(e), perChunk = LoadBe32(e + 4);
        // Exclusive end of the run: the first chunk of the next entry, or one past the last chunk.
        const u64 last = m + 1 < mapCount ? LoadBe32(e + 12) : chunks + 1;
        if (first == 0 || perChunk == 0) break;
        for (u64 c = first; c < last && sample < count; ++c) {
            // Chunk numbers start at 1. A chunk without a stored offset gets 0.
            u64 offset = c - 1 < chunks ? (wide ? LoadBe64(b + stco.payload + 8 + 8 * (c - 1))
                                                : LoadBe32(b + stco.payload + 8 + 4 * (c - 1)))
                                        : 0;
            // Samples of a chunk lie back to back, so the offset advances by each size.
            for (u64 s = 0; s < perChunk && sample < count; ++s) {
                t->offsets[sample] = offset;
                offset += t->sizes[sample++];
            }
        }
    }
    // Times: the decode deltas, the composition offsets and the edit's start.
    t->times.assign(count, 0);
    const u64 runs = std::min<u64>(LoadBe32(b + stts.payload + 4), (stts.Size() - 8) / 8);
    s64 decode = 0;
    sample = 0;
    // The runs (2, 3000) and (1, 3600) give the times 0, 3000 and 6000 and leave decode at 9600,
    // the end of the last sample, from which the duration is made.
    for (u64 r = 0; r < runs && sample < count; ++r) {
        const u32 n = LoadBe32(b + stts.payload + 8 + 8 * r), delta = LoadBe32(b + stts.payload + 12 + 8 * r);
        // A run with the top bit of its count set is skipped as a whole.
        if (n >= 0x80000000u) continue;
        for (u32 k = 0; k < n && sample < count; ++k) {
            t->times[sample++] = decode;
            decode += delta;
        }
    }
    // Samples beyond the runs share the end time.
    for (; sample < count; ++sample) t->times[sample] = decode;
    const TBox ctts = Child(b, stbl, "ctts");
    if (ctts.ok && ctts.Size() >= 8) {
        const u64 pairs = std::min<u64>(LoadBe32(b + ctts.payload + 4), (ctts.Size() - 8) / 8);
        sample = 0;
        for (u64 r = 0; r < pairs && sample < count; ++r) {
            const u32 n = LoadBe32(b + ctts.payload + 8 + 8 * r);
            // Read as signed, so an offset may move a sample to an earlier time.
            const s64 offset = static_cast<s32>(LoadBe32(b + ctts.payload + 12 + 8 * r));
            for (u32 k = 0; k < n && sample < count; ++k) t->times[sample++] += offset;
        }
    }
    // A time that does not fit the record's unit refuses the track.
    for (s64& time : t->times)
        if (!UnitsOfTime(start, time, t->timeScale, &time)) return false;
    // Includes the edit's start, so duration is the track's end on the movie's time line and can
    // be compared with the sample times.
    if (!UnitsOfTime(start, decode, t->timeScale, &t->duration)) return false;
    // Without an stss box each sample counts as a key frame, as the format defines it.
    t->keys.assign(count, 1);
    const TBox stss = Child(b, stbl, "stss");
    if (!stss.ok) OspPrintf(1, 0, "[mp4lib] no stss so all sample is key frame\n");
    if (stss.ok && (stss.Size() < 8 || b[stss.payload] != 0)) return broken("[mp4lib] stss version must be 0!!!\n");
    if (stss.ok) {
        const u64 n = std::min<u64>(LoadBe32(b + stss.payload + 4), (stss.Size() - 8) / 4);
        // An empty stss means no key frames for video, while audio keeps its flags set.
        if (n || video) std::fill(t->keys.begin(), t->keys.end(), 0);
        for (u64 i = 0; i < n; ++i) {
            const u32 k = LoadBe32(b + stss.payload + 8 + 4 * i);
            // Sample numbers start at 1, and those outside the table are ignored.
            if (k >= 1 && k <= count) t->keys[k - 1] = 1;
        }
    }

    // The stream description.
    TStreamProperty& p = t->prop;
    p.wStreamType = type->streamType;
    const u8* e = b + entry.payload;
    if (video) {
        p.tVideo.dwEncodedImageWidth = p.tVideo.dwImageWidth = LoadBe16(e + 24);
        p.tVideo.dwEncodedImageHeight = p.tVideo.dwImageHeight = LoadBe16(e + 26);
        p.tVideo.wBitsPerPixelCount = 24;
        p.tVideo.dwCompressionID = type->code;
        // Average frame length in 100 ns: 10 s with 250 samples is 100000000 / 250 = 400000, hence
        // 25 frames per second. MJPG and SVAC are given 25 without calculation.
        const u64 average = movieDuration / count;
        p.dwFrameRate = type->code == FourCC('M', 'J', 'P', 'G') || type->code == FourCC('S', 'V', 'A', 'C') ? 25
                        : average ? static_cast<u32>(10000000 / average)
                                  : 0;
        // A fixed figure, not measured from the samples, and so is the audio one.
        p.dwAverageBitrate = 0x200000;
        // Counts the 40 bytes of the bitmap header as the ASF side does, so callers subtract 40 to
        // get the codec data length.
        p.tVideo.wFormatDataSize = static_cast<u16>(40 + t->config.size());
        p.tVideo.dwFormatDataSize = static_cast<u32>(40 + t->config.size());
        p.tVideo.pbyCodecSpecificData = t->config.empty() ? nullptr : t->config.data();
    } else {
        p.tAudio.wNumberOfChannels = LoadBe16(e + 16);
        p.tAudio.wBitsPerSample = LoadBe16(e + 18);
        // The entry keeps the rate as 16.16 fixed point, and this reads its integer half.
        p.tAudio.dwSamplesPerSecond = LoadBe16(e + 24);
        p.tAudio.wCodecID_FormatTag = static_cast<u16>(type->code);
        p.dwAverageBitrate = 204800;
        if (type->code == 17) {
            // IMA ADPCM entries describe one fixed format whatever the entry says.
            p.tAudio.wNumberOfChannels = 1;
            p.tAudio.wBitsPerSample = 16;
            p.tAudio.dwSamplesPerSecond = 8000;
            p.tAudio.wBlockAlignment = 2;
        }
        // For these types the configuration may be a wave format header, whose values replace
        // those of the sample entry.
        const bool wave =
            type->code == 6 || type->code == 7 || (type->code == 112 && memcmp(entry.type, "wxh1", 4) == 0);
        if (wave && t->config.size() >= 18) {
            // The wave format header the writer stores, little-endian.
            const u8* c = t->config.data();
            TAudioStreamProperty& a = p.tAudio;
            a.wCodecID_FormatTag = static_cast<u16>(c[0] | c[1] << 8);
            a.wNumberOfChannels = static_cast<u16>(c[2] | c[3] << 8);
            a.dwSamplesPerSecond = static_cast<u32>(c[4] | c[5] << 8 | c[6] << 16 | c[7] << 24);
            a.dwAverageNumberOfBytesPerSecond = static_cast<u32>(c[8] | c[9] << 8 | c[10] << 16 | c[11] << 24);
            a.wBlockAlignment = static_cast<u16>(c[12] | c[13] << 8);
            a.wBitsPerSample = static_cast<u16>(c[14] | c[15] << 8);
            const u16 extra = static_cast<u16>(c[16] | c[17] << 8);
            // Removes the 18-byte header, so that what remains is the extra codec data. If its
            // length is not the one the header states, it is dropped.
            t->config.erase(t->config.begin(), t->config.begin() + 18);
            if (t->config.size() != extra) t->config.clear();
        }
        // Set after the erase above, which changes the size and possibly the emptiness of config.
        p.tAudio.wCodecSpecificDataSize = static_cast<u16>(t->config.size());
        p.tAudio.pbyCodecSpecificData = t->config.empty() ? nullptr : t->config.data();
    }
    // Ids up to 2 are replaced by fixed numbers, 2 for video and 1 for audio, and higher ones are
    // kept in 8 bits: a video track with id 1 is shown as stream 2.
    p.byStreamNumber = static_cast<u8>(t->id > 2 ? t->id : (video ? 2 : 1));
    return true;
}

}  // namespace

CVxmMp4FileReader::CVxmMp4FileReader() = default;
CVxmMp4FileReader::~CVxmMp4FileReader() { Close(); }

// Back to the closed state, with m_lock held by the caller. The callback and the play rate stay as
// set, and m_payload is cleared with the rest.
void CVxmMp4FileReader::Reset() {
    if (m_media) fclose(m_media);
    m_media = nullptr;
    m_memory = nullptr;
    m_memorySize = 0;
    m_inMemory = false;
    m_growing = false;
    m_mediaSize = m_indexLength = m_creationTime = m_duration = 0;
    m_tracks.clear();
    m_chosen.clear();
    m_position = 0;
    m_payload = TStreamDataPayload{};
    m_state = VXMFILE_STATE_CLOSED;
}

bool CVxmMp4FileReader::ReadMedia(u64 pos, void* out, size_t size) {
    // The size is compared with what remains after pos, because pos + size could wrap.
    if (pos > m_mediaSize || size > m_mediaSize - pos) return false;
    if (m_inMemory) {
        if (size) memcpy(out, m_memory + pos, size);
        return true;
    }
    return fseeko(m_media, static_cast<off_t>(pos), SEEK_SET) == 0 && fread(out, 1, size, m_media) == size;
}

// Common end of the file and memory paths. An empty vector, which means no moov was found, fails
// in ParseBox.
u16 CVxmMp4FileReader::OpenIndex(const std::vector<u8>& moovBox) {
    const u8* b = moovBox.data();
    TBox moov;
    if (!ParseBox(b, 0, moovBox.size(), &moov) || memcmp(moov.type, "moov", 4) != 0) {
        OspPrintf(1, 0, "[mp4lib] can not find moov atom!!!  are u keng die-ing?\n");
        return ASF_ERR_INVALID_FILE;
    }
    const TBox mvhd = Child(b, moov, "mvhd");
    if (!mvhd.ok || mvhd.Size() < 20) {
        OspPrintf(1, 0, "[mp4lib] can not find mvhd atom!!!  are u keng die-ing?\n");
        return ASF_ERR_INVALID_FILE;
    }
    const bool v1 = b[mvhd.payload] == 1;
    if (v1 && mvhd.Size() < 32) return ASF_ERR_INVALID_FILE;
    m_creationTime = v1 ? LoadBe64(b + mvhd.payload + 4) : LoadBe32(b + mvhd.payload + 4);
    const u32 scale = LoadBe32(b + mvhd.payload + (v1 ? 20 : 12));
    const u64 duration = v1 ? LoadBe64(b + mvhd.payload + 24) : LoadBe32(b + mvhd.payload + 16);
    // The bound keeps the product inside 64 bits: 2^40 * 10^7 is about 1.1e19, below the limit of
    // 1.8e19. Longer values, or a scale of 0, give a duration of 0.
    m_duration = scale && duration < (1ull << 40) ? duration * 10000000 / scale : 0;
    TBox trak;
    for (size_t pos = moov.payload; ParseBox(b, pos, moov.end, &trak); pos = trak.end) {
        if (memcmp(trak.type, "trak", 4) != 0) continue;
        auto t = std::make_unique<TTrack>();
        if (RecordSwitches().layerDebug)
            OspPrintf(1, 0, "[mp4lib] create new track trackid %d\n", static_cast<int>(m_tracks.size()));
        // One unreadable track refuses the whole file. Tracks read before it are removed by the
        // caller's Reset.
        if (!ReadTrack(b, trak, static_cast<int>(m_tracks.size()), scale, m_duration, m_mediaSize, t.get())) {
            OspPrintf(1, 0, "[mp4lib] unvalid track id %d\n", t->id);
            return ASF_ERR_INVALID_FILE;
        }
        m_tracks.push_back(std::move(t));
    }
    if (m_tracks.empty()) return ASF_ERR_INVALID_FILE;
    if (RecordSwitches().layerDebug) {
        OspPrintf(1, 0, "[mp4lib]Open(), FileTime:%d ms\n", static_cast<int>(m_duration / 10000));
        OspPrintf(1, 0, "[mp4lib]Open(), Filelength: %llu bytes\n", static_cast<unsigned long long>(m_indexLength));
        OspPrintf(1, 0, "[mp4lib]Open(), nTracks:%d\n", static_cast<int>(m_tracks.size()));
    }
    m_state = VXMFILE_STATE_PAUSED;
    return 0;
}

u16 CVxmMp4FileReader::Open(const char* path, VxmFrameCallBack callback, uintptr_t context, TZrtFileHead*) {
    if (!path) return ASF_ERR_PARAM;
    // Done before m_lock is taken, because a timer callback takes that lock itself.
    CancelTimers();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Reset();
    m_callback = callback;
    m_context = context;
    const u16 rc = OpenPath(path);
    if (rc) Reset();
    return rc;
}

namespace {
// Shared by the readers of the process, although it is set through one of them. At 0, the initial
// value, growing files are not re-read.
std::atomic<u32> g_reloadTimeMs{0};
}  // namespace

u16 CVxmMp4FileReader::SetReloadTime(u32 timeMs) {
    // Shorter times are raised to 20 seconds.
    g_reloadTimeMs = std::max<u32>(timeMs, 20000);
    OspPrintf(1, 0, "[mp4lib]-SetReloadTime() OK, dwReloadTime=%d!\n", g_reloadTimeMs.load());
    return 0;
}

// Re-reads the index of a file that is still being written and continues at the same position.
// Once the .dat file is gone, OpenPath reads the finished file and m_growing becomes false, which
// ends the reloading. The new tracks start with firstKey set, so the parameter sets go in front of
// the next key frame again.
void CVxmMp4FileReader::Reload() {
    const s64 position = m_position;
    const u8 lastStream = m_payload.byStreamNumber;
    std::vector<size_t> next;
    for (const auto& t : m_tracks) next.push_back(t->next);
    const u16 state = m_state;
    if (m_media) fclose(m_media);
    m_media = nullptr;
    m_tracks.clear();
    const std::string path = m_path;
    if (OpenPath(path) != 0) {
        m_state = VXMFILE_STATE_END;
        return;
    }
    // OpenIndex has set the state to paused, which would stop a running playback.
    m_state = state;
    // On at the play position: the frame given last is not given again.
    for (auto& t : m_tracks) {
        size_t i = 0;
        // The stream that gave the last frame continues after position. The others keep a sample
        // that lies exactly on it, since theirs may not have been given yet.
        const bool delivered = t->prop.byStreamNumber == lastStream;
        while (i < t->times.size() && (delivered ? t->times[i] <= position : t->times[i] < position)) ++i;
        t->next = i;
    }
    m_position = position;
}

u16 CVxmMp4FileReader::OpenPath(const std::string& pathText) {
    const char* path = pathText.c_str();
    m_path = pathText;
    m_growing = false;
    m_media = fopen(path, "rb");
    if (!m_media) return ASF_ERR_INVALID_FILE;
    struct stat st;
    fstat(fileno(m_media), &st);
    m_mediaSize = static_cast<u64>(st.st_size);
    std::vector<u8> moov;
    const std::string dat = Mp4SideFileName(path, ".dat");
    // An existing .dat side file marks a recording in progress, whose index is taken from the side
    // files instead of the media file.
    if (access(dat.c_str(), F_OK) == 0) {
        m_growing = true;
        // Still being written: the larger complete copy of the side files that is not being written.
        struct TSideTexts {
            const char* extension;
            const char* openFailed;
            const char* locked;
            const char* sizeFailed;
        };
        static constexpr TSideTexts kSides[] = {
            {".dat", "[mp4lib]-Open (), Open dat File Error!\n", "[mp4lib]dat file is locked!\n",
             "[mp4lib]-GetFileSize(), Get dat File Size Error!\n"},
            {".bak", "[mp4lib]-Open(), Open bak File Error!\n", "[mp4lib]bak file is locked!\n",
             "[mp4lib]-GetFileSize(), Get bak File Size Error!\n"},
        };
        for (const TSideTexts& side : kSides) {
            // A copy that cannot be opened, locked or read is passed over, and the other one may
            // still serve.
            FILE* f = fopen(Mp4SideFileName(path, side.extension).c_str(), "rb");
            if (!f) {
                OspPrintf(1, 0, side.openFailed);
                continue;
            }
            u8 head[4];
            if (!Mp4TryLockSide(f, false)) {
                OspPrintf(1, 0, side.locked);
            } else if (fread(head, 1, 4, f) != 4) {
                OspPrintf(1, 0, side.sizeFailed);
            } else {
                const u32 size = LoadBe32(head);
                struct stat ss;
                // Takes a copy only if it is larger than the one already held, and compares its
                // stated size with the real file before allocating.
                if (size > moov.size() && size >= 8 && size <= kMaxMoov && fstat(fileno(f), &ss) == 0 &&
                    size <= ss.st_size) {
                    std::vector<u8> copy(size);
                    // The size field was consumed by the first read and is put back, so that the
                    // copy is a complete box.
                    memcpy(copy.data(), head, 4);
                    // A copy cut off while being written is not used.
                    if (fread(copy.data() + 4, 1, size - 4, f) == size - 4 && Mp4MoovCopyComplete(copy.data(), size))
                        moov = std::move(copy);
                }
            }
            fclose(f);
        }
        if (moov.empty()) OspPrintf(1, 0, "Open Two File Error.\n");
        // For a growing file the length reported to callers is that of the index, not of the
        // media.
        m_indexLength = moov.size();
    } else {
        if (RecordSwitches().layerDebug) OspPrintf(1, 0, "[mp4lib]fopen file %s !\n", path);
        m_indexLength = m_mediaSize;
        // The moov among the top-level boxes.
        u64 pos = 0;
        // Hops from header to header without reading the contents, so a large mdat costs one seek.
        // The 8-byte minimum makes sure that pos advances.
        for (int guard = 0; guard < 1000000 && pos + 8 <= m_mediaSize; ++guard) {
            u8 h[16];
            if (!ReadMedia(pos, h, 8)) break;
            u64 size = LoadBe32(h);
            if (size == 1 && ReadMedia(pos + 8, h + 8, 8))
                size = LoadBe64(h + 8);
            else if (size == 0)
                size = m_mediaSize - pos;
            if (size < 8 || size > m_mediaSize - pos) break;
            if (memcmp(h + 4, "moov", 4) == 0) {
                if (size > kMaxMoov) break;
                moov.resize(static_cast<size_t>(size));
                if (!ReadMedia(pos, moov.data(), moov.size())) moov.clear();
                break;
            }
            pos += size;
        }
    }
    return OpenIndex(moov);
}

// The data is borrowed, not copied: it must stay valid until the reader is closed or opened anew.
u16 CVxmMp4FileReader::OpenMemory(const u8* data, size_t size) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Reset();
    if (!data || size < 8) return ASF_ERR_INVALID_FILE;
    m_inMemory = true;
    m_memory = data;
    m_memorySize = m_mediaSize = m_indexLength = size;
    u64 pos = 0;
    std::vector<u8> moov;
    TBox box;
    while (ParseBox(data, static_cast<size_t>(pos), size, &box)) {
        if (memcmp(box.type, "moov", 4) == 0) {
            moov.assign(data + pos, data + box.end);
            break;
        }
        pos = box.end;
    }
    const u16 rc = OpenIndex(moov);
    if (rc) Reset();
    return rc;
}

u16 CVxmMp4FileReader::SetFrameCallBack(uintptr_t context, VxmFrameCallBack callback) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // A null callback is refused and the old one stays. Open, by contrast, stores whatever it is
    // given.
    if (!callback) return ASF_ERR_PARAM;
    m_callback = callback;
    m_context = context;
    return 0;
}

u16 CVxmMp4FileReader::GetASFFileProperty(TAsfFileProperty* property) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED || !property) return ASF_ERR_UNKNOWN;
    // m_indexLength is the size of the whole file when finished or in memory. The creation time is
    // the raw value from mvhd, and the duration is in 100 ns.
    property->qwFileSize = m_indexLength;
    property->qwCreationDate = m_creationTime;
    property->qwPlayDuration = m_duration;
    return 0;
}

u16 CVxmMp4FileReader::GetStreamTotal(u16* total) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED || !total) return ASF_ERR_UNKNOWN;
    *total = static_cast<u16>(m_tracks.size());
    return 0;
}

// index counts tracks from 0 and is not a stream number. codecLen tells the caller how large a
// buffer GetStreamPropertyByIndex needs.
u16 CVxmMp4FileReader::GetStreamPropertyRelativeFieldLenth(u8 index, u16* type, u32* errorCorrectLen, u16* codecLen) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED || !type || !errorCorrectLen || !codecLen) return ASF_ERR_UNKNOWN;
    if (index >= m_tracks.size()) return ASF_ERR_PARAM;
    *type = m_tracks[index]->prop.wStreamType;
    *errorCorrectLen = 0;
    *codecLen = static_cast<u16>(m_tracks[index]->config.size());
    return 0;
}

u16 CVxmMp4FileReader::GetStreamPropertyByIndex(u8 index, TStreamProperty* out) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED || !out) return ASF_ERR_UNKNOWN;
    if (index >= m_tracks.size()) return ASF_ERR_PARAM;
    const TTrack& t = *m_tracks[index];
    // *out is input first: its wStreamType says which part holds the caller's buffer pointer, so
    // it must be set before the call. The pointers are saved because the assignment below
    // overwrites them.
    u8* callerCodec = out->wStreamType == 1 ? out->tVideo.pbyCodecSpecificData : out->tAudio.pbyCodecSpecificData;
    u8* callerEc = out->pbyErrorCorrectData;
    *out = t.prop;
    out->pbyErrorCorrectData = callerEc;
    // The buffer must hold the whole configuration, as its size is not passed in. A null pointer
    // skips the copy.
    if (callerCodec && !t.config.empty()) memcpy(callerCodec, t.config.data(), t.config.size());
    if (out->wStreamType == 1)
        out->tVideo.pbyCodecSpecificData = callerCodec;
    else
        out->tAudio.pbyCodecSpecificData = callerCodec;
    return 0;
}

// Mode 1 divides the waits between frames by factor, and mode 2 multiplies them. Other modes, or a
// factor up to 1, mean normal speed. The result is the mode in effect, not an error code.
u16 CVxmMp4FileReader::SetPlayRate(u16 mode, u32 factor) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (mode != 1 && mode != 2) {
        mode = 0;
        factor = 1;
    }
    if (factor <= 1) mode = 0;
    m_rateMode = mode;
    m_rateFactor = factor ? factor : 1;
    // Starts timing afresh, so that the time already played is not measured against the new rate.
    Rebase();
    return mode;
}

namespace {
// The steady clock is used because changes of the system time must not shift the playback.
u64 NowMs() {
    return static_cast<u64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
}  // namespace

// Makes now the moment at which m_position is due. Division by 10000 turns 100 ns units into
// milliseconds.
void CVxmMp4FileReader::Rebase() {
    m_startTick = NowMs();
    m_baseTime = m_lastTime = m_position / 10000;
    m_schedule = static_cast<float>(m_baseTime);
}

// Timers are registered under the reader's address, the same value OnTimer gets back as its
// context.
void CVxmMp4FileReader::CancelTimers() { VxmTimerMgr().Kill(reinterpret_cast<uintptr_t>(this)); }

void CVxmMp4FileReader::OnTimer(uintptr_t context, u32) {
    auto* reader = reinterpret_cast<CVxmMp4FileReader*>(context);
    std::lock_guard<std::recursive_mutex> guard(reader->m_lock);
    reader->Deliver();
}

// One timer expiry: the due frame goes to the callback; frames due within 6 ms follow at
// once, else a timer is set for the next one's time, scaled by the play rate.
void CVxmMp4FileReader::Deliver() {
    // A timer that fires after a pause or stop ends here without touching the position.
    if (!m_running || m_state != VXMFILE_STATE_PLAYING) return;
    for (;;) {
        // NextFrameData uses the m_position left by the previous NextFrameTime, from Start or from
        // the last round, so the two must keep alternating.
        if (const u16 rc = NextFrameData()) {
            OspPrintf(1, 0, "[vxmfileinterface] callback GetNextFrameData error %d\n", rc);
            m_running = false;
            return;
        }
        if (m_callback)
            m_callback(m_context, m_state, m_payload.dwTimeStamp, &m_payload);
        else
            OspPrintf(1, 0, "[vxmfileinterface]call back function is null, why?\n");
        if (const u16 rc = NextFrameTime(nullptr)) {
            m_state = rc == ASF_ERR_NO_VALUE ? VXMFILE_STATE_END : VXMFILE_STATE_PAUSED;
            // Reports the end with a second call that carries the last frame again, so a callback
            // has to look at the state.
            if (m_callback) m_callback(m_context, m_state, m_payload.dwTimeStamp, &m_payload);
            m_running = false;
            return;
        }
        const s64 next = m_position / 10000;
        float diff = 0;
        // A time that steps back, as it can with composition offsets, adds no wait. A gap of 40 ms
        // becomes 20 in mode 1 and 80 in mode 2 at factor 2.
        if (next >= m_lastTime) {
            diff = static_cast<float>(next - m_lastTime);
            if (m_rateMode == 1) diff /= static_cast<float>(m_rateFactor);
            if (m_rateMode == 2) diff *= static_cast<float>(m_rateFactor);
        }
        m_lastTime = next;
        // The schedule is summed from the base rather than from the last wake-up, so late timers
        // do not add up. With base 1000, schedule 1040 and 15 ms elapsed the wait is 25 ms.
        m_schedule += diff;
        long long sleep =
            static_cast<long long>(m_schedule) - m_baseTime - static_cast<long long>(NowMs() - m_startTick);
        if (sleep < 0) sleep = 0;
        // m_lock is recursive, so the callback may have paused the reader meanwhile. The loop then
        // ends too, and the timer set here finds nothing to do.
        if (sleep >= 6 || m_state != VXMFILE_STATE_PLAYING) {
            if (!VxmTimerMgr().Add(static_cast<u32>(sleep), &CVxmMp4FileReader::OnTimer,
                                   reinterpret_cast<uintptr_t>(this), true))
                OspPrintf(1, 0, "[vxmfileinterface]timercallback: add timer fail!!!\n");
            return;
        }
    }
}

// Moves m_position but not the track's next, so calling it twice gives the same sample.
u16 CVxmMp4FileReader::NextFrameTime(s64* time) {
    const u32 reload = g_reloadTimeMs;
    // Looks for a newer index when the position comes near the end of the known one: with 60 s
    // indexed and a reload time of 20 s, from past 40 s on. Reload replaces m_tracks, so it has to
    // run before best points into them.
    if (m_growing && reload && static_cast<s64>(m_duration) - static_cast<s64>(reload) * 10000 < m_position) Reload();
    const TTrack* best = nullptr;
    for (const auto& t : m_tracks)
        if (t->next < t->times.size() && (!best || t->times[t->next] < best->times[best->next])) best = t.get();
    if (!best) return ASF_ERR_NO_VALUE;
    m_position = best->times[best->next];
    if (time) *time = m_position;
    return 0;
}

u16 CVxmMp4FileReader::NextFrameData() {
    TTrack* track = nullptr;
    for (const auto& t : m_tracks)
        if (t->next < t->times.size() && t->times[t->next] == m_position) {
            track = t.get();
            break;
        }
    if (!track) {
        OspPrintf(1, 0, "[mp4lib] GetNextFrameData return value not found!\n");
        return ASF_ERR_NO_VALUE;
    }
    // Advanced before the read, so a sample that fails is skipped instead of being tried again.
    const size_t i = track->next++;
    std::vector<u8> sample(track->sizes[i]);
    const bool key = track->keys[i] != 0;
    if (!ReadMedia(track->offsets[i], sample.data(), sample.size())) {
        track->frame.clear();  // a sample outside the file gives an empty frame
    } else if (track->Prepare(sample, key) < 0) {
        OspPrintf(1, 0, "[mp4lib]:cSample is 0!\n");
        return ASF_ERR_READ;
    }
    m_payload.byStreamNumber = track->prop.byStreamNumber;
    m_payload.dwFrameId = static_cast<u32>(i);
    m_payload.dwKeyFrame = key ? 1 : 0;
    m_payload.dwTimeStamp = static_cast<u32>(m_position / 10000);
    // The frame stays with the reader, valid until the next one even if the tracks are re-read.
    m_frame.swap(track->frame);
    m_payload.dwFrameSize = static_cast<u32>(m_frame.size());
    // Points into m_frame, so a caller that needs the bytes longer than until the next frame has
    // to copy them.
    m_payload.pbyData = m_frame.empty() ? nullptr : m_frame.data();
    return 0;
}

namespace {
// Puts the track on the sample whose span holds the time (with the key flag, on the key
// sample at or before it); false when the time is past the track's end (it then stands on
// its last sample).
bool SeekTrack(CVxmMp4FileReader::TTrack& track, s64 at, bool key) {
    if (at >= track.duration) {
        // The tables hold at least one sample, so the subtraction is sound.
        track.next = track.times.size() - 1;
        return false;
    }
    size_t i = 0;
    while (i + 1 < track.times.size() && track.times[i + 1] <= at) ++i;
    // Walks back to a key sample and stops at the first sample if there is none. A time before the
    // first sample also ends up there.
    if (key)
        while (i > 0 && !track.keys[i]) --i;
    track.next = i;
    return true;
}
}  // namespace

u16 CVxmMp4FileReader::ChooseStream(u32 streamNumber) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_UNKNOWN;
    // Numbers are collected until the reader is reset, but Start uses the first one, comparing it
    // with the track ids to pick the track that sets the common start. A 0 there means no choice.
    m_chosen.push_back(static_cast<u8>(streamNumber));
    return 0;
}

// Has a side effect: it moves the tracks to the key samples it reports.
u16 CVxmMp4FileReader::GetStreamSeekInfo(u32 timeMs, void* out) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED || !out) return ASF_ERR_UNKNOWN;
    m_seekEntries.clear();
    s64 at = static_cast<s64>(timeMs) * 10000;
    for (auto& track : m_tracks) {
        if (!SeekTrack(*track, at, true)) {
            // Past the end of the track, its last key sample is taken, or the first sample if none
            // is marked.
            size_t i = track->keys.size();
            while (i > 1 && !track->keys[i - 1]) --i;
            track->next = i - 1;
        }
        // The time found replaces the target for the tracks that follow, so they are searched at
        // the key frame of the one before.
        at = track->times[track->next];
        m_seekEntries.push_back(
            {static_cast<u16>(track->Video() ? 1 : 0), static_cast<u8>(track->id), static_cast<u64>(at / 10000)});
    }
    auto* info = static_cast<TStreamSeekInfo*>(out);
    info->wTrackCount = static_cast<u16>(m_seekEntries.size());
    // The entries belong to the reader and are valid until the next call of this method.
    info->pEntries = m_seekEntries.data();
    return 0;
}

u16 CVxmMp4FileReader::Start(u32 timeMs, bool autoPlay, bool keySeek) {
    CancelTimers();
    std::unique_lock<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) {
        OspPrintf(1, 0, "[mp4lib] hey man, have u call the open()??\n");
        return ASF_ERR_READ;
    }
    m_running = false;
    s64 t = static_cast<s64>(timeMs) * 10000;
    if (t > static_cast<s64>(m_duration)) {
        OspPrintf(1, 0, "[mp4lib] Start time is too biger so cut to 0\n");
        t = 0;
    }
    // The time at which the tracks start together: the sample of the chosen stream, or else the
    // latest video sample at or before t. It stays -1 without a match, and the tracks keep their
    // own places.
    s64 common = -1;
    for (auto& track : m_tracks) {
        SeekTrack(*track, t, keySeek);
        if (!m_chosen.empty() && m_chosen[0] != 0) {
            if (track->id == m_chosen[0]) common = track->times[track->next];
        } else if (track->Video() && track->times[track->next] <= t) {
            common = std::max(common, track->times[track->next]);
        }
    }
    if (common >= 0) {
        for (auto& track : m_tracks) {
            SeekTrack(*track, common, false);
            // No track should begin before the common time. With common at 4000 ms an audio sample
            // that started at 3990 is passed over for the next one, unless it is the last.
            if (track->times[track->next] < common && track->next + 1 < track->times.size()) ++track->next;
        }
    }
    // Playback may begin in the middle, so the parameter sets are examined and supplied again with
    // the first key frame from here.
    for (auto& track : m_tracks) {
        track->firstKey = true;
        track->insertSets = false;
    }
    if (NextFrameTime(nullptr)) {
        m_state = VXMFILE_STATE_END;
        return ASF_ERR_NO_VALUE;
    }
    Rebase();
    // In this mode the position is ready and frames are fetched with GetNextFrame.
    if (!autoPlay) {
        m_state = VXMFILE_STATE_PULLED;
        return 0;
    }
    m_state = VXMFILE_STATE_PLAYING;
    m_running = true;
    guard.unlock();  // the manager's lock is never taken while the reader's is held
    // A timer without delay, so that the first frame comes from OnTimer and not from inside this
    // call.
    if (!VxmTimerMgr().Add(0, &CVxmMp4FileReader::OnTimer, reinterpret_cast<uintptr_t>(this))) {
        OspPrintf(1, 0, "[asffile]start: add timer fail! should return an err value\n");
        return ASF_ERR_UNKNOWN;
    }
    return 0;
}

// Fetching a frame ends timed playback: the timers are cancelled and the state becomes pulled.
u16 CVxmMp4FileReader::GetNextFrame(u32* state, TStreamDataPayload** frame) {
    CancelTimers();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_running = false;
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_UNKNOWN;
    if (!state || !frame) return ASF_ERR_PARAM;
    *frame = &m_payload;
    // When coming from open, pause or playback the position is looked up here. In the pulled state
    // the previous call, or Start, has already done so.
    if ((m_state == VXMFILE_STATE_PAUSED || m_state == VXMFILE_STATE_PLAYING) && NextFrameTime(nullptr))
        m_state = VXMFILE_STATE_END;
    if (m_state == VXMFILE_STATE_END) {
        *state = VXMFILE_STATE_END;
        return ASF_ERR_FILE_END;
    }
    m_state = VXMFILE_STATE_PULLED;
    if (const u16 rc = NextFrameData()) {
        *state = rc;
        return rc;
    }
    // Looks ahead, so the end is known together with the last frame. With ASF_ERR_NO_VALUE the
    // frame is therefore still to be used, and the call after it returns ASF_ERR_FILE_END.
    if (NextFrameTime(nullptr)) {
        m_state = VXMFILE_STATE_END;
        *state = m_state;
        return ASF_ERR_NO_VALUE;  // the last frame comes with the end
    }
    *state = m_state;
    return 0;
}

u16 CVxmMp4FileReader::Pause() {
    CancelTimers();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_running = false;
    // An ended or closed reader keeps its state, and the track positions are untouched for a later
    // Resume.
    if (m_state != VXMFILE_STATE_CLOSED && m_state != VXMFILE_STATE_END) m_state = VXMFILE_STATE_PAUSED;
    return 0;
}

u16 CVxmMp4FileReader::Resume() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // An ended or closed reader is left alone, and the result is still 0.
        if (m_state == VXMFILE_STATE_CLOSED || m_state == VXMFILE_STATE_END) return 0;
        m_state = VXMFILE_STATE_PLAYING;
        m_running = true;
        // Leaves the paused time out of the schedule. Otherwise the frames that seem overdue would
        // be delivered in one burst.
        Rebase();
    }
    const auto self = reinterpret_cast<uintptr_t>(this);
    // The count avoids a second timer for the same reader when Resume is called while playing.
    if (VxmTimerMgr().Count(self) == 0 && !VxmTimerMgr().Add(0, &CVxmMp4FileReader::OnTimer, self))
        OspPrintf(1, 0, "[vxmfileinterface]resume:add timer fail! should return an err value\n");
    return 0;
}

// Does no more than Pause: the file stays open and Resume continues from here.
u16 CVxmMp4FileReader::Stop() {
    OspPrintf(1, 0, "[vxmfileinterface]stop\n");
    return Pause();
}

// May be called repeatedly, and the destructor relies on it to cancel the timers before the object
// goes away.
u16 CVxmMp4FileReader::Close() {
    CancelTimers();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_running = false;
    Reset();
    return 0;
}

// Answers for the first video track. The result is 0 without a video track or a key frame, which
// looks the same as a key frame at time 0.
u16 CVxmMp4FileReader::GetLastKeyFrameTime(u32* timeMs) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_READ;
    if (!timeMs) return ASF_ERR_PARAM;
    *timeMs = 0;
    for (auto& t : m_tracks) {
        if (!t->Video()) continue;
        size_t i = t->keys.size();
        while (i > 0 && !t->keys[i - 1]) --i;
        if (i == 0) return 0;
        // Also moves the track there, so the next frame of this track is that key frame.
        t->next = i - 1;
        *timeMs = static_cast<u32>(t->times[i - 1] / 10000);
        return 0;
    }
    return 0;
}
