// Parses the lines of an FTP server's LIST reply (the Unix "ls -l" form most servers give,
// and the DOS form) into find records.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "compat/win32/win32_file.h"

namespace corvane::wininet {

// One line; false for lines that are no entry ("total 12", blank, unknown forms). `now` picks
// the year of entries that show a time instead of one.
bool ParseFtpListLine(const std::string& line, time_t now, WIN32_FIND_DATAA* entry);
// A whole reply; "." and ".." are left out.
std::vector<WIN32_FIND_DATAA> ParseFtpListing(const std::string& text, time_t now);

}  // namespace corvane::wininet
