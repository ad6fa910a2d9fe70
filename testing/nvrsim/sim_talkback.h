// Talk-back audio at the simulated NVR: while a call or broadcast runs, a UDP socket on
// loopback at the simulator's own port number takes the client's RTP packets and keeps
// what tests check of them (count, payload type, the sender's address). The simulator's
// host reserves that socket when it picks its port, so that no other program holds the
// number by the time a call starts.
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
    // Takes a bound socket to receive on once Start names its port; it stays open across
    // Stop. A socket reserved earlier is closed.
    void Reserve(int fd, uint16_t port);
    // For a test that listens for the calls' audio itself: the socket at 127.0.0.1:port,
    // owned by the caller from now on (the reserved one when it is that port's). The
    // simulator's own receiver then cannot bind the number and leaves the packets to it.
    int TakeSocket(uint16_t port);
    // A UDP socket bound to 127.0.0.1:port (0: one the system picks) and its port, or -1.
    static int BindLoopback(uint16_t port, uint16_t* bound);
    static void CloseSocket(int fd);
    bool Receiving() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_fd >= 0;
    }
    TSimTalkbackStats Stats();
    void ResetStats();

private:
    CSimTalkback() = default;
    void Run(int fd);

    std::mutex m_mutex;
    TSimTalkbackStats m_tStats;
    int m_fd = -1;
    uint16_t m_wPort = 0;
    int m_iReserved = -1;
    uint16_t m_wReservedPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

}  // namespace nvrsim

#endif
