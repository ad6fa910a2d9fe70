// The export dialog driven by clicks: a reachable share folder is copied whole, a refused
// name is said, and by FTP a failed connection, an empty folder and three failed downloads
// each end in their text with the panes back to normal.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/ftp/ftp_imp.h"
#include "client/summary/summary_export_wnd.h"
#include "client/uikit/lang_str.h"
#include "client/uikit/tests/uikit_test_support.h"
#include "compat/uitk/label.h"
#include "testing/support/window_skins.h"

namespace {

namespace ua = uikittest::ua;
namespace fs = std::filesystem;

// An FTP client that answers as it is told and counts the downloads.
class CScriptedFtp : public CNcFtpImp {
public:
    // Both answers are fixed when the client is made. The count is kept behind a pointer into the
    // fixture, so it can be read after the client is gone and adds up over several clients; the
    // counter must outlive them.
    CScriptedFtp(bool connects, int download, int* downloads)
        : m_bConnects(connects), m_nDownload(download), m_pDownloads(downloads) {}
    // The account is dropped here; the tests check it in the recorded job instead.
    void SetServerInfo(const char*, const char*, const char*, DWORD, unsigned short, DWORD) override {}
    bool Connect(DWORD, DWORD) override { return m_bConnects; }
    int OpenFileEx(const char*, DWORD, DWORD, DWORD_PTR) override { return 0; }
    int PutFile(const char*, const char*, DWORD, DWORD_PTR) override { return 0; }
    DWORD ReadFile(void*, DWORD) override { return 0; }
    DWORD WriteFile(const void*, DWORD) override { return 0; }
    int FindFile(std::string, DWORD) override { return 0; }
    int FindFileMulti(std::string, DWORD) override { return 0; }
    int FindNextFile() override { return 0; }
    int GetFindData(WIN32_FIND_DATAA*) override { return 0; }
    int DeleteFile(const char*) override { return 0; }
    int GetFile(const char*, const char*, BOOL, DWORD, DWORD_PTR) override { return 0; }
    int Close() override { return 0; }
    int CloseFile() override { return 0; }
    int CloseFileMulti() override { return 0; }
    int SetOption(DWORD, DWORD, DWORD) override { return 0; }
    int SetOptionEx(DWORD, void*, DWORD, DWORD) override { return 0; }
    // In the tests 0 is a finished download, 1 a folder that held nothing and -1 a failed attempt,
    // which the export repeats.
    int DownloadFolder(std::string, std::string, DWORD) override {
        ++*m_pDownloads;
        return m_nDownload;
    }

private:
    bool m_bConnects;
    int m_nDownload;
    int* m_pDownloads;
};

// Runs the real dialog and the real worker over a temporary share, with the rest of the client
// replaced by lambdas that record what they are given. A test calls Open, clicks, waits with
// WaitExport if an export starts, and then reads the result text and the recorded boxes, states
// and jobs.
class SummaryExportWndTest : public uikittest::UikitTest {
protected:
    void SetUp() override {
        UikitTest::SetUp();
        ASSERT_TRUE(corvane_test::UseBuiltSkins());
        root = fs::temp_directory_path() / ("summary_export_wnd_" + std::to_string(getpid()));
        fs::remove_all(root);
        src = root / "share" / "synopsis" / "7" / "clip7";
        fs::create_directories(src / "pictures");
        std::ofstream(src / "index.dat") << "index";
        std::ofstream(src / "pictures" / "1.jpg") << "jpeg";
        setenv("CORVANE_SHARES", ("127.0.0.1/share1=" + (root / "share").string()).c_str(), 1);
    }
    void TearDown() override {
        // The worker goes before the dialog, whose window its report posts to, and both go before
        // the folders they use are removed.
        worker.reset();
        dlg.reset();
        unsetenv("CORVANE_SHARES");
        fs::remove_all(root);
        UikitTest::TearDown();
    }
    // The lambdas read the fixture's members when they are called, so a test may change nvrGone,
    // chosen, ftpConnects or ftpDownload after Open. pauseMs is handed to the worker here and must
    // be set before.
    void Open(const std::string& share) {
        TSummaryExportEnv env;
        // This folder is not created in advance, so its existence later tells whether an export
        // wrote anything.
        env.recordPath = [this] { return (root / "local").string() + "/"; };
        env.ftpAccount = [this](int, std::string* user, std::string* password, uint16_t* port) {
            // Leaves the three outputs untouched: without an NVR there is no account to give.
            if (nvrGone) return TSummaryExportEnv::kNoNvr;
            *user = "ftpuser";
            *password = "secret";
            *port = 2121;
            return 0;
        };
        env.nvrAddress = [](int) { return std::string("127.0.0.1"); };
        env.messageBox = [this](const std::string& text, const std::string&, uint32_t) {
            // The comma expression records the text and then answers 1.
            return boxes.push_back(text), 1;
        };
        env.downloading = [this](bool on) { states.push_back(on); };
        env.chooseFolder = [this] { return chosen; };
        env.ftp = [this](const synview::TSummaryExportJob& job) -> std::unique_ptr<CNcFtpImp> {
            // Recorded before the client exists, so a job is seen even when its connection then
            // fails.
            jobs.push_back(job);
            return std::make_unique<CScriptedFtp>(ftpConnects, ftpDownload, &downloads);
        };
        // The worker as a view makes it: it reports to the dialog shown.
        worker = std::make_unique<synview::CSummaryExportWorker>(
            [this](int outcome) {
                // Posted rather than sent, so the reporting thread does not wait for the dialog.
                // Until the window exists the handle is null and the outcome is dropped.
                if (HWND h = dlgWnd.load()) ::PostMessage(h, CDlgSummaryExport::kExportedMsg, WPARAM(outcome), 0);
            },
            env.ftp, pauseMs);
        dlg = std::make_unique<CDlgSummaryExport>(env);
        dlg->SetTask(1, share, "/MTQ6142/disk/synopsis/7/clip7", "clip7");
        dlg->SetWorker(worker.get());
        ASSERT_TRUE(dlg->Create(nullptr, "DlgSummaryExport", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0));
        // From here on the worker's report can reach the dialog.
        dlgWnd = dlg->GetHWND();
        ua::PumpMessages();
    }
    std::string Result() { return ua::FindControl(*dlg, "SummaryErrorInfo")->GetText().GetData(); }
    // The export runs on its own thread: waited for by the clock, not by a number of turns of
    // the message loop, whose speed has nothing to do with it.
    void WaitExport() {
        // The steady clock is not moved by changes of the system time, and the bound turns a stuck
        // export into a failed test instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (dlg->Exporting() && std::chrono::steady_clock::now() < deadline) {
            // The outcome arrives as a posted message, so the dialog learns of it only while
            // messages are pumped.
            ua::PumpMessages();
            std::this_thread::yield();
        }
        ua::PumpMessages();
        ASSERT_FALSE(dlg->Exporting());
    }
    // Gives a folder as a list that can be compared: relative paths, with the content added for
    // files. The source gives "index.dat=index", "pictures" and "pictures/1.jpg=jpeg", so a
    // missing, extra or altered entry shows.
    static std::vector<std::string> Tree(const fs::path& top) {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(top)) {
            std::string entry = fs::relative(e.path(), top).string();
            if (e.is_regular_file()) {
                std::ifstream in(e.path());
                entry += "=" + std::string(std::istreambuf_iterator<char>(in), {});
            }
            out.push_back(entry);
        }
        // Directory iteration has no fixed order, so two equal trees could otherwise give
        // different lists.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root, src;
    std::unique_ptr<CDlgSummaryExport> dlg;
    // Atomic because the test's thread sets it while the export's thread may read it.
    std::atomic<HWND> dlgWnd{nullptr};
    std::unique_ptr<synview::CSummaryExportWorker> worker;
    // Short, so that the tests with failing downloads do not wait long.
    int pauseMs = 1;
    bool nvrGone = false;
    std::vector<std::string> boxes;
    std::vector<bool> states;
    std::vector<synview::TSummaryExportJob> jobs;
    std::string chosen;
    bool ftpConnects = true;
    int ftpDownload = 0;
    int downloads = 0;
};

TEST_F(SummaryExportWndTest, AReachableShareFolderIsCopiedWhole) {
    Open("\\\\127.0.0.1\\share1\\synopsis\\7/clip7");
    EXPECT_EQ(ua::FindControl(*dlg, "SummaryFullNameLabel")->GetText().Str(), (root / "local").string() + "/clip7");
    ASSERT_TRUE(ua::Click(*dlg, "SummaryDownLoadBtn"));
    WaitExport();
    EXPECT_EQ(Tree(root / "local" / "clip7"), Tree(src));
    EXPECT_EQ(Result(), std::string(LangStr(60098)) + "clip7");
    // The whole sequence is compared: a repeated or missing report fails as well as a wrong order.
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_TRUE(jobs.empty());  // no FTP
    EXPECT_TRUE(ua::FindControl(*dlg, "SummaryShowPane")->IsVisible());
}

TEST_F(SummaryExportWndTest, ARefusedNameIsSaidAndExportsNothing) {
    Open("\\\\127.0.0.1\\share1\\synopsis\\7/clip7");
    ASSERT_TRUE(ua::Click(*dlg, "SummaryNameEdit"));
    // Moves the caret behind the name, so the refused character gives "clip7|", the text looked
    // for in the box.
    ua::PressKey(VK_END);
    ua::TypeText("|x");
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("clip7|"), std::string::npos);
    EXPECT_EQ(ua::FindControl(*dlg, "SummaryFullNameLabel")->GetText().Str(), (root / "local").string() + "/clip7");
    ASSERT_TRUE(ua::Click(*dlg, "SummaryDownLoadBtn"));
    ua::PumpMessages();
    EXPECT_FALSE(dlg->Exporting());
    // Not even the destination's parent folder may have been made.
    EXPECT_FALSE(fs::exists(root / "local"));
}

TEST_F(SummaryExportWndTest, AChosenFolderMustLeaveTheFullPathShort) {
    Open("\\\\127.0.0.1\\share1\\synopsis\\7/clip7");
    const std::string label = ua::FindControl(*dlg, "SummaryFullNameLabel")->GetText().Str();
    chosen = "/" + std::string(252, 'f');  // with "\\clip7": 259 characters
    ASSERT_TRUE(ua::Click(*dlg, "SummarySelFolderBtn"));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(ua::FindControl(*dlg, "SummaryFullNameLabel")->GetText().Str(), label);
    // One letter less gives 252 characters, and with the six of "\\clip7" 258, the longest path
    // that fits.
    chosen.pop_back();  // 258
    ASSERT_TRUE(ua::Click(*dlg, "SummarySelFolderBtn"));
    EXPECT_EQ(ua::FindControl(*dlg, "SummaryFullNameLabel")->GetText().Str(), chosen + "\\clip7");
}

TEST_F(SummaryExportWndTest, ByFtpEachFailureEndsInItsText) {
    struct {
        bool connects;
        int download;
        int downloads;
        int text;
    } cases[] = {
        {false, 0, 0, 60100},  // the NVR's FTP service is down
        {true, 1, 1, 50223},   // the folder holds nothing: not a success
        {true, -1, 3, 50223},  // three failed attempts
        {true, 0, 1, 0},       // done
    };
    // The share is mapped but has no such folder, so each export goes by FTP. One dialog serves
    // all the cases, so each must also leave it ready for the next click.
    Open("\\\\127.0.0.1\\share1\\synopsis\\missing");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ftpConnects = c.connects;
        ftpDownload = c.download;
        // The clients only add to the counter, so it starts from zero for each case.
        downloads = 0;
        ASSERT_TRUE(ua::Click(*dlg, "SummaryDownLoadBtn"));
        WaitExport();
        EXPECT_EQ(downloads, c.downloads);
        // A text of 0 in the table marks the success case, whose result is the done text followed
        // by the name.
        EXPECT_EQ(Result(), c.text ? std::string(LangStr(c.text)) : std::string(LangStr(60098)) + "clip7");
        EXPECT_TRUE(ua::FindControl(*dlg, "SummaryShowPane")->IsVisible());
        EXPECT_FALSE(ua::FindControl(*dlg, "SummaryShowDownloading")->IsVisible());
    }
    ASSERT_FALSE(jobs.empty());
    // The first job belongs to the case that could not connect: the account and folder are already
    // filled in before the connection is tried.
    EXPECT_EQ(jobs[0].user, "ftpuser");
    EXPECT_EQ(jobs[0].port, 2121);
    EXPECT_EQ(jobs[0].nvrFolder, "/MTQ6142/disk/synopsis/7/clip7");
}

// Every failed download is followed by the pause, the third too: the failure text comes after
// three pauses.
TEST_F(SummaryExportWndTest, ThreeFailedDownloadsTakeThreePausesBeforeTheirText) {
    // Set before Open, which passes it to the worker.
    pauseMs = 300;
    Open("\\\\127.0.0.1\\share1\\synopsis\\missing");
    ftpDownload = -1;
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(ua::Click(*dlg, "SummaryDownLoadBtn"));
    WaitExport();
    EXPECT_EQ(downloads, 3);
    // Only a lower bound, 3 x 300 = 900 ms, so a slow machine cannot fail it.
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(3 * pauseMs));
    EXPECT_EQ(Result(), LangStr(50223));
}

// An export whose NVR has gone starts nothing and says so.
TEST_F(SummaryExportWndTest, AnExportWhoseNvrHasGoneDoesNotStart) {
    Open("\\\\127.0.0.1\\share1\\synopsis\\missing");
    // Set after the dialog is open: the NVR disappears between opening and the click, and the
    // account request made for the export finds it missing.
    nvrGone = true;
    ASSERT_TRUE(ua::Click(*dlg, "SummaryDownLoadBtn"));
    ua::PumpMessages();
    EXPECT_EQ(Result(), LangStr(227));
    EXPECT_FALSE(dlg->Exporting());
    EXPECT_TRUE(jobs.empty());
}

// Open still supplies an FTP folder here, but an empty share path ends the export with its own
// text. The result is read straight after the click, with no wait for a worker.
TEST_F(SummaryExportWndTest, NoSharePathIsSaidAtOnce) {
    Open("");
    ASSERT_TRUE(ua::Click(*dlg, "SummaryDownLoadBtn"));
    EXPECT_EQ(Result(), LangStr(60095));
    EXPECT_FALSE(dlg->Exporting());
}

}  // namespace
