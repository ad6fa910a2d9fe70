/*
 * Captures standard output through gtest, flushing the stdio buffer first so that no printed text
 * is missed.
 */
#include "scriptlog/tests/scriptlog_test_support.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace scriptlog_test {

void BeginStdout() { testing::internal::CaptureStdout(); }

std::string EndStdout() {
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace scriptlog_test
