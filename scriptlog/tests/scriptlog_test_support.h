// Helpers of the scriptlog tests: the shared test utilities and captured standard output.
#ifndef SCRIPTLOG_TESTS_SCRIPTLOG_TEST_SUPPORT_H
#define SCRIPTLOG_TESTS_SCRIPTLOG_TEST_SUPPORT_H

#include <string>

#include "osbase/tests/test_util.h"

namespace scriptlog_test {

using corvane_test::ReadFile;
using corvane_test::TempDir;
using corvane_test::WriteFile;

void BeginStdout();
std::string EndStdout();

// Standard output printed while `fn` runs.
template <typename Fn>
std::string Stdout(Fn fn) {
    BeginStdout();
    fn();
    return EndStdout();
}

}  // namespace scriptlog_test

#endif  // SCRIPTLOG_TESTS_SCRIPTLOG_TEST_SUPPORT_H
