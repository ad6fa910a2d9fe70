/*
 * Reads an ASF recording from a file or a caller's memory buffer and hands out whole media frames,
 * either pushed to a callback by timers or pulled one call at a time. Opening parses the header,
 * the data object's head and, for a finished file, the index; packets are then read in order and
 * split into fragments that queue in m_toc. FindNextFrame brings the start of a frame to the front
 * of that queue, and AssembleFrame joins its fragments into m_frame, which m_payload describes.
 * Both delivery ways share this queue and position, so they continue from each other. m_lock
 * guards the state, and the calls that take over or stop playback cancel the timers before they
 * lock it.
 */
#include "media/record/asf_file_reader.h"

#include <algorithm>
#include <chrono>

#include "media/record/asf_dump.h"
#include "media/record/record_debug.h"
#include "media/record/record_print.h"
#include "media/record/record_timer.h"
#include "media/record/zrt_head.h"

namespace {

// Bounds on what a file may make the reader allocate.
constexpr u64 kMaxHeaderSize = 16u << 20;
// ReadPacket allocates a buffer of the packet size for each packet it reads, so this also bounds
// the memory used per read.
constexpr u32 kMaxPacketSize = 1u << 20;
// An index above this size is ignored and the file still opens.
constexpr u64 kMaxIndexSize = 64u << 20;
// Packets read past the last fragment of a frame before the frame is given up as incomplete.
constexpr int kMaxLookahead = 64;

}  // namespace

// Close also removes the timers, which carry this object's address as their context and must not
// outlive it.
CVxvASFFileReader::~CVxvASFFileReader() { Close(); }

// Returns the file state to closed. The callback, its context and the print level are kept, so
// values set before an Open still hold after it. The callers that share the reader hold m_lock. A
// memory source is only forgotten, not freed, because the reader never owned it.
void CVxvASFFileReader::Reset() {
    UnregisterAsfFile(this);
    if (m_file) fclose(m_file);
    m_file = nullptr;
    m_inMemory = false;
    m_memory = nullptr;
    m_memorySize = 0;
    m_fileSize = 0;
    m_headLength = 0;
    m_headerSize = 0;
    m_headerObjects = 0;
    m_props = TAsfFileProperty{};
    m_streams.clear();
    m_ext.clear();
    m_bitrates.clear();
    for (auto& c : m_content) c.clear();
    m_hasContent = false;
    m_hasErrorCorrection = false;
    m_errorCorrectionType = 0;
    m_errorCorrectionData.clear();
    m_packetSize = 0;
    m_dataStart = 0;
    m_packetCount = 0;
    m_finished = false;
    m_index.clear();
    m_nextPacket = 0;
    m_dataEnded = false;
    m_toc.clear();
    m_payload = TStreamDataPayload{};
    m_state = VXMFILE_STATE_CLOSED;
    m_rateMode = 0;
    m_rateFactor = 1.0;
}

bool CVxvASFFileReader::ReadAt(u64 pos, void* out, size_t size) {
    // Comparing with the bytes left avoids the overflow that pos + size could have. With a file
    // size of 100, pos 90 and size 20, 20 is greater than 10 and the read is refused. Closed
    // readers have size 0, so any read of at least one byte stops here before m_file is used.
    if (pos > m_fileSize || size > m_fileSize - pos) return false;
    if (m_inMemory) {
        if (size) memcpy(out, m_memory + pos, size);
        return true;
    }
    // Each read seeks to an absolute position, so no caller depends on where the last read ended.
    // A short read counts as a failure.
    return fseeko(m_file, static_cast<off_t>(pos), SEEK_SET) == 0 && fread(out, 1, size, m_file) == size;
}

// A non-null head says that the file begins with a Zrt head, with the ASF data after it; with
// null, the ASF data must begin at byte 0. A null path is refused before Reset, so a file already
// open stays open. Later failures leave the reader closed.
u16 CVxvASFFileReader::Open(const char* path, VxmFrameCallBack callback, uintptr_t context, TZrtFileHead* head) {
    if (!path) {
        ASF_PRINT("argument [%s] pointer is null\n", "filename in file reader Open() function");
        return ASF_ERR_NULL_POINTER;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Reset();
    m_file = fopen(path, "rb");
    if (!m_file) {
        ASF_PRINT("fopen %s return error in CVxvASFFile\n", path);
        if (AsfDumpOn(m_printLevel, ASF_DUMP_FILE)) OspPrintf(1, 0, "Open [%s] failed!\n", path);
        return ASF_ERR_OPEN;
    }
    if (AsfDumpOn(m_printLevel, ASF_DUMP_FILE)) OspPrintf(1, 0, "Filename: %s\n", path);
    fseeko(m_file, 0, SEEK_END);
    m_fileSize = static_cast<u64>(ftello(m_file));
    m_path = path;
    RegisterAsfFile(this, m_path);
    const u16 rc = OpenStream(head);
    if (rc) {
        Reset();
        return rc;
    }
    // A null callback keeps the one set earlier, for example through SetFrameCallBack.
    if (callback) {
        m_callback = callback;
        m_context = context;
    }
    return 0;
}

// The level survives Reset, so setting it before Open makes it apply to the header dumps made
// while opening.
u16 CVxvASFFileReader::SetPrintLevel(u32 level) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_printLevel = level;
    return 0;
}

// Whatever was open is closed first, even when the arguments are then refused.
u16 CVxvASFFileReader::OpenMemory(const u8* data, size_t size, TZrtFileHead* head) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Reset();
    if (!data || size == 0) return ASF_ERR_INVALID_FILE;  // nothing to read a head from
    m_inMemory = true;
    // Only the pointer is kept. The caller's buffer must stay valid and unchanged until the reader
    // is closed or opened on something else.
    m_memory = data;
    m_memorySize = size;
    m_fileSize = size;
    const u16 rc = OpenStream(head);
    if (rc) Reset();
    return rc;
}

// Common part of both ways to open; the source fields must be set already. It does not clean up on
// failure: the callers run Reset when it returns an error. On success the reader is paused with no
// packet read yet.
u16 CVxvASFFileReader::OpenStream(TZrtFileHead* head) {
    if (head) {
        // Parsed into a local first, so the caller's head is not written when it cannot be read.
        TZrtFileHead h{};
        if (m_inMemory) {
            if (const u16 rc = ParseZrtHead(m_memory, m_memorySize, &h)) return rc;
        } else if (const u16 rc = ReadZrtHead(m_file, &h)) {
            return rc;
        }
        *head = h;
        m_headLength = h.wHeadLen;
    }
    // The fixed start of the header object: 16 bytes of GUID, 8 of size, 4 of object count and two
    // reserved bytes that must be 1 and 2.
    u8 top[30];
    if (!ReadAt(m_headLength, top, sizeof top)) return ASF_ERR_INVALID_FILE;
    TAsfGuid id;
    memcpy(id.b, top, 16);
    CLeReader r(top + 16, 14);
    m_headerSize = r.U64();
    m_headerObjects = r.U32();
    const u8 reserved1 = r.U8(), reserved2 = r.U8();
    if (!(id == asfguid::kHeader) || reserved1 != 1 || reserved2 != 2) {
        ASF_PRINT("the file to open is not asf series,please enter a valid file---CVxvASFFile\n");
        return ASF_ERR_INVALID_FILE;
    }
    // The size comes from the file and counts these 30 bytes too. It is checked before it decides
    // an allocation, and the lower bound lets ParseHeader start at offset 30.
    if (m_headerSize < 30 || m_headerSize > kMaxHeaderSize) return ASF_ERR_INVALID_FILE;
    std::vector<u8> header(m_headerSize);
    ASF_MEM_PRINT("class CVxvASFHeaderObject", header.size());
    if (!ReadAt(m_headLength, header.data(), header.size())) return ASF_ERR_READ;
    AsfDumpHeader(m_printLevel, header.data(), header.size());
    SetAsfFileHeader(this, header.data(), header.size());
    if (const u16 rc = ParseHeader(header)) {
        ASF_PRINT("invalid asf file\n");
        return rc;
    }
    u8 data[kAsfDataObjectHeadSize];
    // The data object must follow the header directly. With a Zrt head of 100 bytes and a header
    // of 900, it is expected at byte 1000.
    const u64 dataPos = m_headLength + m_headerSize;
    if (!ReadAt(dataPos, data, sizeof data)) return ASF_ERR_READ;
    memcpy(id.b, data, 16);
    if (!(id == asfguid::kData)) return ASF_ERR_INVALID_FILE;
    AsfDumpData(m_printLevel, data, sizeof data);
    CLeReader d(data + 16, sizeof data - 16);
    const u64 dataSize = d.U64();
    // Skips the 16-byte file id that stands between the size and the packet count.
    d.Skip(16);
    const u64 packets = d.U64();
    m_dataStart = dataPos + kAsfDataObjectHeadSize;
    // A set broadcast flag marks a file whose writer did not complete it. Its packet count is then
    // not taken over, and no index is looked for.
    m_finished = !m_props.dwBroadcastFlag;
    if (m_finished) {
        m_packetCount = packets;
        // The index lies behind the data object, so it is tried only if that object fits in the
        // file. The subtraction cannot wrap, since the read at dataPos has just succeeded.
        if (dataSize >= kAsfDataObjectHeadSize && dataSize <= m_fileSize - dataPos) ReadSimpleIndex();
    } else {
        // An estimate from the file size. The condition keeps 0 - 1 from wrapping to a huge count
        // in a very short file. ReadPacket does not use this count for unfinished files.
        m_packetCount = m_fileSize / kAsfPacketSize ? m_fileSize / kAsfPacketSize - 1 : 0;
    }
    // AssembleFrame swaps these two buffers, so both get the same starting capacity.
    m_frame.reserve(64 * 1024);
    m_partial.reserve(64 * 1024);
    ASF_MEM_PRINT("frame buffer of CVxvASFFile", m_frame.capacity());
    m_state = VXMFILE_STATE_PAUSED;
    return 0;
}

// Walks the objects inside the header and fills the members directly, so an error can leave them
// partly set until the caller's Reset. Objects of unknown type are stepped over by their size.
// File properties, at least one stream and a header extension are mandatory.
u16 CVxvASFFileReader::ParseHeader(const std::vector<u8>& header) {
    bool fileProps = false, extension = false;
    size_t pos = 30;
    for (u32 i = 0; i < m_headerObjects; ++i) {
        // The subtraction cannot wrap: pos starts at 30, which the header has at least, and grows
        // only by sizes checked against the bytes left.
        if (header.size() - pos < 24) {
            ASF_PRINT("CVxvASFFile::ReadHeaderObject The Asf File Is Invalid ASF File!\n");
            return ASF_ERR_INVALID_FILE;
        }
        TAsfGuid id;
        memcpy(id.b, header.data() + pos, 16);
        CLeReader sizeReader(header.data() + pos + 16, 8);
        const u64 size = sizeReader.U64();
        // An object's size includes its own 24-byte head. A smaller value would make size - 24
        // wrap below, and a size of 0 would keep the walk in place.
        if (size < 24 || size > header.size() - pos) {
            ASF_PRINT("CVxvASFFile::ReadHeaderObject The Asf File Is Invalid ASF File!\n");
            return ASF_ERR_INVALID_FILE;
        }
        CLeReader r(header.data() + pos + 24, static_cast<size_t>(size - 24));
        if (id == asfguid::kFileProperties) {
            TAsfGuid fileId;
            r.Bytes(fileId.b, 16);
            m_props.qwFileSize = r.U64();
            m_props.qwCreationDate = r.U64();
            m_props.qwDataPacketsCount = r.U64();
            m_props.qwPlayDuration = r.U64();
            m_props.qwSendDuration = r.U64();
            m_props.qwPreroll = r.U64();
            const u32 flags = r.U32();
            // The minimum packet size is read only to move on. The maximum that follows is used as
            // the one size of all packets, which ReadPacket multiplies to find a position.
            r.U32();
            m_props.dwMaxDataPacketSize = r.U32();
            m_props.dwMaxBitrate = r.U32();
            m_props.dwBroadcastFlag = flags & 1;
            m_packetSize = m_props.dwMaxDataPacketSize;
            if (!r.Ok() || m_packetSize < 16 || m_packetSize > kMaxPacketSize) return ASF_ERR_READ;
            fileProps = true;
        } else if (id == asfguid::kStreamProperties) {
            TAsfStream s;
            if (!ParseStreamProperties(r, size, &s)) return ASF_ERR_READ;
            // Such a stream is only reported; it is still added to the list.
            if (s.prop.wStreamType == 7) ASF_PRINT("not supported media stream type in CVxvASFFile\n");
            if (m_streams.size() >= 127) return ASF_ERR_TOO_MANY_STREAMS;
            m_streams.push_back(std::move(s));
            m_streams.back().Fix();
        } else if (id == asfguid::kHeaderExtension) {
            r.Skip(16);
            r.U16();
            const u32 dataSize = r.U32();
            if (!r.Ok() || dataSize > r.Left()) return ASF_ERR_READ;
            // Only the first header extension adds entries. A later one is still checked for its
            // length.
            if (!extension) {
                // Extended Stream Properties Objects of 88 bytes each.
                for (u32 n = 0; n < dataSize / 88; ++n) {
                    // Within an entry the bit rate is at offset 40, the stream number at 72 and
                    // the time per frame at 76. A remainder shorter than 88 bytes is ignored: 200
                    // bytes of data give two entries and leave 24 unread.
                    CLeReader e(r.Here() + 88 * n, 88);
                    e.Skip(16 + 8 + 8 + 8);
                    const u32 bitrate = e.U32();
                    e.Skip(7 * 4);
                    const u16 stream = e.U16();
                    e.U16();
                    m_ext.push_back({stream, bitrate, e.U64()});
                }
            }
            extension = true;
        } else if (id == asfguid::kStreamBitrateProperties) {
            const u16 count = r.U16();
            for (u16 n = 0; n < count && r.Ok(); ++n) {
                // The low seven bits hold the stream number.
                const u16 flags = r.U16();
                const u32 bitrate = r.U32();
                if (r.Ok()) m_bitrates.emplace_back(static_cast<u8>(flags & 0x7F), bitrate);
            }
            if (!r.Ok()) return ASF_ERR_READ;
        } else if (id == asfguid::kContentDescription) {
            u16 lengths[5];
            // Five lengths are stored, but only the first four texts are kept. The fifth length is
            // read so that the texts start at the right byte.
            for (u16& l : lengths) l = r.U16();
            for (int n = 0; n < 4 && r.Ok(); ++n) {
                m_content[n].resize(lengths[n]);
                r.Bytes(m_content[n].data(), lengths[n]);
            }
            if (!r.Ok()) return ASF_ERR_READ;
            m_hasContent = true;
        } else if (id == asfguid::kErrorCorrection) {
            TAsfGuid type;
            r.Bytes(type.b, 16);
            const u32 length = r.U32();
            if (!r.Ok() || length > r.Left()) return ASF_ERR_READ;
            m_errorCorrectionType = AsfErrorCorrectionType(type);
            m_errorCorrectionData.assign(r.Here(), r.Here() + length);
            m_hasErrorCorrection = true;
        }
        // Moves by the declared size and not by what was parsed, so unread bytes at the end of an
        // object do no harm to the next one.
        pos += static_cast<size_t>(size);
    }
    if (!fileProps || m_streams.empty() || !extension) {
        ASF_PRINT("asf file error, not all mandatory header object in CvxvASFFile\n");
        return ASF_ERR_INVALID_FILE;
    }
    return 0;
}

// Loads the table Start uses to jump to a time. The index is expected right behind the last
// packet: with data at 1000 and 20 packets of 500 bytes, at byte 11000. It is optional, so a
// failure here does not fail the open; m_index then stays empty and Start searches from the first
// packet.
void CVxvASFFileReader::ReadSimpleIndex() {
    const u64 pos = m_dataStart + static_cast<u64>(m_packetSize) * m_packetCount;
    u8 start[24];
    TAsfGuid id;
    // The GUID is copied only after a successful read, since the right side of the || is skipped
    // otherwise.
    if (!ReadAt(pos, start, sizeof start) || (memcpy(id.b, start, 16), !(id == asfguid::kSimpleIndex))) {
        ASF_PRINT("[asffile]readopen: readsimpleindexobject fail\n");
        return;
    }
    CLeReader s(start + 16, 8);
    const u64 size = s.U64();
    // 56 is the 24-byte object head plus 32 bytes of fixed fields: file id 16, interval 8, maximum
    // packet count 4 and entry count 4.
    if (size < 56 || size > kMaxIndexSize) return;
    std::vector<u8> body(size - 24);
    ASF_MEM_PRINT("class CVxvASFSimpleIndexObject", body.size());
    if (!ReadAt(pos + 24, body.data(), body.size())) return;
    if (AsfDumpOn(m_printLevel, ASF_DUMP_SIMPLE_INDEX)) {
        std::vector<u8> whole(start, start + sizeof start);
        whole.insert(whole.end(), body.begin(), body.end());
        AsfDumpSimpleIndex(m_printLevel, whole.data(), whole.size());
    }
    CLeReader r(body.data(), body.size());
    r.Skip(16 + 8 + 4);
    const u32 count = r.U32();
    // An entry takes 6 bytes. Dividing the bytes left avoids the overflow that count * 6 could
    // have.
    if (!r.Ok() || count > r.Left() / 6) return;
    for (u32 i = 0; i < count; ++i) {
        const u32 packet = r.U32();
        const u16 packets = r.U16();
        m_index.emplace_back(packet, packets);
    }
}

// A payload is used only if its stream number is from 1 to 63 and the header declared it.
bool CVxvASFFileReader::KnownStream(u8 stream) const {
    if (stream < 1 || stream > 63) return false;
    return std::any_of(m_streams.begin(), m_streams.end(),
                       [&](const TAsfStream& s) { return s.prop.byStreamNumber == stream; });
}

// Reads one packet and queues its fragments at the end of m_toc. True means that a packet was
// consumed, not that it gave any fragment: a malformed one is passed over and reading goes on
// behind it. Once m_dataEnded is set, only Start or Reset clears it.
bool CVxvASFFileReader::ReadPacket() {
    if (m_dataEnded) return false;
    // A finished file ends at its packet count; an unfinished one where no whole packet is left.
    const u64 pos = m_dataStart + m_nextPacket * m_packetSize;
    // The test of pos comes before the subtraction, which would wrap otherwise. With data at 1000,
    // packets of 500 bytes and m_nextPacket 3, pos is 2500; a file of 2900 bytes has only 400 left
    // there, so the data ends.
    if ((m_finished && m_nextPacket >= m_packetCount) || pos > m_fileSize || m_fileSize - pos < m_packetSize) {
        m_dataEnded = true;
        return false;
    }
    std::vector<u8> packet(m_packetSize);
    if (!ReadAt(pos, packet.data(), packet.size())) {
        m_dataEnded = true;
        return false;
    }
    ++m_nextPacket;
    ParsePacket(packet.data(), m_packetSize);
    return true;
}

// Splits one packet into fragments. Those queued before a malformed payload is met stay in the
// queue.
bool CVxvASFFileReader::ParsePacket(const u8* p, u32 size) {
    CLeReader r(p, size);
    u8 lengthType = r.U8();
    // A set top bit means error correction data comes first, with its length in the low four bits.
    // For 0x82, two bytes are skipped and the next byte holds the real length flags.
    if (lengthType & 0x80) {
        if ((lengthType >> 5) & 3) {
            ASF_PRINT("DataObject: ErrorCorrectionData Cannot be recognised !\n");
            return false;
        }
        r.Skip(lengthType & 0x0F);
        lengthType = r.U8();
    }
    const u8 property = r.U8();
    // Field widths are two-bit codes in the flag bytes: here bits 5-6 for the packet length, 1-2
    // for the sequence and 3-4 for the padding. The sequence is read only to get past it.
    u32 packetLength = r.Var(lengthType >> 5);
    r.Var(lengthType >> 1);
    const u32 padding = r.Var(lengthType >> 3);
    const u32 sendTime = r.U32();
    r.U16();
    if (!r.Ok()) return false;
    // A missing or too large length is replaced by the whole packet, which keeps the payload
    // length computed below inside the buffer.
    if (packetLength == 0 || packetLength > size) packetLength = size;
    const bool multiple = lengthType & 1;
    u32 count = 1;
    int payloadLengthType = 0;
    if (multiple) {
        // The low six bits are the number of payloads, the top two the width code of their
        // lengths. For 0x82 there are 2 payloads and the code is 2.
        const u8 flags = r.U8();
        count = flags & 0x3F;
        payloadLengthType = flags >> 6;
    }
    for (u32 i = 0; i < count && r.Ok(); ++i) {
        const u32 streamByte = r.Var(property >> 6);
        const u32 object = r.Var(property >> 4);
        const u32 offset = r.Var(property >> 2);
        const u32 replicated = r.Var(property);
        u32 objectSize = 0;
        u32 time = sendTime;
        u8 delta = 0;
        // Replicated data of 8 bytes or more starts with the size of the whole media object and
        // its presentation time; the rest is skipped. Without it, the packet's send time stands
        // in.
        if (replicated >= 8) {
            objectSize = r.U32();
            time = r.U32();
            r.Skip(replicated - 8);
        } else if (replicated == 1) {
            time = offset;  // compressed payload: the offset field is the presentation time
            delta = r.U8();
        } else if (replicated != 0) {
            ASF_PRINT("[asfdataobject]replicate data length abmornal in %s\n",
                      multiple ? "multipayload" : "singlepayload");
            return false;
        }
        u32 length;
        if (multiple) {
            length = r.Var(payloadLengthType);
        } else {
            // A single payload has no length field, so it is what lies between the cursor and the
            // padding. With a packet of 1000 bytes, the cursor at 30 and a padding of 100, the
            // length is 870.
            const size_t used = r.Pos() + padding;
            length = used < packetLength ? static_cast<u32>(packetLength - used) : 0;
        }
        if (!r.Ok() || length > r.Left()) return false;
        const u8* data = r.Here();
        // The cursor moves past the payload before any check that skips it, so each continue below
        // finds the next payload at the right place.
        r.Skip(length);
        const u8 stream = static_cast<u8>(streamByte & 0x7F);
        const bool key = streamByte & 0x80;
        if (!KnownStream(stream)) continue;
        if (replicated == 1) {
            // Sub-payloads: a size byte and that many bytes, each a whole media object.
            CLeReader sub(data, length);
            u32 number = object;
            while (sub.Left() > 0) {
                const u8 n = sub.U8();
                if (n > sub.Left()) break;
                // The fragment's offset is stored as 0 because each sub-payload is a complete
                // frame. With object 5, time 1000 and delta 40, the queue gets frame 5 at 1000,
                // frame 6 at 1040 and so on.
                m_toc.push_back({stream, number++, 0, n, time, key, std::vector<u8>(sub.Here(), sub.Here() + n)});
                sub.Skip(n);
                time += delta;
            }
            continue;
        }
        // Without replicated data the object's size is unknown, so the payload is taken as a whole
        // object. The next check then drops it if its offset is not 0.
        if (replicated == 0) objectSize = length;
        // Media objects beyond the frame buffer, and fragments outside their object, are dropped.
        if (objectSize > kAsfMaxFrameSize || offset > objectSize || length > objectSize - offset) continue;
        m_toc.push_back({stream, object, offset, objectSize, time, key, std::vector<u8>(data, data + length)});
    }
    return r.Ok();
}

// On success the front of m_toc is the first fragment of a frame, which AssembleFrame relies on
// and whose time the callers read. Later fragments found at the front belong to a frame whose
// start is gone, so they are removed. Fails only when the data has ended.
u16 CVxvASFFileReader::FindNextFrame() {
    for (;;) {
        while (!m_toc.empty() && m_toc.front().offset != 0) m_toc.pop_front();
        if (!m_toc.empty()) return 0;
        if (!ReadPacket()) return ASF_ERR_NO_VALUE;
    }
}

// Needs a frame start at the front of m_toc, so FindNextFrame must have succeeded before.
// Fragments are matched by stream, object and an offset equal to the bytes joined so far, so those
// of other streams may lie between them. For 2500 bytes, offsets 0, 1000 and 2000 are taken in
// turn. Packets read while looking stay queued for the frames after this one.
u16 CVxvASFFileReader::AssembleFrame() {
    for (;;) {
        if (m_toc.empty()) return ASF_ERR_NO_VALUE;
        TFragment first = std::move(m_toc.front());
        m_toc.pop_front();
        // Built aside, so that a frame that cannot be completed leaves the last one handed out
        // as it was.
        m_partial.assign(first.data.begin(), first.data.end());
        // Counts the packets read since the last matching fragment, so a long frame that keeps
        // growing is not given up.
        int misses = 0;
        while (m_partial.size() < first.objectSize) {
            auto next = std::find_if(m_toc.begin(), m_toc.end(), [&](const TFragment& f) {
                return f.stream == first.stream && f.object == first.object && f.offset == m_partial.size();
            });
            if (next != m_toc.end()) {
                m_partial.insert(m_partial.end(), next->data.begin(), next->data.end());
                m_toc.erase(next);
                misses = 0;
                continue;
            }
            if (++misses > kMaxLookahead || !ReadPacket()) break;
        }
        if (m_partial.size() < first.objectSize) {
            // Parts of it are missing (a file cut inside it, a lost packet): a decoder cannot
            // use the rest, so it is left out and the next frame is taken.
            ASF_PRINT("frame %u of stream %u incomplete: %zu of %u bytes, dropped\n", first.object,
                      unsigned(first.stream), m_partial.size(), first.objectSize);
            // Makes the front of the queue a frame start again, as the next round needs.
            if (const u16 rc = FindNextFrame()) return rc;
            continue;
        }
        // The swap avoids a copy and keeps the capacity of both buffers. m_payload.pbyData points
        // into m_frame, so the data handed out holds only until the next frame is completed.
        m_frame.swap(m_partial);
        m_payload.byStreamNumber = first.stream;
        m_payload.dwFrameId = first.object;
        m_payload.dwKeyFrame = first.key ? 1 : 0;
        m_payload.dwTimeStamp = first.time;
        m_payload.dwFrameSize = static_cast<u32>(m_frame.size());
        m_payload.pbyData = m_frame.empty() ? nullptr : m_frame.data();
        return 0;
    }
}

// Works in any state, also before Open. As null is refused, a callback can be replaced here but
// not removed.
u16 CVxvASFFileReader::SetFrameCallBack(uintptr_t context, VxmFrameCallBack callback) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!callback) {
        ASF_PRINT("callback function pointer is null, in CVxvASFFile\n");
        return ASF_ERR_PARAM;
    }
    m_callback = callback;
    m_context = context;
    return 0;
}

u16 CVxvASFFileReader::GetASFFileProperty(TAsfFileProperty* property) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!property) return ASF_ERR_PARAM;
    *property = m_props;
    return 0;
}

u16 CVxvASFFileReader::GetStreamTotal(u16* total) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!total) return ASF_ERR_NULL_POINTER;
    *total = static_cast<u16>(m_streams.size());
    return m_streams.empty() ? ASF_ERR_NO_VALUE : 0;
}

// Gives the lengths a caller needs to prepare its buffers for GetStreamPropertyByIndex. The index
// is the stream's place in the header, counted from 0, not its stream number.
u16 CVxvASFFileReader::GetStreamPropertyRelativeFieldLenth(u8 index, u16* type, u32* errorCorrectLen, u16* codecLen) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!type || !errorCorrectLen || !codecLen) return ASF_ERR_NULL_POINTER;
    if (m_streams.empty()) return ASF_ERR_NO_VALUE;
    if (index >= m_streams.size()) return ASF_ERR_WRONG_INDEX;
    const TAsfStream& s = m_streams[index];
    *type = s.prop.wStreamType;
    *errorCorrectLen = static_cast<u32>(s.errorCorrectData.size());
    *codecLen = static_cast<u16>(s.codecData.size());
    return 0;
}

// The output is also input: the caller sets the stream type, the buffers and their lengths
// beforehand. All checks come before the first write, so a refused call leaves the structure as it
// was.
u16 CVxvASFFileReader::GetStreamPropertyByIndex(u8 index, TStreamProperty* out) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!out) return ASF_ERR_NULL_POINTER;
    if (m_streams.empty()) return ASF_ERR_NO_VALUE;
    if (index >= m_streams.size()) return ASF_ERR_WRONG_INDEX;
    const TAsfStream& s = m_streams[index];
    // The caller's buffers must have exactly the file's lengths.
    u8* codecOut = nullptr;
    u32 codecLen = 0;
    if (out->wStreamType == 0 && s.prop.wStreamType == 0) {
        codecOut = out->tAudio.pbyCodecSpecificData;
        codecLen = out->tAudio.wCodecSpecificDataSize;
    } else if (out->wStreamType == 1 && s.prop.wStreamType == 1) {
        codecOut = out->tVideo.pbyCodecSpecificData;
        // The format size counts 40 fixed bytes before the codec data, so 60 means 20 bytes of
        // codec data. A size below 40 becomes a value that no stream's length can equal, and the
        // call is refused.
        codecLen = out->tVideo.dwFormatDataSize >= 40 ? out->tVideo.dwFormatDataSize - 40 : 0xFFFFFFFFu;
    } else if (out->wStreamType == s.prop.wStreamType) {
        codecOut = out->tOther.pbyTypeSpecificData;
        codecLen = out->tOther.dwTypeSpecificDataLen;
    } else {
        return ASF_ERR_PARAM;
    }
    u8* ecOut = out->pbyErrorCorrectData;
    if (codecLen != s.codecData.size() || out->dwErrorCorrectDataLen != s.errorCorrectData.size() ||
        (codecLen && !codecOut) || (!s.errorCorrectData.empty() && !ecOut))
        return ASF_ERR_PARAM;
    *out = s.prop;
    if (codecLen) memcpy(codecOut, s.codecData.data(), codecLen);
    if (!s.errorCorrectData.empty()) memcpy(ecOut, s.errorCorrectData.data(), s.errorCorrectData.size());
    // Copying the stored properties replaced the caller's buffer pointers, so the saved ones are
    // put back here and below.
    out->pbyErrorCorrectData = ecOut;
    if (out->wStreamType == 0)
        out->tAudio.pbyCodecSpecificData = codecOut;
    else if (out->wStreamType == 1)
        out->tVideo.pbyCodecSpecificData = codecOut;
    else
        out->tOther.pbyTypeSpecificData = codecOut;
    // If a stream is listed more than once, its last entry counts. Without an entry the stored
    // value stays.
    for (const auto& b : m_bitrates)
        if (b.first == s.prop.byStreamNumber) out->dwAverageBitrate = b.second;
    // The time per frame is in units of 100 ns: 400000 gives 25 frames a second, and 333667 gives
    // 29, as the division drops the fraction. The rate stays 0 when no time is known.
    out->dwFrameRate = 0;
    for (const TExtEntry& e : m_ext)
        if (e.stream == index + 1 && e.timePerFrame) out->dwFrameRate = static_cast<u32>(10000000ull / e.timePerFrame);
    TranslateCodecForRead(out);
    return 0;
}

// Mode 1 divides the time between frames by the factor and mode 2 multiplies it; other modes, or a
// factor of 1, mean normal speed. The return value is the mode now in force, not an error code.
u16 CVxvASFFileReader::SetPlayRate(u16 mode, u32 factor) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (mode != 1 && mode != 2) {
        mode = 0;
        factor = 1;
    }
    if (factor == 1) mode = 0;
    m_rateMode = mode;
    m_rateFactor = factor;
    // Counts time anew from the next frame, so that the new rate does not act on time already
    // played.
    if (m_state != VXMFILE_STATE_CLOSED) Rebase();
    return mode;
}

u16 CVxvASFFileReader::Start(u32 timeMs, bool autoPlay, bool keySeek) {
    CancelTimers();
    std::unique_lock<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    m_running = false;
    // A time past the file's end starts it again. The end is where its presentation ends:
    // the play duration, which counts from 0 and so takes in the preroll that frame times
    // start at. The send duration leaves the preroll out in files of other writers (and
    // the last frame's length in ours), so it would send times late in the file back to 0.
    // An unfinished file has neither: any time but 0 starts it again.
    const u64 end = std::max(m_props.qwPlayDuration, m_props.qwSendDuration);
    // Durations are in units of 100 ns, hence the factor 10000. With an end of 50000000, which is
    // 5 s, a start at 6000 ms becomes 0.
    if (!m_finished || static_cast<u64>(timeMs) * 10000ull > end) timeMs = 0;
    u64 packet = 0;
    // Entry n is taken as the packet for second n, and later times use the last entry: 12500 ms
    // picks entry 12, or entry 9 if there are ten. Without an index the packet stays 0 and the
    // loop below reads forward to the time.
    if (m_finished && !m_index.empty()) packet = m_index[std::min<size_t>(timeMs / 1000, m_index.size() - 1)].first;
    if (m_finished && packet > m_packetCount) return ASF_ERR_NO_MEMORY;
    // Fragments queued from the old position must go, or they would be delivered before those of
    // the new one. The end mark is cleared so that reading works again after the file was played
    // out.
    m_toc.clear();
    m_nextPacket = packet;
    m_dataEnded = false;
    u16 rc = FindNextFrame();
    while (rc == 0) {
        const TFragment& next = m_toc.front();
        // After a jump by index, a key seek stops at the first key frame of stream 2, whatever its
        // time. Otherwise, and when the jump led to packet 0, the first frame of any stream at or
        // after the wanted time is taken. Frames before it are assembled and thrown away.
        const bool wanted = keySeek && packet ? (next.key && next.stream == 2) : next.time >= timeMs;
        if (wanted) break;
        AssembleFrame();
        rc = FindNextFrame();
    }
    if (rc) {
        m_state = VXMFILE_STATE_END;
        return rc;
    }
    // The found frame stays at the front of the queue, so GetNextFrame hands it out first.
    if (!autoPlay) {
        m_state = VXMFILE_STATE_PULLED;
        return 0;
    }
    // Empty frames still due from a gap before the seek must not be sent at the new position.
    m_gapRemainder = 0;
    Rebase();
    m_state = VXMFILE_STATE_PLAYING;
    m_running = true;
    guard.unlock();  // the manager's lock is never taken while the reader's is held
    if (!AsfTimerMgr().Add(0, &CVxvASFFileReader::OnTimer, reinterpret_cast<uintptr_t>(this)))
        ASF_PRINT("[asffile]start: add timer fail! should return an err value\n");
    return 0;
}

// The steady clock does not jump when the system time is changed. Only differences of these values
// mean anything.
u64 CVxvASFFileReader::NowMs() {
    return static_cast<u64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Ties the time of the next queued frame to the present moment, so that this frame is due now and
// later ones are measured from it. With an empty queue the last frame's time is used.
void CVxvASFFileReader::Rebase() {
    const u32 next = m_toc.empty() ? m_payload.dwTimeStamp : m_toc.front().time;
    m_startTick = NowMs();
    m_baseTime = m_lastTime = next;
    m_schedule = next;
}

void CVxvASFFileReader::CancelTimers() { AsfTimerMgr().Kill(reinterpret_cast<uintptr_t>(this)); }

// The lock is held while the callback runs. It is recursive, so the callback may call the reader
// on the same thread, but other threads wait until the delivery is over.
void CVxvASFFileReader::OnTimer(uintptr_t context, u32) {
    auto* reader = reinterpret_cast<CVxvASFFileReader*>(context);
    std::lock_guard<std::recursive_mutex> guard(reader->m_lock);
    reader->Deliver();
}

// One timer expiry: frames due now are handed to the callback, then the next timer is set
// for the next frame's time, scaled by the play rate. A long gap is bridged with empty
// frames every 30 ms.
// One frame to the callback; with timing print type 1 the time it took is printed (kind 1
// an empty gap frame, 2 a frame, 3 the end).
void CVxvASFFileReader::CallBack(int kind) {
    if (!m_callback) return;
    const bool timed = RecordSwitches().timingPrint == 1;
    const u64 start = timed ? NowMs() : 0;
    m_callback(m_context, m_state, m_payload.dwTimeStamp, &m_payload);
    if (timed) OspPrintf(1, 0, "CB %03d: %llu\n", kind, static_cast<unsigned long long>(NowMs() - start));
}

// Hands out frames in one go while the next one is due within 10 ms, then sets a single timer for
// the rest of the wait. Needs m_lock held. Each expiry sets its own successor, so returning
// without a timer ends playback.
void CVxvASFFileReader::Deliver() {
    if (!m_running || m_state != VXMFILE_STATE_PLAYING) return;
    const auto self = reinterpret_cast<uintptr_t>(this);
    // An empty frame has size 0 and a time 40 later, while the other fields still describe the
    // last real frame. A remainder of 1460 gives 36 empty frames; the 20 left are not above 40, so
    // the real frame follows.
    if (m_gapRemainder > 40) {
        m_payload.dwFrameSize = 0;
        m_payload.dwTimeStamp += 40;
        CallBack(1);
        m_gapRemainder -= 40;
        AsfTimerMgr().Add(30, &CVxvASFFileReader::OnTimer, self, true);
        return;
    }
    // Used only in mode 1, as the number of frames after which one expiry stops: 600 at factor 4,
    // and 300 at factor 1 or less.
    const u32 burst = m_rateMode == 1 && m_rateFactor > 1.0 ? static_cast<u32>(m_rateFactor * 150) : 300;
    // The end: the last frame record once more, with the new state.
    const auto end = [this](u16 rc) {
        m_state = rc == ASF_ERR_NO_VALUE ? VXMFILE_STATE_END : VXMFILE_STATE_PAUSED;
        CallBack(3);
        m_running = false;
    };
    for (u32 delivered = 1;; ++delivered) {
        // Only incomplete frames were left: the data ends here.
        if (const u16 rc = AssembleFrame()) return end(rc);
        PrintFrame();
        if (m_callback)
            CallBack(2);
        else
            ASF_PRINT("call back function is null, why?\n");
        if (const u16 rc = FindNextFrame()) return end(rc);
        const u32 next = m_toc.front().time;
        // Frames of different streams may be queued slightly out of time order. A step back counts
        // as no gap instead of wrapping to a huge one.
        double diff = next >= m_lastTime ? static_cast<double>(next - m_lastTime) : 0.0;
        m_lastTime = next;
        if (m_rateMode == 1) diff /= m_rateFactor;
        if (m_rateMode == 2) diff *= m_rateFactor;
        m_schedule += diff;
        // The wait is measured from the base and not from the last frame, so time spent in the
        // callback and late timers do not add up. With a base of 5000, a schedule of 5040 and 15
        // ms gone, 25 ms remain.
        long long sleep =
            static_cast<long long>(m_schedule) - m_baseTime - static_cast<long long>(NowMs() - m_startTick);
        // A late frame gets no wait, so the loop sends it at once and playback catches up.
        if (sleep < 0) sleep = 0;
        // For a wait of 1500, the next timer comes after 40 and the other 1460 are filled with
        // empty frames.
        if (sleep > 1000) {
            m_gapRemainder = static_cast<u32>(sleep - 40);
            sleep = 40;
        }
        if (AsfFileDebugLevel(this) == ASF_DEBUG_TIMING)
            OspPrintf(
                1, 0,
                "[asflib]m_byLastStreamNum:[%u], m_dwLastFrameNum:[%u], m_dwNextFrameTime:[%u], nSleepTime:[%d]\n",
                m_payload.byStreamNumber, m_payload.dwFrameId, next, static_cast<int>(sleep));
        const bool burstOver = m_rateMode == 1 && delivered > burst;
        // The state is tested again because the callback may have paused the reader. The timer set
        // in that case finds Deliver returning at once.
        if (sleep > 10 || m_state != VXMFILE_STATE_PLAYING || burstOver) {
            // When a burst is cut off while frames are still late, the 1 ms timer lets this call
            // return and release m_lock, so other threads get a turn.
            const u32 wait = sleep == 0 && m_state == VXMFILE_STATE_PLAYING ? 1 : static_cast<u32>(sleep);
            if (!AsfTimerMgr().Add(wait, &CVxvASFFileReader::OnTimer, self, true))
                ASF_PRINT("[asffile]timercallback: add timer fail!!!\n");
            return;
        }
    }
}

// Stops timed playback and takes the next frame from the same position. The result points to the
// reader's own record, which the next call overwrites. The last frame is returned with 0 and the
// end state together; only the call after it returns ASF_ERR_FILE_END.
u16 CVxvASFFileReader::GetNextFrame(u32* state, TStreamDataPayload** frame) {
    CancelTimers();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_running = false;
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!state || !frame) return ASF_ERR_NULL_POINTER;
    *frame = &m_payload;
    // The queue is empty on the first call after opening, so the first packets are read here.
    if (m_state != VXMFILE_STATE_END && m_toc.empty() && FindNextFrame() != 0) m_state = VXMFILE_STATE_END;
    if (m_state == VXMFILE_STATE_END) {
        *state = m_state;
        return ASF_ERR_FILE_END;
    }
    m_state = VXMFILE_STATE_PULLED;
    if (AssembleFrame() != 0) {
        // Only incomplete frames were left.
        m_state = VXMFILE_STATE_END;
        *state = m_state;
        return ASF_ERR_FILE_END;
    }
    PrintFrame();
    // Looks ahead so that the end can be reported with the last frame. This only changes the
    // queue, not the frame just assembled.
    if (FindNextFrame() != 0) m_state = VXMFILE_STATE_END;
    *state = m_state;
    return 0;
}

void CVxvASFFileReader::PrintFrame() {
    if (AsfFileDebugLevel(this) != ASF_DEBUG_FRAMES) return;
    OspPrintf(1, 0, "[asflib]frame stream:[%u], id:[%u], time:[%u], size:[%u], key:[%u]\n", m_payload.byStreamNumber,
              m_payload.dwFrameId, m_payload.dwTimeStamp, m_payload.dwFrameSize, m_payload.dwKeyFrame);
}

// The queue and the packet position are kept, so Resume goes on with the next frame.
u16 CVxvASFFileReader::Pause() {
    CancelTimers();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    // A timer expiry may already be waiting for m_lock. With this flag down it delivers nothing
    // and sets no new timer.
    m_running = false;
    m_state = VXMFILE_STATE_PAUSED;
    return 0;
}

u16 CVxvASFFileReader::Resume() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
        // A reader at its end has nothing to resume; Start has to set a new position first.
        if (m_state == VXMFILE_STATE_END) return 0;
        m_state = VXMFILE_STATE_PLAYING;
        m_running = true;
        // Without this, the length of the pause would count as delay, and after a pause of 10 s
        // the frames of those 10 s would be sent in one rush.
        Rebase();
    }
    const auto self = reinterpret_cast<uintptr_t>(this);
    // A timer may still be pending, and a second one would start a second chain of expiries. The
    // lock has been released by the block above before the manager is called.
    if (AsfTimerMgr().Count(self) == 0 && !AsfTimerMgr().Add(0, &CVxvASFFileReader::OnTimer, self))
        ASF_PRINT("[asffile]resume:add timer fail! should return an err value\n");
    return 0;
}

// Stopping keeps the position, as pausing does.
u16 CVxvASFFileReader::Stop() { return Pause(); }

// Can be called repeatedly: a closed reader has no file left to close, and the result is 0 again.
u16 CVxvASFFileReader::Close() {
    CancelTimers();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_running = false;
    Reset();
    return 0;
}

// This is the number stated in the header, which includes objects of types the reader steps over.
u16 CVxvASFFileReader::GetHeaderObjectCount(u32* count) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!count) return ASF_ERR_PARAM;
    *count = m_headerObjects;
    return 0;
}

// Lengths are in bytes as stored in the file, and all four pointers are required. They tell the
// caller what GetContentDescription can deliver at most.
u16 CVxvASFFileReader::GetContentDescriptionLength(u16* title, u16* author, u16* copyright, u16* description) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!m_hasContent) return ASF_ERR_NO_VALUE;
    if (!title || !author || !copyright || !description) return ASF_ERR_PARAM;
    *title = static_cast<u16>(m_content[0].size());
    *author = static_cast<u16>(m_content[1].size());
    *copyright = static_cast<u16>(m_content[2].size());
    *description = static_cast<u16>(m_content[3].size());
    return 0;
}

// The caller gives four buffers and the bytes wanted for each. Fewer than stored is allowed: 10 of
// a 20-byte title copies the first 10. More is refused, and no terminator is added.
u16 CVxvASFFileReader::GetContentDescription(TContentDescriptionProperty* c) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!m_hasContent) return ASF_ERR_NO_VALUE;
    if (!c) return ASF_ERR_PARAM;
    const u16 lengths[4] = {c->wTitleLength, c->wAuthorLength, c->wCopyrightLength, c->wDescriptionLength};
    u8* texts[4] = {c->pbyTitle, c->pbyAuthor, c->pbyCopyright, c->pbyDescription};
    // All four are checked before the first copy, so a refused call writes nothing.
    for (int i = 0; i < 4; ++i)
        if (lengths[i] > m_content[i].size() || (lengths[i] && !texts[i])) return ASF_ERR_PARAM;
    for (int i = 0; i < 4; ++i) memcpy(texts[i], m_content[i].data(), lengths[i]);
    return 0;
}

u16 CVxvASFFileReader::GetErrorCorrectionType(u16* type) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!m_hasErrorCorrection) return ASF_ERR_NO_VALUE;
    if (!type) return ASF_ERR_PARAM;
    *type = m_errorCorrectionType;
    return 0;
}

u16 CVxvASFFileReader::GetErrorCorrectionDataLen(u32* length) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!m_hasErrorCorrection) return ASF_ERR_NO_VALUE;
    if (!length) return ASF_ERR_PARAM;
    *length = static_cast<u32>(m_errorCorrectionData.size());
    return 0;
}

// The length must equal the stored one exactly, unlike the texts above, so
// GetErrorCorrectionDataLen is asked first.
u16 CVxvASFFileReader::GetErrorCorrectionData(u8* data, u32 length) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_state == VXMFILE_STATE_CLOSED) return ASF_ERR_NULL_POINTER;
    if (!m_hasErrorCorrection) return ASF_ERR_NO_VALUE;
    if (length != m_errorCorrectionData.size() || (length && !data)) return ASF_ERR_PARAM;
    if (length) memcpy(data, m_errorCorrectionData.data(), length);
    return 0;
}
