// The FTP worker tasks against a loopback FTP server: downloads, uploads with progress, the
// failure codes, a refused second start, stops of running transfers and a stop without a task.
#include <arpa/inet.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "client/ftp/ftp_task.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/wininet/tests/python_peer.h"

namespace {

using Msg = std::pair<WPARAM, LPARAM>;

const char kSkin[] = "<Window size=\"200,100\"><VerticalLayout name=\"body\"/></Window>";

// An owner window that keeps the task messages it receives.
class OwnerWnd : public uikittest::TestWnd {
public:
    OwnerWnd() : TestWnd(kSkin) {}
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

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

class FtpTaskTest : public uikittest::UikitTest {
protected:
    void SetUp() override { Begin({}); }
    void Begin(std::vector<std::string> flags) {
        UikitTest::SetUp();
        std::filesystem::create_directories(m_root.Path());
        std::vector<std::string> args = {m_root.Path().string(), "nvr", "secret"};
        args.insert(args.end(), flags.begin(), flags.end());
        ASSERT_TRUE(m_server.Start("ftp_server.py", args, 3));
        ASSERT_TRUE(m_owner.Open());
        m_info.wFtpPort = m_server.Port();
    }
    void TearDown() override {
        StopFtpDownload(&m_info);
        m_server.Kill();
        UikitTest::TearDown();
    }
    // Runs the owner's messages until the task is idle and its last message is in.
    bool WaitForEnd(size_t messages = 1) {
        return corvane_test::WaitUntil(
            [&] {
                uikittest::ua::PumpMessages();
                return !m_info.hTask.load() && m_owner.messages.size() >= messages;
            },
            60000);
    }
    bool Download(const std::string& remote, const char* password = "secret") {
        return StartFtpDownload("nvr", &m_info, Loopback(), password, remote.c_str(), m_local.File("got").c_str(),
                                &m_owner);
    }
    bool Upload(const std::string& local, const std::string& remote) {
        return StartFtpUpload("nvr", &m_info, Loopback(), "secret", remote.c_str(), local.c_str(), &m_owner);
    }
    static uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }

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
    ASSERT_TRUE(Download("cfg.bak"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{2, 100}}));
    EXPECT_STREQ(m_info.strRemotePath.GetData(), ".cfg.bak");
    EXPECT_EQ(ReadAll(m_local.File("got")), "hidden");
    EXPECT_TRUE(GetFtpTaskError(&m_info).IsEmpty());
}

TEST_F(FtpTaskTest, FailedDownloadKeepsTheEarlierLocalCopy) {
    // A folder is found by the search but cannot be fetched: the transfer fails.
    WriteAll(m_local.File("got"), "earlier backup");
    std::filesystem::create_directory(m_root.File("folder.bak"));
    WriteAll(m_root.File("folder.bak") + "/inside", "x");
    ASSERT_TRUE(Download("folder.bak"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{1, FTP_FAIL_DOWNLOAD}}));
    EXPECT_EQ(ReadAll(m_local.File("got")), "earlier backup");
    EXPECT_FALSE(std::filesystem::exists(m_local.File("got.part")));
}

// A stop of a running transfer ends its task cooperatively: no forced end of the thread,
// no message after the stop, the session freed only after the task is gone, and the record
// ready for the next start. Repeated in both directions against a throttled server.
class FtpTaskStopTest : public FtpTaskTest {
protected:
    void SetUp() override { Begin({"--slow"}); }
};

TEST_F(FtpTaskStopTest, StoppingRunningTransfersRepeatedly) {
    std::string data(4 << 20, 'x');
    WriteAll(m_root.File("large.bin"), data);
    WriteAll(m_local.File("large"), data);
    WriteAll(m_local.File("got"), "kept");
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const bool download = round % 2 == 0;
        m_owner.messages.clear();
        ASSERT_TRUE(download ? Download("large.bin") : Upload(m_local.File("large"), "up.bin"));
        // Stop once bytes are moving: the partial file grows, or the progress has begun.
        ASSERT_TRUE(corvane_test::WaitUntil(
            [&] {
                uikittest::ua::PumpMessages();
                std::error_code ec;
                return download ? std::filesystem::file_size(m_local.File("got.part"), ec) > 0 && !ec
                                : m_owner.messages.size() >= 2;
            },
            30000));
        ASSERT_TRUE(m_info.hTask.load());
        const auto start = std::chrono::steady_clock::now();
        if (download)
            StopFtpDownload(&m_info);
        else
            StopFtpUpload(&m_info);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(FTP_STOP_WAIT_MS));
        EXPECT_EQ(m_info.pFtp, nullptr);
        EXPECT_EQ(m_info.hTask.load(), nullptr);
        const size_t seen = m_owner.messages.size();
        uikittest::ua::PumpMessages();
        EXPECT_EQ(m_owner.messages.size(), seen);  // nothing posted after the stop
        EXPECT_EQ(ReadAll(m_local.File("got")), "kept");
    }
    // A transfer after the stops runs to its end.
    WriteAll(m_root.File("small.bin"), "small");
    m_owner.messages.clear();
    ASSERT_TRUE(Download("small.bin"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{2, 100}}));
    EXPECT_EQ(ReadAll(m_local.File("got")), "small");
}

TEST_F(FtpTaskTest, FailuresReportTheirCodesAndLeaveTheRecordIdle) {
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
        EXPECT_NE(std::string(GetFtpTaskError(&m_info).GetData()).find("missing.bin"), std::string::npos);
    }

    // An empty remote path ends the task with no message.
    m_owner.messages.clear();
    ASSERT_TRUE(Download(""));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !m_info.hTask.load(); }, 20000));
    uikittest::ua::PumpMessages();
    EXPECT_TRUE(m_owner.messages.empty());
    EXPECT_TRUE(Upload(m_local.File("none"), ""));
    ASSERT_TRUE(corvane_test::WaitUntil([&] { return !m_info.hTask.load(); }, 20000));
    uikittest::ua::PumpMessages();
    EXPECT_TRUE(m_owner.messages.empty());
}

TEST_F(FtpTaskTest, UploadReplacesTheRemoteFileWithProgressThenComplete) {
    std::string data;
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
    ASSERT_GE(m.size(), 100u);
    EXPECT_EQ(m.front(), (Msg{2, 0}));
    EXPECT_EQ(m[m.size() - 2], (Msg{2, 99}));
    for (size_t i = 1; i + 1 < m.size(); ++i) {
        EXPECT_EQ(m[i].first, 2u);
        EXPECT_GT(m[i].second, m[i - 1].second);
        EXPECT_LT(m[i].second, 100);
    }
    EXPECT_FALSE(m_info.hTask.load());
}

TEST_F(FtpTaskTest, EmptyFileCompletesAndUnopenableFileFails) {
    WriteAll(m_local.File("empty"), "");
    ASSERT_TRUE(Upload(m_local.File("empty"), "empty.bin"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{2, 100}}));
    EXPECT_TRUE(std::filesystem::exists(m_root.File("empty.bin")));

    // A local file that cannot be opened is a failure, not a completed upload.
    m_owner.messages.clear();
    ASSERT_TRUE(Upload(m_local.File("does-not-exist"), "x.bin"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(m_owner.messages, (std::vector<Msg>{{1, FTP_FAIL_UPLOAD_IO}}));
    EXPECT_EQ(m_info.pFtp, nullptr);
}

// The server takes the whole file and then refuses to keep it, or drops the control
// connection: the upload fails, with what went wrong in the task's error text.
class FtpTaskStoreFaultTest : public FtpTaskTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { Begin({GetParam()}); }
};

TEST_P(FtpTaskStoreFaultTest, AFileTheServerDoesNotKeepIsAFailedUpload) {
    for (size_t size : {size_t(5000), size_t(8192)}) {
        SCOPED_TRACE(size);
        WriteAll(m_local.File("db"), std::string(size, 'b'));
        m_owner.messages.clear();
        ASSERT_TRUE(Upload(m_local.File("db"), "db.bak"));
        ASSERT_TRUE(WaitForEnd());
        ASSERT_FALSE(m_owner.messages.empty());
        EXPECT_EQ(m_owner.messages.back(), (Msg{1, FTP_FAIL_UPLOAD_IO}));
        const std::string error = GetFtpTaskError(&m_info).GetData();
        EXPECT_NE(error.find("did not keep the file"), std::string::npos) << error;
        EXPECT_NE(error.find("db.bak"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(RefusedAndReset, FtpTaskStoreFaultTest, ::testing::Values("--store-452", "--store-reset"));

TEST_F(FtpTaskTest, StopWithoutTaskClosesTheSessionAndClearsTheState) {
    WriteAll(m_root.File("a"), "x");
    ASSERT_TRUE(Download("missing"));  // a failed transfer keeps its session
    ASSERT_TRUE(WaitForEnd());
    ASSERT_NE(m_info.pFtp, nullptr);
    m_info.nState = 7;
    StopFtpUpload(&m_info);
    EXPECT_EQ(m_info.pFtp, nullptr);
    EXPECT_EQ(m_info.nState, 7);
    StopFtpDownload(&m_info);
    EXPECT_EQ(m_info.nState, 0);
    EXPECT_EQ(m_info.pOwner.load(), nullptr);
}

}  // namespace
