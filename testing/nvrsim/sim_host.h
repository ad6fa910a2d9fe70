// The process's side of the simulators on OSP: the simulator application, the listen node,
// the sessions (one OSP instance each) and which simulator each belongs to, and the replies
// held back by a delay.
#ifndef TESTING_NVRSIM_SIM_HOST_H
#define TESTING_NVRSIM_SIM_HOST_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

class CSimHost {
public:
    static CSimHost& Get();

    uint16_t Start(uint16_t port);
    uint16_t Port();
    void Add(CNvrSim* sim);
    // The simulator's sessions lose it and their nodes are dropped; returns once no request
    // is being handled by it any more.
    void Remove(CNvrSim* sim);

    // Every message of the simulator application.
    void OnMessage(uint16_t insId, CMessage* msg);
    // Sends a reply to the session's client after `delayMs`; replies to one client keep
    // their order.
    void Deliver(const TSimSession& s, uint16_t event, std::vector<uint8_t> wire, uint32_t delayMs);
    bool Session(int index, TSimSession* out);
    void SetLoggedIn(int index, bool on);
    int LoggedIn(const CNvrSim* sim);
    std::vector<TSimSession> LoggedInSessions(const CNvrSim* sim);
    void DropNode(int index);
    void DropSessionsOf(const CNvrSim* sim);

private:
    CSimHost() = default;
    CNvrSim* OwnerFor(const TSimRequest& req);
    void DelayLoop();

    std::mutex m_mutex;
    std::condition_variable m_cvIdle;
    std::vector<CNvrSim*> m_vSims;
    std::vector<const CNvrSim*> m_vBusy;  // one entry per request being handled
    TSimSession m_atSessions[kSessions + 1];
    CNvrSim* m_apOwner[kSessions + 1] = {};
    uint16_t m_wPort = 0;
    bool m_bStarted = false;
    struct TDelayed {
        uint64_t qwAt;
        uint32_t dwNode;
        uint32_t dwDst;
        uint32_t dwSrc;
        uint16_t wEvent;
        std::vector<uint8_t> wire;
    };
    std::vector<TDelayed> m_vDelayed;
    SEMHANDLE m_hDelaySem = nullptr;
};

}  // namespace nvrsim

#endif
