// PS reader: a program stream in pieces of any size into elementary-stream frames of one video
// and up to two audio streams.
#pragma once

#include <vector>

#include "media/transport/tsps_internal.h"

class CPsReader {
public:
    CPsReader(const CPsReader&) = delete;
    CPsReader& operator=(const CPsReader&) = delete;
    static CPsReader* Open(u32 dwMaxFrameSize, TSPSREADCALLBACK pfCallback, void* pvContext);
    u16 InputStream(const u8* pbyData, u32 dwLen);
    void ResetStream();

private:
    enum : int { ID_VIDEO = 0, ID_AUDIO = 1, ID_AUDIO2 = 2 };
    CPsReader() = default;
    u32 Parse(const u8* d, u32 n);
    void AppendContinuation(const u8* d, u32 n, bool warn);
    // Each returns bytes consumed, or 0 to stop the parse at this start code.
    u32 OnMap(const u8* d, u32 n);
    u32 OnPes(const u8* d, u32 n, u8 id);
    void HandOver();
    static int IdIndex(u8 id) { return id == 0xE0 ? ID_VIDEO : id == 0xC0 ? ID_AUDIO : id == 0xC1 ? ID_AUDIO2 : -1; }

    TSPSREADCALLBACK m_pfCallback = nullptr;
    void* m_pvContext = nullptr;
    u32 m_dwMax = 0;
    std::vector<u8> m_vFrame;
    u32 m_dwFrameLen = 0;
    std::vector<u8> m_vCarry;
    u32 m_dwCarryLen = 0;
    bool m_bFirstInput = true;
    bool m_bIncomplete = false;
    bool m_bResync = false;  // after a false pack header: bytes up to the next start code are dropped
    bool m_abInUse[3]{};
    u8 m_abyType[3]{};
    u8 m_byMapCount = 0;
    u8 m_abyMapId[4]{};
    u8 m_abyMapType[4]{};
    u32 m_dwFrameDts = 0;
    u8 m_byFrameType = 0;
    u8 m_byFrameId = 0xFF;
    u32 m_adwCounter[3]{};
    u16 m_wLastWidth = 0;
    u16 m_wLastHeight = 0;
    tsps::TPesInfo m_tPes{};
    TTspsFrame m_tFrame{};
};
