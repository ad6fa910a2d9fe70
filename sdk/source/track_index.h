// The index file of a tracking-picture search: the NVR names folders ("path=" lines) and
// pictures (".jpg" lines, the file name after the first blank) on its share.
#pragma once

#include <string>
#include <vector>

namespace recsdk {

// True when a path chosen by the NVR stays where it is put: no ".." component.
bool StaysBelow(const std::string& path);

// The picture paths the index file's bytes name; `root` is the share's root ("\\" and the
// NVR's address). Only lines ending in a line feed and shorter than 260 characters count.
std::vector<std::string> ReadTrackIndex(const std::string& bytes, const std::string& root);

// The local name of a file on an NVR's share ("\\address\a\b"): below the folder the
// setting RECSDK_SHARE_ROOT names, when set (shares mounted there, one folder per address),
// else the name itself; with slashes for backslashes either way.
std::string ShareFileName(const std::string& uncName);

}  // namespace recsdk
