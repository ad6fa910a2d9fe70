// Checks on folder and file names that come from an NVR before they touch the local disk.
#pragma once

#include <string>

// True when no part of the path, between '/' or '\', is "..": the path may name
// sub-folders but never step out of the folder it is joined to.
inline bool NcPathStaysInside(const std::string& path) {
    size_t from = 0;
    while (from <= path.size()) {
        size_t to = path.find_first_of("/\\", from);
        if (to == std::string::npos) to = path.size();
        if (path.compare(from, to - from, "..") == 0) return false;
        from = to + 1;
    }
    return true;
}

// True for a non-empty file name with no folder part that is neither "." nor "..".
inline bool NcIsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}
