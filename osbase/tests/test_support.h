// Helpers shared by the osbase tests: temporary folders, a capturing print hook and child
// processes for scenarios that need a fresh library state (the log file, the hooks).
#ifndef OSBASE_TESTS_TEST_SUPPORT_H
#define OSBASE_TESTS_TEST_SUPPORT_H

#include <filesystem>
#include <string>
#include <vector>

#include "osbase/osbase.h"
#include "osbase/tests/test_util.h"

namespace osbase_test {

using corvane_test::ReadFile;
using corvane_test::TempDir;

// Installs a print hook that records every line (and returns its length) for its lifetime.
class PrintCapture {
public:
    PrintCapture();
    ~PrintCapture();
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;
    std::vector<std::string> Lines() const;
    std::string Text() const;  // all lines joined
    void Clear();

private:
    TAVPrintFunc m_pfPrevious;
};

// Runs a scenario of child_scenarios.cpp in a new process of this test program, in the
// given folder, with its console output discarded. Returns its exit code (0 = passed).
int RunScenario(const std::string& name, const std::filesystem::path& dir);

// Scenarios: each returns 0 when every check passed; called in the child before main.
int RunChildScenario(const std::string& name);

}  // namespace osbase_test

#endif  // OSBASE_TESTS_TEST_SUPPORT_H
