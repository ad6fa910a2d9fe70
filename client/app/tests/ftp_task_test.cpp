// The FTP worker tasks against a loopback FTP server: downloads, uploads with progress, the
// failure codes, a refused second start and a stop without a task.
#include <arpa/inet.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "client/app/ftp_task.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/wininet/tests/python_peer.h"

namespace {

using Msg = std::pair<WPARAM, LPARAM>;

const char kSkin[] = "<Window size=\"200,100\"><VerticalLayout name=\"body\"/></Window>";

// An owner window that keeps the task messages it receives.
class OwnerWnd : public uikittest::TestWnd {
public:
    OwnerWnd() : TestWnd(kSkin) {}
    // Keeps each task message as (wParam, lParam) in order of arrival. The tests read {2, n} as
    // progress of n percent, {2, 100} as complete, and {1, code} as a failure with its code. Other
    // messages go on to the base window.
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
        if (uMsg == WM_NC_FTP_TASK) {
            messages.emplace_back(wParam, lParam);
            bHandled = TRUE;
            return 0;
        }
        return TestWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    }
    std::vector<Msg> messages;
};

// A file that cannot be opened reads as an empty string, so a comparison with non-empty content
// also proves that the file is there.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the data is on disk before a task
// opens the file. Earlier content is replaced.
void WriteAll(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

class FtpTaskTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        std::filesystem::create_directories(m_root.Path());
        ASSERT_TRUE(m_server.Start("ftp_server.py", {m_root.Path().string(), "nvr", "secret"}, 3));
        ASSERT_TRUE(m_owner.Open());
        // The port is known only once the server has started. The start calls take no port of
        // their own; they get it through this record.
        m_info.wFtpPort = m_server.Port();
    }
    void TearDown() override {
        // The task is stopped first, while the server, the record and the owner window it works
        // with still exist.
        StopFtpDownload(&m_info);
        m_server.Kill();
        UikitTest::TearDown();
    }
    // Runs the owner's messages until the task is idle and its last message is in.
    bool WaitForEnd(size_t messages = 1) {
        // Both conditions are needed: the worker clears its handle on its own, while messages come
        // in only when this thread pumps. A task that ends silently never meets the default count
        // of 1, so such a test waits on the handle alone.
        return corvane_test::WaitUntil(
            [&] {
                uikittest::ua::PumpMessages();
                return !m_info.hTask.load() && m_owner.messages.size() >= messages;
            },
            60000);
    }
    // The local target is the same file "got" each time, so a later download in a test has to
    // replace what an earlier one left.
    bool Download(const std::string& remote, const char* password = "secret") {
        return StartFtpDownload("nvr", &m_info, Loopback(), password, remote.c_str(), m_local.File("got").c_str(),
                                &m_owner);
    }
    bool Upload(const std::string& local, const std::string& remote) {
        return StartFtpUpload("nvr", &m_info, Loopback(), "secret", remote.c_str(), local.c_str(), &m_owner);
    }
    static uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }

    // m_root is the folder the server serves, m_local the client's side. A test puts files in one
    // and looks for the result in the other.
    corvane_test::CTempDir m_root{"ftproot"};
    corvane_test::CTempDir m_local{"ftplocal"};
    wininettest::CPythonPeer m_server;
    OwnerWnd m_owner;
    TFtpTaskInfo m_info;
};

TEST_F(FtpTaskTest, DownloadsThePathOrItsDottedForm) {
    WriteAll(m_root.File("db.bak"), std::string(10000, 'd'));
    WriteAll(m_root.File(".cfg.bak"), "hidden");
    WriteAll(m_local.File("got"), "old content");

    ASSERT_TRUE(Download("db.bak"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{2, 100}}));
    EXPECT_EQ(ReadAll(m_local.File("got")), std::string(10000, 'd'));
    EXPECT_EQ(m_info.pFtp, nullptr);  // deleted after a successful transfer

    m_owner.messages.clear();
    // Only ".cfg.bak" is on the server. The task finds it from the plain name and leaves the
    // dotted name in the record's remote path.
    ASSERT_TRUE(Download("cfg.bak"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{2, 100}}));
    EXPECT_STREQ(m_info.strRemotePath.GetData(), ".cfg.bak");
    // 6 bytes now stand where 10000 stood, so a download that did not truncate the file would show
    // here.
    EXPECT_EQ(ReadAll(m_local.File("got")), "hidden");
    EXPECT_TRUE(GetFtpTaskError(&m_info).IsEmpty());
}

TEST_F(FtpTaskTest, FailuresReportTheirCodesAndLeaveTheRecordIdle) {
    // In the second case both the file and the password are wrong. The connect code is expected,
    // because the log-in comes before the look for the file.
    struct Case {
        const char* remote;
        const char* password;
        LPARAM code;
    } cases[] = {
        {"missing.bin", "secret", FTP_FAIL_REMOTE_FILE},
        {"missing.bin", "wrong", FTP_FAIL_CONNECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        m_owner.messages.clear();
        ASSERT_TRUE(Download(c.remote, c.password));
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{1, c.code}}));
    }

    // An empty remote path ends the task with no message.
    m_owner.messages.clear();
    ASSERT_TRUE(Download(""));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !m_info.hTask.load(); }, 20000));
    uikittest::ua::PumpMessages();
    EXPECT_TRUE(m_owner.messages.empty());
    // The local file does not exist either, but the empty remote path ends the task before that
    // could be reported.
    EXPECT_TRUE(Upload(m_local.File("none"), ""));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !m_info.hTask.load(); }, 20000));
    uikittest::ua::PumpMessages();
    EXPECT_TRUE(m_owner.messages.empty());
}

TEST_F(FtpTaskTest, UploadReplacesTheRemoteFileWithProgressThenComplete) {
    std::string data;
    // With 1000000 bytes one percent is 10000 bytes, so a transfer in smaller blocks passes
    // through every percentage. The running alphabet makes misplaced data visible in the
    // comparison.
    for (int i = 0; i < 1000000; ++i) data += static_cast<char>('a' + i % 26);
    WriteAll(m_local.File("big"), data);
    WriteAll(m_root.File("up.bin"), "old");

    ASSERT_TRUE(Upload(m_local.File("big"), "up.bin"));
    // A second start while the first runs is refused and changes nothing.
    EXPECT_FALSE(Upload(m_local.File("other"), "other.bin"));
    EXPECT_STREQ(m_info.strRemotePath.GetData(), "up.bin");
    EXPECT_STREQ(m_info.strLocalPath.GetData(), m_local.File("big").c_str());

    ASSERT_TRUE(corvane_test::WaitUntil(
        [&] {
            uikittest::ua::PumpMessages();
            return !m_owner.messages.empty() && m_owner.messages.back() == Msg{2, 100};
        },
        60000));
    EXPECT_EQ(ReadAll(m_root.File("up.bin")), data);
    // Percentages 0..99, each once and rising, then the complete message.
    const auto& m = m_owner.messages;
    // The size is asserted first because the checks below index from the end and would run out of
    // range on a short list.
    ASSERT_GE(m.size(), 100u);
    EXPECT_EQ(m.front(), (Msg{2, 0}));
    EXPECT_EQ(m[m.size() - 2], (Msg{2, 99}));
    // The first and the last entry are left out: the first has no predecessor, and the last is the
    // complete message with its 100.
    for (size_t i = 1; i + 1 < m.size(); ++i) {
        EXPECT_EQ(m[i].first, 2u);
        EXPECT_GT(m[i].second, m[i - 1].second);
        EXPECT_LT(m[i].second, 100);
    }
    // No wait stands before this check, so the task must have cleared its handle by the time the
    // owner handles the complete message.
    EXPECT_FALSE(m_info.hTask.load());
}

TEST_F(FtpTaskTest, EmptyFileCompletesAndUnopenableFileFails) {
    WriteAll(m_local.File("empty"), "");
    ASSERT_TRUE(Upload(m_local.File("empty"), "empty.bin"));
    ASSERT_TRUE(WaitForEnd());
    // Without any bytes there is no percentage to report, so the complete message comes alone.
    EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{2, 100}}));
    EXPECT_TRUE(std::filesystem::exists(m_root.File("empty.bin")));

    // A local file that cannot be opened is a failure, not a completed upload.
    m_owner.messages.clear();
    ASSERT_TRUE(Upload(m_local.File("does-not-exist"), "x.bin"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{1, FTP_FAIL_UPLOAD_IO}}));
    // The session is gone after this failure, while a download that fails on a missing remote file
    // keeps its session.
    EXPECT_EQ(m_info.pFtp, nullptr);
}

TEST_F(FtpTaskTest, StopWithoutTaskClosesTheSessionAndClearsTheState) {
    WriteAll(m_root.File("a"), "x");
    ASSERT_TRUE(Download("missing"));  // a failed transfer keeps its session
    ASSERT_TRUE(WaitForEnd());
    ASSERT_NE(m_info.pFtp, nullptr);
    // A mark that tells the two stops apart: both may run without a task, but the upload stop
    // closes the session and leaves the 7, while the download stop also resets the state and the
    // owner.
    m_info.nState = 7;
    StopFtpUpload(&m_info);
    EXPECT_EQ(m_info.pFtp, nullptr);
    EXPECT_EQ(m_info.nState, 7);
    StopFtpDownload(&m_info);
    EXPECT_EQ(m_info.nState, 0);
    EXPECT_EQ(m_info.pOwner.load(), nullptr);
}

}  // namespace
