// The objects of a VXS file: the head block with the stream description, the data object
// with its packets and the per-second index. Each reads through the buffered file it is
// bound to and parses with a cursor over what it read.
#pragma once

#include <cstdio>
#include <memory>

#include "media/record/vxs_format.h"

struct TVxsFileHead {
    TVxsGuid tGuid;
    u64 qwSize;
    u32 dwMagic;
    u8 byValue;
};

struct TVxsStreamHead {
    TVxsGuid tGuid;
    u64 qwSize;
    u32 dwValue1;
    u32 dwValue2;
    u32 dwIndexOffset;
    u32 dwValue3;
    u8 byValue1;
    u8 byValue2;
    u8 abyStreamMap[kVxsStreamIds];
};

struct TVxsDataHead {
    TVxsGuid tGuid;
    u64 qwSize;
    u32 dwPacketCount;
};

// Seeks a file: method 0 from the start, 1 from the end, 2 from the current position.
u16 VxslibSeekFile(FILE* file, s64 offset, u32 method);
u16 VxslibTellFile(FILE* file, u64* position);

class CVXSObjectUnit {
public:
    virtual ~CVXSObjectUnit() = default;
    virtual u32 Query() const { return 1; }
    virtual u16 SetFileAndPosition(FILE* file, u64 offset);
    virtual void SetObjectSize(u64 size) { m_qwSize = size; }
    virtual u16 Rewind();

protected:
    // Reads at the offset (0 = where the file stands); a short read at the end is no error,
    // *read tells how much came.
    u16 ReadData(u8* buffer, u32 length, u64 offset, u32* read);
    void BeginParse(const u8* base, size_t size);
    bool Take(void* out, size_t size);
    bool TakeGuid(TVxsGuid* guid);
    template <class T>
    bool TakeLe(T* out) {
        u8 b[sizeof(T)];
        if (!Take(b, sizeof b)) return false;
        T v = 0;
        for (size_t i = sizeof(T); i-- > 0;) v = T((v << 8) | b[i]);
        *out = v;
        return true;
    }

    u64 m_qwSize = 0;
    FILE* m_pFile = nullptr;
    u64 m_qwStart = 0;
    u64 m_qwPosition = 0;
    const u8* m_pbyBase = nullptr;
    const u8* m_pbyCursor = nullptr;
    const u8* m_pbyEnd = nullptr;
};

class CFileHeadObject : public CVXSObjectUnit {
public:
    u16 ReadFileHead(TVxsFileHead* head, TVxsStreamHead* stream);

private:
    u8 m_abyBlock[kVxsHeadBlockSize] = {};
};

namespace media {

// The data object of a VXS file (not the toolkit's drag-and-drop object of the same name).
class CDataObject : public CVXSObjectUnit {
public:
    u16 ReadDataHead(TVxsDataHead* head);
    // Reads the next packet into the record (its dwDataLen gives the capacity); 0, 7010
    // for the file's last packet, else an error code.
    u16 ReadPacket(TVxsPacket* packet);
    u16 SetPos(u64 offset);
    u32 PacketCount() const { return m_dwPacketCount; }

private:
    TVxsDataHead m_tHead{};
    u32 m_dwPacketCount = 0;
    u32 m_dwLastPacket = 0xFFFFFFFF;
};

}  // namespace media

class CVxsIndexObject : public CVXSObjectUnit {
public:
    // Reads the index; the entries kept are those the object holds in the file, at most
    // its count.
    u16 ReadIndex(u64 fileSize);
    u16 GetPacketOffset(u32 second, u32* offset) const;
    u32 EntryCount() const { return m_dwCount; }

private:
    TVxsGuid m_tGuid{};
    u64 m_qwObjectSize = 0;
    u32 m_dwCount = 0;
    std::unique_ptr<u32[]> m_pdwEntries;
};
