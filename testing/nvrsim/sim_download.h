// The NVR's record sender for downloads over UDP: it answers a request with the stream
// properties, sends the frames as numbered frame packs within the client's window, resends
// what the client asks for or leaves unacknowledged, and ends the transfer. Loss, duplicates,
// reordering, refusal, silence and a proxy prefix can be injected.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace nvrsim {

struct TDownloadFrame {
    uint8_t streamId;  // the stream's number in the file
    bool key;
    uint32_t timeMs;
    std::vector<uint8_t> data;
};

// One RTP packet of a download that carries RTP packets (download type 2).
struct TDownloadRtpPacket {
    uint64_t timeMs;
    uint8_t streamId;
    std::vector<uint8_t> packet;  // 12-byte RTP header first
};

struct TDownloadStream {
    uint32_t durationMs;
    uint8_t streamId;
    uint8_t mediaType;
    uint16_t width, height;
    uint32_t bitrate;
};

struct TSimDownloadOptions {
    int lossPercent = 0;               // sends dropped at random
    int duplicatePercent = 0;          // sends doubled at random
    bool reorder = false;              // every few data messages leave in swapped order
    bool refuse = false;               // answer the request with a refusal
    uint32_t refuseAfterAcks = 0;      // refuse once that many data messages are acknowledged
    bool silent = false;               // answer nothing
    std::vector<uint8_t> proxyPrefix;  // put before every message, skipped on every received one
    uint16_t downloadType = 0;
    uint32_t window = 256;                       // data messages in flight
    std::vector<TDownloadRtpPacket> rtpPackets;  // when given, sent as RTP packet messages instead of frames
};

class CSimDownloadSender {
public:
    CSimDownloadSender(std::vector<TDownloadStream> streams, std::vector<TDownloadFrame> frames,
                       TSimDownloadOptions options);
    ~CSimDownloadSender();
    // Binds `ip` (network order, 127.0.0.1 by default) on `port` (0: a free one) and starts
    // serving; the port, or 0.
    uint16_t Start(uint16_t port = 0, uint32_t ip = htonl(INADDR_LOOPBACK));
    void Stop();
    // Messages of the client received so far, by type.
    uint32_t Received(uint32_t msgType) const;
    // The window (start, stop seconds) of each request that started a transfer, in order.
    std::vector<std::pair<uint32_t, uint32_t>> RequestedWindows() const;
    bool Finished() const { return m_finished; }

private:
    void Run();
    void Send(const std::vector<uint8_t>& msg, bool data);
    std::vector<uint8_t> Message(uint32_t sn, uint32_t type, const std::vector<uint8_t>& body) const;

    std::vector<TDownloadStream> m_streams;
    std::vector<TDownloadFrame> m_frames;
    TSimDownloadOptions m_opt;
    int m_sock = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    mutable std::mutex m_lock;
    uint32_t m_counts[16] = {};
    std::vector<std::pair<uint32_t, uint32_t>> m_windows;
    uint32_t m_ssid = 0;
    std::vector<uint8_t> m_held;  // a data message held back for reordering
    uint32_t m_seed = 12345;
    sockaddr_in m_clientAddr{};
    sockaddr_in* m_client = &m_clientAddr;
};

}  // namespace nvrsim
