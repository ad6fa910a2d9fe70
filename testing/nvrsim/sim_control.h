// The control channel of the standalone simulator (--control PORT): a TCP port on
// 127.0.0.1 only, for the test that started the simulator. One command per line, each
// answered by one line, "ok" (with a number for notify) or "error REASON":
//
//     notify EVENT HEX              send a notification to every logged-in session;
//                                   answers "ok N" with the number of sessions reached
//     fault EVENT nack CAUSE [TIMES]   refuse the request (the event after its ACK) with CAUSE
//     fault EVENT silent [TIMES]       never answer it
//     fault EVENT delay MS [TIMES]     answer it MS milliseconds late
//     fault EVENT drop [TIMES]         drop the session's node when it comes in
//     fault EVENT short [TIMES]        send the reply EVENT with the first half of its body
//     fault EVENT garble [TIMES]       send the reply EVENT with every byte of its body inverted
//     fault-count                   the faults applied so far (met by their request or reply),
//                                   "ok nack N silent N delay N drop N short N garble N"; a
//                                   reset keeps the counts
//     clear EVENT | clear all       remove the fault of one request event, or all faults
//     item TYPE HEX                 set a configuration item (type without sub-items)
//     value EVENT HEX               the answer EVENT of a kept setting carries HEX until its next set
//     records COUNT:START[:SECONDS] | records none   replace the kept records of channel 0
//     gps ID LAT LNG                move device ID's GPS position (signed degrees) and announce
//                                   it to every logged-in session ("ok N")
//     alarm END TYPE ORIGIN DETAIL  announce an alarm start (END 0) or end (1) of TYPE from
//                                   ORIGIN (0 the NVR, else the device) with its input or disk
//     allalarm END TYPE ORIGIN DETAIL  the same alarm notification without its linkage notice
//     summary progress ID PERCENT | summary finish ID | summary fail ID
//                                   a synopsis task of the book runs on, ends or fails, and
//                                   every logged-in session is told ("ok N", sim_summary.h)
//     summary space TOTAL FREE NEED announce the synopsis disk's figures in megabytes
//     summary day SECONDS           move the book's tasks to the day starting then, at their times of day
//     record-fail query|play CODE [TIMES] | record-fail off
//                                   refuse the next record query (or TIMES of them) with
//                                   CODE, or take the next play start and refuse it in its
//                                   start notification with CODE
//     live PORT | live stop PORT    stream the clip to 127.0.0.1:PORT as a live view does,
//                                   without a session, or end that stream
//     reset                         back to the state the simulator started in
//
// EVENT, CAUSE, TIMES, MS and TYPE are decimal; HEX is two digits per byte, "-" for none.
// TIMES limits a fault to that many requests (every request when not given).
#ifndef TESTING_NVRSIM_SIM_CONTROL_H
#define TESTING_NVRSIM_SIM_CONTROL_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "testing/nvrsim/nvr_sim.h"

namespace nvrsim {

// Runs one command line; returns the answer line (without its line end).
std::string RunSimControl(CNvrSim& sim, const std::string& line, const std::function<void()>& reset);

class CSimControl {
public:
    CSimControl(CNvrSim& sim, std::function<void()> reset) : m_sim(sim), m_fnReset(std::move(reset)) {}
    ~CSimControl();
    CSimControl(const CSimControl&) = delete;
    CSimControl& operator=(const CSimControl&) = delete;

    // Listens on 127.0.0.1:port and serves connections one after the other; false when
    // the port cannot be taken.
    bool Start(uint16_t port);
    void Stop();

private:
    void Serve();
    void ServeConnection(int sock);

    CNvrSim& m_sim;
    std::function<void()> m_fnReset;
    int m_nListen = -1;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

}  // namespace nvrsim

#endif
