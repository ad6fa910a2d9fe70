/*
 * Runs audio from a capture device to an RTP sender on a thread of its own. The device posts each
 * filled buffer to the capture thread, where OnBuffer scales it, EncodeAndSend converts it and
 * SendFrame passes the coded frame on; the buffer then goes back to the device. SetAudioMode
 * builds this chain and Teardown takes it apart, while a second thread restarts a capture that has
 * gone quiet. The control calls share atomic flags with the capture thread, an event that is set
 * while no buffer is in progress, and a lock around the sender. SetUp has to succeed first,
 * because it makes the sender, and StartEncode also needs the converter that SetAudioMode opens.
 */
#include "media/codec/audio_enc.h"

#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "compat/win32/win32.h"
#include "media/codec/audio_enc_modes.h"
#include "media/codec/encoder_log.h"

namespace {

constexpr u32 kEncodeStopWaitMs = 5000;
constexpr u32 kSendStopWaitMs = 60000;
constexpr u32 kMaxFrameSize = 4096;
constexpr u32 kNetBand = 819200;
constexpr u8 kFrameRate = 25;

std::atomic<u32> g_dwWatchdogMs{10000};
std::atomic<u32> g_dwBufferCount{0};  // shared by every encoder: drives the tenth-buffer trace

// The search record of the MP3 driver lookup.
struct tACMDriverInfo {
    u16 wFormatTag;
    u16 wMid;
    u16 wPid;
    // Open handle left by a successful search; SetAudioMode moves it to m_hMp3Driver and Teardown
    // closes it.
    HACMDRIVER hadDriver;
    // 1 only when a driver matched and was opened. The enumeration can succeed without finding
    // one, so callers check this as well.
    u32 bIsValid;
    HACMDRIVERID hadid;
};

// Called once per driver with the search record in dwInstance. Returning 1 goes on to the next
// driver, so a driver that cannot be queried or opened does not end the search.
BOOL ACMDriverEnumCallback(HACMDRIVERID hadid, DWORD_PTR dwInstance, DWORD /*fdwSupport*/) {
    auto* info = reinterpret_cast<tACMDriverInfo*>(dwInstance);
    info->bIsValid = 0;
    ACMDRIVERDETAILSA d{};
    d.cbStruct = sizeof(d);
    if (acmDriverDetailsA(hadid, &d, 0) != MMSYSERR_NOERROR) return 1;
    if (EncTraceOn(1))
        EncPrintf(1, "[ACMDriverEnumCallback] wMid:%d, wPid:%d, szShortName:%s, szLongName:%s......\n", d.wMid, d.wPid,
                  d.szShortName, d.szLongName);
    // Both ids and both names have to match exactly; another build of the same codec with a
    // different long name is passed over.
    if (d.wMid != info->wMid || d.wPid != info->wPid || std::strcmp(d.szShortName, "LAME MP3") != 0 ||
        std::strcmp(d.szLongName, "LAME MP3 Codec v0.9.0 - 3.92 (stable)") != 0)
        return 1;
    EncPrintf(1, "[acmDriverOpen] Start ..............\n");
    HACMDRIVER had = nullptr;
    if (acmDriverOpen(&had, hadid, 0) == MMSYSERR_NOERROR) {
        info->hadDriver = had;
        info->hadid = hadid;
        info->bIsValid = 1;
        return 0;  // found: stop the enumeration
    }
    EncPrintf(1, "[ACMDriverEnumCallback] acmDriverOpen Err ..............\n");
    return 1;
}

// Looks the MP3 driver up among the installed drivers; true when the enumeration ran.
bool FindACMDriver(tACMDriverInfo* info, u16 wFormatTag) {
    *info = tACMDriverInfo{wFormatTag, 172, 10, nullptr, 0, nullptr};
    // NOLOCAL leaves drivers added locally by an application out of the search.
    return acmDriverEnum(&ACMDriverEnumCallback, reinterpret_cast<DWORD_PTR>(info), ACM_DRIVERENUMF_NOLOCAL) ==
           MMSYSERR_NOERROR;
}

// Polls `done` for up to 5000 ms.
bool WaitDone(const std::atomic<bool>& done) {
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done;
}

}  // namespace

// 0 restores the default of 10000 ms.
void CVxvAudioEnc::SetWatchdogPeriod(u32 dwMs) { g_dwWatchdogMs = dwMs ? dwMs : 10000; }

// Works in place. At volume 128 a sample of 1000 becomes 501 (501.96 cut) and -1000 becomes -501;
// volume 0 gives silence. The early return at 255 spares the samples a trip through float.
void CVxvAudioEnc::ScaleVolume(int16_t* s, size_t n, u8 byVolume) {
    if (byVolume == 255) return;
    const float v = float(byVolume) / 255.0f;
    for (size_t i = 0; i < n; ++i) s[i] = int16_t(v * float(s[i]));  // truncated toward zero
}

// The event starts set, so a stop call made before anything is captured returns at once.
CVxvAudioEnc::CVxvAudioEnc() { m_hBufIdle = CreateEventA(nullptr, TRUE, TRUE, nullptr); }

CVxvAudioEnc::~CVxvAudioEnc() {
    // Goes first: it joins the threads, which use the event, the voice detector and its sample
    // buffer released below.
    Shutdown();
    if (m_hBufIdle) CloseHandle(m_hBufIdle);
    VadDestroy(m_ptVad);
    delete[] m_psVadSamples;
}

void CVxvAudioEnc::Shutdown() {
    // The capture and watchdog threads both use m_pcSnd, so they must have ended before it is
    // deleted.
    Teardown();
    delete m_pcSnd;
    m_pcSnd = nullptr;
    m_bSndCreated = false;
}

// May be called again: the chain is torn down, but an existing sender, detector and sample buffer
// are kept. After a failure, whatever was already made stays for a later call or the destructor.
BOOL32 CVxvAudioEnc::SetUp() {
    Teardown();
    if (!m_pcSnd) {
        m_pcSnd = new (std::nothrow) CVxvMediaSnd;
        // A sender without an engine counts as a failed creation and is dropped, so a non-null
        // m_pcSnd had its engine when it was made.
        if (!m_pcSnd || !m_pcSnd->Engine()) {
            delete m_pcSnd;
            m_pcSnd = nullptr;
            return 0;
        }
        m_bSndCreated = false;
    }
    if (!m_ptVad) m_ptVad = VadCreate(kVadFrameLength);
    if (!m_psVadSamples) m_psVadSamples = new (std::nothrow) int16_t[kVadFrameLength];
    return m_ptVad && m_psVadSamples && m_hBufIdle;
}

bool CVxvAudioEnc::WaitBufferIdle(u32 dwMs) {
    return !m_hBufIdle || WaitForSingleObject(m_hBufIdle, dwMs) == WAIT_OBJECT_0;
}

BOOL32 CVxvAudioEnc::StartEncode() {
    if (!m_pcSnd || m_byAudioMode == kNoAudioMode || !m_hStream) return 0;
    // A repeated start leaves the frame ids running instead of resetting them in mid-stream.
    if (m_bEncAudio) return 1;
    m_pcSnd->ResetFrameId();
    m_bEncAudio = true;
    return 1;
}

BOOL32 CVxvAudioEnc::StopEncode() {
    // The flag is cleared before the wait. A buffer already in progress is waited for, and one
    // that begins later sees the cleared flag and is not encoded. The result is 0 if the buffer is
    // still busy after 5000 ms.
    m_bEncAudio = false;
    return WaitBufferIdle(kEncodeStopWaitMs);
}

BOOL32 CVxvAudioEnc::StartSend(u32 dwSSRC) {
    if (!m_pcSnd) return 0;
    // Kept so that ApplyDestinations can give it to a sender it creates later; 0 means there is
    // none to give.
    m_dwKeptSSRC = dwSSRC;
    m_pcSnd->ResetSSRC(dwSSRC);
    m_pcSnd->ResetFrameId();
    m_bSendAudio = true;
    return 1;
}

BOOL32 CVxvAudioEnc::StopSend() {
    m_bSendAudio = false;
    return WaitBufferIdle(kSendStopWaitMs);
}

BOOL32 CVxvAudioEnc::SetNetSndParam(const TNetSndParam* ptParam, BOOL32 bForce) {
    return ApplyDestinations(ptParam, bForce != 0);
}

// Creates the sender if needed, then sets or removes the destinations. A null ptParam removes them
// and succeeds whenever a sender exists. If setting them fails, the previously kept destinations
// stay recorded.
BOOL32 CVxvAudioEnc::ApplyDestinations(const TNetSndParam* ptParam, bool bForce) {
    const bool wasSending = m_bSendAudio;
    // Must come before the lock is taken. StopSend waits for the capture thread, which may itself
    // be waiting for m_sendLock in SendFrame; holding the lock here would stall both until the
    // wait times out.
    if (wasSending) StopSend();
    BOOL32 ok = 0;
    {
        std::lock_guard<std::mutex> g(m_sendLock);
        const u8 mode = m_byAudioMode;
        // The payload type comes from the mode, so without a mode the creation is put off to a
        // later call.
        if (m_pcSnd && (!m_bSndCreated || bForce) && mode != kNoAudioMode) {
            if (m_pcSnd->Create(kMaxFrameSize, kNetBand, kFrameRate, AudioModeSenderPayload(mode), 0) == 0) {
                m_bSndCreated = true;
                if (m_dwKeptSSRC) m_pcSnd->ResetSSRC(m_dwKeptSSRC);
                m_pcSnd->ResetRSFlag(0, 0);
            }
        }
        if (!m_pcSnd) {
            ok = 0;
        } else if (ptParam) {
            if (m_pcSnd->SetNetSndParam(*ptParam) == 0) {
                m_tKeptDest = *ptParam;
                ok = 1;
            }
        } else {
            m_pcSnd->RemoveNetSndLocalParam();
            m_tKeptDest = TNetSndParam{};
            ok = 1;
        }
    }
    if (wasSending) StartSend(0);
    return ok;
}

BOOL32 CVxvAudioEnc::SetFrameMode(u8 byAudioMode) {
    if (byAudioMode >= kAudioModeCount) return 0;
    std::lock_guard<std::mutex> g(m_sendLock);
    // The existing sender was made for the old mode's payload type. Clearing the flag makes
    // SendCodedFrame return 0 until ApplyDestinations has created it again.
    if (byAudioMode != m_byAudioMode) m_bSndCreated = false;
    m_byAudioMode = byAudioMode;
    return 1;
}

BOOL32 CVxvAudioEnc::SendCodedFrame(const u8* pbyData, u32 dwLen, u32 dwTimeStamp) {
    if (!pbyData || dwLen == 0 || dwLen > kOutSize || !m_bSendAudio) return 0;
    std::lock_guard<std::mutex> g(m_sendLock);
    if (!m_pcSnd || !m_bSndCreated) return 0;
    // The sender writes its header into the room before the data.
    std::vector<u8> buf(kHeadRoom + dwLen);
    // A 160-byte frame takes a 188-byte buffer with its data at offset 28; m_dwReserved below
    // tells the sender how much room lies in front.
    std::memcpy(buf.data() + kHeadRoom, pbyData, dwLen);
    TFrameHdr frame = {};
    const u8 mode = m_byAudioMode;
    u8 pt = 0;
    if (AudioModeFramePayload(mode, &pt)) frame.m_byMediaType = pt;
    frame.m_pData = buf.data() + kHeadRoom;
    frame.m_dwDataSize = dwLen;
    frame.m_dwReserved = kHeadRoom;
    frame.m_byAudioMode = mode;
    frame.m_dwTimeStamp = dwTimeStamp;
    return m_pcSnd->Send(&frame) == 0;
}

BOOL32 CVxvAudioEnc::PauseCap() {
    EncPrintf(1, "[PauseCap] Start...............\n");
    // The reset hands the queued buffers back as finished. They reach OnBuffer, which queues them
    // again, so a following waveInStart has buffers to fill.
    BOOL32 ok = m_hWaveIn && waveInReset(m_hWaveIn) == MMSYSERR_NOERROR;
    EncPrintf(1, "[PauseCap] End  bRet:%d............\n", ok);
    return ok;
}

BOOL32 CVxvAudioEnc::RestartCap() {
    EncPrintf(1, "[RestartCap] Start ............\n");
    if (!m_pcSnd) return 0;
    PauseCap();
    // Only the start decides the result; a failed pause is ignored.
    BOOL32 ok = m_hWaveIn && waveInStart(m_hWaveIn) == MMSYSERR_NOERROR;
    m_pcSnd->ResetFrameId();
    EncPrintf(1, "[RestartCap] End  bRet:%d............\n", ok);
    return ok;
}

// Returns once the thread has published its id, which SetAudioMode needs for waveInOpen.
bool CVxvAudioEnc::StartCaptureThread() {
    m_bCapThreadDone = false;
    m_dwCapThreadId = 0;
    try {
        m_tCapThread = std::thread([this] { CaptureLoop(); });
    } catch (const std::system_error&) {
        m_bCapThreadDone = true;
        return false;
    }
    // The thread's queue must exist before the device posts to it.
    while (m_dwCapThreadId == 0 && !m_bCapThreadDone) std::this_thread::yield();
    return m_dwCapThreadId != 0;
}

bool CVxvAudioEnc::StartWatchdog() {
    // Auto-reset and initially clear. A stop signalled while the watchdog is busy restarting the
    // capture stays set until its next wait.
    m_hWatchdogStop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!m_hWatchdogStop) return false;
    m_bWatchdogDone = false;
    try {
        m_tWatchdog = std::thread([this] { WatchdogLoop(); });
    } catch (const std::system_error&) {
        m_bWatchdogDone = true;
        return false;
    }
    return true;
}

// Builds the chain in order of dependence: thread, device, buffers, converter, sender, start,
// watchdog. Each failure after the first checks goes through Teardown, which copes with a
// half-built chain.
BOOL32 CVxvAudioEnc::SetAudioMode(u8 byAudioMode, u16 wAudioDuration) {
    EncPrintf(1, "[SetAudioMode] byAudioMode:%d, wAudioDuration:%d......\n", byAudioMode, wAudioDuration);
    if (byAudioMode >= kAudioModeCount || wAudioDuration == 0) return 0;
    // Asking for the current mode changes nothing, not even the duration.
    if (byAudioMode == m_byAudioMode) return 1;

    // Read before the stop calls clear them, so that encoding and sending can be resumed at the
    // end.
    const bool wasEncoding = m_bEncAudio, wasSending = m_bSendAudio;
    if (wasEncoding) StopEncode();
    if (wasSending) StopSend();
    Teardown();

    m_byAudioMode = byAudioMode;
    // Bytes in one capture buffer and also the size of the converter's source, so one full buffer
    // gives one conversion.
    m_nPcmSize = AudioModePcmSize(byAudioMode, wAudioDuration);
    const TAudioModeEntry& mode = AudioModeEntry(byAudioMode);
    if (m_nPcmSize == 0) {
        // Also puts the mode back to kNoAudioMode; otherwise a retry with the same mode would take
        // the early return above and report success.
        Teardown();
        return 0;
    }

    // The capture thread would run time-critical on Windows; here it keeps the default
    // priority, which needs no privilege.
    if (!StartCaptureThread()) {
        Teardown();
        return 0;
    }

    // With CALLBACK_THREAD the device posts MM_WIM_DATA to the capture thread, with the WAVEHDR in
    // lParam.
    MMRESULT mmr =
        waveInOpen(&m_hWaveIn, 0, &mode.tCapture.tFmt, DWORD_PTR(m_dwCapThreadId.load()), 0, CALLBACK_THREAD);
    if (mmr != MMSYSERR_NOERROR) {
        // Keeps Teardown from closing a device that was never opened.
        m_hWaveIn = nullptr;
        Teardown();
        EncPrintf(1, "[SetAudioMode] waveInOpen Err: mmr:%d, ......\n", int(mmr));
        return 0;
    }

    for (int i = 0; i < kCaptureBuffers; ++i) {
        m_apchPcm[i] = new (std::nothrow) char[m_nPcmSize]();
        if (!m_apchPcm[i]) {
            Teardown();
            EncPrintf(1, "[SetAudioMode] new CHAR[nPcmLen] Err: mmr:%d, nBufIndex:%d, nPcmLen:%d......\n", 0, i,
                      int(m_nPcmSize));
            return 0;
        }
        WAVEHDR& h = m_atHdr[i];
        h = WAVEHDR{};
        h.lpData = m_apchPcm[i];
        h.dwBufferLength = m_nPcmSize;
        mmr = waveInPrepareHeader(m_hWaveIn, &h, sizeof(WAVEHDR));
        if (mmr != MMSYSERR_NOERROR) {
            Teardown();
            EncPrintf(1, "[SetAudioMode] waveInPrepareHeader Err: mmr:%d, nBufIndex:%d, nPcmLen:%d......\n", int(mmr),
                      i, int(m_nPcmSize));
            return 0;
        }
        mmr = waveInAddBuffer(m_hWaveIn, &h, sizeof(WAVEHDR));
        if (mmr != MMSYSERR_NOERROR) {
            Teardown();
            EncPrintf(1, "[SetAudioMode] waveInAddBuffer Err: mmr:%d, nBufIndex:%d, nPcmLen:%d......\n", int(mmr), i,
                      int(m_nPcmSize));
            return 0;
        }
    }

    m_pbySrc = new (std::nothrow) u8[m_nPcmSize]();
    m_pbyOut = new (std::nothrow) u8[kHeadRoom + kOutSize]();
    m_nMp3Size = kOutSize;
    if (!m_pbySrc || !m_pbyOut) {
        Teardown();
        EncPrintf(1, "[SetAudioMode] new u8[m_nPcmSize] Err: m_nPcmSize:%d, m_nMp3Size:%d......\n", int(m_nPcmSize),
                  int(m_nMp3Size));
        return 0;
    }

    CloseConverter();
    HACMDRIVER had = nullptr;
    if (AudioModeIsMp3(byAudioMode)) {
        tACMDriverInfo info{};
        if (!FindACMDriver(&info, mode.tCapture.tFmt.wFormatTag)) {
            EncPrintf(1, "[SetAudioMode] FindACMDriver Err ......\n");
            Teardown();
            return 0;
        }
        if (!info.bIsValid) {
            EncPrintf(1, "[SetAudioMode] FindACMDriver tACMDriverInfo.bIsValid==FALSE ......\n");
            Teardown();
            return 0;
        }
        m_hMp3Driver = had = info.hadDriver;
    }
    // For modes other than MP3 the driver is null, which lets the compression manager choose a
    // suitable one.
    mmr = acmStreamOpen(&m_hStream, had, &mode.tCapture.tFmt, &mode.tCoded.tFmt, nullptr, 0, 0, 0);
    if (mmr != MMSYSERR_NOERROR) {
        m_hStream = nullptr;
        EncPrintf(1, "[SetAudioMode] acmStreamOpen Err: mmr:%d, ......\n", int(mmr));
        Teardown();
        return 0;
    }

    m_tStreamHdr = ACMSTREAMHEADER{};
    m_tStreamHdr.cbStruct = sizeof(ACMSTREAMHEADER);
    m_tStreamHdr.pbSrc = m_pbySrc;
    // Prepared once at full size; EncodeAndSend then changes only the lengths for each buffer.
    m_tStreamHdr.cbSrcLength = m_nPcmSize;
    m_tStreamHdr.pbDst = m_pbyOut + kHeadRoom;
    m_tStreamHdr.cbDstLength = m_nMp3Size;
    mmr = acmStreamPrepareHeader(m_hStream, &m_tStreamHdr, 0);
    if (mmr != MMSYSERR_NOERROR) {
        Teardown();
        EncPrintf(1, "[SetAudioMode] acmStreamPrepareHeader Err: mmr:%d, ......\n", int(mmr));
        return 0;
    }

    // The sender is made again so that it carries the new mode's payload type.
    const TNetSndParam kept = m_tKeptDest;
    // The kept destinations survive Teardown, so the new sender gets the same ones; a count of 0
    // is passed as null.
    ApplyDestinations(kept.m_byNum ? &kept : nullptr, true);

    mmr = waveInStart(m_hWaveIn);
    if (mmr != MMSYSERR_NOERROR) {
        Teardown();
        EncPrintf(1, "[SetAudioMode] waveInStart Err: mmr:%d, ......\n", int(mmr));
        return 0;
    }

    if (wasEncoding) StartEncode();
    if (wasSending) StartSend(0);

    if (!StartWatchdog()) {
        Teardown();
        return 0;
    }
    m_wWatchdog = 0;
    EncPrintf(1, "[SetAudioMode] OK .................\n");
    return 1;
}

void CVxvAudioEnc::CaptureLoop() {
    MSG msg{};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // creates this thread's queue
    m_dwCapThreadId = GetCurrentThreadId();
    // GetMessage gives 0 for the WM_QUIT posted by StopCaptureThread and -1 for an error; either
    // ends the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (msg.message == MM_WIM_DATA) OnBuffer(reinterpret_cast<WAVEHDR*>(msg.lParam));
    }
    m_bCapThreadDone = true;
}

void CVxvAudioEnc::OnBuffer(WAVEHDR* h) {
    if (!h) return;
    if (m_hBufIdle) ResetEvent(m_hBufIdle);
    // Any returned buffer, even an empty one, tells the watchdog that the device is alive.
    m_wWatchdog = 0;
    const u32 n = ++g_dwBufferCount;
    if (n % 10 == 0 && EncTraceOn(9))
        EncPrintf(9, "MM_WIM_DATA:Len = %d, m_bSendAudio=%d, m_bEncAudio:%d, m_bAudioDumb:%d, m_bAudioMute:%d......\n",
                  int(h->dwBytesRecorded), int(m_bSendAudio.load()), int(m_bEncAudio.load()), 0,
                  int(m_bAudioMute.load()));
    if (h->lpData && h->dwBytesRecorded > 0) {
        if (EncTraceOn(20)) EncDumpAppend("audioprim", h->lpData, h->dwBytesRecorded);
        const u32 len = std::min<u32>(h->dwBytesRecorded, h->dwBufferLength);
        ScaleVolume(reinterpret_cast<int16_t*>(h->lpData), len / 2, m_byVolume);
        EncodeAndSend(reinterpret_cast<const u8*>(h->lpData), len);
    }
    // Done for empty buffers too; the device has just kCaptureBuffers of them and would run dry if
    // they were not returned.
    if (m_hWaveIn) waveInAddBuffer(m_hWaveIn, h, sizeof(WAVEHDR));
    if (m_hBufIdle) SetEvent(m_hBufIdle);
}

void CVxvAudioEnc::EncodeAndSend(const u8* pcm, u32 len) {
    if (!m_bEncAudio || !m_hStream || !m_pbySrc) return;
    if (len > m_nPcmSize) return;  // never more than the converter's buffer
    // Muting replaces the samples with zeros but still converts and sends, so the stream does not
    // break off.
    if (m_bAudioMute)
        std::memset(m_pbySrc, 0, len);
    else
        std::memcpy(m_pbySrc, pcm, len);
    // A buffer handed back early may be partly filled; only its recorded bytes are converted.
    m_tStreamHdr.cbSrcLength = len;
    m_tStreamHdr.cbDstLength = m_nMp3Size;
    const MMRESULT mmr = acmStreamConvert(m_hStream, &m_tStreamHdr, 0);
    if (EncTraceOn(20)) EncDumpAppend("audiocap", m_pbySrc, len);
    if (mmr != MMSYSERR_NOERROR) {
        EncPrintf(0, "acmStreamConvert failed :%d\n", int(mmr));
        return;
    }
    const u32 outLen = m_tStreamHdr.cbDstLengthUsed;
    if (EncTraceOn(20)) EncDumpAppend("audioenc", m_pbyOut + kHeadRoom, outLen);
    // Has to happen before SendFrame, since it works on the coded frame in place. The detector
    // gets the samples that were converted, so zeros when muted.
    if (AudioModeIsMp3(m_byAudioMode) && m_ptVad && m_psVadSamples) {
        VadBuildSamples(reinterpret_cast<const int16_t*>(m_pbySrc), len / 2, m_psVadSamples);
        VadMarkFrame(m_pbyOut + kHeadRoom, outLen, VadProcess(m_ptVad, m_psVadSamples));
    }
    if (m_bSendAudio && outLen > 0) SendFrame(outLen);
}

void CVxvAudioEnc::SendFrame(u32 dwLen) {
    // Keeps ApplyDestinations from re-creating the sender or changing its destinations during a
    // send.
    std::lock_guard<std::mutex> g(m_sendLock);
    const u8 mode = m_byAudioMode;
    u8 pt = 0;
    if (AudioModeFramePayload(mode, &pt)) m_tFrame.m_byMediaType = pt;
    m_tFrame.m_pData = m_pbyOut + kHeadRoom;
    m_tFrame.m_dwDataSize = dwLen;
    m_tFrame.m_dwReserved = kHeadRoom;
    m_tFrame.m_byAudioMode = mode;
    // m_tFrame persists between calls, so the timestamp adds up: three such frames starting from 0
    // end at 720. Other media types leave it as it is.
    if (m_tFrame.m_byMediaType == 0 || m_tFrame.m_byMediaType == 5 || m_tFrame.m_byMediaType == 8)
        m_tFrame.m_dwTimeStamp += 240;
    EncPrintf(110, "m_byMediaType:Len = %d, m_dwTimeStamp=%d, m_byAudioMode:%d......\n", m_tFrame.m_byMediaType,
              int(m_tFrame.m_dwTimeStamp), mode);
    if (m_pcSnd) m_pcSnd->Send(&m_tFrame);
}

// Restarts after two ticks in a row without a buffer: the first sets the flag, the second finds it
// still set. With 10000 ms and a last buffer at 3 s, the tick at 10 s sets it and the one at 20 s
// restarts, so the delay is between one and two periods.
void CVxvAudioEnc::WatchdogLoop() {
    const u32 period = g_dwWatchdogMs;
    while (WaitForSingleObject(m_hWatchdogStop, period) == WAIT_TIMEOUT) {
        if (m_wWatchdog != 0) {
            RestartCap();
            m_wWatchdog = 0;
        } else {
            m_wWatchdog = 1;
        }
    }
    m_bWatchdogDone = true;
}

void CVxvAudioEnc::StopWatchdog() {
    if (m_tWatchdog.joinable()) {
        SetEvent(m_hWatchdogStop);
        WaitDone(m_bWatchdogDone);
        m_tWatchdog.join();  // a thread is never killed: it is waited for
    }
    // Closed only after the join, because the loop waits on this handle; a handle left by a failed
    // thread start is released here too.
    if (m_hWatchdogStop) CloseHandle(m_hWatchdogStop);
    m_hWatchdogStop = nullptr;
}

void CVxvAudioEnc::StopCaptureThread() {
    if (!m_tCapThread.joinable()) return;
    // Posted until it is taken (a full queue refuses it); the thread is then waited for.
    const DWORD id = m_dwCapThreadId;
    bool posted = false;
    for (int i = 0; i < 500 && !m_bCapThreadDone; ++i) {
        if (!posted && id) posted = PostThreadMessageA(id, WM_QUIT, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    while (!posted && !m_bCapThreadDone && id) {
        posted = PostThreadMessageA(id, WM_QUIT, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_tCapThread.join();
    m_dwCapThreadId = 0;
}

void CVxvAudioEnc::CloseConverter() {
    if (!m_hStream) return;
    // EncodeAndSend may have shortened the source length, and unpreparing expects the buffers and
    // sizes given at preparation.
    m_tStreamHdr.pbSrc = m_pbySrc;
    m_tStreamHdr.cbSrcLength = m_nPcmSize;
    m_tStreamHdr.pbDst = m_pbyOut ? m_pbyOut + kHeadRoom : nullptr;
    m_tStreamHdr.cbDstLength = m_nMp3Size;
    if (m_tStreamHdr.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)
        acmStreamUnprepareHeader(m_hStream, &m_tStreamHdr, 0);
    acmStreamClose(m_hStream, 0);
    m_hStream = nullptr;
    m_tStreamHdr = ACMSTREAMHEADER{};
}

void CVxvAudioEnc::CloseInput() {
    if (m_hWaveIn) {
        // The device gives every queued buffer back before the buffers are released.
        waveInStop(m_hWaveIn);
        waveInReset(m_hWaveIn);
        // SetAudioMode can fail partway through the buffers, so only headers that were prepared
        // are undone.
        for (WAVEHDR& h : m_atHdr)
            if (h.dwFlags & WHDR_PREPARED) waveInUnprepareHeader(m_hWaveIn, &h, sizeof(WAVEHDR));
        waveInClose(m_hWaveIn);
        m_hWaveIn = nullptr;
    }
    for (int i = 0; i < kCaptureBuffers; ++i) {
        delete[] m_apchPcm[i];
        m_apchPcm[i] = nullptr;
        m_atHdr[i] = WAVEHDR{};
    }
}

// The order matters: the watchdog uses the device, and the capture thread uses the converter and
// buffers, so both threads end before those go. The stream closes before its driver, and m_pbySrc
// and m_pbyOut are freed only after the converter has let go of them. Members already null are
// skipped, so it can run at any stage.
void CVxvAudioEnc::Teardown() {
    StopWatchdog();
    StopCaptureThread();
    CloseConverter();
    if (m_hMp3Driver) {
        acmDriverClose(m_hMp3Driver, 0);
        m_hMp3Driver = nullptr;
    }
    CloseInput();
    StopSend();
    delete[] m_pbyOut;
    m_pbyOut = nullptr;
    delete[] m_pbySrc;
    m_pbySrc = nullptr;
    // The SSRC, mode and volume go back to their defaults, while m_tKeptDest is left for the next
    // SetAudioMode.
    m_dwKeptSSRC = 0;
    m_byAudioMode = kNoAudioMode;
    m_byVolume = 255;
}
