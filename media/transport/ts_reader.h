// TS reader: 188-byte pieces of a single-program transport stream into PES frames.
#pragma once

#include <vector>

#include "media/transport/tsps_internal.h"

// Holds the state between pieces: sync search, PID lists and half-gathered frames. Nothing is
// locked, so calls on one reader must not overlap.
class CTsReader {
public:
    CTsReader(const CTsReader&) = delete;
    CTsReader& operator=(const CTsReader&) = delete;
    static CTsReader* Open(TSPSREADCALLBACK pfCallback, void* pvContext);
    u16 InputStream(const u8* pbyData, u32 dwLen);

private:
    struct TSlot {
        u8 assigned = 0xFF;
        // Type the current unit started with; a new table may change assigned meanwhile.
        u8 collecting = 0;
        std::vector<u8> buf;
        u32 len = 0;
        // Whole PES size including its first 6 bytes; 0 or 6 means unknown.
        u32 expected = 0;
        bool inProgress = false;
        u32 frameCount = 0;
    };
    struct THeader {
        u16 pid;
        u8 unitStart;
        u8 afc;
        u8 cc;
        u8 afLen;
        u32 headerLen;
    };

    CTsReader() = default;
    u16 ProcessPacket(const u8* p);
    u16 ReadSection(const u8* p, const THeader& h, bool pat);
    u16 Collect(const u8* p, const THeader& h, u8 streamType);
    u16 HandOver(TSlot& slot);

    TSPSREADCALLBACK m_pfCallback = nullptr;
    void* m_pvContext = nullptr;
    bool m_bSync = true;
    u8 m_abySync[376]{};
    u32 m_dwSyncLen = 0;
    u8 m_abyHeld[188]{};
    // Bytes of the next packet already received, below 188 between calls.
    u32 m_dwHeld = 0;
    u8 m_byPrograms = 0;
    u16 m_awPmtPid[4]{};
    u16 m_awProgramNumber[4]{};
    struct TPmt {
        u16 pcrPid;
        u8 count;
        u8 types[4];
        u16 pids[4];
    } m_atPmt[4]{};
    bool m_bUsable = false;
    // ProcessPacket assigns slot 0 to video and slot 1 to audio.
    TSlot m_atSlot[4];
    TTspsFrame m_tFrame{};
};
