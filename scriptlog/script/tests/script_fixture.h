// Runs scripts through the exported functions and captures what they print.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "scriptlog/script/script.h"

// One engine per test, a private temporary folder as the current directory.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the text; the printed output goes to Output().
    int32_t Run(const std::string& strScript);
    const std::string& Output() const { return m_strOutput; }
    // Writes a file into the test folder and returns its name.
    std::string WriteFile(const std::string& strName, const std::string& strText);
    std::string ReadFile(const std::string& strName);
    std::filesystem::path Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_oldDir;
    std::string m_strOutput;
};

// Captures standard output around a call.
std::string CaptureRun(const std::string& strScript, int32_t* pnResult);
