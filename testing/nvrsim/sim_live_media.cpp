#include "testing/nvrsim/sim_live_media.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "media/transport/medianet.h"

namespace nvrsim {

namespace {

// A free even local port with its odd neighbour, for the sender's own RTP and RTCP: both
// are bound while they are checked. Another process may still take them before the sender
// binds them, so the caller tries again with a new pair when its bind fails.
uint16_t LocalPortPair() {
    for (int i = 0; i < 50; ++i) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        uint16_t p = 0;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            p = ntohs(a.sin_port);
        bool pair = false;
        if (p && p % 2 == 0 && p < 65534) {
            int odd = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in b = a;
            b.sin_port = htons((uint16_t)(p + 1));
            pair = odd >= 0 && bind(odd, reinterpret_cast<sockaddr*>(&b), sizeof b) == 0;
            if (odd >= 0) close(odd);
        }
        close(fd);
        if (pair) return p;
    }
    return 0;
}

}  // namespace

struct CSimLiveMedia::TStream {
    CVxvMediaSnd snd;
    std::atomic<bool> bStop{false};
    std::atomic<uint64_t> qwSent{0};
    std::atomic<uint64_t> qwRestarts{0};
    std::atomic<bool> bKeyAsked{false};
    std::atomic<bool> bReverse{false};
    std::atomic<bool> bPaused{false};
    // How far reverse play may go back, in frames, and a count of its settings.
    std::atomic<uint64_t> qwBackLimit{kNoLimit};
    std::atomic<uint32_t> dwLimitSet{0};
    uint8_t byDev = 0, byChn = 0;
    std::thread thread;
};

CSimLiveMedia& CSimLiveMedia::Instance() {
    static CSimLiveMedia media;
    return media;
}

void CSimLiveMedia::SetClip(std::vector<TSimFrame> frames, uint16_t width, uint16_t height) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_vFrames = std::move(frames);
    m_wWidth = width;
    m_wHeight = height;
}

bool CSimLiveMedia::Start(uint32_t ip, uint16_t port, uint8_t dev, uint8_t chn) {
    std::lock_guard<std::mutex> g(m_mutex);
    const uint64_t key = (uint64_t)ip << 16 | port;
    if (m_vFrames.empty() || !port || m_mStreams.count(key)) return false;
    uint32_t toIp = ip;
    uint16_t toPort = port;
    if (m_fnRoute && !m_fnRoute(ip, port, &toIp, &toPort)) return false;
    // The local pair is probed before the sender binds it; on a busy machine it can be gone
    // by then, so a failed bind is tried again with a fresh sender and a new pair.
    std::shared_ptr<TStream> s;
    for (int attempt = 0; attempt < 20 && !s; ++attempt) {
        auto t = std::make_shared<TStream>();
        if (t->snd.Create(1 << 20, 8000000, 25, MEDIA_TYPE_H264, 0x5157) != 0) continue;
        const uint16_t local = LocalPortPair();
        if (!local) continue;
        TNetSndParam p{};
        p.m_byNum = 1;
        p.m_tLocalNet.m_dwRTPAddr = htonl(INADDR_LOOPBACK);
        p.m_tLocalNet.m_wRTPPort = local;
        p.m_tLocalNet.m_dwRTCPAddr = htonl(INADDR_LOOPBACK);
        p.m_tLocalNet.m_wRTCPPort = (uint16_t)(local + 1);
        p.m_tRemoteNet[0].m_dwRTPAddr = toIp;
        p.m_tRemoteNet[0].m_wRTPPort = toPort;
        p.m_tRemoteNet[0].m_dwRTCPAddr = toIp;
        p.m_tRemoteNet[0].m_wRTCPPort = (uint16_t)(toPort + 1);
        if (t->snd.SetNetSndParam(p) == 0) s = t;
    }
    if (!s) {
        fprintf(stderr, "nvrsim: no live sender for port %u\n", (unsigned)port);
        return false;
    }
    s->byDev = dev;
    s->byChn = chn;
    std::vector<TSimFrame> frames = m_vFrames;
    const uint16_t w = m_wWidth, h = m_wHeight;
    TStream* raw = s.get();
    s->thread = std::thread([raw, frames, w, h] {
        // Frames go out on a fixed schedule of 25 a second: the time a send takes is not added
        // to the period. A sender that fell far behind (a stalled machine) starts a new schedule.
        constexpr auto kPeriod = std::chrono::milliseconds(40);
        auto due = std::chrono::steady_clock::now();
        const size_t n = frames.size();
        uint64_t pos = 0;  // the place in the stream of the frame sent next
        // The clip's frame at a place; a key-frame request moves the clip on under the places.
        uint64_t skip = 0;
        auto clipAt = [&](uint64_t place) -> const TSimFrame& { return frames[(place + skip) % n]; };
        // In reverse: the group being sent, from its key frame to the next group's; an empty
        // group once the stream's start was sent.
        uint64_t groupStart = 0, groupEnd = 0;
        bool reverse = false;
        // In reverse: the oldest place it may send from (the record's start), and the
        // setting of the limit it was taken from.
        uint64_t floor = 0;
        uint32_t limitSet = 0;
        auto takeFloor = [&](uint64_t from) {
            limitSet = raw->dwLimitSet;
            const uint64_t back = raw->qwBackLimit;
            floor = from > back ? from - back : 0;
        };
        auto groupBefore = [&](uint64_t from) {
            uint64_t k = from;
            while (k > 0)
                if (clipAt(--k).bKey) return k;
            return uint64_t(0);
        };
        auto stepBack = [&] {
            groupEnd = groupStart;
            groupStart = groupBefore(groupStart);
            pos = groupStart;
        };
        while (!raw->bStop) {
            if (raw->bReverse != reverse) {
                reverse = raw->bReverse;
                if (reverse) {
                    // The group of the last frame sent is the newest the viewer holds.
                    uint64_t g = pos > 0 ? pos - 1 : 0;
                    takeFloor(g);
                    while (g > 0 && !clipAt(g).bKey) --g;
                    groupStart = g;
                    if (groupStart > floor) {
                        stepBack();
                    } else {
                        groupEnd = groupStart;  // at the record's start already: nothing older
                        pos = groupStart;
                    }
                } else {
                    pos = groupStart;
                }
            }
            if (reverse && raw->dwLimitSet != limitSet) takeFloor(groupStart);
            if (reverse && pos >= groupEnd && groupStart > floor) stepBack();
            const bool send = !raw->bPaused && (!reverse || pos < groupEnd);
            if (!reverse && raw->bKeyAsked.exchange(false))
                for (size_t k = 0; k < n && !clipAt(pos).bKey; ++k) ++skip;
            if (send) {
                const TSimFrame& fr = clipAt(pos);
                TFrameHdr f{};
                f.m_byMediaType = MEDIA_TYPE_H264;
                f.m_pData = const_cast<u8*>(fr.bytes.data());
                f.m_dwDataSize = (u32)fr.bytes.size();
                f.m_byFrameRate = 25;
                f.m_dwFrameID = u32(pos + 1);
                f.m_dwTimeStamp = u32(pos * 3600);
                f.m_bKeyFrame = fr.bKey;
                f.m_wVideoWidth = w;
                f.m_wVideoHeight = h;
                raw->snd.Send(&f);
                ++raw->qwSent;
                ++pos;
            }
            due += kPeriod;
            const auto now = std::chrono::steady_clock::now();
            if (now - due > 5 * kPeriod) {
                due = now;
                ++raw->qwRestarts;
            }
            std::this_thread::sleep_until(due);
        }
    });
    m_mStreams[key] = s;
    return true;
}

void CSimLiveMedia::Stop(uint32_t ip, uint16_t port) {
    std::shared_ptr<TStream> s;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        auto it = m_mStreams.find((uint64_t)ip << 16 | port);
        if (it == m_mStreams.end()) return;
        s = it->second;
        m_mStreams.erase(it);
    }
    s->bStop = true;
    if (s->thread.joinable()) s->thread.join();
}

void CSimLiveMedia::StopAll() {
    std::map<uint64_t, std::shared_ptr<TStream>> all;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        all.swap(m_mStreams);
    }
    for (auto& [k, s] : all) {
        s->bStop = true;
        if (s->thread.joinable()) s->thread.join();
    }
}

void CSimLiveMedia::SetReverse(uint32_t ip, uint16_t port, bool on, uint64_t framesBack) {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_mStreams.find((uint64_t)ip << 16 | port);
    if (it == m_mStreams.end()) return;
    TStream& s = *it->second;
    if (on) {
        s.qwBackLimit = framesBack;
        ++s.dwLimitSet;
    }
    s.bReverse = on;
}

void CSimLiveMedia::SetPaused(uint32_t ip, uint16_t port, bool paused) {
    std::lock_guard<std::mutex> g(m_mutex);
    auto it = m_mStreams.find((uint64_t)ip << 16 | port);
    if (it != m_mStreams.end()) it->second->bPaused = paused;
}

void CSimLiveMedia::RequestKeyFrame(uint8_t dev, uint8_t chn) {
    std::lock_guard<std::mutex> g(m_mutex);
    for (const auto& [k, s] : m_mStreams)
        if (s->byDev == dev && s->byChn == chn) s->bKeyAsked = true;
}

void CSimLiveMedia::SetRoute(TRoute route) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_fnRoute = std::move(route);
}

bool CSimLiveMedia::Routed() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_fnRoute != nullptr;
}

uint64_t CSimLiveMedia::FramesSent() {
    std::lock_guard<std::mutex> g(m_mutex);
    uint64_t n = 0;
    for (const auto& [k, s] : m_mStreams) n += s->qwSent;
    return n;
}

uint64_t CSimLiveMedia::ScheduleRestarts() {
    std::lock_guard<std::mutex> g(m_mutex);
    uint64_t n = 0;
    for (const auto& [k, s] : m_mStreams) n += s->qwRestarts;
    return n;
}

size_t CSimLiveMedia::Streams() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_mStreams.size();
}

}  // namespace nvrsim
