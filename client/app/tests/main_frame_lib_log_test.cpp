// The library's log output once the main window has started the libraries: errors only, at the
// library's own level and trace mask, so that the shell's log commands open it again as they
// say.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "client/app/main_frame.h"
#include "client/app/tests/frame_test_support.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

namespace fs = std::filesystem;

class MainFrameLibLog : public frametest::HeadlessFrameTest {
protected:
    void TearDown() override {
        NcLibSetLogDir(getenv("CORVANE_TEST_LOG_DIR"));
        fs::remove_all(dir_);
        CMainFrame::UninitLibs();
        frametest::HeadlessFrameTest::TearDown();
    }
    std::string Gui() const {
        std::ifstream f(dir_ / "gui.log", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path dir_ = fs::temp_directory_path() / ("frame_lib_log_" + std::to_string(getpid()));
};

TEST_F(MainFrameLibLog, OnlyErrorsAreWrittenUntilTheShellOpensTheLogAtTheLibrarysLevel) {
    ASSERT_TRUE(f_->InitLibs());
    fs::create_directories(dir_);
    NcLibSetLogDir(dir_.c_str());
    EXPECT_EQ(g_dwNcLibPrintMask, 0x00FFu) << "the trace mask keeps the library's default";
    EXPECT_EQ(g_byNcLogLevel, NCLOG_WARNING) << "the level keeps the library's default";
    NcLogWarning("before the shell\n");
    NcLogError("an error\n");
    EXPECT_EQ(Gui().find("before the shell"), std::string::npos);
    EXPECT_NE(Gui().find("[Error] an error"), std::string::npos);
    // The shell's log-on command (screen and file on) alone brings the warnings back; debug
    // lines still wait for a level.
    g_bNcLogScreen = g_bNcLogFile = 1;
    NcLogWarning("after the shell\n");
    NcLogDebug("a debug line\n");
    EXPECT_NE(Gui().find("[Warning] after the shell"), std::string::npos);
    EXPECT_EQ(Gui().find("a debug line"), std::string::npos);
    g_bNcLogScreen = g_bNcLogFile = 0;
}

}  // namespace
