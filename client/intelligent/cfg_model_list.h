// Lists of camera models in the program's cfg.ini.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The names of `key` in section "stream", separated by commas (at most `capacity` - 1
// characters are read); spaces are left out of the names when `dropSpaces`.
std::vector<std::string> CfgModelList(const std::string& cfgIni, const char* key, size_t capacity, bool dropSpaces);
