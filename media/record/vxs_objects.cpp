/*
 * Decodes the parts of a VXS file from one buffered FILE. An object has to be bound with
 * SetFileAndPosition first; its reader then fetches a block through ReadData, points the parse
 * cursor at it and takes little-endian fields in file order, returning success only if the block's
 * GUID matches. The FILE's position is shared by the objects bound to the same file, so a read
 * that continues from the current position relies on nothing else having moved it. Results are u16
 * codes, with zero for success.
 */
#include "media/record/vxs_objects.h"

#include <cerrno>
#include <cstring>

#include "platform/osp/osp.h"

bool operator==(const TVxsGuid& a, const TVxsGuid& b) {
    return a.dwData1 == b.dwData1 && a.wData2 == b.wData2 && a.wData3 == b.wData3 &&
           std::memcmp(a.abyData4, b.abyData4, sizeof a.abyData4) == 0;
}

#include "media/record/vxs_lib.h"

u16 VxslibSeekFile(FILE* file, s64 offset, u32 method) {
    // These numbers differ from the usual stdio ones: 1 is the end and 2 the current position. The
    // table has to keep this order, and the method is range-checked before it is used as an index.
    static constexpr int kWhence[] = {SEEK_SET, SEEK_END, SEEK_CUR};
    if (method > 2) {
        OspPrintf(1, 0, "VxslibSeekFile(): dwMoveMethos err %d\n", int(method));
        return VXS_ERR_READ;
    }
    if (!file) return VXS_ERR_PARAM;
    if (fseeko(file, off_t(offset), kWhence[method]) != 0) {
        OspPrintf(1, 0, "VxslibSeekFile(): fseek() err %d\n", errno);
        return VXS_ERR_READ;
    }
    return 0;
}

u16 VxslibTellFile(FILE* file, u64* position) {
    if (!file || !position) return VXS_ERR_PARAM;
    const off_t at = ftello(file);
    if (at < 0) {
        OspPrintf(1, 0, "VxslibTellFile(): ftell() err %d\n", errno);
        return VXS_ERR_READ;
    }
    *position = u64(at);
    return 0;
}

u16 CVXSObjectUnit::SetFileAndPosition(FILE* file, u64 offset) {
    if (!file) return VXS_ERR_PARAM;
    // File and start offset are stored before the seek, so after a failed seek they are already
    // the new ones while m_qwPosition keeps its old value.
    m_pFile = file;
    m_qwStart = offset;
    if (const u16 rc = VxslibSeekFile(file, s64(offset), 0)) return rc;
    m_qwPosition = offset;
    return 0;
}

u16 CVXSObjectUnit::Rewind() { return m_pFile ? SetFileAndPosition(m_pFile, m_qwStart) : VXS_ERR_PARAM; }

u16 CVXSObjectUnit::ReadData(u8* buffer, u32 length, u64 offset, u32* read) {
    *read = 0;
    if (!m_pFile || !buffer) return VXS_ERR_PARAM;
    if (offset)
        if (VxslibSeekFile(m_pFile, s64(offset), 0)) return VXS_ERR_READ;
    const size_t got = fread(buffer, 1, length, m_pFile);
    // A short count may simply be the end of the file; ferror tells a real failure apart. The flag
    // is sticky, so without clearerr a later short read at the end would be taken for an error as
    // well.
    if (got < length && ferror(m_pFile)) {
        OspPrintf(1, 0, "fread() err, err code : %d\n", errno);
        clearerr(m_pFile);
        return VXS_ERR_READ;
    }
    *read = u32(got);
    // The result is not checked: if the position cannot be told, m_qwPosition keeps its earlier
    // value and the read still counts as done.
    VxslibTellFile(m_pFile, &m_qwPosition);
    return 0;
}

void CVXSObjectUnit::BeginParse(const u8* base, size_t size) {
    m_pbyBase = m_pbyCursor = base;
    m_pbyEnd = base + size;
}

// All or nothing: when fewer bytes are left than asked for, neither the cursor nor the output
// changes. With 3 bytes left a u32 is refused, but a u16 still succeeds.
bool CVXSObjectUnit::Take(void* out, size_t size) {
    if (size_t(m_pbyEnd - m_pbyCursor) < size) return false;
    std::memcpy(out, m_pbyCursor, size);
    m_pbyCursor += size;
    return true;
}

bool CVXSObjectUnit::TakeGuid(TVxsGuid* g) {
    return TakeLe(&g->dwData1) && TakeLe(&g->wData2) && TakeLe(&g->wData3) && Take(g->abyData4, 8);
}

// Reads from where the file stands, so the object must be positioned at the head block first. Both
// records are filled as the parse goes on; after a format error some fields may be set and others
// not.
u16 CFileHeadObject::ReadFileHead(TVxsFileHead* head, TVxsStreamHead* stream) {
    u32 got = 0;
    if (const u16 rc = ReadData(m_abyBlock, kVxsHeadBlockSize, 0, &got)) {
        VxsPrint("cfileheadobject::readfilehead: read file head fail: %d\n", rc);
        return rc;
    }
    // What the file lacks of the block reads as zeros, which no GUID check passes.
    std::memset(m_abyBlock + got, 0, kVxsHeadBlockSize - got);
    BeginParse(m_abyBlock, kVxsHeadBlockSize);
    TakeGuid(&head->tGuid);
    TakeLe(&head->qwSize);
    if (!(head->tGuid == kVxsHeadGuid)) {
        VxsPrint("CFileHeadObject::ReadFileHead: file head guid compare fail\n");
        return VXS_ERR_FORMAT;
    }
    TakeLe(&head->dwMagic);
    TakeLe(&head->byValue);
    if (head->dwMagic != kVxsMagic) {
        VxsPrint("CFileHeadObject::ReadFileHead: this file is not vxs file\n");
        return VXS_ERR_FORMAT;
    }
    TakeGuid(&stream->tGuid);
    TakeLe(&stream->qwSize);
    if (!(stream->tGuid == kVxsStreamGuid)) {
        VxsPrint("CFileHeadObject::ReadFileHead: file stream guid compare fail\n");
        return VXS_ERR_FORMAT;
    }
    TakeLe(&stream->dwValue1);
    TakeLe(&stream->dwValue2);
    TakeLe(&stream->dwIndexOffset);
    TakeLe(&stream->dwValue3);
    TakeLe(&stream->byValue1);
    TakeLe(&stream->byValue2);
    Take(stream->abyStreamMap, kVxsStreamIds);
    return 0;
}

namespace media {

u16 CDataObject::ReadDataHead(TVxsDataHead* head) {
    u8 block[kVxsDataHeadSize];
    u32 got = 0;
    if (const u16 rc = ReadData(block, sizeof block, m_qwStart, &got)) return rc;
    if (got < sizeof block) std::memset(block + got, 0, sizeof block - got);
    BeginParse(block, sizeof block);
    TakeGuid(&m_tHead.tGuid);
    TakeLe(&m_tHead.qwSize);
    TakeLe(&m_tHead.dwPacketCount);
    if (!(m_tHead.tGuid == kVxsDataGuid)) {
        VxsPrint("CDataObject::ReadDataHead: data head guid compare fail\n");
        return VXS_ERR_FORMAT;
    }
    // The count is taken over only after the GUID matched, because ReadPacket uses it to recognise
    // the last packet.
    m_dwPacketCount = m_tHead.dwPacketCount;
    if (head) *head = m_tHead;
    return 0;
}

// The offset has to be the start of a packet header, since ReadPacket parses whatever comes next.
// It also becomes the start to which Rewind returns.
u16 CDataObject::SetPos(u64 offset) {
    if (const u16 rc = SetFileAndPosition(m_pFile, offset)) return rc;
    m_dwLastPacket = 0xFFFFFFFF;
    return 0;
}

// On success the file is left at the following packet, so repeated calls walk the data in order.
// dwDataLen is the capacity on entry and the packet's length on return; a caller that reuses the
// record has to set it again before each call.
u16 CDataObject::ReadPacket(TVxsPacket* p) {
    u8 header[kVxsPacketHeaderSize];
    u32 got = 0;
    if (const u16 rc = ReadData(header, sizeof header, 0, &got)) {
        VxsPrint("cdataobject::readpacket: read data from disk fail: %d\n", rc);
        return rc;
    }
    // A file that ends inside a packet header has no further packet.
    if (got < sizeof header) {
        VxsPrint("cdataobject::readpacket: read data from disk fail: %d\n", VXS_ERR_READ);
        return VXS_ERR_READ;
    }
    BeginParse(header, sizeof header);
    u32 number = 0, length = 0;
    TakeLe(&number);
    TakeLe(&length);
    TakeLe(&p->dwTimeStamp);
    TakeLe(&p->wValue1);
    TakeLe(&p->wValue2);
    TakeLe(&p->byStreamId);
    TakeLe(&p->byKeyFrame);
    TakeLe(&p->byFrameBorder);
    p->dwReserved = 0;
    // Only a length the format allows can mean a small buffer; one above the limit falls through
    // to the data check below. The header is already consumed here, so the file stands at the
    // packet's data.
    if (length > p->dwDataLen && length <= kVxsMaxPacketData) {
        VxsPrint("CDataObject::ReadPacket: pack.datalen [%d] too small for read data len [%d]\n", int(p->dwDataLen),
                 int(length));
        return VXS_ERR_BUFFER_SMALL;
    }
    if (p->byStreamId >= kVxsStreamIds || p->byKeyFrame > kVxsMaxKeyFlag || p->byFrameBorder > kVxsMaxBorderFlag ||
        length == 0 || length > kVxsMaxPacketData) {
        VxsPrint("CDataObject::ReadPacket: data err, streamid [%d] keyframe [%d] frameborder[%d] datalen[%d]\n",
                 p->byStreamId, p->byKeyFrame, p->byFrameBorder, int(length));
        return VXS_ERR_PACKET;
    }
    if (const u16 rc = ReadData(p->pbyData, length, 0, &got)) return rc;
    if (got < length) return VXS_ERR_READ;  // the file ends inside the packet's data
    p->dwDataLen = length;
    m_dwLastPacket = number;
    // Packets are numbered from zero: with a count of 10, packet 9 returns VXS_ERR_END although
    // its data is complete, so this code does not mean that the record is empty. A count of zero
    // turns the test off.
    return m_dwPacketCount && number == m_dwPacketCount - 1 ? VXS_ERR_END : 0;
}

}  // namespace media

u16 CVxsIndexObject::ReadIndex(u64 fileSize) {
    u8 block[kVxsIndexHeadSize];
    u32 got = 0;
    if (const u16 rc = ReadData(block, sizeof block, m_qwStart, &got)) {
        VxsPrint("CVxsIndexObject::ReadIndex() : read data from disk fail\n");
        return rc;
    }
    if (got < sizeof block) std::memset(block + got, 0, sizeof block - got);
    BeginParse(block, sizeof block);
    TakeGuid(&m_tGuid);
    TakeLe(&m_qwObjectSize);
    TakeLe(&m_dwCount);
    if (!(m_tGuid == kVxsIndexGuid)) {
        VxsPrint("CVxsIndexObject::ReadIndex: index guid compare fail\n");
        return VXS_ERR_FORMAT;
    }
    // The object's size, its entry count and the file must agree before anything is
    // allocated or read: an object smaller than its head, one reaching past the end of the
    // file or a count the object cannot hold is refused.
    if (m_qwObjectSize < kVxsIndexHeadSize || m_qwStart > fileSize || m_qwObjectSize > fileSize - m_qwStart ||
        (m_qwObjectSize - kVxsIndexHeadSize) / 4 < m_dwCount) {
        // With 40 bytes after the head, a count of 10 passes and 11 ends here. The earlier tests
        // come first so that neither subtraction in the later ones can wrap below zero.
        VxsPrint("CVxsIndexObject::ReadIndex: index size %llu does not hold %u entries\n",
                 static_cast<unsigned long long>(m_qwObjectSize), m_dwCount);
        m_dwCount = 0;
        return VXS_ERR_FORMAT;
    }
    // A count of zero still allocates one element, and nothrow turns a failed allocation into a
    // null pointer that can be reported as a code.
    m_pdwEntries.reset(new (std::nothrow) u32[m_dwCount ? m_dwCount : 1]);
    if (!m_pdwEntries) {
        VxsPrint("CVxsIndexObject::ReadIndex(): alloc mem fail\n");
        m_dwCount = 0;
        return VXS_ERR_NO_MEMORY;
    }
    std::unique_ptr<u8[]> raw(new (std::nothrow) u8[size_t(m_dwCount) * 4 + 1]);
    if (!raw) {
        VxsPrint("CVxsIndexObject::ReadIndex(): alloc mem fail\n");
        m_dwCount = 0;
        return VXS_ERR_NO_MEMORY;
    }
    // Offset zero continues right behind the head that the first read consumed, which is where the
    // entries begin.
    const u16 rc = ReadData(raw.get(), m_dwCount * 4, 0, &got);
    if (rc || got < m_dwCount * 4) {
        VxsPrint("CVxsIndexObject::ReadIndex(): read data from disk fail: %d\n", rc ? rc : VXS_ERR_READ);
        // Clearing the count makes GetPacketOffset refuse every second instead of handing out
        // entries that were never filled.
        m_dwCount = 0;
        return rc ? rc : VXS_ERR_READ;
    }
    BeginParse(raw.get(), size_t(m_dwCount) * 4);
    for (u32 i = 0; i < m_dwCount; ++i) TakeLe(&m_pdwEntries[i]);
    return 0;
}

// The second is the array index itself, so second 5 reads the sixth entry. On failure the output
// is left untouched.
u16 CVxsIndexObject::GetPacketOffset(u32 second, u32* offset) const {
    if (second >= m_dwCount || !m_pdwEntries) return VXS_ERR_BEYOND_INDEX;
    *offset = m_pdwEntries[second];
    return 0;
}
