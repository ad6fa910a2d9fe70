// One track of the MP4 writer: its samples' sizes, times, key flags and file offsets, the
// derivation of decode and composition times from the millisecond times the samples carry,
// and its trak box.
#pragma once

#include <memory>
#include <vector>

#include "media/record/mp4_box.h"
#include "media/record/mp4_handlers.h"

// The sample tables grow in blocks of this many bytes, one process-wide value that every
// writer reads when it creates a track; at least 4096 once set, 1 MiB while never set.
constexpr u32 kMp4MinIndexBlockBytes = 4096;
constexpr u32 kMp4DefaultIndexBlockBytes = 1024 * 1024;
void Mp4SetIndexBlockBytes(u32 bytes);
u32 Mp4IndexBlockBytes();

class CWriterTrack {
public:
    CWriterTrack(u32 position, u8 streamNumber, std::unique_ptr<IWriteTypeHandler> handler);

    u8 StreamNumber() const { return m_streamNumber; }
    IWriteTypeHandler& Handler() { return *m_handler; }
    // Converts the sample into out (the bytes to append at fileOffset) and records it.
    u16 WriteSample(bool key, u32 timeMs, const u8* data, u32 size, u64 fileOffset, std::vector<u8>& out);

    bool HasSamples() const { return m_clock.count > 0; }
    s64 Start() const { return m_clock.start; }
    // The track's length from the movie start, in 1/90000 s.
    u64 MovieDuration(s64 movieStart);
    // Writes the trak; the final one completes the last sample's delta, a backup one leaves
    // the track's own tables unchanged.
    void WriteTrak(CBoxWriter& w, s64 movieStart, bool final);

private:
    struct TPairTable {
        std::vector<std::pair<u32, s64>> pairs;
        bool open = false;
        s64 value = 0;
        u32 run = 0;
        void Push(s64 v);
        void Close();
    };
    struct TClock {
        u32 timeScale = 90000;
        TPairTable deltas;
        TPairTable offsets;
        s64 start = -1;
        s64 last = 0;
        s64 end = 0;
        s64 decodeEnd = 0;  // ticks
        s64 presentationEnd = 0;
        u32 count = 0;
        bool composition = false;
        bool analysed = false;
        std::vector<std::pair<s64, s64>> held;
        s64 spanSum = 0;
        s64 fixedDuration = 0;
        bool fixedFlag = false;
        s64 Ticks(s64 units) const { return units * timeScale / 10000000; }
        void PushDelta(s64 d);
        void PushComposition(s64 t, s64 e);
        void PushTimes(s64 t, s64 e);
        void Analyse();
    };

    // Makes room for one more entry: a full table gets one more block.
    template <typename T>
    void Reserve(std::vector<T>& table, u32 entryBytes) const {
        if (table.size() == table.capacity()) table.reserve(table.capacity() + m_blockBytes / entryBytes);
    }

    u32 m_blockBytes;
    u32 m_position;
    u8 m_streamNumber;
    std::unique_ptr<IWriteTypeHandler> m_handler;
    std::vector<u32> m_sizes;
    std::vector<u64> m_offsets;
    std::vector<u32> m_keys;
    TClock m_clock;
};
