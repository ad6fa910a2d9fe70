/*
 * Packs the frames of a caller into fixed-size ASF packets and writes them behind a header that is
 * rewritten in place. The calls go Open, AddStream, BeginWriting, WriteSample for the frames,
 * EndWriting and Close. A frame goes through PackFrame into the one packet buffer, FlushPacket
 * appends that buffer at m_fileEnd, and UpdateIndex then notes the key packets second by second.
 * EndWriting puts the final counts, sizes and durations in the place of the provisional ones. The
 * public calls of this class that touch the file or its state take m_lock, and the private helpers
 * rely on their caller holding it.
 */
#include "media/record/asf_file_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "base/byte_order.h"
#include "media/record/asf_dump.h"
#include "media/record/record_debug.h"
#include "media/record/record_print.h"
#include "media/record/zrt_head.h"

namespace {

u32 SystemTick() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<u32>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// The creation date as the file keeps it: local time in 100 ns since 1601.
u64 LocalFileTime() {
    // 11644473600 is the number of seconds from 1601 to 1970, and tm_gmtoff moves the result to
    // local time: at UTC+2 it adds 7200 seconds.
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return (static_cast<u64>(now) + 11644473600ull + static_cast<u64>(local.tm_gmtoff)) * 10000000ull;
}

// Three error correction bytes, two flag bytes, two of padding length, four of send time and two
// of duration make 13.
constexpr u32 kPacketHead = 13;  // up to and including Duration
// Stream, object, 4-byte offset, replicated data length and its 8 bytes (frame size and time) make
// 15. A payload in a multiple-payload packet adds a 2-byte length, hence 17.
constexpr u32 kSinglePayloadHead = 15;
constexpr u32 kMultiPayloadHead = 17;

}  // namespace

CVxvASFFileWriter::~CVxvASFFileWriter() { Close(); }

// Returns to the state before Open. The print level, the tick source and the simple index flag are
// settings and survive it. The caller holds m_lock, except that nothing here takes it again.
void CVxvASFFileWriter::Reset() {
    UnregisterAsfFile(this);
    if (m_file) fclose(m_file);
    m_file = nullptr;
    m_open = false;
    m_headLength = 0;
    m_headerSize = 0;
    m_firstObjectsSize = 0;
    m_streams.clear();
    m_ext.clear();
    for (auto& c : m_content) c.clear();
    m_contentSet = false;
    m_fileIdChosen = false;
    m_finished = false;
    m_writing = false;
    m_used = 0;
    m_payloadCount = 0;
    m_packetCount = 0;
    for (auto& s : m_stream) s = TStreamState{};
    m_anyFrame = false;
    m_firstTime = m_lastTime = m_maxTime = m_endTime = m_indexTime = 0;
    m_indexFull = false;
    m_indexStarted = false;
    m_indexes.clear();
    m_fileEnd = 0;
}

// Writes a whole object at an absolute position, ZRT head included. m_fileEnd moves only after
// complete success and never backwards: rewriting the header of a 100000-byte file leaves it at
// 100000, so the next packet still goes to the end.
u16 CVxvASFFileWriter::WriteAt(u64 pos, const void* data, size_t size) {
    if (!m_file) return ASF_ERR_WRITE;
    if (fseeko(m_file, static_cast<off_t>(pos), SEEK_SET) != 0) return ASF_ERR_WRITE;
    if (fwrite(data, 1, size, m_file) != size) {
        ASF_PRINT("write data to file length != want to write,inlength is [%zu]\n", size);
        // A write that did not fit (a full disk) may have put part of its bytes behind the
        // last whole object: they go, so that what the file holds stays readable.
        clearerr(m_file);
        if (ftruncate(fileno(m_file), static_cast<off_t>(m_fileEnd)) != 0)
            ASF_PRINT("the file cannot be cut back to its last whole object\n");
        return ASF_ERR_WRITE;
    }
    m_fileEnd = std::max<u64>(m_fileEnd, pos + size);
    return 0;
}

u16 CVxvASFFileWriter::Open(const char* path, TZrtFileHead* head, u32) {
    if (!path) return ASF_ERR_NULL_POINTER;
    // Close takes m_lock itself and the mutex is not recursive, so this call must stay ahead of
    // the guard below.
    Close();
    std::lock_guard<std::mutex> guard(m_lock);
    if (access(path, F_OK) == 0) ASF_PRINT("%s exists already and is replaced\n", path);
    m_file = fopen(path, "wb");
    if (!m_file) {
        if (AsfDumpOn(m_printLevel, ASF_DUMP_FILE)) OspPrintf(1, 0, "Open [%s] failed!\n", path);
        return ASF_ERR_CREATE;
    }
    // Each object goes straight to the file (packets are larger than a stream buffer anyway):
    // a write that fails is known at the call that made it, and no part of it waits in a
    // buffer to be written behind a later object.
    setvbuf(m_file, nullptr, _IONBF, 0);
    if (AsfDumpOn(m_printLevel, ASF_DUMP_FILE)) OspPrintf(1, 0, "Filename: %s\n", path);
    ASF_MEM_PRINT("class CVxvASFFile", sizeof *this);
    m_path = path;
    RegisterAsfFile(this, m_path);
    if (head) {
        const u16 rc = WriteZrtHead(m_file, *head);
        // A failed head closes the file through Reset, and the writer is as if it had never been
        // opened. The new file itself stays on disk.
        if (rc) {
            Reset();
            return rc;
        }
        m_headLength = head->wHeadLen;
    }
    // WriteZrtHead writes past WriteAt, so the end of the file is set by hand here. Later
    // positions count from behind this head.
    m_fileEnd = m_headLength;
    m_open = true;
    return 0;
}

// Does not finish the file: without EndWriting before it, the header keeps its provisional values
// and a packet still being filled in m_packet is dropped. Calling it on a closed writer does no
// harm.
u16 CVxvASFFileWriter::Close() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_file) fflush(m_file);
    Reset();
    return 0;
}

u16 CVxvASFFileWriter::SetASFFileProperty(const TAsfFileProperty* property) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open) return ASF_ERR_NO_OBJECT;
    // Kept by the caller's choice only: the written values are computed from the frames.
    return property ? 0 : ASF_ERR_PARAM;
}

// Copies the four texts; they reach the file with the next WriteHeader. Once the header size is
// fixed, texts longer than the padding can absorb make that header write fail.
u16 CVxvASFFileWriter::SetContentProperty(const TContentDescriptionProperty* c) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open) return ASF_ERR_NO_OBJECT;
    if (!c) return ASF_ERR_PARAM;
    const u16 lengths[4] = {c->wTitleLength, c->wAuthorLength, c->wCopyrightLength, c->wDescriptionLength};
    const u8* texts[4] = {c->pbyTitle, c->pbyAuthor, c->pbyCopyright, c->pbyDescription};
    for (int i = 0; i < 4; ++i) {
        // A null text is accepted when its length is 0, which leaves that field empty.
        if (lengths[i] && !texts[i]) return ASF_ERR_PARAM;
        m_content[i].assign(texts[i], texts[i] + lengths[i]);
    }
    m_contentSet = true;
    return 0;
}

u16 CVxvASFFileWriter::SetAsfParam(u32 flag) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open) return ASF_ERR_NO_OBJECT;
    m_simpleIndexFlag = flag;  // the simple index is written whatever its value
    return 0;
}

u16 CVxvASFFileWriter::SetPrintLevel(u32 level) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_printLevel = level;
    return 0;
}

// Gives null for a stream without an index, such as one whose type is not 1. The pointer holds
// only until m_indexes grows.
CVxvASFFileWriter::TIndex* CVxvASFFileWriter::IndexOf(u8 stream) {
    for (TIndex& i : m_indexes)
        if (i.streamNumber == stream) return &i;
    return nullptr;
}

// Marks the streams WriteSample accepts. The stream number is used directly as the array position,
// which relies on the range check in AddStream.
void CVxvASFFileWriter::RegisterStreams() {
    for (const TAsfStream& s : m_streams) m_stream[s.prop.byStreamNumber].present = true;
}

// Adds a stream, or replaces the one with the same number, and rewrites the header at once. This
// also works between samples, because the header keeps its size and the packets behind it do not
// move.
u16 CVxvASFFileWriter::AddStream(TStreamProperty* stream) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open) return ASF_ERR_NO_OBJECT;
    if (!stream) {
        ASF_PRINT("argument piStreamProperty pointer is null, in CVxvASFFile\n");
        return ASF_ERR_PARAM;
    }
    if (stream->byStreamNumber < 1 || stream->byStreamNumber > 63) {
        ASF_PRINT(
            "CVxvASFFile::AddExtendedStream argument piExtendedStream's byStreamNumber is not valid, must be in range "
            "of 1~127\n");
        return ASF_ERR_PARAM;
    }
    // One extended entry per stream number: adding the same number again must not make a second
    // one in the header extension.
    if (std::none_of(m_ext.begin(), m_ext.end(),
                     [&](const TExtStream& e) { return e.streamNumber == stream->byStreamNumber; }))
        m_ext.push_back({stream->byStreamNumber, 0});
    TranslateCodecForWrite(stream);
    TAsfStream copy;
    if (!copy.CopyFrom(*stream)) return ASF_ERR_PARAM;
    auto same = std::find_if(m_streams.begin(), m_streams.end(),
                             [&](const TAsfStream& s) { return s.prop.byStreamNumber == stream->byStreamNumber; });
    if (same != m_streams.end()) {
        *same = std::move(copy);
        same->Fix();
    } else {
        m_streams.push_back(std::move(copy));
        m_streams.back().Fix();
        // Only streams of type 1 get a simple index. A replaced stream keeps the index it already
        // has.
        if (stream->wStreamType == 1) {
            TIndex index;
            index.streamNumber = stream->byStreamNumber;
            // A stream that joins later has empty entries for the seconds already indexed.
            if (!m_indexes.empty()) index.entries.assign(m_indexes[0].entries.size(), 0);
            m_indexes.push_back(std::move(index));
        }
    }
    RegisterStreams();
    const u16 rc = WriteHeader();
    if (rc) ASF_PRINT("[asffile] addstream writeheadobject() error,error:[%u]\n", rc);
    return rc;
}

// Builds the header objects except the padding. The count includes that padding, which WriteHeader
// appends: four objects are always there (file properties, header extension, content description,
// padding), and the rest depend on the streams.
void CVxvASFFileWriter::BuildHeaderObjects(CLeWriter& w, u32* objectCount) {
    u32 videoCount = 0;
    u32 maxBitrate = 0;
    for (const TAsfStream& s : m_streams) {
        videoCount += s.prop.wStreamType == 1;
        maxBitrate += s.prop.dwAverageBitrate;
    }
    // The ID is chosen once per file, since the header, the finished data object and the simple
    // indexes must carry the same one.
    if (!m_fileIdChosen) {
        srand(static_cast<unsigned>(time(nullptr)));
        for (u8& b : m_fileId.b) b = static_cast<u8>(rand() % 255);
        m_fileIdChosen = true;
    }
    // Has to agree with what EndWriting writes: 56 bytes of head per index plus its entries, with
    // empty indexes left out.
    u64 indexBytes = 0;
    for (const TIndex& i : m_indexes)
        if (!i.entries.empty()) indexBytes += 56 + i.entries.size();
    // Milliseconds to units of 100 ns, so an end time of 10000 ms gives 100000000.
    const u64 playDuration = m_finished ? static_cast<u64>(m_endTime) * 10000ull : 0;

    // File Properties.
    w.Bytes(asfguid::kFileProperties.b, 16);
    w.U64(104);
    w.Bytes(m_fileId.b, 16);
    // The size of the ASF body alone; a ZRT head before it is not counted.
    w.U64(m_finished
              ? static_cast<u64>(kAsfPacketSize) * m_packetCount + m_headerSize + kAsfDataObjectHeadSize + indexBytes
              : 0);
    w.U64(LocalFileTime());
    w.U64(m_finished ? m_packetCount : 0);
    w.U64(playDuration);
    // Send duration is the play duration less the 40 ms the format reserves, never below 0.
    w.U64(playDuration > 400000 ? playDuration - 400000 : 0);
    w.U64(m_finished ? m_firstTime : 0);
    // 2 marks the file as seekable. 9 has the broadcast bit set, which tells a reader that the
    // size, count and durations above are not valid yet.
    w.U32(m_finished ? 2 : 9);
    // Minimum and maximum are equal, which ASF needs for finding a packet by its number: packet n
    // lies n * 8000 bytes behind the data object's head.
    w.U32(kAsfPacketSize);
    w.U32(kAsfPacketSize);
    w.U32(maxBitrate);

    for (const TAsfStream& s : m_streams) WriteStreamProperties(w, s);

    if (videoCount) {
        w.Bytes(asfguid::kIndexParameters.b, 16);
        // 16 bytes of GUID, 8 of size, 4 of interval and 2 of count make 30, then 4 for each video
        // stream.
        w.U64(30 + 4 * videoCount);
        w.U32(1000);
        w.U16(static_cast<u16>(videoCount));
        for (const TAsfStream& s : m_streams) {
            if (s.prop.wStreamType != 1) continue;
            w.U16(s.prop.byStreamNumber);
            w.U16(2);
        }
    }
    if (!m_streams.empty()) {
        w.Bytes(asfguid::kStreamBitrateProperties.b, 16);
        w.U64(26 + 6 * m_streams.size());
        w.U16(static_cast<u16>(m_streams.size()));
        for (const TAsfStream& s : m_streams) {
            w.U16(s.prop.byStreamNumber);
            w.U32(s.prop.dwAverageBitrate);
        }
    }

    w.Bytes(asfguid::kHeaderExtension.b, 16);
    w.U64(46 + 88 * m_ext.size());
    w.Bytes(asfguid::kReserved1.b, 16);
    w.U16(6);
    w.U32(static_cast<u32>(88 * m_ext.size()));
    // Avoids a division by zero: from the first stream without frames on, the time per frame is
    // written as 0. With 100000000 units and 250 frames it is 400000, or 40 ms.
    bool framesSoFar = true;
    for (const TExtStream& e : m_ext) {
        const u32 frames = m_stream[e.streamNumber].frames;
        framesSoFar = framesSoFar && frames > 0;
        w.Bytes(asfguid::kExtendedStreamProperties.b, 16);
        w.U64(88);
        w.U64(0);
        w.U64(0);
        w.U32(e.dataBitrate);
        w.Zeros(7 * 4);
        w.U16(e.streamNumber);
        w.U16(0);
        w.U64(framesSoFar ? playDuration / frames : 0);
        w.U16(0);
        w.U16(0);
    }

    w.Bytes(asfguid::kContentDescription.b, 16);
    // 34 is the GUID, the size and five 2-byte lengths. The fifth, for the rating, is written as
    // 0.
    w.U64(34 + m_content[0].size() + m_content[1].size() + m_content[2].size() + m_content[3].size());
    for (const auto& c : m_content) w.U16(static_cast<u16>(c.size()));
    w.U16(0);
    for (const auto& c : m_content) w.Bytes(c.data(), c.size());

    *objectCount = static_cast<u32>(m_streams.size()) + (videoCount ? 1 : 0) + (m_streams.empty() ? 0 : 1) + 4;
}

// Writes the whole header at its fixed place. The first call settles m_headerSize, and with it
// DataStart(), for the life of the file.
u16 CVxvASFFileWriter::WriteHeader() {
    CLeWriter objects;
    u32 count = 0;
    BuildHeaderObjects(objects, &count);
    const u32 sum = static_cast<u32>(objects.Size());
    if (m_headerSize == 0) {
        m_headerSize = sum + 30 + kAsfPaddingReserve;
        m_firstObjectsSize = sum;
    }
    // The padding absorbs growth of the other objects so that the header keeps its size.
    const long long padding =
        static_cast<long long>(kAsfPaddingReserve) - (static_cast<long long>(sum) - m_firstObjectsSize);
    // 24 bytes are the padding object's own GUID and size, so the other objects can grow by at
    // most 1000 bytes after the first write. If they grow by 200, the padding shrinks from 1024 to
    // 824.
    if (padding < 24 || padding > 0xFFFFFF) {
        ASF_PRINT("next pos [%u] != header object size[%u]\n", sum + 30 + kAsfPaddingReserve, m_headerSize);
        return ASF_ERR_INVALID_FILE;
    }
    CLeWriter w;
    w.Bytes(asfguid::kHeader.b, 16);
    w.U64(m_headerSize);
    w.U32(count);
    w.U8(1);
    w.U8(2);
    w.Bytes(objects.Data().data(), objects.Size());
    w.Bytes(asfguid::kPadding.b, 16);
    w.U64(static_cast<u64>(padding));
    w.Zeros(static_cast<size_t>(padding - 24));
    if (w.Size() != m_headerSize) return ASF_ERR_INVALID_FILE;
    AsfDumpHeader(m_printLevel, w.Data().data(), w.Size());
    SetAsfFileHeader(this, w.Data().data(), w.Size());
    // Level 6: the header objects as they begin the file, the file properties at its end.
    if (AsfFileDebugLevel(this) == ASF_DEBUG_HEADER)
        AsfDumpHeader(m_finished ? ASF_DUMP_FILE_PROPERTIES : ASF_DUMP_ALL_HEADER, w.Data().data(), w.Size());
    return WriteAt(m_headLength, w.Data().data(), w.Size());
}

u16 CVxvASFFileWriter::BeginWriting() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open) return ASF_ERR_NO_OBJECT;
    // Must come before the data object, because DataStart() depends on the header size this call
    // may be the first to set.
    u16 rc = WriteHeader();
    if (rc) return rc;
    RegisterStreams();
    m_used = 0;
    m_payloadCount = 0;
    m_packetCount = 0;
    m_lastPacketTick = m_tick ? m_tick() : SystemTick();
    for (auto& s : m_stream) s.nextObject = 0;
    CLeWriter w;
    w.Bytes(asfguid::kData.b, 16);
    // Provisional head: only its own 50 bytes, no packets and the ID of a file in writing.
    // EndWriting overwrites it. The write leaves m_fileEnd where the first packet belongs.
    w.U64(kAsfDataObjectHeadSize);
    w.Bytes(asfguid::kWritingFileId.b, 16);
    w.U64(0);
    w.U16(0x0101);
    AsfDumpData(m_printLevel, w.Data().data(), w.Size());
    rc = WriteAt(DataStart(), w.Data().data(), w.Size());
    if (rc) return rc;
    fflush(m_file);
    m_writing = true;
    return 0;
}

// Starts a packet with the time of the frame that opens it as send time. The count goes up here,
// so m_packetCount - 1 is the number of the packet being filled.
void CVxvASFFileWriter::OpenPacket(u32 t) {
    ++m_packetCount;
    // Clearing the buffer makes the unused tail, which is counted as padding, zero instead of
    // bytes of the previous packet.
    memset(m_packet, 0, sizeof m_packet);
    m_packet[0] = 0x82;
    // The packet starts as one with multiple payloads; PackFrame changes this to 0x10 for a single
    // payload. FlushPacket reads the byte back to tell the two apart.
    m_packet[3] = 0x11;
    // These flags fix the field widths AddPayload uses: one byte for stream, object and replicated
    // data length, four for the offset. A change there needs a change here.
    m_packet[4] = 0x5D;
    StoreLe32(m_packet + 7, t);
    m_used = kPacketHead;
    m_payloadCount = 0;
}

// Writes one payload's head and data at m_used. The caller makes sure that they fit; nothing is
// checked here.
void CVxvASFFileWriter::AddPayload(u8 stream, u8 object, u32 offset, u32 total, u32 t, bool key, const u8* data,
                                   u32 length, bool multiple) {
    u8* p = m_packet + m_used;
    // The first payload leaves a byte free for the payload flags, which FlushPacket fills in when
    // the number of payloads is known.
    if (multiple && m_payloadCount == 0) ++p;  // payload flags byte
    p[0] = static_cast<u8>(stream | (key ? 0x80 : 0));
    p[1] = object;
    StoreLe32(p + 2, offset);
    p[6] = 8;
    StoreLe32(p + 7, total);
    StoreLe32(p + 11, t);
    u32 head = kSinglePayloadHead;
    if (multiple) {
        StoreLe16(p + 15, static_cast<u16>(length));
        head = kMultiPayloadHead + (m_payloadCount == 0 ? 1 : 0);
    }
    memcpy(m_packet + m_used + head, data, length);
    m_used += head + length;
    ++m_payloadCount;
}

// Completes the packet in the buffer and appends it. The buffer is empty afterwards even if the
// write fails, so the next frame starts a new packet.
u16 CVxvASFFileWriter::FlushPacket() {
    const bool multiple = m_packet[3] == 0x11;
    const u32 now = m_tick ? m_tick() : SystemTick();
    // With 4087 bytes used, the padding length is 3913.
    StoreLe16(m_packet + 5, static_cast<u16>(kAsfPacketSize - m_used));
    StoreLe16(m_packet + 11, multiple ? static_cast<u16>(now - m_lastPacketTick) : 0);
    // The low six bits hold the payload count; 0x80 says that payload lengths take two bytes.
    if (multiple) m_packet[13] = static_cast<u8>(0x80 | m_payloadCount);
    m_lastPacketTick = now;
    AsfDumpPacket(m_printLevel, m_packetCount, kAsfPacketSize);
    const u16 rc = WriteAt(m_fileEnd, m_packet, kAsfPacketSize);
    m_used = 0;
    m_payloadCount = 0;
    if (rc) {
        ASF_PRINT("write data to file error in CVxvASFDataObject--writemultipayloadlist()\n");
        // The packet is not in the file: the data object counts only the packets it holds.
        if (m_packetCount) --m_packetCount;
        return ASF_ERR_PACKET_WRITE;
    }
    return 0;
}

// Splits a frame over as many packets as it needs and leaves the last one open for the next frame
// if there is room. A 20000-byte frame that meets an empty buffer gives two single-payload packets
// of 7972 bytes and a third with 4056, which stays open with 3913 bytes free.
u16 CVxvASFFileWriter::PackFrame(u8 stream, const u8* data, u32 size, bool key, u32 t) {
    TStreamState& st = m_stream[stream];
    // A one-byte number that wraps from 255 to 0; the parts of one frame share it.
    const u8 object = st.nextObject++;
    ++st.frames;
    TIndex* index = key ? IndexOf(stream) : nullptr;
    if (index) index->keyPacketCount = 0;
    u32 offset = 0;
    bool firstPass = true;
    while (offset < size) {
        if (m_used == 0) OpenPacket(t);
        if (index) {
            ++index->keyPacketCount;
            // Only the packet with the frame's first part is noted; keyPacketCount says how many
            // packets the frame spans from there.
            if (firstPass) index->keyPacket = m_packetCount - 1;
        }
        firstPass = false;
        const u32 remaining = size - offset;
        // A packet already begun is filled up first. An empty one takes a single payload if at
        // least 7947 bytes remain, and otherwise stays open to sharing.
        if (m_payloadCount > 0 || remaining < kAsfPacketSize - 53) {
            const u32 head = kMultiPayloadHead + (m_payloadCount == 0 ? 1 : 0);
            const u32 n = std::min(remaining, kAsfPacketSize - m_used - head);
            AddPayload(stream, object, offset, size, t, key, data + offset, n, true);
            offset += n;
            // More than 20 free bytes hold a 17-byte head and at least 4 bytes of data, so the
            // next pass never adds an empty payload.
            if (kAsfPacketSize - m_used > 20 && m_payloadCount < kAsfMaxPayloads) continue;
        } else {
            m_packet[3] = 0x10;
            const u32 n = std::min(remaining, kAsfPacketSize - kPacketHead - kSinglePayloadHead);
            AddPayload(stream, object, offset, size, t, key, data + offset, n, false);
            offset += n;
        }
        if (const u16 rc = FlushPacket()) return rc;
    }
    return 0;
}

// Appends the entries due up to m_maxTime, one per second for each indexed stream. With the last
// entry at 5000 and a sample at 7300 it adds two, for 6000 and 7000.
void CVxvASFFileWriter::UpdateIndex(bool) {
    if (m_indexes.empty() || m_indexFull || !m_anyFrame) return;
    auto append = [&] {
        // All indexes are checked before one is extended, so they keep equal lengths. AddStream
        // relies on this when it takes the length of the first.
        for (TIndex& i : m_indexes) {
            if (i.entries.size() + 6 > kAsfIndexBufferSize) {
                ASF_PRINT("[asfdataobject] first stream simple index > index buf len\n");
                m_indexFull = true;
                return false;
            }
        }
        for (TIndex& i : m_indexes) {
            u8 e[6];
            StoreLe32(e, i.keyPacket);
            StoreLe16(e + 4, i.keyPacketCount);
            const size_t capacity = i.entries.capacity();
            i.entries.insert(i.entries.end(), e, e + 6);
            if (i.entries.capacity() != capacity)
                ASF_MEM_PRINT("index entries of CVxvASFSimpleIndexObject", i.entries.capacity());
            i.maxPacketCount = std::max<u32>(i.maxPacketCount, i.keyPacketCount);
        }
        return true;
    };
    if (!m_indexStarted) {
        m_indexStarted = true;
        m_indexTime = m_firstTime;
        if (!append()) return;
    }
    while (m_maxTime >= m_indexTime + 1000) {
        if (!append()) return;
        m_indexTime += 1000;
    }
}

u16 CVxvASFFileWriter::WriteSample(u8 streamNumber, const u8* data, u32 size, bool key, u32 t, u16 duration,
                                   u32* fileLength) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open) return ASF_ERR_NO_OBJECT;
    if (m_printLevel == 4 || AsfFileDebugLevel(this) == ASF_DEBUG_WRITES)
        OspPrintf(1, 0, "StreamNumber: [%8u],inTimeStamp: [%8u],Duration:[%8u]\n", streamNumber, t, duration);
    if (!m_writing) return ASF_ERR_NO_OBJECT;
    // The first sample sets the time origin, even if it has no data or is dropped below.
    if (!m_anyFrame) {
        m_anyFrame = true;
        m_firstTime = m_lastTime = m_maxTime = t;
    }
    // Time stamps never go backwards in the file.
    if (t < m_lastTime) t = m_lastTime;
    m_lastTime = t;
    m_maxTime = std::max(m_maxTime, t);
    m_endTime = std::max<u32>(m_endTime, t + duration);
    // Set before the early returns so that the caller gets a length for a dropped sample too. Data
    // still in the packet buffer is not included.
    if (fileLength) *fileLength = static_cast<u32>(m_fileEnd);
    if (!data || size == 0) return 0;
    if (streamNumber < 1 || streamNumber > 63 || !m_stream[streamNumber].present) {
        ASF_PRINT(
            "cvxvasfdataobject---getstreamsample----there is no valid stream number,must add stream property at "
            "first\n");
        return 0;
    }
    if (size > kAsfMaxFrameSize) {
        ASF_PRINT("a frame size > %u\n", kAsfMaxFrameSize);
        return ASF_ERR_NO_SPACE;
    }
    const u16 rc = PackFrame(streamNumber, data, size, key, t);
    // Has to follow PackFrame, which sets the key packet fields that the new entries copy.
    UpdateIndex(false);
    if (fileLength) *fileLength = static_cast<u32>(m_fileEnd);
    if (rc) ASF_PRINT("return value: [%d] CVxvASFFile::WriteSample!\n", rc);
    return rc;
}

u16 CVxvASFFileWriter::EndWriting() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open) return ASF_ERR_NO_OBJECT;
    if (!m_writing) return ASF_ERR_NO_OBJECT;
    // Samples without data move the time on but add no entries; the seconds they left open are
    // filled in here.
    UpdateIndex(true);
    // A file whose disk is full still gets its data object's and header's final values (they
    // are rewritten in place): the packets written before play. The packet and the index
    // that no longer fit are left out, and the first failure is returned.
    u16 failed = 0;
    if (m_used) {
        if (const u16 rc = FlushPacket()) {
            ASF_PRINT("return value: [%d] is not 0 in endwriting of dataObject class!\n", rc);
            failed = rc;
        }
    }
    // Must be set before WriteHeader below, which writes the real size, counts and durations only
    // for a finished file.
    m_finished = true;
    CLeWriter head;
    head.Bytes(asfguid::kData.b, 16);
    head.U64(kAsfDataObjectHeadSize + static_cast<u64>(kAsfPacketSize) * m_packetCount);
    head.Bytes(m_fileId.b, 16);
    head.U64(m_packetCount);
    head.U16(0x0101);
    AsfDumpData(m_printLevel, head.Data().data(), head.Size());
    if (const u16 rc = WriteAt(DataStart(), head.Data().data(), head.Size())) return rc;
    std::vector<TIndex*> order;
    for (TIndex& i : m_indexes) order.push_back(&i);
    // A simple index does not name its stream, so the order in the file is what ties it to one:
    // ascending stream numbers.
    std::sort(order.begin(), order.end(), [](TIndex* a, TIndex* b) { return a->streamNumber < b->streamNumber; });
    u64 end = DataStart() + kAsfDataObjectHeadSize + static_cast<u64>(kAsfPacketSize) * m_packetCount;
    const bool indexNote = AsfFileDebugLevel(this) == ASF_DEBUG_INDEX;
    for (TIndex* i : order) {
        if (indexNote)
            OspPrintf(1, 0, "[asflib]stream [%u] simple index: %s, [%u] entries\n", i->streamNumber,
                      i->entries.empty() ? "not generated" : "generated", static_cast<u32>(i->entries.size() / 6));
        if (i->entries.empty()) {
            ASF_PRINT("[asfsimpleindex]indexentry is null\n");
            continue;
        }
        CLeWriter w;
        w.Bytes(asfguid::kSimpleIndex.b, 16);
        w.U64(56 + i->entries.size());
        w.Bytes(m_fileId.b, 16);
        // One second in units of 100 ns, matching the step of 1000 ms in UpdateIndex.
        w.U64(10000000);
        w.U32(i->maxPacketCount);
        w.U32(static_cast<u32>(i->entries.size() / 6));
        w.Bytes(i->entries.data(), i->entries.size());
        AsfDumpSimpleIndex(m_printLevel, w.Data().data(), w.Size());
        if (const u16 rc = WriteAt(end, w.Data().data(), w.Size())) {
            ASF_PRINT("[asffile]write simple index object fir stream fail\n");
            if (!failed) failed = rc;
            break;
        }
        end += w.Size();
    }
    // Comes after the last packet is flushed, so that the header has the final packet count.
    const u16 rc = WriteHeader();
    if (rc) ASF_PRINT("asffile endwriting writeheadobject() error,error:[%u]\n", rc);
    fflush(m_file);
    m_writing = false;
    return failed ? failed : rc;
}
