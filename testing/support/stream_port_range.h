// Stream ports of this test process's own: each test process of the SDK side by side takes a range
// of its own for the SDK's port table (RECSDK_PORT_BASE), so that two never probe the same
// free port and both take it. A range is held by binding a name in the abstract socket
// namespace, machine-wide (test trees of other checkouts too), until the process ends.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sdktest {

// Below the ephemeral ports (32768 on) and the stream ports the programs take by default (the
// client's receive ranges of 1,024 from 21000 on, one after the other for each client running,
// and the SDK's from 21000), above the frame receivers' 13000-13999, below the programs' fixed
// ports from 20400 on.
constexpr int kFirstRangePort = 14000;
constexpr int kRangePorts = 256;  // 64 groups of four, more than any test holds at once
constexpr int kRanges = 25;

// Takes a free range, held until the process ends: its first port, or 0 when every range
// is held.
inline int TakePortRange() {
    for (int i = 0; i < kRanges; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // sun_path[0] stays 0: an abstract name, gone with its last socket.
        const int n = std::snprintf(a.sun_path + 1, sizeof a.sun_path - 1, "corvane-recsdk-ports-%d", i);
        const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0) return kFirstRangePort + i * kRangePorts;
        close(fd);
    }
    return 0;
}

// The process's range, taken on first use.
inline int ClaimStreamPorts() {
    static const int base = TakePortRange();
    return base;
}

// Points the SDK of this process and of the programs it starts at a port table and a range of
// stream ports of their own, so that a program under test (the browser control's host, the map
// viewer) never takes the ports a client started beside it holds in its own table. False when
// every range is held.
inline bool UseOwnStreamPorts(const char* table) {
    const int ports = ClaimStreamPorts();
    if (!ports) return false;
    setenv("RECSDK_PORT_TABLE", (std::string(table) + "_" + std::to_string(getpid())).c_str(), 1);
    setenv("RECSDK_PORT_BASE", std::to_string(ports).c_str(), 1);
    return true;
}

}  // namespace sdktest
