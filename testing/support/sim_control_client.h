// Sends one line to a standalone nvrsim's control channel (--control PORT, on loopback) and
// returns its answer line, "" when the simulator cannot be reached or does not answer
// within 10 s. The commands are in testing/nvrsim/sim_control.h.
#ifndef TESTING_SUPPORT_SIM_CONTROL_CLIENT_H
#define TESTING_SUPPORT_SIM_CONTROL_CLIENT_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace corvane_test {

inline std::string SimControl(uint16_t port, const std::string& line) {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return "";
    timeval tv{10, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string text = line + "\n";
        if (send(sock, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size()))
            for (char c; recv(sock, &c, 1, 0) == 1 && c != '\n';) answer += c;
    }
    close(sock);
    return answer;
}

}  // namespace corvane_test

#endif
