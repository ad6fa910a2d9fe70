// The HTTP look-up client against a loopback server the test runs: URL parsing, the
// redirect and status-page answers, a plain answer read to the end, and the service check.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "client/app/http_request.h"

namespace {

// Answers one connection with a fixed text, then closes it; keeps what it received.
class OneShotServer {
public:
    // The socket listens before the constructor returns, so a client may connect at once, even if
    // the thread has not reached accept yet.
    explicit OneShotServer(std::string answer) : m_answer(std::move(answer)) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        socklen_t len = sizeof sa;
        // The address was bound with port 0, which lets the system pick a free port; this reads
        // back which one it took.
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len);
        m_port = ntohs(sa.sin_port);
        listen(m_fd, 1);
        m_thread = std::thread([this] {
            int c = accept(m_fd, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            ssize_t n = recv(c, buf, sizeof buf, 0);
            // The request is stored before the answer is sent, so a client that has its answer
            // finds the request here.
            if (n > 0) m_received.assign(buf, size_t(n));
            // A client that settles early may close while the body is still being sent. Without
            // MSG_NOSIGNAL the resulting SIGPIPE would end the whole test process.
            send(c, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            close(c);
        });
    }
    ~OneShotServer() {
        // If no client ever came, the thread still blocks in accept. The shutdown wakes it with an
        // error, and without that the join below would hang.
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int m_port = 0;
    std::string m_received;

private:
    int m_fd;
    std::string m_answer;
    std::thread m_thread;
};

TEST(HttpRequest, UrlParts) {
    // Scheme and host come back in upper case, the path as written. A missing scheme becomes HTTP,
    // a missing port 80 whatever the scheme, and a URL that begins with a slash has an empty host.
    struct Case {
        const char* url;
        const char *scheme, *host, *path;
        int port;
    } cases[] = {
        {"http://host:8080/a/B", "HTTP", "HOST", "/a/B", 8080},
        {"nvr.example/cfg.htm", "HTTP", "NVR.EXAMPLE", "/cfg.htm", 80},
        {"/only/path", "HTTP", "", "/only/path", 80},
        {"ftp://files/x", "FTP", "FILES", "/x", 80},
    };
    for (const auto& c : cases) {
        char scheme[20], host[256], path[1024];
        int port = 0;
        // The limits are each one less than the buffer size, which leaves room for the terminating
        // null.
        ParseHttpUrl(c.url, scheme, host, path, &port, 19, 255, 1023);
        EXPECT_STREQ(scheme, c.scheme) << c.url;
        EXPECT_STREQ(host, c.host) << c.url;
        EXPECT_STREQ(path, c.path) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
}

TEST(HttpRequest, RedirectEndsTheHeaderAtItsLineWithoutRescanningEveryByte) {
    std::string header =
        "HTTP/1.1 302 Found\r\nServer: dyn\r\nContent-Type: text/html\r\nLocation: http://10.1.2.3:8000/x\r\n"
        "Cache-Control: no-cache\r\n\r\n";
    // The 5000 body bytes must not reach the response, since the Location line already settles the
    // request.
    OneShotServer server(header + std::string(5000, 'b'));
    Request r;
    THttpResponse resp;
    EXPECT_EQ(r.SendHttp(server.Url("").c_str(), &resp), 1);  // settled early
    EXPECT_EQ(r.m_strHost, "10.1.2.3");
    EXPECT_EQ(r.m_dwPort, 8000u);
    EXPECT_TRUE(resp.body.empty());
    EXPECT_EQ(server.m_received.rfind("GET / HTTP/1.1\r\n", 0), 0u);  // an empty path is "/"
    EXPECT_NE(server.m_received.find("\r\nHost: 127.0.0.1\r\n"), std::string::npos);
    // The header is 92 bytes long up to the end of its Location line, so a check at every byte
    // would go well past 40.
    EXPECT_LT(r.m_nChecks, 40u);  // a few per line, not one per byte
}

TEST(HttpRequest, PlainAnswerIsReadToTheEndAndStatusPageGivesNoAddress) {
    {
        std::string body(3000, 'z');
        OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + body);
        Request r;
        std::string req, head, got;
        ASSERT_TRUE(r.SendRequest(server.Url("/cfg.htm").c_str(), &req, &head, &got));
        EXPECT_EQ(got, body);
        EXPECT_EQ(head, "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n");
        EXPECT_EQ(req.rfind("GET /cfg.htm HTTP/1.1\r\n", 0), 0u);
    }
    {
        // The configured host belongs to the process, not to a request, so each test sets the one
        // it needs. The Location below spells it in upper case and still has to match.
        SetDynPointHost("dyn.example");
        OneShotServer server("HTTP/1.1 302 Found\r\nLocation: http://DYN.EXAMPLE/status/offline\r\n\r\n");
        Request r;
        // Old values are put in first, so that the empty host and port 0 below prove a reset and
        // not just a fresh object.
        r.m_strHost = "old";
        r.m_dwPort = 9;
        THttpResponse resp;
        EXPECT_EQ(r.SendHttp(server.Url("/q").c_str(), &resp), 1);
        EXPECT_EQ(r.m_strHost, "");
        EXPECT_EQ(r.m_dwPort, 0u);
    }
    Request r;
    THttpResponse resp;
    // No server runs for this one. The result is the same 1 as for a settled redirect, so 1 alone
    // does not mean that an address was found.
    EXPECT_EQ(r.SendHttp("ftp://127.0.0.1/x", &resp), 1);
}

TEST(HttpRequest, OnlyTheConfiguredServiceMayNameTheDevice) {
    std::string answer = "HTTP/1.1 302 Found\r\nContent-Type: text/html\r\nLocation: http://10.9.8.7:7000/\r\n\r\n";
    {
        OneShotServer server(answer);
        SetDynPointHost("127.0.0.1");
        Request r;
        std::string host;
        uint16_t port = 0;
        EXPECT_TRUE(r.HttpGet(server.Url("/nvr1").c_str(), &host, &port));
        EXPECT_EQ(host, "10.9.8.7");
        EXPECT_EQ(port, 7000);
    }
    {
        OneShotServer server(answer);
        SetDynPointHost("dyn.example");  // the answer comes from another host
        Request r;
        std::string host = "x";
        // The port starts at 1 so that the 0 expected after the refusal shows it was cleared.
        uint16_t port = 1;
        EXPECT_FALSE(r.HttpGet(server.Url("/nvr1").c_str(), &host, &port));
        EXPECT_EQ(port, 0);
    }
}

}  // namespace
