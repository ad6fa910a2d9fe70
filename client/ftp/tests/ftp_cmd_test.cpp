// The plain-socket FTP client: uploads by PORT to a loopback FTP server, deletes, the
// refused names and texts, and scripted servers for the greeting, log-in and data cases.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/ftp/ftp_cmd.h"
#include "compat/wininet/tests/python_peer.h"

namespace {

// A file that cannot be opened gives an empty string instead of an error, so a missing upload
// shows up as a failed comparison with the expected bytes.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next request reaches the server. The folder has to exist already; a failed open is silent.
void WriteAll(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

// Each test calls Start itself, because the flags choose how the server behaves. The folder "fw"
// exists from then on as an upload target.
class FtpCmdTest : public ::testing::Test {
protected:
    // The assertion returns from Start only, not from the test that called it; a server that did
    // not come up then shows again at the test's own Connect.
    void Start(std::vector<std::string> flags = {}) {
        std::filesystem::create_directories(m_root.File("fw"));
        std::vector<std::string> args = {m_root.Path().string(), "nvr", "secret"};
        args.insert(args.end(), flags.begin(), flags.end());
        ASSERT_TRUE(m_server.Start("ftp_server.py", args, 3));
    }
    // Call it after Start, since the port is known only once the server runs.
    CNcFtpCmd Client(const char* password = "secret") {
        return CNcFtpCmd("127.0.0.1", "nvr", password, m_server.Port());
    }
    // Sends the data in the callers' 4096-byte blocks.
    static bool Send(CNcFtpCmd& ftp, const std::string& data) {
        // 10000 bytes go out as 4096, 4096 and 1808. A size that is a multiple of 4096 has no
        // short last block, and several tests depend on that difference.
        for (size_t at = 0; at < data.size(); at += 4096) {
            const DWORD n = static_cast<DWORD>(std::min<size_t>(4096, data.size() - at));
            if (ftp.WriteFile(data.data() + at, n) != n) return false;
        }
        return true;
    }
    // The server finishes the file in its own time after the client's Close, so the size is
    // polled. The error_code overload makes a file that does not exist yet count as "not ready"
    // rather than throw.
    bool WaitForFile(const std::string& path, size_t size) {
        return corvane_test::WaitUntil([&] {
            std::error_code ec;
            return std::filesystem::file_size(path, ec) == size && !ec;
        });
    }

    corvane_test::CTempDir m_root{"ftproot"};
    wininettest::CPythonPeer m_server;
};

TEST_F(FtpCmdTest, UploadsByPortIntoTheFolderAndDeletes) {
    Start();
    std::string data;
    // The values wrap at 256 (i = 37 gives 259, stored as 3), so the data holds every byte value,
    // including zero, CR and LF; a transfer that altered line ends would fail the comparison.
    for (int i = 0; i < 10000; ++i) data += static_cast<char>(i * 7);
    const struct {
        const char* path;
        std::string file;
        size_t size;
    } cases[] = {{"/fw/pkg.bin", "fw/pkg.bin", data.size()}, {"/whole.bin", "whole.bin", 8192}};
    // The first case ends in a short block and goes to a subfolder; the second is exactly two full
    // blocks in the root, so there only Close tells the server that the data is over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CNcFtpCmd ftp = Client();
        ASSERT_TRUE(ftp.Connect(0, 0));
        ASSERT_EQ(ftp.OpenFileEx(c.path, GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1), 1);
        ASSERT_TRUE(Send(ftp, data.substr(0, c.size)));
        ftp.Close();
        ASSERT_TRUE(WaitForFile(m_root.File(c.file), c.size));
        EXPECT_EQ(ReadAll(m_root.File(c.file)), data.substr(0, c.size));
    }
    CNcFtpCmd ftp = Client();
    ASSERT_TRUE(ftp.Connect(0, 0));
    EXPECT_EQ(ftp.FindFile("/fw/pkg.bin", 0), 0);  // searches report "not found"
    EXPECT_EQ(ftp.DeleteFile("/fw/pkg.bin"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_root.File("fw/pkg.bin")));
    // The file is gone by now, so the server's refusal has to come back as 0.
    EXPECT_EQ(ftp.DeleteFile("/fw/pkg.bin"), 0);
    EXPECT_EQ(ftp.OpenFileEx("nofolder.bin", GENERIC_WRITE, 0, 1), 0);
    EXPECT_EQ(ftp.OpenFileEx("/missing/x.bin", GENERIC_WRITE, 0, 1), 0);  // CWD refused
    ftp.Close();
}

TEST_F(FtpCmdTest, LineBreaksAndOverLongNamesAreRefusedBeforeAnythingIsSent) {
    Start();
    WriteAll(m_root.File("keep"), "k");
    CNcFtpCmd ftp = Client();
    ASSERT_TRUE(ftp.Connect(0, 0));
    // Sent as it stands, this text would be two commands, "DELE x" and "DELE keep". The file
    // "keep" is the witness: it must still be there after all the refused calls.
    EXPECT_EQ(ftp.DeleteFile("x\r\nDELE keep"), 0);
    EXPECT_EQ(ftp.OpenFileEx("/fw\r\nDELE /keep/a.bin", GENERIC_WRITE, 0, 1), 0);
    EXPECT_EQ(ftp.OpenFileEx("/fw/a\nDELE keep", GENERIC_WRITE, 0, 1), 0);
    EXPECT_EQ(ftp.OpenFileEx(("/fw/" + std::string(256, 'n')).c_str(), GENERIC_WRITE, 0, 1), 0);
    EXPECT_EQ(ftp.DeleteFile(("/" + std::string(260, 'n')).c_str()), 0);  // over the 256-byte line
    EXPECT_TRUE(std::filesystem::exists(m_root.File("keep")));
    // Had one of the refused calls sent a command, its unread reply would be taken for the answer
    // to this one.
    EXPECT_EQ(ftp.DeleteFile("/keep"), 1);  // the control connection is still in step
    ftp.Close();

    CNcFtpCmd wrong = Client("wrong");
    EXPECT_FALSE(wrong.Connect(0, 0));
    CNcFtpCmd longUser("127.0.0.1", std::string(260, 'u').c_str(), "p", m_server.Port());
    EXPECT_FALSE(longUser.Connect(0, 0));
    CNcFtpCmd named("localhost", "nvr", "secret", m_server.Port());
    EXPECT_FALSE(named.Connect(0, 0));  // dotted addresses only
}

TEST_F(FtpCmdTest, StorWithoutDataConnectionFailsWithinTheAcceptTimeOut) {
    Start({"--port-no-connect"});
    CNcFtpCmd ftp = Client();
    ASSERT_TRUE(ftp.Connect(0, 0));
    // The steady clock is not moved by changes of the system time. The limit adds 5000 ms to the
    // accept time-out for the rest of the exchange.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ftp.OpenFileEx("/fw/a.bin", GENERIC_WRITE, 0, 1), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(CNcFtpCmd::kAcceptTimeoutMs + 5000));
    EXPECT_EQ(ftp.WriteFile("x", 1), 0u);
    ftp.Close();
}

// A server that refuses to keep the file once its data is in (452), or resets the control
// connection there: the last block's write fails, or the close of a file ending on a whole
// block does; a good store reports 1 at the close.
TEST_F(FtpCmdTest, AStoreTheServerDoesNotKeepFailsAtItsEnd) {
    // 5000 bytes end in a short block of 904, and that write already takes the server's answer.
    // 8192 and 4096 end on a whole block, so the answer is first seen by CloseFile.
    const struct {
        const char* flag;
        size_t size;
        bool lastWriteFails;
    } cases[] = {{"--store-452", 5000, true},
                 {"--store-452", 8192, false},
                 {"--store-reset", 5000, true},
                 {"--store-reset", 4096, false}};
    const std::string data(8192, 'd');
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + std::to_string(c.size));
        Start({c.flag});
        CNcFtpCmd ftp = Client();
        ASSERT_TRUE(ftp.Connect(0, 0));
        ASSERT_EQ(ftp.OpenFileEx("/fw/pkg.bin", GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1), 1);
        EXPECT_EQ(Send(ftp, data.substr(0, c.size)), !c.lastWriteFails);
        EXPECT_EQ(ftp.CloseFile(), c.lastWriteFails ? 1 : 0) << "the refusal is reported once, where it comes";
        ftp.Close();
        // Each round needs a server with another flag, so this one has to go before the next
        // Start, including the plain Start after the loop.
        m_server.Kill();
    }
    Start();
    CNcFtpCmd ftp = Client();
    ASSERT_TRUE(ftp.Connect(0, 0));
    ASSERT_EQ(ftp.OpenFileEx("/fw/pkg.bin", GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1), 1);
    ASSERT_TRUE(Send(ftp, data));
    EXPECT_EQ(ftp.CloseFile(), 1);
    ftp.Close();
    // Read without waiting: the 1 from CloseFile stands for the server's confirmation that the
    // file is stored.
    EXPECT_EQ(ReadAll(m_root.File("fw/pkg.bin")), data);
}

// A scripted control connection on loopback: answers each received line from a list.
class CScriptServer {
public:
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. Listening
    // starts here, so a client may connect before the thread of Run has reached accept.
    explicit CScriptServer(std::string greeting) : m_greeting(std::move(greeting)) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        listen(m_listen, 1);
    }
    // The join returns only when the script's thread has ended, which takes a client that connects
    // and then closes. After Run, a test that never connects would hang here.
    ~CScriptServer() {
        if (m_thread.joinable()) m_thread.join();
        close(m_listen);
    }
    unsigned short Port() const { return m_port; }
    // Each reply answers one command; the callback may act on the command first.
    void Run(std::vector<std::string> replies, std::function<void(const std::string&)> onCommand = {}) {
        // The replies and the callback are captured by copy because Run returns while the thread
        // still uses them. The object itself is kept alive for the thread by the join in the
        // destructor.
        m_thread = std::thread([this, replies, onCommand] {
            const int s = accept(m_listen, nullptr, nullptr);
            if (s < 0) return;
            // The greeting comes in two pieces, to show the client reads to the line's end.
            send(s, m_greeting.data(), m_greeting.size() / 2, 0);
            usleep(1000);
            send(s, m_greeting.data() + m_greeting.size() / 2, m_greeting.size() - m_greeting.size() / 2, 0);
            std::string in;
            for (const std::string& reply : replies) {
                char buf[512];
                size_t eol;
                // One recv may bring part of a line or more than one; what follows the line end
                // stays in "in" for the next reply.
                while ((eol = in.find("\r\n")) == std::string::npos) {
                    const ssize_t n = recv(s, buf, sizeof buf, 0);
                    if (n <= 0) {
                        close(s);
                        return;
                    }
                    in.append(buf, static_cast<size_t>(n));
                }
                const std::string line = in.substr(0, eol);
                in.erase(0, eol + 2);
                commands.push_back(line);
                if (onCommand) onCommand(line);
                send(s, reply.data(), reply.size(), 0);
            }
            char buf[64];
            // Holds the connection open after the last reply until the client closes it. What
            // arrives here is dropped and not added to the commands.
            while (recv(s, buf, sizeof buf, 0) > 0) {
            }
            close(s);
        });
    }
    std::vector<std::string> commands;

private:
    std::string m_greeting;
    int m_listen = -1;
    unsigned short m_port = 0;
    std::thread m_thread;
};

TEST(FtpCmdScripted, GreetingAndLogInRepliesDecideTheConnect) {
    // A reply such as "220-" goes on until a line with "220 " and a space. The first greeting has
    // 34 bytes and is cut after 17, right behind the "220-" of its second line. The third case
    // shows that a 230 straight after USER, without the 331 step, counts as a failed connect.
    const struct {
        const char* greeting;
        std::vector<std::string> replies;
        bool ok;
    } cases[] = {
        {"220-Welcome\r\n220-to the\r\n220 NVR\r\n", {"331 User ok\r\n", "230-Logged\r\n230 in\r\n"}, true},
        {"421 Busy\r\n", {}, false},
        {"220 Ready\r\n", {"230 No password needed\r\n"}, false},
        {"220 Ready\r\n", {"331 User ok\r\n", "530 Wrong\r\n"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.greeting);
        CScriptServer server(c.greeting);
        server.Run(c.replies);
        CNcFtpCmd ftp("127.0.0.1", "nvr", "secret", server.Port());
        EXPECT_EQ(ftp.Connect(0, 0), c.ok);
        ftp.Close();
    }
}

TEST(FtpCmdScripted, DataConnectionOnlyFromTheServerAddress) {
    CScriptServer server("220 Ready\r\n");
    unsigned short dataPort = 0;
    int intruder = -1;
    int real = -1;
    // The last entry answers STOR with two replies at once: 150 opens the transfer, and the 226 is
    // already waiting when the 7-byte write, a short block, ends it.
    server.Run({"331 u\r\n", "230 p\r\n", "250 cwd\r\n", "200 type\r\n", "200 port\r\n", "150 open\r\n226 done\r\n"},
               [&](const std::string& line) {
                   unsigned h[6];
                   // PORT carries four address bytes and then the port's high and low byte: 195,80
                   // gives 195 * 256 + 80 = 50000.
                   if (sscanf(line.c_str(), "PORT %u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &h[4], &h[5]) == 6)
                       dataPort = static_cast<unsigned short>(h[4] << 8 | h[5]);
                   if (line.rfind("STOR ", 0) != 0) return;
                   // Another address connects first, then the server itself.
                   sockaddr_in to{};
                   to.sin_family = AF_INET;
                   to.sin_port = htons(dataPort);
                   to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                   intruder = socket(AF_INET, SOCK_STREAM, 0);
                   sockaddr_in from{};
                   from.sin_family = AF_INET;
                   inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
                   bind(intruder, reinterpret_cast<sockaddr*>(&from), sizeof from);
                   // The kernel completes the connection from the listen queue, so this returns
                   // although the client has not accepted yet and is still waiting for the reply
                   // to STOR.
                   connect(intruder, reinterpret_cast<sockaddr*>(&to), sizeof to);
                   real = socket(AF_INET, SOCK_STREAM, 0);
                   connect(real, reinterpret_cast<sockaddr*>(&to), sizeof to);
               });
    CNcFtpCmd ftp("127.0.0.1", "nvr", "secret", server.Port());
    ASSERT_TRUE(ftp.Connect(0, 0));
    // The callback runs before the STOR reply is sent, so "intruder" and "real" are set once this
    // returns 1.
    ASSERT_EQ(ftp.OpenFileEx("/fw/a.bin", GENERIC_WRITE, 0, 1), 1);
    EXPECT_EQ(ftp.WriteFile("payload", 7), 7u);
    char buf[16] = {};
    EXPECT_EQ(recv(real, buf, sizeof buf, 0), 7);
    EXPECT_STREQ(buf, "payload");
    // 0 is an orderly close and -1 a reset; either way none of the payload came to this socket.
    EXPECT_LE(recv(intruder, buf, sizeof buf, 0), 0);  // closed unread
    ftp.Close();
    close(intruder);
    close(real);
    const std::vector<std::string> expected = {"USER nvr", "PASS secret", "CWD /fw", "TYPE I"};
    // Checked first because index 5 is read below. Index 4 is the PORT line, left out of the
    // comparison since its port changes from run to run.
    ASSERT_GE(server.commands.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(server.commands.begin(), server.commands.begin() + 4), expected);
    EXPECT_EQ(server.commands[5], "STOR a.bin");
}

}  // namespace
