/*
 * Plays decoded PCM through a waveOut device fed from a ring buffer. Write appends to the ring,
 * and each time the device finishes a block the callback refills it from the ring, in plain,
 * adaptive or resampled form, and queues it again. SetRatio derives the format from media type and
 * mode and rebuilds device and ring through Init only when something relevant changed; Start and
 * Stop control playback. A watchdog thread notices when callbacks cease and flags the device for
 * re-creation at the next SetRatio. The device lock covers opening, closing and control, the queue
 * lock keeps the callback apart from Release, and the ring lock guards positions and fill state.
 */
#include "media/codec/audio_out.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

#include "media/codec/codec_log.h"
#include "media/transport/medianet_types.h"

CVxvAudioOut::~CVxvAudioOut() {
    Release();
    // Cleared last, so that Write and the callback, which compare the mark with kMark, turn away
    // once the object is gone.
    m_dwMark = 0;
}

s32 CVxvAudioOut::Buffered() {
    std::lock_guard<std::mutex> g(m_cRingLock);
    return m_nCount;
}

BOOL32 CVxvAudioOut::SetRatio(TDecoderParam* ptParam, TDecoderState* ptState, s32 nType, u8 byMode) {
    if (!ptParam || !ptState) {
        DecPrintf(0, "(CVxvAudioOut::SetRatio) (pRef == %p|| pStatus == %p ) 条件为真，设置音频参数出错\n",
                  static_cast<void*>(ptParam), static_cast<void*>(ptState));
        return 0;
    }
    if (nType == MEDIA_TYPE_MP3 && byMode > 25) {
        DecPrintf(0, "(CVxvAudioOut::SetRatio) nMediaType == %d, byRatio == %d  条件为真，设置音频参数出错\n", nType,
                  byMode);
        ptParam->dwErrorId = DEC_ERR_PARAM;
        return 0;
    }
    if (nType == MEDIA_TYPE_MP3 && nType == m_nMediaType && byMode == m_byMode && !m_bReCreate && !m_bAudioReCreate &&
        ptParam->m_hwPlayAud == m_hwPlayAud)
        return 1;
    // The format: nothing to do when type (and the mode of type 102) and window are unchanged.
    if (nType == m_nMediaType && (nType != MEDIA_TYPE_AACLC || byMode == m_byMode) && !m_bReCreate &&
        !m_bAudioReCreate && ptParam->m_hwPlayAud == m_hwPlayAud)
        return 1;
    // The limit of 25 lets the layer-3 media type name any of the 26 format indexes by its mode.
    const u8 index = AudioFormatIndex(nType, byMode, 25);
    if (index == kAudioNoFormat) {
        ptParam->dwErrorId = DEC_ERR_PARAM;
        return 0;
    }
    // The new selection is stored before the device is opened; if Init fails below, the media type
    // is reset to 255 so that the next call does not take the early return.
    m_bReCreate = 0;
    m_nMediaType = nType;
    m_byMode = byMode;
    m_hwPlayAud = ptParam->m_hwPlayAud;
    m_byFormatIndex = index;
    WAVEFORMATEX format = AudioPcmFormat(AudioPairOfIndex(index)).tFmt;
    const u32 rate = format.nSamplesPerSec;
    // Resampling to a higher output rate: both rates must be multiples of 8000.
    const u32 wanted = m_dwProRate;
    const bool multiples = wanted % 8000 == 0 && rate % 8000 == 0;
    BOOL32 resampling = m_bResampling;
    u32 outRate = m_dwOutRate;
    if (m_bProEnable) {
        // Only raising the rate is supported: 8000 Hz with 48000 wanted turns resampling on, while
        // 44100 wanted changes nothing because it is not a multiple of 8000.
        if (wanted > rate && multiples) {
            // The device is rebuilt only if the output rate or the source format differs from what
            // is already running.
            if (!resampling || outRate != wanted || rate != m_wSrcRate || format.nChannels != m_wSrcChannels)
                m_bAudioReCreate = 1;
            resampling = 1;
            outRate = wanted;
        } else if (resampling && wanted <= rate && multiples) {
            resampling = 0;
            m_bAudioReCreate = 1;
        }
    } else if (resampling) {
        resampling = 0;
        m_bAudioReCreate = 1;
    }
    if (!resampling) outRate = rate;
    // The device stays when rate and channels are unchanged (for example two 8000 Hz codecs).
    if (rate == m_wSrcRate && format.nChannels == m_wSrcChannels && !m_bAudioReCreate) return 1;
    // Zero counts are replaced in the caller's structure too. A zero start count also selects
    // adaptive buffering, but later calls see the stored 2 and keep the current m_bAdaptive.
    if (ptParam->m_nAudioPlayBufNum == 0) ptParam->m_nAudioPlayBufNum = 10;
    bool adaptive = m_bAdaptive;
    if (ptParam->m_nAudioStartPlayBufNum == 0) {
        ptParam->m_nAudioStartPlayBufNum = 2;
        adaptive = true;
    }
    const float ratio = resampling ? float(outRate) / float(rate) : 1.0f;
    {
        // The device thread reads these under the ring lock.
        std::lock_guard<std::mutex> r(m_cRingLock);
        m_bResampling = resampling;
        m_dwOutRate = outRate;
        m_fRatio = ratio;
        m_wSrcRate = u16(rate);
        m_wSrcChannels = format.nChannels;
        m_bAdaptive = adaptive ? 1 : 0;
        m_tAdaptive = TAudioAdaptive{};
        m_bThresholdReached = false;
    }
    m_ptParam = ptParam;
    m_ptState = ptState;
    // The device runs at the output rate, while the ring goes on holding source-rate data.
    if (resampling) {
        format.nSamplesPerSec = outRate;
        format.nAvgBytesPerSec = outRate * format.nBlockAlign;
    }
    // One chunk is 1/25 second, 40 ms: 8000 Hz mono gives 640 bytes, and with the default counts a
    // ring of 6400 and a start length of 1280.
    const s32 chunk = s32(format.nAvgBytesPerSec / 25);
    const s32 ring = chunk * ptParam->m_nAudioPlayBufNum;
    s32 start = chunk * ptParam->m_nAudioStartPlayBufNum;
    // The start length is compared with the source bytes in the ring. For 8000 to 48000 Hz, 7680
    // output bytes become 1280 source bytes.
    if (resampling) start = s32(float(start) / ratio);
    if (!Init(&format, chunk, ring, start)) {
        DecPrintf(0,
                  "(CVxvAudioOut::SetRatio) (!Init(pwfDes, nPlayLen, nBufLen, nStartPlayLen) ) "
                  "条件为真，设置音频参数出错\n");
        m_nMediaType = 255;
        m_wSrcRate = m_wSrcChannels = 0;
        return 0;
    }
    // Init leaves the new device paused, so playback that was running has to be restarted.
    if (m_bStarted) Start();
    return 1;
}

void CVxvAudioOut::SetProSamplesPerSec(BOOL32 bEnable, u32 dwSrcRate, u32 dwRate) {
    // This only raises a flag; the device changes at the next SetRatio, which the flag keeps from
    // returning early.
    if (bEnable != m_bProEnable || dwRate != m_dwProRate) m_bReCreate = 1;
    m_bProEnable = bEnable ? 1 : 0;
    m_dwProSrcRate = dwSrcRate;
    m_dwProRate = dwRate;
}

BOOL32 CVxvAudioOut::Init(const WAVEFORMATEX* ptFormat, s32 nChunk, s32 nRingSize, s32 nStartLen) {
    // Release takes the same lock again, which is why the mutex is recursive.
    std::lock_guard<std::recursive_mutex> g(m_cDevLock);
    if (!ptFormat || nChunk <= 0 || nRingSize < nChunk) {
        SetError(DEC_ERR_PARAM);
        return 0;
    }
    // Release switches mute off, so the setting is saved first and put back on every path that
    // follows.
    const BOOL32 mute = m_bMute;
    Release();
    SetMute(mute);
    if (!InItWaveOut(ptFormat, nChunk, nRingSize)) {
        Release();
        SetMute(mute);
        return 0;
    }
    m_bAudioReCreate = 0;
    // Without a watchdog a stalled device would never be re-initialised: that is a failure.
    if (!StartWatchdog()) {
        DecPrintf(0, "(CVxvAudioOut::Init) the watchdog thread cannot be started\n");
        Release();
        SetMute(mute);
        SetError(10141);
        return 0;
    }
    m_wMissed = 0;
    std::lock_guard<std::mutex> r(m_cRingLock);
    m_nWrite = m_nRead = m_nCount = 0;
    m_nChunk = nChunk;
    // A start length above the ring size could never be reached, and playback would not begin.
    m_nStartLen = std::min(nStartLen, nRingSize);
    m_bPlaying = 0;
    m_bThresholdReached = false;
    // The device callback never allocates: the resampler's buffers are made here.
    if (m_bResampling) {
        m_vProIn.assign(size_t(std::max<s32>(20000, nChunk)), 0);
        m_vProWork.assign(size_t(std::max<s32>(20000, nChunk)), 0);
    }
    return 1;
}

// On failure, partly made buffers and an open device are left for Init to clean up with Release.
BOOL32 CVxvAudioOut::InItWaveOut(const WAVEFORMATEX* ptFormat, s32 nChunk, s32 nRingSize) {
    m_tFormat = *ptFormat;
    {
        std::lock_guard<std::mutex> q(m_cQueueLock);
        // Must be cleared before the device opens, because a callback that still sees it set drops
        // its block instead of queueing it again.
        m_bReleasing = false;
    }
    const MMRESULT rc = waveOutOpen(&m_hWaveOut, WAVE_MAPPER, ptFormat, reinterpret_cast<DWORD_PTR>(&WaveCallback),
                                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    // Without a device there is no ring, so Write returns 0. While started, the watchdog keeps
    // counting, as no callback clears m_wMissed, and so asks for another attempt.
    if (rc != MMSYSERR_NOERROR) {
        m_hWaveOut = nullptr;
        m_nMediaType = 255;
        SetError(10013);
        // No sound device: the output goes on without one and drops the audio.
        return rc == MMSYSERR_BADDEVICEID ? 1 : 0;
    }
    ReportThreadRun(1);
    // The volume belongs to the device here, so a new device takes the last one set.
    if (m_dwMixerVolume) waveOutSetVolume(m_hWaveOut, m_dwMixerVolume);
    // Paused before any block is queued, so the initial blocks wait for Start.
    waveOutPause(m_hWaveOut);
    {
        std::lock_guard<std::mutex> r(m_cRingLock);
        m_pbyRing = new (std::nothrow) u8[size_t(nRingSize)]();
        if (!m_pbyRing) return 0;
        m_nRingSize = nRingSize;
        m_nChunk = nChunk;
    }
    // All blocks are queued once, filled with zeros, that is silence. From then on each one
    // circulates: played, reported done, refilled by the callback, queued again.
    for (int i = 0; i < kWaveHeaders; ++i) {
        m_apbyBlock[i] = new (std::nothrow) u8[size_t(nChunk)]();
        if (!m_apbyBlock[i]) return 0;
        m_atHdr[i] = WAVEHDR{};
        m_atHdr[i].lpData = reinterpret_cast<char*>(m_apbyBlock[i]);
        m_atHdr[i].dwBufferLength = DWORD(nChunk);
        if (waveOutPrepareHeader(m_hWaveOut, &m_atHdr[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            SetError(10015);
            return 0;
        }
        if (waveOutWrite(m_hWaveOut, &m_atHdr[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            SetError(10016);
            return 0;
        }
    }
    return 1;
}

void CALLBACK CVxvAudioOut::WaveCallback(WaveDevice*, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    if (msg != MM_WOM_DONE) return;
    auto* self = reinterpret_cast<CVxvAudioOut*>(instance);
    if (self->m_dwMark != kMark) {
        DecPrintf(0, "<AudioOutThreadProc>:%u\n", self->m_dwMark);
        return;
    }
    auto* hdr = reinterpret_cast<WAVEHDR*>(p1);
    // Held across the refill and the write, so Release cannot set m_bReleasing between the check
    // and waveOutWrite.
    std::lock_guard<std::mutex> q(self->m_cQueueLock);
    // During Release, waveOutReset hands blocks back as done; leaving them out of the queue lets
    // it drain before the device is closed.
    if (self->m_bReleasing || !self->m_hWaveOut) return;
    self->FillChunk(hdr);
    if (waveOutWrite(self->m_hWaveOut, hdr, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) self->SetError(10016);
}

// The caller holds the ring lock and has checked that len bytes are buffered; the read position is
// not moved here. With a ring of 6400 and a read position of 6080, 640 bytes are copied as 320
// from the end and 320 from the start.
void CVxvAudioOut::CopyFromRing(u8* out, s32 len) {
    const s32 first = std::min(len, m_nRingSize - m_nRead);
    std::memcpy(out, m_pbyRing + m_nRead, size_t(first));
    if (first < len) std::memcpy(out + first, m_pbyRing, size_t(len - first));
}

void CVxvAudioOut::FillChunk(WAVEHDR* ptHdr) {
    // Any callback counts as a sign of life for the watchdog, even if the block turns out silent.
    m_wMissed = 0;
    u8* out = reinterpret_cast<u8*>(ptHdr->lpData);
    const s32 len = s32(ptHdr->dwBufferLength);
    {
        std::lock_guard<std::mutex> r(m_cRingLock);
        if (!m_pbyRing || m_nRingSize <= 0) {
            std::memset(out, 0, size_t(len));
        } else if (m_bResampling) {
            FillResampled(out, len);
        } else if (m_bAdaptive) {
            FillAdaptive(out, len);
        } else {
            // With less than a full chunk buffered, playback drops to silence and the remainder
            // stays in the ring until Write has refilled it to the start length.
            if (m_nCount < len) {
                if (m_bPlaying) ++m_nUnderruns;
                m_bPlaying = 0;
            }
            if (!m_bPlaying) {
                std::memset(out, 0, size_t(len));
            } else {
                // One chunk from the read position, wrapping at the ring's end; muted audio
                // is consumed as silence.
                if (m_bMute)
                    std::memset(out, 0, size_t(len));
                else
                    CopyFromRing(out, len);
                m_nRead = (m_nRead + len) % m_nRingSize;
                m_nCount -= len;
            }
        }
        ReportBuffered(m_nCount);  // under the ring lock: the writer and the device thread both report
    }
    if (!m_bStarted) std::memset(out, 0, size_t(len));
}

void CVxvAudioOut::FillAdaptive(u8* out, s32 len) {
    bool playing = m_bPlaying != 0;
    // Sample sees the fill level before Plan decides on the chunk; both may change the threshold
    // flag, so their order matters.
    m_tAdaptive.Sample(m_nCount, len, &m_bThresholdReached);
    const TAudioAdaptive::TChunkPlan plan =
        m_tAdaptive.Plan(m_nCount, len, m_nStartLen, m_bMute != 0, &playing, &m_bThresholdReached);
    if (!playing && m_bPlaying) ++m_nUnderruns;
    m_bPlaying = playing ? 1 : 0;
    // Skipped bytes are dropped before the copy, so the chunk starts behind them. Consumption
    // comes after it and does not depend on bCopy, so a silent chunk can still use up data.
    if (plan.nSkip > 0) {
        m_nRead = (m_nRead + plan.nSkip) % m_nRingSize;
        m_nCount -= plan.nSkip;
    }
    if (plan.bCopy)
        CopyFromRing(out, len);
    else
        std::memset(out, 0, size_t(len));
    if (plan.nConsume > 0) {
        m_nRead = (m_nRead + plan.nConsume) % m_nRingSize;
        m_nCount -= plan.nConsume;
    }
}

void CVxvAudioOut::FillResampled(u8* out, s32 len) {
    // One output chunk needs chunk / ratio source bytes (whole samples).
    const s32 align = std::max<s32>(1, m_tFormat.nBlockAlign);
    // With a ratio of 6, a 3840-byte chunk needs 640 source bytes. The block align of the output
    // also fits the source, as both are 16-bit with the same channel count.
    s32 src = s32(float(len) / m_fRatio);
    src -= src % align;
    if (src <= 0 || src > m_nRingSize) {
        std::memset(out, 0, size_t(len));
        return;
    }
    if (m_nCount < src) {
        if (m_bPlaying) ++m_nUnderruns;
        m_bPlaying = 0;
    }
    if (!m_bPlaying) {
        std::memset(out, 0, size_t(len));
        return;
    }
    // Init has already made these buffers at least 20000 bytes long, so they grow only for larger
    // chunks.
    if (m_vProIn.size() < size_t(src)) m_vProIn.resize(size_t(src));
    CopyFromRing(m_vProIn.data(), src);
    if (m_vProWork.size() < size_t(len)) m_vProWork.resize(size_t(len));
    if (!AudioProc(m_vProIn.data(), src, m_vProWork.data(), len)) {
        // The resampler failed: this chunk is silence and nothing is consumed.
        std::memset(out, 0, size_t(len));
        return;
    }
    if (m_bMute)
        std::memset(out, 0, size_t(len));
    else
        std::memcpy(out, m_vProWork.data(), size_t(len));
    m_nRead = (m_nRead + src) % m_nRingSize;
    m_nCount -= src;
}

BOOL32 CVxvAudioOut::AudioProc(const u8* pbySrc, s32 nSrcLen, u8* pbyDst, s32 nDstLen) {
    // The resampler is opened at the first chunk, with that chunk's source length, and kept until
    // Release. The failure flag avoids a new open attempt for each block.
    if (!m_hProc) {
        if (m_bProcFailed) return 0;
        TAudProcOpen open{sizeof(TAudProcOpen), 0,           u32(nSrcLen), m_wSrcRate,     16,
                          m_wSrcChannels,       m_dwOutRate, 16,           m_wSrcChannels, 0};
        TAudProcOpenExt ext{};
        const int32_t rc = AudProcOpen(&m_hProc, &open, &ext);
        if (rc != 0) {
            DecPrintf(0, "<CVxvAudioOut::AudioProc>, AudProcOpen failed, ret %d \n", rc);
            m_hProc = nullptr;
            m_bProcFailed = true;  // tried again at the next initialisation
            return 0;
        }
        m_dwProducedRate = open.u32OutRate;
    }
    TAudProcInput in{sizeof(TAudProcInput), pbySrc, pbyDst, u32(nSrcLen), u32(nDstLen), 16, 16, 0};
    TAudProcOutput outRec{sizeof(TAudProcOutput), {}};
    const int32_t rc = AudProcess(m_hProc, &in, &outRec);
    if (rc != 0) {
        DecPrintf(0, "<CVxvAudioOut::AudioProc>, AudProcess failed, ret %d \n", rc);
        return 0;
    }
    return 1;
}

BOOL32 CVxvAudioOut::Write(const u8* pbyPcm, s32 nLen) {
    if (m_dwMark != kMark) return 0;
    if (!pbyPcm) {
        DecPrintf(0, "(CVxvAudioOut::Write) error: 参数为NULL===================\n");
        return 0;
    }
    {
        std::lock_guard<std::mutex> r(m_cRingLock);
        if (!m_pbyRing || nLen < 0) return 0;
        // Less than two free chunks counts as full. With a ring of 6400 and chunks of 640 this
        // happens above 5120 bytes; the count then falls back to the start length. The read
        // position stays, so the oldest bytes are kept and the newer ones overwritten.
        if (m_nRingSize - 2 * m_nChunk < m_nCount) {
            // The writer outruns the device: keep only the start length beyond the read position.
            const s32 lost = m_nCount - m_nStartLen;
            m_nWrite = (m_nRead + m_nStartLen) % m_nRingSize;
            m_nCount = m_nStartLen;
            DecPrintf(9, "[Decorder] Audio buff full lose %d\n", lost);
        }
        // A block larger than the space left keeps its newest part (whole samples), so that
        // the ring is never overrun.
        const s32 space = m_nRingSize - m_nCount;
        if (nLen > space) {
            const s32 align = std::max<s32>(1, m_tFormat.nBlockAlign);
            const s32 keep = space - space % align;
            // Moving the pointer forward skips the oldest part of the block.
            pbyPcm += nLen - keep;
            nLen = keep;
        }
        const s32 first = std::min(nLen, m_nRingSize - m_nWrite);
        std::memcpy(m_pbyRing + m_nWrite, pbyPcm, size_t(first));
        if (first < nLen) std::memcpy(m_pbyRing, pbyPcm + first, size_t(nLen - first));
        m_nWrite = (m_nWrite + nLen) % m_nRingSize;
        m_nCount += nLen;
        // Playback begins, or resumes after an underrun, only once the start length has built up,
        // which gives the device a reserve.
        if (!m_bPlaying && m_nCount >= m_nStartLen) m_bPlaying = 1;
        ReportBuffered(m_nCount);  // under the ring lock: the writer and the device thread both report
    }
    return 1;
}

BOOL32 CVxvAudioOut::Start() {
    std::lock_guard<std::recursive_mutex> g(m_cDevLock);
    // Without a device the call still succeeds and records the started state, so a later SetRatio
    // starts the device it opens.
    if (m_hWaveOut && waveOutRestart(m_hWaveOut) != MMSYSERR_NOERROR) {
        SetError(10020);
        return 0;
    }
    m_bStarted = 1;
    std::lock_guard<std::mutex> r(m_cRingLock);
    m_bThresholdReached = false;
    return 1;
}

BOOL32 CVxvAudioOut::Stop() {
    std::lock_guard<std::recursive_mutex> g(m_cDevLock);
    if (m_hWaveOut) {
        waveOutPause(m_hWaveOut);
        // The callback takes the queue and ring locks, so neither is held across the reset. If the
        // reset fails, the started state and the ring stay as they were.
        if (waveOutReset(m_hWaveOut) != MMSYSERR_NOERROR) {
            SetError(10021);
            return 0;
        }
    }
    m_bStarted = 0;
    std::lock_guard<std::mutex> r(m_cRingLock);
    m_bPlaying = 0;
    m_bThresholdReached = false;
    m_nWrite = m_nRead = m_nCount = 0;
    return 1;
}

BOOL32 CVxvAudioOut::SetAudioVolume(u8 v) {
    std::lock_guard<std::recursive_mutex> g(m_cDevLock);
    // 0 is set apart because the curve alone would end near -2511 (10000 to the power 0.85), not
    // at -10000.
    if (v == 255)
        m_nVolume = 0;
    else if (v == 0)
        m_nVolume = -10000;
    else
        m_nVolume = -s32(std::pow(float((100.0f - float(v) * 100.0f / 255.0f) * 100.0f), 0.85f));
    // Multiplying by 257 spreads a byte over 16 bits: 128 becomes 0x8080. The same value goes into
    // both halves, one per channel.
    const DWORD channel = DWORD(v) * 257u;
    m_dwMixerVolume = channel | (channel << 16);
    if (!m_hWaveOut) {
        SetError(10014);
        return 0;
    }
    if (waveOutSetVolume(m_hWaveOut, m_dwMixerVolume) != MMSYSERR_NOERROR) {
        SetError(10022);
        return 0;
    }
    return 1;
}

BOOL32 CVxvAudioOut::GetAudioVolume(u8* pbyVolume) {
    std::lock_guard<std::recursive_mutex> g(m_cDevLock);
    if (!pbyVolume) return 0;
    if (!m_hWaveOut) {
        SetError(10014);
        return 0;
    }
    // The low byte of the first channel undoes the multiplication by 257: 0x8080 reads back as
    // 128.
    DWORD v = 0;
    if (waveOutGetVolume(m_hWaveOut, &v) != MMSYSERR_NOERROR) {
        SetError(10023);
        return 0;
    }
    *pbyVolume = u8(v & 0xFF);
    return 1;
}

void CVxvAudioOut::ReAllocAudOutBuff(s32 nLen) {
    std::lock_guard<std::mutex> r(m_cRingLock);
    // The chunk length is 0 after Release, and at least 1 is needed for the divisions in the log
    // lines.
    const s32 chunk = std::max<s32>(1, m_nChunk);
    DecPrintf(0, "<CVxvAudioOut::ReAllocAudOutBuff> the old playlen is %d, buff len is %d, buffNum is %d\n", m_nChunk,
              m_nRingSize, m_nRingSize / chunk);
    delete[] m_pbyRing;
    m_pbyRing = nLen > 0 ? new (std::nothrow) u8[size_t(nLen)]() : nullptr;
    // Buffered audio is discarded, since the old positions mean nothing in the new ring.
    m_nWrite = m_nRead = m_nCount = 0;
    m_bPlaying = 0;
    if (!m_pbyRing) {
        DecPrintf(0, "<CVxvAudioOut::ReAllocAudOutBuff> allocate mem failed!\n");
        // A ring size of 0 and a null ring make FillChunk deliver silence and Write refuse data.
        m_nRingSize = 0;
        return;
    }
    m_nRingSize = nLen;
    m_nStartLen = std::min(m_nStartLen, m_nRingSize);
    DecPrintf(0, "<CVxvAudioOut::ReAllocAudOutBuff> the current playlen is %d, buff len is %d, buffNum is %d\n",
              m_nChunk, m_nRingSize, m_nRingSize / chunk);
    ReportBuffered(nLen);
}

bool CVxvAudioOut::StartWatchdog() {
    // An earlier thread must be joined first: assigning to a std::thread that is still joinable
    // ends the program.
    StopWatchdog();
    {
        std::lock_guard<std::mutex> w(m_cWatchLock);
        m_bWatchStop = false;
    }
    try {
        m_cWatchdog = std::thread([this] { WatchdogLoop(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CVxvAudioOut::WatchdogLoop() {
    std::unique_lock<std::mutex> w(m_cWatchLock);
    // The wait yields false after 5 seconds without a stop request, which runs the body, and true
    // once a stop is requested, which ends the loop.
    while (!m_cWatchCv.wait_for(w, std::chrono::milliseconds(5000), [this] { return m_bWatchStop; })) {
        if (!m_bStarted) continue;
        if (++m_wMissed >= 2) {
            DecPrintf(0, "<ACCheck>:\n");
            // Two intervals without a callback, about 10 seconds, raise the flag. The thread must
            // not rebuild the device itself, because Init joins this very thread through Release.
            m_bAudioReCreate = 1;
            m_wMissed = 0;
        }
    }
}

void CVxvAudioOut::StopWatchdog() {
    {
        std::lock_guard<std::mutex> w(m_cWatchLock);
        // Set under the lock so that the waiting thread cannot miss it between its check and its
        // sleep.
        m_bWatchStop = true;
    }
    m_cWatchCv.notify_all();
    if (m_cWatchdog.joinable()) m_cWatchdog.join();
}

// Works on a partly built or already released object, since each resource is checked or may be
// null. The device goes first, then its blocks, the watchdog and the ring.
void CVxvAudioOut::Release() {
    std::lock_guard<std::recursive_mutex> g(m_cDevLock);
    if (m_hWaveOut) {
        {
            std::lock_guard<std::mutex> q(m_cQueueLock);
            m_bReleasing = true;
        }
        waveOutPause(m_hWaveOut);
        waveOutReset(m_hWaveOut);
        // A null data pointer marks a header that was never set up.
        for (auto& h : m_atHdr)
            if (h.lpData) waveOutUnprepareHeader(m_hWaveOut, &h, sizeof(WAVEHDR));
        waveOutClose(m_hWaveOut);  // waits for the callbacks still running
        m_hWaveOut = nullptr;
    }
    ReportThreadRun(0);
    // The blocks are freed only after the device is closed, because it may use them until then.
    for (int i = 0; i < kWaveHeaders; ++i) {
        delete[] m_apbyBlock[i];
        m_apbyBlock[i] = nullptr;
        m_atHdr[i] = WAVEHDR{};
    }
    // Joining under the device lock cannot block, as WatchdogLoop takes only the watch lock.
    StopWatchdog();
    std::lock_guard<std::mutex> r(m_cRingLock);
    // The device thread uses the resampler under the ring lock, so it is closed under the same
    // lock.
    if (m_hProc) AudProcClose(m_hProc);
    m_hProc = nullptr;
    m_bProcFailed = false;
    delete[] m_pbyRing;
    m_pbyRing = nullptr;
    m_nWrite = m_nRead = m_nCount = m_nRingSize = m_nChunk = m_nStartLen = 0;
    m_bPlaying = 0;
    SetMute(0);
}
