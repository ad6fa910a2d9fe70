// Talk-back audio at the simulated NVR: while a call or broadcast runs, a UDP socket on
// loopback at the simulator's own port number takes the client's RTP packets and keeps
// what tests check of them (count, payload type, the sender's address).
#ifndef TESTING_NVRSIM_SIM_TALKBACK_H
#define TESTING_NVRSIM_SIM_TALKBACK_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace nvrsim {

struct TSimTalkbackStats {
    uint32_t dwPackets = 0;   // RTP version 2 packets from loopback
    uint32_t dwRejected = 0;  // anything else (not RTP, or another sender)
    uint8_t byPayloadType = 0;
    uint32_t dwSsrc = 0;
};

class CSimTalkback {
public:
    static CSimTalkback& Instance();
    ~CSimTalkback();
    // Starts receiving on 127.0.0.1:port (nothing when it already receives there); false
    // when the port cannot be bound.
    bool Start(uint16_t port);
    void Stop();
    bool Receiving() const { return m_fd >= 0; }
    TSimTalkbackStats Stats();
    void ResetStats();

private:
    CSimTalkback() = default;
    void Run(int fd);

    std::mutex m_mutex;
    TSimTalkbackStats m_tStats;
    int m_fd = -1;
    uint16_t m_wPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

}  // namespace nvrsim

#endif
