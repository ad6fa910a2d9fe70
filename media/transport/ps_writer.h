// PS writer: each frame into one piece of an MPEG-2 program stream (pack header, tables on key
// frames, PES packets), handed to the output callback in one call.
#pragma once

#include <vector>

#include "media/transport/tsps_internal.h"

class CPsWriter {
public:
    CPsWriter(const CPsWriter&) = delete;
    CPsWriter& operator=(const CPsWriter&) = delete;
    static CPsWriter* Open(u32 dwBufSize, TSPSWRITECALLBACK pfCallback, void* pvContext);
    u16 SetProgram(u8 byVideoType, u8 byAudioType);
    u16 WriteFrame(TTspsFrame* ptFrame);
    u16 WriteEnd();

private:
    struct TSysStream {
        u8 id;
        u8 scale;
        u16 size;
    };
    struct TMapStream {
        u8 type;
        u8 id;
    };

    CPsWriter() = default;
    void WriteSystemHeader();
    void WriteMap();
    void AppendStream(u8 type, u8 id);

    TSPSWRITECALLBACK m_pfCallback = nullptr;
    void* m_pvContext = nullptr;
    std::vector<u8> m_vBuf;
    u32 m_dwPos = 0;
    TSysStream m_atSys[4]{};
    u8 m_bySysCount = 0;
    TMapStream m_atMap[4]{};
    u8 m_byMapCount = 0;
    u8 m_byVideoType = 0;
    u8 m_byAudioType = 0;
    u32 m_dwLastRepeat = 0;
};
