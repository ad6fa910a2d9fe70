// The FTP calls against a real FTP server (pyftpdlib) on loopback, with an account of the
// test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "compat/wininet/tests/python_peer.h"
#include "compat/wininet/wininet.h"

using namespace wininettest;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "nvrtest";
constexpr const char* kPassword = "s3cret-pass";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

std::string RandomBytes(size_t n) {
    std::mt19937 gen(7);
    std::string s(n, 0);
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

class FtpTest : public ::testing::Test {
protected:
    void StartServer(std::vector<std::string> flags = {}) {
        m_root = m_dir.File("root");
        fs::create_directories(m_root + "/sub");
        WriteAll(m_root + "/hello.txt", "hello over ftp\n");
        WriteAll(m_root + "/sub/inner.bin", "inner");
        WriteAll(m_root + "/pkg_a.tar.bz2", "a");
        WriteAll(m_root + "/pkg_b.tar.bz2", "bb");
        std::vector<std::string> args = {m_root, kUser, kPassword};
        args.insert(args.end(), flags.begin(), flags.end());
        ASSERT_TRUE(m_server.Start("ftp_server.py", args, 3));
        m_session = InternetOpenA("wininet test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        ASSERT_NE(m_session, nullptr);
        SetTimeouts(m_session, 5000);
    }
    void TearDown() override {
        if (m_session) InternetCloseHandle(m_session);
    }
    static void SetTimeouts(HINTERNET h, DWORD ms) {
        for (DWORD option :
             {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
              INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, INTERNET_OPTION_DATA_SEND_TIMEOUT})
            ASSERT_TRUE(InternetSetOptionA(h, option, &ms, sizeof ms));
    }
    HINTERNET Connect(DWORD flags = INTERNET_FLAG_PASSIVE, const char* password = kPassword) {
        return InternetConnectA(m_session, "127.0.0.1", m_server.Port(), kUser, password, INTERNET_SERVICE_FTP, flags,
                                1);
    }
    static std::set<std::string> Names(HINTERNET c, const char* search) {
        std::set<std::string> names;
        WIN32_FIND_DATAA fd;
        HINTERNET find = FtpFindFirstFileA(c, search, &fd, INTERNET_FLAG_RELOAD, 1);
        if (!find) return names;
        do names.insert(fd.cFileName + std::string((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
        while (InternetFindNextFileA(find, &fd));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        InternetCloseHandle(find);
        return names;
    }
    static DWORD LastReplyCode() {
        DWORD code = 0;
        char text[512];
        DWORD len = sizeof text;
        EXPECT_TRUE(InternetGetLastResponseInfoA(&code, text, &len));
        return code;
    }

    CTempDir m_dir;
    std::string m_root;
    CPythonPeer m_server;
    HINTERNET m_session = nullptr;
};

TEST_F(FtpTest, FindsFilesFoldersAndPatterns) {
    StartServer();
    HINTERNET c = Connect();
    ASSERT_NE(c, nullptr);
    using S = std::set<std::string>;
    EXPECT_EQ(Names(c, "/"), (S{"hello.txt", "sub/", "pkg_a.tar.bz2", "pkg_b.tar.bz2"}));
    EXPECT_EQ(Names(c, "/*.tar.bz2"), (S{"pkg_a.tar.bz2", "pkg_b.tar.bz2"}));
    EXPECT_EQ(Names(c, "/sub"), (S{"inner.bin"}));
    EXPECT_EQ(Names(c, "sub/inner.bin"), (S{"inner.bin"}));

    WIN32_FIND_DATAA fd;
    HINTERNET find = FtpFindFirstFileA(c, "/hello.txt", &fd, INTERNET_FLAG_RELOAD, 1);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(fd.nFileSizeLow, 15u);
    EXPECT_EQ(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

    for (const char* missing : {"/nothing.bin", "/*.zip"}) {
        EXPECT_EQ(FtpFindFirstFileA(c, missing, &fd, INTERNET_FLAG_RELOAD, 1), nullptr) << missing;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES)) << missing;
    }
    EXPECT_EQ(FtpFindFirstFileA(c, "/no/such/folder/x", &fd, 0, 1), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_EXTENDED_ERROR));
    EXPECT_EQ(LastReplyCode(), 550u);

    // Closing the connection closes the search below it.
    EXPECT_TRUE(InternetCloseHandle(c));
    EXPECT_FALSE(InternetFindNextFileA(find, &fd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(InternetCloseHandle(find));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FtpTest, GetsAndPutsWholeAndStreamedFiles) {
    StartServer();
    HINTERNET c = Connect();
    ASSERT_NE(c, nullptr);
    const std::string local = m_dir.File("hello.local");
    ASSERT_TRUE(FtpGetFileA(c, "/hello.txt", local.c_str(), FALSE, 0, FTP_TRANSFER_TYPE_BINARY, 1));
    EXPECT_EQ(ReadAll(local), "hello over ftp\n");
    EXPECT_FALSE(FtpGetFileA(c, "/hello.txt", local.c_str(), TRUE, 0, FTP_TRANSFER_TYPE_BINARY, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

    const std::string big = RandomBytes(3 << 20);
    WriteAll(local, big);
    ASSERT_TRUE(FtpPutFileA(c, local.c_str(), "/put.bin", FTP_TRANSFER_TYPE_BINARY, 1));
    EXPECT_EQ(ReadAll(m_root + "/put.bin"), big);

    // Streamed upload in 4096-byte blocks, then streamed download of the same file.
    HINTERNET up = FtpOpenFileA(c, "/sub/stream.bin", GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1);
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(FtpGetFileA(c, "/hello.txt", local.c_str(), FALSE, 0, 0, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FTP_TRANSFER_IN_PROGRESS));
    for (size_t pos = 0; pos < big.size(); pos += 4096) {
        DWORD written = 0;
        const DWORD n = static_cast<DWORD>(std::min<size_t>(4096, big.size() - pos));
        ASSERT_TRUE(InternetWriteFile(up, big.data() + pos, n, &written));
        ASSERT_EQ(written, n);
    }
    EXPECT_TRUE(InternetCloseHandle(up));
    EXPECT_EQ(ReadAll(m_root + "/sub/stream.bin"), big);

    HINTERNET down = FtpOpenFileA(c, "/sub/stream.bin", GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 1);
    ASSERT_NE(down, nullptr);
    std::string got;
    char buf[10000];
    DWORD read = 0;
    while (InternetReadFile(down, buf, sizeof buf, &read) && read > 0) got.append(buf, read);
    EXPECT_EQ(got.size(), big.size());
    EXPECT_TRUE(got == big);
    EXPECT_TRUE(InternetCloseHandle(down));
    // The connection is usable again after the streamed file.
    EXPECT_TRUE(FtpGetFileA(c, "/sub/inner.bin", local.c_str(), FALSE, 0, 0, 1));
    EXPECT_EQ(ReadAll(local), "inner");
}

TEST_F(FtpTest, CreatesRemovesAndChangesFolders) {
    StartServer();
    HINTERNET c = Connect();
    ASSERT_NE(c, nullptr);
    char cwd[MAX_PATH];
    DWORD len = sizeof cwd;
    ASSERT_TRUE(FtpGetCurrentDirectoryA(c, cwd, &len));
    EXPECT_STREQ(cwd, "/");

    ASSERT_TRUE(FtpCreateDirectoryA(c, "made"));
    EXPECT_TRUE(fs::is_directory(m_root + "/made"));
    ASSERT_TRUE(FtpSetCurrentDirectoryA(c, "/made"));
    len = sizeof cwd;
    ASSERT_TRUE(FtpGetCurrentDirectoryA(c, cwd, &len));
    EXPECT_STREQ(cwd, "/made");
    EXPECT_EQ(len, 5u);
    len = 3;
    EXPECT_FALSE(FtpGetCurrentDirectoryA(c, cwd, &len));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(len, 6u);

    // Relative names now land in the new folder.
    const std::string local = m_dir.File("rel.txt");
    WriteAll(local, "relative");
    ASSERT_TRUE(FtpPutFileA(c, local.c_str(), "rel.txt", FTP_TRANSFER_TYPE_BINARY, 1));
    EXPECT_EQ(ReadAll(m_root + "/made/rel.txt"), "relative");
    EXPECT_FALSE(FtpRemoveDirectoryA(c, "/made"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_EXTENDED_ERROR));
    ASSERT_TRUE(FtpDeleteFileA(c, "rel.txt"));
    EXPECT_FALSE(fs::exists(m_root + "/made/rel.txt"));
    ASSERT_TRUE(FtpSetCurrentDirectoryA(c, ".."));
    ASSERT_TRUE(FtpRemoveDirectoryA(c, "/made"));
    EXPECT_FALSE(fs::exists(m_root + "/made"));

    EXPECT_FALSE(FtpSetCurrentDirectoryA(c, "/not-there"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_EXTENDED_ERROR));
    EXPECT_EQ(LastReplyCode(), 550u);
    EXPECT_FALSE(FtpDeleteFileA(c, "/not-there.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_EXTENDED_ERROR));

    // A line break in a path would start a second command: refused before anything is sent.
    EXPECT_FALSE(FtpDeleteFileA(c, "x\r\nDELE hello.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(fs::exists(m_root + "/hello.txt"));
}

TEST_F(FtpTest, FailuresGiveTheErrorCodes) {
    StartServer();
    // Wrong password: the connection is refused at once with the server's 530 reply.
    EXPECT_EQ(Connect(INTERNET_FLAG_PASSIVE, "wrong"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_LOGIN_FAILURE));
    EXPECT_EQ(LastReplyCode(), 530u);

    HINTERNET c = Connect();
    ASSERT_NE(c, nullptr);
    const std::string local = m_dir.File("missing.local");
    EXPECT_FALSE(FtpGetFileA(c, "/missing.bin", local.c_str(), FALSE, 0, 0, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_EXTENDED_ERROR));
    EXPECT_EQ(LastReplyCode(), 550u);
    EXPECT_FALSE(fs::exists(local));
    EXPECT_EQ(FtpOpenFileA(c, "/missing.bin", GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 1), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_EXTENDED_ERROR));
    EXPECT_FALSE(FtpPutFileA(c, (m_dir.File("no-local")).c_str(), "/x", 0, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // The reply text asks for a buffer large enough for it.
    DWORD code = 0, len = 2;
    char tiny[2];
    EXPECT_FALSE(InternetGetLastResponseInfoA(&code, tiny, &len));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_GT(len, 2u);

    // Nobody listening.
    m_server.Kill();
    EXPECT_EQ(Connect(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));

    // Handles of the wrong kind and options.
    EXPECT_EQ(FtpOpenFileA(m_session, "/x", GENERIC_READ, 0, 1), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    DWORD v = 1;
    EXPECT_FALSE(InternetSetOptionA(m_session, 9999, &v, sizeof v));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_OPTION));
    EXPECT_FALSE(InternetSetOptionA(m_session, INTERNET_OPTION_CONNECT_TIMEOUT, &v, 2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_BAD_OPTION_LENGTH));
    v = 0;
    len = sizeof v;
    EXPECT_TRUE(InternetQueryOptionA(c, INTERNET_OPTION_RECEIVE_TIMEOUT, &v, &len));
    EXPECT_EQ(v, 5000u);  // inherited from the session
}

TEST_F(FtpTest, ServerThatDiesOrStallsMidTransferEndsTheRead) {
    struct Case {
        int signal;
        DWORD error;
    } cases[] = {{SIGKILL, ERROR_INTERNET_CONNECTION_ABORTED}, {SIGSTOP, ERROR_INTERNET_TIMEOUT}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.signal);
        CPythonPeer& server = m_server;
        server.Kill();
        if (m_session) InternetCloseHandle(m_session);
        StartServer({"--slow"});
        WriteAll(m_root + "/large.bin", RandomBytes(8 << 20));
        SetTimeouts(m_session, 2000);
        HINTERNET c = Connect();
        ASSERT_NE(c, nullptr);
        HINTERNET f = FtpOpenFileA(c, "/large.bin", GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 1);
        ASSERT_NE(f, nullptr);
        char buf[65536];
        DWORD read = 0;
        ASSERT_TRUE(InternetReadFile(f, buf, sizeof buf, &read));
        ASSERT_EQ(read, sizeof buf);
        server.Signal(k.signal);
        const auto start = std::chrono::steady_clock::now();
        size_t total = read;
        BOOL ok = TRUE;
        while ((ok = InternetReadFile(f, buf, sizeof buf, &read)) && read > 0) total += read;
        EXPECT_FALSE(ok);
        EXPECT_EQ(GetLastError(), k.error);
        EXPECT_LT(total, size_t{8} << 20);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        InternetCloseHandle(c);
    }
}

TEST_F(FtpTest, ActiveModeWorksWhereThePassiveModeIsRefused) {
    StartServer({"--no-passive"});
    HINTERNET passive = Connect(INTERNET_FLAG_PASSIVE);
    ASSERT_NE(passive, nullptr);  // logging in needs no data connection
    WIN32_FIND_DATAA fd;
    EXPECT_EQ(FtpFindFirstFileA(passive, "/", &fd, INTERNET_FLAG_RELOAD, 1), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_EXTENDED_ERROR));
    HINTERNET active = Connect(0);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(Names(active, "/").count("hello.txt"), 1u);
    const std::string local = m_dir.File("active.txt");
    EXPECT_TRUE(FtpGetFileA(active, "hello.txt", local.c_str(), FALSE, 0, FTP_TRANSFER_TYPE_BINARY, 1));
    EXPECT_EQ(ReadAll(local), "hello over ftp\n");
}

}  // namespace
