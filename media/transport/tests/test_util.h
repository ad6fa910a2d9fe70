// Helpers of the transport tests: free loopback ports, a frame collector and a started library.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "media/transport/medianet.h"
#include "testing/support/test_support.h"

namespace mntest {

// Gives the address in network byte order. Ports in these helpers stay plain numbers, since
// callers add 1 to them.
inline u32 Loopback() { return htonl(INADDR_LOOPBACK); }

// Free loopback ports (RTP and RTCP pairs too) come from the shared test support.
using corvane_test::FreeUdpPort;
// Returns the lower port of a free pair. LocalParam and SndParam use the next number for RTCP, so
// both must be free.
inline u16 FreePortPair() { return corvane_test::FreeUdpPortPair(); }

// A copy of a delivered frame that owns its bytes, so a test can examine it after the callback has
// returned.
struct Frame {
    u8 type;
    std::vector<u8> data;
    u32 id;
    u32 ts;
    u32 ssrc;
    BOOL32 key;
    u8 audioMode;
    u16 width, height;
    u8 rate;
    u8 streamId;
};

// Gathers frames from the receive callback under a mutex, so that a test can wait on one thread
// while frames arrive on another.
class Collector {
public:
    // Turns the context number back into the collector. It must come from Ctx() of an object that
    // outlives the receiver.
    static void Proc(TFrameHdr* f, uintptr_t ctx) { reinterpret_cast<Collector*>(ctx)->Add(f); }
    void Add(TFrameHdr* f) {
        // Copied before the hook runs, so a hook that alters the frame does not change the record.
        // Audio frames get key 0, whatever m_bKeyFrame holds.
        Frame fr{f->m_byMediaType,  std::vector<u8>(f->m_pData, f->m_pData + f->m_dwDataSize),
                 f->m_dwFrameID,    f->m_dwTimeStamp,
                 f->m_dwSSRC,       MediaTypeIsAudio(f->m_byMediaType) ? 0 : f->m_bKeyFrame,
                 f->m_byAudioMode,  f->m_wVideoWidth,
                 f->m_wVideoHeight, f->m_byFrameRate,
                 f->m_byStreamID};
        // Runs without the lock, so the hook may call Take(). The current frame is not in the list
        // yet.
        if (onFrame) onFrame(f);
        std::lock_guard<std::mutex> g(m);
        frames.push_back(std::move(fr));
        cv.notify_all();
    }
    // Counts frames since construction, not since the last call. If n have already come it returns
    // at once; false means the time ran out.
    bool WaitFor(size_t n, int ms = 10000) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return frames.size() >= n; });
    }
    // Waits until a frame with the time stamp has come.
    bool WaitForTs(u32 ts, int ms) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::milliseconds(ms), [&] {
            for (const Frame& f : frames)
                if (f.ts == ts) return true;
            return false;
        });
    }
    // Returns a copy and leaves the list as it is, so the counts for WaitFor keep growing.
    std::vector<Frame> Take() {
        std::lock_guard<std::mutex> g(m);
        return frames;
    }
    uintptr_t Ctx() { return reinterpret_cast<uintptr_t>(this); }
    // Read without the lock; set it before frames can arrive.
    std::function<void(TFrameHdr*)> onFrame;

private:
    std::mutex m;
    std::condition_variable cv;
    std::vector<Frame> frames;
};

// Starts the library for one test and stops it again.
struct Library {
    // Keeps the result for the test to check, because gtest's ASSERT macros cannot be used in a
    // constructor.
    Library() { ok = VxvSocketStartup() == 0; }
    ~Library() { VxvSocketCleanup(); }
    bool ok;
};

// RTCP takes the port after RTP: 5000 gives 5001.
inline TLocalNetParam LocalParam(u16 rtpPort, u32 backAddr = 0, u16 backPort = 0) {
    TLocalNetParam t{};
    t.m_tLocalNet.m_dwRTPAddr = Loopback();
    t.m_tLocalNet.m_wRTPPort = rtpPort;
    t.m_tLocalNet.m_dwRTCPAddr = Loopback();
    t.m_tLocalNet.m_wRTCPPort = static_cast<u16>(rtpPort + 1);
    t.m_dwRtcpBackAddr = backAddr;
    t.m_wRtcpBackPort = backPort;
    return t;
}

inline TNetSndParam SndParam(u16 localPort, u16 dstPort) {
    TNetSndParam t{};
    // One destination, so only element 0 of the remote list is filled.
    t.m_byNum = 1;
    t.m_tLocalNet.m_dwRTPAddr = Loopback();
    t.m_tLocalNet.m_wRTPPort = localPort;
    t.m_tLocalNet.m_dwRTCPAddr = Loopback();
    t.m_tLocalNet.m_wRTCPPort = static_cast<u16>(localPort + 1);
    t.m_tRemoteNet[0].m_dwRTPAddr = Loopback();
    t.m_tRemoteNet[0].m_wRTPPort = dstPort;
    t.m_tRemoteNet[0].m_dwRTCPAddr = Loopback();
    t.m_tRemoteNet[0].m_wRTCPPort = static_cast<u16>(dstPort + 1);
    return t;
}

// A started receiver and a sender of one payload type on fresh loopback ports, the sender
// addressed to the receiver; frames arrive in got. Call Open under ASSERT_NO_FATAL_FAILURE.
struct LoopPair {
    void Open(u8 type, u32 rcvFrame, u32 sndFrame, u32 bitRate) {
        ASSERT_EQ(rcv.Create(rcvFrame, &Collector::Proc, got.Ctx(), 0), 0);
        ASSERT_EQ(rcv.SetNetRcvLocalParam(LocalParam(rcvPort)), 0);
        // Receiving begins before the sender is set up, so the first packet sent already finds a
        // listener.
        rcv.StartRcv();
        ASSERT_EQ(snd.Create(sndFrame, bitRate, 25, type, 0), 0);
        ASSERT_EQ(snd.SetNetSndParam(SndParam(sndPort, rcvPort)), 0);
    }
    // Declared before rcv and therefore destroyed after it, which keeps the callback context valid
    // while the receiver shuts down.
    Collector got;
    CVxvMediaRcv rcv;
    CVxvMediaSnd snd;
    u16 rcvPort = FreePortPair(), sndPort = FreePortPair();
};

// Sends `count` PCMA frames of 160 bytes of `fill`, 20 ms apart in media time.
inline void SendPcmaFrames(CVxvMediaSnd& snd, u32 count, u8 fill) {
    std::vector<u8> payload(160, fill);
    for (u32 i = 0; i < count; ++i) {
        TFrameHdr f{};
        f.m_byMediaType = MEDIA_TYPE_PCMA;
        f.m_byAudioMode = 3;
        f.m_pData = payload.data();
        f.m_dwDataSize = static_cast<u32>(payload.size());
        // PCMA has 8000 one-byte samples a second, so 160 bytes are 20 ms and the stamps run 0,
        // 160, 320.
        f.m_dwTimeStamp = 160 * i;
        ASSERT_EQ(snd.Send(&f), 0);
    }
}

// A hand-built RTP packet.
inline std::vector<u8> RtpPacket(u8 pt, u16 seq, u32 ts, u32 ssrc, bool mark, const std::vector<u8>& payload,
                                 const std::vector<u8>& ext = {}) {
    // With an 8-byte extension the head is 12 + 4 + 8 = 24 bytes and the word count below is 2.
    // The extension size must be a multiple of 4.
    size_t head = 12 + (ext.empty() ? 0 : 4 + ext.size());
    std::vector<u8> p(head + payload.size(), 0);
    // 0x80 is RTP version 2; 0x10 announces the header extension.
    p[0] = static_cast<u8>(0x80 | (ext.empty() ? 0 : 0x10));
    // The payload type must stay below 128, or it would set the marker bit.
    p[1] = static_cast<u8>((mark ? 0x80 : 0) | pt);
    p[2] = static_cast<u8>(seq >> 8);
    p[3] = static_cast<u8>(seq);
    for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<u8>(ts >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) p[8 + i] = static_cast<u8>(ssrc >> (24 - 8 * i));
    if (!ext.empty()) {
        size_t words = ext.size() / 4;
        p[14] = static_cast<u8>(words >> 8);
        p[15] = static_cast<u8>(words);
        for (size_t i = 0; i < ext.size(); ++i) p[16 + i] = ext[i];
    }
    for (size_t i = 0; i < payload.size(); ++i) p[head + i] = payload[i];
    return p;
}

}  // namespace mntest
