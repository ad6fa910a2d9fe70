// The ASF record writer: 8000-byte data packets with one frame per media object, an index
// parameters object and a one-second simple index per video stream, and a header of fixed
// size kept in place by a padding object, so that the file stays readable while it grows.
// An optional ZRT head comes before the ASF body.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "media/record/asf_guid.h"
#include "media/record/asf_stream.h"
#include "media/record/vxm_file.h"

class CVxvASFFileWriter : public IVxmFileWriter {
public:
    CVxvASFFileWriter() = default;
    ~CVxvASFFileWriter() override;

    u16 Open(const char* path, TZrtFileHead* head, u32 param) override;
    u16 AddStream(TStreamProperty* stream) override;
    u16 BeginWriting() override;
    u16 WriteSample(u8 streamNumber, const u8* data, u32 size, bool key, u32 timeStamp, u16 duration,
                    u32* fileLength) override;
    u16 EndWriting() override;
    u16 Close() override;
    u16 SetASFFileProperty(const TAsfFileProperty* property) override;
    u16 SetContentProperty(const TContentDescriptionProperty* content) override;
    u16 SetAsfParam(u32 flag) override;
    u16 SetPrintLevel(u32 level) override;

    // The clock of the packets' Duration field (ms); tests give a fixed one.
    void SetTickSource(u32 (*tick)()) { m_tick = tick; }

private:
    struct TExtStream {
        u16 streamNumber;
        u32 dataBitrate;
    };
    struct TIndex {
        u8 streamNumber = 0;
        std::vector<u8> entries;  // 6 bytes each
        u32 keyPacket = 0;
        u16 keyPacketCount = 0;
        u32 maxPacketCount = 0;
    };
    struct TStreamState {
        bool present = false;
        u8 nextObject = 0;
        u32 frames = 0;
    };

    void Reset();
    u16 WriteAt(u64 pos, const void* data, size_t size);
    u16 WriteHeader();
    void BuildHeaderObjects(CLeWriter& w, u32* objectCount);
    void RegisterStreams();
    u16 PackFrame(u8 stream, const u8* data, u32 size, bool key, u32 t);
    u16 FlushPacket();
    void OpenPacket(u32 t);
    void AddPayload(u8 stream, u8 object, u32 offset, u32 total, u32 t, bool key, const u8* data, u32 length,
                    bool multiple);
    void UpdateIndex(bool finishing);
    TIndex* IndexOf(u8 stream);
    u64 DataStart() const { return m_headLength + m_headerSize; }

    std::mutex m_lock;
    bool m_open = false;
    FILE* m_file = nullptr;
    std::string m_path;
    u32 m_printLevel = 900;
    u32 (*m_tick)() = nullptr;

    // Header state.
    u32 m_headLength = 0;
    u32 m_headerSize = 0;  // fixed at the first header write
    u32 m_firstObjectsSize = 0;
    std::vector<TAsfStream> m_streams;
    std::vector<TExtStream> m_ext;
    std::vector<u8> m_content[4];
    bool m_contentSet = false;
    TAsfGuid m_fileId{};
    bool m_fileIdChosen = false;
    bool m_finished = false;
    bool m_writing = false;
    u32 m_simpleIndexFlag = 1;

    // Data state.
    u8 m_packet[kAsfPacketSize] = {};
    u32 m_used = 0;
    u32 m_payloadCount = 0;
    u32 m_packetCount = 0;
    u32 m_lastPacketTick = 0;
    TStreamState m_stream[128];
    bool m_anyFrame = false;
    u32 m_firstTime = 0;
    u32 m_lastTime = 0;
    u32 m_maxTime = 0;
    u32 m_endTime = 0;
    u32 m_indexTime = 0;
    bool m_indexFull = false;
    bool m_indexStarted = false;
    std::vector<TIndex> m_indexes;
    u64 m_fileEnd = 0;
};
