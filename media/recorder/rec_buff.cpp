#include "media/recorder/rec_buff.h"

#include <algorithm>

#include "media/recorder/rp_debug.h"
#include "media/recorder/rp_media_type.h"
#include "media/recorder/rp_print.h"

namespace {
constexpr u32 kMinFrameBuffNum = 10;
constexpr u32 kMaxFrameBuffNum = 200;
}  // namespace

u16 CStreamBuff::Create(bool audio, u32 buffTime, CAsfMemMgr* memMgr, u32 duration) {
    Destroy();
    m_pcMemMgr = memMgr;
    if (duration == 0) {
        duration = audio ? RpSysParam().m_dwAudioFrameDuration : RpSysParam().m_dwVideoFrameDuration;
        RP_LOG(RP_INFO_BUFF, "[CStreamBuff::Create]frame duration 0, take %u for %s\n", duration,
               audio ? "audio" : "video");
    }
    if (duration == 0) duration = 1;
    m_nBuffNum = std::clamp(buffTime / duration, kMinFrameBuffNum, kMaxFrameBuffNum);
    if (m_nBuffNum != buffTime / duration)
        RP_LOG(RP_INFO_BUFF, "[CStreamBuff::Create]buffer num %u %s to %u\n", buffTime / duration,
               m_nBuffNum == kMinFrameBuffNum ? "raised" : "lowered", m_nBuffNum);
    m_bAudio = audio;
    m_nFrameDuration = duration;
    m_bCreated = true;
    return 0;
}

void CStreamBuff::Destroy() {
    while (!m_ring.empty()) DropOldest();
    m_bCreated = false;
    m_pcMemMgr = nullptr;
    m_nBuffNum = m_nFrameDuration = 0;
    m_dwLastWriteId = m_dwLastReadId = 0;
    m_bHaveReadId = m_bReadWaitKey = false;
    m_dwRevTimes = 0;
    m_bAudio = false;
    m_qwLastTime = ~0ull;
    m_dwRtpSsrcCount = 0;
    m_dwInLost = m_dwFull = m_dwLost = m_dwIn = m_dwOut = m_dwMaxUsed = 0;
    ResetTimeBase();
}

void CStreamBuff::DropOldest() {
    m_pcMemMgr->Free(m_ring.front().chain);
    m_ring.pop_front();
}

void CStreamBuff::ResetTimeBase() {
    m_qwFirstStamp = m_qwPrevStamp = ~0ull;
    m_dwRevTimes = 0;
    m_nRtpSampleRate = 1;
    m_dwTimeType = 0;
    m_qwPrevSsrc = ~0ull;
}

u16 CStreamBuff::InputFrame(const TRecFrame& f) {
    if (!m_bCreated || !m_pcMemMgr) return RPERR_REC_NOT_USED;
    if (f.m_dwFrameId != m_dwLastWriteId + 1) {
        ++m_dwInLost;
        RpCountLost(1, 0);
    }
    m_dwLastWriteId = f.m_dwFrameId;
    if (m_ring.size() >= m_nBuffNum) {
        DiscardFrame(1);
        ++m_dwFull;
        RpCountLost(0, 1);
    }
    TEntry e{f, m_pcMemMgr->Malloc(f.m_pData, f.m_dwDataSize)};
    if (!e.chain) {
        RpPrintf("[%d][w]malloc failed,return.\n", f.m_dwWriterId);
        return RPCTRL_NO_BLOCK;
    }
    e.hdr.m_pData = nullptr;
    if (m_bAudio) e.hdr.m_wWidth = e.hdr.m_wHeight = 0;
    const u64 stamp = f.m_qwTime & 0xFFFFFFFFu;
    if (m_qwFirstStamp == ~0ull) m_qwFirstStamp = stamp;
    if (m_qwPrevStamp != ~0ull && m_qwPrevStamp < m_qwFirstStamp && stamp >= m_qwFirstStamp) {
        ++m_dwRevTimes;
        RP_LOG(RP_INFO_BUFF, "[%d][w]revtimes:%d, PreFrameTime:%llu, FirstFrameStamp=%llu\n", f.m_dwWriterId,
               m_dwRevTimes, static_cast<unsigned long long>(m_qwPrevStamp),
               static_cast<unsigned long long>(m_qwFirstStamp));
    }
    if (m_nRtpSampleRate == 0) {
        RP_ERR("[%d][w]rtp sample rate %u, take 1\n", f.m_dwWriterId, m_nRtpSampleRate);
        m_nRtpSampleRate = 1;
    }
    u64 ms =
        (((stamp - m_qwFirstStamp) & 0xFFFFFFFFu) + static_cast<u64>(m_dwRevTimes) * 0xFFFFFFFFu) / m_nRtpSampleRate;
    if (m_bAudio && m_dwTimeType == 0 && m_nRtpSampleRate == 1) {
        u32 rate = 0, ch = 0;
        if (RpGetSampleRate(f.m_byMediaType, f.m_byAudioMode, &rate, &ch) == 0 || rate == 0) {
            RP_ERR("[w][rtp]WARNING get tmp sample err.\n");
        } else if (rate / 1000 > 1) {
            const u64 before = ms;
            ms /= rate / 1000;
            RP_LOG(RP_INFO_BUFF, "[%d][w]reset rtpframeTs from %llu to %llu, by tmpRtpSampleRate(%d).\n",
                   f.m_dwWriterId, static_cast<unsigned long long>(before), static_cast<unsigned long long>(ms),
                   int(rate / 1000));
        }
    }
    m_qwPrevStamp = stamp;
    e.hdr.m_qwTime = ms;
    m_qwLastTime = ms;
    if (!m_bAudio && f.m_dwDuration && f.m_dwDuration != m_nFrameDuration) {
        RP_LOG(RP_INFO_BUFF, "[%d][w]frame duration %u --> %u\n", f.m_dwWriterId, m_nFrameDuration, f.m_dwDuration);
        m_nFrameDuration = f.m_dwDuration;
    }
    if (!m_bAudio) e.hdr.m_dwDuration = m_nFrameDuration;
    m_ring.push_back(e);
    ++m_dwIn;
    m_dwMaxUsed = std::max<u32>(m_dwMaxUsed, static_cast<u32>(m_ring.size()));
    return 0;
}

bool CStreamBuff::Peek(u64* time, u32* ssrcCount) const {
    if (m_ring.empty()) return false;
    *time = m_ring.front().hdr.m_qwTime;
    *ssrcCount = m_ring.front().hdr.m_dwSsrcCount;
    return true;
}

u16 CStreamBuff::ReadFrame(TRecFrame& f, std::vector<u8>& out) {
    if (!m_bCreated || !m_pcMemMgr) return RPERR_REC_NOT_USED;
    if (m_ring.empty()) return RPCTRL_STREAM_EMPTY;
    TEntry e = m_ring.front();
    m_ring.pop_front();
    ++m_dwOut;
    // A frame without a duration lasts until the next one (audio: per frame number between them).
    if (e.hdr.m_dwDuration == 0 && !m_ring.empty()) {
        const TRecFrame& next = m_ring.front().hdr;
        const u64 span = next.m_qwTime > e.hdr.m_qwTime ? next.m_qwTime - e.hdr.m_qwTime : 0;
        const u32 frames = m_bAudio ? next.m_dwFrameId - e.hdr.m_dwFrameId : 1;
        e.hdr.m_dwDuration = frames ? static_cast<u32>(span / frames) : 0;
    }
    // After a gap in video frame numbers nothing is read until the next key frame.
    if (!m_bAudio && RpSysParam().m_bReadWaitKeyFrame) {
        if (m_bHaveReadId && e.hdr.m_dwFrameId != m_dwLastReadId + 1) m_bReadWaitKey = true;
        m_bHaveReadId = true;
        m_dwLastReadId = e.hdr.m_dwFrameId;
        if (m_bReadWaitKey && !e.hdr.m_bKeyFrame) {
            m_pcMemMgr->Free(e.chain);
            ++m_dwLost;
            RP_ERR("[%d][r]error: WAIT_KEYFRAME,read from buf error %d, this:%x, type:%d\n", e.hdr.m_dwWriterId,
                   RPCTRL_WAIT_KEYFRAME, static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), e.hdr.m_byMediaType);
            return RPCTRL_WAIT_KEYFRAME;
        }
        m_bReadWaitKey = false;
    }
    f = e.hdr;
    f.m_pData = out.data();
    f.m_dwDataSize = m_pcMemMgr->Read(e.chain, out.data(), static_cast<u32>(out.size()));
    return 0;
}

void CStreamBuff::DiscardFrame(int mode) {
    if (m_ring.size() <= 1) return;
    if (mode == 0) {
        while (m_ring.size() > 1) DropOldest();
        return;
    }
    DropOldest();
    while (m_ring.size() > 1 && !m_ring.front().hdr.m_bKeyFrame) DropOldest();
}

void CRecBuff::Create(u32 buffTime, CAsfMemMgr* memMgr) {
    std::lock_guard<std::mutex> g(m_lock);
    m_dwBuffTime = buffTime;
    m_pcMemMgr = memMgr;
    for (CStreamBuff& s : m_atStream) s.Destroy();
    m_bWaitKey = true;
    m_qwNowTime = 0;
    m_qwLastVideoStamp = ~0ull;
}

void CRecBuff::Clear() { Create(m_dwBuffTime, m_pcMemMgr); }

void CRecBuff::DiscardAll() {
    std::lock_guard<std::mutex> g(m_lock);
    for (CStreamBuff& s : m_atStream) s.DiscardFrame(0);
    m_qwNowTime = 0;
}

u16 CRecBuff::DecideTimeType(CStreamBuff& s, const TRecFrame& f) {
    CStreamBuff& video = m_atStream[m_byAudioNum];
    const u64 stamp = f.m_qwTime & 0xFFFFFFFFu;
    if (!s.m_bAudio) {
        if (s.m_dwTimeType == 0) {
            if (m_qwLastVideoStamp != ~0ull && ((stamp - m_qwLastVideoStamp) & 0xFFFFFFFFu) % 90 == 0 &&
                s.m_nRtpSampleRate != 90) {
                s.m_nRtpSampleRate = 90;
                s.m_dwTimeType = 2;
                RP_LOG(RP_INFO_BUFF, "[%d][w]video time type %s\n", f.m_dwWriterId, "SAMPLERATE_TIMETYPE");
            } else if (m_qwLastVideoStamp != ~0ull && s.m_nRtpSampleRate == 1) {
                s.m_dwTimeType = 1;
                RP_LOG(RP_INFO_BUFF, "[%d][w]video time type %s\n", f.m_dwWriterId, "MILLSECOND_TIMETYPE");
            }
            m_qwLastVideoStamp = stamp;
        }
        return 0;
    }
    if (s.m_dwTimeType == 0 && video.m_dwTimeType != 0) {
        if (s.m_nRtpSampleRate == 1 && video.m_nRtpSampleRate == 90) {
            u32 rate = 0, ch = 0;
            RpGetSampleRate(f.m_byMediaType, f.m_byAudioMode, &rate, &ch);
            if (rate / 1000 == 0) {
                RpPrintf("[GetCovertSampleRate]get sample err.\n");
                return RPERR_PARAM;
            }
            s.m_nRtpSampleRate = rate / 1000;
        }
        s.m_dwTimeType = s.m_nRtpSampleRate < 2 ? 1 : 2;
    }
    return 0;
}

u16 CRecBuff::InputFrame(const TRecFrame& f) {
    std::lock_guard<std::mutex> g(m_lock);
    if (f.m_byStreamIdx > 2) return RPCTRL_STREAM_INDEX;
    CStreamBuff& s = m_atStream[f.m_byStreamIdx];
    if (!s.Exists()) {
        const u16 ret = s.Create(f.m_byStreamIdx < m_byAudioNum, m_dwBuffTime, m_pcMemMgr, f.m_dwDuration);
        if (ret) {
            RpPrintf("[%d][InputFrame]create failed,return.\n", f.m_dwWriterId);
            return ret;
        }
    }
    if (s.m_qwPrevSsrc != ~0ull && s.m_qwPrevSsrc != f.m_dwSSRC) {
        for (CStreamBuff& o : m_atStream) o.ResetTimeBase();
        m_qwLastVideoStamp = ~0ull;
        m_bWaitKey = true;
        RpPrintf("[%d][InputFrame]ssrc changed, clear for new stream,audionum=%d.\n", f.m_dwWriterId, m_byAudioNum);
    }
    if (m_bWaitKey) {
        if (s.m_bAudio || !f.m_bKeyFrame) {
            RP_LOG(RP_INFO_BUFF, "[%d][InputFrame]WAIT_KEYFRAME, toss audio frame and not key frames.\n",
                   f.m_dwWriterId);
            return RPCTRL_WAIT_KEYFRAME;
        }
        m_bWaitKey = false;
    }
    if (const u16 ret = DecideTimeType(s, f)) return ret;
    if (s.m_qwPrevSsrc == ~0ull) {
        if (++s.m_dwRtpSsrcCount == 0) s.m_dwRtpSsrcCount = 1;
        RP_ERR("[%d][w]WARNING init ssrc %llu,fid:%u,t:%d,m_dwRtpSsrcCount=%u.\n", f.m_dwWriterId,
               static_cast<unsigned long long>(f.m_dwSSRC), f.m_dwFrameId, int(f.m_byMediaType), s.m_dwRtpSsrcCount);
    }
    s.m_qwPrevSsrc = f.m_dwSSRC;
    TRecFrame in = f;
    in.m_dwSsrcCount = 0;
    for (const CStreamBuff& o : m_atStream) in.m_dwSsrcCount = std::max(in.m_dwSsrcCount, o.m_dwRtpSsrcCount);
    const u16 ret = s.InputFrame(in);
    // Audio and video of one camera should not drift apart in the buffer.
    const u64 audio = m_atStream[0].m_qwLastTime, video = m_atStream[m_byAudioNum].m_qwLastTime;
    if (m_byAudioNum > 0 && audio != ~0ull && video != ~0ull && (audio > video ? audio - video : video - audio) > 200)
        RP_LOG(RP_INFO_BUFF, "[%d][InputFrame]err aud[0,1](%llu,%llu) and vid[%d](%llu) ts diff:%lld\n", f.m_dwWriterId,
               static_cast<unsigned long long>(audio), static_cast<unsigned long long>(m_atStream[1].m_qwLastTime),
               int(m_byAudioNum), static_cast<unsigned long long>(video),
               static_cast<long long>(audio) - static_cast<long long>(video));
    return ret;
}

u16 CRecBuff::GetFrame(TRecFrame& f, std::vector<u8>& out) {
    std::lock_guard<std::mutex> g(m_lock);
    int candidate = -1, overFull = -1;
    u64 best = 0;
    bool all = true;
    bool any = false;
    bool held[3] = {false, false, false};
    u32 ssrcCount[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const CStreamBuff& s = m_atStream[i];
        if (!s.Exists()) continue;
        any = true;
        u64 t = 0;
        if (!s.Peek(&t, &ssrcCount[i])) {
            all = false;
            continue;
        }
        held[i] = true;
        if (candidate < 0 || t <= best) {  // on equal times the later stream wins
            candidate = i;
            best = t;
        }
        if (s.Used() > 2 * s.BuffNum() / 3) overFull = i;
    }
    if (!any || candidate < 0) return RPCTRL_RECASF_WAIT_FRAME;
    // The frames of an older source leave first.
    int choice = candidate;
    for (int i = 1; i < 3; ++i) {
        if (!held[i] || !held[i - 1]) continue;
        if (ssrcCount[i] < ssrcCount[i - 1])
            choice = i;
        else if (ssrcCount[i - 1] < ssrcCount[i])
            choice = i - 1;
    }
    if (choice != candidate) {
        RpPrintf("[GetFrame]stream %d of source %u before stream %d of source %u\n", choice, ssrcCount[choice],
                 candidate, ssrcCount[candidate]);
        return Read(m_atStream[choice], f, out);
    }
    CStreamBuff& c = m_atStream[candidate];
    if (!(all && c.Used() > 1)) {
        if (overFull < 0 || m_atStream[overFull].Span() <= 2 * m_dwBuffTime / 3) return RPCTRL_RECASF_WAIT_FRAME;
        if (overFull == candidate && c.m_bAudio) {
            RP_ERR("[GetFrame]WARNING audio stream %d is getting full, wait for the other streams\n", overFull);
            return RPCTRL_RECASF_WAIT_FRAME;
        }
        RP_ERR("[GetFrame]WARNING stream %d is getting full, read stream %d\n", overFull, candidate);
    }
    return Read(c, f, out);
}

u16 CRecBuff::Read(CStreamBuff& s, TRecFrame& f, std::vector<u8>& out) {
    const u16 ret = s.ReadFrame(f, out);
    if (ret != 0) return ret;
    if (f.m_qwTime < m_qwNowTime)
        RP_LOG(RP_INFO_BUFF, "[GetFrame]frame time %llu before the time read last %llu\n",
               static_cast<unsigned long long>(f.m_qwTime), static_cast<unsigned long long>(m_qwNowTime));
    m_qwNowTime = f.m_qwTime;
    return ret;
}

size_t CRecBuff::Buffered() const {
    std::lock_guard<std::mutex> g(m_lock);
    size_t n = 0;
    for (const CStreamBuff& s : m_atStream) n += s.Used();
    return n;
}

TStreamStatis CRecBuff::Statis(int i) const {
    std::lock_guard<std::mutex> g(m_lock);
    const CStreamBuff& s = m_atStream[i];
    return {s.Exists(),    s.BuffNum(),  s.FrameDuration(), m_bWaitKey, s.LastWriteId(), s.InWaitKey(), s.LastReadId(),
            s.m_dwMaxUsed, s.m_dwInLost, s.m_dwFull,        s.m_dwLost, s.m_dwIn,        s.m_dwOut};
}

u64 CStreamBuff::Span() const { return m_ring.empty() ? 0 : m_ring.back().hdr.m_qwTime - m_ring.front().hdr.m_qwTime; }
