// The internet-layer FTP client against a loopback FTP server: passive refused, folder
// download, listing, delete, and the calls refused before any traffic.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "client/ftp/ftp_session.h"
#include "compat/wininet/tests/python_peer.h"

namespace {

// An unreadable file gives an empty string, so a download that never arrived fails the comparison
// instead of throwing.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

// The parameter says whether the server accepts passive mode, so each test runs over both kinds of
// data connection.
class FtpSessionTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_root.Path());
        std::vector<std::string> args = {m_root.Path().string(), "nvr", "secret"};
        if (!GetParam()) args.push_back("--no-passive");
        ASSERT_TRUE(m_server.Start("ftp_server.py", args, 3));
        // The session is a member, built before the server has a port, hence its blank constructor
        // arguments; the real account and port have to be set before Connect.
        m_ftp.SetServerInfo("127.0.0.1", "nvr", "secret", 1, m_server.Port(), 0);
        ASSERT_TRUE(m_ftp.Connect(INTERNET_OPEN_TYPE_PRECONFIG, 0));
        EXPECT_EQ(m_ftp.Passive(), GetParam());  // active only where passive is refused
    }
    void TearDown() override { m_ftp.Close(); }

    corvane_test::CTempDir m_root{"ftproot"};
    corvane_test::CTempDir m_local{"ftplocal"};
    wininettest::CPythonPeer m_server;
    // Declared last and so destroyed first, while the server and both folders still exist.
    CNcFtpSession m_ftp{"", "", "", 0, 0};
};

TEST_P(FtpSessionTest, DownloadsANestedFolderAndOverwritesLocalFiles) {
    std::filesystem::create_directories(m_root.File("syn/a/b"));
    WriteAll(m_root.File("syn/top.bin"), "top");
    WriteAll(m_root.File("syn/a/mid.bin"), "mid");
    WriteAll(m_root.File("syn/a/b/deep.bin"), std::string(70000, 'd'));
    std::filesystem::create_directories(m_root.File("empty"));
    // WriteAll does not create folders, so the target must exist before the old "top.bin" is put
    // there to be overwritten.
    std::filesystem::create_directories(m_local.Path());
    WriteAll(m_local.File("top.bin"), "old");

    // The results differ by case: 0 for a folder whose files came down, 1 for an empty one, -1 for
    // a failure such as the 301-character path below.
    EXPECT_EQ(m_ftp.DownloadFolder("/syn", m_local.Path().string(), INTERNET_FLAG_RELOAD), 0);
    EXPECT_EQ(ReadAll(m_local.File("top.bin")), "top");
    EXPECT_EQ(ReadAll(m_local.File("a/mid.bin")), "mid");
    EXPECT_EQ(ReadAll(m_local.File("a/b/deep.bin")), std::string(70000, 'd'));
    EXPECT_EQ(m_ftp.DownloadFolder("/empty", m_local.File("e"), INTERNET_FLAG_RELOAD), 1);
    EXPECT_EQ(m_ftp.DownloadFolder("/" + std::string(300, 'p'), m_local.Path().string(), 0), -1);
}

TEST_P(FtpSessionTest, FolderEntriesThatWouldLeaveTheTargetAreRefused) {
    std::filesystem::create_directories(m_root.File("bad/sub"));
    // On Linux a backslash is an ordinary character, so this is a single file in "sub". Its name
    // would lead two levels up only if the client took backslashes for separators.
    WriteAll(m_root.File("bad/sub/..\\..\\escape.bin"), "evil");
    const std::string target = m_local.File("in");
    std::filesystem::create_directories(target);
    EXPECT_EQ(m_ftp.DownloadFolder("/bad", target, INTERNET_FLAG_RELOAD), -1);  // every level fails
    // is_empty throws for a missing folder, so this also shows that "sub" was created before its
    // entry was refused.
    EXPECT_TRUE(std::filesystem::is_empty(target + "/sub"));
}

TEST_P(FtpSessionTest, ListsDeletesAndKeepsOneTransferAtATime) {
    WriteAll(m_root.File("pkg1.bin"), "1");
    WriteAll(m_root.File("pkg2.bin"), "2");
    std::set<std::string> names;
    ASSERT_EQ(m_ftp.FindFileMulti("/*.bin", INTERNET_FLAG_RELOAD), 1);
    EXPECT_EQ(m_ftp.FindFileMulti("/*.bin", INTERNET_FLAG_RELOAD), 0);  // one listing at a time
    // FindFileMulti already stands on the first match, so the data is read before moving on;
    // calling FindNextFile first would lose that entry. The names go into a set because the order
    // of a listing is not fixed.
    do {
        WIN32_FIND_DATAA fd{};
        ASSERT_EQ(m_ftp.GetFindData(&fd), 1);
        names.insert(fd.cFileName);
    } while (m_ftp.FindNextFile());
    EXPECT_EQ(m_ftp.CloseFileMulti(), 1);
    EXPECT_EQ(names, (std::set<std::string>{"pkg1.bin", "pkg2.bin"}));

    EXPECT_EQ(m_ftp.DeleteFile("/pkg1.bin"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_root.File("pkg1.bin")));
    EXPECT_EQ(m_ftp.DeleteFile("/pkg1.bin"), 0);

    // A file opened for writing holds the transfer slot: a get waits for Close.
    ASSERT_EQ(m_ftp.OpenFileEx("/stream.bin", GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1), 1);
    EXPECT_EQ(m_ftp.WriteFile("abc", 3), 3u);
    EXPECT_EQ(m_ftp.GetFile("/pkg2.bin", m_local.File("x").c_str(), TRUE, 0, 1), 0);
    // Ends the open write, so the file can be read back. No Connect follows, yet the searches and
    // transfers below must work, so a Close between transfers has to leave the session usable.
    m_ftp.Close();
    EXPECT_EQ(ReadAll(m_root.File("stream.bin")), "abc");

    // A missing file is not found, and the find record is then released.
    EXPECT_EQ(m_ftp.FindFile("/missing.bin", INTERNET_FLAG_RELOAD), 0);
    WIN32_FIND_DATAA fd{};
    EXPECT_EQ(m_ftp.GetFindData(&fd), 0);
    EXPECT_EQ(m_ftp.FindFile("/pkg2.bin", INTERNET_FLAG_RELOAD), 1);  // the session stays usable
    EXPECT_EQ(m_ftp.FindFile("/" + std::string(259, 'n'), 0), 0);

    WriteAll(m_local.File("put"), "put data");
    EXPECT_EQ(m_ftp.PutFile(m_local.File("put").c_str(), "/put.bin", FTP_TRANSFER_TYPE_BINARY, 1), 1);
    EXPECT_EQ(ReadAll(m_root.File("put.bin")), "put data");
    EXPECT_EQ(m_ftp.GetFile("/put.bin", m_local.File("back").c_str(), TRUE, 0, 1), 1);
    EXPECT_EQ(ReadAll(m_local.File("back")), "put data");
    // This read stays open at the end of the test; TearDown closes it. The 8 bytes leave the rest
    // of the zeroed buffer as the string's end.
    ASSERT_EQ(m_ftp.OpenFileEx("/put.bin", GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 1), 1);
    char buf[16] = {};
    EXPECT_EQ(m_ftp.ReadFile(buf, sizeof buf), 8u);
    EXPECT_STREQ(buf, "put data");
}

// Bool yields false and true, so the three tests make six runs.
INSTANTIATE_TEST_SUITE_P(PassiveAndActive, FtpSessionTest, ::testing::Bool());

TEST(FtpSessionLimits, OverLongTextsAndNoSessionAreRefusedWithoutTraffic) {
    CNcFtpSession ftp("127.0.0.1", std::string(260, 'u').c_str(), "p", 1, 0);
    EXPECT_FALSE(ftp.Connect(0, 0));  // the texts were refused: no server name
    // The texts are acceptable here, but Connect is never called: each call has to notice that and
    // return its own failure value, 0 or, for DownloadFolder, -1.
    CNcFtpSession idle("127.0.0.1", "u", "p", 1, 0);
    EXPECT_EQ(idle.FindFile("/a", 0), 0);
    EXPECT_EQ(idle.DeleteFile("/a"), 0);
    EXPECT_EQ(idle.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, 5000, 0), 0);
    EXPECT_EQ(idle.DownloadFolder("/a", "/tmp", 0), -1);
}

}  // namespace
