// The texts of the disk manager's windows: the control names of a pane, table texts with a
// number filled in and the fixed-length text fields of the NVR's disk records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace disk_text {

// The control `base` of pane (or row) n: "nvrdisk_uninstall" and 3 give "nvrdisk_uninstall3".
std::string N(const char* base, int n);
// A table text holding one integer conversion, formatted with `value`.
std::string Formatted(const char* format, int value);
// A text field of a record: up to its first NUL, at most `len` bytes.
std::string Field(const uint8_t* p, size_t len);

}  // namespace disk_text
