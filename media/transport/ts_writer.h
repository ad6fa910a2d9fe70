// TS writer: frames of one video and one audio stream into 188-byte transport packets.
#pragma once

#include <vector>

#include "media/transport/net_os.h"
#include "media/transport/tsps_internal.h"

// Owns the prepared tables, the counters and the work buffers. SetProgram does not take the
// semaphore, so it must not run alongside WriteFrame.
class CTsWriter {
public:
    CTsWriter(const CTsWriter&) = delete;
    CTsWriter& operator=(const CTsWriter&) = delete;
    static CTsWriter* Open(TSPSWRITECALLBACK pfCallback, void* pvContext);
    ~CTsWriter();
    u16 SetProgram(u8 byVideoType, u8 byAudioType);
    u16 WriteFrame(TTspsFrame* ptFrame);

private:
    struct TStream {
        u16 pid;
        u8 type;
    };
    struct TProgram {
        TStream streams[4];
        u8 count;
        u8 version;
        // Finished table packet; WriteFrame changes only its continuity counter.
        u8 pmt[188];
    };
    struct TDesc {
        u8 programs;
        TStream streams[4][4];
        u8 counts[4];
    };

    CTsWriter() = default;
    u16 NewPid();
    u16 BuildTables(const TDesc& desc);
    void BumpCc(u8* packet);
    void Emit(u8* packet, TTspsFrame* ptFrame);

    TSPSWRITECALLBACK m_pfCallback = nullptr;
    void* m_pvContext = nullptr;
    mnos::Sem m_hSem = nullptr;
    bool m_bTablesBuilt = false;
    u8 m_byPatVersion = 0;
    u8 m_byProgramCount = 0;
    u8 m_abyPat[188]{};
    TProgram m_atProgram[4]{};
    // PIDs handed out by NewPid; 0 marks a free entry.
    u16 m_awPidUsed[16]{};
    // Continuity counters by stream index; the tables keep theirs in their packets.
    u8 m_abyCc[4]{};
    u8 m_byVideoType = 0;
    u8 m_byAudioType = 0;
    u32 m_dwFrameCount = 0;
    u8 m_abyPacket[188]{};
    // Holds one whole PES packet while WriteFrame cuts it up.
    std::vector<u8> m_vPes;
};
