// The debug prints of one writer: its state, files and streams, and its buffer counters.
#include <cstring>

#include "media/recorder/rec_asf.h"
#include "media/recorder/recorder_table.h"
#include "media/recorder/rp_print.h"
#include "media/recorder/rp_util.h"

void CRecAsf::PrintInfo(int slot) const {
    // The library records in one mode only.
    RpPrintf("RecAsf[%d] id[%d] Info , State:0x%.2x(01: PreRec, 10: Rec) RecMode:%d\n", slot, m_dwRecoderId,
             m_dwRecState.load(), 0);
    if (IsRecording()) {
        RpPrintf("\tFile Mode:%s\n", m_tStart.m_bSmallFile ? "Small" : "Big");
        RpPrintf("\tPath:%s\n", m_tStart.m_achRecPath);
        RpPrintf("\tFile:%s\n", m_tStart.m_achRecName);
        RpPrintf("\tStart Time:%d\n", m_tStart.m_dwStartTime);
        RpPrintf("\tStart Sys Time: %d\n", static_cast<int>(m_qwStartTime));
        RpPrintf("\tTotalFileLength: %u-%u, CurFileLength:%u\n", static_cast<u32>(m_qwTotalBytes >> 32),
                 static_cast<u32>(m_qwTotalBytes), static_cast<u32>(m_qwCurFileLength));
        if (m_bCurFileOpened) {
            RpPrintf("\t\tCurFile Name:%s\n", m_achCurFile);
            RpPrintf("\t\tCurFile StartTime:%u NowTime:%u\n", static_cast<u32>(m_qwCurFileStartTime),
                     static_cast<u32>(m_cBuff.NowTime()));
        } else {
            RpPrintf("\t\tCurFile not start. wait stream incoming.\n");
        }
    }
    RpPrintf("\tVideo Received:%d\n", m_bVideoReceived ? 1 : 0);
    if (IsRecording())
        for (int i = 0; i < 3; ++i)
            RpPrintf("\tStream:%d init:%d type:%d width:%d height:%d\n", i, m_atStream[i].init, m_atStream[i].type,
                     m_atStream[i].width, m_atStream[i].height);
    RpPrintf("\tRec Type:%d\n", m_RecordType);
    const CRecorder* r = RpGetRecorder(m_dwRecoderId);
    if (!r) return;
    const TRecNetRcvParam& n = r->NetParam();
    char a[16], b[16];
    for (u8 i = 0; i < n.m_byNum && i < 3; ++i) {
        RpPrintf("stream[%d]\n", i);
        RpPrintf("recv address: %s:%d\n", RpIpToStr(n.m_atRcvAddr[i].m_dwIp, a), n.m_atRcvAddr[i].m_wPort);
        RpPrintf("recv back address: %s:%d\n", RpIpToStr(n.m_atBackAddr[i].m_dwIp, b), n.m_atBackAddr[i].m_wPort);
    }
}

void CRecAsf::PrintStatis() const {
    if (!IsRecording()) return;
    RpPrintf("\tRecordType: %d\n", m_RecordType);
    for (int i = 0; i < 3; ++i) {
        const TStreamStatis s = m_cBuff.Statis(i);
        RpPrintf("Stream:%d init:%d info:\n", i, s.init);
        RpPrintf("\tBuffNum:%d CurFrameDuration:%d InWaitKey:%d InFrameId:%u OutWaitKey:%u OutFrameId:%u\n", s.buffNum,
                 s.duration, s.inWaitKey, s.inFrameId, s.outWaitKey ? 1u : 0u, s.outFrameId);
        RpPrintf("\tBufMaxUsed:%d InputLost:%u Full:%u NullInsert:%u Lost:%u In:%u Out:%u\n", s.maxUsed, s.inputLost,
                 s.full, 0u, s.lost, s.in, s.out);
    }
}
