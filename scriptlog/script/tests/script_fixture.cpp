/*
 * Runs scripts in an engine whose current directory is a private temporary folder, and turns what
 * they print into a string to compare. SetUp enters the folder before it starts the engine, and
 * TearDown undoes this in reverse. For table cases the engine is restarted and the folder emptied
 * each time, then a second script prints the three result values that the first one left behind.
 */
#include "script_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

std::string CaptureRun(const std::string& strScript, int32_t* pnResult) {
    ::testing::internal::CaptureStdout();
    *pnResult = ScriptRun(strScript.c_str());
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

void ScriptTest::SetUp() {
    m_oldDir = std::filesystem::current_path();
    std::string strTemplate = (std::filesystem::temp_directory_path() / "script_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
    m_dir = strTemplate;
    std::filesystem::current_path(m_dir);
    ASSERT_EQ(ScriptInit(), 0);
}

void ScriptTest::TearDown() {
    ScriptRelease();
    // Leaves the folder before it is deleted, so that the process does not stay in a directory
    // that is gone.
    std::filesystem::current_path(m_oldDir);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

int32_t ScriptTest::Run(const std::string& strScript) {
    int32_t nResult = 0;
    m_strOutput = CaptureRun(strScript, &nResult);
    return nResult;
}

std::string ScriptTest::WriteFile(const std::string& strName, const std::string& strText) {
    // Binary mode keeps line ends and other bytes exactly as the test gives them.
    std::ofstream out(m_dir / strName, std::ios::binary);
    out << strText;
    return strName;
}

std::string ScriptTest::ReadFile(const std::string& strName) {
    std::ifstream in(m_dir / strName, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

#include "script_cases.h"

std::string Fin(int32_t nResult) { return "run script finished.return value = " + std::to_string(nResult) + "\n"; }

void ScriptCaseTest::RunCases(const std::vector<TScriptCase>& vecCases) {
    for (const TScriptCase& c : vecCases) {
        SCOPED_TRACE(c.pszName);
        // ScriptInit refuses while an engine exists, and SetUp or the previous case has left one.
        ScriptRelease();
        ASSERT_EQ(ScriptInit(), 0);
        for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
            std::filesystem::remove_all(entry.path());
        }
        for (const auto& file : c.vecFiles) {
            WriteFile(file.first, file.second);
        }
        EXPECT_EQ(Run(c.strScript), c.nResult);
        if (!c.strOutput.empty() && c.strOutput[0] == '~') {
            EXPECT_NE(Output().find(c.strOutput.substr(1)), std::string::npos) << Output();
        } else {
            EXPECT_EQ(Output(), c.strOutput);
        }
        // printf changes none of the three, so it can show them.
        ASSERT_EQ(Run("printf \"[%d|%s|%d]\" GRET GRETS GRETCMD;"), 0);
        std::string strProbe = Output();
        // The last bracket is searched for, since GRETS may contain one itself. It also cuts off
        // the closing line of the run: 7, "ok" and -1 leave "[7|ok|-1".
        size_t nEnd = strProbe.rfind(']');
        ASSERT_NE(nEnd, std::string::npos);
        std::string strExpected = "[" + std::to_string(c.nGRet) + "|" + c.strGRets + "|" + std::to_string(c.nGRetCmd);
        EXPECT_EQ(strProbe.substr(0, nEnd), strExpected);
    }
}
