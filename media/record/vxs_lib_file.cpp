/*
 * Plays one VXS file by the clock. BeginRead opens it and loads head, data head and index;
 * StartAutoRead adds a timer, and each TimeCallback delivers packets until their media time
 * catches up with the play time, then adds the next timer. Pausing and stopping remove the timer,
 * while seeking and rate changes restart the time base. Methods that need both locks take the
 * timer list's lock first and the file's second; the reverse order in one place could block two
 * threads on each other.
 */
#include "media/record/vxs_lib_file.h"

#include <cerrno>
#include <cstring>

#include "media/record/vxs_lib.h"
#include "media/record/vxs_timer.h"

namespace {

// Time between two callbacks. A callback that ran 10 ms late asks for the next in 30 ms, and one
// 40 ms late or more asks for it at once, so lateness does not add up.
constexpr u32 kTickPeriodMs = 40;

}  // namespace

CVxsLibFile::CVxsLibFile() = default;

// Takes the list lock so that the timer entry holding this object's address is gone before the
// memory is.
CVxsLibFile::~CVxsLibFile() {
    std::lock_guard<std::mutex> list(VxsTimerLock());
    auto file = FileLock();
    CloseLocked();
}

// With the switch off the result owns no mutex, so callers can hold it in the same way in both
// cases.
std::unique_lock<std::mutex> CVxsLibFile::FileLock() {
    return VxsLockSwitch() ? std::unique_lock<std::mutex>(m_lock) : std::unique_lock<std::mutex>();
}

// Makes the next callback take a new start tick and the next packet a new first time stamp.
// Clearing m_bEnd allows reading again after the end. Position, state and rate stay as they are.
void CVxsLibFile::ResetTiming() {
    m_bStarted = false;
    m_bHaveFirstTs = false;
    m_dwPausedTotal = 0;
    m_bResumed = false;
    m_bEnd = false;
}

// The caller must hold both locks. It can run on a file that is closed or only half opened, which
// is how BeginRead cleans up after a failure.
void CVxsLibFile::CloseLocked() {
    if (m_hTimer) VxsRemoveTimersLocked(reinterpret_cast<uintptr_t>(this));
    m_hTimer = 0;
    m_bOpen = false;
    m_byState = VXS_STATE_READY;
    ResetTiming();
    if (m_pFile) fclose(m_pFile);
    m_pFile = nullptr;
    m_pcHead.reset();
    m_pcData.reset();
    m_pcIndex.reset();
}

void CVxsLibFile::Close() {
    std::lock_guard<std::mutex> list(VxsTimerLock());
    auto file = FileLock();
    CloseLocked();
}

u16 CVxsLibFile::BeginRead(const char* path, PVXSREADCALLBACK callback, uintptr_t context) {
    if (m_bSemFailed) {
        VxsPrint("cvxslibfile::beginread: sem create err\n");
        return VXS_ERR_SEM;
    }
    if (!path) return VXS_ERR_PARAM;
    std::lock_guard<std::mutex> list(VxsTimerLock());
    auto file = FileLock();
    // An earlier file is closed even if the new path then fails to open. A null path is refused
    // above and leaves the earlier file alone.
    CloseLocked();
    m_pfCallback = callback;
    m_dwContext = context;
    m_pFile = fopen(path, "rb");
    if (!m_pFile) {
        VxsPrint("cvxslibfile::beginwrite: file %s open fail: %d\n", path, errno);
        return VXS_ERR_OPEN;
    }
    m_pcHead.reset(new (std::nothrow) CFileHeadObject);
    m_pcData.reset(new (std::nothrow) media::CDataObject);
    m_pcIndex.reset(new (std::nothrow) CVxsIndexObject);
    if (!m_pcHead || !m_pcData || !m_pcIndex) {
        VxsPrint(!m_pcHead   ? "cvxslibfile::beginread: new CFileHeadObject fail\n"
                 : !m_pcData ? "cvxslibfile::beginread: new CDataObject fail\n"
                             : "cvxslibfile:beginread: new index object fail\n");
        CloseLocked();
        return VXS_ERR_NO_MEMORY;
    }
    u64 fileSize = 0;
    VxslibSeekFile(m_pFile, 0, 1);
    VxslibTellFile(m_pFile, &fileSize);
    struct TStep {
        const char* pszFail;
        u16 (*pfRun)(CVxsLibFile&, u64);
    };
    // The order matters: the head supplies dwIndexOffset for the index steps, and reading the
    // index moves the file position, so the move to the first packet comes last. Each message must
    // contain exactly one %d for the result code.
    static constexpr TStep kSteps[] = {
        {"cvxslibfile::beginread(): setfileandposition fail: %d\n",
         [](CVxsLibFile& f, u64) { return f.m_pcHead->SetFileAndPosition(f.m_pFile, 0); }},
        {"cvxslibfile::beginread(): read file head fail: %d\n",
         [](CVxsLibFile& f, u64) { return f.m_pcHead->ReadFileHead(&f.m_tHead, &f.m_tStream); }},
        {"cvxslibfile::beginread(): data head setfileandposition fail: %d\n",
         [](CVxsLibFile& f, u64) { return f.m_pcData->SetFileAndPosition(f.m_pFile, kVxsDataOffset); }},
        {"cvxslibfile:beginread(): read data head fail: %d\n",
         [](CVxsLibFile& f, u64) { return f.m_pcData->ReadDataHead(&f.m_tData); }},
        {"cvxslibfile::beginread(): index head setfileandposition fail: %d\n",
         [](CVxsLibFile& f, u64) { return f.m_pcIndex->SetFileAndPosition(f.m_pFile, f.m_tStream.dwIndexOffset); }},
        {"cvxslibfile:beginread(): read index fail: %d\n",
         [](CVxsLibFile& f, u64 size) { return f.m_pcIndex->ReadIndex(size); }},
        // Reading starts at the first packet.
        {"cvxslibfile::beginread(): data head setfileandposition fail: %d\n",
         [](CVxsLibFile& f, u64) { return f.m_pcData->SetPos(kVxsFirstPacketOffset); }},
    };
    for (const TStep& step : kSteps) {
        if (const u16 rc = step.pfRun(*this, fileSize)) {
            VxsPrint(step.pszFail, rc);
            CloseLocked();
            return rc;
        }
    }
    // Set only after every step has passed, so the other methods refuse a file that is not fully
    // loaded.
    m_bOpen = true;
    m_byState = VXS_STATE_READY;
    return 0;
}

// Takes the file's lock alone, for one packet at a time. TimeCallback uses it, so that lock is not
// held while the user's callback runs.
u16 CVxsLibFile::ReadPacket(TVxsPacket* packet) {
    auto file = FileLock();
    return ReadPacketLocked(packet);
}

u16 CVxsLibFile::ReadPacketLocked(TVxsPacket* p) {
    if (!m_bOpen) return VXS_ERR_NO_FILE;
    if (m_bEnd) return VXS_ERR_END;
    if (!p || !p->pbyData || p->dwDataLen == 0) {
        VxsPrint("CVxsLibFile::ReadPacket: param err, data [%u] datalen[%d]\n",
                 unsigned(reinterpret_cast<uintptr_t>(p ? p->pbyData : nullptr)), p ? int(p->dwDataLen) : 0);
        return VXS_ERR_PARAM;
    }
    const u16 rc = m_pcData->ReadPacket(p);
    // VXS_ERR_END comes with the last packet, so that packet gets its map value too. The remainder
    // keeps the index inside the table: stream id 13 reads entry 3.
    if (rc == 0 || rc == VXS_ERR_END) p->byStreamMap = m_tStream.abyStreamMap[p->byStreamId % kVxsStreamIds];
    // The next call returns VXS_ERR_END before touching the packet, so the last one is not
    // delivered twice.
    if (rc == VXS_ERR_END) m_bEnd = true;
    return rc;
}

u16 CVxsLibFile::StartAutoRead() {
    std::lock_guard<std::mutex> list(VxsTimerLock());
    auto file = FileLock();
    if (!m_bOpen) return VXS_ERR_NO_FILE;
    // A paused file is refused here too; it continues through ResumeAutoRead or goes back to ready
    // through StopAutoRead.
    if (m_byState != VXS_STATE_READY) {
        VxsPrint("CVxsLibFile::StartAutoRead: vxs file playing state err, current state:%d\n", m_byState);
        return VXS_ERR_STATE;
    }
    if (!m_pfCallback) {
        VxsPrint("CVxsLibFile::StartAutoRead: callback func not set\n");
        return VXS_ERR_NO_CALLBACK;
    }
    // The object's address serves as the timer's user value, and the removal calls find the entry
    // by it. Delay 0 asks for the first callback at once.
    m_hTimer = VxsAddTimerLocked(0, &VxsTimerProc, reinterpret_cast<uintptr_t>(this));
    if (!m_hTimer) return VXS_ERR_ADD_TIMER;
    m_byState = VXS_STATE_READING;
    return 0;
}

// Accepted in every state of an open file. The file stays open and keeps its read position.
u16 CVxsLibFile::StopAutoRead() {
    std::lock_guard<std::mutex> list(VxsTimerLock());
    auto file = FileLock();
    if (!m_bOpen) return VXS_ERR_NO_FILE;
    if (m_byState == VXS_STATE_READING) VxsRemoveTimersLocked(reinterpret_cast<uintptr_t>(this));
    // A paused file has no timer left either.
    m_hTimer = 0;
    m_byState = VXS_STATE_READY;
    return 0;
}

u16 CVxsLibFile::PauseAutoRead() {
    std::lock_guard<std::mutex> list(VxsTimerLock());
    auto file = FileLock();
    if (!m_bOpen) return VXS_ERR_NO_FILE;
    if (m_byState != VXS_STATE_READING) {
        VxsPrint("vxs file playing state err, current state:%d\n", m_byState);
        return VXS_ERR_STATE;
    }
    VxsRemoveTimersLocked(reinterpret_cast<uintptr_t>(this));
    m_hTimer = 0;
    m_byState = VXS_STATE_PAUSED;
    // Set when pausing, not when resuming: the first callback after the resume sees it and takes
    // the gap out of the play time.
    m_bResumed = true;
    // The gap counts from the last callback's tick, the moment up to which packets were delivered,
    // not from the time of this call.
    m_dwPauseTick = m_dwLastTick;
    return 0;
}

u16 CVxsLibFile::ResumeAutoRead() {
    std::lock_guard<std::mutex> list(VxsTimerLock());
    auto file = FileLock();
    if (!m_bOpen) return VXS_ERR_NO_FILE;
    if (m_byState != VXS_STATE_PAUSED) {
        VxsPrint("vxs file playing state err, current state:%d\n", m_byState);
        return VXS_ERR_STATE;
    }
    if (!m_hTimer) {
        m_hTimer = VxsAddTimerLocked(0, &VxsTimerProc, reinterpret_cast<uintptr_t>(this));
        if (!m_hTimer) {
            VxsPrint("resume:add timer fail!\n");
            return VXS_ERR_ADD_TIMER;
        }
    }
    m_byState = VXS_STATE_READING;
    return 0;
}

// Works in every play state and leaves state and timer alone, so a playing file carries on from
// the new place. A second the index refuses leaves position and timing unchanged.
u16 CVxsLibFile::SetReadPos(u32 second) {
    std::lock_guard<std::mutex> list(VxsTimerLock());
    auto file = FileLock();
    if (!m_bOpen) return VXS_ERR_NO_FILE;
    u32 offset = 0;
    if (const u16 rc = m_pcIndex->GetPacketOffset(second, &offset)) {
        VxsPrint("CVxsLibFile::SetReadPos: get packet file offset fail: %d, sec[%d]\n", rc, int(second));
        return rc;
    }
    if (const u16 rc = m_pcData->SetPos(offset)) {
        VxsPrint("CVxsLibFile::SetReadPos: set file pos fail: %d\n", rc);
        return rc;
    }
    ResetTiming();
    return 0;
}

u16 CVxsLibFile::SetPlayRate(u8 type, u8 value) {
    std::lock_guard<std::mutex> list(VxsTimerLock());
    auto file = FileLock();
    // A rate of 0 names no speed: refused, the factor stays.
    if ((type == VXS_RATE_FAST || type == VXS_RATE_SLOW) && value == 0) return VXS_ERR_PARAM;
    // A type other than the three is stored, but the factor keeps its earlier value.
    m_byRateType = type;
    if (type == VXS_RATE_NORMAL) m_dbRate = 1.0;
    if (type == VXS_RATE_FAST) m_dbRate = value;
    // Slow with value 4 gives 0.25, so 1000 ms of media take 4000 ms to play.
    if (type == VXS_RATE_SLOW) m_dbRate = 1.0 / value;
    // Without new timing the rate would also apply to time already played: after 10 s at normal
    // speed, a change to 2 would at once deliver packets up to 20 s.
    ResetTiming();
    return 0;
}

void CVxsLibFile::VxsTimerProc(uintptr_t dwUser, u32 dwDue, u32 dwLate) {
    auto* file = reinterpret_cast<CVxsLibFile*>(dwUser);
    if (!file) {
        VxsPrint("VxsTimerProc: class pointer is null \n");
        return;
    }
    file->TimeCallback(dwDue, dwLate);
}

void CVxsLibFile::TimeCallback(u32 dwDue, u32 dwLate) {
    // The timer that led here is used up; the handle stays 0 unless a new one is added at the end.
    m_hTimer = 0;
    if (!m_bStarted) {
        m_bStarted = true;
        m_dwStartTick = dwDue;
        m_bResumed = false;
    }
    if (m_bResumed) {
        // With start tick 1000, last tick 5000 and the first callback after the pause at 8000,
        // 3000 is added, and the play time below is 8000 - 3000 - 1000 = 4000, just as before the
        // pause.
        m_dwPausedTotal += dwDue - m_dwPauseTick;
        m_bResumed = false;
    }
    m_dwLastTick = dwDue;
    const u32 playTime = dwDue - m_dwPausedTotal - m_dwStartTick;
    // Each pass delivers its packet before comparing times, so every callback sends at least one,
    // and the packet that ends the loop is already out. At play time 80 and rate 2, packets at 0,
    // 100 and 200 ms count as 0, 50 and 100: all three go out, then the loop stops.
    for (;;) {
        m_tPacket.pbyData = m_abyData;
        // Set again on each pass, because reading replaces the capacity with the length read.
        m_tPacket.dwDataLen = kVxsMaxPacketData;
        const u16 rc = ReadPacket(&m_tPacket);
        // No new timer is added on this path, so a read error ends the automatic delivery.
        if (rc != 0 && rc != VXS_ERR_END) {
            VxsPrint("CVxsLibFile::TimeCallback: reack packet fail:%d\n", rc);
            return;
        }
        if (!m_bHaveFirstTs) {
            m_bHaveFirstTs = true;
            m_dwFirstTs = m_tPacket.dwTimeStamp;
        }
        if (rc == VXS_ERR_END) {
            if (m_pfCallback) m_pfCallback(m_dwContext, VXS_PACKET_LAST, &m_tPacket);
            // The state remains VXS_STATE_READING with no timer. To play again, call StopAutoRead,
            // SetReadPos and then StartAutoRead.
            return;
        }
        if (m_pfCallback) m_pfCallback(m_dwContext, VXS_PACKET, &m_tPacket);
        // The unsigned difference survives a wrap of the time stamp: from 0xFFFFFFF0 to 0x10 it is
        // 32 ms.
        const double media = double(u32(m_tPacket.dwTimeStamp - m_dwFirstTs)) / m_dbRate;
        if (!(double(playTime) > media)) break;
    }
    m_hTimer = VxsAddTimerLocked(dwLate <= kTickPeriodMs ? kTickPeriodMs - dwLate : 0, &VxsTimerProc,
                                 reinterpret_cast<uintptr_t>(this));
}
