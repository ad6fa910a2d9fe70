// Live video of the simulated NVR: the frames of a clip sent as RTP, at 25 frames a second
// and looping, to each destination that has a view open, until its view is stopped.
#ifndef TESTING_NVRSIM_SIM_LIVE_MEDIA_H
#define TESTING_NVRSIM_SIM_LIVE_MEDIA_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nvrsim {

struct TSimFrame {
    std::vector<uint8_t> bytes;  // one H.264 access unit, Annex B
    bool bKey = false;
};

class CSimLiveMedia {
public:
    static CSimLiveMedia& Instance();
    // The clip every view streams (frames of `width` x `height`).
    void SetClip(std::vector<TSimFrame> frames, uint16_t width, uint16_t height);
    // Starts or stops streaming to an IPv4 address (network byte order) and RTP port; a
    // stream started for a channel (device id and channel index) is the one that channel's
    // key-frame requests reach.
    bool Start(uint32_t ip, uint16_t port, uint8_t dev = 0, uint8_t chn = 0);
    void Stop(uint32_t ip, uint16_t port);
    void StopAll();
    // Reverse play of a stream: the clip's key-frame groups before the frame last sent go out
    // newest first, each group forwards, with the timestamps of their places in the
    // stream, until the group that holds the place `framesBack` frames before the newest one
    // sent (the record's start) or the stream's first frame was sent; forward play goes on
    // from the oldest group sent. Given again while in reverse (a seek), the count is taken
    // from the oldest group sent so far.
    static constexpr uint64_t kNoLimit = ~uint64_t(0);
    void SetReverse(uint32_t ip, uint16_t port, bool on, uint64_t framesBack = kNoLimit);
    // A paused stream sends nothing and goes on where it stood when played again: the same
    // sender, its packets and frames numbered on from the last ones sent.
    void SetPaused(uint32_t ip, uint16_t port, bool paused);
    size_t Streams();
    // A viewer's request for a key frame: each stream of the channel goes on from the clip's
    // next key frame, sent at its next turn.
    void RequestKeyFrame(uint8_t dev, uint8_t chn);
    // Frames sent on every stream since it started, and how often a sender fell so far behind
    // its schedule that it started a new one (each such start skips the frames it was late by).
    uint64_t FramesSent();
    uint64_t ScheduleRestarts();
    // An NVR reached through the P2P proxy sends each view's stream into the proxy's channel
    // instead of to the view's address: the route takes the view's address and RTP port and
    // gives where the sender sends (a relay into the channel); false refuses the view. With a
    // route the NVR answers views as carried by the proxy. Null sends to the views again.
    using TRoute = std::function<bool(uint32_t ip, uint16_t port, uint32_t* toIp, uint16_t* toPort)>;
    void SetRoute(TRoute route);
    bool Routed();

private:
    struct TStream;
    CSimLiveMedia() = default;
    std::mutex m_mutex;
    std::vector<TSimFrame> m_vFrames;
    uint16_t m_wWidth = 0, m_wHeight = 0;
    std::map<uint64_t, std::shared_ptr<TStream>> m_mStreams;
    TRoute m_fnRoute;
};

}  // namespace nvrsim

#endif
