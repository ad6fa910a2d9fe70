// The P2P module's debug commands, run from the platform's telnet shell.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nvrlink/p2p/p2p_api.h"
#include "platform/osp/osp.h"
#include "platform/osp/osp_ice.h"
#include "testing/support/test_support.h"

namespace {

// Logs in to the shell, then runs one command at a time and returns what it printed up to
// the command's value.
class CShell {
public:
    bool Open(u16 port, const char* user, const char* password) {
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
    ~CShell() {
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

}  // namespace

// Once the module runs, the stream proxy's log level, its RTP log switch and its listing
// are reached from the shell.
TEST(P2PShell, ProxyCommandsAnswerFromTheShell) {
    setenv("CORVANE_OSP_TELNET_USER", "developer", 1);
    setenv("CORVANE_OSP_TELNET_PASSWORD", "p2p-shell-7", 1);
    OspSetIceProxyPort(0);
    ASSERT_TRUE(OspInit(1, 0, "p2p_shell"));
    u16 port = 0;
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return (port = OspTelnetPort()) != 0; }, 30000));
    TP2PSettings s;
    P2PGetSettings(&s);
    snprintf(s.achDefaultHost, sizeof(s.achDefaultHost), "127.0.0.1:%u", corvane_test::FreeTcpPort());
    P2PSetSettings(&s);
    ASSERT_EQ(P2PModuleInit(), 0);
    CShell sh;
    ASSERT_TRUE(sh.Open(port, "developer", "p2p-shell-7"));
    const struct {
        const char* line;
        const char* value;
    } cases[] = {
        {"P2PProxyDebug 1, 7", "value=7"},
        {"P2PProxyDebug 2, 0", "value=0"},
        {"SetRtpLog 1", "value=1"},
        {"P2PProxyDebug 3, 5", "value=5"},  // the listing (no proxies yet)
    };
    for (const auto& c : cases) {
        const std::string out = sh.Run(c.line);
        EXPECT_NE(out.find(c.value), std::string::npos) << c.line << ": " << out;
        EXPECT_EQ(out.find("not found"), std::string::npos) << c.line << ": " << out;
    }
    P2PModuleUninit();
    OspQuit();
}
