// Downloads that carry RTP packets: the packets go, in sequence order, into three media
// receivers that assemble frames; the frames get one millisecond time line across all
// streams, wait briefly in a list ordered by that time, and are written into output files
// that are cut by size, duration or a change of format.
#include <atomic>
#include <cstring>
#include <ctime>
#include <iterator>

#include "base/byte_order.h"
#include "media/recorder/ftp_rcv.h"
#include "media/recorder/rp_debug.h"
#include "media/recorder/rp_media_type.h"
#include "media/recorder/rp_print.h"
#include "media/transport/media_rcv.h"
#include "media/transport/medianet_types.h"

std::atomic<int> g_n_rpftp_debug_2a{0};

namespace {

constexpr u32 kVideoRcvSsrc = 0x12322;
constexpr u32 kAudioRcvSsrc[2] = {0x12123, 0x12124};
constexpr u32 kVideoMaxFrame = 0x200000;
constexpr u32 kAudioMaxFrame = 0x80000;
// The fixed RTP header is 12 bytes: marker and payload type sit in byte 1, the time stamp in bytes
// 4 to 7 and the SSRC in bytes 8 to 11. Packet fields are read below only once the slot is known
// to hold this much.
constexpr u32 kRtpHead = 12;
constexpr u8 kH264Payload = MEDIA_TYPE_H264;
constexpr u32 kGapMs = 3000;

// The next file time at which a download reports its bitrate; one for the library.
std::atomic<u32> g_dwNextRateTime{0};

bool Marker(const u8* rtp) { return (rtp[1] & 0x80) != 0; }
u8 PayloadType(const u8* rtp) { return rtp[1] & 0x7F; }

// The return value says whether the type is known at all, not whether it is audio; that answer
// goes to *audio, which stays untouched for an unknown type.
bool IsAudio(u8 mediaType, bool* audio) {
    int a = 0;
    if (!JdgAudio(mediaType, &a)) return false;
    *audio = a != 0;
    return true;
}

// Frame-level logs: a log kind of g_nInfoType, or every one of them at a negative print level.
bool FrameLogOn(int bit) { return (g_nInfoType.load() & bit) || g_nPrintLevel.load() < 0; }

// A setting of 0 falls back to 40 ms per video frame and 33 ms per audio frame, so the divisions
// by these values further down cannot divide by zero.
u32 VideoDuration() { return RpSysParam().m_dwVideoFrameDuration ? RpSysParam().m_dwVideoFrameDuration : 40; }
u32 AudioDuration() { return RpSysParam().m_dwAudioFrameDuration ? RpSysParam().m_dwAudioFrameDuration : 33; }

}  // namespace

// Does nothing once the video receiver exists. The receivers keep this object's address as their
// callback context, so it must outlive their use of it.
u16 CRpFtpRcv::CreateMediaRcv() {
    if (m_CVMedianetRcv) return 0;
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    m_CVMedianetRcv = std::make_unique<CVxvMediaRcv>();
    u16 ret = m_CVMedianetRcv->Create(kVideoMaxFrame, &FrameCallBackVideo, self, kVideoRcvSsrc);
    if (ret) return ret;
    m_CVMedianetRcv->Enable4KFrame(1);
    if ((ret = m_CVMedianetRcv->StartRcv())) return ret;
    // Each audio receiver gets its own callback, because a frame arrives with only the context and
    // the stream index has to come from the function that was called.
    const PFRAMEPROC audio[2] = {&FrameCallBackAduio0, &FrameCallBackAduio1};
    for (int i = 0; i < 2; ++i) {
        m_CAMedianetRcv[i] = std::make_unique<CVxvMediaRcv>();
        if ((ret = m_CAMedianetRcv[i]->Create(kAudioMaxFrame, audio[i], self, kAudioRcvSsrc[i]))) return ret;
        if ((ret = m_CAMedianetRcv[i]->StartRcv())) return ret;
    }
    return 0;
}

// Stops the receivers but keeps the objects. It also works after a partial creation, and a failed
// stop is printed without keeping the others from being stopped.
void CRpFtpRcv::Release() {
    CVxvMediaRcv* all[3] = {m_CVMedianetRcv.get(), m_CAMedianetRcv[0].get(), m_CAMedianetRcv[1].get()};
    for (CVxvMediaRcv* r : all)
        if (r)
            if (const u16 ret = r->StopRcv()) RpPrintf("[RpFtpRcv]media receiver stop failed:%d\n", ret);
}

void CRpFtpRcv::ResetTimeLine() {
    // Queued frames are timed against the old state, so they go into the open file before that
    // state is replaced; afterwards they would be lost.
    if (m_hWriter && !m_tRtp.m_list.empty()) WriteFromList(true);
    m_tRtp = TFtpRtpState();
    // Frames are dropped again until the next video key frame, and the next media information
    // counts as a first one instead of a change.
    m_bRecvKey = false;
    m_bMediaInfoRcved = false;
}

// Slots released by one arrival: every complete group in the run of filled slots. A group
// is an H.264 frame (payload 106, one time stamp, ended by the marker) or any other packet.
u32 CRpFtpRcv::RtpGroupLength(u32 run) const {
    // Example: an audio packet, two H.264 packets of stamp 100 with the marker on the second, then
    // one of stamp 200 without a marker. The audio packet releases 1 slot, the finished frame
    // raises that to 3, and the open frame stops the loop, so the result is 3.
    u32 released = 0;
    u32 i = 0;
    while (i < run) {
        const TSlot& first = SlotAt(i);
        if (first.size < kRtpHead || PayloadType(first.data) != kH264Payload) {
            released = ++i;
            continue;
        }
        const u32 stamp = LoadBe32(first.data + 4);
        u32 end = 0;
        for (u32 j = i; j < run && !end; ++j) {
            const TSlot& s = SlotAt(j);
            // A new stamp or another kind of packet also ends the frame, so a missing marker does
            // not hold up the window. The packet at i matches its own stamp, so end is at least i
            // + 1 once set, and 0 can stand for "no end found".
            if (s.size < kRtpHead || PayloadType(s.data) != kH264Payload || LoadBe32(s.data + 4) != stamp)
                end = j;
            else if (Marker(s.data))
                end = j + 1;
        }
        // The frame is still incomplete: it and everything after it wait for a longer run.
        if (!end) break;
        released = i = end;
    }
    return released;
}

// Picks the audio receiver, 0 or 1, from the strongest evidence to the weakest: announced stream
// id, known pair of payload type and SSRC, free entry, payload type alone. The caller must have
// checked that the slot holds a whole RTP header.
u8 CRpFtpRcv::GetMedianetRecIndex(const TSlot& slot) {
    TFtpRtpState& t = m_tRtp;
    if (t.m_byStreamAudioNum <= 1) return 0;
    const u8 p = PayloadType(slot.data);
    const u32 c = LoadBe32(slot.data + 8);
    if (slot.stream == t.m_byStreamId[0]) return 0;
    if (slot.stream == t.m_byStreamId[1]) return 1;
    for (u8 i = 0; i < 2; ++i)
        if (t.m_abyMediaType[i] == p && t.m_adwAudioSsrc[i] == c) return i;
    for (u8 i = 0; i < 2; ++i)
        if (t.m_abyMediaType[i] == 255) {
            t.m_abyMediaType[i] = p;
            t.m_adwAudioSsrc[i] = c;
            return i;
        }
    // With two different types the type alone still identifies the stream, so a changed SSRC is
    // taken over. For entries (8, A) and (0, B), a packet of type 0 with SSRC C updates entry 1.
    // With equal types this would be a guess.
    if (t.m_abyMediaType[0] != t.m_abyMediaType[1])
        for (u8 i = 0; i < 2; ++i)
            if (t.m_abyMediaType[i] == p) {
                t.m_adwAudioSsrc[i] = c;
                return i;
            }
    // Nothing matched: the table starts over with this packet as stream 0 and frees entry 1 for
    // the next unknown pair.
    t.m_abyMediaType[0] = p;
    t.m_adwAudioSsrc[0] = c;
    t.m_abyMediaType[1] = 255;
    t.m_adwAudioSsrc[1] = 0;
    return 0;
}

// Feeds up to count slots from the front of the window to the media receivers and returns how many
// it released. The result is smaller when an empty slot, a break in the sequence or an unknown
// payload type stops it. The window index is not moved here.
u32 CRpFtpRcv::CleanRtpBuff(u32 count) {
    u32 done = 0;
    for (; done < count; ++done) {
        TSlot& s = SlotAt(done);
        if (!s.inUse) break;
        // A last number of 0 means nothing was delivered yet, so the first packet may carry any
        // number. After that a gap is answered with an error acknowledgement naming the last
        // packet delivered, and the slot stays filled.
        if (m_dwLastPackSn != 0 && s.sn != m_dwLastPackSn + 1) {
            SndAck(RPFTP_ERR_DATA, m_dwLastPackSn);
            break;
        }
        m_dwRcvPackTs_ms = static_cast<u32>(s.time);
        if (g_n_rpftp_debug == 2)
            RpPrintf("[CleanBuff]sn %u time %llu\n", s.sn, static_cast<unsigned long long>(s.time));
        // Progress is reported by packet time, not by wall clock: with a granularity of 5000 and a
        // last report at 12000, the next one comes with the first packet at 17000 or later.
        if (m_dwRcvPackTs_ms >= m_dwLastGranTime + m_tParam.m_dwGran) {
            m_dwLastGranTime = m_dwRcvPackTs_ms;
            Report(RCV_STATUS_WAIT_FRAME_DATA, CurTime(m_dwRcvPackTs_ms));
        }
        // A message without a whole RTP header carries nothing to assemble.
        if (s.size >= kRtpHead) {
            const u8 pt = PayloadType(s.data);
            bool audio = false;
            if (!IsAudio(pt, &audio)) {
                RpPrintf("[RpFtpRcv]unsupported payload type %d in packet %u\n", pt, s.sn);
                break;  // 2041: the slot stays filled
            }
            if (audio) {
                m_CAMedianetRcv[GetMedianetRecIndex(s)]->InputRtpData(s.data, s.size, 1);
            } else {
                // The video type is kept behind the audio entries, at index 1 or 2 depending on
                // the number of audio streams. FrameCallBackVideo looks it up there, so it is
                // stored before the packet goes in.
                m_tRtp.m_abyMediaType[m_tRtp.m_byStreamAudioNum] = pt;
                m_CVMedianetRcv->InputRtpData(s.data, s.size, 1);
            }
        }
        m_dwLastPackSn = s.sn;
        s.inUse = 0;
        s.asked = 0;
    }
    return done;
}

// Reads the stream layout: a count in byte 0, a head of 4 bytes, then entries of 32 bytes. Returns
// 1 only when the layout differs from one received earlier, and 0 for a first or an empty message.
u8 CRpFtpRcv::CheckAndGetMediaInfo(const u8* body, u32 len) {
    TFtpRtpState& t = m_tRtp;
    if (!body || len < 1) return 0;
    u32 streams = body[0];
    u32 audio = 0;
    u8 ids[3] = {0, 0, 0};
    std::vector<TFtpStreamProperty> prepared;
    // The announced count is not enough to read by; an entry must also fit into the body. A body
    // of 68 bytes holds two entries (4 + 2 * 32), whatever larger count byte 0 gives.
    for (u32 i = 0; i < body[0] && 4 + 32 * (i + 1) <= len; ++i) {
        const u8* e = body + 4 + 32 * i;
        const u32 version = LoadBe32(e);
        const u8 type = e[5] & 0x7F;
        bool isAudio = false;
        if (!IsAudio(type, &isAudio)) {
            RpPrintf("[CheckAndGetMediaInfo]media type %d not supported\n", type);
            continue;
        }
        // In a two-entry message with an entry version below 2, a second audio entry is counted as
        // the non-audio stream, so the audio count stays 1.
        if (isAudio && version < 2 && body[0] == 2 && audio >= 1) isAudio = false;
        if (isAudio) {
            if (audio < 3) ids[audio] = e[4];
            ++audio;
        }
        if (i < 3) {
            TFtpStreamProperty p{};
            p.m_byStreamID = e[4];
            if (!isAudio) {
                p.m_wWidth = static_cast<u16>(LoadBe32(e + 8));
                p.m_wHeight = static_cast<u16>(LoadBe32(e + 12));
                p.m_dwBitRate = LoadBe32(e + 20);
            } else {
                p.m_dwBitRate = LoadBe32(e + 8);
            }
            p.m_wFlags = static_cast<u16>((type & 7u) << 3);
            prepared.push_back(p);
        }
    }
    // Forces a layout of one or two audio streams plus a video stream. One video entry alone gives
    // audio 1 and streams 2; three audio entries give streams 4, cut to 3, and audio 2. The audio
    // count doubles as the video stream's index, so it must stay at 2 or less for the three-entry
    // tables.
    if (audio == 0) audio = 1;
    if (streams <= audio) streams = audio + 1;
    if (streams > 3) streams = 3;
    if (audio > 2) audio = 2;
    if (g_n_rpftp_debug_2a > 0) {
        streams = 3;
        audio = 2;
    }
    u8 changed = 0;
    if (m_bMediaInfoRcved)
        changed = streams != t.m_byStreamNum || audio != t.m_byStreamAudioNum || memcmp(ids, t.m_byStreamId, 3) != 0;
    t.m_byStreamNum = static_cast<u8>(streams);
    t.m_byStreamAudioNum = static_cast<u8>(audio);
    memcpy(t.m_byStreamId, ids, 3);
    // A frame-pack download keeps the stream table of its stream property: the entries of a
    // media information carry no media type and no frame duration.
    if (changed) RpPrintf("[CheckAndGetMediaInfo]streams now %u, audio %u\n", streams, audio);
    return changed;
}

// Video frames take the index after the audio streams. Unless the payload type is 96, an audio
// frame coming out of this receiver is passed on as expected video, and FrameCallBackHandle drops
// it for the mismatch.
void CRpFtpRcv::FrameCallBackVideo(TFrameHdr* f, uintptr_t context) {
    CRpFtpRcv* r = reinterpret_cast<CRpFtpRcv*>(context);
    if (!r) {
        RpPrintf("[FrameCallBackVideo]no context\n");
        return;
    }
    u8 idx = r->m_tRtp.m_byStreamAudioNum;
    bool audio = false;
    // Audio can come inside the video stream (payload 96).
    if (f && r->m_tRtp.m_abyMediaType[idx] == 96 && IsAudio(f->m_byMediaType, &audio) && audio) {
        idx = 0;
    } else {
        audio = false;
    }
    r->FrameCallBackHandle(f, idx, audio, false);
}

void CRpFtpRcv::FrameCallBackAduio0(TFrameHdr* f, uintptr_t context) {
    if (CRpFtpRcv* r = reinterpret_cast<CRpFtpRcv*>(context))
        r->FrameCallBackHandle(f, 0, true, false);
    else
        RpPrintf("[FrameCallBackAduio0]no context\n");
}

void CRpFtpRcv::FrameCallBackAduio1(TFrameHdr* f, uintptr_t context) {
    if (CRpFtpRcv* r = reinterpret_cast<CRpFtpRcv*>(context))
        r->FrameCallBackHandle(f, 1, true, false);
    else
        RpPrintf("[FrameCallBackAduio1]no context\n");
}

// Checks the frame, turns its RTP stamp into a file time in milliseconds, queues a copy and lets
// WriteFromList write what is due. Video leads: audio is anchored to video file time and dropped
// until a key frame has arrived and the clock unit is known.
void CRpFtpRcv::FrameCallBackHandle(TFrameHdr* f, u8 idx, bool expectAudio, bool flush) {
    TFtpRtpState& t = m_tRtp;
    if (!f) {
        if (flush) WriteFromList(true);
        return;
    }
    if (idx > 2) return;
    if (f->m_dwDataSize == 0 || !f->m_pData) {
        RpPrintf("[FrameCallBackHandle]empty frame of stream %d dropped\n", idx);
        return;
    }
    bool audio = false;
    if (!IsAudio(f->m_byMediaType, &audio) || audio != expectAudio) {
        RpPrintf("[FrameCallBackHandle]media type %d on stream %d dropped\n", f->m_byMediaType, idx);
        return;
    }
    u8 frameRate = f->m_byFrameRate;
    if (audio) {
        if (RpDebugLevel(9)) return;
        frameRate = 0;
        if (!m_bRecvKey) return;
    } else {
        // Nothing is queued, audio included, before the first video key frame, so that the stored
        // stream starts at a point where decoding can begin.
        if (f->m_bKeyFrame) m_bRecvKey = true;
        if (!m_bRecvKey) return;
    }
    if (t.m_abFrameId[idx] && f->m_dwFrameID != t.m_adwLastFrameId[idx] + 1)
        RpPrintf("[FrameCallBackHandle]stream %d lost frames %u..%u\n", idx, t.m_adwLastFrameId[idx] + 1,
                 f->m_dwFrameID);

    const u32 ts = f->m_dwTimeStamp;
    u32 fileTime = 0;
    u16 duration = 0;
    if (!audio) {
        if (!t.m_bVidFirst) {
            // The first frame, or the first key frame after a hole: the timing starts afresh
            // at the video base (0 for the first frame of the download).
            t.m_bVidFirst = true;
            t.m_dwTimeStamp = ts;
            t.m_dwVidLastFileTime = t.VidTimeLen;
            t.m_dwVidDefaultDur = frameRate ? 1000u / frameRate : VideoDuration();
            duration = static_cast<u16>(t.m_dwVidDefaultDur);
            const u32 dv = t.m_dwVidDefaultDur ? t.m_dwVidDefaultDur : VideoDuration();
            // The list is sized for about half a second of frames. With the default durations and
            // one audio stream that is 500 / 33 + 500 / 40 = 15 + 12 = 27; results outside 10 to
            // 100 become 10.
            t.m_dwListMax = (500 / AudioDuration()) * t.m_byStreamAudioNum + 500 / dv;
            if (t.m_dwListMax < 10 || t.m_dwListMax > 100) t.m_dwListMax = 10;
            fileTime = t.VidTimeLen;
        } else {
            if (t.m_byClockType == 0) {
                const u32 d = ts - t.m_dwTimeStamp;
                // The second video frame settles the clock unit for the whole time line. A stamp
                // step of 3600 is a multiple of 90 and means 90 ticks per millisecond, here 40 ms;
                // a step of 40 means the stamps already are milliseconds.
                t.m_byClockType = (d == 0 || d % 90 != 0) ? 1 : 2;
                t.m_dwVidLastFileTime = 0;
                for (TFtpRtpState::TAudio& a : t.m_atAudio) a.lastFileTime = a.lastFileTimeBase = 0;
            }
            const u32 tpm = t.m_byClockType == 2 ? 90 : 1;
            // The difference is unsigned, so a stamp that steps backwards looks like a huge jump
            // and restarts the timing as well.
            if (t.m_bVidLast && (ts - t.m_dwVidLastTs) / tpm > kGapMs) {
                // The new base is 40 ms after the last frame: 10000 gives 10040, so the hole does
                // not show in the file. A key frame continues from there at once; any other frame
                // is dropped, and the next key frame starts through the branch for first frames.
                t.VidTimeLen = t.m_dwVidLastFileTime + 40;
                t.m_bVidFirst = t.m_bVidLast = false;
                t.dwVidEmptyFlag = 1;
                t.m_wVidWrap = 0;
                if (!f->m_bKeyFrame) {
                    m_bRecvKey = false;
                    return;
                }
                t.m_bVidFirst = true;
                t.m_dwTimeStamp = ts;
            }
            // The 32-bit difference to the first stamp starts again at 0 when the stamps, having
            // wrapped, climb past that first stamp. That crossing is what gets counted, not the
            // wrap itself.
            if (t.m_bVidLast && t.m_dwVidLastTs < t.m_dwTimeStamp && ts >= t.m_dwTimeStamp) ++t.m_wVidWrap;
            const u64 delta = (static_cast<u64>(t.m_wVidWrap) << 32) + static_cast<u32>(ts - t.m_dwTimeStamp);
            fileTime = static_cast<u32>(t.VidTimeLen + delta / tpm);
            duration = static_cast<u16>(fileTime - t.m_dwVidLastFileTime);
            // Durations of 0 or at least twice the default are replaced: with a default of 40,
            // values from 1 to 79 stay and 80 becomes 40.
            if (duration == 0 || duration >= 2 * t.m_dwVidDefaultDur) duration = static_cast<u16>(t.m_dwVidDefaultDur);
            t.m_dwVidLastTs = ts;
            t.m_bVidLast = true;
        }
        t.m_dwVidLastFileTime = fileTime;
    } else {
        if (t.m_byClockType == 0) {
            RpPrintf("[FrameCallBackHandle]audio before the video clock is known dropped\n");
            return;
        }
        TFtpRtpState::TAudio& a = t.m_atAudio[idx];
        if (!a.first) {
            a.first = true;
            a.firstTs = ts;
            // Audio and video stamps have unrelated origins, so the first audio frame is placed at
            // the latest video file time and later ones are counted from there.
            a.vidAtFirst = t.m_dwVidLastFileTime;
        }
        u32 tpm = 1;
        if (t.m_byClockType == 2) {
            u32 rate = 0, channels = 0;
            RpGetSampleRate(f->m_byMediaType, f->m_byAudioMode, &rate, &channels);
            // A rate of 8000 gives 8 ticks per millisecond and 44100 gives 44. A rate below 1000
            // gives 0, and the frame is dropped before anything is divided by it.
            tpm = rate / 1000;
            if (tpm == 0) {
                RpPrintf("[FrameCallBackHandle]audio type %d mode %d has no sample rate\n", f->m_byMediaType,
                         f->m_byAudioMode);
                return;
            }
        }
        const bool gap = a.last && (ts - a.lastTs) / tpm > kGapMs;
        if (gap) RpPrintf("[FrameCallBackHandle]audio %d gap after %u\n", idx, a.lastTs);
        // Audio gets a new base only when video had a hole too, or when the tick rate changed. A
        // pause in audio alone keeps the old base, so the silence keeps its length in the file.
        if ((t.dwVidEmptyFlag && gap) || (a.prevTicks && tpm != a.prevTicks)) {
            // Normally audio resumes 40 ms after its own last time. If video is more than 100
            // seconds ahead, its time is used instead.
            const bool far = t.m_dwVidLastFileTime > a.lastFileTime + 100000;
            for (TFtpRtpState::TAudio& o : t.m_atAudio)
                o.AudTimeLen = (far ? t.m_dwVidLastFileTime : o.lastFileTime) + 40;
            a.firstTs = ts;
            t.dwVidEmptyFlag = 0;
            for (TFtpRtpState::TAudio& o : t.m_atAudio) {
                o.last = false;
                o.lastTs = 0;
                o.wrap = 0;
            }
        }
        a.prevTicks = tpm;
        if (a.last && a.lastTs < a.firstTs && ts >= a.firstTs) ++a.wrap;
        const u64 delta = (static_cast<u64>(a.wrap) << 32) + static_cast<u32>(ts - a.firstTs);
        const u32 part = static_cast<u32>(a.AudTimeLen + delta / tpm);
        fileTime = a.vidAtFirst + part;
        // lastFileTime excludes the video anchor, which is added again for every frame;
        // lastFileTimeBase includes it and serves only to compute the next duration.
        a.lastFileTime = part;
        duration = static_cast<u16>(fileTime - a.lastFileTimeBase);
        if (duration == 0 || duration >= 2 * AudioDuration()) duration = static_cast<u16>(AudioDuration());
        a.lastTs = ts;
        a.last = true;
        a.lastFileTimeBase = fileTime;
    }
    t.m_abFrameId[idx] = true;
    t.m_adwLastFrameId[idx] = f->m_dwFrameID;

    TFtpFrameNode n;
    // Stream numbers in the file start at 1, while the tables here start at 0; the functions below
    // subtract 1 again.
    n.m_byStreamNo = static_cast<u8>(idx + 1);
    n.m_bAudio = audio;
    n.m_dwFrameId = f->m_dwFrameID;
    n.m_bKeyFrame = audio ? 0 : (f->m_bKeyFrame ? 1 : 0);
    n.m_dwFileTime = fileTime;
    n.m_wDuration = duration;
    // The node waits in the list after this callback has returned, so it needs its own copy of the
    // data.
    n.m_data.assign(f->m_pData, f->m_pData + f->m_dwDataSize);
    n.m_byMediaType = f->m_byMediaType;
    if (audio) {
        n.m_byAudioMode = f->m_byAudioMode;
    } else {
        n.m_wWidth = f->m_wVideoWidth;
        n.m_wHeight = f->m_wVideoHeight;
    }
    n.m_byFrameRate = frameRate;
    if (FrameLogOn(0x1000))
        RpPrintf("[FrameCallBackHandle]stream %d id %u stamp %u key %u file time %u duration %u size %u\n", idx,
                 n.m_dwFrameId, ts, n.m_bKeyFrame, n.m_dwFileTime, n.m_wDuration, static_cast<u32>(n.m_data.size()));
    InsertFrameToListByTs(std::move(n));
    if (FrameLogOn(0x80000))
        for (const TFtpFrameNode& x : t.m_list)
            RpPrintf("[FrameList]stream %d time %u\n", x.m_byStreamNo, x.m_dwFileTime);
    WriteFromList(flush);
}

// Keeps the list in ascending file time. The search runs from the back because new frames mostly
// belong there: 100 goes between 80 and 120. A time equal to the front goes before it, any other
// equal time goes after its equals.
void CRpFtpRcv::InsertFrameToListByTs(TFtpFrameNode&& n) {
    TFtpRtpState& t = m_tRtp;
    (n.m_bAudio ? t.m_dwAudioNodes : t.m_dwVideoNodes)++;
    if (t.m_list.empty() || n.m_dwFileTime <= t.m_list.front().m_dwFileTime) {
        t.m_list.push_front(std::move(n));
        return;
    }
    auto it = t.m_list.end();
    while (it != t.m_list.begin() && std::prev(it)->m_dwFileTime > n.m_dwFileTime) --it;
    t.m_list.insert(it, std::move(n));
}

void CRpFtpRcv::WriteFromList(bool flush) {
    TFtpRtpState& t = m_tRtp;
    // Holding frames back gives late ones of another stream time to be sorted in. With a limit of
    // 27 and one audio stream, writing starts at 25 queued frames; from then on each new frame
    // pushes one out.
    if (!flush && t.m_list.size() + t.m_byStreamAudioNum + 1 < t.m_dwListMax) return;
    while (!t.m_list.empty()) {
        TFtpFrameNode n = std::move(t.m_list.front());
        t.m_list.pop_front();
        (n.m_bAudio ? t.m_dwAudioNodes : t.m_dwVideoNodes)--;
        if (t.m_list.empty()) t.m_dwAudioNodes = t.m_dwVideoNodes = 0;
        if (!flush) {
            IsCutFile(n);
            // After a format cut, frames are discarded until a video key frame, and the file's
            // start time and size are counted from that frame. If the frame that caused the cut is
            // itself a key frame, it is written right away.
            if (t.m_bWaitKey) {
                if (n.m_bAudio || !n.m_bKeyFrame) return;  // freed unwritten
                t.m_bWaitKey = false;
                t.m_dwCurFileStartTime = n.m_dwFileTime;
                t.m_qwCurFileBytes = n.m_data.size();
                t.m_dwCurFileMs = 0;
            }
        }
        // The stream must be in the file before its first sample. A cut clears the added marks, so
        // streams are announced again in the next file.
        AddFileStream(n);
        if (g_n_rpftp_debug == 5)
            RpPrintf("[WriteFromList]stream %d time %u size %u\n", n.m_byStreamNo, n.m_dwFileTime,
                     static_cast<u32>(n.m_data.size()));
        WriteRtpFrame(n);
        if (n.m_dwFileTime < t.m_dwLastWritten)
            RpPrintf("[WriteFromList]frame at %u after %u\n", n.m_dwFileTime, t.m_dwLastWritten);
        t.m_dwLastWritten = n.m_dwFileTime;
        if (!flush) return;
    }
}

// Decides whether a new file starts before this frame, and keeps the size and length of the
// current one. The limits are in minutes and in units of 1048576 bytes; 0 or less turns a limit
// off. The totals checked do not yet include this frame.
u32 CRpFtpRcv::IsCutFile(TFtpFrameNode& n) {
    TFtpRtpState& t = m_tRtp;
    bool bySize =
        (m_tParam.m_nCutTimeLen > 0 && t.m_dwCurFileMs >= static_cast<u64>(m_tParam.m_nCutTimeLen) * 60000) ||
        (m_tParam.m_nCutfilelen > 0 && t.m_qwCurFileBytes >= static_cast<u64>(m_tParam.m_nCutfilelen) * 1048576);
    bool byFormat = false;
    const u8 i = static_cast<u8>(n.m_byStreamNo - 1);
    if (n.m_bAudio) {
        const u8 a = i < 2 ? i : 0;
        if ((t.m_abyLastType[i] && n.m_byMediaType != t.m_abyLastType[i]) ||
            (t.m_abyLastAudioMode[a] && n.m_byAudioMode != t.m_abyLastAudioMode[a]))
            byFormat = true;
        if (n.m_byAudioMode) t.m_abyLastAudioMode[a] = n.m_byAudioMode;
    } else {
        if ((t.m_wLastWidth && t.m_wLastHeight && n.m_wWidth && n.m_wHeight && n.m_wWidth != t.m_wLastWidth &&
             n.m_wHeight != t.m_wLastHeight) ||
            (t.m_abyLastType[i] && n.m_byMediaType != t.m_abyLastType[i]))
            byFormat = true;
        // Zero means unknown: it neither causes a cut nor overwrites the last known value.
        if (n.m_wWidth) t.m_wLastWidth = n.m_wWidth;
        if (n.m_wHeight) t.m_wLastHeight = n.m_wHeight;
    }
    if (n.m_byMediaType) t.m_abyLastType[i] = n.m_byMediaType;
    // A cut by size or length waits for a video key frame.
    if (bySize && !byFormat && (n.m_bAudio || !n.m_bKeyFrame)) bySize = false;
    if (bySize || byFormat) {
        t.m_dwCurFileStartTime = n.m_dwFileTime;
        t.m_qwCurFileBytes = 0;
        t.m_dwCurFileMs = 0;
        if (const u16 ret = CutAndStartNextFile()) {
            RpPrintf("[IsCutFile]next file failed:%d\n", ret);
            return 0;
        }
        for (bool& added : t.m_abStreamAdded) added = false;
        if (byFormat) {
            t.m_bWaitKey = true;
            return 1;
        }
    }
    t.m_qwCurFileBytes += n.m_data.size();
    t.m_dwCurFileMs = n.m_dwFileTime - t.m_dwCurFileStartTime;
    return 1;
}

// Streams are added on their first frame, since their properties come from it. A failed attempt
// leaves the mark unset, so the next frame of that stream tries again.
void CRpFtpRcv::AddFileStream(const TFtpFrameNode& n) {
    const u8 i = static_cast<u8>(n.m_byStreamNo - 1);
    if (i > 2 || m_tRtp.m_abStreamAdded[i]) return;
    TRpStreamDesc d{};
    d.m_dwStreamIdx = i;
    d.m_byMediaType = n.m_byMediaType;
    d.m_byAudioMode = n.m_byAudioMode;
    // Index 0 is an audio stream; video sits at 1 or 2, depending on the number of audio streams.
    if (i == 1 || i == 2) {
        d.m_dwWidth = n.m_wWidth;
        d.m_dwHeight = n.m_wHeight;
        d.m_byFrameRate = n.m_byFrameRate;
    }
    TStreamProperty p{};
    u16 ret = RPC_ConstructStreamProp(&p, &d);
    if (!ret) ret = File_AddStream(&p, m_hWriter);
    if (ret)
        RpPrintf("[AddFileStream]stream %d type %d not added:%d\n", n.m_byStreamNo, n.m_byMediaType, ret);
    else
        m_tRtp.m_abStreamAdded[i] = true;
}

u16 CRpFtpRcv::WriteRtpFrame(const TFtpFrameNode& n) {
    TFtpRtpState& t = m_tRtp;
    const u32 start = t.m_dwCurFileStartTime;
    // Times are relative to the file's start. A frame sorted in slightly before it gets 0 instead
    // of a huge unsigned value. The constant lies 3600001 below 2^32: if the start is within that
    // last hour, a smaller time counts as wrapped and the plain subtraction gives the right
    // distance.
    const u32 time = (n.m_dwFileTime < start && start < 0xFFC9117Fu) ? 0 : n.m_dwFileTime - start;
    const u16 ret = File_WriteSample(n.m_byStreamNo, n.m_data.data(), static_cast<u32>(n.m_data.size()),
                                     n.m_bKeyFrame != 0, time, n.m_wDuration, nullptr, m_hWriter);
    if (ret) {
        m_emRcvStatus = RCV_STASTU_ADD_FRAME_ERROR;
        m_bWriteFailed = true;
        Report(RCV_STASTU_ADD_FRAME_ERROR, CurTime(m_dwRcvPackTs_ms));
        return ret;
    }
    if (!m_tParam.m_pRcvCallBack) return 0;
    const u32 gran = m_tParam.m_dwGran ? m_tParam.m_dwGran : 5000;
    u32 next = g_dwNextRateTime;
    if (!next) next = time + gran;
    if (time >= next && time != 0) {
        next = time + gran;
        // Average rate of the current file: 2500000 bytes in 5000 ms give 4000000 bits per second,
        // reported as 3906 in place of the usual time. Rates below 1024 are not reported, and time
        // is known to be nonzero here.
        const u64 bits = t.m_qwCurFileBytes * 8000 / time;
        if (bits >= 1024) Report(RCV_STATUS_WRITE_FILE, static_cast<u32>(bits / 1024));
    }
    g_dwNextRateTime = next;
    return 0;
}

// The file callback runs only after a successful open. If a later step fails, the writer stays in
// m_hWriter, and the next call closes it first.
u16 CRpFtpRcv::StartFile(const char* name) {
    if (m_hWriter) {
        RpPrintf("[StartFile]a writer is still open, closed\n");
        File_Close(m_hWriter);
        m_hWriter = nullptr;
    }
    u16 ret = VxmFile_Open(name, 0, static_cast<u32>(time(nullptr)), &m_hWriter);
    if (ret) return ret;
    if (m_tParam.pfFileCallBack) m_tParam.pfFileCallBack(m_dwSsid, name, static_cast<u32>(strlen(name)));
    TContentDescriptionProperty content{};
    if ((ret = File_SetContentProperty(&content, m_hWriter))) return ret;
    return File_BeginWriting(m_hWriter);
}

// A failed close is only printed, so trouble with the finished file does not keep the next one
// from being started.
u16 CRpFtpRcv::CutAndStartNextFile() {
    if (const u16 ret = StopFile()) RpPrintf("[CutAndStartNextFile]StopFile:%d\n", ret);
    ++m_wFileIndex;
    if (const u16 ret = NextFileName(m_achFileName)) return ret;
    return StartFile(m_achFileName);
}
