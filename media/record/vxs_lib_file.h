// One open VXS file of the VXS library with its timing state: it positions the file at a
// second and delivers the packets on the library's timer, paced by their time stamps and
// the play rate.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>

#include "media/record/vxs_objects.h"

class CVxsLibFile {
public:
    CVxsLibFile();
    ~CVxsLibFile();
    CVxsLibFile(const CVxsLibFile&) = delete;
    CVxsLibFile& operator=(const CVxsLibFile&) = delete;

    u16 BeginRead(const char* path, PVXSREADCALLBACK callback, uintptr_t context);
    u16 StartAutoRead();
    u16 StopAutoRead();
    u16 PauseAutoRead();
    u16 ResumeAutoRead();
    u16 SetReadPos(u32 second);
    u16 SetPlayRate(u8 type, u8 value);
    // Reads the next packet into the record under the file lock.
    u16 ReadPacket(TVxsPacket* packet);
    void Close();

    u8 State() const { return m_byState; }
    bool IsOpen() const { return m_bOpen; }
    double RateFactor() const { return m_dbRate; }
    const TVxsStreamHead& StreamHead() const { return m_tStream; }
    u32 IndexEntries() const { return m_pcIndex ? m_pcIndex->EntryCount() : 0; }

    static void VxsTimerProc(uintptr_t dwUser, u32 dwDue, u32 dwLate);

private:
    // The file lock, taken when the library's lock switch is on.
    std::unique_lock<std::mutex> FileLock();
    void CloseLocked();
    u16 ReadPacketLocked(TVxsPacket* packet);
    void ResetTiming();
    void TimeCallback(u32 dwDue, u32 dwLate);

    std::mutex m_lock;
    bool m_bSemFailed = false;
    FILE* m_pFile = nullptr;
    std::unique_ptr<CFileHeadObject> m_pcHead;
    std::unique_ptr<media::CDataObject> m_pcData;
    std::unique_ptr<CVxsIndexObject> m_pcIndex;
    TVxsFileHead m_tHead{};
    TVxsStreamHead m_tStream{};
    TVxsDataHead m_tData{};
    bool m_bOpen = false;
    u8 m_byState = VXS_STATE_READY;
    PVXSREADCALLBACK m_pfCallback = nullptr;
    uintptr_t m_dwContext = 0;
    u32 m_hTimer = 0;
    u8 m_byRateType = VXS_RATE_NORMAL;
    double m_dbRate = 1.0;
    bool m_bStarted = false;
    u32 m_dwStartTick = 0;
    bool m_bHaveFirstTs = false;
    u32 m_dwFirstTs = 0;
    u32 m_dwLastTick = 0;
    bool m_bResumed = false;
    u32 m_dwPauseTick = 0;
    u32 m_dwPausedTotal = 0;
    bool m_bEnd = false;
    TVxsPacket m_tPacket{};
    u8 m_abyData[kVxsMaxPacketData] = {};
};
