/*
 * Turns a stream of samples into the tables of one trak box. WriteSample has the handler convert
 * the bytes, then records a size, a time and an offset, so these stay in step. The clock holds the
 * first ten times until Analyse can tell whether they arrive out of order; later times become
 * run-length deltas and, for reordered streams, composition offsets as well. WriteTrak closes the
 * runs and writes the boxes, using a copy of the clock for a backup and the track's own clock for
 * the final trak.
 */
#include "media/record/mp4_track.h"

#include <atomic>
#include <algorithm>

#include "media/record/record_print.h"

namespace {
constexpr s64 kUnitsPerMs = 10000;
// Gaps up to this size are ignored when Analyse looks for the frame duration, so two nearly equal
// times cannot set it.
constexpr s64 kMinGap = 142857;  // 1/70 s
}  // namespace

// The current run stays open until a different value arrives: 3600, 3600, 3599 gives the pair (2,
// 3600) and an open run of one 3599. Close has to flush that run before pairs is complete.
void CWriterTrack::TPairTable::Push(s64 v) {
    if (open && v == value) {
        ++run;
        return;
    }
    if (open) pairs.emplace_back(run, value);
    open = true;
    value = v;
    run = 1;
}

void CWriterTrack::TPairTable::Close() {
    if (open) pairs.emplace_back(run, value);
    open = false;
}

void CWriterTrack::TClock::PushDelta(s64 d) {
    // Equal or backward times still advance decode time by one tick. The next delta is measured
    // from decodeEnd and so absorbs it: ticks 0, 3600, 3600, 7200 give deltas 3600, 1, 3599.
    if (d <= 0) d = 1;
    decodeEnd += d;
    deltas.Push(d);
}

void CWriterTrack::TClock::PushComposition(s64 t, s64 e) {
    const s64 duration = fixedFlag ? fixedDuration : e - t;
    // This sample's decode time, saved before PushDelta moves decodeEnd past it. With 40 ms frames
    // at 90000 ticks per second arriving as 0, 120, 40, 80 ms, decode times are 0, 3600, 7200,
    // 10800 and offsets 0, 7200, -3600, -3600.
    const s64 before = decodeEnd;
    presentationEnd += duration;
    PushDelta(Ticks(presentationEnd) - decodeEnd);
    offsets.Push(Ticks(t) - before);
}

void CWriterTrack::TClock::Analyse() {
    const s64 n = static_cast<s64>(held.size());
    if (n == 0) {
        analysed = true;
        return;
    }
    // WriteSample gives each sample a span of 10000 units, below kMinGap, so reordered streams
    // take the fixed duration.
    const bool longSpan = spanSum / n >= kMinGap;
    bool outOfOrder = false;
    s64 smallest = -1;
    for (size_t i = 1; i < held.size(); ++i) {
        const s64 diff = held[i].first - held[i - 1].first;
        if (diff < 0) outOfOrder = true;
        if (diff > kMinGap && (smallest < 0 || diff < smallest)) smallest = diff;
    }
    // When no gap qualifies, the handler's default duration stays.
    if (smallest > 0) fixedDuration = smallest;
    decodeEnd = Ticks(start);
    if (outOfOrder) {
        composition = true;
        fixedFlag = !longSpan;
        presentationEnd = start;
        for (const auto& [t, e] : held) PushComposition(t, e);
    } else {
        composition = false;
        // A sample's delta is known only once the next one arrives, so n held samples give n - 1
        // deltas. Measuring from decodeEnd keeps tick rounding from adding up.
        for (size_t i = 1; i < held.size(); ++i) PushDelta(Ticks(held[i].first) - decodeEnd);
    }
    last = held.back().first;
    end = held.back().second;
    held.clear();
    spanSum = 0;
    analysed = true;
}

void CWriterTrack::TClock::PushTimes(s64 t, s64 e) {
    if (!analysed) {
        // The eleventh sample triggers Analyse and is then pushed on the path just chosen. Held
        // samples do not update end; Analyse does that.
        if (held.size() < 10) {
            spanSum += e - t;
            held.emplace_back(t, e);
            if (start < 0) start = t;
            ++count;
            return;
        }
        Analyse();
    }
    if (composition)
        PushComposition(t, e);
    else
        PushDelta(Ticks(t) - decodeEnd);
    ++count;
    last = t;
    end = e;
}

namespace {
std::atomic<u32> g_indexBlockBytes{0};
}  // namespace

void Mp4SetIndexBlockBytes(u32 bytes) { g_indexBlockBytes = std::max(bytes, kMp4MinIndexBlockBytes); }

u32 Mp4IndexBlockBytes() {
    // The setter never stores less than the minimum, so 0 can only mean never set.
    const u32 bytes = g_indexBlockBytes;
    return bytes ? bytes : kMp4DefaultIndexBlockBytes;
}

CWriterTrack::CWriterTrack(u32 position, u8 streamNumber, std::unique_ptr<IWriteTypeHandler> handler)
    : m_blockBytes(Mp4IndexBlockBytes()),
      m_position(position),
      m_streamNumber(streamNumber),
      m_handler(std::move(handler)) {
    // The handler must not be null, as it is used from here on.
    m_clock.timeScale = m_handler->GetTimeScale();
    m_clock.fixedDuration = m_handler->GetDefaultDuration();
    // The first block of each table comes with the track.
    Reserve(m_sizes, sizeof(u32));
    Reserve(m_offsets, sizeof(u64));
    if (m_handler->IsVideo()) Reserve(m_keys, sizeof(u32));
}

u16 CWriterTrack::WriteSample(bool key, u32 timeMs, const u8* data, u32 size, u64 fileOffset, std::vector<u8>& out) {
    // Times are taken as they come: streams with B-frames deliver presentation times in
    // decode order, which the clock's analysis recognises; a time that goes backwards in
    // decode order gets the smallest delta.
    const s32 t = static_cast<s32>(timeMs);
    const size_t before = out.size();
    if (const u16 rc = m_handler->WriteSample(data, size, out)) {
        OspPrintf(1, 0, "[mp4lib] writedata error:%d\n", rc);
        // Drops partly appended bytes; no table has been touched yet, so a failed sample leaves no
        // trace.
        out.resize(before);
        return rc;
    }
    const u32 written = static_cast<u32>(out.size() - before);
    if (written == 0) OspPrintf(1, 0, "[mp4lib]CWriteIndexSize is 0!\n");
    Reserve(m_sizes, sizeof(u32));
    m_sizes.push_back(written);
    m_clock.PushTimes(static_cast<s64>(t) * kUnitsPerMs, static_cast<s64>(t) * kUnitsPerMs + kUnitsPerMs);
    if (m_handler->IsVideo() && key) {
        Reserve(m_keys, sizeof(u32));
        // The size is already pushed, so this is the sample's number counted from 1, as stss
        // needs.
        m_keys.push_back(static_cast<u32>(m_sizes.size()));
    }
    Reserve(m_offsets, sizeof(u64));
    m_offsets.push_back(fileOffset);
    return 0;
}

u64 CWriterTrack::MovieDuration(s64 movieStart) {
    // Analysing the track's own clock here would fix its timing mode before ten samples are in.
    TClock c = m_clock;
    if (!c.analysed) c.Analyse();
    // The length from the movie start, not from time 0 (the times need not start at 0).
    const s64 ticks = c.decodeEnd - c.Ticks(movieStart);
    return ticks > 0 ? static_cast<u64>(ticks) * 90000 / c.timeScale : 0;
}

void CWriterTrack::WriteTrak(CBoxWriter& w, s64 movieStart, bool final) {
    // A backup describes the samples so far from a copy; the final trak uses the track itself.
    TClock copy = m_clock;
    TClock& c = final ? m_clock : copy;
    // Has to come before end is read, since a short track still has its samples held.
    if (!c.analysed && c.count) c.Analyse();
    const bool video = m_handler->IsVideo();
    const s64 start = c.count ? c.start - movieStart : 0;
    const s64 end = c.end ? std::max<s64>(0, c.end - movieStart) : 0;
    auto at90k = [](s64 units) { return static_cast<u64>(std::max<s64>(0, units)) * 90000 / 10000000; };
    const u64 duration90k = at90k(end);

    w.Begin("trak");
    // The 64-bit form starts at about 6.6 hours of 1/90000 s ticks.
    const bool v1 = duration90k > 0x7FFFFFFF;
    w.FullBegin("tkhd", v1 ? 1 : 0, 7);
    if (v1) {
        w.U64(0);
        w.U64(0);
        w.U32(m_streamNumber);
        w.U32(0);
        w.U64(duration90k);
    } else {
        w.U32(0);
        w.U32(0);
        w.U32(m_streamNumber);
        w.U32(0);
        w.U32(static_cast<u32>(duration90k));
    }
    w.Zeros(8);
    w.U16(0);
    w.U16(0);
    w.U16(m_handler->IsAudio() ? 0x0100 : 0);
    w.U16(0);
    for (u32 m : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u}) w.U32(m);
    w.U32(video ? m_handler->GetWidth() << 16 : 0);
    w.U32(video ? m_handler->GetHeight() << 16 : 0);
    w.End();

    // A track that starts after the movie gets an empty edit (media time -1) for the gap, then its
    // media: a start of 0.5 s gives an empty edit of 45000.
    if (start > 0) {
        const u64 empty = at90k(start), media = at90k(end - start);
        const bool big = empty > 0x7FFFFFFF || media > 0x7FFFFFFF;
        w.Begin("edts");
        w.FullBegin("elst", big ? 1 : 0, 0);
        w.U32(2);
        if (big) {
            w.U64(empty);
            w.U64(static_cast<u64>(-1));
            w.U32(0x00010000);
            w.U64(media);
            w.U64(0);
            w.U32(0x00010000);
        } else {
            w.U32(static_cast<u32>(empty));
            w.U32(0xFFFFFFFFu);
            w.U32(0x00010000);
            w.U32(static_cast<u32>(media));
            w.U32(0);
            w.U32(0x00010000);
        }
        w.End();
        w.End();
    }

    w.Begin("mdia");
    const u64 mediaDuration = static_cast<u64>(c.Ticks(end));
    const bool mv1 = mediaDuration > 0x7FFFFFFF;
    w.FullBegin("mdhd", mv1 ? 1 : 0, 0);
    if (mv1) {
        w.U64(0);
        w.U64(0);
        w.U32(c.timeScale);
        w.U64(mediaDuration);
    } else {
        w.U32(0);
        w.U32(0);
        w.U32(c.timeScale);
        w.U32(static_cast<u32>(mediaDuration));
    }
    w.U16(0x55C4);
    w.U16(0);
    w.End();
    w.FullBegin("hdlr", 0, 0);
    w.U32(0);
    w.Text(m_handler->GetHandlerType());
    w.Zeros(12);
    w.U8(0);
    w.End();
    w.Begin("minf");
    if (video) {
        w.FullBegin("vmhd", 0, 1);
        w.Zeros(8);
        w.End();
    } else {
        w.FullBegin("smhd", 0, 0);
        w.Zeros(4);
        w.End();
    }
    w.Begin("dinf");
    w.FullBegin("dref", 0, 0);
    w.U32(1);
    w.FullBegin("url ", 0, 1);
    w.End();
    w.End();
    w.End();

    w.Begin("stbl");
    w.FullBegin("stsd", 0, 0);
    w.U32(1);
    m_handler->WriteSampleEntry(w, m_position + 1, 1, c.timeScale);
    w.End();
    if (c.count) {
        // Supplies the delta still owed to the last sample, up to its end. A second final call
        // would add one delta too many.
        if (!c.composition) c.PushDelta(c.Ticks(c.end) - c.decodeEnd);
        c.deltas.Close();
        w.FullBegin("stts", 0, 0);
        w.U32(static_cast<u32>(c.deltas.pairs.size()));
        for (const auto& [n, d] : c.deltas.pairs) {
            w.U32(n);
            w.U32(static_cast<u32>(d));
        }
        w.End();
        if (c.composition) {
            c.offsets.Close();
            // Negative offsets need the signed form of the box.
            const bool negative =
                std::any_of(c.offsets.pairs.begin(), c.offsets.pairs.end(), [](const auto& p) { return p.second < 0; });
            w.FullBegin("ctts", negative ? 1 : 0, 0);
            w.U32(static_cast<u32>(c.offsets.pairs.size()));
            for (const auto& [n, o] : c.offsets.pairs) {
                w.U32(n);
                // The cast keeps the two's complement bits: -3600 is written as 0xFFFFF1F0.
                w.U32(static_cast<u32>(o));
            }
            w.End();
        }
    }
    // Written even with no key frames, because a missing stss means that every sample is a sync
    // sample.
    if (video && !m_sizes.empty()) {
        w.FullBegin("stss", 0, 0);
        w.U32(static_cast<u32>(m_keys.size()));
        for (u32 k : m_keys) w.U32(k);
        w.End();
    }
    w.FullBegin("stsc", 0, 0);
    w.U32(m_sizes.empty() ? 0 : 1);
    // One entry covers the track: from chunk 1 on, one sample per chunk, so the offset table needs
    // one offset per sample.
    if (!m_sizes.empty()) {
        w.U32(1);
        w.U32(1);
        w.U32(1);
    }
    w.End();
    const bool sameSize = std::all_of(m_sizes.begin(), m_sizes.end(), [&](u32 s) { return s == m_sizes[0]; });
    w.FullBegin("stsz", 0, 0);
    w.U32(sameSize && !m_sizes.empty() ? m_sizes[0] : 0);
    w.U32(static_cast<u32>(m_sizes.size()));
    if (!sameSize)
        for (u32 s : m_sizes) w.U32(s);
    w.End();
    if (!m_offsets.empty()) {
        // Only the last offset is tested, so file offsets must not decrease from sample to sample.
        const bool wide = m_offsets.back() >= 0x80000000ull;
        w.FullBegin(wide ? "co64" : "stco", 0, 0);
        w.U32(static_cast<u32>(m_offsets.size()));
        for (u64 o : m_offsets) {
            if (wide)
                w.U64(o);
            else
                w.U32(static_cast<u32>(o));
        }
        w.End();
    }
    w.End();  // stbl
    w.End();  // minf
    w.End();  // mdia
    w.End();  // trak
}
