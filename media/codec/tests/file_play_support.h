// Record files for the file-play tests: an H.264 clip and its audio made by ffmpeg, put into
// ASF and ZRT files by the record writer and into VXS files as the RTP packets our sender
// makes of them; and an observer that counts what a decoder's file play hands on.
#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "media/codec/audio_dec.h"
#include "media/codec/decoder.h"
#include "media/codec/tests/window_support.h"
#include "media/codec/video_dec.h"
#include "media/record/asf_file_writer.h"
#include "media/record/file_facade.h"
#include "media/record/tests/vxs_test_writer.h"
#include "media/transport/media_snd.h"
#include "media/transport/tests/test_util.h"
#include "testing/support/clip_support.h"

namespace fileplay {

using codectest::AccessUnit;

constexpr int kW = 320, kH = 240, kFrames = 100, kGop = 10;
constexpr u32 kFrameMs = 40;

struct TAudioFrame {
    std::vector<u8> bytes;
    u32 ts;
};

struct TClip {
    std::vector<AccessUnit> units;        // the video frames as ffmpeg wrote them
    std::vector<std::vector<u8>> frames;  // as they are stored: 4-byte start codes
    std::vector<u8> reference;            // ffmpeg's BGRA decode
    int probed = 0;                       // ffprobe -count_frames
    std::vector<TAudioFrame> aac;         // ADTS frames, 16 kHz mono
    std::vector<TAudioFrame> alaw;        // 40 ms of 8 kHz A-law each
};

inline std::string Capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

inline std::vector<TAudioFrame> SplitAdts(const std::vector<u8>& s) {
    std::vector<TAudioFrame> out;
    u32 n = 0;
    for (size_t i = 0; i + 7 <= s.size();) {
        if (s[i] != 0xFF || (s[i + 1] & 0xF0) != 0xF0) break;
        const size_t len = (size_t(s[i + 3] & 0x03) << 11) | (size_t(s[i + 4]) << 3) | (s[i + 5] >> 5);
        if (len < 7 || i + len > s.size()) break;
        out.push_back({std::vector<u8>(s.begin() + long(i), s.begin() + long(i + len)), n++ * 64});
        i += len;
    }
    return out;
}

inline bool MakeClip(const std::filesystem::path& dir, TClip* c) {
    const auto h264 = dir / "clip.h264";
    if (!codectest::MakeH264Clip(h264, kFrames, kW, kH, kGop, 0)) return false;
    c->units = codectest::SplitAccessUnits(codectest::ReadFile(h264));
    for (const auto& u : c->units) c->frames.push_back(codectest::FourByteStartCodes(u.bytes, 6));
    c->reference = codectest::FfmpegDecode(h264, "bgra");
    c->probed = std::atoi(Capture("ffprobe -v error -count_frames -select_streams v -show_entries "
                                  "stream=nb_read_frames -of csv=p=0 '" +
                                  h264.string() + "'")
                              .c_str());
    const auto aac = dir / "a.aac", alaw = dir / "a.al";
    if (!codectest::Run("ffmpeg -nostdin -y -f lavfi -i sine=frequency=440:sample_rate=16000 -t 4 -ac 1 -c:a aac "
                        "-f adts '" +
                        aac.string() + "'") ||
        !codectest::Run("ffmpeg -nostdin -y -f lavfi -i sine=frequency=440:sample_rate=8000 -t 4 -ac 1 -c:a "
                        "pcm_alaw -f alaw '" +
                        alaw.string() + "'"))
        return false;
    c->aac = SplitAdts(codectest::ReadFile(aac));
    const auto a = codectest::ReadFile(alaw);
    for (size_t i = 0; i + 320 <= a.size(); i += 320)
        c->alaw.push_back({std::vector<u8>(a.begin() + long(i), a.begin() + long(i + 320)), u32(i / 8)});
    return c->units.size() == size_t(kFrames) && !c->aac.empty() && !c->alaw.empty();
}

inline TStreamProperty Video() {
    TStreamProperty p{};
    p.wStreamType = 1;
    p.byStreamNumber = 1;
    p.dwAverageBitrate = 1000000;
    p.tVideo.dwEncodedImageWidth = p.tVideo.dwImageWidth = kW;
    p.tVideo.dwEncodedImageHeight = p.tVideo.dwImageHeight = kH;
    p.tVideo.wFormatDataSize = p.tVideo.dwFormatDataSize = 40;
    p.tVideo.wBitsPerPixelCount = 24;
    p.tVideo.dwCompressionID = 'V' | ('X' << 8) | ('H' << 16) | (u32('4') << 24);
    return p;
}

inline TStreamProperty Audio(u8 number, u16 tag, u32 rate) {
    TStreamProperty p{};
    p.wStreamType = 0;
    p.byStreamNumber = number;
    p.dwAverageBitrate = 64000;
    p.tAudio.wCodecID_FormatTag = tag;
    p.tAudio.wNumberOfChannels = 1;
    p.tAudio.dwSamplesPerSecond = rate;
    p.tAudio.dwAverageNumberOfBytesPerSecond = 8000;
    p.tAudio.wBlockAlignment = 1;
    p.tAudio.wBitsPerSample = 16;
    return p;
}

constexpr u16 kTagAac = 0xA106;
constexpr u16 kTagAlaw = 6;

// An ASF file (with a ZRT head when `zrt`) of the clip and one audio track; `extraAudio`
// more tracks of the same audio follow as streams 3, 4, ...
// Writes the clip into a record file of the kind its name says (".asf", ".zrt", ".mp4").
inline bool WriteAsf(const std::string& path, const TClip& c, u16 audioTag, bool zrt = false, int extraAudio = 0) {
    IVxmFileWriter* pw = nullptr;
    if (CreateWriterByPath(path.c_str(), &pw) != 0 || !pw) return false;
    std::unique_ptr<IVxmFileWriter> owner(pw);
    IVxmFileWriter& w = *pw;
    TZrtFileHead head{};
    head.dwMagic = 0x4654525A;
    head.wVersion = 1;
    head.wHeadLen = 12;
    head.dwDecoderId = 0x00030001;
    if (w.Open(path.c_str(), zrt ? &head : nullptr, 0) != 0) return false;
    TStreamProperty v = Video();
    if (w.AddStream(&v) != 0) return false;
    const auto& audio = audioTag == kTagAac ? c.aac : c.alaw;
    const int tracks = audioTag ? 1 + extraAudio : 0;
    for (int t = 0; t < tracks; ++t) {
        TStreamProperty a = Audio(u8(2 + t), audioTag, audioTag == kTagAac ? 16000 : 8000);
        if (w.AddStream(&a) != 0) return false;
    }
    if (w.BeginWriting() != 0) return false;
    size_t ai = 0;
    for (int i = 0; i < kFrames; ++i) {
        const u32 ts = u32(i) * kFrameMs;
        for (; tracks && ai < audio.size() && audio[ai].ts <= ts; ++ai)
            for (int t = 0; t < tracks; ++t)
                if (w.WriteSample(u8(2 + t), audio[ai].bytes.data(), u32(audio[ai].bytes.size()), true, audio[ai].ts,
                                  40, nullptr) != 0)
                    return false;
        const auto& f = c.frames[size_t(i)];
        if (w.WriteSample(1, f.data(), u32(f.size()), c.units[size_t(i)].key, ts, 40, nullptr) != 0) return false;
    }
    return w.EndWriting() == 0 && w.Close() == 0;
}

// The RTP packets our sender makes of frames, caught on a loopback socket.
class CRtpCatcher {
public:
    CRtpCatcher() {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        int big = 8 << 20;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~CRtpCatcher() { close(m_fd); }
    u16 Port() const { return m_port; }
    // Every datagram that arrives within `ms` of the last one.
    std::vector<std::vector<u8>> Drain(int ms = 200) {
        std::vector<std::vector<u8>> out;
        pollfd p{m_fd, POLLIN, 0};
        while (poll(&p, 1, ms) > 0) {
            std::vector<u8> b(65536);
            const ssize_t n = recv(m_fd, b.data(), b.size(), 0);
            if (n <= 0) break;
            b.resize(size_t(n));
            out.push_back(std::move(b));
        }
        return out;
    }

private:
    int m_fd = -1;
    u16 m_port = 0;
};

// The VXS packets of the clip (stream 0) and, with `audio`, its A-law audio (stream 1), in
// time order; each frame's packets carry the frame's time.
inline std::vector<vxstest::TPacket> RtpPackets(const TClip& c, bool audio) {
    struct TTimed {
        u32 ts;
        u8 stream;
        u8 key;
        std::vector<std::vector<u8>> packets;
    };
    std::vector<TTimed> all;
    CRtpCatcher vc, ac;
    CVxvMediaSnd vs, as;
    vs.Create(1 << 20, 8000000, 25, MEDIA_TYPE_H264, 0x1111);
    vs.SetNetSndParam(mntest::SndParam(mntest::FreePortPair(), vc.Port()));
    as.Create(4096, 64000, 25, MEDIA_TYPE_PCMA, 0x2222);
    as.SetNetSndParam(mntest::SndParam(mntest::FreePortPair(), ac.Port()));
    for (int i = 0; i < kFrames; ++i) {
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_H264;
        f.m_pData = const_cast<u8*>(c.frames[size_t(i)].data());
        f.m_dwDataSize = u32(c.frames[size_t(i)].size());
        f.m_byFrameRate = 25;
        f.m_dwFrameID = u32(i + 1);
        f.m_dwTimeStamp = u32(i) * 3600;
        f.m_bKeyFrame = c.units[size_t(i)].key;
        f.m_wVideoWidth = kW;
        f.m_wVideoHeight = kH;
        vs.Send(&f);
        all.push_back({u32(i) * kFrameMs, 0, u8(f.m_bKeyFrame ? 1 : 0), vc.Drain(20)});
    }
    for (size_t i = 0; audio && i < c.alaw.size() && c.alaw[i].ts < u32(kFrames) * kFrameMs; ++i) {
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_PCMA;
        f.m_pData = const_cast<u8*>(c.alaw[i].bytes.data());
        f.m_dwDataSize = u32(c.alaw[i].bytes.size());
        f.m_dwFrameID = u32(i + 1);
        f.m_dwTimeStamp = c.alaw[i].ts * 8;
        as.Send(&f);
        all.push_back({c.alaw[i].ts, 1, 0, ac.Drain(20)});
    }
    std::stable_sort(all.begin(), all.end(), [](const TTimed& a, const TTimed& b) { return a.ts < b.ts; });
    std::vector<vxstest::TPacket> out;
    for (const TTimed& t : all)
        for (size_t k = 0; k < t.packets.size(); ++k)
            out.push_back({t.stream, t.key, u8(k + 1 == t.packets.size()), t.ts, t.packets[k]});
    return out;
}

struct TSeen {
    u32 ts;
    u32 id;
    BOOL32 key;
    u8 type;
    u8 mode;
    std::chrono::steady_clock::time_point when;
};

// Sees every frame file play hands on, then passes it to the decoder's parts.
struct TObserver {
    std::mutex lock;
    std::condition_variable cv;
    std::vector<TSeen> video, audio;
    std::vector<u32> reports;  // play-time reports in seconds
    int ends = 0;
    CVxvDecoder* dec = nullptr;
    // Video frames later than this wait in the sink, the reader's thread with them, until
    // the hold is let go.
    u32 holdAfter = ~0u;
    // ... and earlier than this: frames handed on again from before where play is.
    u32 holdBefore = ~0u;

    static void Sink(TFrameHdr* f, BOOL32 bAudio, uintptr_t ctx) {
        auto* o = reinterpret_cast<TObserver*>(ctx);
        {
            std::unique_lock<std::mutex> g(o->lock);
            if (!bAudio)
                o->cv.wait(g, [&] { return f->m_dwTimeStamp <= o->holdAfter || f->m_dwTimeStamp >= o->holdBefore; });
            (bAudio ? o->audio : o->video)
                .push_back({f->m_dwTimeStamp, f->m_dwFrameID, bAudio ? 0 : f->m_bKeyFrame, f->m_byMediaType,
                            bAudio ? f->m_byAudioMode : u8(0), std::chrono::steady_clock::now()});
            o->cv.notify_all();
        }
        if (bAudio)
            CVxvAudioDec::AudioDataProc(f, reinterpret_cast<uintptr_t>(o->dec->AudioPart()));
        else
            CVxvVideoDec::SocketThreadProc(f, o->dec->VideoPart());
    }
    static void Report(u32 type, u32 value, uintptr_t ctx) {
        auto* o = reinterpret_cast<TObserver*>(ctx);
        std::lock_guard<std::mutex> g(o->lock);
        if (type == DEC_FILE_REPORT_END && value == DEC_FILE_END_VALUE) ++o->ends;
        if (type == DEC_FILE_REPORT_TIME) o->reports.push_back(value);
        o->cv.notify_all();
    }
    template <class P>
    bool Wait(P pred, int ms = 20000) {
        std::unique_lock<std::mutex> g(lock);
        return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return pred(*this); });
    }
    void Hold(u32 after) {
        std::lock_guard<std::mutex> g(lock);
        holdAfter = after;
        holdBefore = ~0u;
        cv.notify_all();
    }
    // Holds the frames later than `after` that come again from before the last one seen (a
    // seek's frames), while play from where it is goes on.
    void HoldBehind(u32 after) {
        std::lock_guard<std::mutex> g(lock);
        holdAfter = after;
        holdBefore = video.empty() ? ~0u : video.back().ts;
        cv.notify_all();
    }
    size_t Videos() {
        std::lock_guard<std::mutex> g(lock);
        return video.size();
    }
};

inline TDecFileParam Request(const std::string& path, u8 type, TObserver* o, u32 interval = 1) {
    TDecFileParam p{};
    p.dwStatInterval = interval;
    p.dwContext = reinterpret_cast<uintptr_t>(o);
    p.pfnFileCallBack = &TObserver::Report;
    p.byFileType = type;
    std::snprintf(p.szFileName, sizeof p.szFileName, "%s", path.c_str());
    return p;
}

// A decoder with both parts on a headless play window, its file play observed.
struct TPlayer {
    HWND hwnd = nullptr;
    CVxvDecoder dec;
    TObserver seen;
    u16 created = 0;
    TPlayer() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        hwnd = codectest::MakePlayWindow(kW, kH);
        TVideoDecoder v{};
        v.m_hwPlayVideo = hwnd;
        v.m_byMask = 1;
        v.m_nVideoPlayBufNum = 10;
        v.m_nVideoStartPlayBufNum = 3;
        v.m_dbDecTimer = 40;
        TAudioDecoder a{};
        a.m_nAudioPlayBufNum = 10;
        a.m_nAudioStartPlayBufNum = 2;
        created = dec.CreateDecoder(&v, &a, 0, 0, 4, 4);
        dec.SetPlayHwnd(hwnd, 1);
        seen.dec = &dec;
        dec.SetFileFrameSink(&TObserver::Sink, reinterpret_cast<uintptr_t>(&seen));
    }
    ~TPlayer() {
        seen.Hold(~0u);
        if (dec.FilePlayState() != DEC_FILE_STOPPED) dec.StopPlayFile();
        DestroyWindow(hwnd);
    }
};

}  // namespace fileplay
