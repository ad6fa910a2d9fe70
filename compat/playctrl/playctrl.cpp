/*
 * Plays video files on numbered ports, each with its own FFmpeg demuxer, decoder and player
 * thread. A port goes through GetPort, OpenFile, Play, Stop, CloseFile and FreePort, and calls
 * that do not fit its state fail with PLAYM4_ORDER_ERROR. While playing, control calls do not
 * touch the decoder: they leave a request in the port under its mutex and wake the thread, and
 * PlayLoop acts on it. The thread in turn leaves the shown picture and the played time there for
 * the calls that report them.
 */
#include "compat/playctrl/playctrl.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "compat/draw/surface.h"
#include "compat/win32/win32.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMaxRateStep = 4;  // 16 times faster or slower
constexpr auto kEndedWait = std::chrono::milliseconds(50);

// OpenFile leads from Closed to Open, Play to Playing, Stop back to Open and CloseFile to Closed.
// Reaching the end of the file leaves the port Playing, so a seek can go on from there.
enum class EState { Closed, Open, Playing };

// The state shared by the calls and the player thread. The mutex covers the requests (quit, pause,
// rate, seek) and the picture with its size, and cv wakes the player when a request changes. The
// two atomics can be read without the mutex.
struct TPort {
    LONG id = -1;
    std::mutex mtx;
    std::condition_variable cv;
    // Owned by the port while a file is open.
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    int stream = -1;
    // Seconds per tick of the video stream's timestamps.
    double timeBase = 0;
    // The file's first time: played times count from it.
    int64_t startMs = 0;
    std::thread player;
    EState state = EState::Closed;
    bool quit = false, paused = false, ended = false;
    int rateStep = 0;
    // A requested position in milliseconds from the file's start; -1 when no seek is waiting.
    int64_t seekMs = -1;
    // Every change of pace (pause, speed, seek) counts up: the player starts its clock anew.
    unsigned paceChanges = 0;
    std::atomic<DWORD> playedMs{0};
    HWND wnd = nullptr, encWnd = nullptr;
    UINT encMsg = 0;
    PlayM4FileEndCallback endFn = nullptr;
    void* endUser = nullptr;
    // The shown picture (I420).
    std::vector<uint8_t> picture;
    int width = 0, height = 0;
    WORD volume = 0xFFFF;
    std::atomic<DWORD> lastError{PLAYM4_NOERROR};
};

// Guards the table of ports, not what is inside a port.
std::mutex g_portsMtx;
std::unique_ptr<TPort> g_ports[PLAYM4_MAX_PORTS];

// A number out of range and a slot not handed out both give null, so callers need one test for
// either.
TPort* PortOf(LONG port) {
    std::lock_guard<std::mutex> lk(g_portsMtx);
    return port >= 0 && port < PLAYM4_MAX_PORTS ? g_ports[port].get() : nullptr;
}

// Takes a null port so that callers can pass on the result of a failed lookup; the code is then
// kept nowhere, and PlayM4_GetLastError answers PLAYM4_PARA_OVER for such a port.
BOOL Fail(TPort* p, DWORD code) {
    if (p) p->lastError = code;
    return FALSE;
}

BOOL Ok(TPort* p) {
    p->lastError = PLAYM4_NOERROR;
    return TRUE;
}

// Step 2 gives 4.0 and step -3 gives 0.125. The sign is turned first because a shift by a negative
// count is undefined.
double Rate(int step) { return step >= 0 ? double(1 << step) : 1.0 / double(1 << -step); }

// Both FFmpeg calls accept null and reset the pointers, so this also cleans up a half-opened file.
// The player thread must have ended, as it uses both objects without the mutex.
void CloseMedia(TPort& p) {
    avcodec_free_context(&p.dec);
    avformat_close_input(&p.fmt);
    p.stream = -1;
}

// Converts a decoded picture to even-sized I420 and keeps it as the shown one; true when its
// size changed.
bool KeepPicture(TPort& p, const AVFrame* f, SwsContext** sws) {
    // I420 holds one chroma sample for 2x2 pixels, so odd sizes are rounded down: 321x241 becomes
    // 320x240.
    const int w = f->width & ~1, h = f->height & ~1;
    if (w < 2 || h < 2) return false;
    *sws = sws_getCachedContext(*sws, f->width, f->height, AVPixelFormat(f->format), w, h, AV_PIX_FMT_YUV420P,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The scaling context is reused until the size or pixel format changes; it belongs to
    // PlayLoop, which frees it at its end.
    if (!*sws) return false;
    // The three planes lie in one block without padding. For 320x240 that is 115200 bytes: Y at 0,
    // U at 76800 and V at 96000. PlayM4_GetJPEG relies on this layout.
    std::vector<uint8_t> pic(size_t(w) * h * 3 / 2);
    uint8_t* planes[4] = {pic.data(), pic.data() + size_t(w) * h, pic.data() + size_t(w) * h * 5 / 4, nullptr};
    int strides[4] = {w, w / 2, w / 2, 0};
    sws_scale(*sws, f->data, f->linesize, 0, f->height, planes, strides);
    // The conversion is done by now, so the mutex is held only for the swap.
    std::lock_guard<std::mutex> lk(p.mtx);
    const bool changed = w != p.width || h != p.height;
    p.picture = std::move(pic);
    p.width = w, p.height = h;
    return changed;
}

void Draw(TPort& p, corvane::draw::Surface& scaler) {
    HWND wnd;
    std::vector<uint8_t> pic;
    int w, h;
    {
        // Works on a copy, so that slow drawing does not hold up the control calls.
        std::lock_guard<std::mutex> lk(p.mtx);
        wnd = p.wnd, pic = p.picture, w = p.width, h = p.height;
    }
    RECT rc{};
    if (!wnd || pic.empty() || !GetClientRect(wnd, &rc)) return;
    corvane::draw::DrawI420ToWindow(wnd, rc, pic.data(), w, h, RECT{0, 0, w, h}, scaler, nullptr, nullptr);
}

// The player thread: reads, decodes and shows the pictures at their time, scaled by the rate.
void PlayLoop(TPort* p) {
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    auto scaler = corvane::draw::Surface::Create(corvane::draw::SurfaceFormat::Rgb32, 2, 2);
    Clock::time_point anchorWall{};
    // anchorMs is the played time that belongs to the moment anchorWall, with -1 for a clock to be
    // set by the next picture. Pictures before dropUntil are decoded but not shown.
    int64_t anchorMs = -1, dropUntil = -1;
    unsigned pace = 0;
    bool draining = false;
    while (pkt && frame && scaler) {
        {
            std::unique_lock<std::mutex> lk(p->mtx);
            // A paused or ended player sleeps here, but a seek wakes it even then, so a seek
            // during a pause still brings up its new picture.
            p->cv.wait(lk, [&] { return p->quit || p->seekMs >= 0 || (!p->paused && !p->ended); });
            if (p->quit) break;
            if (p->seekMs >= 0) {
                // Back to the stream's own ticks: with a start of 500 ms and a time base of
                // 1/90000, a seek to 1000 gives 1.5 s, or tick 135000.
                const int64_t ts = int64_t(double(p->seekMs + p->startMs) / 1000.0 / p->timeBase);
                // Decoding has to begin at a key frame, so this aims at or before the target;
                // dropUntil hides the pictures in between.
                av_seek_frame(p->fmt, p->stream, ts, AVSEEK_FLAG_BACKWARD);
                // Throws away pictures of the old position, and lets a decoder that was drained at
                // the end of the file take packets again.
                avcodec_flush_buffers(p->dec);
                dropUntil = p->seekMs;
                // The new position is reported at once, before its first picture is decoded.
                p->playedMs = DWORD(p->seekMs);
                p->seekMs = -1;
                p->ended = draining = false;
                anchorMs = -1;
            }
            if (pace != p->paceChanges) pace = p->paceChanges, anchorMs = -1;
        }
        if (!draining) {
            const int r = av_read_frame(p->fmt, pkt);
            if (r < 0) {
                draining = true;
                // A null packet tells the decoder that no more input follows, so that it gives out
                // the pictures it still holds. A read error is handled like the end of the file.
                avcodec_send_packet(p->dec, nullptr);
            } else if (pkt->stream_index != p->stream || avcodec_send_packet(p->dec, pkt) < 0) {
                av_packet_unref(pkt);
                continue;
            }
            av_packet_unref(pkt);
        }
        int got;
        // A packet may yield no picture or several. The loop ends when the decoder wants more
        // input or, while draining, has nothing left.
        while ((got = avcodec_receive_frame(p->dec, frame)) == 0) {
            const int64_t pts = frame->best_effort_timestamp;
            // A picture without a timestamp takes the last played time. Otherwise tick 135000 at
            // 1/90000 is 1500 ms, and less a start of 500 ms it is 1000.
            const int64_t ms =
                pts == AV_NOPTS_VALUE ? int64_t(p->playedMs) : int64_t(double(pts) * p->timeBase * 1000.0) - p->startMs;
            if (ms < dropUntil) continue;
            dropUntil = -1;
            // Waits for the picture's time; a change of pace starts the clock again from it.
            {
                std::unique_lock<std::mutex> lk(p->mtx);
                // Timestamps that jump backwards also restart the clock.
                if (anchorMs < 0 || ms < anchorMs) anchorWall = Clock::now(), anchorMs = ms;
                // With the anchor at 1000, a picture at 1400 is due after 400 ms at normal speed,
                // 100 ms at step 2 and 800 ms at step -1.
                const auto due =
                    anchorWall + std::chrono::microseconds(int64_t(double(ms - anchorMs) * 1000.0 / Rate(p->rateStep)));
                // A pause cuts this wait short as well: the picture in hand is shown early, and
                // the player then holds on it.
                p->cv.wait_until(lk, due, [&] { return p->quit || p->seekMs >= 0 || pace != p->paceChanges; });
                // Leaves the request to the outer loop. got is still 0 here, so the end-of-file
                // branch below is not taken.
                if (p->quit || p->seekMs >= 0) break;
                // Measuring from the old anchor would apply the new rate to the time already
                // played: after 10 s at normal speed, doubling it would make the next pictures
                // seem 5 s late and rush them out.
                if (pace != p->paceChanges) pace = p->paceChanges, anchorWall = Clock::now(), anchorMs = ms;
            }
            const bool resized = KeepPicture(*p, frame, &sws);
            // A picture timed before the file's start would be negative and turn into a huge
            // DWORD.
            p->playedMs = DWORD(std::max<int64_t>(ms, 0));
            // Posted after the picture is stored, so the receiver finds the new size with
            // PlayM4_GetPictureSize; posting does not wait for the window to handle it.
            if (resized && p->encWnd) PostMessageA(p->encWnd, p->encMsg, 0, 0);
            Draw(*p, *scaler);
            std::unique_lock<std::mutex> lk(p->mtx);
            // Paused, the player keeps to the picture it shows.
            p->cv.wait(lk, [&] { return p->quit || p->seekMs >= 0 || !p->paused; });
            if (p->quit || p->seekMs >= 0) break;
        }
        if (draining && got == AVERROR_EOF) {
            PlayM4FileEndCallback fn;
            void* user;
            {
                std::lock_guard<std::mutex> lk(p->mtx);
                // A seek that came in meanwhile wins, and the end is not reported.
                if (p->seekMs >= 0) continue;
                // Puts the player to sleep at the top of the loop, so the callback runs once for
                // each time the end is reached.
                p->ended = true;
                fn = p->endFn, user = p->endUser;
            }
            // Runs on the player thread without the mutex, so the callback may use calls that lock
            // the port. PlayM4_Stop has to come from another thread, since it joins this one.
            if (fn) fn(p->id, user);
        }
    }
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&pkt);
}

}  // namespace

BOOL PlayM4_GetPort(LONG* port) {
    if (!port) return FALSE;
    std::lock_guard<std::mutex> lk(g_portsMtx);
    for (LONG i = 0; i < PLAYM4_MAX_PORTS; ++i)
        if (!g_ports[i]) {
            g_ports[i] = std::make_unique<TPort>();
            g_ports[i]->id = i;
            *port = i;
            return TRUE;
        }
    return FALSE;
}

BOOL PlayM4_FreePort(LONG port) {
    TPort* p = PortOf(port);
    // Only a closed port may go: the player thread holds a bare pointer to it until Stop has
    // joined the thread.
    if (!p || p->state != EState::Closed) return Fail(p, PLAYM4_ORDER_ERROR);
    std::lock_guard<std::mutex> lk(g_portsMtx);
    g_ports[port].reset();
    return TRUE;
}

DWORD PlayM4_GetLastError(LONG port) {
    TPort* p = PortOf(port);
    return p ? p->lastError.load() : DWORD(PLAYM4_PARA_OVER);
}

BOOL PlayM4_SetFileEndCallback(LONG port, PlayM4FileEndCallback fn, void* user) {
    TPort* p = PortOf(port);
    if (!p) return FALSE;
    std::lock_guard<std::mutex> lk(p->mtx);
    // Set together under the mutex, so the player cannot pair a new function with the old user
    // pointer.
    p->endFn = fn, p->endUser = user;
    return Ok(p);
}

BOOL PlayM4_OpenFile(LONG port, const char* path) {
    TPort* p = PortOf(port);
    if (!p || !path || !*path) return Fail(p, PLAYM4_PARA_OVER);
    if (p->state != EState::Closed) return Fail(p, PLAYM4_ORDER_ERROR);
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path, nullptr, nullptr) < 0) return Fail(p, PLAYM4_OPEN_FILE_ERROR);
    // Stored before the checks below, so that CloseMedia can release it when one of them fails.
    p->fmt = fmt;
    const AVCodec* codec = nullptr;
    const int stream = avformat_find_stream_info(fmt, nullptr) < 0
                           ? -1
                           : av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        CloseMedia(*p);
        return Fail(p, PLAYM4_OPEN_FILE_ERROR);
    }
    p->dec = avcodec_alloc_context3(codec);
    if (!p->dec || avcodec_parameters_to_context(p->dec, fmt->streams[stream]->codecpar) < 0 ||
        avcodec_open2(p->dec, codec, nullptr) < 0) {
        CloseMedia(*p);
        return Fail(p, PLAYM4_DEC_VIDEO_ERROR);
    }
    p->stream = stream;
    p->timeBase = av_q2d(fmt->streams[stream]->time_base);
    // FFmpeg counts the start in microseconds, so the divisor is 1000: 500000 becomes 500 ms.
    p->startMs = fmt->start_time == AV_NOPTS_VALUE ? 0 : fmt->start_time / (AV_TIME_BASE / 1000);
    p->playedMs = 0;
    p->ended = p->paused = p->quit = false;
    p->rateStep = 0;
    p->seekMs = -1;
    p->state = EState::Open;
    return Ok(p);
}

BOOL PlayM4_Stop(LONG port) {
    TPort* p = PortOf(port);
    if (!p) return FALSE;
    if (p->state != EState::Playing) return Fail(p, PLAYM4_ORDER_ERROR);
    {
        std::lock_guard<std::mutex> lk(p->mtx);
        // Set under the mutex; otherwise the player could test its condition, miss the wake-up and
        // sleep on, and the join would not return.
        p->quit = true;
    }
    p->cv.notify_all();
    // After the join no player uses the demuxer or decoder, which is what lets PlayM4_CloseFile
    // free them. The last picture stays available.
    if (p->player.joinable()) p->player.join();
    p->state = EState::Open;
    return Ok(p);
}

BOOL PlayM4_CloseFile(LONG port) {
    TPort* p = PortOf(port);
    if (!p) return FALSE;
    if (p->state == EState::Closed) return Fail(p, PLAYM4_ORDER_ERROR);
    if (p->state == EState::Playing) PlayM4_Stop(port);
    CloseMedia(*p);
    std::lock_guard<std::mutex> lk(p->mtx);
    p->picture.clear();
    // With the size at 0, the first picture of the next file counts as a size change and sends the
    // message again.
    p->width = p->height = 0;
    p->state = EState::Closed;
    return Ok(p);
}

DWORD PlayM4_GetFileTime(LONG port) {
    TPort* p = PortOf(port);
    if (!p || !p->fmt) return Fail(p, PLAYM4_ORDER_ERROR);
    p->lastError = PLAYM4_NOERROR;
    // Whole seconds, cut off: 6.9 s gives 6. An unknown length gives 0 with no error set.
    return p->fmt->duration == AV_NOPTS_VALUE ? 0 : DWORD(p->fmt->duration / AV_TIME_BASE);
}

BOOL PlayM4_SetEncChangeMsg(LONG port, HWND wnd, UINT msg) {
    TPort* p = PortOf(port);
    if (!p) return FALSE;
    std::lock_guard<std::mutex> lk(p->mtx);
    p->encWnd = wnd, p->encMsg = msg;
    return Ok(p);
}

BOOL PlayM4_Play(LONG port, HWND wnd) {
    TPort* p = PortOf(port);
    if (!p) return FALSE;
    if (p->state == EState::Closed) return Fail(p, PLAYM4_ORDER_ERROR);
    {
        std::lock_guard<std::mutex> lk(p->mtx);
        p->wnd = wnd;
        p->rateStep = 0;
        p->paused = false;
        ++p->paceChanges;
    }
    p->cv.notify_all();
    if (p->state == EState::Open) {
        // Still true after an earlier Stop, so it is cleared before the new thread can see it.
        p->quit = false;
        p->player = std::thread(PlayLoop, p);
        p->state = EState::Playing;
    }
    return Ok(p);
}

BOOL PlayM4_Pause(LONG port, DWORD pause) {
    TPort* p = PortOf(port);
    if (!p) return FALSE;
    if (p->state != EState::Playing) return Fail(p, PLAYM4_ORDER_ERROR);
    {
        std::lock_guard<std::mutex> lk(p->mtx);
        p->paused = pause != 0;
        // The wall clock runs on during a pause. Without a new anchor, the pictures that fell due
        // meanwhile would all be shown at once on resuming.
        ++p->paceChanges;
    }
    p->cv.notify_all();
    return Ok(p);
}

namespace {
BOOL StepRate(LONG port, int by) {
    TPort* p = PortOf(port);
    if (!p) return FALSE;
    if (p->state != EState::Playing) return Fail(p, PLAYM4_ORDER_ERROR);
    {
        std::lock_guard<std::mutex> lk(p->mtx);
        const int step = p->rateStep + by;
        // At step 4 one more would be 5, so the call fails and the rate stays as it was.
        if (step < -kMaxRateStep || step > kMaxRateStep) return Fail(p, PLAYM4_PARA_OVER);
        p->rateStep = step;
        ++p->paceChanges;
    }
    p->cv.notify_all();
    return Ok(p);
}
}  // namespace

BOOL PlayM4_Fast(LONG port) { return StepRate(port, 1); }
BOOL PlayM4_Slow(LONG port) { return StepRate(port, -1); }

BOOL PlayM4_SetPlayedTimeEx(LONG port, DWORD ms) {
    TPort* p = PortOf(port);
    if (!p) return FALSE;
    if (p->state == EState::Closed) return Fail(p, PLAYM4_ORDER_ERROR);
    const DWORD total = PlayM4_GetFileTime(port) * 1000;
    // A length of 0 means unknown, and any position is then accepted.
    if (total && ms > total) return Fail(p, PLAYM4_PARA_OVER);
    {
        std::lock_guard<std::mutex> lk(p->mtx);
        // Only noted here, as the player does the seeking itself. A later request replaces one not
        // yet taken up, and on a port that is not playing it waits for Play.
        p->seekMs = ms;
    }
    p->cv.notify_all();
    return Ok(p);
}

DWORD PlayM4_GetPlayedTimeEx(LONG port) {
    TPort* p = PortOf(port);
    return p && p->state != EState::Closed ? p->playedMs.load() : 0;
}

DWORD PlayM4_GetPlayedTime(LONG port) { return PlayM4_GetPlayedTimeEx(port) / 1000; }

BOOL PlayM4_GetPictureSize(LONG port, LONG* width, LONG* height) {
    TPort* p = PortOf(port);
    if (!p || !width || !height) return Fail(p, PLAYM4_PARA_OVER);
    std::lock_guard<std::mutex> lk(p->mtx);
    // A width of 0 means that no picture has been shown since the file was opened.
    if (!p->width) return Fail(p, PLAYM4_ORDER_ERROR);
    *width = p->width, *height = p->height;
    return Ok(p);
}

BOOL PlayM4_GetJPEG(LONG port, BYTE* buf, DWORD size, DWORD* jpegSize) {
    TPort* p = PortOf(port);
    if (!p || !buf || !jpegSize) return Fail(p, PLAYM4_PARA_OVER);
    std::vector<uint8_t> pic;
    int w, h;
    {
        std::lock_guard<std::mutex> lk(p->mtx);
        // The copy lets the encoding run without the mutex, and it must outlive the frame, which
        // points into it.
        pic = p->picture, w = p->width, h = p->height;
    }
    if (pic.empty()) return Fail(p, PLAYM4_ORDER_ERROR);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    BOOL ok = FALSE;
    // Holds the reason to report if the step under way fails, and moves on as the steps succeed.
    DWORD code = PLAYM4_ALLOC_MEMORY_ERROR;
    if (enc && frame && pkt) {
        enc->width = w, enc->height = h;
        enc->pix_fmt = AV_PIX_FMT_YUVJ420P;
        enc->time_base = AVRational{1, 25};
        code = PLAYM4_NOT_SUPPORT;
        if (avcodec_open2(enc, codec, nullptr) == 0) {
            frame->format = AV_PIX_FMT_YUVJ420P;
            frame->width = w, frame->height = h;
            // Copies nothing: it only sets the plane pointers, with alignment 1 to match the
            // unpadded layout from KeepPicture.
            av_image_fill_arrays(frame->data, frame->linesize, pic.data(), AV_PIX_FMT_YUV420P, w, h, 1);
            if (avcodec_send_frame(enc, frame) == 0 && avcodec_receive_packet(enc, pkt) == 0) {
                // When the buffer is too small, neither it nor jpegSize is written.
                code = pkt->size > 0 && DWORD(pkt->size) <= size ? PLAYM4_NOERROR : PLAYM4_BUF_OVER;
                if (code == PLAYM4_NOERROR) {
                    memcpy(buf, pkt->data, size_t(pkt->size));
                    *jpegSize = DWORD(pkt->size);
                    ok = TRUE;
                }
            }
        }
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    return ok ? Ok(p) : Fail(p, code);
}

// No sound output for these files in this build: the calls say so.
BOOL PlayM4_PlaySoundShare(LONG port) { return Fail(PortOf(port), PLAYM4_NOT_SUPPORT); }
BOOL PlayM4_StopSoundShare(LONG port) { return Fail(PortOf(port), PLAYM4_NOT_SUPPORT); }

BOOL PlayM4_SetVolume(LONG port, WORD volume) {
    TPort* p = PortOf(port);
    if (!p) return FALSE;
    // Only remembered for PlayM4_GetVolume.
    p->volume = volume;
    return Ok(p);
}

WORD PlayM4_GetVolume(LONG port) {
    TPort* p = PortOf(port);
    return p ? p->volume : 0;
}
