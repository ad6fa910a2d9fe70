// Splitting a Windows command line into arguments, by the rules Windows programs use for
// their own command lines: blanks separate, quotes group, 2n backslashes before a quote
// give n backslashes, 2n+1 give n and a literal quote, and "" inside quotes is a quote.
#pragma once

#include <string>
#include <vector>

namespace corvane::win32 {
std::vector<std::string> SplitCommandLine(const std::string& line);
// The command line that SplitCommandLine splits back into these arguments.
std::string JoinCommandLine(const std::vector<std::string>& args);
}  // namespace corvane::win32
