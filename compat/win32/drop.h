// The dropped-files record behind an HDROP.
#pragma once

#include <string>
#include <vector>

#include "compat/win32/win32.h"

namespace corvane::win32::detail {
HDROP NewDrop(const std::vector<std::string>& files, POINT client);
}  // namespace corvane::win32::detail
