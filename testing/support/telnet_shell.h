// A telnet client of the platform's debug shell for tests: logs in, then runs one command at
// a time and returns what it printed.
#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

namespace corvane_test {

// Logs in to the shell, then runs one command at a time and returns what it printed up to
// the command's value.
class CTelnetShell {
public:
    bool Open(uint16_t port, const char* user, const char* password) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
        if (ReadUntil("Username:").empty()) return false;
        Send(std::string(user) + "\r");
        if (ReadUntil("Password:").empty()) return false;
        Send(std::string(password) + "\r");
        return !ReadUntil("->").empty();
    }
    ~CTelnetShell() {
        if (m_fd >= 0) close(m_fd);
    }
    std::string Run(const std::string& line) {
        Send(line + "\r");
        return ReadUntil("->", "value=");
    }

private:
    void Send(const std::string& s) { (void)send(m_fd, s.data(), s.size(), MSG_NOSIGNAL); }
    std::string ReadUntil(const char* end, const char* after = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const size_t from = after ? m_buf.find(after) : 0;
            const size_t at = from == std::string::npos ? std::string::npos : m_buf.find(end, from);
            if (at != std::string::npos) {
                std::string out = m_buf.substr(0, at + std::strlen(end));
                m_buf.erase(0, at + std::strlen(end));
                return out;
            }
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char chunk[4096];
            const ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0) return {};
            m_buf.append(chunk, size_t(n));
        }
        return {};
    }
    int m_fd = -1;
    std::string m_buf;
};

}  // namespace corvane_test
