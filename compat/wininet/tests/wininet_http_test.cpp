// The HTTP calls against a Python http.server on loopback.
#include <gtest/gtest.h>

#include <cstring>

#include "compat/wininet/tests/python_peer.h"
#include "compat/wininet/wininet.h"

using namespace wininettest;

namespace {

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.Start("http_server.py", {}, 0));
        m_session = InternetOpenA("wininet test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        DWORD ms = 5000;
        ASSERT_TRUE(InternetSetOptionA(m_session, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms));
        m_connect =
            InternetConnectA(m_session, "127.0.0.1", m_server.Port(), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1);
        ASSERT_NE(m_connect, nullptr);
    }
    void TearDown() override { InternetCloseHandle(m_session); }

    static std::string Query(HINTERNET r, DWORD level, DWORD* index = nullptr, const char* name = nullptr) {
        char buf[1024] = {};
        if (name) strcpy(buf, name);
        DWORD len = sizeof buf;
        if (!HttpQueryInfoA(r, level, buf, &len, index)) return "<" + std::to_string(GetLastError()) + ">";
        return std::string(buf, len);
    }
    static std::string Body(HINTERNET r) {
        std::string body;
        char buf[7];
        DWORD read = 0;
        while (InternetReadFile(r, buf, sizeof buf, &read) && read > 0) body.append(buf, read);
        return body;
    }

    CPythonPeer m_server;
    HINTERNET m_session = nullptr;
    HINTERNET m_connect = nullptr;
};

TEST_F(HttpTest, GetReadsStatusHeadersAndBody) {
    HINTERNET r = HttpOpenRequestA(m_connect, "GET", "/hello", nullptr, nullptr, nullptr, INTERNET_FLAG_RELOAD, 1);
    ASSERT_NE(r, nullptr);
    char buf[64];
    DWORD len = sizeof buf;
    EXPECT_FALSE(HttpQueryInfoA(r, HTTP_QUERY_STATUS_CODE, buf, &len, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    ASSERT_TRUE(HttpSendRequestA(r, nullptr, 0, nullptr, 0));

    EXPECT_EQ(Query(r, HTTP_QUERY_STATUS_CODE), "200");
    EXPECT_EQ(Query(r, HTTP_QUERY_STATUS_TEXT), "OK");
    EXPECT_EQ(Query(r, HTTP_QUERY_VERSION), "HTTP/1.1");
    EXPECT_EQ(Query(r, HTTP_QUERY_CONTENT_TYPE), "text/plain");
    EXPECT_EQ(Query(r, HTTP_QUERY_CONTENT_LENGTH), "11");
    DWORD status = 0;
    len = sizeof status;
    ASSERT_TRUE(HttpQueryInfoA(r, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, nullptr));
    EXPECT_EQ(status, 200u);
    // A repeated header is read by index; the index moves on.
    DWORD index = 0;
    EXPECT_EQ(Query(r, HTTP_QUERY_CUSTOM, &index, "x-test"), "one");
    EXPECT_EQ(Query(r, HTTP_QUERY_CUSTOM, &index, "X-Test"), "two");
    EXPECT_EQ(Query(r, HTTP_QUERY_CUSTOM, &index, "X-Test"), "<12150>");
    EXPECT_EQ(Query(r, HTTP_QUERY_CUSTOM, nullptr, "X-None"), "<12150>");
    const std::string raw = Query(r, HTTP_QUERY_RAW_HEADERS_CRLF);
    EXPECT_EQ(raw.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n");
    len = 3;
    EXPECT_FALSE(HttpQueryInfoA(r, HTTP_QUERY_CONTENT_TYPE, buf, &len, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(len, 11u);

    EXPECT_EQ(Body(r), "hello world");
    EXPECT_TRUE(InternetCloseHandle(r));

    HINTERNET missing = HttpOpenRequestA(m_connect, nullptr, "/nope", nullptr, nullptr, nullptr, 0, 1);
    ASSERT_TRUE(HttpSendRequestA(missing, nullptr, 0, nullptr, 0));
    EXPECT_EQ(Query(missing, HTTP_QUERY_STATUS_CODE), "404");
    EXPECT_EQ(Body(missing), "not here");
}

TEST_F(HttpTest, PostSendsHeadersAndBody) {
    HINTERNET r = HttpOpenRequestA(m_connect, "POST", "/echo", nullptr, nullptr, nullptr, 0, 1);
    ASSERT_NE(r, nullptr);
    std::string body = "posted body";
    body += '\0';
    body += "after nul";
    const char* headers = "X-Client: unit\r\nContent-Type: application/octet-stream\r\n";
    ASSERT_TRUE(HttpSendRequestA(r, headers, static_cast<DWORD>(-1), body.data(), static_cast<DWORD>(body.size())));
    EXPECT_EQ(Query(r, HTTP_QUERY_STATUS_CODE), "201");
    EXPECT_EQ(Query(r, HTTP_QUERY_CUSTOM, nullptr, "X-Length"), std::to_string(body.size()));
    EXPECT_EQ(Query(r, HTTP_QUERY_CUSTOM, nullptr, "X-Client"), "unit");
    EXPECT_EQ(Body(r), body);
}

TEST_F(HttpTest, ServerGoneFailsTheSend) {
    m_server.Kill();
    HINTERNET r = HttpOpenRequestA(m_connect, "GET", "/hello", nullptr, nullptr, nullptr, 0, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(HttpSendRequestA(r, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
    char buf[8];
    DWORD read = 0;
    EXPECT_FALSE(InternetReadFile(r, buf, sizeof buf, &read));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
}

}  // namespace
