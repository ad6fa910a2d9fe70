// What a scenario reads back from a standalone simulator. The one place that knows how: for
// now the simulator's sockets as the kernel lists them (who is connected to it) and the lines
// it prints; a request log of the simulator can take their place here later.
#ifndef TESTING_ACCEPTANCE_SIM_WATCH_H
#define TESTING_ACCEPTANCE_SIM_WATCH_H

#include <cstdint>
#include <string>

namespace acceptance {

class CSimWatch {
public:
    CSimWatch(uint16_t port, std::string logFile) : m_port(port), m_log(std::move(logFile)) {}
    // Clients whose connection to the simulator's port is established.
    int Clients() const;
    bool WaitClients(int atLeast, int timeoutMs = 30000) const;
    bool WaitNoClient(int timeoutMs = 30000) const;
    // True once the simulator's output holds `text`.
    bool Printed(const std::string& text) const;

private:
    uint16_t m_port;
    std::string m_log;
};

}  // namespace acceptance

#endif
