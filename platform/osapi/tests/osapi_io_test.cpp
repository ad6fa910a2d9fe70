// The layer's sockets, serial ports (over a pseudo terminal) and processor load.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/osapi/osapi_io.h"

namespace {

TEST(OsApiSocket, ListeningSocketAcceptsAndCountsWaitingBytes) {
    OSAPI_SOCKET s = OsApi_TcpOpen(htonl(INADDR_LOOPBACK), 0);
    ASSERT_GE(s, 0);
    ASSERT_EQ(OsApi_TcpListen(s, 5), 0);
    sockaddr_in a{};
    socklen_t al = sizeof a;
    ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &al), 0);
    int c = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(write(c, "hello", 5), 5);
    int peer = -1;
    for (int i = 0; i < 200 && peer < 0; i++) {  // the listening socket does not block
        peer = accept(s, nullptr, nullptr);
        if (peer < 0) usleep(5000);
    }
    ASSERT_GE(peer, 0);
    int n = 0;
    for (int i = 0; i < 200 && n < 5; i++) {
        n = OsApi_sockBytesAvailable(peer);
        if (n < 5) usleep(5000);
    }
    EXPECT_EQ(n, 5);
    EXPECT_LT(OsApi_sockBytesAvailable(-1), 0);
    close(peer);
    close(c);
    close(s);
}

TEST(OsApiSocket, RefusalsAreReported) {
    OSAPI_SOCKET s = OsApi_TcpOpen(htonl(INADDR_LOOPBACK), 0);
    ASSERT_GE(s, 0);
    sockaddr_in a{};
    socklen_t al = sizeof a;
    ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &al), 0);
    ASSERT_EQ(OsApi_TcpListen(s, 5), 0);
    // The same address again cannot be bound while the first listens.
    EXPECT_EQ(OsApi_TcpOpen(htonl(INADDR_LOOPBACK), ntohs(a.sin_port)), OSAPI_INVALID_SOCKET);
    EXPECT_EQ(OsApi_TcpListen(-1, 5), OSAPI_ERR_LISTEN);
    close(s);
}

// A serial port over a pseudo terminal, named through the port-path setting.
class OsApiSerial : public ::testing::Test {
protected:
    void SetUp() override {
        char name[256];
        ASSERT_EQ(openpty(&m_master, &m_slave, name, nullptr, nullptr), 0);
        m_link = testing::TempDir() + "osapi_com" + std::to_string(getpid()) + "_%d";
        m_path = m_link;
        m_path.replace(m_path.find("%d"), 2, "7");
        unlink(m_path.c_str());
        ASSERT_EQ(symlink(name, m_path.c_str()), 0);
        setenv("CORVANE_OSAPI_COM_PATH", m_link.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("CORVANE_OSAPI_COM_PATH");
        unlink(m_path.c_str());
        close(m_slave);
        close(m_master);
    }
    int m_master = -1, m_slave = -1;
    std::string m_link, m_path;
};

TEST_F(OsApiSerial, OpensExistingPortsOnlyAndExclusively) {
    OSAPI_SERIAL h = OsApi_SerialOpen(7);
    ASSERT_NE(h, OSAPI_INVALID_SERIAL);
    EXPECT_EQ(OsApi_SerialOpen(7), OSAPI_INVALID_SERIAL);  // held by the first open
    EXPECT_EQ(OsApi_SerialOpen(8), OSAPI_INVALID_SERIAL);  // no such device
    // What the port writes reaches the other side.
    ASSERT_EQ(write(h, "AT\r", 3), 3);
    char buf[8] = {};
    ASSERT_EQ(read(m_master, buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "AT\r");
    EXPECT_EQ(OsApi_SerialClose(h), 1);
    OSAPI_SERIAL again = OsApi_SerialOpen(7);
    EXPECT_NE(again, OSAPI_INVALID_SERIAL);
    OsApi_SerialClose(again);
}

TEST_F(OsApiSerial, PurgeDropsWaitingInputAndMissingHandlesDoNothing) {
    OSAPI_SERIAL h = OsApi_SerialOpen(7);
    ASSERT_NE(h, OSAPI_INVALID_SERIAL);
    termios t{};
    ASSERT_EQ(tcgetattr(h, &t), 0);
    cfmakeraw(&t);
    ASSERT_EQ(tcsetattr(h, TCSANOW, &t), 0);
    ASSERT_EQ(write(m_master, "xyz", 3), 3);
    int waiting = 0;
    for (int i = 0; i < 2000 && waiting < 3; i++) {
        if (ioctl(h, FIONREAD, &waiting) != 0) break;
        if (waiting < 3) usleep(1000);
    }
    ASSERT_EQ(waiting, 3);
    EXPECT_EQ(OsApi_PurgeComm(h, OSAPI_PURGE_RXCLEAR | OSAPI_PURGE_RXABORT), 1);
    waiting = -1;
    ASSERT_EQ(ioctl(h, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);
    EXPECT_EQ(OsApi_EscapeCommFunction(h, 99), 0);  // no such function
    EXPECT_EQ(OsApi_PurgeComm(OSAPI_INVALID_SERIAL, OSAPI_PURGE_TXCLEAR), 0);
    EXPECT_EQ(OsApi_EscapeCommFunction(OSAPI_INVALID_SERIAL, OSAPI_COMM_SETDTR), 0);
    EXPECT_EQ(OsApi_SerialClose(OSAPI_INVALID_SERIAL), 0);
    OsApi_SerialClose(h);
}

TEST(OsApiCpu, FirstCallReportsAllIdleThenAShare) {
    EXPECT_EQ(OsApi_GetCpuInfo(nullptr), 0);
    uint8_t idle = 0;
    ASSERT_EQ(OsApi_GetCpuInfo(&idle), 1);
    EXPECT_EQ(idle, 100);  // the first call of the process has no interval yet
    ASSERT_EQ(OsApi_GetCpuInfo(&idle), 1);
    EXPECT_LE(idle, 100);
}

}  // namespace
