// The harness-only limits that the fuzz target runs under.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scriptlog/script/harness_limits.h"
#include "scriptlog/script/script.h"

namespace {

// Each test gets its own temporary folder with a "box" folder inside it as the file root. Files
// placed beside "box" are therefore outside the root but still within reach of the test, which can
// check that no script wrote or read them.
class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the string must be writable and holds
        // the real path afterwards.
        std::string strTemplate = (std::filesystem::temp_directory_path() / "script_harness_XXXXXX").string();
        ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
        m_root = strTemplate;
        std::filesystem::create_directory(m_root / "box");
        script_harness::SetFileRoot((m_root / "box").string());
        ASSERT_EQ(ScriptInit(), 0);
    }
    void TearDown() override {
        // The root and limits are set through free functions and not kept in the fixture, so they
        // are put back here before the next test starts.
        ScriptRelease();
        script_harness::SetFileRoot("");
        script_harness::SetStepLimit(0);
        script_harness::SetWaitLimitMs(0);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    int32_t Run(const std::string& strScript) {
        ::testing::internal::CaptureStdout();
        int32_t nResult = ScriptRun(strScript.c_str());
        std::fflush(stdout);
        m_strOutput = ::testing::internal::GetCapturedStdout();
        return nResult;
    }

    std::filesystem::path m_root;
    std::string m_strOutput;
};

}  // namespace

TEST_F(HarnessTest, FilesStayInsideTheRoot) {
    std::string strOutside = (m_root / "outside.txt").string();
    EXPECT_EQ(Run("savetofile \"" + strOutside + "\" \"x\";\n"), 1);
    EXPECT_EQ(Run("savetofile \"../outside.txt\" \"x\";\n"), 1);
    // From "box" this path enters "a", returns, then climbs once more, so it names the same
    // outside.txt as the two paths above.
    EXPECT_EQ(Run("savetofile \"a/../../outside.txt\" \"x\";\n"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_root / "outside.txt"));
    std::ofstream(m_root / "secret.txt") << "s";
    // A refused read does not fail the run: the result is 0 and GRETS is empty. The script command
    // on the same path ends the run with 1.
    EXPECT_EQ(Run("readfrmfile \"../secret.txt\";\nprintf \"[%s]\" GRETS;\n"), 0);
    EXPECT_NE(m_strOutput.find("[]"), std::string::npos) << m_strOutput;
    EXPECT_EQ(Run("script \"../secret.txt\";\n"), 1);

    EXPECT_EQ(Run("savetofile \"in.txt\" \"y\";\nreadfrmfile \"in.txt\";\nprintf \"[%s]\" GRETS;\n"), 0);
    EXPECT_NE(m_strOutput.find("[y]"), std::string::npos) << m_strOutput;
    EXPECT_TRUE(std::filesystem::exists(m_root / "box" / "in.txt"));
}

TEST_F(HarnessTest, StepAndWaitLimitsEndEveryRun) {
    script_harness::SetStepLimit(500);
    EXPECT_EQ(Run("while (1) {\n add 1 1;\n}\n"), 13);
    EXPECT_NE(m_strOutput.find("script stopped.\n"), std::string::npos);
    // Two tasks that wait for each other, and a wait for them, all end.
    script_harness::SetWaitLimitMs(300);
    // Task 1 runs a.scr and waits for task 2, while task 2 runs b.scr and waits for task 1.
    // Neither can finish first, so only the wait limit lets the closing waits return.
    EXPECT_EQ(Run("savetofile \"a.scr\" \"waittask 2;\" 1;\nsavetofile \"b.scr\" \"waittask 1;\" 1;\n"
                  "script \"a.scr\" 1;\nscript \"b.scr\" 2;\nwaittask 1;\nwaittask -1;\n"),
              0);
}
