#include "testing/nvrsim/sim_live_media.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "media/transport/medianet.h"

namespace nvrsim {

namespace {

// A free even local port with its odd neighbour, for the sender's own RTP and RTCP.
uint16_t LocalPortPair() {
    for (int i = 0; i < 50; ++i) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        close(fd);
        uint16_t p = ntohs(a.sin_port);
        if (p % 2 == 0 && p < 65534) return p;
    }
    return 0;
}

}  // namespace

struct CSimLiveMedia::TStream {
    CVxvMediaSnd snd;
    std::atomic<bool> bStop{false};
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

bool CSimLiveMedia::Start(uint32_t ip, uint16_t port) {
    std::lock_guard<std::mutex> g(m_mutex);
    const uint64_t key = (uint64_t)ip << 16 | port;
    if (m_vFrames.empty() || !port || m_mStreams.count(key)) return false;
    auto s = std::make_shared<TStream>();
    if (s->snd.Create(1 << 20, 8000000, 25, MEDIA_TYPE_H264, 0x5157) != 0) return false;
    TNetSndParam p{};
    p.m_byNum = 1;
    const uint16_t local = LocalPortPair();
    p.m_tLocalNet.m_dwRTPAddr = htonl(INADDR_LOOPBACK);
    p.m_tLocalNet.m_wRTPPort = local;
    p.m_tLocalNet.m_dwRTCPAddr = htonl(INADDR_LOOPBACK);
    p.m_tLocalNet.m_wRTCPPort = (uint16_t)(local + 1);
    p.m_tRemoteNet[0].m_dwRTPAddr = ip;
    p.m_tRemoteNet[0].m_wRTPPort = port;
    p.m_tRemoteNet[0].m_dwRTCPAddr = ip;
    p.m_tRemoteNet[0].m_wRTCPPort = (uint16_t)(port + 1);
    if (s->snd.SetNetSndParam(p) != 0) return false;
    std::vector<TSimFrame> frames = m_vFrames;
    const uint16_t w = m_wWidth, h = m_wHeight;
    TStream* raw = s.get();
    s->thread = std::thread([raw, frames, w, h] {
        for (uint32_t i = 0; !raw->bStop; ++i) {
            const TSimFrame& fr = frames[i % frames.size()];
            TFrameHdr f{};
            f.m_byMediaType = MEDIA_TYPE_H264;
            f.m_pData = const_cast<u8*>(fr.bytes.data());
            f.m_dwDataSize = (u32)fr.bytes.size();
            f.m_byFrameRate = 25;
            f.m_dwFrameID = i + 1;
            f.m_dwTimeStamp = i * 3600;
            f.m_bKeyFrame = fr.bKey;
            f.m_wVideoWidth = w;
            f.m_wVideoHeight = h;
            raw->snd.Send(&f);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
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

size_t CSimLiveMedia::Streams() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_mStreams.size();
}

}  // namespace nvrsim
