// What tests share: free loopback ports, waiting for a port or a condition without fixed
// sleeps, temporary folders removed at the end, and peer programs started with an argument
// vector and ended by their process id.
#ifndef TESTING_SUPPORT_TEST_SUPPORT_H
#define TESTING_SUPPORT_TEST_SUPPORT_H

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace corvane_test {

// A port on 127.0.0.1 that was free a moment ago and that no other test program of the run is
// handed, outside the ephemeral and the products' stream ports (0 when none could be had). For UDP pairs,
// an even port whose odd neighbour was free too (RTP and RTCP).
uint16_t FreeTcpPort();
uint16_t FreeUdpPort();
uint16_t FreeUdpPortPair();

// True when no socket at all is bound to the UDP port (a plain bind to any address, as the
// products' port choosers probe).
bool UdpPortIsFree(uint16_t port);

// A UDP port held the way another program would hold it: bound to `addr` (network order, any
// by default) with address reuse asked for. Closed when the object goes.
class CForeignUdpPort {
public:
    explicit CForeignUdpPort(uint16_t port, uint32_t addr = 0);
    ~CForeignUdpPort() { Close(); }
    CForeignUdpPort(const CForeignUdpPort&) = delete;
    CForeignUdpPort& operator=(const CForeignUdpPort&) = delete;
    bool Bound() const { return m_bBound; }
    void Close();

private:
    int m_fd = -1;
    bool m_bBound = false;
};

// Waits until a TCP connection to 127.0.0.1:port succeeds; false after timeoutMs.
bool WaitPortAccepts(uint16_t port, int timeoutMs = 10000);
// Checks `cond` every stepMs until it holds; false after timeoutMs (checked once more then).
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 10000, int stepMs = 10);

// A fresh folder below $TMPDIR (or /tmp), removed with everything in it at the end. A test
// that cannot have one stops at once.
class CTempDir {
public:
    explicit CTempDir(const std::string& prefix = "corvane");
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    // Path of `name` inside the folder.
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A program run by a test. Start() spawns it (searching PATH when argv[0] has no slash);
// it is ended by its process id when the object goes, never by name.
class CPeerProcess {
public:
    CPeerProcess() = default;
    ~CPeerProcess() { Stop(); }
    CPeerProcess(const CPeerProcess&) = delete;
    CPeerProcess& operator=(const CPeerProcess&) = delete;

    // Standard output and error go to `logFile` when one is given, else they are kept.
    bool Start(const std::vector<std::string>& argv, const std::string& logFile = "");
    pid_t Pid() const { return m_pid; }
    // True while the process has not ended.
    bool Running();
    // Sends SIGTERM, waits up to graceMs, then SIGKILL; returns the wait status (-1 when
    // nothing ran).
    int Stop(int graceMs = 5000);

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// Runs a program to its end (no shell); its exit code, or -1 when it did not start or was
// killed by a signal. Output goes to `logFile`, or is dropped.
int RunProgram(const std::vector<std::string>& argv, const std::string& logFile = "/dev/null");

}  // namespace corvane_test

#endif
