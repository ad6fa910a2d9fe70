/*
 * Answers each query from a fresh read of the kernel's socket tables or the log file, keeping no
 * state between calls; the waits repeat the count every 50 ms until it fits or time runs out.
 */
#include "testing/acceptance/sim_watch.h"

#include <fstream>
#include <sstream>

#include "testing/support/test_support.h"

namespace acceptance {

namespace {

// Rows of /proc/net/tcp{,6} whose local port is `port` and whose state is ESTABLISHED.
int Established(const char* table, uint16_t port) {
    std::ifstream in(table);
    std::string line;
    // The first line holds column titles, not a socket.
    std::getline(in, line);
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string slot, local, remote, state;
        row >> slot >> local >> remote >> state;
        size_t colon = local.rfind(':');
        if (colon == std::string::npos) continue;
        // The kernel writes the port in hex, so 8080 appears as 1F90; state 01 is ESTABLISHED,
        // which leaves out the listening socket.
        if (std::stoul(local.substr(colon + 1), nullptr, 16) == port && state == "01") n++;
    }
    return n;
}

}  // namespace

// An IPv4 client accepted on a dual-stack IPv6 socket is listed only in tcp6.
int CSimWatch::Clients() const { return Established("/proc/net/tcp", m_port) + Established("/proc/net/tcp6", m_port); }

bool CSimWatch::WaitClients(int atLeast, int timeoutMs) const {
    return corvane_test::WaitUntil([&] { return Clients() >= atLeast; }, timeoutMs, 50);
}

bool CSimWatch::WaitNoClient(int timeoutMs) const {
    return corvane_test::WaitUntil([&] { return Clients() == 0; }, timeoutMs, 50);
}

bool CSimWatch::Printed(const std::string& text) const {
    std::ifstream in(m_log);
    std::stringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
}

}  // namespace acceptance
